// Symmetric and Hermitian diagonalisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "math/math_general.h"
#include "math_test_support.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;
using C = std::complex<float>;
using math_test_support::From_Rows;

namespace {

// |A v - lambda v| for column j of a complex eigenvector matrix.
double Residual(const Matrix<C>& a, int n, const Matrix<C>& v, int j, float lambda) {
  double r = 0;
  for (int i = 0; i < n; ++i) {
    std::complex<double> s = 0;
    for (int k = 0; k < n; ++k) s += std::complex<double>(a(i, k)) * std::complex<double>(v(k, j));
    s -= double(lambda) * std::complex<double>(v(i, j));
    r += std::norm(s);
  }
  return std::sqrt(r);
}

// Smallest singular value proxy: |det| of the Gram matrix of the columns.
double Gram_Determinant(const Matrix<C>& v, int n) {
  // For n <= 3 expand the Hermitian Gram matrix G = V^H V directly.
  std::vector<std::complex<double>> g(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      std::complex<double> s = 0;
      for (int k = 0; k < n; ++k) s += std::conj(std::complex<double>(v(k, i))) * std::complex<double>(v(k, j));
      g[i * n + j] = s;
    }
  if (n == 2) return std::abs(g[0] * g[3] - g[1] * g[2]);
  return std::abs(g[0] * (g[4] * g[8] - g[5] * g[7]) - g[1] * (g[3] * g[8] - g[5] * g[6]) +
                  g[2] * (g[3] * g[7] - g[4] * g[6]));
}

}  // namespace

TEST(DiagonalizeSymm, OneByOneAndDiagonal) {
  std::vector<float> eval(1);
  Matrix<float> evect(1, 1);
  Diagonalize_SYMM(Matrix<float>(1, 1, 2.5f), 1, eval, &evect);
  EXPECT_EQ(eval[0], 2.5f);
  EXPECT_EQ(evect(0, 0), 1.0f);

  // A diagonal matrix needs no iteration; the values come back decreasing
  // with the matching unit vectors, and E_val beyond n is zeroed.
  std::vector<float> e(5, 9.0f);
  Matrix<float> v(3, 3);
  Diagonalize_SYMM(From_Rows<float>(3, 3, {1, 0, 0, 0, 3, 0, 0, 0, 2}), 3, e, &v);
  EXPECT_FALSE(Math_General_Error_Flag);
  EXPECT_EQ(e, (std::vector<float>{3, 2, 1, 0, 0}));
  EXPECT_EQ(v, From_Rows<float>(3, 3, {0, 0, 1, 1, 0, 0, 0, 1, 0}));

  // Keep order: the values where the iterations leave them.
  std::vector<float> kept(3);
  Diagonalize_SYMM(From_Rows<float>(3, 3, {1, 0, 0, 0, 3, 0, 0, 0, 2}), 3, kept, nullptr, true);
  EXPECT_EQ(kept, (std::vector<float>{1, 3, 2}));
}

TEST(DiagonalizeSymm, EqualEigenvaluesOrderTowardsTheLastMaximum) {
  // diag(2, 5, 5): the first selection step takes the last 5 (position 3).
  std::vector<float> e(3);
  Matrix<float> v(3, 3);
  Diagonalize_SYMM(From_Rows<float>(3, 3, {2, 0, 0, 0, 5, 0, 0, 0, 5}), 3, e, &v);
  EXPECT_EQ(e, (std::vector<float>{5, 5, 2}));
  EXPECT_EQ(v, From_Rows<float>(3, 3, {0, 0, 1, 0, 1, 0, 1, 0, 0}));
}

TEST(DiagonalizeSymm, EigenpairsOfAFullMatrix) {
  // (4, 1, 2; 1, 3, 0.5; 2, 0.5, 1) has the eigenvalues 5.5, 2.5 and 0.
  const Matrix<float> a = From_Rows<float>(3, 3, {4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 1});
  std::vector<float> e(3);
  Matrix<float> v(3, 3);
  Diagonalize_SYMM(a, 3, e, &v);
  EXPECT_NEAR(e[0], 5.5f, 1e-5f);
  EXPECT_NEAR(e[1], 2.5f, 1e-5f);
  EXPECT_NEAR(e[2], 0.0f, 1e-5f);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += a(i, k) * v(k, j);
      EXPECT_NEAR(s, e[j] * v(i, j), 1e-5f);
    }
  EXPECT_EQ(a, From_Rows<float>(3, 3, {4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 1}));  // A unchanged
}

TEST(DiagonalizeSymm, ConvergesWhenTheDiagonalSumIsInexact) {
  // |d1| + |d2| of the converged diagonal is not a single-precision number
  // here: a split test that leaves its rounding error behind never accepts
  // the zero off-diagonal element and ends in the iteration limit.
  const Matrix<float> a = From_Rows<float>(2, 2, {-0.916219234f, 0.237169817f, 0.237169817f, -0.531697273f});
  std::vector<float> e(2);
  Matrix<float> v(2, 2);
  Diagonalize_SYMM(a, 2, e, &v);
  EXPECT_FALSE(Math_General_Error_Flag) << Math_General_Error_Message;
  const double tr = -0.916219234 - 0.531697273, det = 0.916219234 * 0.531697273 - 0.237169817 * 0.237169817;
  const double disc = std::sqrt(tr * tr / 4 - det);
  EXPECT_NEAR(e[0], tr / 2 + disc, 1e-6);
  EXPECT_NEAR(e[1], tr / 2 - disc, 1e-6);
}

TEST(DiagonalizeSymm, DimensionErrors) {
  std::vector<float> e(4, 1.0f);
  Diagonalize_SYMM(Matrix<float>(3, 3, 1.0f), 4, e);
  EXPECT_TRUE(Math_General_Error_Flag);
  EXPECT_EQ(Math_General_Error_Message,
            " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n");
  EXPECT_EQ(e, std::vector<float>(4, 0.0f));

  // Output arguments smaller than n are refused rather than overrun.
  std::vector<float> short_e(2);
  Diagonalize_SYMM(Matrix<float>(3, 3, 1.0f), 3, short_e);
  EXPECT_TRUE(Math_General_Error_Flag);
  std::vector<float> e3(3);
  Matrix<float> small(2, 2);
  Diagonalize_SYMM(Matrix<float>(3, 3, 1.0f), 3, e3, &small);
  EXPECT_TRUE(Math_General_Error_Flag);

  std::vector<float> eh(2);
  Diagonalize_HERM(Matrix<C>(1, 1), 2, eh);
  EXPECT_EQ(Math_General_Error_Message,
            " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n");

  // n < 1: nothing, without an error.
  Diagonalize_SYMM(Matrix<float>(3, 3, 1.0f), 0, e);
  EXPECT_FALSE(Math_General_Error_Flag);
}

TEST(SortEigenvalues, ModeSelectsWhetherVectorsMove) {
  std::vector<float> d{1, 3, 2};
  Matrix<float> v = From_Rows<float>(2, 3, {1, 2, 3, 4, 5, 6});  // two rows only: n = 3 too large
  Sort_Eigenvalues(d, v, 3, 1);
  EXPECT_EQ(d, (std::vector<float>{1, 3, 2}));  // refused: v smaller than n x n
  Matrix<float> w = From_Rows<float>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  Sort_Eigenvalues(d, w, 3, 0);
  EXPECT_EQ(d, (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(w, From_Rows<float>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  d = {1, 3, 2};
  Sort_Eigenvalues(d, w, 3, 1);
  EXPECT_EQ(d, (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(w, From_Rows<float>(3, 3, {2, 3, 1, 5, 6, 4, 8, 9, 7}));
}

TEST(DiagonalizeHerm, RealMatrixGivesItsEigenvaluesOnce) {
  Matrix<C> a(3, 3, C(0, 0));
  const float b[3][3] = {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};  // 3 - sqrt 3, 3, 3 + sqrt 3
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a(i, j) = C(b[i][j], 0);
  std::vector<float> e(3);
  Diagonalize_HERM(a, 3, e);
  const float r3 = std::sqrt(3.0f);
  EXPECT_NEAR(e[0], 3 + r3, 1e-5f);
  EXPECT_NEAR(e[1], 3.0f, 1e-5f);
  EXPECT_NEAR(e[2], 3 - r3, 1e-5f);
}

TEST(DiagonalizeHerm, KeepOrderNeverLosesAnEigenvalue) {
  // (0, 2 - i; 2 + i, -3), eigenvalues (-3 +- sqrt 29) / 2. The QL
  // iterations leave the four values of the real form as (l1, l2, l1, l2):
  // taking the odd positions would give l1 twice and lose l2.
  Matrix<C> a(2, 2);
  a(0, 0) = C(0, 0);
  a(0, 1) = C(2, -1);
  a(1, 0) = C(2, 1);
  a(1, 1) = C(-3, 0);
  Matrix<float> s(4, 4);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      s(i, j) = s(2 + i, 2 + j) = a(i, j).real();
      s(2 + i, j) = a(i, j).imag();
      s(i, 2 + j) = -a(i, j).imag();
    }
  std::vector<float> d(4), e(4);
  Reduce_To_Tridiagonal1(s, 4, d, e);
  TQLI1(d, e, 4);
  ASSERT_NEAR(d[0], d[2], 1e-5f);  // the situation the pairing must handle

  const float l1 = (-3.0f + std::sqrt(29.0f)) / 2, l2 = (-3.0f - std::sqrt(29.0f)) / 2;
  std::vector<float> kept(2);
  Diagonalize_HERM(a, 2, kept, nullptr, true);
  EXPECT_NEAR(kept[0], l1, 1e-5f);  // the order of the first copies
  EXPECT_NEAR(kept[1], l2, 1e-5f);

  Matrix<C> v(2, 2);
  Diagonalize_HERM(a, 2, kept, &v, true);
  std::vector<float> sorted = kept;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NEAR(sorted[0], l2, 1e-5f);
  EXPECT_NEAR(sorted[1], l1, 1e-5f);
  for (int j = 0; j < 2; ++j) EXPECT_LT(Residual(a, 2, v, j, kept[j]), 1e-5);
}

TEST(DiagonalizeHerm, DegenerateEigenvaluesKeepIndependentEigenvectors) {
  // The identity and diag(2, 2, 5): every copy of an eigenvalue of the real
  // form is an eigenvector, and the kept ones must span the eigenspace.
  for (bool keep : {false, true}) {
    Matrix<C> id(2, 2, C(0, 0));
    id(0, 0) = id(1, 1) = C(1, 0);
    std::vector<float> e(2);
    Matrix<C> v(2, 2);
    Diagonalize_HERM(id, 2, e, &v, keep);
    EXPECT_EQ(e, (std::vector<float>{1, 1}));
    EXPECT_NEAR(Gram_Determinant(v, 2), 1.0, 1e-6) << keep;

    Matrix<C> a(3, 3, C(0, 0));
    a(0, 0) = C(2, 0);
    a(1, 1) = C(5, 0);
    a(2, 2) = C(2, 0);
    a(0, 2) = C(0, 1e-3f);  // couples the two 2s slightly: still near-degenerate
    a(2, 0) = C(0, -1e-3f);
    std::vector<float> e3(3);
    Matrix<C> v3(3, 3);
    Diagonalize_HERM(a, 3, e3, &v3, keep);
    std::vector<float> sorted = e3;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 2 - 1e-3f, 1e-5f);
    EXPECT_NEAR(sorted[1], 2 + 1e-3f, 1e-5f);
    EXPECT_NEAR(sorted[2], 5.0f, 1e-5f);
    EXPECT_NEAR(Gram_Determinant(v3, 3), 1.0, 1e-5) << keep;
    for (int j = 0; j < 3; ++j) EXPECT_LT(Residual(a, 3, v3, j, e3[j]), 1e-5);
  }
}

TEST(Tqli, DiagonalInputNeedsNoIteration) {
  std::vector<float> d{3, 1, 2}, e{0, 0, 0};
  Set_Math_General_Error("stale");
  TQLI1(d, e, 3);
  EXPECT_FALSE(Math_General_Error_Flag);
  EXPECT_EQ(d, (std::vector<float>{3, 1, 2}));
  // A 2 x 2 tridiagonal (1, 1; 1, 1) has eigenvalues 0 and 2.
  std::vector<float> d2{1, 1}, e2{0, 1};
  Matrix<float> z = From_Rows<float>(2, 2, {1, 0, 0, 1});
  TQLI2(d2, e2, 2, z);
  std::vector<float> s = d2;
  std::sort(s.begin(), s.end());
  EXPECT_NEAR(s[0], 0.0f, 1e-6f);
  EXPECT_NEAR(s[1], 2.0f, 1e-6f);
  for (int j = 0; j < 2; ++j) EXPECT_NEAR(std::fabs(z(0, j)), std::sqrt(0.5f), 1e-6f);
}
