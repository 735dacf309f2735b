// The smallest or the largest eigenvalues of a symmetric tridiagonal matrix
// by the rational QR method with Newton corrections of the shift; the
// largest are found as the smallest of -T.
#include <algorithm>
#include <cmath>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::Vec1;

namespace {

// Subdiagonal squares at or below the square of the machine precision count
// as zero during the iteration.
constexpr double negligible_square = 4.930380657631324e-32;  // 2^-104

}  // namespace

void RATQR(int32_t n, double& tolerance, const double* d_, const double* e_, double* e2_,
           int32_t m, double* w_, int32_t* ind_, double* bd_, int32_t smallest,
           int32_t definiteness, int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  const int32_t failure = detail::Saturated_Code(6, n, 1);
  // m outside 1..n would write beyond the n places of w; non-finite values
  // would keep the shift from ever settling.
  if (m < 1 || m > n || !detail::All_Finite(d_, 1, n) || !detail::All_Finite(e_, 1, n) ||
      !std::isfinite(tolerance)) {
    error_code = failure;
    return;
  }
  const Vec1 D(d_), E(e_);
  const Vec1 E2(e2_), W(w_), BD(bd_);
  const Vec1 IND(ind_);
  const bool find_smallest = Is_True(smallest);
  const int32_t c = find_smallest ? definiteness : -definiteness;

  for (int i = 1; i <= n; ++i) W(i) = find_smallest ? D(i) : -D(i);
  int ns = 0;
  double tot = W(1);
  for (int i = 1; i <= n; ++i) {
    const double ep = i == 1 ? 0.0 : std::fabs(E(i));
    const double en = i == n ? 0.0 : std::fabs(E(i + 1));
    if (i == 1) {
      E2(1) = 0.0;
    } else if (std::fabs(E(i)) <= Machine_Epsilon * (std::fabs(D(i)) + std::fabs(D(i - 1)))) {
      E2(i) = 0.0;
    }
    BD(i) = E2(i);
    if (E2(i) == 0.0) ++ns;
    IND(i) = ns;
    tot = std::min(tot, W(i) - ep - en);
  }
  if (c == 1 && tot < 0.0) {
    tot = 0.0;
  } else {
    for (int i = 1; i <= n; ++i) W(i) -= tot;
  }

  double err = 0.0;
  double s = 0.0;
  double t = tolerance;
  for (int k = 1; k <= m; ++k) {
    double f = 0.0, qp = 0.0, delta = 0.0;
    int i = n;
    for (;;) {
      // Next transformation.
      tot += s;
      delta = W(n) - s;
      i = n;
      t = std::max(t, Machine_Epsilon * std::fabs(tot));
      if (delta <= t) {
        if (delta < -t) {
          tolerance = t;
          error_code = failure;
          return;
        }
        break;
      }
      if (k < n)
        for (int j = k + 1; j <= n; ++j)
          if (BD(j) <= negligible_square) BD(j) = 0.0;
      f = BD(n) / delta;
      qp = delta + f;
      double product = 1.0;
      bool converged = false;
      for (i = n - 1; i >= k; --i) {
        const double y = W(i) - s - f;
        const double z = y / qp;
        product = product * z + 1.0;
        const double ep = f * z;
        W(i + 1) = qp + ep;
        delta = y - ep;
        if (delta <= t) {
          if (delta < -t) {
            tolerance = t;
            error_code = failure;
            return;
          }
          converged = true;
          break;
        }
        f = BD(i) / y;
        qp = delta + f;
        BD(i + 1) = qp * ep;
      }
      if (converged) break;
      W(k) = qp;
      s = qp / product;
      if (tot + s > tot) continue;
      // The shift no longer increases: take the smallest remaining entry.
      error_code = detail::Saturated_Code(5, n, k);
      s = 0.0;
      i = k;
      delta = W(k);
      for (int j = k + 1; j <= n; ++j)
        if (W(j) <= delta) {
          i = j;
          delta = W(j);
        }
      break;
    }
    // Convergence at row i: deflate and store the eigenvalue at k.
    if (i < n) BD(i + 1) = BD(i) * f / qp;
    const int32_t tag = IND(i);
    for (int j = i - 1; j >= k; --j) {
      W(j + 1) = W(j) - s;
      BD(j + 1) = BD(j);
      IND(j + 1) = IND(j);
    }
    W(k) = tot;
    err += std::fabs(delta);
    BD(k) = err;
    IND(k) = tag;
  }
  tolerance = t;
  if (!find_smallest) {
    E2(1) = 2.0;
    for (int i = 1; i <= n; ++i) W(i) = -W(i);
  }
}

}  // namespace TNVL_EisPack
