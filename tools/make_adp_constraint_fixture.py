#!/usr/bin/python3
"""Writes the number of free components of a displacement tensor under each
reference rotation of m-3m and 6/mmm.

Run once, offline, with Debian's python3-gemmi and python3-numpy (neither is a
dependency of the project or of its tests):

    /usr/bin/python3 tools/make_adp_constraint_fixture.py \
        > tests/data/symmetry/adp_free_components.txt

The 48 point operators of P m -3 m and the 24 of P 6/m m m come from gemmi.
For each rotation R, NumPy gives the rank of the linear map U -> R U R^T - U
on symmetric tensors (six components 11, 22, 33, 12, 13, 23); the free
components are 6 minus that rank, the dimension of its null space.
Lines: the nine entries of R row by row, then the free-component count.
"""
import gemmi
import numpy as np

COMPONENTS = [(0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2)]


def symmetric(values):
    u = np.zeros((3, 3))
    for v, (i, j) in zip(values, COMPONENTS):
        u[i, j] = u[j, i] = v
    return u


def free_components(r):
    columns = []
    for d in range(6):
        e = np.zeros(6)
        e[d] = 1.0
        u = symmetric(e)
        image = r @ u @ r.T - u
        columns.append([image[i, j] for i, j in COMPONENTS])
    return 6 - np.linalg.matrix_rank(np.array(columns).T)


def main():
    seen = {}
    for symbol in ("P m -3 m", "P 6/m m m"):
        for op in gemmi.SpaceGroup(symbol).operations().sym_ops:
            r = np.array(op.rot) // gemmi.Op.DEN
            seen[tuple(r.flatten())] = free_components(r.astype(float))
    print("# Free components of a displacement tensor under the reference rotations")
    print("# (tools/make_adp_constraint_fixture.py): R row by row, then the count.")
    for key, count in seen.items():
        print(" ".join(str(v) for v in key), count)


if __name__ == "__main__":
    main()
