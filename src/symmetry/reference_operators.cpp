// Lookups in the reference operators of P m -3 m and P 6/m m m, and the
// Seitz, numbered-symbol and transformation texts written from them.
#include <cmath>
#include <string>

#include "symmetry/crystallographic_symmetry.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

// Fractions that Seitz symbols write, in search order.
const std::array<Seitz_Fraction, 16> Seitz_Fractions = {{
    {0.0f, " 0 "}, {1.0f / 2.0f, "1/2"}, {1.0f / 3.0f, "1/3"}, {2.0f / 3.0f, "2/3"},
    {1.0f / 4.0f, "1/4"}, {3.0f / 4.0f, "3/4"}, {1.0f / 6.0f, "1/6"}, {5.0f / 6.0f, "5/6"},
    {1.0f / 8.0f, "1/8"}, {3.0f / 8.0f, "3/8"}, {5.0f / 8.0f, "5/8"}, {7.0f / 8.0f, "7/8"},
    {1.0f, "1  "}, {2.0f, "2  "}, {3.0f, "3  "}, {4.0f, "4  "}}};

namespace {

constexpr std::string_view Rewrite_Message = " Try to re-write your S.O. using a rotational part";

// Signed position (1-based) of the rotation among reference rotations
// first..last: positive matches first, then negated ones; 0 when none.
int search_rotation(const Mat3i& rotation, int first, int last) {
  // Clamping keeps the k - 1 index inside the table. A range that is empty after it runs neither
  // loop and gives 0.
  first = std::max(first, 1);
  last = std::min(last, static_cast<int>(Reference_Rotations.size()));
  for (int k = first; k <= last; ++k)
    if (Reference_Rotations[k - 1] == rotation) return k;
  // An improper operator is found through its negative. The mirror (x, y, -z) negates to (-x, -y,
  // z), which is rotation 2, so the result is -2.
  const Mat3i minus = TNVL_Math::Negated(rotation);
  for (int k = first; k <= last; ++k)
    if (Reference_Rotations[k - 1] == minus) return -k;
  return 0;
}

void set_rewrite_error(int first, int last) {
  std::string message(Rewrite_Message);
  // Only the exact ranges 1..24 and 25..36 name a single space group. Any other range gets the
  // text that names both.
  if (first == 1 && last == 24)
    message += " identical to a S.O. of the space group P m -3 m";
  else if (first == 25 && last == 36)
    message += " identical to a S.O. of the space group P 6/m m m";
  else
    message += " identical to a S.O. of the space group P m -3 m or P 6/m m m";
  Set_Symmetry_Error(message);
}

// Entry (1..72) of the element, label and moment lists for a signed position.
int list_entry(int p) {
  // The four blocks are 1..24 to 1..24, -1..-24 to 25..48, 25..36 to 49..60 and -25..-36 to
  // 61..72. For example -2 gives 26 and -25 gives 48 + 13 = 61. Callers must rule out 0 first,
  // because it would give 24, a valid entry.
  const int a = std::abs(p);
  if (a <= 24) return p > 0 ? a : a + 24;
  return p > 0 ? 48 + (a - 24) : 48 + (a - 12);
}

// Entry of the list for the rotation under the flag's range; 0 and the error
// when it is not found.
int element_entry(const Mat3i& rotation) {
  Reset_Symmetry_Error();
  // The flag narrows the search to one group, so a rotation that both groups share gets the entry
  // of the group in use. With the flag set, a purely cubic rotation such as (z, x, y) is not
  // found.
  const int first = Hexagonal_Reference_Flag ? 25 : 1;
  const int last = Hexagonal_Reference_Flag ? 36 : 24;
  const int p = search_rotation(rotation, first, last);
  if (p == 0) {
    set_rewrite_error(first, last);
    return 0;
  }
  return list_entry(p);
}

// "+1/2,0,-1/4,": each component as Format_Fraction writes it, then a comma.
std::string fraction_list(const Vec3& v) {
  std::string text;
  for (float x : v) {
    text += TNVL_Text::trim(TNVL_String_Tools::Format_Fraction(x));
    text += ',';
  }
  return text;
}

// The translation text of the numbered symbols, in a text of `width`
// characters: the last comma made `last` and every "+" a blank.
std::string translation_text(const Vec3& v, std::size_t width, char last) {
  // The list ends in a comma, so the last comma is normally the one after the third component.
  // With a blank as `last`, "+1/2,0,-1/4," becomes " 1/2,0,-1/4 ".
  std::string text = TNVL_Text::cut(fraction_list(v), width);
  const std::size_t comma = text.rfind(',');
  if (comma != std::string::npos) text[comma] = last;
  for (char& c : text)
    if (c == '+') c = ' ';
  return text;
}

}  // namespace

// The result is negative when the matrix is the negative of a reference rotation, and 0 with the
// error set when neither matches. Over 1..36 a rotation common to both groups returns its cubic
// number, since the lowest match wins.
int Get_Reference_Operator_Number(const Mat3i& rotation, int first, int last) {
  Reset_Symmetry_Error();
  const int p = search_rotation(rotation, first, last);
  if (p == 0) set_rewrite_error(first, last);
  return p;
}

std::string Get_Reference_Element_Text(const Mat3i& rotation) {
  const int e = element_entry(rotation);
  if (e == 0) return {};
  return std::string(Reference_Element_Texts[e - 1]);
}

// The symbol is set to a fixed length so that the arrow falls in the same column for each
// operator. An unmatched rotation gives an empty text, with the error set by element_entry.
std::string Get_Reference_Element_Label(const Mat3i& rotation) {
  const int e = element_entry(rotation);
  if (e == 0) return {};
  return TNVL_Text::fit(Reference_Element_Texts[e - 1],
                        TNVL_Space_Group_Tables::Element_Symbol_Length) +
         " -> " + std::string(Reference_Labels[e - 1]);
}

// The hexagonal flag is not consulted here. All 36 rotations are searched, cubic ones first, so
// the twofold (y, x, -z) takes entry 13 and not its hexagonal twin, entry 55.
std::string Get_Rotation_Mxyz_Text(const Mat3i& rotation) {
  Reset_Symmetry_Error();
  const int p = search_rotation(rotation, 1, 36);
  if (p == 0) {
    set_rewrite_error(1, 36);
    return {};
  }
  return std::string(Reference_Moment_Texts[list_entry(p) - 1]);
}

// Here n is a plain operator number in the list the flag selects, not a signed position from
// search_rotation. When n is out of range the error is set and `text` is left as it was.
void Format_Seitz_Text(int n, const Vec3& translation, std::string& text) {
  const bool hex = Hexagonal_Reference_Flag;
  const int count = hex ? static_cast<int>(Hexagonal_Reference_Texts.size())
                        : static_cast<int>(Cubic_Reference_Texts.size());
  if (n < 1 || n > count) {
    Set_Symmetry_Error(" Reference operator number out of range: " + TNVL_Format::I(n, 0));
    return;
  }
  std::string_view op = hex ? Hexagonal_Reference_Texts[n - 1] : Cubic_Reference_Texts[n - 1];
  // The width drops the closing bracket: "( x, y, z)" without its first character has 9
  // characters, of which 8 are kept.
  const std::size_t inner = hex ? 12 : 8;
  std::string seitz = "{" + TNVL_Text::fit(op.substr(1), inner) + "|";
  for (float t : translation) {
    for (const auto& f : Seitz_Fractions) {
      // The magnitude is matched and the sign written apart, so -0.25 finds 1/4 and adds "-1/4".
      // The tolerance lets rounded input such as 0.3333 match 1/3. Names have three characters, so
      // a matched component takes four.
      if (std::fabs(f.Value - std::fabs(t)) < 2.0e-4f) {
        seitz += t < 0.0f ? '-' : ' ';
        seitz += f.Name;
        break;
      }
    }
  }
  seitz += '}';
  // The symbol overwrites the start of the caller's text, which is first lengthened with blanks if
  // too short. Characters beyond the symbol stay, apart from trailing blanks.
  if (text.size() < seitz.size()) text.resize(seitz.size(), ' ');
  text.replace(0, seitz.size(), seitz);
  text = std::string(TNVL_Text::trim_right(text));
}

std::string Get_Operator_Symbol_By_Number(int n, int time_reversal, const Vec3& translation,
                                          std::size_t length) {
  const bool hex = Hexagonal_Reference_Flag;
  const int count = hex ? static_cast<int>(Numbered_Hexagonal_Symbols.size())
                        : static_cast<int>(Numbered_Cubic_Symbols.size());
  if (n < 1 || n > count) {
    Set_Symmetry_Error(" Reference operator number out of range: " + TNVL_Format::I(n, 0));
    return {};
  }
  std::string_view symbol = hex ? Numbered_Hexagonal_Symbols[n - 1] : Numbered_Cubic_Symbols[n - 1];
  // Removing blanks closes up the padding of the symbol and the blanks left by plus signs. Symbol
  // S with (1/2, 0, -1/4) gives "(S|1/2,0,-1/4)". The prime for time reversal is added before the
  // text is cut to `length`.
  std::string text = TNVL_String_Tools::Remove_Blanks(
      "(" + std::string(symbol) + " | " + translation_text(translation, 25, ' ') + ")");
  if (time_reversal == -1) text += '\'';
  return TNVL_Text::cut(text, length);
}

std::string Get_Mag_Operator_Text(const Mat3i& matrix, const Vec3& origin, bool order,
                                  std::size_t length) {
  static constexpr char letters[3] = {'x', 'y', 'z'};
  std::string basis;
  for (int i = 0; i < 3; ++i) {
    std::string row;
    for (int j = 0; j < 3; ++j) {
      const int d = matrix[i][j];
      // Coefficients of 1 and -1 leave only their sign, and others keep their digits. The row (1,
      // -1, 0) becomes "+x-y", then "x-y" once the leading plus is dropped, and finally "a-b".
      if (d == 1) {
        row += '+';
      } else if (d == -1) {
        row += '-';
      } else if (d != 0) {
        std::string w = TNVL_String_Tools::Remove_Blanks(TNVL_Format::I(d, 3));
        if (d > 0) row += '+';
        row += w;
      }
      if (d != 0) row += letters[j];
    }
    row = TNVL_String_Tools::Remove_Blanks(TNVL_Text::cut(row, 30));
    if (!row.empty() && row[0] == '+') row.erase(0, 1);
    if (i > 0) basis += ',';
    basis += row;
  }
  for (char& c : basis) {
    if (c == 'x') c = 'a';
    else if (c == 'y') c = 'b';
    else if (c == 'z') c = 'c';
  }
  std::string shift = TNVL_String_Tools::Remove_Blanks(translation_text(origin, 40, ';'));
  std::string text;
  // The shift already ends in ";" in place of its last comma. An origin of (1/2, 0, 0) with the
  // identity gives "(1/2,0,0; a,b,c)". With `order` set that ";" is taken off and the basis goes
  // first, giving "(a,b,c; 1/2,0,0)".
  if (!order) {
    text = "(" + shift + " " + basis + ")";
  } else {
    if (!shift.empty() && shift.back() == ';') shift.pop_back();
    text = "(" + basis + "; " + shift + ")";
  }
  return TNVL_Text::cut(text, length);
}

// Only trailing blanks are trimmed, so blanks that replaced plus signs stay: (1/2, 1/2, 0) gives
// "( 1/2, 1/2,0)".
std::string Get_Rotation_Text(const Vec3& vector, std::size_t length) {
  const std::string text = translation_text(vector, 40, ' ');
  return TNVL_Text::cut("(" + std::string(TNVL_Text::trim_right(text)) + ")", length);
}

}  // namespace TNVL_Crystallographic_Symmetry
