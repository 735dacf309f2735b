#!/usr/bin/python3
"""Brute-force bond-valence energies of a Li+ test ion in LiCoO2.

    /usr/bin/python3 tools/make_bvel_fixture.py > tests/data/bonds/bvel_licoo2.txt

LiCoO2, R -3 m on hexagonal axes, a 2.816, c 14.05 A: Li on 3a (0 0 0), Co
on 3b (0 0 1/2), O on 6c (0 0 z), z 0.2396 (after Akimoto, Gotoh and Oosawa,
J. Solid State Chem. 141 (1998) 298, origin moved by c/2). Test ion LI+1,
cut-off 8 A. Parameters as the library's tables hold them: the BVEL pair
Li-O (D0, Rmin, alpha) of bvel_parameters.tsv, the ionic radii of Li+1 and
Co+3 of elements.tsv, the O-2 radius 1.40 of the internal anion list, the
principal quantum numbers of atomic_properties.tsv (Li 1, Co 4, O 2).

Every image within 8 A of the point is summed over translations -8..8 along
a and b and -3..3 along c, far wider than needed. Two sums per point: the
energy-landscape value (the test species' own atoms left out) and the point
energy (every atom, Li included as a like ion). Also the number of images
within dmax (the landscape's contribution count) and the number a search
limited to dmax/edge along each axis would find.
"""
import math

import numpy as np

A, C, ZO = 2.816, 14.05, 0.2396
DMAX = 8.0
D0, RMIN, ALPHA = 1.39747, 1.94001, 1.937984
R_LI, R_CO, R_O = 0.68, 0.63, 1.40
N_LI, N_CO, N_O = 1, 4, 2
K = float(np.float32(14.399645))

g = math.radians(120.0)
M = np.array([[A, A * math.cos(g), 0.0], [0.0, A * math.sin(g), 0.0], [0.0, 0.0, C]])
centring = [(0, 0, 0), (2 / 3, 1 / 3, 1 / 3), (1 / 3, 2 / 3, 2 / 3)]


def orbit(x, y, z, both):
    out = []
    for t in centring:
        for s in ((1, -1) if both else (1,)):
            out.append(np.mod([x * s + t[0], y * s + t[1], z * s + t[2]], 1.0))
    return out


atoms = ([("Li", p) for p in orbit(0, 0, 0, False)] + [("Co", p) for p in orbit(0, 0, 0.5, False)]
         + [("O", p) for p in orbit(0, 0, ZO, True)])
charge = {"Li": 1.0, "Co": 3.0, "O": -2.0}
radius = {"Li": R_LI, "Co": R_CO, "O": R_O}
n = {"Li": N_LI, "Co": N_CO, "O": N_O}
t = np.array([(i, j, k) for i in range(-8, 9) for j in range(-8, 9) for k in range(-3, 4)], float)


missed = []


def energies(p):
    landscape = point = 0.0
    count = short = 0
    missed.clear()
    reach = np.array([DMAX / A, DMAX / A, DMAX / C])
    for name, x in atoms:
        d = np.linalg.norm((x + t - p) @ M.T, axis=1)
        within = d <= DMAX
        sel = np.maximum(d[within], 1e-4)
        shifts = t[within]
        low = p - reach
        lo = np.where(low > 0, np.trunc(low), np.trunc(low) - 1)
        in_short = np.all((shifts >= lo) & (shifts <= np.trunc(p + reach)), axis=1)
        missed.extend((name, round(float(v), 3)) for v in d[within][~in_short])
        if name == "O":
            e = float(np.sum(D0 * ((np.exp(ALPHA * (RMIN - sel)) - 1) ** 2 - 1)))
        else:
            rho = 0.74 * (R_LI + radius[name])
            f = charge["Li"] * charge[name] / math.sqrt(N_LI * n[name])
            e = K * f * float(np.sum([math.erfc(v / rho) / v - math.erfc(DMAX / rho) / DMAX for v in sel]))
        point += e
        if name != "Li":
            landscape += e
            count += int(within.sum())
            short += int(in_short.sum())
    return landscape, point, count, short


print("# i j k (of a 10 x 10 x 10 grid), landscape eV, point energy eV, images within 8 A, "
      "images found by a dmax/edge search")
for i, j, k in [(1, 2, 3), (0, 0, 0), (5, 5, 5), (6, 3, 4)]:
    p = np.array([np.float32(i) * np.float32(0.1), np.float32(j) * np.float32(0.1), np.float32(k) * np.float32(0.1)],
                 float)
    landscape, point, count, short = energies(p)
    print(f"{i} {j} {k} {landscape:.6f} {point:.6f} {count} {short}")
    if missed:
        print("# missed by the dmax/edge search: " + " ".join(f"{a} {d}" for a, d in sorted(missed)))
