// LAPACK routines the eigenvalue tests compare against, beside those of the
// mathematics tests.
#pragma once

#include <algorithm>
#include <complex>
#include <cstddef>
#include <vector>

#include "../math/lapack_reference.h"
#include "math/math_types.h"

extern "C" {
void zgeev_(const char* jobvl, const char* jobvr, const int* n, std::complex<double>* a,
            const int* lda, std::complex<double>* w, std::complex<double>* vl, const int* ldvl,
            std::complex<double>* vr, const int* ldvr, std::complex<double>* work,
            const int* lwork, double* rwork, int* info, std::size_t, std::size_t);
void dsbev_(const char* jobz, const char* uplo, const int* n, const int* kd, double* ab,
            const int* ldab, double* w, double* z, const int* ldz, double* work, int* info,
            std::size_t, std::size_t);
}

namespace eigen_lapack {

using TNVL_Math::Matrix;
using Z = std::complex<double>;

// Eigenvalues of a Hermitian matrix by zheev, ascending.
inline std::vector<double> Hermitian_Values(const Matrix<double>& re, const Matrix<double>& im) {
  const int n = re.rows();
  Matrix<Z> a(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a(i, j) = Z(re(i, j), im(i, j));
  std::vector<double> w(n), rwork(3 * n);
  const int lwork = 64 * n;
  std::vector<Z> work(lwork);
  int info;
  zheev_("N", "L", &n, a.data(), &n, w.data(), work.data(), &lwork, rwork.data(), &info, 1, 1);
  return w;
}

// Eigenvalues of a general complex matrix by zgeev.
inline std::vector<Z> General_Values(const Matrix<double>& re, const Matrix<double>& im) {
  const int n = re.rows();
  Matrix<Z> a(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a(i, j) = Z(re(i, j), im(i, j));
  std::vector<Z> w(n), work(64 * n), dummy(1);
  std::vector<double> rwork(2 * n);
  const int lwork = 64 * n, one = 1;
  int info;
  zgeev_("N", "N", &n, a.data(), &n, w.data(), dummy.data(), &one, dummy.data(), &one,
         work.data(), &lwork, rwork.data(), &info, 1, 1);
  return w;
}

// Largest distance from a value of `a` to its partner in `b` when both
// multisets are matched greedily, nearest first.
inline double Multiset_Distance(std::vector<Z> a, std::vector<Z> b) {
  double worst = 0;
  for (const Z& x : a) {
    auto best = std::min_element(b.begin(), b.end(),
                                 [&](const Z& p, const Z& q) { return std::abs(p - x) < std::abs(q - x); });
    worst = std::max(worst, std::abs(*best - x));
    b.erase(best);
  }
  return worst;
}

}  // namespace eigen_lapack
