// Numbers as files write them: the value a text gives together with what
// its digits say of it (how many decimals, whether it was a whole number, a
// fraction text or carried a standard uncertainty), and the one rule that
// says which fraction such a number stands for.
//
// A decimal written to d places stands for the fraction, among stated
// denominators, whose rounding or truncation to d places gives the written
// digits (0.33 and 0.333 stand for 1/3, 0.17 for 1/6, 0.04167 for 1/24);
// when several do, the one nearest the written value, an equal distance
// going to the smaller denominator. A number that stands for no such
// fraction is held as written, and may lie half a unit of its last decimal
// from what it means. A whole number ("1", "-2") and a fraction text
// ("1/3") are exact.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace TNVL_String_Tools {

// 10^k for k = 0..18: the powers of ten a signed 64-bit integer holds.
inline constexpr std::array<std::int64_t, 19> Integer_Powers_Of_Ten = [] {
  std::array<std::int64_t, 19> p{};
  std::int64_t v = 1;
  for (std::int64_t& x : p) {
    x = v;
    v = v <= INT64_MAX / 10 ? v * 10 : v;
  }
  return p;
}();

// A number as written. Value is the text's value; Digits and Decimals hold
// the written digits exactly (Value = Digits x 10^-Decimals, Decimals
// counting the places of the mantissa less the exponent: "0.125" 125 and 3,
// "1.5E-2" 15 and 3, "15E2" 15 and -2). Digits beyond 18 significant ones
// are dropped (the number is then taken as written to 18 digits).
struct Written_Number {
  double Value = 0.0;
  std::int64_t Digits = 0;
  int Decimals = 0;
  bool Negative = false;       // written with "-" (also "-0.00")
  bool Whole = false;          // no point and no exponent: "1", "+2", "-3"
  bool Has_Deviation = false;  // a standard uncertainty in parentheses: "0.67(1)"
  double Deviation = 0.0;      // that uncertainty in the units of Value
  bool Is_Fraction = false;    // a fraction text "n/m" ("1/3", "-1/4", "+2/3")
  std::int64_t Numerator = 0;  // of a fraction text, as written
  std::int64_t Denominator = 1;

  // Whether the text gives the value exactly: a whole number or a fraction text.
  bool Exact() const { return Whole || Is_Fraction; }
  // Half a unit of the last written decimal: how far the written value may
  // lie from the one it was rounded from; 0 for an exact number. (Up to 18
  // places the power of ten is the double of the integer one.)
  double Half_Unit() const {
    if (Exact()) return 0.0;
    if (Decimals >= 0 && Decimals < static_cast<int>(Integer_Powers_Of_Ten.size()))
      return 0.5 * (1.0 / static_cast<double>(Integer_Powers_Of_Ten[static_cast<std::size_t>(Decimals)]));
    return half_unit_of(Decimals);
  }

 private:
  static double half_unit_of(int decimals);
};

// The number a text writes, blanks around it ignored: [+-]digits[.digits]
// [(E|e)[+-]digits][(digits)], at least one digit in the mantissa and in an
// exponent ("0.5", "+0.5", ".5", "5.", "1.5E-2", "0.3333(2)"), or a fraction
// text [+-]digits/digits with a denominator above 0. Nothing for any other
// text: "", ".", "+", "0.04167e", "1e+", "1/0", "0.5x", "1(2".
std::optional<Written_Number> Read_Written_Number(std::string_view text);

// The parts of a number in the form most files write, [-]digits[.digits]
// with at least one digit, and "(digits)" after it for a standard
// uncertainty: the values of a structure file are found in it once, and
// read from the parts (Plain_Written_Number here, Plain_Value_Std of the
// string tools) with the results of the general readers. The digits are
// read as they are found: each is looked at once. Plain_Number_Of sets
// every field, which a record made for it leaves unset.
struct Plain_Number_Parts {
  bool Negative;
  bool Point;                       // a "." in the mantissa ("5." has one)
  std::string_view Mantissa;        // the digits and the point, without the sign
  std::string_view Whole;           // the digits before the point
  std::string_view Decimals;        // the digits after it
  std::string_view Deviation;       // the digits in parentheses; empty without
  float Sum;                        // the mantissa's digits summed as GETNUM sums them
  std::uint64_t Digits;             // the mantissa's digits as one integer (up to 19 of them)
  std::uint64_t Units;              // the uncertainty's digits as one integer (up to 19 of them)
};

// The parts of a text of that form exactly (no blanks, no "+"); false for
// any other text. (With the digit sums of the string tools, which it forms.)
bool Plain_Number_Of(std::string_view text, Plain_Number_Parts& parts);

// Read_Written_Number of the text the parts were found in.
std::optional<Written_Number> Plain_Written_Number(const Plain_Number_Parts& parts);

// A fraction Numerator / Denominator, Denominator > 0, in lowest terms.
struct Fraction {
  std::int64_t Numerator = 0;
  std::int64_t Denominator = 1;
  double Value() const { return static_cast<double>(Numerator) / static_cast<double>(Denominator); }
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The crystallographic denominators: those dividing 48 (translations and
// coordinates), and for occupancies those and 5 and 10.
inline constexpr std::array<int, 10> Translation_Denominators = {1, 2, 3, 4, 6, 8, 12, 16, 24, 48};
inline constexpr std::array<int, 12> Occupancy_Denominators = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 24, 48};

// The fraction the number stands for, with one of the denominators given
// (each between 1 and 10^6): the nearest to the written value among those
// whose rounding (half a unit either way, both ends included) or truncation
// toward zero to the written places gives the written digits, a tie to the
// smaller denominator; an exact match always wins. A whole number stands
// only for itself (n/1, with any denominators), a fraction text for itself
// whatever the denominators (it is exact as written). Nothing when no
// fraction fits, or for a value beyond 10^12. The standard uncertainty
// plays no part: whether a refined number stands for a fraction is the
// caller's choice.
//
// With a scale (a fraction between 1e-6 and 1e6, by default 1), the number
// is written as a fraction p/q times the scale (an occupancy weighted by its
// site's share of the cell): the fraction p/q returned is one whose product
// with the scale rounds or truncates to the written digits, the nearest
// such product to the written value.
std::optional<Fraction> Standing_Fraction(const Written_Number& number, std::span<const int> denominators,
                                          const Fraction& scale = Fraction{1, 1});

// The value the number stands for: its fraction times the scale
// (Standing_Fraction), else its written value.
double Standing_Value(const Written_Number& number, std::span<const int> denominators,
                      const Fraction& scale = Fraction{1, 1});

// How far the written value may lie from the value it stands for: its
// distance from the fraction times the scale it stands for, else half a
// unit of its last decimal; 0 for an exact number.
double Allowance(const Written_Number& number, std::span<const int> denominators,
                 const Fraction& scale = Fraction{1, 1});

// Both at once, the fraction searched once.
struct Standing_Number {
  double Value = 0.0;
  double Allowance = 0.0;
};
Standing_Number Read_Standing_Number(const Written_Number& number, std::span<const int> denominators,
                                     const Fraction& scale = Fraction{1, 1});

}  // namespace TNVL_String_Tools
