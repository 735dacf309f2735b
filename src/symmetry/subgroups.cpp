// Translationengleiche subgroups, the intersection of groups and the
// multiplication table of a group.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "math/math_general.h"
#include "symmetry/subgroups_and_settings.h"
#include "text/fixed_text.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

constexpr std::size_t Generator_Text_Length = 40;

// Operators of the group without centring translation.
int uncentred_count(const Space_Group_Type& group) {
  return group.Centric_Code == 1 ? group.Num_Reduced_Ops : 2 * group.Num_Reduced_Ops;
}

// The operator set of a group as one text: its texts sorted. Two groups are
// the same (Is_Same_Space_Group) exactly when their keys are equal.
std::string set_key(const Space_Group_Type& group) {
  const int n = std::min<int>(group.Multiplicity, static_cast<int>(group.Sym_Op_Texts.size()));
  std::vector<std::string> texts;
  for (int k = 0; k < n; ++k) texts.emplace_back(TNVL_Text::trim_right(group.Sym_Op_Texts[k]));
  std::sort(texts.begin(), texts.end());
  std::string key;
  for (const std::string& t : texts) key += t + ';';
  return key;
}

// An operator as rotation and translation in 24ths (0..23); false when a
// translation component is off that grid.
using Op_Key = std::array<int, 12>;
bool key_of(const Sym_Oper_Type& op, Op_Key& key) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) key[3 * i + j] = op.Rotation[i][j];
    const float x = 24.0f * op.Translation[i];
    const int n = TNVL_Math_General::nint(x);
    if (std::fabs(x - static_cast<float>(n)) > 1.0e-3f) return false;
    key[9 + i] = ((n % 24) + 24) % 24;
  }
  return true;
}

std::vector<Op_Key> operator_keys(const Space_Group_Type& group) {
  std::vector<Op_Key> keys;
  for (int k = 0; k < std::min<int>(group.Multiplicity, static_cast<int>(group.Sym_Ops.size())); ++k) {
    Op_Key key;
    key_of(group.Sym_Ops[k], key);
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The operators the generators produce, translations modulo integers, as
// sorted keys; at most `limit` of them (then the list is cut short and
// matches no group of the search).
std::vector<Op_Key> closure_keys(std::vector<Sym_Oper_Type> ops, int limit) {
  ops.insert(ops.begin(), Sym_Oper_Type{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {}});
  std::set<Op_Key> seen;
  std::vector<Sym_Oper_Type> list;
  for (const Sym_Oper_Type& op : ops) {
    Op_Key key;
    key_of(op, key);
    if (seen.insert(key).second) list.push_back(op);
  }
  const std::size_t generators = list.size();
  for (std::size_t a = 0; a < list.size() && static_cast<int>(list.size()) <= limit; ++a) {
    for (std::size_t g = 0; g < generators; ++g) {
      const Sym_Oper_Type p = Multiply_Sym_Opers_Reduced(list[a], list[g]);
      Op_Key key;
      key_of(p, key);
      if (seen.insert(key).second) list.push_back(p);
    }
  }
  return std::vector<Op_Key>(seen.begin(), seen.end());
}

std::string text_of(const Space_Group_Type& group, int number) {
  return TNVL_Text::cut(group.Sym_Op_Texts[number - 1], Generator_Text_Length);
}

}  // namespace

void GET_T_SUBGROUPS(const Space_Group_Type& group, std::span<Space_Group_Type> subgroups,
                     int& num_subgroups, std::vector<std::vector<bool>>* membership) {
  for (Space_Group_Type& s : subgroups) s = Space_Group_Type{};
  const int capacity = static_cast<int>(subgroups.size());
  const int texts = std::min<int>({group.Multiplicity, static_cast<int>(group.Sym_Op_Texts.size()),
                                   static_cast<int>(group.Sym_Ops.size())});
  const int ng = std::min(uncentred_count(group), texts);
  const bool centric = group.Centric_Code != 1 && group.Num_Reduced_Ops + 1 <= texts;

  // Generators are operator numbers: the centring translations (operator
  // (b - 1) ng + 1 for lattice point b), then one or two operators.
  std::vector<int> centring;
  for (int b = 2; b <= group.Num_Lattice_Points && (b - 1) * ng + 1 <= texts && ng > 0; ++b)
    centring.push_back((b - 1) * ng + 1);
  const int inversion = group.Num_Reduced_Ops + 1;

  // A candidate whose operators (closed here, modulo integers) are those of
  // a subgroup already accepted is a duplicate: it is rejected without being
  // built. The closure works in 24ths, so it is used only when every
  // translation of the group lies on that grid.
  const bool on_grid = std::all_of(group.Sym_Ops.begin(), group.Sym_Ops.begin() + texts,
                                   [](const Sym_Oper_Type& op) { Op_Key k; return key_of(op, k); });
  std::set<std::vector<Op_Key>> accepted_sets;
  std::unordered_set<std::string> accepted;

  int count = 0;
  bool full = false;
  enum class Stage { Lattice, One, Two };
  // Builds the candidate of the generators into the next free element and
  // keeps it when the stage's rules accept it; then, for a centric group, the
  // same with the inversion added. False once the capacity is reached.
  auto candidate = [&](std::vector<int> numbers, Stage stage) {
    for (int pass = 0; pass < 2; ++pass) {
      if (count == capacity) {
        full = true;
        return false;
      }
      if (stage != Stage::Lattice && on_grid) {
        std::vector<Sym_Oper_Type> generators;
        for (int n : numbers) generators.push_back(group.Sym_Ops[n - 1]);
        if (accepted_sets.count(closure_keys(generators, texts)) > 0) return true;
      }
      std::vector<std::string> list;
      for (int n : numbers) list.push_back(text_of(group, n));
      Space_Group_Type& s = subgroups[count];
      Set_SpaceGroup(" ", s, std::span<const std::string>(list), static_cast<int>(list.size()),
                     std::string_view("GEN"));
      Reset_Symmetry_Error();
      bool accept = true;
      if (stage != Stage::Lattice && s.Multiplicity == 0) accept = false;
      if (accept && stage == Stage::Two &&
          (s.Num_Reduced_Ops == 0 || ng % s.Num_Reduced_Ops != 0))
        accept = false;
      std::string key = set_key(s);
      if (accept && s.Multiplicity > 0 && accepted.count(key) > 0) accept = false;
      if (!accept) return true;
      accepted.insert(std::move(key));
      if (on_grid) accepted_sets.insert(operator_keys(s));
      // The generator route has identified the candidate (Derive_Hall_Symbol).
      ++count;
      if (!centric || pass == 1) return true;
      numbers.push_back(inversion);
    }
    return true;
  };

  bool go_on = candidate(centring, Stage::Lattice);
  for (int k = 2; k <= ng && go_on; ++k) {
    std::vector<int> numbers = centring;
    numbers.push_back(k);
    go_on = candidate(numbers, Stage::One);
  }
  for (int k1 = 2; k1 < ng && go_on; ++k1) {
    for (int k2 = k1 + 1; k2 <= ng && go_on; ++k2) {
      std::vector<int> numbers = centring;
      numbers.push_back(k1);
      numbers.push_back(k2);
      go_on = candidate(numbers, Stage::Two);
    }
  }
  num_subgroups = count;
  if (full || !membership) return;

  // Which operators of the group each subgroup holds, in any order. One
  // subgroup per iteration: each writes its own row.
  membership->assign(static_cast<std::size_t>(count),
                     std::vector<bool>(static_cast<std::size_t>(std::max(group.Multiplicity, 0)), false));
#pragma omp parallel for schedule(static)
  for (int j = 0; j < count; ++j) {
    const Space_Group_Type& s = subgroups[j];
    std::unordered_set<std::string> held;
    for (int l = 0; l < std::min<int>(s.Multiplicity, static_cast<int>(s.Sym_Op_Texts.size())); ++l)
      held.insert(std::string(TNVL_Text::trim_right(s.Sym_Op_Texts[l])));
    std::vector<bool>& row = (*membership)[j];
    for (int k = 0; k < texts; ++k)
      row[k] = held.count(std::string(TNVL_Text::trim_right(group.Sym_Op_Texts[k]))) > 0;
  }
}

void Get_Group_Intersection(std::span<const Space_Group_Type> groups, Space_Group_Type& common) {
  common = Space_Group_Type{};
  if (groups.empty()) return;
  std::vector<int> multiplicities;
  for (const Space_Group_Type& g : groups) multiplicities.push_back(g.Multiplicity);
  const int d = TNVL_Math_General::Find_Min_Index(multiplicities) - 1;
  const Space_Group_Type& smallest = groups[d];

  // The operators that every group lists (their texts compared, trailing
  // blanks ignored) form a group. They are handed to the construction as a
  // few generators: an operator already produced by those kept is passed
  // over, so any number of shared operators fits the generator closure
  // (which takes at most 23 operators besides the pure translations).
  std::vector<std::unordered_set<std::string>> texts(groups.size());
  for (std::size_t j = 0; j < groups.size(); ++j)
    for (int l = 1; l < std::min<int>(groups[j].Multiplicity, static_cast<int>(groups[j].Sym_Op_Texts.size())); ++l)
      texts[j].insert(std::string(TNVL_Text::trim_right(groups[j].Sym_Op_Texts[l])));
  std::vector<std::string> generators = {"x,y,z"};
  // Operators produced by those kept, as 24ths keys (an operator off that
  // grid is always kept).
  std::vector<Sym_Oper_Type> kept;
  std::vector<Op_Key> closure = closure_keys(kept, Max_Work_Operators);
  auto produced = [&](const Sym_Oper_Type& op) {
    Op_Key key;
    return key_of(op, key) && std::binary_search(closure.begin(), closure.end(), key);
  };
  const Mat3i identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const int n = std::min<int>(smallest.Multiplicity, static_cast<int>(smallest.Sym_Ops.size()));
  for (int k = 1; k < n; ++k) {
    const std::string t(TNVL_Text::trim_right(smallest.Sym_Op_Texts[k]));
    bool shared = true;
    for (std::size_t j = 0; j < groups.size() && shared; ++j)
      if (static_cast<int>(j) != d) shared = texts[j].count(t) > 0;
    // Every shared centring translation is given: the generator closure
    // takes the lattice from the pure translations it is handed.
    const bool translation = smallest.Sym_Ops[k].Rotation == identity;
    if (!shared || (!translation && produced(smallest.Sym_Ops[k]))) continue;
    generators.push_back(TNVL_Text::cut(t, Generator_Text_Length));
    kept.push_back(smallest.Sym_Ops[k]);
    closure = closure_keys(kept, Max_Work_Operators);
  }
  Set_SpaceGroup(" ", common, std::span<const std::string>(generators),
                 static_cast<int>(generators.size()), std::string_view("GEN"));
}

void Get_Multiplication_Table(const Space_Group_Type& group, TNVL_Math::Matrix<int>& table,
                              bool full) {
  int n = uncentred_count(group);
  std::string letter = group.Lattice_Letter;
  if (full) {
    n = group.Multiplicity;
    letter = "P";
  }
  n = std::clamp(n, 0, static_cast<int>(group.Sym_Ops.size()));
  table = TNVL_Math::Matrix<int>(n, n, 0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const Sym_Oper_Type p = Multiply_Sym_Opers(group.Sym_Ops[i], group.Sym_Ops[j]);
      int found = 0;
      for (int k = 0; k < n && found == 0; ++k)
        if (Are_Lattice_Equivalent_Ops(p, group.Sym_Ops[k], letter, group.Centring_Vectors)) found = k + 1;
      if (found == 0) {
        Set_Symmetry_Error(" Problems constructing the multiplication Table of the space group: " +
                           std::string(TNVL_Text::trim_right(group.HM_Symbol)));
        return;
      }
      table(i, j) = found;
    }
  }
}

}  // namespace TNVL_Crystallographic_Symmetry
