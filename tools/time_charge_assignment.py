#!/usr/bin/python3
"""Times the charge assignment of Valmira beside pymatgen's BVAnalyzer.

For every structure of bench/data/charges and for the P 1 supercells of
magnetite (448, 1,512 and 3,584 atoms; the larger two are written into the
build folder by tools/make_magnetite_supercells.py) it prints the time of
bench_charge_assignment (read + Set_Valmira + report), the time of
BVAnalyzer().get_valences on the same CIF, their ratio, the 1-minute load
average at which they were taken, the peak memory of the valmira program on
the structure, and whether the charges agree: per element, the mean of
BVAnalyzer's site valences equals Valmira's charge within 0.01 ("fails"
where BVAnalyzer finds none). Valmira's charges are those of the valmira
program run on a copy.

The repetitions are interleaved (ours, the peer, ours, the peer, ...) and
the fastest of each is kept. A structure measured while the load average was
above the number of cores is measured again (up to --retries times); its
load is marked with * when it stayed above. The peer is timed only on
structures of at most --peer-atoms atoms (BVAnalyzer needs minutes for the
larger supercells). The last lines give the growth exponent of our time over
the supercells.

Run from the repository root after a Release build with benchmarks:
  /usr/bin/python3 tools/time_charge_assignment.py [build/release]
      [--repeats 3] [--retries 2] [--peer-atoms 500] [--threads 1]
"""
import argparse
import json
import math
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
SUPERCELLS = "bench/data/supercells"
CORES = os.cpu_count() or 8


def environment(args):
    env = dict(os.environ)
    env["OMP_NUM_THREADS"] = str(args.threads)
    return env


def supercell_folder(build):
    """bench/data/supercells with the generated larger cells beside it."""
    folder = os.path.join(build, "bench", "supercells")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(SUPERCELLS):
        shutil.copy(os.path.join(SUPERCELLS, name), folder)
    missing = [n for n in (3, 4) if not os.path.exists(
        os.path.join(folder, f"magnetite_p1_{56 * n ** 3}.cif"))]
    if missing:
        subprocess.run([sys.executable, "tools/make_magnetite_supercells.py", folder] +
                       [str(n) for n in missing], check=True, capture_output=True)
    return folder


def valmira_time(build, name, env):
    out = subprocess.run([os.path.join(build, "bench", "bench_charge_assignment"),
                          f"--benchmark_filter=^{name}$", "--benchmark_format=json",
                          "--benchmark_min_time=0.2"],
                         capture_output=True, text=True, check=True, env=env).stdout
    return json.loads(out)["benchmarks"][0]["real_time"] * 1e-6


def valmira_charges(build, cif, env):
    """Charges per element and the peak memory (MB) of the valmira program."""
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(cif, tmp)
        code = os.path.basename(cif)[:-4]
        # /usr/bin/time forks the program from a small process, so its peak
        # is the program's own.
        run = subprocess.run(["/usr/bin/time", "-f", "%M", os.path.abspath(os.path.join(build, "valmira")),
                              code, "-f_stop"], cwd=tmp, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, env=env, text=True)
        peak_kb = float(run.stderr.strip().split()[-1])
        path = os.path.join(tmp, code + ".vlm")
        text = open(path).read() if os.path.exists(path) else ""
    charges = {}
    block = text.split(" => Formal Charges:")[-1] if "Formal Charges" in text else ""
    for label, q in re.findall(r"^    (.{4}):\s*(\S+)$", block, re.M):
        charges[re.match(r"[A-Za-z]+", label).group(0)] = float(q)
    return charges, peak_kb / 1024.0


def bvanalyzer(s):
    start = time.perf_counter()
    try:
        valences = BVAnalyzer().get_valences(s)
    except ValueError:
        valences = None
    seconds = time.perf_counter() - start
    if valences is None:
        return seconds, None
    by_element = {}
    for site, v in zip(s, valences):
        by_element.setdefault(site.specie.symbol, []).append(v)
    return seconds, {el: sum(v) / len(v) for el, v in by_element.items()}


def measure(build, name, s, with_peer, args, env):
    """Fastest of the interleaved repetitions, with the highest load seen."""
    ours, peer, valences, load = math.inf, math.inf, None, 0.0
    for _ in range(args.repeats):
        load = max(load, os.getloadavg()[0])
        ours = min(ours, valmira_time(build, name, env))
        if with_peer:
            t, valences = bvanalyzer(s)
            peer = min(peer, t)
        load = max(load, os.getloadavg()[0])
    return ours, peer, valences, load


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--retries", type=int, default=2)
    parser.add_argument("--peer-atoms", type=int, default=500)
    parser.add_argument("--threads", type=int, default=1,
                        help="OMP_NUM_THREADS for our runs (default 1, as the peer)")
    args = parser.parse_args()
    env = environment(args)
    folder = supercell_folder(args.build)
    env["VALMIRA_BENCH_SUPERCELLS"] = folder
    files = [os.path.join(DATA, f) for f in sorted(os.listdir(DATA)) if f.endswith(".cif")]
    cells = sorted((os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".cif")),
                   key=lambda p: int(re.findall(r"\d+", os.path.basename(p))[-1]))

    print(time.strftime("%Y-%m-%d %H:%M"), f"cores {CORES}",
          "load %.2f %.2f %.2f" % os.getloadavg())
    print(f"{'structure':20s} {'atoms':>6s} {'Valmira (ms)':>13s} {'BVAnalyzer (ms)':>16s}"
          f" {'ratio':>8s} {'load':>6s} {'RSS (MB)':>9s}  charges")
    supercell_times = []
    for cif in files + cells:
        name = os.path.basename(cif)[:-4]
        s = Structure.from_file(cif)
        with_peer = len(s) <= args.peer_atoms
        for attempt in range(args.retries + 1):
            ours, peer, valences, load = measure(args.build, name, s, with_peer, args, env)
            if load <= CORES:
                break
        mine, rss = valmira_charges(args.build, cif, env)
        if not with_peer:
            agree = "-"
        elif valences is None:
            agree = "BVAnalyzer fails"
        else:
            agree = "agree" if all(abs(valences[el] - mine.get(el, 99)) < 0.01 for el in valences) \
                else "differ " + str({el: (round(valences[el], 2), mine.get(el)) for el in valences})
        peer_text = f"{peer * 1e3:16.2f}" if with_peer else f"{'-':>16s}"
        ratio_text = f"{peer / ours:8.0f}" if with_peer else f"{'-':>8s}"
        load_text = f"{load:5.1f}" + ("*" if load > CORES else " ")
        print(f"{name:20s} {len(s):6d} {ours * 1e3:13.3f} {peer_text} {ratio_text} {load_text}"
              f" {rss:9.1f}  {agree}", flush=True)
        if cif in cells:
            supercell_times.append((len(s), ours))
    if len(supercell_times) >= 2:
        (n0, t0), (n1, t1) = supercell_times[0], supercell_times[-1]
        print(f"growth from {n0} to {n1} atoms: time ~ N^{math.log(t1 / t0) / math.log(n1 / n0):.2f}")


if __name__ == "__main__":
    main()
