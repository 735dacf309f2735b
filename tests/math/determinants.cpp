// Determinants and inverses of square matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "math/math_general.h"
#include "math_test_support.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;
using math_test_support::From_Rows;
using math_test_support::Scaled_Identity;

TEST(Determinant, ExactWhereEveryLogarithmIsZero) {
  for (int n = 1; n <= 6; ++n) {
    float det;
    Compute_Determinant(Scaled_Identity(n, 1.0f), n, det);
    EXPECT_EQ(det, 1.0f);
  }
  float det;
  Compute_Determinant(From_Rows<float>(2, 2, {0, 1, 1, 0}), 2, det);
  EXPECT_EQ(det, -1.0f);
  double dd;
  Compute_Determinant(Matrix<double>(), 0, dd);
  EXPECT_EQ(dd, 1.0);
}

TEST(Determinant, FollowsTheFactorisationsSingularityRule) {
  struct Case {
    Matrix<float> a;
    float expected;
    float tolerance;
  };
  const Case cases[] = {
      {From_Rows<float>(2, 2, {2, 100, 1, 1}), -98.0f, 1e-4f},
      {From_Rows<float>(2, 2, {1, 1, 1, 1}), 0.0f, 0.0f},
      // Well conditioned but every row at or below TINY: exactly 0.
      {Scaled_Identity(3, 1.0e-8f), 0.0f, 0.0f},
      {From_Rows<float>(1, 1, {-2.5f}), -2.5f, 1e-6f},
  };
  for (const Case& c : cases) {
    float det = 123.0f;
    Compute_Determinant(c.a, c.a.rows(), det);
    EXPECT_NEAR(det, c.expected, c.tolerance);
  }
  // The same small matrix in double precision has its determinant.
  double dd;
  Compute_Determinant(Scaled_Identity(3, 1.0e-8), 3, dd);
  EXPECT_NEAR(dd / 1e-24, 1.0, 1e-12);
}

TEST(Determinant, LeadingBlockOnlyAndOutOfRangeOrder) {
  Matrix<double> a(5, 5, 7.0);  // rows beyond 3 would make it singular
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a(i, j) = (i == j) ? 2.0 : 0.0;
  double det;
  Compute_Determinant(a, 3, det);
  EXPECT_NEAR(det, 8.0, 1e-13);
  Compute_Determinant(a, 6, det);
  EXPECT_EQ(det, 0.0);
}

TEST(Determinant, OverflowsOnlyInTheFinalExponential) {
  float det;
  Compute_Determinant(Scaled_Identity(3, 1.0e20f), 3, det);
  EXPECT_EQ(det, std::numeric_limits<float>::infinity());
  double dd;
  Compute_Determinant(Scaled_Identity(3, 1.0e20), 3, dd);
  EXPECT_NEAR(dd / 1e60, 1.0, 1e-12);
  // From the logarithms: 1e-10^20 = 1e-200 to the accuracy of 20 of them.
  Compute_Determinant(Scaled_Identity(20, 1.0e-10), 20, dd);
  EXPECT_NEAR(dd / 1e-200, 1.0, 1e-10);
}

TEST(Determinant, ComplexGivesTheSquaredModulus) {
  using C = std::complex<float>;
  struct Case {
    C z;
    float expected;
  };
  for (const Case& c : {Case{C(0, 1), 1.0f}, Case{C(0, 2), 4.0f}, Case{C(1, 1), 2.0f}}) {
    Matrix<C> a(1, 1, c.z);
    float det;
    Compute_Determinant(a, 1, det);
    EXPECT_NEAR(det, c.expected, 1e-6f) << c.z;
  }
  // det of (1, i; 2, 3) is 3 - 2i: |det|^2 = 13.
  Matrix<C> a(2, 2);
  a(0, 0) = C(1, 0);
  a(0, 1) = C(0, 1);
  a(1, 0) = C(2, 0);
  a(1, 1) = C(3, 0);
  float det;
  Compute_Determinant(a, 2, det);
  EXPECT_NEAR(det, 13.0f, 1e-4f);
  Compute_Determinant(Matrix<C>(), 0, det);
  EXPECT_EQ(det, 1.0f);
}

TEST(InverseMatrix, IdentityAndExchange) {
  Matrix<float> b;
  bool singular = true;
  std::vector<int> record;
  Compute_Inverse_Matrix(Scaled_Identity(4, 1.0f), b, singular, &record);
  EXPECT_FALSE(singular);
  EXPECT_EQ(b, Scaled_Identity(4, 1.0f));
  EXPECT_EQ(record, (std::vector<int>{1, 2, 3, 4}));

  const Matrix<double> exchange = From_Rows<double>(2, 2, {0, 1, 1, 0});
  Matrix<double> bd;
  std::vector<int> record2;
  Compute_Inverse_Matrix(exchange, bd, singular, &record2);
  EXPECT_FALSE(singular);
  EXPECT_EQ(bd, exchange);
  EXPECT_EQ(record2, (std::vector<int>{2, 2}));
}

TEST(InverseMatrix, SingularCasesLeaveTheWorkingMatrix) {
  Matrix<float> b;
  bool singular = false;
  std::vector<int> record;
  // A vanishing pivot: the packed factors with the pivot replaced by +TINY.
  Compute_Inverse_Matrix(From_Rows<float>(2, 2, {1, 1, 1, 1}), b, singular, &record);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b, From_Rows<float>(2, 2, {1, 1, 1, 1.0e-7f}));
  EXPECT_EQ(record, (std::vector<int>{1, 2}));

  // Row maxima at or below TINY: an unchanged copy.
  const Matrix<float> tiny = Scaled_Identity(3, 1.0e-8f);
  Compute_Inverse_Matrix(tiny, b, singular, &record);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b, tiny);
  EXPECT_EQ(record, (std::vector<int>{1, 2, 3}));

  // Every pivot passes but |det| = 1e-39 <= 1e-36 (a denormal, or 0 when
  // denormals are flushed: refused either way).
  const Matrix<float> small = Scaled_Identity(13, 0.001f);
  Compute_Inverse_Matrix(small, b, singular, &record);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b, small);
  EXPECT_EQ(record.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(record[i], i + 1);

  // The double variant compares with the widened single constant 1e-36:
  // 1e-8^4 = 1e-32 passes, 1e-8^5 = 1e-40 does not.
  Matrix<double> bd;
  Compute_Inverse_Matrix(Scaled_Identity(4, 1.0e-8), bd, singular);
  EXPECT_FALSE(singular);
  EXPECT_NEAR(bd(3, 3), 1.0e8, 1e-4);
  Compute_Inverse_Matrix(Scaled_Identity(5, 1.0e-8), bd, singular);
  EXPECT_TRUE(singular);

  // A matrix that is not square is refused without reading past it.
  Compute_Inverse_Matrix(Matrix<float>(2, 3, 1.0f), b, singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b, Matrix<float>(2, 3, 1.0f));
}

TEST(InverseMatrix, EmptyAndOneByOne) {
  Matrix<float> b;
  bool singular = true;
  Compute_Inverse_Matrix(Matrix<float>(), b, singular);
  EXPECT_FALSE(singular);
  Compute_Inverse_Matrix(Matrix<float>(1, 1, 4.0f), b, singular);
  EXPECT_FALSE(singular);
  EXPECT_EQ(b(0, 0), 0.25f);
}

TEST(InverseMatrix, CellMetricVolumes) {
  // Volumes as sqrt(det G) of the metric tensor; NaCl a = 5.640 A, rutile
  // a = 4.5937, c = 2.9587 A, corundum a = 4.759, c = 12.991 A (hexagonal).
  struct Case {
    double a, b, c, alpha, beta, gamma, volume, tolerance;
  };
  const Case cases[] = {{5.640, 5.640, 5.640, 90, 90, 90, 179.41, 0.01},
                        {4.5937, 4.5937, 2.9587, 90, 90, 90, 62.43, 0.01},
                        {4.759, 4.759, 12.991, 90, 90, 120, 254.8, 0.1}};
  for (const Case& c : cases) {
    const double d = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(c.alpha * d), cb = std::cos(c.beta * d),
                 cg = std::cos(c.gamma * d);
    Matrix<float> g(3, 3);
    const double v[3][3] = {{c.a * c.a, c.a * c.b * cg, c.a * c.c * cb},
                            {c.a * c.b * cg, c.b * c.b, c.b * c.c * ca},
                            {c.a * c.c * cb, c.b * c.c * ca, c.c * c.c}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) g(i, j) = static_cast<float>(v[i][j]);
    float det;
    Compute_Determinant(g, 3, det);
    EXPECT_NEAR(std::sqrt(std::fabs(det)), c.volume, c.tolerance);
    Matrix<float> gr;
    bool singular;
    Compute_Inverse_Matrix(g, gr, singular);
    ASSERT_FALSE(singular);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float s = 0;
        for (int k = 0; k < 3; ++k) s += g(i, k) * gr(k, j);
        EXPECT_NEAR(s, i == j ? 1.0f : 0.0f, 1e-5f);
      }
  }
}
