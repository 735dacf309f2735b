// Time to read each CIF of a list and expand it as the charge assignment
// needs it: the file read, its group built, its atoms, and the images of
// every atom in the cell (Read_Structure_File, then the orbits). The list
// (one path a line) is named by VALMIRA_BENCH_FILE_LIST; a file that does
// not read is reported as an error. tools/time_read_files.sh runs it beside
// a probe of gemmi's C++ on the same files and prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "expand_cell.h"
#include "formats/io_formats.h"

namespace {

namespace IO = TNVL_IO_Formats;

void Read_And_Expand(benchmark::State& state, const std::string& path) {
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  std::vector<IO::Vec3> sites;
  for (auto _ : state) {
    IO::Read_Structure_File(path, cell, group, atoms, "CIF");
    if (IO::IO_Formats_Error_Flag) {
      state.SkipWithError(IO::IO_Formats_Error_Message.c_str());
      return;
    }
    benchmark::DoNotOptimize(Expand_Cell(group, atoms, sites));
  }
  state.counters["sites_in_cell"] = static_cast<double>(sites.size());
}

}  // namespace

int main(int argc, char** argv) {
  const char* list = std::getenv("VALMIRA_BENCH_FILE_LIST");
  std::ifstream in(list ? list : "");
  std::string path;
  while (std::getline(in, path))
    if (!path.empty())
      benchmark::RegisterBenchmark(path.c_str(), Read_And_Expand, path)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
