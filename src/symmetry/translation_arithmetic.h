// Translations modulo whole cells as the closure, the first stage of the
// generator route and the group check compare them: in double, in [0, 1),
// equal within a tolerance. A component that is a fraction of the common
// denominator of the exact translations given is brought back onto that
// fraction after every operation, so that exact groups stay exact and are
// written as they always were.
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Crystallographic_Symmetry {

using TNVL_Math::Vec3d;

class Translation_Arithmetic {
 public:
  // `exact`: the translations whose fractions of small denominators are to
  // stay exact (the others are held as they are).
  Translation_Arithmetic(double tolerance, std::span<const Vec3> exact);

  double tolerance() const { return tolerance_; }
  // Into [0, 1), onto the exact fraction it is within 1e-6 units of.
  double mod(double v) const {
    v -= std::floor(v);
    if (denominator_ > 0) {
      const double scaled = v * static_cast<double>(denominator_);
      const double m = std::floor(scaled + 0.5);
      if (std::fabs(scaled - m) < 1.0e-6) v = m / static_cast<double>(denominator_);
    }
    return v >= 1.0 ? 0.0 : v;
  }
  Vec3d mod(const Vec3d& v) const { return {mod(v[0]), mod(v[1]), mod(v[2])}; }
  // Equal modulo whole cells within the tolerance.
  bool near(double a, double b) const {
    const double d = a - b;
    return std::fabs(d - std::floor(d + 0.5)) <= tolerance_;
  }
  bool near(const Vec3d& a, const Vec3d& b) const {
    return near(a[0], b[0]) && near(a[1], b[1]) && near(a[2], b[2]);
  }
  // A lattice translation: whole cells, or whole cells and one of the
  // centring vectors.
  bool lattice(const Vec3d& v, std::span<const Vec3d> centring) const {
    if (near(v, Vec3d{})) return true;
    for (const Vec3d& c : centring)
      if (near(v, c)) return true;
    return false;
  }
  // The centring vectors in [0, 1), the null vector and repeats left out.
  std::vector<Vec3d> centring(std::span<const Vec3> vectors) const;
  // The component as an operator holds it, in [0, 1): an exact fraction as
  // the quotient of its whole numbers (1/3 as 1.0f / 3.0f, whatever the
  // common denominator).
  float to_float(double v) const;
  Vec3 to_float(const Vec3d& v) const;

 private:
  double tolerance_;
  long long denominator_ = 12;  // 0: none held exact
};

inline Vec3d To_Double(const Vec3& v) { return {v[0], v[1], v[2]}; }

// A translation into [0, 1) as a float, reduced in double: a float sum
// with 10 (as Reduce_To_Unit_Range makes it) keeps only six decimals. A
// value within the rounding of float products of 1 is 0.
inline float Into_Unit_Range(double v) {
  const float f = static_cast<float>(v - std::floor(v));
  return f >= 1.0f - 0x1p-21f ? 0.0f : f;
}
inline Vec3 Into_Unit_Range(const Vec3d& v) {
  return {Into_Unit_Range(v[0]), Into_Unit_Range(v[1]), Into_Unit_Range(v[2])};
}

}  // namespace TNVL_Crystallographic_Symmetry
