// Tolerance and equality tests.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "math/math_general.h"

using namespace TNVL_Math_General;
using TNVL_Math::Mat3;
using TNVL_Math::Mat3i;
using TNVL_Math::Matrix;

TEST(ToleranceTests, NegligibleAndIntegerValuedScalars) {
  EXPECT_TRUE(Is_Negligible(1.0e-5f));  // the tolerance itself passes
  EXPECT_FALSE(Is_Negligible(1.1e-5f));
  EXPECT_TRUE(Is_Negligible(-1.0e-5f));
  EXPECT_TRUE(Is_Negligible(std::complex<float>(0.0f, -1.0e-5f)));
  // Both parts are below 1e-5 here and in the next line, so only the modulus separates them:
  // 9.92e-6 passes and 1.008e-5 does not.
  EXPECT_TRUE(Is_Negligible(std::complex<float>(6.0e-6f, 7.9e-6f)));
  EXPECT_FALSE(Is_Negligible(std::complex<float>(6.0e-6f, 8.1e-6f)));  // modulus above 1e-5

  struct Case {
    float x;
    bool integer;
  };
  // 2.999995 is 5e-6 from 3 and passes, while 2.99998 is 2e-5 away and fails. The value must also
  // fit an int: -2147483648 is the lowest one and passes, but 3e9 fails though it is a whole
  // number.
  const Case cases[] = {{2.999995f, true}, {2.99998f, false}, {-2.5f, false}, {-3.000001f, true},
                        {0.0f, true},      {1e9f, true},      {3e9f, false},  {-2147483648.0f, true},
                        {std::numeric_limits<float>::quiet_NaN(), false},
                        {std::numeric_limits<float>::infinity(), false}};
  for (const Case& c : cases) EXPECT_EQ(Is_Integer_Valued(c.x), c.integer) << c.x;

  EXPECT_TRUE(Is_Integer_Valued(3.0));
  // Doubles are held to a finer tolerance than floats, somewhere between 1e-13 and 1e-11; the
  // float tolerance would accept this value.
  EXPECT_FALSE(Is_Integer_Valued(3.0 + 1.0e-11));
  EXPECT_TRUE(Is_Integer_Valued(3.0 + 1.0e-13));
  // the nearest integer is formed in double: 2^24 + 1 is an integer
  EXPECT_TRUE(Is_Integer_Valued(16777217.0));
  EXPECT_FALSE(Is_Integer_Valued(3.0e9));
}

TEST(ToleranceTests, IntegerValuedFollowsTheCurrentTolerance) {
  // The tolerance is shared state, and other tests here count on 1e-5, so the change must not
  // outlast this scope.
  Math_Tolerance_Guard guard(0.01f);
  EXPECT_TRUE(Is_Integer_Valued(2.995f));
  EXPECT_TRUE(Is_Negligible(0.005f));
  // 2.005 is 0.005 from 2, which is inside 0.01 but outside the 1e-5 set below, so the same vector
  // changes its answer.
  const std::vector<float> v{1.0f, 2.005f, -3.0f};
  EXPECT_TRUE(Is_Integer_Valued(v));
  Set_Math_Tolerance(1.0e-5f);
  EXPECT_FALSE(Is_Integer_Valued(v));
}

TEST(ToleranceTests, IntegerValuedVectorsAndMatrices) {
  // With no elements, none can fail, and the answer is true.
  EXPECT_TRUE(Is_Integer_Valued(std::vector<float>{}));
  EXPECT_TRUE(Is_Integer_Valued(std::vector<float>{1.0f, -2.0f, 3.000001f}));
  EXPECT_FALSE(Is_Integer_Valued(std::vector<float>{1.0f, 0.5f, 3.0f}));
  // 16777217 is 2^24 + 1, which a float cannot hold, so the elements must not pass through float
  // on the way.
  EXPECT_TRUE(Is_Integer_Valued(std::vector<double>{1.0, 16777217.0}));
  const Mat3 m{{{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.999999f}}};
  EXPECT_TRUE(Is_Integer_Valued(m));
  Mat3 n = m;
  n[2][1] = 0.5f;
  EXPECT_FALSE(Is_Integer_Valued(n));
  Matrix<double> g(2, 3, 2.0);
  EXPECT_TRUE(Is_Integer_Valued(g));
  g(1, 2) = 2.5;
  EXPECT_FALSE(Is_Integer_Valued(g));
}

TEST(ToleranceTests, Colinearity) {
  struct Case {
    std::vector<int> a, b;
    int n;
    bool colinear;
  };
  // One factor must serve all of the first n pairs. In the second case 2 = 2 * 1 and 4 = 2 * 2
  // agree, but 0 against 1 does not. A zero pairs only with a zero, n = 2 ignores the differing
  // third elements, and n = 0 compares nothing.
  const std::vector<Case> cases = {
      {{0, 2, 4}, {0, 1, 2}, 3, true},   {{0, 2, 4}, {1, 1, 2}, 3, false},
      {{0, 0, 0}, {0, 0, 0}, 3, true},   {{0, 0, 0}, {0, 1, 0}, 3, false},
      {{2, 4, 6}, {-1, -2, -3}, 3, true}, {{1, 2, 3}, {1, 2, 4}, 3, false},
      {{1, 2, 3}, {1, 2, 4}, 2, true},   {{1, 2}, {1, 2}, 0, true},
      {{1, 2}, {1, 2}, 3, false},  // n beyond the vectors
  };
  for (const Case& c : cases) EXPECT_EQ(Are_Colinear(c.a, c.b, c.n), c.colinear);

  const std::vector<float> a{0.0f, 1.5f, 3.0f}, b{2.0e-6f, 0.5f, 1.0f};
  EXPECT_TRUE(Are_Colinear(a, b, 3));  // 2e-6 counts as zero, 3 * 2e-6 passes
  const std::vector<std::complex<float>> ca{{0, 0}, {1, 1}, {0, -2}}, cb{{0, 0}, {0, 1}, {1, -1}};
  EXPECT_TRUE(Are_Colinear(ca, cb, 3));  // ca = (1 - i) cb
  // The second pair fixes the factor 1 - i, which turns 1 + i into 2 and not into the -2i of ca.
  const std::vector<std::complex<float>> cc{{0, 0}, {0, 1}, {1, 1}};
  EXPECT_FALSE(Are_Colinear(ca, cc, 3));
}

TEST(ToleranceTests, VectorEqualityChecksSizes) {
  const std::vector<int> a{1, 2, 3}, b{1, 2, 3, 4};
  EXPECT_FALSE(Are_Vectors_Equal(a, b));
  EXPECT_TRUE(Are_Vectors_Equal(a, b, 3));
  EXPECT_FALSE(Are_Vectors_Equal(a, b, 4));  // beyond a: false, not a read past it
  EXPECT_TRUE(Are_Vectors_Equal(a, b, 0));
  const std::vector<float> u{1.0f, 2.0f}, v{1.000005f, 2.0f}, w{1.00003f, 2.0f};
  EXPECT_TRUE(Are_Vectors_Equal(u, v));
  EXPECT_FALSE(Are_Vectors_Equal(u, w));
  // a NaN difference passes the tolerance comparison
  const std::vector<float> nan{std::numeric_limits<float>::quiet_NaN(), 2.0f};
  EXPECT_TRUE(Are_Vectors_Equal(nan, u));
}

TEST(ToleranceTests, MatrixEqualityChecksShapes) {
  const Mat3i r{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  Mat3i s = r;
  EXPECT_TRUE(Are_Matrices_Equal(r, s, 3));
  EXPECT_TRUE(Are_Matrices_Equal(r, s));
  s[2][2] = -1;
  EXPECT_FALSE(Are_Matrices_Equal(r, s, 3));
  // Only the leading 2x2 block is compared, and the changed element [2][2] lies outside it.
  EXPECT_TRUE(Are_Matrices_Equal(r, s, 2));
  EXPECT_TRUE(Are_Matrices_Equal(r, s, 0));
  EXPECT_FALSE(Are_Matrices_Equal(r, r, 4));  // n beyond the extents
  // augmented 4x4 operator matrices
  std::array<std::array<int, 4>, 4> p{}, q{};
  p[3][3] = q[3][3] = 1;
  EXPECT_TRUE(Are_Matrices_Equal(p, q, 4));
  // The change is in the last column, so comparing the leading 3x3 block still finds the two
  // equal.
  q[0][3] = 1;
  EXPECT_FALSE(Are_Matrices_Equal(p, q, 4));
  EXPECT_TRUE(Are_Matrices_Equal(p, q, 3));
  // The extents are part of these array types, yet unequal ones still compile and compare as
  // false.
  std::array<std::array<int, 3>, 2> small{};
  std::array<std::array<int, 2>, 3> tall{};
  EXPECT_FALSE(Are_Matrices_Equal(small, tall));

  Matrix<float> a(2, 3, 1.0f), b(2, 3, 1.0f), c(3, 2, 1.0f);
  b(1, 2) = 1.000005f;
  EXPECT_TRUE(Are_Matrices_Equal(a, b));
  EXPECT_FALSE(Are_Matrices_Equal(a, c));  // unequal shapes
  // The shapes match, but n = 3 exceeds the two rows.
  EXPECT_FALSE(Are_Matrices_Equal(a, b, 3));
  EXPECT_TRUE(Are_Matrices_Equal(a, b, 2));
  Mat3 f{}, g{};
  g[1][0] = 2.0e-5f;
  EXPECT_FALSE(Are_Matrices_Equal(f, g, 3));
}

TEST(ToleranceTests, LimitsZeroVectorsAndDiagonalMatrices) {
  // Row 0 holds the lower limits and row 1 the upper ones, so column i allows -i to i: only 0 in
  // the first column, -2 to 2 in the third.
  Matrix<int> lim(2, 3);
  for (int i = 0; i < 3; ++i) {
    lim(0, i) = -i;
    lim(1, i) = i;
  }
  EXPECT_TRUE(Is_In_Limits(3, lim, std::vector<int>{0, 1, -2}));  // limits included
  EXPECT_FALSE(Is_In_Limits(3, lim, std::vector<int>{0, 2, 0}));
  EXPECT_FALSE(Is_In_Limits(4, lim, std::vector<int>{0, 0, 0, 0}));  // beyond the limits
  Matrix<float> flim(2, 1);
  flim(0, 0) = 0.0f;
  flim(1, 0) = 1.0f;
  // Comparisons with NaN are false, so it cannot be shown to lie between the limits and is
  // refused, unlike in the vector equality test above.
  EXPECT_FALSE(Is_In_Limits(1, flim, std::vector<float>{std::numeric_limits<float>::quiet_NaN()}));

  EXPECT_TRUE(Is_Zero_Vector(std::vector<float>{0.0f, 1.0e-5f, -1.0e-5f}));
  EXPECT_FALSE(Is_Zero_Vector(std::vector<float>{0.0f, 2.0e-5f, 0.0f}));
  // The threshold depends on the element type: 1e-5 for float, 1e-8 for double.
  EXPECT_TRUE(Is_Zero_Vector(std::vector<double>{1.0e-8}));
  EXPECT_FALSE(Is_Zero_Vector(std::vector<double>{1.1e-8}));
  EXPECT_FALSE(Is_Zero_Vector(std::vector<int>{0, 1}));
  {
    Math_Tolerance_Guard guard(1.0f);  // fixed thresholds, not the tolerance
    EXPECT_FALSE(Is_Zero_Vector(std::vector<float>{0.5f}));
  }

  // In a matrix that is not square the diagonal is where the row and column index agree, so column
  // 2 has no diagonal element and must be zero throughout.
  Matrix<int> d(2, 3, 0);
  d(0, 0) = 4;
  d(1, 1) = 7;
  EXPECT_TRUE(Is_Diagonal_Matrix(d));
  d(0, 2) = 1;
  EXPECT_FALSE(Is_Diagonal_Matrix(d));
  Mat3 m{{{1.0f, 1.0e-5f, 0.0f}, {0.0f, 2.0f, 0.0f}, {-1.0e-5f, 0.0f, 3.0f}}};
  EXPECT_TRUE(Is_Diagonal_Matrix(m));
  m[0][1] = 2.0e-5f;
  EXPECT_FALSE(Is_Diagonal_Matrix(m));
}
