// Fixed-length texts held as std::string.
//
// The library's texts are fixed-length and blank-padded: assignment to a
// shorter text cuts on the right, to a longer one pads with blanks, and
// comparisons ignore trailing blanks. In memory a text is a std::string; these
// helpers apply a declared length where it matters (truncation on assignment,
// padding on output) and compare as blank-padded texts do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TNVL_Text {

// ASCII character classes and case, whatever the locale.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text cut or blank-padded to exactly `width` characters.
inline std::string fit(std::string_view text, std::size_t width) {
  std::string out(width, ' ');
  text.copy(out.data(), width);
  return out;
}

// The text blank-padded to at least `width` characters (never cut).
inline std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The text cut to at most `width` characters (no padding).
inline std::string cut(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

// Position of the last non-blank character (0 for an empty or all-blank text).
inline std::size_t len_trim(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// The text without its trailing blanks.
inline std::string_view trim_right(std::string_view text) {
  return text.substr(0, len_trim(text));
}

// The text without its leading and trailing blanks.
inline std::string_view trim(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  return trim_right(text.substr(b));
}

// The text with its leading blanks moved to the end (same length).
inline std::string adjust_left(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  std::string out(text.substr(b));
  out.resize(text.size(), ' ');
  return out;
}

// The text with its trailing blanks moved to the front (same length).
inline std::string adjust_right(std::string_view text) {
  std::size_t n = len_trim(text);
  std::string out(text.size() - n, ' ');
  out.append(text.substr(0, n));
  return out;
}

// True when the texts are equal as blank-padded texts (trailing blanks ignored).
inline bool same_text(std::string_view a, std::string_view b) {
  return trim_right(a) == trim_right(b);
}

// True for an empty or all-blank text.
inline bool is_blank(std::string_view text) { return len_trim(text) == 0; }

}  // namespace TNVL_Text
