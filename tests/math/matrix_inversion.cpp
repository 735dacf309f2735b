// Gauss-Jordan inversion in place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "math/math_general.h"
#include "math_test_support.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;
using math_test_support::From_Rows;

TEST(InvertMatrixInPlace, WorkedExamples) {
  {
    // Every element ties in magnitude; the inverse is exact.
    Matrix<float> a = From_Rows<float>(2, 2, {1, 1, 1, -1});
    // Starts true so that the later false proves the routine writes the flag. The determinant is
    // -2, so the inverse consists of halves, which are exact in binary.
    bool singular = true;
    Invert_Matrix_In_Place(a, 2, &singular);
    EXPECT_FALSE(singular);
    EXPECT_EQ(a, From_Rows<float>(2, 2, {0.5f, 0.5f, 0.5f, -0.5f}));
  }
  {
    // Only the leading 2 x 2 block is inverted; the 9s stay.
    Matrix<float> a = From_Rows<float>(3, 3, {2, 0, 9, 0, 4, 9, 9, 9, 9});
    // The order may be smaller than the array, and the flag pointer may be left out. The block
    // diag(2, 4) becomes diag(0.5, 0.25).
    Invert_Matrix_In_Place(a, 2);
    EXPECT_EQ(a(0, 0), 0.5f);
    EXPECT_EQ(a(1, 1), 0.25f);
    EXPECT_EQ(a(0, 1), 0.0f);  // -0 compares equal
    EXPECT_EQ(a(1, 0), 0.0f);
    EXPECT_EQ(a(0, 2), 9.0f);
    EXPECT_EQ(a(1, 2), 9.0f);
    EXPECT_EQ(a(2, 0), 9.0f);
    EXPECT_EQ(a(2, 1), 9.0f);
    EXPECT_EQ(a(2, 2), 9.0f);
  }
  {
    Matrix<float> a(1, 1, 4.0f);
    Invert_Matrix_In_Place(a, 1);
    EXPECT_EQ(a(0, 0), 0.25f);
  }
  {
    Matrix<float> a(3, 3, 0.0f);
    for (int i = 0; i < 3; ++i) a(i, i) = 1.0f;
    const Matrix<float> identity = a;
    Invert_Matrix_In_Place(a, 3);
    EXPECT_EQ(a, identity);
  }
}

TEST(InvertMatrixInPlace, SingularBlocksAreFlaggedWithUnchangedArithmetic) {
  const float inf = std::numeric_limits<float>::infinity();
  Matrix<float> a = From_Rows<float>(2, 2, {1, 2, 2, 4});
  bool singular = false;
  Invert_Matrix_In_Place(a, 2, &singular);
  EXPECT_TRUE(singular);
  // Row 2 is twice row 1, so elimination leaves a second pivot of exactly 0, and dividing by it
  // spreads infinities. Callers must consult the flag, because the block is overwritten all the
  // same.
  EXPECT_EQ(a, From_Rows<float>(2, 2, {inf, -inf, -inf, inf}));

  Matrix<float> zero(2, 2, 0.0f);
  Invert_Matrix_In_Place(zero, 2, &singular);
  EXPECT_TRUE(singular);
  // NaN is unequal even to itself, so a matrix comparison could not check this result.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_TRUE(std::isnan(zero(i, j)));
}

TEST(InvertMatrixInPlace, OrderBeyondTheArrayDoesNothing) {
  Matrix<float> a = From_Rows<float>(2, 2, {1, 2, 3, 4});
  const Matrix<float> original = a;
  bool singular = false;
  Invert_Matrix_In_Place(a, 3, &singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(a, original);
  // Order 0 is an empty block rather than an error: the flag left true by the previous call is
  // cleared.
  Invert_Matrix_In_Place(a, 0, &singular);
  EXPECT_FALSE(singular);
  EXPECT_EQ(a, original);
}

TEST(InvertMatrixInPlace, ProductWithTheMatrixIsTheIdentity) {
  std::mt19937 gen(20240613);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (int n = 1; n <= 8; ++n) {
    Matrix<float> a(n, n);
    // The shift puts the diagonal between 2 and 4. That does not ensure diagonal dominance for
    // larger n, where seven other entries can sum to almost 7, so changing the seed may change how
    // well conditioned the matrices are.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) a(i, j) = dist(gen) + (i == j ? 3.0f : 0.0f);
    // Inversion destroys its input, so a is kept for the product.
    Matrix<float> inv = a;
    Invert_Matrix_In_Place(inv, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Summing in double keeps the check's own rounding far below 1e-5, leaving the error of
        // the float inverse.
        double s = 0;
        for (int k = 0; k < n; ++k) s += double(a(i, k)) * inv(k, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-5) << n;
      }
  }
}
