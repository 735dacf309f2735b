#!/usr/bin/python3
"""Writes the groups of the tabulated Hall symbols with a change of basis.

Run once, offline, with Debian's python3-gemmi (not a dependency of the
project or of its tests), from the top of the tree:

    /usr/bin/python3 tools/make_hall_shift_fixture.py

For every Hall symbol of the library's settings table (once each) and each
origin shift v of (3 0 0), (0 3 0), (0 0 3) and (1 1 1) twelfths, it writes
one line of tests/data/symmetry/hall_shifts.tsv: the table's Hall symbol;
v ("3 0 0"); the symbol with its change of basis, "-P 2ybc (3 0 0)" (for a
symbol that has one already, "P 31 2c (0 0 1)", the two shifts are added
into one, as one origin shift after another is); then the group gemmi
expands from that symbol, in the columns of setting_operators.tsv:
centring vectors ("0 0 0;12 12 0"), and one operator per coset of the
lattice translations ("R t1 t2 t3;...", the rotation row by row from "-0+",
translations in 24ths).
"""
import os
import re
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_setting_files import table_rows  # noqa: E402
from make_symmetry_fixture import group_ops  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "symmetry", "hall_shifts.tsv")
SHIFTS = [(3, 0, 0), (0, 3, 0), (0, 0, 3), (1, 1, 1)]


def shifted_symbol(hall, shift):
    m = re.match(r"^(.*) \(([-\d ]+)\)$", hall)
    base, given = (m.group(1), [int(x) for x in m.group(2).split()]) if m else (hall, [0, 0, 0])
    total = [g + s for g, s in zip(given, shift)]
    return f"{base} ({total[0]} {total[1]} {total[2]})"


def main():
    seen = set()
    lines = []
    for _, _, hall in table_rows():
        if hall in seen:
            continue
        seen.add(hall)
        for shift in SHIFTS:
            symbol = shifted_symbol(hall, shift)
            cen, reps = group_ops(gemmi.symops_from_hall(symbol))
            cen_text = ";".join(" ".join(str(x) for x in c) for c in cen)
            ops_text = ";".join(f"{code} {t[0]} {t[1]} {t[2]}" for code, t in sorted(reps.items()))
            lines.append(f"{hall}\t{shift[0]} {shift[1]} {shift[2]}\t{symbol}\t{cen_text}\t{ops_text}")
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
