// Eigenvectors of a real symmetric band matrix by inverse iteration, and
// band linear systems (A - w I) x = b (RSB_INV_ITER).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

void RSB_INV_ITER(int32_t n, int32_t band_cols, const double* a_, int32_t mode,
                  int32_t n_vectors, const double* w, double* z_, int32_t& error_code) {
  error_code = 0;
  if (n_vectors <= 0) return;
  if (mode < -1 || mode > 2) {  // no direction or system kind
    error_code = 1;
    return;
  }
  if (n < 1) return;
  const detail::View<const double> a(a_, n);
  const detail::View<double> z(z_, n);
  const int32_t mb = mode < 0 ? (band_cols + 1) / 2 : band_cols;
  const int32_t m1 = mb - 1;
  const int32_t direction = 1 - std::abs(mode);
  // A - x I and then U, by diagonals: element (i, j) of row i at offset
  // j - i from -m1 to 2 m1 (the row interchanges widen U to 2 m1).
  const int32_t width = 3 * m1 + 1;
  std::vector<double> lu(static_cast<std::size_t>(n) * width), iter(n);
  const auto at = [&](int32_t i, int32_t j) -> double& {
    return lu[static_cast<std::size_t>(i - 1) * width + (j - i + m1)];
  };
  // A(i, k) from the band arrays, |i - k| <= m1.
  const auto band = [&](int32_t i, int32_t k) {
    if (k <= i) return a(i, mb - i + k);
    return mode < 0 ? a(i, mb + (k - i)) : a(k, mb - k + i);
  };
  double grouping = 0.0, pivot_floor = 0.0, root_n = 0.0, start = 0.0, x_prev = 0.0;
  int32_t group = 0;
  for (int32_t r = 1; r <= n_vectors; ++r) {
    int32_t attempts = 1;
    double x = w[r - 1];
    if (r == 1) {
      double norm = 0.0;
      for (int32_t j = 1; j <= mb; ++j) {
        double sum = 0.0;
        for (int32_t i = mb + 1 - j; i <= n; ++i) sum += std::fabs(a(i, j));
        if (mode < 0)
          for (int32_t i = 1; i <= n - mb + j; ++i) sum += std::fabs(a(i, 2 * mb - j));
        norm = std::max(norm, sum);
      }
      if (mode < 0) norm *= 0.5;
      if (norm == 0.0) norm = 1.0;
      grouping = (norm * std::abs(direction)) * 0.001;
      pivot_floor = std::fabs(norm) * Machine_Epsilon;
      root_n = std::sqrt(static_cast<double>(n));
      start = root_n * pivot_floor;
    } else if (std::fabs(x - x_prev) < grouping) {
      // Close to its predecessor: same group, moved apart in the direction.
      ++group;
      if ((x - x_prev) * direction <= 0.0) x = direction * pivot_floor + x_prev;
    } else {
      group = 0;
    }
    std::fill(lu.begin(), lu.end(), 0.0);
    for (int32_t i = 1; i <= n; ++i) {
      for (int32_t k = std::max(1, i - m1); k <= std::min(n, i + m1); ++k) at(i, k) = band(i, k);
      at(i, i) -= x;
      iter[i - 1] = direction == 0 ? z(i, r) : start;
    }
    // Gaussian elimination with row interchanges; ties go to the last row.
    for (int32_t i = 1; m1 > 0 && i <= n - 1; ++i) {
      const int32_t last = std::min(i + m1, n), right = std::min(n, i + 2 * m1);
      int32_t p = i;
      for (int32_t k = i + 1; k <= last; ++k)
        if (std::fabs(at(k, i)) >= std::fabs(at(p, i))) p = k;
      if (p != i) {
        for (int32_t j = i; j <= right; ++j) std::swap(at(i, j), at(p, j));
        if (direction == 0) std::swap(iter[i - 1], iter[p - 1]);
      }
      const double u = at(i, i);
      if (u == 0.0) continue;
      for (int32_t k = i + 1; k <= last; ++k) {
        const double v = at(k, i) / u;
        for (int32_t j = i + 1; j <= right; ++j) at(k, j) -= v * at(i, j);
        if (direction == 0) iter[k - 1] -= v * iter[i - 1];
      }
    }
    bool grown = true;
    for (;;) {
      for (int32_t i = n; i >= 1; --i) {
        double s = iter[i - 1];
        for (int32_t j = 1; j <= std::min(n - i, 2 * m1); ++j) s -= at(i, i + j) * iter[i + j - 1];
        double v = at(i, i);
        if (std::fabs(v) < pivot_floor) {
          v = detail::Sign_Of(pivot_floor, v);
          if (direction == 0) error_code = -r;
        }
        iter[i - 1] = s / v;
      }
      if (direction == 0) break;
      for (int32_t j = r - group; j <= r - 1; ++j) {
        double dot = 0.0;
        for (int32_t i = 1; i <= n; ++i) dot += iter[i - 1] * z(i, j);
        for (int32_t i = 1; i <= n; ++i) iter[i - 1] -= dot * z(i, j);
      }
      double s = 0.0;
      for (int32_t i = 1; i <= n; ++i) s += std::fabs(iter[i - 1]);
      if (s >= 0.1) break;
      // Not grown (a NaN iterate counts as not grown): another right-hand
      // side on the same factor, at most n in all.
      if (attempts >= n) {
        error_code = -r;
        grown = false;
        break;
      }
      ++attempts;
      iter[0] = start;
      for (int32_t i = 2; i <= n; ++i) iter[i - 1] = start / (root_n + 1.0);
      iter[attempts - 1] -= start * root_n;
    }
    if (direction == 0) {
      for (int32_t i = 1; i <= n; ++i) z(i, r) = iter[i - 1];
    } else if (!grown) {
      for (int32_t i = 1; i <= n; ++i) z(i, r) = 0.0;
    } else {
      double u = 0.0;
      for (int32_t i = 1; i <= n; ++i) u = HYPOT_ITER(u, iter[i - 1]);
      const double scale = 1.0 / u;
      for (int32_t i = 1; i <= n; ++i) z(i, r) = iter[i - 1] * scale;
    }
    x_prev = x;
  }
}

}  // namespace TNVL_EisPack
