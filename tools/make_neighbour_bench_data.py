#!/usr/bin/python3
"""Writes the structures of the neighbour-search benchmark to bench/data/:
SrTiO3 (Pm-3m, a = 3.905 A; Y. A. Abramov et al., Acta Cryst. B51, 942
(1995)) expanded to P 1 supercells 2x1x1, 3x3x3 and 6x6x6 (10, 135 and 1080
atoms), every atom moved by a seeded random shift of at most 0.05 A.

Run: /usr/bin/python3 tools/make_neighbour_bench_data.py
"""
from pathlib import Path

import numpy as np

A = 3.905
SITES = [("Sr", (0.0, 0.0, 0.0)), ("Ti", (0.5, 0.5, 0.5)),
         ("O", (0.5, 0.5, 0.0)), ("O", (0.5, 0.0, 0.5)), ("O", (0.0, 0.5, 0.5))]
OUT = Path(__file__).resolve().parent.parent / "bench" / "data"


def write(reps, rng):
    n1, n2, n3 = reps
    edges = (A * n1, A * n2, A * n3)
    lines = ["# SrTiO3 %dx%dx%d supercell, P 1, atoms shifted by at most 0.05 A" % reps,
             "# written by tools/make_neighbour_bench_data.py",
             "cell %.4f %.4f %.4f 90 90 90" % edges, "group P 1"]
    count = 0
    for i in range(n1):
        for j in range(n2):
            for k in range(n3):
                for el, x in SITES:
                    # A shift of random direction and length up to 0.05 A.
                    d = rng.normal(size=3)
                    d *= rng.uniform(0.0, 0.05) / np.linalg.norm(d)
                    f = [(x[0] + i) / n1 + d[0] / edges[0], (x[1] + j) / n2 + d[1] / edges[1],
                         (x[2] + k) / n3 + d[2] / edges[2]]
                    count += 1
                    lines.append("atom %s%d %s %.6f %.6f %.6f" % (el, count, el, *f))
    (OUT / ("srtio3_%dx%dx%d.txt" % reps)).write_text("\n".join(lines) + "\n")


def main():
    rng = np.random.default_rng(35)
    for reps in ((2, 1, 1), (3, 3, 3), (6, 6, 6)):
        write(reps, rng)


if __name__ == "__main__":
    main()
