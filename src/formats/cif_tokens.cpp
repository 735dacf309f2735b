// The CIF tokenizer and the block structure every CIF reader works on.
//
// The lines are cut into tokens once (data names, reserved words, values),
// and the tokens are gathered into blocks of items and loops, under the
// grammar of CIF 1.1: a data name takes one value, a loop's values fill
// whole rows, a name is given once in a block or save frame, a quoted value
// ends on its line. The first fault is reported with its line; the blocks
// are still built from all the tokens (values no name claims left out), for
// the readers of single items that take what they find.
// Each fault is held with the data names it touches, for the readers that
// pass over the faults confined to data names they do not use.
// In a file of CR line ends the CRs end lines: a line held with CRs in it
// (cut at its LFs only) is read as the lines the CRs end, its tokens
// numbered with the line that holds them. In a file of LF or CR LF line
// ends only those end lines (and a CR ending a held line, CR CR LF): a CR
// within a line is a blank, or part of a quoted value.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <stdexcept>
#include <utility>
#include <unordered_set>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

enum class Token_Kind : std::uint8_t { Value, Name, Data, Loop, Save, Unused_Reserved };

// A token as it stands in the lines (a text field's joined lines are held
// by the tokenizer); the values and names of the blocks are made from it
// once.
struct Token {
  std::string_view text;  // Data and Save: the name after "data_" or "save_"
  int line;
  int physical_line;  // counting every line end, CR ones too
  Token_Kind kind = Token_Kind::Value;
  bool quoted = false;
  bool text_field = false;
  bool unclosed = false;  // a quote that its line does not close
  bool curly = false;     // ... closed by a curly quote, left out of the text
};

// Blank, tab, carriage return, vertical tab, form feed: one look-up a character.
constexpr auto Space_Table = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {' ', '\t', '\r', '\v', '\f'}) t[c] = true;
  return t;
}();

bool is_space(char c) { return Space_Table[static_cast<unsigned char>(c)]; }

using TNVL_Text::lower;

std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

// True when the text begins with the lower-case word, compared in lower case.
bool starts_with_word(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (lower(text[i]) != word[i]) return false;
  return true;
}

// The kind of an unquoted word that begins with "_" or with the first
// letter of a reserved word; a "data_" or "save_" word is cut to the name
// after it.
Token_Kind reserved_kind(std::string_view& word) {
  if (word[0] == '_') return Token_Kind::Name;
  if (starts_with_word(word, "data_")) {
    word.remove_prefix(5);
    return Token_Kind::Data;
  }
  if (word.size() == 5 && starts_with_word(word, "loop_")) return Token_Kind::Loop;
  if (starts_with_word(word, "save_")) {
    word.remove_prefix(5);
    return Token_Kind::Save;
  }
  if ((word.size() == 7 && starts_with_word(word, "global_")) ||
      (word.size() == 5 && starts_with_word(word, "stop_")))
    return Token_Kind::Unused_Reserved;
  return Token_Kind::Value;
}

// The first characters of the words reserved_kind may find more than a
// value in: most words are values, told by one look-up.
constexpr auto Reserved_Start = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {'_', 'd', 'D', 'l', 'L', 's', 'S', 'g', 'G'}) t[c] = true;
  return t;
}();

// The token an unquoted word makes.
Token classify(std::string_view word, int line, int physical_line) {
  Token t{word, line, physical_line};
  if (Reserved_Start[static_cast<unsigned char>(word[0])]) t.kind = reserved_kind(t.text);
  return t;
}

// The lines are scanned eight characters at a time where that is plain
// (a little-endian machine), as one 64-bit word, the first character in its
// lowest byte.
constexpr bool Scan_Eight = std::endian::native == std::endian::little;
constexpr std::uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;

// The eight characters of the text from i on (i + 8 at most its size).
std::uint64_t eight_at(std::string_view text, std::size_t i) {
  std::uint64_t eight = 0;
  std::memcpy(&eight, text.data() + i, 8);
  return eight;
}

// The high bit of each byte of the eight below `limit` (at most 0x80): the
// lowest one set marks the first such byte (those above it may be false).
std::uint64_t bytes_below(std::uint64_t eight, unsigned char limit) {
  return (eight - limit * Ones) & ~eight & Highs;
}

// The position of the byte that the lowest bit set of `marks` marks, in the
// eight from i on.
std::size_t marked(std::size_t i, std::uint64_t marks) {
  return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// The end of the unquoted word of the text that begins at i: its first
// blank from i on, else the text's end. Eight characters are looked at
// together for one below "!" (a blank, or another control character
// passed over).
std::size_t word_end(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  if constexpr (Scan_Eight) {
    while (i + 8 <= n) {
      const std::uint64_t below = bytes_below(eight_at(text, i), 0x21);
      if (below == 0) {
        i += 8;
        continue;
      }
      const std::size_t at = marked(i, below);
      if (is_space(text[at])) return at;
      i = at + 1;
    }
  }
  while (i < n && !is_space(text[i])) ++i;
  return i;
}

// The first position from i on that holds no blank, else the text's end.
std::size_t blanks_end(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  while (i < n && is_space(text[i])) ++i;
  return i;
}

// The quote that closes a quoted word whose text begins at i: the first
// quote c from i on followed by a blank or the line end; the text's end
// when there is none. Eight characters are looked at together for c.
std::size_t quote_end(std::string_view text, std::size_t i, char c) {
  const std::size_t n = text.size();
  const auto closes = [&](std::size_t j) { return j + 1 == n || is_space(text[j + 1]); };
  if constexpr (Scan_Eight) {
    const std::uint64_t quotes = static_cast<unsigned char>(c) * Ones;
    while (i + 8 <= n) {
      const std::uint64_t hits = bytes_below(eight_at(text, i) ^ quotes, 1);
      if (hits == 0) {
        i += 8;
        continue;
      }
      const std::size_t at = marked(i, hits);
      if (closes(at)) return at;
      i = at + 1;
    }
  }
  while (i < n && !(text[i] == c && closes(i))) ++i;
  return i;
}

// The characters that, beginning a word, make it more than a plain one:
// a comment's "#" and the quotes.
constexpr auto Word_Start_Special = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {'#', '\'', '"'}) t[c] = true;
  return t;
}();

// Calls word(text, quoted, closed) for each word of the line from position
// `from`: blank-separated, a word in quotes without them; a "#" beginning a
// word ends the line. A quote closes at the same quote followed by a blank
// or the line end; one its line does not close runs to the line end, not
// closed.
template <class Word>
void for_each_word(std::string_view text, std::size_t from, Word&& word) {
  std::size_t i = from;
  const std::size_t n = text.size();
  const char* const data = text.data();
  while (true) {
    i = blanks_end(text, i);
    if (i >= n) return;
    const char c = text[i];
    if (Word_Start_Special[static_cast<unsigned char>(c)]) {
      if (c == '#') return;
      const std::size_t j = quote_end(text, i + 1, c);
      word(std::string_view(data + i + 1, j - i - 1), true, j < n);
      // Past the closing quote and the blank after it (or the line end).
      i = j + 2;
      continue;
    }
    const std::size_t j = word_end(text, i);
    word(std::string_view(data + i, j - i), false, true);
    // Past the blank that ends the word (or the line end).
    i = j + 1;
  }
}

// The depth of brackets after the word, from the depth before it.
int bracket_depth(std::string_view word, int depth) {
  for (const char c : word) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
  return depth;
}

// Joins, in the tokens from `first` of one line, each list in brackets
// written without quotes ("[1/2 0 0]", as magnetic CIF files give vectors)
// into one value when its line closes it: from a plain value (unquoted) that
// begins with "[", the plain values up to the first after which the brackets
// opened since are all closed. Within each run of plain values, the depth
// before each word and, for each, the next word at which the depth falls back
// to it or below (a stack from the right) give every list at once: the work
// is linear in the line, however many brackets it holds.
// A list closed by one "]" too many ("[1/2 0 1/2]]", as some files give a
// propagation vector) is read without its last "]", and the fault is said
// with the whole line (repairs). Only a plain value that begins with "["
// opens a list: a line without one is left as it is by its caller.
void join_bracket_lists(std::vector<Token>& tokens, std::size_t first, std::string_view line_text,
                        std::vector<CIF_Fault>& repairs) {
  const auto plain = [&tokens](std::size_t k) { return tokens[k].kind == Token_Kind::Value && !tokens[k].quoted; };
  std::vector<long long> depth;  // depth[i]: before word a + i of the run
  std::vector<std::size_t> fall;  // fall[i]: the least j > i with depth[j] <= depth[i], else none
  std::vector<std::size_t> stack;
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t out = first;
  for (std::size_t a = first; a < tokens.size();) {
    if (!plain(a)) {
      tokens[out++] = tokens[a++];
      continue;
    }
    std::size_t b = a;
    while (b < tokens.size() && plain(b)) ++b;
    const std::size_t len = b - a;
    depth.assign(len + 1, 0);
    for (std::size_t i = 0; i < len; ++i) depth[i + 1] = depth[i] + bracket_depth(tokens[a + i].text, 0);
    fall.assign(len + 1, none);
    stack.clear();
    for (std::size_t i = len + 1; i-- > 0;) {
      while (!stack.empty() && depth[stack.back()] > depth[i]) stack.pop_back();
      if (!stack.empty()) fall[i] = stack.back();
      stack.push_back(i);
    }
    for (std::size_t i = 0; i < len;) {
      const Token& open = tokens[a + i];
      const std::size_t j = fall[i];
      const bool one_too_many =
          j != none && depth[j] + 1 == depth[i] && tokens[a + j - 1].text.ends_with(']');
      if (open.text.starts_with('[') && j != none && (j > i + 1 || one_too_many) &&
          (depth[j] == depth[i] || one_too_many)) {
        const char* begin = open.text.data();
        const std::string_view last = tokens[a + j - 1].text;
        Token joined = open;
        joined.text = std::string_view(begin, static_cast<std::size_t>(last.data() + last.size() - begin));
        if (one_too_many) {
          repairs.push_back({joined.physical_line,
                             "the list " + std::string(joined.text) + " closes one ] more than it opens, in \"" +
                                 std::string(TNVL_Text::trim(TNVL_Text::trim_right(line_text))) +
                                 "\": read without its last ]",
                             CIF_Fault_Reach::Passed_Over, 0, {}});
          joined.text.remove_suffix(1);
        }
        tokens[out++] = joined;
        i = j;
      } else {
        tokens[out++] = tokens[a + i];
        ++i;
      }
    }
    a = b;
  }
  tokens.resize(out);
}

// Cuts the text of one line (from position `from`) into tokens, its lists
// in brackets joined.
void tokenize_line(std::string_view text, std::size_t from, int line, int physical_line,
                   std::vector<Token>& tokens, std::vector<CIF_Fault>& repairs) {
  const std::size_t first = tokens.size();
  bool list = false;  // a plain value begins with "["
  for_each_word(text, from, [&](std::string_view word, bool quoted, bool closed) {
    if (!quoted) {
      list = list || word[0] == '[';
      tokens.push_back(classify(word, line, physical_line));
      return;
    }
    Token t{word, line, physical_line, Token_Kind::Value, true};
    t.unclosed = !closed;
    // A quote closed by a curly one: the value is the text between.
    if (t.unclosed)
      for (const std::string_view curly : {"\xE2\x80\x99", "\xE2\x80\x9D"})
        if (TNVL_Text::trim_right(t.text).ends_with(curly)) {
          t.text = TNVL_Text::trim_right(t.text);
          t.text.remove_suffix(curly.size());
          t.curly = true;
        }
    tokens.push_back(t);
  });
  if (list) join_bracket_lists(tokens, first, text, repairs);
}

// All tokens of lines first..last; the texts of text fields go to `fields`
// (whose elements stay in place). The physical line of a text field that is
// not closed goes to `open_field` (0 when every field is closed).
template <class Line>
bool cr_ends_lines(std::span<const Line> lines);

template <class Line>
void tokenize(std::span<const Line> lines, int first, int last, std::vector<Token>& tokens,
              std::deque<std::string>& fields, int& open_field, std::vector<CIF_Fault>& repairs) {
  const bool cr_ends = cr_ends_lines(lines);
  const int top = std::min<int>(last, static_cast<int>(lines.size()));
  bool in_field = false;
  // Lines before the first are counted one a line.
  int field_line = 0, field_physical = 0, physical = std::max(first, 1) - 1;
  std::string field;
  open_field = 0;
  // Room for the tokens at once: a token and the blank after it take some
  // eight characters as files write them (at most a million tokens so
  // reserved: a file of long text fields holds few).
  std::size_t characters = 0;
  for (int l = std::max(first, 1); l <= top; ++l) characters += lines[l - 1].size() + 1;
  tokens.reserve(std::min<std::size_t>(characters / 8, std::size_t{1} << 20));
  for (int l = std::max(first, 1); l <= top; ++l) {
    std::string_view held = lines[l - 1];
    // A byte-order mark before the first line is no text.
    if (l == 1 && held.substr(0, 3) == "\xEF\xBB\xBF") held.remove_prefix(3);
    Detail::For_Each_CR_Line(held, [&](std::string_view text) {
      ++physical;
      if (in_field) {
        if (!text.empty() && text[0] == ';') {
          in_field = false;
          tokens.push_back(
              {fields.emplace_back(std::move(field)), field_line, field_physical, Token_Kind::Value, true, true});
          field.clear();
          tokenize_line(text, 1, l, physical, tokens, repairs);
        } else {
          field += '\n';
          field += TNVL_Text::trim_right(text);
        }
      } else if (!text.empty() && text[0] == ';') {
        in_field = true;
        field_line = l;
        field_physical = physical;
        field = std::string(TNVL_Text::trim_right(text.substr(1)));
      } else {
        tokenize_line(text, 0, l, physical, tokens, repairs);
      }
    }, cr_ends);
  }
  if (in_field) open_field = field_physical;
}

CIF_Value value_of(const Token& t) { return {std::string(t.text), t.line, t.quoted, t.text_field}; }

}  // namespace

std::vector<std::string> Detail::CIF_Line_Words(std::string_view line) {
  std::vector<std::string> words;
  for_each_word(line, 0, [&](std::string_view word, bool, bool) { words.emplace_back(word); });
  return words;
}

namespace {

// The character of a data name as names are compared.
char name_char(char c) { return c == '.' ? '_' : lower(c); }

}  // namespace

std::string Detail::CIF_Name_Key(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = name_char(c);
  return key;
}

bool Detail::Same_CIF_Name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Compared from the end: the names a reader looks for among those of a
  // loop or block share their heads ("_atom_site_fract_x", "_y", "_z"), and
  // differ soonest at their ends.
  // Characters the same as they are need no mapping (names are mostly
  // written in lower case).
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i] && name_char(a[i]) != name_char(b[i])) return false;
  return true;
}

CIF_Value CIF_Loop::Value(std::size_t k) const {
  // The run that holds value k: the last that begins at or before it.
  const auto run = std::upper_bound(lines_.begin(), lines_.end(), k,
                                    [](std::size_t v, const Line_Run& r) { return v < r.first; });
  return {std::string(Held_Text(k)), std::prev(run)->line, (kinds_[k] & 1) != 0, (kinds_[k] & 2) != 0};
}

void CIF_Loop::Add(std::string_view text, int line, bool quoted, bool text_field) {
  // The ends are held in 32 bits: a loop's text beyond them is refused as
  // too long to hold.
  if (text.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
    throw std::length_error("the values of a CIF loop are too long to hold");
  text_.insert(text_.end(), text.begin(), text.end());
  ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  kinds_.push_back(static_cast<std::uint8_t>((quoted ? 1 : 0) | (text_field ? 2 : 0)));
  if (lines_.empty() || lines_.back().line != line) lines_.push_back({ends_.size() - 1, line});
}

int CIF_Loop::Column(std::string_view name) const {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (Detail::Same_CIF_Name(Names[i], name)) return static_cast<int>(i);
  return -1;
}

const CIF_Item* CIF_Block::Find_Item(std::string_view name) const {
  for (const CIF_Item& item : Items)
    if (Detail::Same_CIF_Name(item.Name, name)) return &item;
  return nullptr;
}

const CIF_Loop* CIF_Block::Find_Loop(std::string_view name, int* column) const {
  for (const CIF_Loop& loop : Loops) {
    const int c = loop.Column(name);
    if (c >= 0) {
      if (column) *column = c;
      return &loop;
    }
  }
  return nullptr;
}

namespace {

// Data names held as views of the lines, compared in lower case (by
// lower_char) or as the readers compare them, a dot read as an underscore
// (by name_char).
template <class Value, char (*Map)(char)>
using Name_Map = Detail::Text_Table<Value, Map>;

char lower_char(char c) { return lower(c); }

// Up to this many data names a loop's names are checked for one given
// twice by comparing each with those before it.
constexpr std::size_t Names_Compared_In_Turn = 16;

// The data names of tokens, as readers compare them.
std::vector<std::string> keys_of(std::span<const Token> names) {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const Token& name : names) keys.push_back(Detail::CIF_Name_Key(name.text));
  return keys;
}

// Gathers the tokens into blocks, and finds the faults of the grammar.
class Parser {
 public:
  // open_field: a text field is never closed (after the last token).
  Parser(const std::vector<Token>& tokens, bool open_field, std::vector<CIF_Block>& blocks,
         std::vector<CIF_Fault>& faults)
      : tokens_(tokens), open_field_(open_field), blocks_(blocks), faults_(faults) {}

  // The blocks, and the faults.
  void run() {
    blocks_.clear();
    blocks_.emplace_back();
    const std::size_t n = tokens_.size();
    std::size_t t = 0;
    while (t < n) {
      const Token& tok = tokens_[t];
      switch (tok.kind) {
        case Token_Kind::Data: {
          close_frame();
          CIF_Block next;
          next.Name = std::string(tok.text);
          next.Line = tok.line;
          blocks_.push_back(std::move(next));
          names_.Clear();
          item_keys_.Clear();
          after_ = {After::Block, tok.text, tok.physical_line, {}, {}};
          ++t;
          break;
        }
        case Token_Kind::Save:
          save(tok);
          ++t;
          break;
        case Token_Kind::Unused_Reserved:
          // An empty global_ before a data block (as some programs write
          // one) holds nothing.
          if (t + 1 < n && tokens_[t + 1].kind == Token_Kind::Data && to_lower(tok.text) == "global_") {
            fault(tok.physical_line, "global_ before data_" + std::string(tokens_[t + 1].text) +
                                         " holds nothing: passed over",
                  CIF_Fault_Reach::Passed_Over);
          } else {
            fault(tok.physical_line, to_lower(tok.text) + " is a reserved word that CIF files do not use",
                  CIF_Fault_Reach::Whole);
          }
          after_ = {After::Reserved, tok.text, tok.physical_line, {}, {}};
          ++t;
          break;
        case Token_Kind::Loop:
          t = loop(t);
          break;
        case Token_Kind::Name:
          t = item(t);
          break;
        case Token_Kind::Value:
          t = nameless(t);
          break;
      }
    }
    close_frame();
  }

 private:
  // What the tokens before the present one were, for the message of
  // values that no data name claims.
  enum class After { Head, Block, Frame, Frame_End, Reserved, Loop, Item };
  struct Context {
    After what = After::Head;
    std::string_view name;  // the block, frame, reserved word, first name of the loop, or item
    int line = 0;
    std::string_view loop;  // an item's: the first name of the loop just before it
    // A loop's, or an item's after a loop: the tokens of the loop's names
    // (their keys are made only for a fault).
    std::span<const Token> loop_names;
  };
  // A data name given in the block or frame being read.
  struct Seen {
    int line;
    int item;  // its item in the block or frame, -1 for a loop column
  };
  using Names = Name_Map<Seen, lower_char>;
  using Item_Keys = Name_Map<Seen, name_char>;

  const std::vector<Token>& tokens_;
  bool open_field_;
  std::vector<CIF_Block>& blocks_;
  std::vector<CIF_Fault>& faults_;
  Context after_;
  Names names_;          // as spelled
  Item_Keys item_keys_;  // items, as the readers compare names
  // A save frame being read: its items and loops are not the block's.
  bool in_frame_ = false;
  int frame_line_ = 0;
  std::string frame_name_;
  std::string_view frame_name_view_;
  CIF_Block frame_;
  Names block_names_;
  Item_Keys block_item_keys_;

  CIF_Block& scope() { return in_frame_ ? frame_ : blocks_.back(); }

  // The faults are rare: their code is kept apart from the reading's.
  [[gnu::cold]] void fault(int line, std::string text, CIF_Fault_Reach reach, std::vector<std::string> names = {}) {
    const int block = in_frame_ ? -1 : static_cast<int>(blocks_.size()) - 1;
    faults_.push_back({line, std::move(text), reach, block, std::move(names)});
  }

  void save(const Token& tok) {
    if (!tok.text.empty()) {
      if (in_frame_) {
        fault(tok.physical_line,
              "save_" + std::string(tok.text) + " begins within the save frame save_" + frame_name_ + " (line " +
                  TNVL_Format::I(frame_line_, 0) + ")",
              CIF_Fault_Reach::Whole);
        return;
      }
      in_frame_ = true;
      frame_line_ = tok.physical_line;
      frame_name_ = std::string(tok.text);
      frame_name_view_ = tok.text;
      frame_ = CIF_Block{};
      block_names_ = std::move(names_);
      block_item_keys_ = std::move(item_keys_);
      names_.Clear();
      item_keys_.Clear();
      after_ = {After::Frame, tok.text, tok.physical_line, {}, {}};
      return;
    }
    if (!in_frame_) {
      fault(tok.physical_line, "save_ ends no save frame", CIF_Fault_Reach::Whole);
      return;
    }
    in_frame_ = false;
    names_ = std::move(block_names_);
    item_keys_ = std::move(block_item_keys_);
    after_ = {After::Frame_End, frame_name_view_, tok.physical_line, {}, {}};
  }

  void close_frame() {
    if (!in_frame_) return;
    fault(frame_line_, "the save frame save_" + frame_name_ + " is never closed", CIF_Fault_Reach::Whole);
    in_frame_ = false;
    names_ = std::move(block_names_);
    item_keys_ = std::move(block_item_keys_);
  }

  // A data name given again in the block or frame: an item of the same
  // value is held once (true: leave it out), anything else is a fault.
  // spelled and keyed: the hashes of the name in names_ and item_keys_ (the
  // latter read only for an item).
  bool given_before(const Token& name, const CIF_Item* item, std::size_t spelled, std::size_t keyed) {
    const auto same_value = [&](int earlier) {
      const CIF_Item& e = scope().Items[static_cast<std::size_t>(earlier)];
      return item && e.Has_Value == item->Has_Value && e.Value.Text == item->Value.Text &&
             e.Value.Is_Unknown() == item->Value.Is_Unknown() && e.Line_Rest.empty() && item->Line_Rest.empty();
    };
    if (const Seen* seen = names_.Find(name.text, spelled)) {
      if (item && seen->item >= 0 && same_value(seen->item)) return true;
      const bool both_items = item && seen->item >= 0;
      fault(name.physical_line,
            std::string(name.text) + " is given twice" + (both_items ? " with different values" : "") +
                " (first on line " + TNVL_Format::I(seen->line, 0) + ")",
            CIF_Fault_Reach::Names, {Detail::CIF_Name_Key(name.text)});
      return false;
    }
    if (!item) return false;
    // The same name in the other spelling of the dictionaries.
    const Seen* key = item_keys_.Find(name.text, keyed);
    if (!key) return false;
    if (same_value(key->item)) return true;
    fault(name.physical_line,
          std::string(name.text) + " is given twice with different values (first as " +
              scope().Items[static_cast<std::size_t>(key->item)].Name + " on line " +
              TNVL_Format::I(key->line, 0) + ")",
          CIF_Fault_Reach::Names, {Detail::CIF_Name_Key(name.text)});
    return false;
  }

  std::size_t loop(std::size_t t) {
    const Token& head = tokens_[t];
    const std::size_t n = tokens_.size();
    CIF_Loop& loop = scope().Loops.emplace_back();
    loop.Line = head.line;
    ++t;
    std::size_t end = t;
    while (end < n && tokens_[end].kind == Token_Kind::Name) ++end;
    loop.Names.reserve(end - t);
    const std::string_view first = t < end ? tokens_[t].text : std::string_view();
    // The loop's names so far, held in place (the names are reserved): in a
    // loop of many names a check per name, not per pair.
    const bool many = end - t > Names_Compared_In_Turn;
    std::unordered_set<std::string_view> held;
    std::vector<const Token*> twice;
    for (; t < end; ++t) {
      const std::string& name = loop.Names.emplace_back(to_lower(tokens_[t].text));
      const auto before = loop.Names.end() - 1;
      const bool again =
          many ? !held.insert(name).second : std::find(loop.Names.begin(), before, name) != before;
      const std::size_t spelled = Names::Hash(tokens_[t].text);
      if (again) twice.push_back(&tokens_[t]);
      else given_before(tokens_[t], nullptr, spelled, 0);
      names_.Emplace(tokens_[t].text, spelled, Seen{tokens_[t].physical_line, -1});
    }
    // A fault of the loop touches all its names: its rows are in doubt.
    const std::span<const Token> names(tokens_.data() + (end - loop.Names.size()), loop.Names.size());
    const auto keys = [names] { return keys_of(names); };
    for (const Token* name : twice)
      fault(name->physical_line, "the loop of " + std::string(first) + " names " + std::string(name->text) + " twice",
            CIF_Fault_Reach::Names, keys());
    if (loop.Names.empty()) fault(head.physical_line, "loop_ without data names", CIF_Fault_Reach::Whole);
    const std::size_t values = t;
    std::size_t text_length = 0;
    bool unclosed_quote = false;
    for (; end < n && tokens_[end].kind == Token_Kind::Value; ++end) {
      text_length += tokens_[end].text.size();
      unclosed_quote |= tokens_[end].unclosed;
    }
    if (unclosed_quote)
      for (std::size_t k = values; k < end; ++k)
        if (tokens_[k].unclosed) unclosed(tokens_[k], keys());
    loop.Add_Values(end - values, text_length, [this, values](std::size_t k) {
      const Token& value = tokens_[values + k];
      return CIF_Loop::New_Value{value.text, value.line, value.quoted, value.text_field};
    });
    t = end;
    // The values of a text field never closed are missing: that fault is said.
    if (!loop.Names.empty() && !loop.Complete() && !(end == n && open_field_))
      fault(faulty_row_line(values, end, loop.Names.size()),
            "the loop of " + std::string(first) + " has " + TNVL_Format::I(static_cast<long long>(loop.Names.size()), 0) +
                " data names: its values from this line on do not fill whole rows",
            CIF_Fault_Reach::Names, keys());
    after_ = {After::Loop, first, head.physical_line, {}, names};
    return t;
  }

  // The physical line where the rows of a loop whose values do not fill
  // them go wrong: the first line that begins a row and holds part of one,
  // unless the lines after it end that row on a line end (a row written
  // over several lines).
  [[gnu::cold]] int faulty_row_line(std::size_t begin, std::size_t end, std::size_t width) const {
    struct Run {
      int line;
      std::size_t count;
    };
    std::vector<Run> runs;
    for (std::size_t k = begin; k < end; ++k) {
      if (runs.empty() || runs.back().line != tokens_[k].physical_line) runs.push_back({tokens_[k].physical_line, 0});
      ++runs.back().count;
    }
    std::size_t done = 0;
    for (std::size_t i = 0; i < runs.size();) {
      std::size_t j = i, total = done;
      do total += runs[j++].count;
      while (total % width != 0 && j < runs.size());
      if (total % width != 0) return runs[i].line;
      done = total;
      i = j;
    }
    return runs.empty() ? 0 : runs.back().line;
  }

  // A quote its line does not close touches the value's data names and
  // those it swallows up to the line end; a reserved word swallowed puts
  // the whole file in doubt.
  [[gnu::cold]] void unclosed(const Token& tok, std::span<const std::string> keys) {
    if (!tok.unclosed) return;
    std::vector<std::string> names(keys.begin(), keys.end());
    const char quote = tok.text.data()[-1];
    CIF_Fault_Reach reach = CIF_Fault_Reach::Names;
    for_each_word(tok.text, 0, [&](std::string_view word, bool quoted, bool) {
      if (quoted) return;
      const Token t = classify(word, 0, 0);
      if (t.kind == Token_Kind::Name) names.push_back(Detail::CIF_Name_Key(word));
      else if (t.kind != Token_Kind::Value) reach = CIF_Fault_Reach::Whole;
    });
    const std::string shown = std::string(1, quote) + std::string(TNVL_Text::trim_right(tok.text.substr(0, 40)));
    fault(tok.physical_line,
          tok.curly ? "a quoted value is closed by a curly quote: " + shown
                    : "a quoted value is not closed on its line: " + shown,
          reach, std::move(names));
  }

  std::size_t item(std::size_t t) {
    const Token& name = tokens_[t];
    const std::size_t n = tokens_.size();
    CIF_Item item;
    item.Name = to_lower(name.text);
    item.Line = name.line;
    ++t;
    // The name as the readers compare it, for the faults: made only for one.
    const auto key = [&name] { return std::vector<std::string>{Detail::CIF_Name_Key(name.text)}; };
    if (t < n && tokens_[t].kind == Token_Kind::Value) {
      if (tokens_[t].unclosed) unclosed(tokens_[t], key());
      item.Has_Value = true;
      item.Value = value_of(tokens_[t++]);
      if (!item.Value.Text_Field)
        while (t < n && tokens_[t].kind == Token_Kind::Value &&
               tokens_[t].physical_line == tokens_[t - 1].physical_line)
          item.Line_Rest.push_back(value_of(tokens_[t++]));
      if (!item.Line_Rest.empty())
        fault(tokens_[t - 1].physical_line,
              std::string(name.text) + " has more than one value: a value that holds blanks is written in quotes",
              CIF_Fault_Reach::Names, key());
    } else if (!(t == n && open_field_)) {
      fault(name.physical_line, std::string(name.text) + " has no value", CIF_Fault_Reach::Names, key());
    }
    const bool after_loop = after_.what == After::Loop;
    const std::string_view loop = after_loop ? after_.name : std::string_view();
    after_ = {After::Item, name.text, name.physical_line, loop,
              after_loop ? after_.loop_names : std::span<const Token>{}};
    // The two maps differ only on a dot: without one, the two hashes are one.
    const std::size_t spelled = Names::Hash(name.text);
    const std::size_t keyed =
        name.text.find('.') == std::string_view::npos ? spelled : Item_Keys::Hash(name.text);
    if (given_before(name, &item, spelled, keyed)) return t;
    CIF_Block& block = scope();
    const Seen seen{name.physical_line, static_cast<int>(block.Items.size())};
    names_.Emplace(name.text, spelled, seen);
    item_keys_.Emplace(name.text, keyed, seen);
    block.Items.push_back(std::move(item));
    return t;
  }

  // Values that no data name claims: left out, and the fault said. They
  // touch the item before them, and the loop before that item (they may be
  // rows of it); after a "data_" line, no data name.
  [[gnu::cold]] std::size_t nameless(std::size_t t) {
    const Token& first = tokens_[t];
    while (t < tokens_.size() && tokens_[t].kind == Token_Kind::Value) ++t;
    const std::string name(after_.name);
    std::string where;
    switch (after_.what) {
      case After::Head:
        where = "before the first data block";
        break;
      case After::Block:
        where = "after data_" + name;
        break;
      case After::Frame:
        where = "after save_" + name;
        break;
      case After::Reserved:
        where = "after " + to_lower(name);
        break;
      case After::Frame_End:
        where = "after the save frame save_" + name;
        break;
      case After::Loop:
        where = "after the loop of " + name;
        break;
      case After::Item:
        where = after_.loop.empty() ? "after " + name + " (line " + TNVL_Format::I(after_.line, 0) + ")"
                                    : "after the loop of " + std::string(after_.loop) + " (ended by " + name + ")";
        break;
    }
    std::vector<std::string> names;
    if (after_.what == After::Item) {
      names = keys_of(after_.loop_names);
      names.push_back(Detail::CIF_Name_Key(after_.name));
    } else if (after_.what == After::Loop) {
      names = keys_of(after_.loop_names);
    }
    // After a reserved word or in a save frame they may be rows of a loop
    // the word cut short: the whole file is in doubt.
    const bool whole = after_.what == After::Reserved || after_.what == After::Frame ||
                       after_.what == After::Frame_End;
    fault(first.physical_line, "values without a data name " + where,
          whole ? CIF_Fault_Reach::Whole : CIF_Fault_Reach::Names, std::move(names));
    return t;
  }
};

}  // namespace

namespace {

// A fault as an error or a warning words it.
std::string fault_message(std::string_view kind, std::string_view file_name, int line, std::string_view fault) {
  std::string where(file_name);
  if (line > 0) where += (where.empty() ? "Line " : " line ") + TNVL_Format::I(line, 0);
  std::string text(fault);
  if (where.empty() && !text.empty()) text[0] = TNVL_Text::upper(text[0]);
  return " => " + std::string(kind) + " " + where + (where.empty() ? "" : ": ") + text;
}

}  // namespace

std::string Detail::CIF_Fault_Message(std::string_view file_name, int line, std::string_view fault) {
  return fault_message("Error!", file_name, line, fault);
}

std::string Detail::CIF_Fault_Warning(std::string_view file_name, int line, std::string_view fault) {
  return fault_message("Warning!", file_name, line, fault);
}

std::string Detail::Sort_CIF_Faults(std::span<const CIF_Fault> faults, std::string_view file_name,
                                    const std::function<bool(int block)>& read_block,
                                    const std::function<bool(std::string_view key)>& read_name) {
  const auto refuses = [&](const CIF_Fault& f) {
    switch (f.Reach) {
      case CIF_Fault_Reach::Whole: return true;
      case CIF_Fault_Reach::Passed_Over: return false;
      case CIF_Fault_Reach::Names: break;
    }
    return f.Block >= 0 && read_block(f.Block) &&
           std::any_of(f.Names.begin(), f.Names.end(), [&](const std::string& key) { return read_name(key); });
  };
  for (const CIF_Fault& f : faults)
    if (refuses(f)) return CIF_Fault_Message(file_name, f.Line, f.Text);
  const std::size_t shown = std::min(faults.size(), CIF_Warnings_Shown);
  for (const CIF_Fault& f : faults.first(shown)) {
    const std::string text =
        f.Reach == CIF_Fault_Reach::Passed_Over ? f.Text : f.Text + " (in data not read: passed over)";
    Add_IO_Formats_Warning(CIF_Fault_Warning(file_name, f.Line, text));
  }
  if (faults.size() > shown)
    Add_IO_Formats_Warning(CIF_Fault_Warning(file_name, 0,
                                         TNVL_Format::I(static_cast<long long>(faults.size() - shown), 0) +
                                             " more faults of the grammar in data not read are not shown"));
  return {};
}

namespace {

// The CRs of the text, found by memchr (most lines hold none).
std::size_t count_crs(std::string_view text) {
  std::size_t count = 0;
  const char* const end = text.data() + text.size();
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))));
       ++p)
    ++count;
  return count;
}

template <class Line>
bool cr_ends_lines(std::span<const Line> lines) {
  std::size_t within = 0;
  for (const std::string_view line : lines)
    if (!line.empty()) within += count_crs(line.substr(0, line.size() - 1));
  return within > 0 && within >= lines.size();
}

}  // namespace

bool Detail::CIF_CR_Ends_Lines(Lines lines) { return cr_ends_lines(lines); }

namespace {

// The CIF 2.0 magic line, which begins a file of that version.
constexpr std::string_view CIF2_Magic = "#\\#CIF_2.0";

}  // namespace

namespace {

template <class Line>
bool parse_cif(std::span<const Line> lines, int first, int last, std::vector<CIF_Block>& blocks,
               std::vector<CIF_Fault>& faults) {
  faults.clear();
  blocks.clear();
  if (first <= 1 && !lines.empty()) {
    std::string_view head = lines[0];
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    if (head.starts_with(CIF2_Magic) && (head.size() == CIF2_Magic.size() || is_space(head[CIF2_Magic.size()]))) {
      blocks.emplace_back();
      faults.push_back({1, "the file is a CIF 2.0 file (its first line is #\\#CIF_2.0): CIF 2.0 files are not read",
                        CIF_Fault_Reach::Whole, 0, {}});
      return false;
    }
  }
  // The room of the tokens and of the texts of text fields kept from one
  // parse to the next (one a thread), but for a large file's: no
  // allocation of it for each file.
  static thread_local std::vector<Token> tokens;
  static thread_local std::deque<std::string> fields;
  constexpr std::size_t Kept_Tokens = std::size_t{1} << 13;
  const auto release = [] {
    tokens.clear();
    fields.clear();
    if (tokens.capacity() > Kept_Tokens) std::vector<Token>().swap(tokens);
  };
  release();
  int open_field = 0;
  std::vector<CIF_Fault> repairs;
  tokenize(lines, first, last, tokens, fields, open_field, repairs);
  std::vector<CIF_Fault> found;
  Parser(tokens, open_field > 0, blocks, found).run();
  // The blocks hold no views of the tokens or the fields.
  release();
  if (open_field > 0)
    found.push_back({open_field, "the text field that begins here is never closed", CIF_Fault_Reach::Whole, 0, {}});
  // The repairs of the tokenizer in line order among the others.
  faults.reserve(found.size() + repairs.size());
  std::size_t r = 0;
  for (CIF_Fault& f : found) {
    while (r < repairs.size() && repairs[r].Line <= f.Line) faults.push_back(std::move(repairs[r++]));
    faults.push_back(std::move(f));
  }
  while (r < repairs.size()) faults.push_back(std::move(repairs[r++]));
  // Each block ends on the line before the next block begins.
  const int top = std::min<int>(last, static_cast<int>(lines.size()));
  for (std::size_t b = 0; b < blocks.size(); ++b)
    blocks[b].Last_Line = b + 1 < blocks.size() ? blocks[b + 1].Line - 1 : top;
  return faults.empty();
}

}  // namespace

bool Parse_CIF(Lines lines, int first, int last, std::vector<CIF_Block>& blocks, std::vector<CIF_Fault>& faults) {
  return parse_cif(lines, first, last, blocks, faults);
}

bool Parse_CIF(Line_Views lines, int first, int last, std::vector<CIF_Block>& blocks,
               std::vector<CIF_Fault>& faults) {
  return parse_cif(lines, first, last, blocks, faults);
}

bool Parse_CIF(Lines lines, int first, int last, std::vector<CIF_Block>& blocks, std::string& error,
               std::string_view file_name) {
  std::vector<CIF_Fault> faults;
  Parse_CIF(lines, first, last, blocks, faults);
  error.clear();
  // A repair is the reading; the first other fault is the error.
  for (const CIF_Fault& f : faults)
    if (f.Reach != CIF_Fault_Reach::Passed_Over) {
      error = Detail::CIF_Fault_Message(file_name, f.Line, f.Text);
      break;
    }
  return error.empty();
}

namespace {

// A value's text without the blank lines around a text field.
std::string_view value_text(std::string_view text, bool text_field) {
  if (!text_field) return text;
  const auto blank = [](char c) { return c == '\n' || is_space(c); };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view CIF_Text(const CIF_Value& value) { return value_text(value.Text, value.Text_Field); }

std::optional<std::string_view> CIF_Loop::Given_Text(int row, int column) const {
  const std::size_t k = static_cast<std::size_t>(row) * Names.size() + static_cast<std::size_t>(column);
  const std::string_view text = Held_Text(k);
  if (CIF_Value::Is_Unknown_Text(text, (kinds_[k] & 1) != 0)) return std::nullopt;
  return value_text(text, (kinds_[k] & 2) != 0);
}

std::optional<CIF_Value> Find_CIF_Value(const CIF_Block& block, std::string_view name) {
  if (const CIF_Item* item = block.Find_Item(name)) {
    if (item->Has_Value && item->Line_Rest.empty()) return item->Value;
    return std::nullopt;
  }
  int column = 0;
  if (const CIF_Loop* loop = block.Find_Loop(name, &column); loop && loop->Num_Rows() > 0)
    return loop->Value(0, column);
  return std::nullopt;
}

std::string CIF_Symbol_Text(const CIF_Block& block, std::string_view name) {
  const CIF_Item* item = block.Find_Item(name);
  const std::optional<CIF_Value> value =
      item ? (item->Has_Value ? std::optional<CIF_Value>(item->Value) : std::nullopt) : Find_CIF_Value(block, name);
  if (!value || value->Is_Unknown()) return {};
  if (value->Quoted) return std::string(TNVL_Text::trim(CIF_Text(*value)));
  std::string text = value->Text;
  if (item)
    for (const CIF_Value& more : item->Line_Rest) text += ' ' + more.Text;
  return text;
}

namespace {

// A number of a value: its text and kind as a value holds them. With
// `written`, on success also the number the text held writes
// (Read_Written_Number of it).
bool read_number(std::string_view held, bool quoted, bool text_field, float& number, float& deviation,
                 std::optional<TNVL_String_Tools::Written_Number>* written = nullptr) {
  namespace ST = TNVL_String_Tools;
  number = 0.0f;
  deviation = 0.0f;
  // The usual form, which holds no blank or comment, read from its parts
  // found once: most values hold it as they are ("?", "." and the blanks
  // and "+" cut below do not), the others once those are cut.
  std::string_view text = held;
  ST::Plain_Number_Parts parts;
  bool plain = ST::Plain_Number_Of(held, parts);
  if (!plain) {
    if (CIF_Value::Is_Unknown_Text(held, quoted)) return false;
    text = TNVL_Text::trim(value_text(held, text_field));
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    // One word, no comment: a blank would make a second value.
    if (text.empty()) return false;
    plain = ST::Plain_Number_Of(text, parts);
  }
  float v = 0.0f, d = 0.0f;
  // The held text is the parts alone unless blanks or a "+" were cut.
  if (plain) {
    ST::Plain_Value_Std(parts, v, d);
    ST::Reset_String_Tools_Error();
    // A number too large for a real reads as infinite: no number either.
    if (!std::isfinite(v) || !std::isfinite(d)) return false;
    number = v;
    deviation = d;
    if (written) *written = text.size() == held.size() ? ST::Plain_Written_Number(parts) : ST::Read_Written_Number(held);
    return true;
  }
  for (const char c : text)
    if (c == ' ' || c == '!' || c == '#') return false;
  const bool ok = ST::Read_Value_Std(text, v, d) && std::isfinite(v) && std::isfinite(d);
  ST::Reset_String_Tools_Error();
  if (!ok) return false;
  number = v;
  deviation = d;
  if (written) *written = ST::Read_Written_Number(held);
  return true;
}

}  // namespace

bool Read_CIF_Number(const CIF_Value& value, float& number, float& deviation) {
  return read_number(value.Text, value.Quoted, value.Text_Field, number, deviation);
}

bool Read_CIF_Number(const CIF_Loop::Held_Value& value, float& number, float& deviation) {
  return read_number(value.Text, value.Quoted, value.Text_Field, number, deviation);
}

bool Detail::Read_CIF_Number_Written(const CIF_Loop::Held_Value& value, float& number, float& deviation,
                             std::optional<TNVL_String_Tools::Written_Number>& written) {
  return read_number(value.Text, value.Quoted, value.Text_Field, number, deviation, &written);
}

}  // namespace TNVL_IO_Formats
