// The singular value decomposition and least squares through it: the stated
// examples with their sign rules, the edge cases and the failure codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

namespace {

// Decompose runs SVD on a matrix and returns all its outputs together. It fills them with 77 and
// the code with -99 beforehand, so that a test can tell an untouched array from a written one.
// MINFIT is called directly instead because it works in place: the array that brings in A leaves
// with V, and the one that brings in b leaves with U^T b. Tests that need the original values
// afterwards therefore rebuild them. Exact expectations use Same_Bits where the sign of zero
// matters and Max_Difference where it does not.
struct Svd_Result {
  std::vector<double> w;
  Matrix<double> u, v;
  int32_t code = -99;
};

Svd_Result Decompose(const Matrix<double>& a, int32_t want_u = 1, int32_t want_v = 1) {
  const int m = a.rows(), n = a.cols();
  Svd_Result r{std::vector<double>(n, 77), Matrix<double>(m, n, 77), Matrix<double>(n, n, 77)};
  SVD(m, n, a.data(), r.w.data(), want_u, r.u.data(), want_v, r.v.data(), r.code);
  return r;
}

// Comparison with 0.0 holds for both zeros, so only the sign bit separates them.
bool Negative_Zero(double x) { return x == 0.0 && std::signbit(x); }

}  // namespace

TEST(SingularValues, ColumnAndDiagonalExamples) {
  const auto c = Decompose(From_Rows(2, 1, {3, 4}));
  EXPECT_EQ(c.code, 0);
  EXPECT_NEAR(c.w[0], 5.0, 1e-15);
  // The column's norm is 5 and V takes the sign opposite to the leading element; U = (-0.6, -0.8)
  // then restores A: -0.6 * 5 * -1 = 3. With -3 on top, V becomes +1.
  EXPECT_EQ(c.v(0, 0), -1.0);
  EXPECT_NEAR(c.u(0, 0), -0.6, 1e-15);
  EXPECT_NEAR(c.u(1, 0), -0.8, 1e-15);
  const auto neg = Decompose(From_Rows(2, 1, {-3, 4}));
  EXPECT_EQ(neg.v(0, 0), 1.0);

  const auto d = Decompose(From_Rows(2, 2, {1, 0, 0, 3}));
  EXPECT_EQ(d.w, (std::vector<double>{1, 3}));
  Matrix<double> minus_i = Identity(2);
  minus_i(0, 0) = minus_i(1, 1) = -1;
  EXPECT_EQ(Max_Difference(d.u, minus_i), 0.0);  // by value: zeros may be -0.0
  EXPECT_EQ(Max_Difference(d.v, minus_i), 0.0);
  // The order 2, 3, 1 is neither ascending nor descending, so a sort in either direction would
  // fail here; the pair 1, 3 above would survive an ascending one.
  const auto u = Decompose(From_Rows(3, 3, {2, 0, 0, 0, 3, 0, 0, 0, 1}));
  EXPECT_EQ(u.w, (std::vector<double>{2, 3, 1}));  // not sorted
}

TEST(SingularValues, ZeroValuesAreNegativeZeroWithTheirColumnOfVNegated) {
  // With m = 0 there are no rows of A or U, yet w and V must still be filled, so only U's checks
  // depend on m.
  for (int m : {0, 3}) {
    const auto z = Decompose(Matrix<double>(m, 2, 0.0));
    EXPECT_EQ(z.code, 0);
    for (double w : z.w) EXPECT_TRUE(Negative_Zero(w));
    EXPECT_EQ(z.v(0, 0), -1.0);
    EXPECT_EQ(z.v(1, 1), -1.0);
    EXPECT_EQ(z.v(0, 1), 0.0);
    if (m == 3) {
      EXPECT_EQ(z.u(0, 0), 1.0);
      EXPECT_EQ(z.u(1, 1), 1.0);
      EXPECT_EQ(z.u(2, 0), 0.0);
    }
  }
  // A 2 x 3 matrix has at most two nonzero values; the third is the negative zero, and its column
  // of U is zero.
  const auto wide = Decompose(From_Rows(2, 3, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(wide.code, 0);
  EXPECT_TRUE(Negative_Zero(wide.w[2]));
  EXPECT_EQ(wide.u(0, 2), 0.0);
  EXPECT_EQ(wide.u(1, 2), 0.0);
}

TEST(SingularValues, UnwantedFactorsAndEdges) {
  const Matrix<double> a = From_Rows(3, 2, {1, 2, 3, 4, 5, 6});
  const auto full = Decompose(a);
  const auto values = Decompose(a, 0, 0);
  EXPECT_TRUE(Same_Bits(values.v, Matrix<double>(2, 2, 77)));  // V untouched
  EXPECT_FALSE(Same_Bits(values.u, full.u));                  // U holds the reduction
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(values.w[k], full.w[k], 1e-14);
  int32_t code = -1;
  // Order zero succeeds with null arrays; code starts at -1 so that the 0 must come from the call.
  SVD(3, 0, nullptr, nullptr, 1, nullptr, 1, nullptr, code);
  EXPECT_EQ(code, 0);
  // Non-finite input: code n before anything is written.
  const auto bad = Decompose(From_Rows(2, 2, {1, Inf, 3, 4}));
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.w, std::vector<double>(2, 77));
  EXPECT_TRUE(Same_Bits(bad.u, Matrix<double>(2, 2, 77)));
  // Without sweeps (a lowered limit) the first value that needs one is the code.
  Iteration_Limit_Guard guard(TNVL_EisPack::detail::Iterations_Per_Value, 0);
  // The input is finite, so this 2 is the index of a value and not the code n that the previous
  // check expects.
  const auto stuck = Decompose(From_Rows(2, 2, {1, 2, 3, 4}));
  EXPECT_EQ(stuck.code, 2);
}

TEST(LeastSquaresFit, TwoByTwoSolution) {
  Matrix<double> a = From_Rows(2, 2, {1, 2, 3, 4}), b = From_Rows(2, 1, {1, 1});
  std::vector<double> w(2);
  int32_t code = -1;
  MINFIT(2, 2, 2, a.data(), w.data(), 1, b.data(), code);
  EXPECT_EQ(code, 0);
  const double s221 = std::sqrt(221.0);
  // A^T A = [[10, 14], [14, 20]] has trace 30 and determinant 4, so its eigenvalues are 15 -+
  // sqrt(225 - 4), and the singular values are their roots, about 0.366 and 5.465.
  const std::vector<double> expected{std::sqrt(15 - s221), std::sqrt(15 + s221)};
  const bool swapped = w[0] > w[1];
  EXPECT_NEAR(w[swapped ? 1 : 0], expected[0], 1e-14);
  EXPECT_NEAR(w[swapped ? 0 : 1], expected[1], 1e-14);
  EXPECT_NEAR(w[0], 0.366, 1e-3);
  // Row k of b belongs to w[k]. Only magnitudes are compared, since a column of V and its row of
  // U^T b may change sign together; 0.510^2 + 1.319^2 is about 2, the squared length of (1, 1).
  EXPECT_NEAR(std::fabs(b(0, 0)), 0.510, 1e-3);
  EXPECT_NEAR(std::fabs(b(1, 0)), 1.319, 1e-3);
  // x = V diag(1/w) U^T b solves A x = b: (-1, 1).
  for (int i = 0; i < 2; ++i) {
    double x = 0;
    for (int k = 0; k < 2; ++k) x += a(i, k) * b(k, 0) / w[k];
    EXPECT_NEAR(x, i == 0 ? -1.0 : 1.0, 1e-14);
  }
  EXPECT_LT(Orthonormality_Defect(a, 2), 1e-15);
}

TEST(LeastSquaresFit, SignRulesShapesAndValidation) {
  Matrix<double> d = From_Rows(3, 3, {2, 0, 0, 0, 3, 0, 0, 0, 1}), b = From_Rows(3, 1, {1, 1, 1});
  std::vector<double> w(3);
  int32_t code = -1;
  MINFIT(3, 3, 3, d.data(), w.data(), 1, b.data(), code);
  EXPECT_EQ(w, (std::vector<double>{2, 3, 1}));
  Matrix<double> minus_i = Identity(3);
  for (int i = 0; i < 3; ++i) minus_i(i, i) = -1;
  EXPECT_EQ(Max_Difference(d, minus_i), 0.0);
  // b has become U^T b, so U is -I as well, and the two signs cancel in the solution.
  EXPECT_TRUE(Same_Bits(b, From_Rows(3, 1, {-1, -1, -1})));

  Matrix<double> zero(2, 2, 0.0), bz = From_Rows(2, 1, {5, 6});
  MINFIT(2, 2, 2, zero.data(), w.data(), 1, bz.data(), code);
  EXPECT_EQ(w[0], 0.0);
  // Unlike SVD, MINFIT gives a zero matrix positive zeros and V = +I.
  EXPECT_FALSE(std::signbit(w[0]));
  EXPECT_TRUE(Same_Bits(zero, Identity(2)));
  EXPECT_TRUE(Same_Bits(bz, From_Rows(2, 1, {5, 6})));

  // M > N: the residual row; b lies in the column space.
  Matrix<double> tall = From_Rows(3, 2, {1, 2, 3, 4, 5, 6}), bt = From_Rows(3, 1, {1, 1, 1});
  MINFIT(3, 3, 2, tall.data(), w.data(), 1, bt.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(std::min(w[0], w[1]), 0.514, 1e-3);
  EXPECT_NEAR(std::max(w[0], w[1]), 9.526, 1e-3);
  // (1, 1, 1) = A (-1, 1), so nothing of b is left outside the column space.
  EXPECT_LT(std::fabs(bt(2, 0)), 1e-15);

  // M < N: rows M+1..N of B start at zero; the minimal-norm solution of
  // x1 + x2 = 2 is (1, 1).
  Matrix<double> wide(2, 2, 0.0), bw = From_Rows(2, 1, {2, 99});
  // The array has two rows although M = 1, because the 2 x 2 matrix V comes back in it. The 99 in
  // b lies below row M and must not affect the result.
  wide(0, 0) = wide(0, 1) = 1.0;
  MINFIT(2, 1, 2, wide.data(), w.data(), 1, bw.data(), code);
  EXPECT_EQ(code, 0);
  for (int i = 0; i < 2; ++i) {
    double x = 0;
    // The rank is 1, with singular value sqrt(2). Skipping the zero value avoids a division by
    // zero and keeps the null-space part out of x, which makes its norm minimal.
    for (int k = 0; k < 2; ++k)
      if (w[k] > 1e-12) x += wide(i, k) * bw(k, 0) / w[k];
    EXPECT_NEAR(x, 1.0, 4e-15);
  }

  // P = 0: B is never touched; sizes the arrays cannot hold: nothing touched.
  Matrix<double> a = From_Rows(2, 2, {1, 2, 3, 4});
  MINFIT(2, 2, 2, a.data(), w.data(), 0, nullptr, code);
  EXPECT_EQ(code, 0);
  Matrix<double> keep = From_Rows(2, 2, {1, 2, 3, 4});
  struct Sizes { int32_t nm, m, n, p; } invalid[] = {{2, 3, 2, 1}, {2, 2, 3, 1}, {2, -1, 2, 1},
                                                    {2, 2, 2, -1}};
  // The cases are M > NM, N > NM, negative M and negative P. Passing keep as both A and B lets one
  // comparison at the end reveal a write through either argument.
  for (const auto& s : invalid) {
    std::vector<double> w9(3, 9);
    MINFIT(s.nm, s.m, s.n, keep.data(), w9.data(), s.p, keep.data(), code);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(w9, std::vector<double>(3, 9));
  }
  EXPECT_TRUE(Same_Bits(keep, From_Rows(2, 2, {1, 2, 3, 4})));
  Matrix<double> nan = From_Rows(2, 2, {1, 2, NaN, 4});
  // The non-finite check on A applies even with no right-hand sides, and the code is again n.
  MINFIT(2, 2, 2, nan.data(), w.data(), 0, nullptr, code);
  EXPECT_EQ(code, 2);
}
