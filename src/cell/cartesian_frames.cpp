// Vectors between the crystal and Cartesian frames, angles to the cell axes,
// axis rotations and the conversions of displacement parameters.
#include <cmath>
#include <limits>

#include "cell/crystal_metrics.h"
#include "cell/metrics_detail.h"
#include "math/math_general.h"
#include "text/fixed_text.h"

namespace TNVL_Crystal_Metrics {

using TNVL_Math_General::Acos_Deg;
using TNVL_Math_General::Cos_Deg;
using TNVL_Math_General::Sin_Deg;

namespace {

// 8 pi^2 and 2 pi^2 in single precision.
constexpr float Eight_Pi2 = 78.95683f;
constexpr float Two_Pi2 = 19.739208f;

float Length(const Vec3& v) { return std::sqrt(detail::Dot(v, v)); }

// A zero vector, or one whose length is NaN, fails the n > 0 test and comes back unchanged, so
// nothing is divided by zero.
Vec3 Normalised(Vec3 v) {
  const float n = Length(v);
  if (n > 0.0f)
    for (float& x : v) x /= n;
  return v;
}

// a*_i a*_j for the six components: squares from GR, products of the
// reciprocal lengths off the diagonal.
std::array<float, 6> Reciprocal_Products(const Cell_Type& cell) {
  // The order is 11, 22, 33, 12, 13, 23, as in Adp6. The off-diagonal entries leave out the cosine
  // of the reciprocal angle, so they are not the GR elements.
  const Vec3& r = cell.Rec_Lengths;
  return {cell.GR[0][0], cell.GR[1][1], cell.GR[2][2], r[0] * r[1], r[0] * r[2], r[1] * r[2]};
}

}  // namespace

// Only trailing blanks are dropped and the codes match in all-upper or all-lower case; anything
// else, "Bl" for instance, yields a zero vector without setting the error state.
Vec3 Vector_To_Cartesian(std::string_view Code, const Vec3& V, const Cell_Type& Cell) {
  const std::string_view code = TNVL_Text::trim_right(Code);
  if (code == "D" || code == "d") return detail::Multiply(Cell.Cr_Orth_cel, V);
  // GR turns reciprocal components into direct ones, so "D" and "R" results lie in the same
  // Cartesian frame.
  if (code == "R" || code == "r")
    return detail::Multiply(Cell.Cr_Orth_cel, detail::Multiply(Cell.GR, V));
  if (code == "BL" || code == "bl") return detail::Multiply(Cell.BL_M, V);
  // BL_M expects reciprocal components, hence GD is applied to the direct ones first.
  if (code == "BLD" || code == "bld")
    return detail::Multiply(Cell.BL_M, detail::Multiply(Cell.GD, V));
  return Vec3{};
}

Vec3 Unit_Vector_To_Cartesian(std::string_view Code, const Vec3& V, const Cell_Type& Cell) {
  return Normalised(Vector_To_Cartesian(Code, V, Cell));
}

float Angle_To_Cell_Axis(int I, Vec3& V, std::string_view Code, const Cell_Type& Cell) {
  if (I < 1 || I > 3) {
    detail::Set_Metrics_Error(" Invalid axis number in Angle_To_Cell_Axis");
    return 0.0f;
  }
  Vec3 e{};
  e[I - 1] = 1.0f;
  // Only the first letter counts; an empty code or another letter selects the direct axis.
  const bool reciprocal = !Code.empty() && (Code[0] == 'R' || Code[0] == 'r');
  Vec3 w = Normalised(Vector_To_Cartesian(reciprocal ? "R" : "D", e, Cell));
  V = Normalised(V);
  w = Normalised(w);
  const float d = detail::Dot(w, V);
  // Rounding can push the cosine of parallel vectors just past 1. The tolerance also makes angles
  // below about 0.26 degrees come out as exactly 0.
  if (std::fabs(d - 1.0f) <= 1.0e-5f) return 0.0f;
  return Acos_Deg(d);
}

// With a Cell the axis is given in direct crystal components; with a null pointer it is already
// Cartesian.
Mat3 Get_Axis_Rotation_Matrix(const Vec3& Axis, float Angle, const Cell_Type* Cell) {
  Vec3 u = Cell ? detail::Multiply(Cell->Cr_Orth_cel, Axis) : Axis;
  const float n = Length(u);
  // An axis too short to normalise is replaced by z, so the result is still a rotation.
  if (n < std::numeric_limits<float>::min()) {
    u = {0.0f, 0.0f, 1.0f};
  } else {
    for (float& x : u) x /= n;
  }
  const float x = u[0], y = u[1], z = u[2];
  const float c = Cos_Deg(Angle), s = Sin_Deg(Angle), t = 1.0f - c;
  Mat3 m{};
  // Rodrigues' formula for column vectors: 90 degrees about z gives c = 0, s = 1, t = 1 and first
  // column (0, 1, 0), so x turns into y.
  m[0] = {c + t * x * x, t * x * y - s * z, t * x * z + s * y};
  m[1] = {t * x * y + s * z, c + t * y * y, t * y * z - s * x};
  m[2] = {t * x * z - s * y, t * y * z + s * x, c + t * z * z};
  return m;
}

// One third of the sum of U_ij a*_i a*_j (a_i . a_j), with off-diagonal terms counted twice. At
// right angles a a* = 1, so U of 0.01, 0.02, 0.03 gives 0.02.
float Get_U_Equiv(const Cell_Type& Cell, const Adp6& U) {
  const float a = Cell.Lengths[0], b = Cell.Lengths[1], c = Cell.Lengths[2];
  const float as = Cell.Rec_Lengths[0], bs = Cell.Rec_Lengths[1], cs = Cell.Rec_Lengths[2];
  const float ca = Cos_Deg(Cell.Angles[0]), cb = Cos_Deg(Cell.Angles[1]),
              cg = Cos_Deg(Cell.Angles[2]);
  return 0.33333334f * (U[0] * a * a * as * as + U[1] * b * b * bs * bs + U[2] * c * c * cs * cs +
                        2.0f * U[3] * a * b * as * bs * cg + 2.0f * U[4] * a * c * as * cs * cb +
                        2.0f * U[5] * b * c * bs * cs * ca);
}

Adp6 Isotropic_To_Betas(float B, const Cell_Type& Cell) {
  const float m = 0.25f * B;
  const Mat3& o = Cell.Orth_Cr_cel;
  constexpr int ii[6] = {0, 1, 2, 0, 0, 1};
  constexpr int jj[6] = {0, 1, 2, 1, 2, 2};
  Adp6 beta{};
  // Rows of Orth_Cr_cel are the reciprocal vectors in Cartesian components, so these dot products
  // include the cosines. A cubic cell of edge 10 with B = 4 gives 0.01 on the diagonal and 0 off
  // it.
  for (int k = 0; k < 6; ++k) beta[k] = m * detail::Dot(o[ii[k]], o[jj[k]]);
  return beta;
}

Adp6 Convert_Adp_B_to_Beta(const Adp6& B, const Cell_Type& Cell) {
  const auto p = Reciprocal_Products(Cell);
  Adp6 r{};
  for (int k = 0; k < 6; ++k) r[k] = B[k] * 0.25f * p[k];
  return r;
}

Adp6 Convert_Adp_Beta_to_B(const Adp6& Beta, const Cell_Type& Cell) {
  const auto p = Reciprocal_Products(Cell);
  Adp6 r{};
  // The products must be non-zero, which rules out a cell whose derived fields Set_Cell has
  // zeroed.
  for (int k = 0; k < 6; ++k) r[k] = 4.0f * Beta[k] / p[k];
  return r;
}

Adp6 Convert_Adp_U_to_Beta(const Adp6& U, const Cell_Type& Cell) {
  const auto p = Reciprocal_Products(Cell);
  Adp6 r{};
  // Since B = 8 pi^2 U, the factor B / 4 of Convert_Adp_B_to_Beta becomes 2 pi^2 U.
  for (int k = 0; k < 6; ++k) r[k] = Two_Pi2 * U[k] * p[k];
  return r;
}

Adp6 Convert_Adp_Beta_to_U(const Adp6& Beta, const Cell_Type& Cell) {
  const auto p = Reciprocal_Products(Cell);
  Adp6 r{};
  for (int k = 0; k < 6; ++k) r[k] = Beta[k] / (Two_Pi2 * p[k]);
  return r;
}

// A pure scaling that needs no cell: U = 0.01 becomes B of about 0.79.
Adp6 Convert_Adp_U_to_B(const Adp6& U) {
  Adp6 r{};
  for (int k = 0; k < 6; ++k) r[k] = Eight_Pi2 * U[k];
  return r;
}

Adp6 Convert_Adp_B_to_U(const Adp6& B) {
  Adp6 r{};
  for (int k = 0; k < 6; ++k) r[k] = B[k] / Eight_Pi2;
  return r;
}

}  // namespace TNVL_Crystal_Metrics
