// Time to read a CIF of 52 sites with anisotropic rows (P 1 21/c 1) through
// Read_Structure_File and expand its atoms to the unit cell, as the charge
// assignment needs them. tools/bench_structure_read.sh times python3-gemmi
// on the same file and prints the ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "expand_cell.h"
#include "formats/io_formats.h"

#ifndef VALMIRA_BENCH_CIF
#define VALMIRA_BENCH_CIF "tests/data/structures/bench_p21c.cif"
#endif

namespace {

namespace IO = TNVL_IO_Formats;

void BM_Read_CIF_And_Expand(benchmark::State& state) {
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  std::vector<IO::Vec3> sites;
  for (auto _ : state) {
    IO::Read_Structure_File(VALMIRA_BENCH_CIF, cell, group, atoms, "CIF");
    if (IO::IO_Formats_Error_Flag) {
      state.SkipWithError(IO::IO_Formats_Error_Message.c_str());
      return;
    }
    benchmark::DoNotOptimize(Expand_Cell(group, atoms, sites));
  }
  state.counters["sites_in_cell"] = static_cast<double>(sites.size());
}
BENCHMARK(BM_Read_CIF_And_Expand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
