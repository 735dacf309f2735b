// Rank and linear dependence.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "math/math_general.h"
#include "math_test_support.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;
using C = std::complex<float>;
using math_test_support::From_Rows;

TEST(ComputeRank, StrictAbsoluteThreshold) {
  Matrix<double> id(3, 3, 0.0);
  for (int i = 0; i < 3; ++i) id(i, i) = 1.0;
  int rank = -1;
  Compute_Rank(id, 1.0, rank);
  EXPECT_EQ(rank, 0);  // values equal to the tolerance do not count
  Compute_Rank(id, 0.999, rank);
  EXPECT_EQ(rank, 3);
  Compute_Rank(Matrix<double>(3, 0), 1e-6, rank);
  EXPECT_EQ(rank, 0);
  Compute_Rank(From_Rows<float>(3, 3, {1, 2, 3, 2, 4, 6, 1, 0, 1}), 1e-4f, rank);
  EXPECT_EQ(rank, 2);
  // A stale error does not change the rank, and is cleared.
  Set_Math_General_Error("stale");
  Compute_Rank(id, 0.5, rank);
  EXPECT_EQ(rank, 3);
  EXPECT_FALSE(Math_General_Error_Flag);
  // The caller's matrix is left as it was.
  EXPECT_EQ(id(0, 0), 1.0);
}

TEST(LinearDependent, RowAndColumnCases) {
  const Matrix<float> a = From_Rows<float>(2, 4, {1, 0, 0, 0, 0, 1, 0, 0});
  bool dependent = false;
  Linear_DependentR(std::vector<float>{1, 1, 0, 0}, 4, a, 2, 4, dependent);
  EXPECT_TRUE(dependent);
  EXPECT_FALSE(Math_General_Error_Flag);
  Linear_DependentR(std::vector<float>{0, 0, 1, 0}, 4, a, 2, 4, dependent);
  EXPECT_FALSE(dependent);
  // A zero vector is always dependent.
  Linear_DependentR(std::vector<float>{0, 0, 0, 0}, 4, a, 2, 4, dependent);
  EXPECT_TRUE(dependent);
  // Column case: k = m = 2 against the columns of a.
  const Matrix<float> cols = From_Rows<float>(3, 1, {1, 2, 3});
  Linear_DependentR(std::vector<float>{2, 4, 6}, 3, cols, 3, 1, dependent);
  EXPECT_TRUE(dependent);
  Linear_DependentR(std::vector<float>{2, 4, 7}, 3, cols, 3, 1, dependent);
  EXPECT_FALSE(dependent);
  // Empty matrix: dependent only for a vector of norm at most 1e-6.
  const Matrix<float> empty(0, 3);
  Linear_DependentR(std::vector<float>{0, 1e-7f, 0}, 3, empty, 0, 3, dependent);
  EXPECT_TRUE(dependent);
  EXPECT_FALSE(Math_General_Error_Flag);
  Linear_DependentR(std::vector<float>{0, 1e-5f, 0}, 3, empty, 0, 3, dependent);
  EXPECT_FALSE(dependent);
  // Four vectors in dimension 3 with a of full rank: dependent.
  const Matrix<float> full = From_Rows<float>(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  Linear_DependentR(std::vector<float>{5, -2, 1}, 3, full, 3, 3, dependent);
  EXPECT_TRUE(dependent);
  EXPECT_FALSE(Math_General_Error_Flag);
}

TEST(LinearDependent, RankDeficientMatrix) {
  // Two equal rows span a line: an independent z must be reported as such,
  // one on the line as dependent.
  const Matrix<float> a = From_Rows<float>(2, 3, {1, 2, 3, 1, 2, 3});
  bool dependent = true;
  Linear_DependentR(std::vector<float>{0, 0, 1}, 3, a, 2, 3, dependent);
  EXPECT_FALSE(dependent);
  Linear_DependentR(std::vector<float>{-2, -4, -6}, 3, a, 2, 3, dependent);
  EXPECT_TRUE(dependent);
  // Also when there are more rows than the dimension.
  const Matrix<int> b = From_Rows<int>(3, 3, {1, 1, 0, 2, 2, 0, 3, 3, 0});
  Linear_DependentI(std::vector<int>{0, 1, 0}, 3, b, 3, 3, dependent);
  EXPECT_FALSE(dependent);
  Linear_DependentI(std::vector<int>{4, 4, 0}, 3, b, 3, 3, dependent);
  EXPECT_TRUE(dependent);
  // Complex: the rows (1, i) and (2, 2i) span one complex line.
  Matrix<C> c(2, 2);
  c(0, 0) = C(1, 0), c(0, 1) = C(0, 1), c(1, 0) = C(2, 0), c(1, 1) = C(0, 2);
  Linear_DependentC(std::vector<C>{C(1, 0), C(0, -1)}, 2, c, 2, 2, dependent);
  EXPECT_FALSE(dependent);
  Linear_DependentC(std::vector<C>{C(0, 3), C(-3, 0)}, 2, c, 2, 2, dependent);
  EXPECT_TRUE(dependent);
}

TEST(LinearDependent, ComplexDependenceIsOverTheComplexNumbers) {
  Matrix<C> a(1, 2);
  a(0, 0) = C(1, 0);
  a(0, 1) = C(0, 1);
  bool dependent = false;
  Linear_DependentC(std::vector<C>{C(0, 1), C(-1, 0)}, 2, a, 1, 2, dependent);  // i times a
  EXPECT_TRUE(dependent);
  Linear_DependentC(std::vector<C>{C(1, 0), C(0, -1)}, 2, a, 1, 2, dependent);
  EXPECT_FALSE(dependent);
  // Column case.
  Matrix<C> col(2, 1);
  col(0, 0) = C(1, 1);
  col(1, 0) = C(2, 0);
  Linear_DependentC(std::vector<C>{C(0, 2), C(2, 2)}, 2, col, 2, 1, dependent);  // (1 + i) col
  EXPECT_TRUE(dependent);
  Linear_DependentC(std::vector<C>{C(0, 2), C(2, 0)}, 2, col, 2, 1, dependent);
  EXPECT_FALSE(dependent);
}

TEST(LinearDependent, IntegersEnterThroughSinglePrecision) {
  // The row (2^24 + 1, 1) enters as (2^24, 1): z = (2^24, 1), independent in
  // exact arithmetic, is then the same vector.
  const Matrix<int> a = From_Rows<int>(1, 2, {16777217, 1});
  bool dependent = false;
  Linear_DependentI(std::vector<int>{16777216, 1}, 2, a, 1, 2, dependent);
  EXPECT_TRUE(dependent);
  Linear_DependentI(std::vector<int>{16777216, 2}, 2, a, 1, 2, dependent);
  EXPECT_FALSE(dependent);
}

TEST(LinearDependent, DimensionMessages) {
  struct Case {
    int k, m, n;
    const char* message;
  };
  const Case cases[] = {
      {4, 3, 5, " Linear_DependentR: input dimension of vector incompatible with matrix"},
      {4, 4, 5, " Linear_DependentR: Error in dimension of input matrix or vector"},
      {6, 3, 5, " Linear_DependentR: Error in dimension of input matrix or vector"},
  };
  const Matrix<float> a(3, 5, 1.0f);
  const std::vector<float> z(5, 1.0f);
  for (const Case& c : cases) {
    bool dependent = false;
    Linear_DependentR(z, c.k, a, c.m, c.n, dependent);
    EXPECT_TRUE(dependent);
    EXPECT_TRUE(Math_General_Error_Flag);
    EXPECT_EQ(Math_General_Error_Message, c.message);
  }
  bool dependent = false;
  Linear_DependentI(std::vector<int>{1}, 1, Matrix<int>(2, 3), 2, 3, dependent);
  EXPECT_EQ(Math_General_Error_Message,
            " Linear_DependentI: input dimension of vector incompatible with matrix");
  Linear_DependentC(std::vector<C>{}, 1, Matrix<C>(1, 1), 1, 1, dependent);
  EXPECT_EQ(Math_General_Error_Message,
            " Linear_DependentC: Error in dimension of input matrix or vector");
}
