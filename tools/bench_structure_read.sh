#!/usr/bin/env bash
# Reads the benchmark CIF with Read_Structure_File (bench_read_structure_file)
# and with python3-gemmi, and prints both times and their ratio.
#   bash tools/bench_structure_read.sh [build directory, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake --build "$build" --target bench_read_structure_file >/dev/null
ours=$("$build/bench/bench_read_structure_file" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null | awk -F, '/_median/ {print $4}')
peer=$(/usr/bin/python3 tools/time_gemmi_read.py | awk '{print $2}')
echo "Read_Structure_File + orbits: ${ours} us (median of 5)"
echo "gemmi read_small_structure + get_all_unit_cell_sites: ${peer} us"
awk -v a="$ours" -v b="$peer" 'BEGIN { printf "ratio gemmi / ours: %.2f\n", b / a }'
