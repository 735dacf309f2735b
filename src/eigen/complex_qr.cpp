// The complex QR iteration on upper Hessenberg matrices: eigenvalues only
// (COMQR), eigenvalues and eigenvectors (COMQR2), and the driver CG_QR.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

namespace detail {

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

}  // namespace detail

namespace {

// The shifted QR iteration of COMQR and, with z (vectors), of COMQR2: the
// subdiagonal is made real by a diagonal unitary similarity, and each step
// reduces the shifted block to triangular form by rotations with real sines
// and multiplies them back in. Without vectors only the active block is
// transformed; with vectors the whole width of the matrix and the rows
// low..high of z. Returns 0, or the index of the eigenvalue being sought
// when the budget of 30 n steps ran out.
int32_t Complex_QR_Iteration(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im,
                             double* w_re, double* w_im, double* z_re, double* z_im) {
  const bool vectors = z_re != nullptr;
  const View<double> ar(a_re, n), ai(a_im, n);
  const View<double> zr(z_re, n), zi(z_im, n);
  // A real, non-negative subdiagonal.
  for (int32_t i = low + 1; i <= high; ++i) {
    if (ai(i, i - 1) == 0.0) continue;
    const double rho = HYPOT_ITER(ar(i, i - 1), ai(i, i - 1));
    const double yr = ar(i, i - 1) / rho, yi = ai(i, i - 1) / rho;
    ar(i, i - 1) = rho;
    ai(i, i - 1) = 0.0;
    for (int32_t j = i; j <= (vectors ? n : high); ++j) {
      const double si = yr * ai(i, j) - yi * ar(i, j);
      ar(i, j) = yr * ar(i, j) + yi * ai(i, j);
      ai(i, j) = si;
    }
    for (int32_t j = vectors ? 1 : low; j <= std::min(i + 1, high); ++j) {
      const double si = yr * ai(j, i) + yi * ar(j, i);
      ar(j, i) = yr * ar(j, i) - yi * ai(j, i);
      ai(j, i) = si;
    }
    if (vectors)
      for (int32_t j = low; j <= high; ++j) {
        const double si = yr * zi(j, i) + yi * zr(j, i);
        zr(j, i) = yr * zr(j, i) - yi * zi(j, i);
        zi(j, i) = si;
      }
  }
  for (int32_t i = 1; i <= n; ++i)
    if (i < low || i > high) {
      w_re[i - 1] = ar(i, i);
      w_im[i - 1] = ai(i, i);
    }
  double tr = 0.0, ti = 0.0;
  int32_t budget = detail::Per_Order_Limit() * n;
  for (int32_t e = high; e >= low;) {
    for (int32_t k = 0;; ++k) {
      // The top row l of the block whose last row is e.
      int32_t l = e;
      for (; l > low; --l) {
        const double tst = std::fabs(ar(l - 1, l - 1)) + std::fabs(ai(l - 1, l - 1)) +
                           std::fabs(ar(l, l)) + std::fabs(ai(l, l));
        if (tst + std::fabs(ar(l, l - 1)) == tst) break;
      }
      if (l == e) {
        if (vectors) {
          ar(e, e) += tr;
          ai(e, e) += ti;
          w_re[e - 1] = ar(e, e);
          w_im[e - 1] = ai(e, e);
        } else {
          w_re[e - 1] = ar(e, e) + tr;
          w_im[e - 1] = ai(e, e) + ti;
        }
        --e;
        break;
      }
      if (budget == 0) return e;
      double sr, si;
      if (k == 10 || k == 20) {
        // Exceptional shift; a(1, 0) does not exist and counts as 0.
        sr = std::fabs(ar(e, e - 1)) + (e >= 3 ? std::fabs(ar(e - 1, e - 2)) : 0.0);
        si = 0.0;
      } else {
        detail::Trailing_Shift(ar(e, e), ai(e, e), ar(e - 1, e - 1), ai(e - 1, e - 1),
                               ar(e - 1, e) * ar(e, e - 1), ai(e - 1, e) * ar(e, e - 1), sr, si);
      }
      for (int32_t i = low; i <= e; ++i) {
        ar(i, i) -= sr;
        ai(i, i) -= si;
      }
      tr += sr;
      ti += si;
      --budget;
      // Reduction of the block to triangular form; the cosines go to w, the
      // real sines to the imaginary parts of the subdiagonal.
      const int32_t last_column = vectors ? n : e;
      for (int32_t i = l + 1; i <= e; ++i) {
        const double s = ar(i, i - 1);
        ar(i, i - 1) = 0.0;
        const double rho = HYPOT_ITER(HYPOT_ITER(ar(i - 1, i - 1), ai(i - 1, i - 1)), s);
        const double xr = ar(i - 1, i - 1) / rho, xi = ai(i - 1, i - 1) / rho;
        w_re[i - 2] = xr;
        w_im[i - 2] = xi;
        ar(i - 1, i - 1) = rho;
        ai(i - 1, i - 1) = 0.0;
        const double q = s / rho;
        ai(i, i - 1) = q;
        for (int32_t j = i; j <= last_column; ++j) {
          const double yr = ar(i - 1, j), yi = ai(i - 1, j);
          const double zzr = ar(i, j), zzi = ai(i, j);
          ar(i - 1, j) = xr * yr + xi * yi + q * zzr;
          ai(i - 1, j) = xr * yi - xi * yr + q * zzi;
          ar(i, j) = xr * zzr - xi * zzi - q * yr;
          ai(i, j) = xr * zzi + xi * zzr - q * yi;
        }
      }
      // A unit phase makes the last diagonal element real.
      double pr = 1.0, pi = 0.0;
      const bool phase = ai(e, e) != 0.0;
      if (phase) {
        const double rho = HYPOT_ITER(ar(e, e), ai(e, e));
        pr = ar(e, e) / rho;
        pi = ai(e, e) / rho;
        ar(e, e) = rho;
        ai(e, e) = 0.0;
        if (vectors)
          for (int32_t j = e + 1; j <= n; ++j) {
            const double yr = ar(e, j), yi = ai(e, j);
            ar(e, j) = pr * yr + pi * yi;
            ai(e, j) = pr * yi - pi * yr;
          }
      }
      // The rotations multiplied back in from the right.
      for (int32_t j = l + 1; j <= e; ++j) {
        const double xr = w_re[j - 2], xi = w_im[j - 2];
        const double q = ai(j, j - 1);
        for (int32_t i = vectors ? 1 : l; i <= j; ++i) {
          const double yr = ar(i, j - 1);
          const double yi = i == j ? 0.0 : ai(i, j - 1);
          const double zzr = ar(i, j), zzi = ai(i, j);
          if (i != j) ai(i, j - 1) = xr * yi + xi * yr + q * zzi;
          ar(i, j - 1) = xr * yr - xi * yi + q * zzr;
          ar(i, j) = xr * zzr + xi * zzi - q * yr;
          ai(i, j) = xr * zzi - xi * zzr - q * yi;
        }
        if (vectors)
          for (int32_t i = low; i <= high; ++i) {
            const double yr = zr(i, j - 1), yi = zi(i, j - 1);
            const double zzr = zr(i, j), zzi = zi(i, j);
            zr(i, j - 1) = xr * yr - xi * yi + q * zzr;
            zi(i, j - 1) = xr * yi + xi * yr + q * zzi;
            zr(i, j) = xr * zzr + xi * zzi - q * yr;
            zi(i, j) = xr * zzi - xi * zzr - q * yi;
          }
      }
      if (phase) {
        for (int32_t i = vectors ? 1 : l; i <= e; ++i) {
          const double yr = ar(i, e), yi = ai(i, e);
          ar(i, e) = pr * yr - pi * yi;
          ai(i, e) = pr * yi + pi * yr;
        }
        if (vectors)
          for (int32_t i = low; i <= high; ++i) {
            const double yr = zr(i, e), yi = zi(i, e);
            zr(i, e) = pr * yr - pi * yi;
            zi(i, e) = pr * yi + pi * yr;
          }
      }
    }
  }
  return 0;
}

}  // namespace

namespace detail {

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

}  // namespace detail

void COMQR(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im, double* w_re,
           double* w_im, int32_t& error_code) {
  error_code = 0;
  if (n < 1) return;
  if (!detail::Finite_Hessenberg(n, low, high, a_re, a_im, false)) {
    error_code = high;
    return;
  }
  error_code = Complex_QR_Iteration(n, low, high, a_re, a_im, w_re, w_im, nullptr, nullptr);
}

void COMQR2(int32_t n, int32_t low, int32_t high, double* ort_re, double* ort_im, double* a_re,
            double* a_im, double* w_re, double* w_im, double* z_re, double* z_im,
            int32_t& error_code) {
  error_code = 0;
  if (n < 1) return;
  if (!detail::Finite_Hessenberg(n, low, high, a_re, a_im, true) ||
      !detail::All_Finite(ort_re, low + 1, high - 1) ||
      !detail::All_Finite(ort_im, low + 1, high - 1)) {
    error_code = high;
    return;
  }
  const View<double> ar(a_re, n), ai(a_im, n), zr(z_re, n), zi(z_im, n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      zr(i, j) = i == j ? 1.0 : 0.0;
      zi(i, j) = 0.0;
    }
  // The unitary matrix of CORTH's reduction, from its stored vectors.
  for (int32_t i = high - 1; i >= low + 1; --i) {
    if (ort_re[i - 1] == 0.0 && ort_im[i - 1] == 0.0) continue;
    if (ar(i, i - 1) == 0.0 && ai(i, i - 1) == 0.0) continue;
    const double h = ar(i, i - 1) * ort_re[i - 1] + ai(i, i - 1) * ort_im[i - 1];
    for (int32_t k = i + 1; k <= high; ++k) {
      ort_re[k - 1] = ar(k, i - 1);
      ort_im[k - 1] = ai(k, i - 1);
    }
    detail::Apply_Reflection_To_Columns(n, i, high, ort_re, ort_im, h, i, high, z_re, z_im);
  }
  error_code = Complex_QR_Iteration(n, low, high, a_re, a_im, w_re, w_im, z_re, z_im);
  if (error_code != 0) return;

  detail::Triangular_Eigenvectors(n, low, high, a_re, a_im, w_re, w_im, z_re, z_im, false);
}

void CG_QR(int32_t n, double* a_re, double* a_im, double* w_re, double* w_im,
           int32_t want_vectors, double* z_re, double* z_im, int32_t& error_code) {
  error_code = 0;
  if (n < 1) return;
  std::vector<double> scale(n), ort_re(n), ort_im(n);
  int32_t low, high;
  CG_BALANCE(n, a_re, a_im, low, high, scale.data());
  CORTH(n, low, high, a_re, a_im, ort_re.data(), ort_im.data());
  if (!Is_True(want_vectors)) {
    COMQR(n, low, high, a_re, a_im, w_re, w_im, error_code);
    if (error_code != 0)
      Set_EisPack_Error(" CG_QR - Fatal error!: Nonzero error return from COMQR.");
    return;
  }
  COMQR2(n, low, high, ort_re.data(), ort_im.data(), a_re, a_im, w_re, w_im, z_re, z_im,
         error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" CG_QR - Fatal error!: Nonzero error return from COMQR2.");
    return;
  }
  CG_BALANCE_BACK(n, low, high, scale.data(), n, z_re, z_im);
}

}  // namespace TNVL_EisPack
