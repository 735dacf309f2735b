// The singular value decomposition A = U diag(w) V^T by Householder
// bidiagonalisation and shifted QR iteration with Givens rotations
// (Golub-Reinsch), and MINFIT, which runs the same method with U^T applied
// to right-hand sides instead of forming U and V returned in place of A.
#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::Sign_Of;
using detail::Vec1;
using detail::View;

namespace {

// Where the method reads and writes. SVD works in a copy U of A and forms
// V when asked; MINFIT works in A itself, forms V in A's rows 1..n and
// applies the left transformations to the p columns of B.
struct Svd_Work {
  int32_t m, n;
  View<double> u;              // the working matrix, m (or more) rows
  View<double>* v;             // V, or null
  bool accumulate_u;           // SVD with U wanted: left rotations to U's columns
  View<double>* b;             // MINFIT's right-hand sides, or null
  int32_t p;                   // their number
  bool minfit;                 // MINFIT's formulas and sign rule
};

using detail::reflection_g;

// Householder reduction to upper bidiagonal form: w the diagonal, e the
// superdiagonal (e(1) = 0); returns the norm estimate max |w(i)| + |e(i)|.
double bidiagonalise(const Svd_Work& s_, const Vec1<double>& w, const Vec1<double>& e) {
  const int32_t m = s_.m, n = s_.n;
  const View<double>& U = s_.u;
  double g = 0.0, scale = 0.0, x = 0.0;
  std::vector<double> row_sums(std::max(m, 0));
  for (int i = 1; i <= n; ++i) {
    const int l = i + 1;
    e(i) = scale * g;
    g = 0.0;
    scale = 0.0;
    double s = 0.0;
    if (i <= m) {
      double* ui = U.column(i);
      for (int k = i; k <= m; ++k) scale += std::fabs(ui[k - 1]);
      if (scale != 0.0) {
        for (int k = i; k <= m; ++k) {
          ui[k - 1] /= scale;
          s += ui[k - 1] * ui[k - 1];
        }
        const double f = ui[i - 1];
        g = reflection_g(f, s);
        const double h = f * g - s;
        ui[i - 1] = f - g;
        if (!s_.minfit) {
          if (i != n) {
#pragma omp parallel for schedule(static) if (detail::Fork(n - i, m - i + 1))
            for (int j = l; j <= n; ++j) {
              double* uj = U.column(j);
              double sj = 0.0;
              for (int k = i; k <= m; ++k) sj += ui[k - 1] * uj[k - 1];
              for (int k = i; k <= m; ++k) uj[k - 1] += (sj * ui[k - 1]) / h;
            }
          }
        } else {
          for (int j = l; j <= n; ++j) {
            double* uj = U.column(j);
            double sj = 0.0;
            for (int k = i; k <= m; ++k) sj += ui[k - 1] * uj[k - 1];
            const double f2 = sj / h;
            for (int k = i; k <= m; ++k) uj[k - 1] += f2 * ui[k - 1];
          }
          const View<double>& B = *s_.b;
#pragma omp parallel for schedule(static) if (detail::Fork(s_.p, m - i + 1))
          for (int j = 1; j <= s_.p; ++j) {
            double* bj = B.column(j);
            double sj = 0.0;
            for (int k = i; k <= m; ++k) sj += ui[k - 1] * bj[k - 1];
            for (int k = i; k <= m; ++k) bj[k - 1] += (sj * ui[k - 1]) / h;
          }
        }
        for (int k = i; k <= m; ++k) ui[k - 1] *= scale;
      }
    }
    w(i) = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(U(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          U(i, k) /= scale;
          s += U(i, k) * U(i, k);
        }
        const double f = U(i, l);
        g = reflection_g(f, s);
        const double h = f * g - s;
        U(i, l) = f - g;
        for (int k = l; k <= n; ++k) e(k) = U(i, k) / h;
        if (i != m) {
          // Rows l..m: each row's sum runs over k in increasing order, as a
          // row-by-row loop would form it; walking by columns keeps the
          // accesses contiguous.
          for (int j = l; j <= m; ++j) row_sums[j - 1] = 0.0;
          for (int k = l; k <= n; ++k) {
            const double uik = U(i, k);
            const double* uk = U.column(k);
            for (int j = l; j <= m; ++j) row_sums[j - 1] += uk[j - 1] * uik;
          }
          for (int k = l; k <= n; ++k) {
            const double ek = e(k);
            double* uk = U.column(k);
            for (int j = l; j <= m; ++j) uk[j - 1] += row_sums[j - 1] * ek;
          }
        }
        for (int k = l; k <= n; ++k) U(i, k) *= scale;
      }
    }
    x = std::max(x, std::fabs(w(i)) + std::fabs(e(i)));
  }
  return x;
}

// V from the right-hand transformations kept in the rows of the working
// matrix.
void accumulate_right(const Svd_Work& s_, const Vec1<double>& e) {
  const int32_t n = s_.n;
  const View<double>& U = s_.u;
  const View<double>& V = *s_.v;
  std::vector<double> row(n);
  double g = 0.0;
  int l = n;
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (g != 0.0) {
        for (int k = l; k <= n; ++k) row[k - 1] = U(i, k);
        double* vi = V.column(i);
        for (int j = l; j <= n; ++j) vi[j - 1] = (row[j - 1] / row[l - 1]) / g;
        for (int j = l; j <= n; ++j) {
          double* vj = V.column(j);
          double s = 0.0;
          for (int k = l; k <= n; ++k) s += row[k - 1] * vj[k - 1];
          for (int k = l; k <= n; ++k) vj[k - 1] += s * vi[k - 1];
        }
      }
      for (int j = l; j <= n; ++j) {
        V(i, j) = 0.0;
        V(j, i) = 0.0;
      }
    }
    V(i, i) = 1.0;
    g = e(i);
    l = i;
  }
}

// U from the left-hand transformations kept in its columns.
void accumulate_left(const Svd_Work& s_, const Vec1<double>& w) {
  const int32_t m = s_.m, n = s_.n;
  const View<double>& U = s_.u;
  const int mn = std::min(m, n);
  for (int i = mn; i >= 1; --i) {
    const int l = i + 1;
    const double g = w(i);
    if (i != n)
      for (int j = l; j <= n; ++j) U(i, j) = 0.0;
    double* ui = U.column(i);
    if (g != 0.0) {
      if (i != mn) {
        for (int j = l; j <= n; ++j) {
          double* uj = U.column(j);
          double s = 0.0;
          for (int k = l; k <= m; ++k) s += ui[k - 1] * uj[k - 1];
          const double f = (s / ui[i - 1]) / g;
          for (int k = i; k <= m; ++k) uj[k - 1] += f * ui[k - 1];
        }
      }
      for (int j = i; j <= m; ++j) ui[j - 1] /= g;
    } else {
      for (int j = i; j <= m; ++j) ui[j - 1] = 0.0;
    }
    ui[i - 1] += 1.0;
  }
}

// Columns p and q of a matrix with `rows` rows: (y, z) <- (y c + z s, -y s + z c).
inline void rotate_columns(double* cp, double* cq, int rows, double c, double s) {
  for (int j = 0; j < rows; ++j) {
    const double y = cp[j], z = cq[j];
    cp[j] = y * c + z * s;
    cq[j] = -y * s + z * c;
  }
}

// The same for rows p and q of B over its columns.
inline void rotate_rows(const View<double>& B, int p, int q, int columns, double c, double s) {
  for (int j = 1; j <= columns; ++j) {
    const double y = B(p, j), z = B(q, j);
    B(p, j) = y * c + z * s;
    B(q, j) = -y * s + z * c;
  }
}

// Rotations of the left side: columns of U (SVD) or rows of B (MINFIT).
inline void rotate_left(const Svd_Work& s_, int p, int q, double c, double s) {
  if (s_.accumulate_u) rotate_columns(s_.u.column(p), s_.u.column(q), s_.m, c, s);
  if (s_.b != nullptr) rotate_rows(*s_.b, p, q, s_.p, c, s);
}

// Diagonalisation of the bidiagonal form by shifted QR sweeps. Returns 0 or
// the position k that did not converge.
int32_t diagonalise(const Svd_Work& s_, const Vec1<double>& w, const Vec1<double>& e,
                    double tst1) {
  const int32_t n = s_.n;
  const int32_t limit = detail::Per_Value_Limit();
  auto negligible = [tst1](double q) { return tst1 + std::fabs(q) == tst1; };
  for (int k = n; k >= 1; --k) {
    int its = 0;
    for (;;) {
      // Split search; it stops at l = 1 whatever the reference value is.
      int l = k;
      bool cancel = false;
      for (; l >= 1; --l) {
        if (l == 1 || negligible(e(l))) break;
        if (negligible(w(l - 1))) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        const int l1 = l - 1;
        double c = 0.0, s = 1.0;
        for (int i = l; i <= k; ++i) {
          const double f = s * e(i);
          e(i) = c * e(i);
          if (negligible(f)) break;
          const double g = w(i);
          const double h = HYPOT_ITER(f, g);
          w(i) = h;
          c = g / h;
          s = -f / h;
          rotate_left(s_, l1, i, c, s);
        }
      }
      double z = w(k);
      if (l == k) {
        // Converged: make the value non-negative (SVD also turns a zero into
        // -0.0, MINFIT keeps +0.0).
        const bool negate = s_.minfit ? z < 0.0 : !(z > 0.0);
        if (negate) {
          w(k) = -z;
          if (s_.v != nullptr) {
            double* vk = s_.v->column(k);
            for (int j = 0; j < n; ++j) vk[j] = -vk[j];
          }
        }
        break;
      }
      if (its == limit) return k;
      ++its;
      // Shift from the bottom 2 x 2 minor.
      double x = w(l);
      double y = w(k - 1);
      double g = e(k - 1);
      double h = e(k);
      double f = 0.5 * (((g + z) / h) * ((g - z) / y) + y / h - h / y);
      g = HYPOT_ITER(f, 1.0);
      f = x - (z / x) * z + (h / x) * (y / (f + Sign_Of(g, f)) - h);
      // QR sweep.
      double c = 1.0, s = 1.0;
      for (int i1 = l; i1 <= k - 1; ++i1) {
        const int i = i1 + 1;
        g = e(i);
        y = w(i);
        h = s * g;
        g = c * g;
        z = HYPOT_ITER(f, h);
        e(i1) = z;
        if (z != 0.0) {
          c = f / z;
          s = h / z;
        } else {
          c = 1.0;  // f = h = 0: no rotation
          s = 0.0;
        }
        f = x * c + g * s;
        g = -x * s + g * c;
        h = y * s;
        y = y * c;
        if (s_.v != nullptr) rotate_columns(s_.v->column(i1), s_.v->column(i), n, c, s);
        z = HYPOT_ITER(f, h);
        w(i1) = z;
        if (z != 0.0) {
          c = f / z;
          s = h / z;
        }
        f = c * g + s * y;
        x = -s * g + c * y;
        rotate_left(s_, i1, i, c, s);
      }
      e(l) = 0.0;
      e(k) = f;
      w(k) = x;
    }
  }
  return 0;
}

}  // namespace

void SVD(int32_t m, int32_t n, const double* a, double* w, int32_t want_u, double* u,
         int32_t want_v, double* v, int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  if (m < 0) m = 0;
  const std::size_t size = static_cast<std::size_t>(m) * static_cast<std::size_t>(n);
  for (std::size_t k = 0; k < size; ++k)
    if (!std::isfinite(a[k])) {
      error_code = n;  // the iteration could not settle
      return;
    }
  std::copy(a, a + size, u);
  std::vector<double> e_(n);
  View<double> V(v, n);
  const Svd_Work work{m, n, View<double>(u, m), Is_True(want_v) ? &V : nullptr, Is_True(want_u),
                      nullptr, 0, false};
  const Vec1 W(w), E(e_.data());
  const double tst1 = bidiagonalise(work, W, E);
  if (work.v != nullptr) accumulate_right(work, E);
  if (work.accumulate_u) accumulate_left(work, W);
  error_code = diagonalise(work, W, E, tst1);
}

void MINFIT(int32_t nm, int32_t m, int32_t n, double* a, double* w, int32_t p, double* b,
            int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  if (m < 0 || m > nm || n > nm || p < 0) {
    error_code = -1;  // the arrays cannot hold these sizes: nothing touched
    return;
  }
  const View A(a, nm), B(b, nm);
  for (int j = 1; j <= n; ++j)
    if (!detail::All_Finite(A.column(j), 1, m)) {
      error_code = n;
      return;
    }
  for (int j = 1; j <= p; ++j)
    if (!detail::All_Finite(B.column(j), 1, m)) {
      error_code = n;
      return;
    }
  std::vector<double> e_(n);
  View<double> V(a, nm);
  View<double> Bv(b, nm);
  const Svd_Work work{m, n, View<double>(a, nm), &V, false, &Bv, p, true};
  const Vec1 W(w), E(e_.data());
  const double tst1 = bidiagonalise(work, W, E);
  accumulate_right(work, E);
  if (m < n)
    for (int j = 1; j <= p; ++j)
      for (int i = m + 1; i <= n; ++i) B(i, j) = 0.0;
  error_code = diagonalise(work, W, E, tst1);
}

}  // namespace TNVL_EisPack
