#!/usr/bin/python3
"""Writes the fixtures of the molecular-crystal tests from independent peers.

tests/data/molecules/orient_matrices.txt
    For a table of angle triples (every combination of 0, 90 and 180, then
    random triples from a fixed seed): the rotation of polar angles
    (Phi, Theta, Chi), scipy's Rotation.from_euler('ZYZ', (Phi, Theta, Chi)),
    and of Euler angles (alpha, beta, gamma), from_euler('ZXZ',
    (alpha, -beta, gamma)), that is Rz(alpha) Rx(-beta) Rz(gamma).
    Line: a b c, then the 9 polar matrix elements row by row, then the 9
    Euler ones.

tests/data/molecules/toluene.txt
    Toluene built from standard bond lengths (aromatic C-C 1.39 A, C-CH3
    1.51 A, aromatic C-H 1.08 A, methyl C-H 1.09 A, tetrahedral methyl
    angles): the 15 atoms "label symbol x y z", then, for every atom k from
    4 on and every ordered triple (a, b, c) of distinct earlier atoms, the
    dihedral k-a-b-c in degrees with the sign rule of the Z-matrix (positive
    when (P - A).((B - A) x (C - B)) > 0), "k a b c angle" (atoms from 1).

tests/data/molecules/formula_weights.txt
    periodictable's formula(...).mass of a few formulas, "formula mass".

Run: /usr/bin/python3 tools/make_molecule_fixtures.py
"""
import itertools
import math
import os

import numpy as np
from scipy.spatial.transform import Rotation

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "molecules")


def orient_matrices():
    triples = list(itertools.product((0.0, 90.0, 180.0), repeat=3))
    rng = np.random.default_rng(20240611)
    for _ in range(40):
        a, c = rng.uniform(-180.0, 180.0, 2)
        b = rng.uniform(0.0, 180.0)
        triples.append((round(a, 3), round(b, 3), round(c, 3)))
    with open(os.path.join(OUT, "orient_matrices.txt"), "w") as f:
        f.write("# a b c | polar ZYZ(a,b,c) rows | Euler ZXZ(a,-b,c) rows (scipy)\n")
        for a, b, c in triples:
            p = Rotation.from_euler("ZYZ", (a, b, c), degrees=True).as_matrix()
            e = Rotation.from_euler("ZXZ", (a, -b, c), degrees=True).as_matrix()
            vals = " ".join(f"{v:.10f}" for v in list(p.ravel()) + list(e.ravel()))
            f.write(f"{a:.3f} {b:.3f} {c:.3f} {vals}\n")


def dihedral(p, a, b, c):
    """Torsion p-a-b-c, positive when (p - a).((b - a) x (c - b)) > 0."""
    b1, b2, b3 = a - p, b - a, c - b
    n1, n2 = np.cross(b1, b2), np.cross(b2, b3)
    x = np.dot(n1, n2)
    y = np.dot(np.cross(n1, n2), b2 / np.linalg.norm(b2))
    angle = math.degrees(math.atan2(y, x))
    sign_ref = np.dot(p - a, np.cross(b - a, c - b))
    # atan2 gives the IUPAC sign; the Z-matrix sign is its opposite.
    angle = -angle
    if abs(sign_ref) > 1e-9:
        assert (angle > 0) == (sign_ref > 0), (angle, sign_ref)
    return angle


def toluene():
    cc, cm, ch, mh = 1.39, 1.51, 1.08, 1.09
    atoms = []
    ring = []
    for i in range(6):  # ring in the xy plane, C1 on +x
        t = math.radians(60.0 * i)
        ring.append(np.array([cc * math.cos(t), cc * math.sin(t), 0.0]))
    for i, p in enumerate(ring):
        atoms.append((f"C{i + 1}", "C", p))
    c7 = ring[0] * (1.0 + cm / cc)
    atoms.append(("C7", "C", c7))
    for i in range(1, 6):  # ring hydrogens on C2..C6
        u = ring[i] / np.linalg.norm(ring[i])
        atoms.append((f"H{i + 1}", "H", ring[i] + ch * u))
    # methyl hydrogens: tetrahedral about the C1-C7 axis (+x), one in the
    # plane normal to the ring
    tet = math.radians(109.4712206)
    for k in range(3):
        phi = math.radians(90.0 + 120.0 * k)
        d = np.array([-math.cos(tet), math.sin(tet) * math.cos(phi), math.sin(tet) * math.sin(phi)])
        atoms.append((f"H7{k + 1}", "H", c7 + mh * d))
    pos = [a[2] for a in atoms]
    with open(os.path.join(OUT, "toluene.txt"), "w") as f:
        f.write("# toluene from standard bond lengths; atoms, then dihedrals k a b c (numpy)\n")
        f.write(f"{len(atoms)}\n")
        for label, sym, p in atoms:
            f.write(f"{label} {sym} {p[0]:.8f} {p[1]:.8f} {p[2]:.8f}\n")
        n = len(atoms)
        for k in range(3, n):
            for a, b, c in itertools.permutations(range(k), 3):
                f.write(f"{k + 1} {a + 1} {b + 1} {c + 1} {dihedral(pos[k], pos[a], pos[b], pos[c]):.6f}\n")


def formula_weights():
    from periodictable import formula

    with open(os.path.join(OUT, "formula_weights.txt"), "w") as f:
        f.write("# formula, periodictable formula(...).mass\n")
        for text in ("H2O1", "H12C6O6", "Na1Cl1", "O1Ti1Sr1", "O1Mg1Al1", "C7H8"):
            f.write(f"{text} {formula(text).mass:.6f}\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    orient_matrices()
    toluene()
    formula_weights()
