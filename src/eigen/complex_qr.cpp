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
  detail::Isolated_Eigenvalues(n, low, high, ar, ai, w_re, w_im);
  double tr = 0.0, ti = 0.0;
  int32_t budget = detail::Per_Order_Limit() * n;
  for (int32_t e = high; e >= low;) {
    for (int32_t k = 0;; ++k) {
      // The top row l of the block whose last row is e.
      int32_t l = e;
      for (; l > low; --l) {
        const double tst = (std::fabs(ar(l - 1, l - 1)) + std::fabs(ai(l - 1, l - 1))) +
                           (std::fabs(ar(l, l)) + std::fabs(ai(l, l)));
        if (tst + std::fabs(ar(l, l - 1)) == tst) break;
      }
      if (l == e) {
        detail::Store_Converged(e, vectors, tr, ti, ar, ai, w_re, w_im);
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
      detail::Shift_Diagonal(low, e, sr, si, ar, ai);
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
  detail::Set_Identity(n, zr, zi);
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
