// Symmetric tridiagonal solvers: the QL kernels, the drivers RST and RT,
// Sturm counts and bisection, inverse iteration and rational QR, against
// the closed-form spectrum of a Toeplitz matrix and the stated examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

namespace {

constexpr int N = 40;
constexpr double A_Diag = 1.5, B_Off = -0.75;

struct Tridiagonal {
  std::vector<double> d, e, e2;
};

// a on the diagonal, b beside it.
Tridiagonal Toeplitz(int n = N, double a = A_Diag, double b = B_Off) {
  Tridiagonal t{std::vector<double>(n, a), std::vector<double>(n, b), std::vector<double>(n, b * b)};
  t.e[0] = 0.0;
  t.e2[0] = 0.0;
  return t;
}

// Ascending eigenvalues a + 2b cos(k pi / (n + 1)), and the unit vector of
// the one with index k of the formula.
std::vector<double> Toeplitz_Values(int n = N, double a = A_Diag, double b = B_Off) {
  std::vector<double> v;
  for (int k = 1; k <= n; ++k) v.push_back(a + 2 * b * std::cos(k * std::numbers::pi / (n + 1)));
  std::sort(v.begin(), v.end());
  return v;
}

// sin(j k pi / (n + 1)) normalised, for the value a + 2b cos(k pi / (n + 1)).
double Toeplitz_Vector(int n, int k, int j) {
  return std::sqrt(2.0 / (n + 1)) * std::sin(j * k * std::numbers::pi / (n + 1));
}

// The diagonal |11 - i| with unit off-diagonals, order 21.
Tridiagonal Wilkinson() {
  Tridiagonal t{std::vector<double>(21), std::vector<double>(21, 1.0), std::vector<double>(21, 1.0)};
  for (int i = 1; i <= 21; ++i) t.d[i - 1] = std::fabs(11.0 - i);
  t.e[0] = t.e2[0] = 0.0;
  return t;
}

Matrix<double> Full(const Tridiagonal& t) {
  const int n = static_cast<int>(t.d.size());
  Matrix<double> a(n, n, 0.0);
  for (int i = 0; i < n; ++i) {
    a(i, i) = t.d[i];
    if (i > 0) a(i, i - 1) = a(i - 1, i) = t.e[i];
  }
  return a;
}

}  // namespace

TEST(TridiagonalQL, ToeplitzSpectrumThroughEveryKernel) {
  const std::vector<double> expected = Toeplitz_Values();
  for (int kernel = 0; kernel < 4; ++kernel) {
    Tridiagonal t = Toeplitz();
    Matrix<double> z = Identity(N);
    int32_t code = -1;
    switch (kernel) {
      case 0: QL_EIGVAL(N, t.d.data(), t.e.data(), code); break;
      case 1: IMTQL1(N, t.d.data(), t.e.data(), code); break;
      case 2: IMTQL2(N, t.d.data(), t.e.data(), z.data(), code); break;
      case 3: RST(N, t.d.data(), t.e.data(), -1, z.data(), code); break;
    }
    ASSERT_EQ(code, 0);
    for (int k = 0; k < N; ++k) EXPECT_NEAR(t.d[k], expected[k], 1e-13) << kernel;
    if (kernel >= 2) {
      EXPECT_LT(Orthonormality_Defect(z, N), 1e-13);
      EXPECT_LT(Symmetric_Residual(Full(Toeplitz()), t.d.data(), z, N), 1e-13);
    }
  }
}

TEST(TridiagonalQL, SmallExamplesOrderOneAndFailures) {
  std::vector<double> d{1, 1}, e{99, 1};
  Matrix<double> z = Identity(2);
  int32_t code = -1;
  IMTQL2(2, d.data(), e.data(), z.data(), code);
  EXPECT_NEAR(d[0], 0.0, 4e-15);
  EXPECT_NEAR(d[1], 2.0, 4e-15);
  EXPECT_NEAR(z(0, 0), -z(1, 0), 1e-15);
  EXPECT_NEAR(z(0, 1), z(1, 1), 1e-15);
  EXPECT_NEAR(std::hypot(z(0, 0), z(1, 0)), 1.0, 1e-15);
  // A diagonal input: sorted, Z permuted.
  std::vector<double> dd{3, 1, 2}, de(3, 0.0);
  Matrix<double> zp = Identity(3);
  IMTQL2(3, dd.data(), de.data(), zp.data(), code);
  EXPECT_EQ(dd, (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(Same_Bits(zp, From_Rows(3, 3, {0, 0, 1, 1, 0, 0, 0, 1, 0})));
  // Order one: nothing changes.
  std::vector<double> one{4}, eone{7};
  QL_EIGVAL(1, one.data(), eone.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(eone[0], 7.0);
  // Non-finite input: code 1, nothing written; drivers report it.
  for (int kernel = 0; kernel < 3; ++kernel) {
    std::vector<double> dn{1, NaN, 2}, en{0, 1, 1};
    Matrix<double> zn = Identity(3);
    if (kernel == 0) QL_EIGVAL(3, dn.data(), en.data(), code);
    if (kernel == 1) IMTQL1(3, dn.data(), en.data(), code);
    if (kernel == 2) IMTQL2(3, dn.data(), en.data(), zn.data(), code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(en, (std::vector<double>{0, 1, 1}));
  }
  for (int32_t vectors : {0, 1}) {
    Clear_Error_State();
    std::vector<double> dn{1, Inf}, en{0, 1};
    Matrix<double> zn(2, 2);
    RST(2, dn.data(), en.data(), vectors, zn.data(), code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Message_Is(vectors ? " RST - Fatal error!: Error return from IMTQL2"
                                   : " RST - Fatal error!: Error return from IMTQL1"));
  }
  Clear_Error_State();
  // Without iterations the first eigenvalue that needs one is the code;
  // the values found before it stay in place, ascending.
  Iteration_Limit_Guard guard(TNVL_EisPack::detail::Iterations_Per_Value, 0);
  std::vector<double> ds{5, 2, 1, 1}, es{0, 0, 0, 1};
  IMTQL1(4, ds.data(), es.data(), code);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(ds[0], 2.0);
  EXPECT_EQ(ds[1], 5.0);
}

TEST(TridiagonalDrivers, RTOnSymmetricInputEqualsRSTAndItsCodes) {
  // A positive subdiagonal, which FIGI's square roots give back exactly.
  const Tridiagonal t = Toeplitz(12, 1.5, 0.75);
  Matrix<double> a(12, 3);
  for (int i = 0; i < 12; ++i) {
    a(i, 0) = t.e[i];
    a(i, 1) = t.d[i];
    a(i, 2) = i + 1 < 12 ? t.e[i + 1] : 0.0;
  }
  for (int32_t vectors : {0, 1}) {
    Tridiagonal s = t;
    std::vector<double> w(12);
    Matrix<double> zr(12, 12), zs(12, 12);
    int32_t c1 = -1, c2 = -1;
    RT(12, a.data(), w.data(), vectors, zr.data(), c1);
    RST(12, s.d.data(), s.e.data(), vectors, zs.data(), c2);
    EXPECT_EQ(c1, 0);
    EXPECT_TRUE(Same_Bits(w, s.d));
    if (vectors) {
      EXPECT_TRUE(Same_Bits(zr, zs));
    }
  }
  struct Case { double a21, a13, a31, a23; int32_t vectors, code; const char* message; } cases[] = {
      {-1, 1, 1, 1, 0, 3 + 2, " RT - Fatal error!: Error return from FIGI"},
      {-1, 1, 1, 1, 1, 3 + 2, " RT - Fatal error!: Error return from FIGI2"},
      {1, 1, 0, 1, 0, -(9 + 3), " RT - Fatal error!: Error return from FIGI"},
      {1, 1, 0, 1, 1, 6 + 3, " RT - Fatal error!: Error return from FIGI2"}};
  for (const auto& c : cases) {
    Clear_Error_State();
    // rows: subdiagonal, diagonal, superdiagonal; A(2,1) A(1,3) pairs row 2.
    Matrix<double> m = From_Rows(3, 3, {0, 4, c.a13, c.a21, 5, c.a23, c.a31, 6, 0});
    std::vector<double> w(3, 9);
    Matrix<double> z(3, 3);
    int32_t code = 0;
    RT(3, m.data(), w.data(), c.vectors, z.data(), code);
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(Message_Is(c.message)) << EisPack_Error_Message;
    EXPECT_EQ(w[0], 4.0);
  }
  Clear_Error_State();
  // A zero pair splits the matrix: the blocks' eigenvalues, code 0.
  Matrix<double> split = From_Rows(3, 3, {0, 1, 2, 2, 3, 0, 0, 5, 0});
  std::vector<double> w(3);
  int32_t code = -1;
  RT(3, split.data(), w.data(), 0, nullptr, code);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(w[2], 5.0, 1e-15);
  EXPECT_NEAR(w[0], 2 - std::sqrt(5.0), 1e-15);
  std::vector<double> w1(1);
  Matrix<double> one = From_Rows(1, 3, {0, -2, 0}), z1(1, 1, 0.0);
  RT(1, one.data(), w1.data(), 1, z1.data(), code);
  EXPECT_EQ(w1[0], -2.0);
  EXPECT_EQ(z1(0, 0), 1.0);
}

TEST(SturmBisection, CountsAndIndexInterval) {
  const Tridiagonal t = Toeplitz();
  EXPECT_EQ(STURM_COUNT(t.d.data(), t.e.data(), t.e2.data(), nullptr, 5, 4, 0.0), 4);
  // Zero pivots: followed by a nonzero e2 the quotient is |e| 2^52.
  const std::vector<double> d{1, 3}, e{0, 2}, e2{0, 4};
  EXPECT_EQ(STURM_COUNT(d.data(), e.data(), e2.data(), nullptr, 1, 2, 1.0), 1);
  const std::vector<double> e2s{0, 0};
  EXPECT_EQ(STURM_COUNT(d.data(), e.data(), e2s.data(), nullptr, 1, 2, 1.0), 0);

  const std::vector<double> expected = Toeplitz_Values();
  Tridiagonal s = Toeplitz();
  double tolerance = 0.0, lower = 0, upper = 0;
  std::vector<double> w(5);
  std::vector<int32_t> ind(5);
  int32_t code = -1;
  BISECT_INDEX(N, tolerance, s.d.data(), s.e.data(), s.e2.data(), lower, upper, 7, 5, w.data(),
               ind.data(), code);
  ASSERT_EQ(code, 0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(w[k], expected[6 + k], 1e-13);
    EXPECT_EQ(ind[k], 1);
  }
  EXPECT_LT(expected[5], lower);
  EXPECT_LE(lower, expected[6]);
  EXPECT_LT(expected[10], upper);
  EXPECT_LE(upper, expected[11]);
  EXPECT_LT(tolerance, 0.0);  // minus the precision unit of the last submatrix
  double given = 1e-10;
  BISECT_INDEX(N, given, s.d.data(), s.e.data(), s.e2.data(), lower, upper, 1, 3, w.data(),
               ind.data(), code);
  EXPECT_EQ(given, 1e-10);
  // Equal eigenvalues cannot be separated: phase 1 (2 against 1) and
  // phase 2 stagnate; out-of-range indices are refused.
  struct Case { int32_t m0, m, code; } cases[] = {{2, 1, 3 * 3 + 1}, {1, 1, 3 * 3 + 2},
                                                   {0, 1, 10},        {3, 2, 10}};
  for (const auto& c : cases) {
    std::vector<double> dq{1, 1, 1}, eq(3, 0.0), e2q(3, 0.0), wq(3, 77);
    std::vector<int32_t> iq(3);
    BISECT_INDEX(3, tolerance, dq.data(), eq.data(), e2q.data(), lower, upper, c.m0, c.m,
                 wq.data(), iq.data(), code);
    EXPECT_EQ(code, c.code) << c.m0;
    EXPECT_EQ(wq, std::vector<double>(3, 77));
  }
  // The zero matrix with every index: empty, code 0.
  std::vector<double> z(3, 0.0), e2z(3, 0.0), wz(3, 77);
  std::vector<int32_t> iz(3);
  BISECT_INDEX(3, tolerance, z.data(), z.data(), e2z.data(), lower, upper, 1, 3, wz.data(),
               iz.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(lower, 0.0);
  EXPECT_EQ(upper, 0.0);
  EXPECT_EQ(wz, std::vector<double>(3, 77));
}

TEST(SturmBisection, IntervalWithVectorsAndSplitMatrices) {
  const std::vector<double> expected = Toeplitz_Values();
  Tridiagonal t = Toeplitz();
  double tolerance = 0.0;
  const double lower = 0.5 * (expected[9] + expected[10]), upper = 0.5 * (expected[19] + expected[20]);
  std::vector<double> w(N);
  Matrix<double> z(N, N);
  int32_t m = 0, code = -1;
  BISECT_INTERVAL(N, tolerance, t.d.data(), t.e.data(), t.e2.data(), lower, upper, N, m, w.data(),
                  z.data(), code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(m, 10);
  for (int r = 0; r < m; ++r) {
    EXPECT_NEAR(w[r], expected[10 + r], 1e-13);
    // With b < 0 the values ascend with the formula's k.
    const int k = 11 + r;
    double dot = 0;
    for (int j = 1; j <= N; ++j) dot += z(j - 1, r) * Toeplitz_Vector(N, k, j);
    for (int j = 1; j <= N; ++j)
      EXPECT_NEAR(z(j - 1, r), (dot > 0 ? 1 : -1) * Toeplitz_Vector(N, k, j), 1e-10);
  }
  // Too many for the capacity: 3n + 1 with the count.
  Tridiagonal u = Toeplitz();
  BISECT_INTERVAL(N, tolerance, u.d.data(), u.e.data(), u.e2.data(), lower, upper, 9, m,
                  w.data(), z.data(), code);
  EXPECT_EQ(code, 3 * N + 1);
  EXPECT_EQ(m, 10);
  // A coarse tolerance leaves every shift far from its eigenvalue: the first
  // vector never grows and the routine stops at r = 1 with 4n + 1, w(1)
  // written and column 1 not.
  Tridiagonal c = Toeplitz();
  double coarse = 0.5;
  Matrix<double> zc(N, N, 9.0);
  std::vector<double> wc(N, 9.0);
  BISECT_INTERVAL(N, coarse, c.d.data(), c.e.data(), c.e2.data(), lower, upper, N, m, wc.data(),
                  zc.data(), code);
  EXPECT_EQ(code, 4 * N + 1);
  EXPECT_EQ(m, 10);
  EXPECT_NE(wc[0], 9.0);
  EXPECT_EQ(wc[1], 9.0);
  EXPECT_TRUE(Same_Bits(zc, Matrix<double>(N, N, 9.0)));
  // L > U: a negative count, code 0.
  BISECT_INTERVAL(N, tolerance, u.d.data(), u.e.data(), u.e2.data(), upper, lower, N, m,
                  w.data(), z.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(m, -10);
  // A diagonal matrix: a value equal to L is found, one equal to U is not;
  // each vector is the unit vector of its row.
  std::vector<double> dd{3, 1, 2, 5}, de(4, 0.0), de2(4, 0.0), dw(4);
  Matrix<double> dz(4, 4);
  BISECT_INTERVAL(4, tolerance, dd.data(), de.data(), de2.data(), 2.0, 5.0, 4, m, dw.data(),
                  dz.data(), code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(m, 2);
  EXPECT_EQ(dw[0], 3.0);
  EXPECT_EQ(dw[1], 2.0);
  EXPECT_EQ(dz(0, 0), 1.0);
  EXPECT_EQ(dz(2, 1), 1.0);
  std::vector<double> iw(4);
  std::vector<int32_t> ii(4);
  double lo = 0, hi = 0;
  BISECT_INDEX(4, tolerance, dd.data(), de.data(), de2.data(), lo, hi, 1, 4, iw.data(), ii.data(),
               code);
  EXPECT_EQ(iw, (std::vector<double>{1, 2, 3, 5}));
  EXPECT_EQ(ii, (std::vector<int32_t>{2, 3, 1, 4}));
  // NaN input: 3n + 1 before anything is written.
  std::vector<double> nd{1, NaN}, ne{0, 1}, ne2{0, 1};
  BISECT_INTERVAL(2, tolerance, nd.data(), ne.data(), ne2.data(), 0.0, 1.0, 2, m, dw.data(),
                  dz.data(), code);
  EXPECT_EQ(code, 7);
}

TEST(SturmBisection, IntervalAgreesWithTheBlockBisectionOfTheFirstHalf) {
  Tridiagonal a = Toeplitz(), b = Toeplitz();
  double ta = 0.0, tb = 0.0;
  const double lower = 0.0, upper = 1.7;
  std::vector<double> wa(N), wb(N);
  std::vector<int32_t> block(N);
  Matrix<double> z(N, N);
  int32_t ma = 0, mb = 0, ca = -1, cb = -1;
  BISECT_INTERVAL(N, ta, a.d.data(), a.e.data(), a.e2.data(), lower, upper, N, ma, wa.data(),
                  z.data(), ca);
  RST_BISECT(N, tb, b.d.data(), b.e.data(), b.e2.data(), lower, upper, N, mb, wb.data(),
             block.data(), cb);
  ASSERT_EQ(ca, 0);
  ASSERT_EQ(cb, 0);
  ASSERT_EQ(ma, mb);
  wa.resize(ma);
  wb.resize(mb);
  EXPECT_TRUE(Same_Bits(wa, wb));
  EXPECT_EQ(ta, tb);
}

TEST(InverseIteration, ToeplitzVectorsAndEdgeCases) {
  const std::vector<double> expected = Toeplitz_Values();
  const Tridiagonal t = Toeplitz();
  std::vector<int32_t> ind(N, 1);
  Matrix<double> z(N, N);
  int32_t code = -1;
  TINVIT(N, t.d.data(), t.e.data(), t.e2.data(), N, expected.data(), ind.data(), z.data(), code);
  ASSERT_EQ(code, 0);
  for (int r = 0; r < N; ++r) {
    const int k = r + 1;
    double dot = 0;
    for (int j = 1; j <= N; ++j) dot += z(j - 1, r) * Toeplitz_Vector(N, k, j);
    for (int j = 1; j <= N; ++j)
      EXPECT_NEAR(z(j - 1, r), (dot > 0 ? 1 : -1) * Toeplitz_Vector(N, k, j), 1e-10);
  }
  EXPECT_LT(Orthonormality_Defect(z, N), 1e-10);

  // A split row gets its unit vector; a far value and an unmatched tag give
  // zero columns with code -r; more vectors than rows are refused.
  const std::vector<double> d{2, 7, 2}, e{0, 1, 0}, e2{0, 1, 0};
  const std::vector<double> w{2.0, 4.5 + std::sqrt(29.0) / 2, 100, 3};
  const std::vector<int32_t> tags{2, 1, 1, 5};
  Matrix<double> zs(3, 4, 9.0);
  TINVIT(3, d.data(), e.data(), e2.data(), 2, w.data(), tags.data(), zs.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(zs(0, 0), 0.0);
  EXPECT_EQ(zs(2, 0), 1.0);  // row 3 alone
  EXPECT_EQ(zs(2, 1), 0.0);
  EXPECT_NEAR(std::hypot(zs(0, 1), zs(1, 1)), 1.0, 1e-15);
  Matrix<double> zf(3, 1, 9.0);
  const std::vector<double> far{1e6};
  const std::vector<int32_t> one{1};
  TINVIT(3, d.data(), e.data(), e2.data(), 1, far.data(), one.data(), zf.data(), code);
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(Same_Bits(zf, Matrix<double>(3, 1, 0.0)));
  Matrix<double> zu(3, 1, 9.0);
  const std::vector<int32_t> nowhere{5};
  TINVIT(3, d.data(), e.data(), e2.data(), 1, w.data() + 3, nowhere.data(), zu.data(), code);
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(Same_Bits(zu, Matrix<double>(3, 1, 0.0)));
  TINVIT(3, d.data(), e.data(), e2.data(), 4, w.data(), tags.data(), zs.data(), code);
  EXPECT_EQ(code, 4);
  Matrix<double> untouched(3, 1, 9.0);
  TINVIT(3, d.data(), e.data(), e2.data(), 0, w.data(), tags.data(), untouched.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Same_Bits(untouched, Matrix<double>(3, 1, 9.0)));
  // A value given twice for one unreduced submatrix (whose eigenvalues are
  // simple): the second is moved by eps3 and orthogonalised against the
  // first, leaves nothing to grow, and comes back as a zero column.
  const std::vector<double> twice{expected[0], expected[0]};
  const std::vector<int32_t> same{1, 1};
  Matrix<double> z2(N, 2);
  TINVIT(N, t.d.data(), t.e.data(), t.e2.data(), 2, twice.data(), same.data(), z2.data(), code);
  EXPECT_EQ(code, -2);
  EXPECT_LT(Orthonormality_Defect(z2, 1), 1e-10);
  for (int i = 0; i < N; ++i) EXPECT_EQ(z2(i, 1), 0.0);
}

TEST(InverseIteration, ClosePairsOfTheWilkinsonMatrixStayOrthonormal) {
  Tridiagonal t = Wilkinson();
  std::vector<double> w(21), scratch = t.e;
  std::vector<int32_t> block(21);
  int32_t code = -1;
  std::vector<double> e2 = t.e2;
  IMTQLV(21, t.d.data(), t.e.data(), e2.data(), w.data(), block.data(), code);
  ASSERT_EQ(code, 0);
  Matrix<double> z(21, 21);
  TINVIT(21, t.d.data(), t.e.data(), e2.data(), 21, w.data(), block.data(), z.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_LT(Orthonormality_Defect(z, 21), 1e-10);
  EXPECT_LT(Symmetric_Residual(Full(t), w.data(), z, 21), 1e-10);
  Tridiagonal s = Wilkinson();
  double tolerance = 0.0;
  std::vector<double> wb(21);
  Matrix<double> zb(21, 21);
  int32_t m = 0;
  BISECT_INTERVAL(21, tolerance, s.d.data(), s.e.data(), s.e2.data(), -2.0, 11.0, 21, m, wb.data(),
                  zb.data(), code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(m, 21);
  EXPECT_LT(Orthonormality_Defect(zb, 21), 1e-10);
  EXPECT_LT(Symmetric_Residual(Full(Wilkinson()), wb.data(), zb, 21), 1e-10);
  EXPECT_LT(std::fabs(wb[20] - wb[19]), 1e-12);  // the top pair is that close
}

TEST(RationalQR, ExtremeValuesOfTheToeplitzMatrix) {
  const std::vector<double> expected = Toeplitz_Values();
  for (int32_t smallest : {1, 0}) {
    Tridiagonal t = Toeplitz();
    double tolerance = 0.0;
    std::vector<double> w(N), bounds(N);
    std::vector<int32_t> ind(N);
    int32_t code = -1;
    RATQR(N, tolerance, t.d.data(), t.e.data(), t.e2.data(), 6, w.data(), ind.data(), bounds.data(),
          smallest, 0, code);
    ASSERT_EQ(code, 0);
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(w[k], smallest ? expected[k] : expected[N - 1 - k], 1e-13);
      EXPECT_EQ(ind[k], 1);
      if (k > 0) {
        EXPECT_GE(bounds[k], bounds[k - 1]);
      }
    }
    EXPECT_EQ(t.e2[0], smallest ? 0.0 : 2.0);
    EXPECT_GT(tolerance, 0.0);
  }
  // Order one; a wrongly declared definiteness; M out of range.
  std::vector<double> d{-3}, e{0}, e2{0}, w(1), b(1);
  std::vector<int32_t> ind(1);
  double tolerance = 0.0;
  int32_t code = -1;
  RATQR(1, tolerance, d.data(), e.data(), e2.data(), 1, w.data(), ind.data(), b.data(), 0, 0, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(w[0], -3.0);
  EXPECT_EQ(e2[0], 2.0);
  EXPECT_EQ(ind[0], 1);
  EXPECT_EQ(b[0], 0.0);
  tolerance = 0.0;
  RATQR(1, tolerance, d.data(), e.data(), e2.data(), 1, w.data(), ind.data(), b.data(), 1, 1, code);
  EXPECT_EQ(code, 7);
  std::vector<double> w9(1, 9);
  RATQR(1, tolerance, d.data(), e.data(), e2.data(), 2, w9.data(), ind.data(), b.data(), 1, 0, code);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(w9[0], 9.0);
}
