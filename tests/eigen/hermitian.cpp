// The Hermitian reductions and the drivers CH and CH3: worked examples,
// storage contracts, failures and thread counts.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

namespace {

// The one-array form of the Hermitian matrix (re, im).
Matrix<double> One_Array(const Matrix<double>& re, const Matrix<double>& im) {
  const int n = re.rows();
  // The lower triangle with the diagonal takes the real parts, and a place (i, j) above the
  // diagonal takes the imaginary part of its mirror element (j, i). For Two_By_Two that gives a(1,
  // 0) = 0 and a(0, 1) = im(1, 0) = -1. The imaginary diagonal has no place here, which loses
  // nothing because it is zero in a Hermitian matrix.
  Matrix<double> a(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a(i, j) = i >= j ? re(i, j) : im(j, i);
  return a;
}

struct Eigen_Result {
  std::vector<double> w;
  Matrix<double> z_re, z_im;
  // A run has to replace this value: the tests expect 0 or 1, so a driver that never sets its code
  // is noticed.
  int32_t code = -99;
};

// The matrix comes in by value because CH overwrites its input, so the caller's copy stays usable
// for residuals and for a second run.
Eigen_Result Run_CH(Matrix<double> re, Matrix<double> im, bool vectors) {
  const int n = re.rows();
  // The 7.0 fill marks places that were never written. Tests without vectors, and those with a
  // failing kernel, compare against it bit by bit.
  Eigen_Result r{std::vector<double>(n), Matrix<double>(n, n, 7.0), Matrix<double>(n, n, 7.0)};
  CH(n, re.data(), im.data(), r.w.data(), vectors ? EisPack_True : EisPack_False, r.z_re.data(),
     r.z_im.data(), r.code);
  return r;
}

Eigen_Result Run_CH3(Matrix<double> a, bool vectors) {
  const int n = a.rows();
  Eigen_Result r{std::vector<double>(n), Matrix<double>(n, n, 7.0), Matrix<double>(n, n, 7.0)};
  // A literal 2 asks for values only. StorageContracts then expects both z arrays to come back
  // untouched, so 2 has to keep that meaning in CH3.
  CH3(n, a.data(), r.w.data(), vectors ? 1 : 2, r.z_re.data(), r.z_im.data(), r.code);
  return r;
}

// [[2, i], [-i, 2]].
void Two_By_Two(Matrix<double>& re, Matrix<double>& im) {
  // The trace is 4 and the determinant is 2 * 2 - i * (-i) = 3, hence the eigenvalues 1 and 3 that
  // TwoByTwoExample expects.
  re = Matrix<double>(2, 2, 0.0);
  im = Matrix<double>(2, 2, 0.0);
  re(0, 0) = re(1, 1) = 2.0;
  im(1, 0) = -1.0;
  im(0, 1) = 1.0;
}

}  // namespace

TEST(HermitianDriver, TwoByTwoExample) {
  Matrix<double> re, im;
  Two_By_Two(re, im);
  // CH gets copies because the same re and im are needed again for CH3 and for the residual.
  Matrix<double> ar = re, ai = im;
  std::vector<double> w(2);
  Matrix<double> zr(2, 2), zi(2, 2);
  int32_t code;
  CH(2, ar.data(), ai.data(), w.data(), EisPack_True, zr.data(), zi.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_NEAR(w[0], 1.0, 1e-15);
  // Doubles between 2 and 4 lie 4.4e-16 apart, twice as far as just above 1, so this bound is
  // double the one for w[0]. Both allow about four steps.
  EXPECT_NEAR(w[1], 3.0, 2e-15);
  // The lower triangle of ai is left holding data of the reduction: twice the input -1 here, and
  // sqrt 2 on the diagonal, which was zero on entry. After the call ai is no longer the imaginary
  // part of the matrix.
  EXPECT_EQ(ai(1, 0), -2.0);
  EXPECT_NEAR(ai(1, 1), std::sqrt(2.0), 1e-15);
  // Columns close to (i, -1)/sqrt 2 and (i, 1)/sqrt 2.
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(zr(0, 0), 0.0, 1e-15);
  EXPECT_NEAR(zi(0, 0), h, 1e-15);
  EXPECT_NEAR(zr(1, 0), -h, 1e-15);
  EXPECT_NEAR(zr(0, 1), 0.0, 1e-15);
  EXPECT_NEAR(zi(0, 1), h, 1e-15);
  EXPECT_NEAR(zr(1, 1), h, 1e-15);
  // The last component of each vector must be real exactly, not just to rounding. This settles the
  // phase that an eigenvector otherwise leaves open and makes the component checks above possible.
  EXPECT_EQ(zi(1, 0), 0.0);
  EXPECT_EQ(zi(1, 1), 0.0);
  // The one-array driver gives the same.
  const Eigen_Result r3 = Run_CH3(One_Array(re, im), true);
  ASSERT_EQ(r3.code, 0);
  EXPECT_NEAR(r3.w[0], 1.0, 1e-15);
  EXPECT_NEAR(r3.w[1], 3.0, 2e-15);
  EXPECT_LE(Residual(re, im, r3.w, std::vector<double>(2, 0.0), r3.z_re, r3.z_im, 2), 1e-15);
}

TEST(HermitianDriver, OrderOneAndDiagonalMatrices) {
  for (bool one_array : {false, true}) {
    Matrix<double> re(1, 1, -4.5), im(1, 1, 0.0);
    // At order 1 there is no off-diagonal element, so re is its own one-array form. The same holds
    // for dr below, whose upper triangle of imaginary parts is zero.
    const Eigen_Result r = one_array ? Run_CH3(re, true) : Run_CH(re, im, true);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.w[0], -4.5);
    EXPECT_EQ(r.z_re(0, 0), 1.0);
    EXPECT_EQ(r.z_im(0, 0), 0.0);
    // diag(3, 1, 2): ascending values, a permutation matrix, zero imaginary parts.
    Matrix<double> dr(3, 3, 0.0), di(3, 3, 0.0);
    dr(0, 0) = 3;
    dr(1, 1) = 1;
    dr(2, 2) = 2;
    const Eigen_Result d = one_array ? Run_CH3(dr, true) : Run_CH(dr, di, true);
    EXPECT_EQ(d.w, (std::vector<double>{1, 2, 3}));
    Matrix<double> perm(3, 3, 0.0);
    // Value 1 sits in row 1 of dr, so column 0 has its one in row 1. Value 2 sits in row 2 and
    // value 3 in row 0, which gives columns 1 and 2.
    perm(1, 0) = perm(2, 1) = perm(0, 2) = 1.0;
    EXPECT_EQ(Max_Difference(d.z_re, perm), 0.0);
    EXPECT_EQ(Max_Difference(d.z_im, Matrix<double>(3, 3, 0.0)), 0.0);
  }
  // Order 0: only the code is written.
  int32_t code = 5;
  CH(0, nullptr, nullptr, nullptr, EisPack_True, nullptr, nullptr, code);
  EXPECT_EQ(code, 0);
  // Set again, or the 0 left by CH would let a CH3 that writes nothing pass.
  code = 5;
  CH3(0, nullptr, nullptr, EisPack_True, nullptr, nullptr, code);
  EXPECT_EQ(code, 0);
}

TEST(HermitianDriver, StorageContracts) {
  std::mt19937 gen(7);
  Matrix<double> re, im;
  Random_Hermitian(gen, 9, re, im);
  // Garbage in the strict upper triangles changes nothing and stays.
  Matrix<double> ur = re, ui = im;
  // Every place gets its own value, such as 999 at (0, 1) and 1998 at (1, 2), so a swapped or
  // overwritten element shows up below.
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < j; ++i) ur(i, j) = ui(i, j) = 1e3 * (i + 1) - j;
  Matrix<double> ar = ur, ai = ui;
  std::vector<double> w(9);
  Matrix<double> zr(9, 9), zi(9, 9);
  int32_t code;
  CH(9, ar.data(), ai.data(), w.data(), EisPack_True, zr.data(), zi.data(), code);
  ASSERT_EQ(code, 0);
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < j; ++i) {
      EXPECT_EQ(ar(i, j), ur(i, j));
      EXPECT_EQ(ai(i, j), ui(i, j));
    }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ar(i, i), re(i, i));  // diagonal restored
  const Eigen_Result clean = Run_CH(re, im, true);
  // Equality is demanded to the bit, as the garbage must not enter the arithmetic at all. A
  // tolerance would hide a small influence.
  EXPECT_TRUE(Same_Bits(clean.w, w));
  EXPECT_TRUE(Same_Bits(clean.z_re, zr) && Same_Bits(clean.z_im, zi));
  // Without vectors z is not touched.
  for (bool one_array : {false, true}) {
    const Eigen_Result r = one_array ? Run_CH3(One_Array(re, im), false) : Run_CH(re, im, false);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Same_Bits(r.z_re, Matrix<double>(9, 9, 7.0)));
    EXPECT_TRUE(Same_Bits(r.z_im, Matrix<double>(9, 9, 7.0)));
    // Runs without vectors go through another tridiagonal kernel than runs with them, as the
    // messages in NaNInputReportsTheKernelFailure show. The values therefore agree only to
    // rounding.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(r.w[k], clean.w[k], 1e-14);
  }
}

TEST(HermitianDriver, ConjugateOneArrayGivesSameValuesAndConjugateVectors) {
  std::mt19937 gen(8);
  Matrix<double> re, im;
  Random_Hermitian(gen, 12, re, im);
  Matrix<double> neg = im;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) neg(i, j) = -im(i, j);
  // If A z = w z with real w, then conj(A) conj(z) = w conj(z). Negating the imaginary parts must
  // therefore keep the values and conjugate the vectors.
  const Eigen_Result r = Run_CH3(One_Array(re, im), true);
  const Eigen_Result c = Run_CH3(One_Array(re, neg), true);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(c.code, 0);
  for (int k = 0; k < 12; ++k) {
    EXPECT_NEAR(r.w[k], c.w[k], 1e-14);
    for (int i = 0; i < 12; ++i) {
      // Comparing component by component works only because both runs settle the phase in the same
      // way. The bound is wider than for the values, since vectors react more strongly to rounding
      // when eigenvalues lie close together.
      EXPECT_NEAR(r.z_re(i, k), c.z_re(i, k), 1e-13);
      EXPECT_NEAR(r.z_im(i, k), -c.z_im(i, k), 1e-13);
    }
  }
}

TEST(HermitianReduction, OneArrayOrderTwoAndSharedSubdiagonalArray) {
  // n = 2, off-diagonal element x + iy = 3 + 4i.
  Matrix<double> a(2, 2);
  a(0, 0) = 1.0;
  a(1, 1) = -2.0;
  a(1, 0) = 3.0;
  a(0, 1) = 4.0;
  std::vector<double> d(2), e(2), e2(2), tau(4);
  Matrix<double> b = a;
  HTRID3(2, b.data(), d.data(), e.data(), e2.data(), tau.data());
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], -2.0);
  // The subdiagonal is the modulus of the element, |3 + 4i| = 5.
  EXPECT_NEAR(e[1], 5.0, 1e-15);
  // tau holds a real and an imaginary part per row. The first pair is minus the element over its
  // modulus, -3/5 and -4/5, and the last pair is 1 + 0i.
  EXPECT_NEAR(tau[0], -0.6, 1e-15);
  EXPECT_NEAR(tau[1], -0.8, 1e-15);
  EXPECT_EQ(tau[2], 1.0);
  EXPECT_EQ(tau[3], 0.0);
  // n = 1: a(1, 1) becomes 0.
  Matrix<double> one(1, 1, 6.0);
  HTRID3(1, one.data(), d.data(), e.data(), e2.data(), tau.data());
  EXPECT_EQ(d[0], 6.0);
  EXPECT_EQ(one(0, 0), 0.0);
  // e and e2 as one array end holding the subdiagonal.
  std::mt19937 gen(3);
  Matrix<double> re, im;
  Random_Hermitian(gen, 7, re, im);
  for (bool one_array : {false, true}) {
    std::vector<double> dd(7), ee(7), ee2(7), shared(7), t(14);
    Matrix<double> x = one_array ? One_Array(re, im) : re, y = im;
    Matrix<double> x2 = x, y2 = y;
    if (one_array) {
      HTRID3(7, x.data(), dd.data(), ee.data(), ee2.data(), t.data());
      // The second call overwrites dd and t, which does no harm because only the subdiagonals are
      // compared.
      HTRID3(7, x2.data(), dd.data(), shared.data(), shared.data(), t.data());
    } else {
      HTRIDI(7, x.data(), y.data(), dd.data(), ee.data(), ee2.data(), t.data());
      HTRIDI(7, x2.data(), y2.data(), dd.data(), shared.data(), shared.data(), t.data());
    }
    // This holds only if the last write to each shared place is the subdiagonal and not its
    // square. Changing the order of those two stores in either reduction breaks it.
    EXPECT_TRUE(Same_Bits(ee, shared));
    // Place 0 has no subdiagonal element, so the squares are checked from 1 on.
    for (int i = 1; i < 7; ++i) EXPECT_NEAR(ee2[i], ee[i] * ee[i], 1e-14 * ee2[i]);
  }
}

TEST(HermitianReduction, BackTransformationsWithoutColumnsChangeNothing) {
  Matrix<double> a(3, 3, 1.0), b(3, 3, 2.0);
  std::vector<double> tau{0.6, 0.8, 1, 0, 1, 0};
  Matrix<double> zr(3, 3, 5.0), zi(3, 3, 9.0);
  HTRIBK(3, a.data(), b.data(), tau.data(), 0, zr.data(), zi.data());
  HTRIB3(3, a.data(), tau.data(), 0, zr.data(), zi.data());
  EXPECT_TRUE(Same_Bits(zr, Matrix<double>(3, 3, 5.0)));
  EXPECT_TRUE(Same_Bits(zi, Matrix<double>(3, 3, 9.0)));
}

TEST(HermitianDriver, NaNInputReportsTheKernelFailure) {
  struct Case {
    bool one_array, vectors;
    const char* text;
    std::size_t length;
  };
  const Case cases[] = {
      {false, false, " CH - Fatal error!: Nonzero error return from TLQRAT", 52},
      {false, true, " CH - Fatal error!: Nonzero error return from TLQ2", 50},
      {true, false, " CH3 - Fatal error!: Nonzero error return from TQLRAT.", 54},
      {true, true, " CH3 - Fatal error!: Nonzero error return from TQL2.", 52},
  };
  std::mt19937 gen(4);
  for (const Case& c : cases) {
    Clear_Error_State();
    Matrix<double> re, im;
    Random_Hermitian(gen, 5, re, im);
    // Element (3, 1) lies in the lower triangle, which both storage forms read. A NaN above the
    // diagonal of re would be ignored and no kernel would fail.
    re(3, 1) = NaN;
    const Eigen_Result r = c.one_array ? Run_CH3(One_Array(re, im), c.vectors)
                                       : Run_CH(re, im, c.vectors);
    EXPECT_EQ(r.code, 1);
    Expect_Error_State(c.text, c.length);
    // z_im is never reached on a failure.
    EXPECT_TRUE(Same_Bits(r.z_im, Matrix<double>(5, 5, 7.0)));
    // A later success leaves the state as it was.
    Random_Hermitian(gen, 5, re, im);
    EXPECT_EQ(Run_CH(re, im, true).code, 0);
    // The error state is sticky: a successful call neither resets the flag nor the message, so
    // each case clears them first.
    EXPECT_EQ(EisPack_Error_Flag.load(), -1);
    EXPECT_EQ(EisPack_Error_Message.substr(0, c.length), c.text);
  }
  Clear_Error_State();
}

TEST(HermitianDriver, OneAndFourThreadsAgreeToTheSharedSum) {
  // The shared sum of the reductions may differ in its last bits between
  // thread counts; everything else follows from it. Every loop forks here.
  const int saved = omp_get_max_threads();
  const Always_Fork fork;
  for (int n : {40, 64}) {
    std::mt19937 gen(40 + n);
    Matrix<double> re, im;
    Random_Hermitian(gen, n, re, im);
    const double norm = Norm(re, im);
    for (bool one_array : {false, true}) {
      omp_set_num_threads(1);
      // Both runs start from the same re and im, since the helpers take copies.
      const Eigen_Result one = one_array ? Run_CH3(One_Array(re, im), true) : Run_CH(re, im, true);
      omp_set_num_threads(4);
      const Eigen_Result four =
          one_array ? Run_CH3(One_Array(re, im), true) : Run_CH(re, im, true);
      ASSERT_EQ(one.code, 0);
      ASSERT_EQ(four.code, 0);
      for (int k = 0; k < n; ++k) EXPECT_NEAR(one.w[k], four.w[k], 1e-14 * norm);
      const std::vector<double> zero(n, 0.0);
      // Vectors of the two runs are not compared with each other. Each set is held to its own
      // residual, because a change in the last bits of the shared sum can grow in the vectors.
      EXPECT_LE(Residual(re, im, one.w, zero, one.z_re, one.z_im, n), 1e-12 * norm);
      EXPECT_LE(Residual(re, im, four.w, zero, four.z_re, four.z_im, n), 1e-12 * norm);
    }
  }
  omp_set_num_threads(saved);
}

TEST(HermitianReduction, BackTransformIsTheSameForAnyThreadCount) {
  const int saved = omp_get_max_threads();
  const Always_Fork fork;
  const int n = 40;
  std::mt19937 gen(90);
  Matrix<double> re, im;
  Random_Hermitian(gen, n, re, im);
  std::vector<double> d(n), e(n), e2(n), tau(2 * n);
  Matrix<double> ar = re, ai = im, a3 = One_Array(re, im);
  // Both reductions run on one thread, so the back transformations below get the same input and
  // only their own thread count varies.
  omp_set_num_threads(1);
  HTRIDI(n, ar.data(), ai.data(), d.data(), e.data(), e2.data(), tau.data());
  std::vector<double> tau3(2 * n);
  HTRID3(n, a3.data(), d.data(), e.data(), e2.data(), tau3.data());
  Matrix<double> z0(n, n);
  std::uniform_real_distribution<double> u(-1, 1);
  // Random columns stand in for tridiagonal eigenvectors. The back transformation is applied to
  // whatever columns it is given, so no eigenvalue solver is needed.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) z0(i, j) = u(gen);
  for (bool one_array : {false, true}) {
    Matrix<double> r1 = z0, i1(n, n), r4 = z0, i4(n, n);
    omp_set_num_threads(1);
    if (one_array)
      HTRIB3(n, a3.data(), tau3.data(), n, r1.data(), i1.data());
    else
      HTRIBK(n, ar.data(), ai.data(), tau.data(), n, r1.data(), i1.data());
    omp_set_num_threads(4);
    if (one_array)
      HTRIB3(n, a3.data(), tau3.data(), n, r4.data(), i4.data());
    else
      HTRIBK(n, ar.data(), ai.data(), tau.data(), n, r4.data(), i4.data());
    // Unlike the reductions, the back transformations must give the same bits for one and four
    // threads, so a reduction clause over threads may not be introduced there.
    EXPECT_TRUE(Same_Bits(r1, r4) && Same_Bits(i1, i4));
  }
  omp_set_num_threads(saved);
}
