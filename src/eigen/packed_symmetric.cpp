// Packed symmetric matrices: the lower triangle by rows, element (i, j) at
// position i(i-1)/2 + j. Householder reduction to tridiagonal form with the
// reflections left in the packed array, and their back-transformation.
#include <cmath>
#include <cstdint>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::View;
using detail::Vec1;


void PACKED_TRIDIAG(int32_t n, int32_t /*nv*/, double* a_, double* d_, double* e_, double* e2_) {
  if (n < 1) return;
  const auto A = Vec1(a_);
  const auto D = Vec1(d_);
  const auto E = Vec1(e_);
  const auto E2 = Vec1(e2_);
  for (int64_t i = n; i >= 1; --i) {
    const int64_t l = i - 1;
    int64_t iz = i * l / 2;
    double h = 0.0;
    double scale = 0.0;
    for (int64_t k = 1; k <= l; ++k) {
      ++iz;
      D(k) = A(iz);
      scale += std::fabs(D(k));
    }
    if (l == 0 || scale == 0.0) {
      E(i) = 0.0;
      E2(i) = 0.0;
    } else {
      for (int64_t k = 1; k <= l; ++k) {
        D(k) /= scale;
        h += D(k) * D(k);
      }
      E2(i) = (scale * scale) * h;
      double f = D(l);
      double g = f < 0.0 ? std::sqrt(h) : -std::sqrt(h);
      E(i) = scale * g;
      h -= f * g;
      D(l) = f - g;
      A(iz) = scale * D(l);
      if (l > 1) {
        // A u in E, walking the packed rows 1..l in storage order.
        int64_t jk = 1;
        for (int64_t j = 1; j <= l; ++j) {
          f = D(j);
          g = 0.0;
          for (int64_t k = 1; k <= j - 1; ++k) {
            g += A(jk) * D(k);
            E(k) += A(jk) * f;
            ++jk;
          }
          E(j) = g + A(jk) * f;
          ++jk;
        }
        detail::Householder_Q_Vector(l, &E(1), &D(1), h);
        jk = 1;
        for (int64_t j = 1; j <= l; ++j) {
          f = D(j);
          g = E(j);
          for (int64_t k = 1; k <= j; ++k) {
            A(jk) = A(jk) - f * E(k) - g * D(k);
            ++jk;
          }
        }
      }
    }
    D(i) = A(iz + 1);
    A(iz + 1) = scale * std::sqrt(h);
  }
}

void PACKED_TRIDIAG_BACK(int32_t n, int32_t /*nv*/, const double* a_, int32_t m, double* z_) {
  if (m <= 0 || n < 2) return;
  const auto A = Vec1(a_);
  const auto Z = View(z_, n);
  for (int64_t i = 2; i <= n; ++i) {
    const int64_t l = i - 1;
    const int64_t iz = i * l / 2;
    const double h = A(iz + i);
    if (h == 0.0) continue;
    for (int j = 1; j <= m; ++j) {
      double s = 0.0;
      for (int64_t k = 1; k <= l; ++k) s += A(iz + k) * Z(k, j);
      s = (s / h) / h;
      for (int64_t k = 1; k <= l; ++k) Z(k, j) -= s * A(iz + k);
    }
  }
}

}  // namespace TNVL_EisPack
