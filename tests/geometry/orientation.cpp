// Rotation matrices from angles and back: the hand cases, SciPy's
// Rotation.from_euler / as_euler / as_rotvec on seeded random rotations
// (tests/data/geometry/rotations.txt), the degenerate rotations, the rotation
// between two vectors and the frame of three points.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/geometry_calc.h"
#include "geometry_test_support.h"
#include "math/math_3d.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

constexpr double To_Rad = 3.141592653589793 / 180.0;

// Matrices act on column vectors, so Product(a, b) applies b first and then a. A chain such as
// Product(Product(Z1, Y), Z2) is read from right to left: Z2 turns the vector first.
Mat3 Product(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// Applied to a unit vector this picks out a column of m: {0, 1, 0} returns column 1. The tests
// below use that to see where an axis goes.
Vec3 Apply(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += m[i][j] * v[j];
  return r;
}

// Takes nine consecutive numbers row by row, starting at index at: with at = 3, m[1][2] comes from
// v[8]. The indexing is unchecked, so v must hold at least at + 9 values.
Mat3 From_Rows(const std::vector<double>& v, std::size_t at) {
  Mat3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(v[at + static_cast<std::size_t>(3 * i + j)]);
  return m;
}

// A tolerance of 0 asks for equal elements, though 0 and -0 still match. A NaN element fails at
// any tolerance.
void Expect_Matrix(const Mat3& got, const Mat3& want, float tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], tol) << i << "," << j;
}

// The second factor is r transposed, so the product is the identity when the rows are orthonormal.
// A mirror passes that check as well, hence the determinant, which must be +1 and not -1.
void Expect_Proper_Rotation(const Mat3& r) {
  Expect_Matrix(Product(r, Mat3{{{r[0][0], r[1][0], r[2][0]}, {r[0][1], r[1][1], r[2][1]},
                                 {r[0][2], r[1][2], r[2][2]}}}),
                Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 2e-6f);
  EXPECT_NEAR(TNVL_Math_3D::Compute_Determinant_3x3(r), 1.0f, 2e-6f);
}

// ---- matrices from angles -------------------------------------------------------

TEST(RotationMatrices, AxesUnitsAndTheSinglePrecisionCosine) {
  const Mat3 z = Get_Rotation_Matrix_Z(90.0f, "D");
  const Vec3 e1 = Apply(z, {1, 0, 0}), e2 = Apply(z, {0, 1, 0});
  EXPECT_NEAR(e1[1], 1.0f, 1e-7f);
  EXPECT_NEAR(e2[0], -1.0f, 1e-7f);
  // Exact equality, because the angle is meant to be rounded to float before the cosine is taken.
  // The float nearest to pi/2 lies slightly above it, so the cosine is negative; a double
  // computation would give about +6e-17 and fail the next check.
  EXPECT_EQ(z[0][0], std::cos(static_cast<float>(90.0 * To_Rad)));  // about -4.37e-8, not 0
  EXPECT_LT(z[0][0], 0.0f);
  // With these codes 90 means 90 radians, so the elements are cos(90 rad) and sin(90 rad) and must
  // match to the last bit.
  for (const char* code : {"R", ""})
    Expect_Matrix(Get_Rotation_Matrix_Z(90.0f, code),
                  Mat3{{{std::cos(90.0f), -std::sin(90.0f), 0}, {std::sin(90.0f), std::cos(90.0f), 0}, {0, 0, 1}}},
                  0.0f);
  EXPECT_NEAR(Apply(Get_Rotation_Matrix_X(90.0f, "d"), {0, 1, 0})[2], 1.0f, 1e-7f);
  EXPECT_NEAR(Apply(Get_Rotation_Matrix_Y(90.0f, "D"), {0, 0, 1})[0], 1.0f, 1e-7f);

  const Mat3 id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Expect_Matrix(Get_Euler_Rotation_Matrix(0, 0, 0), id, 0.0f);
  // Without a tilt the two turns about z add up, 25 + 40 = 65. The tolerance covers the rounding
  // of the matrix product.
  Expect_Matrix(Get_Euler_Rotation_Matrix(25, 0, 40, "D"), Get_Rotation_Matrix_Z(65, "D"), 1e-6f);
  Expect_Matrix(Get_Euler_Rotation_Matrix(0, 35, 0, "D"), Get_Rotation_Matrix_Y(35, "D"), 0.0f);
  Mat3 m{};
  Get_Rotation_Matrix_XYZ({0, 0, 0}, m);
  Expect_Matrix(m, id, 0.0f);
  // This routine takes no unit code: its angles are in degrees, as the match with the "D" matrices
  // shows.
  Get_Rotation_Matrix_XYZ({90, 0, 0}, m);
  Expect_Matrix(m, Get_Rotation_Matrix_X(90, "D"), 0.0f);
  Get_Rotation_Matrix_XYZ({0, 0, 30}, m);
  Expect_Matrix(m, Get_Rotation_Matrix_Z(30, "D"), 0.0f);
}

TEST(RotationMatrices, AgreeWithSciPy) {
  // The counters make sure the fixture was really read: with no matching rows the loop would check
  // nothing and the test would still pass.
  int zyz = 0, xyz = 0;
  for (const Fixture_Row& r : Read_Fixture("rotations.txt")) {
    const std::string& tag = r.words.at(0);
    if (tag != "zyz" && tag != "xyz") continue;
    const Vec3 a{float(r.v[0]), float(r.v[1]), float(r.v[2])};
    Mat3 m{};
    if (tag == "zyz") {
      m = Get_Euler_Rotation_Matrix(a[0], a[1], a[2], "D");
      ++zyz;
    } else {
      Get_Rotation_Matrix_XYZ(a, m);
      ++xyz;
    }
    // Each row holds the three angles at 0 to 2 and the nine expected matrix elements from index
    // 3.
    Expect_Matrix(m, From_Rows(r.v, 3), 1e-6f);
    Expect_Proper_Rotation(m);
  }
  EXPECT_EQ(zyz, 20);
  EXPECT_EQ(xyz, 20);
}

// ---- angles from matrices -----------------------------------------------------------

TEST(EulerAngles, HandCasesKeepQuadrantAndSign) {
  struct Case {
    Mat3 m;
    Vec3 phi_theta_chi;
  };
  // Built as Rz(phi) Ry(theta) Rz(chi), so the three factor angles are the expected answer in that
  // order. The negative last angle shows a lost sign.
  const Mat3 general = Product(Product(Get_Rotation_Matrix_Z(40, "D"), Get_Rotation_Matrix_Y(60, "D")),
                               Get_Rotation_Matrix_Z(-70, "D"));
  const Case cases[] = {{general, {40, 60, -70}},
                        {Get_Rotation_Matrix_Z(0, "D"), {0, 0, 0}},
                        {Get_Rotation_Matrix_Z(30, "D"), {0, 0, 30}},
                        {Get_Rotation_Matrix_Z(-30, "D"), {0, 0, -30}},
                        {Get_Rotation_Matrix_Y(180, "D"), {0, 180, 0}}};
  // When theta is 0 or 180 only a combination of phi and chi is determined. The convention checked
  // here is phi = 0 with the whole z turn in chi, so Rz(30) gives (0, 0, 30) and not (30, 0, 0).
  for (const Case& c : cases) {
    Reset_Geometry_Error();
    // Start values that are no expected answer, so that an angle left unwritten cannot pass as 0.
    float phi = 99, theta = 99, chi = 99;
    Get_PhiTheChi(c.m, phi, theta, chi, "D");
    EXPECT_FALSE(Geometry_Error_Flag);
    EXPECT_NEAR(phi, c.phi_theta_chi[0], 2e-4f);
    EXPECT_NEAR(theta, c.phi_theta_chi[1], 2e-4f);
    EXPECT_NEAR(chi, c.phi_theta_chi[2], 2e-4f);
  }
  // Four-circle angles: Omega(w) = Rz(-w), Chi(c) = Ry(c), Phi(p) = Rz(-p).
  const Mat3 four = Product(Product(Get_Rotation_Matrix_Z(-25, "D"), Get_Rotation_Matrix_Y(50, "D")),
                            Get_Rotation_Matrix_Z(120, "D"));
  // The product above is Rz(-25) Ry(50) Rz(120). With omega and phi entering with a minus sign,
  // that reads omega = 25, chi = 50, phi = -120.
  float omega = 0, chi = 0, phi = 0;
  Get_OmegaChiPhi(four, omega, chi, phi, "d");
  EXPECT_NEAR(omega, 25.0f, 2e-4f);
  EXPECT_NEAR(chi, 50.0f, 2e-4f);
  EXPECT_NEAR(phi, -120.0f, 2e-4f);
  // No tilt again: omega is set to 0 and phi carries the whole turn, as Rz(30) = Rz(-phi) gives
  // phi = -30.
  Get_OmegaChiPhi(Get_Rotation_Matrix_Z(30, "D"), omega, chi, phi, "d");
  EXPECT_NEAR(omega, 0.0f, 1e-6f);
  EXPECT_NEAR(chi, 0.0f, 1e-6f);
  EXPECT_NEAR(phi, -30.0f, 2e-4f);
  Get_OmegaChiPhi(Get_Rotation_Matrix_Z(30, "D"), omega, chi, phi);  // radians
  EXPECT_NEAR(phi, -30.0 * To_Rad, 1e-6);
}

TEST(EulerAngles, MatricesThatAreNoRotationAreRefused) {
  struct Case {
    Mat3 m;
    bool refused;
  };
  // Only the first column is scaled, so its squared length becomes about 1.00002 or 1.0002. The
  // two matrices bracket the limit of the orthogonality check.
  Mat3 scaled = Get_Rotation_Matrix_Z(30, "D"), stretched = scaled;
  for (int i = 0; i < 3; ++i) {
    scaled[i][0] *= 1.0f + 1.0e-5f;  // deviation sum about 2e-5: passes
    stretched[i][0] *= 1.0001f;      // about 2e-4: refused
  }
  const Case cases[] = {{Mat3{{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, true},
                        {scaled, false},
                        {stretched, true},
                        {Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, true},  // a mirror
                        {Mat3{{{NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, true}};
  // The mirror is orthogonal, so refusing it takes a check of handedness too, although the message
  // is the same. NaN compares false with everything, so a test of the form "deviation > limit"
  // alone would accept it.
  for (const Case& c : cases) {
    Reset_Geometry_Error();
    // Marker values: a refused matrix must leave all three outputs as they were.
    float a = 7, b = 8, d = 9;
    Get_PhiTheChi(c.m, a, b, d, "D");
    EXPECT_EQ(Geometry_Error_Flag, c.refused);
    if (c.refused) {
      EXPECT_EQ(Geometry_Error_Message, " Error in Get_PhiTheChi ... the input matrix is not orthogonal!");
      EXPECT_EQ(a, 7);
      EXPECT_EQ(b, 8);
      EXPECT_EQ(d, 9);
    } else {
      // The accepted matrix is the slightly scaled Rz(30), whose turn lands in the third angle;
      // the tolerance is wider to allow for the scaling.
      EXPECT_NEAR(d, 30.0f, 1e-3f);
    }
    Reset_Geometry_Error();
    Get_OmegaChiPhi(c.m, a, b, d, "D");
    EXPECT_EQ(Geometry_Error_Flag, c.refused);
    if (c.refused) {
      EXPECT_EQ(Geometry_Error_Message, " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal!");
    }
  }
  // The error stays until it is reset: a later success does not clear it.
  float a = 0, b = 0, d = 0;
  Get_PhiTheChi(Mat3{{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, a, b, d);
  Get_PhiTheChi(Get_Rotation_Matrix_Z(30, "D"), a, b, d);
  EXPECT_TRUE(Geometry_Error_Flag);
  Reset_Geometry_Error();
}

TEST(EulerAngles, AgreeWithSciPyAndRebuildTheMatrix) {
  int n = 0;
  for (const Fixture_Row& r : Read_Fixture("rotations.txt")) {
    if (r.words.at(0) != "mat") continue;
    ++n;
    // A "mat" row holds the matrix at 0 to 8, the z-y-z angles in radians at 9 to 11 and the
    // rotation vector at 12 to 14.
    const Mat3 m = From_Rows(r.v, 0);
    Reset_Geometry_Error();
    float phi, theta, chi;
    Get_PhiTheChi(m, phi, theta, chi);
    ASSERT_FALSE(Geometry_Error_Flag);
    EXPECT_NEAR(phi, r.v[9], 1e-6);
    EXPECT_NEAR(theta, r.v[10], 1e-6);
    EXPECT_NEAR(chi, r.v[11], 1e-6);
    Expect_Matrix(Get_Euler_Rotation_Matrix(phi, theta, chi), m, 1e-5f);
    float omega, c, p;
    Get_OmegaChiPhi(m, omega, c, p);
    // Both routines split the same product, but omega and the last angle are defined by Rz(-w) and
    // Rz(-p), so they are the negatives of phi and chi.
    EXPECT_NEAR(omega, -r.v[9], 1e-6);
    EXPECT_NEAR(c, r.v[10], 1e-6);
    EXPECT_NEAR(p, -r.v[11], 1e-6);
    // Angle and axis: -2 sin(angle) times the unit axis of the rotation vector.
    Vec3 axis;
    float angle;
    Get_Rotation_Angle_Axis(m, axis, angle);
    // The length of a rotation vector is its angle in radians. It is also a divisor below, so the
    // fixture must not contain the identity here.
    const double t = std::sqrt(r.v[12] * r.v[12] + r.v[13] * r.v[13] + r.v[14] * r.v[14]);
    EXPECT_NEAR(angle, t / To_Rad, 1e-3);
    for (int q = 0; q < 3; ++q) EXPECT_NEAR(axis[q], -2.0 * std::sin(t) * r.v[12 + static_cast<std::size_t>(q)] / t, 1e-5);
  }
  EXPECT_EQ(n, 20);
  // The degenerate rotations come back too.
  const Mat3 cases[] = {Get_Rotation_Matrix_Z(0, "D"), Get_Rotation_Matrix_Z(30, "D"),
                        Get_Rotation_Matrix_Z(-30, "D"),
                        Product(Get_Rotation_Matrix_Y(180, "D"), Get_Rotation_Matrix_Z(40, "D"))};
  // Only the rebuilt matrices are compared, since many angle triples describe the same degenerate
  // rotation.
  for (const Mat3& m : cases) {
    float a, b, c;
    Get_PhiTheChi(m, a, b, c);
    Expect_Matrix(Get_Euler_Rotation_Matrix(a, b, c), m, 1e-5f);
    Get_OmegaChiPhi(m, a, b, c);
    Expect_Matrix(Product(Product(Get_Rotation_Matrix_Z(-a), Get_Rotation_Matrix_Y(b)), Get_Rotation_Matrix_Z(-c)),
                  m, 1e-5f);
  }
}

TEST(RotationAngleAxis, HandCasesAndHalfTurns) {
  Vec3 axis;
  float angle;
  Get_Rotation_Angle_Axis(Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, axis, angle);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, (Vec3{0, 0, 0}));
  Get_Rotation_Angle_Axis(Get_Rotation_Matrix_Z(90, "D"), axis, angle);
  EXPECT_NEAR(angle, 90.0f, 1e-5f);
  // The axis is not a unit vector: its length is 2 sin(angle) and it points against the
  // right-handed axis. For Rz(90) the z component is m[0][1] - m[1][0] = -1 - 1 = -2.
  EXPECT_NEAR(axis[2], -2.0f, 1e-6f);
  // At 180 degrees the matrix is symmetric and the factor sin(angle) vanishes, so the axis needs
  // another source. It then comes back with length sqrt(2).
  Get_Rotation_Angle_Axis(Mat3{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, axis, angle);
  EXPECT_EQ(angle, 180.0f);
  EXPECT_FLOAT_EQ(axis[0], 1.4142135f);
  EXPECT_EQ(axis[1], 0.0f);
  EXPECT_EQ(axis[2], 0.0f);
  // Half turns 2 n n^T - I come back along n (up to sign).
  const Vec3 axes[] = {{0, 1, -1}, {1, -1, 0}, {1, 0, -1}, {1, 1, 1}, {0, 0, 1}, {1, -2, 3}};
  for (Vec3 n : axes) {
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n) x /= len;
    Mat3 m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = 2 * n[i] * n[j] - (i == j ? 1.0f : 0.0f);
    Get_Rotation_Angle_Axis(m, axis, angle);
    EXPECT_NEAR(angle, 180.0f, 1e-3f);
    // Half turns about n and -n are the same matrix, so the expected axis takes whichever sign the
    // result has.
    const float sign = (axis[0] * n[0] + axis[1] * n[1] + axis[2] * n[2]) > 0 ? 1.0f : -1.0f;
    for (int q = 0; q < 3; ++q) EXPECT_NEAR(axis[q], sign * std::sqrt(2.0f) * n[q], 1e-3f) << q;
  }
  Mat3 m{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}};  // about (0, 1, -1)
  Get_Rotation_Angle_Axis(m, axis, angle);
  EXPECT_EQ(axis, (Vec3{0, 1, -1}));
}

TEST(RotationBetweenVectors, TurnsUOntoV) {
  Mat3 r{};
  Vec3 axis;
  float angle;
  Get_Rotation_Between_Vectors({1, 0, 0}, {0, 1, 0}, r, &axis, &angle);
  Expect_Matrix(r, Get_Rotation_Matrix_Z(90, "D"), 1e-6f);
  EXPECT_NEAR(angle, 90.0f, 1e-5f);
  // Unlike Get_Rotation_Angle_Axis, this axis points along u x v, the right-handed direction.
  EXPECT_EQ(axis, (Vec3{0, 0, 1}));
  Get_Rotation_Between_Vectors({1, 0, 0}, {2, 0, 0}, r, &axis, &angle);
  Expect_Matrix(r, Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.0f);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, (Vec3{0, 0, 0}));
  // Antiparallel: a proper half turn about an axis normal to u.
  Get_Rotation_Between_Vectors({1, 0, 0}, {-3, 0, 0}, r, &axis, &angle);
  // Turning u onto its opposite could also be done by -I, whose determinant is -1; this check
  // excludes it.
  Expect_Proper_Rotation(r);
  EXPECT_EQ(angle, 180.0f);
  EXPECT_NEAR(axis[0], 0.0f, 1e-7f);
  EXPECT_NEAR(Apply(r, {1, 0, 0})[0], -1.0f, 1e-6f);
  Get_Rotation_Between_Vectors({1, 1, 0}, {1, 1 + 1.0e-6f, 0}, r, &axis, &angle);
  // The axis is the cross product without normalisation: 1 + 1e-6 rounds to about 1 + 9.5e-7 in
  // float, and that difference is the z component.
  EXPECT_NEAR(axis[2], 9.5e-7f, 2e-7f);
  // A zero vector: the identity and the error.
  Reset_Geometry_Error();
  Get_Rotation_Between_Vectors({0, 0, 0}, {1, 0, 0}, r, &axis, &angle);
  EXPECT_TRUE(Geometry_Error_Flag);
  Expect_Matrix(r, Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.0f);
  EXPECT_EQ(angle, 0.0f);
  Reset_Geometry_Error();

  std::mt19937 gen(3);
  std::uniform_real_distribution<float> c(-2.0f, 2.0f);
  for (int trial = 0; trial < 200; ++trial) {
    const Vec3 u{c(gen), c(gen), c(gen)};
    // Trials cycle through four kinds: v antiparallel to u, v parallel to u, and twice an
    // independent v, for which s = 0 is the mark.
    const float s = trial % 4 == 0 ? -1.5f : (trial % 4 == 1 ? 0.75f : 0.0f);
    const Vec3 v = s != 0.0f ? Vec3{s * u[0], s * u[1], s * u[2]} : Vec3{c(gen), c(gen), c(gen)};
    Get_Rotation_Between_Vectors(u, v, r);
    EXPECT_FALSE(Geometry_Error_Flag);
    Expect_Proper_Rotation(r);
    const Vec3 ru = Apply(r, u);
    const double nu = std::sqrt(double(ru[0]) * ru[0] + double(ru[1]) * ru[1] + double(ru[2]) * ru[2]);
    const double nv = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    // Directions are compared, not vectors: the rotation keeps the length of u, which generally
    // differs from that of v.
    for (int q = 0; q < 3; ++q) EXPECT_NEAR(ru[q] / nu, v[q] / nv, 2e-3) << trial;
  }
}

TEST(FrameOrientation, AxesAnglesAndDegeneratePoints) {
  const Mat3 id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  float phi = 5, theta = 5, chi = 5;
  Mat3 f{};
  // The third point is the origin, the first gives the z axis and the second the side of x; y is z
  // cross x.
  Get_Frame_Orientation({0, 0, 1}, {1, 0, 0}, {0, 0, 0}, id, phi, theta, chi, &f, "D");
  Expect_Matrix(f, id, 0.0f);
  EXPECT_EQ(phi, 0.0f);
  EXPECT_EQ(theta, 0.0f);
  EXPECT_EQ(chi, 0.0f);
  Get_Frame_Orientation({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, id, phi, theta, chi, &f, "D");
  // The columns are the frame axes x, y and z. Here z = (1, 0, 0) and x = (0, 1, 0), so y = z x x
  // = (0, 0, 1). The same matrix is Ry(90) Rz(90), which gives the angles below.
  Expect_Matrix(f, Mat3{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, 0.0f);
  EXPECT_EQ(Orientation_Axis_X, (Vec3{0, 1, 0}));
  EXPECT_EQ(Orientation_Axis_Y, (Vec3{0, 0, 1}));
  EXPECT_EQ(Orientation_Axis_Z, (Vec3{1, 0, 0}));
  EXPECT_NEAR(phi, 0.0f, 1e-5f);
  EXPECT_NEAR(theta, 90.0f, 1e-5f);
  EXPECT_NEAR(chi, 90.0f, 1e-5f);

  // Coincident or collinear points: the error, nothing written.
  const Mat3 kept = Orientation_Matrix;
  const Vec3 bad[][3] = {{{1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                         {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                         {{1, 0, 0}, {2, 0, 0}, {0, 0, 0}},
                         {{1, 0, 0}, {NAN, 0, 0}, {0, 0, 0}}};
  // In order: first point on the origin point, second point on it, all three on a line, and a NaN
  // coordinate.
  for (const auto& p : bad) {
    Reset_Geometry_Error();
    phi = theta = chi = 7;
    Mat3 g = id;
    Get_Frame_Orientation(p[0], p[1], p[2], id, phi, theta, chi, &g, "D");
    EXPECT_TRUE(Geometry_Error_Flag);
    EXPECT_EQ(phi, 7);
    EXPECT_EQ(theta, 7);
    EXPECT_EQ(chi, 7);
    Expect_Matrix(g, id, 0.0f);
    // The shared matrix must also survive a failure, still holding what the last successful call
    // left.
    Expect_Matrix(Orientation_Matrix, kept, 0.0f);
  }
  Reset_Geometry_Error();
}

}  // namespace
