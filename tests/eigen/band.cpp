// Real symmetric band matrices: reduction to tridiagonal form, band QR and
// band inverse iteration, on the square of the Laplacian and small cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

namespace {

// The lower band form (n x mb) of the symmetric matrix a.
Matrix<double> Band_Form(const Matrix<double>& a, int mb) {
  const int n = a.rows();
  Matrix<double> b(n, mb, -777.0);  // positions outside the matrix are never read
  // Row i keeps its diagonal in the last column, mb - 1, and the entry s places left of the
  // diagonal in column mb - 1 - s. With mb = 3, a(5, 3) goes to b(5, 0). The first mb - 1 rows
  // have fewer neighbours and keep the filler in front.
  for (int i = 0; i < n; ++i)
    for (int k = std::max(0, i - mb + 1); k <= i; ++k) b(i, mb - 1 - i + k) = a(i, k);
  return b;
}

// The square of tridiag(-1, 2, -1) of order n: band width 3.
Matrix<double> Laplacian_Squared(int n) {
  Matrix<double> a(n, n, 0.0);
  for (int i = 0; i < n; ++i) {
    // Each entry is a product of two rows of tridiag(-1, 2, -1). An inner row with itself gives 1
    // + 4 + 1 = 6, an end row lacks one neighbour and gives 5; adjacent rows give -2 - 2 = -4,
    // rows two apart 1.
    a(i, i) = (i == 0 || i == n - 1) ? 5.0 : 6.0;
    if (i >= 1) a(i, i - 1) = a(i - 1, i) = -4.0;
    if (i >= 2) a(i, i - 2) = a(i - 2, i) = 1.0;
  }
  return a;
}

std::vector<double> Squared_Laplacian_Values(int n) {
  std::vector<double> w = Laplacian_Eigenvalues(n);
  // The Laplacian's eigenvalues lie between 0 and 4, so squaring keeps their order and the squares
  // stay below 16, the scale of the tolerances used below.
  for (double& x : w) x *= x;
  return w;
}

// Q^T A Q - T for the tridiagonal (d, e).
double Similarity_Defect(const Matrix<double>& a, const Matrix<double>& q,
                         const std::vector<double>& d, const std::vector<double>& e) {
  const int n = a.rows();
  Matrix<double> aq(n, n, 0.0);
  // A Q is formed first, which keeps the whole check at order n^3.
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i) aq(i, j) += a(i, k) * q(k, j);
  double worst = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += q(k, i) * aq(k, j);
      // e[i] couples rows i - 1 and i, so the larger index selects it on both sides of the
      // diagonal and e[0] is not used. Entries farther out are compared with zero, which also
      // tests that the band is really gone.
      const double t = i == j ? d[i] : (i == j + 1 ? e[i] : (j == i + 1 ? e[j] : 0.0));
      worst = std::max(worst, std::fabs(s - t));
    }
  return worst;
}

double Orthogonality_Defect(const Matrix<double>& q, int cols) {
  // The helper takes a second matrix for the imaginary part, zero for a real Q.
  Matrix<double> zero(q.rows(), q.cols(), 0.0);
  return Unitarity_Defect(q, zero, cols);
}

// Dense solution of (A - w I) x = b by elimination with partial pivoting.
std::vector<double> Dense_Solve(Matrix<double> a, double w, std::vector<double> b) {
  const int n = a.rows();
  for (int i = 0; i < n; ++i) a(i, i) -= w;
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a(i, k)) > std::fabs(a(p, k))) p = i;
    for (int j = 0; j < n; ++j) std::swap(a(k, j), a(p, j));
    std::swap(b[k], b[p]);
    for (int i = k + 1; i < n; ++i) {
      const double f = a(i, k) / a(k, k);
      for (int j = k; j < n; ++j) a(i, j) -= f * a(k, j);
      b[i] -= f * b[k];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) b[i] -= a(i, j) * b[j];
    b[i] /= a(i, i);
  }
  return b;
}

}  // namespace

TEST(BandReduction, SquaredLaplacianOfOrderTwoHundred) {
  const int n = 200, mb = 3;
  const Matrix<double> a = Laplacian_Squared(n);
  const std::vector<double> exact = Squared_Laplacian_Values(n);
  Matrix<double> band = Band_Form(a, mb), q(n, n);
  std::vector<double> d(n), e(n), e2(n);
  RSB_TRIDIAG(n, mb, band.data(), d.data(), e.data(), e2.data(), EisPack_True, q.data());
  EXPECT_LE(Orthogonality_Defect(q, n), 1e-13);
  EXPECT_LE(Similarity_Defect(a, q, d, e), 1e-12);
  // TQLRAT replaces the diagonal by the eigenvalues, and d is still needed for the bitwise
  // comparison below.
  std::vector<double> w = d;
  int32_t code;
  TQLRAT(n, w.data(), e2.data(), code);
  ASSERT_EQ(code, 0);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(w[k], exact[k], 1e-12 * 16) << k;
  // The same tridiagonal matrix without Q; e and e2 may be one array.
  Matrix<double> band2 = Band_Form(a, mb);
  // With one array passed for both, the subdiagonal itself must remain in it and not the squares,
  // as the comparison with e requires.
  std::vector<double> d2(n), shared(n);
  RSB_TRIDIAG(n, mb, band2.data(), d2.data(), shared.data(), shared.data(), EisPack_False,
              nullptr);
  EXPECT_TRUE(Same_Bits(d2, d));
  EXPECT_TRUE(Same_Bits(shared, e));
}

TEST(BandReduction, NarrowBandsMakeNoRotation) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(-1, 1);
  const int n = 6;
  for (int mb : {1, 2, 4}) {
    Matrix<double> a(n, n, 0.0);
    for (int i = 0; i < n; ++i) {
      a(i, i) = u(gen);
      // Width 4 leaves its two outer diagonals zero, so none of the three widths has anything to
      // eliminate beside the subdiagonal. Hence Q must be the identity and d and e exact copies.
      if (i > 0 && mb >= 2) a(i, i - 1) = a(i - 1, i) = u(gen);
    }
    Matrix<double> band = Band_Form(a, mb), z(n, n);
    std::vector<double> d(n), e(n), e2(n);
    RSB_TRIDIAG(n, mb, band.data(), d.data(), e.data(), e2.data(), EisPack_True, z.data());
    EXPECT_TRUE(Same_Bits(z, Identity(n))) << mb;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(d[i], a(i, i));
      EXPECT_EQ(e[i], i > 0 ? a(i, i - 1) : 0.0);
      EXPECT_EQ(e2[i], e[i] * e[i]);
    }
  }
  // mb < 1 and n < 1 touch nothing.
  std::vector<double> d(2, 9.0);
  // Null band and Q pointers with vectors requested: an access to either would fail.
  RSB_TRIDIAG(2, 0, nullptr, d.data(), d.data(), d.data(), EisPack_True, nullptr);
  RSB_TRIDIAG(0, 3, nullptr, d.data(), d.data(), d.data(), EisPack_True, nullptr);
  EXPECT_EQ(d, std::vector<double>(2, 9.0));
}

TEST(BandQR, SuccessiveCallsFindEveryEigenvalue) {
  const int n = 200, mb = 3;
  Matrix<double> band = Band_Form(Laplacian_Squared(n), mb);
  std::vector<double> found;
  // Both start at zero and then pass unchanged from call to call together with the band: the
  // matrix stays shifted by the values found so far, so resetting one of them midway would spoil
  // the later eigenvalues.
  double shift = 0.0, max_row_norm = 0.0;
  // A call delivers one eigenvalue in shift and deflates the last row, so the next one works on an
  // order smaller by one.
  for (int order = n; order >= 1; --order) {
    int32_t code;
    RSB_QR(n, order, mb, band.data(), shift, max_row_norm, code);
    ASSERT_EQ(code, 0) << order;
    found.push_back(shift);
  }
  // The eigenvalues come out in order of convergence, not of size.
  std::sort(found.begin(), found.end());
  const std::vector<double> exact = Squared_Laplacian_Values(n);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(found[k], exact[k], 1e-12 * 16) << k;
}

TEST(BandQR, DiagonalBandsLimitsAndNonFiniteInput) {
  // A diagonal band matrix converges at the first test.
  Matrix<double> band(3, 2, 0.0);
  band(0, 1) = 1.0;
  band(1, 1) = 2.0;
  band(2, 1) = 3.5;
  double shift = 0.5, norm = 0.0;
  int32_t code;
  RSB_QR(3, 3, 2, band.data(), shift, norm, code);
  EXPECT_EQ(code, 0);
  // The band stands for A - 0.5 I, so the last diagonal entry 3.5 gives 3.5 + 0.5 = 4. The new
  // shift is taken off the diagonal: 3.5 - 3.5 = 0 in the last row, 1 - 3.5 = -2.5 in the first.
  EXPECT_EQ(shift, 4.0);
  EXPECT_EQ(band(2, 1), 0.0);
  EXPECT_EQ(band(0, 1), -2.5);
  // The iteration limit: code n, max_row_norm written at the first test.
  Matrix<double> lap = Band_Form(Laplacian_Squared(10), 3);
  {
    // The guard ends with the braces, before the NaN case.
    Iteration_Limit_Guard guard(detail::Iterations_Per_Value, 0);
    shift = norm = 0.0;
    RSB_QR(10, 10, 3, lap.data(), shift, norm, code);
    EXPECT_EQ(code, 10);
    // Left of the diagonal the last row holds 1 and -4, whose magnitudes add up to 5.
    EXPECT_EQ(norm, 5.0);
  }
  // NaN on the diagonal of row 4 must end as a failure with shift still zero, not as a converged
  // value.
  lap(4, 2) = NaN;
  shift = norm = 0.0;
  RSB_QR(10, 10, 3, lap.data(), shift, norm, code);
  EXPECT_EQ(code, 10);
  EXPECT_EQ(shift, 0.0);
}

TEST(BandInverseIteration, OrthonormalVectorsWithSmallResiduals) {
  struct Case {
    Matrix<double> a;
    int mb;
  };
  // The squared Laplacian, and two identical decoupled blocks (every
  // eigenvalue twice).
  Matrix<double> twin(24, 24, 0.0);
  const Matrix<double> block = Laplacian_Squared(12);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) twin(i, j) = twin(i + 12, j + 12) = block(i, j);
  const Case cases[] = {{Laplacian_Squared(200), 3}, {twin, 3}};
  for (const Case& c : cases) {
    const int n = c.a.rows();
    // The reduction gets a copy, because inverse iteration needs the original band. Its vectors
    // belong to that matrix directly, so no Q is requested.
    Matrix<double> band = Band_Form(c.a, c.mb), tri = band;
    std::vector<double> d(n), e(n), e2(n);
    RSB_TRIDIAG(n, c.mb, tri.data(), d.data(), e.data(), e2.data(), EisPack_False, nullptr);
    int32_t code;
    TQLRAT(n, d.data(), e2.data(), code);
    ASSERT_EQ(code, 0);
    for (int32_t mode : {0, 2}) {
      std::vector<double> w = d;
      // Mode 0 expects the eigenvalues ascending, as TQLRAT leaves them, and mode 2 descending.
      if (mode == 2) std::reverse(w.begin(), w.end());
      Matrix<double> z(n, n);
      RSB_INV_ITER(n, c.mb, band.data(), mode, n, w.data(), z.data(), code);
      EXPECT_EQ(code, 0);
      EXPECT_LE(Orthogonality_Defect(z, n), 1e-10) << n << " " << mode;
      Matrix<double> zero(n, n, 0.0);
      EXPECT_LE(Residual(c.a, zero, w, std::vector<double>(n, 0.0), z, zero, n), 1e-10);
    }
  }
}

TEST(BandInverseIteration, EqualEigenvaluesAreMovedApartInTheirDirection) {
  // diag(1, 1) with mb = 1: the second value moves by the pivot floor.
  Matrix<double> band(2, 1, 1.0);
  // Constant input: the separation of equal values happens inside the routine and is not written
  // back.
  const std::vector<double> w{1.0, 1.0};
  for (int32_t mode : {0, 2}) {
    Matrix<double> z(2, 2);
    int32_t code;
    RSB_INV_ITER(2, 1, band.data(), mode, 2, w.data(), z.data(), code);
    EXPECT_EQ(code, 0);
    EXPECT_LE(Orthogonality_Defect(z, 2), 4e-15);
  }
}

TEST(BandInverseIteration, LinearSystemsMatchADenseSolve) {
  const int n = 12, mb = 3;
  std::mt19937 gen(33);
  std::uniform_real_distribution<double> u(-1, 1);
  Matrix<double> sym(n, n, 0.0), gen_a(n, n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int k = std::max(0, i - mb + 1); k <= i; ++k) {
      sym(i, k) = sym(k, i) = u(gen);
      gen_a(i, k) = u(gen);
      gen_a(k, i) = i == k ? gen_a(i, k) : u(gen);
    }
  const std::vector<double> shifts{0.3, -0.7};
  Matrix<double> rhs(n, 2);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < n; ++i) rhs(i, j) = u(gen);
  // Symmetric (mode 1) and nonsymmetric (mode -1, superdiagonals appended).
  Matrix<double> nonsym(n, 2 * mb - 1, -777.0);
  const Matrix<double> lower = Band_Form(gen_a, mb);
  // Columns 0 to mb - 1 hold the lower band, column mb - 1 + k the k-th superdiagonal. With mb =
  // 3, gen_a(4, 6) goes to nonsym(4, 4); the last rows keep the filler where i + k leaves the
  // matrix.
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < mb; ++c) nonsym(i, c) = lower(i, c);
    for (int k = 1; k < mb; ++k)
      if (i + k < n) nonsym(i, mb - 1 + k) = gen_a(i, i + k);
  }
  for (int32_t mode : {1, -1}) {
    const Matrix<double>& a = mode == 1 ? sym : gen_a;
    const Matrix<double> band = mode == 1 ? Band_Form(sym, mb) : nonsym;
    // z carries the right-hand sides in and the solutions out; column r is solved with shifts[r].
    Matrix<double> z = rhs;
    int32_t code;
    // The width passed is the stored column count: 3 for the symmetric band, 5 with the
    // superdiagonals, told apart by the sign of the mode.
    RSB_INV_ITER(n, band.cols(), band.data(), mode, 2, shifts.data(), z.data(), code);
    EXPECT_EQ(code, 0);
    for (int r = 0; r < 2; ++r) {
      std::vector<double> b(n);
      for (int i = 0; i < n; ++i) b[i] = rhs(i, r);
      const std::vector<double> x = Dense_Solve(a, shifts[r], b);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(z(i, r), x[i], 1e-12 * (1 + std::fabs(x[i])));
    }
  }
}

TEST(BandInverseIteration, InvalidModeAndNaNIterates) {
  Matrix<double> band = Band_Form(Laplacian_Squared(6), 3), z(6, 2, 5.0);
  const std::vector<double> w{1.0, 2.0};
  int32_t code;
  RSB_INV_ITER(6, 3, band.data(), 3, 2, w.data(), z.data(), code);
  // An unknown mode is refused before z is written.
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(Same_Bits(z, Matrix<double>(6, 2, 5.0)));
  band(3, 2) = NaN;
  RSB_INV_ITER(6, 3, band.data(), 0, 2, w.data(), z.data(), code);
  // Both vectors fail; the code is the negated number of the later one, and both columns come back
  // as zeros instead of NaN.
  EXPECT_EQ(code, -2);
  EXPECT_TRUE(Same_Bits(z, Matrix<double>(6, 2, 0.0)));
}
