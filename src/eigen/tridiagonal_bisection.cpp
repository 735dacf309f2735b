// Eigenvalues of a symmetric tridiagonal matrix in an interval by bisection
// on Sturm counts (RST_BISECT), and the counting, bounding, bisection and
// merging steps it shares with the module's other bisection routines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

namespace detail {

// Runs the pivot recurrence of T - xI over rows p..q; each negative pivot u stands for one
// eigenvalue below x. The count starts at p - 1, so the result is a rank in the numbering of the
// whole matrix and can index its arrays directly. e2 at row p must be 0, or the row before the
// block would leak into the first pivot.
int32_t Sturm_Count(const double* d, const double* e, const double* e2, int32_t p, int32_t q,
                    double x) {
  int32_t s = p - 1;
  double u = 1.0;
  for (int32_t i = p; i <= q; ++i) {
    double v;
    // A zero pivot would divide by zero, so |e| * 2^52 stands in for the quotient. With d = (2,
    // 2), e = 1 and x = 2 the first pivot is 0 and uncounted, the second is about -2^52 and
    // counted: one of the eigenvalues 1 and 3 lies below 2.
    if (u == 0.0)
      v = e2[i - 1] == 0.0 ? 0.0 : std::fabs(e[i - 1]) * 0x1p52;
    else
      v = e2[i - 1] / u;
    u = (d[i - 1] - x) - v;
    if (u < 0.0) ++s;
  }
  return s;
}

// Finds the end q of the block starting at p, the first row whose next e2 is 0 or row n, and
// bounds its eigenvalues by Gershgorin discs. For d = (2, 2), e = 1 both rows give 2 - 1 and 2 +
// 1, so the bounds are 1 and 3.
void Block_Bounds(int32_t n, const double* d, const double* e, const double* e2, int32_t p,
                  int32_t& q, double& lower, double& upper) {
  lower = upper = d[p - 1];
  double prev = 0.0;
  for (q = p;; ++q) {
    const double en = q < n ? std::fabs(e[q]) : 0.0;
    const double next_square = q < n ? e2[q] : 0.0;
    lower = std::min(lower, (d[q - 1] - en) - prev);
    upper = std::max(upper, (d[q - 1] + en) + prev);
    if (next_square == 0.0) return;
    prev = en;
  }
}

// Bisects for ranks m1..m2 from the highest down and leaves the values in upper_bounds, indexed by
// rank. Every count taken for one rank also tightens the brackets of lower ones, so later ranks
// start from narrower intervals.
void Bisect_Ranks(const double* d, const double* e, const double* e2, int32_t p, int32_t q,
                  int32_t m1, int32_t m2, double lb, double ub, double tol,
                  double* lower_bounds, double* upper_bounds) {
  // Halving a finite interval reaches adjacent doubles in fewer steps.
  constexpr int max_halvings = 4096;
  const Vec1<double> low(lower_bounds), up(upper_bounds);
  for (int32_t i = m1; i <= m2; ++i) {
    up(i) = ub;
    low(i) = lb;
  }
  double x0 = ub;
  for (int32_t k = m2; k >= m1; --k) {
    double xu = lb;
    // A lower bound of a smaller rank holds for rank k too, so the nearest one already raised
    // above lb is taken.
    for (int32_t i = k; i >= m1; --i)
      if (low(i) > lb) {
        xu = low(i);
        break;
      }
    x0 = std::min(x0, up(k));
    double x1 = 0.0;
    for (int step = 0; step < max_halvings; ++step) {
      x1 = (xu + x0) * 0.5;
      if (x0 - xu <= tol) break;
      // Stops once the width vanishes in rounding beside the end points, however small tol is.
      const double tst1 = 2.0 * (std::fabs(xu) + std::fabs(x0));
      if (tst1 + (x0 - xu) == tst1) break;
      const int32_t s = Sturm_Count(d, e, e2, p, q, x1);
      if (s >= k) {
        x0 = x1;
      } else {
        xu = x1;
        // Only s values lie below x1, so rank s + 1 is at or above it and rank s below it. With s
        // < m1 there is no rank s in the range to update, and the bound goes to m1.
        if (s < m1) {
          low(m1) = x1;
        } else {
          low(s + 1) = x1;
          up(s) = std::min(up(s), x1);
        }
      }
    }
    up(k) = x1;
  }
}

// Inserts values m1..m2 into the ascending w with their block number. pos only moves forward,
// which relies on the values coming in ascending order; equal values go after those already
// stored.
int32_t Merge_Block_Values(const double* values, int32_t m1, int32_t m2, int32_t block,
                           double* w_, int32_t* block_index_, int32_t found, int32_t capacity) {
  const Vec1<double> w(w_);
  const Vec1<int32_t> index(block_index_);
  int32_t pos = 1;
  for (int32_t k = m1; k <= m2; ++k) {
    const double x = values[k - 1];
    while (pos <= found && w(pos) <= x) ++pos;
    if (pos > capacity) break;  // this value and the larger ones find no place
    // When w is full the shift starts at capacity - 1 and the largest entry drops out: 3 put into
    // (1, 2, 4) with capacity 3 gives (1, 2, 3).
    for (int32_t i = std::min(found, capacity - 1); i >= pos; --i) {
      w(i + 1) = w(i);
      index(i + 1) = index(i);
    }
    w(pos) = x;
    index(pos) = block;
    found = std::min(found + 1, capacity);
    ++pos;
  }
  return found;
}

}  // namespace detail

void RST_BISECT(int32_t n, double& tolerance, const double* d, const double* e, double* e2,
                double lower, double upper, int32_t max_found, int32_t& n_found, double* w,
                int32_t* block_index, int32_t& error_code) {
  error_code = 0;
  n_found = 0;
  if (n < 1) return;
  if (!detail::All_Finite(d, 1, n) || !detail::All_Finite(e, 2, n) ||
      !detail::All_Finite(e2, 2, n) || std::isnan(lower) || std::isnan(upper)) {
    error_code = 3 * n + 1;
    return;
  }
  // Splits where a subdiagonal element is negligible beside its diagonal.
  e2[0] = 0.0;
  for (int32_t i = 2; i <= n; ++i) {
    const double tst1 = std::fabs(d[i - 2]) + std::fabs(d[i - 1]);
    if (!(tst1 + std::fabs(e[i - 1]) > tst1)) e2[i - 1] = 0.0;
  }
  // Sturm counts are strict, so the difference counts eigenvalues in the half-open interval from
  // lower up to but excluding upper. If it exceeds max_found, the caller gets that count with the
  // error code and w is not written.
  const int32_t above = detail::Sturm_Count(d, e, e2, 1, n, upper);
  n_found = above - detail::Sturm_Count(d, e, e2, 1, n, lower);
  if (n_found > max_found) {
    error_code = 3 * n + 1;
    return;
  }
  std::vector<double> lower_bounds(n), upper_bounds(n);
  int32_t yielded = 0, stored = 0, q = 0, blocks_seen = 0;
  while (yielded != n_found) {
    // Blocks without a value in the interval are counted too, which keeps the numbers in step with
    // the tags TINVIT derives from the same zeros of e2.
    ++blocks_seen;
    const int32_t p = q + 1;
    double xu, x0;
    detail::Block_Bounds(n, d, e, e2, p, q, xu, x0);
    const double eps = Machine_Epsilon * std::max(std::fabs(xu), std::fabs(x0));
    // The negative sign keeps a default tolerance recognisable, so the next block replaces it with
    // its own; the bisection takes the absolute value.
    if (tolerance <= 0.0) tolerance = -eps;
    int32_t m1 = 0, m2 = -1;
    if (p == q) {
      if (lower <= d[p - 1] && d[p - 1] < upper) {
        upper_bounds[p - 1] = d[p - 1];
        m1 = m2 = p;
      }
    } else {
      // Widens the Gershgorin bounds by the rounding error so that an eigenvalue on their edge is
      // not lost.
      const double t = (q - p + 1) * eps;
      const double lb = std::max(lower, xu - t);
      const double ub = std::min(upper, x0 + t);
      m1 = detail::Sturm_Count(d, e, e2, p, q, lb) + 1;
      m2 = detail::Sturm_Count(d, e, e2, p, q, ub);
      if (m1 <= m2)
        detail::Bisect_Ranks(d, e, e2, p, q, m1, m2, lb, ub, std::fabs(tolerance),
                             lower_bounds.data(), upper_bounds.data());
    }
    if (m1 <= m2) {
      stored = detail::Merge_Block_Values(upper_bounds.data(), m1, m2, blocks_seen, w,
                                          block_index, stored, max_found);
      yielded += m2 - m1 + 1;
    }
    if (q >= n) break;
  }
  // Rounding in the Sturm counts can make the blocks yield another number of
  // values than the whole-matrix count: report the values actually stored.
  if (n_found >= 0 && yielded != n_found) n_found = stored;
}

}  // namespace TNVL_EisPack
