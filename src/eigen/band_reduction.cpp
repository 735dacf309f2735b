// Reduction of a real symmetric band matrix to tridiagonal form by
// square-root-free plane rotations (RSB_TRIDIAG).
#include <algorithm>
#include <cmath>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

// Element (i, k) of the lower band sits in a(i, mb - i + k), so column mb is the diagonal and
// column 1 the outermost one. The true element is sqrt(d(i) d(k)) times the stored one, which
// keeps square roots out of the rotations until the end. On return d and e hold the diagonal and
// subdiagonal, e2 the squares of e, and a is overwritten; z, if wanted, collects the rotations.
void RSB_TRIDIAG(int32_t n, int32_t mb, double* a_, double* d_, double* e_, double* e2_,
                 int32_t want_z, double* z_) {
  if (n < 1 || mb < 1) return;
  constexpr double dmin = 0x1p-52, dmin_rt = 0x1p-26, dmin_inv = 0x1p52;
  const bool with_z = Is_True(want_z);
  const View<double> a(a_, n), z(z_, n);
  const detail::Vec1<double> d(d_), e(e_), e2(e2_);
  const int32_t m1 = mb - 1;
  for (int32_t j = 1; j <= n; ++j) d(j) = 1.0;
  if (with_z)
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) z(i, j) = i == j ? 1.0 : 0.0;
  // A band of width one is already diagonal, so it is only copied out.
  if (m1 < 1) {
    for (int32_t j = 1; j <= n; ++j) {
      d(j) = a(j, mb);
      e(j) = 0.0;
      e2(j) = 0.0;
    }
    return;
  }
  if (m1 >= 2) {
    for (int32_t k = 1; k <= n - 2; ++k) {
      // Annihilate column k below its subdiagonal, outermost element first;
      // each rotation's bulge g is chased one band width down.
      const int32_t maxr = std::min(m1, n - k);
      // Stopping at r = 2 spares the subdiagonal element, which belongs to the tridiagonal result.
      for (int32_t r = maxr; r >= 2; --r) {
        const int32_t kr = k + r, mr = mb - r;
        double g = a(kr, mr);
        // Column 1 of this row belongs to a matrix column already eliminated, so it is free to
        // hold the partner of g; later rotations of the chase find theirs in the same slot.
        a(kr - 1, 1) = a(kr - 1, mr + 1);
        int32_t ugl = k;
        for (int32_t j = kr; j <= n; j += m1) {
          const int32_t j1 = j - 1, j2 = j - 2;
          // Without a bulge there is nothing left to chase, and b1 below would divide by zero.
          if (g == 0.0) break;
          double b1 = a(j1, 1) / g;
          double b2 = (d(j1) * b1) / d(j);
          const double s2 = 1.0 / (b1 * b2 + 1.0);
          const double ajm1 = a(j, m1), aj1mb = a(j1, mb), ajmb = a(j, mb);
          // Taking the form with the larger of s2 and 1 - s2 means a rotation shrinks the scale
          // factors by no more than half. With unit factors, partner 4 and g = 3, s2 is 0.36, so
          // the other branch runs: the factors become 0.64 and the partner 6.25, a true value of
          // 0.8 * 6.25 = 5.
          if (s2 >= 0.5) {
            const double dj1 = d(j1);
            d(j1) = s2 * d(j);
            d(j) = s2 * dj1;
            const double f1 = 2.0 * ajm1, f2 = b1 * ajmb;
            a(j, m1) = ((b1 * ajm1 - aj1mb) * b2 + f2) - ajm1;
            a(j1, mb) = (b2 * aj1mb + f1) * b2 + ajmb;
            a(j, mb) = b1 * (f2 - f1) + aj1mb;
            for (int32_t l = ugl; l <= j2; ++l) {
              const int32_t i2 = mb - j + l;
              const double u = a(j, i2), v = a(j1, i2 + 1);
              a(j, i2) = b1 * u - v;
              a(j1, i2 + 1) = b2 * v + u;
            }
            ugl = j;
            a(j1, 1) = b2 * a(j1, 1) + g;
            if (j < n) {
              for (int32_t l = 2; l <= std::min(m1, n - j1); ++l) {
                const int32_t i1 = j1 + l, i2 = mb - l;
                const double u = a(i1, i2), v = a(i1, i2 + 1);
                a(i1, i2) = b2 * u + v;
                a(i1, i2 + 1) = b1 * v - u;
              }
              if (j + m1 <= n) {
                // The rotation fills element (j + m1, j - 1), one place outside the band. It has
                // no storage, so g carries it to the next rotation.
                g = a(j + m1, 1);
                a(j + m1, 1) = b1 * a(j + m1, 1);
              }
            }
            if (with_z)
              for (int32_t l = 1; l <= n; ++l) {
                const double u = z(l, j), v = z(l, j1);
                z(l, j) = b1 * u - v;
                z(l, j1) = b2 * v + u;
              }
          } else {
            b1 = g / a(j1, 1);
            b2 = (d(j) * b1) / d(j1);
            const double c2 = 1.0 - s2;
            d(j1) = c2 * d(j1);
            d(j) = c2 * d(j);
            const double f1 = 2.0 * ajm1, f2 = b1 * aj1mb;
            a(j, m1) = -((b1 * ajm1 - ajmb) * b2) - f2 + ajm1;
            a(j1, mb) = (b2 * ajmb + f1) * b2 + aj1mb;
            a(j, mb) = b1 * (f2 - f1) + ajmb;
            for (int32_t l = ugl; l <= j2; ++l) {
              const int32_t i2 = mb - j + l;
              const double u = a(j, i2), v = a(j1, i2 + 1);
              a(j, i2) = u - b1 * v;
              a(j1, i2 + 1) = v + b2 * u;
            }
            ugl = j;
            a(j1, 1) = a(j1, 1) + b2 * g;
            if (j < n) {
              for (int32_t l = 2; l <= std::min(m1, n - j1); ++l) {
                const int32_t i1 = j1 + l, i2 = mb - l;
                const double u = a(i1, i2), v = a(i1, i2 + 1);
                a(i1, i2) = u + b2 * v;
                a(i1, i2 + 1) = v - b1 * u;
              }
              // In this form the band element itself keeps its stored value, so only g changes.
              if (j + m1 <= n) g = b2 * a(j + m1, 1);
            }
            if (with_z)
              for (int32_t l = 1; l <= n; ++l) {
                const double u = z(l, j1), v = z(l, j);
                z(l, j1) = u + b2 * v;
                z(l, j) = v - b1 * u;
              }
          }
        }
      }
      // Rows whose scale factor has become tiny are rescaled every 64 steps.
      if (k % 64 != 0) continue;
      // Multiplying d(j) by 2^52 and row and column j by 2^-26 leaves the true matrix unchanged;
      // the diagonal lies in both and takes 2^-52. Rows before k are not rotated again.
      for (int32_t j = k; j <= n; ++j) {
        if (d(j) >= dmin) continue;
        for (int32_t l = std::max(1, mb + 1 - j); l <= m1; ++l) a(j, l) *= dmin_rt;
        if (j < n)
          for (int32_t l = 1; l <= std::min(m1, n - j); ++l) a(j + l, mb - l) *= dmin_rt;
        if (with_z)
          for (int32_t i = 1; i <= n; ++i) z(i, j) *= dmin_rt;
        a(j, mb) = dmin * a(j, mb);
        d(j) = dmin_inv * d(j);
      }
    }
  }
  // Undo the scaling and form T.
  for (int32_t j = 2; j <= n; ++j) e(j) = std::sqrt(d(j));
  if (with_z)
    for (int32_t k = 2; k <= n; ++k)
      for (int32_t i = 1; i <= n; ++i) z(i, k) *= e(k);
  double u = 1.0;
  for (int32_t j = 2; j <= n; ++j) {
    a(j, m1) = (u * e(j)) * a(j, m1);
    // u keeps the root for row j, which the next row needs after e(j) has been replaced by the
    // subdiagonal.
    u = e(j);
    e2(j) = a(j, m1) * a(j, m1);
    a(j, mb) = d(j) * a(j, mb);
    d(j) = a(j, mb);
    e(j) = a(j, m1);
  }
  d(1) = a(1, mb);
  e(1) = 0.0;
  e2(1) = 0.0;
}

}  // namespace TNVL_EisPack
