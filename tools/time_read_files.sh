#!/usr/bin/env bash
# Reading and expanding every CIF the repository tracks (the file read, its
# group, its atoms and their images in the cell) through
# bench_read_expand_files, beside a probe of gemmi's C++ on the same files
# (tools/gemmi_read_probe.cpp, built here against Debian's gemmi-dev; without
# it the benchmark runs alone, with a message). The repetitions are
# interleaved (ours, gemmi, ours, gemmi, ...); each file's figure is the
# median over them of a repetition's mean time of a read, both sides warm and
# timed for at least 10 ms a file, and both built at -O3. Files that either
# side does not read are left out. Prints the ratio (gemmi's time over ours)
# at the median over the files, the lowest ratio and its file, the files
# below par, and the load average before and after.
#   bash tools/time_read_files.sh [build directory, default build/release] [repetitions, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
reps=${2:-3}
cmake --build "$build" -j "${JOBS:-3}" --target bench_read_expand_files >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
git ls-files '*.cif' | grep -v '^build/' >"$tmp/list"
probe="$tmp/gemmi_read_probe"
if ! g++ -O3 -std=c++17 -w tools/gemmi_read_probe.cpp -o "$probe" 2>"$tmp/probe.log"; then
  echo "gemmi's C++ headers (gemmi-dev) not found or not usable: reading and expansion timed without their peer"
  probe=""
fi
echo "load before: $(uptime)"
for ((r = 1; r <= reps; ++r)); do
  VALMIRA_BENCH_FILE_LIST="$tmp/list" "$build/bench/bench_read_expand_files" --benchmark_min_time=0.01 \
    --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && $3 != "" { gsub(/"/, "", $1); print $1, $3 }' >>"$tmp/ours"
  [ -n "$probe" ] && "$probe" 0.01 <"$tmp/list" >>"$tmp/gemmi" || true
done
echo "load after:  $(uptime)"
/usr/bin/python3 - "$tmp/ours" "$tmp/gemmi" <<'PY'
import statistics, sys, os
def read(path):
    times = {}
    if not os.path.exists(path):
        return times
    for line in open(path):
        name, value = line.rsplit(" ", 1)
        if value.strip() != "-":
            times.setdefault(name, []).append(float(value))
    return {k: statistics.median(v) for k, v in times.items()}
ours, peer = read(sys.argv[1]), read(sys.argv[2])
print(f"read and expand: {len(ours)} files read by Valmira, median {statistics.median(ours.values()):.1f} us")
both = sorted(set(ours) & set(peer))
if not both:
    sys.exit(0)
ratio = {f: peer[f] / ours[f] for f in both}
low = min(both, key=ratio.get)
print(f"files both read: {len(both)}; median time ours {statistics.median(ours[f] for f in both):.1f} us, "
      f"gemmi {statistics.median(peer[f] for f in both):.1f} us")
print(f"ratio (gemmi / ours): median {statistics.median(ratio.values()):.2f}, lowest {ratio[low]:.2f} ({low}), "
      f"files below par {sum(r < 1.0 for r in ratio.values())}")
for f in sorted(both, key=ratio.get)[:5]:
    print(f"  {ratio[f]:6.2f}  ours {ours[f]:9.1f} us  gemmi {peer[f]:9.1f} us  {f}")
PY
