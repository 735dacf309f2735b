// The two shortest lattice vectors of a plane (h k l), or of a zone [u v w]
// in reciprocal space.
#include <cmath>
#include <cstdlib>

#include "cell/crystal_metrics.h"
#include "math/math_general.h"

namespace TNVL_Crystal_Metrics {

namespace {

// Negates a vector with at least two negative components, or with one
// negative component and two zeros.
void Apply_Sign_Rule(Vec3i& w) {
  // The flip keeps the zone law, since w and -w obey it alike: (-1,-1,2) becomes (1,1,-2) and
  // (0,-1,0) becomes (0,1,0), but (-1,1,0) stays.
  int neg = 0, zero = 0;
  for (int x : w) {
    if (x < 0) ++neg;
    if (x == 0) ++zero;
  }
  if (neg >= 2 || (neg == 1 && zero == 2))
    for (int& x : w) x = -x;
}

// NINT(x) limited to at most limit (x is not negative here).
long long Bounded_Nint(double x, long long limit) {
  // The negated test also catches NaN and infinity, so llround gets only values below the limit.
  if (!(x < static_cast<double>(limit))) return limit;
  return std::llround(x);
}

}  // namespace

void Find_Plane_Basis(float L, const Vec3i& Row, const Cell_Type& Cell, Plane_Basis_Type& Basis,
                      bool& Ok, bool Direct_Space) {
  Ok = false;
  Basis.Basis_Tag = 0;
  Basis.Basis_Row = Row;
  // Start values that stay in Basis when the search finds nothing, so callers must check Ok first.
  Vec3i w1{71, 121, 113};
  Vec3i w2{117, 91, -111};

  if (std::isfinite(L) && L > 0.0f) {
    int imax = 0;
    // Solving for the largest component of Row keeps the divisor nonzero. A zero Row gives nmax =
    // 0, so only the skipped pair (0,0) is scanned and no division happens.
    for (int i = 1; i < 3; ++i)
      if (std::llabs(Row[i]) > std::llabs(Row[imax])) imax = i;
    long long v[3] = {Row[0], Row[1], Row[2]};
    if (v[imax] < 0)
      for (long long& x : v) x = -x;
    const int i1 = imax == 0 ? 1 : 0;
    const int i2 = imax == 2 ? 1 : 2;
    const long long nmax = 3 * v[imax];

    const Vec3& a = Cell.Lengths;
    const float q1 = Direct_Space ? L / a[i1] + 1.0f : a[i1] / L + 1.0f;
    const float q2 = Direct_Space ? L / a[i2] + 1.0f : a[i2] / L + 1.0f;
    const long long m1 = Bounded_Nint(q1, nmax);
    const long long m2 = Bounded_Nint(q2, nmax);
    const Mat3& g = Direct_Space ? Cell.GD : Cell.GR;
    const float bound = Direct_Space ? L * L : 1.0f / (L * L);

    float best1 = 1.0e5f, best2 = 1.0e5f;
    int k1 = 0, k2 = 0;
    for (long long N = m1; N >= -m1; --N) {
      for (long long n = m2; n >= -m2; --n) {
        if (N == 0 && n == 0) continue;
        // Zone law solved for w[imax]: Row (1,1,2) with N = n = 1 gives p = -2 and w = (1,1,-1),
        // while N = 1, n = 0 gives p = -1, not divisible by 2, and is skipped.
        const long long p = -(v[i2] * n + v[i1] * N);
        if (p % v[imax] != 0) continue;
        Vec3i w{};
        w[imax] = static_cast<int>(p / v[imax]);
        w[i1] = static_cast<int>(N);
        w[i2] = static_cast<int>(n);
        const Vec3 x{static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
        float s = 0.0f;
        for (int i = 0; i < 3; ++i) s += x[i] * (g[i][0] * x[0] + g[i][1] * x[1] + g[i][2] * x[2]);
        if (s < 1.0e-20f || s > bound) continue;
        if (s < best1) {
          // The old shortest vector moves to second place unless the new one is colinear with it,
          // as when (1,0,0) replaces (2,0,0). On the first hit it is still the start value, so k2
          // is not raised.
          if (!TNVL_Math_General::Are_Colinear(w, w1, 3)) {
            w2 = w1;
            best2 = best1;
            if (k1 > 0) ++k2;
          }
          w1 = w;
          best1 = s;
          ++k1;
        } else if (s < best2 && !TNVL_Math_General::Are_Colinear(w, w1, 3)) {
          w2 = w;
          best2 = s;
          ++k2;
        }
      }
    }
    Ok = k1 > 0 && k2 > 0;
  }
  Apply_Sign_Rule(w1);
  Apply_Sign_Rule(w2);
  Basis.Basis_1 = w1;
  Basis.Basis_2 = w2;
}

}  // namespace TNVL_Crystal_Metrics
