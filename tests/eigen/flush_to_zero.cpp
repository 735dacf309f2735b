// The collection with denormal results flushed to zero and denormal inputs
// read as zero, as the main program runs it.
#include <gtest/gtest.h>

#include <random>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

namespace {

class Flush_To_Zero : public ::testing::Test {
 protected:
#if defined(__SSE2__)
  void SetUp() override {
    saved_ = _mm_getcsr();
    _mm_setcsr(saved_ | 0x8040);  // FTZ and DAZ
  }
  void TearDown() override { _mm_setcsr(saved_); }
  unsigned saved_ = 0;
#else
  void SetUp() override { GTEST_SKIP() << "no SSE control register"; }
#endif
};

}  // namespace

TEST_F(Flush_To_Zero, DriversKeepTheirAccuracy) {
  EXPECT_EQ(HYPOT_ITER(1e-310, 0.0), 0.0);  // a denormal operand reads as zero
  std::mt19937 gen(9);
  Matrix<double> re, im;
  Random_Hermitian(gen, 30, re, im);
  Matrix<double> ar = re, ai = im, zr(30, 30), zi(30, 30);
  std::vector<double> w(30);
  int32_t code;
  CH(30, ar.data(), ai.data(), w.data(), EisPack_True, zr.data(), zi.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_LE(Residual(re, im, w, std::vector<double>(30, 0.0), zr, zi, 30), 1e-12 * Norm(re, im));
  Random_Complex(gen, 20, re, im);
  Matrix<double> gr = re, gi = im, vr(20, 20), vi(20, 20);
  std::vector<double> wr(20), wi(20);
  CG_QR(20, gr.data(), gi.data(), wr.data(), wi.data(), EisPack_True, vr.data(), vi.data(), code);
  ASSERT_EQ(code, 0);
  EXPECT_LE(Residual(re, im, wr, wi, vr, vi, 20), 1e-11 * Norm(re, im));
  // The long band reduction with its rescaling of tiny scale factors.
  const int n = 200;
  Matrix<double> band(n, 3, 0.0);
  for (int i = 0; i < n; ++i) {
    band(i, 2) = (i == 0 || i == n - 1) ? 5.0 : 6.0;
    band(i, 1) = -4.0;
    band(i, 0) = 1.0;
  }
  std::vector<double> d(n), e(n), e2(n);
  RSB_TRIDIAG(n, 3, band.data(), d.data(), e.data(), e2.data(), EisPack_False, nullptr);
  TQLRAT(n, d.data(), e2.data(), code);
  ASSERT_EQ(code, 0);
  const std::vector<double> exact = Laplacian_Eigenvalues(n);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(d[k], exact[k] * exact[k], 1e-12 * 16);
}
