#!/usr/bin/python3
"""Writes the magnetic space-group database and the fixtures of its tests.

    /usr/bin/python3 tools/make_magnetic_database.py WYCKOFF_TSV

WYCKOFF_TSV is the table of Wyckoff positions of the 230 space-group types
(one line per position: key, letter, multiplicity, representative triplet),
read only here. Needs Debian's python3-spglib 2.0.2 and python3-numpy;
python3-pymatgen, when present, serves as an independent comparison.

Writes, relative to the repository:
  data/Databases/magnetic_data.txt     the database read by the library
  tests/data/magnetic/spglib_operator_hashes.tsv
  tests/data/magnetic/moment_ranks.tsv
and prints the comparison with pymatgen's magnetic tables.

Group g is spglib's UNI number g (the BNS order). Operators, lattice
translations and symbols come from spglib's magnetic and space-group
databases in the settings of the BNS tables: unique axis b, cell choice 1,
hexagonal axes for R groups, origin choice 2 where there are two. Wyckoff
sites are those of the family group, their positions the images of the
representative under the listed operators, and the moment of each position
the basis of the moments its site-symmetry group leaves fixed.
"""
import csv
import hashlib
import math
import os
import re
import sys
from fractions import Fraction as Fr

import numpy as np
import spglib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GROUPS = 1651
I3 = ((1, 0, 0), (0, 1, 0), (0, 0, 1))

# spglib 2.0.2 gives nine type-3 groups with two axes exchanged against the
# published BNS tables: UNI number -> the permutation of the axes.
EXCHANGED = {101: (0, 2, 1)}
EXCHANGED.update({g: (1, 0, 2) for g in (178, 235, 256, 265, 280, 319, 324, 329)})
# Type-4 groups whose spglib list does not hold D, in its reference setting,
# as unprimed subgroup; their operators are built from D and the
# anti-translation as for every type-4 group.
OTHER_TYPE4_SETTING = {282, 283, 284}
# The e-glide groups are written with their older symbols in the BNS tables.
E_GLIDE_SYMBOLS = {39: "Abm2", 41: "Aba2", 64: "Cmca", 67: "Cmma", 68: "Ccca"}


# ---- exact 3x3 arithmetic ----------------------------------------------------

def mat_mul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3))
                 for i in range(3))


def mat_vec(a, v):
    return tuple(sum(a[i][k] * v[k] for k in range(3)) for i in range(3))


def vec_add(u, v):
    return tuple(x + y for x, y in zip(u, v))


def vec_sub(u, v):
    return tuple(x - y for x, y in zip(u, v))


def mat_neg(a):
    return tuple(tuple(-x for x in row) for row in a)


def transpose(a):
    return tuple(tuple(a[j][i] for j in range(3)) for i in range(3))


def det3(a):
    return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
            - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
            + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))


def inverse3(a):
    d = Fr(det3(a))
    cof = [[None] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            m = [[a[r][c] for c in range(3) if c != j] for r in range(3) if r != i]
            cof[i][j] = (-1) ** (i + j) * (m[0][0] * m[1][1] - m[0][1] * m[1][0])
    return tuple(tuple(Fr(cof[j][i]) / d for j in range(3)) for i in range(3))


def as_int_matrix(a):
    out = []
    for row in a:
        for x in row:
            if Fr(x).denominator != 1:
                raise ValueError(f"matrix not integral: {a}")
        out.append(tuple(int(x) for x in row))
    return tuple(out)


def mod1(v):
    return tuple(x - math.floor(x) for x in v)


def to_fraction(x):
    f = Fr(float(x)).limit_denominator(48)
    if abs(float(f) - float(x)) > 1e-9:
        raise ValueError(f"not a fraction of small denominator: {x}")
    return f


def common_denominator(v):
    d = 1
    for x in v:
        d = d * Fr(x).denominator // math.gcd(d, Fr(x).denominator)
    return [int(Fr(x) * d) for x in v], d


def rotation_order(w):
    """Order of a proper rotation from its trace (1, 2, 3, 4, 6)."""
    return {3: 1, -1: 2, 0: 3, 1: 4, 2: 6}[w[0][0] + w[1][1] + w[2][2]]


# ---- operators ---------------------------------------------------------------

class Op:
    """A magnetic operator: rotation W, translation t, time inversion theta."""
    __slots__ = ("w", "t", "theta")

    def __init__(self, w, t, theta):
        self.w = w
        self.t = tuple(Fr(x) for x in t)
        self.theta = theta

    def reduced(self):
        return Op(self.w, mod1(self.t), self.theta)


def spglib_ops(d):
    return [Op(tuple(tuple(int(x) for x in row) for row in r),
               tuple(to_fraction(x) for x in t), -1 if tr else 1)
            for r, t, tr in zip(d["rotations"], d["translations"],
                                d.get("time_reversals", [0] * len(d["rotations"])))]


def exchange(ops, perm):
    """The operators with the axes permuted: S W S^-1, S t."""
    s = tuple(tuple(1 if perm[i] == j else 0 for j in range(3)) for i in range(3))
    st = transpose(s)
    return [Op(mat_mul(mat_mul(s, o.w), st), mat_vec(s, o.t), o.theta) for o in ops]


def canonical_mod(t, centring):
    """The least of t + c (mod 1) over the centring vectors c (0 included)."""
    return min(mod1(vec_add(t, c)) for c in [(0, 0, 0)] + centring)


def centring_of(ops):
    out = []
    for o in ops:
        if o.w == I3 and o.theta == 1:
            t = mod1(o.t)
            if any(t) and t not in out:
                out.append(t)
    return out


def coset_representatives(ops, centring):
    """One operator per coset of the centring translations, in list order,
    translations in [0, 1), the identity first."""
    seen = set()
    out = []
    for o in ops:
        key = (o.w, canonical_mod(o.t, centring), o.theta)
        if key not in seen:
            seen.add(key)
            out.append(o.reduced())
    if not (out[0].w == I3 and not any(out[0].t) and out[0].theta == 1):
        raise ValueError("identity not first")
    return out


def full_set(ops, centring):
    """The operators times the centring translations, modulo 1."""
    return {(o.w, mod1(vec_add(o.t, c)), o.theta)
            for o in ops for c in [(0, 0, 0)] + centring}


def set_hash(op_set):
    """Canonical text of an operator set (mod 1, translations in 24ths) and its
    64-bit FNV-1a hash, as the tests compute it."""
    lines = []
    for w, t, theta in op_set:
        tt = []
        for x in t:
            n = Fr(x) * 24
            if n.denominator != 1:
                raise ValueError("translation not in 24ths")
            tt.append(int(n) % 24)
        lines.append(" ".join(str(x) for row in w for x in row) + " "
                     + " ".join(str(x) for x in tt) + f" {theta}")
    text = "\n".join(sorted(lines)) + "\n"
    h = 0xcbf29ce484222325
    for b in text.encode():
        h ^= b
        h = (h * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


# ---- library tables ----------------------------------------------------------

def library_numbered_operators():
    """The numbered operators of the library (symbols and x,y,z texts) as its
    reference tables define them."""
    src = open(os.path.join(ROOT, "src/symmetry/reference_symmetry_tables.cpp")).read()

    def array(name):
        m = re.search(name + r"\s*=\s*\{(.*?)\};", src, re.S)
        return re.findall(r'"([^"]*)"', m.group(1))

    out = {}
    for kind, n in (("Cubic", 48), ("Hexagonal", 24)):
        symbols = array(kind + "_Compact_Symbols")
        texts = array(kind + "_Compact_Texts")
        assert len(symbols) == n and len(texts) == n
        out[kind] = [(s, t, parse_triplet(t)[0]) for s, t in zip(symbols, texts)]
    return out


def parse_triplet(text):
    """A coordinate triplet ("x,2x,1/4", "-x+y,-x,z+1/2") as an integer matrix
    (columns x, y, z) and a constant vector."""
    rows, consts = [], []
    for comp in text.split(","):
        row = [0, 0, 0]
        c = Fr(0)
        for sign, coef, var, num, den in re.findall(
                r"([+-]?)(?:(\d*)([xyz])|(\d+)(?:/(\d+))?)", comp.replace(" ", "")):
            s = -1 if sign == "-" else 1
            if var:
                row["xyz".index(var)] += s * (int(coef) if coef else 1)
            else:
                c += s * Fr(int(num), int(den) if den else 1)
        rows.append(tuple(row))
        consts.append(c)
    return tuple(rows), tuple(consts)


def reference_hall_numbers():
    """Hall number of the BNS-table setting of each ITA number."""
    by_number = {}
    for h in range(1, 531):
        t = spglib.get_spacegroup_type(h)
        by_number.setdefault(t["number"], []).append((h, t["choice"]))
    out = {}
    for n, rows in by_number.items():
        pick = rows[0][0]
        for h, choice in rows:
            if choice in ("2", "H"):
                pick = h
        out[n] = pick
    return out


def read_wyckoff(path, hall):
    """Special positions of the reference setting of each group, by number:
    (letter, multiplicity, triplet) in letter order."""
    rows = list(csv.DictReader(open(path, newline="", encoding="utf-8"), delimiter="\t",
                               quoting=csv.QUOTE_NONE))
    by_key = {}
    for r in rows:
        by_key.setdefault(r["key"], []).append(r)
    wyckoff_tsv = os.path.join(os.path.dirname(path), "wyckoff.tsv")
    keys = [r for r in csv.DictReader(open(wyckoff_tsv, newline="", encoding="utf-8"),
                                      delimiter="\t", quoting=csv.QUOTE_NONE)
            if r["setting_kind"] == "reference"]
    assert len(keys) == 230
    out = {}
    for n, k in enumerate(keys, start=1):
        spg = spglib.get_spacegroup_type(hall[n])
        if spg["hall_symbol"] != k["hall_symbol"]:
            # Two spellings of one setting when the operator sets agree.
            import gemmi
            mine = {(tuple(tuple(x // 24 for x in r) for r in op.rot), tuple(Fr(x, 24) % 1 for x in op.tran))
                    for op in gemmi.symops_from_hall(k["hall_symbol"])}
            theirs = {(o.w, mod1(o.t)) for o in spglib_ops(spglib.get_symmetry_from_database(hall[n]))}
            if mine != theirs:
                raise ValueError(f"setting of group {n}: {k['hall_symbol']} / {spg['hall_symbol']}")
        out[n] = [(r["letter"], int(r["multiplicity"]), r["triplet"])
                  for r in sorted(by_key.get(k["key"], []), key=lambda r: int(r["index"]))]
    return out


def family(n):
    if n <= 2:
        return "triclinic"
    if n <= 15:
        return "monoclinic"
    if n <= 74:
        return "orthorhombic"
    if n <= 142:
        return "tetragonal"
    if n <= 194:
        return "hexagonal"
    return "cubic"


# ---- symbols -----------------------------------------------------------------

PLACES = {
    "triclinic": [None],
    "monoclinic": [(0, 1, 0)],
    "orthorhombic": [(1, 0, 0), (0, 1, 0), (0, 0, 1)],
    "tetragonal": [(0, 0, 1), (1, 0, 0), (1, -1, 0)],
    "hexagonal": [(0, 0, 1), (1, 0, 0), (1, -1, 0)],
    "cubic": [(1, 0, 0), (1, 1, 1), (1, -1, 0)],
}
TOKEN = re.compile(r"(-?\d(?:_\d)?)(?:/([a-z]))?|([a-z])")


def space_group_symbol(number, hall):
    return E_GLIDE_SYMBOLS.get(number, spglib.get_spacegroup_type(hall[number])["international_short"])


def element_theta(ops, kind, n, d):
    """Time inversion of the operators whose rotation is the element: kind
    'rot' an n-fold rotation along d, 'inv' the rotoinversion -n along d,
    'plane' a reflection normal to d. None when there is no such operator."""
    found = set()
    for o in ops:
        w = o.w
        dt = det3(w)
        if kind == "rot":
            ok = dt == 1 and w != I3 and rotation_order(w) == n and mat_vec(w, d) == d
        elif kind == "inv":
            p = mat_neg(w)
            ok = dt == -1 and rotation_order(p) == n and (n == 1 or mat_vec(p, d) == d)
        else:
            p = mat_neg(w)
            ok = dt == -1 and rotation_order(p) == 2 and mat_vec(w, d) == tuple(-x for x in d)
        if ok:
            found.add(o.theta)
    if len(found) > 1:
        raise ValueError("element with two time inversions")
    return found.pop() if found else None


def primed_symbol(symbol, number, ops):
    """The symbol with a prime after every element whose rotation part carries
    time reversal."""
    lattice, rest = symbol[0], symbol[1:]
    places = PLACES[family(number)]
    out = lattice
    k = 0
    for m in TOKEN.finditer(rest):
        d = places[min(k, len(places) - 1)]
        rot, plane_after, plane = m.group(1), m.group(2), m.group(3)
        if plane:
            th = element_theta(ops, "plane", 2, d)
            out += plane + ("'" if th == -1 else "")
        else:
            digit = int(rot.lstrip("-")[0])
            kind = "inv" if rot.startswith("-") else "rot"
            th = None if (kind == "rot" and digit == 1) else element_theta(ops, kind, digit, d)
            out += rot + ("'" if th == -1 else "")
            if plane_after:
                th = element_theta(ops, "plane", 2, d)
                out += "/" + plane_after + ("'" if th == -1 else "")
        k += 1
    if "".join(m.group(0) for m in TOKEN.finditer(rest)) != rest:
        raise ValueError(f"symbol not understood: {symbol}")
    return out


SUBSCRIPTS = {
    "P": {(Fr(1, 2), 0, 0): "a", (0, Fr(1, 2), 0): "b", (0, 0, Fr(1, 2)): "c",
          (0, Fr(1, 2), Fr(1, 2)): "A", (Fr(1, 2), 0, Fr(1, 2)): "B",
          (Fr(1, 2), Fr(1, 2), 0): "C", (Fr(1, 2), Fr(1, 2), Fr(1, 2)): "I"},
    "C": {(0, 0, Fr(1, 2)): "c", (Fr(1, 2), 0, 0): "a", (0, Fr(1, 2), Fr(1, 2)): "A"},
    "A": {(Fr(1, 2), 0, 0): "a", (0, 0, Fr(1, 2)): "b", (Fr(1, 2), 0, Fr(1, 2)): "B"},
    "I": {(0, 0, Fr(1, 2)): "c", (0, Fr(1, 2), 0): "b", (Fr(1, 2), 0, 0): "a"},
}


def anti_translation_subscript(lattice, number, t0, centring):
    if lattice == "F" or family(number) == "triclinic":
        return "S"
    if lattice == "R":
        return "I"
    key = canonical_mod(t0, centring)
    for v, letter in SUBSCRIPTS[lattice].items():
        if canonical_mod(tuple(Fr(x) for x in v), centring) == key:
            return letter
    raise ValueError(f"no subscript for {lattice} {t0}")


# ---- Wyckoff sites -----------------------------------------------------------

def rescale_columns(m):
    """The matrix with each column multiplied by the least positive integer
    that makes it integral."""
    cols = []
    for j in range(3):
        col = [Fr(m[i][j]) for i in range(3)]
        f = 1
        for x in col:
            f = f * x.denominator // math.gcd(f, x.denominator)
        cols.append([int(x * f) for x in col])
    return tuple(tuple(cols[j][i] for j in range(3)) for i in range(3))


def site_positions(rep, ops, centring):
    """Distinct images (modulo the lattice) of the representative (M, c) under
    the operators, in operator order: (M, c in [0,1), operator)."""
    seen = set()
    out = []
    for o in ops:
        m = mat_mul(o.w, rep[0])
        c = mod1(vec_add(mat_vec(o.w, rep[1]), o.t))
        key = (m, canonical_mod(c, centring))
        if key not in seen:
            seen.add(key)
            out.append((m, c, o))
    return out


def stabiliser(rep, ops, centring):
    m, c = rep
    zero = (Fr(0),) * 3
    return [o for o in ops
            if mat_mul(o.w, m) == m
            and canonical_mod(vec_sub(vec_add(mat_vec(o.w, c), o.t), c), centring) == zero]


def moment_action(o):
    """theta det(W) W: the action on an axial vector."""
    s = o.theta * det3(o.w)
    return tuple(tuple(s * x for x in row) for row in o.w)


def rref(rows):
    rows = [list(map(Fr, r)) for r in rows]
    pivots = []
    r = 0
    for c in range(3):
        p = next((i for i in range(r, len(rows)) if rows[i][c] != 0), None)
        if p is None:
            continue
        rows[r], rows[p] = rows[p], rows[r]
        rows[r] = [x / rows[r][c] for x in rows[r]]
        for i in range(len(rows)):
            if i != r and rows[i][c] != 0:
                f = rows[i][c]
                rows[i] = [a - f * b for a, b in zip(rows[i], rows[r])]
        pivots.append(c)
        r += 1
    return rows[:r], pivots


def moment_basis(stab):
    """Integer basis of the moments fixed by every operator of the
    site-symmetry group, as the columns at their pivots of a 3x3 matrix."""
    constraints = []
    for o in stab:
        a = moment_action(o)
        constraints += [[a[i][j] - (1 if i == j else 0) for j in range(3)] for i in range(3)]
    red, pivots = rref(constraints) if constraints else ([], [])
    free = [j for j in range(3) if j not in pivots]
    basis = []
    for f in free:
        v = [Fr(0)] * 3
        v[f] = Fr(1)
        for row, p in zip(red, pivots):
            v[p] = -row[f]
        basis.append(v)
    basis, bpiv = rref(basis) if basis else ([], [])
    n = [[0] * 3 for _ in range(3)]
    for v, p in zip(basis, bpiv):
        den = 1
        for x in v:
            den = den * x.denominator // math.gcd(den, x.denominator)
        iv = [int(x * den) for x in v]
        g = 0
        for x in iv:
            g = math.gcd(g, x)
        for i in range(3):
            n[i][p] = iv[i] // g
    return tuple(tuple(r) for r in n)


def build_sites(special, general_mult_check, rep_in_cell, ops, centring, scale):
    """Site records: (letter, multiplicity, positions [(M, c, N)]). `special`
    is the family group's list of (letter, multiplicity, triplet), the
    general position is added first, the others follow by descending letter."""
    n_special = len(special)
    general_letter = "A" if n_special == 26 else chr(ord("a") + n_special)
    entries = [(general_letter, None, "x,y,z")] + list(reversed(special))
    sites = []
    lattice_points = len(centring) + 1
    for letter, mult, triplet in entries:
        rep = rep_in_cell(parse_triplet(triplet))
        stab = stabiliser(rep, ops, centring)
        n_rep = moment_basis(stab)
        positions = []
        for m, c, o in site_positions(rep, ops, centring):
            positions.append((m, c, as_int_matrix(mat_mul(moment_action(o), n_rep))))
        multiplicity = len(positions) * lattice_points
        if mult is not None and multiplicity != mult * scale:
            raise ValueError(f"multiplicity of {letter}: {multiplicity} against {mult} x {scale}")
        sites.append((letter, multiplicity, positions, rep))
    if sites[0][1] != general_mult_check:
        raise ValueError("general multiplicity")
    return sites


# ---- type-4 transformation ---------------------------------------------------

METRICS = {
    "triclinic": (5.1, 6.3, 7.7, 95.0, 100.0, 105.0),
    "monoclinic": (5.1, 6.3, 7.7, 90.0, 101.0, 90.0),
    "orthorhombic": (5.1, 6.3, 7.7, 90.0, 90.0, 90.0),
    "tetragonal": (5.1, 5.1, 7.7, 90.0, 90.0, 90.0),
    "hexagonal": (5.1, 5.1, 7.7, 90.0, 90.0, 120.0),
    "cubic": (5.1, 5.1, 5.1, 90.0, 90.0, 90.0),
}
GENERIC_POINTS = [(0.1371, 0.2683, 0.3917), (0.4219, 0.0757, 0.1853), (0.2931, 0.3571, 0.0613)]


def lattice_rows(a, b, c, al, be, ga):
    al, be, ga = (math.radians(x) for x in (al, be, ga))
    va = (a, 0.0, 0.0)
    vb = (b * math.cos(ga), b * math.sin(ga), 0.0)
    cx = c * math.cos(be)
    cy = c * (math.cos(al) - math.cos(be) * math.cos(ga)) / math.sin(ga)
    vc = (cx, cy, math.sqrt(c * c - cx * cx - cy * cy))
    return [va, vb, vc]


def og_transformation(f_number, ops, centring, hall):
    """(P, p): x_OG = P x_BNS + p, taking F (the operators without time
    reversal, with the BNS centring) onto its reference setting."""
    positions, kinds = [], []
    for kind, x in enumerate(GENERIC_POINTS):
        orbit = set()
        for o in ops:
            for c in [(0, 0, 0)] + centring:
                y = mat_vec(o.w, [Fr(v).limit_denominator(10000) for v in x])
                orbit.add(mod1(vec_add(vec_add(y, o.t), c)))
        for y in sorted(orbit):
            positions.append([float(v) for v in y])
            kinds.append(kind + 1)
    metric = list(METRICS[family(f_number)])
    if family(f_number) == "triclinic":
        # The family group's cell halves c: a reduced cell of its own.
        metric[2] *= 2
    cell = (lattice_rows(*metric), positions, kinds)
    ds = spglib.get_symmetry_dataset(cell, symprec=1e-4, hall_number=hall[f_number])
    if ds is None or ds["number"] != f_number:
        raise ValueError(f"family group {f_number} not found")
    p_mat = tuple(tuple(Fr(round(x)) for x in row) for row in ds["transformation_matrix"])
    if np.abs(np.array(ds["transformation_matrix"]) - np.array(p_mat, dtype=float)).max() > 1e-6:
        raise ValueError("transformation not integral")
    shift = tuple(to_fraction(x) % 1 for x in ds["origin_shift"])
    if det3(p_mat) <= 0:
        raise ValueError("left-handed transformation")
    # Check: the operators carried over give F's reference list.
    ref = {(o.w, mod1(o.t)) for o in spglib_ops(spglib.get_symmetry_from_database(hall[f_number]))}
    if carried_set(ops, centring, p_mat, shift) != ref:
        raise ValueError(f"transformation does not map onto the reference setting of {f_number}")
    # The same setting is reached through any element of F's normaliser: take
    # the simplest axes among those of proper unimodular changes with entries
    # -1..1, then the simplest origin.
    candidates = sorted((mat_mul(a, p_mat) for a in normalising_matrices(f_number, ref)),
                        key=axes_rank)
    for p2 in candidates:
        origin = simplest_origin(carried_set(ops, centring, p2, (0, 0, 0)), ref)
        if origin is not None:
            return p2, origin
    return p_mat, shift


def carried_set(ops, centring, p_mat, shift):
    out = set()
    for o in ops:
        w, t = carry_operator(o, p_mat, shift)
        for c in [(0, 0, 0)] + centring:
            out.add((w, mod1(vec_add(t, mat_vec(p_mat, c)))))
    return out


def axes_rank(p_mat):
    """Simplicity of the BNS axes in OG axes (the columns of P): small
    entries, few minus signs, few off-diagonal terms."""
    flat = [x for row in p_mat for x in row]
    off = sum(1 for i in range(3) for j in range(3) if i != j and p_mat[i][j])
    return (sum(abs(x) for x in flat), sum(1 for x in flat if x < 0), off,
            tuple(-x for x in flat))


_NORMALISERS = {}


def normalising_matrices(f_number, ref):
    """Integral matrices of determinant 1 and entries -1..1 that map the
    rotations of F's reference setting onto themselves."""
    if f_number not in _NORMALISERS:
        import itertools
        rots = sorted({w for w, _ in ref})
        allowed = {w for w in rots}
        out = []
        for entries in itertools.product((-1, 0, 1), repeat=9):
            a = (entries[0:3], entries[3:6], entries[6:9])
            if det3(a) != 1:
                continue
            a_inv = as_int_matrix(inverse3(a))
            if all(mat_mul(mat_mul(a, w), a_inv) in allowed for w in rots):
                out.append(a)
        _NORMALISERS[f_number] = out
    return _NORMALISERS[f_number]


ORIGIN_VALUES = [Fr(0), Fr(1, 2), Fr(1, 4), Fr(3, 4), Fr(1, 3), Fr(2, 3), Fr(1, 6), Fr(5, 6),
                 Fr(1, 8), Fr(3, 8), Fr(5, 8), Fr(7, 8)]


def simplest_origin(carried, ref):
    """Among the origins that map the operators carried with a zero origin onto
    F's reference list (they differ by translations of its normaliser), the
    one with the fewest and simplest non-zero components; None when no origin
    of the grid does."""
    def rank(o):
        return (sum(1 for x in o if x), [ORIGIN_VALUES.index(x) for x in o])

    for o in sorted(((a, b, c) for a in ORIGIN_VALUES for b in ORIGIN_VALUES
                     for c in ORIGIN_VALUES), key=rank):
        if all((w, mod1(vec_add(t, vec_sub(o, mat_vec(w, o))))) in ref for w, t in carried):
            return o
    return None


def carry_operator(o, p_mat, shift):
    w = as_int_matrix(mat_mul(mat_mul(p_mat, o.w), inverse3(p_mat)))
    t = vec_sub(vec_add(mat_vec(p_mat, o.t), shift), mat_vec(w, shift))
    return w, t


# ---- groups ------------------------------------------------------------------

class Group:
    pass


def build_group(g, hall, wyckoff, numbered):
    t = spglib.get_magnetic_spacegroup_type(g)
    grp = Group()
    grp.g = g
    grp.type = t["type"]
    grp.bns_number = t["bns_number"]
    grp.og_number = t["og_number"]
    grp.bns_parts = [int(x) for x in t["bns_number"].split(".")]
    grp.og_parts = [int(x) for x in t["og_number"].split(".")]
    if grp.type == 4:
        d_number = grp.bns_parts[0]
        f_number = grp.og_parts[0]
        d_ops = spglib_ops(spglib.get_symmetry_from_database(hall[d_number]))
        centring = centring_of(d_ops)
        reps = coset_representatives(d_ops, centring)
        mag = spglib_ops(spglib.get_magnetic_symmetry_from_database(g, hall[d_number]))
        t0 = next(mod1(o.t) for o in mag if o.w == I3 and o.theta == -1)
        ops = reps + [Op(o.w, mod1(vec_add(o.t, t0)), -1) for o in reps]
        symbol = space_group_symbol(d_number, hall)
        grp.bns_symbol = (symbol[0] + "_" + anti_translation_subscript(symbol[0], d_number, t0, centring)
                          + symbol[1:])
        grp.og_symbol = ""
        grp.spglib_set = full_set(mag, [])
    else:
        f_number = t["number"]
        mag = spglib_ops(spglib.get_magnetic_symmetry_from_database(g, hall[f_number]))
        grp.spglib_set = full_set(mag, [])
        if g in EXCHANGED:
            mag = exchange(mag, EXCHANGED[g])
        centring = centring_of(mag)
        ops = coset_representatives(mag, centring)
        symbol = space_group_symbol(f_number, hall)
        if grp.type == 2:
            symbol += "1'"
        elif grp.type == 3:
            symbol = primed_symbol(symbol, f_number, ops)
        grp.bns_symbol = symbol
        grp.og_symbol = symbol
    grp.f_number = f_number
    grp.centring = centring
    grp.ops = ops
    grp.full = full_set(ops, centring)
    if grp.type == 4 and g not in OTHER_TYPE4_SETTING and grp.full != grp.spglib_set:
        raise ValueError(f"type-4 rule against spglib: {g}")
    if grp.type != 4 and g not in EXCHANGED and grp.full != grp.spglib_set:
        raise ValueError(f"operators against spglib: {g}")
    grp.hexagonal = 143 <= f_number <= 194
    if (143 <= grp.bns_parts[0] <= 194) != grp.hexagonal:
        raise ValueError("BNS number and family group in different lists")
    table = numbered["Hexagonal" if grp.hexagonal else "Cubic"]
    grp.point_number = {m: k + 1 for k, (_, _, m) in enumerate(table)}

    lattice = [(Fr(1), Fr(0), Fr(0)), (Fr(0), Fr(1), Fr(0)), (Fr(0), Fr(0), Fr(1))] + centring
    grp.lattice = lattice
    positional = {(o.w, canonical_mod(o.t, centring)) for o in ops}
    f_ops = spglib_ops(spglib.get_symmetry_from_database(hall[f_number]))
    if grp.type == 4:
        p_mat, shift = og_transformation(f_number, ops, centring, hall)
        grp.p_mat, grp.shift = p_mat, shift
        scale = abs(det3(p_mat))
        p_inv = inverse3(p_mat)

        def to_bns(rep):
            m = rescale_columns(mat_mul(p_inv, rep[0]))
            return m, mod1(mat_vec(p_inv, vec_sub(rep[1], shift)))
    else:
        scale = 1

        def to_bns(rep):
            return rep
    grp.sites = build_sites(wyckoff[f_number], len(f_ops) * scale, to_bns, ops, centring, scale)
    grp.positional_count = len(positional)
    return grp


# ---- output ------------------------------------------------------------------

def q(text):
    return '"' + text + '"'


def ints(values):
    return " ".join(str(int(v)) for v in values)


def column_major(m):
    return [m[i][j] for j in range(3) for i in range(3)]


def operator_line(grp, w, t, theta):
    num, den = common_denominator(t)
    return ints([grp.point_number[w]] + num + [den, theta])


def vector_line(v):
    num, den = common_denominator(v)
    return ints(num + [den])


def position_line(m, c, n):
    num, den = common_denominator(c)
    return ints(num + [den] + column_major(m) + column_major(n))


def list_lines(lines):
    return lines if lines else [""]


def group_lines(grp):
    out = [" ".join([ints(grp.bns_parts), q(grp.bns_number), q(""), q(grp.bns_symbol),
                     ints(grp.og_parts), q(grp.og_number), q(grp.og_symbol)]),
           str(grp.type)]
    if grp.type == 4:
        num, den = common_denominator(grp.shift)
        out.append(ints(column_major(transpose(grp.p_mat)) + num + [den]))
    out.append(str(len(grp.ops)))
    out += list_lines([operator_line(grp, o.w, o.t, o.theta) for o in grp.ops])
    out.append(str(len(grp.lattice)))
    out += list_lines([vector_line(v) for v in grp.lattice])
    out.append(str(len(grp.sites)))
    for letter, mult, positions, _ in grp.sites:
        out.append(f"{len(positions)} {mult} {q(letter)}")
        out += [position_line(m, c, n) for m, c, n in positions]
    if grp.type == 4:
        p, s = grp.p_mat, grp.shift
        og_ops = []
        for o in grp.ops:
            w, t = carry_operator(o, p, s)
            og_ops.append(operator_line(grp, w, t, o.theta))
        out.append(str(len(og_ops)))
        out += list_lines(og_ops)
        out.append(str(len(grp.lattice)))
        out += list_lines([vector_line(mat_vec(p, v)) for v in grp.lattice])
        out.append(str(len(grp.sites)))
        for letter, mult, positions, _ in grp.sites:
            out.append(f"{len(positions)} {mult} {q(letter)}")
            out += [position_line(as_int_matrix(mat_mul(p, m)), vec_add(mat_vec(p, c), s),
                                  as_int_matrix(mat_mul(p, n)))
                    for m, c, n in positions]
    return out


def point_operator_lines(numbered):
    out = []
    for kind in ("Cubic", "Hexagonal"):
        for k, (symbol, text, m) in enumerate(numbered[kind], start=1):
            out.append(" ".join([str(k), q(symbol), q(text), ints(column_major(m))]))
    return out


# ---- fixtures ----------------------------------------------------------------

def moment_ranks(grp):
    """Rank (numpy) of the average of theta det(W) W over the stabiliser of a
    generic point of each site, the stabiliser taken from spglib's list."""
    mag = [Op(w, t, th) for (w, t, th) in grp.spglib_set]
    if grp.g in EXCHANGED:
        mag = exchange(mag, EXCHANGED[grp.g])
    params = np.array([0.1234, 0.3571, 0.2913])  # in no special relation
    ranks = []
    for _, _, _, (m, c) in grp.sites:
        x = np.array(m, dtype=float) @ params + np.array([float(v) for v in c])
        acc = np.zeros((3, 3))
        count = 0
        for o in mag:
            y = np.array(o.w, dtype=float) @ x + np.array([float(v) for v in o.t])
            dy = y - x
            if np.abs(dy - np.round(dy)).max() < 1e-6:
                acc += o.theta * round(np.linalg.det(np.array(o.w, dtype=float))) * np.array(o.w)
                count += 1
        ranks.append(int(np.linalg.matrix_rank(acc / count, tol=1e-6)))
    return ranks


# ---- comparison with pymatgen ------------------------------------------------

def compare_with_pymatgen(groups):
    try:
        import pymatgen.core  # noqa: F401  (import order of the package)
        from pymatgen.symmetry.maggroups import MagneticSpaceGroup
    except ImportError:
        print("pymatgen not available: no comparison")
        return
    diffs = {"symbol": [], "og_symbol": [], "operators": [], "sites": [], "positions": [],
             "og_operators": [], "transformation": [], "origin": []}
    for grp in groups:
        msg = MagneticSpaceGroup(grp.bns_parts)
        d = msg._data
        if d["bns_label"] != grp.bns_symbol:
            diffs["symbol"].append((grp.g, d["bns_label"], grp.bns_symbol))
        if grp.type != 4 and d["og_label"] != grp.og_symbol:
            diffs["og_symbol"].append((grp.g, d["og_label"], grp.og_symbol))
        theirs = set()
        lat = [tuple(to_fraction(x) for x in v["vector"]) for v in d["bns_lattice"]]
        for o in d["bns_operators"]:
            w = tuple(tuple(int(round(x)) for x in row) for row in o["op"].rotation_matrix)
            t = tuple(to_fraction(x) for x in o["op"].translation_vector)
            for v in lat:
                theirs.add((w, mod1(vec_add(t, v)), int(o["op"].time_reversal)))
        if theirs != grp.full:
            diffs["operators"].append(grp.g)
        labels = [s["label"].replace("alpha", "A") for s in d["bns_wyckoff"]]
        mine = [f"{mult}{letter}" for letter, mult, _, _ in grp.sites]
        if labels != mine:
            diffs["sites"].append((grp.g, labels, mine))
        counts = [len(s["str"].split(") (")) for s in d["bns_wyckoff"]]
        if counts != [len(p) for _, _, p, _ in grp.sites]:
            diffs["positions"].append(grp.g)
        if grp.type == 4:
            tr = d["og_bns_transform"]
            basis, origin = tr.split(";")
            pm = parse_triplet(basis.replace("a", "x").replace("b", "y").replace("c", "z"))[0]
            pp = tuple(Fr(x) for x in origin.split(","))
            if pm != transpose(grp.p_mat):
                diffs["transformation"].append((grp.g, tr))
            elif pp != grp.shift:
                diffs["origin"].append((grp.g, tr, grp.shift))
            theirs = set()
            lat = [tuple(to_fraction(x) for x in v["vector"]) for v in d["og_lattice"]]
            for o in d["og_operators"]:
                w = tuple(tuple(int(round(x)) for x in row) for row in o["op"].rotation_matrix)
                t = tuple(to_fraction(x) for x in o["op"].translation_vector)
                for v in lat:
                    theirs.add((w, mod1(vec_add(t, v)), int(o["op"].time_reversal)))
            mine = set()
            for o in grp.ops:
                w, t = carry_operator(o, grp.p_mat, grp.shift)
                for v in grp.lattice:
                    mine.add((w, mod1(vec_add(t, mat_vec(grp.p_mat, v))), o.theta))
            if mine != theirs:
                diffs["og_operators"].append(grp.g)
    print("Comparison with pymatgen's magnetic space groups:")
    for k, v in diffs.items():
        print(f"  {k}: {len(v)} differences")
        for item in v[:40]:
            print("    ", item)


# ---- main --------------------------------------------------------------------

def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    hall = reference_hall_numbers()
    wyckoff = read_wyckoff(sys.argv[1], hall)
    numbered = library_numbered_operators()
    groups = []
    for g in range(1, GROUPS + 1):
        groups.append(build_group(g, hall, wyckoff, numbered))
        if g % 100 == 0:
            print(f"group {g}", file=sys.stderr)
    types = [sum(1 for x in groups if x.type == k) for k in (1, 2, 3, 4)]
    assert types == [230, 230, 674, 517], types

    lines = point_operator_lines(numbered)
    for grp in groups:
        lines += group_lines(grp)
    out = os.path.join(ROOT, "data/Databases/magnetic_data.txt")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

    fixtures = os.path.join(ROOT, "tests/data/magnetic")
    os.makedirs(fixtures, exist_ok=True)
    with open(os.path.join(fixtures, "spglib_operator_hashes.tsv"), "w", newline="\n") as f:
        f.write("# UNI number, FNV-1a hash of spglib's full operator list (python3-spglib "
                "2.0.2, BNS-table setting)\n")
        for grp in groups:
            f.write(f"{grp.g}\t{set_hash(grp.spglib_set)}\n")
    with open(os.path.join(fixtures, "moment_ranks.tsv"), "w", newline="\n") as f:
        f.write("# UNI number, then per BNS Wyckoff site the rank of the mean moment action "
                "over its stabiliser in spglib's list (numpy); '-' where spglib's setting differs\n")
        for grp in groups:
            ranks = "-" if grp.g in OTHER_TYPE4_SETTING else " ".join(map(str, moment_ranks(grp)))
            f.write(f"{grp.g}\t{ranks}\n")
    compare_with_pymatgen(groups)


if __name__ == "__main__":
    main()
