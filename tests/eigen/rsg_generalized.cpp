// Symmetric-definite reductions, their back-transformations and the three
// generalized symmetric drivers: the stated examples, codes and composed
// messages.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

namespace {

// The lower triangular L (diagonal d, strict lower part from B).
Matrix<double> Factor(const Matrix<double>& b, const std::vector<double>& d) {
  const int n = b.rows();
  Matrix<double> l(n, n, 0.0);
  // After a reduction the diagonal of L is in d and the rest is strictly below the diagonal of b.
  // Other entries of b are not part of L and are skipped.
  for (int i = 0; i < n; ++i) {
    l(i, i) = d[i];
    for (int j = 0; j < i; ++j) l(i, j) = b(i, j);
  }
  return l;
}

using Driver = decltype(&RSG);

}  // namespace

TEST(SymmetricDefiniteReduction, OrderOneAndFailures) {
  // The error flag and message are global, so a report left by an earlier test would spoil the
  // checks below.
  Clear_Error_State();
  // B = 4 gives L = 2, and REDUC forms 8 / (2 * 2) = 2. All numbers are exact in binary, so
  // equality is tested without a tolerance.
  Matrix<double> a = From_Rows(1, 1, {8}), b = From_Rows(1, 1, {4});
  std::vector<double> d(1);
  int32_t code = -1;
  REDUC(1, a.data(), b.data(), d.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d[0], 2.0);
  EXPECT_EQ(a(0, 0), 2.0);
  // REDUC2 multiplies by the factor instead of dividing: 2 * 3 * 2 = 12.
  Matrix<double> a2 = From_Rows(1, 1, {3}), b2 = From_Rows(1, 1, {4});
  REDUC2(1, a2.data(), b2.data(), d.data(), code);
  EXPECT_EQ(a2(0, 0), 12.0);
  EXPECT_EQ(EisPack_Error_Flag.load(), 0);

  Matrix<double> zero_b = From_Rows(1, 1, {0});
  std::vector<double> d9(1, 9);
  REDUC(1, a.data(), zero_b.data(), d9.data(), code);
  // A failed factorization returns 7n + 1: 8 for order 1, 15 for order 2 and 36 for order 5.
  EXPECT_EQ(code, 8);
  // The pivot is rejected before its square root is stored, so the 9 survives.
  EXPECT_EQ(d9[0], 9.0);
  // The REDUC text ends in two periods and the REDUC2 text in one; the comparison depends on that
  // difference.
  EXPECT_TRUE(Message_Is(" REDUC - Fatal error!: The matrix is not positive definite.."));
  Clear_Error_State();
  // The first pivot is 1 and L(2,1) is 2, so the second pivot is 4 - 2 * 2 = 0. The failure comes
  // after one finished column, which the checks below find in d2[0] and singular(1, 0).
  Matrix<double> singular = From_Rows(2, 2, {1, 2, 2, 4}), a22 = From_Rows(2, 2, {1, 0, 0, 1});
  std::vector<double> d2(2, 9);
  REDUC2(2, a22.data(), singular.data(), d2.data(), code);
  EXPECT_EQ(code, 15);
  EXPECT_TRUE(Message_Is(" REDUC2 - Fatal error!: The matrix is not positive definite."));
  EXPECT_EQ(d2[0], 1.0);
  EXPECT_EQ(singular(1, 0), 2.0);
  // B is factored before A is touched, so a failure leaves A bit for bit as it was.
  EXPECT_TRUE(Same_Bits(a22, Identity(2)));
  // Order 5, third pivot negative: 36, two columns of L formed.
  Clear_Error_State();
  Matrix<double> b5 = Identity(5);
  b5(2, 2) = -1.0;
  // Set above the diagonal only, which shows that B is read from its upper triangle: the second
  // pivot becomes 1 - 0.5 * 0.5 = 0.75.
  b5(0, 1) = 0.5;
  Matrix<double> a5 = Identity(5);
  std::vector<double> d5(5, 9);
  REDUC(5, a5.data(), b5.data(), d5.data(), code);
  EXPECT_EQ(code, 36);
  EXPECT_EQ(d5[0], 1.0);
  EXPECT_EQ(d5[1], std::sqrt(0.75));
  // The failing pivot and those after it leave d unwritten.
  EXPECT_EQ(d5[2], 9.0);
  EXPECT_TRUE(Same_Bits(a5, Identity(5)));
  // A NaN pivot is not positive definite either.
  Clear_Error_State();
  Matrix<double> bn = From_Rows(1, 1, {NaN});
  // Every ordered comparison with NaN is false, so the pivot test must reject whatever is not
  // greater than zero.
  REDUC(1, a.data(), bn.data(), d.data(), code);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(EisPack_Error_Flag.load(), -1);
  Clear_Error_State();
  // N = 0 does nothing; INT_MIN has no order.
  REDUC(0, nullptr, nullptr, nullptr, code);
  EXPECT_EQ(code, 0);
  // The sign of the order selects reuse of the factor, but -INT_MIN does not fit in 32 bits. The
  // call must return a nonzero code without using the null pointers or setting the error flag.
  REDUC2(INT_MIN, nullptr, nullptr, nullptr, code);
  EXPECT_NE(code, 0);
  EXPECT_EQ(EisPack_Error_Flag.load(), 0);
}

TEST(SymmetricDefiniteReduction, SuppliedFactorAndBackTransformations) {
  std::mt19937 gen(170);
  const int n = 4;
  const Matrix<double> a0 = Random_Symmetric(gen, n), b0 = Random_Definite(gen, n);
  Matrix<double> a = a0, b = b0;
  std::vector<double> d(n);
  int32_t code = -1;
  REDUC(n, a.data(), b.data(), d.data(), code);
  ASSERT_EQ(code, 0);
  // Built now because d is overwritten by the REDUC2 call further down; l serves as the reference
  // for the rest of the test.
  const Matrix<double> l = Factor(b, d);
  EXPECT_LT(Max_Difference(Product(l, Transpose(l)), b0), 1e-14);
  // A negative order reuses the factor: the same C from a fresh A.
  Matrix<double> again = a0;
  // b and d must still hold the factor from the previous call. The same factor and the same A take
  // the same arithmetic, so the results agree in every bit.
  REDUC(-n, again.data(), b.data(), d.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Same_Bits(again, a));
  // REBAK on the identity gives L^-T, REBAKB gives L.
  Matrix<double> inv = Identity(n), fac = Identity(n);
  REBAK(n, b.data(), d.data(), n, inv.data());
  REBAKB(n, b.data(), d.data(), n, fac.data());
  // Checked as L^T times the result against I, which avoids computing an inverse separately.
  EXPECT_LT(Max_Difference(Product(Transpose(l), inv), Identity(n)), 1e-14);
  EXPECT_LT(Max_Difference(fac, l), 1e-15);
  Matrix<double> same = From_Rows(2, 2, {1, 2, 3, 4});
  // A column count of zero or below leaves the vectors alone.
  REBAK(2, b.data(), d.data(), 0, same.data());
  REBAKB(2, b.data(), d.data(), -1, same.data());
  EXPECT_TRUE(Same_Bits(same, From_Rows(2, 2, {1, 2, 3, 4})));
  const std::vector<double> one{1, 1};
  // An identity factor makes both back-transformations the identity, so the matrix must come back
  // in the same bits.
  Matrix<double> lower_zero = Identity(2), zz = From_Rows(2, 2, {1, 2, 3, 4});
  REBAK(2, lower_zero.data(), one.data(), 2, zz.data());
  REBAKB(2, lower_zero.data(), one.data(), 2, zz.data());
  EXPECT_TRUE(Same_Bits(zz, From_Rows(2, 2, {1, 2, 3, 4})));
  // C is L^T A L after REDUC2.
  Matrix<double> c = a0, b2 = b0;
  REDUC2(n, c.data(), b2.data(), d.data(), code);
  // The factor came from REDUC, yet it fits here because a positive definite matrix has just one
  // Cholesky factor with positive diagonal.
  const Matrix<double> expected = Product(Transpose(l), Product(a0, l));
  // Only the lower triangle of C is compared.
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) EXPECT_NEAR(c(i, j), expected(i, j), 1e-14);
}

TEST(GeneralizedSymmetricDrivers, OrderOneAndIdentityB) {
  // With A = 6 and B = 4, RSG gives 6 / 4 = 1.5 and the other two give 24. RSG and RSGAB scale the
  // vector so that x^T B x = 1, hence 0.5; RSGBA uses x^T B^-1 x = 1, hence 2.
  struct Case { Driver driver; double value, vector; } cases[] = {
      {RSG, 1.5, 0.5}, {RSGAB, 24.0, 0.5}, {RSGBA, 24.0, 2.0}};
  for (const auto& c : cases) {
    Matrix<double> a = From_Rows(1, 1, {6}), b = From_Rows(1, 1, {4}), z(1, 1);
    std::vector<double> w(1);
    int32_t code = -1;
    c.driver(1, a.data(), b.data(), w.data(), 1, z.data(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(w[0], c.value);
    EXPECT_EQ(z(0, 0), c.vector);

    // Seeded inside the loop so that each driver gets the same matrix.
    std::mt19937 gen(7);
    const Matrix<double> s = Random_Symmetric(gen, 6);
    Matrix<double> sa = s, id = Identity(6), zs(6, 6), plain = s, zp(6, 6);
    std::vector<double> ws(6), wp(6);
    c.driver(6, sa.data(), id.data(), ws.data(), 1, zs.data(), code);
    RS(6, plain.data(), wp.data(), 1, zp.data(), code);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ws[k], wp[k], 1e-14);
    EXPECT_LT(Symmetric_Residual(s, ws.data(), zs, 6), 1e-13);
    // Flag value 2 counts as false: Z untouched.
    Matrix<double> sb = s, id2 = Identity(6), untouched(6, 6, 3.0);
    c.driver(6, sb.data(), id2.data(), ws.data(), 2, untouched.data(), code);
    EXPECT_TRUE(Same_Bits(untouched, Matrix<double>(6, 6, 3.0)));
    int32_t zero_code = -1;
    // Order zero must return before any pointer is used, and must still write the code.
    c.driver(0, nullptr, nullptr, nullptr, 1, nullptr, zero_code);
    EXPECT_EQ(zero_code, 0);
  }
}

TEST(GeneralizedSymmetricDrivers, ComposedAndKernelMessages) {
  // The drivers embed the kernel's whole message, leading blank included, which gives the double
  // space. RSG joins the parts with a colon, the other two with an arrow.
  struct Case { Driver driver; int32_t vectors; std::string message; std::size_t length; } cases[] = {
      {RSG, 1,
       " RSG - Fatal error!: Error return from REDUC:  REDUC - Fatal error!: The matrix is not "
       "positive definite..",
       106},
      {RSGAB, 0,
       " RSGAB - Fatal error!: Error return from REDUC2 ->  REDUC2 - Fatal error!: The matrix is "
       "not positive definite.",
       111},
      {RSGBA, 1,
       " RSGBA - Fatal error!: Error return from REDUC2 ->  REDUC2 - Fatal error!: The matrix is "
       "not positive definite.",
       111}};
  for (const auto& c : cases) {
    Clear_Error_State();
    // The first pivot of B is 0, so the reduction fails at once with 7 * 2 + 1 = 15. The fives in
    // w show whether a driver writes values after the failure.
    Matrix<double> a = Identity(2), b = From_Rows(2, 2, {0, 0, 0, 1}), z(2, 2, 5.0);
    std::vector<double> w(2, 5.0);
    int32_t code = 0;
    c.driver(2, a.data(), b.data(), w.data(), c.vectors, z.data(), code);
    EXPECT_EQ(code, 15);
    // Guards the expected text itself: a blank lost while editing the split literals changes the
    // length.
    EXPECT_EQ(c.message.size(), c.length);
    EXPECT_TRUE(Message_Is(c.message)) << EisPack_Error_Message;
    EXPECT_EQ(w, std::vector<double>(2, 5.0));
    EXPECT_TRUE(Same_Bits(a, Identity(2)));
  }
  // Without vectors the drivers finish in TQLRAT, with vectors in TQL2, and the message names the
  // kernel that failed. RSG without vectors is the one case worded as a warning.
  struct Failing { Driver driver; int32_t vectors; const char* message; } failing[] = {
      {RSG, 0, " RSG - Warning!: Error return from TQLRAT"},
      {RSG, 1, " RSG - Fatal error!: Error return from TQL2"},
      {RSGAB, 0, " RSGAB - Fatal error!: Error return from TQLRAT"},
      {RSGAB, 1, " RSGAB - Fatal error!: Error return from TQL2"},
      {RSGBA, 0, " RSGBA - Fatal error!: Error return from TQLRAT"},
      {RSGBA, 1, " RSGBA - Fatal error!: Error return from TQL2"}};
  for (const auto& c : failing) {
    Clear_Error_State();
    Matrix<double> a = From_Rows(2, 2, {1, NaN, NaN, 1}), b = Identity(2), z(2, 2);
    std::vector<double> w(2);
    int32_t code = 0;
    c.driver(2, a.data(), b.data(), w.data(), c.vectors, z.data(), code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(EisPack_Error_Flag.load(), -1);  // the warning sets the flag too
    EXPECT_TRUE(Message_Is(c.message)) << EisPack_Error_Message;
  }
  // Leaves the global error state empty for the tests that follow.
  Clear_Error_State();
}
