// The parallel loops of the real routines write disjoint rows or columns
// without locks: one thread and four give the same bits.
#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <random>
#include <vector>

#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

namespace {

// Runs `solve` once with one thread and once with four, every parallel
// loop forking whatever its size, and expects identical outputs.
void Expect_Same_Bits(const std::function<std::vector<Matrix<double>>()>& solve) {
  // The thread count is a setting of the OpenMP runtime, so it is saved here and put back before
  // any assertion can leave the function.
  const int saved = omp_get_max_threads();
  // Kept alive for both runs. Without it, loops over such small orders could stay serial, and the
  // comparison would prove nothing.
  const Always_Fork fork;
  omp_set_num_threads(1);
  const std::vector<Matrix<double>> one = solve();
  omp_set_num_threads(4);
  const std::vector<Matrix<double>> four = solve();
  omp_set_num_threads(saved);
  // Stops here on unequal counts, because the loop below indexes both lists with the same k.
  ASSERT_EQ(one.size(), four.size());
  for (std::size_t k = 0; k < one.size(); ++k) EXPECT_TRUE(Same_Bits(one[k], four[k])) << k;
}

Matrix<double> Leading(const Matrix<double>& a, int m, int n) {
  // Copies the top left m x n part, so m and n must not exceed the dimensions of a.
  Matrix<double> b(m, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) b(i, j) = a(i, j);
  return b;
}

}  // namespace

TEST(RealParallelLoops, OneThreadAndFourAgreeBitForBit) {
  std::mt19937 gen(4);
  const int n = 40;  // two row blocks in the right update of the reduction
  const Matrix<double> a = Random_General(gen, n, n), b = Random_General(gen, n, n);
  const Matrix<double> s = Random_Symmetric(gen, 20), p = Random_Definite(gen, 20);
  for (int32_t vectors : {0, 1}) {
    // Each lambda makes fresh copies of what its driver overwrites, so that the second run starts
    // from the same input as the first.
    Expect_Same_Bits([&] {
      // Z starts at zero because it is returned and compared even when no vectors are requested.
      Matrix<double> work = a, z(n, n, 0.0), re(n, 1), im(n, 1);
      int32_t code = -1;
      RG_ORT(n, work.data(), re.data(), im.data(), vectors, z.data(), code);
      EXPECT_EQ(code, 0);
      return std::vector<Matrix<double>>{re, im, z};
    });
  }
  const Matrix<double> a50 = Leading(a, 40, 30);
  Expect_Same_Bits([&] {
    Matrix<double> w(30, 1), u(40, 30), v(30, 30);
    int32_t code = -1;
    SVD(40, 30, a50.data(), w.data(), 1, u.data(), 1, v.data(), code);
    EXPECT_EQ(code, 0);
    return std::vector<Matrix<double>>{w, u, v};
  });
  Expect_Same_Bits([&] {
    // MINFIT works in place: the matrix and the 20 right-hand sides both carry results afterwards,
    // so both are returned along with w.
    Matrix<double> work = Leading(a, 40, 20), rhs = Leading(b, 40, 20), w(20, 1);
    int32_t code = -1;
    MINFIT(40, 40, 20, work.data(), w.data(), 20, rhs.data(), code);
    EXPECT_EQ(code, 0);
    return std::vector<Matrix<double>>{work, rhs, w};
  });
  // The three drivers share one signature, which lets a single body test them all through a
  // function pointer.
  for (auto driver : {RSG, RSGAB, RSGBA}) {
    Expect_Same_Bits([&] {
      Matrix<double> sa = s, sb = p, w(20, 1), z(20, 20);
      int32_t code = -1;
      driver(20, sa.data(), sb.data(), w.data(), 1, z.data(), code);
      EXPECT_EQ(code, 0);
      return std::vector<Matrix<double>>{w, z};
    });
  }
  Expect_Same_Bits([&] {
    // The pencil uses the leading 20 x 20 parts of the two random matrices.
    Matrix<double> qa = Leading(a, 20, 20), qb = Leading(b, 20, 20);
    Matrix<double> ar(20, 1), ai(20, 1), beta(20, 1), z(20, 20);
    int32_t code = -1;
    RGG(20, qa.data(), qb.data(), ar.data(), ai.data(), beta.data(), 1, z.data(), code);
    EXPECT_EQ(code, 0);
    return std::vector<Matrix<double>>{ar, ai, beta, z};
  });
}
