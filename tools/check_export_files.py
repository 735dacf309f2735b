#!/usr/bin/python3
"""Reads the committed export fixtures with independent readers.

tests/data/bonds/rutile.pdb and nacl.pdb with gemmi (cell, atom count, the
published CRYST1 and ATOM columns), small.vts with VTK's XML structured-grid
reader (points, extent, the point of the fraction 0.5 of a = 10 A), and, when
given on the command line, .pgrid files read with numpy (header words, title,
sizes, values in first-index-fastest order); the grid bvel_licoo2_bvel.pgrid
that the map test writes is compared with the brute-force values of
tools/make_bvel_fixture.py. Prints what it read; exits
non-zero on a mismatch.

    /usr/bin/python3 tools/check_export_files.py [file.pgrid ...]
"""
import os
import sys

import gemmi
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "bonds")
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def check_pdb(name, cell, atoms, symbol):
    path = os.path.join(DATA, name)
    st = gemmi.read_structure(path)
    c = st.cell
    check(np.allclose([c.a, c.b, c.c, c.alpha, c.beta, c.gamma], cell, atol=1e-3), f"{name}: cell {c}")
    n = sum(1 for m in st for ch in m for r in ch for a in r)
    check(n == atoms, f"{name}: {n} atoms")
    check(st.spacegroup_hm == symbol, f"{name}: space group '{st.spacegroup_hm}'")
    lines = open(path).read().splitlines()
    cryst = next(l for l in lines if l.startswith("CRYST1"))
    # Published columns: a b c 7-33 (9.3), angles 34-54 (7.2), blank 55,
    # symbol 56-66 left-justified, Z 67-70.
    check(cryst[54] == " " and cryst[55:66].rstrip() == symbol and cryst[66:70].strip().isdigit(),
          f"{name}: CRYST1 columns")
    for l in lines:
        if l.startswith("ATOM"):
            el = l[76:78]
            check(el == el.upper() and el.strip() and (len(el.strip()) == 2 or el[0] == " "),
                  f"{name}: element columns 77-78 '{el}'")
            break
    for m in st:
        for ch in m:
            for r in ch:
                for a in r:
                    check(a.element.name != "X", f"{name}: element {a.element.name} at {a.pos}")
                    break


def check_vts(name):
    import vtk
    from vtk.util.numpy_support import vtk_to_numpy
    reader = vtk.vtkXMLStructuredGridReader()
    reader.SetFileName(os.path.join(DATA, name))
    reader.Update()
    grid = reader.GetOutput()
    check(grid.GetNumberOfPoints() == 8, f"{name}: {grid.GetNumberOfPoints()} points")
    check(list(grid.GetExtent()) == [0, 1, 0, 1, 0, 1], f"{name}: extent {grid.GetExtent()}")
    points = vtk_to_numpy(grid.GetPoints().GetData())
    check(np.allclose(points[1], [5, 0, 0]), f"{name}: point 2 {points[1]}")
    values = vtk_to_numpy(grid.GetPointData().GetArray("density"))
    check(list(values) == [1, 2, 3, 4, 5, 6, 7, 8], f"{name}: values {list(values)}")


def read_pgrid(path):
    raw = open(path, "rb").read()
    head = np.frombuffer(raw[:16], "<i4")
    title = raw[16:95].decode()
    lf = raw[95]
    flag, z0, z1, z3, na, nb, nc, n = np.frombuffer(raw[96:128], "<i4")
    cell = np.frombuffer(raw[128:152], "<f4")
    values = np.frombuffer(raw[152:], "<f4")
    check(list(head) == [3, 0, 0, 0] and lf == 10 and [z0, z1, z3] == [0, 1, 3] and n == na * nb * nc
          and len(raw) == 152 + 4 * n, f"{path}: header, {len(raw)} bytes, title '{title.rstrip()}'")
    return flag, (na, nb, nc), cell, values.reshape((nc, nb, na)).transpose(2, 1, 0)


def main():
    check_pdb("rutile.pdb", [4.594, 4.594, 2.959, 90, 90, 90], 6, "P 42/m n m")
    check_pdb("nacl.pdb", [5.64, 5.64, 5.64, 90, 90, 90], 8, "F m -3 m")
    check_vts("small.vts")
    for path in sys.argv[1:]:
        flag, shape, cell, grid = read_pgrid(path)
        if path.endswith("licoo2_bvel.pgrid"):
            for line in open(os.path.join(DATA, "bvel_licoo2.txt")):
                if line.startswith("#"):
                    continue
                i, j, k, landscape = line.split()[:4]
                v = grid[int(i), int(j), int(k)]
                check(abs(v - float(landscape)) < 1e-3, f"{path}: value ({i}, {j}, {k}) {v} against {landscape}")
        print(f"     flag {flag}, sizes {shape}, cell {cell}, grid[0,0,0] {grid[0, 0, 0]}, "
              f"min {grid.min()} at {np.unravel_index(grid.argmin(), grid.shape)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
