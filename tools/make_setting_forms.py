#!/usr/bin/python3
"""One ionic structure in every tabulated setting, in every form files give it.

For each of spglib's 530 Hall numbers (each setting of International Tables'
list of space-group symbols for computing) the script places one small
ionic structure of its own making: a cation M on a special position of the
least site symmetry s the setting has (s = 2, else 3; a general position
where the group has no special one) and O on a general position, at
d(M-O) from M, so that each M carries s oxygens and the cell is neutral
with M in its usual state: BaO (s = 1, Ba +2, d = 2.75 A), ZrO2 (s = 2,
Zr +4, d = 2.10 A) or WO3 (s = 3, W +6, d = 1.90 A). These are no real
compounds: the positions are chosen here to keep every other contact at
least 0.45 A longer than the bond, so that each atom's nearest neighbour is
of the other sign, in a cell of the setting's shape scaled to the orbit.

Each structure is given in these forms (file names as the tests write them):
  <stem>_hm.cif     the Hermann-Mauguin symbol with its extension (":1",
                    ":2", ":H", ":R"; axes and cell choices are in the symbol
                    itself), no operators. The spelling is spglib's
                    (International Tables since 2002: "C m c e", "A e m 2",
                    full monoclinic symbols "P 1 21/c 1"), except where it
                    names another setting first (the second "C m m e",
                    origin 2 of "C c c e" with axes ba-c, ...): there it is
                    gemmi's ("C m m b", "C c c b:2");
  <stem>_hall.cif   spglib's Hall symbol only;
  <stem>_hallc.cif  the same without the blanks between its parts, where
                    Hall's notation allows it ("-P2ybc"; a blank stays where
                    a digit would read as a screw subscript: "-P4 2 3");
  <stem>_hallg.cif  gemmi's spelling of the Hall symbol, where it is another
                    ("-C 2ac 2" for spglib's "-C 2bc 2");
  <stem>_ops.cif    the operators only, as gemmi writes them;
  <stem>_bare.cif   the group's short symbol as pymatgen writes it ("P2_1/c",
                    "Cmce") with the setting's operators, shuffled and spelled
                    in the ways programs write them ("1/2+x", "x+1/2", "+x",
                    upper case, "x+0.5" for halves and quarters, "-y+x",
                    blanks after the commas);
  <stem>_tnv.tnv    a TNV file: Cell, a Spgr line holding the symbol of the
                    _hm file, and Atom lines (the special site with its TNV
                    occupancy, site multiplicity / general multiplicity; the
                    general one without, a full site).
The stem is <group number>_h<Hall number>.

The script writes one table, tests/data/structures/setting_forms.tsv, a row
per setting holding everything the forms are made of (the cell, the atoms,
the symbols, the operators as gemmi writes them and the shuffled, respelled
ones of the _bare file) and what the tests expect of them: the atoms per
element in the cell, the charges, and the setting each form names, in the
notation of the library's settings table (src/symmetry/setting_table.cpp)
with the case the library writes: for a symbol, the row it names (an e-glide
spelling names the row of the same operators); for a Hall symbol, the first
row with that Hall symbol, else (an interpreted symbol) the first row with
the same operators; for operators, the first row with the same operators;
for a bare symbol, its row when the listed operators are that row's, else
the first row with the listed operators. The tests write the forms from the
table (tests/formats/setting_forms_table.h); the few files under
tests/data/structures/setting_forms/ are samples of them, written here as
well, which the tests compare with their own.

The contents come from python3-gemmi (read_small_structure, the group from
the file's operators, Hall symbol or H-M symbol; get_all_unit_cell_sites;
for the TNV file the same sites in the group of its symbol) and, for the
files with operators, python3-pymatgen (CifParser), each form written to a
temporary folder and read back; both are checked against an independent
count (spglib's database operators applied with numpy, images merged modulo
1). The script stops when any of them differ, or when a form names a
setting with other operators than the Hall number's.

Run from the repository root:  /usr/bin/python3 tools/make_setting_forms.py
"""
import collections
import fractions
import os
import random
import re
import sys
import tempfile

import gemmi
import numpy as np
import pymatgen.core
import spglib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_setting_files import library_symbol, operator_set, pymatgen_content, same, table_rows  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TABLE = os.path.join(ROOT, "tests", "data", "structures", "setting_forms.tsv")
SAMPLES = os.path.join(ROOT, "tests", "data", "structures", "setting_forms")
# The written forms kept as samples a reader can open: every form of one
# setting, gemmi's Hall spellings with a centring and with a change of basis,
# an origin and an axes mark, and the longest kind of operator list.
SAMPLE_FILES = ("014_h081_hm.cif", "014_h081_hall.cif", "014_h081_hallc.cif", "014_h081_ops.cif",
                "014_h081_bare.cif", "014_h081_tnv.tnv", "064_h304_hallg.cif", "151_h440_hallg.cif",
                "068_h323_hm.cif", "167_h461_hm.cif", "160_h451_tnv.tnv", "227_h526_bare.cif")

# Cation, its charge and its bond to O, by the site symmetry of its site.
CATIONS = {1: ("Ba", 2, 2.75), 2: ("Zr", 4, 2.10), 3: ("W", 6, 1.90)}
MARGIN = 0.45  # every contact but the bonds at least this much longer than d(M-O)


# ---------------------------------------------------------------- settings

class Setting:
    """One Hall number: its symbols, operators and table rows."""

    def __init__(self, hall_number, rows, row_ops):
        t = spglib.get_spacegroup_type(hall_number)
        self.hall_number = hall_number
        self.number = t["number"]
        self.choice = t["choice"]
        self.hall = t["hall_symbol"]
        self.stem = f"{self.number:03d}_h{hall_number:03d}"
        self.gemmi_ops = gemmi.symops_from_hall(self.hall)
        self.ops = operator_set(self.gemmi_ops)
        data = spglib.get_symmetry_from_database(hall_number)
        self.rot = np.array(data["rotations"], float)
        self.tra = np.array(data["translations"], float) % 1.0
        if self.ops != operator_key_of(self.rot, self.tra):
            sys.exit(f"{self.stem}: gemmi's operators of {self.hall} are not spglib's")
        self.gemmi = next(s for s in gemmi.spacegroup_table()
                          if s.number == self.number and operator_set(gemmi.symops_from_hall(s.hall)) == self.ops)
        spglib_symbol = t["international_full"] if self.number < 16 else t["international"]
        self.spglib_symbol = spglib_symbol.replace("_", "") + self.extension()
        self.gemmi_symbol = self.gemmi.xhm()
        self.short = None  # the group's short symbol, set by the caller
        # The table rows of the same operators.
        self.rows = [i for i, (n, _, _) in enumerate(rows) if n == self.number and row_ops[i] == self.ops]
        if not self.rows:
            sys.exit(f"{self.stem}: no row of the settings table holds the operators of {self.hall}")

    def extension(self):
        c = self.choice
        if c[:1] in ("1", "2"):
            return ":" + c[0]
        if c in ("H", "R"):
            return ":" + c
        return ""

    def unique_axis(self):
        """The monoclinic unique axis: 0, 1 or 2 (a, b, c); None otherwise."""
        if not 3 <= self.number <= 15:
            return None
        return "abc".index(self.choice.lstrip("-")[0])


def operator_key_of(rot, tra):
    """Rotations and translations as operator_set gives gemmi's operators."""
    den = gemmi.Op.DEN
    return frozenset((tuple(tuple(int(round(v)) * den for v in row) for row in r),
                      tuple(int(round(x * den)) % den for x in t)) for r, t in zip(rot, tra))


# ---------------------------------------------------------------- geometry

def lattice(setting, scale):
    """Cell parameters of the setting's shape, edges times scale."""
    n = setting.number
    if n <= 2:
        return (scale, 1.13 * scale, 1.27 * scale, 83.0, 77.0, 71.0)
    if n <= 15:
        angles = [90.0, 90.0, 90.0]
        angles[setting.unique_axis()] = 103.0
        return (scale, 1.13 * scale, 1.27 * scale, *angles)
    if n <= 74:
        return (scale, 1.13 * scale, 1.27 * scale, 90.0, 90.0, 90.0)
    if n <= 142:
        return (scale, scale, 1.37 * scale, 90.0, 90.0, 90.0)
    if setting.choice == "R":
        return (scale, scale, scale, 71.0, 71.0, 71.0)
    if n <= 194:
        return (scale, scale, 1.61 * scale, 90.0, 90.0, 120.0)
    return (scale, scale, scale, 90.0, 90.0, 90.0)


def orthogonal(cell):
    """Fractional to Cartesian, columns a, b, c."""
    a, b, c, al, be, ga = cell
    al, be, ga = np.radians([al, be, ga])
    cx = c * np.cos(be)
    cy = c * (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)
    cz = np.sqrt(c * c - cx * cx - cy * cy)
    return np.array([[a, b * np.cos(ga), cx], [0.0, b * np.sin(ga), cy], [0.0, 0.0, cz]])


SHIFTS = np.array([(i, j, k) for i in (-1, 0, 1) for j in (-1, 0, 1) for k in (-1, 0, 1)], float)


def distances(point, others, m):
    """Distances from a point to every lattice image (3x3x3 cells) of others."""
    diff = (others - point + 0.5) % 1.0 - 0.5
    cart = (diff[:, None, :] + SHIFTS[None, :, :]) @ m.T
    return np.sqrt((cart ** 2).sum(axis=2)).ravel()


def images(point, setting):
    """All images of a point, not merged."""
    return (setting.rot @ np.asarray(point, float) + setting.tra) % 1.0


def orbit(point, rot, tra, tolerance=1e-4):
    """The distinct images of a point, merged when closer than the tolerance
    (fractional, modulo 1) in every coordinate."""
    kept = []
    for q in (rot @ np.asarray(point, float) + tra) % 1.0:
        if not any(np.abs((q - k + 0.5) % 1.0 - 0.5).max() < tolerance for k in kept):
            kept.append(q)
    return np.array(kept)


def stabiliser_order(point, setting):
    diff = (images(point, setting) - point + 0.5) % 1.0 - 0.5
    return int((np.abs(diff).max(axis=1) < 1e-6).sum())


def fixing_operators(setting):
    """Operators g (rotation, translation with a lattice shift) of finite
    order k whose k-th power is the identity, with k: their fixed points are
    the centroids of their cycles."""
    out = []
    eye = np.eye(3)
    for r, t in zip(setting.rot, setting.tra):
        if np.allclose(r, eye):
            continue
        k = next(k for k in (1, 2, 3, 4, 6) if np.allclose(np.linalg.matrix_power(r, k), eye))
        for shift in SHIFTS:
            tt = t + shift
            total = sum(np.linalg.matrix_power(r, i) for i in range(k)) @ tt
            if np.allclose(total, 0.0):
                out.append((r, tt, k))
    return out


def centroid(point, r, t, k):
    p = np.asarray(point, float)
    cycle = [p]
    for _ in range(k - 1):
        cycle.append(r @ cycle[-1] + t)
    return (sum(cycle) / k) % 1.0


def special_candidates(setting, rng):
    """Points of the least site symmetry above 1 and that symmetry; general
    points and 1 where the group has no special position."""
    points = []
    for r, t, k in fixing_operators(setting):
        for _ in range(2):
            p = centroid(rng.random(3), r, t, k)
            points.append((stabiliser_order(p, setting), p))
    special = [(s, p) for s, p in points if s > 1]
    if not special:
        return [rng.random(3) for _ in range(60)], 1
    least = min(s for s, _ in special)
    return [p for s, p in special if s == least], least


def place(setting, seed):
    """The structure of a setting: cell, cation, its site symmetry, and the
    fractional positions of M and O."""
    rng = np.random.default_rng(seed)
    candidates, s = special_candidates(setting, rng)
    element, charge, bond = CATIONS[s]
    unit = orthogonal(lattice(setting, 1.0))
    # The M sites farthest apart first.
    scored = []
    for p in candidates:
        others = images(p, setting)
        d = distances(p, others, unit)
        scored.append((d[d > 1e-6].min(), tuple(p)))
    scored.sort(reverse=True)
    directions = rng.normal(size=(400, 3))
    directions /= np.linalg.norm(directions, axis=1)[:, None]
    for factor in (2.4, 2.7, 3.0, 3.4, 3.9):
        for spacing, p in scored[:12]:
            scale = factor * bond / spacing
            cell = lattice(setting, scale)
            m = orthogonal(cell)
            minv = np.linalg.inv(m)
            metal = np.array(p)
            metals = orbit(metal, setting.rot, setting.tra)
            dm = distances(metal, metals, m)
            if dm[dm > 1e-6].min() < bond + MARGIN:
                continue
            best = None
            for u in directions:
                oxygen = (metal + minv @ (bond * u)) % 1.0
                oxygens = images(oxygen, setting)
                if stabiliser_order(oxygen, setting) != 1:
                    continue
                # From O: its own M at d, everything else farther by the margin.
                from_o = np.concatenate([distances(oxygen, metals, m), distances(oxygen, oxygens, m)])
                from_o = np.sort(from_o[from_o > 1e-6])
                # From M: its s oxygens at d, the next farther by the margin.
                from_m = np.sort(distances(metal, oxygens, m))
                ok_bonds = abs(from_o[0] - bond) < 1e-6 and np.allclose(from_m[:s], bond)
                if not ok_bonds:
                    continue
                worst = min(from_o[1], from_m[s]) - bond
                if best is None or worst > best[0]:
                    best = (worst, oxygen)
            if best and best[0] >= MARGIN:
                return cell, element, charge, s, metal, best[1]
    sys.exit(f"{setting.stem}: no placement found")


def rounded(p):
    """A coordinate as written: six decimals in [0, 1)."""
    return [float(f"{x % 1.0:.6f}") % 1.0 for x in p]


# ---------------------------------------------------------------- texts

def hall_parts(hall):
    """The parts of a Hall symbol; a change-of-basis vector is one part."""
    parts, vector = [], None
    for word in hall.split():
        if vector is not None:
            vector += " " + word
            if word.endswith(")"):
                parts.append(vector)
                vector = None
        elif word.startswith("(") and not word.endswith(")"):
            vector = word
        else:
            parts.append(word)
    return parts


def compact_hall(hall):
    """The Hall symbol without the blanks between its parts, except where the
    next part's first digit would read as a screw subscript of a bare
    rotation order before it (P 3 2 is not P 32)."""
    parts = hall_parts(hall)
    text = parts[0]
    for before, part in zip(parts, parts[1:]):
        bare = re.fullmatch(r"-?([1-6])[xyz'\"*]?", before)
        screw = bare and part[0].isdigit() and 1 <= int(part[0]) < int(bare.group(1))
        text += (" " if screw else "") + part
    return text


def spelled(op, variant):
    """An operator text in one of the spellings programs write."""
    rot = np.array(op.rot) // gemmi.Op.DEN
    tra = [fractions.Fraction(t, gemmi.Op.DEN) % 1 for t in op.tran]
    rows = []
    for i in range(3):
        terms = [("-" if rot[i][j] < 0 else "+") + "xyz"[j] for j in range(3) if rot[i][j] != 0]
        if variant == "swapped" and len(terms) == 2:
            terms.reverse()
        shift = ""
        if tra[i] != 0:
            exact_decimal = (tra[i] * 4).denominator == 1
            shift = f"{float(tra[i]):g}" if variant == "decimal" and exact_decimal else str(tra[i])
        if variant == "shift_first" and shift:
            row = shift + "".join(terms)
        else:
            row = "".join(terms) + ("+" + shift if shift else "")
        if variant != "plus" and row.startswith("+"):
            row = row[1:]
        if variant == "upper":
            row = row.upper()
        rows.append(row)
    return (", " if variant == "blanks" else ",").join(rows)


VARIANTS = ("plain", "shift_first", "plus", "upper", "decimal", "swapped", "blanks")


def cif_value(text):
    return f"'{text}'" if " " in text or text[:1] in "_#$'\"[];" else text


def cif_text(name, cell, items, loops, sites):
    lines = [f"data_{name}"]
    for item, value in zip(("a", "b", "c", "alpha", "beta", "gamma"), cell):
        kind = "length" if item in "abc" else "angle"
        lines.append(f"_cell_{kind}_{item} {value:.4f}")
    for item, value in items:
        lines.append(f"{item} {cif_value(value)}")
    for names, values in loops:
        lines.append("loop_")
        lines += names
        lines += [" ".join(cif_value(v) for v in row) for row in values]
    lines += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
              "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_occupancy"]
    for label, element, p, _ in sites:
        lines.append(f"{label} {element} {p[0]:.6f} {p[1]:.6f} {p[2]:.6f} 1")
    return "\n".join(lines) + "\n"


def tnv_text(setting, cell, symbol, sites):
    lines = [f"Title  {setting.stem}: a structure of our own in {symbol}",
             "Cell  " + "  ".join(f"{v:.4f}" for v in cell),
             f"Spgr  {symbol}"]
    order = len(setting.rot)
    for label, element, p, mult in sites:
        line = f"Atom  {label:<4} {element:<3} {p[0]:.6f} {p[1]:.6f} {p[2]:.6f}  0.50"
        if mult != order:
            line += f"  {mult / order:.7f}"
        lines.append(line)
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- contents

def independent_content(setting, sites):
    """Atoms per element: spglib's database operators applied with numpy."""
    content = collections.Counter()
    for _, element, p, _ in sites:
        content[element] += len(orbit(p, setting.rot, setting.tra))
    return dict(content)


def gemmi_content(path, setting, sites, cell):
    """Atoms per element by gemmi, and the operators it took from the file."""
    if path.endswith(".tnv"):
        st = gemmi.SmallStructure()
        st.cell = gemmi.UnitCell(*cell)
        for label, element, p, _ in sites:
            site = gemmi.SmallStructure.Site()
            site.label, site.type_symbol, site.element = label, element, gemmi.Element(element)
            site.fract = gemmi.Fractional(*p)
            site.occ = 1.0
            st.add_site(site)
        sg = gemmi.find_spacegroup_by_ops(gemmi_symbol_ops(setting.symbol, setting))
    else:
        st = gemmi.read_small_structure(path)
        block = gemmi.cif.read(path).sole_block()
        texts = list(block.find_values("_space_group_symop_operation_xyz")) + \
            list(block.find_values("_symmetry_equiv_pos_as_xyz"))
        hall = block.find_value("_space_group_name_Hall")
        if texts:
            ops = gemmi.GroupOps([gemmi.Op(decimals_as_fractions(gemmi.cif.as_string(t))) for t in texts])
        elif hall:
            ops = hall_ops_for_gemmi(gemmi.cif.as_string(hall), setting)
        else:
            symbol = gemmi.cif.as_string(block.find_value("_symmetry_space_group_name_H-M"))
            ops = gemmi_symbol_ops(symbol, setting)
        sg = gemmi.find_spacegroup_by_ops(ops)
    if sg is None or operator_set(sg.operations()) != setting.ops:
        sys.exit(f"{path}: gemmi reads other operators than those of {setting.hall}")
    st.spacegroup_hm = sg.xhm()
    st.setup_cell_images()
    content = collections.Counter()
    for site in st.get_all_unit_cell_sites():
        content[site.element.name] += site.occ
    return dict(content)


def decimals_as_fractions(text):
    return re.sub(r"\d*\.\d+", lambda m: str(fractions.Fraction(m.group(0))), text)


def hall_ops_for_gemmi(text, setting):
    """gemmi's operators of a Hall symbol; a compact one it does not read is
    read as the spaced symbol it compacts."""
    try:
        ops = gemmi.symops_from_hall(text)
        if operator_set(ops) == setting.ops:
            return ops
    except (RuntimeError, ValueError):
        pass
    assert text == compact_hall(setting.hall), text
    return gemmi.symops_from_hall(setting.hall)


def gemmi_symbol_ops(symbol, setting):
    """gemmi's operators of a symbol. Where gemmi does not read the spelling
    as the setting (it reads a bare symbol of two origins as origin 1, and
    not every e-glide spelling), its own symbol of the setting is taken."""
    sg = gemmi.find_spacegroup_by_name(symbol)
    if sg is None or operator_set(sg.operations()) != setting.ops:
        GEMMI_RESPELLED.add(symbol)
        sg = gemmi.find_spacegroup_by_name(setting.gemmi_symbol)
    return sg.operations()


GEMMI_RESPELLED = set()


# ---------------------------------------------------------------- naming

def row_by_symbol(symbol, rows):
    """The first row whose symbol is the text's (upper case, a ":2" or ":H"
    dropped as the table writes the default)."""
    key = symbol.upper()
    if key.endswith(":2") or key.endswith(":H"):
        key = key[:-2]
    return next((i for i, (_, hm, _) in enumerate(rows) if hm == key), None)


def row_by_compact_symbol(symbol, rows):
    key = symbol.replace("_", "").replace(" ", "").upper()
    return next((i for i, (_, hm, _) in enumerate(rows) if hm.replace(" ", "") == key), None)


def named_by_symbol(setting, symbol, rows, row_ops):
    """The row a symbol names: its own row, or for an e-glide spelling the row
    of the same group with the setting's operators."""
    i = row_by_symbol(symbol, rows)
    if i is None:
        if "E" not in symbol.upper().split(":")[0][1:] and symbol.upper().replace(" ", "") != "BBMB":
            sys.exit(f"{setting.stem}: the symbol {symbol} names no row")
        i = setting.rows[0]
    if row_ops[i] != setting.ops:
        sys.exit(f"{setting.stem}: {symbol} names the row {rows[i][1]} of other operators")
    return i


def named_by_hall(setting, rows):
    i = next((i for i, (_, _, hall) in enumerate(rows) if hall.upper() == setting.hall.upper()), None)
    return setting.rows[0] if i is None else i


def named_by_bare_symbol(setting, rows, row_ops):
    i = row_by_compact_symbol(setting.short, rows)
    if i is None:
        # An e-glide short symbol names the group's first setting.
        i = next(i for i, (n, _, _) in enumerate(rows) if n == setting.number)
        if rows[i][1].endswith(":1"):
            i += 1
    return i if row_ops[i] == setting.ops else setting.rows[0]


def printed(i, rows):
    return library_symbol(rows[i][1])


# ---------------------------------------------------------------- main

# spglib writes origin 2 of group 68 on axes bca with the c glide where
# International Tables write e: the e spelling is that setting's first.
IT_SPELLING = {"B b c b:2": "B b e b:2"}


def choose_symbols(settings):
    """The symbol of each setting's _hm file: spglib's, unless an earlier
    setting with other operators has the same spelling."""
    first = {}
    for s in settings:
        first.setdefault(IT_SPELLING.get(s.spglib_symbol, s.spglib_symbol), s)
    for s in settings:
        owner = first[IT_SPELLING.get(s.spglib_symbol, s.spglib_symbol)]
        s.symbol = s.spglib_symbol if owner.ops == s.ops else s.gemmi_symbol


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def main():
    rows = table_rows()
    row_ops = [operator_set(gemmi.symops_from_hall(hall)) for _, _, hall in rows]
    settings = [Setting(h, rows, row_ops) for h in range(1, 531)]
    shorts = {}
    for s in settings:
        shorts.setdefault(s.number, spglib.get_spacegroup_type(s.hall_number)["international_short"])
        s.short = shorts[s.number]
    choose_symbols(settings)
    shuffle = random.Random(35)

    table = ["# One structure of our own in each of spglib's 530 settings, written by",
             "# tools/make_setting_forms.py (python3-gemmi " + gemmi.__version__ + ", python3-spglib "
             + spglib.__version__ + ", python3-pymatgen " + pymatgen.core.__version__ + ").",
             "# Columns: stem; group number; cell (a b c alpha beta gamma, as written); atoms, ';'",
             "# between them (label, element, x y z as written, and the TNV occupancy of a special",
             "# site); the H-M symbol of the _hm and _tnv files; the Hall symbol; the same without",
             "# blanks; gemmi's Hall symbol where it is another ('-' where not: no _hallg file); the",
             "# short symbol of the _bare file; the operators as gemmi writes them, ';' between them;",
             "# the operators of the _bare file, shuffled and respelled; atoms per element in the",
             "# cell; charges; the setting (the library's HM symbol) named by the _hm and _tnv",
             "# files, by the _hall and _hallc files, by the _ops and _hallg files, and by the",
             "# _bare file.",
             "# stem\tnumber\tcell\tatoms\thm\thall\thallc\thallg\tshort\toperators\tbare_operators"
             "\tcontents\tcharges\tnamed_hm\tnamed_hall\tnamed_ops\tnamed_bare"]
    counts = collections.Counter()
    samples = {}
    scratch = tempfile.mkdtemp(prefix="setting_forms_")
    for setting in settings:
        cell, element, charge, s, metal, oxygen = place(setting, setting.hall_number)
        metal, oxygen = rounded(metal), rounded(oxygen)
        order = len(setting.rot)
        sites = [(f"{element}1", element, metal, order // s), ("O1", "O", oxygen, order)]
        truth = independent_content(setting, sites)
        if truth != {element: order // s, "O": order}:
            sys.exit(f"{setting.stem}: the count gives {truth}")

        files = {}
        name = setting.stem
        hallc = compact_hall(setting.hall)
        hallg = setting.gemmi.hall if setting.gemmi.hall != setting.hall else None
        files["hm"] = cif_text(name + "_hm", cell, [("_symmetry_space_group_name_H-M", setting.symbol)], [],
                               sites)
        files["hall"] = cif_text(name + "_hall", cell, [("_space_group_name_Hall", setting.hall)], [], sites)
        files["hallc"] = cif_text(name + "_hallc", cell, [("_space_group_name_Hall", hallc)], [], sites)
        if hallg:
            files["hallg"] = cif_text(name + "_hallg", cell, [("_space_group_name_Hall", hallg)], [], sites)
        ops = list(setting.gemmi_ops)
        files["ops"] = cif_text(name + "_ops", cell, [], [
            (["_space_group_symop_id", "_space_group_symop_operation_xyz"],
             [(str(i + 1), o.triplet()) for i, o in enumerate(ops)])], sites)
        shuffled = ops[:]
        shuffle.shuffle(shuffled)
        texts = [spelled(o, VARIANTS[(i + setting.hall_number) % len(VARIANTS)]) for i, o in enumerate(shuffled)]
        files["bare"] = cif_text(name + "_bare", cell, [("_symmetry_space_group_name_H-M", setting.short)], [
            (["_symmetry_equiv_pos_site_id", "_symmetry_equiv_pos_as_xyz"],
             [(str(i + 1), t) for i, t in enumerate(texts)])], sites)
        files["tnv"] = tnv_text(setting, cell, setting.symbol, sites)

        for form, text in files.items():
            file_name = f"{name}_{form}." + ("tnv" if form == "tnv" else "cif")
            path = os.path.join(scratch, file_name)
            write(path, text)
            if file_name in SAMPLE_FILES:
                samples[file_name] = text
            g = gemmi_content(path, setting, sites, cell)
            if not same(g, truth):
                sys.exit(f"{file_name}: gemmi gives {g}, the count {truth}")
            if form in ("ops", "bare"):
                p = pymatgen_content(path)
                if not same(p, truth):
                    sys.exit(f"{file_name}: pymatgen gives {p}, the count {truth}")
            os.remove(path)
            counts[form] += 1

        hm = printed(named_by_symbol(setting, setting.symbol, rows, row_ops), rows)
        hall = printed(named_by_hall(setting, rows), rows)
        by_ops = printed(setting.rows[0], rows)
        bare = printed(named_by_bare_symbol(setting, rows, row_ops), rows)
        atoms = ";".join(f"{label} {e} {p[0]:.6f} {p[1]:.6f} {p[2]:.6f}" + (f" {mult / order:.7f}" if mult != order else "")
                         for label, e, p, mult in sites)
        contents = " ".join(f"{e} {truth[e]}" for e in (element, "O"))
        charges = f"{element} {charge} O -2"
        table.append("\t".join([name, str(setting.number), " ".join(f"{v:.4f}" for v in cell), atoms,
                                setting.symbol, setting.hall, hallc, hallg or "-", setting.short,
                                ";".join(o.triplet() for o in ops), ";".join(texts), contents, charges,
                                hm, hall, by_ops, bare]))
    os.rmdir(scratch)
    if sorted(samples) != sorted(SAMPLE_FILES):
        sys.exit(f"samples not written: {sorted(set(SAMPLE_FILES) - set(samples))}")
    write(TABLE, "\n".join(table) + "\n")
    os.makedirs(SAMPLES, exist_ok=True)
    for name in os.listdir(SAMPLES):
        os.remove(os.path.join(SAMPLES, name))
    for name, text in samples.items():
        write(os.path.join(SAMPLES, name), text)
    print(f"{len(settings)} settings; files per form: {dict(counts)}")
    print(f"symbols gemmi reads as another setting or not at all: {sorted(GEMMI_RESPELLED)}")


if __name__ == "__main__":
    main()
