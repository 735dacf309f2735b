// Products, determinants and inverses of 3-vectors and 3x3 matrices.
#include <cmath>
#include <cstdint>
#include <limits>

#include "math/math_3d.h"

namespace TNVL_Math_3D {

namespace {

using i64 = std::int64_t;

// The low 32 bits of a 64-bit result (modular conversion, well defined).
int Narrow(i64 v) { return static_cast<int>(static_cast<std::uint32_t>(v)); }

// Rounding aside, u x v with the components in cyclic order, so swapping u and v flips the sign.
// With T = i64 and components that started as 32-bit ints, no difference can overflow: the largest
// possible value is 2^62 + 2^31 * (2^31 - 1) = 2^63 - 2^31.
template <typename T>
std::array<T, 3> Cross(const std::array<T, 3>& u, const std::array<T, 3>& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// The sign convention is that Skew(u) times a column v gives v x u, not u x v: row 0 yields
// u[2]*v[1] - u[1]*v[2]. Transposing the result, or negating it, gives the other convention.
template <typename T>
std::array<std::array<T, 3>, 3> Skew(const std::array<T, 3>& u) {
  const T z{};
  return {{{z, u[2], -u[1]}, {-u[2], z, u[0]}, {u[1], -u[0], z}}};
}

// Element (i, j) is u[i] * v[j], so u runs down the rows and v along the columns. Nothing is
// conjugated, which matters when T is complex.
template <typename T>
std::array<std::array<T, 3>, 3> Outer(const std::array<T, 3>& u, const std::array<T, 3>& v) {
  std::array<std::array<T, 3>, 3> m{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) m[i][j] = u[i] * v[j];
  return m;
}

// Adjugate (transposed cofactors) and the determinant expanded along the
// first row.
template <typename T>
T Adjugate(const std::array<std::array<T, 3>, 3>& a, std::array<std::array<T, 3>, 3>& adj) {
  // Each c already carries its checkerboard sign, so the code below adds the terms without
  // alternating signs.
  const T c11 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const T c12 = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]);
  const T c13 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const T c21 = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]);
  const T c22 = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  const T c23 = -(a[0][0] * a[2][1] - a[0][1] * a[2][0]);
  const T c31 = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  const T c32 = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]);
  const T c33 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  // The cofactors of row 1 go into column 1, and so on: this transposition is what makes a * adj
  // equal det times the identity.
  adj = {{{c11, c21, c31}, {c12, c22, c32}, {c13, c23, c33}}};
  return (a[0][1] * c12 + a[0][2] * c13) + a[0][0] * c11;
}

// Divides the adjugate by the determinant: for twice the identity, adj has 4 on its diagonal, det
// is 8, and the result has 0.5.
template <typename T>
std::array<std::array<T, 3>, 3> Invert(const std::array<std::array<T, 3>, 3>& a) {
  std::array<std::array<T, 3>, 3> adj;
  const T det = Adjugate(a, adj);
  // The test is written as a negation so that a NaN determinant also lands here. The all-zero
  // matrix returned is the only sign of failure; no error state is set.
  if (!(std::fabs(det) > std::numeric_limits<T>::min())) return {};
  for (auto& row : adj)
    for (T& x : row) x = x / det;
  return adj;
}

}  // namespace

// The components are widened before multiplying, and only the finished differences are cut back to
// 32 bits, so a result outside the int range wraps.
Vec3i Compute_Cross_Product(const Vec3i& u, const Vec3i& v) {
  const std::array<i64, 3> a{u[0], u[1], u[2]}, b{v[0], v[1], v[2]};
  const std::array<i64, 3> c = Cross(a, b);
  return {Narrow(c[0]), Narrow(c[1]), Narrow(c[2])};
}
Vec3 Compute_Cross_Product(const Vec3& u, const Vec3& v) { return Cross(u, v); }
Vec3d Compute_Cross_Product(const Vec3d& u, const Vec3d& v) { return Cross(u, v); }
Vec3c Compute_Cross_Product(const Vec3c& u, const Vec3c& v) { return Cross(u, v); }
Vec3z Compute_Cross_Product(const Vec3z& u, const Vec3z& v) { return Cross(u, v); }

// u . (v x w), which changes sign when two of the vectors are swapped: the unit vectors in order
// give 1, and with v and w exchanged -1.
int Compute_Triple_Product(const Vec3i& u, const Vec3i& v, const Vec3i& w) {
  const i64 u1 = u[0], u2 = u[1], u3 = u[2], v1 = v[0], v2 = v[1], v3 = v[2];
  const i64 w1 = w[0], w2 = w[1], w3 = w[2];
  return Narrow(u1 * (v2 * w3 - w2 * v3) + u2 * (v3 * w1 - w3 * v1) + u3 * (w2 * v1 - v2 * w1));
}

float Compute_Triple_Product(const Vec3& u, const Vec3& v, const Vec3& w) {
  return u[0] * (v[1] * w[2] - w[1] * v[2]) + u[1] * (v[2] * w[0] - w[2] * v[0]) +
         u[2] * (w[1] * v[0] - v[1] * w[0]);
}

// Expansion along the first column.
int Compute_Determinant_3x3(const Mat3i& a) {
  const auto e = [&](int i, int j) { return static_cast<i64>(a[i][j]); };
  return Narrow(e(0, 0) * (e(1, 1) * e(2, 2) - e(2, 1) * e(1, 2)) +
                (e(1, 0) * (e(2, 1) * e(0, 2) - e(0, 1) * e(2, 2)) +
                 e(2, 0) * (e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2))));
}

float Compute_Determinant_3x3(const Mat3& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) +
         (a[1][0] * (a[2][1] * a[0][2] - a[0][1] * a[2][2]) +
          a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]));
}

Mat3 Invert_Matrix_3x3(const Mat3& a) { return Invert(a); }
Mat3d Invert_Matrix_3x3(const Mat3d& a) { return Invert(a); }

// Unlike Invert_Matrix_3x3, this reports a singular matrix through the flag and the error text,
// and its threshold is far larger. For 1e-7 times the identity the determinant is about 1e-21, so
// it is singular here, while Invert still divides by it.
void Compute_Inverse_3x3(const Mat3& a, Mat3& b, bool& singular) {
  singular = false;
  Reset_Math_3D_Error();
  Mat3 adj;
  const float det = Adjugate(a, adj);  // reads all of a before b is written
  // Stored before the test, so after a singular result b holds the undivided adjugate rather than
  // its previous contents.
  b = adj;
  if (std::fabs(det) < 1.0e-20f) {
    singular = true;
    Set_Math_3D_Error("Singular Matrix: inversion imposible");
    return;
  }
  for (auto& row : b)
    for (float& x : row) x = x / det;
}

// Negation is done in 64 bits because the negative of -2^31 does not fit an int; it becomes 2^31
// and narrows back to -2^31.
Mat3i Get_Skew_Matrix(const Vec3i& u) {
  const std::array<i64, 3> w{u[0], u[1], u[2]};
  const std::array<std::array<i64, 3>, 3> m = Skew(w);
  Mat3i r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = Narrow(m[i][j]);
  return r;
}
Mat3 Get_Skew_Matrix(const Vec3& u) { return Skew(u); }
Mat3d Get_Skew_Matrix(const Vec3d& u) { return Skew(u); }
Mat3c Get_Skew_Matrix(const Vec3c& u) { return Skew(u); }
Mat3z Get_Skew_Matrix(const Vec3z& u) { return Skew(u); }

// Widening one factor makes the whole product 64-bit. 65536 * 65536 = 2^32, for instance, then
// narrows to 0.
Mat3i Compute_Outer_Product(const Vec3i& u, const Vec3i& v) {
  Mat3i m{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) m[i][j] = Narrow(static_cast<i64>(u[i]) * v[j]);
  return m;
}
Mat3 Compute_Outer_Product(const Vec3& u, const Vec3& v) { return Outer(u, v); }
Mat3d Compute_Outer_Product(const Vec3d& u, const Vec3d& v) { return Outer(u, v); }
Mat3c Compute_Outer_Product(const Vec3c& u, const Vec3c& v) { return Outer(u, v); }
Mat3z Compute_Outer_Product(const Vec3z& u, const Vec3z& v) { return Outer(u, v); }

// The length of the transformed vector g v, so g acts as a change of basis and not as a metric.
// With g = diag(2, 1, 1) and v = (3, 4, 0), y is (6, 4, 0) and the result sqrt(52), where a metric
// product would give sqrt(34).
float Compute_Vector_Length(const Mat3& g, const Vec3& v) {
  Vec3 y;
  for (int i = 0; i < 3; ++i) y[i] = (g[i][0] * v[0] + g[i][1] * v[1]) + g[i][2] * v[2];
  return std::sqrt((y[0] * y[0] + y[1] * y[1]) + y[2] * y[2]);
}

}  // namespace TNVL_Math_3D
