#!/usr/bin/env bash
# Every benchmark of the main road beside its peer, in one run, each with its
# ratio and the load average at which it was taken:
#   1. process start: valmira on a 2-atom CIF beside an empty C++ program
#      (hyperfine, callgrind instruction counts);
#   2. reading and expanding a CIF, and expanding atoms, beside python3-gemmi;
#   3. the charge assignment of bench/data/charges and of the magnetite
#      supercells beside pymatgen's BVAnalyzer;
#   4. list mode over the generated set of 207 structures and over the
#      structure files of the repository, and over those of each both
#      charge, beside BVAnalyzer;
#   5. reading and expanding every CIF of the repository beside gemmi's C++
#      (compiled into the benchmark where Debian's gemmi-dev is found,
#      skipped with a message without it);
#   6. the charge assignment of a 10,080-atom P 1 cell, with one thread and
#      with all, which must give the same report.
# Each script interleaves its repetitions with the peer's. Figures taken at a
# load average above the number of cores are not to be trusted: run it again
# on a quiet machine.
#
#   bash tools/bench_peers.sh [build directory, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
py=/usr/bin/python3
cmake -S . -B "$build" -DVALMIRA_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target valmira bench_read_structure_file bench_expand_atoms \
  bench_charge_assignment bench_read_expand_files >/dev/null

echo "== cores: $(nproc), $(date -u +%Y-%m-%dT%H:%MZ)"
echo "== process start"
if command -v hyperfine >/dev/null; then
  bash tools/time_process_start.sh "$build/valmira"
else
  echo "hyperfine not found: the process start is not timed"
fi
echo "== reading and expansion"
bash tools/bench_structure_read.sh "$build"
echo "== charge assignment"
$py tools/time_charge_assignment.py "$build"
echo "== list mode"
$py tools/time_list_mode.py "$build"
echo "== reading and expanding the CIF files of the repository"
bash tools/time_read_files.sh "$build"
echo "== a 10,080-atom P 1 cell"
bash tools/time_large_cell.sh "$build"
