// Text primitives of TNVL_String_Tools and its error state.
#include "text/string_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ST = TNVL_String_Tools;

namespace {

// Setting an error raises the flag and stores the message without trailing blanks and cut to 150
// characters, so 200 x's come back as 150. Flag and message are shared by the whole namespace, so
// they keep their values until a later call changes them.
TEST(ErrorState, ResetClearsAndSetKeepsAtMost150CharactersWithoutTrailingBlanks) {
  ST::Set_String_Tools_Error(std::string(200, 'x'));
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, std::string(150, 'x'));
  ST::Set_String_Tools_Error("Blank line   ");
  EXPECT_EQ(ST::String_Tools_Error_Message, "Blank line");
  ST::Reset_String_Tools_Error();
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "");
}

TEST(CaseConversion, TouchesAsciiLettersOnlyAndKeepsTheLength) {
  struct Case {
    std::string in, upper, lower;
  };
  // In ASCII the characters @, [, ` and { sit directly beside the letter ranges, so a range check
  // that is off by one would change them. The bytes E9 and C9 are letters in Latin-1 and must stay
  // as they are, whatever the locale.
  const std::vector<Case> cases = {
      {"Fe2+ x", "FE2+ X", "fe2+ x"},
      {"abc  ", "ABC  ", "abc  "},
      {"\xe9t\xc9 [z]{Z}@`", "\xe9T\xc9 [Z]{Z}@`", "\xe9t\xc9 [z]{z}@`"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ST::To_Upper_Case(c.in), c.upper) << c.in;
    EXPECT_EQ(ST::To_Lower_Case(c.in), c.lower) << c.in;
    std::string t = c.in;
    ST::Make_Upper_Case(t);
    EXPECT_EQ(t, c.upper);
    ST::Make_Lower_Case(t);
    // At this point t holds the upper-case text, so the in-place lowering is compared with the
    // returning form applied to the same input.
    EXPECT_EQ(t, ST::To_Lower_Case(c.upper));
  }
}

TEST(RemoveBlanks, KeepsTheNonBlankCharactersInOrder) {
  EXPECT_EQ(ST::Remove_Blanks(" a b  c  "), "abc");
  EXPECT_EQ(ST::Remove_Blanks("     "), "");
  EXPECT_EQ(ST::Remove_Blanks("a\tb c"), "a\tbc");  // a tab is no blank
}

// The text is cut in place: the first word moves to the output, and the rest loses its blanks at
// both ends. "  abc def  " leaves def with 3 remaining, while "a   b  c" leaves 4, because inner
// blanks count. A tab does not separate words.
TEST(CutFirstWord, RemovesTheFirstWordAndLeftAdjustsTheRest) {
  struct Case {
    std::string text, word, rest;
    int word_length, remaining;
  };
  const std::vector<Case> cases = {
      {"  abc def  ", "abc", "def", 3, 3},
      {"      ", "", "", 0, 0},
      {"abcdef", "abcdef", "", 6, 0},
      {"x", "x", "", 1, 0},
      {"a   b  c", "a", "b  c", 1, 4},
      {"a\tb c", "a\tb", "c", 3, 1},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // Stale values show that the outputs are written even for a blank text, where the word becomes
    // empty and both lengths 0.
    std::string word = "old";
    int wl = -1, rem = -1;
    ST::Cut_First_Word(text, &rem, &word, &wl);
    EXPECT_EQ(word, c.word) << c.text;
    EXPECT_EQ(wl, c.word_length) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
    EXPECT_EQ(rem, c.remaining) << c.text;
  }
  std::string text = " one two";
  ST::Cut_First_Word(text);  // outputs are optional
  EXPECT_EQ(text, "two");
}

// Entries from index n on keep their old contents, so a caller must read only the first n.
TEST(SplitWords, KeepsQuotedStretchesWhole) {
  std::vector<std::string> dire(5, "untouched");
  int n = -1;
  ST::String_Tools_Error_Flag = true;
  ST::Split_Words("a  \"b c\" d", dire, n);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);  // cleared on entry
  ASSERT_EQ(n, 3);
  EXPECT_EQ(dire[0], "a");
  EXPECT_EQ(dire[1], "b c");
  EXPECT_EQ(dire[2], "d");
  EXPECT_EQ(dire[3], "untouched");

  // A closing quote ends its word without a blank behind it, so x is a word of its own. The last
  // quote is never closed: y is not counted, the flag goes up, and the two words before it remain
  // available.
  ST::Split_Words("\"  lead\"x \"y", dire, n);  // blanks inside quotes stay
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "Non balanced quotes!");
  ASSERT_EQ(n, 2);
  EXPECT_EQ(dire[0], "  lead");
  EXPECT_EQ(dire[1], "x");

  ST::Split_Words("a\tb", dire, n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(dire[0], "a\tb");

  ST::Split_Words("   ", dire, n);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
}

// A pair of quotes counts as a word even with nothing or only blanks inside, so the words after it
// keep their places. Both kinds are stored as empty text, although blanks in front of other quoted
// characters are kept.
TEST(SplitWords, AnEmptyQuotedWordIsStoredBlankAndSplittingGoesOn) {
  std::vector<std::string> dire(4);
  int n = 0;
  ST::Split_Words("a \"\" b \" \"", dire, n);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(dire[0], "a");
  EXPECT_EQ(dire[1], "");
  EXPECT_EQ(dire[2], "b");
  EXPECT_EQ(dire[3], "");
}

// The size of the vector is the limit. The third word raises the error while the first two stay
// stored. With an empty vector a single word is already too many, and n drops from the 2 of the
// previous call to 0.
TEST(SplitWords, StopsAtTheSizeOfTheArray) {
  std::vector<std::string> dire(2);
  int n = 0;
  ST::Split_Words("a b c", dire, n);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "Dimension of DIRE exceeded");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(dire[1], "b");
  std::vector<std::string> none;
  ST::Split_Words("a", none, n);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
}

// The search resumes behind each match: aaaaa holds aa at characters 1 and 3, and the fifth a is
// left over. Trailing blanks of the pattern are ignored, and a blank or empty pattern counts 0.
TEST(CountSubstring, CountsNonOverlappingOccurrencesFromTheLeft) {
  struct Case {
    std::string text, pattern;
    int n;
  };
  const std::vector<Case> cases = {
      {"aaaaa", "aa", 2}, {"aaaa", "aa", 2}, {"xabyab", "ab", 2}, {"xabyab", "ab   ", 2},
      {"abc", "x", 0},    {"abc", "", 0},    {"a b c", "   ", 0}, {"", "a", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ST::Count_Substring(c.text, c.pattern), c.n) << c.text << " / " << c.pattern;
}

// Without a match both functions return the whole text, so the result alone does not tell a caller
// whether the pattern was found.
TEST(TextBeforeAndAfter, CutAtTheLastOccurrence) {
  EXPECT_EQ(ST::Get_Text_Before("abc.def.ghi", "."), "abc.def");
  EXPECT_EQ(ST::Get_Text_After("abc.def.ghi", "."), "ghi");
  EXPECT_EQ(ST::Get_Text_Before("abc", "x"), "abc");
  EXPECT_EQ(ST::Get_Text_After("abc", "x"), "abc");
  EXPECT_EQ(ST::Get_Text_Before("abc", " "), "abc");
  EXPECT_EQ(ST::Get_Text_After("abc", " "), "abc");
}

TEST(TextBeforeAndAfter, TextAfterBeginsBehindTheWholeOccurrence) {
  EXPECT_EQ(ST::Get_Text_After("abc::def", "::"), "def");
  // The trailing blank of the pattern is not part of the match, so the result starts right behind
  // => and keeps the blank before z.
  EXPECT_EQ(ST::Get_Text_After("x => y => z", "=> "), " z");
  EXPECT_EQ(ST::Get_Text_Before("abc::def", "::"), "abc");
}

// A path without a slash comes back whole, so the result can be a file name. A slash in first
// place gives an empty directory.
TEST(PathParts, BothSlashesSeparatePathParts) {
  EXPECT_EQ(ST::Get_Directory_Part("dir\\sub\\file.cif"), "dir\\sub");
  EXPECT_EQ(ST::Get_Directory_Part("dir/sub/file.cif"), "dir/sub");
  EXPECT_EQ(ST::Get_Directory_Part("dir\\sub/file.cif"), "dir\\sub");
  EXPECT_EQ(ST::Get_Directory_Part("file.cif"), "file.cif");
  EXPECT_EQ(ST::Get_Directory_Part("/file.cif"), "");

  struct Case {
    std::string path, with_dot, without_dot;
  };
  // Only a dot behind the last slash counts, so dir.x/file has no extension. With several dots the
  // last one decides, and a dot at the end gives "." or, without the dot, nothing.
  const std::vector<Case> cases = {
      {"dir.x\\file.cif", ".cif", "cif"},
      {"dir.x\\file", "", ""},
      {"dir.x/file", "", ""},
      {"file", "", ""},
      {"a.b.tar", ".tar", "tar"},
      {"file.", ".", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ST::Get_Extension(c.path), c.with_dot) << c.path;
    EXPECT_EQ(ST::Get_Extension(c.path, false), c.without_dot) << c.path;
  }
}

// One direction is not enough: each entry of {a, a} occurs in {a, b}, but b has no partner in the
// other list. Trailing blanks do not make two entries differ.
TEST(SameTextSet, ComparesBothWays) {
  using V = std::vector<std::string>;
  struct Case {
    V a;
    int na;
    V b;
    int nb;
    bool same;
  };
  const std::vector<Case> cases = {
      {{"x,y,z", "-x,-y,-z"}, 2, {"-x,-y,-z", "x,y,z"}, 2, true},
      {{"x,y,z", "-x,-y,-z"}, 2, {"-x,-y,-z", "x,y,z", "x"}, 3, false},
      {{}, 0, {}, 0, true},
      {{"a"}, 0, {"b"}, 0, true},
      {{"a", "a"}, 2, {"a", "b"}, 2, false},
      {{"a", "b"}, 2, {"a", "a"}, 2, false},
      {{"a  ", "b"}, 2, {"b", "a"}, 2, true},
      {{"a", "b", "c"}, 2, {"b", "a", "z"}, 2, true},  // only the first n count
      {{"a"}, 5, {"a"}, 1, true},                        // counts cut to the sizes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ST::Is_Same_Text_Set(c.a, c.na, c.b, c.nb), c.same);
    // The swapped call must agree, which catches a comparison that looks from one side only.
    EXPECT_EQ(ST::Is_Same_Text_Set(c.b, c.nb, c.a, c.na), c.same);
  }
}

// A replacement that contains the pattern is put in during one pass, since searching again would
// never end. Otherwise the new text is searched too: abb with ab replaced by a becomes ab and then
// a.
TEST(ReplaceSubstring, ReplacesEveryOccurrence) {
  struct Case {
    std::string text, pattern, replacement, result;
  };
  const std::vector<Case> cases = {
      {"a=b=c", "=", ":", "a:b:c"},
      {"a=b=c", "=", "==", "a==b==c"},   // one pass: replacement holds the pattern
      {"x = y", "=", "==", "x== y"},     // blank before the occurrence dropped
      {"x = y", "=", ":", "x : y"},
      {"abc", "=", ":", "abc"},
      {"abc", "=", "==", "abc"},
      {"a.b", ".", "", "ab"},
      {"abb", "ab", "a", "a"},           // occurrences made by a replacement go too
      {"ab b ab", "ab", "<ab>", "<ab> b<ab>"},
      {"abc", "   ", "x", "abc"},        // a blank pattern changes nothing
      {"abc", "", "x", "abc"},
      {"a b", " ", "", "a b"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // The old warning must be gone after the call, also when nothing was replaced.
    std::string warning = "old";
    ST::Replace_Substring(text, c.pattern, c.replacement, warning);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.pattern << " / " << c.replacement;
    EXPECT_EQ(warning, "");
  }
}

TEST(ReplaceSubstring, EndsWhenEachReplacementMakesANewOccurrence) {
  // Every replacement of "ab" by "xa" in "abb" forms another "ab"; the text
  // may grow by one replacement per occurrence it had, then it is cut.
  std::string text = "abb";
  std::string warning;
  // The steps are abb, xab, xxa. The second replacement works on an ab that the first one made.
  ST::Replace_Substring(text, "ab", "xa", warning);
  EXPECT_EQ(text, "xxa");
}

// The replacement contains the pattern here, so the text is put together from the pieces between
// occurrences, each cut to 1024 characters. Of the 1100 q's 76 are lost, and the warning tells the
// caller so.
TEST(ReplaceSubstring, WarnsWhenOccurrencesLieMoreThan1024CharactersApart) {
  const std::string far(1100, 'q');
  std::string text = "a=" + far + "=b";
  std::string warning;
  ST::Replace_Substring(text, "=", "==", warning);
  EXPECT_EQ(warning, " => Warning! ... string too long to be fetch into the splitted_string");
  EXPECT_EQ(text, "a==" + far.substr(0, 1024) + "==b");

  text = "a=" + std::string(1000, 'q') + "=b";
  // The warning still holds the message of the call before, so an empty one shows that each call
  // starts afresh.
  ST::Replace_Substring(text, "=", "==", warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(text, "a==" + std::string(1000, 'q') + "==b");
  // One occurrence never warns, but its pieces are still cut.
  text = far + "=b";
  ST::Replace_Substring(text, "=", "==", warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(text, far.substr(0, 1024) + "==b");
}

}  // namespace
