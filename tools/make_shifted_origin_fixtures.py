#!/usr/bin/python3
"""Writes CIF fixtures of structures whose origin is moved off every
tabulated one, as programs write a structure after a change of origin: the
operator loop and the atoms both in coordinates x' = x + s, under the bare
symbol of the group. The translations of the operators are then in eighths
or 24ths, which no tabulated setting uses.

  corundum  Al2O3, R -3 c (hexagonal axes), s = (1/8, 1/4, 3/8)
  spinel    MgAl2O4, F d -3 m (origin choice 2), s = (1/8, 1/4, 3/8)
  zircon    ZrSiO4, I 41/a m d (origin choice 2), s = (1/8, 1/4, 3/8)
  wurtzite  ZnO, P 63 m c, s = (1/24, 1/8, 5/24)

The operators come from python3-gemmi; the script checks that the moved
structure, expanded with its own operators, has the cell contents of the
original and prints them.

Run from the repository root: /usr/bin/python3 tools/make_shifted_origin_fixtures.py
"""
import collections

import gemmi

DEN = gemmi.Op.DEN  # 24

STRUCTURES = {
    "corundum": {
        "symbol": "R -3 c", "gemmi": "R -3 c:H", "shift": (3, 6, 9),
        "head": """# Corundum, Al2O3, under the bare symbol R -3 c (hexagonal axes), its
# origin moved by (1/8, 1/4, 3/8): the operator loop and the atoms are both
# in the moved coordinates (Al on 12c, O on 18e of the moved cell), so the
# operators' translations are in eighths and no tabulated setting holds them.
# Cell and positions from J. Lewis, D. Schwarzenbach and H. D. Flack (1982),
# Acta Cryst. A38, 733-739. Written by tools/make_shifted_origin_fixtures.py.
""",
        "cell": ("4.7602(4)", "4.7602(4)", "12.9933(17)", "90", "90", "120"),
        "atoms": [("Al1", "Al3+", (0.0, 0.0, 0.35216), "0.0025"),
                  ("O1", "O2-", (0.30624, 0.0, 0.25), "0.0032")],
    },
    "spinel": {
        "symbol": "F d -3 m", "gemmi": "F d -3 m:2", "shift": (3, 6, 9),
        "head": """# Spinel, MgAl2O4, under the bare symbol F d -3 m (origin choice 2), its
# origin moved by (1/8, 1/4, 3/8): the operator loop and the atoms are both
# in the moved coordinates (Mg on 8a, Al on 16d, O on 32e of the moved
# cell), so the operators' translations are in eighths and no tabulated
# setting holds them. Cell and oxygen parameter from L. W. Finger,
# R. M. Hazen and A. M. Hofmeister (1986), Phys. Chem. Minerals 13, 215-220.
# Written by tools/make_shifted_origin_fixtures.py.
""",
        "cell": ("8.0832", "8.0832", "8.0832", "90", "90", "90"),
        "atoms": [("Mg1", "Mg2+", (0.125, 0.125, 0.125), "0.0052"),
                  ("Al1", "Al3+", (0.5, 0.5, 0.5), "0.0044"),
                  ("O1", "O2-", (0.2624, 0.2624, 0.2624), "0.0058")],
    },
    "zircon": {
        "symbol": "I 41/a m d", "gemmi": "I 41/a m d:2", "shift": (3, 6, 9),
        "head": """# Zircon, ZrSiO4, under the bare symbol I 41/a m d (origin choice 2), its
# origin moved by (1/8, 1/4, 3/8): the operator loop and the atoms are both
# in the moved coordinates (Zr on 4a, Si on 4b, O on 16h of the moved cell),
# so the operators' translations are in eighths and no tabulated setting
# holds them. Cell and oxygen position from R. M. Hazen and L. W. Finger
# (1979), Am. Mineral. 64, 196-201.
# Written by tools/make_shifted_origin_fixtures.py.
""",
        "cell": ("6.6042", "6.6042", "5.9796", "90", "90", "90"),
        "atoms": [("Zr1", "Zr4+", (0.0, 0.75, 0.125), "0.0045"),
                  ("Si1", "Si4+", (0.0, 0.25, 0.375), "0.0040"),
                  ("O1", "O2-", (0.0, 0.0661, 0.1953), "0.0060")],
    },
    "wurtzite": {
        "symbol": "P 63 m c", "gemmi": "P 63 m c", "shift": (1, 3, 5),
        "head": """# Zincite, ZnO (wurtzite type), under the bare symbol P 63 m c, its origin
# moved by (1/24, 1/8, 5/24): the operator loop and the atoms are both in
# the moved coordinates (Zn and O on 2b of the moved cell), so the
# operators' translations are in 24ths and no tabulated setting holds them.
# Cell and oxygen parameter from S. C. Abrahams and J. L. Bernstein (1969),
# Acta Cryst. B25, 1233-1236. Written by tools/make_shifted_origin_fixtures.py.
""",
        "cell": ("3.24982(9)", "3.24982(9)", "5.20661(15)", "90", "90", "120"),
        "atoms": [("Zn1", "Zn2+", (1.0 / 3.0, 2.0 / 3.0, 0.0), "0.0060"),
                  ("O1", "O2-", (1.0 / 3.0, 2.0 / 3.0, 0.3825), "0.0070")],
    },
}

CELL_ITEMS = ("_cell_length_a", "_cell_length_b", "_cell_length_c",
              "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma")


def shifted(op, shift):
    """The operator in coordinates x' = x + s: t' = t + s - R s (in 24ths;
    the rotations hold 24 for 1)."""
    out = gemmi.Op()
    out.rot = op.rot
    out.tran = [(op.tran[i] + shift[i] - sum(op.rot[i][j] * shift[j] for j in range(3)) // DEN) % DEN
                for i in range(3)]
    return out


def fraction(x):
    return f"{x % 1.0:.5f}"


def document(name, s, moved):
    lines = [s["head"], f"data_{name}_shifted\n"]
    for item, value in zip(CELL_ITEMS, s["cell"]):
        lines.append(f"{item:<39s}{value}\n")
    lines.append(f"{'_symmetry_space_group_name_H-M':<39s}'{s['symbol']}'\n")
    lines.append("loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n")
    group = gemmi.SpaceGroup(s["gemmi"])
    for k, op in enumerate(group.operations(), start=1):
        lines.append("%d '%s'\n" % (k, shifted(op, s["shift"]).triplet() if moved else op.triplet()))
    lines.append("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                 "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n")
    for label, symbol, xyz, u in s["atoms"]:
        moved_xyz = [x + (s["shift"][i] / DEN if moved else 0.0) for i, x in enumerate(xyz)]
        lines.append(f"{label} {symbol} {' '.join(fraction(x) for x in moved_xyz)} {u}\n")
    return "".join(lines)


def content(s, moved):
    """Atoms per element in the cell: the images of the atoms under the
    operators of the file, merged modulo whole cell translations."""
    group = gemmi.SpaceGroup(s["gemmi"])
    ops = [shifted(op, s["shift"]) if moved else op for op in group.operations()]
    counts = collections.Counter()
    for _, symbol, xyz, _ in s["atoms"]:
        point = [x + (s["shift"][i] / DEN if moved else 0.0) for i, x in enumerate(xyz)]
        images = []
        for op in ops:
            image = [v % 1.0 for v in op.apply_to_xyz(point)]
            if not any(all(min(abs(a - b), 1.0 - abs(a - b)) < 1e-4 for a, b in zip(image, other))
                       for other in images):
                images.append(image)
        counts[symbol] += len(images)
    return dict(counts)


def main():
    for name, s in STRUCTURES.items():
        text = document(name, s, True)
        moved, original = content(s, True), content(s, False)
        if moved != original:
            raise SystemExit(f"{name}: {moved} in the moved cell, {original} in the original one")
        print(name, sorted(moved.items()))
        with open(f"tests/data/formats/{name}_shifted_operators.cif", "w") as out:
            out.write(text)


if __name__ == "__main__":
    main()
