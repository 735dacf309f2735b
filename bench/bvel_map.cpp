// Time of the bond-valence energy landscape of Li+ in the spinel LiMn2O4
// (F d -3 m, origin choice 2, a 8.247 A, O 32e x 0.2634; rounded from the
// single-crystal refinement of J. Akimoto, Y. Takahashi, Y. Gotoh and S.
// Mizuta (2000), Chem. Mater. 12, 3246): 56 atoms in the cell, 48 of them
// (Mn and O) in the landscape, dmax 8 A, grids of 25, 50 and 100 points
// along each edge (about 0.33, 0.16 and 0.08 A). Reports grid points per
// second; the time should grow linearly with the points.
// tools/time_bvel_map.py times a numpy evaluation of the same landscape.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bonds/bvs_energy_calc.h"
#include "cell/crystal_metrics.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"

namespace {

namespace E = TNVL_BVS_Energy_Calc;

struct Spinel {
  TNVL_Crystal_Metrics::Cell_Type cell;
  TNVL_Crystallographic_Symmetry::Space_Group_Type group;
  E::BVS_Atom_List_Type list;
  std::string stem;
};

const Spinel& Load() {
  static Spinel s = [] {
    Spinel s;
    TNVL_Crystallographic_Symmetry::Set_SpaceGroup("F d -3 m:2", s.group);
    TNVL_Crystal_Metrics::Set_Cell({8.247f, 8.247f, 8.247f}, {90, 90, 90}, s.cell);
    struct Site {
      const char* label;
      const char* symbol;
      TNVL_Math::Vec3 x;
      float charge;
      int mult;
    };
    const Site sites[] = {{"Li1", "Li", {0.125f, 0.125f, 0.125f}, 1.0f, 8},
                          {"Mn1", "Mn", {0.5f, 0.5f, 0.5f}, 3.5f, 16},
                          {"O1", "O", {0.2634f, 0.2634f, 0.2634f}, -2.0f, 32}};
    E::Reset_BVS_Error();
    E::Allocate_BVS_Atom_List(3, s.list);
    for (int i = 0; i < 3; ++i) {
      auto& a = s.list.Atom[static_cast<std::size_t>(i)];
      a.Label = sites[i].label;
      a.Chem_Symbol = sites[i].symbol;
      a.Position = sites[i].x;
      a.Charge = sites[i].charge;
      a.Mult = sites[i].mult;
      a.Occ = static_cast<float>(sites[i].mult) / static_cast<float>(s.group.Multiplicity);
    }
    E::Set_Species_List(s.list, s.group.Multiplicity);
    E::Set_BVEL_Pair_Tables(s.list);
    s.stem = (std::filesystem::temp_directory_path() / "bench_bvel_limn2o4").string();
    return s;
  }();
  return s;
}

void BM_BVEL_Map(benchmark::State& state) {
  const Spinel& s = Load();
  if (E::BVS_Error_Flag) {
    state.SkipWithError(E::BVS_Error_Message.c_str());
    return;
  }
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    E::Calc_BVEL_Map(s.list, s.group, s.cell, s.stem, n, n, n, "LI+1", 8.0f);
  }
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(n) * n * n, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BVEL_Map)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
