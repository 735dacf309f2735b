#!/usr/bin/python3
"""Writes the CIF that the structure-reading benchmark reads.

tests/data/structures/bench_p21c.cif is a made-up molecular-looking
structure of 52 sites in P 1 21/c 1 (not a published one): every site has an
isotropic U and an anisotropic row, the positions and displacements drawn
from a fixed seed so that the file never changes. It stands for the
typical size of a small-molecule CIF.

Run from the repository root:  /usr/bin/python3 tools/make_benchmark_cif.py
"""
import os
import random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "structures",
                   "bench_p21c.cif")


def main():
    rng = random.Random(20240515)
    elements = ["C"] * 30 + ["N"] * 6 + ["O"] * 10 + ["S"] * 2 + ["Cl"] * 2 + ["Cu"] * 2
    lines = [
        "# A made-up structure of 52 sites in P 1 21/c 1 with anisotropic",
        "# displacements, written by tools/make_benchmark_cif.py for the",
        "# structure-reading benchmark. It is no published structure.",
        "data_bench_p21c",
        "_chemical_name_common                  'benchmark structure'",
        "_cell_length_a                         10.4521(3)",
        "_cell_length_b                         12.8734(4)",
        "_cell_length_c                         15.2208(5)",
        "_cell_angle_alpha                      90",
        "_cell_angle_beta                       104.762(2)",
        "_cell_angle_gamma                      90",
        "_cell_formula_units_Z                  4",
        "_symmetry_space_group_name_H-M         'P 1 21/c 1'",
        "_symmetry_space_group_name_Hall        '-P 2ybc'",
        "loop_",
        "_symmetry_equiv_pos_id",
        "_symmetry_equiv_pos_as_xyz",
        "1 'x, y, z'",
        "2 '-x, y+1/2, -z+1/2'",
        "3 '-x, -y, -z'",
        "4 'x, -y-1/2, z-1/2'",
        "loop_",
        "_atom_site_label",
        "_atom_site_type_symbol",
        "_atom_site_fract_x",
        "_atom_site_fract_y",
        "_atom_site_fract_z",
        "_atom_site_U_iso_or_equiv",
        "_atom_site_adp_type",
        "_atom_site_occupancy",
    ]
    sites = []
    count = {}
    for el in elements:
        count[el] = count.get(el, 0) + 1
        label = f"{el}{count[el]}"
        x, y, z = (rng.uniform(0.02, 0.98) for _ in range(3))
        u = [rng.uniform(0.012, 0.045) for _ in range(3)] + [rng.uniform(-0.004, 0.004) for _ in range(3)]
        ueq = sum(u[:3]) / 3
        sites.append((label, u))
        lines.append(f"{label} {el} {x:.5f}({rng.randint(1, 9)}) {y:.5f}({rng.randint(1, 9)}) "
                     f"{z:.5f}({rng.randint(1, 9)}) {ueq:.4f}({rng.randint(1, 9)}) Uani 1")
    lines += ["loop_", "_atom_site_aniso_label"] + [f"_atom_site_aniso_U_{ij}" for ij in
                                                  ("11", "22", "33", "12", "13", "23")]
    for label, u in sites:
        lines.append(label + " " + " ".join(f"{v:.4f}({rng.randint(1, 20)})" for v in u))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
