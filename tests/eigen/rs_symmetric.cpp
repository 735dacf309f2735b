// Householder tridiagonalisation, the packed form and the full and packed
// symmetric drivers RS and RSP: the worked examples, the identities they
// must satisfy and their failure reports.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

namespace {

// T from d and e as a full matrix.
Matrix<double> Tridiagonal_Of(const std::vector<double>& d, const std::vector<double>& e) {
  const int n = static_cast<int>(d.size());
  Matrix<double> t(n, n, 0.0);
  for (int i = 0; i < n; ++i) {
    t(i, i) = d[i];
    // e[i] couples rows i - 1 and i, so e[0] has no place in the matrix and is ignored.
    if (i > 0) t(i, i - 1) = t(i - 1, i) = e[i];
  }
  return t;
}

}  // namespace

TEST(SymmetricTridiagonal, OrderTwoReflectsRowTwo) {
  const double a = 0.75;
  // The 99 sits in the strict upper triangle, which the routine must neither read nor change.
  Matrix<double> m = From_Rows(2, 2, {1.5, 99.0, a, -2.0});
  std::vector<double> d(2), e(2), e2(2);
  SYM_TRIDIAG(2, m.data(), d.data(), e.data(), e2.data());
  EXPECT_EQ(d, (std::vector<double>{1.5, -2.0}));
  // Even at order 2 a reflection is applied, and the off-diagonal entry comes out with its sign
  // reversed: 0.75 becomes -0.75.
  EXPECT_EQ(e, (std::vector<double>{0.0, -a}));
  EXPECT_EQ(e2, (std::vector<double>{0.0, a * a}));
  // The lower triangle keeps the reflection vector for SYM_TRIDIAG_BACK: the entry plus its own
  // size with the same sign, 0.75 + 0.75 = 1.5.
  EXPECT_EQ(m(1, 0), 2 * a);
  EXPECT_EQ(m(0, 0), 1.5);
  EXPECT_EQ(m(0, 1), 99.0);

  const Matrix<double> m0 = From_Rows(2, 2, {1.5, 99.0, a, -2.0});
  Matrix<double> z(2, 2);
  SYM_TRIDIAG_V(2, m0.data(), d.data(), e.data(), z.data());
  EXPECT_EQ(d, (std::vector<double>{1.5, -2.0}));
  EXPECT_EQ(e, (std::vector<double>{0.0, -a}));
  // Z = diag(-1, 1) is that same reflection written out. Z^T A Z flips the sign of the
  // off-diagonal entry and leaves the diagonal alone.
  EXPECT_TRUE(Same_Bits(z, From_Rows(2, 2, {-1, 0, 0, 1})));
}

TEST(SymmetricTridiagonal, BlockExampleAndOrderOne) {
  const Matrix<double> a = From_Rows(4, 4, {2, 1, 0, 0, 1, 3, 0, 0, 0, 0, 5, 0, 0, 0, 0, 7});
  std::vector<double> d(4), e(4);
  Matrix<double> z(4, 4);
  SYM_TRIDIAG_V(4, a.data(), d.data(), e.data(), z.data());
  EXPECT_EQ(d, (std::vector<double>{2, 3, 5, 7}));
  // Rows 3 and 4 have nothing left of the diagonal, so they need no reflection and give exact
  // zeros. Only row 2 is reflected, which turns its 1 into -1 and accounts for the single -1 in Z.
  EXPECT_EQ(e, (std::vector<double>{0, -1, 0, 0}));
  Matrix<double> expected = Identity(4);
  expected(0, 0) = -1;
  EXPECT_TRUE(Same_Bits(z, expected));

  Matrix<double> one = From_Rows(1, 1, {4.5});
  // The nines show that d, e and e2 are written even at order 1, where there is nothing to reduce.
  std::vector<double> d1{9}, e1{9}, e21{9};
  SYM_TRIDIAG(1, one.data(), d1.data(), e1.data(), e21.data());
  EXPECT_EQ(d1[0], 4.5);
  EXPECT_EQ(e1[0], 0.0);
  EXPECT_EQ(e21[0], 0.0);
  Matrix<double> z1(1, 1, 7.0);
  SYM_TRIDIAG_V(1, one.data(), d1.data(), e1.data(), z1.data());
  EXPECT_EQ(z1(0, 0), 1.0);
  // Nothing is read or written for n < 1.
  SYM_TRIDIAG(0, nullptr, nullptr, nullptr, nullptr);
  SYM_TRIDIAG_V(0, nullptr, nullptr, nullptr, nullptr);
}

TEST(SymmetricTridiagonal, SimilarityUpperTriangleIgnoredAndBackTransformation) {
  std::mt19937 gen(12);
  const int n = 12;
  const Matrix<double> a = Random_Symmetric(gen, n);
  Matrix<double> noisy = a;  // garbage in the strict upper triangle
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < j; ++i) noisy(i, j) = 1e6 * (i + 2 * j);
  std::vector<double> d(n), e(n), d2(n), e2v(n), e2(n);
  Matrix<double> z(n, n);
  SYM_TRIDIAG_V(n, noisy.data(), d.data(), e.data(), z.data());
  // The clean matrix a is used here although the routine was given the noisy one, so agreement
  // also shows that the upper triangle was ignored.
  const Matrix<double> t = Product(Transpose(z), Product(a, z));
  EXPECT_LT(Max_Difference(t, Tridiagonal_Of(d, e)), 1e-14 * n);
  EXPECT_LT(Orthonormality_Defect(z, n), 1e-14);

  Matrix<double> r = noisy;
  SYM_TRIDIAG(n, r.data(), d2.data(), e2v.data(), e2.data());
  for (int i = 0; i < n; ++i) {
    // Both reductions apply the same reflections, so d and e agree in sign as well as size.
    EXPECT_NEAR(d2[i], d[i], 1e-14);
    EXPECT_NEAR(e2v[i], e[i], 1e-14);
    EXPECT_NEAR(e2[i], e[i] * e[i], 1e-14);
  }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) EXPECT_EQ(r(i, j), noisy(i, j));  // diagonal and upper restored

  // Eigenvectors of T brought back to eigenvectors of A; M < N leaves the
  // later columns as TQL2 returned them.
  std::vector<double> w = d2, ework = e2v;
  // Starting from the identity gives the eigenvectors of T alone. The step back to A is left to
  // SYM_TRIDIAG_BACK.
  Matrix<double> zt = Identity(n);
  int32_t code = -5;
  // TQL2 works on the copies w and ework because it overwrites both, and e2v is still needed by
  // the back transformation.
  TQL2(n, w.data(), ework.data(), zt.data(), code);
  ASSERT_EQ(code, 0);
  Matrix<double> full = zt, part = zt;
  // Needs r and e2v exactly as SYM_TRIDIAG left them, since together they describe the
  // reflections.
  SYM_TRIDIAG_BACK(n, r.data(), e2v.data(), n, full.data());
  EXPECT_LT(Symmetric_Residual(a, w.data(), full, n), 1e-13);
  SYM_TRIDIAG_BACK(n, r.data(), e2v.data(), 3, part.data());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) EXPECT_EQ(part(i, j), j < 3 ? full(i, j) : zt(i, j));
}

TEST(RealSymmetricDriver, OrderTwoSignsAndDiagonalPermutation) {
  Clear_Error_State();
  Matrix<double> a = From_Rows(2, 2, {2, 1, 1, 2});
  const Matrix<double> a0 = a;
  std::vector<double> w(2);
  Matrix<double> z(2, 2);
  int32_t code = -1;
  RS(2, a.data(), w.data(), EisPack_True, z.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(w[0], 1.0, 1e-15);
  EXPECT_NEAR(w[1], 3.0, 1e-15);
  const double r = std::sqrt(0.5);
  // The signs are pinned as well as the sizes: (r, -r) belongs to eigenvalue 1 and (r, r) to
  // eigenvalue 3.
  EXPECT_NEAR(z(0, 0), r, 1e-15);
  EXPECT_NEAR(z(1, 0), -r, 1e-15);
  EXPECT_NEAR(z(0, 1), r, 1e-15);
  EXPECT_NEAR(z(1, 1), r, 1e-15);
  EXPECT_TRUE(Same_Bits(a, a0));  // A unchanged with vectors

  Matrix<double> diag = From_Rows(3, 3, {3, 0, 0, 0, 1, 0, 0, 0, 2});
  std::vector<double> w3(3);
  Matrix<double> z3(3, 3);
  RS(3, diag.data(), w3.data(), 1, z3.data(), code);
  EXPECT_EQ(w3, (std::vector<double>{1, 2, 3}));
  // The sorted values 1, 2, 3 came from positions 2, 3 and 1, so the columns of Z are the unit
  // vectors e2, e3 and e1, exact because no rotation was needed.
  EXPECT_TRUE(Same_Bits(z3, From_Rows(3, 3, {0, 0, 1, 1, 0, 0, 0, 1, 0})));
  // Without vectors only the strict lower triangle changes; Z is not touched.
  std::mt19937 gen(3);
  Matrix<double> s = Random_Symmetric(gen, 6);
  const Matrix<double> s0 = s;
  Matrix<double> untouched(6, 6, 42.0);
  std::vector<double> w6(6);
  RS(6, s.data(), w6.data(), 2, untouched.data(), code);  // 2 counts as false
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Same_Bits(untouched, Matrix<double>(6, 6, 42.0)));
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i <= j; ++i) EXPECT_EQ(s(i, j), s0(i, j));
  // None of the successful calls so far has raised the flag.
  EXPECT_EQ(EisPack_Error_Flag.load(), 0);

  Matrix<double> one = From_Rows(1, 1, {-2.5});
  std::vector<double> w1(1);
  Matrix<double> z1(1, 1, 0.0);
  RS(1, one.data(), w1.data(), 1, z1.data(), code);
  EXPECT_EQ(w1[0], -2.5);
  EXPECT_EQ(z1(0, 0), 1.0);
  // Order zero succeeds without following any of the null pointers.
  RS(0, nullptr, nullptr, 1, nullptr, code);
  EXPECT_EQ(code, 0);
}

TEST(RealSymmetricDriver, FailuresSetStickyStateWithExactMessages) {
  // The vectors flag decides which solver runs, and with it which name the message carries: TQLRAT
  // for values only, TQL2 with vectors.
  struct Case { int32_t vectors; const char* message; std::size_t length; } cases[] = {
      {0, " RS - Fatal error!: Error return from TQLRAT", 44},
      {1, " RS - Fatal error!: Error return from TQL2", 42}};
  for (const auto& c : cases) {
    Clear_Error_State();
    // The NaN passes through the reduction into the solver, which fails at the first eigenvalue
    // and so reports code 1.
    Matrix<double> a = From_Rows(2, 2, {1, NaN, NaN, 1});
    std::vector<double> w(2);
    Matrix<double> z(2, 2);
    int32_t code = 0;
    RS(2, a.data(), w.data(), c.vectors, z.data(), code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(EisPack_Error_Flag.load(), -1);
    // Checks the literal in the table itself, so that a slip in typing the expected text is
    // noticed.
    EXPECT_EQ(std::string(c.message).size(), c.length);
    EXPECT_TRUE(Message_Is(c.message)) << EisPack_Error_Message;
    // A later success leaves both as they were.
    Matrix<double> good = From_Rows(2, 2, {2, 1, 1, 2});
    // The return code describes this call alone, while the flag and message keep the first failure
    // until they are cleared.
    RS(2, good.data(), w.data(), c.vectors, z.data(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(EisPack_Error_Flag.load(), -1);
    EXPECT_TRUE(Message_Is(c.message));
  }
  Clear_Error_State();
}

TEST(PackedSymmetric, OrderTwoExampleAndBackTransformation) {
  // Packed storage lists the lower triangle by rows, so this is a11 = 1.5, a21 = -3 and a22 = 0.5.
  std::vector<double> a{1.5, -3.0, 0.5}, d(2), e(2), e2(2);
  PACKED_TRIDIAG(2, 3, a.data(), d.data(), e.data(), e2.data());
  EXPECT_EQ(d, (std::vector<double>{1.5, 0.5}));
  EXPECT_EQ(e, (std::vector<double>{0.0, 3.0}));
  EXPECT_EQ(e2, (std::vector<double>{0.0, 9.0}));
  EXPECT_EQ(a[0], 0.0);
  // The reflection vector is -3 - 3 = -6. With h = 9 + 9 = 18, the place of the diagonal entry
  // receives sqrt(18) = 3 sqrt(2).
  EXPECT_EQ(a[1], -6.0);
  EXPECT_NEAR(a[2], 3 * std::sqrt(2.0), 1e-15);
  Matrix<double> z = Identity(2);
  // The back transformation uses both stored numbers: 1 - (-6)^2 / 18 = -1, so the first row
  // changes sign and the second stays.
  PACKED_TRIDIAG_BACK(2, 3, a.data(), 2, z.data());
  EXPECT_NEAR(z(0, 0), -1.0, 1e-15);
  EXPECT_NEAR(z(0, 1), 0.0, 1e-15);
  EXPECT_NEAR(z(1, 0), 0.0, 1e-15);
  EXPECT_NEAR(z(1, 1), 1.0, 1e-15);
  Matrix<double> same = Identity(2);
  PACKED_TRIDIAG_BACK(2, 3, a.data(), 0, same.data());
  PACKED_TRIDIAG_BACK(2, 3, a.data(), -1, same.data());
  EXPECT_TRUE(Same_Bits(same, Identity(2)));

  // The diagonal of a packed matrix of order 3 sits at positions 0, 2 and 5; the other entries are
  // the zeros below it.
  std::vector<double> diag{4, 0, -1, 0, 0, 2.5}, dd(3), de(3), de2(3);
  PACKED_TRIDIAG(3, 6, diag.data(), dd.data(), de.data(), de2.data());
  EXPECT_EQ(dd, (std::vector<double>{4, -1, 2.5}));
  EXPECT_EQ(de, (std::vector<double>(3, 0.0)));
  EXPECT_EQ(de2, (std::vector<double>(3, 0.0)));
  // With nothing to reflect, the routine leaves zeros in place of reflection data, the former
  // diagonal included.
  EXPECT_EQ(diag, (std::vector<double>(6, 0.0)));
}

TEST(PackedSymmetric, DriverSizeCheckAndAgreementWithKernels) {
  Clear_Error_State();
  std::vector<double> a{1.5, -3.0, 0.5}, w{7, 7};
  Matrix<double> z(2, 2, 7.0);
  int32_t code = 0;
  // Order 2 needs 2*3/2 = 3 packed entries but only 2 are declared. The driver refuses with 20n =
  // 40 and touches none of its arrays.
  RSP(2, 2, a.data(), w.data(), 1, z.data(), code);
  EXPECT_EQ(code, 40);
  EXPECT_TRUE(Message_Is(" RSP - Fatal error!: NV too small"));
  EXPECT_EQ(std::string(" RSP - Fatal error!: NV too small").size(), 33u);
  EXPECT_EQ(a, (std::vector<double>{1.5, -3.0, 0.5}));
  EXPECT_EQ(w, (std::vector<double>{7, 7}));
  EXPECT_TRUE(Same_Bits(z, Matrix<double>(2, 2, 7.0)));
  Clear_Error_State();
  RSP(2, 3, a.data(), w.data(), 1, z.data(), code);
  EXPECT_EQ(code, 0);
  // The mean of the diagonal is 1 and half its difference 0.5, so the eigenvalues are 1 -+
  // sqrt(0.25 + 9).
  EXPECT_NEAR(w[0], 1.0 - std::sqrt(9.25), 1e-14);
  EXPECT_EQ(EisPack_Error_Flag.load(), 0);
  // A huge order: n(n+1)/2 is formed in 64 bits and 20n saturates.
  RSP(100000, 2000000000, a.data(), w.data(), 1, z.data(), code);
  EXPECT_EQ(code, 2000000);
  RSP(200000000, 1, a.data(), w.data(), 1, z.data(), code);
  // 20 * 200000000 = 4000000000 does not fit into 32 bits, so the code stops at the largest
  // int32_t.
  EXPECT_EQ(code, 2147483647);
  Clear_Error_State();

  std::vector<double> one{3.25}, w1(1);
  Matrix<double> z1(1, 1, 0.0);
  RSP(1, 1, one.data(), w1.data(), 1, z1.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(w1[0], 3.25);
  EXPECT_EQ(z1(0, 0), 1.0);

  // RSP with vectors equals its kernels called one after the other, bit for
  // bit, and RS on the full matrix to rounding.
  std::mt19937 gen(40);
  const int n = 12;
  const Matrix<double> full = Random_Symmetric(gen, n);
  // Reduction overwrites the packed matrix, so the driver and the separate kernels each get their
  // own copy.
  std::vector<double> p = Packed(full), q = p, wp(n), d(n), e(n), e2(n);
  Matrix<double> zp(n, n);
  RSP(n, static_cast<int32_t>(p.size()), p.data(), wp.data(), -1, zp.data(), code);
  ASSERT_EQ(code, 0);
  PACKED_TRIDIAG(n, static_cast<int32_t>(q.size()), q.data(), d.data(), e.data(), e2.data());
  Matrix<double> zk = Identity(n);
  TQL2(n, d.data(), e.data(), zk.data(), code);
  // Has to follow TQL2, because it turns the eigenvectors of the tridiagonal matrix into those of
  // the original one.
  PACKED_TRIDIAG_BACK(n, static_cast<int32_t>(q.size()), q.data(), n, zk.data());
  EXPECT_TRUE(Same_Bits(zp, zk));
  // TQL2 has replaced the diagonal in d by the eigenvalues, which is why d is compared with the
  // driver's result.
  EXPECT_TRUE(Same_Bits(wp, d));
  Matrix<double> f = full;
  std::vector<double> wr(n);
  Matrix<double> zr(n, n);
  RS(n, f.data(), wr.data(), 1, zr.data(), code);
  // RS reduces the full matrix by a different route, so a tolerance is used here in place of equal
  // bits.
  for (int k = 0; k < n; ++k) EXPECT_NEAR(wp[k], wr[k], 1e-14);
  EXPECT_LT(Symmetric_Residual(full, wp.data(), zp, n), 1e-13);
}

TEST(PartialSymmetricDrivers, RSMSizesBlocksAndFailures) {
  Clear_Error_State();
  // A block-diagonal matrix: eigenvalues of the blocks interleave, each
  // vector vanishes outside its block.
  Matrix<double> a = From_Rows(4, 4, {2, 1, 0, 0, 1, 2, 0, 0, 0, 0, 2.5, 0.5, 0, 0, 0.5, 2.5});
  // RSM overwrites its matrix, so the residuals and the later calls rely on this copy.
  const Matrix<double> a0 = a;
  std::vector<double> w(4);
  Matrix<double> z(4, 4, 9.0);
  int32_t code = -1;
  RSM(4, a.data(), w.data(), 4, z.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_NEAR(w[0], 1.0, 1e-14);
  EXPECT_NEAR(w[1], 2.0, 1e-14);
  // The blocks have eigenvalues 2 -+ 1 and 2.5 -+ 0.5. The 3 is therefore double and its vectors
  // are not unique, so they are judged by residual and orthonormality only.
  EXPECT_NEAR(w[2], 3.0, 1e-14);
  EXPECT_NEAR(w[3], 3.0, 1e-14);
  EXPECT_LT(Symmetric_Residual(a0, w.data(), z, 4), 1e-13);
  EXPECT_LT(Orthonormality_Defect(z, 4), 1e-10);
  EXPECT_LT(std::fabs(z(2, 0)) + std::fabs(z(3, 0)), 1e-14);  // w = 1 lives in rows 1-2
  EXPECT_LT(std::fabs(z(0, 1)) + std::fabs(z(1, 1)), 1e-14);  // w = 2 in rows 3-4
  // Fewer vectors: those of the smallest values; none: Z untouched.
  Matrix<double> b = a0, z2(4, 2);
  // Z has just two columns, matching the number of vectors requested.
  RSM(4, b.data(), w.data(), 2, z2.data(), code);
  EXPECT_LT(Symmetric_Residual(a0, w.data(), z2, 2), 1e-13);
  Matrix<double> c = a0, untouched(4, 1, 9.0);
  RSM(4, c.data(), w.data(), 0, untouched.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Same_Bits(untouched, Matrix<double>(4, 1, 9.0)));
  Matrix<double> one = From_Rows(1, 1, {-4}), z1(1, 1, 0.0);
  std::vector<double> w1(1);
  RSM(1, one.data(), w1.data(), 1, z1.data(), code);
  EXPECT_EQ(w1[0], -4.0);
  EXPECT_EQ(z1(0, 0), 1.0);
  EXPECT_EQ(EisPack_Error_Flag.load(), 0);
  // More vectors than the order: refused before any work.
  Matrix<double> d = a0;
  RSM(4, d.data(), w.data(), 5, z.data(), code);
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(Message_Is(" RSM - Fatal error!: M > N"));
  EXPECT_TRUE(Same_Bits(d, a0));
  // With m = 0 only eigenvalues are needed and TQLRAT runs; with m > 0 it is IMTQLV. The messages
  // tell the two paths apart.
  struct Case { int32_t m; const char* message; } cases[] = {
      {0, " RSM - Fatal error!: Error return from TQLRAT"},
      {2, " RSM - Fatal error!: Error return from IMTQLV"}};
  for (const auto& k : cases) {
    Clear_Error_State();
    Matrix<double> bad = From_Rows(2, 2, {1, NaN, NaN, 1}), zb(2, 2);
    std::vector<double> wb(2);
    RSM(2, bad.data(), wb.data(), k.m, zb.data(), code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Message_Is(k.message)) << EisPack_Error_Message;
  }
  Clear_Error_State();
}

TEST(PartialSymmetricDrivers, RSPPSizesOrderAndFailures) {
  Clear_Error_State();
  // diag(3, 1, 2) packed: the two largest, descending, with unit vectors.
  std::vector<double> p{3, 0, 1, 0, 0, 2}, w(3);
  Matrix<double> z(3, 2);
  int32_t code = -1;
  // The 2 is the number of eigenvalues wanted. The 0 after it selects the largest ones, where 1
  // would select the smallest.
  RSPP(3, 6, p.data(), w.data(), 1, z.data(), 2, 0, code);
  ASSERT_EQ(code, 0);
  EXPECT_NEAR(w[0], 3.0, 1e-15);
  EXPECT_NEAR(w[1], 2.0, 1e-15);
  // The sign of a unit vector is left open, so sizes are compared. The value 3 stands in row 1 and
  // the value 2 in row 3.
  EXPECT_NEAR(std::fabs(z(0, 0)), 1.0, 1e-15);
  EXPECT_NEAR(std::fabs(z(2, 1)), 1.0, 1e-15);
  // Without vectors Z is never written.
  std::vector<double> q{3, 0, 1, 0, 0, 2};
  Matrix<double> untouched(3, 1, 9.0);
  RSPP(3, 6, q.data(), w.data(), 0, untouched.data(), 1, 1, code);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(w[0], 1.0, 1e-15);
  EXPECT_TRUE(Same_Bits(untouched, Matrix<double>(3, 1, 9.0)));
  EXPECT_EQ(EisPack_Error_Flag.load(), 0);
  // NV too small: 20n and nothing touched; a NaN: RATQR's 6n + 1.
  std::vector<double> r{3, 0, 1, 0, 0, 2};
  RSPP(3, 5, r.data(), w.data(), 1, z.data(), 1, 1, code);
  // Order 3 needs 6 packed entries and 5 are declared, which gives 20 * 3 = 60.
  EXPECT_EQ(code, 60);
  EXPECT_TRUE(Message_Is(" RSPP - Fatal error!: NV too small"));
  EXPECT_EQ(r, (std::vector<double>{3, 0, 1, 0, 0, 2}));
  Clear_Error_State();
  std::vector<double> bad{3, NaN, 1};
  Matrix<double> zb(2, 1, 9.0);
  RSPP(2, 3, bad.data(), w.data(), 1, zb.data(), 1, 1, code);
  // For order 2, 6n + 1 = 13. The driver stops at this point, so the nines in zb survive.
  EXPECT_EQ(code, 13);
  EXPECT_TRUE(Message_Is(" RSPP - Fatal error!: Error return from RATQR"));
  EXPECT_TRUE(Same_Bits(zb, Matrix<double>(2, 1, 9.0)));
  // M outside 1..N is refused by the eigenvalue step.
  std::vector<double> s{3, 0, 1};
  // Three eigenvalues are requested from order 2. The code is the same 13 as for a NaN, so it does
  // not tell the two causes apart.
  RSPP(2, 3, s.data(), w.data(), 0, nullptr, 3, 1, code);
  EXPECT_EQ(code, 13);
  Clear_Error_State();
}

TEST(BandDriver, SizeChecksSmallBandsAndAgreementWithItsKernels) {
  // The code of a refusal is 12n: 36 for order 3, but 0 for order 0. In that case only the message
  // and the flag show that the call was refused.
  struct Case { int32_t n, mb, code; const char* message; } checks[] = {
      {3, 0, 36, " RSB - Fatal error!: MB <= 0"},
      {0, 0, 0, " RSB - Fatal error!: MB <= 0"},
      {3, 4, 36, " RSB - Fatal error!: N < MB"},
      {0, 1, 0, " RSB - Fatal error!: N < MB"}};
  for (const auto& c : checks) {
    Clear_Error_State();
    // Four columns are allocated so that the array really has the width that the case mb = 4
    // declares.
    Matrix<double> a(3, 4, 5.0), z(3, 3, 5.0);
    std::vector<double> w(3, 5.0);
    int32_t code = -1;
    RSB(c.n, c.mb, a.data(), w.data(), 1, z.data(), code);
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(Message_Is(c.message));
    EXPECT_TRUE(Same_Bits(a, Matrix<double>(3, 4, 5.0)));
    EXPECT_EQ(w, std::vector<double>(3, 5.0));
  }
  Clear_Error_State();
  // MB = 1: the diagonal, sorted, Z the matching permutation.
  Matrix<double> diag = From_Rows(3, 1, {3, 1, 2}), z(3, 3);
  std::vector<double> w(3);
  int32_t code = -1;
  RSB(3, 1, diag.data(), w.data(), 1, z.data(), code);
  // A band of width 1 is just the diagonal, so solving amounts to sorting 3, 1, 2 and recording
  // the order in Z.
  EXPECT_EQ(w, (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(Same_Bits(z, From_Rows(3, 3, {0, 0, 1, 1, 0, 0, 0, 1, 0})));
  // MB = 2: the tridiagonal matrix directly; Z of RSB equals RSB_TRIDIAG
  // followed by TQL2, bit for bit, for a wider band too.
  std::mt19937 gen(122);
  for (int mb : {2, 5}) {
    const int n = 70;
    Matrix<double> band(n, mb), copy(n, mb);
    std::uniform_real_distribution<double> u(-1, 1);
    // Both arrays receive the same numbers, since RSB and RSB_TRIDIAG each work in the band they
    // are given.
    for (int j = 0; j < mb; ++j)
      for (int i = 0; i < n; ++i) band(i, j) = copy(i, j) = u(gen);
    std::vector<double> wb(n), d(n), e(n), e2(n);
    Matrix<double> zb(n, n), zk(n, n);
    RSB(n, mb, band.data(), wb.data(), 1, zb.data(), code);
    ASSERT_EQ(code, 0);
    RSB_TRIDIAG(n, mb, copy.data(), d.data(), e.data(), e2.data(), 1, zk.data());
    // Starts from the transformation that RSB_TRIDIAG left in zk, so the result holds eigenvectors
    // of the band matrix and needs no separate back transformation.
    TQL2(n, d.data(), e.data(), zk.data(), code);
    EXPECT_TRUE(Same_Bits(wb, d));
    EXPECT_TRUE(Same_Bits(zb, zk));
  }
  // A NaN reaches the solver: its code with the driver's text.
  Clear_Error_State();
  // The diagonal is in the last column and the subdiagonal in the first, so the NaN is the entry
  // that couples rows 1 and 2. The 0 above it lies outside the matrix.
  Matrix<double> bad = From_Rows(2, 2, {0, 1, NaN, 1});
  // Z may be null here because only eigenvalues are requested, which also makes TQLRAT the solver
  // named in the message.
  RSB(2, 2, bad.data(), w.data(), 0, nullptr, code);
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(Message_Is(" RSB - Fatal error!: Error return from TQLRAT"));
  Clear_Error_State();
}
