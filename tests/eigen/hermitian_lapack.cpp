// CH and CH3 on a random Hermitian matrix against LAPACK's zheev.
#include <gtest/gtest.h>

#include <random>

#include "eigen_lapack.h"
#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

// Solves one random Hermitian matrix of order 40 with both drivers and compares the values, place
// by place in ascending order, with those from LAPACK. The vectors are judged by residual and
// unitarity instead, as their phase is free.
TEST(HermitianAgainstLapack, RandomOrderForty) {
  const int n = 40;
  std::mt19937 gen(2024);
  Matrix<double> re, im;
  Random_Hermitian(gen, n, re, im);
  const double norm = Norm(re, im);
  const std::vector<double> ref = eigen_lapack::Hermitian_Values(re, im);
  Matrix<double> one(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) one(i, j) = i >= j ? re(i, j) : im(j, i);
  for (bool one_array : {false, true}) {
    // Fresh copies in each pass, because the drivers overwrite their input.
    Matrix<double> ar = re, ai = im, a = one, zr(n, n), zi(n, n);
    std::vector<double> w(n);
    int32_t code;
    if (one_array)
      CH3(n, a.data(), w.data(), EisPack_True, zr.data(), zi.data(), code);
    else
      CH(n, ar.data(), ai.data(), w.data(), EisPack_True, zr.data(), zi.data(), code);
    ASSERT_EQ(code, 0);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(w[k], ref[k], 1e-13 * norm) << k;
    EXPECT_LE(Residual(re, im, w, std::vector<double>(n, 0.0), zr, zi, n), 1e-12 * norm);
    EXPECT_LE(Unitarity_Defect(zr, zi, n), 1e-13);
    // Both drivers make the last component real exactly.
    for (int k = 0; k < n; ++k) EXPECT_EQ(zi(n - 1, k), 0.0);
  }
}
