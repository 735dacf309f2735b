// Integer echelon and diagonal forms.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "math/math_general.h"
#include "math_test_support.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;
using math_test_support::From_Rows;

namespace {

Matrix<std::int64_t> Product(const Matrix<int>& a, const Matrix<int>& b) {
  Matrix<std::int64_t> c(a.rows(), b.cols(), 0);
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < b.cols(); ++j)
      for (int k = 0; k < a.cols(); ++k) c(i, j) += std::int64_t(a(i, k)) * b(k, j);
  return c;
}

Matrix<std::int64_t> To_Int64(const Matrix<int>& a) {
  Matrix<std::int64_t> c(a.rows(), a.cols());
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < a.cols(); ++j) c(i, j) = a(i, j);
  return c;
}

// Determinant of a small integer matrix by cofactor expansion.
std::int64_t Det(const Matrix<int>& a) {
  const int n = a.rows();
  if (n == 0) return 1;
  if (n == 1) return a(0, 0);
  std::int64_t d = 0;
  for (int j = 0; j < n; ++j) {
    Matrix<int> minor(n - 1, n - 1);
    for (int r = 1; r < n; ++r)
      for (int c = 0, cc = 0; c < n; ++c)
        if (c != j) minor(r - 1, cc++) = a(r, c);
    d += (j % 2 ? -1 : 1) * std::int64_t(a(0, j)) * Det(minor);
  }
  return d;
}

Matrix<int> Integer_Identity(int n) {
  Matrix<int> e(n, n, 0);
  for (int i = 0; i < n; ++i) e(i, i) = 1;
  return e;
}

}  // namespace

TEST(EchelonForm, WorkedExamples) {
  struct Case {
    Matrix<int> in, out;
  };
  const Case cases[] = {
      {From_Rows<int>(3, 3, {0, 2, 4, 0, 3, 5, 1, 1, 1}), From_Rows<int>(3, 3, {1, 1, 1, 0, 1, 1, 0, 0, 2})},
      {From_Rows<int>(2, 2, {6, 4, 4, 6}), From_Rows<int>(2, 2, {2, -2, 0, 10})},
      {From_Rows<int>(2, 2, {0, -2, 0, 4}), From_Rows<int>(2, 2, {0, 2, 0, 0})},
  };
  for (const Case& c : cases) {
    Matrix<int> m = c.in;
    Matrix<int> u = Integer_Identity(m.rows());
    EXPECT_TRUE(Reduce_To_Echelon_Form(m, &u));
    EXPECT_EQ(m, c.out);
    EXPECT_EQ(Product(u, c.in), To_Int64(m));  // U records the row operations
    EXPECT_EQ(std::llabs(Det(u)), 1);
  }
  Matrix<int> empty(0, 3);
  EXPECT_TRUE(Reduce_To_Echelon_Form(empty));
}

TEST(EchelonForm, ReportsOverflowAndWrongRecordShape) {
  // A pivot row holding INT_MIN cannot change sign.
  Matrix<int> n = From_Rows<int>(1, 2, {-5, INT_MIN});
  EXPECT_FALSE(Reduce_To_Echelon_Form(n));
  // Row 2 - 1 * row 1 leaves the range in the second column.
  Matrix<int> big = From_Rows<int>(2, 2, {2, INT_MAX, 3, -INT_MAX});
  EXPECT_FALSE(Reduce_To_Echelon_Form(big));
  // INT_MIN itself is reduced exactly when every value stays in range; the
  // record of the same operations would need +2^31 (its last sign change).
  Matrix<int> m = From_Rows<int>(2, 2, {INT_MIN, 1, 3, 0});
  const Matrix<int> original = m;
  EXPECT_TRUE(Reduce_To_Echelon_Form(m));
  EXPECT_EQ(m, From_Rows<int>(2, 2, {1, 1, 0, 3}));
  m = original;
  Matrix<int> u = Integer_Identity(2);
  EXPECT_FALSE(Reduce_To_Echelon_Form(m, &u));
  // A record of the wrong shape: nothing done.
  Matrix<int> ok = From_Rows<int>(2, 2, {1, 2, 3, 4});
  Matrix<int> wrong(3, 3, 0);
  EXPECT_FALSE(Reduce_To_Echelon_Form(ok, &wrong));
  EXPECT_EQ(ok, From_Rows<int>(2, 2, {1, 2, 3, 4}));
}

TEST(DiagonalizeIntegerMatrix, WorkedExamples) {
  struct Case {
    Matrix<int> a, d, p, q;
  };
  const Case cases[] = {
      {From_Rows<int>(2, 2, {6, 4, 4, 6}), From_Rows<int>(2, 2, {2, 0, 0, 10}),
       From_Rows<int>(2, 2, {1, -1, -2, 3}), From_Rows<int>(2, 2, {1, 1, 0, 1})},
      {From_Rows<int>(2, 3, {1, 2, 3, 4, 5, 6}), From_Rows<int>(2, 3, {1, 0, 0, 0, 3, 0}),
       From_Rows<int>(2, 2, {1, 0, 4, -1}), From_Rows<int>(3, 3, {1, -2, 1, 0, 1, -2, 0, 0, 1})},
      {From_Rows<int>(2, 1, {4, 6}), From_Rows<int>(2, 1, {2, 0}), From_Rows<int>(2, 2, {-1, 1, 3, -2}),
       From_Rows<int>(1, 1, {1})},
      {From_Rows<int>(2, 2, {0, 0, 0, 5}), From_Rows<int>(2, 2, {5, 0, 0, 0}), From_Rows<int>(2, 2, {0, 1, 1, 0}),
       From_Rows<int>(2, 2, {0, 1, 1, 0})},
      {From_Rows<int>(1, 1, {-3}), From_Rows<int>(1, 1, {3}), From_Rows<int>(1, 1, {-1}), From_Rows<int>(1, 1, {1})},
      {From_Rows<int>(2, 2, {2, 0, 0, 3}), From_Rows<int>(2, 2, {2, 0, 0, 3}), Integer_Identity(2),
       Integer_Identity(2)},
      {Matrix<int>(2, 3, 0), Matrix<int>(2, 3, 0), Integer_Identity(2), Integer_Identity(3)},
  };
  for (const Case& c : cases) {
    Matrix<int> d, p, q;
    EXPECT_TRUE(Diagonalize_Integer_Matrix(c.a, d, p, q));
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(p, c.p);
    EXPECT_EQ(q, c.q);
  }
}

TEST(DiagonalizeIntegerMatrix, RandomMatricesGiveUnimodularFactors) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> dist(-9, 9);
  for (int trial = 0; trial < 200; ++trial) {
    const int m = 1 + trial % 4, n = 1 + (trial / 4) % 4;
    Matrix<int> a(m, n);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) a(i, j) = dist(gen);
    Matrix<int> d, p, q;
    if (!Diagonalize_Integer_Matrix(a, d, p, q)) continue;  // range exceeded: reported
    // D = P A Q, diagonal and non-negative; P and Q unimodular.
    Matrix<std::int64_t> pa = Product(p, a);
    Matrix<std::int64_t> paq(m, n, 0);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) paq(i, j) += pa(i, k) * q(k, j);
    EXPECT_EQ(paq, To_Int64(d));
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) {
        if (i != j) {
          EXPECT_EQ(d(i, j), 0);
        } else {
          EXPECT_GE(d(i, j), 0);
        }
      }
    EXPECT_EQ(std::llabs(Det(p)), 1);
    EXPECT_EQ(std::llabs(Det(q)), 1);
  }
}

TEST(DiagonalizeIntegerMatrix, StopsWhenValuesLeaveTheIntRange) {
  // In exact arithmetic the passes on this 5 x 5 matrix reach magnitudes of
  // about 3e19 (checked offline with unbounded integers): far beyond 32 bits.
  // The reduction stops and says so instead of wrapping around.
  const Matrix<int> a = From_Rows<int>(5, 5, {-17, 99,  44, 86, -99, -74, -39, 99,  -70, -53, -81, -21, -62,
                                         -22, -31, 34, -21, 87, 8,   69,  -16, -37, 37,  5,   -59});
  Matrix<int> d, p, q;
  EXPECT_FALSE(Diagonalize_Integer_Matrix(a, d, p, q));
}
