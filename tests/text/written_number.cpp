#include "text/written_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

using namespace TNVL_String_Tools;

TEST(WrittenNumber, ReadsTheDigitsAndWhatTheySay) {
  struct Case {
    const char* text;
    double value;
    int decimals;
    double half_unit;
    bool whole, deviation, fraction;
  } cases[] = {
      {"0.5", 0.5, 1, 0.05, false, false, false},
      {"+0.5", 0.5, 1, 0.05, false, false, false},
      {" -0.333 ", -0.333, 3, 5e-4, false, false, false},
      {".5", 0.5, 1, 0.05, false, false, false},
      {"5.", 5.0, 0, 0.5, false, false, false},
      {"1", 1.0, 0, 0.0, true, false, false},
      {"+2", 2.0, 0, 0.0, true, false, false},
      {"1.5E-2", 0.015, 3, 5e-4, false, false, false},
      {"1.5e+2", 150.0, -1, 5.0, false, false, false},
      {"15E2", 1500.0, -2, 50.0, false, false, false},
      {"0.3333(2)", 0.3333, 4, 5e-5, false, true, false},
      {"0.00012", 1.2e-4, 5, 5e-6, false, false, false},
      {"1/3", 1.0 / 3.0, 0, 0.0, false, false, true},
      {"-1/4", -0.25, 0, 0.0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Written_Number> n = Read_Written_Number(c.text);
    ASSERT_TRUE(n);
    EXPECT_DOUBLE_EQ(n->Value, c.value);
    if (!c.fraction) {
      EXPECT_EQ(n->Decimals, c.decimals);
    }
    EXPECT_DOUBLE_EQ(n->Half_Unit(), c.half_unit);
    EXPECT_EQ(n->Whole, c.whole);
    EXPECT_EQ(n->Has_Deviation, c.deviation);
    EXPECT_EQ(n->Is_Fraction, c.fraction);
  }
  EXPECT_DOUBLE_EQ(Read_Written_Number("0.67(1)")->Deviation, 0.01);
  EXPECT_DOUBLE_EQ(Read_Written_Number("1.5E-2(2)")->Deviation, 0.002);
  // Half a unit of 0 to 22 places, bit for bit the half of the reciprocal
  // of the exact power of ten (the integer powers up to 18 places, the
  // general route past them).
  double power = 1.0;  // 10^places, exact up to 22 places
  for (int places = 0; places <= 22; ++places, power *= 10.0) {
    const std::string text = places == 0 ? "1." : "0." + std::string(places - 1, '0') + "1";
    const std::optional<Written_Number> n = Read_Written_Number(text);
    ASSERT_TRUE(n);
    ASSERT_EQ(n->Decimals, places);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(n->Half_Unit()), std::bit_cast<std::uint64_t>(0.5 * (1.0 / power)))
        << places;
  }
}

TEST(WrittenNumber, RefusesWhatIsNoNumber) {
  for (const char* text : {"", " ", ".", "+", "-", "0.04167e", "1e+", "1E-", "1/0", "/3", "1/", "0.5x", "1(2",
                           "1()", "1.2.3", "++1", "x", "1/-2", "0.5(1)x"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Read_Written_Number(text));
  }
}

// Expected fractions worked out by hand: the fractions of the denominators
// whose rounding or truncation to the written places gives the digits.
TEST(WrittenNumber, StandsForTheFractionItsDigitsRoundTo) {
  struct Case {
    const char* text;
    bool occupancy;  // the occupancy denominators (with 5 and 10), else those dividing 48
    std::optional<Fraction> fraction;
  } cases[] = {
      {"0.17", true, Fraction{1, 6}},        // not 8/47: 47 is no crystallographic denominator
      {"0.83", true, Fraction{5, 6}},
      {"0.33", true, Fraction{1, 3}},
      {"0.333", false, Fraction{1, 3}},
      {"0.3333", true, Fraction{1, 3}},
      {"0.67", true, Fraction{2, 3}},
      {"0.66", true, Fraction{2, 3}},        // 2/3 truncated to two places
      {"0.08", true, Fraction{1, 12}},       // not 2/25
      {"0.04167", true, Fraction{1, 24}},
      {"0.98", true, Fraction{47, 48}},
      {"0.02", true, Fraction{1, 48}},
      {"0.03", true, std::nullopt},          // 1/48 gives 0.02, 1/24 0.04
      {"0.0672", true, std::nullopt},
      {"0.9995", true, std::nullopt},
      {"0.2", true, Fraction{1, 5}},
      {"0.2", false, Fraction{5, 24}},       // 0.1667, 0.1875, 0.2083 and 0.25 round to 0.2: the nearest
      {"0.1", true, Fraction{1, 10}},
      {"0.1", false, Fraction{5, 48}},       // 0.1042, nearer than 1/12 and 1/8; 1/16 = 0.0625 does not round to 0.1
      {"0.5", false, Fraction{1, 2}},        // exact: 2/4 and 24/48 are the same, the smaller denominator kept
      {"0.125", false, Fraction{1, 8}},
      {"0.13", false, Fraction{1, 8}},       // 0.125 rounds half up to 0.13
      {"0.12", false, Fraction{1, 8}},       // and truncates to 0.12
      {"-0.333", false, Fraction{-1, 3}},
      {"-0.33", false, Fraction{-1, 3}},
      {"-0.34", false, std::nullopt},        // -1/3 neither rounds nor truncates to -0.34
      {"0.34", false, std::nullopt},
      {"0.790816", false, std::nullopt},     // not 34/43
      {"0.021", false, Fraction{1, 48}},     // 0.02083 rounds to 0.021 (not 1/47)
      {"0.51", false, std::nullopt},         // not 18/35
      {"0.52", false, Fraction{25, 48}},     // 0.5208 truncates to 0.52
      {"1", true, Fraction{1, 1}},
      {"1.0", true, Fraction{1, 1}},
      {"0", false, Fraction{0, 1}},
      {"-0.00", false, Fraction{0, 1}},
      {"2", false, Fraction{2, 1}},
      {"1/30", false, Fraction{1, 30}},      // a fraction text stands for itself
      {"2/4", false, Fraction{1, 2}},
      {"1.5E-2", false, std::nullopt},       // three places: 1/48 = 0.0208 lies beyond them
      {"0.e862891", false, Fraction{0, 1}},  // a last digit of 10^862890 units: 0 alone
      {"5.e862891", false, std::nullopt},
      {"3E20", true, std::nullopt},
      // Digits beyond 64-bit products: the same rule in wider integers.
      {"0.333333333333333333", false, Fraction{1, 3}},
      {"0.04166666666666666667", true, Fraction{1, 24}},
      {"0.333333333333333334", false, std::nullopt},
      {"-0.666666666666666666", false, Fraction{-2, 3}},  // truncated toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Written_Number n = *Read_Written_Number(c.text);
    const std::optional<Fraction> f = c.occupancy ? Standing_Fraction(n, Occupancy_Denominators)
                                                  : Standing_Fraction(n, Translation_Denominators);
    EXPECT_EQ(f, c.fraction);
  }
}

TEST(WrittenNumber, AllowanceIsTheDistanceFromTheFractionOrHalfTheLastDecimal) {
  struct Case {
    const char* text;
    double value, allowance;
  } cases[] = {
      {"0.17", 1.0 / 6.0, 0.17 - 1.0 / 6.0},
      {"0.3333", 1.0 / 3.0, 1.0 / 3.0 - 0.3333},
      {"0.5", 0.5, 0.0},
      {"0.0672", 0.0672, 5e-5},
      {"0.9995", 0.9995, 5e-5},
      {"0.67(1)", 2.0 / 3.0, 0.67 - 2.0 / 3.0},  // the uncertainty is the caller's to weigh
      {"1", 1.0, 0.0},
      {"1/3", 1.0 / 3.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Written_Number n = *Read_Written_Number(c.text);
    EXPECT_NEAR(Standing_Value(n, Occupancy_Denominators), c.value, 1e-15);
    EXPECT_NEAR(Allowance(n, Occupancy_Denominators), c.allowance, 1e-15);
    const Standing_Number both = Read_Standing_Number(n, Occupancy_Denominators);
    EXPECT_NEAR(both.Value, c.value, 1e-15);
    EXPECT_NEAR(both.Allowance, c.allowance, 1e-15);
  }
}

// An occupancy weighted by its site's share of the cell (4 of 192): the
// fraction of the site whose weighted value the digits round to.
TEST(WrittenNumber, ScaledNumbersStandForTheFractionOfTheirSite) {
  const Fraction share{4, 192};
  struct Case {
    const char* text;
    std::optional<Fraction> fraction;
  } cases[] = {
      {"0.00694", Fraction{1, 3}},   // 1/144 = 0.0069444
      {"0.006944", Fraction{1, 3}},
      {"0.00695", std::nullopt},     // 0.3336 of the site: 1/3 x 4/192 neither rounds nor truncates to it
      {"0.020833", Fraction{1, 1}},
      {"0.02082", std::nullopt},     // Na 0.9995 of the site, weighted
      {"1/144", Fraction{1, 3}},     // a fraction text is exact: its value over the scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Written_Number n = *Read_Written_Number(c.text);
    EXPECT_EQ(Standing_Fraction(n, Occupancy_Denominators, share), c.fraction);
    if (c.fraction) {
      EXPECT_DOUBLE_EQ(Standing_Value(n, Occupancy_Denominators, share), c.fraction->Value() * 4 / 192);
    }
  }
}

// Texts of the usual form, read from their parts, give what the general
// reading gives, bit for bit: every kept digit, the uncertainty, the
// digits beyond 15 (no exact double), 18 (dropped) and an uncertainty of
// more than 18 digits (an integer of 64 bits or none).
TEST(WrittenNumber, ThePartsOfTheUsualFormReadAsTheText) {
  const char* const texts[] = {
      "0", "-0", "-0.0", ".5", "5.", "-.25", "0.11072(8)", "-0.0014(19)", "10.4521(3)", "90", "0.5000",
      "0.33333333333333", "123456789012345", "1234567890123456", "0.1234567890123456", "1234567890123456789",
      "0.00000000000000000000000012345", "1.(3)", "7(0)", "0.25(00012)", "0.5(999999999999999999)",
      "0.5(9999999999999999999)", "0.5(99999999999999999999)", "0.5(0000000000000000000001)",
      "99999999999999999999999.5", "0.000000000000000000000000000000000000000000000001", "100.00100", "-0.000",
      "0.000(12)", "12345678901.2345(999999999999999999)", "12345678901.23456(1)", "1234567890.123456789",
      "-12345678901234567890", "007.0700(070)"};
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  for (const char* text : texts) {
    Plain_Number_Parts parts;
    ASSERT_TRUE(Plain_Number_Of(text, parts)) << text;
    const std::optional<Written_Number> fast = Plain_Written_Number(parts), general = Read_Written_Number(text);
    ASSERT_EQ(fast.has_value(), general.has_value()) << text;
    if (!fast) continue;
    EXPECT_EQ(bits(fast->Value), bits(general->Value)) << text;
    EXPECT_EQ(fast->Digits, general->Digits) << text;
    EXPECT_EQ(fast->Decimals, general->Decimals) << text;
    EXPECT_EQ(fast->Negative, general->Negative) << text;
    EXPECT_EQ(fast->Whole, general->Whole) << text;
    EXPECT_EQ(fast->Has_Deviation, general->Has_Deviation) << text;
    EXPECT_EQ(bits(fast->Deviation), bits(general->Deviation)) << text;
    EXPECT_FALSE(fast->Is_Fraction) << text;
  }
  for (const char* text : {"", "-", ".", "-.", "+1", " 1", "1 ", "1e5", "1(", "1()", "1(2)3", "1(a)", "1(-2)",
                           "1.2.3", "1/2", "--1", "(5)"}) {
    Plain_Number_Parts parts;
    EXPECT_FALSE(Plain_Number_Of(text, parts)) << text;
  }
}
