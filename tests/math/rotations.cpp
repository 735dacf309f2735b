// Axis rotations, cylindrical and spherical coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "math/math_3d.h"

using namespace TNVL_Math_3D;

// Checks rotations about the coordinate axes and the conversions between Cartesian, spherical and
// cylindrical coordinates. Fixed inputs pin down the sign of a turn, the angle units and the
// values on the axes, where an angle is undefined; seeded random vectors then go through a
// conversion and back. Both float and double overloads are used, with tolerances to match.
TEST(Rotations, QuarterTurnsAboutEachAxis) {
  struct Case {
    Vec3 (*rotate)(const Vec3&, float);
    Vec3 v, expected;
  };
  // Positive angles turn counterclockwise seen from the tip of the axis: x to y about Z, y to z
  // about X, and z to x about Y. The last is the one most easily given the wrong sign.
  const Case cases[] = {{Rotate_About_Z, {1, 0, 0}, {0, 1, 0}}, {Rotate_About_Z, {0, 1, 0}, {-1, 0, 0}},
                        {Rotate_About_X, {0, 1, 0}, {0, 0, 1}}, {Rotate_About_X, {0, 0, 1}, {0, -1, 0}},
                        {Rotate_About_Y, {0, 0, 1}, {1, 0, 0}}, {Rotate_About_Y, {1, 0, 0}, {0, 0, -1}}};
  for (const Case& c : cases) {
    const Vec3 r = c.rotate(c.v, 90.0f);
    // Exact equality would fail, since 90 degrees in radians is rounded and its cosine comes out
    // near 1e-8 rather than 0.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.expected[i], 1e-7f);
  }
}

TEST(Rotations, RoundTripsAndLengthAreKept) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<float> d(-5.0f, 5.0f), ang(-360.0f, 360.0f);
  for (int t = 0; t < 100; ++t) {
    const Vec3 v{d(gen), d(gen), d(gen)};
    const float a = ang(gen);
    for (auto rot : {Rotate_About_X, Rotate_About_Y, Rotate_About_Z}) {
      const Vec3 r = rot(v, a);
      const Vec3 back = rot(r, -a);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], v[i], 1e-5f);
      // Squared lengths reach 75 here, so the rounding error is larger than for single components
      // and the tolerance is wider.
      EXPECT_NEAR(r[0] * r[0] + r[1] * r[1] + r[2] * r[2], v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1e-3f);
    }
    // three 120-degree turns make a full one
    const Vec3 full = Rotate_About_Z(Rotate_About_Z(Rotate_About_Z(v, 120.0f), 120.0f), 120.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(full[i], v[i], 1e-5f);
  }
}

TEST(Rotations, SphericalCoordinatesWorkedValues) {
  struct Case {
    Vec3 v;
    const char* code;
    float r, theta, phi;
  };
  // Theta is measured from the +z axis and phi from +x in the xy plane. Upper or lower case D
  // selects degrees, and the other codes here give radians. In the last row r = sqrt(1 + 1 + 2) =
  // 2 and cos(theta) = sqrt(2) / 2, hence 45 degrees.
  const Case cases[] = {
      {{0, 0, 0}, "D", 0, 0, 0},
      {{0, 0, -2}, "D", 2, 180, 0},
      {{0, 1, 0}, "D", 1, 90, 90},
      {{0, 1, 0}, "d", 1, 90, 90},
      {{0, 1, 0}, "x", 1, 1.5707964f, 1.5707964f},
      {{0, 1, 0}, "", 1, 1.5707964f, 1.5707964f},
      {{1e-6f, 1e-6f, 1}, "D", 1, 0, 0},  // theta within the tolerance: phi = 0
      {{-1, 0, 0}, "D", 1, 90, 180},
      {{1, 1, std::sqrt(2.0f)}, "D", 2, 45, 45},
  };
  for (const Case& c : cases) {
    float r, theta, phi;
    Compute_Spherical_Coordinates(c.v, r, theta, phi, c.code);
    EXPECT_NEAR(r, c.r, 1e-6f);
    EXPECT_NEAR(theta, c.theta, 2e-5f) << c.v[0] << c.v[1] << c.v[2];
    EXPECT_NEAR(phi, c.phi, 2e-5f);
  }
  double r, theta, phi;
  Compute_Spherical_Coordinates(Vec3d{0, 0, -2}, r, theta, phi, "D");
  EXPECT_EQ(r, 2.0);
  EXPECT_EQ(theta, 180.0);
  EXPECT_EQ(phi, 0.0);
}

TEST(Rotations, CylindricalCoordinatesWorkedValues) {
  float rho, phi, z;
  Compute_Cylindrical_Coordinates(Vec3{0, 0, 5}, rho, phi, z);
  EXPECT_EQ(rho, 0.0f);
  EXPECT_EQ(phi, 0.0f);
  EXPECT_EQ(z, 5.0f);
  // Without a code the angle is in radians, so the same point gives pi here and 180 with "D"
  // below.
  Compute_Cylindrical_Coordinates(Vec3{-1, 0, 0}, rho, phi, z);
  EXPECT_FLOAT_EQ(phi, 3.14159265f);
  Compute_Cylindrical_Coordinates(Vec3{-1, 0, 0}, rho, phi, z, "D");
  EXPECT_EQ(phi, 180.0f);
  Compute_Cylindrical_Coordinates(Vec3{5e-6f, 5e-6f, 1}, rho, phi, z, "D");
  EXPECT_EQ(phi, 0.0f);  // both components within the tolerance
  double drho, dphi, dz;
  Compute_Cylindrical_Coordinates(Vec3d{3, -3, 1}, drho, dphi, dz, "D");
  EXPECT_NEAR(drho, std::sqrt(18.0), 1e-15);
  // Phi keeps the sign of y: (3, -3) gives -45, not 315.
  EXPECT_NEAR(dphi, -45.0, 1e-12);
}

TEST(Rotations, CurvilinearRoundTrips) {
  std::mt19937 gen(23);
  std::uniform_real_distribution<double> d(-4.0, 4.0);
  for (int t = 0; t < 200; ++t) {
    const Vec3d v{d(gen), d(gen), d(gen)};
    for (const char* code : {"D", "R"}) {
      double a, b, c;
      Compute_Spherical_Coordinates(v, a, b, c, code);
      const Vec3d s = Compute_Cartesian_From_Spherical(a, b, c, code);
      // This overwrites a, b and c, so the spherical result must already have been converted back.
      // Both directions need the same code, or degrees would be read as radians.
      Compute_Cylindrical_Coordinates(v, a, b, c, code);
      const Vec3d y = Compute_Cartesian_From_Cylindrical(a, b, c, code);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s[i], v[i], 1e-12);
        EXPECT_NEAR(y[i], v[i], 1e-12);
      }
    }
    const Vec3 vf{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    float a, b, c;
    Compute_Spherical_Coordinates(vf, a, b, c, "D");
    const Vec3 s = Compute_Cartesian_From_Spherical(a, b, c, "D");
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], vf[i], 1e-5f);
  }
}
