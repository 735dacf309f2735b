#!/usr/bin/python3
"""Times the neighbour search of two peers on the structures of the
neighbour-search benchmark (bench/data/srtio3_*.txt, cut-off 3.5 A):
python3-gemmi's NeighborSearch (populate, then find_site_neighbors for every
site) and python3-pymatgen's Structure.get_all_neighbors; checks that both
find as many neighbours of every atom as pymatgen's reference count; runs
bench_neighbour_search on the same files when its path is given and prints
the times with the ratios (peer time / our time).

gemmi reports each site at its nearest image only, so it is given the
structure repeated along each axis until the lattice-plane spacings exceed
twice the cut-off (the sites of the original cell are queried); the copies
are built before the timing, which covers populate and the queries.

  /usr/bin/python3 tools/time_neighbour_search.py [build/release/bench/bench_neighbour_search]
"""
import json
import math
import subprocess
import sys
import timeit
from pathlib import Path

import gemmi
import numpy as np
from pymatgen.core import Lattice, Structure

CUTOFF = 3.5
DATA = Path(__file__).resolve().parent.parent / "bench" / "data"
CASES = [("srtio3_2x1x1.txt", "10"), ("srtio3_3x3x3.txt", "135"), ("srtio3_6x6x6.txt", "1080")]


def read(path):
    cell, atoms = None, []
    for line in path.read_text().splitlines():
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        if w[0] == "cell":
            cell = tuple(map(float, w[1:7]))
        elif w[0] == "atom":
            atoms.append((w[1], w[2], tuple(map(float, w[3:6]))))
    return cell, atoms


def pymatgen_counts(cell, atoms):
    s = Structure(Lattice.from_parameters(*cell), [a[1] for a in atoms], [a[2] for a in atoms])
    return s, [len(n) for n in s.get_all_neighbors(CUTOFF)]


def gemmi_structure(cell, atoms):
    """The structure repeated for gemmi, and the sites of the file's atoms."""
    base = gemmi.UnitCell(*cell)
    rec = base.reciprocal()
    reps = [max(1, math.ceil(2.0 * CUTOFF * r)) + (1 if 2.0 * CUTOFF * r >= 1 else 0)
            for r in (rec.a, rec.b, rec.c)]
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(cell[0] * reps[0], cell[1] * reps[1], cell[2] * reps[2], *cell[3:])
    st.spacegroup_hm = "P 1"
    for label, el, x in atoms:
        for i in range(reps[0]):
            for j in range(reps[1]):
                for k in range(reps[2]):
                    site = gemmi.SmallStructure.Site()
                    site.label, site.type_symbol, site.occ = label, el, 1.0
                    site.fract = gemmi.Fractional((x[0] + i) / reps[0], (x[1] + j) / reps[1], (x[2] + k) / reps[2])
                    st.add_site(site)
    st.setup_cell_images()
    n = reps[0] * reps[1] * reps[2]
    return st, st.sites[::n], reps  # the copy (0, 0, 0) of each atom


def gemmi_search(st, queried):
    """Counts of neighbours within the cut-off of the queried sites."""
    ns = gemmi.NeighborSearch(st, CUTOFF).populate()
    return [len(ns.find_site_neighbors(site, 0.001, CUTOFF)) for site in queried]


def gemmi_time(st, queried):
    timer = timeit.Timer(lambda: gemmi_search(st, queried))
    n, _ = timer.autorange()
    return min(timer.repeat(repeat=3, number=n)) / n * 1e6


def pymatgen_time(s):
    timer = timeit.Timer(lambda: s.get_all_neighbors(CUTOFF))
    n, _ = timer.autorange()
    return min(timer.repeat(repeat=3, number=n)) / n * 1e6


def ours_microseconds(binary):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            times[b["run_name"]] = b["cpu_time"]  # microseconds (the benchmarks' unit)
    return times


def main():
    ours = ours_microseconds(sys.argv[1]) if len(sys.argv) > 1 else {}
    for name, size in CASES:
        cell, atoms = read(DATA / name)
        s, want = pymatgen_counts(cell, atoms)
        st, queried, reps = gemmi_structure(cell, atoms)
        got = gemmi_search(st, queried)
        if got != want:
            bad = [i for i in range(len(want)) if got[i] != want[i]]
            sys.exit("%s: gemmi and pymatgen disagree on %d atoms" % (name, len(bad)))
        g, p = gemmi_time(st, queried), pymatgen_time(s)
        line = "%-18s %5d atoms %6d neighbours  gemmi %10.1f us (%dx%dx%d)  pymatgen %10.1f us" % (
            name, len(atoms), sum(want), g, *reps, p)
        for variant in ("Calc_Distances_Angles", "Fill_Coordination_Table"):
            key = "BM_%s/%s" % (variant, size)
            if key in ours:
                line += "\n    %-24s %10.1f us  gemmi/ours %6.1f  pymatgen/ours %6.1f" % (
                    variant, ours[key], g / ours[key], p / ours[key])
        print(line)
    if ours:
        for variant in ("Calc_Distances_Angles", "Fill_Coordination_Table"):
            a, b = ours.get("BM_%s/135" % variant), ours.get("BM_%s/1080" % variant)
            if a and b:
                print("%s: 135 -> 1080 atoms (x8) takes x%.1f" % (variant, b / a))


if __name__ == "__main__":
    main()
