// Vectors in the Cartesian frames, angles to the cell axes, axis rotations
// and the displacement-parameter conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;

namespace {

float Dot(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

Cell_Type Cell_In_Frame(Vec3 l, Vec3 a, const char* code = "CA") {
  Cell_Type cell;
  Set_Cell(l, a, cell, code);
  return cell;
}

}  // namespace

// Whatever the frame, a reciprocal vector h and a direct vector u give
// h . u as the dot product of their Cartesian images, and the lengths are
// those of the metric tensors; likewise in the Busing-Levy frame.
TEST(CartesianFrames, VectorsKeepTheirMetricInEveryFrame) {
  const Vec3 h{1, -2, 3}, u{2, 1, -1};
  const float hu = 1 * 2 + -2 * 1 + 3 * -1;
  for (const char* code : {"CA", "AC", "BC", "BA", "CB"}) {
    SCOPED_TRACE(code);
    const Cell_Type cell = Cell_In_Frame({4.1f, 5.2f, 6.3f}, {75, 98, 112}, code);
    float guu = 0, ghh = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        guu += u[i] * cell.GD[i][j] * u[j];
        ghh += h[i] * cell.GR[i][j] * h[j];
      }
    const Vec3 d = Vector_To_Cartesian("D", u, cell), r = Vector_To_Cartesian("r", h, cell);
    EXPECT_NEAR(Dot(r, d), hu, 1e-4f);
    EXPECT_NEAR(Dot(d, d), guu, 1e-3f);
    EXPECT_NEAR(Dot(r, r), ghh, 1e-5f);
    const Vec3 bd = Vector_To_Cartesian("bld", u, cell), bh = Vector_To_Cartesian("BL", h, cell);
    EXPECT_NEAR(Dot(bh, bd), hu, 1e-4f);
    EXPECT_NEAR(Dot(bd, bd), guu, 1e-3f);
    EXPECT_NEAR(Dot(bh, bh), ghh, 1e-5f);
    // The Busing-Levy frame has a* along x.
    const Vec3 astar = Vector_To_Cartesian("BL", {1, 0, 0}, cell);
    EXPECT_NEAR(astar[1], 0.0f, 1e-7f);
    EXPECT_NEAR(astar[2], 0.0f, 1e-7f);
  }
}

TEST(CartesianFrames, UnknownCodesGiveTheZeroVector) {
  const Cell_Type cell = Cell_In_Frame({4, 5, 6}, {90, 90, 90});
  for (const char* code : {"Bl", " D", "X", "", "Dd", "bLd"})
    EXPECT_EQ(Vector_To_Cartesian(code, {1, 2, 3}, cell), (Vec3{0, 0, 0})) << code;
  EXPECT_NEAR(Vector_To_Cartesian("D  ", {1, 0, 0}, cell)[0], 4.0f, 1e-6f);
  EXPECT_EQ(Unit_Vector_To_Cartesian("X", {1, 2, 3}, cell), (Vec3{0, 0, 0}));
  const Vec3 unit = Unit_Vector_To_Cartesian("D", {1, 1, 0}, cell);
  EXPECT_NEAR(Dot(unit, unit), 1.0f, 1e-6f);
  EXPECT_NEAR(unit[0] / unit[1], 4.0f / 5.0f, 1e-6f);
}

TEST(CartesianFrames, AngleToCellAxis) {
  const Cell_Type cubic = Cell_In_Frame({5, 5, 5}, {90, 90, 90});
  Vec3 v{3, 3, 0};
  EXPECT_NEAR(Angle_To_Cell_Axis(1, v, "D", cubic), 45.0f, 1e-4f);
  EXPECT_NEAR(v[0], std::sqrt(0.5f), 1e-6f);  // normalised in the caller
  // Along the image of the axis: exactly 0.
  Vec3 along = Vector_To_Cartesian("D", {0, 0, 2}, cubic);
  EXPECT_EQ(Angle_To_Cell_Axis(3, along, "D", cubic), 0.0f);
  EXPECT_NEAR(along[2], 1.0f, 1e-7f);
  // In a hexagonal cell a* makes 30 degrees with a and 90 with b.
  const Cell_Type hex = Cell_In_Frame({3, 3, 5}, {90, 90, 120});
  Vec3 a = Vector_To_Cartesian("D", {1, 0, 0}, hex);
  EXPECT_NEAR(Angle_To_Cell_Axis(1, a, "Reciprocal", hex), 30.0f, 1e-3f);
  Vec3 b = Vector_To_Cartesian("D", {0, 1, 0}, hex);
  EXPECT_NEAR(Angle_To_Cell_Axis(1, b, "r", hex), 90.0f, 1e-3f);
  // A zero vector stays zero: its angle is 90.
  Vec3 zero{0, 0, 0};
  EXPECT_NEAR(Angle_To_Cell_Axis(2, zero, "D", hex), 90.0f, 1e-5f);
  EXPECT_EQ(zero, (Vec3{0, 0, 0}));
}

TEST(CartesianFrames, AngleToCellAxisRejectsAnAxisOutsideOneToThree) {
  const Cell_Type cell = Cell_In_Frame({5, 5, 5}, {90, 90, 90});
  for (int axis : {0, 4, -1}) {
    Reset_Metrics_Error();
    Vec3 v{1, 2, 3};
    EXPECT_EQ(Angle_To_Cell_Axis(axis, v, "D", cell), 0.0f);
    EXPECT_EQ(Metrics_Error_Flag, -1);
    EXPECT_EQ(v, (Vec3{1, 2, 3}));
  }
}

TEST(CartesianFrames, AxisRotations) {
  // A zero axis is the z axis.
  const Mat3 z = Get_Axis_Rotation_Matrix({0, 0, 0}, 90.0f);
  EXPECT_NEAR(z[0][1], -1.0f, 1e-7f);
  EXPECT_NEAR(z[1][0], 1.0f, 1e-7f);
  EXPECT_NEAR(z[2][2], 1.0f, 1e-7f);
  EXPECT_NEAR(z[0][0], 0.0f, 1e-7f);
  // 120 degrees about [111] takes x to y, y to z, z to x.
  const Mat3 three = Get_Axis_Rotation_Matrix({1, 1, 1}, 120.0f);
  const float expected[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(three[i][j], expected[i][j], 1e-6f);
  // With a cell the axis is fractional: [001] of a hexagonal cell in the
  // default frame is the Cartesian z axis.
  const Cell_Type hex = Cell_In_Frame({3, 3, 5}, {90, 90, 120});
  const Mat3 c = Get_Axis_Rotation_Matrix({0, 0, 1}, 90.0f, &hex);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(c[i][j], z[i][j], 1e-6f);
}

TEST(CartesianFrames, DisplacementConversionsOnACubicCell) {
  const Cell_Type cell = Cell_In_Frame({10, 10, 10}, {90, 90, 90});
  const Adp6 u{0.01f, 0.01f, 0.01f, 0, 0, 0};
  const Adp6 beta = Convert_Adp_U_to_Beta(u, cell);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(beta[k], 0.0019739208f, 3e-10f);
  const Adp6 back = Convert_Adp_Beta_to_U(beta, cell);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], 0.01f, 1e-9f);
  EXPECT_NEAR(Get_U_Equiv(cell, u), 0.01f, 1e-8f);
}

TEST(CartesianFrames, DisplacementConversionsRoundTrip) {
  const Cell_Type cell = Cell_In_Frame({5, 6, 7}, {90, 90, 100});
  const Adp6 u{0.011f, 0.022f, 0.033f, 0.004f, -0.005f, 0.006f};
  const Adp6 b = Convert_Adp_U_to_B(u);
  EXPECT_NEAR(b[0], 0.011f * 78.95683f, 1e-6f);
  const Adp6 u2 = Convert_Adp_B_to_U(b);
  const Adp6 b2 = Convert_Adp_Beta_to_B(Convert_Adp_B_to_Beta(b, cell), cell);
  const Adp6 u3 = Convert_Adp_Beta_to_U(Convert_Adp_U_to_Beta(u, cell), cell);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(u2[k], u[k], 1e-8f);
    EXPECT_NEAR(b2[k], b[k], 1e-5f);
    EXPECT_NEAR(u3[k], u[k], 1e-8f);
  }
  // Off the diagonal the product of two reciprocal lengths is used, not GR.
  const Adp6 beta = Convert_Adp_U_to_Beta(u, cell);
  const float ab = cell.Rec_Lengths[0] * cell.Rec_Lengths[1];
  EXPECT_NEAR(beta[3], 19.739208f * 0.004f * ab, 1e-9f);
  EXPECT_GT(std::fabs(cell.GR[0][1]), 1e-4f);
}

// An isotropic displacement U has betas 2 pi^2 U GR, and its tensor in the
// a*-scaled U form, U GR_ij / (a*_i a*_j), has U as equivalent isotropic U:
// (1/3) trace(GR GD) = 1.
TEST(CartesianFrames, IsotropicTensorsAndEquivalentU) {
  const Cell_Type cell = Cell_In_Frame({4.5f, 6.1f, 7.3f}, {80, 100, 110});
  const float uiso = 0.02f;
  const Adp6 beta = Isotropic_To_Betas(78.95683f * uiso, cell);
  const int ii[6] = {0, 1, 2, 0, 0, 1}, jj[6] = {0, 1, 2, 1, 2, 2};
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(beta[k], 19.739208f * uiso * cell.GR[ii[k]][jj[k]], 1e-7f) << k;
  // U_ij of the isotropic tensor in the a*-scaled convention.
  Adp6 u{};
  for (int k = 0; k < 6; ++k)
    u[k] = uiso * cell.GR[ii[k]][jj[k]] / (cell.Rec_Lengths[ii[k]] * cell.Rec_Lengths[jj[k]]);
  EXPECT_NEAR(Get_U_Equiv(cell, u), uiso, 1e-6f);
}
