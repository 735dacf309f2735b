// Distances, angles and torsions with standard deviations, and symmetry
// images with the deviations of their coordinates.
#include <cmath>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"

namespace TNVL_Geometry_Calc {

using TNVL_Math_General::Acos_Deg;

namespace {

// Propagates the standard deviations of coordinates and cell parameters into distances, angles and
// torsions, and carries coordinate deviations through a symmetry operation. The angle is built
// from three calls of the distance routine; the torsion works on Cartesian positions with one
// isotropic deviation for each atom. Both first clear the shared geometry error and zero their
// results, so a degenerate input returns zeros with the error set, while the distance routine
// leaves that error alone.
constexpr std::string_view Zero_Distance = "Some of the distances between atoms are zero!";
constexpr std::string_view Torsion_Problem = "Problem in Torsion and Sigma routine!. Please check!";

float Square(float x) { return x * x; }

}  // namespace

// Adds the contributions of both positions and the six cell parameters in quadrature, as if
// uncorrelated. D must belong to the same frame as cell. With a = 10 along x, dx = (0.1, 0, 0),
// deviations of 0.001 in both x coordinates and an exact cell, d is 1, g[0] is 10 and sd is sqrt(2
// * 0.01^2) = 0.0141.
void Get_Distance_Std(const Cell_Type& cell, const Cell_Derivatives& D, const Vec3& x0,
                      const Vec3& x1, const Vec3& s0, const Vec3& s1, float& d, float& sd) {
  const Vec3 dx = detail::Difference(x1, x0);
  const Vec3 v = detail::Multiply(cell.Cr_Orth_cel, dx);
  d = detail::Norm(v);
  if (d < 1.0e-6f) {
    sd = 0.0f;
    return;
  }
  // g(i)/d: derivative of d with respect to coordinate i of x1 (minus that
  // of x0); h(k)/d: derivative with respect to cell parameter k.
  const Mat3& c = cell.Cr_Orth_cel;
  const Vec3 p{cell.Lengths_Std[0], cell.Lengths_Std[1], cell.Lengths_Std[2]};
  Vec3 g{};
  for (int i = 0; i < 3; ++i) g[i] = (c[0][i] * v[0] + c[1][i] * v[1]) + c[2][i] * v[2];
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) sum += Square(g[i] * s1[i]);
  for (int i = 0; i < 3; ++i) sum += Square(g[i] * s0[i]);
  for (int k = 0; k < 6; ++k) {
    const float h = detail::Dot(detail::Multiply(D[k], dx), v);
    // The angle derivatives are per radian, so the deviations held in degrees are converted first.
    const float pk = k < 3 ? p[k] : detail::Radians(cell.Angles_Std[k - 3]);
    sum += Square(h * pk);
  }
  sd = std::sqrt(sum) / d;
}

void Get_Angle_Std(const Cell_Type& cell, const Cell_Derivatives& D, const Vec3& x0,
                   const Vec3& x1, const Vec3& x2, const Vec3& s0, const Vec3& s1, const Vec3& s2,
                   float& angle, float& sd) {
  Reset_Geometry_Error();
  angle = 0.0f;
  sd = 0.0f;
  float d1, sd1, d2, sd2, d3, sd3;
  Get_Distance_Std(cell, D, x0, x1, s0, s1, d1, sd1);
  Get_Distance_Std(cell, D, x2, x1, s2, s1, d2, sd2);
  Get_Distance_Std(cell, D, x0, x2, s0, s2, d3, sd3);
  // The negated comparisons also refuse a NaN distance.
  if (!(d1 > 1.0e-4f) || !(d2 > 1.0e-4f) || !(d3 > 1.0e-4f)) {
    Set_Geometry_Error(Zero_Distance);
    return;
  }
  // Law of cosines for the angle at x1: d1 = d2 = 1 and d3 = 1.4142 give (2 - 2) / 2 = 0, hence 90
  // degrees.
  angle = Acos_Deg(((d1 / d2 + d2 / d1) - d3 * d3 / d1 / d2) / 2.0f);
  sd = detail::Degrees(std::sqrt(Square(sd3 * d3 / d1 / d2) + Square(sd1 / d1) + Square(sd2 / d2)));
}

void Get_Torsion_Angle_Std(const Cell_Type& cell, const Vec3& x0, const Vec3& x1, const Vec3& x2,
                           const Vec3& x3, const Vec3& s0, const Vec3& s1, const Vec3& s2,
                           const Vec3& s3, float& tau, float& sd) {
  Reset_Geometry_Error();
  tau = 0.0f;
  sd = 0.0f;
  const Mat3& c = cell.Cr_Orth_cel;
  Mat3 abs_c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) abs_c[i][j] = std::fabs(c[i][j]);
  const Vec3 X0 = detail::Multiply(c, x0), X1 = detail::Multiply(c, x1);
  const Vec3 X2 = detail::Multiply(c, x2), X3 = detail::Multiply(c, x3);
  // Isotropic Cartesian deviation of each atom.
  auto sigma = [&abs_c](const Vec3& s) {
    // Deviations are magnitudes, so the matrix enters by absolute values; signed elements could
    // cancel each other.
    const Vec3 q = detail::Multiply(abs_c, s);
    return std::sqrt(((q[0] * q[0] + q[1] * q[1]) + q[2] * q[2]) / 3.0f);
  };
  const Vec3 b1 = detail::Difference(X1, X0);
  const Vec3 b2 = detail::Difference(X1, X2);
  const Vec3 b3 = detail::Difference(X3, X2);
  const float L1 = detail::Norm(b1), L2 = detail::Norm(b2), L3 = detail::Norm(b3);
  if (!(L1 > 1.0e-4f) || !(L2 > 1.0e-4f) || !(L3 > 1.0e-4f)) {
    Set_Geometry_Error(Zero_Distance);
    return;
  }
  Vec3 u1 = b1, u2 = b2, u3 = b3;
  for (int i = 0; i < 3; ++i) {
    u1[i] /= L1;
    u2[i] /= L2;
    u3[i] /= L3;
  }
  const float c1 = detail::Dot(u1, u2);
  const float c2 = detail::Dot(u2, u3);
  // c1 and c2 are the cosines of the angles at x1 and x2. Within about 0.8 degrees of a straight
  // line the sines used as divisors below nearly vanish and the torsion loses its meaning.
  if (!(std::fabs(c1) <= 0.9999f) || !(std::fabs(c2) <= 0.9999f)) {
    Set_Geometry_Error(Torsion_Problem);
    return;
  }
  const float sn1 = std::sqrt(1.0f - c1 * c1);
  const float sn2 = std::sqrt(1.0f - c2 * c2);
  const Vec3 n = TNVL_Math_3D::Compute_Cross_Product(u2, u1);
  const float sin_tau = detail::Dot(u3, n) / (sn1 * sn2);
  const float cos_tau = detail::Dot(TNVL_Math_3D::Compute_Cross_Product(u3, u2), n) / (sn1 * sn2);
  float t = detail::Degrees(std::atan2(sin_tau, cos_tau));
  if (t > 180.0f) t -= 360.0f;
  const float cot1 = c1 / sn1, cot2 = c2 / sn2;
  const float A = (L2 - L1 * c1) / (L1 * sn1);
  const float B = (L2 - L3 * c2) / (L3 * sn2);
  // An outer atom counts by its distance from the line of the central bond, L1 * sn1 or L3 * sn2.
  const float w = Square(sigma(s0) / (L1 * sn1)) +
                  Square(sigma(s1) / L2) * (cot2 * (cot2 - 2.0f * A * cos_tau) + A * A) +
                  Square(sigma(s2) / L2) * (cot1 * (cot1 - 2.0f * B * cos_tau) + B * B) +
                  Square(sigma(s3) / (L3 * sn2));
  if (!(w >= 0.0f)) {
    Set_Geometry_Error(Torsion_Problem);
    return;
  }
  tau = t;
  sd = detail::Degrees(std::sqrt(w));
}

void Apply_Sym_Oper_Std(const Mat3i& R, const Vec3& t, const Vec3& x, const Vec3& s, Vec3& y,
                        Vec3& sy) {
  const Sym_Oper_Type op{R, t};
  y = TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(op, x);
  for (int i = 0; i < 3; ++i) {
    float v = 0.0f;
    // Independent coordinates add by squares: the row (1, -1, 0) with deviations 0.003 and 0.004
    // gives 0.005. The translation adds nothing. sy must not be the same object as s, which later
    // rows still read.
    for (int j = 0; j < 3; ++j) v += Square(static_cast<float>(R[i][j])) * Square(s[j]);
    sy[i] = std::sqrt(v);
  }
}

void Apply_Sym_Oper_Cov(const Mat3i& R, const Vec3& t, const Vec3& x, const Mat3& V, Vec3& y,
                        Vec3& sy) {
  const Sym_Oper_Type op{R, t};
  y = TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(op, x);
  // Diagonal of R V R^T.
  for (int i = 0; i < 3; ++i) {
    // The off-diagonal elements of V count here: for the row (1, -1, 0), fully correlated x and y
    // of equal variance cancel to zero.
    float v = 0.0f;
    for (int k = 0; k < 3; ++k) {
      float rv = 0.0f;
      for (int j = 0; j < 3; ++j) rv += static_cast<float>(R[i][j]) * V[j][k];
      v += rv * static_cast<float>(R[i][k]);
    }
    sy[i] = std::sqrt(v);
  }
}

}  // namespace TNVL_Geometry_Calc
