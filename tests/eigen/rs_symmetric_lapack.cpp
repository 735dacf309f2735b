// The real symmetric drivers (full, packed, partial, band and generalized
// with B = I) against LAPACK's dsyev and dsbev on seeded random matrices,
// and the metric tensor of corundum.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "real_lapack_reference.h"
#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

namespace {

// Computes the reference eigenvalues in ascending order. dsyev destroys its input, so it gets the
// copy w and the caller's matrix stays usable for the residual checks.
std::vector<double> Dsyev(const Matrix<double>& a) {
  const int n = a.rows();
  Matrix<double> w = a;
  std::vector<double> eval(n);
  // dsyev needs at least 3n - 1 doubles here; 64n leaves room for its blocked reduction.
  const int lwork = 64 * n;
  std::vector<double> work(lwork);
  int info = -1;
  // "N" asks for eigenvalues only. The two trailing ones are the hidden lengths of the Fortran
  // character arguments.
  dsyev_("N", "L", &n, w.data(), &n, eval.data(), work.data(), &lwork, &info, 1, 1);
  // A non-fatal check, because the ASSERT macros need a function that returns void.
  EXPECT_EQ(info, 0);
  return eval;
}

// The lower band of a symmetric matrix in the n x mb form of RSB.
Matrix<double> Band(const Matrix<double>& a, int mb) {
  const int n = a.rows();
  Matrix<double> b(n, mb, -999.0);  // positions outside the matrix are never read
  // Column mb takes the diagonal and column 1 the outermost subdiagonal. With mb = 2, row 1 starts
  // at j = 2 and stores only a(0, 0), while row 2 stores a(1, 0) at j = 1 and a(1, 1) at j = 2.
  for (int i = 1; i <= n; ++i)
    for (int j = std::max(1, mb + 1 - i); j <= mb; ++j) b(i - 1, j - 1) = a(i - 1, i - mb + j - 1);
  return b;
}

// mb counts the diagonal, so mb - 1 subdiagonals survive. The test on |i - j| clears both
// triangles alike and keeps the matrix symmetric.
Matrix<double> Random_Band(std::mt19937& gen, int n, int mb) {
  Matrix<double> a = Random_Symmetric(gen, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      if (std::abs(i - j) >= mb) a(i, j) = 0.0;
  return a;
}

// Reference eigenvalues from LAPACK's band solver. Its layout differs from that of Band: each
// matrix column fills one column of ab with the diagonal in front, and kd leaves the diagonal out
// of the count.
std::vector<double> Dsbev(const Matrix<double>& a, int mb) {
  const int n = a.rows(), kd = mb - 1, ldab = mb;
  std::vector<double> ab(static_cast<std::size_t>(ldab) * n, 0.0), w(n), work(3 * n);
  // The lower end of the band is cut at row n, so the tails of the last columns keep their zero
  // fill.
  for (int j = 0; j < n; ++j)
    for (int i = j; i < std::min(n, j + mb); ++i) ab[(i - j) + j * ldab] = a(i, j);
  // With "N" no vectors are formed and z may be null, but its leading dimension must still be at
  // least 1.
  int info = -1, one = 1;
  dsbev_("N", "L", &n, &kd, ab.data(), &ldab, w.data(), nullptr, &one, work.data(), &info, 1, 1);
  EXPECT_EQ(info, 0);
  return w;
}

// The eigenvalue, residual and orthonormality checks of every symmetric
// driver, scaled by ||A||.
void Expect_Eigensystem(const Matrix<double>& a, const std::vector<double>& reference,
                        const double* w, const Matrix<double>* z, int cols, double ortho) {
  const double norm = Norm_Inf(a);
  // The length of reference sets how many values are compared, so a partial driver passes a short
  // list.
  for (int k = 0; k < static_cast<int>(reference.size()); ++k)
    EXPECT_NEAR(w[k], reference[k], 1e-13 * norm) << k;
  // Callers pass null when no vectors were requested; z then holds nothing to check.
  if (z == nullptr) return;
  // The residual grows with A and is scaled by its norm. The orthonormality defect does not, so
  // its bound is absolute and chosen by the caller.
  EXPECT_LT(Symmetric_Residual(a, w, *z, cols), 1e-12 * norm);
  EXPECT_LT(Orthonormality_Defect(*z, cols), ortho);
}

}  // namespace

TEST(SymmetricDriversAgainstLapack, FullPackedPartialAndGeneralized) {
  std::mt19937 gen(1201);
  for (int n : {12, 40}) {
    const Matrix<double> a = Random_Symmetric(gen, n);
    const std::vector<double> ref = Dsyev(a);
    for (int32_t vectors : {0, 1}) {
      // Each pass starts from fresh copies, since a is still needed unchanged for the residuals.
      Matrix<double> work = a, z(n, n);
      std::vector<double> w(n);
      // Starting at -1 makes a driver that never writes its code fail the check.
      int32_t code = -1;
      RS(n, work.data(), w.data(), vectors, z.data(), code);
      ASSERT_EQ(code, 0);
      Expect_Eigensystem(a, ref, w.data(), vectors ? &z : nullptr, n, 1e-13);

      std::vector<double> p = Packed(a);
      RSP(n, static_cast<int32_t>(p.size()), p.data(), w.data(), vectors, z.data(), code);
      ASSERT_EQ(code, 0);
      Expect_Eigensystem(a, ref, w.data(), vectors ? &z : nullptr, n, 1e-13);

      for (auto driver : {RSG, RSGAB, RSGBA}) {
        Matrix<double> g = a, id = Identity(n);
        driver(n, g.data(), id.data(), w.data(), vectors, z.data(), code);
        ASSERT_EQ(code, 0);
        Expect_Eigensystem(a, ref, w.data(), vectors ? &z : nullptr, n, 1e-13);
      }
    }
    Matrix<double> m = a, zm(n, n);
    std::vector<double> wm(n);
    int32_t code = -1;
    RSM(n, m.data(), wm.data(), n, zm.data(), code);
    ASSERT_EQ(code, 0);
    // The vectors of RSM and RSPP are held to a looser orthonormality bound, 1e-10 instead of
    // 1e-13.
    Expect_Eigensystem(a, ref, wm.data(), &zm, n, 1e-10);

    for (int32_t smallest : {1, 0}) {
      std::vector<double> p = Packed(a), wp(n);
      Matrix<double> zp(n, 3);
      RSPP(n, static_cast<int32_t>(p.size()), p.data(), wp.data(), 1, zp.data(), 3, smallest, code);
      ASSERT_EQ(code, 0);
      std::vector<double> expected;
      // The largest values are expected in descending order: for n = 12 they are ref[11], ref[10]
      // and ref[9].
      for (int k = 0; k < 3; ++k) expected.push_back(smallest ? ref[k] : ref[n - 1 - k]);
      Expect_Eigensystem(a, expected, wp.data(), &zp, 3, 1e-10);
    }
  }
}

TEST(SymmetricDriversAgainstLapack, BandDriver) {
  std::mt19937 gen(1220);
  struct Case { int n, mb; } cases[] = {{150, 4}, {150, 12}, {200, 20}};
  for (const auto& c : cases) {
    const Matrix<double> a = Random_Band(gen, c.n, c.mb);
    const std::vector<double> ref = Dsbev(a, c.mb);
    for (int32_t vectors : {0, 1}) {
      // The band is rebuilt for each pass, while a and its reference serve both.
      Matrix<double> band = Band(a, c.mb), z(c.n, c.n);
      std::vector<double> w(c.n);
      int32_t code = -1;
      RSB(c.n, c.mb, band.data(), w.data(), vectors, z.data(), code);
      ASSERT_EQ(code, 0);
      Expect_Eigensystem(a, ref, w.data(), vectors ? &z : nullptr, c.n, 1e-13);
    }
  }
}

TEST(SymmetricDriversAgainstLapack, CorundumMetricTensor) {
  // Hexagonal cell a = 4.759, c = 12.99 (angstrom): G = [[a^2, -a^2/2, 0],
  // [-a^2/2, a^2, 0], [0, 0, c^2]] has the eigenvalues a^2/2, 3a^2/2, c^2.
  const double a = 4.759, c = 12.99, a2 = a * a;
  // With these cell lengths the eigenvalues are about 11.32, 33.97 and 168.74, already in the
  // ascending order that expected needs.
  const Matrix<double> g = From_Rows(3, 3, {a2, -a2 / 2, 0, -a2 / 2, a2, 0, 0, 0, c * c});
  const std::vector<double> expected{a2 / 2, 3 * a2 / 2, c * c};
  const double tol = 1e-13 * Norm_Inf(g);
  std::vector<double> w(3);
  int32_t code = -1;
  Matrix<double> full = g, z(3, 3);
  RS(3, full.data(), w.data(), 1, z.data(), code);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], expected[k], tol);
  std::vector<double> p = Packed(g);
  // Order 3 packs into 3 * 4 / 2 = 6 elements. Without vectors no Z is supplied.
  RSP(3, 6, p.data(), w.data(), 0, nullptr, code);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], expected[k], tol);
  // G(3,1) is zero, so a band of the diagonal and one subdiagonal holds the whole tensor.
  Matrix<double> band = Band(g, 2);
  RSB(3, 2, band.data(), w.data(), 0, nullptr, code);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], expected[k], tol);
}
