// Time of Expand_Atoms_In_Cell (conventional cell) per expansion: spinel in
// F d -3 m (3 sites, 56 atoms) and 50 sites on general positions of
// P 1 21/c 1 (200 atoms). The structures are read from bench/data/, the
// files tools/time_expand_atoms.py gives gemmi.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "atoms/atom_typedef.h"
#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Atom_TypeDef;
namespace S = TNVL_Crystallographic_Symmetry;

struct Structure {
  S::Space_Group_Type group;
  Atom_List_Type atoms;
};

// "group <symbol>" and "atom <label> <element> x y z occ" lines.
Structure Read_Structure(const std::string& name) {
  // From the source folder (tools/ scripts run here), else beside this file.
  auto path = std::filesystem::path("bench") / "data" / name;
  if (!std::filesystem::exists(path)) path = std::filesystem::path(__FILE__).parent_path() / "data" / name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  Structure s;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::string key;
    is >> key;
    if (key == "group") {
      std::string symbol;
      std::getline(is >> std::ws, symbol);
      S::Set_SpaceGroup(symbol, s.group);
    } else if (key == "atom") {
      Atom_Type a;
      is >> a.Label >> a.Chem_Symbol >> a.Position[0] >> a.Position[1] >> a.Position[2] >> a.Occ;
      s.atoms.Atoms.push_back(a);
    }
  }
  s.atoms.N_Atoms = static_cast<int>(s.atoms.Atoms.size());
  return s;
}

void Expand(benchmark::State& state, const std::string& name) {
  const Structure s = Read_Structure(name);
  Atom_List_Type cell;
  for (auto _ : state) {
    Expand_Atoms_In_Cell(s.group, s.atoms, cell, true);
    benchmark::DoNotOptimize(cell.N_Atoms);
  }
  state.counters["atoms"] = cell.N_Atoms;
}

void BM_Expand_Spinel(benchmark::State& state) { Expand(state, "spinel.txt"); }
void BM_Expand_P21c_50_Sites(benchmark::State& state) { Expand(state, "p21c_50.txt"); }

}  // namespace

BENCHMARK(BM_Expand_Spinel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expand_P21c_50_Sites)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
