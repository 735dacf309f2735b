#!/usr/bin/python3
"""Operators of the magnetic CIF example tests/data/structures/mnf2.mcif as
python3-pymatgen reads them: one line per operator, its rotation row by row,
its translation in 24ths of the cell edges (modulo 1) and its time reversal,
lines sorted. Writes tests/data/structures/mnf2_mcif_operators.txt."""
import os
import warnings
from fractions import Fraction

from pymatgen.io.cif import CifParser

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "tests/data/structures/mnf2.mcif")
TARGET = os.path.join(ROOT, "tests/data/structures/mnf2_mcif_operators.txt")

with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    parser = CifParser(SOURCE)
    block = list(parser._cif.data.values())[0]
    ops = parser.get_magsymops(block)
lines = set()
for op in ops:
    m = op.affine_matrix
    rot = [int(round(m[i][j])) for i in range(3) for j in range(3)]
    tr = [int(Fraction(m[i][3]).limit_denominator(24) * 24) % 24 for i in range(3)]
    lines.add(" ".join(map(str, rot + tr + [int(op.time_reversal)])))
with open(TARGET, "w", newline="\n") as f:
    f.write("# rotation (row by row), translation in 24ths, time reversal: pymatgen's reading of mnf2.mcif\n")
    for line in sorted(lines):
        f.write(line + "\n")
print(len(lines), "operators")
