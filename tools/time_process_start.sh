#!/usr/bin/env bash
# Process start: valmira on a 2-atom CIF (bench/data/start/cscl.cif) beside
# an empty C++ program (bench/data/start/empty_process.cpp), in one run.
#
#     tools/time_process_start.sh [VALMIRA ...]
#
# VALMIRA defaults to build/release/valmira; give several programs (an older
# build, say) to time them side by side. hyperfine times every program in
# each of ROUNDS rounds (default 5) of RUNS runs (default 100), so that the
# programs are measured in turns under the same load; the script prints the
# median over the rounds of each mean wall time and of each mean CPU time
# (user + system), their excess over the empty program, the load average
# before and after, and the instructions callgrind counts for one run of
# each (independent of the load).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${ROUNDS:-5}
runs=${RUNS:-100}
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=("$here/build/release/valmira")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -o "$work/empty" "$here/bench/data/start/empty_process.cpp"
cp "$here/bench/data/start/cscl.cif" "$work/"
commands=("$work/empty")
for p in "${programs[@]}"; do commands+=("$(realpath "$p") cscl -f_stop"); done

echo "load before: $(uptime)"
cd "$work"
for r in $(seq "$rounds"); do
  hyperfine -N --style none --warmup 10 --runs "$runs" --export-json "round_$r.json" "${commands[@]}" > /dev/null 2>&1
done
echo "load after:  $(uptime)"

/usr/bin/python3 - "$rounds" "${commands[@]}" <<'PY'
import json, statistics, sys
rounds = int(sys.argv[1])
commands = sys.argv[2:]
wall = {c: [] for c in commands}
cpu = {c: [] for c in commands}
for r in range(1, rounds + 1):
    for res in json.load(open(f"round_{r}.json"))["results"]:
        wall[res["command"]].append(res["mean"] * 1e3)
        cpu[res["command"]].append((res["user"] + res["system"]) * 1e3)
w0 = statistics.median(wall[commands[0]])
c0 = statistics.median(cpu[commands[0]])
print(f"{'program (median over the rounds)':52s} {'wall':>9s} {'over empty':>11s} {'user+sys':>9s} {'over empty':>11s}")
for c in commands:
    w = statistics.median(wall[c])
    u = statistics.median(cpu[c])
    name = "empty C++ program" if c == commands[0] else c
    print(f"{name[-52:]:52s} {w:6.3f} ms {w - w0:8.3f} ms {u:6.3f} ms {u - c0:8.3f} ms")
PY

echo "instructions (callgrind, one run):"
for c in "${commands[@]}"; do
  # shellcheck disable=SC2086
  n=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null $c 2>&1 >/dev/null | sed -n 's/.*refs: *//p')
  echo "  $n  $c"
done
