#include "text/format.h"
#include "text/fixed_text.h"
#include "text/written_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace TNVL_Format {

namespace {

std::string stars(int w) { return std::string(w > 0 ? w : 0, '*'); }

// Adds a finished field text right-adjusted in w places, or asterisks when
// it is longer than w. w = 0 adds the text as it is.
void place(std::string& out, std::string_view text, int w) {
  if (w <= 0) {
    out += text;
    return;
  }
  const auto width = static_cast<std::size_t>(w);
  if (text.size() > width) {
    out.append(width, '*');
    return;
  }
  out.append(width - text.size(), ' ');
  out += text;
}

std::string place(std::string_view text, int w) {
  std::string out;
  place(out, text, w);
  return out;
}

// Drops the optional leading zero of "0.xxx" / "-0.xxx" when the text does
// not fit in w places.
void drop_leading_zero_to_fit(std::string& text, int w) {
  if (w <= 0 || static_cast<int>(text.size()) <= w) return;
  std::size_t z = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (text.size() > z + 1 && text[z] == '0' && text[z + 1] == '.') text.erase(z, 1);
}

// The scaled value m * 10^d rounded to the nearest multiple of 2^shift,
// a tie to the even one, over 2^shift.
template <typename Unsigned>
Unsigned rounded_shift(Unsigned scaled, int shift) {
  if (shift == 0) return scaled;
  const Unsigned q = scaled >> shift;
  const Unsigned rest = scaled - (q << shift);
  const Unsigned half = Unsigned{1} << (shift - 1);
  return rest > half || (rest == half && (q & 1) != 0) ? q + 1 : q;
}

// The fixed-point text "[-]i.ddd" ("[-]i" when d is 0) of a finite value of
// magnitude below 2^53 with at most 17 decimals, written from `first` (at
// most 36 characters); its end, or nullptr for any other value. The value,
// m * 2^e exactly, times 10^d is rounded to the nearest integer, a tie to
// the even one: the digits of the exact binary value rounded as the field
// asks. A negative value keeps its sign when it rounds to zero.
char* fixed_text(char* first, double value, int d) {
  using Wide = unsigned __int128;
  const auto& Tens = TNVL_String_Tools::Integer_Powers_Of_Ten;  // within 10^17 here
  if (d < 0 || d > 17) return nullptr;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;  // subnormal
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  if (e > 0) return nullptr;
  // The trailing zero bits of m come off m and the shift alike, which
  // changes neither the quotient nor the rounding: a value that was a float
  // keeps 24 bits at most, and its field is worked out in 64 bits.
  int shift = -e;
  if (m != 0) {
    const int zeros = std::min(std::countr_zero(m), shift);
    m >>= zeros;
    shift -= zeros;
  }
  const auto ten = static_cast<std::uint64_t>(Tens[static_cast<std::size_t>(d)]);
  std::uint64_t whole = 0;
  std::uint64_t decimals = 0;
  if (shift < 64 && m <= std::numeric_limits<std::uint64_t>::max() / ten) {
    const std::uint64_t q = rounded_shift(m * ten, shift);
    whole = q / ten;
    decimals = q - whole * ten;
  } else {
    // m * 10^d is below 2^110; shifted by 128 places or more it is below a
    // half, and rounds to 0.
    const Wide q = shift < 128 ? rounded_shift(static_cast<Wide>(m) * ten, shift) : Wide{0};
    whole = static_cast<std::uint64_t>(q / ten);
    decimals = static_cast<std::uint64_t>(q % ten);
  }
  char* p = first;
  if (std::signbit(value)) *p++ = '-';
  p = std::to_chars(p, p + 20, whole).ptr;
  if (d > 0) {
    *p++ = '.';
    // The decimals two at a time, from the last.
    static constexpr char Pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* end = p + d;
    std::uint64_t r = decimals;
    for (; end - p >= 2; r /= 100) {
      end -= 2;
      std::memcpy(end, Pairs + 2 * (r % 100), 2);
    }
    if (end > p) *--end = static_cast<char>('0' + r % 10);
    p += d;
  }
  return p;
}

// NaN and infinities in a field of width w.
std::string non_finite(double value, int w) {
  if (std::isnan(value)) return w > 0 && w < 3 ? stars(w) : place("NaN", w);
  std::string sign = value < 0 ? "-" : "";
  if (w <= 0) return sign + "Infinity";
  if (w >= static_cast<int>(sign.size()) + 8) return place(sign + "Infinity", w);
  if (w >= static_cast<int>(sign.size()) + 3) return place(sign + "Inf", w);
  return stars(w);
}

// The digits of the Fw.d field of a finite value before they are placed:
// "[-]i.ddd" ("[-]i." when d is 0), without the leading zero of "0.xxx" /
// "-0.xxx" when the text does not fit in w places. The digits of a field of
// the usual sizes are written in `small`; a large magnitude with many
// decimals takes `large`. One place is kept for the point that closes a
// text without decimals.
constexpr std::size_t Small_Field = 96;

std::string_view fixed_field(char (&small)[Small_Field], std::string& large, double value, int w, int d) {
  if (d < 0) d = 0;
  char* first = small;
  char* last = fixed_text(small, value, d);
  if (last == nullptr) {
    auto res = std::to_chars(small, small + Small_Field - 1, value, std::chars_format::fixed, d);
    if (res.ec != std::errc()) {
      large.resize(331 + static_cast<std::size_t>(d));
      first = large.data();
      res = std::to_chars(first, first + large.size() - 1, value, std::chars_format::fixed, d);
    }
    last = res.ptr;
  }
  if (d == 0) *last++ = '.';
  const std::size_t size = static_cast<std::size_t>(last - first);
  if (w > 0 && size > static_cast<std::size_t>(w)) {
    char* z = first + (*first == '-' ? 1 : 0);
    if (last - z > 1 && z[0] == '0' && z[1] == '.') {
      std::memmove(z, z + 1, static_cast<std::size_t>(last - z - 1));
      --last;
    }
  }
  return std::string_view(first, static_cast<std::size_t>(last - first));
}

// The decimal digits of x (finite, non-negative) in scientific form with
// `precision` digits after the first: the significant digits without the
// point, and the decimal exponent of the first digit.
void scientific_digits(double x, int precision, std::string& digits, int& exponent) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision);
  std::string_view s(buf, res.ptr - buf);
  std::size_t e = s.find('e');
  digits.clear();
  for (char c : s.substr(0, e))
    if (c != '.') digits.push_back(c);
  exponent = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exponent);
}

// List-directed text from the shortest scientific text of a value.
std::string list_text(std::string_view sci) {
  // sci is "[-]d[.ddd]e[+-]xx" as to_chars writes it.
  std::string sign;
  if (!sci.empty() && sci[0] == '-') {
    sign = "-";
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
  if (digits == "0") return sign + "0.0";
  if (exponent >= -3 && exponent < 8) {
    std::string out;
    if (exponent >= 0) {
      std::string whole = digits.substr(0, std::min<std::size_t>(digits.size(), exponent + 1));
      whole.append(exponent + 1 - whole.size(), '0');
      std::string frac = digits.size() > static_cast<std::size_t>(exponent + 1)
                             ? digits.substr(exponent + 1)
                             : "0";
      out = whole + "." + frac;
    } else {
      out = "0." + std::string(-exponent - 1, '0') + digits;
    }
    return sign + out;
  }
  std::string mant = digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0");
  std::string ex = std::to_string(std::abs(exponent));
  if (ex.size() < 2) ex.insert(0, "0");
  return sign + mant + "E" + (exponent < 0 ? "-" : "+") + ex;
}

// A real number in Fortran input form, without blanks: [sign] digits with an
// optional point [exponent], the exponent as E/D/Q (either case) with an
// optional sign, or a bare sign. Without a point, the last d digits are
// decimals. Also "Inf", "Infinity" and "NaN" (any case, Inf signed).
template <typename Real>
bool parse_real(std::string_view s, int d, Real& value) {
  std::size_t i = 0;
  std::string norm;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm.push_back('-');
    ++i;
  }
  {
    std::string rest;
    for (char c : s.substr(i)) rest.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (rest == "inf" || rest == "infinity") {
      value = norm.empty() ? std::numeric_limits<Real>::infinity() : -std::numeric_limits<Real>::infinity();
      return true;
    }
    if (rest == "nan" && norm.empty()) {
      value = std::numeric_limits<Real>::quiet_NaN();
      return true;
    }
  }
  std::string mant;
  bool point = false;
  int ndigits = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      mant.push_back(c);
      ++ndigits;
    } else if (c == '.' && !point) {
      mant.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  if (ndigits == 0) return false;
  long long exponent = 0;
  if (i < s.size()) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    if (c == 'e' || c == 'd' || c == 'q') ++i;
    else if (c != '+' && c != '-') return false;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      neg = s[i] == '-';
      ++i;
    }
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (neg) exponent = -exponent;
  }
  if (!point && d > 0) exponent -= d;
  norm += mant;
  norm += 'e';
  norm += std::to_string(exponent);
  Real v{};
  auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as a signed zero; overflow is not a value of the type.
    if (exponent < 0) {
      value = norm[0] == '-' ? -Real(0) : Real(0);
      return true;
    }
    return false;
  }
  if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) return false;
  value = v;
  return true;
}

bool parse_integer(std::string_view s, long long& value) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  if (i >= s.size()) return false;
  unsigned long long mag = 0;
  const unsigned long long limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    unsigned digit = s[i] - '0';
    if (mag > (limit - digit) / 10) return false;
    mag = mag * 10 + digit;
  }
  value = neg ? static_cast<long long>(0 - mag) : static_cast<long long>(mag);
  return true;
}

std::string without_blanks(std::string_view field) {
  std::string out;
  for (char c : field)
    if (c != ' ') out.push_back(c);
  return out;
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == '/'; }

}  // namespace

// ---- field writers ---------------------------------------------------------

void Append_I(std::string& out, long long value, int w, int m) {
  const unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  char digits[24];
  const std::size_t n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, mag).ptr - digits);
  const std::size_t zeros = m > 0 && static_cast<std::size_t>(m) > n ? static_cast<std::size_t>(m) - n : 0;
  const std::size_t size = (value < 0 ? 1 : 0) + zeros + n;
  if (w > 0 && size > static_cast<std::size_t>(w)) {
    out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  if (w > 0) out.append(static_cast<std::size_t>(w) - size, ' ');
  if (value < 0) out += '-';
  out.append(zeros, '0');
  out.append(digits, n);
}

std::string I(long long value, int w, int m) {
  std::string out;
  Append_I(out, value, w, m);
  return out;
}

std::string Count(double value) {
  return value < 1.0e18 ? std::to_string(static_cast<long long>(value)) : std::string("more than 10^18");
}

void Append_F(std::string& out, double value, int w, int d) {
  if (!std::isfinite(value)) {
    out += non_finite(value, w);
    return;
  }
  char small[Small_Field];
  std::string large;
  place(out, fixed_field(small, large, value, w, d), w);
}

void Append_F_Trimmed(std::string& out, double value, int w, int d) {
  if (!std::isfinite(value)) {
    out += TNVL_Text::trim(non_finite(value, w));
    return;
  }
  char small[Small_Field];
  std::string large;
  const std::string_view text = fixed_field(small, large, value, w, d);
  if (w > 0 && text.size() > static_cast<std::size_t>(w))
    out.append(static_cast<std::size_t>(w), '*');
  else
    out += text;
}

std::string F(double value, int w, int d) {
  std::string out;
  Append_F(out, value, w, d);
  return out;
}

std::string E(double value, int w, int d) {
  if (!std::isfinite(value)) return non_finite(value, w);
  if (d < 1) return stars(w);
  std::string digits;
  int exponent = 0;
  if (value == 0.0) {
    digits.assign(d, '0');
  } else {
    scientific_digits(std::fabs(value), d - 1, digits, exponent);
    exponent += 1;  // 0.d1d2... form
  }
  std::string ex = std::to_string(std::abs(exponent));
  std::string exp_text;
  if (ex.size() <= 2) {
    exp_text = std::string("E") + (exponent < 0 ? "-" : "+") + (ex.size() < 2 ? "0" + ex : ex);
  } else if (ex.size() == 3) {
    exp_text = (exponent < 0 ? "-" : "+") + ex;
  } else {
    return stars(w);
  }
  std::string text = std::string(std::signbit(value) ? "-" : "") + "0." + digits + exp_text;
  drop_leading_zero_to_fit(text, w);
  return place(std::move(text), w);
}

std::string G(double value, int w, int d) {
  if (!std::isfinite(value)) return non_finite(value, w);
  if (d < 1) return stars(w);
  // Exponent of the 0.ddd form of the value rounded to d digits.
  int exponent = 1;
  if (value != 0.0) {
    std::string digits;
    scientific_digits(std::fabs(value), d - 1, digits, exponent);
    exponent += 1;
  }
  if (exponent < 0 || exponent > d) return E(value, w, d);
  return F(value, w - 4, d - exponent) + X(4);
}

std::string A(std::string_view text, int w) {
  if (w <= 0) return std::string(text);
  if (static_cast<int>(text.size()) >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string X(int n) { return std::string(n > 0 ? n : 0, ' '); }

std::string List_Real(float value) {
  if (!std::isfinite(value)) return non_finite(value, 0);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return list_text(std::string_view(buf, res.ptr - buf));
}

std::string List_Real(double value) {
  if (!std::isfinite(value)) return non_finite(value, 0);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return list_text(std::string_view(buf, res.ptr - buf));
}

// ---- records ---------------------------------------------------------------

Record& Record::T(int column) {
  pos_ = column > 1 ? column - 1 : 0;
  return *this;
}

Record& Record::TR(int n) {
  if (n > 0) pos_ += n;
  return *this;
}

Record& Record::TL(int n) {
  if (n > 0) pos_ = pos_ > n ? pos_ - n : 0;
  return *this;
}

Record& Record::put(std::string_view text) {
  const auto pos = static_cast<std::size_t>(pos_);
  if (pos >= text_.size()) {
    // At or past the end (a skip): blanks up to the position, then the text.
    text_.append(pos - text_.size(), ' ');
    text_ += text;
  } else {
    if (text_.size() < pos + text.size()) text_.resize(pos + text.size(), ' ');
    text_.replace(pos, text.size(), text);
  }
  pos_ = static_cast<int>(pos + text.size());
  return *this;
}

Record& Record::I(long long value, int w, int m) {
  if (static_cast<std::size_t>(pos_) != text_.size()) return put(TNVL_Format::I(value, w, m));
  Append_I(text_, value, w, m);
  pos_ = static_cast<int>(text_.size());
  return *this;
}

Record& Record::F(double value, int w, int d) {
  if (static_cast<std::size_t>(pos_) != text_.size()) return put(TNVL_Format::F(value, w, d));
  Append_F(text_, value, w, d);
  pos_ = static_cast<int>(text_.size());
  return *this;
}

// ---- formatted input -------------------------------------------------------

bool Read_I(std::string_view field, long long& value) {
  std::string s = without_blanks(field);
  if (s.empty()) {
    value = 0;
    return true;
  }
  return parse_integer(s, value);
}

bool Read_I(std::string_view field, int& value) {
  long long v = 0;
  if (!Read_I(field, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(v);
  return true;
}

bool Read_F(std::string_view field, int d, double& value) {
  std::string s = without_blanks(field);
  if (s.empty()) {
    value = 0.0;
    return true;
  }
  return parse_real(s, d, value);
}

bool Read_F(std::string_view field, int d, float& value) {
  std::string s = without_blanks(field);
  if (s.empty()) {
    value = 0.0f;
    return true;
  }
  return parse_real(s, d, value);
}

// ---- list-directed input ---------------------------------------------------

List_Reader::Slot List_Reader::peek() const {
  Slot s{Status::End, {}, pos_, repeat_left_, repeat_item_, ended_};
  if (s.repeat_left > 0) {
    --s.repeat_left;
    s.item = s.repeat_item;
    s.status = s.item.empty() ? Status::Null : Status::Ok;
    return s;
  }
  if (s.ended) return s;
  std::size_t p = pos_;
  while (p < text_.size() && text_[p] == ' ') ++p;
  s.pos = p;
  if (p >= text_.size()) return s;
  char c = text_[p];
  if (c == '/') {
    s.ended = true;
    return s;
  }
  if (c == ',') {  // a comma where a value should stand: a null value
    s.status = Status::Null;
    s.pos = p + 1;
    return s;
  }
  std::size_t end = p;
  if (c == '\'' || c == '"') {
    ++end;
    while (end < text_.size()) {
      if (text_[end] == c && !(end + 1 < text_.size() && text_[end + 1] == c)) {
        ++end;
        break;
      }
      end += text_[end] == c ? 2 : 1;
    }
  } else {
    while (end < text_.size() && !is_separator(text_[end])) ++end;
  }
  s.item = text_.substr(p, end - p);
  s.status = Status::Ok;
  // r*c and r*: a positive repeat count of digits before a star.
  std::size_t star = s.item.find('*');
  long long r = 0;
  if (c != '\'' && c != '"' && star != std::string_view::npos && star > 0 && c >= '0' &&
      c <= '9' && parse_integer(s.item.substr(0, star), r) && r > 0) {
    s.repeat_item = s.item.substr(star + 1);
    s.repeat_left = static_cast<int>(std::min<long long>(r, std::numeric_limits<int>::max())) - 1;
    s.item = s.repeat_item;
    s.status = s.item.empty() ? Status::Null : Status::Ok;
  }
  // The separator after a value: blanks and at most one comma.
  while (end < text_.size() && text_[end] == ' ') ++end;
  if (end < text_.size() && text_[end] == ',') ++end;
  s.pos = end;
  return s;
}

void List_Reader::commit(const Slot& slot) {
  pos_ = slot.pos;
  repeat_left_ = slot.repeat_left;
  repeat_item_ = slot.repeat_item;
  ended_ = slot.ended;
}

template <typename T, typename Convert>
List_Reader::Status List_Reader::take(T& value, Convert convert) {
  Slot s = peek();
  if (s.status == Status::Ok) {
    T v{};
    if (!convert(s.item, v)) return Status::Error;
    value = v;
  }
  commit(s);
  return s.status;
}

List_Reader::Status List_Reader::next(long long& value) {
  return take(value, [](std::string_view item, long long& v) { return parse_integer(item, v); });
}

List_Reader::Status List_Reader::next(int& value) {
  return take(value, [](std::string_view item, int& v) {
    long long w = 0;
    if (!parse_integer(item, w) || w < std::numeric_limits<int>::min() ||
        w > std::numeric_limits<int>::max())
      return false;
    v = static_cast<int>(w);
    return true;
  });
}

List_Reader::Status List_Reader::next(float& value) {
  return take(value, [](std::string_view item, float& v) { return parse_real(item, 0, v); });
}

List_Reader::Status List_Reader::next(double& value) {
  return take(value, [](std::string_view item, double& v) { return parse_real(item, 0, v); });
}

List_Reader::Status List_Reader::next(std::string& value) {
  return take(value, [](std::string_view item, std::string& v) {
    char q = item.empty() ? '\0' : item[0];
    if (q != '\'' && q != '"') {
      v = std::string(item);
      return true;
    }
    if (item.size() < 2 || item.back() != q) return false;  // no closing quote
    v.clear();
    for (std::size_t i = 1; i + 1 < item.size(); ++i) {
      v.push_back(item[i]);
      if (item[i] == q) ++i;  // a doubled quote stands for one
    }
    return true;
  });
}

bool Read_List(std::string_view text, int& value) {
  return List_Reader(text).next(value) == List_Reader::Status::Ok;
}
bool Read_List(std::string_view text, long long& value) {
  return List_Reader(text).next(value) == List_Reader::Status::Ok;
}
bool Read_List(std::string_view text, float& value) {
  return List_Reader(text).next(value) == List_Reader::Status::Ok;
}
bool Read_List(std::string_view text, double& value) {
  return List_Reader(text).next(value) == List_Reader::Status::Ok;
}

// ---- input through a format text --------------------------------------------

Format_Reader::Format_Reader(std::string_view record, std::string_view format)
    : record_(record) {
  std::string f;
  for (char ch : format)
    if (ch != ' ') f.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
  if (f.size() >= 2 && f.front() == '(' && f.back() == ')') f = f.substr(1, f.size() - 2);
  if (f.empty()) return;
  auto digits = [](std::string_view s, std::size_t& i, int& value) {
    const std::size_t b = i;
    long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (v < 1000000) v = v * 10 + (s[i] - '0');
      ++i;
    }
    if (i == b) return false;
    value = static_cast<int>(v);
    return true;
  };
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = f.find(',', start);
    const std::string_view item =
        std::string_view(f).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::size_t i = 0;
    int repeat = 1, w = 0, d = 0;
    const bool has_repeat = digits(item, i, repeat);
    const std::string_view rest = item.substr(i);
    bool ok = true;
    Item it{'?', 0, 0};
    if (rest == "X") {  // nX: the count is the skip, not a repeat
      it = {'R', repeat, 0};
      repeat = 1;
    } else if (!rest.empty() && rest[0] == 'T') {
      const bool two = rest.size() >= 2 && (rest[1] == 'R' || rest[1] == 'L');
      std::size_t j = two ? 2 : 1;
      ok = !has_repeat && digits(rest, j, w) && j == rest.size() && (two || w >= 1);
      it = {two ? (rest[1] == 'R' ? 'R' : 'L') : 'T', w, 0};
    } else if (!rest.empty() && (rest[0] == 'I' || rest[0] == 'A')) {
      std::size_t j = 1;
      ok = digits(rest, j, w) && j == rest.size() && w >= 1;
      it = {rest[0], w, 0};
    } else if (!rest.empty() && (rest[0] == 'F' || rest[0] == 'E' || rest[0] == 'D')) {
      std::size_t j = 1;
      ok = digits(rest, j, w) && w >= 1 && j < rest.size() && rest[j] == '.';
      if (ok) {
        ++j;
        ok = digits(rest, j, d) && j == rest.size();
      }
      it = {'F', w, d};
    } else {
      ok = false;
    }
    if (!ok || repeat < 1) {
      valid_ = false;
      items_.clear();
      return;
    }
    for (int k = 0; k < repeat; ++k) items_.push_back(it);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

const Format_Reader::Item* Format_Reader::next_field(std::string_view& field) {
  for (; item_ < items_.size(); ++item_) {
    const Item& it = items_[item_];
    if (it.kind == 'T') {
      pos_ = static_cast<std::size_t>(it.w - 1);
    } else if (it.kind == 'R') {
      pos_ += static_cast<std::size_t>(it.w);
    } else if (it.kind == 'L') {
      pos_ = pos_ > static_cast<std::size_t>(it.w) ? pos_ - it.w : 0;
    } else {
      const std::size_t w = static_cast<std::size_t>(it.w);
      if (record_.size() < pos_ + w) record_.resize(pos_ + w, ' ');
      field = std::string_view(record_).substr(pos_, w);
      pos_ += w;
      ++item_;
      return &it;
    }
  }
  return nullptr;
}

Format_Reader::Status Format_Reader::next(long long& value) {
  std::string_view field;
  const Item* it = next_field(field);
  if (it == nullptr) return Status::End;
  return it->kind == 'I' && Read_I(field, value) ? Status::Ok : Status::Error;
}

Format_Reader::Status Format_Reader::next(int& value) {
  std::string_view field;
  const Item* it = next_field(field);
  if (it == nullptr) return Status::End;
  return it->kind == 'I' && Read_I(field, value) ? Status::Ok : Status::Error;
}

Format_Reader::Status Format_Reader::next(float& value) {
  std::string_view field;
  const Item* it = next_field(field);
  if (it == nullptr) return Status::End;
  return it->kind == 'F' && Read_F(field, it->d, value) ? Status::Ok : Status::Error;
}

Format_Reader::Status Format_Reader::next(double& value) {
  std::string_view field;
  const Item* it = next_field(field);
  if (it == nullptr) return Status::End;
  return it->kind == 'F' && Read_F(field, it->d, value) ? Status::Ok : Status::Error;
}

Format_Reader::Status Format_Reader::next(std::string& value) {
  std::string_view field;
  const Item* it = next_field(field);
  if (it == nullptr) return Status::End;
  if (it->kind != 'A') return Status::Error;
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  value = std::string(field.substr(0, n));
  return Status::Ok;
}

}  // namespace TNVL_Format
