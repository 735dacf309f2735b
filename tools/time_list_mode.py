#!/usr/bin/python3
"""Times valmira in list mode beside pymatgen's BVAnalyzer, per structure.

Over two sets, and over the part of each that both charge (valmira writes
its charges, BVAnalyzer's get_valences returns valences): the generated set
of tests/data/structures/generated/generated.buf (the textbook structures
in every setting of their groups and in P 1, supercells and substituted
cells), and the structure files of the repository (every CIF tracked under
tests/data/structures, examples and bench/data that pymatgen reads, one per
file name, as list mode names its outputs by it), in one run with the
repetitions interleaved: valmira treats the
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
REPOSITORY = ("tests/data/structures", "examples", "bench/data")


def load():
    return open("/proc/loadavg").read().split()[:3]


def peer_charges(s):
    try:
        BVAnalyzer().get_valences(s)
        return True
    except Exception:  # it gives up with a ValueError, and on some cells fails in its symmetry search
        return False


def repository_files():
    """The tracked CIF files of the repository's structure folders, relative
    to its root, the first of each file name."""
    listed = subprocess.run(["git", "ls-files", "--", *(f + "/*.cif" for f in REPOSITORY)],
                            check=True, capture_output=True, text=True).stdout.split()
    names, files = set(), []
    for path in listed:
        if os.path.basename(path) not in names:
            names.add(os.path.basename(path))
            files.append(path)
    return files


def valmira_charges(valmira, tmp, path):
    """Whether valmira, on the one structure, ends well and writes its charges."""
    base = os.path.splitext(os.path.basename(path))[0]
    out = os.path.join(tmp, "one")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    shutil.copy(path, out)
    run = subprocess.run([valmira, os.path.basename(path), "-f_stop"], cwd=out, check=False,
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return run.returncode == 0 and os.path.exists(os.path.join(out, base + "_vlm.tnv"))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    reps = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    valmira = os.path.abspath(os.path.join(build, "valmira"))
    # Each set's entries as list mode reads them from the folder it runs in
    # (the generated list names its files relative to the structures folder,
    # the repository's relative to the root; both are linked there).
    generated = [line.strip() for line in open(LIST) if line.strip()]
    repository = [path for path in repository_files()]
    where = {**{c: os.path.join(ROOT, c) for c in generated}, **{p: p for p in repository}}
    structures = {}
    for entry, path in where.items():
        try:
            structures[entry] = Structure.from_file(path)
        except Exception:  # a file pymatgen cannot read is left out of its time
            pass
    repository = [p for p in repository if p in structures]
    with tempfile.TemporaryDirectory() as tmp:
        def both(entries):
            return [e for e in entries
                    if peer_charges(structures[e]) and valmira_charges(valmira, tmp, where[e])]
        for sub in ("metamorphic", "generated"):
            os.symlink(os.path.abspath(os.path.join(ROOT, sub)), os.path.join(tmp, sub))
        for top in {p.split("/")[0] for p in repository}:
            os.symlink(os.path.abspath(top), os.path.join(tmp, top))
        sets = {"generated, all": generated, "generated, both charge": both(
            [c for c in generated if c in structures]),
                "repository, all": repository, "repository, both charge": both(repository)}
        for name, members in sets.items():
            with open(os.path.join(tmp, name.replace(", ", "_").replace(" ", "_") + ".buf"), "w") as f:
                f.write("".join(c + "\n" for c in members))
        print(f"load before: {' '.join(load())}")
        ours = {name: [] for name in sets}
        peer = {name: [] for name in sets}
        for _ in range(reps):
            for name, members in sets.items():
                start = time.perf_counter()
                subprocess.run([valmira, name.replace(", ", "_").replace(" ", "_") + ".buf", "-f_stop"], cwd=tmp, check=False,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                ours[name].append((time.perf_counter() - start) / len(members))
                timed = [structures[c] for c in members if c in structures]
                start = time.perf_counter()
                for s in timed:
                    peer_charges(s)
                peer[name].append((time.perf_counter() - start) / len(timed))
    print(f"load after:  {' '.join(load())}")
    print(f"{'list mode':24s} {'structures':>10s} {'Valmira (ms)':>13s} {'BVAnalyzer (ms)':>16s} {'ratio':>8s}")
    for name, members in sets.items():
        a, b = statistics.median(ours[name]), statistics.median(peer[name])
        print(f"{name:24s} {len(members):10d} {a * 1e3:13.3f} {b * 1e3:16.2f} {b / a:8.1f}")


if __name__ == "__main__":
    main()
