#!/usr/bin/python3
"""Bond-valence sums of rutile from python3-pymatgen's calculate_bv_sum.

    /usr/bin/python3 tools/make_bv_sum_fixture.py > tests/data/bonds/bvs_rutile_pymatgen.txt

Rutile, P 42/m n m, a 4.594, c 2.959 A, O x 0.305 (after Baur and Khan,
Acta Cryst. B27 (1971) 2133), neighbours within 3.0 A. pymatgen derives
R = 1.81438 A for Ti-O with b = 0.31 A; the test gives the same pair as the
user line "TI+4 O-2 1.81438 0.31". pymatgen signs the anion's sum negative;
the fixture holds the magnitude.
"""
from pymatgen.analysis.bond_valence import calculate_bv_sum
from pymatgen.core import Lattice, Structure

s = Structure.from_spacegroup("P4_2/mnm", Lattice.tetragonal(4.594, 2.959), ["Ti", "O"],
                              [[0, 0, 0], [0.305, 0.305, 0]])
print("# site\tbond-valence sum (python3-pymatgen calculate_bv_sum, 3.0 A)")
for label, i in (("Ti1", 0), ("O1", 2)):
    print(f"{label}\t{abs(calculate_bv_sum(s[i], s.get_neighbors(s[i], 3.0))):.6f}")
