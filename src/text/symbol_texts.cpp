/*
 * Turns written linear expressions such as "a-b,b,2c" into matrices and vectors, and a matrix back
 * into such text. The matrix and transformation parsers lower-case their input, cut it at commas
 * outside quotes and pass each row to Parse_Symbol_Row, which splits it into signed terms and has
 * Parse_Fraction_Symbol read each coefficient. Failures go to the error state shared with the rest
 * of TNVL_String_Tools. Those two parsers clear it on entry, while the row and fraction parsers
 * only set it, so whoever calls these directly must reset it first to recognise a new failure.
 */
#include "text/symbol_texts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"
#include "text/string_tools.h"

namespace TNVL_String_Tools {

namespace {

constexpr std::string_view Illegal_Symbol = " The provided symbol is illegal: ";

// A later call replaces the earlier message, so after several failures the last one remains.
void set_error(std::string_view message) {
  String_Tools_Error_Flag = true;
  String_Tools_Error_Message = std::string(TNVL_Text::trim_right(TNVL_Text::cut(message, 150)));
}

// Calls visit(i) for each 0-based index i of the text, up to its last
// non-blank character, at which one of the characters in `wanted` stands
// outside a quoted stretch. A double quote opens a stretch that runs to the
// next double quote (or the end); only a closing quote can be reported.
template <typename Visit>
void scan_unquoted(std::string_view text, std::string_view wanted, Visit visit) {
  const std::size_t n = TNVL_Text::len_trim(text);
  bool quoted = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
        if (wanted.find('"') != std::string_view::npos) visit(i);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (wanted.find(c) != std::string_view::npos) {
      visit(i);
    }
  }
}

std::vector<std::size_t> unquoted_positions(std::string_view text, std::string_view wanted) {
  std::vector<std::size_t> out;
  scan_unquoted(text, wanted, [&](std::size_t i) { out.push_back(i); });
  return out;
}

// A real read list-directed from the text; only finite values count.
bool read_real(std::string_view text, float& value) {
  // Reading into a local leaves the caller's value unchanged when the text is refused.
  float v = 0.0f;
  if (!TNVL_Format::Read_List(text, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Reads the rows of a matrix part (already lower-cased, as the variables):
// the text before the first comma, between the first and the last, after
// the last. A part without exactly two commas keeps the rows it gives and
// sets the error with `shown` as the illegal symbol.
void read_matrix_rows(std::string_view text, TNVL_Math::Mat3& matrix, std::string_view variables,
                      std::string_view shown) {
  const auto commas = unquoted_positions(text, ",");
  std::string_view rows[3];
  if (commas.empty()) {
    // Without a comma the whole text counts as the third row; the first two are parsed as empty
    // and become zero.
    rows[2] = text;
  } else {
    // With a single comma, first and last are the same one and the middle row stays empty: "a,b"
    // fills rows one and three.
    const std::size_t c1 = commas.front(), c2 = commas.back();
    rows[0] = text.substr(0, c1);
    if (c2 > c1) rows[1] = text.substr(c1 + 1, c2 - c1 - 1);
    rows[2] = text.substr(c2 + 1);
  }
  // The rows are parsed before the comma count is judged, so the matrix is written even when the
  // error is set. A wrong count then replaces any message from a row.
  for (int i = 0; i < 3; ++i) Parse_Symbol_Row(Remove_Blanks(rows[i]), matrix[i], variables);
  if (commas.size() != 2)
    set_error(std::string(Illegal_Symbol) + std::string(TNVL_Text::trim_right(shown)));
}

// A term of a written row: the coefficient text joined with its letter.
std::string written_term(std::string coefficient, char letter) {
  // The letter goes before the slash, a form Parse_Symbol_Row reads back: it turns "a/2" into
  // "1/2" and "3a/2" into "3/2".
  const auto slash = coefficient.find('/');
  if (slash != std::string::npos) {
    const std::string_view numerator(coefficient.data(), slash);
    if (numerator == "1" || numerator == "-1")
      coefficient[slash - 1] = letter;  // 1/2 -> a/2, -1/2 -> -a/2
    else
      coefficient.insert(slash, 1, letter);  // 3/2 -> 3a/2
    return coefficient;
  }
  if (coefficient == "1") return std::string(1, letter);
  if (coefficient == "-1") return std::string("-") + letter;
  return coefficient + letter;  // -2 -> -2a, 0.1234 -> 0.1234a
}

}  // namespace

int Find_Char_Positions(std::string_view text, char c, std::span<int> positions) {
  int count = 0;
  const std::string_view wanted(&c, 1);
  scan_unquoted(text, wanted, [&](std::size_t i) {
    // Matches beyond the room in positions are dropped without an error, so the returned count is
    // at most positions.size().
    if (static_cast<std::size_t>(count) < positions.size())
      positions[count++] = static_cast<int>(i) + 1;
  });
  return count;
}

int Find_Text_Positions(std::string_view text, std::string_view pattern,
                        std::span<int> positions) {
  const std::string_view p = TNVL_Text::trim_right(pattern);
  int count = 0;
  // The search moves on by one character, so overlapping matches are reported, unlike in
  // Count_Substring: "aa" in "aaa" gives 1 and 2. Quotes have no meaning here, and a blank pattern
  // matches at each position.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<std::size_t>(count) >= positions.size()) break;
    if (text.substr(i, p.size()) == p)
      positions[count++] = static_cast<int>(i) + 1;
  }
  return count;
}

void Parse_Fraction_Symbol(std::string_view text, float& value) {
  const std::string_view t = TNVL_Text::trim(text);
  // An empty text or a lone sign stands for a coefficient of one: "-b" loses its letter in
  // Parse_Symbol_Row and arrives here as "-". A caller for whom blank is not one must test for it
  // beforehand.
  if (t.empty() || t == "+") {
    value = 1.0f;
    return;
  }
  if (t == "-") {
    value = -1.0f;
    return;
  }
  const auto slash = t.find('/');
  if (slash == std::string_view::npos) {
    if (!read_real(t, value)) {
      value = 0.0f;
      set_error(std::string(Illegal_Symbol) + std::string(t));
    }
    return;
  }
  const std::string_view before = t.substr(0, slash), after = t.substr(slash + 1);
  float num = 0.0f, den = 0.0f;
  if (!read_real(before, num)) {
    value = 0.0f;
    set_error(std::string(Illegal_Symbol) + std::string(before));
    return;
  }
  if (!read_real(after, den)) {
    value = 0.0f;
    set_error(std::string(Illegal_Symbol) + std::string(after));
    return;
  }
  const float q = num / den;
  // This also catches a quotient too large for a float, such as 1e30/1e-30.
  if (!std::isfinite(q)) {  // a zero denominator
    value = 0.0f;
    set_error(std::string(Illegal_Symbol) + std::string(t));
    return;
  }
  value = q;
}

void Parse_Symbol_Row(std::string_view text, TNVL_Math::Vec3& row, std::string_view variables) {
  const std::string_view t = TNVL_Text::trim_right(text);
  row = {0.0f, 0.0f, 0.0f};

  // Terms: a "+" belongs to no term, a "-" opens the term it begins; the
  // text before the first sign is a term unless the sign opens the text.
  std::vector<std::string> terms;
  std::size_t start = 0;
  // For "a-2b+c" the signs stand at 1 and 4. The first stores "a" and starts the next term on the
  // "-", the second stores "-2b" and starts behind the "+", and the rest "c" is added after the
  // loop.
  for (std::size_t s : unquoted_positions(t, "+-")) {
    if (s > 0) terms.push_back(Remove_Blanks(t.substr(start, s - start)));
    start = t[s] == '-' ? s : s + 1;
  }
  terms.push_back(Remove_Blanks(t.substr(start)));

  const std::size_t nvar = std::min<std::size_t>(variables.size(), 3);
  bool used[3] = {false, false, false};
  for (std::string& term : terms) {
    std::size_t k = 0, p = std::string::npos;
    // The place of the letter in variables selects the component: with "abc", the term "2b" goes
    // to row[1]. The comparison is case-sensitive, so direct callers must give both texts in the
    // same case.
    for (; k < nvar; ++k) {
      p = term.find(variables[k]);
      if (p != std::string::npos) break;
    }
    // A term without a variable is passed over without an error: "a+1/2" sets row[0] to 1 and the
    // 1/2 has no effect.
    if (k == nvar) continue;  // a constant, or no variable of ours
    // Each variable may occur once in a row. "a+a" is refused, and row keeps the components read
    // up to then.
    if (used[k]) {
      set_error(std::string(Illegal_Symbol) + std::string(t));
      return;
    }
    used[k] = true;
    const bool slash_follows = p + 1 < term.size() && term[p + 1] == '/';
    // The letter becomes "1" where removing it would leave no numerator or no text: "a/2" gives
    // "1/2", "-a/2" gives "-1/2", "a" gives "1". Otherwise it is removed, so "3a/2" gives "3/2"
    // and "-a" gives "-".
    const bool unit = (p == 0 && term.size() == 1) || (p == 0 && slash_follows) ||
                      (p > 0 && term[p - 1] == '-' && slash_follows);
    if (unit)
      term[p] = '1';
    else
      term.erase(p, 1);
    Parse_Fraction_Symbol(term, row[k]);
  }
}

void Parse_Symbol_Matrix(std::string_view text, TNVL_Math::Mat3& matrix,
                         std::string_view variables) {
  Reset_String_Tools_Error();
  const std::string lower = To_Lower_Case(text);
  const std::string vars = To_Lower_Case(variables);
  // The views passed on point into lower and vars, which live until the call returns. The text as
  // given goes along for the error message, so its case is kept there.
  read_matrix_rows(lower, matrix, vars, text);
}

void Parse_Transformation_Text(std::string_view text, TNVL_Math::Mat3& matrix,
                               TNVL_Math::Vec3& origin,
                               std::string_view variables_and_separator) {
  Reset_String_Tools_Error();
  // The first three characters name the variables and the fourth is the separator, as in "abc;".
  // The fixed length of 4 is what makes given[3] valid.
  const std::string given = TNVL_Text::fit(variables_and_separator, 4);
  const std::string vars = To_Lower_Case(given.substr(0, 3));
  const char separator = given[3];

  std::string work(text);
  if (auto p = work.find('('); p != std::string::npos) work[p] = ' ';
  if (auto p = work.find(')'); p != std::string::npos) work[p] = ' ';
  work = std::string(TNVL_Text::trim(To_Lower_Case(work)));

  const auto sep = work.find(separator);
  if (sep == std::string::npos) {
    set_error(std::string(" No appropriate separator (") + separator +
              ") is present in the input string:" + std::string(TNVL_Text::trim_right(text)));
    return;
  }
  std::string_view matrix_part = std::string_view(work).substr(0, sep);
  std::string_view origin_part = std::string_view(work).substr(sep + 1);
  // The two parts may come in either order; the one holding the first variable is the matrix.
  // "0,0,0;a,b,c" is swapped here.
  if (matrix_part.find(vars[0]) == std::string_view::npos) std::swap(matrix_part, origin_part);

  read_matrix_rows(matrix_part, matrix, vars, matrix_part);
  // The flag was cleared on entry, so it can be set here only by the matrix part. Origin is left
  // untouched on this return.
  if (String_Tools_Error_Flag) {
    set_error(" Bad matrix setting...: " + std::string(TNVL_Text::trim_right(String_Tools_Error_Message)));
    return;
  }

  const auto commas = unquoted_positions(origin_part, ",");
  const std::string origin_text(TNVL_Text::trim_right(origin_part));
  if (commas.size() != 2) {
    set_error(" Bad origin setting...: " + origin_text);
    return;
  }
  // The check above guarantees exactly two commas, so both indices exist and the middle length
  // cannot wrap.
  const std::string_view pieces[3] = {
      origin_part.substr(0, commas[0]),
      origin_part.substr(commas[0] + 1, commas[1] - commas[0] - 1),
      origin_part.substr(commas[1] + 1)};
  for (int k = 0; k < 3; ++k) {
    // Blank has to be tested here because Parse_Fraction_Symbol would read it as 1.
    if (TNVL_Text::is_blank(pieces[k])) {  // an empty component is no number
      origin[k] = 0.0f;
      set_error(std::string(Illegal_Symbol));
    } else {
      Parse_Fraction_Symbol(pieces[k], origin[k]);
    }
  }
  if (String_Tools_Error_Flag)
    set_error(" Bad origing setting...: " +
              std::string(TNVL_Text::trim_right(String_Tools_Error_Message)) + " :: " + origin_text);
}

std::string Format_Symbol_Matrix(const TNVL_Math::Mat3& matrix, std::string_view letters,
                                 std::size_t length) {
  const std::string abc = TNVL_Text::fit(letters, 3);
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text += ',';
    std::string expression;
    for (int j = 0; j < 3; ++j) {
      std::string coefficient = Format_Fraction(matrix[i][j]);
      if (auto p = coefficient.find('+'); p != std::string::npos) coefficient.erase(p, 1);
      // Zero coefficients write no term, so a row of zeros leaves nothing between its commas.
      if (coefficient == "0") continue;
      const std::string term = written_term(coefficient, abc[j]);
      // A "-" comes with its term, so a "+" is added just between terms. The coefficients "1",
      // "-1/2" and "0" with the letters "abc" give "a-b/2".
      if (!expression.empty() && term[0] != '-') expression += '+';
      expression += term;
    }
    text += expression;
  }
  // The cut goes by characters and may fall inside a term, so length must leave room for the whole
  // text if it is to be parsed again.
  return text.substr(0, length);
}

}  // namespace TNVL_String_Tools
