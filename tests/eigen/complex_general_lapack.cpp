// CG_QR and CG_LR on random complex matrices against LAPACK's zgeev.
#include <gtest/gtest.h>

#include <random>

#include "eigen_lapack.h"
#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

// Runs both drivers on seeded random matrices and compares them with zgeev. The reference values
// are computed once per seed; each driver then runs with vectors, checked by eigenvalue distance
// and by residual, and again for values only. Bounds scale with the Frobenius norm of the matrix.
TEST(ComplexGeneralAgainstLapack, RandomOrderThirty) {
  const int n = 30;
  for (unsigned seed : {301u, 302u, 303u}) {
    std::mt19937 gen(seed);
    Matrix<double> re, im;
    Random_Complex(gen, n, re, im);
    const double norm = Norm(re, im);
    const std::vector<eigen_lapack::Z> ref = eigen_lapack::General_Values(re, im);
    for (bool qr : {true, false}) {
      // Fresh copies for each run, because re and im are still needed for the residual and the
      // next driver.
      Matrix<double> ar = re, ai = im, zr(n, n), zi(n, n);
      std::vector<double> wr(n), wi(n);
      int32_t code;
      if (qr)
        CG_QR(n, ar.data(), ai.data(), wr.data(), wi.data(), EisPack_True, zr.data(), zi.data(),
              code);
      else
        CG_LR(n, ar.data(), ai.data(), wr.data(), wi.data(), EisPack_True, zr.data(), zi.data(),
              code);
      ASSERT_EQ(code, 0);
      std::vector<eigen_lapack::Z> got(n);
      for (int k = 0; k < n; ++k) got[k] = {wr[k], wi[k]};
      // The drivers and zgeev may order the eigenvalues differently, so values are matched by
      // nearness and not by position.
      EXPECT_LE(eigen_lapack::Multiset_Distance(got, ref), 1e-10 * norm) << seed << qr;
      EXPECT_LE(Residual(re, im, wr, wi, zr, zi, n), 1e-11 * norm) << seed << qr;
      // The values-only path gives the same eigenvalues.
      Matrix<double> br = re, bi = im;
      std::vector<double> vr(n), vi(n);
      if (qr)
        CG_QR(n, br.data(), bi.data(), vr.data(), vi.data(), EisPack_False, nullptr, nullptr, code);
      else
        CG_LR(n, br.data(), bi.data(), vr.data(), vi.data(), EisPack_False, nullptr, nullptr, code);
      ASSERT_EQ(code, 0);
      std::vector<eigen_lapack::Z> values(n);
      for (int k = 0; k < n; ++k) values[k] = {vr[k], vi[k]};
      EXPECT_LE(eigen_lapack::Multiset_Distance(values, ref), 1e-10 * norm);
    }
  }
}
