// Linear interpolation, splines, points on a segment and smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/math_general.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;

TEST(InterpolateLinear, InsideAtTheKnotsAndBeyondBothEnds) {
  const std::vector<float> x{1, 2, 4}, y{10, 20, 0};
  struct Case {
    float x0, y0;
  };
  for (const Case& c : {Case{1, 10}, Case{0.5f, 5}, Case{2, 20}, Case{3, 10}, Case{4, 0},
                        Case{5, -10}, Case{1.5f, 15}}) {
    float y0 = -99;
    Interpolate_Linear(x, y, c.x0, y0);
    EXPECT_FLOAT_EQ(y0, c.y0) << c.x0;
  }
  // The last knot gives y(n) exactly.
  const std::vector<float> x2{0.1f, 0.7f, 1.3f}, y2{0.3f, 0.9f, 0.77f};
  float y0;
  Interpolate_Linear(x2, y2, 1.3f, y0);
  EXPECT_EQ(y0, 0.77f);
  Interpolate_Linear(std::vector<float>{2}, std::vector<float>{5}, 9.0f, y0);
  EXPECT_EQ(y0, 5.0f);
}

TEST(Spline, NaturalSplineThroughThreePoints) {
  // (0,0), (1,1), (2,0) natural: M0 + 4 M1 + M2 = 6 (y0 - 2 y1 + y2), so
  // M1 = -3; at 0.5 the cubic gives 0.5 + (3/8) 3 / 6 = 0.6875.
  const std::vector<float> x{0, 1, 2}, y{0, 1, 0};
  std::vector<float> y2(3, 9.0f);
  Compute_Spline(x, y, 3, 2.0e30f, 2.0e30f, y2);
  EXPECT_EQ(y2, (std::vector<float>{0, -3, 0}));
  float y0;
  Evaluate_Spline(x, y, y2, 3, 0.5f, y0);
  EXPECT_FLOAT_EQ(y0, 0.6875f);
  Evaluate_Spline(x, y, y2, 3, 1.5f, y0);
  EXPECT_FLOAT_EQ(y0, 0.6875f);
  // Exactly 1.0e30 is a slope, not a natural end.
  Compute_Spline(x, y, 3, 1.0e30f, 1.0e30f, y2);
  EXPECT_NE(y2[0], 0.0f);
  EXPECT_NE(y2[2], 0.0f);
}

TEST(Spline, ClampedEndsReproduceAQuadratic) {
  // y = x^2 with y'(0) = 0 and y'(3) = 6: the spline is the parabola itself.
  const std::vector<float> x{0, 1, 2, 3}, y{0, 1, 4, 9};
  std::vector<float> y2(4);
  Compute_Spline(x, y, 4, 0.0f, 6.0f, y2);
  for (float v : y2) EXPECT_NEAR(v, 2.0f, 1e-5f);
  float y0;
  Evaluate_Spline(x, y, y2, 4, 2.5f, y0);
  EXPECT_NEAR(y0, 6.25f, 1e-5f);
  Evaluate_Spline(x, y, y2, 4, -1.0f, y0);  // extrapolated by the first interval
  EXPECT_NEAR(y0, 1.0f, 1e-5f);
  std::vector<float> d(4);
  Compute_Spline_Derivatives(x, y, y2, 4, d);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(d[i], 2.0f * x[i], 1e-5f);
}

TEST(Spline, SecantEndsOnALine) {
  const std::vector<float> x{0, 0.5f, 2, 3.5f}, y{1, 2, 5, 8};  // y = 2x + 1
  std::vector<float> y2(4, 7.0f), d(4);
  Compute_Spline_Secant_Ends(x, y, 4, y2);
  for (float v : y2) EXPECT_NEAR(v, 0.0f, 1e-6f);
  Compute_Spline_Derivatives(x, y, y2, 4, d);
  for (float v : d) EXPECT_NEAR(v, 2.0f, 1e-5f);
}

TEST(Spline, CountsOutsideTheTableAreRefused) {
  const std::vector<float> x{0, 1}, y{0, 1};
  std::vector<float> y2(2, 5.0f);
  Compute_Spline(x, y, 3, 0, 0, y2);
  EXPECT_EQ(y2, (std::vector<float>{5, 5}));
  Compute_Spline_Secant_Ends(x, y, 1, y2);
  EXPECT_EQ(y2, (std::vector<float>{5, 5}));
  float y0 = 1;
  Evaluate_Spline(x, y, y2, 3, 0.5f, y0);
  EXPECT_EQ(y0, 0.0f);
}

TEST(PointsOnSegment, EqualDistancesAlongTheSegment) {
  Matrix<float> pts(2, 8, 7.0f);
  Set_Points_On_Segment({0, 0}, {3, 4}, 6, pts);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(std::hypot(pts(0, k), pts(1, k)), float(k), 1e-5f) << k;
    EXPECT_NEAR(pts(1, k) * 3.0f, pts(0, k) * 4.0f, 1e-5f);  // on the line
  }
  EXPECT_EQ(pts(0, 5), 3.0f);
  EXPECT_EQ(pts(1, 5), 4.0f);
  EXPECT_EQ(pts(0, 6), 0.0f);  // the whole extent is cleared
  EXPECT_EQ(pts(1, 7), 0.0f);

  // Far from the origin the points stay evenly spaced and distinct from p1.
  Matrix<float> far(2, 10);
  Set_Points_On_Segment({1000, 1000}, {1001, 1001}, 10, far);
  for (int k = 1; k < 10; ++k) {
    const float step = std::hypot(far(0, k) - far(0, k - 1), far(1, k) - far(1, k - 1));
    EXPECT_NEAR(step, std::sqrt(2.0f) / 9.0f, 2e-4f) << k;
  }

  // Horizontal and vertical segments, both directions.
  Matrix<float> h(2, 3);
  Set_Points_On_Segment({4, 1}, {0, 1}, 3, h);
  EXPECT_EQ(h(0, 1), 2.0f);
  EXPECT_EQ(h(1, 1), 1.0f);
  Set_Points_On_Segment({1, 0}, {1, 6}, 3, h);
  EXPECT_EQ(h(0, 1), 1.0f);
  EXPECT_EQ(h(1, 1), 3.0f);
}

TEST(PointsOnSegment, DegenerateCasesLeaveZeros) {
  Matrix<float> pts(2, 4, 1.0f);
  Set_Points_On_Segment({2, 2}, {2, 2}, 4, pts);
  EXPECT_EQ(pts, Matrix<float>(2, 4, 0.0f));
  Set_Points_On_Segment({0, 0}, {1, 1}, 1, pts);
  EXPECT_EQ(pts, Matrix<float>(2, 4, 0.0f));
  // Too few columns: enlarged rather than written past.
  Matrix<float> small(2, 2);
  Set_Points_On_Segment({0, 0}, {0, 3}, 4, small);
  ASSERT_EQ(small.cols(), 4);
  EXPECT_EQ(small(1, 3), 3.0f);
}

TEST(SmoothVector, BinomialWeightsOnTheNeighbours) {
  // A spike at point 4 of 7: its neighbours take its weighted share, the
  // point itself has weight 0.
  std::vector<float> y{0, 0, 0, 16, 0, 0, 0};
  Smooth_Vector(y, 7, 1);
  const std::vector<float> expected{1, 80.0f / 26, 160.0f / 31, 0, 160.0f / 31, 80.0f / 26, 1};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(y[i], expected[i]) << i;

  std::vector<float> c(9, 2.5f);
  Smooth_Vector(c, 9, 3);
  for (float v : c) EXPECT_FLOAT_EQ(v, 2.5f);

  // With out, two passes there and y unchanged.
  std::vector<float> z{0, 0, 0, 16, 0, 0, 0}, twice = z;
  Smooth_Vector(twice, 7, 1);
  Smooth_Vector(twice, 7, 1);
  std::vector<float> out;
  Smooth_Vector(z, 7, 2, &out);
  EXPECT_EQ(z, (std::vector<float>{0, 0, 0, 16, 0, 0, 0}));
  EXPECT_EQ(out, twice);

  // Fewer than six points: returned unchanged.
  std::vector<float> short_y{1, 5, 2};
  Smooth_Vector(short_y, 3, 1);
  EXPECT_EQ(short_y, (std::vector<float>{1, 5, 2}));
  Smooth_Vector(short_y, 3, 1, &out);
  EXPECT_EQ(out, (std::vector<float>{1, 5, 2}));
}
