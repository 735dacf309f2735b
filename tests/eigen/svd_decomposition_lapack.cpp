// SVD against LAPACK's dgesvd on random matrices of three shapes, and
// MINFIT's least-squares solution against dgels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "real_lapack_reference.h"
#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

// Fixed seeds give repeatable random matrices, which go both to LAPACK and to the routines under
// test. The LAPACK calls overwrite their arguments, so each side works on its own copy or output
// arrays. Order and signs of singular vectors are not unique, so the tests compare sorted values,
// the rebuilt product, orthonormality and the final solutions instead of the factors themselves.
TEST(SingularValuesAgainstLapack, ThreeShapes) {
  std::mt19937 gen(1400);
  struct Shape { int m, n; } shapes[] = {{7, 4}, {4, 7}, {6, 6}};
  for (const auto& s : shapes) {
    const Matrix<double> a = Random_General(gen, s.m, s.n);
    const double norm = Norm_Inf(a);
    Matrix<double> la = a;
    // The leading dimensions of the unreferenced U and V^T must still be at least 1, hence one.
    const int mn = std::min(s.m, s.n), lwork = 64 * (s.m + s.n), one = 1;
    std::vector<double> ref(mn), work(lwork);
    int info = -1;
    dgesvd_("N", "N", &s.m, &s.n, la.data(), &s.m, ref.data(), nullptr, &one, nullptr, &one,
            work.data(), &lwork, &info, 1, 1);
    ASSERT_EQ(info, 0);
    std::vector<double> w(s.n);
    Matrix<double> u(s.m, s.n), v(s.n, s.n);
    int32_t code = -1;
    SVD(s.m, s.n, a.data(), w.data(), 1, u.data(), 1, v.data(), code);
    ASSERT_EQ(code, 0);
    std::vector<double> sorted = w;
    // dgesvd returns descending values. Only a copy is sorted, because w[j] must stay paired with
    // column j of U and V.
    std::sort(sorted.rbegin(), sorted.rend());
    for (int k = 0; k < mn; ++k) EXPECT_NEAR(sorted[k], ref[k], 1e-13 * norm);
    // Only the 4 x 7 shape gets here: three of its seven values must vanish.
    for (int k = mn; k < s.n; ++k) EXPECT_LT(sorted[k], 1e-13 * norm);
    for (double x : w) EXPECT_GE(x, 0.0);
    // A = U diag(w) V^T; V orthogonal; the first min(m, n) columns of U
    // orthonormal.
    Matrix<double> uw = u;
    for (int j = 0; j < s.n; ++j)
      for (int i = 0; i < s.m; ++i) uw(i, j) *= w[j];
    EXPECT_LT(Max_Difference(Product(uw, Transpose(v)), a), 1e-13 * norm);
    EXPECT_LT(Orthonormality_Defect(v, s.n), 1e-13);
    // Columns of U that belong to nonzero values.
    Matrix<double> kept(s.m, mn);
    int c = 0;
    // Zero values can stand at any position, so the columns are picked by size; c < mn keeps the
    // writes inside kept.
    for (int j = 0; j < s.n && c < mn; ++j)
      if (w[j] > 1e-12 * norm) {
        for (int i = 0; i < s.m; ++i) kept(i, c) = u(i, j);
        ++c;
      }
    EXPECT_EQ(c, mn);
    EXPECT_LT(Orthonormality_Defect(kept, mn), 1e-13);
  }
}

TEST(SingularValuesAgainstLapack, LeastSquaresFit) {
  std::mt19937 gen(1410);
  const int m = 8, n = 3, p = 2;
  const Matrix<double> a = Random_General(gen, m, n), b = Random_General(gen, m, p);
  Matrix<double> la = a, lb = b;
  const int lwork = 64 * m;
  std::vector<double> work(lwork);
  int info = -1;
  dgels_("N", &m, &n, &p, la.data(), &m, lb.data(), &m, work.data(), &lwork, &info, 1);
  ASSERT_EQ(info, 0);
  Matrix<double> va = a, ub = b;
  std::vector<double> w(n);
  int32_t code = -1;
  MINFIT(m, m, n, va.data(), w.data(), p, ub.data(), code);
  ASSERT_EQ(code, 0);
  for (int r = 0; r < p; ++r) {
    for (int i = 0; i < n; ++i) {
      double x = 0;
      // Dividing without a threshold relies on the random matrix having full column rank.
      for (int k = 0; k < n; ++k) x += va(i, k) * ub(k, r) / w[k];
      EXPECT_NEAR(x, lb(i, r), 1e-12);
    }
    // Rows n+1..m carry the residual: their squares sum to |A x - b|^2, as
    // dgels's rows n+1..m do.
    double ours = 0, theirs = 0;
    // Single residual entries depend on the basis chosen outside the column space; their sum of
    // squares does not.
    for (int i = n; i < m; ++i) {
      ours += ub(i, r) * ub(i, r);
      theirs += lb(i, r) * lb(i, r);
    }
    EXPECT_NEAR(ours, theirs, 1e-12);
  }
}
