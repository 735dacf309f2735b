// Time of the whole charge assignment of one structure: reading its CIF,
// Set_Valmira, and its report written to a file as the program writes it,
// for every structure of bench/data/charges (the textbook set, magnetite
// with 56 atoms in the cell and a LiMn2O4 cell of 168 atoms) and of
// bench/data/supercells (P 1 supercells of magnetite; the 448-atom one is
// kept, tools/make_magnetite_supercells.py writes the larger ones). Run from
// the repository root, or give the folders in VALMIRA_BENCH_CHARGES and
// VALMIRA_BENCH_SUPERCELLS. tools/time_charge_assignment.py runs it beside
// pymatgen's BVAnalyzer on the same files and prints the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assign_structure.h"

namespace {

namespace fs = std::filesystem;

// The CIF files of the folder named by the environment variable, or of the
// default folder, in name order.
std::vector<fs::path> Structures(const char* variable, const char* folder) {
  const char* env = std::getenv(variable);
  const fs::path dir = env ? fs::path(env) : fs::path(folder);
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".cif") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [variable, folder] : {std::pair{"VALMIRA_BENCH_CHARGES", "bench/data/charges"},
                                         std::pair{"VALMIRA_BENCH_SUPERCELLS", "bench/data/supercells"}})
    for (const fs::path& f : Structures(variable, folder))
      benchmark::RegisterBenchmark(f.stem().string().c_str(), Assign_Structure, f.string())
          ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
