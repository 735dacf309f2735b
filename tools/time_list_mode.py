#!/usr/bin/python3
"""Times valmira in list mode beside pymatgen's BVAnalyzer, per structure.

Over the generated set of tests/data/structures/generated/generated.buf
(the textbook structures in every setting of their groups and in P 1,
supercells and substituted cells), in one run with the repetitions
interleaved: valmira treats the whole list once (its wall time over the
number of structures is the time per structure), then BVAnalyzer's
get_valences runs on every structure of the list once (the sum over the
number of structures). Prints the median of each per-structure figure over
the repetitions, their ratio, and the load average before and after.

Run from the repository root after a Release build:
  /usr/bin/python3 tools/time_list_mode.py [build/release] [repetitions, default 3]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

warnings.filterwarnings("ignore")

from pymatgen.analysis.bond_valence import BVAnalyzer  # noqa: E402
from pymatgen.core import Structure  # noqa: E402

ROOT = "tests/data/structures"
LIST = os.path.join(ROOT, "generated", "generated.buf")


def load():
    return open("/proc/loadavg").read().split()[:3]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    reps = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    valmira = os.path.abspath(os.path.join(build, "valmira"))
    codes = [line.strip() for line in open(LIST) if line.strip()]
    structures = []
    for code in codes:
        try:
            structures.append(Structure.from_file(os.path.join(ROOT, code)))
        except Exception:  # a file pymatgen cannot read is left out of its time
            pass
    print(f"load before: {' '.join(load())}")
    ours, peer = [], []
    with tempfile.TemporaryDirectory() as tmp:
        # The list names files relative to the structures folder.
        for sub in ("metamorphic", "generated"):
            os.symlink(os.path.abspath(os.path.join(ROOT, sub)), os.path.join(tmp, sub))
        shutil.copy(LIST, os.path.join(tmp, "generated.buf"))
        for _ in range(reps):
            start = time.perf_counter()
            subprocess.run([valmira, "generated.buf", "-f_stop"], cwd=tmp, check=False,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
            ours.append((time.perf_counter() - start) / len(codes))
            start = time.perf_counter()
            for s in structures:
                try:
                    BVAnalyzer().get_valences(s)
                except ValueError:
                    pass
            peer.append((time.perf_counter() - start) / len(structures))
    print(f"load after:  {' '.join(load())}")
    a, b = statistics.median(ours), statistics.median(peer)
    print(f"{'list mode':20s} {'structures':>10s} {'Valmira (ms)':>13s} {'BVAnalyzer (ms)':>16s} {'ratio':>8s}")
    print(f"{'generated set':20s} {len(codes):10d} {a * 1e3:13.3f} {b * 1e3:16.2f} {b / a:8.0f}")


if __name__ == "__main__":
    main()
