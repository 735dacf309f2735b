// The module error state and the hypotenuse of the eigenvalue collection.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <thread>

#include "eigen_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;

// Tests the shared error flag and message, the reading of logical values, and the iterative
// hypotenuse. Set_EisPack_Error writes both parts of the error state, which outlives a test, so
// each test that uses it clears it before and after. The hypotenuse is checked for exact results,
// extreme operands and agreement with std::hypot.
TEST(EisPackErrorState, SetterPadsOrCutsToFullLength) {
  Clear_Error_State();
  Set_EisPack_Error(" CH - Fatal error!: Nonzero error return from TLQ2");
  EXPECT_EQ(EisPack_Error_Flag.load(), -1);
  ASSERT_EQ(EisPack_Error_Message.size(), 150u);
  EXPECT_EQ(EisPack_Error_Message.substr(0, 50), " CH - Fatal error!: Nonzero error return from TLQ2");
  EXPECT_EQ(EisPack_Error_Message.find_first_not_of(' ', 50), std::string::npos);
  Set_EisPack_Error(std::string(200, 'x'));
  EXPECT_EQ(EisPack_Error_Message, std::string(150, 'x'));
  Clear_Error_State();
}

TEST(EisPackErrorState, WritesFromTwoThreadsLeaveOneWholeMessage) {
  Clear_Error_State();
  const std::string a(150, 'a'), b = std::string(20, 'b') + std::string(130, ' ');
  std::thread t1([&] { for (int i = 0; i < 2000; ++i) Set_EisPack_Error(a); });
  // The shorter text also checks padding: any mixture, such as twenty b's followed by a's, equals
  // neither expected message.
  std::thread t2([&] { for (int i = 0; i < 2000; ++i) Set_EisPack_Error(std::string(20, 'b')); });
  t1.join();
  t2.join();
  EXPECT_EQ(EisPack_Error_Flag.load(), -1);
  EXPECT_TRUE(EisPack_Error_Message == a || EisPack_Error_Message == b);
  Clear_Error_State();
}

TEST(EisPackLogical, LowestBitDecides) {
  EXPECT_TRUE(Is_True(1));
  // -1 has every bit set in two's complement, while 2 is binary 10 and counts as false.
  EXPECT_TRUE(Is_True(-1));
  EXPECT_FALSE(Is_True(2));
  EXPECT_FALSE(Is_True(0));
}

TEST(Hypotenuse, StatedValues) {
  // This is two units in the last place above 5. The test fixes the iteration's exact result, not
  // the correctly rounded one.
  EXPECT_EQ(HYPOT_ITER(3.0, 4.0), 0x1.4000000000002p+2);
  EXPECT_EQ(HYPOT_ITER(-3.0, 4.0), 0x1.4000000000002p+2);
  EXPECT_EQ(HYPOT_ITER(1.0, 1.0), 1.4142135623730943);
  EXPECT_EQ(HYPOT_ITER(0.0, 0.0), 0.0);
  EXPECT_EQ(HYPOT_ITER(0.0, -7.25), 7.25);
  EXPECT_EQ(HYPOT_ITER(-1e-310, 0.0), 1e-310);
  EXPECT_EQ(Compute_Hypotenuse(3.0, 4.0), HYPOT_ITER(3.0, 4.0));
}

TEST(Hypotenuse, ExtremeAndNonFiniteOperands) {
  const double big = HYPOT_ITER(1e308, 1e308);
  // The true value, about 1.414e308, is still representable although the squares of the operands
  // are not.
  EXPECT_TRUE(std::isfinite(big));
  EXPECT_NEAR(big / 1e308, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(HYPOT_ITER(1e-300, 1e-300) / 1e-300, std::sqrt(2.0), 1e-15);
  // The true value beyond the largest double: +Inf, not a wrapped value.
  EXPECT_EQ(HYPOT_ITER(DBL_MAX, DBL_MAX), Inf);
  EXPECT_EQ(HYPOT_ITER(Inf, 1.0), Inf);
  EXPECT_EQ(HYPOT_ITER(-Inf, Inf), Inf);
  // An infinite operand outweighs a NaN, as in std::hypot.
  EXPECT_EQ(HYPOT_ITER(NaN, Inf), Inf);
  EXPECT_TRUE(std::isnan(HYPOT_ITER(NaN, 1.0)));
  EXPECT_TRUE(std::isnan(HYPOT_ITER(0.0, NaN)));
}

TEST(Hypotenuse, AgreesWithTheLibraryWithinAFewUlps) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> expo(-300, 300);
  for (int k = 0; k < 20000; ++k) {
    // a spans binary exponents -30 to 30 and b -300 to 300, so the pairs include both comparable
    // operands and ones where either dominates.
    const double a = std::ldexp(mant(gen), expo(gen) / 10);
    const double b = std::ldexp(mant(gen), expo(gen));
    const double ref = std::hypot(a, b);
    EXPECT_LE(std::fabs(HYPOT_ITER(a, b) - ref), 8 * DBL_EPSILON * ref) << a << " " << b;
  }
}
