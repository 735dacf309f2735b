// Singular value decomposition.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "math/math_general.h"
#include "math_test_support.h"

using namespace TNVL_Math_General;
using TNVL_Math::Matrix;
using math_test_support::From_Rows;
using math_test_support::Random_Matrix;

namespace {

// Checks the singular value decomposition in single and double precision, along with the
// Pythagorean sum and the outer product. The decomposition works in place: a enters as the matrix
// and leaves as U, while w and v receive the values and V, so a test that rebuilds A = U W V^T
// must copy a first. Success or failure is read from the shared error flag and message after the
// call. Diagonal builds the small square matrices used as input and as expected factors.
template <typename T>
Matrix<T> Diagonal(std::initializer_list<T> d) {
  const int n = static_cast<int>(d.size());
  Matrix<T> a(n, n, T(0));
  int i = 0;
  for (T x : d) a(i, i) = x, ++i;
  return a;
}

}  // namespace

TEST(SingularValues, DiagonalMatricesKeepTheirOrderAndSigns) {
  {
    Matrix<double> a = Diagonal<double>({-3, 2});
    std::vector<double> w(2);
    Matrix<double> v(2, 2);
    SVDcmp_dp(a, w, v);
    EXPECT_FALSE(Math_General_Error_Flag);
    EXPECT_EQ(w, (std::vector<double>{3, 2}));
    // The values are non-negative, so the signs sit in U and V: -1 * 3 * 1 = -3 and -1 * 2 * -1 =
    // 2 give back the input.
    EXPECT_EQ(a, Diagonal<double>({-1, -1}));
    EXPECT_EQ(v, Diagonal<double>({1, -1}));
  }
  {
    Matrix<double> a = Diagonal<double>({1, 2, 3});
    std::vector<double> w(3);
    Matrix<double> v(3, 3);
    SVDcmp_dp(a, w, v);
    EXPECT_EQ(w, (std::vector<double>{1, 2, 3}));  // not sorted
    EXPECT_EQ(a, Diagonal<double>({-1, -1, -1}));
    EXPECT_EQ(v, Diagonal<double>({-1, -1, -1}));
  }
}

TEST(SingularValues, RankOneMatrix) {
  Matrix<double> a = From_Rows<double>(3, 3, {1, 2, 3, 2, 4, 6, 3, 6, 9});
  std::vector<double> w(3);
  Matrix<double> v(3, 3);
  SVDcmp_dp(a, w, v);
  EXPECT_FALSE(Math_General_Error_Flag);
  EXPECT_NEAR(w[0], 0.0, 1e-14);
  // The matrix is the outer product of (1, 2, 3) with itself, so its one nonzero value is 1 + 4 +
  // 9 = 14. It is expected in the middle because the values are not sorted.
  EXPECT_NEAR(w[1], 14.0, 1e-13);
  EXPECT_NEAR(w[2], 0.0, 1e-14);
}

TEST(SingularValues, ZeroAndEmptyShapes) {
  {
    // m = 0, n = 2: zero values and V = I.
    Matrix<double> a(0, 2);
    // The fill values 5 and 7 show that w and v are written even though a has no rows.
    std::vector<double> w(2, 5.0);
    Matrix<double> v(2, 2, 7.0);
    SVDcmp_dp(a, w, v);
    EXPECT_FALSE(Math_General_Error_Flag);
    EXPECT_EQ(w, (std::vector<double>{0, 0}));
    EXPECT_EQ(v, Diagonal<double>({1, 1}));
  }
  {
    Matrix<float> a(3, 2, 0.0f);
    std::vector<float> w(2);
    Matrix<float> v(2, 2);
    SVDcmp_sp(a, w, v);
    EXPECT_EQ(w, (std::vector<float>{0, 0}));
    EXPECT_EQ(v, Diagonal<float>({1, 1}));
    // A zero matrix still gets orthonormal columns in U, here the first two unit vectors.
    EXPECT_EQ(a, From_Rows<float>(3, 2, {1, 0, 0, 1, 0, 0}));
  }
  {
    // Elements below the smallest normal double count as zero (also when
    // denormals are flushed to zero).
    Matrix<double> a = Diagonal<double>({1e-310, 1e-310});
    std::vector<double> w(2);
    Matrix<double> v(2, 2);
    SVDcmp_dp(a, w, v);
    EXPECT_EQ(w, (std::vector<double>{0, 0}));
    EXPECT_EQ(a, Diagonal<double>({1, 1}));
    EXPECT_EQ(v, Diagonal<double>({1, 1}));
  }
  {
    // n = 0: nothing to do, and a stale error is cleared.
    Set_Math_General_Error("stale");
    Matrix<double> a(3, 0);
    std::vector<double> w;
    Matrix<double> v;
    SVDcmp_dp(a, w, v);
    EXPECT_FALSE(Math_General_Error_Flag);
    EXPECT_EQ(Math_General_Error_Message, "");
  }
}

TEST(SingularValues, WideMatrixHasAnExactZeroForItsLastColumn) {
  Matrix<double> a = From_Rows<double>(2, 4, {1, 2, 3, 4, 5, 6, 7, 9});
  const Matrix<double> original = a;
  std::vector<double> w(4);
  Matrix<double> v(4, 4);
  SVDcmp_dp(a, w, v);
  EXPECT_FALSE(Math_General_Error_Flag);
  EXPECT_EQ(w[3], 0.0);
  for (int r = 0; r < 2; ++r) EXPECT_EQ(a(r, 3), 0.0);
  int zeros = 0;
  for (int j = 0; j < 3; ++j) zeros += w[j] < 1e-12;
  // Two rows allow at most two nonzero values among four. One of the two zeros is the exact w[3];
  // the other lies among the first three and may carry rounding error, hence the threshold.
  EXPECT_EQ(zeros, 1);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      // V is stored untransposed, so column k of V is read as v(j, k).
      for (int k = 0; k < 4; ++k) s += a(i, k) * w[k] * v(j, k);
      EXPECT_NEAR(s, original(i, j), 1e-12);
    }
}

TEST(SingularValues, ShapeMismatchLeavesTheArgumentsUnchanged) {
  struct Case {
    int w_size, v_rows, v_cols;
  };
  // For a 4 x 3 matrix w needs 3 elements and v must be 3 x 3; each case breaks one of these
  // sizes.
  for (const Case& c : {Case{2, 3, 3}, Case{3, 3, 4}, Case{3, 4, 3}}) {
    Matrix<float> a(4, 3, 1.0f);
    std::vector<float> w(c.w_size, 9.0f);
    Matrix<float> v(c.v_rows, c.v_cols, 9.0f);
    SVDcmp_sp(a, w, v);
    EXPECT_TRUE(Math_General_Error_Flag);
    EXPECT_EQ(Math_General_Error_Message,
              " => Physical dimensions of arguments in SVDcmp_sp are not compatible");
    EXPECT_EQ(a, Matrix<float>(4, 3, 1.0f));
    EXPECT_EQ(w, std::vector<float>(c.w_size, 9.0f));
  }
  Matrix<double> a(2, 2, 1.0);
  std::vector<double> w(1);
  Matrix<double> v(2, 2);
  SVDcmp_dp(a, w, v);
  // The message names the routine that was called, so the double version needs its own check.
  EXPECT_EQ(Math_General_Error_Message,
            " => Physical dimensions of arguments in SVDcmp_dp are not compatible");
}

TEST(SingularValues, NonFiniteInputEndsInTheConvergenceFailure) {
  // A NaN defeats every split test; the search must stop at the first index
  // and the sweep limit must report the failure.
  Matrix<double> a = From_Rows<double>(2, 2, {1, std::numeric_limits<double>::quiet_NaN(), 3, 4});
  std::vector<double> w(2);
  Matrix<double> v(2, 2);
  SVDcmp_dp(a, w, v);
  EXPECT_TRUE(Math_General_Error_Flag);
  EXPECT_EQ(Math_General_Error_Message, " => SVDcmp_dp: convergence not reached !");
}

TEST(SingularValues, RandomShapesReconstructTheMatrix) {
  std::mt19937 gen(99);
  struct Shape {
    int m, n;
  };
  for (const Shape& s : {Shape{4, 3}, Shape{3, 5}, Shape{6, 6}}) {
    Matrix<double> a = Random_Matrix<double>(gen, s.m, s.n);
    const Matrix<double> original = a;
    std::vector<double> w(s.n);
    Matrix<double> v(s.n, s.n);
    SVDcmp_dp(a, w, v);
    // A failed decomposition leaves no factors worth comparing, so the test stops here instead of
    // reporting many follow-on errors.
    ASSERT_FALSE(Math_General_Error_Flag);
    for (int i = 0; i < s.n; ++i)
      for (int j = 0; j < s.n; ++j) {
        double vtv = 0;
        for (int k = 0; k < s.n; ++k) vtv += v(k, i) * v(k, j);
        EXPECT_NEAR(vtv, i == j ? 1.0 : 0.0, 1e-13);
        // With fewer rows than columns, n columns of length m cannot be mutually orthonormal, so U
        // is checked only for m >= n.
        if (s.m >= s.n) {
          double utu = 0;
          for (int k = 0; k < s.m; ++k) utu += a(k, i) * a(k, j);
          EXPECT_NEAR(utu, i == j ? 1.0 : 0.0, 1e-13);
        }
      }
    for (int i = 0; i < s.m; ++i)
      for (int j = 0; j < s.n; ++j) {
        double r = 0;
        for (int k = 0; k < s.n; ++k) r += a(i, k) * w[k] * v(j, k);
        EXPECT_NEAR(r, original(i, j), 1e-13);
      }
  }
}

TEST(PythagoreanSum, AvoidsOverflowAndUnderflow) {
  EXPECT_EQ(Compute_Pythagorean_Sum(3.0, 4.0), 5.0);
  EXPECT_EQ(Compute_Pythagorean_Sum(-4.0f, 3.0f), 5.0f);
  // Squaring 3e200 gives 9e400, beyond the range of double, so the larger argument has to be
  // factored out first. Dividing by the expected 5e200 makes the tolerance relative.
  EXPECT_NEAR(Compute_Pythagorean_Sum(3e200, 4e200) / 5e200, 1.0, 1e-15);
  EXPECT_NEAR(Compute_Pythagorean_Sum(3e20f, 4e20f) / 5e20f, 1.0f, 1e-6f);
  // Both arguments zero would make that scaling 0 / 0, so the case needs its own answer.
  EXPECT_EQ(Compute_Pythagorean_Sum(0.0, 0.0), 0.0);
}

TEST(OuterProduct, ShapesAndValues) {
  const std::vector<double> x{1, 2}, y{3, 4, 5};
  const Matrix<double> r = Form_Outer_Product(x, y);
  EXPECT_EQ(r, From_Rows<double>(2, 3, {3, 4, 5, 6, 8, 10}));
  // An empty first vector still gives a matrix with the column count of the second, 0 x 2.
  const Matrix<float> e = Form_Outer_Product(std::vector<float>{}, std::vector<float>{1, 2});
  EXPECT_EQ(e.rows(), 0);
  EXPECT_EQ(e.cols(), 2);
}
