// Determinant and inverse of square matrices of any order, from the LU
// factors: the determinant is a sign times the exponential of a sum of
// logarithms, so no intermediate product overflows or underflows.
#pragma once

#include <complex>
#include <vector>

#include "math/math_types.h"

namespace TNVL_Math_General {

// Determinant of the leading n x n block of A (n <= 0 gives 1). A matrix that
// the factorisation finds singular (a row maximum or a pivot at or below
// TINY: 1.0e-7 single, 1.0e-35 double) gives exactly 0, and so does an n
// beyond the extents of A.
void Compute_Determinant(const TNVL_Math::Matrix<float>& a, int n, float& det);
void Compute_Determinant(const TNVL_Math::Matrix<double>& a, int n, double& det);

// For a complex matrix: the determinant of its real form of order 2n, which
// is |det A|^2, the squared modulus of the determinant (not det A itself).
void Compute_Determinant(const TNVL_Math::Matrix<std::complex<float>>& a, int n,
                         float& det_modulus_squared);

// B = inverse of the n x n matrix A (n = rows of A). singular becomes true,
// and B holds the working matrix instead of an inverse, when the
// factorisation finds A singular or |det A| <= 1.0e-36 (the single-precision
// constant in both variants): B is then a copy of A (a row maximum at or
// below TINY) or its packed LU factors. A matrix that is not square is
// reported singular with B a copy of A. record, when given, receives the
// interchanges of the factorisation (1 to n when none was made).
void Compute_Inverse_Matrix(const TNVL_Math::Matrix<float>& a, TNVL_Math::Matrix<float>& b,
                            bool& singular, std::vector<int>* record = nullptr);
void Compute_Inverse_Matrix(const TNVL_Math::Matrix<double>& a, TNVL_Math::Matrix<double>& b,
                            bool& singular, std::vector<int>* record = nullptr);

}  // namespace TNVL_Math_General
