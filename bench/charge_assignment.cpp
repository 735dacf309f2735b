// Time of the whole charge assignment of one structure: reading its CIF,
// Set_Valmira, and its report written to a file, for every structure of
// bench/data/charges (the textbook set, magnetite with 56 atoms in the cell
// and a LiMn2O4 cell of 168 atoms). Run from the repository root, or give
// the folder in VALMIRA_BENCH_CHARGES. tools/time_charge_assignment.py runs
// it beside pymatgen's BVAnalyzer on the same files and prints the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "formats/io_formats.h"

namespace {

namespace fs = std::filesystem;
namespace IO = TNVL_IO_Formats;

void Assign(benchmark::State& state, const std::string& cif) {
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  const fs::path report_name = fs::temp_directory_path() / "bench_charge_assignment.vlm";
  for (auto _ : state) {
    IO::Read_Structure_File(cif, cell, group, atoms, "CIF");
    std::ofstream report(report_name, std::ios::out | std::ios::trunc);
    TNVL_BVS_Energy_Calc::Set_Valmira(group, cell, atoms, 0.0025f, report);
    benchmark::DoNotOptimize(atoms.Atoms.data());
  }
  if (IO::IO_Formats_Error_Flag || TNVL_BVS_Energy_Calc::Charge_Error_Flag)
    state.SkipWithError("the structure was not treated");
  fs::remove(report_name);
}

}  // namespace

int main(int argc, char** argv) {
  const char* env = std::getenv("VALMIRA_BENCH_CHARGES");
  const fs::path dir = env ? fs::path(env) : fs::path("bench/data/charges");
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".cif") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files)
    benchmark::RegisterBenchmark(f.stem().string().c_str(), Assign, f.string())
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
