// Crystal family of a cell, the primitive cell of a centred one, and the
// search for a small integer transformation between two cells.
#include <cmath>
#include <utility>

#include "cell/crystal_metrics.h"
#include "cell/metrics_detail.h"
#include "math/math_general.h"
#include "text/fixed_text.h"

namespace TNVL_Crystal_Metrics {

using TNVL_Math_General::Acos_Deg;

namespace {

// Two cell parameters are equal when they differ by at most 1.0e-4
// (angstrom or degrees).
bool Same(float x, float y) { return std::fabs(x - y) <= 1.0e-4f; }

}  // namespace

void Classify_Crystal_Family(const Cell_Type& Cell, std::string& Family, std::string& Letter,
                             std::string& System) {
  Family.clear();
  Letter.clear();
  System.clear();
  const auto set = [&](std::string family, std::string letter, std::string system) {
    Family = std::move(family);
    Letter = std::move(letter);
    System = std::move(system);
  };
  const Vec3& l = Cell.Lengths;
  const Vec3& ang = Cell.Angles;
  const bool right[3] = {Same(ang[0], 90.0f), Same(ang[1], 90.0f), Same(ang[2], 90.0f)};
  const int n_right = right[0] + right[1] + right[2];
  // The two edges enclosing angle k: alpha lies between b and c, and so on.
  const bool equal_edges[3] = {Same(l[1], l[2]), Same(l[0], l[2]), Same(l[0], l[1])};

  if (n_right == 3) {
    const int n_equal = equal_edges[0] + equal_edges[1] + equal_edges[2];
    if (n_equal == 3) set("Cubic", "c", "Cubic");
    else if (n_equal > 0) set("Tetragonal", "t", "Tetragonal");
    else set("Orthorhombic", "o", "Orthorhombic");
    return;
  }
  if (n_right == 2) {
    const int k = !right[0] ? 0 : (!right[1] ? 1 : 2);  // the unique axis
    if (Same(ang[k], 120.0f) && equal_edges[k]) set("Hexagonal", "h", "Hexagonal");
    else set("Monoclinic", "m", "Monoclinic");
    return;
  }
  if (Same(ang[0], ang[1]) && Same(ang[1], ang[2]) && Same(ang[0], ang[2])) {
    // Equal oblique angles: rhombohedral axes when the edges are equal too.
    if (equal_edges[0] && equal_edges[1] && equal_edges[2]) {
      set("Hexagonal", "h", "Trigonal");
    } else {
      detail::Set_Metrics_Error(" Error obtaining Crystal Familiy");
    }
    return;
  }
  set("Triclinic", "a", "Triclinic");
}

void Make_Primitive_Cell(std::string_view Centring, const Cell_Type& Cell, Cell_Type& Primitive,
                         Mat3& Matrix) {
  const std::string_view text = TNVL_Text::trim(Centring);
  const char letter = text.empty() ? ' ' : detail::Upper(text.substr(0, 1))[0];
  constexpr float h = 0.5f, t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
  Mat3 m{};
  switch (letter) {
    case 'A': m = {{{1, 0, 0}, {0, h, h}, {0, -h, h}}}; break;
    case 'B': m = {{{h, 0, h}, {0, 1, 0}, {-h, 0, h}}}; break;
    case 'C': m = {{{h, h, 0}, {-h, h, 0}, {0, 0, 1}}}; break;
    case 'F': m = {{{h, 0, h}, {h, h, 0}, {0, h, h}}}; break;
    case 'I': m = {{{1, 0, 0}, {0, 1, 0}, {h, h, h}}}; break;
    // Obverse hexagonal setting to the primitive rhombohedral cell.
    case 'R': m = {{{t2, t1, t1}, {-t1, t1, t1}, {-t1, -t2, t1}}}; break;
    default:
      Primitive = Cell;
      Matrix = detail::Identity();
      return;
  }
  // Cartesian vectors of the new axes: the rows applied to the cell edges.
  std::array<Vec3, 3> v{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)
      v[i][k] = m[i][0] * Cell.Cr_Orth_cel[k][0] + m[i][1] * Cell.Cr_Orth_cel[k][1] +
                m[i][2] * Cell.Cr_Orth_cel[k][2];
  Vec3 lengths{};
  for (int i = 0; i < 3; ++i) lengths[i] = std::sqrt(detail::Dot(v[i], v[i]));
  const Vec3 angles{Acos_Deg(detail::Dot(v[1], v[2]) / (lengths[1] * lengths[2])),
                    Acos_Deg(detail::Dot(v[0], v[2]) / (lengths[0] * lengths[2])),
                    Acos_Deg(detail::Dot(v[0], v[1]) / (lengths[0] * lengths[1]))};
  Set_Cell(lengths, angles, Primitive);
  Matrix = m;
}

void Search_Cell_Transformation(const Cell_Type& Cell, const Cell_Type& Target, Mat3& Matrix,
                                bool& Ok, float Tolerance) {
  Mat3i found{};
  Ok = detail::Search_Small_Transformation(Cell.GD, Target.Lengths, Target.Angles, Tolerance,
                                           found);
  Matrix = Ok ? detail::To_Real(found) : detail::Identity();
}

}  // namespace TNVL_Crystal_Metrics
