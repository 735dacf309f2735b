// TQL2, TQLRAT and IMTQLV on symmetric tridiagonal matrices with known
// spectra.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

namespace {

// Diagonal 2 and subdiagonal -1 (positions 2..n), with squares.
struct Laplacian {
  // Index 0 couples nothing and is set to zero; the other squares are (-1) * (-1) = 1.
  explicit Laplacian(int n) : d(n, 2.0), e(n, -1.0), e2(n, 1.0) { e[0] = e2[0] = 0.0; }
  std::vector<double> d, e, e2;
};

}  // namespace

TEST(QLKernels, TwoByTwoExampleWithItsSigns) {
  std::vector<double> d{2, 2}, e{0, 1};
  Matrix<double> z = Identity(2);
  // The code starts at a value other than 0, so the 0 expected below must have been written by the
  // routine.
  int32_t code = -5;
  TQL2(2, d.data(), e.data(), z.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(d[0], 1.0, 1e-15);
  EXPECT_NEAR(d[1], 3.0, 2e-15);
  const double h = std::sqrt(0.5);
  // An eigenvector is fixed only up to its sign; these checks pin the signs too, (h, -h) for the
  // value 1 and (h, h) for 3.
  EXPECT_NEAR(z(0, 0), h, 1e-15);
  EXPECT_NEAR(z(1, 0), -h, 1e-15);
  EXPECT_NEAR(z(0, 1), h, 1e-15);
  EXPECT_NEAR(z(1, 1), h, 1e-15);

  // TQL2 has replaced d by the eigenvalues, so the matrix is set up again, now with the square of
  // its subdiagonal element.
  std::vector<double> dr{2, 2}, e2{0, 1};
  TQLRAT(2, dr.data(), e2.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(dr[0], 1.0, 1e-15);
  EXPECT_NEAR(dr[1], 3.0, 2e-15);
}

TEST(QLKernels, OrdersBelowTwoChangeNothing) {
  for (int n : {0, 1}) {
    // The arrays hold one element even for n = 0, with nonzero contents, so that a stray write to
    // any of them would show.
    std::vector<double> d{4.5}, e{7.0}, e2{9.0};
    Matrix<double> z(1, 1, 3.0);
    int32_t code = 9;
    TQL2(n, d.data(), e.data(), z.data(), code);
    EXPECT_EQ(code, 0);
    code = 9;
    TQLRAT(n, d.data(), e2.data(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(d[0], 4.5);
    EXPECT_EQ(e[0], 7.0);
    EXPECT_EQ(e2[0], 9.0);
    EXPECT_EQ(z(0, 0), 3.0);
  }
}

TEST(QLKernels, DiagonalInputIsSortedWithFirstOfEqualMinimaKept) {
  // diag(3, 1, 1): the selection sort takes the first 1, then the second, so
  // the columns of z are e2, e3, e1.
  std::vector<double> d{3, 1, 1}, e{0, 0, 0}, e2{0, 0, 0};
  Matrix<double> z = Identity(3);
  int32_t code;
  TQL2(3, d.data(), e.data(), z.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d, (std::vector<double>{1, 1, 3}));
  Matrix<double> expected(3, 3, 0.0);
  // Taking the last of equal minima would swap 3 with the second 1 at once and give the columns
  // e3, e2, e1. d would look the same, so only z tells the two apart.
  expected(1, 0) = expected(2, 1) = expected(0, 2) = 1.0;
  EXPECT_TRUE(Same_Bits(z, expected));
  std::vector<double> dr{3, 1, 2};
  TQLRAT(3, dr.data(), e2.data(), code);
  EXPECT_EQ(dr, (std::vector<double>{1, 2, 3}));
}

TEST(QLKernels, LaplacianOfOrderFiftyMatchesClosedForm) {
  const int n = 50;
  const std::vector<double> exact = Laplacian_Eigenvalues(n);
  Laplacian t(n);
  Matrix<double> z = Identity(n);
  int32_t code;
  TQL2(n, t.d.data(), t.e.data(), z.data(), code);
  ASSERT_EQ(code, 0);
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(t.d[k], exact[k], 1e-13);
    // Column k is +- sin(j (k+1) pi / 51) normalised.
    const double sign = z(0, k) < 0 ? -1.0 : 1.0;
    for (int j = 0; j < n; ++j)
      EXPECT_NEAR(sign * z(j, k),
                  std::sqrt(2.0 / (n + 1)) * std::sin((j + 1) * (k + 1) * std::numbers::pi / (n + 1)),
                  1e-13);
  }
  Matrix<double> zero(n, n, 0.0);
  EXPECT_LE(Unitarity_Defect(z, zero, n), 1e-13);

  // Each kernel gets a new matrix, because TQL2 has overwritten the d of the one before.
  Laplacian r(n);
  TQLRAT(n, r.d.data(), r.e2.data(), code);
  ASSERT_EQ(code, 0);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(r.d[k], exact[k], 1e-13);

  Laplacian v(n);
  const std::vector<double> d0 = v.d, e0 = v.e;
  std::vector<double> w(n);
  std::vector<int32_t> block(n);
  IMTQLV(n, v.d.data(), v.e.data(), v.e2.data(), w.data(), block.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(Same_Bits(v.d, d0));
  EXPECT_TRUE(Same_Bits(v.e, e0));
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(w[k], exact[k], 1e-13);
    // No subdiagonal element is negligible, so the whole matrix is block 1.
    EXPECT_EQ(block[k], 1);
  }
}

TEST(QLKernels, NonConvergenceLeavesThePartialResultsStated) {
  // With the limit lowered, some later pass fails; what was found before is
  // right, unsorted for TQL2 and ascending for TQLRAT.
  const int n = 12;
  std::vector<double> d0(n), e0(n, 0.0);
  for (int i = 0; i < n; ++i) d0[i] = std::cos(1.7 * i) * 3.0;
  for (int i = 1; i < n; ++i) e0[i] = 0.4 + 0.3 * (i % 3);
  // A run at the normal limit supplies the reference values; it works on copies, as d0 and e0 are
  // needed again for every limited run.
  std::vector<double> exact = d0, ee = e0;
  Matrix<double> zr = Identity(n);
  int32_t code;
  TQL2(n, exact.data(), ee.data(), zr.data(), code);
  ASSERT_EQ(code, 0);
  const auto is_eigenvalue = [&](double x) {
    // The partial results come in no fixed order for TQL2, so a value may match any reference
    // value, not just the one at its index.
    return std::any_of(exact.begin(), exact.end(), [&](double y) { return std::fabs(x - y) < 1e-12; });
  };
  // The smallest limit at which a pass after the second fails.
  const auto run_limited = [&](auto kernel) {
    // Raising the limit step by step finds a run that gets past two values but not to the end. The
    // guard is made anew in each round, so each limit lasts for one call of the kernel.
    for (int32_t limit = 1; limit < 30; ++limit) {
      Iteration_Limit_Guard guard(detail::Iterations_Per_Value, limit);
      const int32_t c = kernel();
      if (c > 2) return c;
    }
    // 0 means that no limit gave such a failure; the ASSERT_GT after each call then stops the
    // test.
    return int32_t{0};
  };
  std::vector<double> d, e;
  Matrix<double> z;
  code = run_limited([&] {
    // The kernel overwrites its arguments, so each try starts from the saved matrix. They are
    // captured by reference, which leaves the results of the last, failed run to be examined.
    d = d0, e = e0, z = Identity(n);
    int32_t c;
    TQL2(n, d.data(), e.data(), z.data(), c);
    return c;
  });
  ASSERT_GT(code, 2);
  // A failure code c means that the value numbered c was not found, so the c - 1 before it are
  // valid: code 5 vouches for indices 0 to 3.
  for (int k = 0; k < code - 1; ++k) EXPECT_TRUE(is_eigenvalue(d[k])) << k;
  // TQL2 sorts only after all values are found, so a failed run leaves them in the order of their
  // discovery.
  EXPECT_FALSE(std::is_sorted(d.begin(), d.begin() + code - 1));

  std::vector<double> dr;
  code = run_limited([&] {
    dr = d0;
    std::vector<double> e2(n, 0.0);
    for (int i = 1; i < n; ++i) e2[i] = e0[i] * e0[i];
    int32_t c;
    TQLRAT(n, dr.data(), e2.data(), c);
    return c;
  });
  ASSERT_GT(code, 2);
  for (int k = 0; k < code - 1; ++k) EXPECT_TRUE(is_eigenvalue(dr[k])) << k;
  EXPECT_TRUE(std::is_sorted(dr.begin(), dr.begin() + code - 1));
}

TEST(QLKernels, NonFiniteInputIsRefusedWithCodeOne) {
  for (double bad : {NaN, Inf}) {
    for (int where = 0; where < 3; ++where) {
      Laplacian t(6);
      Matrix<double> z = Identity(6);
      if (where == 0) t.d[3] = bad;
      // e and e2 are both spoiled because TQL2 reads the first and TQLRAT the second.
      if (where == 1) t.e[5] = t.e2[5] = bad;
      if (where == 2) z(2, 4) = bad;
      // The copy is taken after the bad value is put in, and compared by bits since a NaN is
      // unequal even to itself.
      const Laplacian saved = t;
      int32_t code = 0;
      TQL2(6, t.d.data(), t.e.data(), z.data(), code);
      EXPECT_EQ(code, 1);
      EXPECT_TRUE(Same_Bits(t.d, saved.d) && Same_Bits(t.e, saved.e));
      // z is no argument of TQLRAT, whose own input is finite in this round, so there is nothing
      // for it to refuse.
      if (where == 2) continue;
      code = 0;
      // t can be used again without a reset because the check above has shown that TQL2 left d as
      // it was.
      TQLRAT(6, t.d.data(), t.e2.data(), code);
      EXPECT_EQ(code, 1);
      EXPECT_TRUE(Same_Bits(t.d, saved.d) && Same_Bits(t.e2, saved.e2));
    }
  }
}
