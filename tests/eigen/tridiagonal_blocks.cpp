// IMTQLV and RST_BISECT: eigenvalues of symmetric tridiagonal matrices with
// the numbers of their diagonal blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

namespace {

// Checks two eigenvalue routines that split a symmetric tridiagonal matrix into blocks and report,
// beside each value, the 1-based number of its block. The matrix is held as diagonal d,
// subdiagonal e and squares e2, with the coupling of row i to row i - 1 at index i, so index 0
// couples nothing. Run_IMTQLV and Run_Bisect work on copies and gather the outputs in Values;
// tests that look at what a routine does to its arguments call it directly.
struct Tridiagonal_Matrix {
  std::vector<double> d, e, e2;
  // e is declared before e2, so it is already filled when e2 takes its size from it; the order of
  // the members matters.
  explicit Tridiagonal_Matrix(std::vector<double> diag, std::vector<double> sub)
      : d(std::move(diag)), e(std::move(sub)), e2(e.size()) {
    for (std::size_t i = 0; i < e.size(); ++i) e2[i] = e[i] * e[i];
  }
  int n() const { return static_cast<int>(d.size()); }
};

struct Values {
  std::vector<double> w;
  std::vector<int32_t> block;
  // -99 matches no code the tests expect, so a code left unwritten fails the comparison.
  // Run_IMTQLV leaves found at this value.
  int32_t code = -99, found = -99;
};

Values Run_IMTQLV(Tridiagonal_Matrix t) {
  Values v{std::vector<double>(t.n()), std::vector<int32_t>(t.n(), -1)};
  IMTQLV(t.n(), t.d.data(), t.e.data(), t.e2.data(), v.w.data(), v.block.data(), v.code);
  return v;
}

Values Run_Bisect(Tridiagonal_Matrix t, double lower, double upper, int32_t capacity,
                  double tolerance = 0.0) {
  // One place is kept even for a capacity of 0, so that data() points to storage; the routine is
  // still told the true capacity.
  Values v{std::vector<double>(std::max(capacity, 1)), std::vector<int32_t>(std::max(capacity, 1), -1)};
  // The routine writes tolerance back, here only into this function's parameter; a test that needs
  // the returned value calls RST_BISECT itself.
  RST_BISECT(t.n(), tolerance, t.d.data(), t.e.data(), t.e2.data(), lower, upper, capacity,
             v.found, v.w.data(), v.block.data(), v.code);
  return v;
}

// Three blocks with interleaved spectra, split by zero subdiagonal elements.
Tridiagonal_Matrix Three_Blocks() {
  // The zeros at indices 3 and 6 cut the rows into 0-2, 3-5 and 6-7, with diagonals (0, 2, 4), (1,
  // 3, 5) and (0.5, 2.5).
  return Tridiagonal_Matrix({0, 2, 4, 1, 3, 5, 0.5, 2.5}, {0, 0.5, 0.5, 0, 0.5, 0.5, 0, 0.3});
}

}  // namespace

TEST(TridiagonalBlocks, DiagonalMatrixGivesBlockNumberOfRow) {
  const Tridiagonal_Matrix t({3, -1, 2, 0}, {0, 0, 0, 0});
  Tridiagonal_Matrix copy = t;
  const Values v = Run_IMTQLV(t);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.w, (std::vector<double>{-1, 0, 2, 3}));
  // Each row is its own block: -1 stands in row 2, 0 in row 4, 2 in row 3 and 3 in row 1.
  EXPECT_EQ(v.block, (std::vector<int32_t>{2, 4, 3, 1}));
  std::vector<double> w(4);
  std::vector<int32_t> block(4);
  int32_t code;
  IMTQLV(4, copy.d.data(), copy.e.data(), copy.e2.data(), w.data(), block.data(), code);
  EXPECT_TRUE(Same_Bits(copy.d, t.d) && Same_Bits(copy.e, t.e));
  const Values b = Run_Bisect(t, -1.0, 3.0, 4);
  EXPECT_EQ(b.found, 3);  // lower included, upper excluded
  EXPECT_EQ(std::vector<double>(b.w.begin(), b.w.begin() + 3), (std::vector<double>{-1, 0, 2}));
  EXPECT_EQ(std::vector<int32_t>(b.block.begin(), b.block.begin() + 3),
            (std::vector<int32_t>{2, 4, 3}));
}

TEST(TridiagonalBlocks, InterleavedSpectraKeepTheirBlocks) {
  const Tridiagonal_Matrix t = Three_Blocks();
  // Each block's values on its own, by TQLRAT.
  std::vector<std::pair<double, int32_t>> expected;
  const int first[] = {0, 3, 6, 8};
  for (int b = 0; b < 3; ++b) {
    // Each slice of e2 starts with the zero that splits off its block, which takes the unused
    // index 0 of the smaller matrix.
    std::vector<double> d(t.d.begin() + first[b], t.d.begin() + first[b + 1]);
    std::vector<double> e2(t.e2.begin() + first[b], t.e2.begin() + first[b + 1]);
    int32_t code;
    TQLRAT(static_cast<int32_t>(d.size()), d.data(), e2.data(), code);
    for (double x : d) expected.push_back({x, b + 1});
  }
  std::sort(expected.begin(), expected.end());
  Tridiagonal_Matrix copy = t;
  std::vector<double> w(8);
  std::vector<int32_t> block(8);
  int32_t code;
  IMTQLV(8, copy.d.data(), copy.e.data(), copy.e2.data(), w.data(), block.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(Same_Bits(copy.d, t.d) && Same_Bits(copy.e, t.e));
  // By Gerschgorin's theorem all eight values lie between 0 - 0.5 and 5 + 0.5, so these bounds
  // take in the whole spectrum.
  const Values b = Run_Bisect(t, -10.0, 10.0, 8);
  ASSERT_EQ(b.code, 0);
  ASSERT_EQ(b.found, 8);
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(w[k], expected[k].first, 1e-14);
    EXPECT_EQ(block[k], expected[k].second);
    EXPECT_NEAR(b.w[k], expected[k].first, 1e-14);
    EXPECT_EQ(b.block[k], expected[k].second);
  }
}

TEST(TridiagonalBlocks, ZeroSquareOnEntrySplits) {
  // e(3) = -1 but e2(3) = 0: two blocks [[2, -1], [-1, 2]].
  Tridiagonal_Matrix t({2, 2, 2, 2}, {0, -1, -1, -1});
  // Only the square is cleared. Were the split decided by e, there would be one block with the
  // values 2 - 2 cos(k pi / 5), none of them 1 or 3.
  t.e2[2] = 0.0;
  const Values v = Run_IMTQLV(t);
  EXPECT_EQ(v.code, 0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(v.w[k], k < 2 ? 1.0 : 3.0, 4e-15);
  // Both blocks have the values 1 and 3; equal values stand in the order of their blocks.
  EXPECT_EQ(v.block, (std::vector<int32_t>{1, 2, 1, 2}));
}

TEST(TridiagonalBlocks, BisectionOfTheLaplacian) {
  const int n = 50;
  const std::vector<double> exact = Laplacian_Eigenvalues(n);
  std::vector<double> in_range;
  // The filter is half open like the routine's interval; it keeps k = 12 to 21 of 2 - 2 cos(k pi /
  // 51), ten values.
  for (double x : exact)
    if (x >= 0.5 && x < 1.5) in_range.push_back(x);
  const Tridiagonal_Matrix t(std::vector<double>(n, 2.0), [&] {
    std::vector<double> e(n, -1.0);
    e[0] = 0.0;
    return e;
  }());
  const Values v = Run_Bisect(t, 0.5, 1.5, n);
  ASSERT_EQ(v.code, 0);
  ASSERT_EQ(v.found, static_cast<int32_t>(in_range.size()));
  for (std::size_t k = 0; k < in_range.size(); ++k) {
    EXPECT_NEAR(v.w[k], in_range[k], 1e-13);
    EXPECT_EQ(v.block[k], 1);
  }
}

TEST(TridiagonalBlocks, BisectionToleranceCountsAndFailures) {
  const Tridiagonal_Matrix t = Three_Blocks();
  // tolerance 0 comes back as minus the default of the last block examined.
  double tolerance = 0.0;
  Tridiagonal_Matrix copy = t;
  std::vector<double> w(8);
  std::vector<int32_t> block(8);
  int32_t found, code;
  RST_BISECT(8, tolerance, copy.d.data(), copy.e.data(), copy.e2.data(), -10, 10, 8, found,
             w.data(), block.data(), code);
  // The bounds come to xu = 0.2 and x0 = 2.8. The result is compared exactly, so the sums are
  // written out step by step to fix their rounding.
  double xu = 0.5, x0 = 2.5;  // Gerschgorin bounds of the last block
  xu = std::min(xu, (0.5 - 0.3) - 0.0);
  xu = std::min(xu, (2.5 - 0.0) - 0.3);
  x0 = std::max(x0, (0.5 + 0.3) + 0.0);
  x0 = std::max(x0, (2.5 + 0.0) + 0.3);
  EXPECT_EQ(tolerance, -Machine_Epsilon * std::max(std::fabs(xu), std::fabs(x0)));
  // A positive tolerance is kept.
  const Values fine = Run_Bisect(t, -10, 10, 8);
  const Values coarse = Run_Bisect(t, -10, 10, 8, 1e-3);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(coarse.w[k], fine.w[k], 1e-3);
  // More values than places: 3n + 1 with the count still reported.
  const Values full = Run_Bisect(t, -10, 10, 5);
  EXPECT_EQ(full.code, 3 * 8 + 1);
  // found may exceed the capacity, here 8 against 5 places, so the code must be checked before
  // found is used to index w.
  EXPECT_EQ(full.found, 8);
  // lower > upper: the negative difference of the counts, code 0.
  const Values reversed = Run_Bisect(t, 3.5, -0.2, 8);
  EXPECT_EQ(reversed.code, 0);
  // No value lies below -0.2 and six lie below 3.5, so the difference is 0 - 6; the test asks only
  // for its sign.
  EXPECT_LT(reversed.found, 0);
  // A NaN or infinity read: 3n + 1 with nothing found.
  for (int where = 0; where < 3; ++where) {
    // A fresh copy each round leaves one bad entry at a time. d, e and e2 are separate inputs, and
    // a NaN in any one of them must be noticed.
    Tridiagonal_Matrix bad = t;
    (where == 0 ? bad.d[4] : where == 1 ? bad.e[5] : bad.e2[6]) = NaN;
    const Values v = Run_Bisect(bad, -10, 10, 8);
    EXPECT_EQ(v.code, 25);
    // The code 25 is also that of too few places; the count tells the two apart, 0 here and 8
    // there.
    EXPECT_EQ(v.found, 0);
  }
  EXPECT_EQ(Run_Bisect(t, NaN, 1.0, 8).code, 25);
  // Infinite bounds are the whole line.
  EXPECT_EQ(Run_Bisect(t, -Inf, Inf, 8).found, 8);
}

TEST(TridiagonalBlocks, NegligibleSubdiagonalIsZeroedAndSplits) {
  // Doubles near 1e17 are 16 apart, so adding 1e-3 to the diagonal's size changes nothing while
  // adding 100 does: the first coupling is negligible, the second is not.
  Tridiagonal_Matrix t({1, 1e17, 2}, {0, 1e-3, 100});
  std::vector<double> w(3);
  std::vector<int32_t> block(3);
  double tolerance = 0;
  int32_t found, code;
  RST_BISECT(3, tolerance, t.d.data(), t.e.data(), t.e2.data(), -1e20, 1e20, 3, found, w.data(),
             block.data(), code);
  // The split is recorded in the caller's own e2, which is why t is passed directly and not
  // through Run_Bisect.
  EXPECT_EQ(t.e2[1], 0.0);
  EXPECT_EQ(t.e2[2], 1e4);
  EXPECT_EQ(found, 3);
  EXPECT_EQ(block[0], 1);  // the value 1 from the first block
}

TEST(TridiagonalBlocks, MergeNeverWritesBeyondItsCapacity) {
  std::vector<double> w{1.0, 3.0, 0.0};
  std::vector<int32_t> block{1, 1, 0};
  const std::vector<double> values{0.5, 2.0, 4.0};
  // Two entries are held and there is room for three. In order the five values are 0.5, 1, 2, 3,
  // 4, so the old 3 is pushed out and the new 4 never enters.
  const int32_t stored =
      detail::Merge_Block_Values(values.data(), 1, 3, 2, w.data(), block.data(), 2, 3);
  EXPECT_EQ(stored, 3);
  EXPECT_EQ(w, (std::vector<double>{0.5, 1.0, 2.0}));
  EXPECT_EQ(block, (std::vector<int32_t>{2, 1, 2}));
  // An equal new value goes after the old one.
  std::vector<double> w2{1.0, 0.0};
  std::vector<int32_t> b2{1, 0};
  const double same = 1.0;
  detail::Merge_Block_Values(&same, 1, 1, 2, w2.data(), b2.data(), 1, 2);
  // Both values are 1.0, so only the block numbers show which came first.
  EXPECT_EQ(b2, (std::vector<int32_t>{1, 2}));
}

TEST(TridiagonalBlocks, ImplicitQLNonConvergenceAndNonFiniteInput) {
  Tridiagonal_Matrix t({4, -1, 3, 0.5, 2, 1}, {0, 1, 0.7, 0.3, 0.9, 0.4});
  {
    // With no iterations allowed the first value already fails, hence code 1. The braces end the
    // guard before the calls below.
    Iteration_Limit_Guard guard(detail::Iterations_Per_Value, 0);
    EXPECT_EQ(Run_IMTQLV(t).code, 1);
  }
  // Only e becomes infinite; e2 keeps the finite square computed at construction.
  t.e[3] = Inf;
  EXPECT_EQ(Run_IMTQLV(t).code, 1);
  const Values one = Run_IMTQLV(Tridiagonal_Matrix({7}, {0}));
  EXPECT_EQ(one.w[0], 7.0);
  EXPECT_EQ(one.block[0], 1);
}
