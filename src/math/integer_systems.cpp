// Linear systems with integer coefficients and real right-hand sides that
// may be singular: 1x2, 2x2, 1x3, 2x3 and 3x3.
//
// The solution set is written as variable i = x(i) + f(i) * v(ind(i)). A
// singular system is reduced to its independent equations. Two independent
// equations in three variables meet in a line, which is built exactly from
// the integer cross product of the two coefficient rows (no integer
// quotients). The equations a reduction drops are checked against the
// solution at the end: a system that is not satisfied reports inconsistency.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "math/math_3d.h"

namespace TNVL_Math_3D {

namespace {

using i64 = std::int64_t;

const char* const Msg_1x2 = "Inconsistent solution (1x2)";
const char* const Msg_2x2 = "Inconsistent solution (2x2)";
const char* const Msg_1x3 = "Inconsistent solution (1 x 3)";
const char* const Msg_1x3_Plane = "Inconsistent case ax+by+cz=t (1x3)";
const char* const Msg_2x3 = "Inconsistent solution in (2x3)";
const char* const Msg_3x3 = "Inconsistent system (3 x 3)";

float Q(float b, int a) { return b / static_cast<float>(a); }

void Start(Vec2& x, Vec2& f, Vec2i& ind) {
  x = {0.0f, 0.0f};
  f = {1.0f, 1.0f};
  ind = {0, 0};
  Reset_Math_3D_Error();
}

void Start(Vec3& x, Vec3& f, Vec3i& ind) {
  x = {0.0f, 0.0f, 0.0f};
  f = {1.0f, 1.0f, 1.0f};
  ind = {0, 0, 0};
  Reset_Math_3D_Error();
}

// Copies a two-variable result into variables u < v of a three-variable
// one, renumbering its free-variable indices (1 -> u, 2 -> v, 0 stays 0).
void Place(const Vec2& xs, const Vec2& fs, const Vec2i& is, int u, int v, Vec3& x, Vec3& f,
           Vec3i& ind) {
  const int number[3] = {0, u + 1, v + 1};
  x[u] = xs[0];
  f[u] = fs[0];
  ind[u] = number[is[0]];
  x[v] = xs[1];
  f[v] = fs[1];
  ind[v] = number[is[1]];
}

// Whether one equation a . y = b holds on the whole solution set, up to the
// tolerance (scaled by the size of the terms) and rounding.
template <std::size_t N>
bool Holds(const int* a, float b, const std::array<float, N>& x, const std::array<float, N>& f,
           const std::array<int, N>& ind) {
  const double tol = Math_3D_Tolerance > 0.0f ? Math_3D_Tolerance : 0.0f;
  double res = -static_cast<double>(b), scale = std::fabs(static_cast<double>(b));
  double g[N] = {}, gscale[N] = {};
  for (std::size_t i = 0; i < N; ++i) {
    const double t = static_cast<double>(a[i]) * x[i];
    res += t;
    scale += std::fabs(t);
    if (ind[i] != 0) {
      const double u = static_cast<double>(a[i]) * f[i];
      g[ind[i] - 1] += u;
      gscale[ind[i] - 1] += std::fabs(u);
    }
  }
  const auto small = [&](double v, double s) { return std::fabs(v) <= tol * (1.0 + s) + 8.0 * FLT_EPSILON * s; };
  if (!small(res, scale)) return false;
  for (std::size_t k = 0; k < N; ++k)
    if (!small(g[k], gscale[k])) return false;
  return true;
}

// The line where two independent equations meet (d = p x q, not zero): the
// first variable k with d(k) /= 0 is free, the others move by d / d(k) and
// are fixed where d vanishes; the point with variable k = 0 solves the two
// equations in the other two variables by Cramer's rule.
void Line(const int* p, float bp, const int* q, float bq, const i64 d[3], Vec3& x, Vec3& f,
          Vec3i& ind) {
  int k = 0;
  while (d[k] == 0) ++k;
  const int u = k == 0 ? 1 : 0;
  const int v = k == 2 ? 1 : 2;
  const i64 det = static_cast<i64>(p[u]) * q[v] - static_cast<i64>(p[v]) * q[u];
  const float fd = static_cast<float>(det);
  x[k] = 0.0f;
  f[k] = 1.0f;
  ind[k] = k + 1;
  x[u] = (static_cast<float>(q[v]) * bp - static_cast<float>(p[v]) * bq) / fd;
  x[v] = (static_cast<float>(p[u]) * bq - static_cast<float>(q[u]) * bp) / fd;
  for (const int m : {u, v}) {
    if (d[m] == 0) {
      f[m] = 0.0f;
      ind[m] = 0;
    } else {
      f[m] = static_cast<float>(d[m]) / static_cast<float>(d[k]);
      ind[m] = k + 1;
    }
  }
}

void Cross(const int* p, const int* q, i64 d[3]) {
  d[0] = static_cast<i64>(p[1]) * q[2] - static_cast<i64>(p[2]) * q[1];
  d[1] = static_cast<i64>(p[2]) * q[0] - static_cast<i64>(p[0]) * q[2];
  d[2] = static_cast<i64>(p[0]) * q[1] - static_cast<i64>(p[1]) * q[0];
}

int Zeros(const int* a, int n) {
  int z = 0;
  for (int i = 0; i < n; ++i) z += a[i] == 0;
  return z;
}

}  // namespace

void Solve_Integer_System_1x2(const Vec2i& a, float b, Vec2& x, Vec2& f, Vec2i& ind) {
  Start(x, f, ind);
  const float tol = Math_3D_Tolerance;
  if (a[0] == 0 && a[1] == 0) {
    if (std::fabs(b) < tol) ind = {1, 2};
    else Set_Math_3D_Error(Msg_1x2);
  } else if (a[0] == 0) {
    x = {0.0f, Q(b, a[1])};
    f = {1.0f, 0.0f};
    ind = {1, 0};
  } else if (a[1] == 0) {
    x = {Q(b, a[0]), 0.0f};
    f = {0.0f, 1.0f};
    ind = {0, 2};
  } else {
    x = {0.0f, Q(b, a[1])};
    f = {1.0f, -(static_cast<float>(a[0]) / static_cast<float>(a[1]))};
    ind = {1, 1};
  }
}

void Solve_Integer_System_2x2(const Mat2i& a, const Vec2& b, Vec2& x, Vec2& f, Vec2i& ind) {
  Start(x, f, ind);
  const float tol = Math_3D_Tolerance;
  const i64 det = static_cast<i64>(a[0][0]) * a[1][1] - static_cast<i64>(a[0][1]) * a[1][0];
  if (det != 0) {
    const float fd = static_cast<float>(det);
    x[0] = (static_cast<float>(a[1][1]) * b[0] - static_cast<float>(a[0][1]) * b[1]) / fd;
    x[1] = (static_cast<float>(a[0][0]) * b[1] - static_cast<float>(a[1][0]) * b[0]) / fd;
    f = {0.0f, 0.0f};
    ind = {0, 0};
    return;
  }
  const bool zero_row[2] = {a[0][0] == 0 && a[0][1] == 0, a[1][0] == 0 && a[1][1] == 0};
  if (zero_row[0] && zero_row[1]) {
    if (std::fabs(b[0]) <= tol && std::fabs(b[1]) <= tol) ind = {1, 2};
    else Set_Math_3D_Error(Msg_2x2);
    return;
  }
  if (zero_row[0] || zero_row[1]) {
    const int r = zero_row[0] ? 1 : 0;
    Solve_Integer_System_1x2(a[r], b[r], x, f, ind);
  } else if ((a[0][0] == 0 && a[1][0] == 0) || (a[0][1] == 0 && a[1][1] == 0)) {
    const int c = (a[0][0] == 0 && a[1][0] == 0) ? 0 : 1;  // the zero column
    const int j = 1 - c;
    x[j] = a[0][j] != 0 ? Q(b[0], a[0][j]) : Q(b[1], a[1][j]);
    f[j] = 0.0f;
    ind[c] = c + 1;
  } else {
    // proportional rows: the first one describes the set
    Solve_Integer_System_1x2(a[0], b[0], x, f, ind);
  }
  if (Math_3D_Error_Flag) return;
  for (int r = 0; r < 2; ++r)
    if (!Holds(a[r].data(), b[r], x, f, ind)) {
      Set_Math_3D_Error(Msg_2x2);
      return;
    }
}

void Solve_Integer_System_1x3(const Vec3i& a, float b, Vec3& x, Vec3& f, Vec3i& ind) {
  Start(x, f, ind);
  const int zeros = Zeros(a.data(), 3);
  if (zeros == 3) {
    if (std::fabs(b) < Math_3D_Tolerance) ind = {1, 2, 3};
    else Set_Math_3D_Error(Msg_1x3);
  } else if (zeros == 2) {
    for (int j = 0; j < 3; ++j) {
      if (a[j] != 0) {
        x[j] = Q(b, a[j]);
        f[j] = 0.0f;
      } else {
        ind[j] = j + 1;
      }
    }
  } else if (zeros == 1) {
    const int i = a[0] == 0 ? 0 : (a[1] == 0 ? 1 : 2);
    const int u = i == 0 ? 1 : 0;
    const int v = i == 2 ? 1 : 2;
    Vec2 xs, fs;
    Vec2i is;
    Solve_Integer_System_1x2({a[u], a[v]}, b, xs, fs, is);
    Place(xs, fs, is, u, v, x, f, ind);
    ind[i] = i + 1;
  } else {
    Set_Math_3D_Error(Msg_1x3_Plane);
  }
}

void Solve_Integer_System_2x3(const Mat23i& m, const Vec2& b, Vec3& x, Vec3& f, Vec3i& ind) {
  Start(x, f, ind);
  const float tol = Math_3D_Tolerance;
  bool zero_col[3];
  int zero_cols = 0;
  for (int j = 0; j < 3; ++j) zero_cols += zero_col[j] = (m[0][j] == 0 && m[1][j] == 0);

  if (zero_cols == 3) {
    if (std::fabs(b[0]) <= tol && std::fabs(b[1]) <= tol) ind = {1, 2, 3};
    else Set_Math_3D_Error(Msg_2x3);
    return;
  }
  if (zero_cols == 2) {
    for (int j = 0; j < 3; ++j) {
      if (!zero_col[j]) {
        x[j] = m[0][j] != 0 ? Q(b[0], m[0][j]) : Q(b[1], m[1][j]);
        f[j] = 0.0f;
      } else {
        ind[j] = j + 1;
      }
    }
  } else if (zero_cols == 1) {
    const int k = zero_col[0] ? 0 : (zero_col[1] ? 1 : 2);
    const int u = k == 0 ? 1 : 0;
    const int v = k == 2 ? 1 : 2;
    Vec2 xs, fs;
    Vec2i is;
    Solve_Integer_System_2x2({{{m[0][u], m[0][v]}, {m[1][u], m[1][v]}}}, b, xs, fs, is);
    Place(xs, fs, is, u, v, x, f, ind);
    ind[k] = k + 1;
    if (Math_3D_Error_Flag) return;
  } else {
    const int z0 = Zeros(m[0].data(), 3), z1 = Zeros(m[1].data(), 3);
    if (z0 == 3 || z1 == 3) {
      // one zero row: the other equation has three non-zero coefficients,
      // a plane that the form of the result cannot hold
      Solve_Integer_System_1x3(z0 == 3 ? m[1] : m[0], z0 == 3 ? b[1] : b[0], x, f, ind);
      return;
    }
    const int ip = z1 > z0 ? 1 : 0;  // P: the equation with more zero coefficients
    const int* p = m[ip].data();
    const int* q = m[1 - ip].data();
    const float bp = b[ip], bq = b[1 - ip];
    if (Zeros(p, 3) == 2) {
      const int k = p[0] != 0 ? 0 : (p[1] != 0 ? 1 : 2);
      const int u = k == 0 ? 1 : 0;
      const int v = k == 2 ? 1 : 2;
      x[k] = Q(bp, p[k]);
      f[k] = 0.0f;
      Vec2 xs, fs;
      Vec2i is;
      Solve_Integer_System_1x2({q[u], q[v]}, bq - static_cast<float>(q[k]) * x[k], xs, fs, is);
      Place(xs, fs, is, u, v, x, f, ind);
      if (Math_3D_Error_Flag) return;
    } else {
      i64 d[3];
      Cross(p, q, d);
      if (d[0] == 0 && d[1] == 0 && d[2] == 0) {
        // proportional equations without zero coefficients: a plane
        Solve_Integer_System_1x3(m[ip], bp, x, f, ind);
        return;
      }
      Line(p, bp, q, bq, d, x, f, ind);
    }
  }
  for (int r = 0; r < 2; ++r)
    if (!Holds(m[r].data(), b[r], x, f, ind)) {
      Set_Math_3D_Error(Msg_2x3);
      return;
    }
}

void Solve_Integer_System_3x3(const Mat3i& a, const Vec3& b, Vec3& x, Vec3& f, Vec3i& ind) {
  Start(x, f, ind);
  const float tol = Math_3D_Tolerance;
  const auto e = [&](int i, int j) { return static_cast<i64>(a[i][j]); };
  const i64 det = e(0, 0) * (e(1, 1) * e(2, 2) - e(2, 1) * e(1, 2)) +
                  (e(1, 0) * (e(2, 1) * e(0, 2) - e(0, 1) * e(2, 2)) +
                   e(2, 0) * (e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2)));
  if (det != 0) {
    const float fd = static_cast<float>(det);
    for (int k = 0; k < 3; ++k) {
      Mat3 ak;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ak[i][j] = j == k ? b[i] : static_cast<float>(a[i][j]);
      x[k] = Compute_Determinant_3x3(ak) / fd;
    }
    f = {0.0f, 0.0f, 0.0f};
    ind = {0, 0, 0};
    return;
  }

  bool zero_row[3];
  int zero_rows = 0;
  for (int i = 0; i < 3; ++i) zero_rows += zero_row[i] = (a[i][0] == 0 && a[i][1] == 0 && a[i][2] == 0);

  if (zero_rows == 3) {
    if (std::fabs(b[0]) < tol && std::fabs(b[1]) < tol && std::fabs(b[2]) < tol) ind = {1, 2, 3};
    else Set_Math_3D_Error(Msg_3x3);
    return;
  }
  if (zero_rows == 2) {
    const int r = !zero_row[0] ? 0 : (!zero_row[1] ? 1 : 2);
    Solve_Integer_System_1x3(a[r], b[r], x, f, ind);
  } else if (zero_rows == 1) {
    const int r = zero_row[0] ? 1 : 0;
    const int s = zero_row[2] ? 1 : 2;
    Solve_Integer_System_2x3({a[r], a[s]}, {b[r], b[s]}, x, f, ind);
  } else {
    // Merge proportional rows, keeping the one of smaller magnitude.
    Mat3i w = a;
    Vec3 c = b;
    constexpr int Pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& rs : Pairs) {
      const int r = rs[0], s = rs[1];
      i64 d[3];
      Cross(w[r].data(), w[s].data(), d);
      if (d[0] != 0 || d[1] != 0 || d[2] != 0) continue;
      int k = 0;
      while (w[r][k] == 0) ++k;
      const i64 p = w[r][k], q = w[s][k];
      if ((q < 0 ? -q : q) < (p < 0 ? -p : p)) {
        w[r] = w[s];
        c[r] = c[s];
      } else {
        w[s] = w[r];
        c[s] = c[r];
      }
    }
    if (w[0] == w[1] && w[1] == w[2]) {
      Solve_Integer_System_1x3(w[0], c[0], x, f, ind);
    } else if (w[0] == w[1]) {
      Solve_Integer_System_2x3({w[1], w[2]}, {c[1], c[2]}, x, f, ind);
    } else {
      Solve_Integer_System_2x3({w[0], w[1]}, {c[0], c[1]}, x, f, ind);
    }
  }
  if (Math_3D_Error_Flag) return;
  for (int r = 0; r < 3; ++r)
    if (!Holds(a[r].data(), b[r], x, f, ind)) {
      Set_Math_3D_Error(Msg_3x3);
      return;
    }
}

}  // namespace TNVL_Math_3D
