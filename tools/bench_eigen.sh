#!/usr/bin/env bash
# Times the eigenvalue collection beside LAPACK on the same matrices and
# prints each figure with its ratio to the peer: CH with vectors against
# zheev for n = 50, 200 and 500 (the ratio with one thread; the default team
# beside it). Builds the Release benchmarks first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -DVALMIRA_BENCH=ON >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)" --target bench_eigen >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
build/release/bench/bench_eigen --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json >/dev/null
/usr/bin/python3 - "$json" <<'PY'
import json, re, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    runs[b["run_name"]] = b["real_time"]
print(f"{'routine':<10}{'n':>5}{'threads':>9}{'ms':>10}{'peer ms':>10}{'ratio':>8}")
rows = []
for name, t in runs.items():
    m = re.match(r"BM_CH_Vectors/n:(\d+)/threads:(\d+)", name)
    if m:
        rows.append((int(m.group(1)), m.group(2) != "1", m.group(1), m.group(2), t))
for _, _, n, threads, t in sorted(rows):
    peer = runs[f"BM_ZHEEV_Vectors/n:{n}"]
    team = "1" if threads == "1" else "default"
    print(f"{'CH':<10}{n:>5}{team:>9}{t:>10.2f}{peer:>10.2f}{t / peer:>8.2f}")
PY
