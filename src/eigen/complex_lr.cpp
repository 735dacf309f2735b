// The complex LR iteration on upper Hessenberg matrices: eigenvalues only
// (COMLR), eigenvalues and eigenvectors (COMLR2), and the driver CG_LR.
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

namespace {

double Size(double re, double im) { return std::fabs(re) + std::fabs(im); }

// The shifted LR iteration of COMLR and, with z (vectors), of COMLR2: each
// step factors the shifted block by elimination with a row-exchange
// decision for every pair of rows (recorded in w_re) and recombines R L.
// Without vectors the block's rows and columns are transformed; with
// vectors the whole width of the matrix and the rows low..high of z. Returns
// 0, or the index of the eigenvalue being sought when the budget of 30 n
// iterations ran out.
int32_t Complex_LR_Iteration(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im,
                             double* w_re, double* w_im, double* z_re, double* z_im) {
  const bool vectors = z_re != nullptr;
  const View<double> ar(a_re, n), ai(a_im, n), zr(z_re, n), zi(z_im, n);
  const auto size = [&](int32_t i, int32_t j) { return Size(ar(i, j), ai(i, j)); };
  detail::Isolated_Eigenvalues(n, low, high, ar, ai, w_re, w_im);
  double tr = 0.0, ti = 0.0;
  int32_t budget = detail::Per_Order_Limit() * n;
  for (int32_t e = high; e >= low;) {
    for (int32_t c = 0;; ++c) {
      // The top row f of the block whose last row is e.
      int32_t f = e;
      for (; f > low; --f) {
        const double t1 = size(f - 1, f - 1) + size(f, f);
        if (t1 + size(f, f - 1) == t1) break;
      }
      if (f == e) {
        detail::Store_Converged(e, vectors, tr, ti, ar, ai, w_re, w_im);
        --e;
        break;
      }
      if (budget == 0) return e;
      double sr, si;
      if (c == 10 || c == 20) {
        // Exceptional shift; a(1, 0) does not exist and counts as 0.
        sr = std::fabs(ar(e, e - 1)) + (e >= 3 ? std::fabs(ar(e - 1, e - 2)) : 0.0);
        si = std::fabs(ai(e, e - 1)) + (e >= 3 ? std::fabs(ai(e - 1, e - 2)) : 0.0);
      } else {
        const double xr = ar(e - 1, e) * ar(e, e - 1) - ai(e - 1, e) * ai(e, e - 1);
        const double xi = ar(e - 1, e) * ai(e, e - 1) + ai(e - 1, e) * ar(e, e - 1);
        detail::Trailing_Shift(ar(e, e), ai(e, e), ar(e - 1, e - 1), ai(e - 1, e - 1), xr, xi,
                               sr, si);
      }
      detail::Shift_Diagonal(low, e, sr, si, ar, ai);
      tr += sr;
      ti += si;
      --budget;
      // The step may start below f where two consecutive subdiagonal
      // elements are small enough.
      int32_t p = f;
      for (int32_t m = e - 1; m >= f + 1; --m) {
        const double t1 =
            (size(m, m) / size(m + 1, m)) * (size(m - 1, m - 1) + size(m, m) + size(m + 1, m + 1));
        if (t1 + size(m, m - 1) == t1) {
          p = m;
          break;
        }
      }
      // Triangular decomposition, an exchange when the subdiagonal element
      // is the larger.
      const int32_t last_column = vectors ? n : e;
      for (int32_t i = p + 1; i <= e; ++i) {
        const double xr = ar(i - 1, i - 1), xi = ai(i - 1, i - 1);
        const double yr = ar(i, i - 1), yi = ai(i, i - 1);
        double mr, mi;
        if (Size(xr, xi) >= Size(yr, yi)) {
          w_re[i - 1] = -1.0;
          assert(xr != 0.0 || xi != 0.0);
          C_DIVIDE(yr, yi, xr, xi, mr, mi);
        } else {
          for (int32_t j = i - 1; j <= last_column; ++j) {
            std::swap(ar(i - 1, j), ar(i, j));
            std::swap(ai(i - 1, j), ai(i, j));
          }
          w_re[i - 1] = 1.0;
          C_DIVIDE(xr, xi, yr, yi, mr, mi);
        }
        ar(i, i - 1) = mr;
        ai(i, i - 1) = mi;
        for (int32_t j = i; j <= last_column; ++j) {
          ar(i, j) -= mr * ar(i - 1, j) - mi * ai(i - 1, j);
          ai(i, j) -= mr * ai(i - 1, j) + mi * ar(i - 1, j);
        }
      }
      // Recombination R L, on the matrix and, with vectors, on z.
      const auto recombine = [&](const View<double>& re, const View<double>& im, int32_t j,
                                 int32_t first, int32_t last, double xr, double xi) {
        if (w_re[j - 1] > 0.0)
          for (int32_t i = first; i <= last; ++i) {
            std::swap(re(i, j - 1), re(i, j));
            std::swap(im(i, j - 1), im(i, j));
          }
        for (int32_t i = first; i <= last; ++i) {
          re(i, j - 1) += xr * re(i, j) - xi * im(i, j);
          im(i, j - 1) += xr * im(i, j) + xi * re(i, j);
        }
      };
      for (int32_t j = p + 1; j <= e; ++j) {
        const double xr = ar(j, j - 1), xi = ai(j, j - 1);
        ar(j, j - 1) = 0.0;
        ai(j, j - 1) = 0.0;
        recombine(ar, ai, j, vectors ? 1 : f, j, xr, xi);
        if (vectors) recombine(zr, zi, j, low, high, xr, xi);
      }
    }
  }
  return 0;
}

}  // namespace

void COMLR(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im, double* w_re,
           double* w_im, int32_t& error_code) {
  error_code = 0;
  if (n < 1) return;
  if (!detail::Finite_Hessenberg(n, low, high, a_re, a_im, false)) {
    error_code = high;
    return;
  }
  error_code = Complex_LR_Iteration(n, low, high, a_re, a_im, w_re, w_im, nullptr, nullptr);
}

void COMLR2(int32_t n, int32_t low, int32_t high, const int32_t* interchange, double* a_re,
            double* a_im, double* w_re, double* w_im, double* z_re, double* z_im,
            int32_t& error_code) {
  error_code = 0;
  if (n < 1) return;
  if (!detail::Finite_Hessenberg(n, low, high, a_re, a_im, true)) {
    error_code = high;
    return;
  }
  const View<double> ar(a_re, n), ai(a_im, n), zr(z_re, n), zi(z_im, n);
  detail::Set_Identity(n, zr, zi);
  // The transformation X of CG_ELM_HESS (X^-1 A X is the Hessenberg matrix).
  for (int32_t i = high - 1; i >= low + 1; --i) {
    for (int32_t k = i + 1; k <= high; ++k) {
      zr(k, i) = ar(k, i - 1);
      zi(k, i) = ai(k, i - 1);
    }
    const int32_t r = interchange[i - 1];
    if (r == i) continue;
    for (int32_t k = i; k <= high; ++k) {
      zr(i, k) = zr(r, k);
      zi(i, k) = zi(r, k);
      zr(r, k) = 0.0;
      zi(r, k) = 0.0;
    }
    zr(r, i) = 1.0;
  }
  error_code = Complex_LR_Iteration(n, low, high, a_re, a_im, w_re, w_im, z_re, z_im);
  if (error_code != 0) return;
  detail::Triangular_Eigenvectors(n, low, high, a_re, a_im, w_re, w_im, z_re, z_im, true);
}

void CG_LR(int32_t n, double* a_re, double* a_im, double* w_re, double* w_im,
           int32_t want_vectors, double* z_re, double* z_im, int32_t& error_code) {
  error_code = 0;
  if (n < 1) return;
  std::vector<double> scale(n);
  std::vector<int32_t> interchange(n, 0);
  int32_t low, high;
  CG_BALANCE(n, a_re, a_im, low, high, scale.data());
  CG_ELM_HESS(n, low, high, a_re, a_im, interchange.data());
  if (!Is_True(want_vectors)) {
    COMLR(n, low, high, a_re, a_im, w_re, w_im, error_code);
    if (error_code != 0)
      Set_EisPack_Error(" CG_LR - Fatal error!: Nonzero error return from COMLR.");
    return;
  }
  COMLR2(n, low, high, interchange.data(), a_re, a_im, w_re, w_im, z_re, z_im, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" CG_LR - Fatal error!: Nonzero error return from COMLR2.");
    return;
  }
  CG_BALANCE_BACK(n, low, high, scale.data(), n, z_re, z_im);
}

}  // namespace TNVL_EisPack
