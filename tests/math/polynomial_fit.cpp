// Polynomial fit.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <random>
#include <vector>

#include "math/math_general.h"

using namespace TNVL_Math_General;

// Checks the least-squares polynomial fit on data with known coefficients, on input that has no
// unique solution or overstates its size, and for independence from the number of OpenMP threads.
// Coefficients come back lowest power first, and a failed fit is reported through the optional
// last argument.
TEST(PolynomialFit, ExactPolynomials) {
  struct Case {
    std::vector<float> x, y, c;
  };
  const Case cases[] = {
      {{0, 1, 2}, {1, 3, 5}, {1, 2}},               // 1 + 2x
      {{-1, 0, 1, 2}, {2, 1, 2, 5}, {1, 0, 1}},     // 1 + x^2
      {{1, 2, 4}, {3, 5, 10}, {6}},                 // M = 0: the mean
  };
  for (const Case& c : cases) {
    const int m = static_cast<int>(c.c.size()) - 1;
    // One slot more than M + 1, filled with 7, reveals a write past c_M.
    std::vector<float> coef(c.c.size() + 1, 7.0f);
    bool singular = true;
    POLYNOMIAL_FIT(coef, c.x, c.y, static_cast<int>(c.x.size()), m, &singular);
    EXPECT_FALSE(singular);
    for (int k = 0; k <= m; ++k) EXPECT_NEAR(coef[k], c.c[k], 1e-5f) << k;
    EXPECT_EQ(coef[m + 1], 7.0f);  // nothing beyond c_M
  }
}

TEST(PolynomialFit, TooFewPointsOrZeroPivotsGiveZeros) {
  std::vector<float> coef(4, 7.0f);
  bool singular = false;
  POLYNOMIAL_FIT(coef, std::vector<float>{1, 2}, std::vector<float>{1, 2}, 2, 3, &singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(coef, std::vector<float>(4, 0.0f));
  // N = M: the normal equations are singular.
  coef.assign(3, 7.0f);
  POLYNOMIAL_FIT(coef, std::vector<float>{1, 2}, std::vector<float>{3, 4}, 2, 2, &singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(coef, std::vector<float>(3, 0.0f));
  // Repeated abscissae: fewer distinct values than M + 1, an exactly zero pivot.
  coef.assign(2, 7.0f);
  // The normal matrix is {{3, 6}, {6, 12}}, and elimination gives 12 - 6 * 6 / 3 = 0 without
  // rounding.
  POLYNOMIAL_FIT(coef, std::vector<float>{2, 2, 2}, std::vector<float>{1, 2, 3}, 3, 1, &singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(coef, std::vector<float>(2, 0.0f));
  // More points than the arrays hold.
  POLYNOMIAL_FIT(coef, std::vector<float>{0, 1}, std::vector<float>{0, 1}, 5, 1, &singular);
  EXPECT_TRUE(singular);
}

TEST(PolynomialFit, SameBitsWithOneOrManyThreads) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  const int n = 500, m = 9;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = dist(gen);
    y[i] = 1.0f + x[i] - 0.5f * x[i] * x[i] * x[i] + 0.01f * dist(gen);
  }
  const int saved = omp_get_max_threads();
  std::vector<float> serial(m + 1), parallel(m + 1);
  omp_set_num_threads(1);
  POLYNOMIAL_FIT(serial, x, y, n, m);
  for (int threads : {2, 3, 4, 7}) {
    omp_set_num_threads(threads);
    POLYNOMIAL_FIT(parallel, x, y, n, m);
    // Float addition is not associative, so partial sums must be combined in an order that does
    // not depend on the thread count. Comparing bytes also tells 0 from -0, which == would not.
    EXPECT_EQ(std::memcmp(serial.data(), parallel.data(), sizeof(float) * (m + 1)), 0) << threads;
  }
  // The OpenMP setting outlives this test, so it is put back for those that run after it.
  omp_set_num_threads(saved);
}
