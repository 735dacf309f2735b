#!/usr/bin/env python3
"""Writes tests/data/structures/one_crystal/li3femoo43_pnma.cif.

Li3Fe(MoO4)3 in P n m a with its cell as databases give it (a = 5.07,
b = 10.48, c = 17.64 A) and the site scheme of its structure type: Fe and Li sharing a
4c and an 8d site (Fe 1/3, Li 2/3), Li alone on a 4c site, Mo on a 4c and an
8d site, O on two 4c and five 8d sites (Z = 4). The coordinates are not the
published ones: they are found here by a bond-valence fit (each site's
bond-valence sum against its valence, Fe/Li sites against 5/3, with
repulsion between cations closer than 2.9 A (3.1 A with Mo), anions closer
than 2.65 A and cation-anion pairs closer than 1.98 A (1.70 A with Mo)),
from a seeded random start, so that the file is a plausible crystal of that
composition: every cation has oxygen as nearest neighbour, molybdenum in
tetrahedra. The occupancies are written to four decimals, 0.3333 and 0.6667,
as databases export them.

Needs numpy and scipy (Debian's python3). Usage:
    make_li3femoo43_fixture.py OUT.cif [SEED]
"""
import sys

import numpy as np
from scipy.optimize import least_squares

A, B, C = 5.07, 10.48, 17.64
ABC = np.array([A, B, C])
OPS = [((1, 1, 1), (0, 0, 0)), ((-1, -1, 1), (.5, 0, .5)), ((-1, 1, -1), (0, .5, 0)), ((1, -1, -1), (.5, .5, .5)),
       ((-1, -1, -1), (0, 0, 0)), ((1, 1, -1), (.5, 0, .5)), ((1, -1, 1), (0, .5, 0)), ((-1, 1, 1), (.5, .5, .5))]
ROT = np.array([o[0] for o in OPS], float)
TRA = np.array([o[1] for o in OPS])
# Site, Wyckoff kind (c: x 1/4 z, d: x y z), species (M: Fe 1/3 + Li 2/3).
SITES = [("M1", "c", "M"), ("M2", "d", "M"), ("M3", "c", "L"), ("Mo1", "c", "Mo"), ("Mo2", "d", "Mo"),
         ("O1", "c", "O"), ("O2", "c", "O"), ("O3", "d", "O"), ("O4", "d", "O"), ("O5", "d", "O"),
         ("O6", "d", "O"), ("O7", "d", "O")]
IMAGES = [(s, o) for s, (_, kind, _) in enumerate(SITES) for o in (range(8) if kind == "d" else (0, 1, 4, 5))]
SPECIES = np.array([SITES[s][2] for s, _ in IMAGES])
N = len(IMAGES)
R_IMG = np.array([ROT[o] for _, o in IMAGES])
T_IMG = np.array([TRA[o] for _, o in IMAGES])
S_IMG = np.array([s for s, _ in IMAGES])
FIRST = np.array([[s for s, _ in IMAGES].index(k) for k in range(len(SITES))])
SHIFTS = np.array([[i, j, k] for i in (-1, 0, 1) for j in (-1, 0, 1) for k in (-1, 0, 1)], float)
IS_O = SPECIES == "O"
CAT = np.where(~IS_O)[0]
OXY = np.where(IS_O)[0]
VALENCE = np.array([{"M": 5 / 3, "L": 1, "Mo": 6, "O": 2}[s] for s in SPECIES])
R0 = np.array([{"M": 0, "L": 1.466, "Mo": 1.907, "O": 0}[s] for s in SPECIES])
IS_M = SPECIES == "M"
IS_MO = SPECIES == "Mo"
CLOSEST = np.zeros((N, N))
for i in range(N):
    for j in range(N):
        mo = IS_MO[i] or IS_MO[j]
        if IS_O[i] and IS_O[j]:
            CLOSEST[i, j] = 2.65
        elif not IS_O[i] and not IS_O[j]:
            CLOSEST[i, j] = 3.1 if mo else 2.9
        else:
            CLOSEST[i, j] = 1.70 if mo else 1.98
UPPER = np.triu_indices(N)
WEIGHT = np.where(IS_MO, 2.0, 1.0)[FIRST]


def positions(p):
    base, k = [], 0
    for _, kind, _ in SITES:
        if kind == "c":
            base.append((p[k], 0.25, p[k + 1]))
            k += 2
        else:
            base.append((p[k], p[k + 1], p[k + 2]))
            k += 3
    return np.mod(R_IMG * np.array(base)[S_IMG] + T_IMG, 1.0)


def residuals(p):
    x = positions(p)
    diff = (x[None, :, None, :] - x[:, None, None, :] + SHIFTS[None, None, :, :]) * ABC
    d = np.sqrt((diff * diff).sum(-1))
    d[np.arange(N), np.arange(N), 13] = 99.0
    dco = d[np.ix_(CAT, OXY)]
    shared = (1 / 3) * np.exp((1.759 - dco) / 0.37) + (2 / 3) * np.exp((1.466 - dco) / 0.37)
    s = np.where(IS_M[CAT][:, None, None], shared, np.exp((R0[CAT][:, None, None] - dco) / 0.37))
    s = np.where(dco < 3.5, s, 0.0)
    bvs = np.zeros(N)
    bvs[CAT] = s.sum(axis=(1, 2))
    bvs[OXY] = s.sum(axis=(0, 2))
    overlap = np.clip(CLOSEST[UPPER][:, None] - d[UPPER], 0, None)
    return np.concatenate([(bvs - VALENCE)[FIRST] * WEIGHT, 5 * np.sqrt((overlap * overlap).sum(-1))])


def fit(seed):
    """The fitted parameters from the start that the generator seeded with
    seed draws second (the fixture was made so)."""
    count = sum(2 if kind == "c" else 3 for _, kind, _ in SITES)
    draws = np.random.default_rng(seed)
    draws.random(count)
    return least_squares(residuals, draws.random(count), max_nfev=60).x


def write(p, out):
    rows, k = [], 0
    names = {"M1": [("Fe1", "Fe", "0.3333"), ("Li1", "Li", "0.6667")],
             "M2": [("Fe2", "Fe", "0.3333"), ("Li2", "Li", "0.6667")], "M3": [("Li3", "Li", "1")]}
    for name, kind, species in SITES:
        if kind == "c":
            x = (p[k] % 1, 0.25, p[k + 1] % 1)
            k += 2
        else:
            x = (p[k] % 1, p[k + 1] % 1, p[k + 2] % 1)
            k += 3
        for label, element, occupancy in names.get(name, [(name, "Mo" if species == "Mo" else "O", "1")]):
            rows.append(f"{label} {element} {x[0]:.4f} {x[1]:.4f} {x[2]:.4f} {occupancy}")
    head = "".join("# " + line + "\n" for line in __doc__.splitlines()[2:14])
    head += "# Made by tools/make_li3femoo43_fixture.py.\n"
    with open(out, "w") as f:
        f.write(head + "data_Li3Fe(MoO4)3\n_cell_length_a 5.07\n_cell_length_b 10.48\n_cell_length_c 17.64\n"
                "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                "_symmetry_space_group_name_H-M 'P n m a'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n" +
                "\n".join(rows) + "\n")


def main():
    write(fit(int(sys.argv[2]) if len(sys.argv) > 2 else 26), sys.argv[1])


if __name__ == "__main__":
    main()
