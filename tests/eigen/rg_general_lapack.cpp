// The real general drivers against LAPACK's dgeev on seeded random
// matrices: eigenvalues as multisets, the pair layout and every residual.
#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <vector>

#include "real_lapack_reference.h"
#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;
using namespace real_lapack_reference;

namespace {

// Compares RG_ORT and RG_ELM with LAPACK on random matrices of order 10 and 50. Dgeev supplies the
// reference eigenvalues from its own copy of the matrix, and every driver and vector setting is
// measured against that one list. As the two sides may order eigenvalues differently, they are
// matched as multisets.
std::vector<std::complex<double>> Dgeev(const Matrix<double>& a) {
  const int n = a.rows(), one = 1, lwork = 64 * n;
  Matrix<double> w = a;
  std::vector<double> wr(n), wi(n), work(lwork);
  int info = -1;
  dgeev_("N", "N", &n, w.data(), &n, wr.data(), wi.data(), nullptr, &one, nullptr, &one,
         work.data(), &lwork, &info, 1, 1);
  EXPECT_EQ(info, 0);
  std::vector<std::complex<double>> v;
  for (int k = 0; k < n; ++k) v.emplace_back(wr[k], wi[k]);
  return v;
}

}  // namespace

TEST(RealGeneralDriversAgainstLapack, RandomMatrices) {
  std::mt19937 gen(1120);
  for (int n : {10, 50}) {
    const Matrix<double> a = Random_General(gen, n, n);
    const auto ref = Dgeev(a);
    const double norm = Norm_Inf(a);
    for (auto driver : {RG_ORT, RG_ELM}) {
      for (int32_t vectors : {0, 1}) {
        Matrix<double> work = a, z(n, n);
        std::vector<double> re(n), im(n);
        int32_t code = -1;
        driver(n, work.data(), re.data(), im.data(), vectors, z.data(), code);
        ASSERT_EQ(code, 0);
        std::vector<std::complex<double>> ours;
        for (int k = 0; k < n; ++k) ours.emplace_back(re[k], im[k]);
        // The errors to be expected grow with the matrix, so the bound is scaled by its norm.
        EXPECT_LT(Multiset_Distance(ours, ref), 1e-10 * norm);
        for (int k = 0; k < n; ++k) {
          if (im[k] > 0) {
            // A value with positive imaginary part needs a successor; this stops the test before k
            // + 1 runs past the end.
            ASSERT_LT(k + 1, n);
            EXPECT_EQ(re[k + 1], re[k]);
            EXPECT_EQ(im[k + 1], -im[k]);
            // Skips the second member of the pair. Its negative imaginary part would otherwise
            // fail the check for real values in the next pass.
            ++k;
          } else {
            EXPECT_EQ(im[k], 0.0);
          }
        }
        if (vectors) {
          EXPECT_LT(General_Residual(a, re.data(), im.data(), z), 1e-11 * norm);
        }
      }
    }
  }
}
