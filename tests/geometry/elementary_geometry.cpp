// Torsions, angles between vectors, distances from fractional, Cartesian
// and spherical coordinates and the range reductions: hand values, a
// triclinic metric against Cartesian angles, and gemmi's dihedrals
// (tests/data/geometry/torsions.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "geometry/geometry_calc.h"
#include "geometry_test_support.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

// Float pi is 3.14159274, slightly above pi, so the bounds and expected values below are kept in
// double.
constexpr double Pi = 3.141592653589793;

TEST(TorsionAngle, SignAndRangeOfTheHandCases) {
  struct Case {
    Vec3 p4;
    float angle;
  };
  // With b1 = (-1,0,0) and b2 = (0,0,1), a p4 on the same side as p1 gives 0 and one on the far
  // side gives the half turn, which has to come back as -180, not +180.
  for (const Case& c : {Case{{0, 1, 1}, -90.0f}, Case{{1, 0, 1}, 0.0f}, Case{{-1, 0, 1}, -180.0f}})
    EXPECT_FLOAT_EQ(Get_Torsion_Angle(Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}, c.p4), c.angle);
  // The overload taking the three bond vectors, on the geometry of the first case: p4 = (0,1,1)
  // gives b3 = (0,1,0).
  EXPECT_FLOAT_EQ(Get_Torsion_Angle(Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}), -90.0f);
  // Read straight after the vector call, as these globals are left behind by it. The last case of
  // the loop would have left (0,-1,0) as the second normal.
  const Vec3 n1 = Torsion_Normal_1, n2 = Torsion_Normal_2;  // b1 x b2 and b2 x b3
  EXPECT_EQ(n1, (Vec3{0, 1, 0}));
  EXPECT_EQ(n2, (Vec3{-1, 0, 0}));
  // Three points in a line, in either half.
  EXPECT_EQ(Get_Torsion_Angle(Vec3{0, 0, -1}, Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 1}), 0.0f);
  // Here b2 and b3 are parallel, so b2 x b3 is zero and no angle is defined; the result has to be
  // exactly 0, not NaN.
  EXPECT_EQ(Get_Torsion_Angle(Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, 2}), 0.0f);
}

// The torsion with deviations follows the IUPAC sign of gemmi; the plain one
// is its negative.
TEST(TorsionAngle, AgreesWithGemmi) {
  const Cell_Type cell = Cubic(10.0f);  // fractional = Cartesian / 10
  const std::vector<Fixture_Row> rows = Read_Fixture("torsions.txt");
  // Stops here on a short or unread fixture, where the loop would otherwise check too few rows or
  // none.
  ASSERT_EQ(rows.size(), 40u);
  for (const Fixture_Row& r : rows) {
    Vec3 p[4], f[4];
    for (int k = 0; k < 4; ++k)
      for (int q = 0; q < 3; ++q) {
        // A row holds twelve Cartesian coordinates, three to a point, and then the expected angle
        // in v[12].
        p[k][q] = static_cast<float>(r.v[static_cast<std::size_t>(3 * k + q)]);
        f[k][q] = p[k][q] / 10.0f;
      }
    const double want = r.v[12];
    auto near = [want](double got) {
      // A result of 179.9995 against -179.9995 differs by 359.999, which the next line turns into
      // 0.001.
      double d = std::fabs(got - want);
      return std::min(d, 360.0 - d);  // 180 and -180 are one angle
    };
    EXPECT_LT(near(-Get_Torsion_Angle(p[0], p[1], p[2], p[3])), 1e-3) << want;
    float tau = 0, sd = 0;
    // No deviations go in, and of the two results tau alone is compared.
    const Vec3 zero{0, 0, 0};
    Get_Torsion_Angle_Std(cell, f[0], f[1], f[2], f[3], zero, zero, zero, zero, tau, sd);
    EXPECT_FALSE(Geometry_Error_Flag);
    EXPECT_LT(near(tau), 1e-3) << want;
  }
}

TEST(AngleReduction, LandsInTheHalfOpenRangeAroundZero) {
  const float pi_f = static_cast<float>(Pi);
  struct Case {
    float x;
    double want;
    double tol;
  };
  // A zero tolerance asks that values already in range come back unchanged. For -22, three turns
  // give -3.1504, still below -pi, so a fourth is needed to reach 3.1327. The 1e-12 on 2 * pi_f
  // needs a turn held more precisely than float: subtracting a float 2 pi would give 0 instead of
  // 1.7e-7.
  const Case cases[] = {
      {3.0f, 3.0, 0},
      {7.0f, 7.0 - 2 * Pi, 1e-6},
      {-7.0f, 2 * Pi - 7.0, 1e-6},
      {-22.0f, 8 * Pi - 22.0, 1e-6},        // below -6 pi: one more turn
      {pi_f, -Pi, 1e-6},                    // float pi exceeds pi
      {-pi_f, Pi, 1e-6},
      {2 * pi_f, 1.7484555e-7, 1e-12},      // float 2 pi exceeds 2 pi
      {0.0f, 0.0, 0},
  };
  for (const Case& c : cases) {
    const float y = Reduce_Angle_To_Pi_Range(c.x);
    EXPECT_NEAR(y, c.want, c.tol) << c.x;
    // Compared in double because the float -3.14159274 lies below -Pi; the lowest float that
    // passes is -3.1415925.
    EXPECT_GT(static_cast<double>(y), -Pi) << c.x;
    EXPECT_LE(static_cast<double>(y), Pi) << c.x;
  }
  std::mt19937 gen(5);
  // Up to about 1590 turns either way, so one added or subtracted turn is not enough.
  std::uniform_real_distribution<float> any(-1.0e4f, 1.0e4f);
  std::vector<float> many(2000);
  for (float& x : many) x = any(gen);
  for (float y : Reduce_Angle_To_Pi_Range(many)) {
    EXPECT_GT(static_cast<double>(y), -Pi);
    EXPECT_LE(static_cast<double>(y), Pi);
  }
}

TEST(CoordinateReduction, LandsInTheUnitRange) {
  struct Case {
    float x, want;
  };
  // Floats near ten are about 9.5e-7 apart, and the last three values show the effect of passing
  // through that range. 0.1f returns as 0.100000381, while the float just below 1 and -1e-8 round
  // to a whole number and return as 0, which keeps 1 itself out of the results.
  const Case cases[] = {{-0.25f, 0.75f},
                        {1.0f, 0.0f},
                        {2.5f, 0.5f},
                        {-10.25f, 0.75f},
                        {std::nextafter(1.0f, 0.0f), 0.0f},
                        {-1.0e-8f, 0.0f},
                        {0.1f, 10.1f - 10.0f}};
  for (const Case& c : cases) EXPECT_EQ(Reduce_Coordinate_To_Unit_Range(c.x), c.want) << c.x;
  EXPECT_FLOAT_EQ(Reduce_Coordinate_To_Unit_Range(0.1f), 0.100000381f);
  const std::vector<float> v = Reduce_Coordinate_To_Unit_Range(std::vector<float>{-0.25f, 2.5f, -31.5f});
  EXPECT_EQ(v, (std::vector<float>{0.75f, 0.5f, 0.5f}));
}

TEST(VectorAngle, PlainAndInAMetric) {
  EXPECT_FLOAT_EQ(Get_Vector_Angle(Vec3{1, 0, 0}, Vec3{0, 1, 0}), 90.0f);
  EXPECT_EQ(Get_Vector_Angle(Vec3i{3, 4, 0}, Vec3i{3, 4, 0}), 0.0f);
  // A zero vector has no direction; the angle is given as 0 instead of dividing by its length.
  EXPECT_EQ(Get_Vector_Angle(Vec3{0, 0, 0}, Vec3{0, 1, 0}), 0.0f);
  Matrix<float> identity(3, 3, 0.0f);
  for (int i = 0; i < 3; ++i) identity(i, i) = 1.0f;
  // Exact equality: a unit metric must not change even the last bit of the plain result.
  EXPECT_EQ(Get_Vector_Angle(Vec3{1, 2, 3}, Vec3{-2, 0.5f, 1}, &identity),
            Get_Vector_Angle(Vec3{1, 2, 3}, Vec3{-2, 0.5f, 1}));
  // Sizes that do not agree give 0 instead of reading past an end.
  EXPECT_EQ(Get_Vector_Angle(std::vector<float>{1, 0, 0}, std::vector<float>{0, 1}), 0.0f);
  // Without a metric these two vectors stand at 90 degrees, so the 0 shows that the 2 x 2 matrix
  // was turned down.
  Matrix<float> small(2, 2, 1.0f);
  EXPECT_EQ(Get_Vector_Angle(Vec3{1, 0, 0}, Vec3{0, 1, 0}, &small), 0.0f);
  EXPECT_EQ(Get_Vector_Angle(std::vector<float>{}, std::vector<float>{}), 0.0f);

  // Lattice directions in the direct metric: the angle of their Cartesian images.
  const Cell_Type cell = Make_Cell({5.3f, 6.1f, 7.4f}, {70.0f, 75.0f, 65.0f});
  Matrix<float> g(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g(i, j) = cell.GD[i][j];
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> idx(-3, 3);
  for (int trial = 0; trial < 50; ++trial) {
    const Vec3i u{idx(gen), idx(gen), idx(gen)}, v{idx(gen), idx(gen), idx(gen)};
    // A zero index triple has no length, and the expected angle would be 0 / 0.
    if (u == Vec3i{0, 0, 0} || v == Vec3i{0, 0, 0}) continue;
    double cu[3] = {}, cv[3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Row i of the matrix times the lattice indices gives Cartesian component i.
        cu[i] += double(cell.Cr_Orth_cel[i][j]) * u[j];
        cv[i] += double(cell.Cr_Orth_cel[i][j]) * v[j];
      }
    const double dot = cu[0] * cv[0] + cu[1] * cv[1] + cu[2] * cv[2];
    const double nu = std::sqrt(cu[0] * cu[0] + cu[1] * cu[1] + cu[2] * cu[2]);
    const double nv = std::sqrt(cv[0] * cv[0] + cv[1] * cv[1] + cv[2] * cv[2]);
    // For parallel directions such as (1,1,1) and (2,2,2) rounding can push the cosine just past
    // 1, where acos gives NaN.
    const double want = std::acos(std::clamp(dot / nu / nv, -1.0, 1.0)) * 180.0 / Pi;
    // The tolerance is wide because acos is steep near 0 and 180: a cosine of 1 that is off by
    // 6e-8 already moves the angle by about 0.02 degrees.
    EXPECT_NEAR(Get_Vector_Angle(u, v, &g), want, 2e-2);
  }
}

TEST(Distances, FractionalCartesianAndSpherical) {
  const Cell_Type cell = Cubic(10.0f);
  EXPECT_FLOAT_EQ(Get_Distance_Fractional(Vec3{0, 0, 0}, Vec3{0.5f, 0, 0}, cell), 5.0f);
  // No nearest image is taken: 0.9 of a 10 edge stays 9, although a lattice copy lies 1 away.
  EXPECT_FLOAT_EQ(Get_Distance_Fractional(Vec3{0, 0, 0}, Vec3{0.9f, 0, 0}, cell), 9.0f);  // as given
  EXPECT_NEAR(Distance_Vector[0], 9.0f, 1e-5f);
  EXPECT_DOUBLE_EQ(Get_Distance_Fractional(Vec3d{0, 0, 0}, Vec3d{0.5, 0, 0}, cell), 5.0);
  EXPECT_DOUBLE_EQ(Distance_Vector_DP[0], 5.0);

  // Radius, polar angle and azimuth in degrees: the points are (1,0,0) and (0,1,0).
  EXPECT_FLOAT_EQ(Get_Distance_Coord_Type(Vec3{1, 90, 0}, Vec3{1, 90, 90}, "s"), std::sqrt(2.0f));
  const Vec3 d = Distance_Vector_Coord;  // first minus second
  EXPECT_NEAR(d[0], 1.0f, 1e-6f);
  EXPECT_NEAR(d[1], -1.0f, 1e-6f);
  EXPECT_NEAR(d[2], 0.0f, 1e-6f);
  for (const char* code : {"c", "C", ""}) {
    EXPECT_FLOAT_EQ(Get_Distance_Coord_Type(Vec3{0, 0, 0}, Vec3{1, 2, 2}, code), 3.0f);
    // Second minus first here, the opposite sense to the spherical case above.
    EXPECT_EQ(Distance_Vector_Coord, (Vec3{1, 2, 2}));
  }
  // This code yields 0 although the points are 3 apart, and it clears the vector the loop left at
  // (1,2,2).
  EXPECT_EQ(Get_Distance_Coord_Type(Vec3{0, 0, 0}, Vec3{1, 2, 2}, "F"), 0.0f);
  EXPECT_EQ(Distance_Vector_Coord, (Vec3{0, 0, 0}));
}

}  // namespace
