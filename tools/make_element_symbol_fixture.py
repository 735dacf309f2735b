#!/usr/bin/python3
"""Writes tests/data/symmetry/element_symbols.tsv: every operator of five
space groups analysed by python3-cctbx's sgtbx (rotation type, axis
direction and sense; intrinsic part of the translation; a point of the
element), the independent reference of the symmetry-element symbols.

Run once from the repository root: /usr/bin/python3 tools/make_element_symbol_fixture.py
Operators are brought into [0, 1) before the analysis, as the library's
groups hold them. Columns: group symbol, operator, rotation (9 integers,
row by row), translation, rotation type, axis direction, sense, intrinsic
part, origin shift (a point of the element); vectors as fractions.
"""
from fractions import Fraction

from cctbx import sgtbx

GROUPS = [("P 1 21/c 1", "P 1 21/c 1"), ("P n m a", "P n m a"), ("P 42/m n m", "P 42/m n m"),
          ("P 63/m m c", "P 63/m m c"), ("F d -3 m", "F d -3 m :2")]


def fractions(tr):
    return ",".join(str(Fraction(n, tr.den())) for n in tr.num())


def main():
    lines = []
    for name, symbol in GROUPS:
        group = sgtbx.space_group_info(symbol).group()
        for op in group.all_ops():
            op = op.mod_positive()
            r = op.r()
            info = r.info()
            t_info = sgtbx.translation_part_info(op)
            rotation = " ".join(str(v) for v in r.num())
            lines.append("\t".join([
                name, op.as_xyz(), rotation, fractions(op.t()), str(info.type()),
                ",".join(str(v) for v in info.ev()), str(info.sense()),
                fractions(t_info.intrinsic_part()), fractions(t_info.origin_shift())]))
    with open("tests/data/symmetry/element_symbols.tsv", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
