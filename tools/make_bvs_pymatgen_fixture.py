#!/usr/bin/python3
"""Writes the Pauling electronegativities of python3-pymatgen for Z 1 to 108.

    /usr/bin/python3 tools/make_bvs_pymatgen_fixture.py > tests/data/tables/bvs_pymatgen_electronegativity.tsv

One line per element: atomic number, symbol, Element.X ("none" where pymatgen
has no value). The tests compare the electronegativity table with it.
"""
import math
import warnings

from pymatgen.core.periodic_table import Element

warnings.simplefilter("ignore")
print("# Z\tsymbol\tX (python3-pymatgen Element.X)")
for z in range(1, 109):
    e = Element.from_Z(z)
    x = e.X
    print(f"{z}\t{e.symbol}\t{'none' if math.isnan(x) else repr(x)}")
