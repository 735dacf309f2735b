#!/usr/bin/python3
"""Writes the letters, multiplicities and representative triplets of the
special Wyckoff positions, for the test of the Wyckoff-position report.

Run once, offline (the project never reads the shared data at build, test
or run time):

    /usr/bin/python3 tools/make_wyckoff_report_fixture.py \
        ../shared/data/space-groups/wyckoff_positions.tsv \
        > tests/data/symmetry/wyckoff_letters.tsv

The source lists each special position of the tabulated settings with its
Wyckoff letter (International Tables for Crystallography, Vol. A) and its
multiplicity in the conventional cell, computed with gemmi and checked
against cctbx. Output: tab-separated key (HM symbol, upper case), letter,
multiplicity and triplet, in the order of the source.
"""
import csv
import sys


def main(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    print("key\tletter\tmultiplicity\ttriplet")
    for r in rows:
        print("\t".join((r["key"], r["letter"], r["multiplicity"], r["triplet"])))


if __name__ == "__main__":
    main(sys.argv[1])
