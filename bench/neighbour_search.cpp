// Time of the silent neighbour search at 3.5 A: Calc_Distances_Angles
// without a listing (the table allocated and filled) and
// Fill_Coordination_Table (into a table allocated before), on P 1
// supercells of SrTiO3 of 10, 135 and 1080 atoms with shifted atoms
// (bench/data/srtio3_*.txt, the files tools/time_neighbour_search.py gives
// gemmi and pymatgen).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "geometry/geometry_calc.h"
#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Geometry_Calc;

// In angstroms. Both benchmarks search with it, and the table of the second is also allocated for
// it, so the two uses must stay equal.
constexpr float Cutoff = 3.5f;

struct Structure {
  Cell_Type cell;
  Space_Group_Type group;
  Atom_List_Type atoms;
};

// "cell a b c alpha beta gamma" and "atom <label> <element> x y z" lines.
const Structure& Load(int atoms) {
  // Each file is read once, however often the library calls a benchmark again. A std::map does not
  // move its entries, so references returned earlier stay valid when another size is added.
  static std::map<int, Structure> cache;
  auto it = cache.find(atoms);
  if (it != cache.end()) return it->second;
  // The keys are the numbers of atoms, five per SrTiO3 cell: 2 x 1 x 1 gives 10, 3 x 3 x 3 gives
  // 135 and 6 x 6 x 6 gives 1080. A size not listed makes files.at throw.
  const std::map<int, std::string> files = {{10, "srtio3_2x1x1.txt"}, {135, "srtio3_3x3x3.txt"},
                                            {1080, "srtio3_6x6x6.txt"}};
  const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / files.at(atoms);
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  Structure s;
  std::vector<std::pair<std::string, Vec3>> sites;
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::string key;
    w >> key;
    if (key == "cell") {
      Vec3 l{}, a{};
      w >> l[0] >> l[1] >> l[2] >> a[0] >> a[1] >> a[2];
      TNVL_Crystal_Metrics::Set_Cell(l, a, s.cell);
    } else if (key == "atom") {
      std::string label, element;
      Vec3 x{};
      // The element is read only to step past it to the coordinates; label and position are kept.
      w >> label >> element >> x[0] >> x[1] >> x[2];
      sites.push_back({label, x});
    }
  }
  // P 1 adds no images by symmetry, so the file must list every atom of the cell. The sites were
  // gathered first because the allocation needs their number.
  TNVL_Crystallographic_Symmetry::Set_SpaceGroup("P 1", s.group);
  TNVL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(sites.size()), s.atoms);
  for (std::size_t k = 0; k < sites.size(); ++k) {
    s.atoms.Atoms[k].Label = sites[k].first;
    s.atoms.Atoms[k].Position = sites[k].second;
  }
  return cache.emplace(atoms, std::move(s)).first->second;
}

// Sums the shared coordination table as the last search left it, so it has to be called after the
// timed loop.
void Count_Neighbours(benchmark::State& state) {
  long long n = 0;
  for (int i = 0; i < Coord_Natoms; ++i) n += Coord_Count[static_cast<std::size_t>(i)];
  state.counters["neighbours"] = static_cast<double>(n);
}

void BM_Calc_Distances_Angles(benchmark::State& state) {
  const Structure& s = Load(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Calc_Distances_Angles(Cutoff, 0.0f, s.cell, s.group, s.atoms);
    benchmark::DoNotOptimize(Coord_Count.data());
  }
  if (Geometry_Error_Flag) state.SkipWithError(Geometry_Error_Message.c_str());
  Count_Neighbours(state);
}

void BM_Fill_Coordination_Table(benchmark::State& state) {
  const Structure& s = Load(static_cast<int>(state.range(0)));
  int capacity = 0;
  // Done before the loop, so that only the filling is timed; the other benchmark pays for the
  // allocation in every pass.
  Allocate_Coordination_Table(s.atoms, s.group.Multiplicity, Cutoff, capacity);
  for (auto _ : state) {
    Fill_Coordination_Table(capacity + 1, Cutoff, s.cell, s.group, s.atoms);
    benchmark::DoNotOptimize(Coord_Count.data());
  }
  if (Geometry_Error_Flag) state.SkipWithError(Geometry_Error_Message.c_str());
  Count_Neighbours(state);
}

}  // namespace

// The arguments are the keys of the file table in Load; a new size needs an entry there too.
BENCHMARK(BM_Calc_Distances_Angles)->Arg(10)->Arg(135)->Arg(1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_Coordination_Table)->Arg(10)->Arg(135)->Arg(1080)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
