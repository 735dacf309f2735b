// Time to read a CIF of 52 sites with anisotropic rows (P 1 21/c 1) through
// Read_Structure_File and expand its atoms to the unit cell, as the charge
// assignment needs them. tools/bench_structure_read.sh times python3-gemmi
// on the same file and prints the ratio.
#include <benchmark/benchmark.h>

#include "expand_cell.h"

#ifndef VALMIRA_BENCH_CIF
#define VALMIRA_BENCH_CIF "tests/data/structures/bench_p21c.cif"
#endif

namespace {

void BM_Read_CIF_And_Expand(benchmark::State& state) { Read_And_Expand(state, VALMIRA_BENCH_CIF); }
BENCHMARK(BM_Read_CIF_And_Expand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
