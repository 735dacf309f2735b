#!/usr/bin/python3
"""Writes tests/data/structures/operators_as_written.tsv: crystals whose
symmetry operators carry their translations as files write them (an origin
moved by decimals, by 1/d for d up to 60, by (1/7, 1/11, 1/13); thirds
rounded to three places; generators of quartz with its origin moved by
c/16), each with what its structure is as gemmi and spglib read it.

One row per form: code, kind (cif or tnv), the file text (newlines as the
two characters \\n), the contents of the cell per element ("O 4;Ti 2") and
the shortest cation-anion distance (A, three places), from gemmi's
expansion of the listed operators (or generators closed by gemmi), and
spglib's space-group number of those atoms. The test reads each form
through the program and checks that its charges, cell contents and first
neighbour are those of the crystal.

Published parameters:
- rutile, TiO2: W. H. Baur and A. A. Khan (1971), Acta Cryst. B27,
  2133-2139 (a = 4.5937, c = 2.9587 A; x(O) = 0.30478);
- rock salt, NaCl: a = 5.64 A (R. W. G. Wyckoff, Crystal Structures 1,
  1963), in its conventional cell described in P 1 2/m 1;
- alpha-quartz, SiO2: L. Levien, C. T. Prewitt and D. J. Weidner (1980),
  Am. Mineral. 65, 920-930 (a = 4.9134, c = 5.4052 A; Si x = 0.4697,
  O 0.4135 0.2669 0.1191), here in P 31 2 1 with Si on (x, 0, 1/3) and
  O on (0.4135, 0.2669, 0.2142);
- the textbook structures of tests/data/structures/textbook (corundum,
  fluorite, LiCoO2, BaTiO3, magnetite), with their origin moved by
  (0.137, 0.291, 0.043) and their operators written with six decimals.

Run: /usr/bin/python3 tools/make_operators_as_written_fixture.py
"""
import os
from fractions import Fraction as F

import gemmi
import numpy as np
import spglib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "structures", "operators_as_written.tsv")
CATIONS = {"Ti", "Na", "Si", "Al", "Ca", "Li", "Co", "Ba", "Fe", "Mg", "Sr"}

RUTILE_OPS = ["x,y,z", "-y+1/2,x+1/2,z+1/2", "-x,-y,z", "y+1/2,-x+1/2,z+1/2", "x+1/2,-y+1/2,-z+1/2",
              "-y,-x,-z", "-x+1/2,y+1/2,-z+1/2", "y,x,-z", "-x,-y,-z", "y+1/2,-x+1/2,-z+1/2", "x,y,-z",
              "-y+1/2,x+1/2,-z+1/2", "-x+1/2,y+1/2,z+1/2", "y,x,z", "x+1/2,-y+1/2,z+1/2", "-y,-x,z"]


def parse(op):
    """(rotation rows, translation) of an operator text with exact fractions."""
    rows, t = [], []
    for comp in op.replace(" ", "").split(","):
        r, c = [0, 0, 0], F(0)
        for term in comp.replace("-", "+-").split("+"):
            if not term:
                continue
            sign = -1 if term.startswith("-") else 1
            term = term.lstrip("-")
            if term in ("x", "y", "z"):
                r["xyz".index(term)] = sign
            else:
                c += sign * F(term)
        rows.append(r)
        t.append(c)
    return rows, t


def text(rows, t, style):
    """An operator text, its translations as fractions or with `style` decimals."""
    parts = []
    for r, c in zip(rows, t):
        p = "".join(("+" if k > 0 else "-") + "xyz"[j] for j, k in enumerate(r) if k).lstrip("+")
        c = c - (c.numerator // c.denominator)
        if c != 0:
            p += "+" + (str(c) if style == "frac" else "%.*f" % (style, float(c)))
        parts.append(p)
    return ",".join(parts)


def moved(op, v, style):
    """The operator (R, t) of an origin moved by v: (R, t + v - R v)."""
    rows, t = parse(op)
    t2 = [t[i] + v[i] - sum(rows[i][j] * v[j] for j in range(3)) for i in range(3)]
    return text(rows, t2, style)


def expand(ops, atoms):
    """Every atom of the cell under the operators, images within 1e-3 once."""
    out = []
    for label, el, p in atoms:
        for op in ops:
            rows, t = parse(op) if isinstance(op, str) else op
            q = np.array([float(sum(rows[i][j] * F(p[j]).limit_denominator(10**7) for j in range(3)) + t[i])
                          for i in range(3)]) % 1.0
            if not any(e == el and np.allclose((q - r + 0.5) % 1.0 - 0.5, 0, atol=1e-3) for e, r in out):
                out.append((el, q))
    return out


def describe(cell, cart_ops, atoms):
    """Contents, shortest cation-anion distance and spglib's number."""
    expanded = expand(cart_ops, atoms)
    uc = gemmi.UnitCell(*cell)
    contents = {}
    for el, _ in expanded:
        contents[el] = contents.get(el, 0) + 1
    dmin = 1e9
    for e1, a in expanded:
        for e2, b in expanded:
            if (e1 in CATIONS) != (e2 in CATIONS):
                d = (a - b + 0.5) % 1.0 - 0.5
                dmin = min(dmin, uc.orthogonalize(gemmi.Fractional(*d)).length())
    lattice = np.array(uc.orth.mat.tolist()).T
    numbers = [sorted(contents).index(e) + 1 for e, _ in expanded]
    group = spglib.get_symmetry_dataset((lattice, [q for _, q in expanded], numbers), symprec=1e-3)
    number = group.number if hasattr(group, "number") else group["number"]
    return ";".join("%s %d" % (e, contents[e]) for e in sorted(contents)), "%.3f" % dmin, number


def cif(code, cell, symbol, ops, atoms):
    """A CIF text; no symbol item when symbol is None."""
    lines = ["data_" + code]
    for name, value in zip(["a", "b", "c", "alpha", "beta", "gamma"], cell):
        lines.append("_cell_%s_%s %s" % ("length" if name in "abc" else "angle", name, value))
    if symbol:
        lines.append("_symmetry_space_group_name_H-M '%s'" % symbol)
    lines += ["loop_", "_symmetry_equiv_pos_as_xyz"] + ["'%s'" % o for o in ops]
    lines += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
              "_atom_site_fract_y", "_atom_site_fract_z"]
    lines += ["%s %s %s" % (label, el, " ".join(p)) for label, el, p in atoms]
    return "\n".join(lines) + "\n"


def tnv(title, cell, lines, atoms):
    out = ["TITLE " + title, "Cell " + " ".join(str(c) for c in cell)] + lines
    out += ["Atom %s %s %s" % (label, el, " ".join(p)) for label, el, p in atoms]
    return "\n".join(out) + "\n"


def shifted_atoms(atoms, v, places):
    return [(label, el, ["%.*f" % (places, float((F(p[i]).limit_denominator(10**6) + v[i]) % 1)) for i in range(3)])
            for label, el, p in atoms]


rows = []


def add(code, kind, body, cell, ops, atoms):
    contents, dmin, number = describe(cell, ops, atoms)
    rows.append("\t".join([code, kind, body.replace("\n", "\\n"), contents, dmin, str(number)]))


# Rutile at the origins (1/d, 0, 0), d = 2..60, and (1/7, 1/11, 1/13): its
# sixteen operators with fractions under its bare symbol; a few with six
# decimals, as Symm and as Gen lines.
rutile_cell = (4.5937, 4.5937, 2.9587, 90, 90, 90)
rutile_atoms = [("Ti1", "Ti", ("0", "0", "0")), ("O1", "O", ("0.30478", "0.30478", "0"))]
origins = [("%d" % d, (F(1, d), F(0), F(0))) for d in range(2, 61)] + [("7_11_13", (F(1, 7), F(1, 11), F(1, 13)))]
for name, v in origins:
    ops = [moved(o, v, "frac") for o in RUTILE_OPS]
    atoms = shifted_atoms(rutile_atoms, v, 6)
    add("rutile_origin_" + name, "cif", cif("rutile_origin_" + name, rutile_cell, "P 42/m n m", ops, atoms),
        rutile_cell, ops, atoms)
for name, v in [o for o in origins if o[0] in ("7", "25", "49", "60", "7_11_13")]:
    ops = [moved(o, v, 6) for o in RUTILE_OPS]
    atoms = shifted_atoms(rutile_atoms, v, 6)
    add("rutile_decimals_" + name, "cif", cif("rutile_decimals_" + name, rutile_cell, "P 42/m n m", ops, atoms),
        rutile_cell, ops, atoms)
    add("rutile_symm_" + name, "tnv", tnv("rutile", rutile_cell, ["Symm " + o for o in ops], atoms),
        rutile_cell, ops, atoms)
    add("rutile_gen_" + name, "tnv", tnv("rutile", rutile_cell, ["Gen " + o for o in ops[1:]], atoms),
        rutile_cell, ops, atoms)
# The group's operators and the identity again, its tiny translation
# written with nine decimals.
add("rutile_identity_1e-9", "cif",
    cif("rutile_identity_1e-9", rutile_cell, "P 42/m n m", RUTILE_OPS + ["x+0.000000001,y,z"], rutile_atoms),
    rutile_cell, RUTILE_OPS, rutile_atoms)

# Rock salt in P 1 2/m 1 (its eight atoms on special positions), exact and
# with the origin moved by (0.137, 0, 0) and (0.137, 0.291, 0.043), the
# operators with three decimals.
nacl_cell = (5.64, 5.64, 5.64, 90, 90, 90)
nacl_atoms = [("Na%d" % (i + 1), "Na", p) for i, p in enumerate(
    [("0", "0", "0"), ("0.5", "0.5", "0"), ("0.5", "0", "0.5"), ("0", "0.5", "0.5")])]
nacl_atoms += [("Cl%d" % (i + 1), "Cl", p) for i, p in enumerate(
    [("0.5", "0", "0"), ("0", "0.5", "0"), ("0", "0", "0.5"), ("0.5", "0.5", "0.5")])]
p2m = ["x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"]
for name, v in [("exact", (F(0), F(0), F(0))), ("shift_x", (F(137, 1000), F(0), F(0))),
                ("shift_xyz", (F(137, 1000), F(291, 1000), F(43, 1000)))]:
    ops = [moved(o, v, 3) for o in p2m]
    atoms = shifted_atoms(nacl_atoms, v, 3)
    add("nacl_p2m_" + name, "cif", cif("nacl_p2m_" + name, nacl_cell, "P 1 2/m 1", ops, atoms), nacl_cell, ops,
        atoms)

# Alpha-quartz: its symbol; its generators with the origin moved by c/16,
# the 3-fold exact and rounded; its six operators so moved with three
# decimals (thirds as 0.333 and 0.667).
quartz_cell = (4.9134, 4.9134, 5.4052, 90, 90, 120)
quartz_atoms = [("Si1", "Si", ("0.4697", "0", "0.333333")), ("O1", "O", ("0.4135", "0.2669", "0.2142"))]
quartz_ops = ["x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "y,x,-z", "x-y,-y,-z+2/3", "-x,-x+y,-z+1/3"]
v16 = (F(0), F(0), F(1, 16))
moved_atoms = shifted_atoms(quartz_atoms, v16, 4)
moved_ops = [moved(o, v16, "frac") for o in quartz_ops]
add("quartz_symbol", "tnv", tnv("alpha-quartz", quartz_cell, ["Spgr P 31 2 1"], quartz_atoms), quartz_cell,
    quartz_ops, quartz_atoms)
add("quartz_generators", "tnv",
    tnv("alpha-quartz", quartz_cell, ["Gen -y,x-y,z+1/3", "Gen y,x,-z+1/8"], moved_atoms), quartz_cell, moved_ops,
    moved_atoms)
add("quartz_generators_rounded", "tnv",
    tnv("alpha-quartz", quartz_cell, ["Gen -y,x-y,z+0.333", "Gen y,x,-z+1/8"], moved_atoms), quartz_cell,
    moved_ops, moved_atoms)
add("quartz_operators_rounded", "cif",
    cif("quartz_operators_rounded", quartz_cell, "P 31 2 1", [moved(o, v16, 3) for o in quartz_ops], moved_atoms),
    quartz_cell, moved_ops, moved_atoms)

# The textbook structures with their origin moved by (0.137, 0.291, 0.043):
# the operators of their symbol so moved, six decimals, atoms five.
v = (F(137, 1000), F(291, 1000), F(43, 1000))
textbook = os.path.join(ROOT, "tests", "data", "structures", "textbook")
for name in ["corundum", "caf2", "licoo2", "batio3", "magnetite"]:
    doc = gemmi.cif.read(os.path.join(textbook, name + ".cif")).sole_block()
    small = gemmi.make_small_structure_from_block(doc)
    symbol = small.spacegroup_hm
    ops = [o.triplet() for o in gemmi.SpaceGroup(symbol).operations()]
    cell = tuple(float("%g" % x) for x in (small.cell.a, small.cell.b, small.cell.c, small.cell.alpha,
                                            small.cell.beta, small.cell.gamma))
    atoms = [(s.label, s.type_symbol.rstrip("+-0123456789") or s.element.name,
              tuple("%.6f" % x for x in (s.fract.x, s.fract.y, s.fract.z))) for s in small.sites]
    ops6 = [moved(o, v, 6) for o in ops]
    atoms5 = shifted_atoms(atoms, v, 5)
    add(name + "_origin_decimals", "cif", cif(name + "_origin_decimals", cell, symbol, ops6, atoms5), cell, ops6,
        atoms5)

# Origins moved by decimals that stand for no fraction of 48ths, their
# operators written to the places of the shift: SrTiO3 and LiCoO2 at
# six-decimal origins (the listed operators without a symbol), rutile on
# the axes (c, a, b) at a four-decimal origin, rock salt in P 1 2/m 1 with
# its origin at x = 0.255 (-x+0.51), 0.395408 (-x+0.790816) and 0.0105
# (-x+0.021, which 1/48 rounds to). The origins are ones that the earlier
# reading of decimals (the fraction of smallest denominator within 2e-4)
# refused or gave another energy.
def group_operators(symbol):
    return [o.triplet() for o in gemmi.SpaceGroup(symbol).operations()]


srtio3_cell = (3.9051, 3.9051, 3.9051, 90, 90, 90)
srtio3_atoms = [("Sr1", "Sr", ("0", "0", "0")), ("Ti1", "Ti", ("0.5", "0.5", "0.5")), ("O1", "O", ("0", "0.5", "0.5"))]
licoo2_cell = (2.8156, 2.8156, 14.0542, 90, 90, 120)
licoo2_atoms = [("Li1", "Li", ("0", "0", "0.5")), ("Co1", "Co", ("0", "0", "0")), ("O1", "O", ("0", "0", "0.2604"))]
six = [("srtio3", srtio3_cell, "P m -3 m", srtio3_atoms, (F(764339, 10**6), F(169047, 200000), F(227401, 500000))),
       ("srtio3", srtio3_cell, "P m -3 m", srtio3_atoms, (F(175051, 250000), F(755457, 10**6), F(35337, 10**6))),
       ("srtio3", srtio3_cell, "P m -3 m", srtio3_atoms, (F(552723, 10**6), F(2227, 5000), F(602651, 10**6))),
       ("licoo2", licoo2_cell, "R -3 m", licoo2_atoms, (F(546441, 10**6), F(317711, 10**6), F(575071, 10**6))),
       ("licoo2", licoo2_cell, "R -3 m", licoo2_atoms, (F(15961, 25000), F(741291, 10**6), F(292473, 10**6))),
       ("licoo2", licoo2_cell, "R -3 m", licoo2_atoms, (F(653159, 10**6), F(267853, 10**6), F(38891, 50000))),
       ("licoo2", licoo2_cell, "R -3 m", licoo2_atoms, (F(5571, 10**6), F(21963, 100000), F(811171, 10**6)))]
for k, (name, cell, symbol, atoms, v) in enumerate(six):
    ops = [moved(o, v, 6) for o in group_operators(symbol)]
    moved_atoms6 = shifted_atoms(atoms, v, 6)
    code = "%s_origin_six_%d" % (name, k)
    add(code, "cif", cif(code, cell, None, ops, moved_atoms6), cell, ops, moved_atoms6)

# Rutile on the axes (c, a, b): x' = z, y' = x, z' = y.
axes = [[0, 0, 1], [1, 0, 0], [0, 1, 0]]


def on_axes(op):
    rows, t = parse(op)
    r = np.array(axes) @ np.array(rows) @ np.array(axes).T
    return text(r.astype(int).tolist(), [sum(axes[i][j] * t[j] for j in range(3)) for i in range(3)], "frac")


basis_cell = (2.9587, 4.5937, 4.5937, 90, 90, 90)
basis_atoms = [("Ti1", "Ti", ("0", "0", "0")), ("O1", "O", ("0", "0.30478", "0.30478"))]
v4 = (F(121, 1250), F(579, 625), F(507, 2500))
ops = [moved(on_axes(o), v4, 4) for o in RUTILE_OPS]
atoms = shifted_atoms(basis_atoms, v4, 5)
add("rutile_axes_cab_four", "cif", cif("rutile_axes_cab_four", basis_cell, None, ops, atoms), basis_cell, ops, atoms)

for name, v, places in [("051", (F(255, 1000), F(0), F(0)), 2), ("0790816", (F(395408, 10**6), F(0), F(0)), 6),
                        ("0021", (F(105, 10000), F(0), F(0)), 3)]:
    ops = [moved(o, v, places) for o in p2m]
    atoms = shifted_atoms(nacl_atoms, v, 6)
    add("nacl_p2m_held_" + name, "cif", cif("nacl_p2m_held_" + name, nacl_cell, None, ops, atoms), nacl_cell, ops,
        atoms)

# Rutile as Symm lines at three decimals of a four-decimal origin: the
# output writes them back at three decimals, and reads back to the same
# crystal (written at six, the check of the output was tighter than that of
# the input, and refused it).
v3 = (F(3111, 10000), F(121, 400), F(8387, 10000))
ops = [moved(o, v3, 3) for o in RUTILE_OPS]
atoms = shifted_atoms(rutile_atoms, v3, 4)
add("rutile_symm_three", "tnv", tnv("rutile", rutile_cell, ["Symm " + o for o in ops], atoms), rutile_cell, ops,
    atoms)

with open(OUT, "w") as f:
    f.write("# Made by tools/make_operators_as_written_fixture.py: code, kind, text, contents, "
            "cation-anion distance, spglib number\n")
    f.write("\n".join(rows) + "\n")
print(len(rows), "forms written to", OUT)
