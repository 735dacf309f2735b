// Numbers as files write them, and the fractions they stand for.
#include "text/written_number.h"

#include <algorithm>
#include <array>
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

// Integers below 2^53 and the powers of ten up to 10^22 are doubles
// exactly.
constexpr std::int64_t Exact_Digits = std::int64_t{1} << 53;
constexpr int Exact_Powers = 22;
constexpr auto Powers_Of_Ten = [] {
  std::array<double, Exact_Powers + 1> p{};
  double v = 1.0;
  for (double& x : p) {
    x = v;
    v *= 10.0;
  }
  return p;
}();

// 10^e as pow gives it: within the exact powers their quotient or the
// power itself, the nearest double either way.
double ten_to(long long e) {
  if (e >= -Exact_Powers && e <= Exact_Powers)
    return e >= 0 ? Powers_Of_Ten[static_cast<std::size_t>(e)] : 1.0 / Powers_Of_Ten[static_cast<std::size_t>(-e)];
  return std::pow(10.0, static_cast<double>(e));
}

// The powers of ten up to 10^18, the most 64 bits hold.
constexpr const auto& Integer_Powers = Integer_Powers_Of_Ten;

Wide power_of_ten(int e) {
  if (e <= Most_Digits) return Integer_Powers[static_cast<std::size_t>(e)];
  Wide p = Integer_Powers.back();
  for (int i = Most_Digits; i < e; ++i) p *= 10;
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

// The search of Standing_Fraction in integers of type T, S and U the powers
// of ten of the written places: the candidates p/q of each denominator q
// tried are the two whose scaled values lie next to the written value, and
// the nearest that fits is kept.
template <class T>
class Fraction_Search {
 public:
  Fraction_Search(const Written_Number& number, const Fraction& scale, T S, T U)
      : W_(static_cast<T>(number.Digits)), a_(scale.Numerator), b_(scale.Denominator), S_(S), U_(U),
        whole_(number.Whole), negative_(number.Negative) {}

  // Tries the two candidates of denominator q. Of two as near, the one
  // tried first stays unless the other's key is smaller (the key is q, or
  // the denominator of the candidate in lowest terms with reduced_key).
  void Try(T q, bool reduced_key) {
    // The written value is W U / S exactly, the scale a / b; for p/q,
    // D = p a S - W U q b is the distance of p a / (q b) from the written
    // value in units of 1 / (q b S), and a unit of the last decimal is q b U
    // of those units.
    const T scaled = W_ * U_ * q * b_;  // p a S compared with it
    const T per = a_ * S_;
    T low = scaled / per;  // floor(scaled / per)
    if (scaled % per != 0 && scaled < 0) --low;
    const T unit = q * b_ * U_;
    for (const T p : {low, low + 1}) {
      const T d = p * per - scaled;
      const T distance = d < 0 ? -d : d;
      bool fits = d == 0;
      if (!whole_ && !fits) {
        const bool rounds = 2 * distance <= unit;
        const bool truncates = negative_ ? (d <= 0 && -d < unit) : (d >= 0 && d < unit);
        fits = rounds || truncates;
      }
      if (!fits) continue;
      const std::int64_t numerator = static_cast<std::int64_t>(p);
      const std::int64_t g = std::gcd(numerator < 0 ? -numerator : numerator, static_cast<std::int64_t>(q));
      const T key = reduced_key ? q / g : q;
      // Nearer: distance / (q b) below best_distance / (best_q b); S cancels.
      const T here = distance * best_qb_, there = best_distance_ * (q * b_);
      if (best_ && (here > there || (here == there && key >= best_key_))) continue;
      best_ = Fraction{numerator / g, static_cast<std::int64_t>(q) / g};
      best_distance_ = distance;
      best_qb_ = q * b_;
      best_key_ = key;
    }
  }
  // True when an exact match was found with a key of at most q: no
  // denominator from q on can then win.
  bool Settled(T q) const { return best_ && best_distance_ == 0 && q >= best_key_; }
  const std::optional<Fraction>& Best() const { return best_; }

 private:
  T W_, a_, b_, S_, U_;
  bool whole_, negative_;
  std::optional<Fraction> best_;
  T best_distance_ = 0, best_qb_ = 1, best_key_ = 1;
};

// Lists that hold every divisor of each of their tops: the denominators
// dividing 48, and with them those dividing 10. Every fraction p/q of such
// a list is a multiple of 1 / t for a top t that q divides; of those on one
// side of the written value, the nearest is next to it on the grid of 1 / t
// (scaled alike), and a farther one fits only if the nearer one does (the
// values that fit make one interval around the written value). So the
// candidates of the tops alone hold the nearest fraction that fits. Two as
// near lie on either side, next to each other on one grid or each on its
// own, and then have different denominators in lowest terms (two next to
// each other on a grid of 1 / 48 or 1 / 10 have, one of their numerators
// being odd; two with denominator 1 or 2 have the written value halfway, a
// fraction itself): the smaller wins, as it is met first in the full
// search, denominators rising.
constexpr std::array<int, 1> Translation_Tops = {48};
constexpr std::array<int, 2> Occupancy_Tops = {10, 48};

std::span<const int> grid_tops(std::span<const int> denominators) {
  const auto same = [denominators](std::span<const int> list) {
    return (denominators.data() == list.data() && denominators.size() == list.size()) ||
           std::equal(denominators.begin(), denominators.end(), list.begin(), list.end());
  };
  if (same(Translation_Denominators)) return Translation_Tops;
  if (same(Occupancy_Denominators)) return Occupancy_Tops;
  return {};
}

template <class T>
std::optional<Fraction> nearest_fraction(const Written_Number& number, std::span<const int> denominators,
                                         const Fraction& scale, T S, T U) {
  Fraction_Search<T> search(number, scale, S, U);
  if (const std::span<const int> tops = grid_tops(denominators); !tops.empty()) {
    for (const int top : tops) search.Try(top, true);
    return search.Best();
  }
  for (const int denominator : denominators) {
    if (denominator < 1 || denominator > Largest_Denominator) continue;
    // Past an exact match only a smaller denominator could win.
    if (search.Settled(denominator)) continue;
    search.Try(denominator, false);
  }
  return search.Best();
}

}  // namespace

double Written_Number::half_unit_of(int decimals) { return 0.5 * ten_to(-static_cast<long long>(decimals)); }

namespace {

// The digits of a mantissa as a Written_Number holds them, fed one by one.
struct Mantissa_Digits {
  std::int64_t digits = 0;
  int significant = 0, decimals = 0, dropped = 0, count = 0;
  bool point = false;

  void add(char c) {
    ++count;
    if (point) ++decimals;
    if (significant == 0 && c == '0') return;
    if (significant < Most_Digits) {
      digits = digits * 10 + (c - '0');
      ++significant;
    } else {
      ++dropped;  // a digit beyond those kept: the number is taken to the last kept one
    }
  }
};

// The number of a mantissa of digits (its text without the sign), its
// exponent and the digits of its standard uncertainty (none without one):
// nothing when those digits are no integer or the mantissa does not read.
std::optional<Written_Number> finish_number(Written_Number n, const Mantissa_Digits& m, long long exponent,
                                            bool has_exponent, std::optional<std::string_view> deviation,
                                            std::string_view mantissa) {
  if (deviation) {
    std::int64_t units = 0;
    if (!read_integer(*deviation, units)) return std::nullopt;
    n.Has_Deviation = true;
    n.Deviation = static_cast<double>(units) * ten_to(exponent - m.decimals);
  }
  // The value, rounded once from the text.
  const long long places = static_cast<long long>(m.decimals) - m.dropped - exponent;
  double value = 0.0;
  if (m.dropped == 0 && m.digits < Exact_Digits && places >= -Exact_Powers && places <= Exact_Powers) {
    // Digits and power of ten both exact doubles: one product or quotient
    // rounds the value as the text gives it.
    value = places >= 0 ? static_cast<double>(m.digits) / Powers_Of_Ten[static_cast<std::size_t>(places)]
                        : static_cast<double>(m.digits) * Powers_Of_Ten[static_cast<std::size_t>(-places)];
  } else {
    // from_chars reads no "+": the sign stands before the mantissa.
    const char* first = mantissa.data();
    const char* last = mantissa.data() + mantissa.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (end != last || (error != std::errc{} && error != std::errc::result_out_of_range)) return std::nullopt;
    if (error == std::errc::result_out_of_range) value = std::strtod(std::string(first, last).c_str(), nullptr);
  }
  n.Value = n.Negative ? -value : value;
  n.Whole = !m.point && !has_exponent;
  n.Decimals = static_cast<int>(std::clamp(places, -100000LL, 100000LL));
  n.Digits = n.Negative ? -m.digits : m.digits;
  return n;
}

}  // namespace

std::optional<Written_Number> Read_Written_Number(std::string_view text) {
  const std::string_view t = TNVL_Text::trim(text);
  Written_Number n;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    n.Negative = t[i] == '-';
    ++i;
  }
  // A second sign makes no decimal; a fraction text reads its numerator
  // with the sign ("+-0/2" is 0).
  if (i < t.size() && t[i] == '-') {
    const std::size_t slash = t.find('/');
    return slash == std::string_view::npos ? std::nullopt : read_fraction(t, slash);
  }
  const std::size_t mantissa_begin = i;
  Mantissa_Digits m;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.' && !m.point) {
      m.point = true;
      continue;
    }
    if (!is_digit(c)) break;
    m.add(c);
  }
  if (m.count == 0) return std::nullopt;
  // A fraction text: its whole numerator read, the first "/" after it (a
  // "/" anywhere else makes no number).
  if (i < t.size() && t[i] == '/' && !m.point) return read_fraction(t, i);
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
  std::optional<std::string_view> deviation;
  if (i < t.size()) {
    // A standard uncertainty: "(digits)" and nothing after it.
    if (t[i] != '(' || t.back() != ')' || t.size() - i < 3) return std::nullopt;
    deviation = t.substr(i + 1, t.size() - i - 2);
  }
  return finish_number(n, m, exponent, has_exponent, deviation,
                       t.substr(mantissa_begin, number_end - mantissa_begin));
}

std::optional<Written_Number> Plain_Written_Number(const Plain_Number_Parts& parts) {
  Written_Number n;
  n.Negative = parts.Negative;
  const std::size_t places = parts.Decimals.size();
  // Up to 15 digits and 18 of the uncertainty: every digit is kept and the
  // digits are an exact double, the uncertainty an integer of 64 bits, as
  // the general route below finds them.
  if (parts.Whole.size() + places <= 15 && parts.Deviation.size() <= 18) {
    const auto digits = static_cast<std::int64_t>(parts.Digits);
    if (!parts.Deviation.empty()) {
      n.Has_Deviation = true;
      n.Deviation = static_cast<double>(static_cast<std::int64_t>(parts.Units)) * ten_to(-static_cast<long long>(places));
    }
    n.Value = static_cast<double>(digits) / Powers_Of_Ten[places];
    if (n.Negative) n.Value = -n.Value;
    n.Whole = !parts.Point;
    n.Decimals = static_cast<int>(places);
    n.Digits = n.Negative ? -digits : digits;
    return n;
  }
  Mantissa_Digits m;
  for (const char c : parts.Whole) m.add(c);
  m.point = parts.Point;
  for (const char c : parts.Decimals) m.add(c);
  return finish_number(n, m, 0, false,
                       parts.Deviation.empty() ? std::nullopt : std::optional<std::string_view>(parts.Deviation),
                       parts.Mantissa);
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
  const int up = std::max(places, 0), down = std::max(-places, 0);  // down is at most 18
  // S and U as doubles: the exact powers from the table, a larger S converted.
  const double S = up <= Exact_Powers ? Powers_Of_Ten[static_cast<std::size_t>(up)]
                                      : static_cast<double>(power_of_ten(up));
  const double U = Powers_Of_Ten[static_cast<std::size_t>(down)];
  // Most numbers are worked in 64 bits: when every product the search forms
  // (below 4 (|W| + 1) U q b + 4 a S q b for the largest denominator q) stays
  // below 2^62 the two widths give the same fractions.
  int largest = 1;
  for (const int denominator : denominators)
    if (denominator >= 1 && denominator <= Largest_Denominator) largest = std::max(largest, denominator);
  const double reach = static_cast<double>(largest) * static_cast<double>(scale.Denominator);
  const double bound = 4.0 * reach *
                       ((std::fabs(static_cast<double>(number.Digits)) + 1.0) * U +
                        static_cast<double>(scale.Numerator) * S);
  // (below 2^62, S is below 2^60: at most 10^18)
  if (bound < 0x1p62)
    return nearest_fraction<std::int64_t>(number, denominators, scale, Integer_Powers[static_cast<std::size_t>(up)],
                                          Integer_Powers[static_cast<std::size_t>(down)]);
  return nearest_fraction<Wide>(number, denominators, scale, power_of_ten(up), power_of_ten(down));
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
