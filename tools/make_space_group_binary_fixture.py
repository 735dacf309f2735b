#!/usr/bin/python3
"""Writes the record lengths of the binary form of F m -3 m as SciPy reads them.

Run once, offline, with Debian's python3-scipy and python3-numpy (neither is a
dependency of the project or of its tests), on the file that the test
test_symmetry_space_group_binary writes into its working directory:

    /usr/bin/python3 tools/make_space_group_binary_fixture.py \
        build/release/tests/fm-3m_group.bin \
        > tests/data/symmetry/fm-3m_binary_records.txt

scipy.io.FortranFile reads the sequential unformatted records (4-byte
little-endian length before and after each) independently of the library's
reader. Besides the length of every record, the file gives a few values read
from the records with NumPy types: the group number and lattice-point count
of record 1, the multiplicity that ends record 1, and the orbit count.
"""
import sys

import numpy as np
from scipy.io import FortranFile

HEAD_TEXTS = 20 + 16 + 12 + 5 + 5 + 5 + 90  # HM .. setting type


def main(path):
    records = []
    with FortranFile(path, "r", header_dtype=np.dtype("<u4")) as f:
        while True:
            try:
                records.append(f.read_record(np.uint8))
            except (TypeError, ValueError):  # end of file
                break
    head = records[0].tobytes()
    number = int(np.frombuffer(head[0:4], "<i4")[0])
    at = 4 + HEAD_TEXTS + 4 + 1 + 2
    lattice_points = int(np.frombuffer(head[at:at + 4], "<i4")[0])
    multiplicity = int(np.frombuffer(head[len(head) - 8:len(head) - 4], "<i4")[0])
    orbit_record = 1 + 2 * multiplicity + 1
    orbits = int(np.frombuffer(records[orbit_record].tobytes(), "<i4")[0])
    print("# Records of the binary form of F m -3 m, read by scipy.io.FortranFile")
    print("# (tools/make_space_group_binary_fixture.py).")
    print("group_number", number)
    print("lattice_points", lattice_points)
    print("multiplicity", multiplicity)
    print("orbits", orbits)
    for r in records:
        print("record", len(r))


if __name__ == "__main__":
    main(sys.argv[1])
