// The general field Gw.d: fixed form for magnitudes from 0.1 to 10**d,
// exponent form outside, with the choices for zero, non-finite values and
// three-digit exponents.
#include "text/format.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TNVL_Format;

TEST(FormatGeneralField, ChoosesFixedOrExponentFormByRoundedMagnitude) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double v; int w; int d; const char* text; } cases[] = {
      {0.5, 14, 6, "  0.500000    "},       {123456.7, 14, 6, "   123457.    "},
      {0.05, 14, 6, "  0.500000E-01"},      {2.5, 14, 6, "   2.50000    "},
      {-2.5, 14, 6, "  -2.50000    "},      {0.1, 14, 6, "  0.100000    "},
      {0.0999999999, 14, 6, "  0.100000    "},  // rounds up into the fixed range
      {999999.4, 14, 6, "   999999.    "},  {999999.6, 14, 6, "  0.100000E+07"},
      {1.0e7, 14, 6, "  0.100000E+08"},     {0.0, 14, 6, "   0.00000    "},
      {1.0e100, 14, 6, "  0.100000+101"},   {0.123456789e100, 14, 6, "  0.123457+100"},
      {nan, 14, 6, "           NaN"},       {-inf, 14, 6, "     -Infinity"},
      {3.14159265358979, 16, 8, "   3.1415927    "}, {-1.0e-5, 16, 8, " -0.10000000E-04"}};
  for (const auto& c : cases) EXPECT_EQ(G(c.v, c.w, c.d), c.text) << c.v << " G" << c.w << "." << c.d;
  Record r;
  r.I(1, 3).G(0.5, 14, 6);
  EXPECT_EQ(r.str(), "  1  0.500000    ");
}
