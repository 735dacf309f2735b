/*
 * Checks the writing and reading of Fortran-style formatted records. I, F, E, A and X each return
 * the text of one field, and Record places such fields at a current column that tab calls can move
 * back and forth. In the other direction Read_I and Read_F decode a single field, while
 * List_Reader and Format_Reader walk through a record item by item. Both readers keep their
 * position between calls of next, so the order of the calls decides which item each variable gets,
 * and the returned status tells whether it was set.
 */
#include "text/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace TNVL_Format;

// Expected texts are those of gfortran 12 writing the same value with the
// same edit descriptor (checked once on this machine).
TEST(FormatOutput, IntegerFields) {
  // The arguments are value, width and least number of digits: 7 with width 4 and 3 digits gives "
  // 007". A value that does not fit fills the field with stars, and the sign needs room too, so
  // -100 fails in 3 columns. Width 0 means as wide as needed. The least long long is included
  // because its magnitude does not fit in a long long.
  struct Case { long long v; int w; int m; const char* text; } cases[] = {
      {42, 5, 0, "   42"}, {-99, 3, 0, "-99"}, {1000, 3, 0, "***"}, {-100, 3, 0, "***"},
      {-99, 0, 0, "-99"},   {7, 4, 3, " 007"}, {0, 1, 0, "0"},
      {std::numeric_limits<long long>::min(), 20, 0, "-9223372036854775808"}};
  for (const auto& c : cases) EXPECT_EQ(I(c.v, c.w, c.m), c.text) << c.v;
}

TEST(FormatOutput, FixedPointFieldsRoundTiesToEvenAndKeepSigns) {
  // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit, 0.12 and
  // 0.38. 2.675f lies just below its decimal form and gives 2.67. The zero before the point is
  // dropped when the width is short by one: 0.125 fits in 4 columns as ".125", but -0.125 would
  // need 5 and gives stars. A negative value that rounds to zero keeps its sign.
  struct Case { double v; int w; int d; const char* text; } cases[] = {
      {0.125, 5, 2, " 0.12"},  {0.375, 5, 2, " 0.38"},  {0.25, 5, 1, "  0.2"},
      {-0.0, 5, 2, "-0.00"},   {-0.001, 5, 2, "-0.00"}, {0.125, 4, 3, ".125"},
      {-0.125, 4, 3, "****"},  {-0.01, 3, 1, "-.0"},    {2.5, 6, 0, "    2."},
      {-0.4, 6, 0, "   -0."},  {2.675f, 8, 2, "    2.67"}, {123.456, 6, 2, "123.46"},
      {123.456, 5, 2, "*****"}, {1e20, 8, 1, "********"}, {-12.3456, 8, 2, "  -12.35"},
      {0.5, 3, 0, " 0."},     {0.6, 2, 0, "1."}};
  for (const auto& c : cases) EXPECT_EQ(F(c.v, c.w, c.d), c.text) << c.v << " F" << c.w << "." << c.d;
}

TEST(FormatOutput, FixedPointDigitsAreTheExactBinaryValueRounded) {
  // The decimals of the exact binary value, ties to even, near 2^53, with
  // 17 and 18 decimals, for the least subnormal and a huge magnitude.
  struct Case { double v; int d; const char* text; } cases[] = {
      {9007199254740991.0, 2, "9007199254740991.00"},
      {9007199254740992.0, 1, "9007199254740992.0"},
      {0.1, 17, "0.10000000000000001"},
      {0.1, 18, "0.100000000000000006"},
      {std::ldexp(1.0, -18), 17, "0.00000381469726562"},
      {std::ldexp(3.0, -18), 17, "0.00001144409179688"},
      {5e-324, 17, "0.00000000000000000"},
      {-5e-324, 3, "-0.000"},
      {3.5, 0, "4."},
      {-1234.5678, 3, "-1234.568"},
      {1e300, 2,
       "1000000000000000052504760255204420248704468581108159154915854115511802"
       "4579889081957863713750804478640437044438328838781769425232353604305756"
       "4479218478670698284838720092657580373783023379478809005936895323497079"
       "9945081119038967640880074652742780142494579258788820056842838115669472"
       "196386865459400540160.00"}};
  for (const auto& c : cases) EXPECT_EQ(F(c.v, 0, c.d), c.text) << c.v << " F0." << c.d;
}

TEST(FormatOutput, FixedPointDigitsAreThoseOfTheGeneralConversion) {
  // The digits worked out in 64 bits where they fit, and in 128 bits or by
  // the general conversion beyond, against the general conversion: ties,
  // carries into a new digit, signed zeros, the bounds of the 64-bit work,
  // huge and tiny magnitudes.
  struct Case { double v; int d; } cases[] = {
      {0.125, 2}, {0.375, 2}, {2.5, 0}, {0.5, 0}, {1.5, 0}, {-2.5, 0}, {9.5, 0}, {0.995, 2},
      {9.9999995f, 5}, {99.5f, 0}, {999999.5f, 0}, {-0.0, 3}, {-0.0, 0}, {0.0, 17}, {-0.0004, 3},
      {0.1f, 5}, {0.1f, 17}, {0.1, 17}, {1.0 / 3.0, 17}, {2.675f, 2}, {-12.3456f, 4},
      {std::ldexp(1.0, -63), 17}, {std::ldexp(3.0, -64), 17}, {std::ldexp(1.0, -64), 17},
      {std::ldexp(1.0, -65), 17}, {9007199254740991.0, 2}, {9007199254740991.0, 17},
      {1e15 + 0.5, 2}, {1.8446744073709552e19 / 1e3, 3}, {5e-324, 17}, {-5e-324, 0},
      {1e-300, 5}, {1.1754943508222875e-38, 17}, {3.4028234663852886e38, 2}, {1e300, 1}};
  for (const auto& c : cases) {
    // The longest text here is 1e300 with one decimal: 301 digits, the point and one more digit,
    // well within 400.
    char general[400];
    const auto end = std::to_chars(general, general + sizeof general, c.v, std::chars_format::fixed, c.d).ptr;
    // to_chars writes no point when asked for 0 decimals, while an F field always has one, so it
    // is added to the expected text. The end pointer is needed because to_chars writes no
    // terminating null.
    const std::string expected = std::string(general, end) + (c.d == 0 ? "." : "");
    EXPECT_EQ(F(c.v, 0, c.d), expected) << c.v << " F0." << c.d;
  }
}

TEST(FormatOutput, NonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The full word is used when 8 columns are there and "Inf" when they are not. -Inf needs 4
  // columns and NaN 3; anything narrower gives stars. The number of decimals plays no part.
  EXPECT_EQ(F(inf, 8, 3), "Infinity");
  EXPECT_EQ(F(inf, 5, 3), "  Inf");
  EXPECT_EQ(F(-inf, 3, 3), "***");
  EXPECT_EQ(F(-inf, 4, 1), "-Inf");
  EXPECT_EQ(F(nan, 8, 3), "     NaN");
  EXPECT_EQ(E(nan, 2, 1), "**");
}

TEST(FormatOutput, ExponentFields) {
  // The digits are scaled to lie between 0.1 and 1, so 1.0 is written 0.10E+01. An exponent of
  // three digits pushes out the letter E: 1.0e-120 gives 0.100-119. 0.995f lies just above 0.995
  // and rounds up to 1.00, which carries into the exponent as 0.10E+01, while the double lies just
  // below and gives 0.99E+00. A narrow field drops the leading zero first and turns to stars only
  // when that is not enough.
  struct Case { double v; int w; int d; const char* text; } cases[] = {
      {12345678.0, 8, 2, "0.12E+08"}, {-1.5, 12, 5, "-0.15000E+01"}, {0.0, 12, 5, " 0.00000E+00"},
      {1.0e-120, 10, 3, " 0.100-119"}, {1.0e120, 12, 3, "   0.100+121"}, {-12345678.0, 7, 2, "*******"},
      {0.995f, 9, 2, " 0.10E+01"}, {0.995, 9, 2, " 0.99E+00"},     {-12345678.0, 8, 1, "-0.1E+08"}, {1.0, 7, 2, ".10E+01"}};
  for (const auto& c : cases) EXPECT_EQ(E(c.v, c.w, c.d), c.text) << c.v << " E" << c.w << "." << c.d;
}

TEST(FormatOutput, TextFieldsAndSkips) {
  // Text too long for its field keeps its first characters, text too short is moved to the right,
  // and without a width the field is as long as the text.
  EXPECT_EQ(A("abcdef", 3), "abc");
  EXPECT_EQ(A("ab", 6), "    ab");
  EXPECT_EQ(A("ab"), "ab");
  EXPECT_EQ(X(3), "   ");
}

TEST(FormatOutput, ListDirectedRealIsShortestRoundTrip) {
  // The text has the fewest digits that read back as the same float, with at least one decimal.
  // 12345678 is still written out, while 1e8 already takes an exponent; on the small side 0.001 is
  // written out and 1.5e-7 is not.
  struct Case { float v; const char* text; } cases[] = {
      {12345678.0f, "12345678.0"}, {0.1f, "0.1"}, {1.5e-7f, "1.5E-07"}, {100.0f, "100.0"},
      {1e10f, "1.0E+10"}, {-2.5f, "-2.5"}, {0.0f, "0.0"}, {0.001f, "0.001"}, {1e8f, "1.0E+08"},
      {1500.0f, "1500.0"}, {3.4028235e38f, "3.4028235E+38"}, {1e-45f, "1.0E-45"}};
  for (const auto& c : cases) EXPECT_EQ(List_Real(c.v), c.text);
  for (float v : {0.1f, 1.0f / 3.0f, 123456.789f, -7.7e-12f}) {
    float back = 0;
    ASSERT_TRUE(Read_List(List_Real(v), back));
    // The comparison is exact on purpose: a text one digit too short would come back as a
    // neighbouring float.
    EXPECT_EQ(back, v);
  }
}

TEST(FormatRecord, TabsOverwriteAndRecordEndsAtFurthestWrite) {
  Record r;
  // T(3) moves to column 3 and only the two characters written there are replaced; "ef" behind
  // them stays.
  r.put("abcdef").T(3).put("XY");
  EXPECT_EQ(r.str(), "abXYef");
  // After Z in column 10 the current column is 11. TL(3) goes back to 8, where q is written, and
  // the columns 7 and 9 that nothing wrote are filled with blanks.
  r.T(10).put("Z").TL(3).put("q");
  EXPECT_EQ(r.str(), "abXYef q Z");
  Record s;
  s.I(5, 3).X(4);  // a trailing skip writes nothing
  EXPECT_EQ(s.str(), "  5");
  // The skip of 4 left the column at 8 even though it added no text. TR(2) moves on to 10, so the
  // field takes columns 10 to 13 and the next column is 14.
  s.TR(2).F(1.5, 4, 1);
  EXPECT_EQ(s.str(), "  5       1.5");
  EXPECT_EQ(s.column(), 14);
  Record t;
  t.T(0).put("a");  // columns before the first read as column 1
  EXPECT_EQ(t.str(), "a");
}

TEST(FormatRecord, FieldsAddedAtTheEndAreThoseWrittenOverText) {
  // A field written at the end of a record is added in place; one written
  // over text already there goes through the field's text.
  struct Case { double v; int w; int d; } reals[] = {
      {0.125, 5, 2}, {-0.0, 5, 2}, {9.995, 5, 2}, {-0.125, 4, 3}, {1e20, 8, 1}, {2.5, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 8, 3}, {-std::numeric_limits<double>::infinity(), 4, 1}};
  for (const auto& c : reals) {
    Record added, over;
    added.F(c.v, c.w, c.d);
    // The # signs are longer than any field of the tables, so the whole field is written over
    // existing text. A blank that the field failed to write would leave a # behind and show up in
    // the comparison.
    over.put(std::string(40, '#')).T(1).F(c.v, c.w, c.d);
    EXPECT_EQ(added.str(), over.str().substr(0, added.str().size())) << c.v << " F" << c.w << "." << c.d;
    // The current column is the one after the last character written, counted from 1, also for a
    // field of width 0 that sets its own length.
    EXPECT_EQ(added.column(), static_cast<int>(added.str().size()) + 1);
  }
  struct Integer { long long v; int w; int m; } integers[] = {
      {42, 5, 0}, {-99, 3, 0}, {1000, 3, 0}, {7, 4, 3}, {-7, 0, 3}, {std::numeric_limits<long long>::min(), 20, 0}};
  for (const auto& c : integers) {
    Record added, over;
    added.I(c.v, c.w, c.m);
    over.put(std::string(40, '#')).T(1).I(c.v, c.w, c.m);
    EXPECT_EQ(added.str(), over.str().substr(0, added.str().size())) << c.v << " I" << c.w << "." << c.m;
  }
}

TEST(FormatInput, FieldReads) {
  int i = -1;
  // Blanks are dropped even between digits, so "  1 2" is 12, and an all-blank field is 0 rather
  // than an error. A refused field leaves the variable as it was: i is still -7 after "1.5". The
  // last value is too large for int.
  EXPECT_TRUE(Read_I("  1 2", i));  EXPECT_EQ(i, 12);  // blanks are ignored
  EXPECT_TRUE(Read_I("    ", i));   EXPECT_EQ(i, 0);
  EXPECT_TRUE(Read_I(" -7", i));    EXPECT_EQ(i, -7);
  EXPECT_FALSE(Read_I("1.5", i));   EXPECT_EQ(i, -7);
  EXPECT_FALSE(Read_I("3000000000", i));
  // Without a point the last d digits are decimals: "12345" with d = 2 is 123.45. A point in the
  // field overrides d, so "5." with d = 4 stays 5. The exponent may begin with E, D or just a
  // sign, as in "1.5+3".
  struct Case { const char* field; int d; double v; } ok[] = {
      {"  1.5", 0, 1.5}, {"   15", 1, 1.5}, {"1.5E3", 0, 1500.0}, {"1.5d-1", 0, 0.15},
      {"1.5+3", 0, 1500.0}, {"     ", 3, 0.0}, {"  -.5", 0, -0.5}, {"12345", 2, 123.45},
      {" 1 . 5", 0, 1.5}, {"5.", 4, 5.0}};
  for (const auto& c : ok) {
    double v = -99;
    EXPECT_TRUE(Read_F(c.field, c.d, v)) << c.field;
    EXPECT_DOUBLE_EQ(v, c.v) << c.field;
  }
  // A second point, an exponent without digits or with a second letter, a comma, and a sign or
  // point alone are all refused, and v keeps its -99.
  for (const char* bad : {"1.2.3", "abc", "1e", "+", "1,5", "1E5E2", "."}) {
    double v = -99;
    EXPECT_FALSE(Read_F(bad, 0, v)) << bad;
    EXPECT_EQ(v, -99);
  }
  float f = 0;
  EXPECT_TRUE(Read_F("0.1", 0, f));
  EXPECT_EQ(f, 0.1f);  // read straight to single precision, no double rounding
}

TEST(FormatInput, ListDirectedSeparatorsAndNulls) {
  List_Reader r("  3, 4.5 /7");
  int a = 0; double b = 0; int c = -1;
  EXPECT_EQ(r.next(a), List_Reader::Status::Ok);   EXPECT_EQ(a, 3);
  EXPECT_EQ(r.next(b), List_Reader::Status::Ok);   EXPECT_EQ(b, 4.5);
  EXPECT_EQ(r.next(c), List_Reader::Status::End);  EXPECT_EQ(c, -1);  // slash ends the list

  // Two commas with nothing but blanks between them make a null item, which is Null and not Ok and
  // leaves its variable alone. Blanks around a comma belong to it, so "3 , ,5" holds one null and
  // not more.
  List_Reader n("1,,3 , ,5");
  int v[5] = {-1, -1, -1, -1, -1};
  List_Reader::Status want[5] = {List_Reader::Status::Ok, List_Reader::Status::Null,
                                 List_Reader::Status::Ok, List_Reader::Status::Null,
                                 List_Reader::Status::Ok};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(n.next(v[k]), want[k]) << k;
  EXPECT_EQ(v[0], 1); EXPECT_EQ(v[1], -1); EXPECT_EQ(v[2], 3); EXPECT_EQ(v[3], -1); EXPECT_EQ(v[4], 5);
  EXPECT_EQ(n.next(v[0]), List_Reader::Status::End);

  // 2*1.5 stands for the value twice, and 3* with no value for three nulls. The repeat is spread
  // over the calls of next, one item at a time, so 4 is the sixth.
  List_Reader rep("2*1.5 3* 4");
  double x[6] = {0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 6; ++k) n.next(a);
  EXPECT_EQ(rep.next(x[0]), List_Reader::Status::Ok);
  EXPECT_EQ(rep.next(x[1]), List_Reader::Status::Ok);
  EXPECT_EQ(rep.next(x[2]), List_Reader::Status::Null);
  EXPECT_EQ(rep.next(x[3]), List_Reader::Status::Null);
  EXPECT_EQ(rep.next(x[4]), List_Reader::Status::Null);
  EXPECT_EQ(rep.next(x[5]), List_Reader::Status::Ok);
  EXPECT_EQ(x[0], 1.5); EXPECT_EQ(x[1], 1.5); EXPECT_EQ(x[2], 0.0); EXPECT_EQ(x[5], 4.0);
}

TEST(FormatInput, ListDirectedTypesAndErrors) {
  int i = 0;
  // The item is refused whole and not cut to 14. Below, an empty text is a failure as well,
  // because it holds no item; a blank field of Read_I, by contrast, reads as 0.
  EXPECT_FALSE(Read_List("14.75", i));  // not an integer
  EXPECT_TRUE(Read_List(" +14 ", i));   EXPECT_EQ(i, 14);
  EXPECT_FALSE(Read_List("", i));
  double d = 0;
  EXPECT_TRUE(Read_List("1.5D3", d));   EXPECT_EQ(d, 1500.0);
  EXPECT_TRUE(Read_List("2.5e-2,", d)); EXPECT_EQ(d, 0.025);
  EXPECT_TRUE(Read_List("90\r", d) == false);  // a stray CR is not part of a number
  float f = 0;
  EXPECT_TRUE(Read_List("1e-50", f));   EXPECT_EQ(f, 0.0f);  // underflow reads as zero
  EXPECT_FALSE(Read_List("1e50", f));   // beyond single precision

  // An item that cannot be read is not consumed. A caller that asks for an int again meets the
  // same "x"; it has to be taken as text, as below, before the 8 can be reached.
  List_Reader r("7 x 8");
  int a = 0;
  EXPECT_EQ(r.next(a), List_Reader::Status::Ok);
  EXPECT_EQ(r.next(a), List_Reader::Status::Error);
  std::string s;
  EXPECT_EQ(r.next(s), List_Reader::Status::Ok);  // the failing item is still there
  EXPECT_EQ(s, "x");
  EXPECT_EQ(r.next(a), List_Reader::Status::Ok);  EXPECT_EQ(a, 8);

  // Either kind of quote may enclose an item and keeps its blanks, and a doubled quote inside
  // stands for one.
  List_Reader q("'it''s here', \"b c\" word");
  EXPECT_EQ(q.next(s), List_Reader::Status::Ok);  EXPECT_EQ(s, "it's here");
  EXPECT_EQ(q.next(s), List_Reader::Status::Ok);  EXPECT_EQ(s, "b c");
  EXPECT_EQ(q.next(s), List_Reader::Status::Ok);  EXPECT_EQ(s, "word");
}

// Expected values are those of gfortran 12 reading the same record with the
// same format text.
TEST(FormatReader, ReadsFieldsAndPositionsThroughAFormatText) {
  // t5 goes to column 5 and a2 takes "ef", which leaves column 7. tl4 goes back to column 3, and
  // the second a2 takes "cd". When the fields are used up the result is End; the format is not
  // started over.
  Format_Reader r("abcdefgh", "(t5,a2,tl4,a2)");
  std::string s;
  EXPECT_EQ(r.next(s), Format_Reader::Status::Ok);  EXPECT_EQ(s, "ef");
  EXPECT_EQ(r.next(s), Format_Reader::Status::Ok);  EXPECT_EQ(s, "cd");
  EXPECT_EQ(r.next(s), Format_Reader::Status::End);

  // The repeat count gives three fields of two columns, 2X skips columns 7 and 8, and A1 takes
  // column 9. Letter case and blanks in the format text do not matter.
  Format_Reader q(" 1 2 3  Z", "(3I2, 2X, A1)");
  int i[3] = {};
  for (int& v : i) EXPECT_EQ(q.next(v), Format_Reader::Status::Ok);
  EXPECT_EQ(i[0], 1); EXPECT_EQ(i[1], 2); EXPECT_EQ(i[2], 3);
  EXPECT_EQ(q.next(s), Format_Reader::Status::Ok);  EXPECT_EQ(s, "Z");

  // A point in the field overrides d; without one the last d digits are decimals.
  Format_Reader f("  125 1.5", "(f5.2,f4.0)");
  float x = 0, y = 0;
  EXPECT_EQ(f.next(x), Format_Reader::Status::Ok);  EXPECT_FLOAT_EQ(x, 1.25f);
  EXPECT_EQ(f.next(y), Format_Reader::Status::Ok);  EXPECT_FLOAT_EQ(y, 1.5f);
}

TEST(FormatReader, ShortRecordsArePaddedWithBlanks) {
  // The record ends with column 8, the last one of f4.0. The fields beyond it read as blanks: the
  // real gives 0 and the text comes back empty, without its trailing blanks. The starting values
  // -1 and "?" show that both were set.
  Format_Reader r("XRAY 1.5", "(a4,f4.0,f1.0,tr1,a8)");
  std::string name = "?", rest = "?";
  float x = -1, y = -1;
  EXPECT_EQ(r.next(name), Format_Reader::Status::Ok);  EXPECT_EQ(name, "XRAY");
  EXPECT_EQ(r.next(x), Format_Reader::Status::Ok);     EXPECT_FLOAT_EQ(x, 1.5f);
  EXPECT_EQ(r.next(y), Format_Reader::Status::Ok);     EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(r.next(rest), Format_Reader::Status::Ok);  EXPECT_EQ(rest, "");
}

TEST(FormatReader, RejectsBadFormatsAndMismatchedFields) {
  // The format is checked as a whole when the reader is made: in "(a,i3)" the i3 is good, but the
  // a without a width spoils it all. next then gives End from the first call on, the same as for a
  // format that is used up, so only valid() tells the two apart.
  for (const char* bad : {"(a,i3)", "(i3,(i2))", "(f5)", "(q4)", "(2t3)", "(i0)"}) {
    Format_Reader r("123", bad);
    EXPECT_FALSE(r.valid()) << bad;
    int v = 7;
    EXPECT_EQ(r.next(v), Format_Reader::Status::End) << bad;
  }
  Format_Reader r(" 1.5 12 ab", "(f4.0,i3,i3)");
  int n = 7;
  // The field is used up even though the read failed: the next call goes on to i3 and " 12". This
  // is the opposite of List_Reader, where the failing item stays.
  EXPECT_EQ(r.next(n), Format_Reader::Status::Error);  // an integer through F
  EXPECT_EQ(n, 7);
  EXPECT_EQ(r.next(n), Format_Reader::Status::Ok);     EXPECT_EQ(n, 12);
  EXPECT_EQ(r.next(n), Format_Reader::Status::Error);  // " ab" is no integer
  EXPECT_EQ(r.next(n), Format_Reader::Status::End);
}
