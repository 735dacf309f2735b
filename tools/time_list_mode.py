#!/usr/bin/python3
"""Times valmira in list mode beside pymatgen's BVAnalyzer, per structure.

Over the generated set of tests/data/structures/generated/generated.buf
(the textbook structures in every setting of their groups and in P 1,
supercells and substituted cells), and over the part of it that both
charge (valmira writes its charges, BVAnalyzer's get_valences returns
valences), in one run with the repetitions interleaved: valmira treats the
whole list once (its wall time over the number of structures is the time
per structure), then BVAnalyzer's get_valences runs on every structure of
the list once (the sum over the number of structures). Prints the median of
each per-structure figure over the repetitions, their ratio, and the load
average before and after.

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


def peer_charges(s):
    try:
        BVAnalyzer().get_valences(s)
        return True
    except ValueError:
        return False


def valmira_charges(valmira, tmp, code):
    """Whether valmira, on the one structure, ends well and writes its charges."""
    base = os.path.splitext(os.path.basename(code))[0]
    out = os.path.join(tmp, "one")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    shutil.copy(os.path.join(ROOT, code), out)
    run = subprocess.run([valmira, os.path.basename(code), "-f_stop"], cwd=out, check=False,
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return run.returncode == 0 and os.path.exists(os.path.join(out, base + "_vlm.tnv"))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    reps = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    valmira = os.path.abspath(os.path.join(build, "valmira"))
    codes = [line.strip() for line in open(LIST) if line.strip()]
    structures = {}
    for code in codes:
        try:
            structures[code] = Structure.from_file(os.path.join(ROOT, code))
        except Exception:  # a file pymatgen cannot read is left out of its time
            pass
    with tempfile.TemporaryDirectory() as tmp:
        both = [c for c in codes
                if c in structures and peer_charges(structures[c]) and valmira_charges(valmira, tmp, c)]
        # The list names files relative to the structures folder.
        for sub in ("metamorphic", "generated"):
            os.symlink(os.path.abspath(os.path.join(ROOT, sub)), os.path.join(tmp, sub))
        sets = {"all": codes, "both charge": both}
        for name, members in sets.items():
            with open(os.path.join(tmp, name.replace(" ", "_") + ".buf"), "w") as f:
                f.write("".join(c + "\n" for c in members))
        print(f"load before: {' '.join(load())}")
        ours = {name: [] for name in sets}
        peer = {name: [] for name in sets}
        for _ in range(reps):
            for name, members in sets.items():
                start = time.perf_counter()
                subprocess.run([valmira, name.replace(" ", "_") + ".buf", "-f_stop"], cwd=tmp, check=False,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                ours[name].append((time.perf_counter() - start) / len(members))
                timed = [structures[c] for c in members if c in structures]
                start = time.perf_counter()
                for s in timed:
                    peer_charges(s)
                peer[name].append((time.perf_counter() - start) / len(timed))
    print(f"load after:  {' '.join(load())}")
    print(f"{'list mode':20s} {'structures':>10s} {'Valmira (ms)':>13s} {'BVAnalyzer (ms)':>16s} {'ratio':>8s}")
    for name, members in sets.items():
        a, b = statistics.median(ours[name]), statistics.median(peer[name])
        print(f"{'generated, ' + name:20s} {len(members):10d} {a * 1e3:13.3f} {b * 1e3:16.2f} {b / a:8.1f}")


if __name__ == "__main__":
    main()
