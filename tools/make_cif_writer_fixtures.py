#!/usr/bin/python3
"""Fixtures of the CIF writer tests, made with python3-gemmi and numpy.

Usage: tools/make_cif_writer_fixtures.py BUILD_TEST_DIR

Runs test_formats of the build with VALMIRA_CIF_PEER_DIR set, so that the
writer tests keep every file they write, and records in
tests/data/formats/gemmi_cif_outlines.txt how gemmi reads each of them: its
blocks, the count of items outside loops, each loop's first data name,
columns and rows, and any data name that stands twice in a block. The
tests compare the outline of their own files with it. It also writes the
operators of F m -3 m as gemmi gives them and the equivalent isotropic U of
a monoclinic tensor computed with numpy.
"""
import os
import subprocess
import sys
import tempfile

import gemmi
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "formats")
WRITER_TESTS = "MagneticCifWriter.*:StructuralCifWriter.*:PowderProfileCifWriter.*"


def outline(path):
    doc = gemmi.cif.read_file(path)  # raises on any syntax error
    lines = []
    for block in doc:
        lines.append("block " + block.name)
        items, names, twice = 0, set(), []
        loops = []
        for item in block:
            if item.pair is not None:
                items += 1
                tags = [item.pair[0].lower()]
            elif item.loop is not None:
                loop = item.loop
                loops.append("loop %s %d %d" % (loop.tags[0].lower(), loop.width(), loop.length()))
                tags = [t.lower() for t in loop.tags]
            else:
                continue
            for t in tags:
                if t in names:
                    twice.append(t)
                names.add(t)
        lines.append("items %d" % items)
        lines.extend(loops)
        lines.extend("twice " + t for t in twice)
    return lines


def fm3m_operators():
    with open(os.path.join(OUT, "gemmi_fm-3m_operators.txt"), "w") as out:
        out.write("# gemmi %s: operators of F m -3 m, rotation row by row, translation in 24ths\n"
                  % gemmi.__version__)
        for op in gemmi.SpaceGroup("F m -3 m").operations():
            rot = [x // op.DEN for row in op.rot for x in row]
            tran = [(t * 24 // op.DEN) % 24 for t in op.tran]
            out.write(" ".join(str(x) for x in rot + tran) + "\n")


def monoclinic_ueq():
    a, b, c, alpha, beta, gamma = 5.1, 6.2, 7.3, 90.0, 104.5, 90.0
    u = [0.012, 0.015, 0.018, 0.001, 0.004, 0.002]
    ca, cb, cg = (np.cos(np.radians(x)) for x in (alpha, beta, gamma))
    sg = np.sin(np.radians(gamma))
    # Cartesian cell edges as columns; the reciprocal edges from the inverse.
    m = np.array([[a, b * cg, c * cb],
                  [0, b * sg, c * (ca - cb * cg) / sg],
                  [0, 0, c * np.sqrt(1 - cb**2 - ((ca - cb * cg) / sg)**2)]])
    rec = np.linalg.inv(m)  # rows: reciprocal edges
    n = np.diag(np.linalg.norm(rec, axis=1))
    U = np.array([[u[0], u[3], u[4]], [u[3], u[1], u[5]], [u[4], u[5], u[2]]])
    ucart = m @ n @ U @ n @ m.T
    ueq = np.trace(ucart) / 3.0
    with open(os.path.join(OUT, "numpy_ueq_monoclinic.txt"), "w") as out:
        out.write("# numpy %s: a b c alpha beta gamma, U11 U22 U33 U12 U13 U23, Ueq (trace of the\n"
                  "# Cartesian U over 3)\n" % np.__version__)
        out.write("%g %g %g %g %g %g\n" % (a, b, c, alpha, beta, gamma))
        out.write(" ".join("%g" % x for x in u) + "\n")
        out.write("%.8f\n" % ueq)


def main():
    fm3m_operators()
    monoclinic_ueq()
    test_dir = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, VALMIRA_CIF_PEER_DIR=tmp)
        subprocess.run([os.path.join(test_dir, "test_formats"), "--gtest_filter=" + WRITER_TESTS],
                       env=env, cwd=test_dir, stdout=subprocess.DEVNULL, check=False)
        names = sorted(os.listdir(tmp))
        if not names:
            sys.exit("no files were written")
        with open(os.path.join(OUT, "gemmi_cif_outlines.txt"), "w") as out:
            out.write("# gemmi %s: outline of each file the CIF writer tests write\n" % gemmi.__version__)
            for name in names:
                out.write("file %s\n" % name)
                for line in outline(os.path.join(tmp, name)):
                    out.write(line + "\n")
                if name.startswith("profile_one_call"):
                    block = gemmi.cif.read_file(os.path.join(tmp, name)).sole_block()
                    column = block.find_values("_pd_proc_2theta_corrected")
                    out.write("2theta " + " ".join(column[i] for i in range(len(column))) + "\n")
    print("wrote", len(names), "outlines")


if __name__ == "__main__":
    main()
