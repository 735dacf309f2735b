#!/usr/bin/env bash
# Times our structure reading and cell expansion beside python3-gemmi, in one
# run with the repetitions interleaved (ours, gemmi, ours, gemmi, ...), and
# prints both figures and their ratio (gemmi time / our time) for each
# benchmark, with the load average before and after:
#   - bench_read_structure_file (Read_Structure_File + the orbits of
#     tests/data/structures/bench_p21c.cif) beside tools/time_gemmi_read.py
#     (read_small_structure + get_all_unit_cell_sites);
#   - bench_expand_atoms (Expand_Atoms_In_Cell of bench/data/spinel.txt and
#     p21c_50.txt) beside tools/time_expand_atoms.py.
# Each repetition takes the best of five timings on either side; the figure
# printed is the median over the repetitions (wall-clock microseconds).
#   bash tools/bench_structure_read.sh [build directory, default build/release] [repetitions, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
reps=${2:-5}
py=/usr/bin/python3
cmake --build "$build" -j3 --target bench_read_structure_file bench_expand_atoms >/dev/null

# The best real time (us) of each benchmark in Google Benchmark's CSV output,
# as "name time" lines.
best_of() {
  awk -F, 'NR > 1 && $1 !~ /_(mean|median|stddev|cv)"?$/ {
             gsub(/"/, "", $1); if (!($1 in best) || $3 < best[$1]) best[$1] = $3 }
           END { for (n in best) print n, best[n] }'
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "load before: $(uptime)"
for ((r = 1; r <= reps; ++r)); do
  "$build/bench/bench_read_structure_file" --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null |
    best_of >>"$tmp/ours"
  $py tools/time_gemmi_read.py | awk '{print "BM_Read_CIF_And_Expand", $2}' >>"$tmp/gemmi"
  "$build/bench/bench_expand_atoms" --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null |
    best_of >>"$tmp/ours"
  $py tools/time_expand_atoms.py |
    awk '$1 == "spinel.txt" {print "BM_Expand_Spinel", $5} $1 == "p21c_50.txt" {print "BM_Expand_P21c_50_Sites", $5}' \
      >>"$tmp/gemmi"
done
echo "load after:  $(uptime)"

median() { sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf "%-26s %12s %12s %8s   (median of %d interleaved repetitions, us)\n" benchmark ours gemmi ratio "$reps"
for name in BM_Read_CIF_And_Expand BM_Expand_Spinel BM_Expand_P21c_50_Sites; do
  ours=$(awk -v n="$name" '$1 == n {print $2}' "$tmp/ours" | median)
  peer=$(awk -v n="$name" '$1 == n {print $2}' "$tmp/gemmi" | median)
  awk -v n="$name" -v a="$ours" -v b="$peer" 'BEGIN { printf "%-26s %12.2f %12.2f %8.2f\n", n, a, b, b / a }'
done
