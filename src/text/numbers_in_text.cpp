// Numbers in text: GETNUM, values with standard deviations and their texts.
#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"
#include "text/written_number.h"

namespace TNVL_String_Tools {

namespace {

constexpr const char* Not_A_Number = "The variable cannot be computed as a number in GETNUM ";
constexpr const char* Bad_Digits = "Limits of digit variable exceeded in GETNUM";

using TNVL_Text::is_digit;

// 10^e (e >= 0) by repeated squaring in double precision, rounded to single.
constexpr float power_of_ten(long long e) {
  double result = 1.0;
  double base = 10.0;
  while (e > 0) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return static_cast<float>(result);
}

// The single-precision power of ten of a digit position; a negative power is
// the reciprocal of the positive one. The powers a number's digits can have
// are tabulated.
constexpr long long Power_Reach = 64;
constexpr auto Digit_Powers = [] {
  std::array<float, 2 * Power_Reach + 1> t{};
  for (long long q = -Power_Reach; q <= Power_Reach; ++q)
    t[static_cast<std::size_t>(q + Power_Reach)] = q >= 0 ? power_of_ten(q) : 1.0f / power_of_ten(-q);
  return t;
}();

float digit_power(long long p) {
  if (p >= -Power_Reach && p <= Power_Reach) return Digit_Powers[static_cast<std::size_t>(p + Power_Reach)];
  return p >= 0 ? power_of_ten(p) : 1.0f / power_of_ten(-p);
}

// value × 10^e rounded once to the nearest single-precision real. The
// double form of a float is exact, and so are its decimal digits (a float
// has at most 112 significant ones); moving their exponent by e and reading
// them back rounds only the product, never a factor or a partial result. A
// product beyond the single-precision range is infinite, one below half the
// smallest subnormal is zero, either with the sign of the value.
//
// For |e| <= 10 the power is itself a float, and the product or quotient of
// two floats formed in double precision and rounded to single is the
// correctly rounded result (53 >= 2 × 24 + 2 bits), the same as the decimal
// route gives; far from the ends of the range that route is taken.
float times_power_of_ten_by_digits(float value, long long e);

constexpr std::array<double, 11> Ten_Powers = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};

float times_power_of_ten(float value, long long e) {
  if (e == 0 || value == 0.0f || !std::isfinite(value)) return value;
  if (e >= -10 && e <= 10) {
    const double x = e > 0 ? static_cast<double>(value) * Ten_Powers[static_cast<std::size_t>(e)]
                           : static_cast<double>(value) / Ten_Powers[static_cast<std::size_t>(-e)];
    const double m = std::fabs(x);
    if (m >= 2.0 * static_cast<double>(FLT_MIN) && m <= 0.5 * static_cast<double>(FLT_MAX))
      return static_cast<float>(x);
  }
  return times_power_of_ten_by_digits(value, e);
}

// The decimal route of times_power_of_ten.
float times_power_of_ten_by_digits(float value, long long e) {
  constexpr int Exact_Digits = 112;
  char text[Exact_Digits + 40];
  char* const text_end = text + sizeof text;
  // [-]d.ddd…e±xx
  char* const digits_end =
      std::to_chars(text, text_end, static_cast<double>(value), std::chars_format::scientific, Exact_Digits).ptr;
  char* const mark = std::find(text, digits_end, 'e');
  long long exponent = 0;
  std::from_chars(mark + 2, digits_end, exponent);
  exponent = (mark[1] == '-' ? -exponent : exponent) + e;
  char* const end = std::to_chars(mark + 1, text_end, exponent).ptr;
  float result = 0.0f;
  if (std::from_chars(text, end, result).ec == std::errc::result_out_of_range)
    result = std::copysign(exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f, value);
  return result;
}

// The exponent letter in either case: GETNUM reads the text as upper case.
bool is_exponent_letter(char c) { return c == 'E' || c == 'e'; }

// Where a number's parts stand: the first "E" and the first "." (npos when
// there is none) and the exponent read after the "E" (0 without one).
struct Number_Shape {
  std::size_t first_e = std::string_view::npos;
  std::size_t dot = std::string_view::npos;
  long long exponent = 0;
};

// Converts one item of GETNUM (a word without blanks). False, with the
// error state set, when the item is not a number.
bool convert_item(std::string_view word, float& real, int& integer, Number_Shape* shape = nullptr) {
  // One pass finds the first "E", the first "." and any character that no
  // number holds.
  constexpr std::size_t None = std::string_view::npos;
  std::size_t first_e = None;
  std::size_t dot = None;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (is_digit(c) || c == '-') continue;
    if (c == '.') {
      if (dot == None) dot = i;
      continue;
    }
    if (is_exponent_letter(c)) {
      if (first_e == None) first_e = i;
      continue;
    }
    // A sign "+" leads the number or its exponent.
    if (c == '+' && (i == 0 || (first_e != None && i == first_e + 1))) continue;
    Set_String_Tools_Error(Not_A_Number);
    return false;
  }

  const bool negative = !word.empty() && word[0] == '-';
  const std::size_t start = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  const std::size_t mantissa_end = first_e == None ? word.size() : first_e;
  long long p = dot != None
                    ? static_cast<long long>(dot) - static_cast<long long>(start) - 1
                    : static_cast<long long>(mantissa_end) - static_cast<long long>(start) - 1;

  // The integer part is kept in 64 bits and saturates at 2^31, which still
  // negates into the 32-bit range.
  constexpr long long Integer_Cap = 2147483648LL;
  float sum = 0.0f;
  long long integer_part = 0;
  bool seen_dot = false;
  for (std::size_t i = start; i < mantissa_end; ++i) {
    char c = word[i];
    if (c == '.') {
      if (seen_dot) {  // "1.2.3" is no number
        Set_String_Tools_Error(Bad_Digits);
        return false;
      }
      seen_dot = true;
      continue;
    }
    if (!is_digit(c)) {
      Set_String_Tools_Error(Bad_Digits);
      return false;
    }
    int k = c - '0';
    if (k != 0) sum += static_cast<float>(k) * digit_power(p);
    if (p >= 0) integer_part = std::min(integer_part * 10 + k, Integer_Cap);
    --p;
  }

  long long exponent = 0;
  bool negative_exponent = false;
  if (first_e != None) {
    std::size_t j = first_e + 1;
    if (j < word.size() && (word[j] == '-' || word[j] == '+')) {
      negative_exponent = word[j] == '-';
      ++j;
    }
    // An exponent letter without digits ("0.04167e", "1E+") makes no number.
    if (j == word.size()) {
      Set_String_Tools_Error(Bad_Digits);
      return false;
    }
    for (; j < word.size(); ++j) {
      if (!is_digit(word[j])) {
        Set_String_Tools_Error(Bad_Digits);
        return false;
      }
      exponent = std::min(exponent * 10 + (word[j] - '0'), 100000LL);
    }
  }

  if (negative) {
    integer = static_cast<int>(-integer_part);
    sum = -sum;
  } else {
    integer = static_cast<int>(std::min<long long>(integer_part, std::numeric_limits<int>::max()));
  }
  // The exponent scales the sum in one rounding, so that a value within the
  // single-precision range reads as itself ("0.11E+39" is no overflow).
  real = times_power_of_ten(sum, negative_exponent ? -exponent : exponent);
  if (shape) *shape = {first_e, dot, negative_exponent ? -exponent : exponent};
  return true;
}

// The next blank-separated word of the text from position `at`, which then
// stands after it; empty at the end of the text.
std::string_view next_word(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  const std::size_t begin = at;
  while (at < text.size() && text[at] != ' ') ++at;
  return text.substr(begin, at - begin);
}

// The text of the values of a line read by Parse_Values_Std: what stands
// before its first "!" (else its first "#").
std::string_view before_comment(std::string_view text) {
  std::size_t comment = text.find('!');
  if (comment == std::string_view::npos) comment = text.find('#');
  return text.substr(0, comment);
}

// One number in a word without blanks, as GETNUM reads it: false when the
// word is empty or no number.
bool read_one_number(std::string_view word, float& value) {
  int integer = 0;
  return !word.empty() && convert_item(word, value, integer);
}

// How a word of Parse_Values_Std reads.
enum class Word_Read { Ok, Wrong_Format, Bad_Value, Bad_Deviation };

// The digits summed onto sum as the conversion sums them, the first of them
// at power p.
float digit_sum(std::string_view digits, long long p, float sum) {
  // Powers all within the table: taken from it in turn.
  if (p <= Power_Reach && p - static_cast<long long>(digits.size()) >= -Power_Reach - 1) {
    std::size_t at = static_cast<std::size_t>(p + Power_Reach);
    for (const char c : digits) {
      const int k = c - '0';
      if (k != 0) sum += static_cast<float>(k) * Digit_Powers[at];
      --at;
    }
    return sum;
  }
  for (const char c : digits) {
    const int k = c - '0';
    if (k != 0) sum += static_cast<float>(k) * digit_power(p);
    --p;
  }
  return sum;
}

// The same of digits of whole units (the last at power 0): up to seven of
// them each term and partial sum is an integer below 2^24, which a float
// holds exactly, and so is their sum.
float whole_digit_sum(std::string_view digits) {
  if (digits.size() > 7) return digit_sum(digits, static_cast<long long>(digits.size()) - 1, 0.0f);
  int units = 0;
  for (const char c : digits) units = units * 10 + (c - '0');
  return static_cast<float>(units);
}

// The terms digit_sum adds for the decimals within the table of powers:
// row d - 1 holds k x 10^-d for the digits k (0 for k = 0, which adds
// nothing to a sum that is never -0).
constexpr auto Decimal_Terms = [] {
  std::array<std::array<float, 10>, Power_Reach> t{};
  for (std::size_t d = 1; d <= static_cast<std::size_t>(Power_Reach); ++d)
    for (std::size_t k = 0; k < 10; ++k)
      t[d - 1][k] = static_cast<float>(k) * Digit_Powers[static_cast<std::size_t>(Power_Reach) - d];
  return t;
}();

// A character's digit, or 10 or more for one that is no digit.
unsigned digit_of(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

}  // namespace

bool Plain_Number_Of(std::string_view text, Plain_Number_Parts& parts) {
  const char* p = text.data();
  const char* const end = p + text.size();
  parts.Negative = p != end && *p == '-';
  if (parts.Negative) ++p;
  const char* const begin = p;
  std::uint64_t digits = 0;
  unsigned k = 0;
  for (; p != end && (k = digit_of(*p)) < 10; ++p) digits = digits * 10 + k;
  parts.Whole = std::string_view(begin, static_cast<std::size_t>(p - begin));
  // The sum whole_digit_sum and digit_sum form, digit by digit as found.
  float sum = parts.Whole.size() <= 7 ? static_cast<float>(digits) : whole_digit_sum(parts.Whole);
  parts.Point = p != end && *p == '.';
  const char* decimals = p;
  if (parts.Point) {
    decimals = ++p;
    const char* const reach = p + std::min<std::ptrdiff_t>(end - p, Power_Reach);
    for (std::size_t place = 0; p != reach && (k = digit_of(*p)) < 10; ++p, ++place) {
      digits = digits * 10 + k;
      sum += Decimal_Terms[place][k];
    }
    for (long long power = -(p - decimals) - 1; p != end && (k = digit_of(*p)) < 10; ++p, --power) {
      digits = digits * 10 + k;
      if (k != 0) sum += static_cast<float>(k) * digit_power(power);
    }
  }
  parts.Decimals = std::string_view(decimals, static_cast<std::size_t>(p - decimals));
  parts.Mantissa = std::string_view(begin, static_cast<std::size_t>(p - begin));
  parts.Sum = sum;
  parts.Digits = digits;
  parts.Deviation = {};
  parts.Units = 0;
  if (parts.Whole.empty() && parts.Decimals.empty()) return false;
  if (p == end) return true;
  if (*p != '(' || end[-1] != ')' || end - p < 3) return false;
  parts.Deviation = std::string_view(p + 1, static_cast<std::size_t>(end - p - 2));
  std::uint64_t units = 0;
  for (const char c : parts.Deviation) {
    if ((k = digit_of(c)) >= 10) return false;
    units = units * 10 + k;
  }
  parts.Units = units;
  return true;
}

void Plain_Value_Std(const Plain_Number_Parts& parts, float& value, float& deviation) {
  value = parts.Negative ? -parts.Sum : parts.Sum;
  deviation = 0.0f;
  if (parts.Deviation.empty()) return;
  const float units =
      parts.Deviation.size() <= 7 ? static_cast<float>(parts.Units) : whole_digit_sum(parts.Deviation);
  const std::size_t places = parts.Decimals.size();
  // Whole units from 1 to below 2^128 over at most 10^10, well within the
  // range: the quotient as times_power_of_ten forms it there.
  if (places <= 10 && units >= 1.0f && std::isfinite(units))
    deviation = static_cast<float>(static_cast<double>(units) / Ten_Powers[places]);
  else
    deviation = times_power_of_ten(units, -static_cast<long long>(places));
}

namespace {

// The value and deviation of one word without blanks: "v", or "v(d)" with
// anything after ")" ignored. With Bad_Deviation the value is read.
Word_Read read_value_std(std::string_view word, float& value, float& deviation) {
  constexpr std::size_t None = std::string_view::npos;
  // The usual form read from its parts.
  if (Plain_Number_Parts parts; Plain_Number_Of(word, parts)) {
    Plain_Value_Std(parts, value, deviation);
    return Word_Read::Ok;
  }
  value = 0.0f;
  deviation = 0.0f;
  std::size_t open = None, close = None;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '(' && open == None) open = i;
    if (word[i] == ')' && close == None) close = i;
  }
  int integer = 0;
  if (open == None && close == None)
    return !word.empty() && convert_item(word, value, integer) ? Word_Read::Ok : Word_Read::Bad_Value;
  if (open == None || close == None || close < open) return Word_Read::Wrong_Format;
  const std::string_view value_text = word.substr(0, open);
  const std::string_view deviation_text = word.substr(open + 1, close - open - 1);
  Number_Shape shape;
  if (value_text.empty() || !convert_item(value_text, value, integer, &shape)) return Word_Read::Bad_Value;
  float d = 0.0f;
  if (!read_one_number(deviation_text, d)) return Word_Read::Bad_Deviation;
  // The deviation counts units of the last decimal of the mantissa; an
  // exponent of the value scales it as well (1.5E-2(2) is 0.002).
  const std::size_t mantissa_end = shape.first_e == None ? value_text.size() : shape.first_e;
  const long long decimals =
      shape.dot != None && shape.dot < mantissa_end ? static_cast<long long>(mantissa_end - shape.dot - 1) : 0;
  deviation = times_power_of_ten(d, shape.exponent - decimals);
  return Word_Read::Ok;
}

}  // namespace

std::vector<std::string_view> Value_Words(std::string_view text, bool cut_comment) {
  const std::string_view work = cut_comment ? before_comment(text) : text;
  std::vector<std::string_view> words;
  std::size_t at = 0;
  for (std::string_view word = next_word(work, at); !word.empty(); word = next_word(work, at)) words.push_back(word);
  return words;
}

void GETNUM(std::string_view text, std::span<float> reals, std::span<int> integers, int& count) {
  Reset_String_Tools_Error();
  count = 0;
  std::fill(reals.begin(), reals.end(), 0.0f);
  std::fill(integers.begin(), integers.end(), 0);
  const std::size_t extent = std::min(reals.size(), integers.size());

  std::size_t at = 0;
  while (true) {
    const std::string_view word = next_word(text, at);
    if (word.empty()) return;
    if (static_cast<std::size_t>(count) >= extent) {
      Set_String_Tools_Error("Dimension of the arrays exceeded in GETNUM");
      return;
    }
    float real = 0.0f;
    int integer = 0;
    if (!convert_item(word, real, integer)) return;
    reals[count] = real;
    integers[count] = integer;
    ++count;
  }
}

void Parse_Values_Std(std::string_view text, std::span<float> values, std::span<float> deviations,
                      int& count) {
  Reset_String_Tools_Error();
  count = 0;
  std::fill(values.begin(), values.end(), 0.0f);
  std::fill(deviations.begin(), deviations.end(), 0.0f);
  const std::size_t extent = std::min(values.size(), deviations.size());

  if (TNVL_Text::is_blank(text)) {
    Set_String_Tools_Error("Blank line");
    return;
  }
  const std::string_view work = before_comment(text);

  std::size_t at = 0;
  while (true) {
    const std::string_view word = next_word(work, at);
    if (word.empty()) return;
    if (static_cast<std::size_t>(count) >= extent) {
      Set_String_Tools_Error("Dimension of the arrays exceeded in Parse_Values_Std");
      return;
    }
    float v = 0.0f, d = 0.0f;
    const Word_Read read = read_value_std(word, v, d);
    if (read == Word_Read::Wrong_Format) {
      Set_String_Tools_Error("Wrong format using Standard values");
      return;
    }
    if (read == Word_Read::Bad_Value) {
      Set_String_Tools_Error("Bad format");
      return;
    }
    values[count++] = v;
    if (read == Word_Read::Bad_Deviation) {
      Set_String_Tools_Error("Bad format");
      return;
    }
    deviations[count - 1] = d;
  }
}

bool Read_Value_Std(std::string_view word, float& value, float& deviation) {
  const Word_Read read = read_value_std(word, value, deviation);
  if (read == Word_Read::Bad_Deviation) deviation = 0.0f;
  return read == Word_Read::Ok;
}

namespace {

// How Format_Real_Field writes a finite value in w places (1 to 40): in its
// E field with `digits` digits, or in its F field with `digits` decimals.
struct Real_Field_Form {
  bool exponent;
  int digits;
};

// 10^n: from the table of integer powers where it holds n (and 10^n is a
// double exactly), else from pow.
double ten_to_the(int n) {
  return n >= 0 && static_cast<std::size_t>(n) < Integer_Powers_Of_Ten.size()
             ? static_cast<double>(Integer_Powers_Of_Ten[static_cast<std::size_t>(n)])
             : std::pow(10.0, n);
}

Real_Field_Form real_field_form(float value, int w) {
  float t = value + 0.001f;
  int g = 0;
  double limit = 0.0;
  if (t > 0.0f) {
    limit = ten_to_the(w - 1) - 1.0;
  } else {
    limit = ten_to_the(w - 2) - 1.0;
    g = 1;
    t = std::fabs(t);
  }
  if (t > limit) {
    int m = w - g - 6;
    if (m < 0) m = 1;
    return {true, m};
  }
  int k = 2;
  do {
    t /= 10.0f;
    ++k;
  } while (t > 1.0f);
  return {false, std::max(w - g - k, 0)};
}

}  // namespace

std::string Format_Real_Field(float value, int width) {
  const int w = std::min(width, 40);
  if (w <= 0) return std::string();
  if (std::isnan(value) || std::isinf(value)) {
    std::string mark = std::isnan(value) ? "NaN" : "INF";
    if (w < 3) return mark.substr(3 - w);
    return std::string(w - 3, ' ') + mark;
  }
  const Real_Field_Form form = real_field_form(value, w);
  return form.exponent ? TNVL_Format::E(value, w, form.digits) : TNVL_Format::F(value, w, form.digits);
}

std::string SetNum_Std(float value, float deviation) {
  if (deviation < 0.0f) {
    Set_String_Tools_Error("A negative standard deviation was passed on SetNum_Std procedure!");
    return std::string();
  }
  // The text is built after one leading blank, which goes again when the
  // text begins with a minus sign.
  std::string text(1, ' ');
  const float v = value;
  const float s = deviation;
  if (!std::isfinite(v)) {
    // A non-finite value is written alone whatever the deviation.
    text += TNVL_Text::trim(Format_Real_Field(v, 8));
  } else if (std::fabs(s) < 1.0e-8f) {
    const Real_Field_Form form = real_field_form(v, 8);
    if (form.exponent)
      text += TNVL_Text::trim(TNVL_Format::E(v, 8, form.digits));
    else
      TNVL_Format::Append_F_Trimmed(text, v, 8, form.digits);
  } else if (!std::isfinite(s) || std::fabs(v / s) > 1.0e6f || std::fabs(v) < FLT_MIN) {
    if (std::fabs(v) > 999999.0f)
      text += TNVL_Format::List_Real(v);
    else
      TNVL_Format::Append_F_Trimmed(text, v, 16, 5);
  } else {
    float f = std::fabs(s);
    int n = 0;
    while (f < 2.0f) {
      f *= 10.0f;
      ++n;
    }
    // Deviation digits, saturated to 64 bits.
    constexpr float Cap = 9223372036854775808.0f;  // 2^63
    long long d = f >= Cap ? std::numeric_limits<long long>::max() : static_cast<long long>(f);
    if (f < Cap && f - static_cast<float>(d) > 0.09999f) ++d;
    if (d == 20 && s < 1.0f) {
      d = 2;
      --n;
    }
    // The field is n + 6 wide, or as wide as the general text of the value
    // when that is longer; a fixed text that fits n + 6 is the text in
    // either, and only a longer one needs the general text.
    const std::size_t start = text.size();
    TNVL_Format::Append_F(text, v, 0, n);
    if (text.size() - start > static_cast<std::size_t>(n + 6)) {
      const int w = std::max(n + 6, static_cast<int>(TNVL_Format::List_Real(v).size()));
      text.resize(start);
      TNVL_Format::Append_F_Trimmed(text, v, w, n);
    }
    if (text.back() == '.') text.pop_back();
    text += '(';
    TNVL_Format::Append_I(text, d, 0);
    text += ')';
  }
  if (text.size() > 1 && text[1] == '-') text.erase(0, 1);
  return text;
}

}  // namespace TNVL_String_Tools
