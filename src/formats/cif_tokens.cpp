// The CIF tokenizer and the block structure every CIF reader works on.
//
// The lines are cut into tokens once (data names, reserved words, values),
// and the tokens are gathered into blocks of items and loops. A loop's values
// run to the next data name or reserved word, whatever the line breaks.
// CR, LF and CR LF all end a line: a line held with a CR in it (a file of
// CR line ends, or CR CR LF, cut at its LFs only) is read as the lines the
// CRs end, its tokens numbered with the line that holds them.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

enum class Token_Kind { Value, Name, Data, Loop, Other_Reserved };

// A token as it stands in the lines (a text field's joined lines are held
// by the tokenizer); the values and names of the blocks are made from it
// once.
struct Token {
  Token_Kind kind;
  std::string_view text;  // Data: the block name
  int line;
  int physical_line;  // counting every line end, CR ones too
  bool quoted = false;
  bool text_field = false;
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

// The token an unquoted word makes.
Token classify(std::string_view word, int line, int physical_line) {
  Token t{Token_Kind::Value, word, line, physical_line};
  if (word[0] == '_') {
    t.kind = Token_Kind::Name;
  } else if (starts_with_word(word, "data_")) {
    t.kind = Token_Kind::Data;
    t.text = word.substr(5);
  } else if (word.size() == 5 && starts_with_word(word, "loop_")) {
    t.kind = Token_Kind::Loop;
  } else if ((word.size() == 7 && starts_with_word(word, "global_")) ||
             (word.size() == 5 && starts_with_word(word, "stop_")) || starts_with_word(word, "save_")) {
    t.kind = Token_Kind::Other_Reserved;
  }
  return t;
}

// Calls word(text, quoted) for each word of the line from position `from`:
// blank-separated, a word in quotes without them; a "#" beginning a word
// ends the line.
template <class Word>
void for_each_word(std::string_view text, std::size_t from, Word&& word) {
  std::size_t i = from;
  const std::size_t n = text.size();
  while (true) {
    while (i < n && is_space(text[i])) ++i;
    if (i >= n || text[i] == '#') return;
    const char c = text[i];
    if (c == '\'' || c == '"') {
      // Closed by the same quote followed by a blank or the line end; a
      // quote that is never closed runs to the line end.
      std::size_t j = i + 1;
      while (j < n && !(text[j] == c && (j + 1 == n || is_space(text[j + 1])))) ++j;
      word(text.substr(i + 1, j - i - 1), true);
      i = j + 1;
      continue;
    }
    std::size_t j = i;
    while (j < n && !is_space(text[j])) ++j;
    word(text.substr(i, j - i), false);
    i = j;
  }
}

// Cuts the text of one line (from position `from`) into tokens.
void tokenize_line(std::string_view text, std::size_t from, int line, int physical_line,
                   std::vector<Token>& tokens) {
  for_each_word(text, from, [&](std::string_view word, bool quoted) {
    tokens.push_back(quoted ? Token{Token_Kind::Value, word, line, physical_line, true, false}
                            : classify(word, line, physical_line));
  });
}

// All tokens of lines first..last; the texts of text fields go to `fields`
// (whose elements stay in place). False, with the message, for a text field
// that is not closed.
bool tokenize(Lines lines, int first, int last, std::vector<Token>& tokens, std::deque<std::string>& fields,
              std::string& error) {
  const int top = std::min<int>(last, static_cast<int>(lines.size()));
  bool in_field = false;
  int field_line = 0, field_physical = 0, physical = 0;
  std::string field;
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
              {Token_Kind::Value, fields.emplace_back(std::move(field)), field_line, field_physical, true, true});
          field.clear();
          tokenize_line(text, 1, l, physical, tokens);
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
        tokenize_line(text, 0, l, physical, tokens);
      }
    });
  }
  if (in_field) {
    error = " => The text field that begins on line " + TNVL_Format::I(field_line, 0) +
            " is never closed";
    return false;
  }
  return true;
}

CIF_Value value_of(const Token& t) { return {std::string(t.text), t.line, t.quoted, t.text_field}; }

}  // namespace

std::vector<std::string> Detail::CIF_Line_Words(std::string_view line) {
  std::vector<std::string> words;
  for_each_word(line, 0, [&](std::string_view word, bool) { words.emplace_back(word); });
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
  for (std::size_t i = 0; i < a.size(); ++i)
    if (name_char(a[i]) != name_char(b[i])) return false;
  return true;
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

bool Parse_CIF(Lines lines, int first, int last, std::vector<CIF_Block>& blocks,
               std::string& error) {
  std::vector<Token> tokens;
  std::deque<std::string> fields;
  error.clear();
  const bool ok = tokenize(lines, first, last, tokens, fields, error);

  blocks.clear();
  blocks.emplace_back();
  const std::size_t n = tokens.size();
  std::size_t t = 0;
  while (t < n) {
    const Token& tok = tokens[t];
    CIF_Block& block = blocks.back();
    switch (tok.kind) {
      case Token_Kind::Data: {
        CIF_Block next;
        next.Name = std::string(tok.text);
        next.Line = tok.line;
        blocks.push_back(std::move(next));
        ++t;
        break;
      }
      case Token_Kind::Loop: {
        CIF_Loop& loop = block.Loops.emplace_back();
        loop.Line = tok.line;
        ++t;
        std::size_t end = t;
        while (end < n && tokens[end].kind == Token_Kind::Name) ++end;
        loop.Names.reserve(end - t);
        for (; t < end; ++t) loop.Names.push_back(to_lower(tokens[t].text));
        while (end < n && tokens[end].kind == Token_Kind::Value) ++end;
        loop.Values.reserve(end - t);
        for (; t < end; ++t) loop.Values.push_back(value_of(tokens[t]));
        break;
      }
      case Token_Kind::Name: {
        CIF_Item& item = block.Items.emplace_back();
        item.Name = to_lower(tok.text);
        item.Line = tok.line;
        ++t;
        if (t < n && tokens[t].kind == Token_Kind::Value) {
          item.Has_Value = true;
          item.Value = value_of(tokens[t++]);
          if (!item.Value.Text_Field)
            while (t < n && tokens[t].kind == Token_Kind::Value &&
                   tokens[t].physical_line == tokens[t - 1].physical_line)
              item.Line_Rest.push_back(value_of(tokens[t++]));
        }
        break;
      }
      default:  // a value no data name claims, or a reserved word of no use here
        ++t;
        break;
    }
  }
  // Each block ends on the line before the next block begins.
  const int top = std::min<int>(last, static_cast<int>(lines.size()));
  for (std::size_t b = 0; b < blocks.size(); ++b)
    blocks[b].Last_Line = b + 1 < blocks.size() ? blocks[b + 1].Line - 1 : top;
  return ok;
}

const CIF_Value* Find_CIF_Value(const CIF_Block& block, std::string_view name) {
  if (const CIF_Item* item = block.Find_Item(name))
    return item->Has_Value && item->Line_Rest.empty() ? &item->Value : nullptr;
  int column = 0;
  if (const CIF_Loop* loop = block.Find_Loop(name, &column))
    return loop->Num_Rows() > 0 ? &loop->Value(0, column) : nullptr;
  return nullptr;
}

std::string CIF_Symbol_Text(const CIF_Block& block, std::string_view name) {
  const CIF_Item* item = block.Find_Item(name);
  const CIF_Value* value = item ? (item->Has_Value ? &item->Value : nullptr) : Find_CIF_Value(block, name);
  if (!value || value->Is_Unknown()) return {};
  if (value->Quoted) return std::string(TNVL_Text::trim(value->Text));
  std::string text = value->Text;
  if (item)
    for (const CIF_Value& more : item->Line_Rest) text += ' ' + more.Text;
  return text;
}

bool Read_CIF_Number(const CIF_Value& value, float& number, float& deviation) {
  namespace ST = TNVL_String_Tools;
  number = 0.0f;
  deviation = 0.0f;
  if (value.Is_Unknown()) return false;
  std::string_view text = TNVL_Text::trim(value.Text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  // One word, no comment: a blank would make a second value.
  bool one_word = !text.empty();
  for (const char c : text) one_word = one_word && c != ' ' && c != '!' && c != '#';
  if (!one_word) return false;
  float v = 0.0f, d = 0.0f;
  // A number too large for a real reads as infinite: no number either.
  const bool ok = ST::Read_Value_Std(text, v, d) && std::isfinite(v) && std::isfinite(d);
  ST::Reset_String_Tools_Error();
  if (!ok) return false;
  number = v;
  deviation = d;
  return true;
}

}  // namespace TNVL_IO_Formats
