#!/usr/bin/python3
"""Structures of the charge-assignment benchmark, bench/data/charges/.

Copies the textbook structures of the tests and writes a larger
mixed-valence cell: LiMn2O4 spinel expanded to P 1 and tripled along c
(168 atoms), from the cubic cell after J. Akimoto, Y. Takahashi, Y. Gotoh
and S. Mizuta (2000), Chem. Mater. 12, 3246-3248 (a = 8.248 A,
x(O) = 0.263 in origin choice 2). pymatgen only expands the orbits.

Run from the repository root: /usr/bin/python3 tools/make_charge_bench_data.py
"""
import os

import gemmi
from pymatgen.core import Lattice, Structure

TEXTBOOK = "tests/data/structures/textbook"
OUT = "bench/data/charges"
NAMES = ["nacl", "mgo", "rutile", "corundum", "spinel", "srtio3", "licoo2", "caf2", "zno",
         "batio3", "hematite", "magnetite"]


def write_p1(path, s, title):
    lat = s.lattice
    counts = {}
    lines = [f"# {title}", "data_" + os.path.basename(path)[:-4]]
    for key, value in (("a", lat.a), ("b", lat.b), ("c", lat.c)):
        lines.append(f"_cell_length_{key} {value:.4f}")
    for key, value in (("alpha", lat.alpha), ("beta", lat.beta), ("gamma", lat.gamma)):
        lines.append(f"_cell_angle_{key} {value:.4f}")
    lines += ["_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label",
              "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
              "_atom_site_fract_z"]
    for site in s:
        el = site.specie.symbol
        counts[el] = counts.get(el, 0) + 1
        x, y, z = (c % 1.0 for c in site.frac_coords)
        lines.append(f"{el}{counts[el]} {el} {x:.6f} {y:.6f} {z:.6f}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def origin_choice_2_for_both(text):
    """The spinel-type CIFs for both programs: our reader takes the plain
    symbol F d -3 m as origin choice 2, pymatgen as origin choice 1 but reads
    the operators first, so the operators of origin choice 2 (from gemmi)
    follow the symbol and the coordinates stay those of origin choice 2."""
    ops = [op.triplet() for op in gemmi.SpaceGroup("F d -3 m:2").operations()]
    out = []
    for line in text.split("\n"):
        if line.startswith("_symmetry_space_group_name_H-M"):
            out.append("_symmetry_space_group_name_H-M         'F d -3 m'")
            out += ["loop_", "_symmetry_equiv_pos_as_xyz"] + [f"'{op}'" for op in ops]
        else:
            out.append(line)
    return "\n".join(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in NAMES:
        text = open(os.path.join(TEXTBOOK, name + ".cif")).read()
        if "F d -3 m:2" in text:
            text = origin_choice_2_for_both(text)
        with open(os.path.join(OUT, name + ".cif"), "w") as f:
            f.write(text)
    # pymatgen's F d -3 m is origin choice 1: Li 0, Mn 5/8, O x + 1/8.
    s = Structure.from_spacegroup(227, Lattice.cubic(8.248), ["Li", "Mn", "O"],
                                  [[0, 0, 0], [0.625, 0.625, 0.625], [0.388, 0.388, 0.388]])
    s.make_supercell([1, 1, 3])
    write_p1(os.path.join(OUT, "limn2o4_p1_x3.cif"), s,
             "LiMn2O4 spinel in P 1, tripled along c (168 atoms); see "
             "tools/make_charge_bench_data.py for the source of the cell.")


if __name__ == "__main__":
    main()
