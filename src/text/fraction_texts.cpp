#include "text/fraction_texts.h"

#include <cmath>

#include "math/math_general.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_String_Tools {

namespace {

// The rules that tell the full writer from the small one.
struct Fraction_Rules {
  int positive_int_width;  // integer after the "+" of a positive value
  int other_int_width;     // integer of a zero or negative value
  int max_term;            // numerators 1..max_term, denominators 2..max_term
  int positive_dec_width;  // decimal after the "+" of a positive value
  int positive_dec_places;
  int negative_dec_width;
  int negative_dec_places;
};

constexpr Fraction_Rules Full_Rules{3, 4, 24, 9, 4, 10, 4};
constexpr Fraction_Rules Small_Rules{2, 3, 9, 7, 3, 8, 4};

std::string write_fraction(float x, const Fraction_Rules& r) {
  using namespace TNVL_Math_General;
  using TNVL_Format::F;
  using TNVL_Format::I;

  // NaN and infinities are neither integers nor fractions; the tolerance
  // tests would let a NaN pass as one.
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "+Inf" : "-Inf";

  if (Is_Integer_Valued(x)) {
    const int n = nint(x);
    if (x > 0) return Remove_Blanks(std::string("+").append(I(n, r.positive_int_width)));
    return Remove_Blanks(I(n, r.other_int_width));
  }
  // The first pair found wins; with the numerator in the outer loop it is
  // the reduced form of a true fraction.
  const float ax = std::fabs(x);
  for (int i = 1; i <= r.max_term; ++i) {
    for (int j = 2; j <= r.max_term; ++j) {
      const float q = static_cast<float>(i) / static_cast<float>(j);
      if (Is_Negligible(q - ax))
        return std::string(x > 0 ? "+" : "-") + I(i, 0) + "/" + I(j, 0);
    }
  }
  if (x > 0)
    return Remove_Blanks(std::string("+").append(F(x, r.positive_dec_width, r.positive_dec_places)));
  return Remove_Blanks(F(x, r.negative_dec_width, r.negative_dec_places));
}

// A component of a vector text: the scalar text without its first "+".
std::string component(std::string text) {
  const auto p = text.find('+');
  if (p != std::string::npos) text.erase(p, 1);
  return text;
}

}  // namespace

std::string Format_Fraction(float value, std::size_t length) {
  return write_fraction(value, Full_Rules).substr(0, length);
}

std::string Format_Small_Fraction(float value, std::size_t length) {
  return write_fraction(value, Small_Rules).substr(0, length);
}

std::string Format_Vector_Fractions(const TNVL_Math::Vec3& v, std::size_t length) {
  std::string text = "(";
  for (int k = 0; k < 3; ++k) {
    text += component(write_fraction(v[k], Full_Rules));
    text += k < 2 ? "," : ")";
  }
  return text.substr(0, length);
}

std::string Format_Vector_Small_Fractions(const TNVL_Math::Vec3& v, std::size_t length) {
  std::string text = "(";
  for (int k = 0; k < 3; ++k) {
    text += component(write_fraction(v[k], Small_Rules));
    text += k < 2 ? "," : ")";
  }
  return text.substr(0, length);
}

}  // namespace TNVL_String_Tools
