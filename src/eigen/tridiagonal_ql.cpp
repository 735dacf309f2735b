// QL iterations on symmetric tridiagonal matrices: TQL2 (explicit shifts,
// with vectors), TQLRAT (rational QL on the squared subdiagonal) and IMTQLV
// (implicit shifts, with block numbers), and the sweeps they share with the
// module's other QL solvers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::Sign_Of;
using detail::View;

namespace detail {

// Finds the eigenvalues one position l at a time; returns 0, or the l whose iteration limit ran
// out. e(i) must couple rows i and i + 1, with e(n) = 0. Shifts are subtracted from the remaining
// diagonal and summed in f, so a converged d(l) needs f added back. Sorted insertion moves only d,
// so a caller passing z must sort values and columns together afterwards.
int32_t Explicit_QL(int32_t n, double* d_, double* e_, double* z_, bool insert_sorted) {
  const Vec1<double> d(d_), e(e_);
  const int32_t limit = Per_Value_Limit();
  double f = 0.0;
  double t = 0.0;
  for (int32_t l = 1; l <= n; ++l) {
    int32_t j = 0;
    t = std::max(t, std::fabs(d(l)) + std::fabs(e(l)));
    int32_t m = l;
    while (m < n && t + std::fabs(e(m)) != t) ++m;
    if (m != l) {
      do {
        if (j == limit) return l;
        ++j;
        // Shift: the eigenvalue of the leading 2 x 2 block nearer to d(l).
        double g = d(l);
        // For d = (3, 6), e = 2: p = 0.75, r = 1.25, q = 2, so d(l) = 1, d(l + 1) = 4 and the
        // shift h is 2, an eigenvalue of that block (the other is 7). Both entries are already
        // shifted, hence the loop below starts at l + 2.
        double p = (d(l + 1) - g) / (2.0 * e(l));
        double r = HYPOT_ITER(p, 1.0);
        const double q = p + Sign_Of(r, p);
        d(l) = e(l) / q;
        d(l + 1) = e(l) * q;
        const double dl1 = d(l + 1);
        double h = g - d(l);
        for (int32_t i = l + 2; i <= n; ++i) d(i) -= h;
        f += h;
        // QL sweep from row m up to row l.
        p = d(m);
        double c = 1.0, c2 = 1.0, c3 = 1.0, s = 0.0, s2 = 0.0;
        const double el1 = e(l + 1);
        for (int32_t i = m - 1; i >= l; --i) {
          // The cosines of the two previous steps and the previous sine are kept because the
          // closing formula for e(l) needs them, along with el1 and dl1 saved before the sweep
          // overwrites them.
          c3 = c2;
          c2 = c;
          s2 = s;
          g = c * e(i);
          h = c * p;
          r = HYPOT_ITER(p, e(i));
          e(i + 1) = s * r;
          s = e(i) / r;
          c = p / r;
          p = c * d(i) - s * g;
          d(i + 1) = h + s * (c * g + s * d(i));
          if (z_ != nullptr) {
            // Columns i and i + 1 of z, each n long, take the same rotation; the offset is widened
            // before multiplying, since (i - 1) * n can exceed 32 bits.
            double* zi = z_ + static_cast<std::ptrdiff_t>(i - 1) * n;
            double* zi1 = zi + n;
            for (int32_t k = 0; k < n; ++k) {
              const double u = zi1[k];
              const double v = zi[k];
              zi1[k] = s * v + c * u;
              zi[k] = c * v - s * u;
            }
          }
        }
        p = -s * s2 * c3 * el1 * e(l) / dl1;
        e(l) = s * p;
        d(l) = c * p;
      } while (t + std::fabs(e(l)) > t);
    }
    const double value = d(l) + f;
    if (!insert_sorted) {
      d(l) = value;
      continue;
    }
    int32_t i = l;
    while (i >= 2 && value < d(i - 1)) {
      d(i) = d(i - 1);
      --i;
    }
    d(i) = value;
  }
  return 0;
}

// Does one implicit-shift sweep over rows l..m, applying the rotations to z if given. It needs m >
// l and a nonzero e(l), which it divides by. The shift enters only through the starting g, so
// unlike in Explicit_QL nothing has to be added back. A false return still leaves e(m) = 0 and
// usable data, so callers just repeat their split search.
bool Implicit_QL_Sweep(int32_t n, int32_t l, int32_t m, double* w_, double* e_, double* z_) {
  const Vec1<double> w(w_), e(e_);
  double p = w(l);
  double g = (w(l + 1) - p) / (2.0 * e(l));
  double r = HYPOT_ITER(g, 1.0);
  g = (w(m) - p) + e(l) / (g + Sign_Of(r, g));
  double s = 1.0, c = 1.0;
  p = 0.0;
  for (int32_t i = m - 1; i >= l; --i) {
    const double f = s * e(i);
    const double b = c * e(i);
    r = HYPOT_ITER(f, g);
    e(i + 1) = r;
    if (r == 0.0) {  // the radius underflowed: recover and search again
      w(i + 1) -= p;
      e(m) = 0.0;
      return false;
    }
    s = f / r;
    c = g / r;
    g = w(i + 1) - p;
    r = (w(i) - g) * s + 2.0 * c * b;
    p = s * r;
    w(i + 1) = g + p;
    g = c * r - b;
    if (z_ != nullptr) {
      double* zi = z_ + static_cast<std::ptrdiff_t>(i - 1) * n;
      double* zi1 = zi + n;
      for (int32_t k = 0; k < n; ++k) {
        const double u = zi1[k];
        zi1[k] = s * zi[k] + c * u;
        zi[k] = c * zi[k] - s * u;
      }
    }
  }
  // p still holds the correction owed to the last diagonal entry; e(m), used as scratch by the
  // first rotation, is cleared to keep the block separate.
  w(l) -= p;
  e(l) = g;
  e(m) = 0.0;
  return true;
}

}  // namespace detail

// Replaces d by the ascending eigenvalues and multiplies the rotations into z, whose columns
// follow the sort. The contents of z on entry therefore matter: with the identity it ends as the
// eigenvectors of T, with the Z of SYM_TRIDIAG_V as those of the full matrix.
void TQL2(int32_t n, double* d, double* e, double* z, int32_t& error_code) {
  error_code = 0;
  if (n <= 1) return;
  const std::ptrdiff_t nn = static_cast<std::ptrdiff_t>(n) * n;
  if (!detail::All_Finite(d, 1, n) || !detail::All_Finite(e, 2, n) ||
      !std::all_of(z, z + nn, [](double v) { return std::isfinite(v); })) {
    error_code = 1;
    return;
  }
  // On entry e(i) couples rows i - 1 and i and e(1) is unused; the kernel expects the coupling one
  // place lower.
  for (int32_t i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0.0;
  error_code = detail::Explicit_QL(n, d, e, z, false);
  // On failure d and z stay unsorted, with the first error_code - 1 values found.
  if (error_code != 0) return;
  // Selection sort; only a strictly smaller value moves the minimum.
  for (int32_t i = 0; i < n - 1; ++i) {
    int32_t k = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (d[j] < d[k]) k = j;
    if (k != i) {
      std::swap(d[i], d[k]);
      std::swap_ranges(z + static_cast<std::ptrdiff_t>(i) * n,
                       z + static_cast<std::ptrdiff_t>(i + 1) * n,
                       z + static_cast<std::ptrdiff_t>(k) * n);
    }
  }
}

// Works on squared subdiagonals throughout, so its rotations need no square roots; only the shift
// does. Values are inserted in ascending order as they converge, and e2 is destroyed.
void TQLRAT(int32_t n, double* d_, double* e2_, int32_t& error_code) {
  error_code = 0;
  if (n <= 1) return;
  if (!detail::All_Finite(d_, 1, n) || !detail::All_Finite(e2_, 2, n)) {
    error_code = 1;
    return;
  }
  const detail::Vec1<double> d(d_), e2(e2_);
  const int32_t limit = detail::Per_Value_Limit();
  for (int32_t i = 2; i <= n; ++i) e2(i - 1) = e2(i);
  e2(n) = 0.0;
  double f = 0.0, t = 0.0, b = 0.0, c = 0.0;
  for (int32_t l = 1; l <= n; ++l) {
    int32_t j = 0;
    double h = std::fabs(d(l)) + std::sqrt(e2(l));
    if (h >= t) {
      t = h;
      // b is the negligible size for an element, and c its square, because it is compared with
      // squared elements.
      b = Machine_Epsilon * t;
      c = b * b;
    }
    int32_t m = l;
    while (m < n && e2(m) > c) ++m;
    if (m != l) {
      for (;;) {
        if (j == limit) {
          error_code = l;
          return;
        }
        ++j;
        // Shift.
        double s = std::sqrt(e2(l));
        double g = d(l);
        double p = (d(l + 1) - g) / (2.0 * s);
        double r = HYPOT_ITER(p, 1.0);
        d(l) = s / (p + Sign_Of(r, p));
        h = g - d(l);
        // Starts at l + 1, not l + 2 as in Explicit_QL, because here only d(l) has been replaced
        // by its shifted value.
        for (int32_t i = l + 1; i <= n; ++i) d(i) -= h;
        f += h;
        // Rational QL sweep.
        g = d(m);
        // A zero g would be divided by in the sweep, so the tiny b takes its place.
        if (g == 0.0) g = b;
        h = g;
        s = 0.0;
        for (int32_t i = m - 1; i >= l; --i) {
          p = g * h;
          r = p + e2(i);
          e2(i + 1) = s * r;
          s = e2(i) / r;
          d(i + 1) = h + s * (h + d(i));
          g = d(i) - e2(i) / g;
          if (g == 0.0) g = b;
          h = g * p / r;
        }
        d(l) = h;
        const double x = s * g;
        // Convergence test, guarded against underflow.
        if (h == 0.0 || std::fabs(x) <= std::fabs(c / h)) {
          e2(l) = x;
          break;
        }
        // The new square is h * x; the test above compares x with c / h so that the product cannot
        // underflow before it is judged.
        e2(l) = h * x;
        if (e2(l) == 0.0) break;
      }
    }
    const double value = d(l) + f;
    int32_t i = l;
    while (i >= 2 && value < d(i - 1)) {
      d(i) = d(i - 1);
      --i;
    }
    d(i) = value;
  }
}

// Leaves d and e intact by iterating on copies, and returns ascending values with the number of
// the block each came from. e2 is changed: zeros mark the splits found, as TINVIT expects.
void IMTQLV(int32_t n, const double* d, const double* e, double* e2_, double* w_,
            int32_t* block_index_, int32_t& error_code) {
  error_code = 0;
  if (n < 1) return;
  if (!detail::All_Finite(d, 1, n) || !detail::All_Finite(e, 2, n) ||
      !detail::All_Finite(e2_, 2, n)) {
    error_code = 1;
    return;
  }
  const detail::Vec1<double> e2(e2_), w(w_);
  const detail::Vec1<int32_t> block_index(block_index_);
  const int32_t limit = detail::Per_Value_Limit();
  std::vector<double> work(n);
  const detail::Vec1<double> work_e(work.data());
  std::copy(d, d + n, w_);
  for (int32_t i = 1; i < n; ++i) work_e(i) = e[i];
  work_e(n) = 0.0;
  e2(1) = 0.0;
  int32_t last_split = 0, blocks_seen = 0;
  for (int32_t l = 1; l <= n; ++l) {
    int32_t j = 0;
    for (;;) {
      // Split search: a negligible subdiagonal element (recorded once per
      // position) or a zero square (a boundary given on entry).
      int32_t m = l;
      bool zero_square = false;
      for (; m < n; ++m) {
        const double tst1 = std::fabs(w(m)) + std::fabs(w(m + 1));
        if (tst1 + std::fabs(work_e(m)) == tst1) break;
        if (e2(m + 1) == 0.0) {
          zero_square = true;
          break;
        }
      }
      // Each split must be counted once though the search repeats. After a sweep e(m) is 0, so the
      // same place then stops at the negligible test and last_split keeps it from counting again.
      // With n = 3 and only e2(2) = 0, row 1 is block 1 and rows 2 and 3 are block 2.
      if (zero_square) {
        last_split = m;
        ++blocks_seen;
      } else if (m > last_split) {
        if (m != n) e2(m + 1) = 0.0;
        last_split = m;
        ++blocks_seen;
      }
      if (m == l) break;
      if (j == limit) {
        error_code = l;
        return;
      }
      ++j;
      detail::Implicit_QL_Sweep(n, l, m, w_, work.data(), nullptr);
    }
    const double p = w(l);
    int32_t i = l;
    while (i >= 2 && p < w(i - 1)) {
      w(i) = w(i - 1);
      // The block number travels with its value, or the sorted list would point to wrong
      // submatrices.
      block_index(i) = block_index(i - 1);
      --i;
    }
    w(i) = p;
    block_index(i) = blocks_seen;
  }
}

}  // namespace TNVL_EisPack
