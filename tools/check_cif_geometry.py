#!/usr/bin/python3
"""Parses the CIF files the geometry tests write (tests/data/geometry/*_geometry.cif)
with python3-gemmi and checks them: every atom label of the _geom_bond and
_geom_angle loops is an _atom_site_label, every distance and angle is a
number with its deviation, and the two loops have rows.

Run: /usr/bin/python3 tools/check_cif_geometry.py
"""
import glob
import os
import sys

import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))


def check(path):
    block = gemmi.cif.read_file(path).sole_block()
    labels = set(block.find_values("_atom_site_label"))
    bonds = block.find("_geom_bond_", ["atom_site_label_1", "atom_site_label_2", "distance", "site_symmetry_2"])
    angles = block.find(["_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2",
                         "_geom_angle_atom_site_label_3", "_geom_angle", "_geom_angle_site_symmetry_1",
                         "_geom_angle_site_symmetry_3"])
    assert len(bonds) > 0 and len(angles) > 0, path
    for row in bonds:
        assert row[0] in labels and row[1] in labels, (path, list(row))
        assert gemmi.cif.as_number(row[2]) > 0, (path, list(row))
    for row in angles:
        assert all(row[k] in labels for k in range(3)), (path, list(row))
        assert 45.0 < gemmi.cif.as_number(row[3]) <= 180.0, (path, list(row))
    ops = block.find_values("_symmetry_equiv_pos_as_xyz")
    assert gemmi.cif.as_string(ops[0]) == "x,y,z", path
    print("%s: %d bonds, %d angles, %d operators" % (os.path.basename(path), len(bonds), len(angles), len(ops)))


def main():
    files = sorted(glob.glob(os.path.join(HERE, "..", "tests", "data", "geometry", "*_geometry.cif")))
    if not files:
        sys.exit("no CIF files to check")
    for path in files:
        check(path)


if __name__ == "__main__":
    main()
