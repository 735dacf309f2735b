// Symmetric and Hermitian eigenvalues against LAPACK on random matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "lapack_reference.h"
#include "math/math_general.h"

using namespace TNVL_Math_General;
using namespace lapack_reference;
using TNVL_Math::Matrix;
using C = std::complex<float>;
using Z = std::complex<double>;

namespace {

// LAPACK destroys its input array, so the solver runs on the copy w. It reads one triangle only,
// and since a must be symmetric, the storage order of Matrix cannot change the result. "N" asks
// for values without vectors, 64 * n is well above the required minimum of 3n - 1, and the
// trailing ones are the Fortran lengths of the two strings.
std::vector<double> Symmetric_Reference(const Matrix<double>& a) {
  const int n = a.rows();
  Matrix<double> w = a;
  std::vector<double> eval(n);
  const int lwork = 64 * n;
  std::vector<double> work(lwork);
  int info;
  dsyev_("N", "L", &n, w.data(), &n, eval.data(), work.data(), &lwork, &info, 1, 1);
  EXPECT_EQ(info, 0);
  return eval;  // ascending
}

// Same scheme for a Hermitian matrix. Read in the other storage order, the matrix becomes its
// complex conjugate, which has the same real eigenvalues. zheev also needs real workspace of at
// least 3n - 2.
std::vector<double> Hermitian_Reference(const Matrix<Z>& a) {
  const int n = a.rows();
  Matrix<Z> w = a;
  std::vector<double> eval(n), rwork(3 * n);
  const int lwork = 64 * n;
  std::vector<Z> work(lwork);
  int info;
  zheev_("N", "L", &n, w.data(), &n, eval.data(), work.data(), &lwork, rwork.data(), &info, 1, 1);
  EXPECT_EQ(info, 0);
  return eval;  // ascending
}

}  // namespace

TEST(DiagonalisationAgainstLapack, SymmetricEigenpairs) {
  std::mt19937 gen(31);
  for (int n = 1; n <= 8; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      Matrix<float> a = Random_Matrix<float>(gen, n, n);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < j; ++i) a(i, j) = a(j, i);
      // The reference uses the very same single-precision entries, only widened, so the
      // differences measured below come from the solver and not from the input.
      const std::vector<double> ref = Symmetric_Reference(Widen(a));
      for (bool keep : {false, true}) {
        std::vector<float> e(n);
        Matrix<float> v(n, n);
        Diagonalize_SYMM(a, n, e, &v, keep);
        ASSERT_FALSE(Math_General_Error_Flag);
        std::vector<float> values_only(n);
        Diagonalize_SYMM(a, n, values_only, nullptr, keep);
        // Only copies are sorted, to line up with the ascending reference; e itself must stay as
        // returned because e[j] belongs to column j of v.
        std::vector<float> sorted = e;
        std::sort(sorted.begin(), sorted.end());
        if (!keep) {
          // Read backwards the values must ascend, so e is decreasing, with equal neighbours
          // allowed.
          EXPECT_TRUE(std::is_sorted(e.rbegin(), e.rend()));
        }
        std::sort(values_only.begin(), values_only.end());
        for (int j = 0; j < n; ++j) {
          EXPECT_NEAR(sorted[j], ref[j], 2e-5) << n;
          EXPECT_NEAR(values_only[j], ref[j], 2e-5) << n;
        }
        // Each column is a unit eigenvector of its own value.
        for (int j = 0; j < n; ++j) {
          double norm = 0;
          for (int i = 0; i < n; ++i) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += double(a(i, k)) * v(k, j);
            EXPECT_NEAR(s, double(e[j]) * v(i, j), 2e-5) << n;
            norm += double(v(i, j)) * v(i, j);
          }
          EXPECT_NEAR(norm, 1.0, 1e-5);
        }
      }
    }
  }
}

TEST(DiagonalisationAgainstLapack, HermitianEigenvaluesEachOnce) {
  std::mt19937 gen(37);
  for (int n = 1; n <= 8; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      const Matrix<float> re = Random_Matrix<float>(gen, n, n);
      const Matrix<float> im = Random_Matrix<float>(gen, n, n);
      Matrix<C> a(n, n);
      Matrix<Z> az(n, n);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          if (i == j) {
            a(i, j) = C(re(i, j), 0);
          } else if (i > j) {
            a(i, j) = C(re(i, j), im(i, j));
          } else {
            // The upper element is the conjugate of the lower one: a(1, 0) = 0.5 + 0.25i gives
            // a(0, 1) = 0.5 - 0.25i.
            a(i, j) = C(re(j, i), -im(j, i));
          }
          az(i, j) = Z(a(i, j));
        }
      const std::vector<double> ref = Hermitian_Reference(az);
      for (bool keep : {false, true}) {
        for (bool vectors : {false, true}) {
          std::vector<float> e(n);
          Matrix<C> v(n, n);
          Diagonalize_HERM(a, n, e, vectors ? &v : nullptr, keep);
          ASSERT_FALSE(Math_General_Error_Flag);
          std::vector<float> sorted = e;
          std::sort(sorted.begin(), sorted.end());
          // Comparing position by position also catches an eigenvalue returned twice in place of
          // another. The message runs the three settings together: 301 means n = 3, keep false,
          // vectors true.
          for (int j = 0; j < n; ++j) EXPECT_NEAR(sorted[j], ref[j], 3e-5) << n << keep << vectors;
          if (!vectors) continue;
          for (int j = 0; j < n; ++j) {
            double norm = 0;
            for (int i = 0; i < n; ++i) {
              Z s = 0;
              for (int k = 0; k < n; ++k) s += az(i, k) * Z(v(k, j));
              // An eigenvector is fixed only up to a phase, so the test checks A v = lambda v by
              // component instead of comparing with LAPACK vectors.
              EXPECT_LT(std::abs(s - double(e[j]) * Z(v(i, j))), 3e-5) << n;
              norm += std::norm(Z(v(i, j)));
            }
            EXPECT_NEAR(norm, 1.0, 1e-5);
          }
        }
      }
    }
  }
}
