// The swap family.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "math/math_general.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;

TEST(SwapValues, ScalarsBitForBit) {
  float a = 1.5f, b = -2.0f;
  Swap_Values(a, b);
  EXPECT_EQ(a, -2.0f);
  EXPECT_EQ(b, 1.5f);
  double nan = std::numeric_limits<double>::quiet_NaN(), nz = -0.0;
  Swap_Values(nan, nz);
  // Negative zero compares equal to zero, so the sign bit has to be checked as well to show that
  // the bits moved unchanged.
  EXPECT_TRUE(std::signbit(nan) && nan == 0.0);
  EXPECT_TRUE(std::isnan(nz));
  std::complex<float> c(1, 2), d(3, 4);
  Swap_Values(c, d);
  EXPECT_EQ(c, std::complex<float>(3, 4));
  int i = 1, j = 2;
  Swap_Values(i, j, false);
  EXPECT_EQ(i, 1);
  Swap_Values(i, j, true);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 1);
}

TEST(SwapValues, VectorsAndMatrices) {
  std::vector<int> a{1, 2, 3}, b{4, 5, 6};
  Swap_Values(a, b);
  EXPECT_EQ(a, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(b, (std::vector<int>{1, 2, 3}));
  // A mask selects positions one by one: 4 and 1 change places, 5 and 2 stay, 6 and 3 change
  // places.
  Swap_Values(a, b, std::vector<bool>{true, false, true});
  EXPECT_EQ(a, (std::vector<int>{1, 5, 3}));
  EXPECT_EQ(b, (std::vector<int>{4, 2, 6}));
  Swap_Values(a, b, std::vector<bool>{false, false, false});
  EXPECT_EQ(a, (std::vector<int>{1, 5, 3}));

  Matrix<double> m(2, 3, 1.0), n(2, 3, 2.0);
  Swap_Values(m, n);
  EXPECT_EQ(m, Matrix<double>(2, 3, 2.0));
  EXPECT_EQ(n, Matrix<double>(2, 3, 1.0));
  Matrix<int> p(2, 2, 1), q(2, 2, 2);
  Logical_Matrix mask(2, 2, 0);
  mask(1, 0) = 1;
  Swap_Values(p, q, mask);
  EXPECT_EQ(p(1, 0), 2);
  EXPECT_EQ(q(1, 0), 1);
  EXPECT_EQ(p(0, 0), 1);
  // Neither vector has storage here, so the swap must not touch a first element.
  std::vector<std::complex<float>> e, f;
  Swap_Values(e, f);  // empty: nothing to do
  EXPECT_TRUE(e.empty());
}

TEST(SwapValues, UnequalShapesChangeNothing) {
  std::vector<float> a{1, 2, 3}, b{4, 5};
  // The two elements in common are not exchanged either; a size mismatch refuses the swap as a
  // whole.
  Swap_Values(a, b);
  EXPECT_EQ(a, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(b, (std::vector<float>{4, 5}));
  // Both matrices hold six elements, so comparing element counts would not tell them apart; rows
  // and columns must each match.
  Matrix<float> m(2, 3, 1.0f), n(3, 2, 2.0f);
  Swap_Values(m, n);
  EXPECT_EQ(m, Matrix<float>(2, 3, 1.0f));
  std::vector<int> x{1, 2}, y{3, 4};
  Swap_Values(x, y, std::vector<bool>{true});
  EXPECT_EQ(x, (std::vector<int>{1, 2}));
  Matrix<int> p(2, 2, 1), q(2, 2, 2);
  // The mask is all ones, so it is its 1x2 shape that blocks the swap, not its values.
  Swap_Values(p, q, Logical_Matrix(1, 2, 1));
  EXPECT_EQ(p, Matrix<int>(2, 2, 1));
}
