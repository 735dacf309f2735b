// LAPACK routines (double precision) used as the independent reference of
// the numerical tests, and random test matrices.
#pragma once

#include <complex>
#include <cstddef>
#include <random>

#include "math/math_types.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
            double* w, double* work, const int* lwork, int* info, std::size_t, std::size_t);
void zheev_(const char* jobz, const char* uplo, const int* n, std::complex<double>* a,
            const int* lda, double* w, std::complex<double>* work, const int* lwork,
            double* rwork, int* info, std::size_t, std::size_t);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
             const int* lda, double* s, double* u, const int* ldu, double* vt, const int* ldvt,
             double* work, const int* lwork, int* info, std::size_t, std::size_t);
}

namespace lapack_reference {

// Entries uniform in [-1, 1].
template <typename T>
TNVL_Math::Matrix<T> Random_Matrix(std::mt19937& gen, int m, int n) {
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  TNVL_Math::Matrix<T> a(m, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) a(i, j) = static_cast<T>(dist(gen));
  return a;
}

template <typename T>
TNVL_Math::Matrix<double> Widen(const TNVL_Math::Matrix<T>& a) {
  TNVL_Math::Matrix<double> w(a.rows(), a.cols());
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i) w(i, j) = static_cast<double>(a(i, j));
  return w;
}

}  // namespace lapack_reference
