#!/usr/bin/python3
"""Writes magnetic space groups of spglib's database and their operators in
new settings, exactly, for the test of the magnetic setting change.

Run once, offline, with Debian's python3-spglib (2.x) and python3-numpy
(neither is a dependency of the project or of its tests):

    /usr/bin/python3 tools/make_magnetic_setting_fixture.py \
        > tests/data/symmetry/magnetic_settings.txt

For each group (by its UNI number in spglib's magnetic database) the file
lists its operators in the conventional cell, identity first: rotation row by
row, translation as fractions, time reversal. For each setting "a',b',c';o"
(rows of M the new axes in terms of a, b, c; o the new origin) it lists the
operators of the same group in the new cell, computed in exact fractions:
with P = M^T, (R, t) becomes (P^-1 R P, P^-1 (t + R o - o)) modulo 1, then
its copies by every lattice translation of the new cell (the old lattice
points P^-1 (c + n) inside the new cell), and the number of those lattice
points.
"""
from fractions import Fraction
from itertools import product

import numpy as np
import spglib

GROUPS = {  # UNI number: settings
    83: ["2a,b,c;0,0,0", "c,a,b;1/4,1/4,0"],                      # P 21/c 1' (grey)
    557: ["2a,b,c;0,0,0", "a-b,a+b,c;0,0,0", "a/2-b/2,a/2+b/2,c;0,0,0"],  # C m' c m (black-white)
    352: ["2a,b,c;0,0,0", "a,b,c;1/4,0,1/2"],                     # P_a m m m (anti-translation)
}


def parse_row(text):
    row = [Fraction(0)] * 3
    term, sign = "", 1
    for ch in text + "+":
        if ch in "+-":
            if term:
                letter = next(c for c in term if c in "abc")
                coef = term.replace(letter, "") or "1"
                if coef.startswith("/"):
                    coef = "1" + coef
                row["abc".index(letter)] += sign * Fraction(coef)
            term, sign = "", (1 if ch == "+" else -1)
        else:
            term += ch
    return row


def parse_setting(text):
    axes, origin = text.split(";")
    M = [parse_row(r) for r in axes.split(",")]
    o = [Fraction(x) for x in origin.split(",")]
    return M, o


def inverse(m):
    a = [[Fraction(x) for x in row] + [Fraction(int(i == j)) for j in range(3)]
         for i, row in enumerate(m)]
    for c in range(3):
        p = next(r for r in range(c, 3) if a[r][c] != 0)
        a[c], a[p] = a[p], a[c]
        a[c] = [x / a[c][c] for x in a[c]]
        for r in range(3):
            if r != c:
                a[r] = [x - a[r][c] * y for x, y in zip(a[r], a[c])]
    return [row[3:] for row in a]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mulv(a, v):
    return [sum(a[i][k] * v[k] for k in range(3)) for i in range(3)]


def frac1(v):
    return tuple(x - (x.numerator // x.denominator) for x in v)


def group_ops(uni):
    d = spglib.get_magnetic_symmetry_from_database(uni)
    ops = []
    for r, t, s in zip(d["rotations"], d["translations"], d["time_reversals"]):
        t = frac1([Fraction(x).limit_denominator(24) for x in t])
        ops.append((tuple(tuple(int(x) for x in row) for row in r), t, -1 if s else 1))
    ident = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
    ops.sort(key=lambda op: (op[0] != ident or any(op[1]) or op[2] != 1))
    return ops


def text(v):
    return " ".join(str(x) for x in v)


def main():
    print("# Magnetic groups of spglib's database and their operators in new settings")
    print("# (tools/make_magnetic_setting_fixture.py).")
    for uni, settings in GROUPS.items():
        t = spglib.get_magnetic_spacegroup_type(uni)
        ops = group_ops(uni)
        print("group", uni, t["bns_number"], t["type"])
        for r, tr, s in ops:
            print("op", text(x for row in r for x in row), text(tr), s)
        ident = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
        old_points = [tr for r, tr, s in ops if r == ident and s == 1]
        for setting in settings:
            M, o = parse_setting(setting)
            P = [[M[j][i] for j in range(3)] for i in range(3)]
            Pi = inverse(P)
            lattice = set()
            for c in old_points:
                for n in product(range(-2, 3), repeat=3):
                    lattice.add(frac1(mulv(Pi, [c[i] + n[i] for i in range(3)])))
            expected = set()
            for r, tr, s in ops:
                R = [[Fraction(x) for x in row] for row in r]
                Rn = mul(Pi, mul(R, P))
                shift = [tr[i] + mulv(R, o)[i] - o[i] for i in range(3)]
                tn = mulv(Pi, shift)
                for l in lattice:
                    expected.add((tuple(tuple(x for x in row) for row in Rn),
                                  frac1([tn[i] + l[i] for i in range(3)]), s))
            print("setting", setting, len(lattice), len(expected))
            for r, tr, s in sorted(expected):
                print("expect", text(x for row in r for x in row), text(tr), s)


if __name__ == "__main__":
    main()
