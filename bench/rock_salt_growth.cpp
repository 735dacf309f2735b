// Growth of the charge assignment with the size of the cell: reading and
// Set_Valmira (with the report written) on P 1 rock salt of 1,000, 5,832,
// 20,000 and 40,000 atoms, supercells of the conventional cell (a = 5.64 A)
// written as CIF files into the temporary folder at the start. Each
// benchmark reports the peak resident memory of the process so far
// (peak_MB): run one size per process (--benchmark_filter) for the peak of
// that size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "assign_structure.h"

namespace {

namespace fs = std::filesystem;

// P 1 rock salt of n[0] x n[1] x n[2] conventional cells: Na at the face
// centres and the origin, Cl half an edge away along a.
fs::path Write_Rock_Salt(const std::array<int, 3>& n) {
  const int atoms = 8 * n[0] * n[1] * n[2];
  const fs::path path = fs::temp_directory_path() / ("bench_rock_salt_" + std::to_string(atoms) + ".cif");
  std::ofstream out(path);
  out << "data_NaCl_P1_" << atoms << "\n";
  const char* axes[] = {"a", "b", "c"};
  for (int q = 0; q < 3; ++q) out << "_cell_length_" << axes[q] << " " << 5.64 * n[q] << "\n";
  out << "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
  out << "_symmetry_space_group_name_H-M 'P 1'\n";
  out << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_occupancy\n";
  const double sodium[4][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
  int label = 0;
  out.precision(8);
  for (int i = 0; i < n[0]; ++i)
    for (int j = 0; j < n[1]; ++j)
      for (int k = 0; k < n[2]; ++k)
        for (const auto& s : sodium)
          for (int element = 0; element < 2; ++element) {
            const double x[3] = {s[0] + 0.5 * element + i, s[1] + j, s[2] + k};
            ++label;
            out << (element == 0 ? "Na" : "Cl") << label << ' ' << (element == 0 ? "Na" : "Cl");
            for (int q = 0; q < 3; ++q) {
              double f = x[q] / n[q];
              if (f >= 1.0) f -= 1.0;
              out << ' ' << std::fixed << f;
            }
            out << " 1.0\n";
          }
  return path;
}

void Rock_Salt(benchmark::State& state, const std::string& cif) {
  Assign_Structure(state, cif);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::array<int, 3>& n : {std::array{5, 5, 5}, std::array{9, 9, 9}, std::array{10, 10, 25},
                                      std::array{10, 20, 25}}) {
    const int atoms = 8 * n[0] * n[1] * n[2];
    benchmark::RegisterBenchmark(("rock_salt_P1/" + std::to_string(atoms)).c_str(), Rock_Salt,
                                 Write_Rock_Salt(n).string())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
