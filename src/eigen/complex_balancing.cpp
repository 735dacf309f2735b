// Balancing of a complex general matrix (CG_BALANCE) and its
// back-transformation on eigenvectors (CG_BALANCE_BACK).
#include <cmath>
#include <utility>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

void CG_BALANCE(int32_t n, double* a_re, double* a_im, int32_t& low, int32_t& high,
                double* scale) {
  constexpr double radix = 16.0, radix2 = 256.0;
  const View<double> ar(a_re, n), ai(a_im, n);
  const auto nonzero = [&](int32_t i, int32_t j) { return ar(i, j) != 0.0 || ai(i, j) != 0.0; };
  int32_t k = 1, l = n;
  // Records the exchange of row and column j with m and makes it.
  const auto exchange = [&](int32_t j, int32_t m) {
    scale[m - 1] = j;
    if (j == m) return;
    for (int32_t i = 1; i <= l; ++i) {
      std::swap(ar(i, j), ar(i, m));
      std::swap(ai(i, j), ai(i, m));
    }
    for (int32_t i = k; i <= n; ++i) {
      std::swap(ar(j, i), ar(m, i));
      std::swap(ai(j, i), ai(m, i));
    }
  };
  // Rows zero off the diagonal (within columns 1..l) go to the bottom.
  for (bool found = n >= 1; found;) {
    found = false;
    for (int32_t j = l; j >= 1; --j) {
      bool isolated = true;
      for (int32_t i = 1; i <= l && isolated; ++i) isolated = i == j || !nonzero(j, i);
      if (!isolated) continue;
      exchange(j, l);
      if (l == 1) {
        low = high = 1;
        return;
      }
      --l;
      found = true;
      break;
    }
  }
  // Columns zero off the diagonal (within rows k..l) go to the left.
  for (bool found = n >= 1; found;) {
    found = false;
    for (int32_t j = k; j <= l; ++j) {
      bool isolated = true;
      for (int32_t i = k; i <= l && isolated; ++i) isolated = i == j || !nonzero(i, j);
      if (!isolated) continue;
      exchange(j, k);
      ++k;
      found = true;
      break;
    }
  }
  for (int32_t i = k; i <= l; ++i) scale[i - 1] = 1.0;
  // Sweeps of scalings by powers of 16 until one changes nothing.
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t i = k; i <= l; ++i) {
      double c = 0.0, r = 0.0;
      for (int32_t j = k; j <= l; ++j) {
        if (j == i) continue;
        c += std::fabs(ar(j, i)) + std::fabs(ai(j, i));
        r += std::fabs(ar(i, j)) + std::fabs(ai(i, j));
      }
      if (c == 0.0 || r == 0.0) continue;
      // Non-finite norms would never let the loops below end.
      if (!std::isfinite(c) || !std::isfinite(r) || !std::isfinite(radix * r) ||
          !std::isfinite(radix2 * c))
        continue;
      const double s = c + r;
      double f = 1.0;
      while (c < r / radix) {
        f *= radix;
        c *= radix2;
      }
      while (c >= r * radix) {
        f /= radix;
        c /= radix2;
      }
      if ((c + r) / f < 0.95 * s) {
        const double g = 1.0 / f;
        scale[i - 1] *= f;
        changed = true;
        for (int32_t j = k; j <= n; ++j) {
          ar(i, j) *= g;
          ai(i, j) *= g;
        }
        for (int32_t j = 1; j <= l; ++j) {
          ar(j, i) *= f;
          ai(j, i) *= f;
        }
      }
    }
  }
  low = k;
  high = l;
}

void CG_BALANCE_BACK(int32_t n, int32_t low, int32_t high, const double* scale,
                     int32_t n_vectors, double* z_re, double* z_im) {
  // The scalings and exchanges act on each part alone.
  RG_BALANCE_BACK(n, low, high, scale, n_vectors, z_re);
  RG_BALANCE_BACK(n, low, high, scale, n_vectors, z_im);
}

}  // namespace TNVL_EisPack
