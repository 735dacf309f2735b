// Nonsymmetric tridiagonal matrices whose off-diagonal pairs have positive
// products (or are both zero): the similar symmetric tridiagonal matrix
// (FIGI, FIGI2 with the diagonal similarity) and the back-transformation of
// its eigenvectors (RT_BACK).
#include <cmath>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

namespace {

// Sets error_code = n + i and gives true at the first row i whose values
// read by the reductions are not all finite (tri(i, 2), and for i >= 2
// tri(i, 1), tri(i-1, 3) and their product); error_code = 0 otherwise.
bool Refuse_Non_Finite(int32_t n, const View<const double>& tri, int32_t& error_code) {
  error_code = 0;
  for (int32_t i = 1; i <= n; ++i)
    if (!std::isfinite(tri(i, 2)) || (i >= 2 && !std::isfinite(tri(i, 1) * tri(i - 1, 3)))) {
      error_code = n + i;
      return true;
    }
  return false;
}

}  // namespace

void FIGI(int32_t n, const double* tri_, double* d, double* e, double* e2, int32_t& error_code) {
  const View<const double> tri(tri_, n);
  if (Refuse_Non_Finite(n, tri, error_code) || n < 1) return;
  e[0] = 0.0;
  e2[0] = 0.0;
  d[0] = tri(1, 2);
  for (int32_t i = 2; i <= n; ++i) {
    const double h = tri(i, 1) * tri(i - 1, 3);
    e2[i - 1] = h;
    if (h < 0.0) {
      error_code = n + i;
      return;
    }
    if (h == 0.0) {
      if (tri(i, 1) != 0.0 || tri(i - 1, 3) != 0.0) {
        error_code = -(3 * n + i);
        return;
      }
      e[i - 1] = 0.0;
    } else {
      e[i - 1] = std::sqrt(h);
    }
    d[i - 1] = tri(i, 2);
  }
}

void FIGI2(int32_t n, const double* tri_, double* d, double* e, double* z_, int32_t& error_code) {
  const View<const double> tri(tri_, n);
  if (Refuse_Non_Finite(n, tri, error_code) || n < 1) return;
  const View<double> z(z_, n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) z(i, j) = i == j ? 1.0 : 0.0;
  e[0] = 0.0;
  d[0] = tri(1, 2);
  for (int32_t i = 2; i <= n; ++i) {
    const double h = tri(i, 1) * tri(i - 1, 3);
    if (h < 0.0) {
      error_code = n + i;
      return;
    }
    if (h == 0.0) {
      if (tri(i, 1) != 0.0 || tri(i - 1, 3) != 0.0) {
        error_code = 2 * n + i;
        return;
      }
      e[i - 1] = 0.0;
      z(i, i) = 1.0;
    } else {
      e[i - 1] = std::sqrt(h);
      z(i, i) = (z(i - 1, i - 1) * e[i - 1]) / tri(i - 1, 3);
    }
    d[i - 1] = tri(i, 2);
  }
}

void RT_BACK(int32_t n, const double* tri_, double* e, int32_t n_vectors, double* z_,
             int32_t& error_code) {
  error_code = 0;
  if (n_vectors == 0 || n < 1) return;
  const View<const double> tri(tri_, n);
  for (int32_t i = 2; i <= n; ++i)
    if (!std::isfinite(e[i - 1]) || !std::isfinite(tri(i, 1)) || !std::isfinite(tri(i - 1, 3))) {
      error_code = 2 * n + i;
      return;
    }
  e[0] = 1.0;
  if (n == 1) return;
  for (int32_t i = 2; i <= n; ++i) {
    if (e[i - 1] != 0.0) {
      e[i - 1] = (e[i - 2] * e[i - 1]) / tri(i - 1, 3);
      // A zero superdiagonal beside a nonzero subdiagonal of the symmetric
      // matrix, or an overflowing factor, is no similarity.
      if (!std::isfinite(e[i - 1])) {
        error_code = 2 * n + i;
        return;
      }
    } else if (tri(i, 1) == 0.0 && tri(i - 1, 3) == 0.0) {
      e[i - 1] = 1.0;
    } else {
      error_code = 2 * n + i;
      return;
    }
  }
  const View<double> z(z_, n);
  for (int32_t j = 1; j <= n_vectors; ++j)
    for (int32_t i = 2; i <= n; ++i) z(i, j) *= e[i - 1];
}

}  // namespace TNVL_EisPack
