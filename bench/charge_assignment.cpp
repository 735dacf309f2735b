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

#include "bonds/bvs_energy_calc.h"
#include "formats/io_formats.h"
#include "main/valmira_program.h"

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
    Valmira_Program::Whole_File report(report_name.string());
    TNVL_BVS_Energy_Calc::Set_Valmira(group, cell, atoms, 0.0025f, report.Stream());
    report.Close();
    benchmark::DoNotOptimize(atoms.Atoms.data());
  }
  if (IO::IO_Formats_Error_Flag || TNVL_BVS_Energy_Calc::Charge_Error_Flag)
    state.SkipWithError("the structure was not treated");
  fs::remove(report_name);
}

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
      benchmark::RegisterBenchmark(f.stem().string().c_str(), Assign, f.string())
          ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
