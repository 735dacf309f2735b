// Time of Set_SpaceGroup per group: over the Hall symbols of the 612
// tabulated settings, over the 230 group numbers, and over the HM symbols.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
namespace Tables = TNVL_Space_Group_Tables;

std::vector<std::string> symbols(bool hall) {
  Tables::Set_Setting_Table();
  std::vector<std::string> out;
  for (const auto& row : Tables::Setting_Table) out.push_back(hall ? row.Hall_Symbol : row.HM_Symbol);
  return out;
}

void run(benchmark::State& state, const std::vector<std::string>& texts,
         std::optional<std::string_view> mode) {
  Space_Group_Type group;
  for (auto _ : state) {
    for (const std::string& t : texts) {
      Set_SpaceGroup(t, group, std::nullopt, std::nullopt, mode);
      benchmark::DoNotOptimize(group.Multiplicity);
    }
  }
  // Time per group, printed with its unit ("5.3us").
  state.counters["per_group"] = benchmark::Counter(
      static_cast<double>(texts.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Hall_Symbols(benchmark::State& state) {
  static const std::vector<std::string> texts = symbols(true);
  run(state, texts, "HAL");
}

void BM_Group_Numbers(benchmark::State& state) {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (int n = 1; n <= 230; ++n) out.push_back(std::to_string(n));
    return out;
  }();
  run(state, texts, std::nullopt);
}

void BM_HM_Symbols(benchmark::State& state) {
  static const std::vector<std::string> texts = symbols(false);
  run(state, texts, std::nullopt);
}

}  // namespace

BENCHMARK(BM_Hall_Symbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Group_Numbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HM_Symbols)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
