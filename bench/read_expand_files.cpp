// Time to read each CIF of a list and expand it as the charge assignment
// needs it: the file read, its group built, its atoms, and the images of
// every atom in the cell (Read_Structure_File, then the orbits). The list
// (one path a line) is named by VALMIRA_BENCH_FILE_LIST; a file that does
// not read is reported as an error. Where gemmi's C++ headers were found
// at configure time, each file is also read by gemmi, as the benchmark
// "gemmi:<path>", so that both sides can be timed in one run with their
// repetitions interleaved (--benchmark_enable_random_interleaving).
// tools/time_read_files.sh runs it so and prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "expand_cell.h"

#ifdef VALMIRA_GEMMI_PEER
std::size_t Gemmi_Read_And_Expand(const std::string& path);

namespace {

void Gemmi_Read(benchmark::State& state, const std::string& path) {
  std::size_t sites = 0;
  for (auto _ : state) {
    try {
      sites = Gemmi_Read_And_Expand(path);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    benchmark::DoNotOptimize(sites);
  }
  state.counters["sites_in_cell"] = static_cast<double>(sites);
}

}  // namespace
#endif

int main(int argc, char** argv) {
  const char* list = std::getenv("VALMIRA_BENCH_FILE_LIST");
  std::ifstream in(list ? list : "");
  std::string path;
  while (std::getline(in, path)) {
    if (path.empty()) continue;
    benchmark::RegisterBenchmark(path.c_str(), Read_And_Expand, path)->Unit(benchmark::kMicrosecond);
#ifdef VALMIRA_GEMMI_PEER
    benchmark::RegisterBenchmark(("gemmi:" + path).c_str(), Gemmi_Read, path)->Unit(benchmark::kMicrosecond);
#endif
  }
#ifndef VALMIRA_GEMMI_PEER
  std::fprintf(stderr, "gemmi's C++ headers were not found at configure time: timed without their peer\n");
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
