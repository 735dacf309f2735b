/*
 * Pins the exact text that the scalar and vector fraction writers give for floats. A value within
 * the tolerance of an integer is written as that integer, otherwise as a small fraction if one is
 * close enough, and failing both as a decimal. Each writer has a full and a small form, and the
 * tables run the same value through both. The tolerance is shared state that the writers read, so
 * one test changes it through a guard object.
 */
#include "text/fraction_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <string>

#include "math/math_general.h"

using namespace TNVL_String_Tools;
using TNVL_Math::Vec3;

TEST(FractionTexts, ScalarWritersWithTheDefaultTolerance) {
  // The small form stops at two integer digits and at 9 in numerator or denominator, so 100 gives
  // "+**" and 1/10 gives "+0.100". Text too wide becomes asterisks over the whole number, minus
  // included, but a plus stays in front.
  struct Case { float v; const char* full; const char* small; } cases[] = {
      {0.0f, "0", "0"},
      {1.0e-6f, "+0", "+0"},
      {-1.0e-6f, "0", "0"},
      {12.0f, "+12", "+12"},
      {99.0f, "+99", "+99"},           {100.0f, "+100", "+**"},
      {999.0f, "+999", "+**"},         {1000.0f, "+***", "+**"},
      {-99.0f, "-99", "-99"},          {-100.0f, "-100", "***"},
      {-999.0f, "-999", "***"},        {-1000.0f, "****", "***"},
      {0.5f, "+1/2", "+1/2"},          {-0.75f, "-3/4", "-3/4"},
      {1.0f / 3.0f, "+1/3", "+1/3"},
      {0.1f, "+1/10", "+0.100"},
      {1.0f / 24.0f, "+1/24", "+0.042"},
      {0.04f, "+0.0400", "+0.040"},
      {2.5f, "+5/2", "+5/2"},          {11.5f, "+23/2", "+11.500"},
      {12.5f, "+12.5000", "+12.500"},  // 25/2 lies beyond the search
      {24.0f / 23.0f, "+24/23", "+1.043"},
      {-1.0f / 12.0f, "-1/12", "-0.0833"},
      {0.1234567f, "+0.1235", "+0.123"},  {-0.1234567f, "-0.1235", "-0.1235"},
      {1000.5f, "+1000.5000", "+*******"}, {-1000.5f, "-1000.5000", "********"},
      {10000.5f, "+*********", "+*******"}, {-10000.5f, "**********", "********"},
      {1.0e6f, "+***", "+**"},  // integer-valued, beyond the field
      {0.3333f, "+0.3333", "+0.333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format_Fraction(c.v), c.full) << c.v;
    EXPECT_EQ(Format_Small_Fraction(c.v), c.small) << c.v;
  }
}

// Every reduced fraction i/j within the search is found as itself: distinct
// fractions with denominators up to 24 lie far more than 1e-5 apart.
TEST(FractionTexts, ReducedFractionsAreWrittenAsThemselves) {
  // Denominator 1 is left out because whole numbers are written without a slash.
  for (int j = 2; j <= 24; ++j) {
    for (int i = 1; i <= 24; ++i) {
      // 2/4 would be written as 1/2, so an unreduced pair could not match its own text.
      if (std::gcd(i, j) != 1) continue;
      const std::string text = std::to_string(i) + "/" + std::to_string(j);
      const float x = static_cast<float>(i) / static_cast<float>(j);
      EXPECT_EQ(Format_Fraction(x), "+" + text);
      EXPECT_EQ(Format_Fraction(-x), "-" + text);
      if (i <= 9 && j <= 9) {
        EXPECT_EQ(Format_Small_Fraction(x), "+" + text);
      }
    }
  }
}

TEST(FractionTexts, TheCurrentToleranceDecides) {
  TNVL_Math_General::Math_Tolerance_Guard guard(0.01f);
  EXPECT_EQ(Format_Fraction(0.3333f), "+1/3");
  // Numerator 1 reaches 1/17 = 0.0588, off by 0.0088, before 1/20; 1/16 = 0.0625 is still off by
  // 0.0125.
  EXPECT_EQ(Format_Fraction(0.05f), "+1/17");  // the first pair within 0.01, not 1/20
  EXPECT_EQ(Format_Fraction(2.004f), "+2");
}

TEST(FractionTexts, NonFiniteValuesAreNeitherIntegersNorFractions) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Format_Fraction(nan), "NaN");
  EXPECT_EQ(Format_Fraction(inf), "+Inf");
  EXPECT_EQ(Format_Fraction(-inf), "-Inf");
  EXPECT_EQ(Format_Small_Fraction(nan), "NaN");
  EXPECT_EQ(Format_Small_Fraction(-inf), "-Inf");
  // Components drop the plus sign that the scalar form writes, but keep the minus.
  EXPECT_EQ(Format_Vector_Fractions(Vec3{nan, inf, -inf}), "(NaN,Inf,-Inf)");
  EXPECT_EQ(Format_Vector_Small_Fractions(Vec3{nan, inf, 0.5f}), "(NaN,Inf,1/2)");
}

TEST(FractionTexts, VectorWriters) {
  // Three texts of 10 or 8 characters, two commas and two parentheses make the 34 and 28.
  struct Case { Vec3 v; const char* full; const char* small; } cases[] = {
      {{0.5f, 0.0f, 0.25f}, "(1/2,0,1/4)", "(1/2,0,1/4)"},
      {{-0.5f, 1.0f, 1.0f / 3.0f}, "(-1/2,1,1/3)", "(-1/2,1,1/3)"},
      {{0.1f, -0.1f, 1.0f / 3.0f}, "(1/10,-1/10,1/3)", "(0.100,-0.1000,1/3)"},
      {{0.1234f, 12.5f, -7.0f}, "(0.1234,12.5000,-7)", "(0.123,12.500,-7)"},
      {{100.0f, 0.0f, 1.0e-6f}, "(100,0,0)", "(**,0,0)"},
      {{-1000.5f, -1000.5f, -1000.5f}, "(-1000.5000,-1000.5000,-1000.5000)",
       "(********,********,********)"},  // the longest texts: 34 and 28
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format_Vector_Fractions(c.v), c.full);
    EXPECT_EQ(Format_Vector_Small_Fractions(c.v), c.small);
  }
  // The last argument is a maximum length: the text is cut there, even inside a number, and no
  // asterisks mark the loss.
  EXPECT_EQ(Format_Vector_Fractions(Vec3{0.1234f, 12.5f, -7.0f}, 10), "(0.1234,12");
  EXPECT_EQ(Format_Vector_Small_Fractions(Vec3{0.1234f, 12.5f, -7.0f}, 6), "(0.123");
  EXPECT_EQ(Format_Fraction(-1000.5f, 6), "-1000.");
}
