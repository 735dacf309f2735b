// Keyword readers over arrays of lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/string_tools.h"

namespace ST = TNVL_String_Tools;

namespace {

using Lines = std::vector<std::string>;

TEST(KeywordReaders, SkipCommentsAndMatchTheKeywordCaseInsensitively) {
  const Lines lines = {"! cell 1 2 3", "  CELL 5.0 6.0 7.0 90 90 90"};
  float r[8];
  int n[8];
  int count = 0;
  int start = 1;
  std::string rest;
  ST::Read_Keyword_Values(lines, start, 2, "cell", r, n, count, '\0', &rest);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(start, 2);
  ASSERT_EQ(count, 6);
  const float expected[] = {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i], expected[i]);
  EXPECT_EQ(rest, "5.0 6.0 7.0 90 90 90");
}

// Lines searched for a keyword: the line found (0: none) and its rest.
struct Keyword_Case {
  Lines lines;
  std::string keyword;
  int found;
  std::string rest;
};

TEST(KeywordReaders, MatchOnlyAWholeFirstWord) {
  // A title that mentions the keyword, or a longer word that begins or ends
  // with it, is not the keyword line.
  const std::vector<Keyword_Case> cases = {
      {{"Title Unit cell of NaCl", "cell 5.64 5.64 5.64 90 90 90"}, "cell", 2, "5.64 5.64 5.64 90 90 90"},
      {{"cellpar 5.0", "unitcell 5.0", "  Cell   1 2  "}, "cell", 3, "1 2"},
      {{"cell 1 2"}, "  CELL  ", 1, "1 2"},
      {{"x cell 1"}, "cell", 0, ""},
      {{"cell\t1"}, "cell", 0, ""},  // a tab is no blank
      {{"Space Group  P 1", "space groupX"}, "space group", 1, "P 1"},
      {{"spgr P 21/c", "cell 1"}, "cell", 2, "1"},
      {{"cell 1"}, "   ", 0, ""},
  };
  for (const auto& c : cases) {
    int start = 1;
    std::string rest = "old";
    ST::Read_Keyword_Text(c.lines, start, 10, c.keyword, rest);
    EXPECT_EQ(start, c.found == 0 ? 1 : c.found) << c.lines[0];
    EXPECT_EQ(rest, c.rest) << c.lines[0];
  }
}

TEST(KeywordReaders, PrefixFormMatchesTheBeginningOfTheFirstWord) {
  // The first word need only begin with the keyword; the rest follows that
  // whole word. A word that merely contains it, or a later word, is no match.
  const std::vector<Keyword_Case> cases = {
      {{"SpaceGroup P 21/c"}, "spaceg", 1, "P 21/c"},
      {{"TITLE Excellent cell", "CELLS 1 2 3"}, "cell", 2, "1 2 3"},
      {{"! cell 1", "  Spgr  F d -3 m"}, "spgr", 2, "F d -3 m"},
      {{"unitcell 5.0", "x cell 1"}, "cell", 0, ""},
      {{"cel 1"}, "cell", 0, ""},
      {{"cell"}, "cell", 1, ""},
  };
  for (const auto& c : cases) {
    int start = 1;
    std::string rest = "old";
    ST::Read_Keyword_Text(c.lines, start, 10, c.keyword, rest, '\0', ST::Keyword_Match::Prefix);
    EXPECT_EQ(start, c.found == 0 ? 1 : c.found) << c.lines[0];
    EXPECT_EQ(rest, c.rest) << c.lines[0];
  }
  // The value readers take the same form.
  const Lines lines = {"Cellpar 5.0 6.0 7.0 90 90 90"};
  float v[6], d[6];
  int count = 0, start = 1;
  ST::Read_Keyword_Values_Std(lines, start, 1, "cell", v, d, count, '\0', ST::Keyword_Match::Prefix);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(v[2], 7.0f);
}

TEST(KeywordReaders, CommentCharacterIsComparedExactly) {
  const Lines lines = {"# cell 1", "cell 2", "CELL 3"};
  std::string rest;
  int start = 1;
  ST::Read_Keyword_Text(lines, start, 3, "cell", rest, '#');
  EXPECT_EQ(start, 2);
  EXPECT_EQ(rest, "2");
  start = 1;
  ST::Read_Keyword_Text(lines, start, 3, "cell", rest, 'c');  // skips "cell 2" only
  EXPECT_EQ(start, 3);
  EXPECT_EQ(rest, "3");
}

TEST(KeywordReaders, SearchRangeIsClampedToTheLines) {
  const Lines lines = {"cell 1", "atm 2", "cell 3"};
  struct Case {
    int start, end;
    int found;  // 0: no match, start unchanged
    std::string rest;
  };
  const std::vector<Case> cases = {
      {1, 3, 1, "1"}, {2, 3, 3, "3"}, {2, 2, 0, ""},  {3, 2, 0, ""},    {1, 0, 0, ""},
      {2, 99, 3, "3"}, {0, 3, 1, "1"}, {-5, 1, 1, "1"}, {4, 9, 0, ""},
  };
  for (const auto& c : cases) {
    int start = c.start;
    std::string rest = "old";
    ST::Read_Keyword_Text(lines, start, c.end, "cell", rest);
    EXPECT_EQ(start, c.found == 0 ? c.start : c.found) << c.start << ".." << c.end;
    EXPECT_EQ(rest, c.rest) << c.start << ".." << c.end;
  }
  // The second of two keyword lines is found from the line after the first.
  int start = 1;
  std::string rest;
  ST::Read_Keyword_Text(lines, start, 3, "cell", rest);
  start += 1;
  ST::Read_Keyword_Text(lines, start, 3, "cell", rest);
  EXPECT_EQ(start, 3);
}

TEST(KeywordReaders, ValuesWithDeviations) {
  const Lines lines = {"Cell   10.2(3)  5.1(2)"};
  float v[6] = {9, 9, 9, 9, 9, 9};
  float d[6] = {9, 9, 9, 9, 9, 9};
  int count = 0;
  int start = 1;
  ST::Read_Keyword_Values_Std(lines, start, 1, "cell", v, d, count);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(start, 1);
  ASSERT_EQ(count, 2);
  EXPECT_FLOAT_EQ(v[0], 10.2f);
  EXPECT_FLOAT_EQ(d[0], 0.3f);
  EXPECT_FLOAT_EQ(v[1], 5.1f);
  EXPECT_FLOAT_EQ(d[1], 0.2f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(d[5], 0.0f);
}

TEST(KeywordReaders, KeywordAloneGivesABlankRest) {
  const Lines lines = {"atm x", "cell"};
  std::string rest = "old";
  int start = 1;
  ST::Read_Keyword_Text(lines, start, 2, "cell", rest);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(rest, "");

  float v[3], d[3];
  int count = -1;
  start = 1;
  ST::Read_Keyword_Values_Std(lines, start, 2, "cell", v, d, count);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "Blank line");
  EXPECT_EQ(start, 1);
  EXPECT_EQ(count, 0);

  int n[3];
  ST::Read_Keyword_Values(lines, start, 2, "cell", v, n, count);  // GETNUM clears the state
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(start, 2);
}

TEST(KeywordReaders, FailedConversionLeavesTheStartOfTheValueReaders) {
  const Lines lines = {"atm x", "cell 5.0 abc 7"};
  float r[4] = {9, 9, 9, 9};
  int n[4] = {9, 9, 9, 9};
  int count = 0;
  int start = 1;
  std::string rest;
  ST::Read_Keyword_Values(lines, start, 2, "cell", r, n, count, '\0', &rest);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "The variable cannot be computed as a number in GETNUM");
  EXPECT_EQ(start, 1);  // the entry value
  EXPECT_EQ(count, 1);
  EXPECT_EQ(rest, "5.0 abc 7");
  EXPECT_EQ(r[3], 0.0f);

  // Without a match nothing is converted and the error state stays.
  start = 1;
  ST::Read_Keyword_Values(lines, start, 2, "spgr", r, n, count, '\0', &rest);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(rest, "5.0 abc 7");  // not touched

  float v[2], d[2];
  start = 1;
  ST::Read_Keyword_Values_Std(lines, start, 2, "CELL", v, d, count);
  EXPECT_EQ(ST::String_Tools_Error_Message, "Bad format");
  EXPECT_EQ(start, 1);
}

TEST(KeywordReaders, TextValuesConvertTheWholeRestAndAlwaysWriteTheStart) {
  // A setting-change line of twelve numbers, longer than most rest texts.
  const Lines lines = {"atm a", "Trans    1.0 0.0 0.0   0.0 1.0 0.0   0.0 0.0 1.0   0.25 0.25 0.25   "};
  std::vector<float> r(12, 9.0f);
  std::vector<int> n(12, 9);
  int count = 0;
  int start = 1;
  std::string rest;
  ST::Read_Keyword_Text_Values(lines, start, 2, "trans", rest, r, n, count);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(rest, "1.0 0.0 0.0   0.0 1.0 0.0   0.0 0.0 1.0   0.25 0.25 0.25");
  ASSERT_EQ(count, 12);
  EXPECT_EQ(r[4], 1.0f);
  EXPECT_EQ(r[11], 0.25f);

  const Lines symbolic = {"cell 1", "trans a+b,a-b,c ; 0,0,0"};
  start = 1;
  ST::Read_Keyword_Text_Values(symbolic, start, 2, "trans", rest, r, n, count);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(rest, "a+b,a-b,c ; 0,0,0");

  // Without a match the rest is blank and nothing else changes.
  start = 1;
  ST::Read_Keyword_Text_Values(symbolic, start, 2, "spgr", rest, r, n, count);
  EXPECT_EQ(rest, "");
  EXPECT_EQ(start, 1);
  EXPECT_EQ(count, 0);

  // The text form only.
  start = 1;
  ST::Read_Keyword_Text_Values(lines, start, 2, "atm", rest);
  EXPECT_EQ(rest, "a");
  EXPECT_EQ(start, 1);
}

}  // namespace
