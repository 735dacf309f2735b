/*
 * Checks how FindFMT works out a Fortran format text from a data line and a mask of field kinds,
 * how that format then reads the line through Format_Reader, and what is reported when a line does
 * not fit its mask. The line comes either from the caller or from a numbered unit, where comments
 * and blank lines are skipped and may be echoed to a second unit. The error code, line count and
 * message lines are globals that outlast a call, so the FindFMT tests start with Reset_FindFMT,
 * and some then make several calls to see what carries over. The last test covers
 * NumCol_from_NumFmt, which reports through the separate String_Tools error flag.
 */
#include "text/findfmt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "text/file_units.h"
#include "text/format.h"
#include "text/string_tools.h"

using namespace TNVL_String_Tools;
namespace fs = std::filesystem;

namespace {

// Unit 0 makes FindFMT take the line from its argument instead of reading one. The line is passed
// by value because FindFMT may change it; tests that check such a change call FindFMT themselves.
// The last parameter limits the length of the format text, not of the line.
std::string find_format(std::string line, std::string_view mask, std::size_t format_length = 120) {
  std::string format;
  FindFMT(0, line, mask, format, std::nullopt, false, format_length);
  return format;
}

// A file of the given lines in the temporary directory, removed at the end of the test.
struct Temp_File {
  fs::path path;
  Temp_File(const std::string& name, const std::vector<std::string>& lines) {
    path = fs::temp_directory_path() /
           ("tnvl_findfmt_" + std::to_string(::getpid()) + "_" + name);
    // The stream is local to the constructor, so the file is complete and closed before a test
    // connects it to a unit.
    std::ofstream out(path);
    for (const auto& l : lines) out << l << '\n';
  }
  ~Temp_File() { fs::remove(path); }
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(FindFMT, BuildsTheFormatOfAGivenLine) {
  struct Case { const char* line; const char* mask; const char* format; } cases[] = {
      {"ABC 1.5 2", "3FI", "(a3,f4.0,i2)"},
      {"NEUT_TOF 1000.0 2.0 3.0 4.0 5.0", "9fffff", "(a8,f7.0,f4.0,f4.0,f4.0,f4.0)"},
      {"XRAY 1.5", "9FF", "(a4,f4.0,f1.0)"},  // the missing field reads 0
      {"", "9I", "(a9,i1)"},
      {"-3 -4", "II", "(i2,i3)"},
      {"1-2", "II", "(i1,i2)"},  // the sign opens the second field
      {"-.5", "F", "(f3.0)"},
      {"1.5E-3 7", "FI", "(f6.0,i2)"},
      {"1.0d+3", "F", "(f6.0)"},
      {"AB", "1A", "(a1,a1)"},  // no separator after a first field of one character
      {"A   xyz", "13", "(a1,tr3,a3)"},
      {"5", "I9", "(i1,tr1,a9)"},
      {"7 8 9", "I", "(i1)"},  // the rest of the line is ignored
  };
  for (const auto& c : cases) {
    Reset_FindFMT();
    EXPECT_EQ(find_format(c.line, c.mask), c.format) << c.line << " / " << c.mask;
    EXPECT_EQ(FindFMT_Error_Code, 0) << c.line;
    // A line passed in by the caller counts as one input line, just like one read from a unit.
    EXPECT_EQ(FindFMT_Line_Count, 1);
  }
}

TEST(FindFMT, FormatReadsTheFieldsOfTheLine) {
  const std::string line = "NEUT_TOF 1000.0 2 3.0 4.0E1";
  Reset_FindFMT();
  // The format should come out as a8, f7.0, i2, f4.0, f6.0 and f1.0. The first five widths add up
  // to the 27 characters of the line, so the last field lies beyond its end and reads as blank.
  const std::string format = find_format(line, "9FIFFF");
  ASSERT_EQ(FindFMT_Error_Code, 0);
  TNVL_Format::Format_Reader r(line, format);
  ASSERT_TRUE(r.valid());
  std::string name;
  float a = 0, c = 0, d = 0, e = 0;
  int b = 0;
  EXPECT_EQ(r.next(name), TNVL_Format::Format_Reader::Status::Ok);
  EXPECT_EQ(r.next(a), TNVL_Format::Format_Reader::Status::Ok);
  EXPECT_EQ(r.next(b), TNVL_Format::Format_Reader::Status::Ok);
  EXPECT_EQ(r.next(c), TNVL_Format::Format_Reader::Status::Ok);
  EXPECT_EQ(r.next(d), TNVL_Format::Format_Reader::Status::Ok);
  EXPECT_EQ(r.next(e), TNVL_Format::Format_Reader::Status::Ok);  // appended f1.0 reads 0
  EXPECT_EQ(name, "NEUT_TOF");
  EXPECT_FLOAT_EQ(a, 1000.0f);
  EXPECT_EQ(b, 2);
  EXPECT_FLOAT_EQ(c, 3.0f);
  EXPECT_FLOAT_EQ(d, 40.0f);
  EXPECT_EQ(e, 0.0f);
}

TEST(FindFMT, ReportsTheFailingCharacter) {
  // Positions count from 1. A sign followed by a blank is reported at the blank ("+ 5", position
  // 2), and a sign that ends the line at the sign itself ("5 -", position 3). A word longer than
  // its mask digit fails at the first character too many: "LONGWORD" under 4 at position 5.
  struct Case { const char* line; const char* mask; int code; int position; } cases[] = {
      {"1.5", "I", 3, 2},        {"12 3x", "II", 7, 5},  {"1,2", "II", 7, 2},
      {"ABC1.5", "3F", 10, 4},   {"1.5.2", "F", 4, 4},   {"+ 5", "I", 12, 2},
      {"12E3", "I", 5, 3},       {"1.5E- 2", "FI", 12, 6}, {"1.5EE3", "F", 4, 5},
      {"LONGWORD 5", "4I", 10, 5}, {"E5", "F", 11, 1},  {"1.5 -E3", "FF", 11, 6},
      {"--5", "I", 4, 2},        {"5 -", "II", 12, 3},   {"ABCD EF", "33", 10, 4},
  };
  for (const auto& c : cases) {
    Reset_FindFMT();
    const std::string format = find_format(c.line, c.mask);
    EXPECT_EQ(FindFMT_Error_Code, c.code) << c.line << " / " << c.mask;
    ASSERT_EQ(FindFMT_Messages.Num_Lines, 4) << c.line;
    // The table is offset by two, so code 3 takes entry 5.
    EXPECT_EQ(FindFMT_Messages.Lines[0], FindFMT_Message_Table[c.code + 2]);
    EXPECT_EQ(FindFMT_Messages.Lines[1], " '" + std::string(c.line) + "'");
    // The line is shown after a blank and a quote, which puts character p at index p + 1. One
    // blank and p dashes bring the caret to the same index: for position 2 that is " --^".
    // Position 1 has a fixed form of its own.
    const std::string caret =
        c.position == 1 ? "   ^----" : std::string(" ").append(c.position, '-').append("^");
    EXPECT_EQ(FindFMT_Messages.Lines[2], caret) << c.line;
    // A format of two characters must end in ")", and a longer one in the comma after the last
    // field written, so a format left by a failed call is not fit for reading.
    EXPECT_EQ(format.back(), format.size() == 2 ? ')' : ',') << format;  // no closing ")"
  }
}

TEST(FindFMT, MessagesOfThePointInAnIntegerField) {
  // The count starts at 41 and the line adds one, which gives the 42 in the last message.
  Reset_FindFMT(41);
  find_format("1.5", "I");
  ASSERT_EQ(FindFMT_Messages.Num_Lines, 4);
  EXPECT_EQ(FindFMT_Messages.Lines[0], "FindFMT: integer field found real !");
  EXPECT_EQ(FindFMT_Messages.Lines[1], " '1.5'");
  EXPECT_EQ(FindFMT_Messages.Lines[2], " --^");
  EXPECT_EQ(FindFMT_Messages.Lines[3], " => Please check your input file at line:     42 !");
}

TEST(FindFMT, MaskErrorsAndEmptyFields) {
  // A text width of 0, an unknown letter and a blank inside the mask all give code 6, even when
  // the fields before them were found.
  for (const char* mask : {"0", "X", "I0", "3 F"}) {
    Reset_FindFMT();
    find_format("12 3.5", mask);
    EXPECT_EQ(FindFMT_Error_Code, 6) << mask;
  }
  // A blank mask fails before any line is read; the line count has grown.
  Reset_FindFMT(7);
  std::string format;
  std::string line = "ABC";
  FindFMT(0, line, "   ", format);
  EXPECT_EQ(FindFMT_Error_Code, 1);
  EXPECT_EQ(format, "()");
  // There are three lines rather than four because no character of the line is at fault and the
  // caret line is left out.
  ASSERT_EQ(FindFMT_Messages.Num_Lines, 3);
  EXPECT_EQ(FindFMT_Messages.Lines[0], "FindFMT: empty format descriptor (0 field) !");
  EXPECT_EQ(FindFMT_Messages.Lines[1], " 'ABC'");
  EXPECT_EQ(FindFMT_Messages.Lines[2], " => Please check your input file at line:      8 !");

  // A numeric field of width 0 writes no message lines.
  for (const char* given : {"", "\t5"}) {
    // An empty line fails here, while under "9I" above the missing integer got width 1. A caller
    // must look at the code and not at the number of messages, which stays 0.
    Reset_FindFMT();
    find_format(given, "I");
    EXPECT_EQ(FindFMT_Error_Code, 8);
    EXPECT_EQ(FindFMT_Messages.Num_Lines, 0);
  }
  // A text field that begins with a tab has no characters.
  Reset_FindFMT();
  find_format("A \tB", "11");
  EXPECT_EQ(FindFMT_Error_Code, 8);
  // The same code 8 comes with all four message lines for a text field.
  EXPECT_EQ(FindFMT_Messages.Num_Lines, 4);
}

TEST(FindFMT, TabOpeningANumericFieldBecomesABlank) {
  Reset_FindFMT();
  std::string line = "1\t2", format;
  // Called directly because the caller's line itself must change: with the tab turned into a
  // blank, i2 covers " 2" and reads 2.
  FindFMT(0, line, "II", format);
  EXPECT_EQ(FindFMT_Error_Code, 0);
  EXPECT_EQ(format, "(i1,i2)");
  EXPECT_EQ(line, "1 2");
}

TEST(FindFMT, WritesEveryDigitOfLargeBlankCountsAndWidths) {
  Reset_FindFMT();
  const std::string wide = "A" + std::string(120, ' ') + "B";
  EXPECT_EQ(find_format(wide, "11"), "(a1,tr120,a1)");
  const std::string wider = "A" + std::string(1200, ' ') + "5";
  // Before a number the 1200 blanks belong to the field, so its width is 1200 + 1; before the text
  // field above, 120 blanks gave tr120. Reading the 5 back shows that the wide field ends on the
  // right column.
  const std::string format = find_format(wider, "1I");
  EXPECT_EQ(format, "(a1,i1201)");
  TNVL_Format::Format_Reader r(wider, format);
  std::string a;
  int v = 0;
  EXPECT_EQ(r.next(a), TNVL_Format::Format_Reader::Status::Ok);
  EXPECT_EQ(r.next(v), TNVL_Format::Format_Reader::Status::Ok);
  EXPECT_EQ(v, 5);
}

TEST(FindFMT, FullFormatTextIsAnError) {
  Reset_FindFMT();
  // The full text "(i1,i2,i2)" has 10 characters. A limit of 8 cuts it within the last field and
  // gives code 9, while a limit of exactly 10 is enough.
  EXPECT_EQ(find_format("1 2 3", "III", 8), "(i1,i2,i");
  EXPECT_EQ(FindFMT_Error_Code, 9);
  EXPECT_EQ(FindFMT_Messages.Lines[0], "FindFMT: format string length exceeded !");
  Reset_FindFMT();
  EXPECT_EQ(find_format("1 2 3", "III", 10), "(i1,i2,i2)");
  EXPECT_EQ(FindFMT_Error_Code, 0);
}

TEST(FindFMT, LongLinesShowTheCaretUnderTheCharacter) {
  Reset_FindFMT();
  // The x is character 10 of 135. A line this long is shown without quotes and cut to its first
  // 131 characters, so character p stands at index p, and the caret line has one dash fewer than
  // for a quoted line.
  const std::string line = "1        x" + std::string(125, 'y');
  find_format(line, "II");
  EXPECT_EQ(FindFMT_Error_Code, 7);
  EXPECT_EQ(FindFMT_Messages.Lines[1], std::string(" ").append(line, 0, 131));
  EXPECT_EQ(FindFMT_Messages.Lines[2], " ---------^");
  EXPECT_EQ(FindFMT_Messages.Lines[1][10], 'x');
  EXPECT_EQ(FindFMT_Messages.Lines[2][10], '^');
}

TEST(FindFMT, ReadsDataLinesFromAUnit) {
  Temp_File data("data.txt", {"! comment", "", "  # another", "\tXRAY\t1.5  # note",
                              "1.5 2.5 # note", "NEUT 2.0"});
  Temp_File echo("echo.txt", {});
  const int unit = Find_Free_Unit();
  ASSERT_TRUE(TNVL_File_Units::Open(unit, data.path.string(), TNVL_File_Units::Access::Read));
  // The second unit can be looked for only after the first is open; until then Find_Free_Unit
  // would return the same number again.
  const int echo_unit = Find_Free_Unit();
  ASSERT_TRUE(TNVL_File_Units::Open(echo_unit, echo.path.string(), TNVL_File_Units::Access::Write));

  Reset_FindFMT(0);
  std::string line, format;
  // One call consumes four records: the comment, the blank line, the indented comment and then the
  // data line.
  FindFMT(unit, line, "9F", format, echo_unit, true);
  EXPECT_EQ(FindFMT_Error_Code, 0);
  EXPECT_EQ(line, "XRAY 1.5");  // tabs to blanks, left-adjusted, comment cut
  EXPECT_EQ(format, "(a4,f4.0)");
  EXPECT_EQ(FindFMT_Line_Count, 4);  // three skipped lines and the data line

  // With a mask ending in a text letter the comment stays.
  FindFMT(unit, line, "FFA", format, echo_unit, true);
  // The last mask letter asks for one character of text, so "#" may be data: tr1 skips the blank
  // and a1 takes the "#".
  EXPECT_EQ(line, "1.5 2.5 # note");
  EXPECT_EQ(format, "(f3.0,f4.0,tr1,a1)");

  FindFMT(unit, line, "9F", format, echo_unit);
  EXPECT_EQ(format, "(a4,f4.0)");
  EXPECT_EQ(FindFMT_Line_Count, 6);

  FindFMT(unit, line, "9F", format, echo_unit);
  // End of file is the negative code -1 with a single message, which does not show the line.
  EXPECT_EQ(FindFMT_Error_Code, -1);
  ASSERT_EQ(FindFMT_Messages.Num_Lines, 1);
  EXPECT_EQ(FindFMT_Messages.Lines[0],
            " => Non FATAL End of file !,  logical unit: " + TNVL_Format::I(unit, 4));

  // The echo is closed before it is read back, so that all its text is in the file.
  TNVL_File_Units::Close(echo_unit);
  TNVL_File_Units::Close(unit);
  // Skipped lines are echoed too, and the echo shows lines as FindFMT leaves them: left-adjusted,
  // tabs turned into blanks, comments cut where the mask allows it.
  EXPECT_EQ(read_file(echo.path),
            "! comment\n\n# another\nXRAY 1.5\n1.5 2.5 # note\nNEUT 2.0\n");
}

TEST(FindFMT, CommentFlagCutsNumericLines) {
  Temp_File data("comment.txt", {"1.5 2.5 # note", "1.5 2.5 ! note"});
  const int unit = Find_Free_Unit();
  ASSERT_TRUE(TNVL_File_Units::Open(unit, data.path.string(), TNVL_File_Units::Access::Read));
  Reset_FindFMT();
  std::string line, format;
  for (int k = 0; k < 2; ++k) {
    // The mask ends in a number, so with the flag set either comment sign cuts the line, along
    // with the blanks before it.
    FindFMT(unit, line, "FF", format, std::nullopt, true);
    EXPECT_EQ(FindFMT_Error_Code, 0);
    EXPECT_EQ(line, "1.5 2.5");
    EXPECT_EQ(format, "(f3.0,f4.0)");
  }
  TNVL_File_Units::Close(unit);
}

TEST(FindFMT, RepeatedEndsOfFileKeepFiveMessageLines) {
  Temp_File data("empty.txt", {});
  const int unit = Find_Free_Unit();
  ASSERT_TRUE(TNVL_File_Units::Open(unit, data.path.string(), TNVL_File_Units::Access::Read));
  Reset_FindFMT();
  std::string line, format;
  for (int k = 0; k < 8; ++k) {
    FindFMT(unit, line, "I", format);
    EXPECT_EQ(FindFMT_Error_Code, -1);
    // Messages of repeated ends of file add up from call to call until five are held; from the
    // sixth call on the number stays at 5.
    EXPECT_EQ(FindFMT_Messages.Num_Lines, std::min(k + 1, 5));
  }
  TNVL_File_Units::Close(unit);
}

TEST(FindFMT, ReadFailureOfAUnit) {
  Reset_FindFMT(2);
  std::string line, format;
  // The unit number is free and never opened, so the read fails at once. The attempt still counts
  // as a line, from 2 to 3.
  FindFMT(Find_Free_Unit(), line, "I", format);  // a unit that is not connected
  EXPECT_EQ(FindFMT_Error_Code, -101);
  ASSERT_EQ(FindFMT_Messages.Num_Lines, 3);
  EXPECT_EQ(FindFMT_Messages.Lines[0], "FindFMT: data line FORTRAN read error nber:    1");
  EXPECT_EQ(FindFMT_Messages.Lines[2], " => Please check your input file at line:      3 !");
}

TEST(FindFMT, MessageLinesForEachKindOfCode) {
  Reset_FindFMT();
  // Build_FindFMT_Message takes the code from the global, which is therefore set by hand. Read
  // errors lie below -100 and show their distance from it: -105 gives 5. Position 0 leaves the
  // caret line out.
  FindFMT_Error_Code = -105;
  Build_FindFMT_Message("AB", 0);
  ASSERT_EQ(FindFMT_Messages.Num_Lines, 2);
  EXPECT_EQ(FindFMT_Messages.Lines[0], "FindFMT: data line FORTRAN read error nber:    5");
  EXPECT_EQ(FindFMT_Messages.Lines[1], " 'AB'");
  // Code 13 has no text of its own and is shown as a number. Its lines replace the earlier ones:
  // there are 3 afterwards, not 5.
  FindFMT_Error_Code = 13;
  Build_FindFMT_Message("AB", 1);
  ASSERT_EQ(FindFMT_Messages.Num_Lines, 3);
  EXPECT_EQ(FindFMT_Messages.Lines[0], " FMT decode error number:13");
  EXPECT_EQ(FindFMT_Messages.Lines[2], "   ^----");
  for (int code : {0, -1}) {  // success and end of file change nothing
    FindFMT_Error_Code = code;
    Build_FindFMT_Message("XY", 2);
    EXPECT_EQ(FindFMT_Messages.Num_Lines, 3);
    EXPECT_EQ(FindFMT_Messages.Lines[1], " 'AB'");
  }
}

TEST(FindFMT, LineCountAndReset) {
  Reset_FindFMT(10);
  find_format("1.5", "I");
  EXPECT_EQ(FindFMT_Messages.Num_Lines, 4);
  Add_FindFMT_Line_Count(5);
  // The sum is 10 from the reset, 1 for the line given and 5 added here. The added lines are those
  // a caller has read without FindFMT.
  EXPECT_EQ(FindFMT_Line_Count, 16);
  Reset_FindFMT();
  EXPECT_EQ(FindFMT_Line_Count, 0);
  EXPECT_EQ(FindFMT_Messages.Num_Lines, 0);
  // A reset blanks every message line, not just the number of lines in use.
  for (const auto& l : FindFMT_Messages.Lines) EXPECT_EQ(l, "");
}

TEST(NumColFromNumFmt, CountsColumnsOfNumericFormats) {
  // The flag stays set once raised, so it is cleared first. The widths add up to 3 * 10 + 5 + 2 =
  // 37 and, below, 2 * 12 + 1 + 8 = 33; letter case and blanks make no difference.
  Reset_String_Tools_Error();
  EXPECT_EQ(NumCol_from_NumFmt("(3f10.4,i5,2x)"), 37);
  EXPECT_EQ(NumCol_from_NumFmt(" ( 2E12.5, 1X, f8.3 ) "), 33);
  EXPECT_FALSE(String_Tools_Error_Flag);

  // A text field makes the whole format illegal: the result is 0, and only the flag tells this
  // from a count.
  EXPECT_EQ(NumCol_from_NumFmt("(a10)"), 0);
  EXPECT_TRUE(String_Tools_Error_Flag);
  EXPECT_EQ(String_Tools_Error_Message,
            "Illegal format string passed to subroutine:  NumCol_from_NumFmt");
  // Success does not clear the flag.
  EXPECT_EQ(NumCol_from_NumFmt("(i4)"), 4);
  EXPECT_TRUE(String_Tools_Error_Flag);
}
