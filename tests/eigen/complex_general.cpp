// Complex scalars, balancing, Hessenberg reductions and the QR and LR
// iterations on complex general matrices: worked examples, identities and
// failures.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using Z = std::complex<double>;

namespace {

// Checks complex arithmetic, balancing, the two Hessenberg reductions and the eigenvalue
// iterations, mostly against hand-worked values or identities such as A Q = Q H. Matrices travel
// as separate real and imaginary parts, and the indices the routines return count from 1.
// Run_Driver works on copies and gathers a driver's outputs in General_Result, so a test keeps its
// original matrix for residuals. Tests that call the stages directly run the reduction, then the
// back transformation, then Hessenberg_Part, because the back transformation needs what the
// reduction stored below the subdiagonal.
struct General_Result {
  std::vector<double> w_re, w_im;
  Matrix<double> z_re, z_im;
  int32_t code = -99;
};

// CG_QR (qr true) or CG_LR on copies of (re, im).
General_Result Run_Driver(bool qr, Matrix<double> re, Matrix<double> im, bool vectors) {
  const int n = re.rows();
  // The vector parts start at 7.0 so that a test can tell whether a driver wrote to them; code
  // keeps its -99 until the driver sets it.
  General_Result r{std::vector<double>(n), std::vector<double>(n), Matrix<double>(n, n, 7.0),
                   Matrix<double>(n, n, 7.0)};
  const int32_t want = vectors ? EisPack_True : EisPack_False;
  if (qr)
    CG_QR(n, re.data(), im.data(), r.w_re.data(), r.w_im.data(), want, r.z_re.data(),
          r.z_im.data(), r.code);
  else
    CG_LR(n, re.data(), im.data(), r.w_re.data(), r.w_im.data(), want, r.z_re.data(),
          r.z_im.data(), r.code);
  return r;
}

// Takes the entries row by row, as they are read on paper, whatever the storage order of Matrix.
// The list must hold at least n * n values, since the iterator is not checked against its end.
Matrix<double> Real_Rows(int n, std::initializer_list<double> rows) {
  Matrix<double> a(n, n);
  auto it = rows.begin();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a(i, j) = *it++;
  return a;
}

// (A B) for complex matrices held as parts.
void Multiply(const Matrix<double>& ar, const Matrix<double>& ai, const Matrix<double>& br,
              const Matrix<double>& bi, Matrix<double>& cr, Matrix<double>& ci) {
  const int n = ar.rows();
  // The outputs are reset before the inputs are read, so cr and ci must not be the same objects as
  // any factor.
  cr = Matrix<double>(n, n, 0.0);
  ci = Matrix<double>(n, n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i) {
        cr(i, j) += ar(i, k) * br(k, j) - ai(i, k) * bi(k, j);
        ci(i, j) += ar(i, k) * bi(k, j) + ai(i, k) * br(k, j);
      }
}

// The Hessenberg part of a reduced matrix (entries below the subdiagonal 0).
void Hessenberg_Part(Matrix<double>& re, Matrix<double>& im) {
  for (int j = 0; j < re.cols(); ++j)
    for (int i = j + 2; i < re.rows(); ++i) re(i, j) = im(i, j) = 0.0;
}

}  // namespace

TEST(ComplexScalars, DivisionAndSquareRootTable) {
  struct Div {
    double a, b, c, d, re, im;
  };
  // (1 + 2i) / (3 - 4i) = (1 + 2i)(3 + 4i) / 25 = (-5 + 10i) / 25 = -0.2 + 0.4i.
  for (const Div& t : {Div{1, 2, 3, -4, -0.2, 0.4}, Div{5, 0, 0, 2, 0, -2.5}}) {
    double qr, qi;
    C_DIVIDE(t.a, t.b, t.c, t.d, qr, qi);
    EXPECT_NEAR(qr, t.re, 1e-16);
    EXPECT_NEAR(qi, t.im, 1e-16);
  }
  double qr, qi;
  // Squaring the divisor's parts directly would overflow. Dividing both operands by 1e300 leaves
  // the quotient unchanged, which gives the reference value.
  C_DIVIDE(1e300, 1e300, 1e300, -1e299, qr, qi);
  const Z exact = Z(1, 1) / Z(1, -0.1);
  EXPECT_NEAR(qr, exact.real(), 1e-15);
  EXPECT_NEAR(qi, exact.imag(), 1e-15);
  C_DIVIDE(1, 1, 0, 0, qr, qi);
  EXPECT_TRUE(std::isnan(qr) && std::isnan(qi));

  struct Root {
    double x, y, re, im;
  };
  // The root of -4 is 2i for either sign of the zero imaginary part, unlike std::sqrt, which
  // returns -2i for -0.0. The other rows have a root whose imaginary part takes the sign of y.
  const Root roots[] = {{0, 0, 0, 0},   {-4, 0, 0, 2},  {-4, -0.0, 0, 2}, {3, 4, 2, 1},
                        {-3, 4, 1, 2},  {-3, -4, 1, -2}, {0, 2, 1, 1},    {0, -2, 1, -1}};
  for (const Root& t : roots) {
    double yr, yi;
    C_SQRT(t.x, t.y, yr, yi);
    EXPECT_NEAR(yr, t.re, 1e-15) << t.x << " " << t.y;
    EXPECT_NEAR(yi, t.im, 1e-15) << t.x << " " << t.y;
  }
  double yr, yi;
  C_SQRT(-4.0, -0.0, yr, yi);
  // EXPECT_NEAR treats 0 and -0 alike, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(yr));  // the real part is -0
  // Beyond the overflow threshold of p + |x|: the true root.
  for (double big : {1e308, 1.5e308}) {
    C_SQRT(big, big, yr, yi);
    // The modulus of big + big i exceeds the double range, so the reference takes the root of a
    // quarter of the number and doubles it.
    const Z ref = std::sqrt(Z(big / 4, big / 4)) * 2.0;
    EXPECT_NEAR(yr / ref.real(), 1.0, 1e-15);
    EXPECT_NEAR(yi / ref.imag(), 1.0, 1e-15);
  }
  C_SQRT(1e308, 1e308, yr, yi);
  // sqrt(1 + i) is about 1.0987 + 0.4551i, and the factor 1e308 contributes 1e154. This check does
  // not depend on std::sqrt.
  EXPECT_NEAR(yr, 1.0987e154, 0.0001e154);
  EXPECT_NEAR(yi, 4.551e153, 0.001e153);
  // Outputs may be the inputs.
  double x = -3, y = 4;
  // Passing the same variables on both sides requires the routine to finish with its inputs before
  // it stores a result that would overwrite them.
  C_SQRT(x, y, x, y);
  EXPECT_NEAR(x, 1, 1e-15);
  EXPECT_NEAR(y, 2, 1e-15);
  x = 1, y = 2;
  C_DIVIDE(x, y, 3, -4, x, y);
  EXPECT_NEAR(x, -0.2, 1e-16);
  EXPECT_NEAR(y, 0.4, 1e-16);
}

TEST(ComplexBalancing, WorkedExamplesAndRecords) {
  Matrix<double> re = Real_Rows(2, {1, 4096, 1.0 / 4096, 1}), im(2, 2, 0.0);
  std::vector<double> scale(2);
  int32_t low = 0, high = 0;
  CG_BALANCE(2, re.data(), im.data(), low, high, scale.data());
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 2);
  // Scaling by D = diag(4096, 1) turns the entries of D^-1 A D into 4096 / 4096 and 4096 / 4096,
  // all ones. Powers of two make this exact, which is why the matrix can be compared bit by bit.
  EXPECT_EQ(scale, (std::vector<double>{4096, 1}));
  EXPECT_TRUE(Same_Bits(re, Matrix<double>(2, 2, 1.0)));
  // Full lower triangles are isolated completely by the row search.
  const std::vector<std::vector<double>> records = {{1, 1}, {1, 2, 1}, {1, 2, 2, 1}};
  for (int n = 2; n <= 4; ++n) {
    Matrix<double> lr(n, n, 0.0), li(n, n, 0.0);
    for (int j = 0; j < n; ++j)
      for (int i = j; i < n; ++i) lr(i, j) = 1.0 + i + 2 * j;
    std::vector<double> s(n);
    CG_BALANCE(n, lr.data(), li.data(), low, high, s.data());
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(s, records[n - 2]);
  }
  // Upper triangular: every row in place.
  Matrix<double> ur = Real_Rows(3, {1, 2, 3, 0, 4, 5, 0, 0, 6}), ui(3, 3, 0.0);
  std::vector<double> s3(3);
  CG_BALANCE(3, ur.data(), ui.data(), low, high, s3.data());
  EXPECT_EQ(s3, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 1);
  // n = 0.
  CG_BALANCE(0, nullptr, nullptr, low, high, nullptr);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 0);
}

TEST(ComplexBalancing, NonFiniteNormsLeaveTheIndexUnscaled) {
  Matrix<double> re = Real_Rows(3, {1, Inf, 1, 1e-300, 2, 1, 1, 1, 3}), im(3, 3, 0.0);
  // The first index now has an infinite row norm and a huge column norm. The call must still
  // return, with the full range 1..3 because no row or column is isolated.
  re(2, 0) = 1e300;
  std::vector<double> scale(3);
  int32_t low, high;
  CG_BALANCE(3, re.data(), im.data(), low, high, scale.data());
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  Matrix<double> nr = Real_Rows(3, {1, 2, NaN, 1, 1, 1, 1, 1, 1}), ni(3, 3, 0.0);
  CG_BALANCE(3, nr.data(), ni.data(), low, high, scale.data());
  // The NaN lies in the first row, so that row's norm is NaN and no scaling factor may be derived
  // from it.
  EXPECT_EQ(scale[0], 1.0);
}

TEST(ComplexBalancing, BackTransformationRestoresEigenvectors) {
  std::mt19937 gen(12);
  Matrix<double> re, im;
  Random_Complex(gen, 6, re, im);
  for (int j = 0; j < 6; ++j) {
    re(5, j) = j == 5 ? 2.0 : 0.0;  // an isolated row
    im(5, j) = 0.0;
  }
  for (int i = 0; i < 6; ++i) re(i, 1) *= 1e6;  // badly scaled column
  const General_Result r = Run_Driver(true, re, im, true);
  ASSERT_EQ(r.code, 0);
  // The residual uses the matrix as it was before the driver ran, so it is small only if the
  // vectors are expressed in the original ordering and scaling.
  EXPECT_LE(Residual(re, im, r.w_re, r.w_im, r.z_re, r.z_im, 6), 1e-9 * Norm(re, im));
}

TEST(ComplexQR, TriangularAndJordanExamples) {
  const auto run = [](Matrix<double> re) {
    const int n = re.rows();
    Matrix<double> im(n, n, 0.0), zr(n, n), zi(n, n);
    // Zero ort vectors mean there is no earlier reduction to accumulate: the inputs are already
    // upper triangular.
    std::vector<double> ort_re(n, 0.0), ort_im(n, 0.0), wr(n), wi(n);
    int32_t code;
    COMQR2(n, 1, n, ort_re.data(), ort_im.data(), re.data(), im.data(), wr.data(), wi.data(),
           zr.data(), zi.data(), code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Same_Bits(zi, Matrix<double>(n, n, 0.0)));
    return std::pair{wr, zr};
  };
  const auto [w, z] = run(Real_Rows(3, {1, 2, 3, 0, 4, 5, 0, 0, 6}));
  EXPECT_EQ(w, (std::vector<double>{1, 4, 6}));
  // Each vector has 1 in its own diagonal position. For eigenvalue 6, -2y + 5 = 0 gives y = 2.5,
  // and -5x + 2 * 2.5 + 3 = 0 gives x = 1.6.
  const Matrix<double> expected = Real_Rows(3, {1, 2.0 / 3, 1.6, 0, 1, 2.5, 0, 0, 1});
  EXPECT_LE(Max_Difference(z, expected), 1e-15);
  const auto [wj, zj] = run(Real_Rows(3, {1, 1, 0, 0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(wj, (std::vector<double>{1, 1, 1}));
  // Equal eigenvalues would make the back substitution divide by zero; a divisor of 1e-16 is used
  // instead. The entry above then grows to 1e16 and the column is rescaled to a largest entry of
  // 1, leaving 1e-16 below it, and 1e-32 after two such steps.
  const double jordan[3][3] = {{1, 1, 1}, {0, 1e-16, 1e-16}, {0, 0, 1e-32}};
  // The tolerance is relative to each entry, so the tiny values are really tested and the zeros
  // must be exact.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(zj(i, j), jordan[i][j], 1e-3 * jordan[i][j]);
  // A zero matrix gives the identity.
  const auto [w0, z0] = run(Matrix<double>(4, 4, 0.0));
  EXPECT_TRUE(Same_Bits(z0, Identity(4)));
}

TEST(ComplexLR, WorkedExamples) {
  const General_Result r = Run_Driver(false, Real_Rows(2, {0, 1, 1, 0}), Matrix<double>(2, 2, 0.0), true);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.w_re, (std::vector<double>{1, -1}));
  EXPECT_EQ(r.w_im, (std::vector<double>{0, 0}));
  // The columns are (1, 1) for eigenvalue 1 and (-0.5, 0.5) for -1; they are not normalized.
  EXPECT_TRUE(Same_Bits(r.z_re, Real_Rows(2, {1, -0.5, 1, 0.5})));
  // Comparing by difference, not by bits, lets a negative zero pass.
  EXPECT_EQ(Max_Difference(r.z_im, Matrix<double>(2, 2, 0.0)), 0.0);
  // [[2, 1], [0, 2]]: the zero divisor becomes 2 0.01^8.
  Matrix<double> ar = Real_Rows(2, {2, 1, 0, 2}), ai(2, 2, 0.0), zr(2, 2), zi(2, 2);
  std::vector<double> wr(2), wi(2);
  // Each index is recorded as exchanged with itself, so no elimination step has to be undone.
  std::vector<int32_t> interchange{1, 2};
  int32_t code;
  COMLR2(2, 1, 2, interchange.data(), ar.data(), ai.data(), wr.data(), wi.data(), zr.data(),
         zi.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(zr(0, 0), 1.0);
  EXPECT_EQ(zr(1, 0), 0.0);
  EXPECT_EQ(zr(0, 1), 1.0);
  EXPECT_NEAR(zr(1, 1), 2e-16, 1e-20);
  EXPECT_EQ(ar(0, 0), 2.0);  // the norm
  // Order one.
  Matrix<double> one_r(1, 1, 3.0), one_i(1, 1, -4.0), z1r(1, 1), z1i(1, 1);
  COMLR2(1, 1, 1, interchange.data(), one_r.data(), one_i.data(), wr.data(), wi.data(),
         z1r.data(), z1i.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(wr[0], 3.0);
  EXPECT_EQ(wi[0], -4.0);
  EXPECT_EQ(z1r(0, 0), 1.0);
  // The norm adds the sizes of the parts, |3| + |-4| = 7, and is not the modulus 5.
  EXPECT_EQ(one_r(0, 0), 7.0);
}

TEST(ComplexGeneral, CrystallographicRotations) {
  struct Case {
    Matrix<double> r;
    std::vector<Z> values;
    double axis[3];
  };
  const double c3 = std::cos(2 * std::numbers::pi / 3), s3 = std::sin(2 * std::numbers::pi / 3);
  // Rotations of order three, four and six. Each has eigenvalue 1 with the rotation axis as its
  // vector, and a conjugate pair exp(+-2 pi i / order).
  const Case cases[] = {
      {Real_Rows(3, {0, 0, 1, 1, 0, 0, 0, 1, 0}), {1.0, Z(c3, s3), Z(c3, -s3)}, {1, 1, 1}},
      {Real_Rows(3, {0, -1, 0, 1, 0, 0, 0, 0, 1}), {1.0, Z(0, 1), Z(0, -1)}, {0, 0, 1}},
      {Real_Rows(3, {1, -1, 0, 1, 0, 0, 0, 0, 1}),
       {1.0, Z(0.5, std::sqrt(0.75)), Z(0.5, -std::sqrt(0.75))},
       {0, 0, 1}},
  };
  for (const Case& c : cases)
    for (bool qr : {true, false})
      for (bool vectors : {false, true}) {
        const General_Result r = Run_Driver(qr, c.r, Matrix<double>(3, 3, 0.0), vectors);
        ASSERT_EQ(r.code, 0);
        std::vector<Z> got(3);
        for (int k = 0; k < 3; ++k) got[k] = Z(r.w_re[k], r.w_im[k]);
        std::vector<Z> want = c.values;
        for (const Z& g : got) {
          auto it = std::min_element(want.begin(), want.end(), [&](Z a, Z b) {
            return std::abs(a - g) < std::abs(b - g);
          });
          EXPECT_LT(std::abs(*it - g), 1e-14);
          // Removing a matched value stops two computed eigenvalues from claiming the same
          // expected one.
          want.erase(it);
        }
        if (!vectors) continue;
        // The drivers' order of eigenvalues is not assumed, so the one belonging to the axis is
        // found by its distance from 1.
        int one = 0;
        for (int k = 1; k < 3; ++k)
          if (std::abs(got[k] - 1.0) < std::abs(got[one] - 1.0)) one = k;
        // |<axis, z>| = |axis| |z|: z is a complex multiple of the axis.
        Z dot = 0;
        double zz = 0, aa = 0;
        for (int i = 0; i < 3; ++i) {
          const Z zi(r.z_re(i, one), r.z_im(i, one));
          dot += c.axis[i] * zi;
          zz += std::norm(zi);
          aa += c.axis[i] * c.axis[i];
        }
        // Equality in the Cauchy-Schwarz inequality holds only for parallel vectors, so neither
        // the phase nor the length of z matters. With axis (1, 1, 1) and z = (i, i, i), |dot| = 3
        // and sqrt(3 * 3) = 3.
        EXPECT_NEAR(std::abs(dot), std::sqrt(zz * aa), 1e-14 * std::sqrt(zz * aa));
      }
}

TEST(ComplexHessenberg, UnitaryReductionAndItsBackTransformation) {
  const int n = 8;
  std::mt19937 gen(21);
  Matrix<double> re, im;
  Random_Complex(gen, n, re, im);
  Matrix<double> hr = re, hi = im;
  std::vector<double> ort_re(n, 0.0), ort_im(n, 0.0);
  CORTH(n, 1, n, hr.data(), hi.data(), ort_re.data(), ort_im.data());
  Matrix<double> qr = Identity(n), qi(n, n, 0.0);
  // Applied to the identity, the back transformation delivers Q itself.
  CORTB(n, 1, n, hr.data(), hi.data(), ort_re.data(), ort_im.data(), n, qr.data(), qi.data());
  Hessenberg_Part(hr, hi);
  // A Q = Q H, and Q unitary.
  Matrix<double> aqr, aqi, qhr, qhi;
  Multiply(re, im, qr, qi, aqr, aqi);
  Multiply(qr, qi, hr, hi, qhr, qhi);
  EXPECT_LE(std::max(Max_Difference(aqr, qhr), Max_Difference(aqi, qhi)), 1e-14 * Norm(re, im));
  EXPECT_LE(Unitarity_Defect(qr, qi, n), 1e-14);
}

TEST(ComplexHessenberg, EliminationReductionAndItsBackTransformation) {
  const int n = 8;
  std::mt19937 gen(22);
  Matrix<double> re, im;
  Random_Complex(gen, n, re, im);
  Matrix<double> hr = re, hi = im;
  std::vector<int32_t> interchange(n, 0);
  CG_ELM_HESS(n, 1, n, hr.data(), hi.data(), interchange.data());
  // The transformation X built here is not unitary, so only A X = X H is checked, with a wider
  // tolerance than for the unitary reduction.
  Matrix<double> xr = Identity(n), xi(n, n, 0.0);
  CG_ELM_BACK(n, 1, n, hr.data(), hi.data(), interchange.data(), n, xr.data(), xi.data());
  Hessenberg_Part(hr, hi);
  Matrix<double> axr, axi, xhr, xhi;
  Multiply(re, im, xr, xi, axr, axi);
  Multiply(xr, xi, hr, hi, xhr, xhi);
  EXPECT_LE(std::max(Max_Difference(axr, xhr), Max_Difference(axi, xhi)), 1e-13 * Norm(re, im));
  // Ties of |re| + |im| go to the smaller row: 3 against 3i.
  Matrix<double> tr = Real_Rows(3, {1, 1, 1, 3, 1, 1, 0, 1, 1}), ti(3, 3, 0.0);
  ti(2, 0) = 3.0;
  CG_ELM_HESS(3, 1, 3, tr.data(), ti.data(), interchange.data());
  // Both candidates have size 3, one as a real and one as an imaginary part; the result is the
  // 1-based row 2.
  EXPECT_EQ(interchange[1], 2);
}

TEST(ComplexGeneral, ParallelLoopsGiveTheSameBitsForAnyThreadCount) {
  const int saved = omp_get_max_threads();
  // Must stay alive through both runs: it sets the work threshold to 0 and puts the old value back
  // on destruction.
  const Always_Fork fork;
  const int n = 40;
  std::mt19937 gen(80);
  Matrix<double> re, im;
  Random_Complex(gen, n, re, im);
  Matrix<double> z0r, z0i;
  Random_Complex(gen, n, z0r, z0i);
  struct Run {
    Matrix<double> hr, hi, zr, zi, vr, vi;
    std::vector<double> ort_re, ort_im, wr, wi;
  };
  const auto run = [&](int threads) {
    omp_set_num_threads(threads);
    Run r{re, im, z0r, z0i, Matrix<double>(n, n), Matrix<double>(n, n),
          std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
          std::vector<double>(n)};
    CORTH(n, 1, n, r.hr.data(), r.hi.data(), r.ort_re.data(), r.ort_im.data());
    // CORTB works on copies so that COMQR2 receives the ort values exactly as CORTH left them.
    std::vector<double> o_re = r.ort_re, o_im = r.ort_im;
    CORTB(n, 1, n, r.hr.data(), r.hi.data(), o_re.data(), o_im.data(), n, r.zr.data(), r.zi.data());
    int32_t code;
    COMQR2(n, 1, n, r.ort_re.data(), r.ort_im.data(), r.hr.data(), r.hi.data(), r.wr.data(),
           r.wi.data(), r.vr.data(), r.vi.data(), code);
    EXPECT_EQ(code, 0);
    return r;
  };
  const Run one = run(1), four = run(4);
  // No guard object restores the thread count, so it is reset by hand before the comparisons.
  omp_set_num_threads(saved);
  EXPECT_TRUE(Same_Bits(one.zr, four.zr) && Same_Bits(one.zi, four.zi));
  EXPECT_TRUE(Same_Bits(one.hr, four.hr) && Same_Bits(one.hi, four.hi));
  EXPECT_TRUE(Same_Bits(one.vr, four.vr) && Same_Bits(one.vi, four.vi));
  EXPECT_TRUE(Same_Bits(one.wr, four.wr) && Same_Bits(one.wi, four.wi));
}

TEST(ComplexGeneral, FailuresAreReportedWithTheirMessages) {
  struct Case {
    bool qr, vectors;
    const char* text;
    std::size_t length;
  };
  const Case cases[] = {
      {true, true, " CG_QR - Fatal error!: Nonzero error return from COMQR2.", 56},
      {true, false, " CG_QR - Fatal error!: Nonzero error return from COMQR.", 55},
      {false, true, " CG_LR - Fatal error!: Nonzero error return from COMLR2.", 56},
      {false, false, " CG_LR - Fatal error!: Nonzero error return from COMLR.", 55},
  };
  std::mt19937 gen(31);
  for (const Case& c : cases) {
    // Cleared for each case so that a message left by the previous driver cannot satisfy the
    // check.
    Clear_Error_State();
    Matrix<double> re, im;
    Random_Complex(gen, 6, re, im);
    // A single NaN keeps the iteration from converging, which forces a positive code in all four
    // variants.
    im(2, 3) = NaN;
    const General_Result r = Run_Driver(c.qr, re, im, c.vectors);
    EXPECT_GT(r.code, 0);
    Expect_Error_State(c.text, c.length);
    if (!c.vectors) {
      // Without vectors the driver must leave the caller's arrays alone, so the 7.0 fill survives.
      EXPECT_TRUE(Same_Bits(r.z_re, Matrix<double>(6, 6, 7.0)));
    }
  }
  Clear_Error_State();
  // Order 0 touches nothing.
  int32_t code = 4;
  CG_QR(0, nullptr, nullptr, nullptr, nullptr, EisPack_True, nullptr, nullptr, code);
  EXPECT_EQ(code, 0);
  code = 4;
  CG_LR(0, nullptr, nullptr, nullptr, nullptr, EisPack_True, nullptr, nullptr, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(EisPack_Error_Flag.load(), 0);
}

TEST(ComplexGeneral, ExhaustedBudgetReturnsTheIndexSought) {
  // With the budget lowered to nothing the first eigenvalue sought fails.
  Iteration_Limit_Guard guard(detail::Iterations_Per_Order, 0);
  std::mt19937 gen(5);
  Matrix<double> re, im;
  Random_Complex(gen, 5, re, im);
  // COMQR and COMLR are called without a reduction step, so their input has to be upper Hessenberg
  // already.
  Hessenberg_Part(re, im);
  for (bool lr : {false, true}) {
    Matrix<double> ar = re, ai = im;
    std::vector<double> wr(5), wi(5);
    int32_t code;
    if (lr)
      COMLR(5, 1, 5, ar.data(), ai.data(), wr.data(), wi.data(), code);
    else
      COMQR(5, 1, 5, ar.data(), ai.data(), wr.data(), wi.data(), code);
    // Eigenvalues are sought from the last index down, so the first failure in a matrix of order 5
    // reports 5.
    EXPECT_EQ(code, 5);
  }
}
