// The CIF tokenizer and the blocks, items and loops it gives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace IO = TNVL_IO_Formats;
using Formats_Test::Lines_Of;

namespace {

// The blocks of the text, and its first fault when one is expected.
std::vector<IO::CIF_Block> Parse(const std::string& text, const std::string& fault = {}) {
  const auto lines = Lines_Of(text);
  std::vector<IO::CIF_Block> blocks;
  std::string error;
  EXPECT_EQ(IO::Parse_CIF(lines, 1, static_cast<int>(lines.size()), blocks, error), fault.empty()) << error;
  EXPECT_EQ(error, fault);
  return blocks;
}

// Unquoted words end at the first blank, tab, CR, vertical tab or form
// feed, however long they are and wherever it falls among the characters
// looked at together; other control characters and bytes beyond ASCII are
// part of a word.
TEST(CIFTokens, UnquotedWordsEndAtTheirFirstBlank) {
  const std::string blanks = " \t\r\v\f";
  const std::vector<std::string> lines = {
      "a", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmnopq r", "0.11072(8) 0.59457(8) 0.37738(7)",
      std::string("abc\x01" "def ghijklmn\x1f" "o"), "\xC3\xA9t\xC3\xA9 \xE2\x80\x99x", "1234567\v12345678\f1",
      "_atom_site_aniso_U_11\t_atom_site_aniso_U_22\r", "   lead  trail   ", "x!y\x20z\x21w"};
  for (const std::string& line : lines) {
    std::vector<std::string> expected;
    std::string word;
    for (const char c : line + ' ') {
      if (blanks.find(c) == std::string::npos) {
        word += c;
      } else if (!word.empty()) {
        expected.push_back(word);
        word.clear();
      }
    }
    EXPECT_EQ(IO::Detail::CIF_Line_Words(line), expected) << line;
  }
}

// The words of a line read one character at a time: the reading the
// tokenizer's scans of eight characters at once must give.
std::vector<std::string> Words_One_By_One(const std::string& line) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && space(line[i])) ++i;
    if (i >= n || line[i] == '#') return words;
    std::size_t j = i;
    if (line[i] == '\'' || line[i] == '"') {
      for (++j; j < n && !(line[j] == line[i] && (j + 1 == n || space(line[j + 1]))); ++j) {
      }
      words.push_back(line.substr(i + 1, j - i - 1));
      i = j + 1;
    } else {
      while (j < n && !space(line[j])) ++j;
      words.push_back(line.substr(i, j - i));
      i = j;
    }
  }
}

// Runs of blanks of every length up to beyond two scans of eight, mixed
// with the other blanks, and quotes closed, not closed, or holding their
// quote before a character that is no blank, wherever it falls among the
// characters looked at together.
TEST(CIFTokens, BlankRunsAndQuotesReadAsOneByOne) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k <= 20; ++k) {
    const std::string run(k, ' '), fill(k, 'x');
    lines.push_back(run + "a" + run + "b" + run);
    lines.push_back(run + "\v" + run + "c\f" + run + "\td");
    lines.push_back("'" + fill + "'y z' " + run + "\"" + fill + "\"");
    lines.push_back(run + "\"" + fill + "\"\"" + fill);
    lines.push_back("'" + fill + "'\r" + fill + "'");
    lines.push_back(run + "'" + fill + "' #'" + fill + "'");
    lines.push_back(fill + "'" + run + "\"\xE2\x80\x99" + fill + "'" + run);
  }
  for (const std::string& line : lines) EXPECT_EQ(IO::Detail::CIF_Line_Words(line), Words_One_By_One(line)) << line;
}

TEST(CIFTokens, ValuesQuotedUnquotedAndTextFields) {
  const auto blocks = Parse(
      "# a comment line with _cell_length_a 9.9\n"
      "DATA_Test\n"
      "_Item_A  'it's a value'   # trailing comment\n"
      "_item_b \"double\" \n"
      "_item_c\n"
      "   next_line\n"
      "_item_d a#b\n"
      "_item_e ?\n"
      "_item_f '?'\n"
      "_item_g .\n"
      "_item_h\n"
      ";\n"
      "_cell_length_a 99\n"
      "  two lines\n"
      ";\n"
      "_item_i P 21/c # symbol\n"
      "_item_j 'unclosed quote\n",
      // The first of its two faults; the blocks hold what a reader of single
      // items takes all the same.
      " => Error! Line 16: _item_i has more than one value: a value that holds blanks is written in quotes");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_TRUE(blocks[0].Items.empty());  // nothing before the first block
  const IO::CIF_Block& b = blocks[1];
  EXPECT_EQ(b.Name, "Test");
  EXPECT_EQ(b.Line, 2);
  EXPECT_EQ(b.Last_Line, 17);

  struct Case {
    const char* name;
    const char* text;
    bool quoted, unknown;
    int line;
  };
  const std::vector<Case> cases = {
      {"_item_a", "it's a value", true, false, 3}, {"_ITEM_B", "double", true, false, 4},
      {"_item_c", "next_line", false, false, 6},   {"_item_d", "a#b", false, false, 7},
      {"_item_e", "?", false, true, 8},            {"_item_f", "?", true, false, 9},
      {"_item_g", ".", false, true, 10},           {"_item_h", "\n_cell_length_a 99\n  two lines", true, false, 12},
      {"_item_j", "unclosed quote", true, false, 17},
  };
  for (const Case& c : cases) {
    const IO::CIF_Item* item = b.Find_Item(c.name);
    ASSERT_NE(item, nullptr) << c.name;
    ASSERT_TRUE(item->Has_Value) << c.name;
    EXPECT_EQ(item->Value.Text, c.text) << c.name;
    EXPECT_EQ(item->Value.Quoted, c.quoted) << c.name;
    EXPECT_EQ(item->Value.Is_Unknown(), c.unknown) << c.name;
    EXPECT_EQ(item->Value.Line, c.line) << c.name;
  }
  // A text field hides what it holds; a name matches whole.
  EXPECT_EQ(b.Find_Item("_cell_length_a"), nullptr);
  EXPECT_EQ(b.Find_Item("_item"), nullptr);
  // An unquoted value of several words keeps its line's further words.
  EXPECT_EQ(IO::CIF_Symbol_Text(b, "_item_i"), "P 21/c");
  EXPECT_FALSE(IO::Find_CIF_Value(b, "_item_i"));  // no one value
  EXPECT_EQ(IO::CIF_Symbol_Text(b, "_item_a"), "it's a value");
  EXPECT_EQ(IO::CIF_Symbol_Text(b, "_item_e"), "");
}

TEST(CIFTokens, LoopsRunToTheNextNameOrReservedWord) {
  const auto blocks = Parse(
      "data_a\n"
      "Loop_\n"
      "_atom_site_label\n"
      "_atom_site_fract_x\n"
      "_atom_site_fract_y\n"
      "Na1 0.0\n"
      "\n"
      "   0.5 Cl1\n"
      "'0.5' 0.5\n"
      "loop_ _x_id _x_text 1 'a b' 2 \"c d\"\n"
      "_after 1\n"
      "data_b\n"
      "loop_\n_y\n1 2 3\n");
  ASSERT_EQ(blocks.size(), 3u);
  const IO::CIF_Block& a = blocks[1];
  ASSERT_EQ(a.Loops.size(), 2u);
  int column = -1;
  const IO::CIF_Loop* sites = a.Find_Loop("_ATOM_SITE_FRACT_Y", &column);
  ASSERT_NE(sites, nullptr);
  EXPECT_EQ(column, 2);
  EXPECT_TRUE(sites->Complete());
  ASSERT_EQ(sites->Num_Rows(), 2);
  EXPECT_EQ(sites->Value(1, 0).Text, "Cl1");
  EXPECT_TRUE(sites->Value(1, 1).Quoted);
  const IO::CIF_Loop* texts = a.Find_Loop("_x_text", &column);
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->Value(1, column).Text, "c d");
  ASSERT_NE(a.Find_Item("_after"), nullptr);
  EXPECT_EQ(a.Last_Line, 11);
  // A loop holds its one name in every row; the first row gives the value.
  EXPECT_EQ(IO::Find_CIF_Value(blocks[2], "_y")->Text, "1");
  EXPECT_EQ(blocks[2].Loops[0].Num_Rows(), 3);
}

// A loop's values are held packed: each comes back with its text (empty,
// quoted, a text field of several lines, a list in brackets), its line and
// its kind, rows wrapping over lines and several rows on one line.
TEST(CIFTokens, LoopValuesComeBackAsRead) {
  const auto blocks = Parse(
      "data_a\n"
      "loop_\n_a\n_b\n_c\n"
      "x1 '' \"q r\"\n"
      "y2\n"
      ";\nfield one\n  field two\n;\n"
      "?  . [1/2 0 0] p q r\n"
      "\n"
      "s\n"
      "t u v\n");
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(blocks[1].Loops.size(), 1u);
  const IO::CIF_Loop& loop = blocks[1].Loops[0];
  struct Expected {
    const char* text;
    int line;
    bool quoted, text_field;
  };
  const Expected expected[] = {
      {"x1", 6, false, false}, {"", 6, true, false},       {"q r", 6, true, false},
      {"y2", 7, false, false}, {"\nfield one\n  field two", 8, true, true},
      {"?", 12, false, false}, {".", 12, false, false},     {"[1/2 0 0]", 12, false, false},
      {"p", 12, false, false}, {"q", 12, false, false},     {"r", 12, false, false},
      {"s", 14, false, false}, {"t", 15, false, false},     {"u", 15, false, false},
      {"v", 15, false, false},
  };
  ASSERT_EQ(loop.Size(), std::size(expected));
  EXPECT_TRUE(loop.Complete());
  EXPECT_EQ(loop.Num_Rows(), 5);
  for (std::size_t k = 0; k < loop.Size(); ++k) {
    const IO::CIF_Value v = loop.Value(k);
    EXPECT_EQ(v.Text, expected[k].text) << k;
    EXPECT_EQ(v.Line, expected[k].line) << k;
    EXPECT_EQ(v.Quoted, expected[k].quoted) << k;
    EXPECT_EQ(v.Text_Field, expected[k].text_field) << k;
    // The value as held, without its line, is the same value.
    const IO::CIF_Loop::Held_Value held = loop.Held(k);
    EXPECT_EQ(held.Text, v.Text) << k;
    EXPECT_EQ(held.Quoted, v.Quoted) << k;
    EXPECT_EQ(held.Text_Field, v.Text_Field) << k;
    EXPECT_EQ(held.Is_Unknown(), v.Is_Unknown()) << k;
  }
  EXPECT_FALSE(loop.Value(0, 1).Is_Unknown());  // '' is a value given
  EXPECT_TRUE(loop.Value(1, 2).Is_Unknown());
  EXPECT_EQ(loop.Value(4, 0).Text, "t");
}

// Data names match in any case and in either spelling of the dictionaries,
// as whole names: one that differs only in its first or its last character,
// or is shorter or longer, is another name.
TEST(CIFTokens, LoopColumnsMatchWholeNames) {
  const auto blocks = Parse("data_a\nloop_\n_atom_site_fract_x\n_atom_site.fract_y\n_btom_site_fract_z\n1 2 3\n");
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(blocks[1].Loops.size(), 1u);
  const IO::CIF_Loop& loop = blocks[1].Loops[0];
  const std::pair<const char*, int> cases[] = {
      {"_atom_site_fract_x", 0},  {"_ATOM_SITE_FRACT_X", 0}, {"_atom_site.fract_x", 0},
      {"_atom_site_fract_y", 1},  {"_atom_site_fract_z", -1}, {"_btom_site_fract_z", 2},
      {"xatom_site_fract_x", -1}, {"_atom_site_fract_", -1}, {"_atom_site_fract_xx", -1},
      {"_atom_site_fract_w", -1},
  };
  for (const auto& [name, column] : cases) EXPECT_EQ(loop.Column(name), column) << name;
}

TEST(CIFTokens, AnUnclosedTextFieldIsAnError) {
  const auto lines = Lines_Of("data_a\n_x 1\n_y\n;\nnever closed\n");
  std::vector<IO::CIF_Block> blocks;
  std::string error;
  EXPECT_FALSE(IO::Parse_CIF(lines, 1, 5, blocks, error));
  EXPECT_EQ(error, " => Error! Line 4: the text field that begins here is never closed");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_NE(blocks[1].Find_Item("_x"), nullptr);
}

TEST(CIFTokens, NumbersWithDeviations) {
  struct Case {
    const char* text;
    bool quoted;
    bool ok;
    float value, deviation;
  };
  const std::vector<Case> cases = {
      {"5.4307(2)", false, true, 5.4307f, 0.0002f}, {"90", false, true, 90.0f, 0.0f},
      {"12(3)", false, true, 12.0f, 3.0f},          {"+0.25", false, true, 0.25f, 0.0f},
      {"-1.5E-2(2)", false, true, -0.015f, 0.002f}, {"?", false, false, 0, 0},
      {".", false, false, 0, 0},                    {"abc", false, false, 0, 0},
      {"1.2.3", false, false, 0, 0},                {"0.5(", false, false, 0, 0},
      {"0.5", true, true, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    IO::CIF_Value v;
    v.Text = c.text;
    v.Quoted = c.quoted;
    float value = 9, deviation = 9;
    EXPECT_EQ(IO::Read_CIF_Number(v, value, deviation), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_FLOAT_EQ(value, c.value) << c.text;
    EXPECT_FLOAT_EQ(deviation, c.deviation) << c.text;
  }
}

}  // namespace
