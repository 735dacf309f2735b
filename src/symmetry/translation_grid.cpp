// The common denominator of operator translations: the grid on which the
// closures and the group checks compare them exactly.
#include <cmath>
#include <numeric>

#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

constexpr float Fraction_Tolerance = 2.0e-4f;

// The smallest denominator d of a fraction within the tolerance of x; 0 when
// none is at most Max_Component_Denominator.
int denominator_of(float x) {
  const double v = static_cast<double>(x) - std::floor(static_cast<double>(x));
  for (int d = 1; d <= Max_Component_Denominator; ++d) {
    const double k = std::nearbyint(v * d);
    if (std::fabs(v - k / d) <= Fraction_Tolerance) return d;
  }
  return 0;
}

}  // namespace

int Translation_Denominator(std::span<const Vec3> translations, int base) {
  long long common = base;
  for (const Vec3& t : translations) {
    for (float x : t) {
      if (!std::isfinite(x)) return 0;
      const int d = denominator_of(x);
      if (d == 0) return 0;
      common = std::lcm(common, static_cast<long long>(d));
      if (common > Max_Translation_Denominator) return 0;
    }
  }
  return static_cast<int>(common);
}

int Translation_Units(float x, int denominator) {
  return TNVL_Math_General::nint(static_cast<float>(denominator) * x);
}

}  // namespace TNVL_Crystallographic_Symmetry
