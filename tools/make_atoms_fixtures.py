#!/usr/bin/python3
"""Writes the fixtures of the atoms tests under tests/data/atoms/, once, with
independent peers (python3-gemmi, python3-numpy, python3-scipy):

  cell_contents.txt        the orbits of the sites of NaCl, rutile, spinel
                           (both origin choices) and corundum, from gemmi's
                           operators: one line per position "<structure>
                           <site> x y z".
  site_tensor_dimensions.txt
                           for every special position of the Wyckoff data,
                           the order of its site-symmetry group and the
                           dimension of the space of symmetric tensors U with
                           R U R^T = U for each of its rotations (numpy rank):
                           "<row> <index> <triplet> <order> <dimension>".
  two_atoms.bin            two atoms in the sequential unformatted layout of
                           the atom lists, written by scipy.io.FortranFile.

Run from the repository root: /usr/bin/python3 tools/make_atoms_fixtures.py
(the Wyckoff positions are read from /work/shared/data/space-groups).
"""
import csv
import re
import struct
import sys
from fractions import Fraction
from pathlib import Path

import gemmi
import numpy as np
from scipy.io import FortranFile

OUT = Path("tests/data/atoms")
DATA = Path("/work/shared/data/space-groups")

# Structures (fractional coordinates of the asymmetric unit):
#  NaCl, halite, Fm-3m: Na 4a, Cl 4b.
#  Rutile TiO2, P4_2/mnm: Ti 2a, O 4f x = 0.305 (Baur, Acta Cryst. 9 (1956) 515).
#  Spinel MgAl2O4, Fd-3m: Mg 8a, Al 16d, O 32e x = 0.263 in origin choice 2
#    (Finger, Hazen & Yagi, Am. Mineral. 71 (1986) 1410); the same sites in
#    origin choice 1 are shifted by (1/8, 1/8, 1/8).
#  Corundum Al2O3, R-3c hexagonal axes: Al 12c z = 0.352, O 18e x = 0.306
#    (Lewis, Schwarzenbach & Flack, Acta Cryst. A38 (1982) 733).
STRUCTURES = [
    ("NaCl", "F m -3 m", [("Na", (0, 0, 0)), ("Cl", (0.5, 0.5, 0.5))]),
    ("rutile", "P 42/m n m", [("Ti", (0, 0, 0)), ("O", (0.305, 0.305, 0))]),
    ("spinel2", "F d -3 m:2",
     [("Mg", (0.125, 0.125, 0.125)), ("Al", (0.5, 0.5, 0.5)), ("O", (0.263, 0.263, 0.263))]),
    ("spinel1", "F d -3 m:1",
     [("Mg", (0.25, 0.25, 0.25)), ("Al", (0.625, 0.625, 0.625)), ("O", (0.388, 0.388, 0.388))]),
    ("corundum", "R -3 c:H", [("Al", (0, 0, 0.352)), ("O", (0.306, 0, 0.25))]),
]


def orbit(ops, p):
    kept = []
    for op in ops:
        q = np.array(op.apply_to_xyz(list(p))) % 1.0
        if not any(np.all(np.abs((q - k + 0.5) % 1.0 - 0.5) < 1e-4) for k in kept):
            kept.append(q)
    return kept


def cell_contents():
    lines = ["# <structure> <site> x y z: the orbit of each site in the conventional cell (gemmi)"]
    for name, hm, sites in STRUCTURES:
        sg = gemmi.find_spacegroup_by_name(hm)
        ops = list(sg.operations())
        for label, p in sites:
            for q in orbit(ops, p):
                lines.append(f"{name} {label} {q[0]:.6f} {q[1]:.6f} {q[2]:.6f}")
    (OUT / "cell_contents.txt").write_text("\n".join(lines) + "\n")


GENERIC = {"x": Fraction(1372, 10000), "y": Fraction(2519, 10000), "z": Fraction(3786, 10000)}


def point_of(triplet):
    """The point of a position triplet ("x,2x,1/4") with generic free values."""
    point = []
    for comp in triplet.split(","):
        value = Fraction(0)
        for sign, coef, var, num, den in re.findall(
                r"([+-]?)(?:(\d*)([xyz])|(\d+)(?:/(\d+))?)", comp.replace(" ", "")):
            s = -1 if sign == "-" else 1
            if var:
                value += s * (int(coef) if coef else 1) * GENERIC[var]
            elif num:
                value += s * Fraction(int(num), int(den) if den else 1)
        point.append(value)
    return point


def site_rotations(ops, p):
    """Rotations of the operators that map p onto itself modulo the lattice."""
    rots = []
    for op in ops:
        r = [[Fraction(v, 24) for v in row] for row in op.rot]
        t = [Fraction(v, 24) for v in op.tran]
        image = [sum(r[i][j] * p[j] for j in range(3)) + t[i] for i in range(3)]
        if all((image[i] - p[i]).denominator == 1 for i in range(3)):
            rots.append(np.array([[int(v) for v in row] for row in r]))
    return rots


def invariant_dimension(rots):
    comps = [(0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2)]
    rows = []
    for r in rots:
        for (i, j) in comps:
            row = np.zeros(6)
            for c, (k, l) in enumerate(comps):
                row[c] = r[i, k] * r[j, l] + (r[i, l] * r[j, k] if k != l else 0)
            row[comps.index((i, j))] -= 1
            rows.append(row)
    return 6 - np.linalg.matrix_rank(np.array(rows)) if rows else 6


def site_tensor_dimensions():
    with open(DATA / "wyckoff.tsv", newline="") as f:
        hall = {r["row"]: r["hall_symbol"] for r in csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)}
    lines = ["# <Wyckoff row> <position index> <triplet> <site-symmetry order> <dimension of invariant tensors>"]
    with open(DATA / "wyckoff_positions.tsv", newline="") as f:
        for r in csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE):
            ops = list(gemmi.symops_from_hall(hall[r["row"]]))
            rots = site_rotations(ops, point_of(r["triplet"]))
            # Rotations that differ only by centring count once in the order.
            order = len({tuple(m.flatten()) for m in rots}) if rots else 1
            assert order == int(r["site_symmetry_order"]), (r["key"], r["triplet"])
            lines.append(f"{r['row']} {r['index']} {r['triplet']} {order} {invariant_dimension(rots)}")
    (OUT / "site_tensor_dimensions.txt").write_text("\n".join(lines) + "\n")


def atom_record(label, chem, form, active, z, mult, pos, occ, biso, kind, thermal, aniso, ueq,
                charge, moment, info):
    text = lambda s, n: s.ljust(n)[:n].encode("ascii")
    b = text(label, 20) + text(chem, 2) + text(form, 4)
    b += struct.pack("<iii", -1 if active else 0, z, mult)
    b += struct.pack("<3f", *pos) + struct.pack("<3f", 0.001, 0.002, 0.003) + struct.pack("<3f", 0, 0, 0)
    b += struct.pack("<3i", 11, 21, 31)
    b += struct.pack("<fffi", occ, 0.01, 1.0, 41)
    b += struct.pack("<fffi", biso, 0.05, 0.0, 0)
    b += text(kind, 4) + text(thermal, 5)
    b += struct.pack("<6f", *aniso) + struct.pack("<6f", *[v / 10 for v in aniso])
    b += struct.pack("<f", ueq) + struct.pack("<6f", *[0.0] * 6) + struct.pack("<6i", 1, 2, 3, 4, 5, 6)
    b += struct.pack("<ff", charge, moment)
    b += struct.pack("<5i", 7, 8, 0, 0, 0) + struct.pack("<i", 9)
    b += struct.pack("<25f", *[0.5 + k for k in range(25)])
    b += struct.pack("<25f", *[0.0] * 25) + struct.pack("<25i", *range(25))
    b += text(info, 80)
    assert len(b) == 639
    return np.frombuffer(b, dtype=np.uint8)


def two_atoms():
    with FortranFile(OUT / "two_atoms.bin", "w", header_dtype="<u4") as f:
        f.write_record(np.array([2], dtype="<i4"))
        f.write_record(atom_record("Fe1", "Fe", "FE3+", True, 26, 4, (0.125, 0.25, 0.375), 0.5,
                                   0.75, "u_ij", "aniso", (0.01, 0.02, 0.03, 0.001, -0.002, 0.003),
                                   0.02, 3.0, 4.5, "octahedral site"))
        f.write_record(atom_record("O2_long_label_20chr", "O", "O2-", False, 8, 8, (-0.1, 1.5, 0.0),
                                   1.0, 0.4, "none", "isotr", (0,) * 6, 0.0, -2.0, 0.0, ""))


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    cell_contents()
    site_tensor_dimensions()
    two_atoms()
    print("written:", *sorted(p.name for p in OUT.iterdir()), file=sys.stderr)
