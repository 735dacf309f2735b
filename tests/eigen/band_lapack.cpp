// The band reduction and band QR on random band matrices against LAPACK's
// dsbev.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "eigen_lapack.h"
#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

// Solves each random symmetric band matrix three ways and compares all the eigenvalues. One set of
// random entries fills two layouts: band, copied once for RSB_TRIDIAG with TQLRAT and once for
// RSB_QR, and ab for dsbev_. Deviations are judged relative to the Frobenius norm.
TEST(BandAgainstLapack, RandomBandMatrices) {
  std::mt19937 gen(404);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {30, 90}) {
    for (int mb : {2, 4, 7}) {
      // Lower band form and LAPACK's lower band storage (kd + 1 rows).
      Matrix<double> band(n, mb, 0.0);
      const int kd = mb - 1, ldab = mb;
      std::vector<double> ab(static_cast<std::size_t>(ldab) * n, 0.0);
      double frob = 0.0;
      for (int i = 0; i < n; ++i)
        for (int k = std::max(0, i - kd); k <= i; ++k) {
          const double x = u(gen);
          // The diagonal sits in the last column: with mb = 4, entry (5, 3) goes to band(5, 1) and
          // to ab[3 * 4 + 2].
          band(i, mb - 1 - i + k) = x;
          ab[static_cast<std::size_t>(k) * ldab + (i - k)] = x;
          frob += (i == k ? 1 : 2) * x * x;
        }
      const double norm = std::sqrt(frob);
      std::vector<double> ref(n), work(3 * n);
      int info;
      dsbev_("N", "L", &n, &kd, ab.data(), &ldab, ref.data(), nullptr, &n, work.data(), &info, 1,
             1);
      ASSERT_EQ(info, 0);
      Matrix<double> tri = band;
      std::vector<double> d(n), e(n), e2(n);
      RSB_TRIDIAG(n, mb, tri.data(), d.data(), e.data(), e2.data(), EisPack_False, nullptr);
      int32_t code;
      TQLRAT(n, d.data(), e2.data(), code);
      ASSERT_EQ(code, 0);
      Matrix<double> qr = band;
      std::vector<double> found;
      double shift = 0.0, max_row_norm = 0.0;
      // Each call yields one eigenvalue in shift; qr, shift and max_row_norm must carry over
      // unchanged to the next smaller order.
      for (int order = n; order >= 1; --order) {
        RSB_QR(n, order, mb, qr.data(), shift, max_row_norm, code);
        ASSERT_EQ(code, 0);
        found.push_back(shift);
      }
      // Sorted to pair with the ascending ref; d is compared in the order TQLRAT leaves it.
      std::sort(found.begin(), found.end());
      for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(d[k], ref[k], 1e-12 * norm) << n << " " << mb;
        EXPECT_NEAR(found[k], ref[k], 1e-12 * norm) << n << " " << mb;
      }
    }
  }
}
