// Singular values against LAPACK on random matrices, and reconstruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lapack_reference.h"
#include "math/math_general.h"

using namespace TNVL_Math_General;
using namespace lapack_reference;
using TNVL_Math::Matrix;

namespace {

// Compares the singular value decomposition and the rank routine with LAPACK on seeded random
// matrices. This helper returns the reference values in ascending order, padded with zeros to one
// per column; it hands dgesvd_ a copy, because that routine overwrites its input. Check sorts the
// computed values the same way, compares the two lists, then rebuilds the matrix and tests the
// factors for orthogonality. The rank test uses the same reference on products of known rank.
std::vector<double> Lapack_Singular_Values(const Matrix<double>& a) {
  int m = a.rows(), n = a.cols();
  Matrix<double> w = a;
  std::vector<double> s(std::min(m, n));
  const int lwork = 64 * (m + n + 1);
  std::vector<double> work(lwork);
  int one = 1, info;
  double dummy;
  dgesvd_("N", "N", &m, &n, w.data(), &m, s.data(), &dummy, &one, &dummy, &one, work.data(),
          &lwork, &info, 1, 1);
  EXPECT_EQ(info, 0);
  std::vector<double> all(n, 0.0);  // n values: the n - m extra ones are zero
  std::copy(s.begin(), s.end(), all.begin());
  std::sort(all.begin(), all.end());
  return all;
}

template <typename T>
void Check(const Matrix<T>& original, const Matrix<T>& u, const std::vector<T>& w,
           const Matrix<T>& v, double tol) {
  const int m = original.rows(), n = original.cols();
  // A sorted copy is compared, because w itself must keep the order that ties w[k] to column k of
  // U and V in the sums below.
  std::vector<double> values(w.begin(), w.end());
  std::sort(values.begin(), values.end());
  const std::vector<double> ref = Lapack_Singular_Values(Widen(original));
  for (int j = 0; j < n; ++j) {
    EXPECT_GE(w[j], T(0));
    EXPECT_NEAR(values[j], ref[j], tol) << m << "x" << n;
  }
  // A = U W V^T, V orthogonal, U with orthonormal columns where W > 0.
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      // The double conversion makes the sum run in double for float factors too, so the check adds
      // little rounding error of its own.
      for (int k = 0; k < n; ++k) s += double(u(i, k)) * w[k] * v(j, k);
      EXPECT_NEAR(s, original(i, j), tol) << m << "x" << n;
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double vtv = 0, utu = 0;
      for (int k = 0; k < n; ++k) vtv += double(v(k, i)) * v(k, j);
      for (int k = 0; k < m; ++k) utu += double(u(k, i)) * u(k, j);
      EXPECT_NEAR(vtv, i == j ? 1.0 : 0.0, tol);
      // Columns of U that belong to a zero or tiny value need not be orthonormal, for example in a
      // 2 x 5 matrix, where at least three values are zero.
      if (w[i] > 1e-3 && w[j] > 1e-3) {
        EXPECT_NEAR(utu, i == j ? 1.0 : 0.0, tol);
      }
    }
}

}  // namespace

TEST(SingularValuesAgainstLapack, RandomShapesUpToEight) {
  std::mt19937 gen(53);
  for (int m = 1; m <= 8; ++m) {
    for (int n = 1; n <= 8; ++n) {
      for (int trial = 0; trial < 3; ++trial) {
        const Matrix<double> a = Random_Matrix<double>(gen, m, n);
        // The decomposition replaces its argument with U, so a is kept for the comparison.
        Matrix<double> u = a;
        std::vector<double> w(n);
        Matrix<double> v(n, n);
        SVDcmp_dp(u, w, v);
        ASSERT_FALSE(Math_General_Error_Flag);
        Check(a, u, w, v, 1e-12);

        const Matrix<float> af = Random_Matrix<float>(gen, m, n);
        Matrix<float> uf = af;
        std::vector<float> wf(n);
        Matrix<float> vf(n, n);
        SVDcmp_sp(uf, wf, vf);
        ASSERT_FALSE(Math_General_Error_Flag);
        Check(af, uf, wf, vf, 2e-5);
      }
    }
  }
}

TEST(SingularValuesAgainstLapack, RankMatchesTheReferenceValues) {
  // Rank-deficient products B C (m x r times r x n): rank r.
  std::mt19937 gen(59);
  for (int r = 1; r <= 4; ++r) {
    // Random factors of inner size r give a product of rank r; r stops at 4, below the smaller
    // dimension 5, so the 6 x 5 product is always rank-deficient.
    const Matrix<double> b = Random_Matrix<double>(gen, 6, r), c = Random_Matrix<double>(gen, r, 5);
    Matrix<double> a(6, 5, 0.0);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 5; ++j)
        for (int k = 0; k < r; ++k) a(i, j) += b(i, k) * c(k, j);
    const std::vector<double> ref = Lapack_Singular_Values(a);
    int rank;
    Compute_Rank(a, 1e-10, rank);
    // The count uses the same strict comparison and the same 1e-10 as Compute_Rank. The true zeros
    // come out near rounding level, far below that threshold.
    EXPECT_EQ(rank, static_cast<int>(std::count_if(ref.begin(), ref.end(),
                                                   [](double s) { return s > 1e-10; })));
    // Checked separately, so that agreement with LAPACK on a wrong rank would still fail.
    EXPECT_EQ(rank, r);
  }
}
