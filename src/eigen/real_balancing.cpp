// Balancing of a real general matrix: rows and columns that isolate an
// eigenvalue are permuted to the bottom and the left, and the rows and
// columns of the remaining block lo..hi are scaled by powers of 16 until
// the off-diagonal norms of each row and its column are comparable.
#include <cmath>
#include <utility>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::View;
using detail::Vec1;


namespace {

constexpr double radix = 16.0;
constexpr double radix_squared = 256.0;

// Exchanges columns j and m over rows 1..hi, then rows j and m over columns
// first_column..n.
template <typename M>
void exchange(const M& A, int32_t n, int j, int m, int hi, int first_column) {
  if (j == m) return;
  for (int i = 1; i <= hi; ++i) std::swap(A(i, j), A(i, m));
  for (int i = first_column; i <= n; ++i) std::swap(A(j, i), A(m, i));
}

}  // namespace

void BALANCE_MATRIX(int32_t n, double* a_, int32_t& lo, int32_t& hi, double* d_) {
  lo = 1;
  hi = n;
  if (n < 1) return;
  const auto A = View(a_, n);
  const auto D = Vec1(d_);

  // Rows isolating an eigenvalue go to the bottom.
  for (bool found = true; found;) {
    found = false;
    for (int j = hi; j >= 1; --j) {
      bool isolated = true;
      for (int i = 1; i <= hi && isolated; ++i) isolated = i == j || A(j, i) == 0.0;
      if (!isolated) continue;
      D(hi) = j;
      exchange(A, n, j, hi, hi, 1);
      if (hi == 1) return;  // lo = hi = 1: nothing left to balance
      --hi;
      found = true;
      break;
    }
  }
  // Columns isolating an eigenvalue go to the left.
  for (bool found = true; found;) {
    found = false;
    for (int j = lo; j <= hi; ++j) {
      bool isolated = true;
      for (int i = lo; i <= hi && isolated; ++i) isolated = i == j || A(i, j) == 0.0;
      if (!isolated) continue;
      D(lo) = j;
      exchange(A, n, j, lo, hi, lo);
      ++lo;
      if (lo > hi) return;
      found = true;
      break;
    }
  }
  for (int i = lo; i <= hi; ++i) D(i) = 1.0;

  // Scaling sweeps until one changes nothing. A row whose norms, their
  // scaled values or the factor are not finite is left alone, so an
  // infinite or extreme entry cannot keep the power search going forever.
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = lo; i <= hi; ++i) {
      double c = 0.0;
      double r = 0.0;
      for (int j = lo; j <= hi; ++j) {
        if (j == i) continue;
        c += std::fabs(A(j, i));
        r += std::fabs(A(i, j));
      }
      if (c == 0.0 || r == 0.0) continue;
      if (!std::isfinite(c) || !std::isfinite(r)) continue;
      const double s = c + r;
      double f = 1.0;
      bool finite = true;
      const double g_low = r / radix;
      while (finite && c < g_low) {
        f *= radix;
        c *= radix_squared;
        finite = std::isfinite(c) && std::isfinite(f);
      }
      const double g_high = r * radix;
      while (finite && c >= g_high) {
        f /= radix;
        c /= radix_squared;
        finite = f != 0.0 && std::isfinite(1.0 / f);
      }
      if (!finite) continue;
      if ((c + r) / f < 0.95 * s) {
        const double g = 1.0 / f;
        D(i) *= f;
        changed = true;
        for (int j = lo; j <= n; ++j) A(i, j) *= g;
        for (int j = 1; j <= hi; ++j) A(j, i) *= f;
      }
    }
  }
}

}  // namespace TNVL_EisPack
