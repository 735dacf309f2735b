// Jacobi diagonalisation of symmetric 3x3 matrices, against the worked
// cases and LAPACK's ssyev.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "lapack_reference.h"
#include "math/math_3d.h"

using namespace TNVL_Math_3D;

namespace {

// Eigenvalues in ascending order from LAPACK.
Vec3 Lapack_Eigenvalues(const Mat3& m) {
  float a[9];
  // LAPACK expects column-major storage, so m[1][2] lands in a[1 + 3 * 2] = a[7]. Keeping row and
  // column in their places matters because "U" below makes ssyev read only elements with i <= j.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) a[i + 3 * j] = m[i][j];
  const int n = 3, lwork = 64;
  float w[3], work[64];
  int info = 0;
  // "N" asks for eigenvalues only, and the local copy a is overwritten. The final two 1s are the
  // lengths of the two character arguments.
  ssyev_("N", "U", &n, a, &n, w, work, &lwork, &info, 1, 1);
  EXPECT_EQ(info, 0);
  return {w[0], w[1], w[2]};
}

// A E(:, k) = lambda(k) E(:, k) and E orthonormal.
void Expect_Eigen_Pairs(const Mat3& a, const Vec3& lambda, const Mat3& e, float tol) {
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) {
      float ae = 0.0f;
      // The min/max pair fetches element (2, 0) from a[0][2], so the product uses the symmetric
      // matrix defined by the upper triangle, whatever the lower one holds.
      for (int j = 0; j < 3; ++j) ae += a[std::min(i, j)][std::max(i, j)] * e[j][k];
      EXPECT_NEAR(ae, lambda[k] * e[i][k], tol);
    }
    // k == l checks unit length, the other pairs orthogonality. This tolerance is fixed because
    // unit vectors do not grow or shrink with the matrix, unlike tol.
    for (int l = 0; l < 3; ++l) {
      float dot = 0.0f;
      for (int i = 0; i < 3; ++i) dot += e[i][k] * e[i][l];
      EXPECT_NEAR(dot, k == l ? 1.0f : 0.0f, 1e-5f);
    }
  }
}

}  // namespace

TEST(Jacobi3x3, WorkedCasesInTheirOrder) {
  struct Case {
    Mat3 a;
    Vec3 lambda;
  };
  const float r3 = std::sqrt(3.0f);
  // The expected eigenvalues stand in the order the routine leaves them, which is neither
  // ascending nor descending in the third case, so sorting them would break the comparison. Each
  // set adds up to the trace: 4 + 3 + 1 = 5.5 + 2.5 + 0.
  const Case cases[] = {
      {{{{4, 1, 2}, {1, 3, 0.5f}, {2, 0.5f, 1}}}, {5.5f, 2.5f, 0.0f}},
      {{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}}, {3 - r3, 3, 3 + r3}},
      {{{{3, 0, 0}, {0, -1, 0}, {0, 0, 2}}}, {3, -1, 2}},
  };
  for (const Case& c : cases) {
    Vec3 lambda;
    Mat3 e;
    Diagonalize_Symmetric_3x3(c.a, lambda, e);
    EXPECT_FALSE(Math_3D_Error_Flag);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(lambda[k], c.lambda[k], 2e-6f);
    Expect_Eigen_Pairs(c.a, lambda, e, 1e-5f);
  }
}

TEST(Jacobi3x3, DiagonalMatricesAndEqualDiagonalElements) {
  Vec3 lambda;
  Mat3 e;
  Diagonalize_Symmetric_3x3({{{3, 0, 0}, {0, -1, 0}, {0, 0, 2}}}, lambda, e);
  EXPECT_EQ(lambda, (Vec3{3, -1, 2}));
  EXPECT_EQ(e, (Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));

  // equal diagonal elements still get the 45-degree turn
  Diagonalize_Symmetric_3x3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 3}}}, lambda, e);
  // Columns 0 and 1 are (s, s, 0) and (s, -s, 0), which gives E the determinant -2s^2 = -1.
  // Callers therefore cannot take E for a proper rotation.
  EXPECT_EQ(e[0][0], 0.70710677f);
  EXPECT_EQ(e[1][0], 0.70710677f);
  EXPECT_EQ(e[0][1], 0.70710677f);
  EXPECT_EQ(e[1][1], -0.70710677f);
  EXPECT_EQ(e[2][0], 0.0f);
  // Twice the square of the float 0.70710677 falls just short of 1, hence the tolerance here,
  // while the third eigenvalue is compared exactly.
  EXPECT_NEAR(lambda[0], 1.0f, 1e-6f);
  EXPECT_NEAR(lambda[1], 1.0f, 1e-6f);
  EXPECT_EQ(lambda[2], 3.0f);

  Diagonalize_Symmetric_3x3(Mat3{}, lambda, e);
  EXPECT_EQ(lambda, (Vec3{0, 0, 0}));
  EXPECT_FALSE(Math_3D_Error_Flag);
}

TEST(Jacobi3x3, OnlyTheUpperTriangleIsRead) {
  // The upper triangle is that of the first worked case. The lower entries 99, -7 and 42
  // contradict it, so reading one of them would move the eigenvalues away from 5.5, 2.5 and 0.
  const Mat3 upper{{{4, 1, 2}, {99, 3, 0.5f}, {-7, 42, 1}}};
  Vec3 lambda;
  Mat3 e;
  Diagonalize_Symmetric_3x3(upper, lambda, e);
  EXPECT_NEAR(lambda[0], 5.5f, 2e-6f);
  EXPECT_NEAR(lambda[1], 2.5f, 2e-6f);
  EXPECT_NEAR(lambda[2], 0.0f, 2e-6f);
}

TEST(Jacobi3x3, EigenvaluesAgreeWithLapack) {
  std::mt19937 gen(29);
  std::uniform_real_distribution<float> d(-2.0f, 2.0f);
  for (int t = 0; t < 500; ++t) {
    Mat3 a;
    for (int i = 0; i < 3; ++i)
      for (int j = i; j < 3; ++j) a[i][j] = a[j][i] = d(gen);
    if (t % 5 == 0) {  // displacement-like tensors: positive definite, nearly diagonal
      // Diagonals end up between 0.01 and 0.11 and off-diagonals within 0.004. Two of those sum to
      // at most 0.008 < 0.01, so each row is diagonally dominant and the matrix positive definite.
      for (int i = 0; i < 3; ++i) a[i][i] = 0.01f + 0.05f * std::fabs(a[i][i]);
      for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) a[i][j] = a[j][i] = 0.002f * a[i][j];
    }
    Vec3 lambda;
    Mat3 e;
    Diagonalize_Symmetric_3x3(a, lambda, e);
    ASSERT_FALSE(Math_3D_Error_Flag) << Math_3D_Error_Message;
    // Only a copy is sorted, because lambda[k] must stay paired with column k of e for the check
    // below.
    Vec3 sorted = lambda;
    std::sort(sorted.begin(), sorted.end());
    const Vec3 ref = Lapack_Eigenvalues(a);
    // ref is ascending, so the largest magnitude sits at one of its ends. The floor of 1e-3 stops
    // the tolerance from shrinking towards zero with tiny eigenvalues.
    const float scale = std::max({std::fabs(ref[0]), std::fabs(ref[2]), 1e-3f});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sorted[k], ref[k], 3e-6f * scale) << "trial " << t;
    Expect_Eigen_Pairs(a, lambda, e, 2e-5f * scale);
  }
}
