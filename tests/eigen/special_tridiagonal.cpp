// FIGI, FIGI2 and RT_BACK: nonsymmetric tridiagonal matrices with positive
// off-diagonal products, through their symmetric similar matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

namespace {

// The n x 3 array of the matrix with zero diagonal, superdiagonal 1..n-1
// and subdiagonal n-1..1; its eigenvalues are -(n-1), -(n-3), ..., n-1.
Matrix<double> Kac_Matrix(int n) {
  Matrix<double> tri(n, 3, 0.0);
  for (int i = 0; i < n; ++i) {
    if (i > 0) tri(i, 0) = n - i;
    if (i < n - 1) tri(i, 2) = i + 1;
  }
  return tri;
}

// The full matrix of a tridiagonal array.
Matrix<double> Full_Of_Rows(const Matrix<double>& tri) {
  const int n = tri.rows();
  Matrix<double> a(n, n, 0.0);
  for (int i = 0; i < n; ++i) {
    a(i, i) = tri(i, 1);
    if (i > 0) a(i, i - 1) = tri(i, 0);
    if (i < n - 1) a(i, i + 1) = tri(i, 2);
  }
  return a;
}

double Real_Residual(const Matrix<double>& a, const std::vector<double>& w,
                     const Matrix<double>& z) {
  const int n = a.rows();
  Matrix<double> zero(n, n, 0.0);
  return Residual(a, zero, w, std::vector<double>(n, 0.0), z, zero, n);
}

}  // namespace

TEST(SpecialTridiagonal, KacMatrixSpectrum) {
  const int n = 11;
  const Matrix<double> tri = Kac_Matrix(n);
  std::vector<double> d(n), e(n), e2(n);
  int32_t code;
  FIGI(n, tri.data(), d.data(), e.data(), e2.data(), code);
  ASSERT_EQ(code, 0);
  TQLRAT(n, d.data(), e2.data(), code);
  ASSERT_EQ(code, 0);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(d[k], -(n - 1) + 2.0 * k, 1e-12);
}

TEST(SpecialTridiagonal, EigenvectorsThroughBothRoutes) {
  const int n = 9;
  Matrix<double> tri = Kac_Matrix(n);
  for (int i = 0; i < n; ++i) tri(i, 1) = 0.3 * i - 1.0;
  tri(4, 0) = tri(3, 2) = 0.0;  // a pair of zeros: two independent blocks
  const Matrix<double> a = Full_Of_Rows(tri);
  // FIGI2: D, then TQL2 applied to it.
  std::vector<double> d(n), e(n);
  Matrix<double> z(n, n);
  int32_t code;
  FIGI2(n, tri.data(), d.data(), e.data(), z.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(z(4, 4), 1.0);  // D starts afresh after the zero pair
  TQL2(n, d.data(), e.data(), z.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_LE(Real_Residual(a, d, z), 1e-12 * n);
  // FIGI, TQL2 from the identity, RT_BACK.
  std::vector<double> d2(n), e2v(n), sq(n);
  FIGI(n, tri.data(), d2.data(), e2v.data(), sq.data(), code);
  ASSERT_EQ(code, 0);
  std::vector<double> sub = e2v;
  Matrix<double> q = Identity(n);
  TQL2(n, d2.data(), sub.data(), q.data(), code);
  ASSERT_EQ(code, 0);
  RT_BACK(n, tri.data(), e2v.data(), n, q.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_LE(Real_Residual(a, d2, q), 1e-12 * n);
}

TEST(SpecialTridiagonal, ErrorCodesAtTheFirstOffendingRow) {
  const int n = 5;
  struct Case {
    int row;  // 1-based row i of the offending pair
    double sub, super;
    int32_t figi, figi2;
  };
  const Case cases[] = {{3, -2.0, 1.0, n + 3, n + 3},
                        {4, 0.0, 2.0, -(3 * n + 4), 2 * n + 4},
                        {2, NaN, 1.0, n + 2, n + 2},
                        {5, Inf, 1.0, n + 5, n + 5}};
  for (const Case& c : cases) {
    Matrix<double> tri = Kac_Matrix(n);
    tri(c.row - 1, 0) = c.sub;
    tri(c.row - 2, 2) = c.super;
    std::vector<double> d(n, 9.0), e(n, 9.0), e2(n, 9.0);
    Matrix<double> z(n, n);
    int32_t code;
    FIGI(n, tri.data(), d.data(), e.data(), e2.data(), code);
    EXPECT_EQ(code, c.figi);
    if (std::isfinite(c.sub)) {
      EXPECT_EQ(e2[c.row - 1], c.sub * c.super);  // the offending product is stored
      EXPECT_EQ(d[c.row - 1], 9.0);
    }
    FIGI2(n, tri.data(), d.data(), e.data(), z.data(), code);
    EXPECT_EQ(code, c.figi2);
  }
  // RT_BACK: a zero subdiagonal of the symmetric matrix beside a nonzero
  // element of the original.
  Matrix<double> tri = Kac_Matrix(n);
  std::vector<double> e{0, 1, 1, 0, 1};
  Matrix<double> z(n, 1, 1.0);
  int32_t code;
  RT_BACK(n, tri.data(), e.data(), 1, z.data(), code);
  EXPECT_EQ(code, 2 * n + 4);
  EXPECT_TRUE(Same_Bits(z, Matrix<double>(n, 1, 1.0)));
  e = {0, 1, NaN, 1, 1};
  RT_BACK(n, tri.data(), e.data(), 1, z.data(), code);
  EXPECT_EQ(code, 2 * n + 3);
  // n_vectors = 0 changes nothing, not even e.
  e = {5, 5, 5, 5, 5};
  RT_BACK(n, tri.data(), e.data(), 0, z.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(e, std::vector<double>(n, 5.0));
}

TEST(SpecialTridiagonal, SymmetricInputAndOrderOne) {
  Matrix<double> tri(4, 3, 0.0);
  const double sub[] = {0, -2, 3, -0.5};
  for (int i = 0; i < 4; ++i) {
    tri(i, 1) = i;
    tri(i, 0) = sub[i];
    if (i > 0) tri(i - 1, 2) = sub[i];
  }
  std::vector<double> d(4), e(4);
  Matrix<double> z(4, 4);
  int32_t code;
  FIGI2(4, tri.data(), d.data(), e.data(), z.data(), code);
  ASSERT_EQ(code, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::fabs(z(i, i)), 1.0);
    if (i > 0) {
      EXPECT_EQ(e[i], std::fabs(sub[i]));
    }
  }
  Matrix<double> one(1, 3, 2.5);
  std::vector<double> d1(1), e1(1, 7.0), s1(1, 7.0);
  FIGI(1, one.data(), d1.data(), e1.data(), s1.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d1[0], 2.5);
  EXPECT_EQ(e1[0], 0.0);
  Matrix<double> z1(1, 1, 3.0);
  RT_BACK(1, one.data(), e1.data(), 1, z1.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(e1[0], 1.0);
  EXPECT_EQ(z1(0, 0), 3.0);
}
