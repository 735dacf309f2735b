// Keyword readers over arrays of lines.
#include <algorithm>

#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_String_Tools {

namespace {

// Looks for a line that begins with a given keyword and hands back the text or numbers after it.
// Every reader searches through find_keyword_line; the numeric ones pass the remainder to GETNUM
// or Parse_Values_Std. The argument start goes in as the first 1-based line to search and comes
// out as the line found, not the one after, so a caller must advance it to find a later match.
// When no line matches, start is unchanged.
std::string_view trim_left(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  return text.substr(b);
}

// The 1-based index of the first line of start..end whose first word is the
// keyword, or begins with it (Prefix), compared case-insensitively; 0 when
// there is none. rest receives what follows the keyword (the whole first word
// for Prefix) on that line.
int find_keyword_line(std::span<const std::string> lines, int start, int end,
                      std::string_view keyword, char comment, Keyword_Match match,
                      std::string& rest) {
  // Together with the lower bound of 1 in the loop, this keeps lines[i - 1] in range; an empty
  // array gives 0 and no pass.
  const int last = std::max(0, std::min<int>(end, static_cast<int>(lines.size())));
  const std::string key = To_Lower_Case(TNVL_Text::trim(keyword));
  if (key.empty()) return 0;
  for (int i = std::max(start, 1); i <= last; ++i) {
    std::string_view line = TNVL_Text::trim_right(trim_left(lines[i - 1]));
    // Leading blanks are already gone, so indented comments are skipped too; a comment of '\0'
    // leaves '!' as the only mark.
    if (line.empty() || line[0] == '!' || (comment != '\0' && line[0] == comment)) continue;
    if (line.size() < key.size()) continue;
    std::size_t word_end = key.size();
    // With key "cell", the line "CELL_A 5 6" matches as Prefix and leaves "5 6"; otherwise the '_'
    // after the key rejects it.
    if (match == Keyword_Match::Prefix) {
      while (word_end < line.size() && line[word_end] != ' ') ++word_end;
    } else if (line.size() > key.size() && line[key.size()] != ' ') {
      continue;
    }
    if (To_Lower_Case(line.substr(0, key.size())) != key) continue;
    rest = std::string(trim_left(line.substr(word_end)));
    return i;
  }
  return 0;
}

}  // namespace

void Read_Keyword_Text(std::span<const std::string> lines, int& start, int end,
                       std::string_view keyword, std::string& rest, char comment,
                       Keyword_Match match) {
  rest.clear();
  std::string found;
  int i = find_keyword_line(lines, start, end, keyword, comment, match, found);
  if (i == 0) return;
  rest = std::move(found);
  start = i;
}

void Read_Keyword_Text_Values(std::span<const std::string> lines, int& start, int end,
                              std::string_view keyword, std::string& rest, char comment,
                              Keyword_Match match) {
  Read_Keyword_Text(lines, start, end, keyword, rest, comment, match);
}

void Read_Keyword_Text_Values(std::span<const std::string> lines, int& start, int end,
                              std::string_view keyword, std::string& rest,
                              std::span<float> reals, std::span<int> integers, int& count,
                              char comment, Keyword_Match match) {
  std::fill(reals.begin(), reals.end(), 0.0f);
  std::fill(integers.begin(), integers.end(), 0);
  count = 0;
  Read_Keyword_Text(lines, start, end, keyword, rest, comment, match);
  // Returning here bypasses GETNUM, which resets the error state, so an earlier error stays set.
  if (TNVL_Text::is_blank(rest)) return;
  GETNUM(rest, reals, integers, count);
  if (count <= 0) {
    std::fill(reals.begin(), reals.end(), 0.0f);
    std::fill(integers.begin(), integers.end(), 0);
  }
}

void Read_Keyword_Values(std::span<const std::string> lines, int& start, int end,
                         std::string_view keyword, std::span<float> reals, std::span<int> integers,
                         int& count, char comment, std::string* rest, Keyword_Match match) {
  std::fill(reals.begin(), reals.end(), 0.0f);
  std::fill(integers.begin(), integers.end(), 0);
  count = 0;
  std::string found;
  int i = find_keyword_line(lines, start, end, keyword, comment, match, found);
  if (i == 0) return;
  GETNUM(found, reals, integers, count);
  // Filled even when the conversion failed, but left untouched when no line matched.
  if (rest) *rest = found;
  // After "5 6 abc" the count is 2 and both numbers are kept, yet start stays put.
  if (!String_Tools_Error_Flag) start = i;
}

void Read_Keyword_Values_Std(std::span<const std::string> lines, int& start, int end,
                             std::string_view keyword, std::span<float> values,
                             std::span<float> deviations, int& count, char comment,
                             Keyword_Match match) {
  std::fill(values.begin(), values.end(), 0.0f);
  std::fill(deviations.begin(), deviations.end(), 0.0f);
  count = 0;
  std::string found;
  int i = find_keyword_line(lines, start, end, keyword, comment, match, found);
  if (i == 0) return;
  // "5.43(2)" gives 5.43 and 0.02. Blank text is an error here, unlike in GETNUM, so a keyword
  // standing alone does not move start.
  Parse_Values_Std(found, values, deviations, count);
  if (!String_Tools_Error_Flag) start = i;
}

}  // namespace TNVL_String_Tools
