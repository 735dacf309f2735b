#!/usr/bin/env bash
# Reading and expanding every CIF the repository tracks (the file read, its
# group, its atoms and their images in the cell) through
# bench_read_expand_files, which times gemmi's C++ on the same files in the
# same run where its headers were found at configure time (Debian's
# gemmi-dev, tao-pegtl-dev and libstb-dev; without them our side runs
# alone, with a message). The repetitions of all the files and of both sides
# are interleaved in a random order (--benchmark_enable_random_interleaving),
# so that a slow spell of the machine falls on both sides alike; each file's
# figure is the fastest of them (a repetition's mean time of a read, both
# sides warm and timed for at least 10 ms a repetition, and both built at
# -O3): another process can only slow a repetition down, and the median of
# five still moved by up to 40 % where both sides were our own. Files that either side does not read are left out. Prints the ratio
# (gemmi's time over ours) at the median over the files, the lowest ratio
# and its file, the files below par, and the load average before and after;
# then the same over the files where both sides give the same number of
# sites in the cell, since gemmi expands no file whose group it does not
# find from a symbol (it does not take the listed operators) and keeps some
# special positions twice, so that elsewhere it does less than the whole
# job.
#   bash tools/time_read_files.sh [build directory, default build/release] [repetitions, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
reps=${2:-5}
cmake --build "$build" -j "${JOBS:-3}" --target bench_read_expand_files >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
git ls-files '*.cif' | grep -v '^build/' >"$tmp/list"
echo "load before: $(uptime)"
VALMIRA_BENCH_FILE_LIST="$tmp/list" "$build/bench/bench_read_expand_files" --benchmark_min_time=0.01 \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_format=csv 2>"$tmp/stderr" |
  awk -F, 'NR > 1 && $3 != "" { gsub(/"/, "", $1); if ($1 !~ /_(mean|median|stddev|cv)$/) print $1, $3, $NF }' \
    >"$tmp/times"
grep -v '^\(Failed\|Error\)' "$tmp/stderr" | grep -i gemmi || true
echo "load after:  $(uptime)"
/usr/bin/python3 - "$tmp/times" <<'PY'
import statistics, sys
ours, peer, our_sites, peer_sites = {}, {}, {}, {}
for line in open(sys.argv[1]):
    name, time, sites = line.split()
    times, counts = (peer, peer_sites) if name.startswith("gemmi:") else (ours, our_sites)
    name = name.removeprefix("gemmi:")
    times[name] = min(float(time), times.get(name, float("inf")))
    counts[name] = int(float(sites))
print(f"read and expand: {len(ours)} files read by Valmira, median {statistics.median(ours.values()):.1f} us")
def report(title, files):
    if not files:
        return
    ratio = {f: peer[f] / ours[f] for f in files}
    low = min(files, key=ratio.get)
    print(f"{title}: {len(files)}; median time ours {statistics.median(ours[f] for f in files):.1f} us, "
          f"gemmi {statistics.median(peer[f] for f in files):.1f} us")
    print(f"ratio (gemmi / ours): median {statistics.median(ratio.values()):.2f}, lowest {ratio[low]:.2f} ({low}), "
          f"files below par {sum(r < 1.0 for r in ratio.values())}")
    for f in sorted(files, key=ratio.get)[:5]:
        print(f"  {ratio[f]:6.2f}  ours {ours[f]:9.1f} us  gemmi {peer[f]:9.1f} us  {f}")
both = sorted(set(ours) & set(peer))
report("files both read", both)
report("files both expand to the same number of sites", [f for f in both if our_sites[f] == peer_sites[f]])
PY
