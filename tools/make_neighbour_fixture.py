#!/usr/bin/python3
"""Distances to all neighbours within 4.0 A, from two independent libraries.

Writes tests/data/geometry/neighbour_peers.txt: for each structure its cell,
space group and asymmetric atoms, then for every asymmetric atom the sorted
distances to all its neighbours in the infinite crystal as
python3-pymatgen (Structure.get_all_neighbors) and python3-gemmi
(NeighborSearch over a SmallStructure) find them.

gemmi's NeighborSearch reports each site of the cell once, at its nearest
image, and near the faces of the cell it was seen to miss images; so the
structure given to it is a supercell whose lattice-plane spacings are beyond
twice the cut-off plus two cells, and each atom is queried in its middle copy,
where the whole sphere of neighbours lies inside the supercell.

Structures (parameters of the cited determinations; the P -1 structure is a
synthetic test structure with cell angles far from 90 degrees):
  NaCl    Fm-3m, a = 5.64 A (R. W. G. Wyckoff, Crystal Structures, vol. 1, 1963)
  rutile  P4_2/mnm, a = 4.594, c = 2.959 A, O x = 0.305 (S. C. Abrahams and
          J. L. Bernstein, J. Chem. Phys. 55, 3206 (1971))
  SrTiO3  Pm-3m, a = 3.905 A (Y. A. Abramov et al., Acta Cryst. B51, 942 (1995))
  P-1     a Niggli-reduced triclinic cell with four general atoms, and the same
          crystal in an oblique cell of its lattice (unimodular matrix OBLIQUE).

Run: /usr/bin/python3 tools/make_neighbour_fixture.py
"""
import math
import os

import gemmi
import numpy as np
from pymatgen.core import Lattice, Structure

CUTOFF = 4.0
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "geometry", "neighbour_peers.txt")

# Rows: the new axes in the old ones (a' = a + 2b + 3c, ...); determinant +1.
OBLIQUE = np.array([[1, 2, 3], [0, 1, 2], [1, 1, 2]])

TRICLINIC_CELL = (5.3, 6.1, 7.4, 70.0, 75.0, 65.0)
TRICLINIC_ATOMS = [
    ("Si1", "Si", (0.41, 0.03, 0.22)),
    ("Si2", "Si", (0.88, 0.38, 0.27)),
    ("O1", "O", (0.94, 0.22, 0.80)),
    ("O2", "O", (0.38, 0.37, 0.33)),
]


def oblique_structure():
    """The triclinic structure in the cell whose axes are the rows of OBLIQUE."""
    lat = Lattice.from_parameters(*TRICLINIC_CELL)
    new = Lattice(OBLIQUE @ lat.matrix)
    inv_t = np.linalg.inv(OBLIQUE).T
    atoms = []
    for label, el, x in TRICLINIC_ATOMS:
        xn = inv_t @ np.array(x)
        atoms.append((label, el, tuple(float(v) for v in xn)))
    return new.parameters, atoms


STRUCTURES = [
    ("NaCl", (5.64, 5.64, 5.64, 90, 90, 90), "F m -3 m",
     [("Na", "Na", (0, 0, 0)), ("Cl", "Cl", (0.5, 0.5, 0.5))]),
    ("rutile", (4.594, 4.594, 2.959, 90, 90, 90), "P 42/m n m",
     [("Ti", "Ti", (0, 0, 0)), ("O", "O", (0.305, 0.305, 0))]),
    ("SrTiO3", (3.905, 3.905, 3.905, 90, 90, 90), "P m -3 m",
     [("Sr", "Sr", (0, 0, 0)), ("Ti", "Ti", (0.5, 0.5, 0.5)), ("O", "O", (0.5, 0.5, 0))]),
    ("triclinic", TRICLINIC_CELL, "P -1", TRICLINIC_ATOMS),
]


def pymatgen_distances(cell, hm, atoms):
    lat = Lattice.from_parameters(*cell)
    s = Structure.from_spacegroup(hm, lat, [a[1] for a in atoms], [a[2] for a in atoms],
                                  site_properties={"label": [a[0] for a in atoms]})
    nbs = s.get_all_neighbors(CUTOFF)
    out = {}
    for label, _, x in atoms:
        # The site of the cell at the asymmetric position itself.
        for i, site in enumerate(s):
            d = np.array(site.frac_coords) - np.array(x)
            if site.properties["label"] == label and np.allclose(d - np.round(d), 0, atol=1e-6):
                out[label] = sorted(n.nn_distance for n in nbs[i])
                break
        else:
            raise RuntimeError("no site for " + label)
    return out


def gemmi_distances(cell, hm, atoms):
    base = gemmi.UnitCell(*cell)
    # Plane spacings of the cell: 1/a*, 1/b*, 1/c*.
    rec = base.reciprocal()
    spacing = [1.0 / rec.a, 1.0 / rec.b, 1.0 / rec.c]
    reps = [math.ceil(2.0 * CUTOFF / s) + 2 for s in spacing]
    mid = [r // 2 for r in reps]
    st = gemmi.SmallStructure()
    st.cell = base
    st.spacegroup_hm = hm
    for label, el, x in atoms:
        site = gemmi.SmallStructure.Site()
        site.label, site.type_symbol, site.element = label, el, gemmi.Element(el)
        site.fract, site.occ = gemmi.Fractional(*x), 1.0
        st.add_site(site)
    st.setup_cell_images()
    cell_sites = st.get_all_unit_cell_sites()
    sup = gemmi.SmallStructure()
    sup.cell = gemmi.UnitCell(cell[0] * reps[0], cell[1] * reps[1], cell[2] * reps[2], *cell[3:])
    sup.spacegroup_hm = "P 1"
    for s in cell_sites:
        for i in range(reps[0]):
            for j in range(reps[1]):
                for k in range(reps[2]):
                    t = gemmi.SmallStructure.Site()
                    t.label, t.type_symbol, t.element, t.occ = s.label, s.type_symbol, s.element, 1.0
                    t.fract = gemmi.Fractional((s.fract.x + i) / reps[0], (s.fract.y + j) / reps[1],
                                               (s.fract.z + k) / reps[2])
                    sup.add_site(t)
    sup.setup_cell_images()
    ns = gemmi.NeighborSearch(sup, CUTOFF).populate()
    out = {}
    for label, _, x in atoms:
        # x reduced into the cell, in the middle copy of the supercell.
        q = gemmi.Fractional(*[((x[i] % 1.0) + mid[i]) / reps[i] for i in range(3)])
        centre = sup.cell.orthogonalize(q)
        probe = gemmi.SmallStructure.Site()
        probe.fract = q
        ds = []
        for m in ns.find_site_neighbors(probe, 0.001, CUTOFF):
            ds.append(sup.cell.find_nearest_image(centre, m.pos(), gemmi.Asu.Any).dist())
        out[label] = sorted(ds)
    return out


def main():
    structures = list(STRUCTURES)
    ocell, oatoms = oblique_structure()
    structures.append(("oblique", ocell, "P -1", oatoms))
    lines = ["# Distances within 4.0 A to every neighbour of each asymmetric atom.",
             "# Written by tools/make_neighbour_fixture.py; do not edit."]
    for name, cell, hm, atoms in structures:
        pm = pymatgen_distances(cell, hm, atoms)
        gm = gemmi_distances(cell, hm, atoms)
        lines.append("structure " + name)
        lines.append("cell " + " ".join("%.10g" % v for v in cell))
        lines.append("group " + hm)
        for label, _, x in atoms:
            lines.append("atom %s %s" % (label, " ".join("%.10g" % v for v in x)))
        for label, _, _ in atoms:
            if len(pm[label]) != len(gm[label]) or not np.allclose(pm[label], gm[label], atol=1e-5):
                raise RuntimeError("the peers disagree on %s %s" % (name, label))
            lines.append("pymatgen %s %s" % (label, " ".join("%.6f" % d for d in pm[label])))
            lines.append("gemmi %s %s" % (label, " ".join("%.6f" % d for d in gm[label])))
        lines.append("end")
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
