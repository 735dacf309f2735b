#!/usr/bin/python3
"""One magnetic structure written as magnetic CIF files in the forms that
MAGNDATA, ISODISTORT, pymatgen and older programs write: loops with their
columns in any order, rows sharing a line or running over two, values on the
line after their names, "?" and "." for values not given, operator loops
without identifiers, with moment parts or quoted with blanks, and atom-type
loops of any columns. Writes tests/data/formats/mcif_forms/<form>.mcif and
expected.txt: the operators, atoms and moments as python3-pymatgen reads the
MAGNDATA form, after checking that pymatgen reads every other form alike.
Writes as well tests/data/formats/mcif_forms/c_cell_setting.mcif, the same
structure in the C-centred cell a-b, a+b, c with the transformation to the
standard setting that MAGNDATA states (the operators carried by
R' = P^-1 R P, t' = P^-1 t with P the new axes in terms of the old).

The structure: Mn2Sb (Cu2Sb type, P4/nmm, origin choice 2), ferrimagnetic
above 240 K with the moments along c, Mn(I) 2.13 and Mn(II) -3.87 Bohr
magnetons (M. K. Wilkinson, N. S. Gingrich, C. G. Shull, J. Phys. Chem.
Solids 2 (1957) 289); magnetic group P4/nm'm' (BNS 129.417), whose
operators pymatgen gives."""
import os
import warnings
from fractions import Fraction

import pymatgen.core  # noqa: F401 (loads the package before its submodules)
from pymatgen.io.cif import CifParser, CifWriter
from pymatgen.symmetry.maggroups import MagneticSpaceGroup

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = os.path.join(ROOT, "tests/data/formats/mcif_forms")

GROUP = MagneticSpaceGroup("P4/nm'm'")
assert GROUP._data["bns_number"] == [129, 417]
OPERATORS = [op.as_xyzt_string() for op in GROUP.symmetry_ops]  # "x, y, z, +1"
PLAIN = [op.replace(" ", "") for op in OPERATORS]


def moment_part(op):
    """The action on moments, t det(R) R, as "mx, my, mz"."""
    r = op.rotation_matrix
    det = round(r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]))
    parts = []
    for row in r:
        text = ""
        for c, letter in zip(row, ("mx", "my", "mz")):
            c = int(round(c * det * op.time_reversal))
            if c:
                text += ("+" if c > 0 and text else "-" if c < 0 else "") + letter
        parts.append(text)
    return ", ".join(parts)


MOMENT_PARTS = [moment_part(op) for op in GROUP.symmetry_ops]

# label, type, Wyckoff letter, x, y, z, moment along c (signed magnitude)
ATOMS = [("Mn1", "Mn", "a", "0.75000", "0.25000", "0.00000", "2.13"),
         ("Mn2", "Mn", "c", "0.25000", "0.25000", "0.2897", "-3.87"),
         ("Sb1", "Sb", "c", "0.25000", "0.25000", "0.7193", None)]
MOMENTS = [a for a in ATOMS if a[6] is not None]

HEAD = """# Mn2Sb, Cu2Sb type, ferrimagnetic above 240 K with the moments along c:
# Mn(I) 2.13 and Mn(II) -3.87 Bohr magnetons (M. K. Wilkinson, N. S. Gingrich,
# C. G. Shull, J. Phys. Chem. Solids 2 (1957) 289). Form: {form}.
"""

CELL = """_cell_length_a 4.0780
_cell_length_b 4.0780
_cell_length_c 6.5570
_cell_angle_alpha 90.00
_cell_angle_beta 90.00
_cell_angle_gamma 90.00
"""

GROUP_ITEMS = """_parent_space_group.name_H-M_alt  'P 4/n m m'
_parent_space_group.IT_number  129
_parent_space_group.transform_Pp_abc  'a,b,c;0,0,0'
_parent_space_group.child_transform_Pp_abc  'a,b,c;0,0,0'
_space_group_magn.transform_BNS_Pp_abc  'a,b,c;0,0,0'
_space_group_magn.number_BNS  129.417
_space_group_magn.name_BNS  "P4/nm'm'"
"""


def loop(names, rows):
    return "loop_\n" + "".join(n + "\n" for n in names) + "".join(r + "\n" for r in rows)


def operator_loop(rows):
    return loop(["_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz"],
                ["%d %s" % (i + 1, op) for i, op in enumerate(rows)])


CENTRING = loop(["_space_group_symop_magn_centering.id", "_space_group_symop_magn_centering.xyz"],
                ["1 x,y,z,+1"])
KVEC = loop(["_parent_propagation_vector.id", "_parent_propagation_vector.kxkykz"], ["k1 [0 0 0]"])


def site_rows(columns, atom):
    label, type_, letter, x, y, z, _ = atom
    value = {"label": label, "type": type_, "mult": "2", "letter": letter, "x": x, "y": y, "z": z,
             "occ": "1", "symm": "0,0,Dz" if letter == "c" else "0,0,0"}
    return " ".join(value[c] for c in columns)


SITE_NAMES = {"label": "_atom_site_label", "type": "_atom_site_type_symbol",
              "mult": "_atom_site_symmetry_multiplicity", "letter": "_atom_site_Wyckoff_symbol",
              "x": "_atom_site_fract_x", "y": "_atom_site_fract_y", "z": "_atom_site_fract_z",
              "occ": "_atom_site_occupancy", "symm": "_atom_site_fract_symmform"}


def site_loop(columns, per_line=1):
    rows = [site_rows(columns, a) for a in ATOMS]
    rows = ["  ".join(rows[i:i + per_line]) for i in range(0, len(rows), per_line)]
    return loop([SITE_NAMES[c] for c in columns], rows)


MOMENT_NAMES = {"label": "_atom_site_moment.label", "x": "_atom_site_moment.crystalaxis_x",
                "y": "_atom_site_moment.crystalaxis_y", "z": "_atom_site_moment.crystalaxis_z",
                "symm": "_atom_site_moment.symmform", "magnitude": "_atom_site_moment.magnitude"}


def moment_loop(columns, magnitude=None, per_line=1, names=MOMENT_NAMES):
    rows = []
    for label, _, _, _, _, _, m in MOMENTS:
        value = {"label": label, "x": "0.0", "y": "0.0", "z": m, "symm": "0,0,mz",
                 "magnitude": m if magnitude is None else magnitude}
        rows.append(" ".join(value[c] for c in columns))
    rows = ["  ".join(rows[i:i + per_line]) for i in range(0, len(rows), per_line)]
    return loop([names[c] for c in columns], rows)


MAGNDATA_SITES = ["label", "type", "mult", "letter", "x", "y", "z", "occ", "symm"]
MAGNDATA_MOMENTS = ["label", "x", "y", "z", "symm", "magnitude"]

FORMS = {}

FORMS["magndata"] = ("MAGNDATA: dotted names, the parent propagation vector, signed magnitudes",
                     "data_Mn2Sb\n\n" + GROUP_ITEMS + "\n" + KVEC + "\n" + CELL + "\n" + operator_loop(PLAIN) + "\n" +
                     CENTRING + "\n" + site_loop(MAGNDATA_SITES) + "\n" + moment_loop(MAGNDATA_MOMENTS))

FORMS["pymatgen"] = (
    "pymatgen: the type symbol first, operators quoted with blanks, underscore moment names",
    "data_Mn2Sb\n" + CELL + "_space_group_magn.number_BNS 129.417\n_space_group_magn.name_BNS \"P4/nm'm'\"\n" +
    loop(["_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz"],
         ["  %d  '%s'" % (i + 1, op) for i, op in enumerate(OPERATORS)]) +
    loop(["_atom_site_type_symbol", "_atom_site_label", "_atom_site_symmetry_multiplicity", "_atom_site_fract_x",
          "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_occupancy"],
         ["  %s  %s  2  %s  %s  %s  1" % (a[1], a[0], a[3], a[4], a[5]) for a in ATOMS]) +
    moment_loop(["label", "x", "y", "z"],
                names={"label": "_atom_site_moment_label", "x": "_atom_site_moment_crystalaxis_x",
                       "y": "_atom_site_moment_crystalaxis_y", "z": "_atom_site_moment_crystalaxis_z"}))

FORMS["columns_in_any_order"] = (
    "columns in any order: the operator after its identifier's column, no label column first",
    "data_Mn2Sb\n" + GROUP_ITEMS + CELL + KVEC +
    loop(["_space_group_symop_magn_operation.xyz", "_space_group_symop_magn_operation.id"],
         ["%s %d" % (op, i + 1) for i, op in enumerate(PLAIN)]) +
    site_loop(["z", "occ", "x", "type", "letter", "label", "y"]) +
    moment_loop(["magnitude", "z", "symm", "label", "y", "x"]))

FORMS["operator_loop_shapes"] = (
    "operator loops without identifiers, with moment parts, quoted with blanks; centrings with moment parts",
    "data_Mn2Sb\n" + GROUP_ITEMS + CELL +
    loop(["_space_group_symop_magn_operation.xyz", "_space_group_symop_magn_operation.mxmymz"],
         ["'%s' '%s'" % (op, m) for op, m in zip(OPERATORS, MOMENT_PARTS)]) +
    loop(["_space_group_symop_magn_centering.id", "_space_group_symop_magn_centering.xyz",
          "_space_group_symop_magn_centering.mxmymz"], ["1 x,y,z,+1 mx,my,mz"]) +
    site_loop(["label", "type", "x", "y", "z"]) + moment_loop(["label", "x", "y", "z"]))

FORMS["rows_on_one_line"] = (
    "several rows on one line, as a MAGNDATA file writes two atoms",
    "data_Mn2Sb\n" + GROUP_ITEMS + CELL + KVEC +
    loop(["_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz"],
         ["  ".join("%d %s" % (i + k + 1, PLAIN[i + k]) for k in range(4)) for i in range(0, len(PLAIN), 4)]) +
    site_loop(MAGNDATA_SITES, per_line=2) + moment_loop(MAGNDATA_MOMENTS, per_line=2))

FORMS["values_on_the_next_line"] = (
    "values on the line after their names, rows over two lines",
    "data_Mn2Sb\n" + GROUP_ITEMS + "".join(line.replace(" ", "\n    ", 1) + "\n" for line in CELL.splitlines()) +
    loop(["_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz"],
         ["%d\n    %s" % (i + 1, op) for i, op in enumerate(PLAIN)]) +
    loop([SITE_NAMES[c] for c in MAGNDATA_SITES],
         [site_rows(MAGNDATA_SITES[:4], a) + "\n    " + site_rows(MAGNDATA_SITES[4:], a) for a in ATOMS]) +
    moment_loop(MAGNDATA_MOMENTS))

FORMS["values_not_given"] = (
    "\"?\" and \".\" in columns the reader does not need",
    "data_Mn2Sb\n" + GROUP_ITEMS + CELL +
    operator_loop(PLAIN) +
    loop(["_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
          "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "_atom_site_occupancy",
          "_atom_site_symmetry_multiplicity", "_atom_site_Wyckoff_symbol"],
         ["%s %s %s %s %s ? . ? ." % (a[0], "?" if a[0] == "Mn2" else a[1], a[3], a[4], a[5]) for a in ATOMS]) +
    moment_loop(MAGNDATA_MOMENTS, magnitude="?"))

FORMS["atom_type_loops"] = (
    "an atom-type loop of three columns",
    "data_Mn2Sb\n" + GROUP_ITEMS + CELL + operator_loop(PLAIN) +
    loop(["_atom_type_symbol", "_atom_type_oxidation_number", "_atom_type_number_in_cell"],
         ["Mn 0 4", "Sb 0 2"]) +
    site_loop(["label", "type", "x", "y", "z"]) + moment_loop(["label", "x", "y", "z"]))

FORMS["atom_type_loop_of_one_column"] = (
    "an atom-type loop of one column",
    "data_Mn2Sb\n" + GROUP_ITEMS + CELL + operator_loop(PLAIN) + loop(["_atom_type_symbol"], ["Mn", "Sb"]) +
    site_loop(["label", "type", "x", "y", "z"]) + moment_loop(["label", "x", "y", "z"]))

# The operators of the structure's space group without time reversal, as
# structural CIF files (VESTA's, older pymatgen's) give them beside the
# moments; each is read with time reversal +1. pymatgen takes only the
# identity from such a file, so the expected reading is its reading of the
# same file with ",+1" written after each operator.
STRUCTURAL = [op.replace(",+1", "").replace(",-1", "") for op in PLAIN]
WITHOUT_TIME_REVERSAL = {
    "space_group_symop_operation_xyz": ("_space_group_symop_id", "_space_group_symop_operation_xyz"),
    "symmetry_equiv_pos_as_xyz": ("_symmetry_equiv_pos_site_id", "_symmetry_equiv_pos_as_xyz"),
}


def structural_form(names, plus_one):
    rows = ["%d '%s'" % (i + 1, op + (",+1" if plus_one else "")) for i, op in enumerate(STRUCTURAL)]
    if plus_one:
        names = ("_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz")
    return ("data_Mn2Sb\n" + CELL + loop(list(names), rows) + site_loop(["label", "type", "x", "y", "z"]) +
            moment_loop(["label", "x", "y", "z"],
                        names={"label": "_atom_site_moment_label", "x": "_atom_site_moment_crystalaxis_x",
                               "y": "_atom_site_moment_crystalaxis_y", "z": "_atom_site_moment_crystalaxis_z"}))


def c_cell_form():
    """The MAGNDATA form in the cell a-b, a+b, c: every operator carried into
    it, then copied with the centring 1/2,1/2,0; the atoms carried alike."""
    P = [[Fraction(1), Fraction(1), Fraction(0)], [Fraction(-1), Fraction(1), Fraction(0)],
         [Fraction(0), Fraction(0), Fraction(1)]]
    Pinv = [[Fraction(1, 2), Fraction(-1, 2), Fraction(0)], [Fraction(1, 2), Fraction(1, 2), Fraction(0)],
            [Fraction(0), Fraction(0), Fraction(1)]]
    mul = lambda A, B: [[sum(A[i][k] * B[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    apply = lambda A, v: [sum(A[i][k] * v[k] for k in range(3)) for i in range(3)]

    def text(R, t, time):
        parts = []
        for i in range(3):
            term = ""
            for c, letter in zip(R[i], "xyz"):
                if c:
                    term += ("-" if c < 0 else "+" if term else "") + (str(abs(c)) if abs(c) != 1 else "") + letter
            f = t[i] % 1
            if f:
                term += "+%s" % f
            parts.append(term)
        return ",".join(parts) + (",+1" if time > 0 else ",-1")

    rows = []
    for centring in ([0, 0, 0], [Fraction(1, 2), Fraction(1, 2), 0]):
        for op in GROUP.symmetry_ops:
            R = [[Fraction(int(round(x))) for x in row] for row in op.rotation_matrix]
            t = [Fraction(x).limit_denominator(24) for x in op.translation_vector]
            R2 = mul(Pinv, mul(R, P))
            assert all(x.denominator == 1 for row in R2 for x in row)
            t2 = [a + b for a, b in zip(apply(Pinv, t), centring)]
            rows.append(text([[int(x) for x in row] for row in R2], t2, op.time_reversal))
    assert len(set(rows)) == 32
    # pymatgen carries the operators the same way (without the centring copies).
    carried = MagneticSpaceGroup("P4/nm'm'", setting_transformation="a-b,a+b,c;0,0,0")
    assert {op.as_xyzt_string().replace(" ", "") for op in carried.symmetry_ops} <= set(rows)
    atoms = []
    for label, type_, _, x, y, z, _ in ATOMS:
        new = apply(Pinv, [Fraction(x), Fraction(y), Fraction(z)])
        atoms.append("%s %s %s" % (label, type_, " ".join("%.5f" % (float(v) % 1) for v in new)))
    return ("the C-centred cell a-b, a+b, c, with the transformation to the standard setting",
            "data_Mn2Sb\n_parent_space_group.name_H-M_alt  'P 4/n m m'\n_parent_space_group.IT_number  129\n"
            "_space_group_magn.transform_BNS_Pp_abc  '1/2a+1/2b,-1/2a+1/2b,c;0,0,0'\n"
            "_space_group_magn.number_BNS  129.417\n_space_group_magn.name_BNS  \"P4/nm'm'\"\n"
            "_cell_length_a 5.7671\n_cell_length_b 5.7671\n_cell_length_c 6.5570\n"
            "_cell_angle_alpha 90.00\n_cell_angle_beta 90.00\n_cell_angle_gamma 90.00\n" +
            operator_loop(rows) + site_loop_of(atoms) +
            moment_loop(["label", "x", "y", "z"]))


def site_loop_of(rows):
    return loop(["_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
                 "_atom_site_fract_z"], rows)


def operator_lines(parser, block):
    lines = set()
    for op in parser.get_magsymops(block):
        m = op.affine_matrix
        rot = [int(round(m[i][j])) for i in range(3) for j in range(3)]
        tr = [int(Fraction(m[i][3]).limit_denominator(24) * 24) % 24 for i in range(3)]
        lines.add(" ".join(map(str, rot + tr + [int(op.time_reversal)])))
    return sorted(lines)


def column(data, *names):
    for n in names:
        if n in data:
            return data[n]
    return None


def reading(path):
    """Operators, atoms and moments as pymatgen reads the file."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        parser = CifParser(path)
        block = list(parser._cif.data.values())[0]
        ops = operator_lines(parser, block)
    d = block.data
    atoms = []
    for i, label in enumerate(d["_atom_site_label"]):
        xyz = [float(d[n][i].split("(")[0]) for n in ("_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z")]
        atoms.append("atom %s %.4f %.4f %.4f" % (label, *xyz))
    labels = column(d, "_atom_site_moment.label", "_atom_site_moment_label")
    moments = []
    for i, label in enumerate(labels):
        m = [float(column(d, "_atom_site_moment.crystalaxis_" + a, "_atom_site_moment_crystalaxis_" + a)[i])
             for a in "xyz"]
        moments.append("moment %s %.4f %.4f %.4f" % (label, *m))
    return ops, sorted(atoms), sorted(moments)


os.makedirs(FOLDER, exist_ok=True)
reference = None
for name, (form, body) in FORMS.items():
    path = os.path.join(FOLDER, name + ".mcif")
    with open(path, "w", newline="\n") as f:
        f.write(HEAD.format(form=form) + body)
    try:
        read = reading(path)
    except Exception as e:  # a form pymatgen does not read
        print("%-24s pymatgen does not read it: %s" % (name, type(e).__name__))
        continue
    if reference is None:
        reference = read
    print("%-24s %s" % (name, "as the MAGNDATA form" if read == reference else "DIFFERS: %s" % (read,)))

form, body = c_cell_form()
with open(os.path.join(FOLDER, "c_cell_setting.mcif"), "w", newline="\n") as f:
    f.write(HEAD.format(form=form) + body)

ops, atoms, moments = reference
with open(os.path.join(FOLDER, "expected.txt"), "w", newline="\n") as f:
    f.write("# pymatgen's reading of magndata.mcif: operators (rotation row by row, translation in 24ths,\n"
            "# time reversal), atoms (label, x, y, z) and moments (label, components along the axes)\n")
    for line in ops + atoms + moments:
        f.write(line + "\n")
print(len(ops), "operators,", len(atoms), "atoms,", len(moments), "moments")

# Operators without time reversal, and the structure as pymatgen's CifWriter
# writes it with its moments (every site in P 1).
plus_one_path = os.path.join(FOLDER, "operators_plus_one.tmp")
with open(plus_one_path, "w", newline="\n") as f:
    f.write(structural_form(None, True))
plus_one = reading(plus_one_path)
os.remove(plus_one_path)
for name, names in WITHOUT_TIME_REVERSAL.items():
    with open(os.path.join(FOLDER, name + ".mcif"), "w", newline="\n") as f:
        f.write(HEAD.format(form="the operators of P 4/n m m without time reversal, as " + names[1] +
                            " gives them") + structural_form(names, False))
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    structure = CifParser(os.path.join(FOLDER, "magndata.mcif")).get_structures(primitive=False)[0]
written = str(CifWriter(structure, write_magmoms=True))
pymatgen_path = os.path.join(FOLDER, "pymatgen_cif_writer.mcif")
with open(pymatgen_path, "w", newline="\n") as f:
    f.write(HEAD.format(form="pymatgen's CifWriter with write_magmoms, every site in P 1") + written)
written_reading = reading(pymatgen_path)
with open(os.path.join(FOLDER, "expected_without_time_reversal.txt"), "w", newline="\n") as f:
    f.write("# pymatgen's reading of the operators of P 4/n m m each written with time reversal +1 (the\n"
            "# forms space_group_symop_operation_xyz and symmetry_equiv_pos_as_xyz), then its reading of\n"
            "# pymatgen_cif_writer.mcif after the line 'file pymatgen_cif_writer'\n")
    for line in plus_one[0] + plus_one[1] + plus_one[2] + ["file pymatgen_cif_writer"] + \
            written_reading[0] + written_reading[1] + written_reading[2]:
        f.write(line + "\n")
print(len(plus_one[0]), "operators +1;", len(written_reading[1]), "sites written by CifWriter")
