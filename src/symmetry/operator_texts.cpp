// Operator texts in the "x,y,z" manner: the reader and the two writers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/operator_terms.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"
#include "text/string_tools.h"
#include "text/written_number.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

// Format_Fraction of a value, remembered: the operators and the Wyckoff
// points of every group write the same few fractions again and again. The
// text depends on the value and on the tolerance under which fractions are
// recognised, which together make the key. The text is valid until the next
// call.
const std::string& fraction_text(float x) {
  static std::unordered_map<std::uint64_t, std::string> memory;
  if (memory.size() > 4096) memory.clear();
  const float tolerance = TNVL_Math_General::Get_Math_Tolerance();
  std::uint32_t value_bits, tolerance_bits;
  std::memcpy(&value_bits, &x, sizeof value_bits);
  std::memcpy(&tolerance_bits, &tolerance, sizeof tolerance_bits);
  const auto [it, added] =
      memory.try_emplace((static_cast<std::uint64_t>(tolerance_bits) << 32) | value_bits);
  if (added) it->second = TNVL_String_Tools::Format_Fraction(x);
  return it->second;
}

constexpr float Text_Tolerance = 2.0e-4f;
constexpr std::size_t Piece_Length = 30;  // longest component a writer keeps

using TNVL_Text::is_digit;

int variable_index(char c) {
  switch (c) {
    case 'x': case 'X': return 0;
    case 'y': case 'Y': return 1;
    case 'z': case 'Z': return 2;
    default: return -1;
  }
}

enum class Component_Status { Ok, Blank, Invalid, Not_Integer };

struct Component {
  std::array<int, 3> row{};
  float value = 0.0f;
  int decimals = 0;        // most decimals of a constant term ("0.274": 3)
  bool fractional = false;  // a constant term with decimals or a denominator
  int constants = 0;        // constant terms
  std::string constant;     // the text of the last one, with its sign ("-0.274")
  char bad = ' ';
};

// Reads one component (blanks already part of it) as a sum of signed terms.
// A term is a number (digits, an optional decimal part, an optional "/" and
// integer denominator) with an optional variable after it, or a variable.
Component_Status read_component(std::string_view text, Component& out) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  if (s.empty()) return Component_Status::Blank;
  for (char c : s)
    if (!(is_digit(c) || variable_index(c) >= 0 || c == '+' || c == '-' || c == '/' || c == '.')) {
      out.bad = c;
      return Component_Status::Invalid;
    }
  std::size_t k = 0;
  float sign = 1.0f;
  while (k < s.size()) {
    const char c = s[k];
    if (c == '+' || c == '-') {
      sign = c == '-' ? -1.0f : 1.0f;
      ++k;
      continue;
    }
    const int var = variable_index(c);
    if (var >= 0) {
      out.row[var] = sign < 0.0f ? -1 : 1;
      sign = 1.0f;
      ++k;
      if (k < s.size() && s[k] == '/') return Component_Status::Not_Integer;  // x/2
      continue;
    }
    // A number: integer part, decimals, denominator.
    if (!is_digit(c) && c != '.') {
      out.bad = c;
      return Component_Status::Invalid;
    }
    const std::size_t number_start = k;
    float v = 0.0f;
    while (k < s.size() && is_digit(s[k])) v = 10.0f * v + static_cast<float>(s[k++] - '0');
    if (k < s.size() && s[k] == '.') {
      ++k;
      float scale = 1.0f;
      int places = 0;
      while (k < s.size() && is_digit(s[k])) {
        scale *= 10.0f;
        ++places;
        v += static_cast<float>(s[k++] - '0') / scale;
      }
      // Only a constant's decimals round it; a coefficient is a whole number.
      if (k >= s.size() || variable_index(s[k]) < 0) {
        out.decimals = std::max(out.decimals, places);
        out.fractional = out.fractional || places > 0;
      }
      if (k < s.size() && s[k] == '.') {
        out.bad = '.';
        return Component_Status::Invalid;
      }
    }
    if (k < s.size() && s[k] == '/') {
      ++k;
      if (k >= s.size() || !is_digit(s[k])) {
        out.bad = '/';
        return Component_Status::Invalid;
      }
      float d = 0.0f;
      while (k < s.size() && is_digit(s[k])) d = 10.0f * d + static_cast<float>(s[k++] - '0');
      if (d == 0.0f) return Component_Status::Not_Integer;
      v = v / d;
      out.fractional = true;
      if (k < s.size() && (s[k] == '.' || s[k] == '/')) {
        out.bad = s[k];
        return Component_Status::Invalid;
      }
    }
    if (k < s.size() && variable_index(s[k]) >= 0) {
      // A coefficient of the variable that follows.
      if (v != std::nearbyint(v) || std::fabs(v) > 1.0e6f) return Component_Status::Not_Integer;
      out.row[variable_index(s[k])] = static_cast<int>(sign * v);
      ++k;
      if (k < s.size() && s[k] == '/') return Component_Status::Not_Integer;
    } else {
      out.value += sign * v;
      ++out.constants;
      out.constant = (sign < 0.0f ? "-" : "") + s.substr(number_start, k - number_start);
    }
    sign = 1.0f;
  }
  return Component_Status::Ok;
}

// Appends a term of integer coefficient c and letter l ("+x", "-y", "+2z").
void append_term(std::string& piece, int c, char l) {
  if (c == 0) return;
  if (c == 1) {
    piece += '+';
  } else if (c == -1) {
    piece += '-';
  } else {
    if (c > 0) piece += '+';
    piece += std::to_string(c);
  }
  piece += l;
}

std::string finish_piece(std::string piece) {
  piece = TNVL_String_Tools::Remove_Blanks(piece);
  if (!piece.empty() && piece[0] == '+') piece.erase(0, 1);
  return std::string(TNVL_Text::cut(piece, Piece_Length));
}

}  // namespace

void Read_Operator_Text(std::string_view text, int start, Mat3i& rotation, Vec3* translation,
                        bool check, Vec3* rounding, Written_Constants* constants) {
  Reset_Symmetry_Error();
  const std::size_t n = TNVL_Text::len_trim(text);
  rotation = Mat3i{};
  if (translation) *translation = Vec3{};
  if (rounding) *rounding = Vec3{};
  if (constants) *constants = Written_Constants{};
  std::size_t p = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  for (int j = 0; j < 3; ++j) {
    if (p >= n) {
      Set_Symmetry_Error(" Blank operator field");
      return;
    }
    std::size_t end = p;
    while (end < n && text[end] != ',' && text[end] != '*') ++end;
    Component comp;
    switch (read_component(text.substr(p, end - p), comp)) {
      case Component_Status::Ok:
        break;
      case Component_Status::Blank:
        Set_Symmetry_Error(" Blank operator field");
        return;
      case Component_Status::Invalid:
        Set_Symmetry_Error(std::string(" Invalid character... ") + comp.bad + " in operator string");
        return;
      case Component_Status::Not_Integer:
        Set_Symmetry_Error(std::string(" The above operator is wrong: ") + std::string(text));
        return;
    }
    // A constant beyond the range of reals is no translation.
    if (!std::isfinite(comp.value)) {
      Set_Symmetry_Error(std::string(" The above operator is wrong: ") + std::string(text));
      return;
    }
    // Beyond some cells a real keeps no fraction of a cell: 100.274 would
    // be read as another translation.
    if (comp.fractional && std::fabs(comp.value) > Max_Held_Translation) {
      Set_Symmetry_Error(" The translation of " + std::string(TNVL_Text::trim(text)) +
                             " cannot be held: a component of more than 64 cells with a fraction of one",
                         Symmetry_Fault::Unheld_Translation);
      return;
    }
    rotation[j] = comp.row;
    if (translation) (*translation)[j] = comp.value;
    if (rounding && comp.decimals > 0)
      (*rounding)[j] = 0.5f * std::pow(10.0f, -static_cast<float>(std::min(comp.decimals, 30)));
    if (constants && comp.constants == 1) (*constants)[j] = TNVL_String_Tools::Read_Written_Number(comp.constant);
    // Without a separator the next component starts where this one did.
    if (end < n) p = end + 1;
  }
  if (check && TNVL_Math_3D::Compute_Determinant_3x3(rotation) == 0)
    Set_Symmetry_Error(std::string(" The above operator is wrong: ") + std::string(text));
}

void Read_Operator_Text(std::string_view text, int start, Mat3i& rotation, Vec3& translation,
                        bool check) {
  Read_Operator_Text(text, start, rotation, &translation, check);
}

namespace {

// The precision of a float translation: what the value of a fraction, or
// of a product of fractions, is within of the fraction. Half a unit of the
// last place of a float near 10 (a translation reduced into the cell by a
// sum with 10 is rounded so), below the 5e-7 that a decimal of six places
// held as written lies at least from every fraction of up to 48ths.
double translation_precision(double a) { return std::max(0x1p-21, 4.0 * a * 0x1p-24); }

// A translation component as an operator text writes it: whole cells, a
// fraction of up to 48ths, or the shortest decimal that reads as the value
// held (0.274 and 0.51 read back as they were given, with the same
// rounding). No value is written other than it is held.
std::string translation_text(float x) {
  const std::string sign = x < 0.0f ? "-" : "+";
  const double a = std::fabs(static_cast<double>(x));
  const double precision = translation_precision(a);
  const double whole = std::floor(a);
  // Beyond 10^15 cells a float holds no fraction of a cell (and the count
  // of 48ths would overflow): such a value is written as a decimal.
  for (int d = 1; a < 1.0e15 && d <= Max_Component_Denominator; ++d) {
    const double k = std::nearbyint((a - whole) * d);
    if (std::fabs(a - whole - k / d) > precision) continue;
    const long long n = static_cast<long long>(whole) * d + static_cast<long long>(k);
    if (d == 1 || k == static_cast<double>(d)) return sign + std::to_string(n / d);
    return sign + std::to_string(n) + "/" + std::to_string(d);
  }
  // The shortest decimal, with zeros added while it would stand for a
  // fraction ("0.02" stands for 1/48, "0.0200" for itself).
  std::string d = Shortest_Decimal_Text(x);
  if (d.find('.') == std::string::npos) d += ".0";
  while (d.size() < Piece_Length) {
    bool exact = false;
    const std::optional<TNVL_String_Tools::Written_Number> n = TNVL_String_Tools::Read_Written_Number(sign + d);
    if (!n || Standing_Translation(*n, exact) == x || !exact) break;
    d += '0';
  }
  if (d.size() >= Piece_Length) return fraction_text(x);  // too large to write so
  return sign + d;
}

}  // namespace

std::string Named_Text(std::string_view text, std::size_t width) {
  const std::string_view t = TNVL_Text::trim(text);
  constexpr std::string_view cut_mark = "...";
  const std::size_t room = width > cut_mark.size() + 2 ? width - 2 : cut_mark.size() + 1;
  if (t.size() <= room) return "\"" + std::string(t) + "\"";
  return "\"" + std::string(t.substr(0, room - cut_mark.size())) + std::string(cut_mark) + "\"";
}

std::string Get_Operator_Text(const Mat3i& rotation, const Vec3& translation, std::size_t length) {
  static constexpr char letters[3] = {'x', 'y', 'z'};
  std::string text;
  for (int i = 0; i < 3; ++i) {
    std::string piece;
    for (int j = 0; j < 3; ++j) append_term(piece, rotation[i][j], letters[j]);
    if (std::fabs(static_cast<double>(translation[i])) > translation_precision(0.0))
      piece += translation_text(translation[i]);
    if (i > 0) text += ',';
    text += finish_piece(piece);
  }
  return std::string(TNVL_Text::cut(text, length));
}

std::string Get_Real_Operator_Text(const Mat3& matrix, const Vec3& translation, std::size_t length) {
  std::string text;
  for (int i = 0; i < 3; ++i) {
    std::string row = Operator_Terms::Row_Terms(matrix[i], "xyz");
    const float t = translation[i];
    if (!(std::fabs(t) <= Text_Tolerance && !row.empty())) {
      std::string w(TNVL_Text::trim(fraction_text(t)));
      const float sum = std::fabs(matrix[i][0]) + std::fabs(matrix[i][1]) + std::fabs(matrix[i][2]);
      if (sum <= 0.0006f && !w.empty() && w[0] == '+') w.erase(0, 1);
      row += w;
    }
    if (i > 0) text += ',';
    text += row;
  }
  return std::string(TNVL_Text::cut(TNVL_String_Tools::Remove_Blanks(text), length));
}

std::string Operator_Terms::Row_Terms(const Vec3& row, std::string_view letters) {
  std::string terms;
  for (int j = 0; j < 3; ++j) {
    const float a = row[j];
    if (!(std::fabs(a) > 0.0f)) continue;
    const bool head = terms.empty();
    std::string w;
    if (std::fabs(std::fabs(a) - 1.0f) <= Text_Tolerance) {
      w = a < 0.0f ? "-" : (head ? "" : "+");
    } else {
      w = std::string(TNVL_Text::trim(fraction_text(a)));
      if (head && !w.empty() && w[0] == '+') w.erase(0, 1);
    }
    const std::size_t slash = w.find('/');
    if (slash == std::string::npos) {
      w += letters[j];
    } else {
      // A numerator of 1 gives way to the letter (x/2, -x/3); another
      // numerator keeps it (3x/2).
      const std::size_t num_start = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
      if (slash == num_start + 1 && w[num_start] == '1')
        w[num_start] = letters[j];
      else
        w.insert(slash, 1, letters[j]);
    }
    terms += w;
  }
  return terms;
}

}  // namespace TNVL_Crystallographic_Symmetry
