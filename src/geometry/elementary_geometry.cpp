// Torsion angles, angles between vectors, distances from fractional,
// Cartesian and spherical coordinates, and the reduction of angles and
// coordinates to their standard ranges.
#include <cmath>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"

namespace TNVL_Geometry_Calc {

using TNVL_Math_General::Acos_Deg;
using TNVL_Math_General::Cos_Deg;
using TNVL_Math_General::Sin_Deg;

// Computes torsions, vector angles and distances straight from coordinates, and reduces angles and
// coordinates to their standard ranges. Overloads for points, integers and arrays convert their
// input and pass it to a basic version. Degenerate input gives zero without setting the geometry
// error, so a caller cannot tell it from a true zero. The torsion and distance routines also leave
// their normals or difference vector in shared variables, which hold the latest call only.
float Get_Torsion_Angle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4) {
  return Get_Torsion_Angle(detail::Difference(p2, p1), detail::Difference(p3, p2),
                           detail::Difference(p4, p3));
}

float Get_Torsion_Angle(const Vec3& b1, const Vec3& b2, const Vec3& b3) {
  Torsion_Normal_1 = TNVL_Math_3D::Compute_Cross_Product(b1, b2);
  Torsion_Normal_2 = TNVL_Math_3D::Compute_Cross_Product(b2, b3);
  const Vec3 m = TNVL_Math_3D::Compute_Cross_Product(Torsion_Normal_1, Torsion_Normal_2);
  // m is parallel or antiparallel to b2, and its direction gives the sense of the twist. A planar
  // trans chain can have m = 0; it then takes sign 1 and returns -180.
  const float sign = detail::Dot(m, b2) < 0.0f ? -1.0f : 1.0f;
  const float n1 = detail::Norm(Torsion_Normal_1);
  const float n2 = detail::Norm(Torsion_Normal_2);
  // A zero vector or two collinear neighbours leave no plane to measure. The shared normals have
  // been overwritten by then.
  if (n1 < 1.0e-5f || n2 < 1.0e-5f) return 0.0f;
  return -sign * Acos_Deg(detail::Dot(Torsion_Normal_1, Torsion_Normal_2) / n1 / n2);
}

float Reduce_Angle_To_Pi_Range(float x) {
  constexpr double Pi = 3.141592653589793;
  constexpr double Two_Pi = 6.283185307179586;
  constexpr double Six_Pi = 18.84955592153876;
  // Adding three full turns keeps the angle and makes the remainder non-negative for x down to -6
  // pi. For x = 4 the remainder is 4, which one turn down brings to -2.283; x = -4 gives 2.283 at
  // once.
  float y = static_cast<float>(std::fmod(static_cast<double>(x) + Six_Pi, Two_Pi));
  // Below -6 pi the remainder is negative: one turn up brings it into range,
  // and a value that rounding lifts just past pi goes one turn down again.
  if (static_cast<double>(y) <= -Pi) y = static_cast<float>(static_cast<double>(y) + Two_Pi);
  // The test is in double precision, where the single-precision pi lies just above pi, so that
  // input comes back as about -3.1415925.
  if (static_cast<double>(y) > Pi) y = static_cast<float>(static_cast<double>(y) - Two_Pi);
  return y;
}

std::vector<float> Reduce_Angle_To_Pi_Range(std::span<const float> x) {
  std::vector<float> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = Reduce_Angle_To_Pi_Range(x[i]);
  return out;
}

// Without G the components are taken as Cartesian; with G, an n by n metric matrix, all products
// go through it. For G = diag(4, 1), u = (1, 1) and v = (1, -1), a and b are 5 and c is 3, so the
// angle is acos(0.6) = 53.13 degrees.
float Get_Vector_Angle(std::span<const float> u, std::span<const float> v, const Matrix<float>* G) {
  const std::size_t n = u.size();
  if (v.size() != n || n == 0) return 0.0f;
  auto dot = [n](std::span<const float> a, std::span<const float> b) {
    float s = 0.0f;
    for (std::size_t i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
  };
  if (!G) {
    const float nu = std::sqrt(dot(u, u));
    const float nv = std::sqrt(dot(v, v));
    if (nu < 1.0e-5f || nv < 1.0e-5f) return 0.0f;
    return Acos_Deg(dot(u, v) / nu / nv);
  }
  if (G->rows() != static_cast<int>(n) || G->cols() != static_cast<int>(n)) return 0.0f;
  std::vector<float> w(n);
  // The returned span views w, which the next call overwrites, so each product must be finished
  // before metric is called again.
  auto metric = [&](std::span<const float> a) {
    for (std::size_t k = 0; k < n; ++k) {
      float s = 0.0f;
      for (std::size_t j = 0; j < n; ++j) s += (*G)(static_cast<int>(k), static_cast<int>(j)) * a[j];
      w[k] = s;
    }
    return std::span<const float>(w);
  };
  const float a = dot(u, metric(u));
  const float b = dot(v, metric(v));
  if (std::sqrt(a) < 1.0e-5f || std::sqrt(b) < 1.0e-5f) return 0.0f;
  const float c = dot(u, metric(v));
  return Acos_Deg(c / std::sqrt(a) / std::sqrt(b));
}

float Get_Vector_Angle(std::span<const int> u, std::span<const int> v, const Matrix<float>* G) {
  std::vector<float> ru(u.begin(), u.end());
  std::vector<float> rv(v.begin(), v.end());
  return Get_Vector_Angle(std::span<const float>(ru), std::span<const float>(rv), G);
}

float Reduce_Coordinate_To_Unit_Range(float x) { return TNVL_Math_General::Reduce_To_Unit_Range(x); }

std::vector<float> Reduce_Coordinate_To_Unit_Range(std::span<const float> x) {
  return TNVL_Math_General::Reduce_To_Unit_Range(x);
}

float Get_Distance_Fractional(const Vec3& x0, const Vec3& x1, const Cell_Type& cell) {
  Distance_Vector = detail::Multiply(cell.Cr_Orth_cel, detail::Difference(x1, x0));
  return detail::Norm(Distance_Vector);
}

// The difference and the sum run in double precision, but the matrix elements are single and limit
// the accuracy of the result.
double Get_Distance_Fractional(const Vec3d& x0, const Vec3d& x1, const Cell_Type& cell) {
  const Vec3d d{x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
  for (int i = 0; i < 3; ++i) {
    const auto& row = cell.Cr_Orth_cel[i];
    Distance_Vector_DP[i] = (static_cast<double>(row[0]) * d[0] + static_cast<double>(row[1]) * d[1]) +
                            static_cast<double>(row[2]) * d[2];
  }
  const Vec3d& c = Distance_Vector_DP;
  return std::sqrt((c[0] * c[0] + c[1] * c[1]) + c[2] * c[2]);
}

// Only the first character of code counts, and an empty code means Cartesian. An unknown letter
// gives a zero vector and distance 0.
float Get_Distance_Coord_Type(const Vec3& x0, const Vec3& x1, std::string_view code) {
  const char kind = code.empty() ? 'C' : code[0];
  if (kind == 'C' || kind == 'c') {
    Distance_Vector_Coord = detail::Difference(x1, x0);
  } else if (kind == 'S' || kind == 's') {
    // Takes radius, polar angle from z and azimuth, both in degrees: (2, 90, 0) becomes (2, 0, 0)
    // and (2, 90, 90) becomes (0, 2, 0), which lie 2.828 apart.
    auto cartesian = [](const Vec3& p) {
      const float st = Sin_Deg(p[1]), ct = Cos_Deg(p[1]);
      const float sp = Sin_Deg(p[2]), cp = Cos_Deg(p[2]);
      return Vec3{p[0] * st * cp, p[0] * st * sp, p[0] * ct};
    };
    Distance_Vector_Coord = detail::Difference(cartesian(x0), cartesian(x1));
  } else {
    Distance_Vector_Coord = {0.0f, 0.0f, 0.0f};
  }
  return detail::Norm(Distance_Vector_Coord);
}

}  // namespace TNVL_Geometry_Calc
