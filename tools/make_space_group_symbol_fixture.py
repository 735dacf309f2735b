#!/usr/bin/python3
"""Writes the expected groups of space-group symbols as other programs spell them.

Run once, offline, with Debian's python3-gemmi (not a dependency of the
project or of its tests), from the top of the tree:

    /usr/bin/python3 tools/make_space_group_symbol_fixture.py

It reads the rows of the setting table from
tests/data/symmetry/setting_operators.tsv and writes two files:

tests/data/symmetry/hm_aliases.tsv: the Hermann-Mauguin symbols that
International Tables print since 2002 where the table keeps the older
spelling (the e glide of groups 39, 41, 64, 67 and 68 in the six axis
settings, and B b m b of group 66), each compact, spaced, in upper case and,
for the centrosymmetric groups, as the full symbol, with the origin choices
of group 68. Columns: spelling, group number, the table's symbol of the row
with the same operators as the program writes it (lower case after the
lattice letter up to a ":"), centring vectors, operators. gemmi reads a
symbol without origin choice as origin choice 1; the table means choice 2,
so such a spelling is looked up with ":2".

tests/data/symmetry/hall_symbols.tsv: every Hall symbol of gemmi's table
once. Columns: number, gemmi's HM symbol, Hall symbol, the same without
blanks, the program's spelling of the first table row with the same
operators (blank when no row has them), centring vectors, operators.

Centring vectors and operators as in setting_operators.tsv: translations in
24ths of a cell edge, one operator per coset of the lattice translations
(the representative with the smallest translation), the rotation written
row by row with one character per element from "-0+".
"""
import os
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_symmetry_fixture import DEN, group_ops  # noqa: E402

SETTINGS = "tests/data/symmetry/setting_operators.tsv"

# International Tables, in the axis settings abc, ba-c, cab, -cba, bca,
# a-cb; a symbol two settings share is written once.
E_SYMBOLS = {
    39: ["Aem2", "Bme2", "B2em", "C2me", "Cm2e", "Ae2m"],
    41: ["Aea2", "Bbe2", "B2eb", "C2ce", "Cc2e", "Ae2a"],
    64: ["Cmce", "Ccme", "Aema", "Aeam", "Bbem", "Bmeb"],
    66: ["Bbmb"],
    67: ["Cmme", "Aemm", "Bmem"],
    68: ["Ccce", "Aeaa", "Bbeb"],
}
TWO_ORIGINS = {68}


def texts(ops):
    cen, reps = group_ops(ops)
    cen_text = ";".join(" ".join(str(x) for x in c) for c in cen)
    ops_text = ";".join(f"{code} {t[0]} {t[1]} {t[2]}" for code, t in sorted(reps.items()))
    return cen_text, ops_text


def op_set(ops):
    return frozenset((tuple(tuple(r) for r in o.rot), tuple(t % DEN for t in o.tran)) for o in ops)


def program_spelling(hm):
    colon = hm.find(":")
    end = len(hm) if colon < 0 else colon
    return hm[0] + hm[1:end].lower() + hm[end:]


def table_rows():
    rows = {}
    with open(SETTINGS, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            key = op_set(gemmi.symops_from_hall(fields[3]))
            rows.setdefault(key, program_spelling(fields[2]))  # the first row
    return rows


def spaced(compact):
    return " ".join(compact)


def full_symbol(compact, ops):
    """The full symbol of a centrosymmetric orthorhombic group: 2 along an
    axis where a rotation without screw part exists, else 21."""
    parts = []
    for axis in range(3):
        pure = False
        for op in ops:
            diag = [op.rot[i][i] for i in range(3)]
            is_two = all(op.rot[i][j] == 0 for i in range(3) for j in range(3) if i != j) and \
                diag[axis] == DEN and diag.count(-DEN) == 2
            if is_two and op.tran[axis] % DEN == 0:
                pure = True
        parts.append(("2" if pure else "21") + "/" + compact[axis + 1])
    return compact[0] + " " + " ".join(parts)


def main():
    rows = table_rows()
    with open("tests/data/symmetry/hm_aliases.tsv", "w", encoding="utf-8") as out:
        for number, symbols in E_SYMBOLS.items():
            for compact in symbols:
                for suffix in ([":1", ":2", ""] if number in TWO_ORIGINS else [""]):
                    name = compact + (suffix or (":2" if number in TWO_ORIGINS else ""))
                    sg = gemmi.find_spacegroup_by_name(name)
                    if sg is None or sg.number != number:
                        raise SystemExit(f"{name}: not group {number} for gemmi")
                    ops = sg.operations()
                    hm = rows.get(op_set(ops))
                    if hm is None:
                        raise SystemExit(f"{name}: no table row with its operators")
                    spellings = [compact + suffix, spaced(compact) + suffix,
                                 spaced(compact).upper() + suffix]
                    if sg.is_centrosymmetric():
                        spellings.append(full_symbol(compact, ops) + suffix)
                    cen_text, ops_text = texts(ops)
                    for s in spellings:
                        out.write(f"{s}\t{number}\t{hm}\t{cen_text}\t{ops_text}\n")

    seen = set()
    with open("tests/data/symmetry/hall_symbols.tsv", "w", encoding="utf-8") as out:
        for sg in gemmi.spacegroup_table():
            if sg.hall in seen:
                continue
            seen.add(sg.hall)
            ops = gemmi.symops_from_hall(sg.hall)
            cen_text, ops_text = texts(ops)
            hm = rows.get(op_set(ops), "")
            compact = sg.hall.replace(" ", "")
            out.write(f"{sg.number}\t{sg.xhm()}\t{sg.hall}\t{compact}\t{hm}\t{cen_text}\t{ops_text}\n")


if __name__ == "__main__":
    main()
