// Check of a generator text before it is read into an operator: its
// rotation part must have integer coefficients and determinant +1 or -1.
#include <algorithm>
#include <cmath>
#include <string>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"
#include "text/symbol_texts.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

bool has_variable(std::string_view s) { return s.find_first_of("xyz") != std::string_view::npos; }

// The expression without its translation term: "x+1/2" gives "x", "1/2+x"
// gives "x", "1/2-x" gives "-x". A constant in the middle, or a second
// one, stays (the row reader passes over terms without a variable).
std::string strip_translation(std::string e) {
  const std::size_t l0 = TNVL_Text::len_trim(e);
  std::size_t p = e.rfind('+');
  if (p != std::string::npos) {
    if (!has_variable(std::string_view(e).substr(p + 1))) {
      e.erase(p);
    } else {
      const std::size_t q = e.find('+');
      if (q >= 1 && !has_variable(std::string_view(e).substr(0, q))) e.erase(0, q + 1);
    }
  }
  if (TNVL_Text::len_trim(e) == l0) {
    p = e.rfind('-');
    if (p != std::string::npos) {
      if (!has_variable(std::string_view(e).substr(p + 1))) {
        e.erase(p);
      } else {
        const std::size_t q = e.find('-');
        if (q >= 1 && !has_variable(std::string_view(e).substr(0, q))) e.erase(0, q);
      }
    }
  }
  return e;
}

// What makes a generator text no operator, for the message: the number of
// its parts, a part that is no expression in x, y and z, or the rotation
// its parts make.
std::string text_fault(std::string_view text, bool non_integer, int determinant) {
  const std::size_t parts = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
  if (parts != 3) return "has " + TNVL_Format::I(static_cast<long long>(parts), 0) + (parts == 1 ? " part" : " parts") + ", not 3";
  std::size_t start = 0;
  for (int k = 1; k <= 3; ++k) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string_view part = TNVL_Text::trim(text.substr(start, end - start));
    const bool readable = !part.empty() && part.find_first_not_of("0123456789xyzXYZ+-/. ") == std::string_view::npos;
    if (!readable) return "has an unreadable part " + TNVL_Format::I(k, 0);
    start = end + 1;
  }
  if (non_integer) return "has a coefficient that is no whole number";
  return "has a rotation of determinant " + TNVL_Format::I(determinant, 0);
}

// The message followed by the text and its fault, so that the whole fits
// the message a reader gives with its " => " in front: the text whole when
// it can be (after a shorter head where the message's own leaves no room),
// else cut with the cut shown.
std::string with_text(std::string_view message, std::string_view text, const std::string& fault) {
  constexpr std::size_t room = Symmetry_Message_Length - 4;
  constexpr std::string_view short_head = "A generator is no operator";
  const std::string_view shown = TNVL_Text::trim(text);
  auto form = [&](std::string_view head, std::string_view t) {
    const std::string_view separator = head.ends_with('!') ? " " : ": ";
    return std::string(head) + std::string(separator) + "\"" + std::string(t) + "\" " + fault;
  };
  for (std::string_view head : {message, short_head})
    if (const std::string m = form(head, shown); m.size() <= room) return m;
  const std::size_t fixed = form(short_head, "").size() + 3;  // and "..."
  const std::size_t keep = room > fixed ? room - fixed : 0;
  return form(short_head, std::string(shown.substr(0, keep)) + "...");
}

}  // namespace

void Check_Generator_Text(std::string_view text, bool& ok, std::string* symbol_text) {
  Reset_Symmetry_Error();
  ok = false;

  // Expression 1 before the first comma, 2 up to the last one, 3 after it.
  const std::size_t first = text.find(',');
  const std::size_t last = text.rfind(',');
  std::string_view parts[3];
  if (first == std::string_view::npos) {
    parts[2] = text;
  } else {
    parts[0] = text.substr(0, first);
    parts[1] = first < last ? text.substr(first + 1, last - first - 1) : std::string_view{};
    parts[2] = text.substr(last + 1);
  }

  Mat3 m{};
  for (int i = 0; i < 3; ++i) {
    std::string e = TNVL_String_Tools::To_Lower_Case(TNVL_String_Tools::Remove_Blanks(parts[i]));
    e = strip_translation(std::string(TNVL_Text::trim_right(e)));
    // The string-tools error state of the row reader is not examined.
    TNVL_String_Tools::Parse_Symbol_Row(e, m[i], "xyz");
  }

  Mat3 n{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) n[i][j] = static_cast<float>(TNVL_Math_General::nint(m[i][j]));
  const float d = TNVL_Math_3D::Compute_Determinant_3x3(m);
  const int dn = TNVL_Math_General::nint(d);

  if (symbol_text) {
    const int t = TNVL_Math_General::nint((m[0][0] + m[1][1]) + m[2][2]);
    std::string_view kind;
    if (dn == 1) {
      switch (t) {
        case 3: kind = "1"; break;
        case 2: kind = "6 or 61,62,..."; break;
        case 1: kind = "4 or 41,42..."; break;
        case 0: kind = "3 or 31/32"; break;
        case -1: kind = "2 or 21"; break;
        default: break;
      }
    } else if (dn == -1) {
      switch (t) {
        case 1: kind = "m or g"; break;
        case 0: kind = "-3"; break;
        case -1: kind = "-4"; break;
        case -2: kind = "-6"; break;
        case -3: kind = "-1"; break;
        default: break;
      }
    }
    if (!kind.empty()) *symbol_text = std::string(kind);
    *symbol_text = std::string(TNVL_Text::trim_right(*symbol_text)) + "  [undet. loc.]";
  }

  float deviation = 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) deviation += std::fabs(n[i][j] - m[i][j]);
  if (deviation > 2.0e-4f) {
    Set_Symmetry_Error(with_text("The matrix corresponding to a generator has non-integer values!", text,
                                 text_fault(text, true, dn)));
    return;
  }
  if (std::fabs(std::fabs(d) - 1.0f) > 2.0e-4f) {
    Set_Symmetry_Error(with_text(
        "The matrix corresponding to a generator has a determinant with absolute value different of 1.0",
        text, text_fault(text, false, dn)));
    return;
  }
  ok = true;
}

}  // namespace TNVL_Crystallographic_Symmetry
