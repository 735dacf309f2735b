// The QZ method: Hessenberg-triangular reduction, iteration, eigenvalues
// and eigenvectors on the worked examples, and the driver RGG.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

namespace {

// Checks the QZ routines on small pencils whose eigenvalues, vectors and reduced forms are known
// in closed form. Solve runs the driver RGG on its own copies and returns all outputs together,
// while some tests call the kernels themselves, where QZHES has to come before QZIT and QZIT
// before QZ_EIGVAL because each works in place on what the previous one left in A and B. Results
// are read as quotients alpha / beta, with beta = 0 standing for an infinite eigenvalue. The error
// flag and message are shared by the whole process, so the failure test clears them before and
// after itself.
struct Pencil_Result {
  std::vector<double> alfr, alfi, beta;
  Matrix<double> z;
  int32_t code = -99;
};

// A and B come by value because RGG works in them, which lets a caller such as the cyclic example
// use its matrix again. The outputs are filled with 77 and the code with -99, so a test can tell
// what the driver did not write.
Pencil_Result Solve(Matrix<double> a, Matrix<double> b, int32_t vectors = 1) {
  const int n = a.rows();
  Pencil_Result r{std::vector<double>(n, 77), std::vector<double>(n, 77),
                  std::vector<double>(n, 77), Matrix<double>(n, n, 77)};
  RGG(n, a.data(), b.data(), r.alfr.data(), r.alfi.data(), r.beta.data(), vectors, r.z.data(),
      r.code);
  return r;
}

}  // namespace

TEST(QZMethod, HessenbergTriangularReductionExample) {
  Matrix<double> a = Identity(2), b = From_Rows(2, 2, {1, 2, 3, 4}), z(2, 2, 5.0);
  // The flag -1 asks for Z just as 1 does. Z starts full of fives, so the later comparison also
  // shows that QZHES sets it to the identity itself.
  QZHES(2, a.data(), b.data(), -1, z.data());
  // Column 1 of B is (1, 3) with length sqrt(10). The reflection turns it into (-sqrt(10), 0) and
  // column 2 into -(1*2 + 3*4) / sqrt(10) = -14 / sqrt(10) on top. As A was the identity, it ends
  // up holding the reflection itself.
  const double r10 = std::sqrt(10.0);
  EXPECT_LT(Max_Difference(b, From_Rows(2, 2, {-r10, -14 / r10, 0, -2 / r10})), 1e-15);
  EXPECT_EQ(b(1, 0), 0.0);
  EXPECT_LT(Max_Difference(a, From_Rows(2, 2, {-1 / r10, -3 / r10, -3 / r10, 1 / r10})), 1e-15);
  // Order 2 has nothing to eliminate below A's subdiagonal, so no rotation acts from the right and
  // Z stays the exact identity.
  EXPECT_TRUE(Same_Bits(z, Identity(2)));
  // A triangular B is left as it was; A = Q A0 Z, B = Q B0 Z for order 5.
  Matrix<double> tri = From_Rows(2, 2, {-1, 2, 0, 3}), a2 = From_Rows(2, 2, {1, 2, 3, 4});
  QZHES(2, a2.data(), tri.data(), 0, nullptr);
  EXPECT_TRUE(Same_Bits(tri, From_Rows(2, 2, {-1, 2, 0, 3})));
  EXPECT_TRUE(Same_Bits(a2, From_Rows(2, 2, {1, 2, 3, 4})));
  std::mt19937 gen(130);
  const Matrix<double> a0 = Random_General(gen, 5, 5), b0 = Random_General(gen, 5, 5);
  Matrix<double> h = a0, t = b0, zz(5, 5);
  QZHES(5, h.data(), t.data(), 1, zz.data());
  for (int j = 0; j < 5; ++j)
    for (int i = j + 1; i < 5; ++i) {
      // Eliminated entries have to be stored as exact zeros, not as rounding residue, so these
      // comparisons have no tolerance.
      EXPECT_EQ(t(i, j), 0.0);
      if (i > j + 1) {
        EXPECT_EQ(h(i, j), 0.0);
      }
    }
  EXPECT_LT(Orthonormality_Defect(zz, 5), 1e-14);
  // Q = H Z^T A0^-1 must also map B0: check H^T H = Z^T A0^T A0 Z (Q orthogonal).
  const Matrix<double> lhs = Product(Transpose(h), h);
  const Matrix<double> az = Product(a0, zz);
  EXPECT_LT(Max_Difference(lhs, Product(Transpose(az), az)), 1e-13);
  // The same Z has to serve both matrices, so B gets the same product check, which cancels the
  // unreturned Q.
  const Matrix<double> bz = Product(b0, zz);
  EXPECT_LT(Max_Difference(Product(Transpose(t), t), Product(Transpose(bz), bz)), 1e-13);
}

TEST(QZMethod, IdentityAgainstOneTwoThreeFour) {
  const auto r = Solve(Identity(2), From_Rows(2, 2, {1, 2, 3, 4}));
  ASSERT_EQ(r.code, 0);
  const double s33 = std::sqrt(33.0);
  EXPECT_NEAR(r.alfr[0], -1.0, 1e-14);
  EXPECT_NEAR(r.alfr[1], 1.0, 1e-14);
  EXPECT_EQ(r.alfi, (std::vector<double>{0, 0}));
  EXPECT_NEAR(r.beta[0], (s33 - 5) / 2, 1e-14);
  EXPECT_NEAR(r.beta[1], (5 + s33) / 2, 1e-14);
  // Each vector is scaled until its largest component is 1 in size. For the first, row 1 of B x =
  // -0.372 x gives 1 + 2y = -0.372, so y = -0.686 = (3 - sqrt(33)) / 4.
  EXPECT_NEAR(r.z(0, 0), 1.0, 1e-14);
  EXPECT_NEAR(r.z(1, 0), (3 - s33) / 4, 1e-14);
  EXPECT_NEAR(r.z(0, 1), -4 / (3 + s33), 1e-14);
  EXPECT_NEAR(r.z(1, 1), -1.0, 1e-14);
}

TEST(QZMethod, ComplexPairsAndThreeFoldRotation) {
  const auto q = Solve(From_Rows(2, 2, {0, -1, 1, 0}), Identity(2));
  ASSERT_EQ(q.code, 0);
  EXPECT_NEAR(q.alfr[0], 0.0, 1e-15);
  EXPECT_NEAR(q.alfi[0], 1.0, 1e-15);
  EXPECT_NEAR(q.beta[0], 1.0, 1e-15);
  EXPECT_NEAR(q.alfi[1], -1.0, 1e-15);
  // The pair shares two columns, real part then imaginary part, so the vector for +i is (-1, i).
  // Multiplying by A gives (-i, -1), which is i times that vector.
  EXPECT_LT(Max_Difference(q.z, From_Rows(2, 2, {-1, 0, 0, 1})), 1e-15);

  // The cyclic permutation has the cube roots of unity as eigenvalues: 1 and -1/2 +- i sqrt(3)/2.
  // Quotients are compared because the scale of alpha and beta is not fixed.
  const Matrix<double> cyc = From_Rows(3, 3, {0, 0, 1, 1, 0, 0, 0, 1, 0});
  const auto c = Solve(cyc, Identity(3));
  ASSERT_EQ(c.code, 0);
  EXPECT_NEAR(c.alfr[0] / c.beta[0], -0.5, 1e-14);
  EXPECT_NEAR(c.alfi[0] / c.beta[0], std::sqrt(3.0) / 2, 1e-14);
  EXPECT_NEAR(c.alfi[1] / c.beta[1], -std::sqrt(3.0) / 2, 1e-14);
  EXPECT_NEAR(c.alfr[2] / c.beta[2], 1.0, 1e-14);
  EXPECT_EQ(c.alfi[2], 0.0);
  // The single-shift steps get nowhere before the exceptional eleventh: a
  // budget of 9 steps ends at en = 3, while 15 steps converge.
  for (int32_t per_order : {3, 5}) {
    Iteration_Limit_Guard guard(TNVL_EisPack::detail::Iterations_Per_Order, per_order);
    // Both matrices are rebuilt for each budget because QZHES and QZIT overwrite them.
    Matrix<double> a = cyc, b = Identity(3);
    int32_t code = -1;
    QZHES(3, a.data(), b.data(), 0, nullptr);
    QZIT(3, a.data(), b.data(), 0.0, 0, nullptr, code);
    EXPECT_EQ(code, per_order == 3 ? 3 : 0);
  }
}

TEST(QZMethod, InfiniteEigenvalues) {
  const auto r = Solve(Identity(3), Matrix<double>(3, 3, 0.0));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.beta, std::vector<double>(3, 0.0));
  EXPECT_EQ(r.alfr, std::vector<double>(3, 1.0));
  EXPECT_TRUE(Same_Bits(r.z, Identity(3)));

  // det(A - x B) = -2 (1 - x)^2, of degree two only, so the pencil has the double eigenvalue 1 and
  // one infinite eigenvalue.
  const Matrix<double> a = From_Rows(3, 3, {1, 2, 0, 0, 3, 4, 0, 5, 6});
  const Matrix<double> b = From_Rows(3, 3, {1, 1, 1, 0, 0, 1, 0, 0, 1});
  const auto s = Solve(a, b);
  ASSERT_EQ(s.code, 0);
  EXPECT_EQ(s.beta[1], 0.0);
  // The alpha of the infinite eigenvalue is minus the length of (3, 5), the part of column 2 in
  // rows 2 and 3: sqrt(9 + 25) = sqrt(34).
  EXPECT_NEAR(s.alfr[1], -std::sqrt(34.0), 1e-13);
  EXPECT_NEAR(s.alfr[0] / s.beta[0], 1.0, 1e-13);
  EXPECT_NEAR(s.alfr[2] / s.beta[2], 1.0, 1e-13);
  // An infinite eigenvalue's vector solves B x = 0. Here (-1, 1, 0) does, since columns 1 and 2 of
  // B are equal.
  EXPECT_NEAR(s.z(0, 1), -1.0, 1e-13);
  EXPECT_NEAR(s.z(1, 1), 1.0, 1e-13);
  EXPECT_NEAR(s.z(2, 1), 0.0, 1e-13);

  // A zero pivot at the top of B splits row 1 off with beta = 0.
  const auto t = Solve(From_Rows(3, 3, {1, 2, 3, 4, 5, 6, 0, 7, 8}),
                       From_Rows(3, 3, {0, 1, 1, 0, 1, 1, 0, 0, 1}), 0);
  ASSERT_EQ(t.code, 0);
  int infinite = 0;
  // Each exact zero adds one. The position of the infinite eigenvalue is left open.
  for (double beta : t.beta) infinite += beta == 0.0;
  EXPECT_GE(infinite, 1);
}

TEST(QZMethod, OrderOneOrderTwoThresholdAndEdges) {
  const auto r = Solve(From_Rows(1, 1, {6}), From_Rows(1, 1, {-2}));
  EXPECT_EQ(r.code, 0);
  // The eigenvalue 6 / -2 = -3 comes back as -6 / 2, because the sign is moved from beta to alpha.
  EXPECT_EQ(r.alfr[0], -6.0);
  EXPECT_EQ(r.alfi[0], 0.0);
  EXPECT_EQ(r.beta[0], 2.0);
  EXPECT_EQ(r.z(0, 0), 1.0);
  // N = 2: QZIT stores the threshold in b(2, 1); QZ_EIGVAL zeroes it in its
  // block and stores it again.
  Matrix<double> a = From_Rows(2, 2, {1, 2, 3, 4}), b = From_Rows(2, 2, {2, 1, 0, 3});
  int32_t code = -1;
  QZIT(2, a.data(), b.data(), 0.0, 0, nullptr, code);
  EXPECT_EQ(code, 0);
  const double epsb = b(1, 0);
  // A tolerance of zero selects Machine_Epsilon times the norm of B, which is 3 here as both rows
  // have absolute sum 3.
  EXPECT_EQ(epsb, Machine_Epsilon * 3.0);
  std::vector<double> ar(2), ai(2), be(2);
  QZ_EIGVAL(2, a.data(), b.data(), ar.data(), ai.data(), be.data(), 0, nullptr);
  EXPECT_EQ(b(1, 0), epsb);
  // A larger tolerance is used as given.
  Matrix<double> a3 = From_Rows(2, 2, {1, 2, 3, 4}), b3 = Identity(2);
  QZIT(2, a3.data(), b3.data(), 0.5, 0, nullptr, code);
  EXPECT_EQ(b3(1, 0), 0.5);
  // N <= 0: nothing read or written.
  QZHES(0, nullptr, nullptr, 1, nullptr);
  QZIT(0, nullptr, nullptr, 0.0, 1, nullptr, code);
  EXPECT_EQ(code, 0);
  QZ_EIGVAL(0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr);
  QZ_EIGVEC(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(QZMethod, DriverFailureLeavesEigenvaluesUntouched) {
  Clear_Error_State();
  // Comparisons with NaN are false, so the convergence tests cannot succeed and the iteration
  // gives up at the last index, 3. The driver then returns before the eigenvalue step, which
  // leaves the 77s in place.
  const auto r = Solve(From_Rows(3, 3, {1, 2, 3, 4, NaN, 6, 7, 8, 9}), Identity(3));
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.alfr, std::vector<double>(3, 77));
  EXPECT_EQ(r.beta, std::vector<double>(3, 77));
  EXPECT_TRUE(Message_Is(" RGG - Fatal error!: Error return from QZIT"));
  const auto ok = Solve(Identity(2), Identity(2));
  EXPECT_EQ(ok.code, 0);
  // The flag is sticky: the successful call returns code 0 but does not reset the -1 of the
  // earlier failure.
  EXPECT_EQ(EisPack_Error_Flag.load(), -1);
  Clear_Error_State();
}
