// The algebra of symmetry operators: application, equality, products,
// rotation types, and the comparison of two space groups.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/translation_arithmetic.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

Vec3 Apply_Sym_Oper(const Sym_Oper_Type& op, const Vec3& x) {
  Vec3 y{};
  for (int i = 0; i < 3; ++i) {
    const auto& r = op.Rotation[i];
    y[i] = ((static_cast<float>(r[0]) * x[0] + static_cast<float>(r[1]) * x[1]) +
            static_cast<float>(r[2]) * x[2]) +
           op.Translation[i];
  }
  return y;
}

bool Is_Same_Sym_Oper(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(op1.Translation[i] - op2.Translation[i]) > Sym_Oper_Tolerance) return false;
  return op1.Rotation == op2.Rotation;
}

bool Is_New_Sym_Oper(const Sym_Oper_Type& op, int n, std::span<const Sym_Oper_Type> list) {
  const std::size_t count = n <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), list.size());
  for (std::size_t k = 0; k < count; ++k)
    if (Is_Same_Sym_Oper(op, list[k])) return false;
  return true;
}

Sym_Oper_Type Multiply_Sym_Opers(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2) {
  Sym_Oper_Type p;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      int s = 0;
      for (int k = 0; k < 3; ++k) s += op1.Rotation[i][k] * op2.Rotation[k][j];
      p.Rotation[i][j] = s;
    }
    float t = 0.0f;
    for (int k = 0; k < 3; ++k) t += static_cast<float>(op1.Rotation[i][k]) * op2.Translation[k];
    p.Translation[i] = t + op1.Translation[i];
  }
  return p;
}

Sym_Oper_Type Multiply_Sym_Opers_Reduced(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2,
                                         bool reduce) {
  Sym_Oper_Type p = Multiply_Sym_Opers(op1, op2);
  if (reduce) p.Translation = Into_Unit_Range(To_Double(p.Translation));
  return p;
}

int Get_Rotation_Type(const Mat3i& rotation) {
  const int d = TNVL_Math_3D::Compute_Determinant_3x3(rotation);
  const int t = TNVL_Math_General::Compute_Trace(rotation);
  if (d == 1) {
    switch (t) {
      case 3: return 1;
      case 2: return 6;
      case 1: return 4;
      case 0: return 3;
      case -1: return 2;
      default: return 0;
    }
  }
  if (d == -1) {
    switch (t) {
      case 1: return -2;
      case 0: return -3;
      case -1: return -4;
      case -2: return -6;
      case -3: return -1;
      default: return 0;
    }
  }
  return 0;
}

bool Has_Hexagonal_Rotations(int n, std::span<const Mat3i> rotations) {
  const int count = std::min<int>(n, static_cast<int>(rotations.size()));
  for (int k = 1; k < count; ++k) {
    const Mat3i& r = rotations[k];
    for (int c = 0; c < 2; ++c)
      if (std::abs(r[0][c]) + std::abs(r[1][c]) + std::abs(r[2][c]) > 1) return true;
  }
  return false;
}

namespace {

// The first n texts without their trailing blanks, sorted, each once.
std::vector<std::string_view> text_set(std::span<const std::string> texts, int n) {
  std::vector<std::string_view> out;
  for (const std::string& t : texts.first(static_cast<std::size_t>(n))) out.push_back(TNVL_Text::trim_right(t));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

bool Same_Operator_Sets(int m1, std::span<const std::string> texts1, int m2, std::span<const std::string> texts2) {
  if (m1 == 0 || m2 == 0 || m1 != m2) return false;
  // Each text of either group is a text of the other (blanks at the ends of
  // the texts aside): the two sorted sets of texts are equal. A group whose
  // record holds fewer texts than its multiplicity compares what it holds.
  const int n1 = std::min<int>(m1, static_cast<int>(texts1.size()));
  const int n2 = std::min<int>(m2, static_cast<int>(texts2.size()));
  if (n1 != n2) return false;
  // The same texts in the same order (a group built again as it was) are
  // the same sets: no sorting needed.
  const std::span<const std::string> first1 = texts1.first(static_cast<std::size_t>(n1));
  const std::span<const std::string> first2 = texts2.first(static_cast<std::size_t>(n2));
  if (std::ranges::equal(first1, first2)) return true;
  return text_set(texts1, n1) == text_set(texts2, n2);
}

bool Is_Same_Space_Group(const Space_Group_Type& g1, const Space_Group_Type& g2) {
  return Same_Operator_Sets(g1.Multiplicity, g1.Sym_Op_Texts, g2.Multiplicity, g2.Sym_Op_Texts);
}

}  // namespace TNVL_Crystallographic_Symmetry
