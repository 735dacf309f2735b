#!/usr/bin/env bash
# The charge assignment of a 10,080-atom P 1 cell (magnetite, the cubic cell
# repeated 5 x 6 x 6, written by tools/make_magnetite_supercells.py into the
# build folder): bench_charge_assignment on it (reading, Set_Valmira, the
# report), then valmira on it with one thread and with every thread, whose
# report and output must be the same byte for byte; with the peak memory and
# the load average.
#   bash tools/time_large_cell.sh [build directory, default build/release] [repetitions, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
reps=${2:-3}
cmake --build "$build" -j "${JOBS:-3}" --target valmira bench_charge_assignment >/dev/null
folder="$build/bench/large"
cif="$folder/magnetite_p1_10080.cif"
[ -f "$cif" ] || /usr/bin/python3 tools/make_magnetite_supercells.py "$folder" 5x6x6 >/dev/null
echo "load before: $(uptime)"
VALMIRA_BENCH_CHARGES="$folder/none" VALMIRA_BENCH_SUPERCELLS="$folder" \
  "$build/bench/bench_charge_assignment" --benchmark_repetitions="$reps" --benchmark_min_time=0 2>/dev/null |
  grep -E "^magnetite_p1_10080" || true
valmira=$(readlink -f "$build/valmira")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for threads in 1 "$(nproc)"; do
  mkdir -p "$tmp/$threads"
  cp "$cif" "$tmp/$threads/"
  (cd "$tmp/$threads" && /usr/bin/time -f "valmira, $threads thread(s): %e s wall, %U s user, %M KB peak" \
    env OMP_NUM_THREADS="$threads" "$valmira" magnetite_p1_10080.cif -f_stop >/dev/null)
  grep -v -i "finished in\|seconds\|time" "$tmp/$threads/magnetite_p1_10080.vlm" >"$tmp/$threads/report"
done
if cmp -s "$tmp/1/report" "$tmp/$(nproc)/report" &&
   cmp -s "$tmp/1/magnetite_p1_10080_vlm.tnv" "$tmp/$(nproc)/magnetite_p1_10080_vlm.tnv"; then
  echo "one thread and $(nproc): the same report and output"
else
  echo "one thread and $(nproc): the reports or outputs differ"
fi
echo "load after:  $(uptime)"
