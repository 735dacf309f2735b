// Vector and matrix utilities: unit-cell reduction, traces, norms, indices,
// table location, triangles, median.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "math/math_general.h"

using namespace TNVL_Math_General;
using TNVL_Math::Mat3;
using TNVL_Math::Matrix;
using TNVL_Math::Vec3;

// Checks small numeric helpers against values worked by hand, and sets the unit-cell reduction and
// the median against a second calculation on random input as well. The tests share no state, so
// they can run in any order. Many inputs are chosen to give exact floats, which is why results are
// often compared with EXPECT_EQ; a tolerance appears where rounding enters. Empty input, a count
// larger than the vector and mismatched shapes must give the defined values listed here.
TEST(VectorUtilities, ReduceToUnitRangeWorkedValues) {
  const Vec3 r = Reduce_To_Unit_Range(Vec3{0.25f, -0.25f, 1.0f});
  EXPECT_EQ(r, (Vec3{0.25f, 0.75f, 0.0f}));
  EXPECT_EQ(Reduce_To_Unit_Range(-3.5f), 0.5f);
  EXPECT_EQ(Reduce_To_Unit_Range(-1.0e-8f), 0.0f);  // -1e-8 + 10 is 10 in single precision
  EXPECT_EQ(Reduce_To_Unit_Range(-10.0f), 0.0f);
  // Below -10 the added 10 is not enough: -12.25 + 10 = -2.25 has the signed fraction -0.25, yet
  // the result must be 0.75.
  const std::vector<float> v{2.75f, -12.25f, -20.0f, -101.5f};
  EXPECT_EQ(Reduce_To_Unit_Range(v), (std::vector<float>{0.75f, 0.75f, 0.0f, 0.5f}));
}

// For x >= -10 the result is the formula's to the bit; below -10 it lies in
// [0, 1) and is the fractional part of x.
TEST(VectorUtilities, ReduceToUnitRangeIsExactAboveMinusTenAndInsideTheCellBelow) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> above(-10.0f, 40.0f), below(-1000.0f, -10.0f);
  for (int i = 0; i < 20000; ++i) {
    const float x = above(gen);
    const float y = x + 10.0f;
    const float expected = y - std::trunc(y);
    const float got = Reduce_To_Unit_Range(x);
    // Comparing bytes also tells -0.0 from 0.0, which a float comparison would accept as equal.
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << x;
    ASSERT_TRUE(got >= 0.0f && got < 1.0f) << x;
  }
  for (int i = 0; i < 20000; ++i) {
    const float x = below(gen);
    const float got = Reduce_To_Unit_Range(x);
    ASSERT_TRUE(got >= 0.0f && got < 1.0f) << x;
    const double frac = static_cast<double>(x) - std::floor(static_cast<double>(x));
    const double diff = std::fabs(got - frac);
    // The difference is taken around the cell: 0.99999 and 0.00001 are 0.00002 apart, not 0.99998.
    // Floats near 1000 are spaced about 6e-5, hence the limit of 1e-4.
    ASSERT_LT(std::min(diff, 1.0 - diff), 1e-4) << x;
  }
  EXPECT_TRUE(std::isnan(Reduce_To_Unit_Range(std::numeric_limits<float>::quiet_NaN())));
}

TEST(VectorUtilities, TraceOverTheLeadingSquareBlock) {
  Matrix<int> a(2, 3, 0);
  a(0, 0) = 3;
  a(1, 1) = 4;
  // Lies outside the leading 2 x 2 block, so the trace stays 3 + 4 = 7.
  a(0, 2) = 100;
  EXPECT_EQ(Compute_Trace(a), 7);
  EXPECT_EQ(Compute_Trace(Matrix<int>(0, 3)), 0);
  const TNVL_Math::Mat3i r{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
  EXPECT_EQ(Compute_Trace(r), 0);
  const Mat3 m{{{1.5f, 9.0f, 9.0f}, {9.0f, 2.0f, 9.0f}, {9.0f, 9.0f, -0.5f}}};
  EXPECT_EQ(Compute_Trace(m), 3.0f);
  Matrix<std::complex<float>> c(2, 2, {1.0f, 1.0f});
  EXPECT_EQ(Compute_Trace(c), std::complex<float>(2.0f, 2.0f));
}

TEST(VectorUtilities, EuclideanNormAvoidsOverflowAndUnderflow) {
  EXPECT_EQ(Euclidean_Norm(2, std::vector<float>{3.0f, 4.0f}), 5.0f);
  // 1e20 squared is 1e40, beyond the largest float (about 3.4e38), so a plain sum of squares would
  // give infinity. Dividing by the expected norm makes the tolerance relative.
  EXPECT_NEAR(Euclidean_Norm(2, std::vector<float>{1e20f, 1e20f}) / 1.4142135e20f, 1.0f, 1e-6f);
  // 1e-25 squared underflows to zero in single precision. Without the division, a tolerance of
  // 1e-6 would accept even a zero result.
  EXPECT_NEAR(Euclidean_Norm(2, std::vector<float>{1e-25f, -1e-25f}) / 1.4142135e-25f, 1.0f, 1e-6f);
  EXPECT_NEAR(Euclidean_Norm(3, std::vector<float>{1e20f, 1.0f, 1e-25f}) / 1e20f, 1.0f, 1e-6f);
  EXPECT_NEAR(Euclidean_Norm(2, std::vector<float>{1.0f, 1e-21f}), 1.0f, 1e-6f);
  EXPECT_EQ(Euclidean_Norm(0, std::vector<float>{3.0f}), 0.0f);
  EXPECT_EQ(Euclidean_Norm(1, std::vector<float>{-3.0f, 4.0f}), 3.0f);
  EXPECT_EQ(Euclidean_Norm(5, std::vector<float>{3.0f, 4.0f}), 5.0f);  // n limited to the size
}

TEST(VectorUtilities, MetricNormAndProduct) {
  const Mat3 id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_FLOAT_EQ(Compute_Metric_Norm(Vec3{1, 1, 1}, id), std::sqrt(3.0f));
  // metric of a cell a = 2, b = 3, c = 4, gamma = 120: |(1, 1, 0)|^2 = 4 + 9 - 6
  const Mat3 g{{{4, -3, 0}, {-3, 9, 0}, {0, 0, 16}}};
  EXPECT_FLOAT_EQ(Compute_Metric_Norm(TNVL_Math::Vec3i{1, 1, 0}, g), std::sqrt(7.0f));
  // Two unit vectors pick out one element of the metric, g(1, 2) = 2 * 3 * cos 120 = -3.
  EXPECT_FLOAT_EQ(Compute_Metric_Product(Vec3{1, 0, 0}, Vec3{0, 1, 0}, g), -3.0f);
  Matrix<float> gm(3, 3, 0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) gm(i, j) = g[i][j];
  EXPECT_FLOAT_EQ(Compute_Metric_Norm(std::vector<float>{1, 1, 0}, gm), std::sqrt(7.0f));
  // The rows 1 and 3 of the metric are summed: (4 - 3 + 0) + (0 + 0 + 16) = 17.
  EXPECT_FLOAT_EQ(Compute_Metric_Product(std::vector<int>{1, 0, 1}, std::vector<int>{1, 1, 1}, gm), 17.0f);
  const Matrix<float> two(2, 2, 1.0f), flat(1, 9, 1.0f);
  // Shapes that do not fit give the smallest normal float instead of a norm. The 1 x 9 matrix has
  // nine elements like a 3 x 3 one, so the shape must decide, not the element count.
  EXPECT_EQ(Compute_Metric_Norm(std::vector<float>{1, 1, 1}, two), 1.1754944e-38f);
  EXPECT_EQ(Compute_Metric_Norm(std::vector<float>{1, 1, 1}, flat), 1.1754944e-38f);
  EXPECT_EQ(Compute_Metric_Product(std::vector<float>{1, 1}, std::vector<float>{1, 1, 1}, gm),
            1.1754944e-38f);
}

TEST(VectorUtilities, ExtremeIndicesAreOneBasedFirstOccurrences) {
  EXPECT_EQ(Find_Max_Index(std::vector<int>{1, 5, 5, 2}), 2);
  // An empty vector also gives 1, so a caller must check for emptiness before using the index.
  EXPECT_EQ(Find_Max_Index(std::vector<int>{}), 1);
  EXPECT_EQ(Find_Min_Index(std::vector<int>{3, 1, 1}), 2);
  EXPECT_EQ(Find_Min_Index(std::vector<double>{}), 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN entries are passed over, even in first place, where a scan that kept the NaN as its best
  // value would find no later comparison true.
  EXPECT_EQ(Find_Max_Index(std::vector<float>{nan, -1.0f, 2.0f, nan}), 3);
  EXPECT_EQ(Find_Min_Index(std::vector<float>{nan, -1.0f, 2.0f}), 2);
  // The only element equals the largest int, so a search for something strictly smaller than that
  // limit finds nothing and must still answer 1.
  EXPECT_EQ(Find_Min_Index(std::vector<int>{std::numeric_limits<int>::max()}), 1);
}

TEST(VectorUtilities, LocateInSortedTable) {
  const std::vector<float> t{1, 2, 3, 4};
  struct Case {
    float x;
    int j;
  };
  // An x equal to an inner entry belongs to the interval below it, so 2 gives 1, while the last
  // entry, 4, gives 4. Values outside the table are held to its ends: 0.5 gives 1 and 9 gives 4.
  const Case cases[] = {{0.5f, 1}, {1, 1}, {1.5f, 1}, {2, 1}, {2.5f, 2}, {3.5f, 3}, {4, 4}, {9, 4}};
  for (const Case& c : cases) EXPECT_EQ(Locate_In_Sorted(t, c.x), c.j) << c.x;
  EXPECT_EQ(Locate_In_Sorted(t, 3, 3.5f), 3);  // t(3) = 3 is the last one used
  EXPECT_EQ(Locate_In_Sorted(t, 9, 3.5f), 3);  // n limited to the size
  // Zero is no valid one-based position; it marks a table with no entries in use.
  EXPECT_EQ(Locate_In_Sorted(std::vector<int>{}, 1), 0);
  EXPECT_EQ(Locate_In_Sorted(std::vector<int>{10, 20, 30}, 0, 15), 0);
  EXPECT_EQ(Locate_In_Sorted(std::vector<int>{10, 20, 30}, 25), 2);
}

TEST(VectorUtilities, TrianglesKeepTheDiagonal) {
  Matrix<int> a(2, 2);
  a(0, 0) = 1;
  a(0, 1) = 2;
  a(1, 0) = 3;
  a(1, 1) = 4;
  // The requested size exceeds the 2 x 2 source, so the third row and column must be filled with
  // zeros.
  const Matrix<int> lo = Get_Lower_Triangle(a, 3);
  ASSERT_EQ(lo.rows(), 3);
  ASSERT_EQ(lo.cols(), 3);
  EXPECT_EQ(lo(0, 0), 1);
  EXPECT_EQ(lo(1, 0), 3);
  EXPECT_EQ(lo(1, 1), 4);
  EXPECT_EQ(lo(0, 1), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lo(2, i) + lo(i, 2), 0);
  const Matrix<int> up = Get_Upper_Triangle(a, 2);
  EXPECT_EQ(up(0, 1), 2);
  EXPECT_EQ(up(1, 0), 0);
  EXPECT_EQ(up(1, 1), 4);
  EXPECT_EQ(Get_Upper_Triangle(a, 0).rows(), 0);
}

TEST(VectorUtilities, MedianWorkedValues) {
  struct Case {
    std::vector<float> x;
    float median;
  };
  const std::vector<Case> cases = {{{3, 1, 2}, 2},    {{4, 1, 3, 2}, 2.5f}, {{5, 5, 5, 1}, 5},
                                   {{7}, 7},          {{1, 4}, 2.5f},       {{}, 0},
                                   {{2, 2, 1, 1}, 1.5f}, {{9, 8, 7, 6, 5, 4, 3, 2, 1}, 5}};
  // The case is copied because Compute_Median may reorder the vector it is given.
  for (Case c : cases) EXPECT_EQ(Compute_Median(c.x, static_cast<int>(c.x.size())), c.median);
  std::vector<float> x{3, 1, 2, 100};
  EXPECT_EQ(Compute_Median(x, 3), 2.0f);   // the first n values
  EXPECT_EQ(Compute_Median(x, 0), 0.0f);
  // All four values count here, so any reordering by the calls above cannot matter: (2 + 3) / 2 =
  // 2.5.
  EXPECT_EQ(Compute_Median(x, 40), 2.5f);  // n limited to the size
}

// The median against a sort, over many small vectors full of ties.
TEST(VectorUtilities, MedianAgreesWithSorting) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> size(1, 30), value(0, 6);
  std::uniform_real_distribution<float> real(-5.0f, 5.0f);
  for (int trial = 0; trial < 20000; ++trial) {
    const int n = size(gen);
    std::vector<float> x(n);
    // Odd trials draw from the seven integers 0 to 6, which makes ties common; even trials use
    // real values.
    for (float& v : x) v = trial % 2 ? static_cast<float>(value(gen)) : real(gen);
    std::vector<float> s = x;
    std::sort(s.begin(), s.end());
    // For n = 4 the middle pair is s[1] and s[2]; for n = 5 the middle value is s[2].
    const float expected = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) * 0.5f;
    std::vector<float> work = x;
    ASSERT_EQ(Compute_Median(work, n), expected) << "trial " << trial;
    std::sort(work.begin(), work.end());
    ASSERT_EQ(work, s);  // reordered, nothing lost
  }
}
