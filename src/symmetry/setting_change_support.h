// Internal to TNVL_Crystallographic_Symmetry: the pieces that the setting
// change (Setting_Change_NonConv) and the similar-group search (similar_SG)
// share: the matrix of the new axes, the carrying of operators and vectors
// into the new cell, and the search for the centring vectors of that cell.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "math/math_types.h"
#include "symmetry/subgroups_and_settings.h"

namespace TNVL_Crystallographic_Symmetry::Setting_Change {

using TNVL_Math::Mat3;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;

// True when the convention code ("IT" or "it" in its first two characters)
// says the matrix holds the new axes in its columns.
inline bool Reads_Columns(std::optional<std::string_view> convention) {
  if (!convention) return false;
  const std::string_view c = convention->substr(0, 2);
  return c == "IT" || c == "it";
}

// P: the new axes in its columns.
inline Mat3 Axes_Matrix(const Mat3& m, std::optional<std::string_view> convention) {
  if (Reads_Columns(convention)) return m;
  Mat3 p;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p[i][j] = m[j][i];
  return p;
}

// Q = P^-1; a singular P sets "Inversion Matrix Failed on: <routine>".
inline bool Inverse_Axes(const Mat3& p, Mat3& q, std::string_view routine) {
  bool singular = false;
  TNVL_Math_3D::Compute_Inverse_3x3(p, q, singular);
  if (singular) Set_Symmetry_Error("Inversion Matrix Failed on: " + std::string(routine));
  return !singular;
}

inline Mat3 Real(const Mat3i& m) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = static_cast<float>(m[i][j]);
  return r;
}

inline Mat3 Product(const Mat3& a, const Mat3& b) {
  Mat3 c;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = (a[i][0] * b[0][j] + a[i][1] * b[1][j]) + a[i][2] * b[2][j];
  return c;
}

inline Vec3 Apply(const Mat3& a, const Vec3& v) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = (a[i][0] * v[0] + a[i][1] * v[1]) + a[i][2] * v[2];
  return out;
}

// Components in [0, 1); one within Math_Tolerance of 1 (a rounded image of
// an integer) counts as 0.
inline Vec3 Reduced(const Vec3& v) {
  Vec3 r = TNVL_Math_General::Reduce_To_Unit_Range(v);
  for (float& x : r)
    if (std::fabs(1.0f - x) <= TNVL_Math_General::Get_Math_Tolerance()) x = 0.0f;
  return r;
}

// The rotation Q R P of an operator in the new cell.
inline Mat3 New_Rotation(const Mat3& q, const Mat3i& r, const Mat3& p) {
  return Product(Product(q, Real(r)), p);
}

// Its translation Q (t + (R - I) o), reduced.
inline Vec3 New_Translation(const Mat3& q, const Mat3i& r, const Vec3& t, const Vec3& o) {
  const Vec3 ro = Apply(Real(r), o);
  return Reduced(Apply(q, Vec3{t[0] + ro[0] - o[0], t[1] + ro[1] - o[1], t[2] + ro[2] - o[2]}));
}

inline float Component_Sum(const Vec3& v) { return v[0] + v[1] + v[2]; }

// Candidate centring vectors of the new cell: the old centring vectors
// (centring[1..]) and the old axes (the columns of Q) seen from the new
// cell; and, for a cell nint(|det|) >= 2 times larger, the points of the
// nint(|det|)^3 grid of the old lattice inside it, until as many as the
// larger cell needs are found. Null vectors are not listed.
inline std::vector<Vec3> Candidate_Centring_Vectors(const Mat3& q, const std::vector<Vec3>& centring,
                                                    float det) {
  constexpr float tol = 2.0e-4f;
  std::vector<Vec3> list;
  auto add = [&](const Vec3& v) {
    const Vec3 r = Reduced(v);
    if (Component_Sum(r) >= tol) list.push_back(r);
  };
  for (std::size_t c = 1; c < centring.size(); ++c) add(Apply(q, centring[c]));
  for (int j = 0; j < 3; ++j) add(Vec3{q[0][j], q[1][j], q[2][j]});
  const int m = TNVL_Math_General::nint(std::fabs(det));
  if (m < 2) return list;
  const std::size_t target = list.size() + static_cast<std::size_t>(m) - 1;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      for (int k = 0; k < m; ++k) {
        if (i + j + k == 0) continue;
        const Vec3 v = Reduced(Apply(q, Vec3{static_cast<float>(i), static_cast<float>(j),
                                             static_cast<float>(k)}));
        if (Component_Sum(v) < tol) continue;
        bool known = false;
        for (const Vec3& w : list)
          if (std::fabs(v[0] - w[0]) + std::fabs(v[1] - w[1]) + std::fabs(v[2] - w[2]) < tol) known = true;
        if (known) continue;
        list.push_back(v);
        if (list.size() == target) return list;
      }
  return list;
}

// The lattice letter of the new cell (Get_Lattice_Letter over the candidate
// vectors) and, in `vectors`, the completed list of its centring vectors
// (n of them), with room for as many lattice points as the new cell holds.
inline char New_Cell_Lattice(const Mat3& q, const std::vector<Vec3>& centring, float det,
                             std::vector<Vec3>& vectors, int& n) {
  vectors = Candidate_Centring_Vectors(q, centring, det);
  n = static_cast<int>(vectors.size());
  const int points = std::max<int>(static_cast<int>(centring.size()), 1);
  const int room = std::max<int>(Max_Lattice_Points,
                                 TNVL_Math_General::nint(std::fabs(det) * static_cast<float>(points)) + n);
  vectors.resize(static_cast<std::size_t>(room));
  return Get_Lattice_Letter(n, vectors);
}

// The first Num_Lattice_Points centring vectors of a group.
template <typename Group>
std::vector<Vec3> Centring_Of(const Group& group) {
  const int points = std::clamp(group.Num_Lattice_Points, 0, static_cast<int>(group.Centring_Vectors.size()));
  return std::vector<Vec3>(group.Centring_Vectors.begin(), group.Centring_Vectors.begin() + points);
}

}  // namespace TNVL_Crystallographic_Symmetry::Setting_Change
