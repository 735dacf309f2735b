// Translationengleiche subgroups, the intersection of groups and the
// multiplication table of a group.
#include <algorithm>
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

std::string text_of(const Space_Group_Type& group, int number) {
  return TNVL_Text::cut(group.Sym_Op_Texts[number - 1], Generator_Text_Length);
}

}  // namespace

void GET_T_SUBGROUPS(const Space_Group_Type& group, std::span<Space_Group_Type> subgroups,
                     int& num_subgroups, std::vector<std::vector<bool>>* membership) {
  for (Space_Group_Type& s : subgroups) s = Space_Group_Type{};
  const int capacity = static_cast<int>(subgroups.size());
  const int texts = std::min<int>(group.Multiplicity, static_cast<int>(group.Sym_Op_Texts.size()));
  const int ng = std::min(uncentred_count(group), texts);
  const bool centric = group.Centric_Code != 1;

  // The centring translations: operator (b - 1) ng + 1 for lattice point b.
  std::vector<std::string> centring;
  for (int b = 2; b <= group.Num_Lattice_Points && (b - 1) * ng + 1 <= texts && ng > 0; ++b)
    centring.push_back(text_of(group, (b - 1) * ng + 1));
  const std::string inversion =
      centric && group.Num_Reduced_Ops + 1 <= texts ? text_of(group, group.Num_Reduced_Ops + 1) : "";

  int count = 0;
  bool full = false;
  enum class Stage { Lattice, One, Two };
  // Builds the candidate of the list into the next free element and keeps it
  // when the stage's rules accept it; then, for a centric group, the same
  // with the inversion added. False once the capacity is reached.
  auto candidate = [&](std::vector<std::string> list, Stage stage) {
    for (int pass = 0; pass < 2; ++pass) {
      if (count == capacity) {
        full = true;
        return false;
      }
      Space_Group_Type& s = subgroups[count];
      Set_SpaceGroup(" ", s, std::span<const std::string>(list), static_cast<int>(list.size()),
                     std::string_view("GEN"));
      Reset_Symmetry_Error();
      bool accept = true;
      if (stage != Stage::Lattice && s.Multiplicity == 0) accept = false;
      if (accept && stage == Stage::Two &&
          (s.Num_Reduced_Ops == 0 || ng % s.Num_Reduced_Ops != 0))
        accept = false;
      for (int j = 0; j < count && accept; ++j)
        if (Is_Same_Space_Group(s, subgroups[j])) accept = false;
      if (!accept) return true;
      // The generator route has identified the candidate (Derive_Hall_Symbol).
      ++count;
      if (!centric || pass == 1) return true;
      list.push_back(inversion);
    }
    return true;
  };

  bool go_on = candidate(centring, Stage::Lattice);
  for (int k = 2; k <= ng && go_on; ++k) {
    std::vector<std::string> list = centring;
    list.push_back(text_of(group, k));
    go_on = candidate(list, Stage::One);
  }
  for (int k1 = 2; k1 < ng && go_on; ++k1) {
    for (int k2 = k1 + 1; k2 <= ng && go_on; ++k2) {
      std::vector<std::string> list = centring;
      list.push_back(text_of(group, k1));
      list.push_back(text_of(group, k2));
      go_on = candidate(list, Stage::Two);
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
  std::vector<Sym_Oper_Type> closure = {Sym_Oper_Type{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {}}};
  auto produced = [&](const Sym_Oper_Type& op) {
    for (const Sym_Oper_Type& c : closure)
      if (Are_Lattice_Equivalent_Ops(c, op, "P")) return true;
    return false;
  };
  const int n = std::min<int>(smallest.Multiplicity, static_cast<int>(smallest.Sym_Ops.size()));
  for (int k = 1; k < n; ++k) {
    const std::string t(TNVL_Text::trim_right(smallest.Sym_Op_Texts[k]));
    bool shared = true;
    for (std::size_t j = 0; j < groups.size() && shared; ++j)
      if (static_cast<int>(j) != d) shared = texts[j].count(t) > 0;
    // Every shared centring translation is given: the generator closure
    // takes the lattice from the pure translations it is handed.
    const bool translation = smallest.Sym_Ops[k].Rotation == closure[0].Rotation;
    if (!shared || (!translation && produced(smallest.Sym_Ops[k]))) continue;
    generators.push_back(TNVL_Text::cut(t, Generator_Text_Length));
    // Close the operators kept so far (translations modulo integers).
    closure.push_back(smallest.Sym_Ops[k]);
    for (std::size_t a = 0; a < closure.size() && closure.size() <= Max_Work_Operators; ++a) {
      for (std::size_t b = 0; b < closure.size() && closure.size() <= Max_Work_Operators; ++b) {
        const Sym_Oper_Type p = Multiply_Sym_Opers_Reduced(closure[a], closure[b]);
        if (!produced(p)) closure.push_back(p);
      }
    }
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
