#!/usr/bin/python3
"""Writes the full Hermann-Mauguin symbol of every tabulated setting.

Run once, offline, with Debian's python3-spglib and python3-gemmi (neither a
dependency of the project or of its tests), from the top of the tree:

    /usr/bin/python3 tools/make_full_symbol_fixture.py

For each of spglib's 530 Hall numbers it writes one line of
tests/data/symmetry/full_symbols.tsv: the full symbol as spglib gives it
(international_full, screw axes written "2_1", International Tables' e
glides), with the extension the library's settings table uses for the
setting (":1" for the first of two origins, ":R" for rhombohedral axes;
spglib's full symbol is the same for both origins and both axes); the group
number; the rows of the settings table (1-based, "," between them) whose
operators, expanded by gemmi from their Hall symbols, are those of the Hall
number in spglib's database; and the library's spelling of their
Hermann-Mauguin symbols (lower case after the lattice letter), "|" between
them. Six e-glide full symbols name two settings each ("C 2/m 2/m 2/e" is
C m m a and C m m b); as International Tables do, the symbol names the
first of them, and its later line gives that setting's rows and names, with
a fifth column "shared". The script stops when no row holds a setting's
operators.
"""
import os
import sys

import gemmi
import numpy as np
import spglib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_setting_files import library_symbol, operator_set, table_rows  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "symmetry", "full_symbols.tsv")


def database_ops(hall_number):
    data = spglib.get_symmetry_from_database(hall_number)
    den = gemmi.Op.DEN
    return frozenset((tuple(tuple(int(v) * den for v in row) for row in r),
                      tuple(int(round(x * den)) % den for x in t))
                     for r, t in zip(data["rotations"], np.array(data["translations"]) % 1.0))


def extension(choice):
    if choice[:1] == "1":
        return ":1"
    if choice == "R":
        return ":R"
    return ""


def main():
    rows = table_rows()
    row_ops = [operator_set(gemmi.symops_from_hall(hall)) for _, _, hall in rows]
    lines = []
    first = {}  # full symbol -> the rows and names of its first setting
    for hall_number in range(1, 531):
        t = spglib.get_spacegroup_type(hall_number)
        ops = database_ops(hall_number)
        matches = [i for i, (n, _, _) in enumerate(rows) if n == t["number"] and row_ops[i] == ops]
        if not matches:
            sys.exit(f"Hall number {hall_number}: no row holds the operators of {t['hall_symbol']}")
        symbol = t["international_full"] + extension(t["choice"])
        fields = [str(t["number"]), ",".join(str(i + 1) for i in matches),
                  "|".join(library_symbol(rows[i][1]) for i in matches)]
        if symbol in first:
            lines.append("\t".join([symbol] + first[symbol] + ["shared"]))
            continue
        first[symbol] = fields
        lines.append("\t".join([symbol] + fields))
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
