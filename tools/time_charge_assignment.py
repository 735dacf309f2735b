#!/usr/bin/python3
"""Times the charge assignment of Valmira beside pymatgen's BVAnalyzer.

For every structure of bench/data/charges it prints the time of
bench_charge_assignment (read + Set_Valmira + report), the time of
BVAnalyzer().get_valences on the same CIF, their ratio, and whether the
charges agree: per element, the mean of BVAnalyzer's site valences equals
Valmira's charge within 0.01 ("fails" where BVAnalyzer finds none).
Valmira's charges are those of the valmira program run on a copy.

Run from the repository root after a Release build with benchmarks:
  /usr/bin/python3 tools/time_charge_assignment.py [build/release]
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

warnings.filterwarnings("ignore")

from pymatgen.analysis.bond_valence import BVAnalyzer  # noqa: E402
from pymatgen.core import Structure  # noqa: E402

DATA = "bench/data/charges"


def valmira_times(build):
    out = subprocess.run([os.path.join(build, "bench", "bench_charge_assignment"),
                          "--benchmark_format=json", "--benchmark_min_time=0.2"],
                         capture_output=True, text=True, check=True).stdout
    return {b["name"]: b["real_time"] * 1e-6 for b in json.loads(out)["benchmarks"]}


def valmira_charges(build, cif):
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(cif, tmp)
        code = os.path.basename(cif)[:-4]
        subprocess.run([os.path.abspath(os.path.join(build, "valmira")), code, "-f_stop"],
                       cwd=tmp, capture_output=True, stdin=subprocess.DEVNULL)
        path = os.path.join(tmp, code + ".vlm")
        text = open(path).read() if os.path.exists(path) else ""
    charges = {}
    block = text.split(" => Formal Charges:")[-1] if "Formal Charges" in text else ""
    for label, q in re.findall(r"^    (.{4}):\s*(\S+)$", block, re.M):
        charges[re.match(r"[A-Za-z]+", label).group(0)] = float(q)
    return charges


def bvanalyzer(cif, repeats):
    s = Structure.from_file(cif)
    start = time.perf_counter()
    valences = None
    for _ in range(repeats):
        try:
            valences = BVAnalyzer().get_valences(s)
        except ValueError:
            valences = None
    seconds = (time.perf_counter() - start) / repeats
    if valences is None:
        return seconds, None
    by_element = {}
    for site, v in zip(s, valences):
        by_element.setdefault(site.specie.symbol, []).append(v)
    return seconds, {el: sum(v) / len(v) for el, v in by_element.items()}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    ours = valmira_times(build)
    print(f"{'structure':20s} {'Valmira (ms)':>13s} {'BVAnalyzer (ms)':>16s} {'ratio':>8s}  charges")
    for name in sorted(ours):
        cif = os.path.join(DATA, name + ".cif")
        t_peer, peer = bvanalyzer(cif, 3)
        mine = valmira_charges(build, cif)
        if peer is None:
            agree = "BVAnalyzer fails"
        else:
            agree = "agree" if all(abs(peer[el] - mine.get(el, 99)) < 0.01 for el in peer) else \
                "differ " + str({el: (round(peer[el], 2), mine.get(el)) for el in peer})
        t_ours = ours[name]
        print(f"{name:20s} {t_ours * 1e3:13.3f} {t_peer * 1e3:16.2f} {t_peer / t_ours:8.0f}  {agree}")


if __name__ == "__main__":
    main()
