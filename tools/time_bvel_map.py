#!/usr/bin/python3
"""Times a numpy evaluation of the bond-valence energy landscape that
bench/bvel_map.cpp times: Li+ in LiMn2O4 (F d -3 m origin 2, a 8.247 A,
O x 0.2634), the 48 Mn and O of the cell, dmax 8 A, grids of 25 and 50
points per edge (100 takes numpy too long to repeat). The parameters are
those of the library's tables (BVEL Li-O: D0 1.39747 eV, Rmin 1.94001 A,
alpha 1.937984/A; radii Li+1 0.68, Mn+4 0.53, O-2 1.40 A; principal quantum
numbers Li 1, Mn 4, O 2; Mn charge 3.5). The numpy peer sums every image
within dmax over translations -2..2 on each axis, vectorised over the grid.

Runs bench_bvel_map when its path is given (OMP_NUM_THREADS as set in the
environment) and prints both times and the ratio (numpy / ours). With
--check, compares its 25-point landscape with the grid file the benchmark
wrote (in the temporary directory): the largest difference relative to
max(1 eV, |E|) (single-precision sums near atoms reach a few 1e-6 of E).

  /usr/bin/python3 tools/time_bvel_map.py [build/release/bench/bench_bvel_map] [--check]
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import time

import gemmi
import numpy as np
from scipy.special import erfc

A, X = 8.247, 0.2634
DMAX = 8.0
D0, RMIN, ALPHA = 1.39747, 1.94001, 1.937984
K = float(np.float32(14.399645))
R_LI, N_LI = 0.68, 1
IONS = {"Mn": (3.5, 0.53, 4), "O": (-2.0, 1.40, 2)}


def cell_atoms():
    sg = gemmi.SpaceGroup("F d -3 m:2")
    out = []
    for name, x in (("Mn", (0.5, 0.5, 0.5)), ("O", (X, X, X))):
        seen = []
        for op in sg.operations():
            p = np.mod(np.array(op.apply_to_xyz(list(x))), 1.0)
            if not any(np.allclose(np.mod(p - q + 0.5, 1.0) - 0.5, 0, atol=1e-6) for q in seen):
                seen.append(p)
        out += [(name, p) for p in seen]
    return out


def landscape(n):
    g = np.arange(n) / n
    gx, gy, gz = np.meshgrid(g, g, g, indexing="ij")
    points = np.stack([gx.ravel(), gy.ravel(), gz.ravel()], axis=1) * A
    energy = np.zeros(len(points))
    shifts = np.array([(i, j, k) for i in range(-2, 3) for j in range(-2, 3) for k in range(-2, 3)], float) * A
    for name, x in cell_atoms():
        q, r, nq = IONS[name]
        for s in shifts:
            d = np.linalg.norm(points - (x * A + s), axis=1)
            m = d <= DMAX
            dm = np.maximum(d[m], 1e-4)
            if name == "O":
                energy[m] += D0 * ((np.exp(ALPHA * (RMIN - dm)) - 1) ** 2 - 1)
            else:
                rho = 0.74 * (R_LI + r)
                f = q / math.sqrt(N_LI * nq)
                energy[m] += K * f * (erfc(dm / rho) / dm - erfc(DMAX / rho) / DMAX)
    return energy.reshape(n, n, n)  # [i, j, k]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    ours = {}
    if args:
        out = subprocess.run([args[0], "--benchmark_format=json", "--benchmark_filter=/(25|50)/"],
                             check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            ours[int(b["run_name"].split("/")[1])] = b["real_time"] / 1000.0  # ms -> s
    for n in (25, 50) if "--check" not in sys.argv else (25,):
        t0 = time.perf_counter()
        e = landscape(n)
        peer = time.perf_counter() - t0
        line = f"grid {n}^3: numpy {peer:8.3f} s ({n ** 3 / peer:10.0f} points/s)"
        if n in ours:
            line += f"   ours {ours[n]:8.3f} s ({n ** 3 / ours[n]:10.0f} points/s)   ratio {peer / ours[n]:6.1f}"
        print(line)
        if n == 25 and "--check" in sys.argv:
            raw = open(os.path.join(tempfile.gettempdir(), "bench_bvel_limn2o4_bvel.pgrid"), "rb").read()
            na, nb, nc = np.frombuffer(raw[112:124], "<i4")
            if na == 25:
                grid = np.frombuffer(raw[152:], "<f4").reshape(nc, nb, na).transpose(2, 1, 0)
                rel = np.abs(grid - e) / np.maximum(1.0, np.abs(e))
                print(f"   largest relative difference from the grid file: {rel.max():.1e}")


if __name__ == "__main__":
    main()
