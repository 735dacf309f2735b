// Text primitives of TNVL_String_Tools and its error state.
#include "text/string_tools.h"

#include <algorithm>
#include <vector>

#include "text/fixed_text.h"

namespace TNVL_String_Tools {

namespace {

constexpr std::size_t Message_Length = 150;
// Pieces of the one-pass replacement are held in 1024-character texts.
constexpr std::size_t Piece_Length = 1024;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The index runs one above the character it looks at, so the unsigned counter ends at 0 without
// wrapping. The result is a 0-based index: "a/b\c" gives 3, a path without a separator gives npos.
std::size_t last_separator(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (is_separator(path[i - 1])) return i - 1;
  return std::string_view::npos;
}

}  // namespace

// ---- error state -------------------------------------------------------------

void Set_String_Tools_Error(std::string_view message) {
  String_Tools_Error_Flag = true;
  // The cut comes before the trim, so a message cut just behind a blank is still stored without
  // trailing blanks.
  String_Tools_Error_Message = std::string(TNVL_Text::trim_right(TNVL_Text::cut(message, Message_Length)));
}

// ---- case ------------------------------------------------------------------------

void Make_Upper_Case(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void Make_Lower_Case(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string To_Upper_Case(std::string_view text) {
  std::string out(text);
  Make_Upper_Case(out);
  return out;
}

std::string To_Lower_Case(std::string_view text) {
  std::string out(text);
  Make_Lower_Case(out);
  return out;
}

// ---- blanks and words --------------------------------------------------------------

std::string Remove_Blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

void Cut_First_Word(std::string& text, int* remaining_length, std::string* word, int* word_length) {
  if (remaining_length) *remaining_length = 0;
  if (word) word->clear();
  if (word_length) *word_length = 0;

  std::string_view t = TNVL_Text::trim(text);
  // The outputs were set to 0 and blank above, so this early return leaves them right for a blank
  // text.
  if (t.empty()) {
    text.clear();
    return;
  }
  std::size_t k = t.find(' ');
  std::string_view first = t.substr(0, k);
  std::string_view rest = k == std::string_view::npos ? std::string_view() : TNVL_Text::trim(t.substr(k));
  if (word) *word = std::string(first);
  if (word_length) *word_length = static_cast<int>(first.size());
  // Both first and rest are views into text. The word has been copied by now, and the remainder
  // gets a string of its own before text is overwritten.
  std::string left(rest);
  text = std::move(left);
  if (remaining_length) *remaining_length = static_cast<int>(text.size());
}

// The loop ends through its returns: the line is used up, a quote has no partner, or dire is full.
// Words stored before a failure stay, and count says how many there are.
void Split_Words(std::string_view line, std::span<std::string> dire, int& count) {
  Reset_String_Tools_Error();
  count = 0;
  std::string work(TNVL_Text::trim(line));
  while (true) {
    // Removing a quoted word leaves the blanks behind its closing quote, and the test for an
    // opening quote looks at work[0], so the text is trimmed again each round. Text touching a
    // closing quote starts a new word: "a"b gives a and b.
    work = std::string(TNVL_Text::trim(work));
    std::string word;
    if (!work.empty() && work[0] == '"') {
      std::size_t close = work.find('"', 1);
      if (close == std::string::npos) {
        Set_String_Tools_Error("Non balanced quotes!");
        return;
      }
      // A quoted word is stored even when it is empty or blank.
      word = std::string(TNVL_Text::trim_right(std::string_view(work).substr(1, close - 1)));
      work.erase(0, close + 1);
    } else {
      int length = 0;
      Cut_First_Word(work, nullptr, &word, &length);
      // Length 0 means nothing but blanks was left. An empty quoted word does not come through
      // here, so it cannot end the loop.
      if (length == 0) return;
    }
    // Room is checked after a further word has been found, so a line with exactly as many words as
    // dire holds ends without an error.
    if (static_cast<std::size_t>(count) >= dire.size()) {
      Set_String_Tools_Error("Dimension of DIRE exceeded");
      return;
    }
    dire[count] = std::move(word);
    ++count;
  }
}

// ---- substrings ------------------------------------------------------------------

int Count_Substring(std::string_view text, std::string_view pattern) {
  std::string_view pat = TNVL_Text::trim_right(pattern);
  // An empty pattern would be found at each position without moving pos forward, and the loop
  // below would not end.
  if (pat.empty()) return 0;
  std::string_view t = TNVL_Text::trim_right(text);
  int n = 0;
  std::size_t pos = 0;
  while ((pos = t.find(pat, pos)) != std::string_view::npos) {
    ++n;
    // Stepping over the whole occurrence keeps matches from overlapping: "aa" in "aaa" counts 1.
    pos += pat.size();
  }
  return n;
}

std::string Get_Text_Before(std::string_view text, std::string_view pattern) {
  std::string_view pat = TNVL_Text::trim_right(pattern);
  std::size_t p = pat.empty() ? std::string_view::npos : text.rfind(pat);
  if (p != std::string_view::npos) text = text.substr(0, p);
  return std::string(TNVL_Text::trim_right(text));
}

std::string Get_Text_After(std::string_view text, std::string_view pattern) {
  std::string_view pat = TNVL_Text::trim_right(pattern);
  // rfind places an empty pattern at the end of the text, which would leave nothing behind it;
  // treating it as not found keeps the whole text.
  std::size_t p = pat.empty() ? std::string_view::npos : text.rfind(pat);
  if (p != std::string_view::npos) text = text.substr(p + pat.size());
  return std::string(TNVL_Text::trim_right(text));
}

std::string Get_Directory_Part(std::string_view path) {
  std::size_t p = last_separator(path);
  if (p != std::string_view::npos) path = path.substr(0, p);
  return std::string(TNVL_Text::trim_right(path));
}

std::string Get_Extension(std::string_view path, bool with_dot) {
  std::size_t sep = last_separator(path);
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  // The search is limited to the file name, so the dot in "a.b/c" is not taken for an extension. A
  // name such as ".x" is all extension.
  std::size_t p = name.rfind('.');
  if (p == std::string_view::npos) return std::string();
  return std::string(TNVL_Text::trim_right(name.substr(with_dot ? p : p + 1)));
}

bool Is_Same_Text_Set(std::span<const std::string> set1, int n1, std::span<const std::string> set2,
                      int n2) {
  n1 = std::min<long long>(n1, static_cast<long long>(set1.size()));
  n2 = std::min<long long>(n2, static_cast<long long>(set2.size()));
  if (n1 != n2) return false;
  // Equal counts of zero or less end here, which also keeps a negative count away from first()
  // below.
  if (n1 <= 0) return true;
  auto contained = [](std::span<const std::string> a, std::span<const std::string> b) {
    for (const std::string& x : a) {
      bool found = std::any_of(b.begin(), b.end(), [&](const std::string& y) { return TNVL_Text::same_text(x, y); });
      if (!found) return false;
    }
    return true;
  };
  auto a = set1.first(n1);
  auto b = set2.first(n2);
  // Equal counts do not make one direction enough: {a,a,b} lies within {a,b,c}, but c is missing
  // from the first set. How often a text is repeated does not matter, so {a,a,b} and {a,b,b} are
  // the same.
  return contained(a, b) && contained(b, a);
}

// Works in place by one of two paths. The first reads pattern and replacement again after text has
// changed, so neither may be a view into text.
void Replace_Substring(std::string& text, std::string_view pattern, std::string_view replacement,
                       std::string& warning) {
  warning.clear();
  std::string_view pat = TNVL_Text::trim_right(pattern);
  if (pat.empty()) return;

  // Searching again after each replacement would not come to an end if the replacement held the
  // pattern, as with "a" replaced by "aa"; that case takes the single pass further down.
  if (replacement.find(pattern) == std::string_view::npos) {
    // Replace until the pattern no longer occurs. A replacement can make a
    // new occurrence with its neighbours, so the search resumes where such
    // an occurrence could begin. The text may grow by one replacement per
    // occurrence it had; beyond that it is cut, which bounds the work.
    std::size_t n0 = 0;
    for (std::size_t q = text.find(pattern); q != std::string::npos; q = text.find(pattern, q + pattern.size())) ++n0;
    if (n0 == 0) return;
    std::size_t grow = replacement.size() > pattern.size() ? replacement.size() - pattern.size() : 0;
    // For "a-b-c" with "-" replaced by "::" there are 2 occurrences growing by 1 each, so the
    // limit is 5 + 2 = 7, just the length of "a::b::c".
    const std::size_t limit = text.size() + n0 * grow;
    std::size_t from = 0;
    std::size_t rounds = 0;
    // The limit holds down the length of the text but not the number of replacements, so the
    // rounds are bounded as well.
    const std::size_t max_rounds = 8 * (limit + 1);
    std::size_t p;
    while ((p = text.find(pattern, from)) != std::string::npos && rounds++ < max_rounds) {
      // The tail is copied first because the resize below drops it from text.
      std::string rest(TNVL_Text::trim_right(std::string_view(text).substr(p + pattern.size())));
      text.resize(p);
      text.append(replacement);
      text.append(rest);
      if (text.size() > limit) text.resize(limit);
      // A new occurrence can begin at most pattern.size() - 1 characters before p; the condition
      // keeps the unsigned difference from wrapping. Removing "ab" from "aabb" first leaves "ab",
      // and the search from 0 then removes that too.
      from = p + 1 > pattern.size() ? p + 1 - pattern.size() : 0;
    }
    text = std::string(TNVL_Text::trim_right(text));
    return;
  }

  // One pass: the pieces between the occurrences of the trimmed pattern,
  // each piece starting behind the pattern at its full length.
  std::string_view t = TNVL_Text::trim_right(text);
  std::vector<std::size_t> starts;
  for (std::size_t q = t.find(pat); q != std::string_view::npos; q = t.find(pat, q + pat.size())) starts.push_back(q);
  if (starts.empty()) return;
  const std::size_t n = starts.size();
  std::vector<std::string> splitted_string;
  splitted_string.reserve(n + 1);
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    std::size_t end = i < n ? starts[i] : t.size();
    // When the pattern has trailing blanks, begin can lie beyond the next occurrence or the end of
    // the text; the piece is then empty.
    std::string_view piece = begin < end ? t.substr(begin, end - begin) : std::string_view();
    splitted_string.emplace_back(TNVL_Text::cut(piece, Piece_Length));
    if (i < n) begin = starts[i] + pattern.size();
  }
  if (n >= 2) {
    for (std::size_t i = 1; i < n; ++i) {
      if (starts[i] - starts[i - 1] > Piece_Length) {
        warning = " => Warning! ... string too long to be fetch into the splitted_string";
        break;
      }
    }
  }
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    // The trim drops trailing blanks of the replacement added in the round before. Replacing ","
    // by ",," in "a , b" gives the pieces "a " and " b" and the result "a,, b": the blank before
    // the comma goes, the one after it stays.
    out = std::string(TNVL_Text::trim_right(out));
    out.append(TNVL_Text::trim_right(splitted_string[i]));
    out.append(replacement);
  }
  out = std::string(TNVL_Text::trim_right(out));
  out.append(TNVL_Text::trim_right(splitted_string[n]));
  text = std::move(out);
}

}  // namespace TNVL_String_Tools
