// Rank and linear dependence.
#include "math/rank.h"

#include <algorithm>
#include <string>
#include <vector>

#include "math/math_general.h"
#include "math/singular_values.h"

namespace TNVL_Math_General {
namespace {

// Finds numerical ranks from singular values and uses them to decide whether a vector depends
// linearly on the rows or columns of a matrix. The dependence tests copy the matrix into a
// zero-padded double array, append the vector to a second copy and compare the two ranks. Complex
// input is first rewritten as a real matrix of twice the size. Errors travel through the module's
// error flag, which is checked after each rank.
constexpr double Dependence_Tolerance = 1.0e-6;

template <typename T>
void Rank(const Matrix<T>& a, T tol, int& rank) {
  Matrix<T> copy = a;
  const int n = a.cols() < 0 ? 0 : a.cols();
  std::vector<T> w(static_cast<std::size_t>(n));
  Matrix<T> v(n, n);
  // The choice is made at compile time, so the call for the other precision is never instantiated
  // for this T.
  if constexpr (sizeof(T) == sizeof(double)) {
    SVDcmp_dp(copy, w, v);
  } else {
    SVDcmp_sp(copy, w, v);
  }
  rank = 0;
  // The rank is already 0 here, so a raised error flag or an empty matrix reports 0.
  if (Math_General_Error_Flag || n < 1) return;
  for (const T x : w)
    if (x > tol) ++rank;
}

double Widen(float x) { return static_cast<double>(x); }
// Integers pass through float, so those beyond 2^24 may be rounded: 16777217 becomes 16777216.
double Widen(int x) { return static_cast<double>(static_cast<float>(x)); }

int Rank_Of(const Matrix<double>& w) {
  int r;
  Compute_Rank(w, Dependence_Tolerance, r);
  return r;
}

// The real and integer variants: z is dependent when appending it to the
// used block leaves the rank unchanged. The ranks are taken on work arrays of
// order max(m, n) + 1, zero outside the occupied block.
template <typename T>
void Dependent_Real(std::span<const T> z, int k, const Matrix<T>& a, int m, int n,
                    bool& dependent, const std::string& name) {
  Reset_Math_General_Error();
  // An error return leaves dependent true, so the caller must look at the error flag before using
  // it.
  dependent = true;
  if (m < 0 || n < 0 || k < 0 || m > std::max(a.rows(), 0) || n > std::max(a.cols(), 0) ||
      k > static_cast<int>(z.size())) {
    Set_Math_General_Error(" " + name + ": Error in dimension of input matrix or vector");
    return;
  }
  // A length that fits both extents counts as a row, so for a square block the vector is compared
  // with the rows.
  const bool row_case = (k == n);
  if (!row_case && k != m) {
    Set_Math_General_Error(" " + name + ": input dimension of vector incompatible with matrix");
    return;
  }
  // The extra order leaves room for the vector in row m or column n, and zero padding does not
  // change a rank. A 2 x 3 block with a vector of length 3 uses order 4 and row 2.
  const int order = std::max(m, n) + 1;
  Matrix<double> base(order, order, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) base(i, j) = Widen(a(i, j));
  Matrix<double> augmented = base;
  for (int i = 0; i < k; ++i) {
    const double v = Widen(z[static_cast<std::size_t>(i)]);
    if (row_case) {
      augmented(m, i) = v;
    } else {
      augmented(i, n) = v;
    }
  }
  const int r_aug = Rank_Of(augmented);
  if (Math_General_Error_Flag) return;
  const int r_base = Rank_Of(base);
  if (Math_General_Error_Flag) return;
  dependent = (r_aug == r_base);
}

}  // namespace

void Compute_Rank(const Matrix<double>& a, double tol, int& rank) { Rank(a, tol, rank); }

void Compute_Rank(const Matrix<float>& a, float tol, int& rank) { Rank(a, tol, rank); }

void Linear_DependentI(std::span<const int> z, int k, const Matrix<int>& a, int m, int n,
                       bool& dependent) {
  Dependent_Real(z, k, a, m, n, dependent, "Linear_DependentI");
}

void Linear_DependentR(std::span<const float> z, int k, const Matrix<float>& a, int m, int n,
                       bool& dependent) {
  Dependent_Real(z, k, a, m, n, dependent, "Linear_DependentR");
}

void Linear_DependentC(std::span<const std::complex<float>> z, int k,
                       const Matrix<std::complex<float>>& a, int m, int n, bool& dependent) {
  Reset_Math_General_Error();
  dependent = true;
  if (m < 0 || n < 0 || k < 0 || m > std::max(a.rows(), 0) || n > std::max(a.cols(), 0) ||
      k > static_cast<int>(z.size())) {
    Set_Math_General_Error(" Linear_DependentC: Error in dimension of input matrix or vector");
    return;
  }
  const bool row_case = (k == n);
  if (!row_case && k != m) {
    Set_Math_General_Error(" Linear_DependentC: input dimension of vector incompatible with matrix");
    return;
  }
  // Real image: each complex row (column) of a, and z, enters as the pair
  // of real rows (columns) of the vector and of i times the vector.
  const int order = 2 * (std::max(m, n) + 1);
  Matrix<double> base(order, order, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      const double x = a(i, j).real();
      const double y = a(i, j).imag();
      if (row_case) {
        base(i, j) = x;
        base(i, n + j) = y;
        base(m + i, j) = -y;
        base(m + i, n + j) = x;
      } else {
        base(i, j) = x;
        base(i, n + j) = -y;
        base(m + i, j) = y;
        base(m + i, n + j) = x;
      }
    }
  }
  Matrix<double> augmented = base;
  for (int i = 0; i < k; ++i) {
    const double u = z[static_cast<std::size_t>(i)].real();
    const double v = z[static_cast<std::size_t>(i)].imag();
    if (row_case) {
      augmented(2 * m, i) = u;
      augmented(2 * m, n + i) = v;
      augmented(2 * m + 1, i) = -v;
      augmented(2 * m + 1, n + i) = u;
    } else {
      augmented(i, 2 * n) = u;
      augmented(i, 2 * n + 1) = -v;
      augmented(m + i, 2 * n) = v;
      augmented(m + i, 2 * n + 1) = u;
    }
  }
  // Both multiples are needed because complex factors are allowed. For a = (1) and z = (i) the
  // base rows (1, 0) and (0, 1) have rank 2, and adding (0, 1) and (-1, 0) keeps it at 2, so z is
  // dependent.
  const int r_aug = Rank_Of(augmented);
  if (Math_General_Error_Flag) return;
  const int r_base = Rank_Of(base);
  if (Math_General_Error_Flag) return;
  dependent = (r_aug == r_base);
}

}  // namespace TNVL_Math_General
