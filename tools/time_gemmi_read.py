#!/usr/bin/python3
"""Times python3-gemmi on the structure-reading benchmark's file:
read_small_structure followed by get_all_unit_cell_sites, as
bench/read_structure_file.cpp reads and expands it. Prints the best mean
time of one reading in microseconds.

  /usr/bin/python3 tools/time_gemmi_read.py [file]
"""
import os
import sys
import timeit

import gemmi

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "tests", "data", "structures", "bench_p21c.cif")


def read():
    st = gemmi.read_small_structure(path)
    return len(st.get_all_unit_cell_sites())


sites = read()
number = 200
best = min(timeit.repeat(read, number=number, repeat=7)) / number
print(f"gemmi {best * 1e6:.1f} us ({sites} sites in the cell)")
