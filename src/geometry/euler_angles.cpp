// Euler and four-circle angles of orthogonal matrices, the angle and axis of
// a rotation, the rotation between two vectors and the frame of three points.
#include <algorithm>
#include <cmath>

#include "cell/crystal_metrics.h"
#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"

namespace TNVL_Geometry_Calc {

using TNVL_Math_General::Acos_Deg;

namespace {

// True when the columns of M are orthonormal within 5.0e-5 (the summed
// deviation of M^T M from the identity) and M keeps the hand of the axes.
// NaN elements fail.
bool Is_Proper_Rotation(const Mat3& M) {
  float s = 0.0f;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const float g = (M[0][i] * M[0][j] + M[1][i] * M[1][j]) + M[2][i] * M[2][j];
      s += std::fabs(g - (i == j ? 1.0f : 0.0f));
    }
  return s <= 5.0e-5f && TNVL_Math_3D::Compute_Determinant_3x3(M) > 0.0f;
}

void Store_Angles(float a, float b, float c, std::string_view code, float& out_a, float& out_b,
                  float& out_c) {
  if (detail::Wants_Degrees(code)) {
    a = detail::Degrees(a);
    b = detail::Degrees(b);
    c = detail::Degrees(c);
  }
  out_a = a;
  out_b = b;
  out_c = c;
}

constexpr float Pi_Single = 3.14159274f;

}  // namespace

void Get_PhiTheChi(const Mat3& M, float& Phi, float& Theta, float& Chi, std::string_view code) {
  if (!Is_Proper_Rotation(M)) {
    Set_Geometry_Error(" Error in Get_PhiTheChi ... the input matrix is not orthogonal!");
    return;
  }
  float phi = 0.0f, theta = 0.0f, chi = 0.0f;
  if (std::fabs(M[2][2] - 1.0f) < 1.0e-5f) {
    chi = std::atan2(M[1][0], M[0][0]);
  } else if (std::fabs(M[2][2] + 1.0f) < 1.0e-5f) {
    theta = Pi_Single;
    chi = std::atan2(M[1][0], -M[0][0]);
  } else {
    theta = std::atan2(std::sqrt(M[2][0] * M[2][0] + M[2][1] * M[2][1]), M[2][2]);
    phi = std::atan2(M[1][2], M[0][2]);
    chi = std::atan2(M[2][1], -M[2][0]);
  }
  Store_Angles(phi, theta, chi, code, Phi, Theta, Chi);
}

void Get_OmegaChiPhi(const Mat3& M, float& Omega, float& Chi, float& Phi, std::string_view code) {
  if (!Is_Proper_Rotation(M)) {
    Set_Geometry_Error(" Error in Get_OmegaChiPhi ... the input matrix is not orthogonal!");
    return;
  }
  float omega = 0.0f, chi = 0.0f, phi = 0.0f;
  if (std::fabs(M[2][2] - 1.0f) < 1.0e-5f) {
    phi = std::atan2(M[0][1], M[0][0]);
  } else if (std::fabs(M[2][2] + 1.0f) < 1.0e-5f) {
    chi = Pi_Single;
    phi = std::atan2(-M[0][1], -M[0][0]);
  } else {
    omega = std::atan2(-M[1][2], M[0][2]);
    chi = std::atan2(std::sqrt(M[2][0] * M[2][0] + M[2][1] * M[2][1]), M[2][2]);
    phi = std::atan2(-M[2][1], -M[2][0]);
  }
  Store_Angles(omega, chi, phi, code, Omega, Chi, Phi);
}

void Get_Rotation_Angle_Axis(const Mat3& M, Vec3& axis, float& angle) {
  const float c = std::clamp(((M[0][0] - 1.0f) + M[1][1] + M[2][2]) / 2.0f, -1.0f, 1.0f);
  angle = Acos_Deg(c);
  if (std::fabs(angle - 180.0f) < 0.001f) {
    // A half turn is 2 n n^T - I: the diagonal gives the components of n up
    // to sign, the off-diagonal elements their relative signs. The first
    // component is taken non-negative; when it vanishes the second is, and
    // the sign of the third comes from M(2,3).
    auto root = [](float x) { return std::sqrt(std::max(x, 0.0f)); };
    const float n1 = root(M[0][0] + 1.0f);
    float s2 = M[0][1] < 0.0f ? -1.0f : 1.0f;
    float s3 = M[0][2] < 0.0f ? -1.0f : 1.0f;
    if (M[0][0] + 1.0f < 1.0e-5f) {
      s2 = 1.0f;
      s3 = M[1][2] < 0.0f ? -1.0f : 1.0f;
    }
    axis = {n1, s2 * root(M[1][1] + 1.0f), s3 * root(M[2][2] + 1.0f)};
  } else {
    axis = {M[1][2] - M[2][1], M[2][0] - M[0][2], M[0][1] - M[1][0]};
  }
}

void Get_Rotation_Between_Vectors(const Vec3& u, const Vec3& v, Mat3& R, Vec3* axis, float* angle) {
  if (angle) *angle = 0.0f;
  if (axis) *axis = {0.0f, 0.0f, 0.0f};
  R = detail::Identity();
  const float nu = detail::Norm(u);
  const float nv = detail::Norm(v);
  if (!(nu > 0.0f) || !(nv > 0.0f)) {
    Set_Geometry_Error(" Error in Get_Rotation_Between_Vectors ... a zero vector was given!");
    return;
  }
  auto largest = [](const Vec3& w) {
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(w[i]) > std::fabs(w[k])) k = i;
    return k;
  };
  const int i = largest(u);
  const int j = largest(v);
  bool parallel = false;
  if (i == j) {
    parallel = std::fabs(v[j]) <= 1.0e-5f;
    if (!parallel) {
      const float r = u[i] / v[j];
      parallel = true;
      for (int k = 0; k < 3; ++k)
        if (!(std::fabs(u[k] - r * v[k]) <= 1.0e-5f)) parallel = false;
    }
  }
  if (parallel) {
    if (u[i] * v[j] < 0.0f) {
      // Antiparallel: the half turn 2 n n^T - I about the unit axis n normal
      // to u and to the coordinate axis along u's smallest component.
      int m = 0;
      for (int k = 1; k < 3; ++k)
        if (std::fabs(u[k]) < std::fabs(u[m])) m = k;
      Vec3 e{0.0f, 0.0f, 0.0f};
      e[m] = 1.0f;
      Vec3 n = TNVL_Math_3D::Compute_Cross_Product(u, e);
      const float len = detail::Norm(n);
      for (float& x : n) x /= len;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) R[r][c] = 2.0f * n[r] * n[c] - (r == c ? 1.0f : 0.0f);
      if (angle) *angle = 180.0f;
      if (axis) *axis = n;
    }
    return;
  }
  const Vec3 w = TNVL_Math_3D::Compute_Cross_Product(u, v);
  const float a = Acos_Deg(detail::Dot(u, v) / nu / nv);
  R = TNVL_Crystal_Metrics::Get_Axis_Rotation_Matrix(w, a);
  if (angle) *angle = a;
  if (axis) *axis = w;
}

void Get_Frame_Orientation(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Mat3& A, float& Phi,
                           float& Theta, float& Chi, Mat3* F, std::string_view code) {
  Vec3 z = detail::Multiply(A, detail::Difference(p1, p3));
  Vec3 w = detail::Multiply(A, detail::Difference(p2, p3));
  const float lz = detail::Norm(z);
  const float lw = detail::Norm(w);
  bool ok = lz > 1.0e-5f && lw > 1.0e-5f;
  Vec3 y{};
  if (ok) {
    for (int i = 0; i < 3; ++i) {
      z[i] /= lz;
      w[i] /= lw;
    }
    y = TNVL_Math_3D::Compute_Cross_Product(z, w);
    const float ly = detail::Norm(y);  // sine of the angle p1-p3-p2
    ok = ly > 1.0e-5f;
    if (ok)
      for (float& c : y) c /= ly;
  }
  if (!ok) {
    Set_Geometry_Error(" Error in Get_Frame_Orientation ... the points are coincident or collinear!");
    return;
  }
  Orientation_Axis_Z = z;
  Orientation_Axis_Y = y;
  Orientation_Axis_X = TNVL_Math_3D::Compute_Cross_Product(y, z);
  for (int i = 0; i < 3; ++i)
    Orientation_Matrix[i] = {Orientation_Axis_X[i], Orientation_Axis_Y[i], Orientation_Axis_Z[i]};
  if (F) *F = Orientation_Matrix;
  Get_PhiTheChi(Orientation_Matrix, Phi, Theta, Chi, code);
}

}  // namespace TNVL_Geometry_Calc
