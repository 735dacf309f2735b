// Elimination reduction of a real general matrix to upper Hessenberg form
// (RG_ELM_HESS), the use of its transformations on eigenvectors
// (RG_ELM_BACK, RG_ELM_ACCUM), and the back-transformation of a real
// balancing (RG_BALANCE_BACK).
#include <cmath>
#include <utility>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

// Gaussian elimination with row pivoting clears each column below its subdiagonal, leaving the
// multipliers in the cleared places of a and the pivot rows in interchange. RG_ELM_BACK replays
// that record on the vectors of the Hessenberg matrix, while RG_ELM_ACCUM builds the
// transformation itself for an iteration that starts from it. Both walk the steps backwards and
// need a and interchange as the reduction left them. RG_BALANCE_BACK comes last, because balancing
// was done first.
void RG_ELM_HESS(int32_t n, int32_t low, int32_t high, double* a_, int32_t* interchange) {
  const View<double> a(a_, n);
  for (int32_t i = 0; i < high; ++i) interchange[i] = 0;
  if (high - 1 <= low) return;
  for (int32_t m = low + 1; m <= high - 1; ++m) {
    // Pivot: the first largest magnitude of column m-1, rows m..high.
    double x = 0.0;
    int32_t r = m;
    for (int32_t j = m; j <= high; ++j)
      if (std::fabs(a(j, m - 1)) > std::fabs(x)) {
        x = a(j, m - 1);
        r = j;
      }
    interchange[m - 1] = r;
    if (r != m) {
      // Starting at column m-1 leaves the multipliers of earlier steps where they were stored, so
      // replaying must alternate multipliers and exchanges step by step.
      for (int32_t j = m - 1; j <= n; ++j) std::swap(a(r, j), a(m, j));
      for (int32_t j = 1; j <= high; ++j) std::swap(a(j, r), a(j, m));
    }
    // A zero pivot means the column is already clear, and going on would divide by zero.
    if (x == 0.0) continue;
    for (int32_t i = m + 1; i <= high; ++i) {
      double y = a(i, m - 1);
      if (y == 0.0) continue;
      y = y / x;
      a(i, m - 1) = y;
      for (int32_t j = m; j <= n; ++j) a(i, j) -= y * a(m, j);
      // The inverse operation on columns keeps the eigenvalues: with y = 0.5, row i loses half of
      // row m and column m gains half of column i.
      for (int32_t j = 1; j <= high; ++j) a(j, m) += y * a(j, i);
    }
  }
}

void RG_ELM_BACK(int32_t n, int32_t low, int32_t high, const double* a_,
                 const int32_t* interchange, int32_t n_vectors, double* z_) {
  if (n_vectors <= 0 || high - 1 < low + 1) return;
  const View<const double> a(a_, n);
  const View<double> z(z_, n);
  for (int32_t mp = high - 1; mp >= low + 1; --mp) {
    for (int32_t i = mp + 1; i <= high; ++i) {
      const double x = a(i, mp - 1);
      if (x == 0.0) continue;
      for (int32_t j = 1; j <= n_vectors; ++j) z(i, j) += x * z(mp, j);
    }
    const int32_t r = interchange[mp - 1];
    if (r != mp)
      for (int32_t j = 1; j <= n_vectors; ++j) std::swap(z(r, j), z(mp, j));
  }
}

void RG_ELM_ACCUM(int32_t n, int32_t low, int32_t high, const double* a_,
                  const int32_t* interchange, double* z_) {
  const View<const double> a(a_, n);
  const View<double> z(z_, n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) z(i, j) = i == j ? 1.0 : 0.0;
  if (high - low - 1 < 1) return;
  for (int32_t mp = high - 1; mp >= low + 1; --mp) {
    for (int32_t i = mp + 1; i <= high; ++i) z(i, mp) = a(i, mp - 1);
    const int32_t r = interchange[mp - 1];
    if (r == mp) continue;
    // Row mp is still a unit row here, so the exchange reduces to a copy and a reset. With mp = 2,
    // r = 3, high = 3 and multiplier y, row 2 becomes (0, y, 1) and row 3 becomes (0, 1, 0).
    for (int32_t j = mp; j <= high; ++j) z(mp, j) = z(r, j);
    z(r, mp) = 1.0;
    for (int32_t j = mp + 1; j <= high; ++j) z(r, j) = 0.0;
  }
}

void RG_BALANCE_BACK(int32_t n, int32_t low, int32_t high, const double* scale,
                     int32_t n_vectors, double* z_) {
  if (n_vectors <= 0) return;
  const View<double> z(z_, n);
  if (high > low)
    for (int32_t i = low; i <= high; ++i)
      for (int32_t j = 1; j <= n_vectors; ++j) z(i, j) *= scale[i - 1];
  // The exchanges in reverse: rows low-1 down to 1, then high+1 up to n.
  for (int32_t ii = 1; ii <= n; ++ii) {
    if (ii >= low && ii <= high) continue;
    // With low = 4, ii = 1, 2, 3 gives i = 3, 2, 1.
    const int32_t i = ii < low ? low - ii : ii;
    const double recorded = std::trunc(scale[i - 1]);
    // The negated test also rejects NaN, and it must precede the cast, which is undefined for
    // values outside int32_t.
    if (!(recorded >= 1.0 && recorded <= n)) continue;  // not a row index
    const int32_t k = static_cast<int32_t>(recorded);
    if (k != i)
      for (int32_t j = 1; j <= n_vectors; ++j) std::swap(z(i, j), z(k, j));
  }
}

}  // namespace TNVL_EisPack
