// Time to read a CIF of 52 sites with anisotropic rows (P 1 21/c 1) through
// Read_Structure_File and expand its atoms to the unit cell, as the charge
// assignment needs them. tools/bench_structure_read.sh times python3-gemmi
// on the same file and prints the ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "symmetry/space_group_construction.h"

#ifndef VALMIRA_BENCH_CIF
#define VALMIRA_BENCH_CIF "tests/data/structures/bench_p21c.cif"
#endif

namespace {

namespace IO = TNVL_IO_Formats;
namespace CS = TNVL_Crystallographic_Symmetry;

// The atoms of the cell: the orbit of every site.
int expand(const IO::Space_Group_Type& group, const IO::Atom_List_Type& atoms, std::vector<IO::Vec3>& cell) {
  cell.clear();
  std::vector<IO::Vec3> orbit;
  for (int i = 0; i < atoms.N_Atoms; ++i) {
    int mult = 0;
    CS::Get_Orbit(atoms.Atoms[i].Position, group, mult, orbit);
    cell.insert(cell.end(), orbit.begin(), orbit.end());
  }
  return static_cast<int>(cell.size());
}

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
    benchmark::DoNotOptimize(expand(group, atoms, sites));
  }
  state.counters["sites_in_cell"] = static_cast<double>(sites.size());
}
BENCHMARK(BM_Read_CIF_And_Expand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
