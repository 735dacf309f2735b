// LAPACK routines used as the independent reference of the numerical tests,
// and the random test matrices they are compared on.
#pragma once

#include <complex>
#include <cstddef>

#include "math/math_types.h"
#include "math_test_support.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
// Works on the factors and the ipiv that dgetrf_ left behind, so it must follow that call with the
// same a and lda. It replaces the factors by the inverse.
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
// The two unnamed sizes are the lengths of jobz and uplo, which Fortran compilers commonly expect
// by value after the declared arguments.
void ssyev_(const char* jobz, const char* uplo, const int* n, float* a, const int* lda,
            float* w, float* work, const int* lwork, int* info, std::size_t, std::size_t);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
            double* w, double* work, const int* lwork, int* info, std::size_t, std::size_t);
// A Hermitian matrix has real eigenvalues, so w is double although a is complex, and a second,
// real workspace is needed.
void zheev_(const char* jobz, const char* uplo, const int* n, std::complex<double>* a,
            const int* lda, double* w, std::complex<double>* work, const int* lwork,
            double* rwork, int* info, std::size_t, std::size_t);
// vt receives V already transposed, so A = U S vt without a further transpose.
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
             const int* lda, double* s, double* u, const int* ldu, double* vt, const int* ldvt,
             double* work, const int* lwork, int* info, std::size_t, std::size_t);
}

namespace lapack_reference {

using math_test_support::Random_Matrix;

// Lets a float matrix be passed to the double routines. Every float is exactly representable as a
// double, so the copy adds no rounding error.
template <typename T>
TNVL_Math::Matrix<double> Widen(const TNVL_Math::Matrix<T>& a) {
  TNVL_Math::Matrix<double> w(a.rows(), a.cols());
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i) w(i, j) = static_cast<double>(a(i, j));
  return w;
}

}  // namespace lapack_reference
