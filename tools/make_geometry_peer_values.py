#!/usr/bin/python3
"""Reference values for the elementary geometry, from independent libraries.

Writes, under tests/data/geometry/:
  torsions.txt    random quadruples of points and their dihedral angle from
                  python3-gemmi (calculate_dihedral, IUPAC sign), in degrees;
  rotations.txt   random Euler triples with the matrices of SciPy's
                  Rotation.from_euler('ZYZ') and from_euler('XYZ') (intrinsic:
                  Rz Ry Rz and Rx Ry Rz), and random rotations with
                  as_euler('ZYZ') and as_rotvec;
  distance_deviations.txt
                  distances with their standard deviations in a monoclinic and
                  a triclinic cell, propagated with NumPy by central
                  differences of the distance with respect to the six
                  coordinates and the six cell parameters (uncorrelated).

Run: /usr/bin/python3 tools/make_geometry_peer_values.py
"""
import math
import os

import gemmi
import numpy as np
from scipy.spatial.transform import Rotation

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "geometry")


def fmt(values):
    return " ".join("%.9g" % v for v in values)


def torsions(rng):
    lines = ["# x0 x1 x2 x3 (Cartesian, angstrom) and the gemmi dihedral (degrees)"]
    while len(lines) < 41:
        p = rng.uniform(-2.0, 2.0, (4, 3))
        b1, b2, b3 = p[1] - p[0], p[2] - p[1], p[3] - p[2]
        # Stay clear of three points in a line.
        c1 = abs(np.dot(b1, b2)) / np.linalg.norm(b1) / np.linalg.norm(b2)
        c2 = abs(np.dot(b2, b3)) / np.linalg.norm(b2) / np.linalg.norm(b3)
        if max(c1, c2) > 0.99 or min(np.linalg.norm(b) for b in (b1, b2, b3)) < 0.3:
            continue
        pos = [gemmi.Position(*q) for q in p]
        lines.append(fmt(list(p.ravel()) + [math.degrees(gemmi.calculate_dihedral(*pos))]))
    return lines


def rotations(rng):
    lines = ["# zyz a b c (degrees) then the 9 elements of Rz Ry Rz row by row",
             "# xyz a b c then the 9 elements of Rx Ry Rz",
             "# mat 9 elements, as_euler('zyz') in radians, as_rotvec"]
    for _ in range(20):
        ang = rng.uniform(-180.0, 180.0, 3)
        m = Rotation.from_euler("ZYZ", ang, degrees=True).as_matrix()
        lines.append("zyz " + fmt(list(ang) + list(m.ravel())))
        m = Rotation.from_euler("XYZ", ang, degrees=True).as_matrix()
        lines.append("xyz " + fmt(list(ang) + list(m.ravel())))
    for _ in range(20):
        ang = [rng.uniform(-180, 180), rng.uniform(10, 170), rng.uniform(-180, 180)]
        r = Rotation.from_euler("ZYZ", ang, degrees=True)
        lines.append("mat " + fmt(list(r.as_matrix().ravel()) + list(r.as_euler("ZYZ")) +
                                  list(r.as_rotvec())))
    return lines


def metric(p):
    a, b, c = p[:3]
    al, be, ga = (math.radians(x) for x in p[3:])
    return np.array([[a * a, a * b * math.cos(ga), a * c * math.cos(be)],
                     [a * b * math.cos(ga), b * b, b * c * math.cos(al)],
                     [a * c * math.cos(be), b * c * math.cos(al), c * c]])


def distance(p, x0, x1):
    d = np.array(x1) - np.array(x0)
    return math.sqrt(d @ metric(p) @ d)


def deviations(rng):
    cells = [
        ("monoclinic", [7.1, 9.3, 5.8, 90.0, 104.5, 90.0], [0.002, 0.003, 0.001, 0.0, 0.03, 0.0]),
        ("triclinic", [5.3, 6.1, 7.4, 70.0, 75.0, 65.0], [0.002, 0.003, 0.001, 0.02, 0.03, 0.01]),
    ]
    lines = ["# cell name, 6 parameters, their 6 deviations (angles in degrees)",
             "# pair: x0, x1, s0, s1 (fractional), distance and its deviation"]
    for name, p, sp in cells:
        lines.append("cell %s %s %s" % (name, fmt(p), fmt(sp)))
        for _ in range(6):
            x0, x1 = rng.uniform(-0.5, 1.5, 3), rng.uniform(-0.5, 1.5, 3)
            s0, s1 = rng.uniform(1e-4, 1e-3, 3), rng.uniform(1e-4, 1e-3, 3)
            var = 0.0
            h = 1e-6
            for k in range(3):
                for x, s in ((x0, s0), (x1, s1)):
                    xp, xm = x.copy(), x.copy()
                    xp[k] += h
                    xm[k] -= h
                    if x is x0:
                        g = (distance(p, xp, x1) - distance(p, xm, x1)) / (2 * h)
                    else:
                        g = (distance(p, x0, xp) - distance(p, x0, xm)) / (2 * h)
                    var += (g * s[k]) ** 2
            for k in range(6):
                pp, pm = list(p), list(p)
                pp[k] += h
                pm[k] -= h
                g = (distance(pp, x0, x1) - distance(pm, x0, x1)) / (2 * h)
                var += (g * sp[k]) ** 2
            lines.append("pair " + fmt(list(x0) + list(x1) + list(s0) + list(s1) +
                                       [distance(p, x0, x1), math.sqrt(var)]))
    return lines


def main():
    rng = np.random.default_rng(20240611)
    for name, lines in (("torsions.txt", torsions(rng)), ("rotations.txt", rotations(rng)),
                        ("distance_deviations.txt", deviations(rng))):
        with open(os.path.join(OUT, name), "w") as f:
            f.write("# Written by tools/make_geometry_peer_values.py; do not edit.\n")
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
