// Symmetric tridiagonal eigenproblems by the QL method with explicit
// (QL_EIGVAL) or implicit (IMTQL1, IMTQL2) shifts, and the drivers for a
// symmetric tridiagonal matrix (RST) and for a special nonsymmetric one
// reduced to symmetric form by a diagonal similarity (RT).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::Vec1;
using detail::View;

namespace {

// The common start of the three kernels: code 0; nothing to do for n <= 1;
// code 1 for a NaN or infinity in d(1..n), e(2..n) (or z), which would keep
// the iteration from settling. Otherwise the subdiagonal moves down,
// e(i-1) := e(i), e(n) := 0, so that e(i) couples rows i and i+1, and the
// iteration may start.
bool start_ql(int32_t n, const double* d, double* e, const double* z, int32_t& error_code) {
  error_code = 0;
  if (n <= 1) return false;
  bool finite = detail::All_Finite(d, 1, n) && detail::All_Finite(e, 2, n);
  if (z != nullptr)
    for (int32_t j = 0; j < n && finite; ++j)
      finite = detail::All_Finite(z + static_cast<std::ptrdiff_t>(j) * n, 1, n);
  if (!finite) {
    error_code = 1;
    return false;
  }
  for (int32_t i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0.0;
  return true;
}

// The implicit QL iteration shared by IMTQL1 and IMTQL2; with z the
// rotations are applied to it and the values are left unsorted, without
// they are inserted into the ascending d(1..l) as they converge.
int32_t implicit_ql(int32_t n, double* d_, double* e_, double* z) {
  const Vec1 d(d_), e(e_);
  const int32_t limit = detail::Per_Value_Limit();
  for (int32_t l = 1; l <= n; ++l) {
    int32_t j = 0;
    for (;;) {
      int32_t m = l;
      for (; m < n; ++m) {
        const double tst1 = std::fabs(d(m)) + std::fabs(d(m + 1));
        if (tst1 + std::fabs(e(m)) == tst1) break;
      }
      if (m == l) break;
      if (j == limit) return l;
      ++j;
      detail::Implicit_QL_Sweep(n, l, m, d_, e_, z);
    }
    if (z != nullptr) continue;
    const double p = d(l);
    int32_t i = l;
    while (i >= 2 && p < d(i - 1)) {
      d(i) = d(i - 1);
      --i;
    }
    d(i) = p;
  }
  return 0;
}

}  // namespace

void QL_EIGVAL(int32_t n, double* d, double* e, int32_t& error_code) {
  if (!start_ql(n, d, e, nullptr, error_code)) return;
  error_code = detail::Explicit_QL(n, d, e, nullptr, true);
}

void IMTQL1(int32_t n, double* d, double* e, int32_t& error_code) {
  if (!start_ql(n, d, e, nullptr, error_code)) return;
  error_code = implicit_ql(n, d, e, nullptr);
}

void IMTQL2(int32_t n, double* d_, double* e, double* z_, int32_t& error_code) {
  if (!start_ql(n, d_, e, z_, error_code)) return;
  error_code = implicit_ql(n, d_, e, z_);
  if (error_code != 0) return;
  // Selection sort once all values are found; columns of Z follow.
  const Vec1 d(d_);
  const View Z(z_, n);
  for (int32_t i = 1; i < n; ++i) {
    int32_t k = i;
    double p = d(i);
    for (int32_t j = i + 1; j <= n; ++j)
      if (d(j) < p) {
        k = j;
        p = d(j);
      }
    if (k == i) continue;
    d(k) = d(i);
    d(i) = p;
    std::swap_ranges(Z.column(i), Z.column(i) + n, Z.column(k));
  }
}

void RST(int32_t n, double* d, double* e, int32_t want_vectors, double* z, int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  if (!Is_True(want_vectors)) {
    IMTQL1(n, d, e, error_code);
    if (error_code != 0) Set_EisPack_Error(" RST - Fatal error!: Error return from IMTQL1");
    return;
  }
  IDENTITY_MATRIX(n, z);
  IMTQL2(n, d, e, z, error_code);
  if (error_code != 0) Set_EisPack_Error(" RST - Fatal error!: Error return from IMTQL2");
}

void RT(int32_t n, const double* a, double* w, int32_t want_vectors, double* z,
        int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  std::vector<double> e(n);
  if (!Is_True(want_vectors)) {
    std::vector<double> e2(n);
    FIGI(n, a, w, e.data(), e2.data(), error_code);
    if (error_code != 0) {
      Set_EisPack_Error(" RT - Fatal error!: Error return from FIGI");
      return;
    }
    IMTQL1(n, w, e.data(), error_code);
    if (error_code != 0) Set_EisPack_Error(" RT - Fatal error!: Error return from IMTQL1");
    return;
  }
  FIGI2(n, a, w, e.data(), z, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" RT - Fatal error!: Error return from FIGI2");
    return;
  }
  IMTQL2(n, w, e.data(), z, error_code);
  if (error_code != 0) Set_EisPack_Error(" RT - Fatal error!: Error return from IMTQL2");
}

}  // namespace TNVL_EisPack
