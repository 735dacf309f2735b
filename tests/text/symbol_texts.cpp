/*
 * Checks how texts such as a-b,a+b,c;1/2,0,0 are read into a matrix and an origin, and how a
 * matrix is written back as text. The tests climb from finding separators over single coefficients
 * and rows to whole matrices and transformations. Failures are reported through the shared error
 * flag and message, while the outputs may still be partly filled. The matrix and transformation
 * readers clear that state on entry, which some tests prove by raising the flag first; tests of
 * the coefficient and row readers reset it themselves before each case.
 */
#include "text/symbol_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "text/string_tools.h"

using namespace TNVL_String_Tools;
using TNVL_Math::Mat3;
using TNVL_Math::Vec3;

namespace {

// Coefficients such as 1/3 have no exact float form, hence the tolerance. A mismatch does not stop
// the test, so each differing component is reported with its label.
void expect_row(const Vec3& got, const Vec3& want, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-6f) << what << " [" << k << "]";
}

void expect_matrix(const Mat3& got, const Mat3& want, const std::string& what) {
  for (int i = 0; i < 3; ++i) expect_row(got[i], want[i], what + " row " + std::to_string(i));
}

const Mat3 Identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

}  // namespace

// Positions count from 1. In a,"b,c",d the commas stand at 2, 5 and 8, and the one at 5 is skipped
// because it lies between quotes.
TEST(FindPositions, CharactersOutsideQuotedStretches) {
  std::array<int, 8> pos{};
  EXPECT_EQ(Find_Char_Positions("a,\"b,c\",d", ',', pos), 2);
  EXPECT_EQ(pos[0], 2);
  EXPECT_EQ(pos[1], 8);
  EXPECT_EQ(Find_Char_Positions("a,\"b,c\",d", '"', pos), 1);  // the closing quote
  EXPECT_EQ(pos[0], 7);
  EXPECT_EQ(Find_Char_Positions("a,\"b,c", ',', pos), 1);  // an open stretch runs to the end
  EXPECT_EQ(Find_Char_Positions("x+y", ',', pos), 0);
}

// The text has four commas but only two places are offered, so the search ends there and returns
// 2. The -7 behind the span must survive, which shows that nothing is written past it.
TEST(FindPositions, StopAtTheCapacityOfThePositions) {
  std::array<int, 3> pos = {0, 0, -7};
  EXPECT_EQ(Find_Char_Positions("a,b,c,d,e", ',', std::span<int>(pos).first(2)), 2);
  EXPECT_EQ(pos[0], 2);
  EXPECT_EQ(pos[1], 4);
  EXPECT_EQ(pos[2], -7);
  EXPECT_EQ(Find_Text_Positions("abababab", "ab", std::span<int>(pos).first(2)), 2);
  EXPECT_EQ(pos[2], -7);
}

// The search moves on by one character after a match, so aaaa holds aa at 1, 2 and 3, where
// Count_Substring counts 2. Trailing blanks of the pattern are dropped. A blank pattern matches at
// each character here, whereas Count_Substring gives 0 for it.
TEST(FindPositions, TextPatternsOverlapAndIgnoreQuotes) {
  std::array<int, 8> pos{};
  EXPECT_EQ(Find_Text_Positions("aaaa", "aa  ", pos), 3);
  EXPECT_EQ((std::vector<int>(pos.begin(), pos.begin() + 3)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Find_Text_Positions("x\"ab\"ab", "ab", pos), 2);
  EXPECT_EQ(pos[0], 3);
  EXPECT_EQ(pos[1], 6);
  EXPECT_EQ(Find_Text_Positions("abc", "   ", pos), 3);  // a blank pattern: everywhere
  EXPECT_EQ(Find_Text_Positions("abc", "abcd", pos), 0);
}

// An empty text or a bare sign stands for a coefficient that was not written out, as in x or -x,
// so it means 1 or -1 and not 0. The letter D is accepted as an exponent mark, so 1.5D0 is 1.5.
TEST(ParseFractionSymbol, CoefficientTexts) {
  struct Case { const char* text; float value; } cases[] = {
      {"1/2", 0.5f}, {"-3/4", -0.75f}, {"0.25", 0.25f}, {"+", 1.0f}, {"-", -1.0f},
      {"", 1.0f},    {"   ", 1.0f},   {" 1/2", 0.5f},  {"1.5D0", 1.5f}, {"-2", -2.0f},
      {"2.5e-1", 0.25f}, {"1 ", 1.0f},
  };
  for (const auto& c : cases) {
    Reset_String_Tools_Error();
    float v = -99;
    Parse_Fraction_Symbol(c.text, v);
    EXPECT_FLOAT_EQ(v, c.value) << c.text;
    EXPECT_FALSE(String_Tools_Error_Flag) << c.text;
  }
}

// The value is set to 0 on failure, which is also a legal coefficient, so only the flag tells the
// two apart. The message names the part that could not be read: b for 1/b, but the whole text for
// 1/0.
TEST(ParseFractionSymbol, IllegalTextsGiveZero) {
  struct Case { const char* text; const char* message; } cases[] = {
      {"x", " The provided symbol is illegal: x"},
      {"a/2", " The provided symbol is illegal: a"},
      {"1/b", " The provided symbol is illegal: b"},
      {"1/0", " The provided symbol is illegal: 1/0"},  // no infinity
      {"1.5x", " The provided symbol is illegal: 1.5x"},
      {",5", " The provided symbol is illegal: ,5"},
      {"inf", " The provided symbol is illegal: inf"},
  };
  for (const auto& c : cases) {
    Reset_String_Tools_Error();
    float v = -99;
    Parse_Fraction_Symbol(c.text, v);
    EXPECT_EQ(v, 0.0f) << c.text;
    EXPECT_TRUE(String_Tools_Error_Flag) << c.text;
    EXPECT_EQ(String_Tools_Error_Message, c.message);
  }
}

// Removing the letter from a term leaves its coefficient: 3x/2 becomes 3/2, which is 1.5. Terms
// without one of the given letters, such as 1/2 or q, add nothing and raise no error. Letters are
// compared with their case here, so X leaves the row at zero.
TEST(ParseSymbolRow, LinearExpressions) {
  struct Case { const char* text; Vec3 row; } cases[] = {
      {"x", {1, 0, 0}},         {"-x+y", {-1, 1, 0}},    {"y-x", {-1, 1, 0}},
      {"x-y+z", {1, -1, 1}},    {"-x-y-z", {-1, -1, -1}}, {"+x", {1, 0, 0}},
      {"2x", {2, 0, 0}},        {"-x/2", {-0.5f, 0, 0}}, {"3x/2", {1.5f, 0, 0}},
      {"-1/3x", {-1.0f / 3, 0, 0}}, {"x/2", {0.5f, 0, 0}}, {"1/2x", {0.5f, 0, 0}},
      {"0.5x", {0.5f, 0, 0}},   {"x+1/2", {1, 0, 0}},    {"x+q", {1, 0, 0}},
      {"X", {0, 0, 0}},         {"", {0, 0, 0}},         {" -y + 2z ", {0, -1, 2}},
      {"2y-3z/2", {0, 2, -1.5f}},
      // Four terms and more: every term is read.
      {"x+y+z+1/2", {1, 1, 1}}, {"-x+y-z+1/4", {-1, 1, -1}}, {"1/2-x+y-z", {-1, 1, -1}},
      {"x-1/2+y-1/4+z", {1, 1, 1}},
  };
  for (const auto& c : cases) {
    Reset_String_Tools_Error();
    Vec3 row = {9, 9, 9};
    Parse_Symbol_Row(c.text, row, "xyz");
    expect_row(row, c.row, c.text);
    EXPECT_FALSE(String_Tools_Error_Flag) << c.text << ": " << String_Tools_Error_Message;
  }
}

// The two kinds of error end differently. A repeated variable stops the reading with the first
// value kept, so z in x+y+x+z is not reached. A bad coefficient gives 0 for its variable and the
// reading goes on, so ax+y still yields 1 for y. For x/0 the message shows 1/0, with the unwritten
// 1 filled in.
TEST(ParseSymbolRow, RepeatedVariablesAndBadCoefficients) {
  struct Case { const char* text; Vec3 row; const char* message; } cases[] = {
      {"x+x", {1, 0, 0}, " The provided symbol is illegal: x+x"},
      {"x+y+x+z", {1, 1, 0}, " The provided symbol is illegal: x+y+x+z"},
      {"xy", {0, 0, 0}, " The provided symbol is illegal: y"},
      {"ax+y", {0, 1, 0}, " The provided symbol is illegal: a"},
      {"x/0+z", {0, 0, 1}, " The provided symbol is illegal: 1/0"},
  };
  for (const auto& c : cases) {
    Reset_String_Tools_Error();
    Vec3 row = {9, 9, 9};
    Parse_Symbol_Row(c.text, row, "xyz");
    expect_row(row, c.row, c.text);
    EXPECT_TRUE(String_Tools_Error_Flag) << c.text;
    EXPECT_EQ(String_Tools_Error_Message, c.message);
  }
  // The row reader only sets the state.
  String_Tools_Error_Flag = true;
  Vec3 row{};
  Parse_Symbol_Row("x", row, "xyz");
  EXPECT_TRUE(String_Tools_Error_Flag);
}

// The constant 1/3 in the third expression leaves no trace in the matrix and is no error;
// translations are not returned by this reader.
TEST(ParseSymbolMatrix, RowsOfCommaSeparatedExpressions) {
  String_Tools_Error_Flag = true;  // cleared on entry
  Mat3 m{};
  Parse_Symbol_Matrix("-y,x-y,z+1/3", m, "xyz");
  EXPECT_FALSE(String_Tools_Error_Flag);
  expect_matrix(m, {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, "-y,x-y,z");

  // Upper-case variables are read as their lower-case letters.
  Parse_Symbol_Matrix("X, -Y, Z", m, "xyz");
  EXPECT_FALSE(String_Tools_Error_Flag);
  expect_matrix(m, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, "X,-Y,Z");
  // The variable letters may be given in upper case as well, so ABC matches a lower-case text.
  Parse_Symbol_Matrix("a+b,-a+b,c", m, "ABC");
  expect_matrix(m, {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, "a+b,-a+b,c");
}

// With too few commas the last expression still goes to the third row: a,b fills rows one and
// three, and a lone c fills only row three. A caller must therefore check the flag and not the
// matrix.
TEST(ParseSymbolMatrix, OtherThanTwoCommasIsAnError) {
  struct Case { const char* text; Mat3 m; } cases[] = {
      {"a,b", {{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}}},
      {"c", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}}},
  };
  for (const auto& c : cases) {
    Mat3 m{};
    Parse_Symbol_Matrix(c.text, m, "abc");
    expect_matrix(m, c.m, c.text);
    EXPECT_TRUE(String_Tools_Error_Flag) << c.text;
    EXPECT_EQ(String_Tools_Error_Message, std::string(" The provided symbol is illegal: ") + c.text);
  }
  Mat3 m{};
  Parse_Symbol_Matrix("a,b,c,a", m, "abc");
  EXPECT_TRUE(String_Tools_Error_Flag);
}

// The two parts may come in either order, since the part with the variables is taken as the
// matrix. Parentheses, blanks and upper-case letters make no difference.
TEST(ParseTransformationText, MatrixAndOrigin) {
  struct Case { const char* text; Mat3 m; Vec3 origin; } cases[] = {
      {"a-b,a+b,c;1/2,0,0", {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}},
      {"(a,b,c;0,0,0)", Identity, {0, 0, 0}},
      {"A,B,C;0,0,0", Identity, {0, 0, 0}},
      {"1/4,1/4,1/4;a,b,c", Identity, {0.25f, 0.25f, 0.25f}},
      {"b,c,a;0,0,0", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {0, 0, 0}},
      {"  -a-c, b, 2a+c ; 1/2, 1/4 ,-1/8", {{{-1, 0, -1}, {0, 1, 0}, {2, 0, 1}}},
       {0.5f, 0.25f, -0.125f}},
  };
  for (const auto& c : cases) {
    String_Tools_Error_Flag = true;
    Mat3 m{};
    Vec3 o = {9, 9, 9};
    Parse_Transformation_Text(c.text, m, o);
    EXPECT_FALSE(String_Tools_Error_Flag) << c.text << ": " << String_Tools_Error_Message;
    expect_matrix(m, c.m, c.text);
    expect_row(o, c.origin, c.text);
  }
  Mat3 m{};
  Vec3 o{};
  // The last argument gives the three variables followed by the separator, so here | takes the
  // place of the semicolon.
  Parse_Transformation_Text("x,-y,z|0,1/2,0", m, o, "xyz|");
  EXPECT_FALSE(String_Tools_Error_Flag);
  expect_matrix(m, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, "xyz|");
  expect_row(o, {0, 0.5f, 0}, "xyz|");
}

// A bad origin component becomes 0 while the others are still read, so 1/2,x,0 gives 0.5, 0, 0. An
// empty component is an error here, although Parse_Fraction_Symbol reads an empty text as 1. An
// error in the matrix part ends the work before the origin is touched.
TEST(ParseTransformationText, Failures) {
  // The matrix is written unless the separator is missing; the origin only
  // once its part has two commas.
  struct Case { const char* text; const char* message; bool matrix_read; bool origin_read; Vec3 origin; } cases[] = {
      {"a,b,c", " No appropriate separator (;) is present in the input string:a,b,c", false, false, {}},
      {"a,b,c;0,0", " Bad origin setting...: 0,0", true, false, {}},
      {"a,b,c;1/2,x,0",
       " Bad origing setting...:  The provided symbol is illegal: x :: 1/2,x,0", true, true,
       {0.5f, 0, 0}},
      {"a,b,c;0,,1/2",
       " Bad origing setting...:  The provided symbol is illegal: :: 0,,1/2", true, true,
       {0, 0, 0.5f}},
      {"a+a,b,c;0,0,0", " Bad matrix setting...:  The provided symbol is illegal: a+a", true,
       false, {}},
  };
  // Values that no case produces make it visible whether an output was written at all. For a+a the
  // matrix still equals the identity, because the row reader keeps the first a.
  const Mat3 untouched = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
  for (const auto& c : cases) {
    Mat3 m = untouched;
    Vec3 o = {9, 9, 9};
    Parse_Transformation_Text(c.text, m, o);
    EXPECT_TRUE(String_Tools_Error_Flag) << c.text;
    EXPECT_EQ(String_Tools_Error_Message, c.message);
    expect_matrix(m, c.matrix_read ? Identity : untouched, c.text);
    expect_row(o, c.origin_read ? c.origin : Vec3{9, 9, 9}, c.text);
  }
}

// The matrix reader's own message is passed on behind a prefix, and its partly filled matrix
// reaches the caller.
TEST(ParseTransformationText, SingleCommaInTheMatrixPartIsAnError) {
  Mat3 m{};
  Vec3 o = {9, 9, 9};
  Parse_Transformation_Text("a,b;0,0,0", m, o);
  EXPECT_TRUE(String_Tools_Error_Flag);
  EXPECT_EQ(String_Tools_Error_Message, " Bad matrix setting...:  The provided symbol is illegal: a,b");
  expect_matrix(m, {{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}}, "a,b");
  expect_row(o, {9, 9, 9}, "origin untouched");
}

// A coefficient of 1 is left out and -1 becomes a bare sign. The denominator stands behind the
// letter, so 2/3 of b is written 2b/3. A zero row gives an empty expression but keeps its comma,
// so the text still has the two commas that reading it back requires.
TEST(FormatSymbolMatrix, WritesExpressionsInTheLetters) {
  struct Case { Mat3 m; const char* text; } cases[] = {
      {Identity, "a,b,c"},
      {{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, "a-b,a+b,c"},
      {{{{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}}}, "a/2+b/2,-a/2+b/2,c"},
      {{{{1.0f / 3, 2.0f / 3, 0}, {-2, 1, 0}, {0, 0, 3}}}, "a/3+2b/3,-2a+b,3c"},
      {{{{2, 0, -1}, {1, 0, -1}, {0, 0, -1}}}, "2a-c,a-c,-c"},
      {{{{1, 0, 1}, {0, 1, 1}, {1.5f, 0, 0}}}, "a+c,b+c,3a/2"},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 0}}}, "-a,-b,"},
      {{{{11.0f / 12, -1.0f / 2, 0}, {0, 0, -3.0f / 4}, {0, 1, 0}}}, "11a/12-b/2,-3c/4,b"},
  };
  for (const auto& c : cases) {
    const std::string text = Format_Symbol_Matrix(c.m, "abc");
    EXPECT_EQ(text, c.text);
    // Reading the text back gives the matrix.
    Mat3 back{};
    Parse_Symbol_Matrix(text, back, "abc");
    EXPECT_FALSE(String_Tools_Error_Flag) << text;
    expect_matrix(back, c.m, text);
  }
  EXPECT_EQ(Format_Symbol_Matrix(Identity, "xyz"), "x,y,z");
  // The last argument limits the length: of the five characters in a,b,c the first three remain.
  // Such a cut text has one comma and would be refused by Parse_Symbol_Matrix.
  EXPECT_EQ(Format_Symbol_Matrix(Identity, "abc", 3), "a,b");
}

// A value that is no simple fraction is written with four decimals, and 0.3333 is not taken for
// 1/3. A coefficient of -1e-6 would round to zero, so its whole term is dropped, sign included,
// and the term after it begins the expression without a plus.
TEST(FormatSymbolMatrix, DecimalsAndCoefficientsWrittenAsZero) {
  const Mat3 m = {{{0.1234f, -0.1234f, 0}, {1, -1e-6f, 1}, {-1e-6f, 0.3333f, 1}}};
  EXPECT_EQ(Format_Symbol_Matrix(m, "abc"), "0.1234a-0.1234b,a+c,0.3333b+c");
}
