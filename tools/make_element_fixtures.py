#!/usr/bin/python3
"""Writes the gemmi fixtures of the element and scattering tables.

Run once, offline, with Debian's python3-gemmi (not a dependency of the
project or of its tests):

    /usr/bin/python3 tools/make_element_fixtures.py tests/data/tables

Writes two tab-separated files with a header line:

  gemmi_elements.tsv  z, symbol: gemmi's element list for atomic numbers 1 to
                      103, symbols upper-cased as the element table holds them.
  gemmi_it92.tsv      symbol, z, a1..a4, b1..b4, c: the rows of International
                      Tables Vol. C Table 6.1.1.4 that gemmi carries (its IT92
                      table, neutral atoms; this gemmi gives no ion rows), each
                      coefficient as the shortest decimal of its 32-bit real,
                      symbols lower-cased as the X-ray table writes them.
"""
import os
import sys

import gemmi
import numpy


def main(out_dir):
    with open(os.path.join(out_dir, "gemmi_elements.tsv"), "w") as f:
        f.write("z\tsymbol\n")
        for z in range(1, 104):
            f.write("%d\t%s\n" % (z, gemmi.Element(z).name.upper()))
    with open(os.path.join(out_dir, "gemmi_it92.tsv"), "w") as f:
        f.write("symbol\tz\ta1\ta2\ta3\ta4\tb1\tb2\tb3\tb4\tc\n")
        for z in range(1, 119):
            element = gemmi.Element(z)
            coefs = element.it92
            if coefs is None:
                continue
            values = [numpy.format_float_positional(numpy.float32(v), unique=True, trim="-")
                      for v in coefs.get_coefs()]
            f.write("%s\t%d\t%s\n" % (element.name.lower(), z, "\t".join(values)))


if __name__ == "__main__":
    main(sys.argv[1])
