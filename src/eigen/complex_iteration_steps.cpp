// The steps shared by the complex QR and LR iterations: the finiteness
// check of their input, the shift, and the eigenvectors of the triangular
// matrix they converge to.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack::detail {

bool Finite_Hessenberg(int32_t n, int32_t low, int32_t high, const double* a_re,
                       const double* a_im, bool full) {
  const View<const double> ar(a_re, n), ai(a_im, n);
  const auto ok = [&](int32_t i, int32_t j) {
    return std::isfinite(ar(i, j)) && std::isfinite(ai(i, j));
  };
  for (int32_t i = 1; i <= n; ++i)
    if (!ok(i, i)) return false;
  if (low > 1 && low <= n && !ok(low, low - 1)) return false;
  for (int32_t j = 1; j <= n; ++j) {
    const bool active = j >= low && j <= high;
    const int32_t first = full ? 1 : (active ? low : j);
    const int32_t last = active ? (full ? high : std::min(j + 1, high)) : (full ? j : 0);
    for (int32_t i = first; i <= last; ++i)
      if (!ok(i, j)) return false;
  }
  return true;
}


void Trailing_Shift(double ar_ee, double ai_ee, double ar_pp, double ai_pp, double xr, double xi,
                    double& sr, double& si) {
  sr = ar_ee;
  si = ai_ee;
  if (xr == 0.0 && xi == 0.0) return;
  const double yr = (ar_pp - sr) * 0.5, yi = (ai_pp - si) * 0.5;
  double zr, zi;
  C_SQRT(yr * yr + xr - yi * yi, 2.0 * yr * yi + xi, zr, zi);
  if (yr * zr + yi * zi < 0.0) {
    zr = -zr;
    zi = -zi;
  }
  // y + z = 0 would need y = z = 0, that is x = 0.
  assert(yr + zr != 0.0 || yi + zi != 0.0);
  double qr, qi;
  C_DIVIDE(xr, xi, yr + zr, yi + zi, qr, qi);
  sr -= qr;
  si -= qi;
}


void Triangular_Eigenvectors(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im,
                             const double* w_re, const double* w_im, double* z_re, double* z_im,
                             bool store_norm) {
  const View<double> ar(a_re, n), ai(a_im, n), zr(z_re, n), zi(z_im, n);
  // Eigenvectors of the triangular matrix, in its place.
  double norm = 0.0;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= j; ++i) norm = std::max(norm, std::fabs(ar(i, j)) + std::fabs(ai(i, j)));
  if (store_norm) {
    ar(1, 1) = norm;
  }
  if (n == 1 || norm == 0.0) return;
  for (int32_t e = n; e >= 2; --e) {
    const double xr = w_re[e - 1], xi = w_im[e - 1];
    ar(e, e) = 1.0;
    ai(e, e) = 0.0;
    for (int32_t i = e - 1; i >= 1; --i) {
      double zzr = 0.0, zzi = 0.0;
      for (int32_t j = i + 1; j <= e; ++j) {
        zzr += ar(i, j) * ar(j, e) - ai(i, j) * ai(j, e);
        zzi += ar(i, j) * ai(j, e) + ai(i, j) * ar(j, e);
      }
      double yr = xr - w_re[i - 1];
      const double yi = xi - w_im[i - 1];
      if (yr == 0.0 && yi == 0.0) {
        // A repeated eigenvalue: the first power of 0.01 negligible beside
        // the norm (0.01^k underflows to 0 within 400 steps).
        yr = norm;
        for (int step = 0; step < 400; ++step) {
          yr *= 0.01;
          if (!(norm + yr > norm)) break;
        }
      }
      C_DIVIDE(zzr, zzi, yr, yi, ar(i, e), ai(i, e));
      // Overflow control: rescale the column when 1/r is negligible beside r.
      const double r = std::fabs(ar(i, e)) + std::fabs(ai(i, e));
      if (r != 0.0 && !(r + 1.0 / r > r))
        for (int32_t j = i; j <= e; ++j) {
          ar(j, e) /= r;
          ai(j, e) /= r;
        }
    }
  }
  // Rows isolated by balancing hold the triangular eigenvectors themselves.
  for (int32_t i = 1; i <= n; ++i) {
    if (i >= low && i <= high) continue;
    for (int32_t j = i + 1; j <= n; ++j) {
      zr(i, j) = ar(i, j);
      zi(i, j) = ai(i, j);
    }
  }
  // Times the accumulated transformations in z.
  for (int32_t j = n; j >= low + 1; --j) {
    const int32_t m = std::min(j, high);
    for (int32_t i = low; i <= high; ++i) {
      double zzr = 0.0, zzi = 0.0;
      for (int32_t k = low; k <= m; ++k) {
        zzr += zr(i, k) * ar(k, j) - zi(i, k) * ai(k, j);
        zzi += zr(i, k) * ai(k, j) + zi(i, k) * ar(k, j);
      }
      zr(i, j) = zzr;
      zi(i, j) = zzi;
    }
  }
}

}  // namespace TNVL_EisPack::detail
