#!/usr/bin/python3
"""Writes bench/data/p21c_50.txt: 50 sites on general positions of
P 1 21/c 1 drawn once from a fixed seed, the second structure of the
expansion benchmark (bench/expand_atoms.cpp, tools/time_expand_atoms.py).
Run from the repository root: /usr/bin/python3 tools/make_expand_bench_data.py
"""
import random

rng = random.Random(20240611)
elements = ["Si", "O", "Al", "Na", "Mg", "Ca", "K", "Fe", "Ti", "P"]
lines = [
    "# 50 sites on general positions of P 1 21/c 1, drawn from a fixed seed",
    "# (tools/make_expand_bench_data.py). Occupancies weighted as the readers",
    "# store them: site multiplicity / general multiplicity = 1.",
    "cell 10.20 11.50 12.80 90 105.0 90",
    "group P 1 21/c 1",
]
for k in range(50):
    x, y, z = (round(rng.uniform(0.02, 0.98), 4) for _ in range(3))
    symbol = elements[k % len(elements)]
    lines.append(f"atom {symbol}{k + 1} {symbol} {x:.4f} {y:.4f} {z:.4f} 1.0")
open("bench/data/p21c_50.txt", "w").write("\n".join(lines) + "\n")
