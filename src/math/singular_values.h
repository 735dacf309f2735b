// Singular value decomposition A = U diag(W) V^T of a real rectangular
// matrix (Golub-Reinsch: Householder bidiagonalisation, then implicitly
// shifted QR sweeps with Givens rotations).
#pragma once

#include <span>

#include "math/math_types.h"

namespace TNVL_Math_General {

// A (m x n) is replaced by U; W (exactly n elements) receives the singular
// values, all >= 0 and unsorted; V (exactly n x n) receives V itself, not its
// transpose. The module error state is cleared on entry; it is set when W or
// V has the wrong size (nothing is written) or when a singular value needs
// 500 sweeps (the arguments then hold intermediate values).
void SVDcmp_dp(TNVL_Math::Matrix<double>& a, std::span<double> w, TNVL_Math::Matrix<double>& v);
void SVDcmp_sp(TNVL_Math::Matrix<float>& a, std::span<float> w, TNVL_Math::Matrix<float>& v);

// sqrt(a^2 + b^2) without overflow or destructive underflow.
double Compute_Pythagorean_Sum(double a, double b);
float Compute_Pythagorean_Sum(float a, float b);

// The p x q matrix R(i, j) = x(i) y(j).
TNVL_Math::Matrix<double> Form_Outer_Product(std::span<const double> x, std::span<const double> y);
TNVL_Math::Matrix<float> Form_Outer_Product(std::span<const float> x, std::span<const float> y);

}  // namespace TNVL_Math_General
