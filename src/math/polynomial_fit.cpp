// Polynomial fit by the normal equations.
#include "math/polynomial_fit.h"

#include <cmath>
#include <vector>

#include "math/math_general.h"

namespace TNVL_Math_General {

// Fits a polynomial by building the normal equations from power sums, eliminating below the
// diagonal and substituting back. The solution is formed in a local vector and copied out after
// its last check, so a failed fit leaves zeros. For (0,1), (1,3), (2,5) and m = 1 the sums are 3,
// 3, 5 and the moments 9, 13, which gives c1 = 2 and c0 = 1.
void POLYNOMIAL_FIT(std::span<float> coefficients, std::span<const float> x,
                    std::span<const float> y, int np, int m, bool* singular) {
  // Failure is assumed first, so the early returns need not set it.
  if (singular != nullptr) *singular = true;
  if (m < 0 || static_cast<int>(coefficients.size()) < m + 1) return;
  for (int k = 0; k <= m; ++k) coefficients[static_cast<std::size_t>(k)] = 0.0f;
  // Fewer than m + 1 points cannot determine m + 1 coefficients.
  if (np <= m || np > static_cast<int>(x.size()) || np > static_cast<int>(y.size())) return;

  const int size = m + 1;
  // Power sums s(k) of x^k, k = 0..2m (s(0) = np), and moments t(k) of
  // x^k y, k = 0..m, summed in point order.
  std::vector<float> s(static_cast<std::size_t>(2 * m + 1), 0.0f);
  std::vector<float> t(static_cast<std::size_t>(size), 0.0f);
  s[0] = static_cast<float>(np);
  for (int k = 1; k <= 2 * m; ++k) {
    float sum = 0.0f;
    for (int j = 0; j < np; ++j) {
      float power = x[static_cast<std::size_t>(j)];
      for (int e = 2; e <= k; ++e) power = power * x[static_cast<std::size_t>(j)];
      sum = sum + power;
    }
    s[static_cast<std::size_t>(k)] = sum;
  }
  for (int k = 0; k <= m; ++k) {
    float sum = 0.0f;
    for (int j = 0; j < np; ++j) {
      float power = 1.0f;
      for (int e = 1; e <= k; ++e) power = power * x[static_cast<std::size_t>(j)];
      sum = sum + (k == 0 ? y[static_cast<std::size_t>(j)] : power * y[static_cast<std::size_t>(j)]);
    }
    t[static_cast<std::size_t>(k)] = sum;
  }
  TNVL_Math::Matrix<float> a(size, size);
  std::vector<float> r(static_cast<std::size_t>(size));
  // Element (i, c) is the sum of x^(i + c), so the matrix is symmetric and needs just 2m + 1
  // different sums.
  for (int c = 0; c < size; ++c)
    for (int i = 0; i < size; ++i) a(i, c) = s[static_cast<std::size_t>(i + c)];
  for (int i = 0; i < size; ++i) r[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i)];

  auto bad_pivot = [](float p) { return p == 0.0f || !std::isfinite(p); };
  for (int p = 0; p < m; ++p) {
    const float pivot = a(p, p);
    if (bad_pivot(pivot)) return;
    // Each row reads the pivot row, which no iteration writes, and writes
    // only itself: the rows are independent.
#pragma omp parallel for schedule(static)
    for (int i = p + 1; i < size; ++i) {
      // The element a(i, p) is not overwritten with zero, because the update of r below computes
      // the same factor from it.
      const float f = a(i, p) / pivot;
      for (int j = p + 1; j < size; ++j) a(i, j) = a(i, j) - f * a(p, j);
    }
    for (int i = p + 1; i < size; ++i)
      r[static_cast<std::size_t>(i)] =
          r[static_cast<std::size_t>(i)] - (a(i, p) / pivot) * r[static_cast<std::size_t>(p)];
  }
  // The loop stops before the last pivot, which is checked here ahead of the division by it.
  if (bad_pivot(a(m, m))) return;

  std::vector<float> c(static_cast<std::size_t>(size));
  c[static_cast<std::size_t>(m)] = r[static_cast<std::size_t>(m)] / a(m, m);
  for (int k = m - 1; k >= 0; --k) {
    float sum = 0.0f;
    for (int j = k + 1; j < size; ++j) sum = sum + a(k, j) * c[static_cast<std::size_t>(j)];
    c[static_cast<std::size_t>(k)] = (r[static_cast<std::size_t>(k)] - sum) / a(k, k);
  }
  for (const float v : c)
    if (!std::isfinite(v)) return;
  for (int k = 0; k <= m; ++k) coefficients[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)];
  if (singular != nullptr) *singular = false;
}

}  // namespace TNVL_Math_General
