// Numbers in text: GETNUM, values with standard deviations, SetNum_Std.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "text/string_tools.h"

namespace ST = TNVL_String_Tools;

namespace {

constexpr const char* Not_A_Number = "The variable cannot be computed as a number in GETNUM";
constexpr const char* Bad_Digits = "Limits of digit variable exceeded in GETNUM";

// A text of one item as GETNUM reads it.
struct Item {
  int count = 0;
  float real = 0.0f;
  int integer = 0;
};

Item Read_Item(const std::string& text) {
  float r[2];
  int n[2];
  Item item;
  ST::GETNUM(text, r, n, item.count);
  item.real = r[0];
  item.integer = n[0];
  return item;
}

TEST(GETNUM, ConvertsBlankSeparatedItems) {
  std::vector<float> r(8, 7.0f);
  std::vector<int> n(8, 7);
  int count = -1;
  ST::Set_String_Tools_Error("stale");
  ST::GETNUM("  3 -2.5 1.5e3   2.5E-2 1.0E+05 .5   ", r, n, count);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "");
  ASSERT_EQ(count, 6);
  const float reals[] = {3.0f, -2.5f, 1500.0f, 0.025f, 100000.0f, 0.5f};
  const int ints[] = {3, -2, 1, 2, 1, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(r[i], reals[i]) << i;
    EXPECT_EQ(n[i], ints[i]) << i;
  }
  EXPECT_EQ(r[6], 0.0f);  // the whole arrays are zeroed first
  EXPECT_EQ(n[7], 0);
}

TEST(GETNUM, ReadsDegenerateItemsAsZero) {
  struct Case {
    std::string text;
    float real;
    int integer;
  };
  const std::vector<Case> cases = {
      {"-", -0.0f, 0}, {"E5", 0.0f, 0},
      {"12.", 12.0f, 12}, {"-.25", -0.25f, 0}, {"2E-0", 2.0f, 2}, {"007", 7.0f, 7},
      {"+5", 5.0f, 5},  {"+0.5", 0.5f, 0},     {"+1E+2", 100.0f, 1},  // a leading "+" is the number's sign
  };
  for (const auto& c : cases) {
    const Item item = Read_Item(c.text);
    EXPECT_FALSE(ST::String_Tools_Error_Flag) << c.text;
    ASSERT_EQ(item.count, 1) << c.text;
    EXPECT_FLOAT_EQ(item.real, c.real) << c.text;
    EXPECT_EQ(std::signbit(item.real), std::signbit(c.real)) << c.text;
    EXPECT_EQ(item.integer, c.integer) << c.text;
  }
}

TEST(GETNUM, RejectsWhatIsNotANumberAndKeepsTheItemsBefore) {
  struct Case {
    std::string text;
    const char* message;
    int count;
  };
  const std::vector<Case> cases = {
      {"12 3X 4", Not_A_Number, 1},
      {"++5", Not_A_Number, 0},
      {"5+", Not_A_Number, 0},
      {"1,2", Not_A_Number, 0},
      {"1\t2", Not_A_Number, 0},
      {"90\r", Not_A_Number, 0},
      {"1E5E+2", Not_A_Number, 0},  // "+" only right after the first E
      {"1-2", Bad_Digits, 0},
      {"1E5E2", Bad_Digits, 0},
      {"1E2.5", Bad_Digits, 0},
      {"4 1.2.3", Bad_Digits, 1},   // a second point is no number
      {"1..", Bad_Digits, 0},
      {"0.04167e", Bad_Digits, 0},  // an exponent letter without digits
      {"1E+", Bad_Digits, 0},
      {"E", Bad_Digits, 0},
  };
  for (const auto& c : cases) {
    float r[4];
    int n[4];
    int count = -1;
    ST::GETNUM(c.text, r, n, count);
    EXPECT_TRUE(ST::String_Tools_Error_Flag) << c.text;
    EXPECT_EQ(ST::String_Tools_Error_Message, c.message) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
    EXPECT_EQ(r[c.count], 0.0f) << c.text;
  }
}

TEST(GETNUM, BlankTextGivesNoItemsAndNoError) {
  float r[1] = {5.0f};
  int n[1] = {5};
  int count = -1;
  ST::GETNUM("    ", r, n, count);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(n[0], 0);
}

TEST(GETNUM, StopsAtTheExtentOfTheArrays) {
  std::vector<float> r(3);
  std::vector<int> n(2);  // the smaller array is the extent
  int count = 0;
  ST::GETNUM("1 2 3", r, n, count);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "Dimension of the arrays exceeded in GETNUM");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(r[1], 2.0f);
  EXPECT_EQ(r[2], 0.0f);
  ST::GETNUM("1 2", r, n, count);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(count, 2);
}

TEST(GETNUM, IntegerPartSaturatesBeyond32Bits) {
  struct Case {
    std::string text;
    int integer;
    float real;
  };
  const int max = std::numeric_limits<int>::max();
  const int min = std::numeric_limits<int>::min();
  const std::vector<Case> cases = {
      {"2147483647", max, 2147483647.0f},
      {"-2147483648", min, -2147483648.0f},
      {"123456789012", max, 123456789012.0f},
      {"-99999999999.5", min, -99999999999.5f},
      {"99999999999999999999999", max, 1e23f},
  };
  for (const auto& c : cases) {
    float r[1];
    int n[1];
    int count = 0;
    ST::GETNUM(c.text, r, n, count);
    ASSERT_EQ(count, 1) << c.text;
    EXPECT_EQ(n[0], c.integer) << c.text;
    EXPECT_NEAR(r[0], c.real, std::fabs(c.real) * 1e-6f) << c.text;
  }
}

// The exponent scales the mantissa in one rounding: each value is the float
// nearest to the number written (the mantissas are exact in single
// precision, so the compiler's rounding of the same literal is the truth).
TEST(GETNUM, ExponentsGiveTheNearestFloatAcrossTheWholeRange) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string text;
    float real;
  };
  const std::vector<Case> cases = {
      {"0.11E+39", 1.1e38f},  // below the largest float: no overflow
      {"-0.11E+39", -1.1e38f},
      {"0.34028235E+39", std::numeric_limits<float>::max()},
      {"3.5E+38", inf},  // beyond the range: not a number readers accept
      {"-3.5E+38", -inf},
      {"1E+999", inf},
      {"2.5E-2", 0.025f},  // single-precision scaling gave one unit less
      {"3E+13", 3e13f},
      {"7E-22", 7e-22f},
      {"3E-36", 3e-36f},
      {"1.5E-40", 1.5e-40f},  // subnormal
      {"1E-45", std::numeric_limits<float>::denorm_min()},
      {"0.5E-45", 0.0f},  // below half the smallest subnormal
      {"-1E-999", -0.0f},
  };
  for (const auto& c : cases) {
    const Item item = Read_Item(c.text);
    EXPECT_FALSE(ST::String_Tools_Error_Flag) << c.text;
    ASSERT_EQ(item.count, 1) << c.text;
    EXPECT_EQ(item.real, c.real) << c.text;  // exactly the nearest float
    EXPECT_EQ(std::signbit(item.real), std::signbit(c.real)) << c.text;
  }
  // A deviation below the normal range keeps its value as well.
  float v[1], d[1];
  int count = 0;
  ST::Parse_Values_Std("1.5E-40(2)", v, d, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(v[0], 1.5e-40f);
  EXPECT_EQ(d[0], 2e-41f);
}

TEST(ParseValuesStd, ReadsValuesWithDeviationsInUnitsOfTheLastDecimal) {
  struct Case {
    std::string text;
    std::vector<float> values, deviations;
  };
  const std::vector<Case> cases = {
      {"1.234(5) 2.5 3(1)", {1.234f, 2.5f, 3.0f}, {0.005f, 0.0f, 1.0f}},
      {"1234(5)", {1234.0f}, {5.0f}},
      {"12.(3)", {12.0f}, {3.0f}},
      {"-0.0123(45)", {-0.0123f}, {0.0045f}},
      {"1.5(2)xyz 7", {1.5f, 7.0f}, {0.2f, 0.0f}},  // the rest of a word after ")" is ignored
      {"  4.1(2) ! 5.0(1)", {4.1f}, {0.2f}},
      {"4.1(2) # 5.0(1)", {4.1f}, {0.2f}},
      {"! only a comment", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<float> v(4, 9.0f), d(4, 9.0f);
    int count = -1;
    ST::Parse_Values_Std(c.text, v, d, count);
    EXPECT_FALSE(ST::String_Tools_Error_Flag) << c.text << ": " << ST::String_Tools_Error_Message;
    ASSERT_EQ(count, static_cast<int>(c.values.size())) << c.text;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_FLOAT_EQ(v[i], c.values[i]) << c.text;
      EXPECT_FLOAT_EQ(d[i], c.deviations[i]) << c.text;
    }
    EXPECT_EQ(v[count], 0.0f);
    EXPECT_EQ(d[count], 0.0f);
  }
}

TEST(ParseValuesStd, ExponentScalesTheDeviationAfterTheMantissaDecimals) {
  struct Case {
    std::string text;
    float value, deviation;
  };
  const std::vector<Case> cases = {
      {"1.5E-2(2)", 0.015f, 0.002f},
      {"1.5e-2(2)", 0.015f, 0.002f},
      {"15E-2(2)", 0.15f, 0.02f},
      {"1.25E3(5)", 1250.0f, 50.0f},
      {"2.0E+1(3)", 20.0f, 3.0f},
  };
  for (const auto& c : cases) {
    float v[1], d[1];
    int count = 0;
    ST::Parse_Values_Std(c.text, v, d, count);
    ASSERT_EQ(count, 1) << c.text;
    EXPECT_FLOAT_EQ(v[0], c.value) << c.text;
    EXPECT_FLOAT_EQ(d[0], c.deviation) << c.text;
  }
}

// The deviation is its digits scaled by the decimals (and the exponent) of
// the value in one rounding: the nearest float of the decimal it stands for,
// whether the scale lies within ten powers of ten or beyond.
TEST(ParseValuesStd, DeviationsAreTheNearestFloatOfTheirDecimal) {
  const std::vector<long long> digits = {1, 2, 3, 7, 9, 12, 45, 99, 123, 997, 4096, 12345, 99999, 8388609};  // digits a float holds exactly
  for (long long n : digits) {
    for (int decimals = 0; decimals <= 16; ++decimals) {
      for (int exponent : {0, -3, 4, -12}) {
        std::string value = "1";
        if (decimals > 0) value += "." + std::string(static_cast<std::size_t>(decimals), '5');
        if (exponent != 0) value += "E" + std::to_string(exponent);
        const std::string word = value + "(" + std::to_string(n) + ")";
        const std::string decimal = std::to_string(n) + "e" + std::to_string(exponent - decimals);
        float expected = 0.0f;
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), expected);
        float v[1], d[1];
        int count = 0;
        ST::Parse_Values_Std(word, v, d, count);
        ASSERT_EQ(count, 1) << word;
        EXPECT_EQ(d[0], expected) << word;
      }
    }
  }
}

// One word read alone gives what Parse_Values_Std gives for it, bit for bit,
// and fails where it fails.
TEST(ParseValuesStd, OneWordReadsAsInTheLine) {
  const std::vector<std::string> words = {
      "0.11072(8)", "-0.0014(19)", "10.4521(3)", "104.762(2)", "90", "1", "0.5", "-.25(3)",
      "1.5E-2(2)",  "2.0e+1(3)",   "1.5E-40(2)", "3E+38(1)",   "12.(3)", "1234(5)", "1.2.3",
      "1.2(x)",     "(5)",         "1.2)",       "abc",        "1-2",    "1E5.0", "0.34028235E+39(1)",
      "7.25(1)xyz", "1.2()",       "1E",         "-",          ".",      "1.000000000001(1)"};
  for (const std::string& word : words) {
    float v[1] = {}, d[1] = {};
    int count = 0;
    ST::Parse_Values_Std(word, v, d, count);
    const bool whole = count == 1 && !ST::String_Tools_Error_Flag;
    float value = 9.0f, deviation = 9.0f;
    const bool read = ST::Read_Value_Std(word, value, deviation);
    ASSERT_EQ(read, whole) << word;
    if (!read) continue;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(v[0])) << word;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(deviation), std::bit_cast<std::uint32_t>(d[0])) << word;
  }
}

TEST(ParseValuesStd, ReportsBadWords) {
  struct Case {
    std::string text;
    const char* message;
    int count;
    float last_value;
  };
  const std::vector<Case> cases = {
      {"   ", "Blank line", 0, 0.0f},
      {"", "Blank line", 0, 0.0f},
      {"(5)", "Bad format", 0, 0.0f},
      {"1.2(x)", "Bad format", 1, 1.2f},
      {"1.2()", "Bad format", 1, 1.2f},
      {"abc", "Bad format", 0, 0.0f},
      {"2 1.2(3", "Wrong format using Standard values", 1, 2.0f},
      {"1.2)3(", "Wrong format using Standard values", 0, 0.0f},
      {"1.2)", "Wrong format using Standard values", 0, 0.0f},
      {"1 # 2 ! 3", "Bad format", 1, 1.0f},  // with a "!" the "#" is no comment
  };
  for (const auto& c : cases) {
    float v[3], d[3];
    int count = -1;
    ST::Parse_Values_Std(c.text, v, d, count);
    EXPECT_TRUE(ST::String_Tools_Error_Flag) << c.text;
    EXPECT_EQ(ST::String_Tools_Error_Message, c.message) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
    if (c.count > 0) {
      EXPECT_FLOAT_EQ(v[c.count - 1], c.last_value) << c.text;
      EXPECT_EQ(d[c.count - 1], 0.0f) << c.text;
    }
  }
}

TEST(ParseValuesStd, StopsAtTheExtentOfTheArrays) {
  float v[2], d[2];
  int count = 0;
  ST::Parse_Values_Std("1(1) 2(1) 3(1)", v, d, count);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "Dimension of the arrays exceeded in Parse_Values_Std");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(v[1], 2.0f);
}

TEST(SetNumStd, WritesValueAndDeviationInUnitsOfTheLastDigit) {
  struct Case {
    float value, deviation;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1.2345f, 0.0012f, " 1.2345(12)"},
      {0.5432f, 0.0195f, " 0.54(2)"},  // digits round to 20: one decimal fewer
      {-12.3456f, 0.034f, "-12.35(4)"},
      {152.0f, 3.0f, " 152(3)"},
      {5.0f, 1.0f, " 5.0(10)"},
      {7.25f, 0.0f, " 7.25000"},
      {-2.5f, 0.0f, "-2.5000"},
      {12345678.0f, 0.0f, " 0.12E+08"},
      {3.5f, 0.000001f, " 3.50000"},
      {0.0f, 0.01f, " 0.00000"},
      {100.0f, 19.95f, " 100(20)"},
      {2000000.0f, 1.0f, " 2000000.0"},  // more than a million times its deviation
      {1.0f, -0.0f, " 1.00000"},          // a negative zero is no negative deviation
  };
  ST::Reset_String_Tools_Error();
  for (const auto& c : cases) EXPECT_EQ(ST::SetNum_Std(c.value, c.deviation), c.text) << c.value;
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
}

// The words the number readers take: Parse_Values_Std reads as many values
// as Value_Words gives before a comment, GETNUM as many items as it gives in
// the whole text.
TEST(ValueWords, AreTheWordsTheNumberReadersRead) {
  struct Case {
    const char* text;
    bool before_comment;
    std::vector<std::string_view> words;
  };
  const Case cases[] = {
      {"0.5  0.25(3) ! 7 8", true, {"0.5", "0.25(3)"}},
      {"1 2 # 3", true, {"1", "2"}},
      {"1 ! 2 # 3", true, {"1"}},
      {"  1   2  ", false, {"1", "2"}},
      {"", true, {}},
      {"! 1 2", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ST::Value_Words(c.text, c.before_comment), c.words);
    std::vector<float> values(8), deviations(8);
    std::vector<int> integers(8);
    int count = -1;
    if (c.before_comment) {
      ST::Parse_Values_Std(c.text, values, deviations, count);
    } else {
      ST::GETNUM(c.text, values, integers, count);
    }
    EXPECT_EQ(static_cast<std::size_t>(count), c.words.size());
  }
}

TEST(SetNumStd, NegativeDeviationGivesBlankTextAndTheError) {
  ST::Reset_String_Tools_Error();
  EXPECT_EQ(ST::SetNum_Std(5.0f, -0.1f), "");
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message,
            "A negative standard deviation was passed on SetNum_Std procedure!");
  // A good call does not clear the state.
  EXPECT_EQ(ST::SetNum_Std(1.2345f, 0.0012f), " 1.2345(12)");
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
}

TEST(SetNumStd, NonFiniteValuesAreWrittenAloneWhateverTheDeviation) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value, deviation;
    std::string text;
  };
  const std::vector<Case> cases = {
      {nan, 0.0f, " NaN"}, {inf, 0.0f, " INF"},  {-inf, 0.0f, " INF"},
      {nan, 0.5f, " NaN"}, {inf, 0.5f, " INF"},  {-inf, 2.0f, " INF"},
      {1.5f, inf, " 1.50000"}, {1.5f, nan, " 1.50000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ST::SetNum_Std(c.value, c.deviation), c.text) << c.value << " " << c.deviation;
}

TEST(FormatRealField, FitsAsManyDecimalsAsTheWidthAllows) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int width;
    std::string text;
  };
  const std::vector<Case> cases = {
      {9.99f, 8, " 9.99000"},     {10.5f, 8, " 10.5000"},    {1234567.0f, 8, "1234567."},
      {9999999.0f, 8, "9999999."}, {10000000.0f, 8, "0.10E+08"}, {-1234567.0f, 8, "-0.1E+07"},
      {-2.5f, 8, " -2.5000"},     {0.0f, 8, " 0.00000"},     {-0.0005f, 8, "-0.00050"},
      {std::nanf(""), 8, "     NaN"}, {-inf, 8, "     INF"}, {3.14159f, 12, " 3.141590118"},
  };
  for (const auto& c : cases) EXPECT_EQ(ST::Format_Real_Field(c.value, c.width), c.text) << c.value;
}

}  // namespace

// A word of the usual form, read from its parts, gives what the general
// route gives it, bit for bit: the route that reads "v(d)" with text after
// the ")" (passed over), and GETNUM for a word without an uncertainty.
// Whole parts of up to seven digits and more, decimals within and beyond
// the tabulated powers, uncertainties of many digits and none.
TEST(ParseValuesStd, TheUsualFormReadsAsTheGeneralRoute) {
  const std::string many_decimals = "0." + std::string(70, '3');
  const std::string many_whole = "1" + std::string(45, '7');
  // Decimals up to the last tabulated place (64) and past it, zeros among
  // them; whole parts of 7 and 8 digits before decimals.
  const std::string last_tabulated = "0." + std::string(63, '0') + "7";
  const std::string past_tabulated = "0." + std::string(64, '0') + "7";
  const std::vector<std::string> mantissas = {
      "0", "-0", "-0.0", ".5", "5.", "-.25", "0.11072", "10.4521", "104.762", "1234567", "12345678", "-16777217",
      "123456789012", "0.1234567890123", "99999999.99999999", "0.000000000000000000000000000000000000001",
      many_decimals, many_whole, "3" + std::string(40, '0') + ".5", "100.00100", "-0.0000", "9999999.99",
      "-12345678.0503", last_tabulated, past_tabulated, "0." + std::string(64, '9'), "1." + std::string(66, '1')};
  const std::vector<std::string> deviations = {"(0)", "(8)", "(19)", "(1234567)", "(12345678)", "(00012)",
                                               "(99999999999999999999)", "(" + std::string(50, '9') + ")"};
  const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  for (const std::string& mantissa : mantissas) {
    float value = 0.0f, deviation = 9.0f;
    ASSERT_TRUE(ST::Read_Value_Std(mantissa, value, deviation)) << mantissa;
    float reals[1] = {};
    int integers[1] = {}, count = 0;
    ST::GETNUM(mantissa, reals, integers, count);
    ASSERT_EQ(count, 1) << mantissa;
    EXPECT_EQ(bits(value), bits(reals[0])) << mantissa;
    EXPECT_EQ(bits(deviation), bits(0.0f)) << mantissa;
    for (const std::string& uncertainty : deviations) {
      const std::string word = mantissa + uncertainty;
      float v = 0.0f, d = 0.0f, general_v = 1.0f, general_d = 1.0f;
      ASSERT_TRUE(ST::Read_Value_Std(word, v, d)) << word;
      ASSERT_TRUE(ST::Read_Value_Std(word + "x", general_v, general_d)) << word;
      EXPECT_EQ(bits(v), bits(general_v)) << word;
      EXPECT_EQ(bits(d), bits(general_d)) << word;
    }
  }
}
