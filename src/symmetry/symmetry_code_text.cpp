// Symmetry codes that name the copies of an atom: "2_565", "_2.565", 2.565,
// and their reading back from a label.
#include <string>
#include <string_view>

#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Crystallographic_Symmetry {

// Writes and reads the codes of symmetry copies: an operator number and one digit per axis, 5 plus
// the whole-cell shift, so 565 is one cell along the second axis. The writer fills whichever
// outputs are non-null; the reader takes the number from between underscore and dot, and the
// shifts from after the dot.
void Get_Symmetry_Code_Text(int n, const Vec3& t, std::string* code, std::string* suffix,
                            float* value) {
  // Outside this range the outputs keep what they held.
  if (n < 1 || n > 196) return;
  std::string digits;
  bool all_digits = true;
  bool identity_shift = true;
  for (float component : t) {
    const long long d = 5LL + TNVL_Math_General::nint(component);
    identity_shift = identity_shift && d == 5;
    all_digits = all_digits && d >= 0 && d <= 9;
    digits += TNVL_Format::I(d, 1);  // "*" for a digit outside 0..9
  }
  if (n == 1 && identity_shift) {
    if (value) *value = 1.555f;
    if (code) *code = ".";
    if (suffix) suffix->clear();
    return;
  }
  const std::string number = std::to_string(n);
  const std::string dotted = number + "." + digits;
  // A shift outside -5..4 puts "*" among the digits, so there is no number to read and value stays
  // as it was.
  if (value && all_digits) TNVL_Format::Read_F(dotted, 3, *value);
  if (code) *code = number + "_" + digits;
  if (suffix) *suffix = "_" + dotted;
}

void Read_Symmetry_Code_Text(std::string_view text, int& number, Vec3& translation) {
  translation = Vec3{};
  number = 1;
  if (TNVL_Text::is_blank(text)) return;
  const std::string code = TNVL_Text::cut(TNVL_Text::trim(text), 20);
  const std::size_t underscore = code.find('_');
  const std::size_t dot = code.find('.');
  const std::size_t from = underscore == std::string::npos ? 0 : underscore + 1;
  const std::size_t to = dot == std::string::npos ? code.size() : dot;
  const auto unreadable = [&] {
    number = 0;
    translation = Vec3{};
  };
  // An underscore behind the dot makes from exceed to; testing that first keeps the unsigned
  // length from wrapping.
  if (from > to || !TNVL_Format::Read_List(std::string_view(code).substr(from, to - from), number)) {
    unreadable();
    return;
  }
  if (dot == std::string::npos) return;
  const std::string_view digits = TNVL_Text::trim_right(std::string_view(code).substr(dot + 1));
  if (digits.size() != 3 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    unreadable();
    return;
  }
  // For "_2.565" this gives (0, 1, 0).
  for (int i = 0; i < 3; ++i) translation[i] = static_cast<float>(digits[i] - '0' - 5);
}

}  // namespace TNVL_Crystallographic_Symmetry
