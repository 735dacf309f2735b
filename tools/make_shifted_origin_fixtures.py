#!/usr/bin/python3
"""Writes the CIF fixtures of a bare symbol whose operator loop has its
origin shifted by (1/8, 1/4, 3/8): corundum (R -3 c, hexagonal axes) and
spinel (F d -3 m, origin choice 2), the atoms where the symbol's own
operators put them. The operators come from python3-gemmi.

Run from the repository root: /usr/bin/python3 tools/make_shifted_origin_fixtures.py
"""
import gemmi

SHIFT = (3, 6, 9)  # in 24ths: (1/8, 1/4, 3/8)

HEAD = {
    "corundum": """# Corundum, Al2O3, under the bare symbol R -3 c (hexagonal axes) with an
# operator loop whose origin is shifted by (1/8, 1/4, 3/8): no tabulated
# setting holds these operators, which build no group in twelfths. The atoms
# stand where the symbol's own operators put them (Al on 12c, O on 18e).
# Cell and positions from J. Lewis, D. Schwarzenbach and H. D. Flack (1982),
# Acta Cryst. A38, 733-739. Written by tools/make_shifted_origin_fixtures.py.
data_corundum_shifted
_cell_length_a                         4.7602(4)
_cell_length_b                         4.7602(4)
_cell_length_c                         12.9933(17)
_cell_angle_alpha                      90
_cell_angle_beta                       90
_cell_angle_gamma                      120
_symmetry_space_group_name_H-M         'R -3 c'
""",
    "spinel": """# Spinel, MgAl2O4, under the bare symbol F d -3 m (origin choice 2) with
# an operator loop whose origin is shifted by (1/8, 1/4, 3/8): no tabulated
# setting holds these operators, which build no group in twelfths. The atoms
# stand where the symbol's own operators put them (Mg on 8a, Al on 16d, O
# on 32e). Cell and oxygen parameter from L. W. Finger, R. M. Hazen and
# A. M. Hofmeister (1986), Phys. Chem. Minerals 13, 215-220.
# Written by tools/make_shifted_origin_fixtures.py.
data_spinel_shifted
_cell_length_a                         8.0832
_cell_length_b                         8.0832
_cell_length_c                         8.0832
_cell_angle_alpha                      90
_cell_angle_beta                       90
_cell_angle_gamma                      90
_symmetry_space_group_name_H-M         'F d -3 m'
""",
}

ATOM_LOOP = """loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_U_iso_or_equiv
"""

ATOMS = {
    "corundum": """Al1 Al3+ 0.0 0.0 0.35216(1) 0.0025
O1 O2- 0.30624(4) 0.0 0.25 0.0032
""",
    "spinel": """Mg1 Mg2+ 0.125 0.125 0.125 0.0052
Al1 Al3+ 0.5 0.5 0.5 0.0044
O1 O2- 0.2624 0.2624 0.2624 0.0058
""",
}

SYMBOLS = {"corundum": "R -3 c:H", "spinel": "F d -3 m:2"}


def shifted(op):
    """The operator in coordinates x' = x + s: t' = t + s - R s (in 24ths;
    the rotations hold 24 for 1)."""
    rot = op.rot
    out = gemmi.Op()
    out.rot = rot
    out.tran = [(op.tran[i] + SHIFT[i] - sum(rot[i][j] * SHIFT[j] for j in range(3)) // 24) % 24
                for i in range(3)]
    return out


def main():
    for name, symbol in SYMBOLS.items():
        group = gemmi.SpaceGroup(symbol)
        lines = [HEAD[name], "loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n"]
        for k, op in enumerate(group.operations(), start=1):
            lines.append("%d '%s'\n" % (k, shifted(op).triplet()))
        lines.append(ATOM_LOOP + ATOMS[name])
        with open("tests/data/formats/%s_shifted_operators.cif" % name, "w") as out:
            out.write("".join(lines))


if __name__ == "__main__":
    main()
