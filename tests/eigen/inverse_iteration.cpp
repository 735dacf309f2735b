// CINVIT and RG_INV_ITER: eigenvectors of Hessenberg matrices for selected
// eigenvalues, their normalisation, codes and bookkeeping.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using Z = std::complex<double>;

namespace {

// A random complex upper Hessenberg matrix and its eigenvalues by COMQR.
void Hessenberg_With_Values(int n, unsigned seed, Matrix<double>& re, Matrix<double>& im,
                            std::vector<double>& wr, std::vector<double>& wi) {
  std::mt19937 gen(seed);
  Random_Complex(gen, n, re, im);
  // Everything below the first subdiagonal is cleared, which is the form that COMQR and CINVIT
  // work on.
  for (int j = 0; j < n; ++j)
    for (int i = j + 2; i < n; ++i) re(i, j) = im(i, j) = 0.0;
  // COMQR destroys its matrix, so it works on copies and the caller gets re and im back intact for
  // CINVIT and the residual.
  Matrix<double> hr = re, hi = im;
  wr.assign(n, 0.0);
  wi.assign(n, 0.0);
  int32_t code;
  COMQR(n, 1, n, hr.data(), hi.data(), wr.data(), wi.data(), code);
  ASSERT_EQ(code, 0);
}

// True when the component of largest modulus of column k is exactly 1 + 0i.
bool Unit_Largest(const Matrix<double>& zr, const Matrix<double>& zi, int k) {
  // The strict comparison keeps the first row on a tie. For (1, -i) both moduli are 1 and row 0 is
  // the one tested.
  int at = 0;
  for (int i = 1; i < zr.rows(); ++i)
    if (std::hypot(zr(i, k), zi(i, k)) > std::hypot(zr(at, k), zi(at, k))) at = i;
  return zr(at, k) == 1.0 && zi(at, k) == 0.0;
}

}  // namespace

TEST(ComplexInverseIteration, VectorsOfTheQREigenvalues) {
  const int n = 12;
  Matrix<double> re, im;
  std::vector<double> wr, wi;
  Hessenberg_With_Values(n, 51, re, im, wr, wi);
  std::vector<int32_t> selected(n, EisPack_True);
  Matrix<double> zr(n, n), zi(n, n);
  int32_t used, code;
  CINVIT(n, re.data(), im.data(), wr.data(), wi.data(), selected.data(), n, used, zr.data(),
         zi.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(used, n);
  // wr is used as CINVIT left it, since the routine may move close eigenvalues apart and the
  // vectors belong to the moved values.
  EXPECT_LE(Residual(re, im, wr, wi, zr, zi, n), 1e-10 * Norm(re, im));
  for (int k = 0; k < n; ++k) EXPECT_TRUE(Unit_Largest(zr, zi, k)) << k;
}

TEST(ComplexInverseIteration, OrderOneZeroMatrixAndColumnCodes) {
  // n = 1: accepted when |small_pivot / (a - lambda)| >= 0.1.
  const double a = 2.0, sp = 2.0 * Machine_Epsilon;
  struct Case {
    double lambda;
    int32_t code;
  };
  // With lambda 5 sp below a the quotient is 1/5 = 0.2 and the vector is accepted. At 20 sp it is
  // 1/20 = 0.05, below 0.1, and the code is minus the position, -1. An exact eigenvalue is
  // accepted too.
  for (const Case& c : {Case{2.0, 0}, Case{2.0 - 5 * sp, 0}, Case{2.0 - 20 * sp, -1}}) {
    Matrix<double> ar(1, 1, a), ai(1, 1, 0.0), zr(1, 1, 9.0), zi(1, 1, 9.0);
    std::vector<double> wr{c.lambda}, wi{0.0};
    std::vector<int32_t> sel{1};
    int32_t used, code;
    CINVIT(1, ar.data(), ai.data(), wr.data(), wi.data(), sel.data(), 1, used, zr.data(),
           zi.data(), code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(used, 1);
    // A rejected vector still takes its column, so used stays 1, but the column is filled with
    // zeros.
    EXPECT_EQ(zr(0, 0), c.code == 0 ? 1.0 : 0.0);
    EXPECT_EQ(zi(0, 0), 0.0);
    Matrix<double> rz(1, 1, 9.0);
    RG_INV_ITER(1, ar.data(), wr.data(), wi.data(), sel.data(), 1, used, rz.data(), code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(rz(0, 0), c.code == 0 ? 1.0 : 0.0);
  }
  // A zero matrix: block norm 1, equal eigenvalues spaced by 2^-52.
  Matrix<double> zero(3, 3, 0.0), zr(3, 3), zi(3, 3);
  std::vector<double> wr(3, 0.0), wi(3, 0.0);
  std::vector<int32_t> all(3, EisPack_True);
  int32_t used, code;
  CINVIT(3, zero.data(), zero.data(), wr.data(), wi.data(), all.data(), 3, used, zr.data(),
         zi.data(), code);
  // The moved values are written back to wr. The second zero moves one step, and the third moves
  // two because one step would meet the second: 2 * 2^-52 = 2^-51.
  EXPECT_EQ(wr, (std::vector<double>{0.0, 0x1p-52, 0x1p-51}));
  // Columns run out: -(2n + 1) without a rejection, -(k + n) after one.
  Matrix<double> id = Identity(3);
  // Set again because the previous call changed it.
  wr = {1.0, 1.0, 1.0};
  CINVIT(3, id.data(), zero.data(), wr.data(), wi.data(), all.data(), 1, used, zr.data(),
         zi.data(), code);
  // Three flags are set but there is one column, so the code is -(2 * 3 + 1) = -7 and the one
  // column that fits is still used.
  EXPECT_EQ(code, -7);
  EXPECT_EQ(used, 1);
  Matrix<double> bad = id;
  bad(0, 0) = NaN;
  // Nonzero subdiagonal elements keep the three rows together in one block, so the NaN in the
  // corner affects the vectors of all three values.
  bad(1, 0) = 0.5;
  bad(2, 1) = 0.5;
  wr = {1.0, 2.0, 3.0};
  CINVIT(3, bad.data(), zero.data(), wr.data(), wi.data(), all.data(), 2, used, zr.data(),
         zi.data(), code);
  // Both columns are taken by rejected vectors before the third flag finds no room. The code names
  // the later rejection, k = 2, and adds the order 3.
  EXPECT_EQ(code, -(2 + 3));
  EXPECT_EQ(used, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zr(i, 0), 0.0);
  // No flag set: nothing written.
  std::vector<int32_t> none(3, EisPack_False);
  Matrix<double> untouched(3, 3, 5.0);
  CINVIT(3, id.data(), zero.data(), wr.data(), wi.data(), none.data(), 3, used,
         untouched.data(), untouched.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(used, 0);
  EXPECT_TRUE(Same_Bits(untouched, Matrix<double>(3, 3, 5.0)));
}

TEST(ComplexInverseIteration, EigenvaluesFarBeyondTheNormStillEnd) {
  // lambda + small_pivot = lambda: the shift steps to the next double.
  Matrix<double> id = Identity(2), zero(2, 2, 0.0), zr(2, 2), zi(2, 2);
  std::vector<double> wr{1e300, 1e300}, wi{0.0, 0.0};
  std::vector<int32_t> all(2, EisPack_True);
  int32_t used, code;
  CINVIT(2, id.data(), zero.data(), wr.data(), wi.data(), all.data(), 2, used, zr.data(),
         zi.data(), code);
  // Near 1e300 neighbouring doubles are about 1.5e284 apart, so adding a shift the size of
  // rounding in an identity matrix changes nothing. A search for a distinct value that only added
  // the shift would never end.
  EXPECT_EQ(wr[1], std::nextafter(1e300, Inf));
  EXPECT_EQ(used, 2);
}

TEST(ComplexInverseIteration, RowNormIsTheSameForAnyThreadCount) {
  const int saved = omp_get_max_threads();
  const Always_Fork fork;
  const int n = 40;
  Matrix<double> re, im;
  std::vector<double> wr, wi;
  Hessenberg_With_Values(n, 52, re, im, wr, wi);
  std::vector<int32_t> selected(n, EisPack_False);
  // Three flags match the three columns of the z arrays. They are spread over the range, from near
  // the start to the last value.
  selected[3] = selected[20] = selected[39] = EisPack_True;
  Matrix<double> z1r(n, 3), z1i(n, 3), z4r(n, 3), z4i(n, 3);
  // Each run gets its own copy of the eigenvalues, as CINVIT may rewrite them and the second run
  // has to start from the same numbers.
  std::vector<double> w1 = wr, w4 = wr;
  int32_t used, code;
  omp_set_num_threads(1);
  CINVIT(n, re.data(), im.data(), w1.data(), wi.data(), selected.data(), 3, used, z1r.data(),
         z1i.data(), code);
  EXPECT_EQ(code, 0);
  omp_set_num_threads(4);
  CINVIT(n, re.data(), im.data(), w4.data(), wi.data(), selected.data(), 3, used, z4r.data(),
         z4i.data(), code);
  // The thread count goes back before the comparison, so a failing check cannot leave it changed.
  omp_set_num_threads(saved);
  EXPECT_TRUE(Same_Bits(z1r, z4r) && Same_Bits(z1i, z4i));
}

TEST(RealInverseIteration, ComplexPairsAndRealValues) {
  const int n = 7;
  std::mt19937 gen(61);
  std::uniform_real_distribution<double> u(-1, 1);
  Matrix<double> a(n, n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= std::min(j + 1, n - 1); ++i) a(i, j) = u(gen);
  // Its eigenvalues, conjugate pairs adjacent with the positive part first.
  Matrix<double> hr = a, hi(n, n, 0.0);
  std::vector<double> cr(n), ci(n);
  int32_t code;
  COMQR(n, 1, n, hr.data(), hi.data(), cr.data(), ci.data(), code);
  ASSERT_EQ(code, 0);
  std::vector<double> wr, wi;
  int pairs = 0;
  for (int k = 0; k < n; ++k) {
    // COMQR treats the matrix as complex and does not promise exact pairs. A tiny imaginary part
    // is set to 0, and a value with positive part brings its exact conjugate along, so 0.3 + 0.4i
    // gives (0.3, 0.4) and (0.3, -0.4). Values with negative part are skipped, as their partner
    // has already added them.
    if (std::fabs(ci[k]) < 1e-12) {
      wr.push_back(cr[k]);
      wi.push_back(0.0);
    } else if (ci[k] > 0) {
      wr.push_back(cr[k]);
      wi.push_back(ci[k]);
      wr.push_back(cr[k]);
      wi.push_back(-ci[k]);
      ++pairs;
    }
  }
  // The count is n only if each skipped value had a partner above the axis.
  ASSERT_EQ(static_cast<int>(wr.size()), n);
  // Without at least one pair the complex branch below would go untested.
  ASSERT_GT(pairs, 0);
  std::vector<int32_t> selected(n, EisPack_True);
  Matrix<double> z(n, n);
  int32_t used;
  std::vector<double> w_used = wr;
  RG_INV_ITER(n, a.data(), w_used.data(), wi.data(), selected.data(), n, used, z.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(used, n);
  Matrix<double> a_im(n, n, 0.0);
  double anorm = Norm(a, a_im);
  // k walks over the eigenvalues and col over the columns of z. A real value takes one column and
  // a pair takes two, and both members of a pair are passed in one turn.
  for (int k = 0, col = 0; k < n; ++k) {
    if (wi[k] == 0.0) {
      EXPECT_TRUE(Is_True(selected[k]));
      Matrix<double> vr(n, 1), vi(n, 1, 0.0);
      for (int i = 0; i < n; ++i) vr(i, 0) = z(i, col);
      EXPECT_LE(Residual(a, a_im, {w_used[k]}, {0.0}, vr, vi, 1), 1e-10 * anorm);
      ++col;
      continue;
    }
    // The first member's two columns; the second member's flag is cleared.
    EXPECT_FALSE(Is_True(selected[k + 1]));
    Matrix<double> vr(n, 1), vi(n, 1);
    for (int i = 0; i < n; ++i) {
      vr(i, 0) = z(i, col);
      vi(i, 0) = z(i, col + 1);
    }
    EXPECT_LE(Residual(a, a_im, {w_used[k]}, {wi[k]}, vr, vi, 1), 1e-10 * anorm);
    // The pair's vector is scaled as one complex vector over both columns, not column by column.
    EXPECT_TRUE(Unit_Largest(vr, vi, 0));
    col += 2;
    ++k;
  }
}

TEST(RealInverseIteration, PairBookkeepingAndItsCodes) {
  // [[0, -1], [1, 0]] has eigenvalues i and -i.
  Matrix<double> a(2, 2, 0.0);
  a(0, 1) = -1.0;
  a(1, 0) = 1.0;
  std::vector<double> wi{1.0, -1.0};
  Matrix<double> z(2, 2);
  int32_t used, code;
  {
    std::vector<double> wr{0.0, 0.0};
    std::vector<int32_t> sel{EisPack_True, EisPack_True};
    RG_INV_ITER(2, a.data(), wr.data(), wi.data(), sel.data(), 2, used, z.data(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(used, 2);
    // One vector serves the pair, since the other is its conjugate, so the second flag is cleared
    // and two columns are enough.
    EXPECT_EQ(sel[1], EisPack_False);
    // The eigenvector of i: (1, -i) up to a factor, largest component 1.
    const Z v0(z(0, 0), z(0, 1)), v1(z(1, 0), z(1, 1));
    EXPECT_NEAR(std::abs(v1 - Z(0, -1) * v0), 0.0, 1e-12);
  }
  {
    // Only the second member: its conjugate vector, and w_re(1) rewritten.
    std::vector<double> wr{0.25, 0.0};
    std::vector<int32_t> sel{EisPack_False, EisPack_True};
    RG_INV_ITER(2, a.data(), wr.data(), wi.data(), sel.data(), 2, used, z.data(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(used, 2);
    // The first member takes over the real part of the selected second one, so 0.25 becomes 0.
    EXPECT_EQ(wr[0], 0.0);
    const Z v0(z(0, 0), z(0, 1)), v1(z(1, 0), z(1, 1));
    EXPECT_NEAR(std::abs(v1 - Z(0, 1) * v0), 0.0, 1e-12);
  }
  {
    // One column short for the pair.
    std::vector<double> wr{0.0, 0.0};
    std::vector<int32_t> sel{EisPack_True, EisPack_False};
    RG_INV_ITER(2, a.data(), wr.data(), wi.data(), sel.data(), 1, used, z.data(), code);
    // A pair needs two columns. With one left the code is -(2 * 2 + 1) = -5, and no half of the
    // vector is stored, so used is 0.
    EXPECT_EQ(code, -5);
    EXPECT_EQ(used, 0);
  }
  {
    // A real value after a selected pair goes to the column after the pair.
    Matrix<double> b(3, 3, 0.0);
    b(0, 1) = -1.0;
    b(1, 0) = 1.0;
    b(2, 2) = 4.0;
    std::vector<double> wr{0.0, 0.0, 4.0}, wim{1.0, -1.0, 0.0};
    std::vector<int32_t> sel{EisPack_True, EisPack_True, EisPack_True};
    Matrix<double> zz(3, 3);
    RG_INV_ITER(3, b.data(), wr.data(), wim.data(), sel.data(), 3, used, zz.data(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(used, 3);
    // The pair fills columns 0 and 1, so the value 4 gets column 2, whose vector is the third unit
    // vector.
    EXPECT_EQ(zz(2, 2), 1.0);
    EXPECT_NEAR(zz(0, 2), 0.0, 1e-14);
  }
  {
    // A nonzero imaginary part without a partner is refused.
    Matrix<double> b = Identity(3);
    std::vector<double> wr{1, 1, 1}, wim{0.0, 1.0, 0.0};
    std::vector<int32_t> sel(3, EisPack_True);
    Matrix<double> zz(3, 3, 5.0);
    RG_INV_ITER(3, b.data(), wr.data(), wim.data(), sel.data(), 3, used, zz.data(), code);
    // The code is -(3n + k) with k the one-based position of the value without a partner, here -(9
    // + 2) = -11. The refusal comes before any column is written.
    EXPECT_EQ(code, -(3 * 3 + 2));
    EXPECT_EQ(used, 0);
    EXPECT_TRUE(Same_Bits(zz, Matrix<double>(3, 3, 5.0)));
    // A nonzero imaginary part at the last place has no successor to pair with, which gives k = 3
    // and -12.
    wim = {0.0, 0.0, 2.0};
    RG_INV_ITER(3, b.data(), wr.data(), wim.data(), sel.data(), 3, used, zz.data(), code);
    EXPECT_EQ(code, -(3 * 3 + 3));
  }
}

TEST(RealInverseIteration, RejectedComplexVectorZeroesBothColumns) {
  Matrix<double> a(2, 2, 0.0);
  a(0, 1) = -1.0;
  a(1, 0) = NaN;
  std::vector<double> wr{0.0, 0.0}, wi{1.0, -1.0};
  std::vector<int32_t> sel{EisPack_True, EisPack_False};
  Matrix<double> z(2, 2, 5.0);
  int32_t used, code;
  RG_INV_ITER(2, a.data(), wr.data(), wi.data(), sel.data(), 2, used, z.data(), code);
  // The code carries the position of the pair's first member. Both columns count as used although
  // the vector was rejected.
  EXPECT_EQ(code, -1);
  EXPECT_EQ(used, 2);
  EXPECT_TRUE(Same_Bits(z, Matrix<double>(2, 2, 0.0)));
}
