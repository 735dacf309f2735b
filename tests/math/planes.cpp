// Planes through points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/math_3d.h"

using namespace TNVL_Math_3D;
using TNVL_Math::Matrix;

namespace {

// n x 3 points, one per row.
Matrix<float> Points(std::initializer_list<Vec3> p) {
  Matrix<float> m(static_cast<int>(p.size()), 3);
  int i = 0;
  for (const Vec3& v : p) {
    for (int k = 0; k < 3; ++k) m(i, k) = v[k];
    ++i;
  }
  return m;
}

const std::array<float, 3> Initial_Seeds = {32007780.0f, 23717810.0f, 52636372.0f};

}  // namespace

TEST(PlaneFromThreePoints, WorkedExamplesAndCollinearPoints) {
  float a, b, c, d;
  Get_Plane_From_Three_Points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, a, b, c, d);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(d, 0.0f);
  Get_Plane_From_Three_Points({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, a, b, c, d);
  for (float v : {a, b, c}) EXPECT_FLOAT_EQ(v, 0.57735026f);
  EXPECT_FLOAT_EQ(d, -0.57735026f);
  // Collinear points have no plane: zeros, not NaN.
  Get_Plane_From_Three_Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, a, b, c, d);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 0.0f);
  EXPECT_EQ(d, 0.0f);
}

TEST(PlaneFromPoints, ErrorsLeaveZeros) {
  std::array<float, 4> plane{9, 9, 9, 9}, sigma{9, 9, 9, 9};
  const Matrix<float> two = Points({{0, 0, 0}, {1, 0, 0}});
  Get_Plane_From_Points(2, two, two, plane, &sigma);
  EXPECT_TRUE(Math_3D_Error_Flag);
  EXPECT_EQ(Math_3D_Error_Message, "The number of Points is less than 3!");
  EXPECT_EQ(plane, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(sigma, (std::array<float, 4>{0, 0, 0, 0}));

  const Matrix<float> three = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  for (const char* code : {"F", " frac"}) {
    Get_Plane_From_Points(3, three, three, plane, nullptr, code);
    EXPECT_EQ(Math_3D_Error_Message,
              "You need pass the Metric array to convert Fractional to Orthogonal coordinates!");
  }
  Get_Plane_From_Points(3, three, Matrix<float>(3, 3, 0.0f), plane, nullptr, "cartesian");
  EXPECT_FALSE(Math_3D_Error_Flag);

  // No plane fits the corners of a regular tetrahedron.
  const Matrix<float> tetra = Points({{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}});
  Get_Plane_From_Points(4, tetra, Matrix<float>(4, 3, 0.01f), plane, &sigma);
  EXPECT_TRUE(Math_3D_Error_Flag);
  EXPECT_EQ(Math_3D_Error_Message, "Error in Get_Plane_From_Points Procedure!");
  EXPECT_EQ(plane, (std::array<float, 4>{0, 0, 0, 0}));

  // Collinear points give a zero normal: reported, not NaN.
  const Matrix<float> line = Points({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}});
  Get_Plane_From_Points(3, line, line, plane);
  EXPECT_TRUE(Math_3D_Error_Flag);
  EXPECT_EQ(Math_3D_Error_Message, "Error in Get_Plane_From_Points Procedure!");

  // Arrays smaller than n are refused.
  Get_Plane_From_Points(4, three, three, plane);
  EXPECT_TRUE(Math_3D_Error_Flag);
}

TEST(PlaneFromPoints, ThreePointsWithoutDeviations) {
  std::array<float, 4> plane, sigma;
  const Matrix<float> p = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  Get_Plane_From_Points(3, p, Matrix<float>(3, 3, 0.0f), plane, &sigma);
  EXPECT_FALSE(Math_3D_Error_Flag);
  EXPECT_EQ(plane, (std::array<float, 4>{0, 0, 1, 0}));
  EXPECT_EQ(sigma, (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(PlaneFromPoints, AxisPlaneAndItsDeviations) {
  // z = 2: the unperturbed evaluation takes the axis normal (0, 0, 1); the
  // perturbed ones find the normal by the eigenvector, of either sign. With
  // the normals oriented alike the deviations are small (about 0.01, the
  // deviation of the points), not thousands.
  Plane_Random_Seeds = Initial_Seeds;
  const Matrix<float> p = Points({{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}});
  std::array<float, 4> plane, sigma;
  Get_Plane_From_Points(4, p, Matrix<float>(4, 3, 0.01f), plane, &sigma);
  EXPECT_FALSE(Math_3D_Error_Flag);
  EXPECT_EQ(plane, (std::array<float, 4>{0, 0, 1, -2}));
  for (float s : sigma) EXPECT_LT(s, 0.05f);
}

TEST(PlaneFromPoints, ZeroDeviationsGiveTheUnweightedPlane) {
  // Points of a tent about z = 0 (no deviations given): unit weights, and the
  // best plane is z = 0, without NaN.
  const Matrix<float> p = Points({{1, 0, 0.1f}, {-1, 0, 0.1f}, {0, 1, -0.1f}, {0, -1, -0.1f}});
  std::array<float, 4> plane, sigma;
  Get_Plane_From_Points(4, p, Matrix<float>(4, 3, 0.0f), plane, &sigma);
  EXPECT_FALSE(Math_3D_Error_Flag);
  EXPECT_NEAR(plane[0], 0.0f, 1e-6f);
  EXPECT_NEAR(plane[1], 0.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(plane[2]), 1.0f, 1e-6f);
  EXPECT_NEAR(plane[3], 0.0f, 1e-6f);
  EXPECT_EQ(sigma, (std::array<float, 4>{0, 0, 0, 0}));

  // Coplanar points off the axes: the plane through them, 2x - y + 2z = 6.
  const Matrix<float> q = Points({{3, 0, 0}, {0, -6, 0}, {0, 0, 3}, {1, 0, 2}, {2, 2, 2}});
  Get_Plane_From_Points(5, q, Matrix<float>(5, 3, 0.0f), plane);
  EXPECT_FALSE(Math_3D_Error_Flag);
  const float sign = plane[0] > 0 ? 1.0f : -1.0f;
  EXPECT_NEAR(sign * plane[0], 2.0f / 3, 1e-5f);
  EXPECT_NEAR(sign * plane[1], -1.0f / 3, 1e-5f);
  EXPECT_NEAR(sign * plane[2], 2.0f / 3, 1e-5f);
  EXPECT_NEAR(sign * plane[3], -2.0f, 1e-4f);
}

TEST(PlaneFromPoints, FractionalCoordinatesThroughTheMatrix) {
  // A cell of 2 x 3 x 4: fractional z = 0.5 is Cartesian z = 2.
  const Mat3 m = {{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}};
  const Matrix<float> f = Points({{0, 0, 0.5f}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}});
  std::array<float, 4> plane;
  Get_Plane_From_Points(3, f, Matrix<float>(3, 3, 0.0f), plane, nullptr, "Fractional", &m);
  EXPECT_FALSE(Math_3D_Error_Flag);
  EXPECT_NEAR(plane[0], 0.0f, 1e-6f);
  EXPECT_NEAR(plane[1], 0.0f, 1e-6f);
  EXPECT_NEAR(plane[2], 1.0f, 1e-6f);
  EXPECT_NEAR(plane[3], -2.0f, 1e-6f);
}

TEST(PlaneFromPoints, GeneratorStateCarriesOverBetweenCalls) {
  const Matrix<float> p = Points({{0, 0, 0.01f}, {1, 0, -0.02f}, {0, 1, 0.015f}, {1, 1, 0.0f},
                                  {0.5f, 0.5f, 0.03f}});
  const Matrix<float> s(5, 3, 0.02f);
  std::array<float, 4> plane1, sigma1, plane2, sigma2, plane3, sigma3;
  Plane_Random_Seeds = Initial_Seeds;
  Get_Plane_From_Points(5, p, s, plane1, &sigma1);
  const std::array<float, 3> after_one = Plane_Random_Seeds;
  EXPECT_NE(after_one, Initial_Seeds);
  Get_Plane_From_Points(5, p, s, plane2, &sigma2);
  EXPECT_EQ(plane1, plane2);  // the same plane, the sequence goes on
  EXPECT_NE(Plane_Random_Seeds, after_one);
  // From the same state the same deviations, bit for bit.
  Plane_Random_Seeds = Initial_Seeds;
  Get_Plane_From_Points(5, p, s, plane3, &sigma3);
  EXPECT_EQ(sigma3, sigma1);
  EXPECT_EQ(Plane_Random_Seeds, after_one);
  for (float v : sigma1) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_LT(v, 1.0f);
  }
}
