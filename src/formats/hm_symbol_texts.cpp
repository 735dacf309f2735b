// Hermann-Mauguin symbols as structure files write them, brought into the
// form the space-group construction reads.
//
// Files write screw axes with underscore subscripts (P2_1/c, P6_3mc), add
// remarks in parentheses ("(origin choice 2)", "(No. 14)") and mark origin
// choices and axes with suffixes of their own (":2", " S", " Z", " H", " R").
// The settings table knows ":1" for the first origin of a group with two,
// ":R" for rhombohedral axes, and no suffix for the second origin and for
// hexagonal axes.
#include <cctype>
#include <string>

#include "formats/io_formats.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_tables.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace Tables = TNVL_Space_Group_Tables;
namespace ST = TNVL_String_Tools;

using TNVL_Text::is_digit;
using TNVL_Text::is_letter;

// Runs of blanks made one, none at the ends.
std::string collapse_blanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A remark files add to a symbol: the origin choice, or the group's number
// ("no. 14", "No 14", "number 14").
bool known_remark(const std::string& remark) {
  if (remark == "origin choice 1" || remark == "origin choice 2") return true;
  for (std::string_view head : {"no.", "no", "number"}) {
    if (!remark.starts_with(head)) continue;
    const std::string_view number = TNVL_Text::trim(std::string_view(remark).substr(head.size()));
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos) return true;
  }
  return false;
}

// Removes the remarks in parentheses; an "origin choice 1" or "2" among them
// is returned as "1" or "2". Any other text in parentheses ("P 21212(a)")
// stays, so that the symbol is not read without it.
std::string remove_remarks(std::string_view text, std::string& origin) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '(') {
      out += text[i++];
      continue;
    }
    const std::size_t close = text.find(')', i);
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    const std::string remark = collapse_blanks(ST::To_Lower_Case(text.substr(i + 1, end - i - 1)));
    if (!known_remark(remark)) {
      out += text.substr(i, end + 1 - i);
      i = end + 1;
      continue;
    }
    if (remark == "origin choice 1") origin = "1";
    if (remark == "origin choice 2") origin = "2";
    out += ' ';
    i = end + 1;
  }
  return out;
}

// A symbol written with underscore subscripts, as parts separated by blanks:
// "P2_12_12_1" is "P 21 21 21", "I4_1/amd" is "I 41/a m d". A text that is
// not such a symbol is returned with its underscores removed.
std::string split_subscripted(std::string_view symbol) {
  std::string s;
  for (char c : symbol)
    if (c != ' ') s += c;
  std::string plain;
  for (char c : s)
    if (c != '_') plain += c;
  if (s.empty() || !is_letter(s[0])) return plain;

  std::string out(1, s[0]);
  std::size_t i = 1;
  const std::size_t n = s.size();
  while (i < n) {
    std::string part;
    if (s[i] == '-') part += s[i++];
    if (i < n && is_digit(s[i])) {
      part += s[i++];
      if (i + 1 < n && s[i] == '_' && is_digit(s[i + 1])) {
        part += s[i + 1];
        i += 2;
      }
      if (i + 1 < n && s[i] == '/' && is_letter(s[i + 1])) {
        part += s.substr(i, 2);
        i += 2;
      }
    } else if (i < n && is_letter(s[i]) && part.empty()) {
      part += s[i++];
    } else {
      return plain;
    }
    out += ' ' + part;
  }
  return out;
}

// True when the group the symbol names has two tabulated origins.
bool has_two_origins(const std::string& base) {
  if (Tables::Find_Setting_By_HM_Symbol(base + ":1") > 0) return true;
  const std::string tabulated = TNVL_Crystallographic_Symmetry::Find_Tabulated_HM_Symbol(base);
  return !tabulated.empty() && Tables::Find_Setting_By_HM_Symbol(tabulated + ":1") > 0;
}

using TNVL_Text::upper;

}  // namespace

std::string Normalise_HM_Symbol(std::string_view symbol) {
  std::string origin;
  std::string text = collapse_blanks(remove_remarks(symbol, origin));

  // The setting: after a ":", or marked by the last letters.
  std::string base, suffix;
  bool origin_one_marker = false;  // a trailing S: the first origin, when there are two
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    base = std::string(TNVL_Text::trim(text.substr(0, colon)));
    suffix = ST::To_Upper_Case(ST::Remove_Blanks(text.substr(colon + 1)));
    if (suffix == "S") origin_one_marker = true;
    if (suffix == "2" || suffix == "H" || suffix == "S" || suffix == "Z") suffix.clear();
  } else {
    base = text;
    const std::size_t m = base.size();
    const char last = m >= 1 ? upper(base[m - 1]) : ' ';
    const char previous = m >= 2 ? upper(base[m - 2]) : ' ';
    std::size_t drop = 0;
    if (last == '1' && (previous == 'S' || previous == 'Z')) {
      drop = 2;
      suffix = "1";
    } else if (last == 'S' || last == 'Z') {
      drop = previous == 'H' || previous == 'R' ? 2 : 1;
      if (previous == 'R') suffix = "R";
      origin_one_marker = last == 'S' && drop == 1;
    } else if (last == 'R') {
      drop = previous == 'H' ? 2 : 1;
      if (previous != 'H') suffix = "R";
    } else if (last == 'H') {
      drop = 1;
    }
    base = std::string(TNVL_Text::trim(std::string_view(base).substr(0, m - drop)));
  }
  if (suffix.empty() && origin == "1") suffix = "1";

  if (base.find('_') != std::string::npos) base = split_subscripted(base);
  if (base.empty()) return {};
  if (origin_one_marker && has_two_origins(base)) suffix = "1";
  return suffix.empty() ? base : base + ":" + suffix;
}

}  // namespace TNVL_IO_Formats
