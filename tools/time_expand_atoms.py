#!/usr/bin/python3
"""Times gemmi's SmallStructure.get_all_unit_cell_sites (python3-gemmi) on the
two structures of the expansion benchmark (bench/data/spinel.txt and
bench/data/p21c_50.txt), runs bench_expand_atoms on the same files when its
path is given, and prints microseconds per expansion for both with their
ratio (gemmi time / our time).

  /usr/bin/python3 tools/time_expand_atoms.py [build/release/bench/bench_expand_atoms]
"""
import json
import subprocess
import sys
import timeit
from pathlib import Path

import gemmi

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "bench" / "data"
CASES = [("spinel.txt", "BM_Expand_Spinel"), ("p21c_50.txt", "BM_Expand_P21c_50_Sites")]


def structure(path):
    st = gemmi.SmallStructure()
    for line in path.read_text().splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "cell":
            st.cell = gemmi.UnitCell(*map(float, words[1:7]))
        elif words[0] == "group":
            st.spacegroup_hm = " ".join(words[1:])
        elif words[0] == "atom":
            site = gemmi.SmallStructure.Site()
            site.label = words[1]
            site.type_symbol = words[2]
            site.fract = gemmi.Fractional(*map(float, words[3:6]))
            site.occ = float(words[6])
            st.add_site(site)
    st.setup_cell_images()
    return st


def gemmi_microseconds(st):
    timer = timeit.Timer(st.get_all_unit_cell_sites)
    n, _ = timer.autorange()
    best = min(timer.repeat(repeat=5, number=n)) / n
    return best * 1e6


def ours_microseconds(binary):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True, cwd=ROOT).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            times[b["run_name"]] = b["cpu_time"]  # microseconds (the benchmarks' unit)
    return times


def main():
    ours = ours_microseconds(sys.argv[1]) if len(sys.argv) > 1 else {}
    for name, bench in CASES:
        st = structure(DATA / name)
        atoms = len(st.get_all_unit_cell_sites())
        g = gemmi_microseconds(st)
        line = f"{name:12s} {atoms:4d} atoms  gemmi {g:8.2f} us"
        if bench in ours:
            line += f"  ours {ours[bench]:8.2f} us  ratio {g / ours[bench]:6.2f}"
        print(line)


if __name__ == "__main__":
    main()
