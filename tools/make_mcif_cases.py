#!/usr/bin/python3
"""Writes the magnetic CIF files of tests/data/formats/mcif_cases: the
MAGNDATA form of Mn2Sb (tests/data/formats/mcif_forms/magndata.mcif, from
tools/make_mcif_forms_fixture.py) changed in one way each, as servers and
other programs write magnetic CIF files:

- kvec_not_given: the propagation vector "?";
- kvec_placeholder_row: the row "? [? ? ?]", as the Bilbao server writes a
  triple-q file;
- long_label: the label of Mn1 of 23 characters, in the sites and moments;
- operators_listed_twice: every operator row given twice;
- centrings_by_their_names: the structure in the C-centred cell of
  c_cell_setting.mcif, its 16 operators of one coset and a centring loop of
  the xyz column alone, the identity listed last;
- ids_without_their_column: a centring loop naming only its xyz column,
  with identifiers among its values;
- translations_in_decimals: the origin moved by (1/3, 0, 0.1234), every
  translation and coordinate written with four and five decimals: 0.3333
  and 0.6667 stand for thirds, 0.2468 for itself;
- superspace: Mn2Sb made modulated along c (a form of our own to show the
  superspace loops, no published structure): a wave vector, 16 superspace
  operators, superspace centrings and Fourier moments.

Run from the top of the tree: python3 tools/make_mcif_cases.py
"""
import fractions
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FORMS = os.path.join(ROOT, "tests/data/formats/mcif_forms")
FOLDER = os.path.join(ROOT, "tests/data/formats/mcif_cases")

with open(os.path.join(FORMS, "magndata.mcif")) as f:
    MAGNDATA = f.read()
HEAD_END = MAGNDATA.index("data_Mn2Sb")
HEAD = MAGNDATA[:HEAD_END].replace("Form: MAGNDATA: dotted names, the parent propagation vector, signed "
                                   "magnitudes.", "Case: {case}.")
BODY = MAGNDATA[HEAD_END:]
OPERATORS = re.findall(r"^\d+ (\S+,[+-]1)$", BODY.split("_space_group_symop_magn_centering")[0], re.M)
assert len(OPERATORS) == 16


def replaced(text, old, new):
    assert old in text, old
    return text.replace(old, new)


def operator_block(rows):
    return ("loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n" +
            "".join("%d %s\n" % (i + 1, op) for i, op in enumerate(rows)))


OPERATOR_LOOP = operator_block(OPERATORS)
assert OPERATOR_LOOP in BODY

CASES = {
    "kvec_not_given": ("the propagation vector not given", replaced(BODY, "k1 [0 0 0]", "k1 ?")),
    "kvec_placeholder_row": ("the propagation-vector row of a file without one, as the Bilbao server writes it",
                             replaced(BODY, "k1 [0 0 0]", "? [? ? ?]")),
    "long_label": ("the label of Mn1 has 23 characters",
                   BODY.replace("\nMn1 ", "\nMn1_manganese_site_one ")),
    "operators_listed_twice": ("every operator row given twice",
                               replaced(BODY, OPERATOR_LOOP, operator_block(OPERATORS + OPERATORS))),
    "ids_without_their_column": ("a centring loop naming its xyz column alone, identifiers among its values",
                                 replaced(BODY, "_space_group_symop_magn_centering.id\n"
                                                "_space_group_symop_magn_centering.xyz\n1 x,y,z,+1",
                                          "_space_group_symop_magn_centering.xyz\n1 x,y,z,+1")),
}

# The C-centred cell: the operators of the first coset (those without the
# centring's translation), then a centring loop without identifiers.
with open(os.path.join(FORMS, "c_cell_setting.mcif")) as f:
    C_CELL = f.read()
C_HEAD_END = C_CELL.index("data_Mn2Sb")
C_BODY = C_CELL[C_HEAD_END:]
C_OPERATORS = re.findall(r"^\d+ (\S+,[+-]1)$", C_BODY, re.M)
assert len(C_OPERATORS) == 32
C_LOOP = operator_block(C_OPERATORS)
assert C_LOOP in C_BODY
CASES["centrings_by_their_names"] = (
    "the C-centred cell with one coset of operators and a centring loop of the xyz column alone, the identity last",
    replaced(C_BODY, C_LOOP, operator_block(C_OPERATORS[:16]) +
             "loop_\n_space_group_symop_magn_centering.xyz\nx+1/2,y+1/2,z,+1\nx,y,z,+1\n"))



def shifted_operator(op, shift):
    """The operator "x,y,z,t" of a structure whose origin moves by -shift:
    its translation t + s - R s, each component written with four decimals."""
    parts = op.split(",")
    rows = []
    for part in parts[:3]:
        row = {"x": 0, "y": 0, "z": 0}
        constant = fractions.Fraction(0)
        for sign, term in re.findall(r"([+-]?)([xyz]|[0-9/]+)", part):
            value = -1 if sign == "-" else 1
            if term in row:
                row[term] += value
            else:
                constant += value * fractions.Fraction(term)
        rows.append((row, constant))
    texts = []
    for (row, constant), s in zip(rows, shift):
        t = constant + s - sum(row[a] * shift[i] for i, a in enumerate("xyz"))
        t -= t.numerator // t.denominator
        text = "".join(("-" if row[a] < 0 else "+") + a for a in "xyz" if row[a] != 0).lstrip("+")
        texts.append(text + ("+%.4f" % float(t) if t != 0 else ""))
    return ",".join(texts) + "," + parts[3]


SHIFT = (fractions.Fraction(1, 3), fractions.Fraction(0), fractions.Fraction(1234, 10000))
DECIMAL = replaced(BODY, OPERATOR_LOOP, operator_block([shifted_operator(op, SHIFT) for op in OPERATORS]))
for label, x, y, z in re.findall(r"^(\w+ \w+ 2 \w) (\S+) (\S+) (\S+)", BODY, re.M):
    moved = [fractions.Fraction(v) + s for v, s in zip((x, y, z), SHIFT)]
    DECIMAL = replaced(DECIMAL, "%s %s %s %s" % (label, x, y, z),
                       label + "".join(" %.5f" % float(v - v.numerator // v.denominator) for v in moved))
CASES["translations_in_decimals"] = (
    "the origin moved by (1/3, 0, 0.1234), translations written with four decimals and coordinates with five",
    DECIMAL)

SUPERSPACE = (replaced(replaced(BODY, OPERATOR_LOOP, "loop_\n_cell_wave_vector.seq_id\n_cell_wave_vector.x\n"
                                                     "_cell_wave_vector.y\n_cell_wave_vector.z\n1 0 0 0.1\n\n"
                                                     "loop_\n_space_group_symop_magn_ssg_operation.id\n"
                                                     "_space_group_symop_magn_ssg_operation.algebraic\n" +
                                "".join("%d %s,x4,%s\n" % (i + 1, op[:-3].replace("x", "x1").replace("y", "x2")
                                                          .replace("z", "x3"), op[-2:])
                                        for i, op in enumerate(OPERATORS))),
                       "loop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering.xyz\n"
                       "1 x,y,z,+1\n",
                       "loop_\n_space_group_symop_magn_ssg_centering.id\n"
                       "_space_group_symop_magn_ssg_centering.algebraic\n1 x1,x2,x3,x4,+1\n2 x1,x2,x3,x4+1/2,-1\n"))
SUPERSPACE = replaced(SUPERSPACE, "loop_\n_atom_site_moment.label", "loop_\n_atom_site_moment_Fourier.atom_site_label\n"
                      "_atom_site_moment_Fourier.axis\n_atom_site_moment_Fourier.wave_vector_seq_id\n"
                      "_atom_site_moment_Fourier_param.cos\nMn1 z 1 2.13\nMn2 z 1 -3.87\n\nloop_\n"
                      "_atom_site_moment.label")
CASES["superspace"] = ("Mn2Sb made modulated along c, a form of our own: superspace operators", SUPERSPACE)

os.makedirs(FOLDER, exist_ok=True)
for name, (case, body) in CASES.items():
    with open(os.path.join(FOLDER, name + ".mcif"), "w", newline="\n") as f:
        f.write(HEAD.format(case=case) + body)
