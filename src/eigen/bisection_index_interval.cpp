// Eigenvalues of a symmetric tridiagonal matrix by Sturm-sequence
// bisection: by their indices (BISECT_INDEX) or in an interval together with
// their eigenvectors by inverse iteration (BISECT_INTERVAL).
#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::Vec1;
using detail::View;

namespace {

// The off-diagonal arrays are passed from index 2 on: their first entries couple to no earlier
// row, so whatever they hold does not matter here.
bool input_finite(int32_t n, const double* d, const double* e, const double* e2) {
  return detail::All_Finite(d, 1, n) && detail::All_Finite(e, 2, n) &&
         detail::All_Finite(e2, 2, n);
}

// e2(1) = 0, and e2(i) = 0 where |e(i)| is negligible against its two
// diagonal neighbours.
void mark_splits(int32_t n, const double* d_, const double* e_, double* e2_) {
  const Vec1 d(d_), e(e_);
  const Vec1 e2(e2_);
  e2(1) = 0.0;
  for (int32_t i = 2; i <= n; ++i) {
    const double s1 = std::fabs(d(i)) + std::fabs(d(i - 1));
    const double s2 = s1 + std::fabs(e(i));
    // The test is made in rounded arithmetic: e(i) counts as negligible when adding it leaves the
    // sum unchanged. With d = 1 and 1 and e(i) = 1e-17, s2 rounds to 2 and the matrix splits
    // before row i. The zero goes into e2, while e keeps its value.
    if (s2 <= s1) e2(i) = 0.0;
  }
}

// Rows p..q of the next submatrix after row q, with its Gerschgorin bounds,
// precision unit h and the default tolerance applied.
struct Submatrix {
  // Rows are 1-based and q is included. h starts as a unit for one row and is multiplied by the
  // order in ranks_in, so ranks_in must run once for each submatrix.
  int32_t p = 0, q = 0;
  double xl = 0, xh = 0, h = 0;
};

Submatrix next_submatrix(int32_t n, const double* d, const double* e, const double* e2,
                         int32_t previous_q, double& tolerance) {
  Submatrix s;
  s.p = previous_q + 1;
  detail::Block_Bounds(n, d, e, e2, s.p, s.q, s.xl, s.xh);
  s.h = Machine_Epsilon * std::max(std::fabs(s.xl), std::fabs(s.xh));
  // A default is stored with its sign reversed, so it still tests as not positive and is renewed
  // for the next submatrix from that one's own bounds. A positive tolerance from the caller stays
  // as it is. This is why the callers pass on the absolute value.
  if (tolerance <= 0.0) tolerance = -s.h;
  return s;
}

// Ranks m1..m2 of the submatrix lying in [L, U) after widening its bounds;
// false when there are none.
bool ranks_in(const double* d, const double* e, const double* e2, Submatrix& s, double lower,
              double upper, double& lb, double& ub, int32_t& m1, int32_t& m2) {
  s.h *= (s.q - s.p + 1);
  lb = std::max(lower, s.xl - s.h);
  ub = std::min(upper, s.xh + s.h);
  // Ranks follow from two counts: 2 below lb and 5 below ub give ranks 3..5, and equal counts give
  // m1 = m2 + 1, an empty range.
  m1 = detail::Sturm_Count(d, e, e2, s.p, s.q, lb) + 1;
  m2 = detail::Sturm_Count(d, e, e2, s.p, s.q, ub);
  return m1 <= m2;
}

}  // namespace

int32_t STURM_COUNT(const double* d, const double* e, const double* e2, const void* /*unused*/,
                    int32_t p, int32_t q, double x) {
  return detail::Sturm_Count(d, e, e2, p, q, x);
}

void BISECT_INDEX(int32_t n, double& tolerance, const double* d_, const double* e_, double* e2_,
                  double& lower, double& upper, int32_t m0, int32_t m, double* w, int32_t* ind,
                  int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  const int32_t stagnation = detail::Saturated_Code(3, n, 1);
  // The wanted indices must lie in 1..n: w and ind have m places.
  if (m0 < 1 || m < 1 || static_cast<int64_t>(m0) + m - 1 > n || !input_finite(n, d_, e_, e2_)) {
    // Bad indices and non-finite input share the code of a failed search for the lower end.
    // Nothing but error_code has been written at this point. The index sum is formed in 64 bits
    // because m0 + m could overflow 32.
    error_code = stagnation;
    return;
  }
  const Vec1 d(d_), e(e_);
  // Gerschgorin interval of the whole matrix, and the splitting test.
  double xl = d(1), xh = d(1);
  for (int32_t i = 1; i <= n; ++i) {
    // The first and last rows have one neighbour each, so e(1) and e(n + 1) are not read.
    const double ep = i == 1 ? 0.0 : std::fabs(e(i));
    const double en = i == n ? 0.0 : std::fabs(e(i + 1));
    xl = std::min(xl, d(i) - en - ep);
    xh = std::max(xh, d(i) + en + ep);
  }
  mark_splits(n, d_, e_, e2_);
  // The margin covers rounding in the bounds and, at the upper end, which is excluded from [L, U),
  // keeps an eigenvalue equal to xh inside.
  const double h0 = n * Machine_Epsilon * std::max(std::fabs(xl), std::fabs(xh));
  double L = xl - h0, U = xh + h0;
  double a = L, b = U;

  // An interval [L, U) holding exactly the indices m0..m0 + m - 1.
  const int32_t j1 = m0 - 1, j2 = m0 + m - 1;
  if (!(m0 == 1 && j2 == n)) {
    // Phase 1 looks for L and phase 2 for U. With m0 = 1 nothing has to lie below L, so the search
    // starts in phase 2.
    int phase = m0 > 1 ? 1 : 2;
    double previous = h0;
    for (;;) {
      const double x = a + (b - a) * 0.5;
      // A repeated midpoint means the bracket can shrink no further. This happens when eigenvalues
      // on both sides of a requested boundary coincide or nearly do, so that no x gives the exact
      // count. The caller gets back the ends reached so far.
      if (x == previous) {
        error_code = detail::Saturated_Code(3, n, phase);
        lower = L;
        upper = U;
        return;
      }
      previous = x;
      const int32_t s = detail::Sturm_Count(d_, e_, e2_, 1, n, x);
      const int32_t target = phase == 1 ? j1 : j2;
      if (s < target) {
        a = x;
      } else if (s > target) {
        b = x;
      } else if (phase == 1) {
        a = x;
        L = x;
        if (j2 == n) break;
        // Phase 1 has pulled b down towards L, so it is reset to the outer bound; a stays at L,
        // since U cannot lie below it.
        b = U;
        phase = 2;
      } else {
        U = x;
        break;
      }
    }
  }

  std::vector<double> low(n), up(n);
  int32_t found = 0, tag = 0, q = 0;
  while (q < n && found < m) {
    ++tag;
    Submatrix s = next_submatrix(n, d_, e_, e2_, q, tolerance);
    q = s.q;
    // An empty range, so a submatrix without wanted values merges nothing.
    int32_t m1 = 0, m2 = -1;
    if (s.p == s.q) {
      // A submatrix of one row has its diagonal element as eigenvalue. It is stored at index p,
      // where the range p..p finds it.
      if (L <= d(s.p) && d(s.p) < U) {
        m1 = m2 = s.p;
        up[s.p - 1] = d(s.p);
      }
    } else {
      double lb = 0, ub = 0;
      if (ranks_in(d_, e_, e2_, s, L, U, lb, ub, m1, m2))
        detail::Bisect_Ranks(d_, e_, e2_, s.p, s.q, m1, m2, lb, ub, std::fabs(tolerance),
                             low.data(), up.data());
    }
    if (m1 <= m2) found = detail::Merge_Block_Values(up.data(), m1, m2, tag, w, ind, found, m);
  }
  lower = L;
  upper = U;
}

void BISECT_INTERVAL(int32_t n, double& tolerance, const double* d_, const double* e_,
                     double* e2_, double lower, double upper, int32_t mm, int32_t& m, double* w_,
                     double* z_, int32_t& error_code) {
  error_code = 0;
  m = 0;
  if (n <= 0) return;
  const int32_t too_many = detail::Saturated_Code(3, n, 1);
  // A NaN bound is refused, but an infinite one passes and leaves that side open.
  if (!input_finite(n, d_, e_, e2_) || std::isnan(lower) || std::isnan(upper)) {
    error_code = too_many;
    return;
  }
  const Vec1 d(d_), e(e_);
  const Vec1 w(w_);
  const View Z(z_, n);
  mark_splits(n, d_, e_, e2_);
  m = detail::Sturm_Count(d_, e_, e2_, 1, n, upper) - detail::Sturm_Count(d_, e_, e2_, 1, n, lower);
  // m keeps the number counted, so on this error the caller can see how many places are needed.
  if (m > mm) {
    error_code = too_many;
    return;
  }
  std::vector<double> low_(n), up_(n), vec_(n);
  const Vec1 up(up_.data()), vec(vec_.data());
  detail::Shifted_Tridiagonal_Factor lu(n);
  // An eigenvector of a submatrix is zero outside rows p..q, so the whole column is cleared before
  // those rows are filled.
  auto clear_column = [&](int32_t r) { std::fill(Z.column(r), Z.column(r) + n, 0.0); };

  int32_t r = 0, q = 0;
  while (q < n) {
    if (r == m) return;
    Submatrix s = next_submatrix(n, d_, e_, e2_, q, tolerance);
    q = s.q;
    const int32_t p = s.p;
    if (p == q) {
      if (lower <= d(p) && d(p) < upper) {
        if (r == mm) {  // the submatrices yield more than were counted
          error_code = too_many;
          return;
        }
        ++r;
        clear_column(r);
        w(r) = d(p);
        Z(p, r) = 1.0;
      }
      continue;
    }
    double lb = 0, ub = 0;
    int32_t m1 = 0, m2 = 0;
    if (!ranks_in(d_, e_, e2_, s, lower, upper, lb, ub, m1, m2)) continue;
    detail::Bisect_Ranks(d_, e_, e2_, p, q, m1, m2, lb, ub, std::fabs(tolerance), low_.data(),
                         up_.data());

    // Inverse iteration for the values up(m1..m2).
    double norm = std::fabs(d(p));
    // e(p) is left out because it belongs to the coupling with the preceding submatrix.
    for (int32_t i = p + 1; i <= q; ++i) norm = std::max(norm, std::fabs(d(i)) + std::fabs(e(i)));
    const double group_distance = 0.001 * norm;
    const double eps3 = Machine_Epsilon * norm;
    const double nq = q - p + 1;
    const double eps4 = nq * eps3;
    // Equal components of this size give a start vector of Euclidean length eps4: for 4 rows each
    // is eps4 / 2.
    const double start = eps4 / std::sqrt(nq);
    int32_t group = 0;
    int32_t restart = p;
    double x0 = 0.0;
    for (int32_t k = m1; k <= m2; ++k) {
      if (r == mm) {
        error_code = too_many;
        return;
      }
      ++r;
      w(r) = up(k);
      double x = up(k);
      if (k > m1) {
        // group is the number of preceding columns to orthogonalise against. The -1 becomes 0 in
        // the next line and opens a new group; three close values in a row get 0, 1 and 2.
        if (x - x0 >= group_distance) group = -1;
        ++group;
        // Equal values would give the same factorisation, so the shift is moved up by eps3. w(r)
        // keeps the computed value.
        if (x <= x0) x = x0 + eps3;
      }
      // T - xI = L U with interchanges; the start vector counts as eliminated.
      for (int32_t i = p; i <= q; ++i) vec(i) = start;
      lu.factor(d_, e_, p, q, x, eps3);
      for (int32_t its = 1;; ++its) {
        lu.solve_upper(p, q, vec_.data());
        // Each projection is taken from the vector as already reduced by the earlier columns.
        // Without this, close eigenvalues would give nearly parallel vectors.
        for (int32_t j = r - group; j <= r - 1; ++j) {
          double c = 0.0;
          for (int32_t i = p; i <= q; ++i) c += vec(i) * Z(i, j);
          for (int32_t i = p; i <= q; ++i) vec(i) -= c * Z(i, j);
        }
        double t = 0.0;
        for (int32_t i = p; i <= q; ++i) t += std::fabs(vec(i));
        // Growth from about eps4 to a sum of at least 1 shows that x is close enough to an
        // eigenvalue for the vector to be accepted.
        if (t >= 1.0 && std::isfinite(t)) break;
        // After five solves without enough growth the code carries r; columns before r are
        // complete, and column r has not been written.
        if (its == 5) {
          error_code = detail::Saturated_Code(4, n, r);
          return;
        }
        // Orthogonalisation left nothing, so the next try starts from a single component, in a
        // different row each time.
        if (t == 0.0) {
          vec(restart) = eps4;
          if (++restart > q) restart = p;
        } else {
          // Scales the sum of absolute values back to eps4, so that the growth test means the same
          // on the next pass.
          const double f = eps4 / t;
          for (int32_t i = p; i <= q; ++i) vec(i) *= f;
        }
        lu.eliminate(e_, p, q, vec_.data());
      }
      double len = 0.0;
      for (int32_t i = p; i <= q; ++i) len = HYPOT_ITER(len, vec(i));
      clear_column(r);
      const double scale = 1.0 / len;
      for (int32_t i = p; i <= q; ++i) Z(i, r) = vec(i) * scale;
      // The shift actually used is kept, not w(r), so a run of equal values gets shifts eps3
      // apart.
      x0 = x;
    }
  }
}

}  // namespace TNVL_EisPack
