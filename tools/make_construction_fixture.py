#!/usr/bin/python3
"""Writes tests/data/symmetry/construction_settings.tsv: for every row of the
setting table, what International Tables give for the group in that setting.

The expected values come from python3-gemmi (Debian), which interprets each
row's Hall symbol on its own: the general multiplicity of the conventional
cell (operators times centring vectors), the number of lattice points, the
crystal system, and the point group and Laue class. The orientation of the
point groups whose symbol depends on it (mm2, -42m, 32, 3m, -3m, -62m) is read
from the rotations gemmi returns: which axis carries the 2-fold, whether the
2-fold along a of hexagonal axes is present.

The row keys (row, number, HM and Hall symbols) are those of the library's
setting table, read once from the tab-separated list given as argument
(columns row, number, hm_symbol, hall_symbol first). Run:

    /usr/bin/python3 tools/make_construction_fixture.py KEYS.tsv \
        > tests/data/symmetry/construction_settings.tsv
"""
import csv
import sys

import gemmi


def rotations(ops):
    """The point-group rotations as tuples of nine integers (row by row)."""
    out = set()
    for op in ops.sym_ops:
        out.add(tuple(v // gemmi.Op.DEN for row in op.rot for v in row))
    return out


def mat(text):
    op = gemmi.Op(text)
    return tuple(v // gemmi.Op.DEN for row in op.rot for v in row)


TWO_X = mat("x,-y,-z")
TWO_Y = mat("-x,y,-z")
TWO_Z = mat("-x,-y,z")
TWO_A_HEX = mat("x-y,-y,-z")      # 2-fold along a, hexagonal axes
MIRROR_A_HEX = mat("-x+y,y,z")    # mirror perpendicular to a, hexagonal axes
HEX_THREE = mat("-y,x-y,z")


def oriented_point_group(pg, rots, lattice):
    hexagonal = HEX_THREE in rots
    if pg == "mm2":
        if TWO_Z in rots:
            return "mm2"
        if TWO_X in rots:
            return "2mm"
        return "m2m"
    if pg == "-42m":
        oriented = "-42m" if TWO_X in rots else "-4m2"
        # A tetragonal C or F cell is turned by 45 degrees from the P or I
        # cell its symbol refers to: its secondary and tertiary directions
        # change places.
        if lattice in "CF":
            oriented = "-4m2" if oriented == "-42m" else "-42m"
        return oriented
    if pg == "-62m":
        return "-62m" if TWO_A_HEX in rots else "-6m2"
    if hexagonal and pg == "32":
        return "321" if TWO_A_HEX in rots else "312"
    if hexagonal and pg == "3m":
        return "3m1" if MIRROR_A_HEX in rots else "31m"
    if hexagonal and pg == "-3m":
        return "-3m1" if TWO_A_HEX in rots else "-31m"
    return pg


def laue_of(pg):
    table = {
        "1": "-1", "-1": "-1",
        "2": "2/m", "m": "2/m", "2/m": "2/m",
        "222": "mmm", "mm2": "mmm", "2mm": "mmm", "m2m": "mmm", "mmm": "mmm",
        "4": "4/m", "-4": "4/m", "4/m": "4/m",
        "422": "4/mmm", "4mm": "4/mmm", "-42m": "4/mmm", "-4m2": "4/mmm",
        "4/mmm": "4/mmm",
        "3": "-3", "-3": "-3",
        "321": "-3m1", "3m1": "-3m1", "-3m1": "-3m1",
        "312": "-31m", "31m": "-31m", "-31m": "-31m",
        "32": "-3m", "3m": "-3m", "-3m": "-3m",
        "6": "6/m", "-6": "6/m", "6/m": "6/m",
        "622": "6/mmm", "6mm": "6/mmm", "-6m2": "6/mmm", "-62m": "6/mmm",
        "6/mmm": "6/mmm",
        "23": "m-3", "m-3": "m-3",
        "432": "m-3m", "-43m": "m-3m", "m-3m": "m-3m",
    }
    return table[pg]


def main():
    keys = list(csv.reader(open(sys.argv[1]), delimiter="\t", quoting=csv.QUOTE_NONE))[1:]
    print("# Row keys of the setting table with the values International Tables give for")
    print("# the group in that setting (python3-gemmi " + gemmi.__version__ +
          ", tools/make_construction_fixture.py).")
    print("# axes: hex for trigonal and hexagonal groups on hexagonal axes, rh on")
    print("# rhombohedral axes, - otherwise.")
    print("\t".join(["row", "number", "hm", "hall", "multiplicity", "lattice_points",
                     "crystal_system", "point_group", "laue", "axes"]))
    for row in keys:
        number = int(row[1])
        hall = row[3]
        ops = gemmi.symops_from_hall(hall)
        ref = gemmi.find_spacegroup_by_number(number)
        rots = rotations(ops)
        pg = oriented_point_group(ref.point_group_hm(), rots, hall.lstrip('-')[0])
        system = ref.crystal_system_str()
        if system in ("trigonal", "hexagonal"):
            axes = "hex" if HEX_THREE in rots else "rh"
        else:
            axes = "-"
        # The group found from the operators must be the row's group type.
        found = gemmi.find_spacegroup_by_ops(ops)
        if found is not None and found.number != number:
            sys.exit("row %s: gemmi finds group %d" % (row[0], found.number))
        mult = len(ops.sym_ops) * len(ops.cen_ops)
        print("\t".join([row[0], row[1], row[2], hall, str(mult), str(len(ops.cen_ops)),
                         system, pg, laue_of(pg), axes]))


if __name__ == "__main__":
    main()
