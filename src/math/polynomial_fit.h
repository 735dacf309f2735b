// Least-squares polynomial fit.
#pragma once

#include <span>

namespace TNVL_Math_General {

// c(0..m) with y ~ c0 + c1 x + ... + cm x^m over the first np points, from
// the normal equations (power sums) solved by Gaussian elimination without
// pivoting; the row updates of each elimination step run in parallel with a
// static partition, so the result does not depend on the number of threads.
// The first m + 1 coefficients are zeroed first and stay zero, with
// *singular (when given) true, when np <= m, a pivot is zero or not finite,
// a coefficient comes out not finite, or the arrays are shorter than np
// (coefficients shorter than m + 1, or m < 0: nothing written).
void POLYNOMIAL_FIT(std::span<float> coefficients, std::span<const float> x,
                    std::span<const float> y, int np, int m, bool* singular = nullptr);

}  // namespace TNVL_Math_General
