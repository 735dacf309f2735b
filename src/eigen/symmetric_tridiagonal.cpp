// Householder reduction of a full real symmetric matrix to tridiagonal form,
// with the reflections kept in A (SYM_TRIDIAG) or accumulated into Z
// (SYM_TRIDIAG_V), and the back-transformation of eigenvectors of T.
#include <cmath>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::View;
using detail::Vec1;


namespace {

// The reflection of row i: scales D(1..l), forms h, applies the sign rule
// and returns scale; f and g are left for the caller. A zero scale means no
// reflection (and nothing else is done); a NaN scale counts as nonzero.
template <typename V>
double scale_row(const V& D, int l, double& h) {
  double scale = 0.0;
  for (int k = 1; k <= l; ++k) scale += std::fabs(D(k));
  if (scale == 0.0) return scale;
  h = 0.0;
  for (int k = 1; k <= l; ++k) {
    D(k) /= scale;
    h += D(k) * D(k);
  }
  return scale;
}

using detail::reflection_g;

// The reflection with vector u = D(1..l) applied to the lower triangle of
// M(1..l, 1..l) from both sides: p = M u walking down the columns, q in E,
// then M := M - u q^T - q u^T. With a column `keep` > 0, u is also stored
// in M(1..l, keep).
void reduce_lower_triangle(const View<double>& M, const Vec1<double>& D, const Vec1<double>& E,
                           int l, double h, int keep) {
  for (int j = 1; j <= l; ++j) E(j) = 0.0;
  for (int j = 1; j <= l; ++j) {
    const double f = D(j);
    if (keep > 0) M(j, keep) = f;
    const double* mj = M.column(j);
    double g = E(j) + mj[j - 1] * f;
    for (int k = j + 1; k <= l; ++k) {
      g += mj[k - 1] * D(k);
      E(k) += mj[k - 1] * f;
    }
    E(j) = g;
  }
  detail::Householder_Q_Vector(l, &E(1), &D(1), h);
  for (int j = 1; j <= l; ++j) {
    const double f = D(j);
    const double g = E(j);
    double* mj = M.column(j);
    for (int k = j; k <= l; ++k) mj[k - 1] = mj[k - 1] - f * E(k) - g * D(k);
  }
}

}  // namespace

void SYM_TRIDIAG(int32_t n, double* a_, double* d_, double* e_, double* e2_) {
  if (n < 1) return;
  const auto A = View(a_, n);
  const auto D = Vec1(d_);
  const auto E = Vec1(e_);
  const auto E2 = Vec1(e2_);
  for (int i = 1; i <= n; ++i) {
    D(i) = A(n, i);
    A(n, i) = A(i, i);
  }
  for (int i = n; i >= 1; --i) {
    const int l = i - 1;
    if (l == 0) {
      E(i) = 0.0;
      E2(i) = 0.0;
      continue;
    }
    double h = 0.0;
    const double scale = scale_row(D, l, h);
    if (scale == 0.0) {
      for (int j = 1; j <= l; ++j) {
        D(j) = A(l, j);
        A(l, j) = A(i, j);
        A(i, j) = 0.0;
      }
      E(i) = 0.0;
      E2(i) = 0.0;
      continue;
    }
    E2(i) = (scale * scale) * h;
    double f = D(l);
    double g = reflection_g(f, h);
    E(i) = scale * g;
    h -= f * g;
    D(l) = f - g;
    if (l > 1) reduce_lower_triangle(A, D, E, l, h, 0);
    for (int j = 1; j <= l; ++j) {
      f = D(j);
      D(j) = A(l, j);
      A(l, j) = A(i, j);
      A(i, j) = f * scale;
    }
  }
}

void SYM_TRIDIAG_V(int32_t n, const double* a_, double* d_, double* e_, double* z_) {
  if (n < 1) return;
  const auto A = View(a_, n);
  const auto Z = View(z_, n);
  const auto D = Vec1(d_);
  const auto E = Vec1(e_);
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) Z(j, i) = A(j, i);
    D(i) = A(n, i);
  }
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    double h = 0.0;
    const double scale = scale_row(D, l, h);
    if (scale == 0.0) {
      E(i) = D(l);
      for (int j = 1; j <= l; ++j) {
        D(j) = Z(l, j);
        Z(i, j) = 0.0;
        Z(j, i) = 0.0;
      }
      D(i) = 0.0;
      continue;
    }
    double f = D(l);
    double g = reflection_g(f, h);
    E(i) = scale * g;
    h -= f * g;
    D(l) = f - g;
    reduce_lower_triangle(Z, D, E, l, h, i);
    for (int j = 1; j <= l; ++j) {
      D(j) = Z(l, j);
      Z(i, j) = 0.0;
    }
    D(i) = h;
  }
  // Accumulate Q from the reflections stored in the columns of Z.
  for (int i = 2; i <= n; ++i) {
    const int l = i - 1;
    Z(n, l) = Z(l, l);
    Z(l, l) = 1.0;
    const double h = D(i);
    if (h != 0.0) {
      const double* zi = &Z(1, i);
      for (int k = 1; k <= l; ++k) D(k) = zi[k - 1] / h;
      for (int j = 1; j <= l; ++j) {
        double* zj = &Z(1, j);
        double g = 0.0;
        for (int k = 0; k < l; ++k) g += zi[k] * zj[k];
        const double* dk = &D(1);
        for (int k = 0; k < l; ++k) zj[k] -= g * dk[k];
      }
    }
    for (int k = 1; k <= l; ++k) Z(k, i) = 0.0;
  }
  for (int i = 1; i <= n; ++i) {
    D(i) = Z(n, i);
    Z(n, i) = 0.0;
  }
  Z(n, n) = 1.0;
  E(1) = 0.0;
}

void SYM_TRIDIAG_BACK(int32_t n, const double* a_, const double* e_, int32_t m, double* z_) {
  if (m <= 0 || n < 2) return;
  const auto A = View(a_, n);
  const auto E = Vec1(e_);
  const auto Z = View(z_, n);
  for (int i = 2; i <= n; ++i) {
    const int l = i - 1;
    if (E(i) == 0.0) continue;
    for (int j = 1; j <= m; ++j) {
      double s = 0.0;
      for (int k = 1; k <= l; ++k) s += A(i, k) * Z(k, j);
      s = (s / A(i, l)) / E(i);
      for (int k = 1; k <= l; ++k) Z(k, j) += s * A(i, k);
    }
  }
}

}  // namespace TNVL_EisPack
