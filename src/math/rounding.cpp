// Nearest-integer rounding of the module: halves away from zero, and no
// undefined behaviour outside the int range.
#include <climits>
#include <cmath>

#include "math/math_general.h"

namespace TNVL_Math_General {

namespace {

template <typename T>
int Round_Clamped(T x) {
  if (std::isnan(x)) return 0;
  const T r = std::round(x);  // halves away from zero
  if (r >= static_cast<T>(2147483648.0)) return INT_MAX;
  if (r <= static_cast<T>(-2147483648.0)) return INT_MIN;
  return static_cast<int>(r);
}

}  // namespace

int nint_far(float x) { return Round_Clamped(x); }
int nint(double x) { return Round_Clamped(x); }

}  // namespace TNVL_Math_General
