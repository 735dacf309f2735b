// Symmetric-definite generalized eigenproblems: A x = lambda B x (RSG),
// A B x = lambda x (RSGAB) and B A x = lambda x (RSGBA), with B = L L^T, by
// reduction to the standard problem C y = lambda y (REDUC: C = L^-1 A L^-T;
// REDUC2: C = L^T A L), the symmetric solvers, and the back-transformations
// x = L^-T y (REBAK) and x = L y (REBAKB).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"
#include "text/fixed_text.h"

namespace TNVL_EisPack {

using detail::Vec1;
using detail::View;

namespace {

// B = L L^T by rows of B's upper triangle: the strict lower triangle of L
// into B's, its diagonal into d. False (with the module's error state set
// and the code 7n + 1) when a pivot is not positive, a NaN included.
bool cholesky(int32_t n, const View<double>& B, const Vec1<double>& d, std::string_view message,
              int32_t& error_code) {
  for (int32_t i = 1; i <= n; ++i) {
    double y = 0.0;
    for (int32_t j = i; j <= n; ++j) {
      double x = B(i, j);
      for (int32_t k = 1; k < i; ++k) x -= B(i, k) * B(j, k);
      if (j == i) {
        if (!(x > 0.0)) {
          Set_EisPack_Error(message);
          error_code = detail::Saturated_Code(7, n, 1);
          return false;
        }
        y = std::sqrt(x);
        d(i) = y;
      } else {
        B(j, i) = x / y;
      }
    }
  }
  return true;
}

// The order |n| of a reduction; false for INT_MIN, whose magnitude is not
// an int32.
bool reduction_order(int32_t n, int32_t& order, int32_t& error_code) {
  error_code = 0;
  if (n == std::numeric_limits<int32_t>::min()) {
    error_code = n;
    return false;
  }
  order = n < 0 ? -n : n;
  return true;
}

// The texts and steps that tell the three drivers apart.
struct Driver_Steps {
  void (*reduce)(int32_t, double*, double*, double*, int32_t&);
  void (*back)(int32_t, const double*, const double*, int32_t, double*);
  const char* reduction_failure;  // followed by the reduction's own message
  const char* tqlrat_failure;
  const char* tql2_failure;
};

// Reduction, tridiagonalisation, QL and back-transformation, with the
// module's error state set on failure.
void solve_generalized(const Driver_Steps& steps, int32_t n, double* a, double* b, double* w,
                       int32_t want_vectors, double* z, int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;  // a negative order would mean "factor supplied"
  std::vector<double> e(n), d(n);
  steps.reduce(n, a, b, d.data(), error_code);
  if (error_code != 0) {
    const std::string kernel(TNVL_Text::trim_right(EisPack_Error_Message));
    Set_EisPack_Error(std::string(steps.reduction_failure) + kernel);
    return;
  }
  if (!Is_True(want_vectors)) {
    SYM_TRIDIAG(n, a, w, e.data(), d.data());
    TQLRAT(n, w, d.data(), error_code);
    if (error_code != 0) Set_EisPack_Error(steps.tqlrat_failure);
    return;
  }
  SYM_TRIDIAG_V(n, a, w, e.data(), z);
  TQL2(n, w, e.data(), z, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(steps.tql2_failure);
    return;
  }
  steps.back(n, b, d.data(), n, z);
}

}  // namespace

void REDUC(int32_t n, double* a_, double* b_, double* d_, int32_t& error_code) {
  int32_t nn = 0;
  if (!reduction_order(n, nn, error_code) || nn == 0) return;
  const View A(a_, nn), B(b_, nn);
  const Vec1 d(d_);
  if (n > 0 &&
      !cholesky(nn, B, d, " REDUC - Fatal error!: The matrix is not positive definite..",
                error_code))
    return;
  // The transpose of the upper triangle of L^-1 A into the lower triangle.
  for (int32_t i = 1; i <= nn; ++i) {
    const double y = d(i);
    for (int32_t j = i; j <= nn; ++j) {
      double x = A(i, j);
      for (int32_t k = 1; k < i; ++k) x -= B(i, k) * A(j, k);
      A(j, i) = x / y;
    }
  }
  // Pre-multiply by L^-1.
  for (int32_t j = 1; j <= nn; ++j) {
    for (int32_t i = j; i <= nn; ++i) {
      double x = A(i, j);
      for (int32_t k = j; k < i; ++k) x -= A(k, j) * B(i, k);
      for (int32_t k = 1; k < j; ++k) x -= A(j, k) * B(i, k);
      A(i, j) = x / d(i);
    }
  }
}

void REDUC2(int32_t n, double* a_, double* b_, double* d_, int32_t& error_code) {
  int32_t nn = 0;
  if (!reduction_order(n, nn, error_code) || nn == 0) return;
  const View A(a_, nn), B(b_, nn);
  const Vec1 d(d_);
  if (n > 0 &&
      !cholesky(nn, B, d, " REDUC2 - Fatal error!: The matrix is not positive definite.",
                error_code))
    return;
  // The lower triangle of A L.
  for (int32_t i = 1; i <= nn; ++i) {
    for (int32_t j = 1; j <= i; ++j) {
      double x = A(j, i) * d(j);
      for (int32_t k = j + 1; k <= i; ++k) x += A(k, i) * B(k, j);
      for (int32_t k = i + 1; k <= nn; ++k) x += A(i, k) * B(k, j);
      A(i, j) = x;
    }
  }
  // Pre-multiply by L^T.
  for (int32_t i = 1; i <= nn; ++i) {
    const double y = d(i);
    for (int32_t j = 1; j <= i; ++j) {
      double x = y * A(i, j);
      for (int32_t k = i + 1; k <= nn; ++k) x += A(k, j) * B(k, i);
      A(i, j) = x;
    }
  }
}

void REBAK(int32_t n, const double* b_, const double* d_, int32_t m, double* z_) {
  if (n <= 0 || m <= 0) return;
  const View B(b_, n);
  const Vec1 d(d_);
  const View Z(z_, n);
#pragma omp parallel for schedule(static) if (detail::Fork(m, static_cast<long>(n) * n))
  for (int32_t j = 1; j <= m; ++j) {
    double* zj = Z.column(j);
    for (int32_t i = n; i >= 1; --i) {
      double x = zj[i - 1];
      const double* bi = B.column(i);
      for (int32_t k = i + 1; k <= n; ++k) x -= bi[k - 1] * zj[k - 1];
      zj[i - 1] = x / d(i);
    }
  }
}

void REBAKB(int32_t n, const double* b_, const double* d_, int32_t m, double* z_) {
  if (n <= 0 || m <= 0) return;
  const View B(b_, n);
  const Vec1 d(d_);
  const View Z(z_, n);
#pragma omp parallel for schedule(static) if (detail::Fork(m, static_cast<long>(n) * n))
  for (int32_t j = 1; j <= m; ++j) {
    double* zj = Z.column(j);
    for (int32_t i = n; i >= 1; --i) {
      double x = d(i) * zj[i - 1];
      for (int32_t k = 1; k < i; ++k) x += B(i, k) * zj[k - 1];
      zj[i - 1] = x;
    }
  }
}

void RSG(int32_t n, double* a, double* b, double* w, int32_t want_vectors, double* z,
         int32_t& error_code) {
  static constexpr Driver_Steps steps{REDUC, REBAK,
                                      " RSG - Fatal error!: Error return from REDUC: ",
                                      " RSG - Warning!: Error return from TQLRAT",
                                      " RSG - Fatal error!: Error return from TQL2"};
  solve_generalized(steps, n, a, b, w, want_vectors, z, error_code);
}

void RSGAB(int32_t n, double* a, double* b, double* w, int32_t want_vectors, double* z,
           int32_t& error_code) {
  static constexpr Driver_Steps steps{REDUC2, REBAK,
                                      " RSGAB - Fatal error!: Error return from REDUC2 -> ",
                                      " RSGAB - Fatal error!: Error return from TQLRAT",
                                      " RSGAB - Fatal error!: Error return from TQL2"};
  solve_generalized(steps, n, a, b, w, want_vectors, z, error_code);
}

void RSGBA(int32_t n, double* a, double* b, double* w, int32_t want_vectors, double* z,
           int32_t& error_code) {
  static constexpr Driver_Steps steps{REDUC2, REBAKB,
                                      " RSGBA - Fatal error!: Error return from REDUC2 -> ",
                                      " RSGBA - Fatal error!: Error return from TQLRAT",
                                      " RSGBA - Fatal error!: Error return from TQL2"};
  solve_generalized(steps, n, a, b, w, want_vectors, z, error_code);
}

}  // namespace TNVL_EisPack
