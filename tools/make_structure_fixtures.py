#!/usr/bin/python3
"""Reference values of the example structures, from python3-gemmi.

For each CIF of tests/data/structures named below it writes, with gemmi's
read_small_structure: the cell, the space-group number, the site
multiplicity of every atom (its sites in the unit cell from
get_all_unit_cell_sites, counted by label) and the cell content per element
(those sites summed by occupancy). The group number is cross-checked with
python3-spglib's get_symmetry_dataset on the expanded cell, made ordered by
keeping one atom per position. The output, tests/data/structures/
gemmi_reference.txt, is committed; the tests never run Python.

Run from the repository root:  /usr/bin/python3 tools/make_structure_fixtures.py
"""
import collections
import os
import sys

import gemmi
import spglib

FILES = ["nacl.cif", "rutile.cif", "spinel.cif", "corundum.cif", "srtio3.cif", "ferropericlase.cif"]
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "structures")


def group_of(st):
    g = st.find_spacegroup()
    if g is None:
        g = gemmi.find_spacegroup_by_name(st.spacegroup_hm)
    return g


def spglib_number(st, sites):
    """Group number of the ordered expanded cell (one atom per position)."""
    positions, numbers = [], []
    for s in sites:
        p = [c % 1.0 for c in (s.fract.x, s.fract.y, s.fract.z)]
        if any(all(min(abs(a - b) % 1.0, 1 - abs(a - b) % 1.0) < 1e-4 for a, b in zip(p, q)) for q in positions):
            continue
        positions.append(p)
        numbers.append(s.element.atomic_number)
    c = st.cell
    lattice = c.orth.mat.transpose().tolist()  # rows: the cell edges
    dataset = spglib.get_symmetry_dataset((lattice, positions, numbers), symprec=1e-3)
    return dataset["number"]


def main():
    out = ["# Reference values of the example structures, written by tools/make_structure_fixtures.py",
           "# with python3-gemmi " + gemmi.__version__ + " (read_small_structure) and checked with",
           "# python3-spglib " + spglib.__version__ + ". Lines:",
           "#   cell <file> a b c alpha beta gamma <group number>",
           "#   site <file> <label> <multiplicity>",
           "#   content <file> <element> <atoms in the cell>"]
    for name in FILES:
        st = gemmi.read_small_structure(os.path.join(HERE, name))
        g = group_of(st)
        st.spacegroup_hm = g.hm  # make the expansion use the group found
        sites = st.get_all_unit_cell_sites()
        n_spglib = spglib_number(st, sites)
        if n_spglib != g.number:
            sys.exit(f"{name}: gemmi gives group {g.number}, spglib {n_spglib}")
        c = st.cell
        out.append(f"cell {name} {c.a:.6f} {c.b:.6f} {c.c:.6f} {c.alpha:.6f} {c.beta:.6f} {c.gamma:.6f} {g.number}")
        mult = collections.Counter(s.label for s in sites)
        for site in st.sites:
            out.append(f"site {name} {site.label} {mult[site.label]}")
        content = collections.defaultdict(float)
        for s in sites:
            content[s.element.name] += s.occ
        for element in sorted(content):
            out.append(f"content {name} {element} {content[element]:.6f}")
    with open(os.path.join(HERE, "gemmi_reference.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
