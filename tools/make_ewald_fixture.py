#!/usr/bin/python3
"""Ewald energies of a few point-charge crystals from pymatgen's
EwaldSummation, an independent implementation, for the tests of the Ewald sum.

Writes tests/data/bonds/ewald_pymatgen.txt: per structure its cell, every
point charge of the cell (fractional position and charge) and the total
energy divided by the number of point charges, in eV. pymatgen adds the
neutralising-background term of a charged cell, as our sum does.

Run: /usr/bin/python3 tools/make_ewald_fixture.py > tests/data/bonds/ewald_pymatgen.txt
"""
import math

from pymatgen.analysis.ewald import EwaldSummation
from pymatgen.core import Lattice, Structure


def cubic(group, a, species, coords, charges):
    s = Structure.from_spacegroup(group, Lattice.cubic(a), species, coords)
    s.add_oxidation_state_by_element(charges)
    return s


def structures():
    yield "NaCl", cubic("Fm-3m", 5.64, ["Na", "Cl"], [[0, 0, 0], [0.5, 0.5, 0.5]],
                        {"Na": 1, "Cl": -1})
    # The primitive rhombohedral cell of the same crystal: a / sqrt(2), 60 degrees.
    ap = 5.64 / math.sqrt(2.0)
    prim = Structure(Lattice.from_parameters(ap, ap, ap, 60, 60, 60), ["Na", "Cl"],
                     [[0, 0, 0], [0.5, 0.5, 0.5]])
    prim.add_oxidation_state_by_element({"Na": 1, "Cl": -1})
    yield "NaCl-primitive", prim
    yield "CsCl", cubic("Pm-3m", 4.12, ["Cs", "Cl"], [[0, 0, 0], [0.5, 0.5, 0.5]],
                        {"Cs": 1, "Cl": -1})
    yield "MgO", cubic("Fm-3m", 4.212, ["Mg", "O"], [[0, 0, 0], [0.5, 0.5, 0.5]],
                       {"Mg": 2, "O": -2})
    rutile = Structure.from_spacegroup("P4_2/mnm", Lattice.tetragonal(4.594, 2.959),
                                       ["Ti", "O"], [[0, 0, 0], [0.305, 0.305, 0]])
    rutile.add_oxidation_state_by_element({"Ti": 4, "O": -2})
    yield "rutile", rutile
    # Spinel MgAl2O4 (a = 8.0832, x(O) = 0.2624 in origin choice 2), written in
    # origin choice 1, which pymatgen's F d -3 m uses: Mg 0, Al 5/8, O x + 1/8.
    spinel = Structure.from_spacegroup(227, Lattice.cubic(8.0832), ["Mg", "Al", "O"],
                                       [[0, 0, 0], [0.625, 0.625, 0.625],
                                        [0.3874, 0.3874, 0.3874]])
    spinel.add_oxidation_state_by_element({"Mg": 2, "Al": 3, "O": -2})
    yield "spinel", spinel
    yield "NaCl-charged", cubic("Fm-3m", 5.64, ["Na", "Cl"], [[0, 0, 0], [0.5, 0.5, 0.5]],
                                {"Na": 1.5, "Cl": -1})


def main():
    for name, s in structures():
        e = EwaldSummation(s, acc_factor=16.0)
        lat = s.lattice
        print("structure", name)
        print("cell %.10f %.10f %.10f %.10f %.10f %.10f" % (lat.a, lat.b, lat.c, lat.alpha,
                                                            lat.beta, lat.gamma))
        for site in s:
            x, y, z = (c % 1.0 for c in site.frac_coords)
            print("site %.8f %.8f %.8f %g" % (x, y, z, site.specie.oxi_state))
        print("energy %.8f" % (e.total_energy / len(s)))
        print("end")


if __name__ == "__main__":
    main()
