// LU factorisation and back substitution.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/math_general.h"
#include "math_test_support.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;
using math_test_support::From_Rows;

TEST(LuDecomposition, ScaledPivotChoosesTheRowLargestRelativeToItsOwnRow) {
  // Column 1: |2| / 100 < |1| / 1, so row 2 becomes the first pivot row.
  Matrix<float> a = From_Rows<float>(2, 2, {2, 100, 1, 1});
  float d = 0;
  bool singular = true;
  std::vector<int> record;
  LU_Decomposition(a, d, singular, &record);
  EXPECT_FALSE(singular);
  EXPECT_EQ(record, (std::vector<int>{2, 2}));
  EXPECT_EQ(d, -1.0f);
  // Factors of rows (1, 1), (2, 100): L = (1, 0; 2, 1), U = (1, 1; 0, 98).
  EXPECT_EQ(a(0, 0), 1.0f);
  EXPECT_EQ(a(0, 1), 1.0f);
  EXPECT_EQ(a(1, 0), 2.0f);
  EXPECT_EQ(a(1, 1), 98.0f);
}

TEST(LuDecomposition, SingularCasesFollowTheRowAndPivotTests) {
  {
    // A row at or below TINY: early return with A unchanged.
    Matrix<float> a = From_Rows<float>(2, 2, {1e-8f, 1e-8f, 1, 2});
    const Matrix<float> original = a;
    float d = 0;
    bool singular = false;
    std::vector<int> record(5, 0);  // longer than n: only the first n are written
    LU_Decomposition(a, d, singular, &record);
    EXPECT_TRUE(singular);
    EXPECT_EQ(a, original);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(record, (std::vector<int>{1, 2, 0, 0, 0}));
  }
  {
    // Rows (1, 1), (1, 1): the second pivot vanishes and becomes +TINY.
    Matrix<float> a = From_Rows<float>(2, 2, {1, 1, 1, 1});
    float d;
    bool singular = false;
    LU_Decomposition(a, d, singular);
    EXPECT_TRUE(singular);
    EXPECT_EQ(a(1, 0), 1.0f);
    EXPECT_EQ(a(1, 1), 1.0e-7f);
  }
  {
    // A small negative pivot in a matrix whose rows are not small: replaced
    // by +TINY (the sign is not kept), and the factorisation completes.
    Matrix<float> a = From_Rows<float>(2, 2, {-1e-8f, 1, 0, 1});
    float d;
    bool singular = false;
    std::vector<int> record;
    LU_Decomposition(a, d, singular, &record);
    EXPECT_TRUE(singular);
    EXPECT_EQ(record, (std::vector<int>{1, 2}));
    EXPECT_EQ(a(0, 0), 1.0e-7f);
    EXPECT_EQ(a(1, 0), 0.0f);
    EXPECT_EQ(a(1, 1), 1.0f);
  }
  {
    // n = 1 at or below TINY: the row test applies first, nothing replaced.
    Matrix<double> a(1, 1, 1e-36);
    double d;
    bool singular = false;
    LU_Decomposition(a, d, singular);
    EXPECT_TRUE(singular);
    EXPECT_EQ(a(0, 0), 1e-36);
  }
}

TEST(LuDecomposition, EmptyAndNarrowMatrices) {
  Matrix<double> empty;
  double d = 0;
  bool singular = true;
  LU_Decomposition(empty, d, singular);
  EXPECT_EQ(d, 1.0);
  EXPECT_FALSE(singular);
  // Fewer columns than rows cannot be factorised: reported, not read past.
  Matrix<float> narrow(3, 2, 1.0f);
  float fd;
  LU_Decomposition(narrow, fd, singular);
  EXPECT_TRUE(singular);
}

TEST(LuDecomposition, ExchangeMatrixRecordsOneInterchangePerColumn) {
  Matrix<double> a = From_Rows<double>(2, 2, {0, 1, 1, 0});
  double d;
  bool singular;
  std::vector<int> record;
  LU_Decomposition(a, d, singular, &record);
  EXPECT_FALSE(singular);
  EXPECT_EQ(record, (std::vector<int>{2, 2}));
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(a, From_Rows<double>(2, 2, {1, 0, 0, 1}));
}

TEST(LuBackSubstitution, SolvesSeveralRightHandSidesFromOneFactorisation) {
  // A with a zero leading entry in the permuted right-hand side.
  const Matrix<double> original = From_Rows<double>(3, 3, {2, 1, 1, 4, -6, 0, -2, 7, 2});
  Matrix<double> a = original;
  double d;
  bool singular;
  std::vector<int> record;
  LU_Decomposition(a, d, singular, &record);
  ASSERT_FALSE(singular);
  const std::vector<std::vector<double>> solutions = {{1, 2, 3}, {0, 0, 1}, {-1, 0.5, 0}};
  for (const auto& x : solutions) {
    std::vector<double> b(3, 0.0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) b[i] += original(i, j) * x[j];
    const Matrix<double> factors = a;
    LU_Back_Substitution(a, record, b);
    EXPECT_EQ(a, factors);  // the factors serve the next right-hand side
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], x[i], 1e-14);
  }
}

TEST(LuBackSubstitution, RejectsShortOrInvalidRecords) {
  Matrix<float> a = From_Rows<float>(2, 2, {1, 0, 0, 1});
  std::vector<float> b{3, 4};
  LU_Back_Substitution(a, std::vector<int>{1}, b);
  EXPECT_EQ(b, (std::vector<float>{3, 4}));
  LU_Back_Substitution(a, std::vector<int>{1, 7}, b);
  EXPECT_EQ(b, (std::vector<float>{3, 4}));
  std::vector<float> short_b{3};
  LU_Back_Substitution(a, std::vector<int>{1, 2}, short_b);
  EXPECT_EQ(short_b, (std::vector<float>{3}));
}
