// Translations of operators as the groups take them: a component written as
// a fraction or a whole number is exact, a decimal is the fraction of 48ths
// its digits are rounded or cut from (the rule of written numbers), any
// other is held as written. Also their arithmetic modulo whole cells, and
// the test of the tables' twelfths.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/translation_arithmetic.h"
#include "text/text_hash.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

// The common denominator of the exact translations, up to which they are
// kept exact.
constexpr long long Max_Exact_Denominator = 1000000000LL;

// The denominator d <= Max_Component_Denominator of the fraction x is within
// `precision` of; 0 when it is none.
int exact_denominator(double x, double precision) {
  const double v = x - std::floor(x);
  for (int d = 1; d <= Max_Component_Denominator; ++d)
    if (std::fabs(v - std::nearbyint(v * d) / d) <= precision) return d;
  return 0;
}

// The precision of a float: what a fraction read, or made by the products
// of fractions, is within of its value.
double float_precision(double x) { return std::max(1.0e-6, 8.0 * std::fabs(x) * 0x1p-24); }

int exact_denominator(double x) { return exact_denominator(x, float_precision(x)); }

}  // namespace

float Standing_Translation(const TNVL_String_Tools::Written_Number& number, bool& exact) {
  namespace ST = TNVL_String_Tools;
  exact = true;
  const float value = static_cast<float>(number.Value);
  if (number.Exact() || !std::isfinite(value)) return value;
  // A value that is a fraction (0.25, 0.2, 0.333333 within its last
  // decimal) is that fraction.
  const double v = number.Value;
  if (const int d = exact_denominator(v, std::min(float_precision(v), number.Half_Unit())); d > 0)
    return static_cast<float>(std::floor(v) + std::nearbyint((v - std::floor(v)) * d) / d);
  // A decimal stands for the fraction its digits are rounded or cut from;
  // another (0.274, 0.51) is held as written.
  if (const std::optional<ST::Fraction> f = ST::Standing_Fraction(number, ST::Translation_Denominators))
    return static_cast<float>(f->Value());
  exact = false;
  return value;
}

std::string Shortest_Decimal_Text(float value) {
  std::array<char, 64> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed);
  if (error != std::errc()) return {};
  return std::string(buffer.data(), end);
}

TNVL_String_Tools::Written_Number Written_Translation(float value) {
  const std::string text = Shortest_Decimal_Text(value);
  const std::optional<TNVL_String_Tools::Written_Number> n =
      TNVL_String_Tools::Read_Written_Number((value < 0.0f ? "-" : "") + text);
  if (!n || !std::isfinite(value)) {
    TNVL_String_Tools::Written_Number whole;
    whole.Value = value;
    whole.Whole = true;
    return whole;
  }
  return *n;
}

namespace {

// An operator text as it reads: the reading depends on the text alone.
struct Operator_As_Read {
  Mat3i rotation;
  Vec3 translation;
  float uncertainty;
};

struct Text_Hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return TNVL_Text::Byte_Hash(s); }
};

// The texts that read, remembered: files list the same few operators again
// and again. Bounded: once full, the memory starts again.
constexpr std::size_t Max_Read_Operators = 4096;
thread_local std::unordered_map<std::string, Operator_As_Read, Text_Hash, std::equal_to<>> read_operators;

void read_written_operator(std::string_view text, Mat3i& rotation, Vec3& translation, float& uncertainty);

}  // namespace

void Read_Written_Operator(std::string_view text, Mat3i& rotation, Vec3& translation,
                           float& uncertainty) {
  if (const auto it = read_operators.find(text); it != read_operators.end()) {
    Reset_Symmetry_Error();  // as a reading that succeeds leaves it
    rotation = it->second.rotation;
    translation = it->second.translation;
    uncertainty = it->second.uncertainty;
    return;
  }
  read_written_operator(text, rotation, translation, uncertainty);
  if (Symmetry_Error_Flag) return;
  if (read_operators.size() >= Max_Read_Operators) read_operators.clear();
  read_operators.emplace(std::string(text), Operator_As_Read{rotation, translation, uncertainty});
}

namespace {

void read_written_operator(std::string_view text, Mat3i& rotation, Vec3& translation, float& uncertainty) {
  uncertainty = 0.0f;
  Vec3 rounding{};
  Written_Constants numbers;
  Read_Operator_Text(text, 1, rotation, &translation, true, &rounding, &numbers);
  if (Symmetry_Error_Flag) return;
  // An operator of a space group has three parts: x,y,z,w is no shorter
  // form of x,y,z.
  if (std::count_if(text.begin(), text.end(), [](char c) { return c == ',' || c == '*'; }) > 2) {
    Set_Symmetry_Error(" The operator " + Named_Text(text) + " has more than three parts");
    return;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // A component of several constant terms (1/2+0.274) is their sum, held
    // as written unless they are all exact.
    bool exact = rounding[i] == 0.0f;
    if (numbers[i]) translation[i] = Standing_Translation(*numbers[i], exact);
    if (!exact) uncertainty = std::max(uncertainty, rounding[i]);
  }
}

}  // namespace

float Translation_Tolerance(float uncertainty) {
  return std::max(4.0f * uncertainty, Exact_Translation_Tolerance);
}

Translation_Arithmetic::Translation_Arithmetic(double tolerance, std::span<const Vec3> exact)
    : tolerance_(tolerance) {
  long long d = 12;
  for (const Vec3& t : exact)
    for (float x : t) {
      const int k = exact_denominator(x);
      if (k == 0) continue;  // held as written
      d = std::lcm(d, static_cast<long long>(k));
      if (d > Max_Exact_Denominator) {
        denominator_ = 0;
        return;
      }
    }
  denominator_ = d;
}

float Translation_Arithmetic::to_float(double v) const {
  v = mod(v);
  if (denominator_ > 0) {
    const double scaled = v * static_cast<double>(denominator_);
    const double m = std::nearbyint(scaled);
    if (std::fabs(scaled - m) < 1.0e-6)
      return static_cast<float>(static_cast<long long>(m) % denominator_) /
             static_cast<float>(denominator_);
  }
  const float f = static_cast<float>(v);
  return f >= 1.0f ? 0.0f : f;
}

std::vector<Vec3d> Translation_Arithmetic::centring(std::span<const Vec3> vectors) const {
  std::vector<Vec3d> out;
  for (const Vec3& c : vectors) {
    const Vec3d v = mod(To_Double(c));
    if (!lattice(v, out)) out.push_back(v);
  }
  return out;
}

Vec3 Translation_Arithmetic::to_float(const Vec3d& v) const {
  return {to_float(v[0]), to_float(v[1]), to_float(v[2])};
}

bool Are_Twelfths(std::span<const Vec3> translations) {
  for (const Vec3& t : translations)
    for (float x : t) {
      if (!std::isfinite(x)) return false;
      const double twelfths = 12.0 * static_cast<double>(x);
      if (std::fabs(twelfths - std::nearbyint(twelfths)) > 12.0 * float_precision(x)) return false;
    }
  return true;
}

}  // namespace TNVL_Crystallographic_Symmetry
