// Numerical rank and linear dependence, through the singular value
// decomposition.
#pragma once

#include <complex>
#include <span>

#include "math/math_types.h"

namespace TNVL_Math_General {

// Number of singular values of the whole matrix a above tol (strictly; the
// threshold is absolute). a is not changed. 0 when a has no columns or the
// decomposition fails (its error state then stays set).
void Compute_Rank(const TNVL_Math::Matrix<double>& a, double tol, int& rank);
void Compute_Rank(const TNVL_Math::Matrix<float>& a, float tol, int& rank);

// Whether z(1..k) is linearly dependent on the rows (k = n, tested first) or
// on the columns (k = m) of the leading m x n block of a: dependent when
// appending z as one more row (column) leaves the rank unchanged, ranks
// taken in double precision with the tolerance 1e-6. Integers enter through
// single precision; a complex problem is tested through its real image.
// The error state is cleared on entry and set, with dependent true, when
// the used sizes exceed the extents or k matches neither n nor m.
void Linear_DependentC(std::span<const std::complex<float>> z, int k,
                       const TNVL_Math::Matrix<std::complex<float>>& a, int m, int n,
                       bool& dependent);
void Linear_DependentI(std::span<const int> z, int k, const TNVL_Math::Matrix<int>& a, int m,
                       int n, bool& dependent);
void Linear_DependentR(std::span<const float> z, int k, const TNVL_Math::Matrix<float>& a, int m,
                       int n, bool& dependent);

}  // namespace TNVL_Math_General
