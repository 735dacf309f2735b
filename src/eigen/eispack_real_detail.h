// Internals of the real half of TNVL_EisPack beside those of eispack_detail.h.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace TNVL_EisPack::detail {

// k n + add for a code such as 20n, saturated at the int32 limits.
inline int32_t Saturated_Code(int64_t k, int64_t n, int64_t add = 0) {
  const int64_t v = k * n + add;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The Householder step of the symmetric reductions: p = A u / h in e(1..l)
// becomes q = p - (u.p / 2h) u, with u in d(1..l).
inline void Householder_Q_Vector(std::ptrdiff_t l, double* e, const double* d, double h) {
  double f = 0.0;
  for (std::ptrdiff_t j = 0; j < l; ++j) {
    e[j] /= h;
    f += e[j] * d[j];
  }
  const double hh = f / (h + h);
  for (std::ptrdiff_t j = 0; j < l; ++j) e[j] -= hh * d[j];
}

// T - xI over rows p..q of a symmetric tridiagonal matrix (d, e, indices
// from 1) factored by Gaussian elimination with row interchanges, for the
// inverse iterations: the multipliers of the unit lower factor and the
// diagonal and two superdiagonals of the upper one. A zero last pivot is
// replaced by eps3.
struct Shifted_Tridiagonal_Factor {
  std::vector<double> pivot, sup1, sup2, mult;  // indexed from 1 through [i - 1]
  explicit Shifted_Tridiagonal_Factor(std::size_t n) : pivot(n), sup1(n), sup2(n), mult(n) {}

  void factor(const double* d, const double* e, int32_t p, int32_t q, double x, double eps3) {
    double u = d[p - 1] - x;
    double v = p < q ? e[p] : 0.0;
    for (int32_t i = p + 1; i <= q; ++i) {
      const double ei = e[i - 1];
      if (std::fabs(ei) >= std::fabs(u)) {  // rows i - 1 and i exchanged
        const double t = u / ei;
        mult[i - 1] = t;
        pivot[i - 2] = ei;
        sup1[i - 2] = d[i - 1] - x;
        sup2[i - 2] = i < q ? e[i] : 0.0;
        u = v - t * sup1[i - 2];
        v = -t * sup2[i - 2];
      } else {
        const double t = ei / u;
        mult[i - 1] = t;
        pivot[i - 2] = u;
        sup1[i - 2] = v;
        sup2[i - 2] = 0.0;
        u = d[i - 1] - x - t * v;
        if (i < q) v = e[i];
      }
    }
    if (u == 0.0) u = eps3;
    pivot[q - 1] = u;
    sup1[q - 1] = 0.0;
    sup2[q - 1] = 0.0;
  }

  // y(p..q) := U^-1 y, terms beyond row q being zero.
  void solve_upper(int32_t p, int32_t q, double* y) const {
    double u = 0.0, v = 0.0;
    for (int32_t i = q; i >= p; --i) {
      y[i - 1] = (y[i - 1] - u * sup1[i - 1] - v * sup2[i - 1]) / pivot[i - 1];
      v = u;
      u = y[i - 1];
    }
  }

  // The stored elimination (interchanges and multipliers) applied to a new
  // right-hand side y(p..q). An interchange is recognised by pivot(i-1) = e(i).
  void eliminate(const double* e, int32_t p, int32_t q, double* y) const {
    for (int32_t i = p + 1; i <= q; ++i) {
      double w = y[i - 1];
      if (pivot[i - 2] == e[i - 1]) {
        w = y[i - 2];
        y[i - 2] = y[i - 1];
      }
      y[i - 1] = w - mult[i - 1] * y[i - 2];
    }
  }
};

}  // namespace TNVL_EisPack::detail
