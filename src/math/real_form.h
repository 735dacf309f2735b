// Real form of a complex matrix, shared by the complex determinant and the
// Hermitian diagonalisation (not part of the module interface).
#pragma once

#include <complex>

#include "math/math_types.h"

namespace TNVL_Math_General::detail {

// The real matrix of order 2n of the leading n x n block of A = B + iC:
// (B -C; C B), that is Re A upper left and lower right, Im A lower left and
// -Im A upper right.
inline TNVL_Math::Matrix<float> Real_Form(const TNVL_Math::Matrix<std::complex<float>>& a, int n) {
  TNVL_Math::Matrix<float> w(2 * n, 2 * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const std::complex<float> z = a(i, j);
      w(i, j) = z.real();
      w(n + i, n + j) = z.real();
      w(n + i, j) = z.imag();
      w(i, n + j) = -z.imag();
    }
  }
  return w;
}

}  // namespace TNVL_Math_General::detail
