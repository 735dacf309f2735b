// RG_ELM_HESS, RG_ELM_BACK, RG_ELM_ACCUM and RG_BALANCE_BACK.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "eigen_test_support.h"
#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using real_test_support::Product;

// Checks the reduction to Hessenberg form by elimination and the routines that undo it or
// balancing. RG_ELM_HESS leaves its multipliers below the subdiagonal and its row exchanges in a
// separate array; RG_ELM_ACCUM and RG_ELM_BACK both read these, so they have to run before that
// part of the matrix is cleared. RG_BALANCE_BACK depends only on the scale record, which mixes
// factors and row numbers.
TEST(RealElimination, AccumulatedTransformationReducesTheMatrix) {
  const int n = 7;
  std::mt19937 gen(71);
  std::uniform_real_distribution<double> u(-1, 1);
  Matrix<double> a(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a(i, j) = u(gen);
  Matrix<double> h = a;
  std::vector<int32_t> interchange(n, -1);
  RG_ELM_HESS(n, 1, n, h.data(), interchange.data());
  Matrix<double> x(n, n);
  RG_ELM_ACCUM(n, 1, n, h.data(), interchange.data(), x.data());
  Matrix<double> back = Identity(n);
  RG_ELM_BACK(n, 1, n, h.data(), interchange.data(), n, back.data());
  EXPECT_LE(Max_Difference(x, back), 1e-15);
  // The multipliers have done their work by now. Clearing them leaves the true Hessenberg matrix
  // for the product below.
  for (int j = 0; j < n; ++j)
    for (int i = j + 2; i < n; ++i) h(i, j) = 0.0;
  // X is not orthogonal, so the similarity is checked as A X = X H, which needs no inverse.
  EXPECT_LE(Max_Difference(Product(a, x), Product(x, h)), 1e-14);
}

TEST(RealElimination, PivotTiesHessenbergInputAndShortRanges) {
  // 2 against -2: the smaller row is the pivot.
  Matrix<double> t(3, 3, 1.0);
  t(1, 0) = 2.0;
  t(2, 0) = -2.0;
  std::vector<int32_t> interchange(3, -1);
  RG_ELM_HESS(3, 1, 3, t.data(), interchange.data());
  // Only step 2 of order 3 chooses a pivot. Its entry 2 is a row number counted from 1, meaning
  // that row 2 stayed in place.
  EXPECT_EQ(interchange, (std::vector<int32_t>{0, 2, 0}));
  // Already upper Hessenberg: unchanged, and the accumulation is I.
  Matrix<double> h(4, 4, 0.0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i <= std::min(j + 1, 3); ++i) h(i, j) = 1.0 + i + j;
  Matrix<double> copy = h, x(4, 4);
  std::vector<int32_t> ex(4, -1);
  RG_ELM_HESS(4, 1, 4, copy.data(), ex.data());
  EXPECT_TRUE(Same_Bits(copy, h));
  RG_ELM_ACCUM(4, 1, 4, copy.data(), ex.data(), x.data());
  EXPECT_TRUE(Same_Bits(x, Identity(4)));
  // high - low < 2: only interchange(1..high) is cleared.
  std::vector<int32_t> few{9, 9, 9, 9};
  Matrix<double> any(4, 4, 3.0);
  RG_ELM_HESS(4, 2, 3, any.data(), few.data());
  EXPECT_EQ(few, (std::vector<int32_t>{0, 0, 0, 9}));
  EXPECT_TRUE(Same_Bits(any, Matrix<double>(4, 4, 3.0)));
  Matrix<double> z(4, 4, 2.0);
  RG_ELM_BACK(4, 2, 3, any.data(), few.data(), 4, z.data());
  EXPECT_TRUE(Same_Bits(z, Matrix<double>(4, 4, 2.0)));
}

TEST(RealElimination, BalancingBackTransformation) {
  // Rows 2..3 scaled, row 1 exchanged with 3.9 (row 3), row 4 in place.
  const std::vector<double> scale{3.9, 2.0, 0.5, 4.0};
  Matrix<double> z(4, 2);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) z(i, j) = 10 * (i + 1) + j;
  Matrix<double> out = z;
  RG_BALANCE_BACK(4, 2, 3, scale.data(), 2, out.data());
  for (int j = 0; j < 2; ++j) {
    // Scaling comes before the exchange. Row 3 is halved first, 30 to 15 in column 1, and then
    // moves to row 1, while the old row 1 arrives in row 3 unscaled.
    EXPECT_EQ(out(0, j), z(2, j) * 0.5);
    EXPECT_EQ(out(1, j), z(1, j) * 2.0);
    EXPECT_EQ(out(2, j), z(0, j));
    EXPECT_EQ(out(3, j), z(3, j));
  }
  // low = high: no scaling, the exchanges still.
  const std::vector<double> record{2.0, 2.0, 3.0};
  Matrix<double> y(3, 1);
  y(0, 0) = 1;
  y(1, 0) = 2;
  y(2, 0) = 3;
  RG_BALANCE_BACK(3, 2, 2, record.data(), 1, y.data());
  EXPECT_EQ(y(0, 0), 2.0);
  // The middle 2.0 is not applied as a factor when low equals high; otherwise this would be 2.
  EXPECT_EQ(y(1, 0), 1.0);
  // No columns: nothing changes.
  Matrix<double> w = z;
  RG_BALANCE_BACK(4, 2, 3, scale.data(), 0, w.data());
  RG_BALANCE_BACK(4, 2, 3, scale.data(), -1, w.data());
  EXPECT_TRUE(Same_Bits(w, z));
}
