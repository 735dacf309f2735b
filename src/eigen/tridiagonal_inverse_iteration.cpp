// Eigenvectors of a symmetric tridiagonal matrix for given eigenvalues by
// inverse iteration on each unreduced submatrix, with close eigenvalues
// grouped, coincident ones perturbed apart and the vectors of a group made
// orthogonal to one another.
#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::Vec1;
using detail::View;

void TINVIT(int32_t n, const double* d_, const double* e_, const double* e2_, int32_t m,
            const double* w_, const int32_t* ind_, double* z_, int32_t& error_code) {
  error_code = 0;
  if (m <= 0) return;
  if (m > n) {
    // More vectors than the matrix has eigenvalues: nothing is computed.
    error_code = m;
    return;
  }
  const Vec1 D(d_), E(e_), E2(e2_), W(w_);
  const Vec1 IND(ind_);
  const View Z(z_, n);
  // Every column starts at zero, so a tag that matches no submatrix leaves a
  // zero column (reported below) rather than unwritten storage.
  for (int r = 1; r <= m; ++r)
    for (int i = 1; i <= n; ++i) Z(i, r) = 0.0;
  std::vector<char> written(m, 0);
  detail::Shifted_Tridiagonal_Factor lu(n);
  std::vector<double> y_(n);
  const Vec1 y(y_.data());
  const double order = 1.0 - E2(1);

  int q = 0;
  int tag = 0;
  while (q < n) {
    const int p = q + 1;
    for (q = p; q < n && E2(q + 1) != 0.0; ++q) {
    }
    ++tag;
    const int k = q - p + 1;
    int s = 0;
    int group = 0;
    double eps2 = 0.0, eps3 = 0.0, eps4 = 0.0, u0 = 0.0, x0 = 0.0;
    for (int r = 1; r <= m; ++r) {
      if (IND(r) != tag) continue;
      written[r - 1] = 1;
      double x = W(r);
      double scale = 1.0;
      if (s == 0) {
        if (p == q) {
          y(p) = 1.0;
          Z(p, r) = 1.0;
          x0 = x;
          continue;
        }
        double norm = std::fabs(D(p));
        for (int i = p + 1; i <= q; ++i) norm = std::max(norm, std::fabs(D(i)) + std::fabs(E(i)));
        eps2 = 1.0e-3 * norm;
        eps3 = Machine_Epsilon * std::fabs(norm);
        eps4 = k * eps3;
        u0 = eps4 / std::sqrt(static_cast<double>(k));
        s = p;
        group = 0;
      } else if (std::fabs(x - x0) >= eps2) {
        group = 0;
      } else {
        ++group;
        if (order * (x - x0) <= 0.0) x = x0 + order * eps3;
      }
      // T - xI = L U with row interchanges; the start vector counts as
      // already eliminated.
      for (int i = p; i <= q; ++i) y(i) = u0;
      lu.factor(d_, e_, p, q, x, eps3);

      bool grown = false;
      for (int solves = 1;; ++solves) {
        lu.solve_upper(p, q, y_.data());
        // Orthogonalise against the earlier vectors of the group.
        int j = r;
        for (int member = 0; member < group; ++member) {
          do {
            --j;
          } while (IND(j) != tag);
          double t = 0.0;
          for (int i = p; i <= q; ++i) t += y(i) * Z(i, j);
          for (int i = p; i <= q; ++i) y(i) -= t * Z(i, j);
        }
        double size = 0.0;
        for (int i = p; i <= q; ++i) size += std::fabs(y(i));
        // A non-finite iterate counts as not grown.
        if (size >= 1.0 && std::isfinite(size)) {
          double len = 0.0;
          for (int i = p; i <= q; ++i) len = HYPOT_ITER(len, y(i));
          scale = 1.0 / len;
          grown = true;
          break;
        }
        if (solves == 5) break;
        if (size == 0.0) {
          y(s) = eps4;
          if (++s > q) s = p;
        } else {
          const double f = eps4 / size;
          for (int i = p; i <= q; ++i) y(i) *= f;
        }
        lu.eliminate(e_, p, q, y_.data());
      }
      if (grown) {
        for (int i = p; i <= q; ++i) Z(i, r) = y(i) * scale;
      } else {
        error_code = -r;  // returned as a zero column
      }
      x0 = x;
    }
  }
  for (int r = 1; r <= m; ++r)
    if (!written[r - 1]) error_code = -r;
}

}  // namespace TNVL_EisPack
