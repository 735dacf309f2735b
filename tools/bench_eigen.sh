#!/usr/bin/env bash
# Times the eigenvalue collection beside LAPACK on the same matrices and
# prints each figure with its ratio to the peer, for n = 50, 200 and 500 (the
# ratio with one thread; the default team beside it): CH against zheev, RS
# against dsyev, RG_ORT against dgeev and SVD against dgesvd, all with
# vectors. Builds the Release benchmarks first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -DVALMIRA_BENCH=ON >/dev/null
cmake --build build/release -j "${JOBS:-3}" --target bench_eigen >/dev/null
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
peers = {"CH": "ZHEEV", "RS": "DSYEV", "RG_ORT": "DGEEV", "SVD": "DGESVD"}
rows = []
for name, t in runs.items():
    m = re.match(r"BM_(\w+?)_Vectors/n:(\d+)/threads:(\d+)", name)
    if m and m.group(1) in peers:
        rows.append((list(peers).index(m.group(1)), int(m.group(2)), m.group(3) != "1",
                     m.group(1), m.group(2), m.group(3), t))
for _, _, _, routine, n, threads, t in sorted(rows):
    peer = runs[f"BM_{peers[routine]}_Vectors/n:{n}"]
    team = "1" if threads == "1" else "default"
    print(f"{routine:<10}{n:>5}{team:>9}{t:>10.2f}{peer:>10.2f}{t / peer:>8.2f}")
PY
