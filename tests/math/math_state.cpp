// Module state of the mathematics modules: tolerances, their scoped guard,
// and the error states.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "math/math_3d.h"
#include "math/math_general.h"

using namespace TNVL_Math_General;

// The state is global to the process, so these values hold only if nothing run earlier has left a
// changed tolerance or a raised flag. The tests below put back what they alter.
TEST(MathState, InitialValues) {
  // Both literals round to the same float, so this and the next line test one value.
  EXPECT_EQ(Get_Math_Tolerance(), 9.9999997e-6f);
  EXPECT_EQ(Get_Math_Tolerance(), 1.0e-5f);
  EXPECT_EQ(Get_Math_Tolerance_DP(), 1.0e-12);
  EXPECT_FALSE(Math_General_Error_Flag);
  EXPECT_EQ(TNVL_Math_3D::Math_3D_Tolerance, 1.0e-5f);
  EXPECT_FALSE(TNVL_Math_3D::Math_3D_Error_Flag);
}

TEST(MathState, SetAndResetTolerances) {
  Set_Math_Tolerance(0.001f);
  EXPECT_EQ(Get_Math_Tolerance(), 0.001f);
  Set_Math_Tolerance(-1.0f);  // stored unchecked
  EXPECT_EQ(Get_Math_Tolerance(), -1.0f);
  Set_Math_Tolerance_DP(1.0e-6);
  Reset_Math_Tolerance();
  EXPECT_EQ(Get_Math_Tolerance(), 1.0e-5f);
  EXPECT_EQ(Get_Math_Tolerance_DP(), 1.0e-6);  // no reset of the DP tolerance
  // Restored by hand, since Reset_Math_Tolerance leaves the double tolerance alone.
  Set_Math_Tolerance_DP(1.0e-12);

  TNVL_Math_3D::Set_Math_3D_Tolerance(0.01f);
  EXPECT_EQ(TNVL_Math_3D::Math_3D_Tolerance, 0.01f);
  TNVL_Math_3D::Reset_Math_3D_Tolerance();
  EXPECT_EQ(TNVL_Math_3D::Math_3D_Tolerance, 1.0e-5f);
}

namespace {

// Runs under its own tolerance and leaves early on error or by throwing.
int Early_Exit(int how) {
  Math_Tolerance_Guard guard(0.001f);
  // -1 matches no value of how that is passed in, so a guard that failed to install its tolerance
  // shows up in the caller's comparison.
  if (Get_Math_Tolerance() != 0.001f) return -1;
  if (how == 1) return 1;
  // Stack unwinding destroys the guard, which is what puts the tolerance back here.
  if (how == 2) throw std::runtime_error("leave");
  return 0;
}

}  // namespace

TEST(MathState, GuardRestoresThePreviousToleranceOnEveryExit) {
  // 0.25 differs from the default 1.0e-5, so a guard that reset to the default instead of the
  // saved value would fail.
  Set_Math_Tolerance(0.25f);  // a caller's own setting survives
  for (int how : {0, 1}) {
    EXPECT_EQ(Early_Exit(how), how);
    EXPECT_EQ(Get_Math_Tolerance(), 0.25f);
  }
  EXPECT_THROW(Early_Exit(2), std::runtime_error);
  EXPECT_EQ(Get_Math_Tolerance(), 0.25f);
  {
    Math_Tolerance_Guard outer(0.01f);
    {
      Math_Tolerance_Guard inner(0.02f);
      // The inner guard saves what the outer one installed, so the scopes unwind from 0.02 to 0.01
      // and then to 0.25.
      EXPECT_EQ(inner.saved(), 0.01f);
      EXPECT_EQ(Get_Math_Tolerance(), 0.02f);
    }
    EXPECT_EQ(Get_Math_Tolerance(), 0.01f);
  }
  EXPECT_EQ(Get_Math_Tolerance(), 0.25f);
  Reset_Math_Tolerance();
}

TEST(MathState, ErrorMessagesAreTrimmedAndCutAndReset) {
  // The text has 12 + 200 = 212 characters and is cut to 150. Leading and inner blanks survive,
  // which puts the first x at index 12.
  Set_Math_General_Error(std::string(" A message  ") + std::string(200, 'x'));
  EXPECT_TRUE(Math_General_Error_Flag);
  EXPECT_EQ(Math_General_Error_Message.size(), 150u);
  EXPECT_EQ(Math_General_Error_Message.substr(0, 13), " A message  x");
  Set_Math_General_Error(" trailing   ");
  EXPECT_EQ(Math_General_Error_Message, " trailing");
  Reset_Math_General_Error();
  EXPECT_FALSE(Math_General_Error_Flag);
  EXPECT_EQ(Math_General_Error_Message, "");  // a blank message

  TNVL_Math_3D::Set_Math_3D_Error(std::string(160, 'y') + "   ");
  EXPECT_TRUE(TNVL_Math_3D::Math_3D_Error_Flag);
  EXPECT_EQ(TNVL_Math_3D::Math_3D_Error_Message, std::string(150, 'y'));
  TNVL_Math_3D::Reset_Math_3D_Error();
  EXPECT_FALSE(TNVL_Math_3D::Math_3D_Error_Flag);
  EXPECT_EQ(TNVL_Math_3D::Math_3D_Error_Message, "");
}

TEST(MathState, NintRoundsHalvesAwayFromZeroAndSaturates) {
  struct Case {
    double x;
    int n;
  };
  // 2.5 -> 3 tells this rounding from round-half-to-even, which gives 2. The minimum is written as
  // a difference because 2147483648 does not fit an int.
  const Case cases[] = {{0.5, 1},        {-0.5, -1},        {1.5, 2},         {2.5, 3},
                        {-2.5, -3},      {2.4999999, 2},    {-0.49, 0},       {3e9, 2147483647},
                        {-3e9, -2147483647 - 1}, {2147483647.4, 2147483647}};
  for (const Case& c : cases) {
    EXPECT_EQ(nint(c.x), c.n) << c.x;
    // The float overload is compared only where the conversion is exact: 2.4999999 becomes 2.5f,
    // which would round to 3 instead of 2.
    if (static_cast<double>(static_cast<float>(c.x)) == c.x) {
      EXPECT_EQ(nint(static_cast<float>(c.x)), c.n);
    }
  }
  EXPECT_EQ(nint(std::nan("")), 0);
  EXPECT_EQ(nint(1e30f), 2147483647);
}
