// Numbers as files write them, and the fractions they stand for.
#include "text/written_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <system_error>

#include "text/fixed_text.h"

namespace TNVL_String_Tools {

namespace {

using TNVL_Text::is_digit;
using Wide = __int128;

constexpr int Most_Digits = 18;
constexpr double Largest_Standing = 1.0e12;
constexpr int Largest_Denominator = 1000000;

Wide power_of_ten(int e) {
  Wide p = 1;
  for (int i = 0; i < e; ++i) p *= 10;
  return p;
}

// The text as an unsigned integer without sign or point; false when it is
// empty, a character is no digit or the value overflows.
bool read_integer(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

std::optional<Written_Number> read_fraction(std::string_view t, std::size_t slash) {
  Written_Number n;
  std::string_view top = t.substr(0, slash);
  if (!top.empty() && (top.front() == '+' || top.front() == '-')) {
    n.Negative = top.front() == '-';
    top.remove_prefix(1);
  }
  std::int64_t numerator = 0, denominator = 0;
  if (!read_integer(top, numerator) || !read_integer(t.substr(slash + 1), denominator) || denominator == 0)
    return std::nullopt;
  n.Is_Fraction = true;
  n.Numerator = n.Negative ? -numerator : numerator;
  n.Denominator = denominator;
  n.Value = static_cast<double>(n.Numerator) / static_cast<double>(denominator);
  return n;
}

// The fraction scaled to the written value: the search of Standing_Fraction
// in integers of type T, S and U the powers of ten of its places.
template <class T>
std::optional<Fraction> nearest_fraction(const Written_Number& number, std::span<const int> denominators,
                                         const Fraction& scale, T S, T U) {
  // The written value is W U / S exactly, the scale a / b; for p/q,
  // D = p a S - W U q b is the distance of p a / (q b) from the written
  // value in units of 1 / (q b S), and a unit of the last decimal is q b U
  // of those units.
  const T W = static_cast<T>(number.Digits);
  const T a = scale.Numerator, b = scale.Denominator;
  std::optional<Fraction> best;
  T best_distance = 0, best_qb = 1, best_q = 1;
  for (const int denominator : denominators) {
    if (denominator < 1 || denominator > Largest_Denominator) continue;
    const T q = denominator;
    // Past an exact match only a smaller denominator could win.
    if (best && best_distance == 0 && q >= best_q) continue;
    const T scaled = W * U * q * b;  // p a S compared with it
    const T per = a * S;
    T low = scaled / per;  // floor(scaled / per)
    if (scaled % per != 0 && scaled < 0) --low;
    for (const T p : {low, low + 1}) {
      const T d = p * per - scaled;
      const T unit = q * b * U;
      const T distance = d < 0 ? -d : d;
      bool fits = d == 0;
      if (!number.Whole && !fits) {
        const bool rounds = 2 * distance <= unit;
        const bool truncates = number.Negative ? (d <= 0 && -d < unit) : (d >= 0 && d < unit);
        fits = rounds || truncates;
      }
      if (!fits) continue;
      // Nearer: distance / (q b) below best_distance / (best_q b); S cancels.
      const T here = distance * best_qb, there = best_distance * (q * b);
      if (best && (here > there || (here == there && q >= best_q))) continue;
      const std::int64_t numerator = static_cast<std::int64_t>(p);
      const std::int64_t g = std::gcd(numerator < 0 ? -numerator : numerator, static_cast<std::int64_t>(q));
      best = Fraction{numerator / g, static_cast<std::int64_t>(q) / g};
      best_distance = distance;
      best_qb = q * b;
      best_q = q;
    }
  }
  return best;
}

}  // namespace

double Written_Number::Half_Unit() const {
  if (Exact()) return 0.0;
  return 0.5 * std::pow(10.0, -static_cast<double>(Decimals));
}

std::optional<Written_Number> Read_Written_Number(std::string_view text) {
  const std::string_view t = TNVL_Text::trim(text);
  if (const std::size_t slash = t.find('/'); slash != std::string_view::npos) return read_fraction(t, slash);
  Written_Number n;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    n.Negative = t[i] == '-';
    ++i;
  }
  const std::size_t mantissa_begin = i;
  std::int64_t digits = 0;
  int significant = 0, decimals = 0, dropped = 0, count = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    ++count;
    if (point) ++decimals;
    if (significant == 0 && c == '0') continue;
    if (significant < Most_Digits) {
      digits = digits * 10 + (c - '0');
      ++significant;
    } else {
      ++dropped;  // a digit beyond those kept: the number is taken to the last kept one
    }
  }
  if (count == 0) return std::nullopt;
  long long exponent = 0;
  bool has_exponent = false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    has_exponent = true;
    ++i;
    bool negative_exponent = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative_exponent = t[i++] == '-';
    const std::size_t exponent_begin = i;
    while (i < t.size() && is_digit(t[i])) {
      exponent = std::min(exponent * 10 + (t[i] - '0'), 100000LL);
      ++i;
    }
    if (i == exponent_begin) return std::nullopt;
    if (negative_exponent) exponent = -exponent;
  }
  const std::size_t number_end = i;
  if (i < t.size()) {
    // A standard uncertainty: "(digits)" and nothing after it.
    if (t[i] != '(' || t.back() != ')' || t.size() - i < 3) return std::nullopt;
    std::int64_t deviation = 0;
    if (!read_integer(t.substr(i + 1, t.size() - i - 2), deviation)) return std::nullopt;
    n.Has_Deviation = true;
    n.Deviation = static_cast<double>(deviation) * std::pow(10.0, static_cast<double>(exponent - decimals));
  }
  // The value, rounded once from the text (from_chars reads no "+").
  const std::string number(t.substr(mantissa_begin, number_end - mantissa_begin));
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (end != number.data() + number.size() || (error != std::errc{} && error != std::errc::result_out_of_range))
    return std::nullopt;
  if (error == std::errc::result_out_of_range) value = std::strtod(number.c_str(), nullptr);
  n.Value = n.Negative ? -value : value;
  n.Whole = !point && !has_exponent;
  const long long places = static_cast<long long>(decimals) - dropped - exponent;
  n.Decimals = static_cast<int>(std::clamp(places, -100000LL, 100000LL));
  n.Digits = n.Negative ? -digits : digits;
  return n;
}

std::optional<Fraction> Standing_Fraction(const Written_Number& number, std::span<const int> denominators,
                                          const Fraction& scale) {
  if (scale.Numerator < 1 || scale.Numerator > Largest_Denominator || scale.Denominator < 1 ||
      scale.Denominator > Largest_Denominator)
    return std::nullopt;
  if (number.Is_Fraction) {
    // Exact as written: the written value over the scale.
    const Wide top = static_cast<Wide>(number.Numerator) * scale.Denominator;
    const Wide bottom = static_cast<Wide>(number.Denominator) * scale.Numerator;
    const std::int64_t g = std::gcd(static_cast<std::int64_t>(top < 0 ? -top : top), static_cast<std::int64_t>(bottom));
    return Fraction{static_cast<std::int64_t>(top) / g, static_cast<std::int64_t>(bottom) / g};
  }
  if (!std::isfinite(number.Value) || std::fabs(number.Value) > Largest_Standing) return std::nullopt;
  // Far below any denominator's reach, or with a last digit of more than
  // 10^18 units ("0.e862891"), only 0 itself stands for a fraction.
  if (number.Decimals > 2 * Most_Digits || number.Decimals < -Most_Digits)
    return number.Digits == 0 ? std::optional<Fraction>(Fraction{0, 1}) : std::nullopt;
  const int places = number.Decimals;
  const Wide S = power_of_ten(std::max(places, 0));
  const Wide U = power_of_ten(std::max(-places, 0));
  // Most numbers are worked in 64 bits: when every product the search forms
  // (below 4 (|W| + 1) U q b + 4 a S q b for the largest denominator q) stays
  // below 2^62 the two widths give the same fractions.
  int largest = 1;
  for (const int denominator : denominators)
    if (denominator >= 1 && denominator <= Largest_Denominator) largest = std::max(largest, denominator);
  const double reach = static_cast<double>(largest) * static_cast<double>(scale.Denominator);
  const double bound = 4.0 * reach *
                       ((std::fabs(static_cast<double>(number.Digits)) + 1.0) * static_cast<double>(U) +
                        static_cast<double>(scale.Numerator) * static_cast<double>(S));
  if (bound < 0x1p62)
    return nearest_fraction<std::int64_t>(number, denominators, scale, static_cast<std::int64_t>(S),
                                          static_cast<std::int64_t>(U));
  return nearest_fraction<Wide>(number, denominators, scale, S, U);
}

namespace {

// The fraction times the scale.
double scaled_value(const Fraction& f, const Fraction& scale) {
  return static_cast<double>(static_cast<Wide>(f.Numerator) * scale.Numerator) /
         static_cast<double>(static_cast<Wide>(f.Denominator) * scale.Denominator);
}

}  // namespace

Standing_Number Read_Standing_Number(const Written_Number& number, std::span<const int> denominators,
                                     const Fraction& scale) {
  const std::optional<Fraction> f = Standing_Fraction(number, denominators, scale);
  const double value = f ? scaled_value(*f, scale) : number.Value;
  if (number.Exact()) return {value, 0.0};
  return {value, f ? std::fabs(value - number.Value) : number.Half_Unit()};
}

double Standing_Value(const Written_Number& number, std::span<const int> denominators, const Fraction& scale) {
  return Read_Standing_Number(number, denominators, scale).Value;
}

double Allowance(const Written_Number& number, std::span<const int> denominators, const Fraction& scale) {
  if (number.Exact()) return 0.0;
  return Read_Standing_Number(number, denominators, scale).Allowance;
}

}  // namespace TNVL_String_Tools
