// Distances, angles and torsions with standard deviations, and symmetry
// images with theirs: the hand cases, the errors, and a NumPy propagation by
// central differences (tests/data/geometry/distance_deviations.txt) in the
// "CA" and "AC" frames alike.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/geometry_calc.h"
#include "geometry_test_support.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;
using TNVL_Crystal_Metrics::Cell_Derivatives;

// Stands for the origin or for a point known exactly, so that a case can isolate the remaining
// contributions.
const Vec3 Zero{0, 0, 0};

TEST(DistanceStd, HandCases) {
  const Cell_Type cell = Cubic(10.0f);
  Cell_Derivatives none{};
  float d = 0, sd = 0;
  Get_Distance_Std(cell, none, {0, 0, 0}, {0.5f, 0, 0}, {0.001f, 0, 0}, {0.001f, 0, 0}, d, sd);
  EXPECT_FLOAT_EQ(d, 5.0f);
  // Each end is uncertain by 0.001 of an edge of 10, that is 0.01, and the two add in squares to
  // 0.0141.
  EXPECT_FLOAT_EQ(sd, 0.01f * std::sqrt(2.0f));
  // Half the cell edge: half the deviation of the edge.
  Cell_Type with_std = cell;
  with_std.Lengths_Std = {0.01f, 0, 0};
  Cell_Derivatives d_a{};
  // Only the first matrix element depends on the edge a, at a rate of one to one. The fraction 0.5
  // times the edge's deviation of 0.01 gives the expected 0.005.
  d_a[0][0][0] = 1.0f;
  Get_Distance_Std(with_std, d_a, {0, 0, 0}, {0.5f, 0, 0}, Zero, Zero, d, sd);
  EXPECT_FLOAT_EQ(sd, 0.005f);
  // A caller who leaves the derivatives at zero loses the cell's share of the deviation, even
  // though the cell itself carries one.
  Get_Distance_Std(with_std, none, {0, 0, 0}, {0.5f, 0, 0}, Zero, Zero, d, sd);  // only through D
  EXPECT_EQ(sd, 0.0f);
  // Coincident points: distance and deviation 0, no division by zero.
  Get_Distance_Std(with_std, d_a, {0.2f, 0, 0}, {0.2f, 0, 0}, {0.01f, 0, 0}, {0.01f, 0, 0}, d, sd);
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(sd, 0.0f);
}

// Deviations from the NumPy propagation, with the derivatives of the cell's
// own frame; a cell set up in either frame gives the same values.
TEST(DistanceStd, AgreesWithNumericalPropagationInBothFrames) {
  Cell_Type cell;
  int pairs = 0;
  for (const Fixture_Row& r : Read_Fixture("distance_deviations.txt")) {
    // A cell row holds lengths, angles and the deviations of both, and applies to the pair rows
    // after it until the next cell row. The order of the fixture's rows therefore matters.
    if (r.words.at(0) == "cell") {
      const Vec3 l{float(r.v[0]), float(r.v[1]), float(r.v[2])}, a{float(r.v[3]), float(r.v[4]), float(r.v[5])};
      const Vec3 sl{float(r.v[6]), float(r.v[7]), float(r.v[8])}, sa{float(r.v[9]), float(r.v[10]), float(r.v[11])};
      TNVL_Crystal_Metrics::Set_Cell(l, a, cell, std::nullopt, &sl, &sa);
      continue;
    }
    ++pairs;
    // A pair row gives the two points, then their two sets of deviations, then the expected
    // distance and its deviation at indices 12 and 13.
    Vec3 x[4];
    for (int k = 0; k < 4; ++k)
      for (int q = 0; q < 3; ++q) x[k][q] = float(r.v[static_cast<std::size_t>(3 * k + q)]);
    for (const char* frame : {"CA", "AC"}) {
      Cell_Type c;
      TNVL_Crystal_Metrics::Set_Cell(cell.Lengths, cell.Angles, c, frame, &cell.Lengths_Std, &cell.Angles_Std);
      Cell_Derivatives deriv{};
      // The derivatives must be taken in the frame the cell was just set up in, since both enter
      // the same calculation.
      TNVL_Crystal_Metrics::Get_Deriv_Orth_Cell(c, deriv, frame);
      float d = 0, sd = 0;
      Get_Distance_Std(c, deriv, x[0], x[1], x[2], x[3], d, sd);
      EXPECT_NEAR(d, r.v[12], 1e-4) << frame;
      EXPECT_NEAR(sd, r.v[13], 0.02 * r.v[13]) << frame;
    }
  }
  // Without this count an empty or shortened fixture would pass with nothing compared.
  EXPECT_EQ(pairs, 12);
}

TEST(AngleStd, RightAngleAndZeroDistance) {
  const Cell_Type cell = Cubic(10.0f);
  Cell_Derivatives none{};
  // The outputs start at -1, so an expected zero shows that the call wrote it. The second point
  // passed is the vertex.
  float angle = -1, sd = -1;
  Get_Angle_Std(cell, none, {0.1f, 0, 0}, {0, 0, 0}, {0, 0.1f, 0}, Zero, Zero, Zero, angle, sd);
  EXPECT_FALSE(Geometry_Error_Flag);
  EXPECT_FLOAT_EQ(angle, 90.0f);
  EXPECT_EQ(sd, 0.0f);
  // The first point now sits on the vertex, so one arm has no length and the angle is undefined.
  // The call must also overwrite the 90 left by the previous one.
  Get_Angle_Std(cell, none, {0, 0, 0}, {0, 0, 0}, {0, 0.1f, 0}, Zero, Zero, Zero, angle, sd);
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(Geometry_Error_Message, "Some of the distances between atoms are zero!");
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(sd, 0.0f);
  // A success clears the error.
  Get_Angle_Std(cell, none, {0.1f, 0, 0}, {0, 0, 0}, {0, 0.1f, 0}, Zero, Zero, Zero, angle, sd);
  EXPECT_FALSE(Geometry_Error_Flag);
  EXPECT_TRUE(Geometry_Error_Message.empty());
}

TEST(TorsionStd, SignDeviationsAndFailures) {
  // With a unit cubic cell, fractional coordinates equal Cartesian ones, which makes the torsions
  // below readable by eye.
  const Cell_Type cell = Cubic(1.0f);
  struct Case {
    Vec3 x3;
    float tau;
  };
  // The middle bond runs along z and the first atom points along +x. Seen along that axis, a last
  // atom towards +y gives +90, one towards +x gives 0 and one towards -x gives 180.
  for (const Case& c : {Case{{0, 1, 1}, 90.0f}, Case{{1, 0, 1}, 0.0f}, Case{{-1, 0, 1}, 180.0f}}) {
    float tau = 0, sd = 0;
    Get_Torsion_Angle_Std(cell, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, c.x3, Zero, Zero, Zero, Zero, tau, sd);
    EXPECT_FALSE(Geometry_Error_Flag);
    EXPECT_FLOAT_EQ(tau, c.tau);
    EXPECT_EQ(sd, 0.0f);
  }
  const Vec3 s{0.01f, 0.01f, 0.01f};
  struct Sigmas {
    Vec3 s0, s1, s2, s3;
    float sd;
  };
  // All bonds have length 1, so 0.01 amounts to 0.01 radian, or 0.573 degrees. One atom with 0.01
  // on all three axes gives 0.57, and four such atoms add in squares to twice that, 1.15. A single
  // axis gives 0.573 over the root of 3, or 0.33, in line with a root mean square over the axes.
  for (const Sigmas& c : {Sigmas{{0.01f, 0, 0}, Zero, Zero, Zero, 0.33f}, Sigmas{Zero, s, Zero, Zero, 0.57f},
                          Sigmas{s, s, s, s, 1.15f}}) {
    float tau = 0, sd = 0;
    Get_Torsion_Angle_Std(cell, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, c.s0, c.s1, c.s2, c.s3, tau, sd);
    EXPECT_NEAR(sd, c.sd, 0.01f);
  }
  struct Bad {
    Vec3 x0;
    const char* message;
  };
  // At (0,0,-1) the first three atoms are collinear and define no plane, although no distance is
  // zero. At the origin the first two atoms coincide, which has its own message.
  for (const Bad& c : {Bad{{0, 0, -1}, "Problem in Torsion and Sigma routine!. Please check!"},
                       Bad{{0, 0, 0}, "Some of the distances between atoms are zero!"}}) {
    float tau = 5, sd = 5;
    Get_Torsion_Angle_Std(cell, c.x0, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, s, s, s, s, tau, sd);
    EXPECT_TRUE(Geometry_Error_Flag);
    EXPECT_EQ(Geometry_Error_Message, c.message);
    EXPECT_EQ(tau, 0.0f);
    EXPECT_EQ(sd, 0.0f);
  }
  // The last case leaves the shared error state set, so it is cleared for whatever runs next.
  Reset_Geometry_Error();
}

TEST(SymmetryImageStd, FromDeviationsAndFromCovariances) {
  // The matrix maps (x, y, z) to (-y, x, z). With the translation, (0.1, 0.2, 0.3) becomes (-0.2 +
  // 0.5, 0.1, 0.3 + 0.25). The deviations of x and y change places, the minus sign drops out and
  // the exact translation adds nothing.
  const Mat3i r{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  const Vec3 t{0.5f, 0, 0.25f}, x{0.1f, 0.2f, 0.3f};
  Vec3 y{}, sy{};
  Apply_Sym_Oper_Std(r, t, x, {0.001f, 0.002f, 0.003f}, y, sy);
  for (int q = 0; q < 3; ++q) {
    EXPECT_FLOAT_EQ(y[q], (Vec3{0.3f, 0.1f, 0.55f})[q]);
    EXPECT_FLOAT_EQ(sy[q], (Vec3{0.002f, 0.001f, 0.003f})[q]);
  }
  Vec3 yc{}, syc{};
  // The diagonal holds the squares of the deviations used above, 0.002 squared being 4e-6, and
  // there are no correlations, so both routes must agree. The result is again deviations, not
  // variances.
  Apply_Sym_Oper_Cov(r, t, x, Mat3{{{1e-6f, 0, 0}, {0, 4e-6f, 0}, {0, 0, 9e-6f}}}, yc, syc);
  EXPECT_EQ(yc, y);
  for (int q = 0; q < 3; ++q) EXPECT_FLOAT_EQ(syc[q], sy[q]);
  Apply_Sym_Oper_Cov(r, t, x, Mat3{}, yc, syc);
  EXPECT_EQ(syc, (Vec3{0, 0, 0}));
}

}  // namespace
