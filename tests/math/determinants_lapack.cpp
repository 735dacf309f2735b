// LU determinants and inverses against LAPACK on random matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lapack_reference.h"
#include "math/math_general.h"

using namespace TNVL_Math_General;
using namespace lapack_reference;
using TNVL_Math::Matrix;

namespace {

// Determinant and inverse of A by dgetrf / dgetri.
void Lapack_Det_And_Inverse(const Matrix<double>& a, double& det, Matrix<double>& inverse) {
  const int n = a.rows();
  // dgetrf factors in place, so it works on the output copy and leaves a unchanged.
  inverse = a;
  std::vector<int> ipiv(n);
  int info;
  dgetrf_(&n, &n, inverse.data(), &n, ipiv.data(), &info);
  // ASSERT needs a function returning void, hence the results by reference. A positive info would
  // mean a zero pivot.
  ASSERT_EQ(info, 0);
  det = 1.0;
  // The product of the pivots, negated for each row exchange; it must be taken before dgetri
  // overwrites the factors. ipiv counts from 1: the exchange matrix (0 1; 1 0) gives {2, 2}, so
  // one sign change and det = -1.
  for (int i = 0; i < n; ++i) det *= (ipiv[i] != i + 1 ? -1.0 : 1.0) * inverse(i, i);
  const int lwork = 64 * n;
  std::vector<double> work(lwork);
  dgetri_(&n, inverse.data(), &n, ipiv.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
}

// Largest element in absolute value, 0 for an empty matrix; it sets the scale of the error bounds
// below.
double Max_Abs(const Matrix<double>& a) {
  double m = 0;
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i) m = std::max(m, std::fabs(a(i, j)));
  return m;
}

}  // namespace

TEST(DeterminantsAgainstLapack, RandomMatricesOfOrderOneToEight) {
  // The fixed seed repeats the same matrices in each run.
  std::mt19937 gen(4242);
  for (int n = 1; n <= 8; ++n) {
    for (int trial = 0; trial < 25; ++trial) {
      const Matrix<double> a = Random_Matrix<double>(gen, n, n);
      double ref_det;
      Matrix<double> ref_inv;
      Lapack_Det_And_Inverse(a, ref_det, ref_inv);
      // A rough condition number, 3 for the identity of order 3; it widens the bounds for matrices
      // that are hard to invert accurately.
      const double cond = Max_Abs(a) * Max_Abs(ref_inv) * n;

      double det;
      Compute_Determinant(a, n, det);
      // The added 1e-300 keeps the bound above zero even if the reference determinant is 0.
      EXPECT_NEAR(det, ref_det, 1e-13 * std::fabs(ref_det) * cond + 1e-300) << n;

      Matrix<double> inv;
      bool singular = true;
      Compute_Inverse_Matrix(a, inv, singular);
      ASSERT_FALSE(singular);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          EXPECT_NEAR(inv(i, j), ref_inv(i, j), 1e-13 * cond * Max_Abs(ref_inv)) << n;

      // Single precision: the same matrix rounded to float.
      Matrix<float> af(n, n);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) af(i, j) = static_cast<float>(a(i, j));
      double ref_det_f;
      Matrix<double> ref_inv_f;
      // The reference is computed anew from the rounded matrix, so that rounding the input does
      // not count as an error of the float routines.
      Lapack_Det_And_Inverse(Widen(af), ref_det_f, ref_inv_f);
      float detf;
      Compute_Determinant(af, n, detf);
      EXPECT_NEAR(detf, ref_det_f, 1e-5 * std::fabs(ref_det_f) * cond) << n;
      Matrix<float> invf;
      Compute_Inverse_Matrix(af, invf, singular);
      ASSERT_FALSE(singular);
      Matrix<float> gj = af;  // Gauss-Jordan in place must agree as well
      Invert_Matrix_In_Place(gj, n);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          EXPECT_NEAR(invf(i, j), ref_inv_f(i, j), 1e-5 * cond * Max_Abs(ref_inv_f)) << n;
          EXPECT_NEAR(gj(i, j), ref_inv_f(i, j), 1e-5 * cond * Max_Abs(ref_inv_f)) << n;
        }
    }
  }
}

TEST(DeterminantsAgainstLapack, BackSubstitutionSolvesTheSystem) {
  std::mt19937 gen(17);
  for (int n = 1; n <= 8; ++n) {
    const Matrix<double> a = Random_Matrix<double>(gen, n, n);
    double ref_det;
    Matrix<double> ref_inv;
    Lapack_Det_And_Inverse(a, ref_det, ref_inv);
    std::vector<double> b(n);
    for (auto& v : b) v = std::uniform_real_distribution<double>(-1, 1)(gen);
    Matrix<double> lu = a;
    double d;
    bool singular;
    std::vector<int> record;
    // lu is overwritten by its factors, and d carries the sign of the row exchanges, so d times
    // the diagonal product is the determinant.
    LU_Decomposition(lu, d, singular, &record);
    ASSERT_FALSE(singular);
    EXPECT_NEAR(d * [&] {
      double p = 1;
      for (int i = 0; i < n; ++i) p *= lu(i, i);
      return p;
    }(), ref_det, 1e-12 * std::max(1.0, std::fabs(ref_det)));
    std::vector<double> x = b;
    // x goes in as the right-hand side and comes out as the solution; lu and record must come from
    // the same decomposition.
    LU_Back_Substitution(lu, record, x);
    for (int i = 0; i < n; ++i) {
      // The reference solution is the LAPACK inverse times b.
      double expected = 0;
      for (int k = 0; k < n; ++k) expected += ref_inv(i, k) * b[k];
      EXPECT_NEAR(x[i], expected, 1e-10 * std::max(1.0, Max_Abs(ref_inv))) << n;
    }
  }
}
