// One eigenvalue of a real symmetric band matrix by QR steps with shifts,
// performed inside the band, and its deflation (RSB_QR).
#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

void RSB_QR(int32_t row_dim, int32_t n, int32_t mb, double* a_, double& shift,
            double& max_row_norm, int32_t& error_code) {
  error_code = 0;
  if (n < 1 || mb < 1) return;
  const detail::View<double> a(a_, row_dim);
  // The iteration ends only on finite values.
  bool finite = std::isfinite(shift) && std::isfinite(max_row_norm);
  for (int32_t i = 1; i <= n && finite; ++i)
    for (int32_t k = std::max(1, mb - i + 1); k <= mb && finite; ++k) finite = std::isfinite(a(i, k));
  if (!finite) {
    error_code = n;
    return;
  }
  const int32_t m1 = std::min(mb, n), m = m1 - 1, mz = mb - m1;
  // window(p) is a column or row of the band, reflector slot j holds the
  // normaliser h(j) (0: empty) and the vector v(., j) of m1 components.
  std::vector<double> window_(3 * m + 1), norm_(2 * m + 1), vectors_(static_cast<std::size_t>(m1) * (2 * m + 1));
  const detail::Vec1<double> window(window_.data()), h(norm_.data());
  const detail::View<double> v(vectors_.data(), m1);
  const auto apply_slots = [&](int32_t slots) {
    for (int32_t j = 1; j <= slots; ++j) {
      if (h(j) == 0.0) continue;
      double f = 0.0;
      for (int32_t k = 1; k <= m1; ++k) f += v(k, j) * window(j + k - 1);
      f /= h(j);
      for (int32_t k = 1; k <= m1; ++k) window(j + k - 1) -= v(k, j) * f;
    }
  };
  const int32_t limit = detail::Per_Value_Limit();
  double g = 0.0;
  for (int32_t its = 0;;) {
    g = a(n, mb);
    if (m == 0) break;
    double f = 0.0;
    for (int32_t k = 1; k <= m; ++k) f += std::fabs(a(n, k + mz));
    if (its == 0 && f > max_row_norm) max_row_norm = f;
    if (max_row_norm + f <= max_row_norm) break;
    if (its == limit) {
      error_code = n;
      return;
    }
    ++its;
    if (f <= 0.25 * max_row_norm || its >= 5) {
      const double p = a(n, mb - 1);
      if (p != 0.0) {
        const double q = (a(n - 1, mb) - g) / (2.0 * p);
        const double s = HYPOT_ITER(q, 1.0);
        g = g - p / (q + detail::Sign_Of(s, q));
      }
      shift += g;
      for (int32_t i = 1; i <= n; ++i) a(i, mb) -= g;
    }
    // One QR step B = QR, B' = RQ, column by column inside the band.
    std::fill(norm_.begin(), norm_.end(), 0.0);
    for (int32_t ii = 1; ii <= m + n; ++ii) {
      const int32_t i = ii - m, ni = n - ii;
      if (ii <= n) {
        // Reduce column ii: rows ii-m..ii+m in window(1..2m+1).
        const int32_t l = std::max(1, 2 - i);
        std::fill(window_.begin(), window_.end(), 0.0);
        for (int32_t k = l; k <= m1; ++k) window(k + m) = a(ii, k + mz);
        for (int32_t k = 1; k <= std::min(m, ni); ++k) window(k + 2 * m + 1) = a(ii + k, mb - k);
        apply_slots(2 * m);
        const double f0 = window(2 * m + 1);
        h(2 * m + 1) = 0.0;
        double scale = 0.0;
        for (int32_t k = 2 * m + 1; k <= 3 * m + 1; ++k) scale += std::fabs(window(k));
        if (scale != 0.0) {
          double sum = 0.0;
          for (int32_t k = 2 * m + 1; k <= 3 * m + 1; ++k) {
            const double t = window(k) / scale;
            sum += t * t;
          }
          const double s = scale * scale * sum;
          const double gg = -detail::Sign_Of(std::sqrt(s), f0);
          window(2 * m + 1) = gg;
          h(2 * m + 1) = s - f0 * gg;
          v(1, 2 * m + 1) = f0 - gg;
          for (int32_t k = 2; k <= m1; ++k) v(k, 2 * m + 1) = window(2 * m + k);
        }
        for (int32_t k = l; k <= m1; ++k) a(ii, k + mz) = window(k + m);
      }
      int32_t l = std::max(1, m1 + 1 - i);
      if (i >= 1) {
        // Row i of R Q, from row i of R.
        std::fill(window_.begin(), window_.begin() + (2 * m + 1), 0.0);
        for (int32_t k = 0; k <= std::min(m1, ni + m1) - 1; ++k) window(k + m1) = a(i + k, mb - k);
        apply_slots(m1);
        for (int32_t k = l; k <= m1; ++k) a(i, k + mz) = window(k);
      }
      if (l > 1) --l;
      for (int32_t j = l; j <= 2 * m; ++j) {
        h(j) = h(j + 1);
        for (int32_t k = 1; k <= m1; ++k) v(k, j) = v(k, j + 1);
      }
    }
  }
  // The last row is negligible: its diagonal plus the shift is the eigenvalue.
  shift += g;
  for (int32_t i = 1; i <= n; ++i) a(i, mb) -= g;
  for (int32_t k = 1; k <= m1; ++k) a(n, k + mz) = 0.0;
}

}  // namespace TNVL_EisPack
