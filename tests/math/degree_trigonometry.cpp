// Trigonometry in degrees, single and double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/math_general.h"

using namespace TNVL_Math_General;

// Checks the degree versions of the trigonometric functions, in float and double, against standard
// library results and known angles. The three tests share no state: one covers the forward
// functions, one the inverse functions with arguments outside [-1, 1], one the polar angle with
// its quadrants and its cut-off for small components. Comparisons are exact where the rounding or
// a threshold is itself under test.
TEST(DegreeTrigonometry, ForwardFunctionsWorkInDoubleAndRoundOnce) {
  for (float a : {0.0f, 30.0f, 45.0f, 60.0f, 90.0f, 123.4f, -271.5f, 1000.0f}) {
    // The reference stays in double until one final rounding; radians rounded to float first could
    // miss the exact comparisons below.
    const double r = static_cast<double>(a) * 0.017453292519943295;
    EXPECT_EQ(Cos_Deg(a), static_cast<float>(std::cos(r)));
    EXPECT_EQ(Sin_Deg(a), static_cast<float>(std::sin(r)));
    EXPECT_EQ(Tan_Deg(a), static_cast<float>(std::tan(r)));
  }
  EXPECT_NEAR(Cos_Deg(60.0), 0.5, 1e-15);
  EXPECT_NEAR(Sin_Deg(30.0f), 0.5f, 1e-7f);
  EXPECT_NEAR(Tan_Deg(45.0), 1.0, 1e-15);
  // cos 90 degrees is not exactly 0: pi/2 is not a double
  EXPECT_NEAR(Cos_Deg(90.0), 6.123233995736766e-17, 1e-30);
  // A float pi/2 would give about -4.37e-8 here, so this fails if the angle is narrowed before the
  // cosine.
  EXPECT_EQ(Cos_Deg(90.0f), static_cast<float>(6.123233995736766e-17));
  EXPECT_NE(Cos_Deg(90.0f), 0.0f);
}

TEST(DegreeTrigonometry, InverseFunctionsAndOutOfRangeArguments) {
  struct Case {
    double x, acos_deg, asin_deg;
  };
  // Beyond either end the angle of that end is expected: 1.5 gives 0 and 90 as 1 does, where
  // std::acos gives NaN.
  const Case cases[] = {{1.5, 0, 90}, {-1.5, 180, -90}, {2, 0, 90}, {-2, 180, -90},
                        {1, 0, 90},   {-1, 180, -90},   {0, 90, 0}, {0.5, 60, 30}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Acos_Deg(c.x), c.acos_deg, 1e-12) << c.x;
    EXPECT_NEAR(Asin_Deg(c.x), c.asin_deg, 1e-12) << c.x;
    EXPECT_NEAR(Acos_Deg(static_cast<float>(c.x)), static_cast<float>(c.acos_deg), 2e-5f) << c.x;
    EXPECT_NEAR(Asin_Deg(static_cast<float>(c.x)), static_cast<float>(c.asin_deg), 2e-5f) << c.x;
  }
  EXPECT_EQ(Acos_Deg(0.0f), 90.0f);
  EXPECT_EQ(Acos_Deg(0.0), 90.0);
  // single precision: the float library angle widened, then converted
  EXPECT_EQ(Acos_Deg(0.3f), static_cast<float>(static_cast<double>(std::acos(0.3f)) * 57.29577951308232));
  EXPECT_EQ(Atan_Deg(0.7f), static_cast<float>(static_cast<double>(std::atan(0.7f)) * 57.29577951308232));
  // NaN must come through, not be turned into an end angle by the range handling.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(Acos_Deg(nan)));
  EXPECT_TRUE(std::isnan(Asin_Deg(static_cast<double>(nan))));
  EXPECT_NEAR(Atan_Deg(1.0), 45.0, 1e-12);
  EXPECT_EQ(Atan2_Deg(0.0, -1.0), 180.0);
  EXPECT_EQ(Atan2_Deg(0.0f, -1.0f), 180.0f);
  EXPECT_NEAR(Atan2_Deg(-1.0, -1.0), -135.0, 1e-12);
}

TEST(DegreeTrigonometry, PolarAngleQuadrantsAndVanishingComponents) {
  struct Case {
    double y, x, degrees;
  };
  // Components below the threshold count as zero: (5e-6, 5e-6) gives 0, not 45, and (-1, -5e-6)
  // gives exactly -90, not about -90.0003.
  const Case cases[] = {{1, -1, 135}, {-1, -1, -135}, {0, -1, 180},  {1, 0, 90},
                        {5e-6, 5e-6, 0}, {-1, -5e-6, -90}, {1, 1, 45}, {-2, 2, -45},
                        {1, 2, 26.56505117707799}, {2, -1, 116.56505117707799}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Compute_Polar_Angle(c.y, c.x, true), c.degrees, 1e-12) << c.y << "," << c.x;
    EXPECT_NEAR(Compute_Polar_Angle(static_cast<float>(c.y), static_cast<float>(c.x), true),
                static_cast<float>(c.degrees), 2e-5f);
  }
  // Without the third argument the angle is in radians.
  EXPECT_NEAR(Compute_Polar_Angle(1.0, -1.0), 3.0 * 3.141592653589793 / 4.0, 1e-15);
  EXPECT_EQ(Compute_Polar_Angle(1.0f, 0.0f), 1.5707964f);
  // the vanishing threshold is the single 1.0e-5, also in double
  EXPECT_EQ(Compute_Polar_Angle(static_cast<double>(1.0e-5f) * 0.999, 0.0), 0.0);
  // A component equal to the threshold does not vanish.
  EXPECT_NE(Compute_Polar_Angle(static_cast<double>(1.0e-5f), 0.0), 0.0);
}
