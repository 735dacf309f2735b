// Generalized eigenproblems against LAPACK: RGG on random pencils (dggev)
// and the symmetric-definite drivers on random pairs (dsygv, types 1-3).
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

// The eigenvalues alpha / beta of the pencil whose |beta| > floor.
std::vector<std::complex<double>> Finite_Values(const std::vector<double>& ar,
                                                const std::vector<double>& ai,
                                                const std::vector<double>& beta, double floor) {
  std::vector<std::complex<double>> v;
  // Quotients with a tiny beta are mostly rounding, so such values count as infinite and are
  // dropped. The remaining ones keep their order.
  for (std::size_t k = 0; k < ar.size(); ++k)
    if (std::fabs(beta[k]) > floor) v.emplace_back(ar[k] / beta[k], ai[k] / beta[k]);
  return v;
}

// Inverse of a symmetric positive definite matrix through LAPACK's LU.
Matrix<double> Inverse(const Matrix<double>& b) {
  // dgetri needs at least n entries of workspace; 64 n leaves room for its blocked form.
  const int n = b.rows(), lwork = 64 * n;
  Matrix<double> inv = b;
  std::vector<int> piv(n);
  std::vector<double> work(lwork);
  int info = -1;
  // dgetrf overwrites inv with the LU factors and records the row exchanges in piv. dgetri needs
  // both, so the order of the two calls is fixed.
  dgetrf_(&n, &n, inv.data(), &n, piv.data(), &info);
  dgetri_(&n, inv.data(), &n, piv.data(), work.data(), &lwork, &info);
  return inv;
}

}  // namespace

TEST(GeneralizedAgainstLapack, RealPencils) {
  std::mt19937 gen(1730);
  const int n = 8;
  for (int trial = 0; trial < 4; ++trial) {
    const Matrix<double> a = Random_General(gen, n, n), b = Random_General(gen, n, n);
    const double na = Norm_Inf(a), nb = Norm_Inf(b);
    // LAPACK.
    Matrix<double> la = a, lb = b;
    std::vector<double> rr(n), ri(n), rb(n);
    const int one = 1, lwork = 64 * n;
    std::vector<double> work(lwork);
    int info = -1;
    // No vectors are requested, hence the null pointers, but their leading dimensions still have
    // to be at least 1. The two trailing ones are the hidden lengths of the Fortran character
    // arguments.
    dggev_("N", "N", &n, la.data(), &n, lb.data(), &n, rr.data(), ri.data(), rb.data(), nullptr,
           &one, nullptr, &one, work.data(), &lwork, &info, 1, 1);
    ASSERT_EQ(info, 0);
    // Ours, with vectors.
    Matrix<double> wa = a, wb = b, z(n, n);
    std::vector<double> ar(n), ai(n), beta(n);
    int32_t code = -1;
    RGG(n, wa.data(), wb.data(), ar.data(), ai.data(), beta.data(), 1, z.data(), code);
    ASSERT_EQ(code, 0);
    // The cut between finite and infinite scales with B and is shared by both lists, so that they
    // are filtered alike and their sizes can be compared.
    const double floor = 1e-8 * nb;
    const auto ours = Finite_Values(ar, ai, beta, floor), ref = Finite_Values(rr, ri, rb, floor);
    ASSERT_EQ(ours.size(), ref.size());
    for (std::size_t k = 0; k < ours.size(); ++k) {
      // Each value is compared on its own so that the tolerance can grow with its size: a value of
      // 100 may be off by 1e-8, one below 1 by 1e-10.
      std::vector<std::complex<double>> one_value{ours[k]};
      EXPECT_LT(Multiset_Distance(one_value, ref), 1e-10 * std::max(1.0, std::abs(ours[k])));
    }
    // || beta A x - alpha B x || for every vector (a pair's second member is
    // the conjugate).
    for (double b_k : beta) EXPECT_GE(b_k, 0.0);
    for (int k = 0; k < n; ++k) {
      // The sign of ai[k] tells Vector_Of whether column k is a real vector, the start of a pair
      // or its second member.
      const auto x = Vector_Of(z, ai.data(), k);
      const std::complex<double> alpha(ar[k], ai[k]);
      double r2 = 0, x2 = 0;
      for (int i = 0; i < n; ++i) {
        std::complex<double> s = 0;
        // Multiplying by beta instead of dividing by it keeps the residual meaningful for infinite
        // eigenvalues too, so no vector has to be left out.
        for (int j = 0; j < n; ++j) s += (beta[k] * a(i, j) - alpha * b(i, j)) * x[j];
        r2 += std::norm(s);
        x2 += std::norm(x[i]);
      }
      // Dividing by the length of x makes the result independent of how RGG scales its vectors.
      EXPECT_LT(std::sqrt(r2 / x2), 1e-11 * (na + nb));
    }
    // Without vectors the eigenvalues are the same to rounding.
    Matrix<double> va = a, vb = b;
    std::vector<double> ar2(n), ai2(n), beta2(n);
    // Z may be null when no vectors are requested.
    RGG(n, va.data(), vb.data(), ar2.data(), ai2.data(), beta2.data(), 0, nullptr, code);
    ASSERT_EQ(code, 0);
    const auto plain = Finite_Values(ar2, ai2, beta2, floor);
    EXPECT_LT(Multiset_Distance(plain, ours), 1e-10 * (na + nb));
  }
}

TEST(GeneralizedAgainstLapack, SymmetricDefinitePairs) {
  std::mt19937 gen(1720);
  const int n = 10;
  for (int itype = 1; itype <= 3; ++itype) {
    const Matrix<double> a = Random_Symmetric(gen, n), b = Random_Definite(gen, n);
    Matrix<double> la = a, lb = b;
    std::vector<double> ref(n), work(64 * n);
    const int lwork = 64 * n;
    int info = -1;
    // itype selects the problem: 1 is A x = w B x, 2 is A B x = w x and 3 is B A x = w x. The
    // drivers RSG, RSGAB and RSGBA follow the same order.
    dsygv_(&itype, "N", "U", &n, la.data(), &n, lb.data(), &n, ref.data(), work.data(), &lwork,
           &info, 1, 1);
    ASSERT_EQ(info, 0);
    auto driver = itype == 1 ? RSG : itype == 2 ? RSGAB : RSGBA;
    Matrix<double> wa = a, wb = b, x(n, n);
    std::vector<double> w(n);
    int32_t code = -1;
    driver(n, wa.data(), wb.data(), w.data(), 1, x.data(), code);
    ASSERT_EQ(code, 0);
    // Both sides return ascending values, so they are compared index by index. The small absolute
    // term covers eigenvalues near zero.
    for (int k = 0; k < n; ++k) EXPECT_NEAR(w[k], ref[k], 1e-12 * std::fabs(ref[k]) + 1e-14);
    const Matrix<double> metric = itype == 3 ? Inverse(b) : b;
    EXPECT_LT(Orthonormality_Defect(x, n, &metric), 1e-12);
    // The residual of each problem: A x = w B x, A B x = w x, B A x = w x.
    const Matrix<double> lhs = itype == 1 ? Product(a, x) : itype == 2 ? Product(a, Product(b, x))
                                                                        : Product(b, Product(a, x));
    const Matrix<double> rhs = itype == 1 ? Product(b, x) : x;
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i) EXPECT_NEAR(lhs(i, k), w[k] * rhs(i, k), 1e-11);
  }
}
