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

#include "expand_cell.h"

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
