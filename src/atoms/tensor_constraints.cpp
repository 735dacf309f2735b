// Symmetry codes of site tensors: the relations the site symmetry of a
// position imposes on a symmetric second-rank tensor (11, 22, 33, 12, 13,
// 23), as codes, multipliers and constrained values.
//
// A generic tensor summed over the stabiliser is invariant under it; which of
// its components coincide, are opposite, are halves of others or vanish
// names the pattern ("aaca00"). The pattern is then checked against the
// exact invariant space of the stabiliser (R U R^T = U for every rotation R
// in the axes of the cell); a stabiliser the patterns do not describe takes
// the relations of that space directly.
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "atoms/atom_typedef.h"
#include "math/math_general.h"
#include "text/format.h"

namespace TNVL_Atom_TypeDef {

using TNVL_Math::Mat3i;
using TNVL_Math_General::nint;

namespace {

constexpr int Zero = -1;  // source of a component forced to zero

// A constraint pattern: per component its letter, its multiplier and the
// component it follows (itself when free, Zero when forced to zero).
struct Pattern {
  std::string Letters = "abcdef";
  std::array<float, 6> Mult{1, 1, 1, 1, 1, 1};
  std::array<int, 6> Source{0, 1, 2, 3, 4, 5};
};

// Component index of the matrix element (i, j).
constexpr int Index_Of[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
constexpr int Row_Of[6] = {0, 1, 2, 0, 0, 1};
constexpr int Col_Of[6] = {0, 1, 2, 1, 2, 2};

// A pattern from its letters and multipliers: letter 'a' + k makes the
// component follow component k, "0" forces it to zero.
Pattern Make(std::string_view letters, std::array<float, 6> mult) {
  Pattern p;
  p.Letters = std::string(letters);
  p.Mult = mult;
  for (int c = 0; c < 6; ++c) p.Source[c] = letters[c] == '0' ? Zero : letters[c] - 'a';
  return p;
}

// The pattern table, read from the rounded summed tensor (V = nint(1000 S)).
Pattern Table_Pattern(const std::array<int, 6>& v) {
  const int v11 = v[0], v22 = v[1], v33 = v[2], v12 = v[3], v13 = v[4], v23 = v[5];
  const float h = 0.5f;
  if (v11 != v22 && v11 == v33) {
    if (v12 == 0 && v23 == 0 && v13 == 0) return Make("aba000", {1, 1, 1, 0, 0, 0});
    if (v12 == 0 && v23 == 0) return Make("aba0e0", {1, 1, 1, 0, 1, 0});
    if (v12 == v23) return Make("abaded", {1, 1, 1, 1, 1, 1});
    if (v12 == -v23) return Make("abaded", {1, 1, 1, 1, 1, -1});
    return Pattern{};
  }
  if (v11 != v22 && v11 != v33 && v22 == v33) {
    if (v12 == 0 && v13 == 0 && v23 == 0) return Make("abb000", {1, 1, 1, 0, 0, 0});
    if (v12 == 0 && v13 == 0) return Make("abb00f", {1, 1, 1, 0, 0, 1});
    if (v12 == v13) return Make("abbddf", {1, 1, 1, 1, 1, 1});
    if (v12 == -v13) return Make("abbddf", {1, 1, 1, 1, -1, 1});
    return Pattern{};
  }
  if (v11 != v22 && v11 != v33) {  // all three different
    if (v12 == 0 && v13 == 0 && v23 == 0) return Make("abc000", {1, 1, 1, 0, 0, 0});
    if (v12 == 0 && v13 == 0) return Make("abc00f", {1, 1, 1, 0, 0, 1});
    if (v13 == 0 && v23 == 0 && v12 == v11 / 2) return Make("abca00", {1, 1, 1, h, 0, 0});
    if (v13 == 0 && v23 == 0 && v12 == v22 / 2) return Make("abcb00", {1, 1, 1, h, 0, 0});
    if (v13 == 0 && v23 == 0) return Make("abcd00", {1, 1, 1, 1, 0, 0});
    if (v12 == 0 && v23 == 0) return Make("abc0e0", {1, 1, 1, 0, 1, 0});
    if (v12 == v11 / 2 && v13 == 0) return Make("abca0f", {1, 1, 1, h, 0, 1});
    if (v12 == v22 / 2 && v23 == 0) return Make("abcbe0", {1, 1, 1, h, 1, 0});
    if (v12 == v22 / 2 && v13 == v23 / 2) return Make("abcbff", {1, 1, 1, h, h, 1});
    if (v12 == v11 / 2 && v23 == v13 / 2) return Make("abcaee", {1, 1, 1, h, 1, h});
    return Pattern{};
  }
  if (v11 == v22 && v11 != v33) {
    if (v12 == 0 && v13 == 0 && v23 == 0) return Make("aac000", {1, 1, 1, 0, 0, 0});
    if (v13 == 0 && v23 == 0 && v12 == v11 / 2) return Make("aaca00", {1, 1, 1, h, 0, 0});
    if (v13 == 0 && v23 == 0) return Make("aacd00", {1, 1, 1, 1, 0, 0});
    if (v13 == v23) return Make("aacdee", {1, 1, 1, 1, 1, 1});
    if (v13 == -v23) return Make("aacdee", {1, 1, 1, 1, 1, -1});
    return Pattern{};
  }
  // V11 = V22 = V33
  if (v12 == 0 && v13 == 0 && v23 == 0) return Make("aaa000", {1, 1, 1, 0, 0, 0});
  if (v12 == v13 && v12 == v23) return Make("aaaddd", {1, 1, 1, 1, 1, 1});
  if (v12 == v13 && v12 == -v23) return Make("aaaddd", {1, 1, 1, 1, 1, -1});
  if (v12 == -v13 && v12 == -v23) return Make("aaaddd", {1, 1, 1, 1, -1, -1});
  if (v12 == -v13 && v12 == v23) return Make("aaaddd", {1, 1, 1, 1, -1, 1});
  return Pattern{};
}

// Rows of the linear conditions (R U R^T)_ij - U_ij = 0 on the six
// components, for every rotation.
std::vector<std::array<double, 6>> Invariance_Conditions(const std::vector<Mat3i>& rotations) {
  std::vector<std::array<double, 6>> rows;
  for (const Mat3i& r : rotations) {
    for (int c = 0; c < 6; ++c) {
      const int i = Row_Of[c], j = Col_Of[c];
      std::array<double, 6> row{};
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) row[Index_Of[k][l]] += r[i][k] * r[j][l];
      row[c] -= 1.0;
      rows.push_back(row);
    }
  }
  return rows;
}

// The tensor of free component f of the pattern: 1 there, its multiplier on
// the components that follow it.
std::array<double, 6> Basis_Tensor(const Pattern& p, int f) {
  std::array<double, 6> u{};
  for (int c = 0; c < 6; ++c)
    if (p.Source[c] == f) u[c] = c == f ? 1.0 : p.Mult[c];
  return u;
}

// Reduced row echelon form of the conditions with the columns taken from
// the last component to the first, so that the free components are the
// earliest ones. pivot[c] is the row whose pivot is column c, or -1.
std::array<int, 6> Reduce_Conditions(std::vector<std::array<double, 6>>& rows) {
  constexpr double eps = 1.0e-9;
  std::array<int, 6> pivot;
  pivot.fill(-1);
  std::size_t next = 0;
  for (int c = 5; c >= 0 && next < rows.size(); --c) {
    std::size_t best = next;
    for (std::size_t r = next; r < rows.size(); ++r)
      if (std::fabs(rows[r][c]) > std::fabs(rows[best][c])) best = r;
    if (std::fabs(rows[best][c]) < eps) continue;
    std::swap(rows[best], rows[next]);
    const double d = rows[next][c];
    for (double& x : rows[next]) x /= d;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (r == next || std::fabs(rows[r][c]) < eps) continue;
      const double f = rows[r][c];
      for (int k = 0; k < 6; ++k) rows[r][k] -= f * rows[next][k];
    }
    pivot[c] = static_cast<int>(next++);
  }
  return pivot;
}

bool Is_Invariant(const std::vector<std::array<double, 6>>& conditions,
                  const std::array<double, 6>& u) {
  for (const auto& row : conditions) {
    double s = 0.0;
    for (int k = 0; k < 6; ++k) s += row[k] * u[k];
    if (std::fabs(s) > 1.0e-9) return false;
  }
  return true;
}

// The exact relations of the invariant space: each component that is not
// free follows the one free component it is proportional to, or is zero.
// None when a component depends on several free ones, which one code and
// one multiplier cannot express (rotations in a basis that is not a
// conventional one, such as x,y,-x-y-z).
std::optional<Pattern> Exact_Pattern(const std::vector<Mat3i>& rotations) {
  std::vector<std::array<double, 6>> rows = Invariance_Conditions(rotations);
  const std::array<int, 6> pivot = Reduce_Conditions(rows);
  Pattern p;
  for (int c = 0; c < 6; ++c) {
    if (pivot[c] < 0) continue;  // free
    const auto& row = rows[pivot[c]];
    int source = Zero, terms = 0;
    for (int f = 0; f < 6; ++f)
      if (f != c && pivot[f] < 0 && std::fabs(row[f]) > 1.0e-9) {
        source = f;
        ++terms;
      }
    if (terms > 1) return std::nullopt;
    p.Source[c] = source;
    p.Mult[c] = source == Zero ? 0.0f : static_cast<float>(-row[source]);
  }
  for (int c = 0; c < 6; ++c)
    p.Letters[c] = p.Source[c] == Zero ? '0' : static_cast<char>('a' + p.Source[c]);
  return p;
}

// The pattern of the table when it spans the invariant space of the
// stabiliser exactly, otherwise the exact relations.
std::optional<Pattern> Site_Pattern(const std::array<int, 6>& v,
                                    const std::vector<Mat3i>& rotations) {
  const Pattern table = Table_Pattern(v);
  const std::vector<std::array<double, 6>> conditions = Invariance_Conditions(rotations);
  std::vector<std::array<double, 6>> rows = conditions;
  const std::array<int, 6> pivot = Reduce_Conditions(rows);
  int dimension = 0, free = 0;
  bool invariant = true;
  for (int c = 0; c < 6; ++c) {
    if (pivot[c] < 0) ++dimension;
    if (table.Source[c] != c) continue;
    ++free;
    invariant = invariant && Is_Invariant(conditions, Basis_Tensor(table, c));
  }
  if (invariant && free == dimension) return table;
  return Exact_Pattern(rotations);
}

}  // namespace

void Get_Tensor_Constraints(const Vec3& Position, Adp6& Values, const Space_Group_Type& Group,
                            int& Code_Counter, std::array<int, 6>& Codes, Adp6& Multipliers,
                            std::optional<int> Order, std::span<const int> Operators,
                            std::ostream* Unit) {
  Reset_Atom_Error();
  // The stabiliser: the operators given, or those of the site.
  std::vector<int> ops;
  int order = 0;
  if (Order && !Operators.empty()) {
    order = *Order;
    if (order > static_cast<int>(Operators.size()) || order > Max_Stabiliser_Order) {
      Set_Atom_Error(" Get_Tensor_Constraints: a stabiliser of order " + TNVL_Format::I(order, 0) +
                     " with " + TNVL_Format::I(Operators.size(), 0) + " operators given");
      return;
    }
    const int listed = std::min<int>(Group.Multiplicity, static_cast<int>(Group.Sym_Ops.size()));
    for (int m = 0; m < order; ++m) {
      if (Operators[m] < 1 || Operators[m] > listed) {
        Set_Atom_Error(" Get_Tensor_Constraints: operator " + TNVL_Format::I(Operators[m], 0) +
                       " is not among the " + TNVL_Format::I(listed, 0) + " of the group");
        return;
      }
    }
    ops.assign(Operators.begin(), Operators.begin() + std::max(order, 0));
  } else {
    std::vector<Vec3> translations;
    TNVL_Crystallographic_Symmetry::Get_Site_Stabiliser(Position, Group, order, ops, translations);
  }
  std::vector<Mat3i> rotations;
  for (int m = 1; m < order; ++m) rotations.push_back(Group.Sym_Ops[ops[m] - 1].Rotation);

  // S = T + sum of R T R^T over the stabiliser without the identity.
  const float t[3][3] = {{17, 7, 3}, {7, 13, 5}, {3, 5, 11}};
  float s[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s[i][j] = t[i][j];
  for (const Mat3i& r : rotations) {
    float rt[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        rt[i][j] = (r[i][0] * t[0][j] + r[i][1] * t[1][j]) + r[i][2] * t[2][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        s[i][j] += (rt[i][0] * r[j][0] + rt[i][1] * r[j][1]) + rt[i][2] * r[j][2];
  }
  std::array<int, 6> v;
  for (int c = 0; c < 6; ++c) v[c] = nint(1000.0f * s[Row_Of[c]][Col_Of[c]]);

  const std::optional<Pattern> site = Site_Pattern(v, rotations);
  if (!site) {
    Set_Atom_Error(
        " Get_Tensor_Constraints: the site symmetry ties a component to several"
        " others, which no code and multiplier express");
    return;
  }
  const Pattern& p = *site;

  // Working codes: a component to be refined without a code gets the next one.
  std::array<float, 6> work;
  for (int c = 0; c < 6; ++c) {
    work[c] = static_cast<float>(Codes[c]);
    if (work[c] < 1.0f && std::fabs(Multipliers[c]) > 0.01f)
      work[c] = static_cast<float>(++Code_Counter);
  }

  for (int c = 0; c < 6; ++c) {
    const int d = p.Source[c];
    if (d == c) continue;
    Values[c] = d == Zero ? 0.0f : p.Mult[c] * Values[d];
    work[c] = d == Zero ? 0.0f : work[d];
  }
  Multipliers = p.Mult;
  for (int c = 0; c < 6; ++c)
    Codes[c] = std::fabs(p.Mult[c]) < 0.01f || p.Letters[c] == '0' ? 0 : nint(work[c]);

  if (!Unit) return;
  using TNVL_Format::Record;
  Record codes;
  codes << "     Codes on TensVal       :  ";
  for (int c : Codes) codes.I(c, 5);
  Record pattern;
  pattern << "     Codes and multipliers:  ";
  for (char letter : p.Letters) pattern << std::string{letter, ' '};
  for (float m : p.Mult) pattern.F(m, 7, 3);
  *Unit << codes.str() << '\n' << pattern.str() << '\n' << "     Tensor_TOT matrix:  \n";
  for (const auto& row : s) {
    Record line;
    line.X(22);
    for (float x : {row[0], row[1], row[2]}) line.F(x, 12, 4);
    *Unit << line.str() << '\n';
  }
}

}  // namespace TNVL_Atom_TypeDef
