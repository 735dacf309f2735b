// Time of Set_SpaceGroup per group: over the Hall symbols of the 612
// tabulated settings, over the 230 group numbers, over the HM symbols, and
// from the full operator lists of the 612 settings through the generator
// route ("GEN"), as a CIF that lists its operators is read.
#include <benchmark/benchmark.h>

#include <span>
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

// The operator texts of each tabulated setting, blanks dropped, as a CIF
// lists them.
std::vector<std::vector<std::string>> operator_lists() {
  std::vector<std::vector<std::string>> out;
  Space_Group_Type group;
  for (const std::string& hall : symbols(true)) {
    Set_SpaceGroup(hall, group, std::nullopt, std::nullopt, "HAL");
    std::vector<std::string> texts;
    for (const std::string& t : group.Sym_Op_Texts) {
      std::string compact;
      for (char c : t)
        if (c != ' ') compact += c;
      texts.push_back(compact);
    }
    out.push_back(std::move(texts));
  }
  return out;
}

void BM_Operator_Lists(benchmark::State& state) {
  static const std::vector<std::vector<std::string>> lists = operator_lists();
  Space_Group_Type group;
  for (auto _ : state) {
    for (const auto& texts : lists) {
      Set_SpaceGroup("  ", group, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                     "GEN");
      benchmark::DoNotOptimize(group.Multiplicity);
    }
  }
  state.counters["per_group"] = benchmark::Counter(
      static_cast<double>(lists.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Hall_Symbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Group_Numbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HM_Symbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Operator_Lists)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
