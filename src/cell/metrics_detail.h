// Helpers shared by the sources of TNVL_Crystal_Metrics (not part of its
// interface): the error setter, small 3x3 products, the cell parameters of a
// new basis and the search over small integer transformations.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cell/crystal_metrics.h"

namespace TNVL_Crystal_Metrics::detail {

// Sets the module error: flag -1 and the message without trailing blanks,
// cut to Metrics_Message_Length characters.
void Set_Metrics_Error(std::string_view message);

inline Mat3 Transpose(const Mat3& a) {
  Mat3 t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
  return t;
}

inline Mat3 Multiply(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}

inline Vec3 Multiply(const Mat3& a, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
  return r;
}

inline float Dot(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline Mat3 Identity() {
  Mat3 m{};
  m[0][0] = m[1][1] = m[2][2] = 1.0f;
  return m;
}

inline Mat3 To_Real(const Mat3i& m) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = static_cast<float>(m[i][j]);
  return r;
}

// Lengths and angles of the basis whose vectors are the rows of R in a
// lattice of metric G: metric R G R^T, lengths its square-rooted diagonal,
// angles by Acos_Deg. An angle below 1.0e-5 is given as 90, as Set_Cell
// stores it.
void Basis_Parameters(const Mat3& R, const Mat3& G, Vec3& lengths, Vec3& angles);

// Upper-cased copy of a text (ASCII letters).
std::string Upper(std::string_view text);

// First integer matrix in the fixed enumeration order (nine elements from -2
// to 2, element (1,1) outermost, then down the columns) whose determinant is
// +1 and whose rows, as a new basis of the lattice of metric G, give lengths
// and angles within a summed difference strictly below tol of the target's.
bool Search_Small_Transformation(const Mat3& G, const Vec3& target_lengths,
                                 const Vec3& target_angles, float tol, Mat3i& found);

}  // namespace TNVL_Crystal_Metrics::detail
