// File lines and free units.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "text/file_units.h"
#include "text/string_tools.h"

namespace ST = TNVL_String_Tools;
namespace FU = TNVL_File_Units;
namespace fs = std::filesystem;

namespace {

// Each test works in a directory of its own, named by the process id and the test's name, so tests
// run at the same time do not write over each other's files. The numbered units are reached
// through free functions and belong to no fixture object, so whatever a test connects must be
// closed before the next one starts.
class FileLines : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tnvl_file_lines_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Units 7 to 499 are the whole range that Find_Free_Unit hands out. All are closed here
    // because a failed ASSERT leaves a test before its own Close, and a unit still connected would
    // change the free unit found by later tests in the same process.
    for (int u = 7; u <= 499; ++u) FU::Close(u);
    fs::remove_all(dir_);
  }
  // Writes the bytes as they are and returns the file name.
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // file is complete when the name is returned. Binary mode keeps "\r\n" as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir_;
};

TEST_F(FileLines, CountStopsBeforeTheStopLineComparedWithoutCase) {
  const std::string f = write("three.txt", "data_a\nx\n  DATA_b\n");
  struct Case {
    std::optional<std::string_view> stop;
    int count;
  };
  // The stop text matches the beginning of a line, after the line's leading blanks: "data_b" finds
  // "  DATA_b" and counts the 2 lines before it, while "data_" already matches "data_a" and gives
  // 0. Trailing blanks of the stop text do not count, so a blank or empty one matches the first
  // line. Only nullopt means no stop line at all.
  const std::vector<Case> cases = {
      {std::nullopt, 3}, {"data_b", 2}, {"data_b   ", 2}, {"DATA_A", 0},
      {"", 0},           {"   ", 0},    {"data_c", 3},    {"data_", 0},
  };
  for (const auto& c : cases) {
    // Starting from -1 tells a count of 0 from a count never set.
    int n = -1;
    ST::Count_File_Lines(f, n, c.stop);
    EXPECT_EQ(n, c.count) << (c.stop ? std::string(*c.stop) : "(none)");
  }
}

TEST_F(FileLines, CarriageReturnsAndALastLineWithoutNewline) {
  // The second line holds only a carriage return and reads as empty; the third has no newline and
  // still counts, which makes 3.
  const std::string f = write("crlf.txt", "cell 90\r\n\r\nlast 1");
  int n = 0;
  ST::Count_File_Lines(f, n);
  ASSERT_EQ(n, 3);
  std::vector<std::string> lines(3, "old");
  ST::Read_File_Lines(f, n, lines);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(lines, (std::vector<std::string>{"cell 90", "", "last 1"}));
  // The numbers of such a line read cleanly.
  float r[2];
  int i[2];
  int count = 0;
  int start = 1;
  // Lines are numbered from 1 here: start 1 takes in lines[0], where "cell" stands.
  ST::Read_Keyword_Values(lines, start, n, "cell", r, i, count);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(i[0], 90);
}

TEST_F(FileLines, MissingOrEmptyFiles) {
  const std::string empty = write("empty.txt", "");
  int n = -1;
  ST::Count_File_Lines(empty, n);
  EXPECT_EQ(n, 0);

  const std::string missing = (dir_ / "missing.txt").string();
  n = -1;
  // A message is set beforehand so that a count which cleared or replaced it would show. For
  // Count_File_Lines a missing file is simply 0 lines.
  ST::Set_String_Tools_Error("kept");
  ST::Count_File_Lines(missing, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ST::String_Tools_Error_Message, "kept");  // never touched

  std::vector<std::string> lines(2, "old");
  // Reading, unlike counting, reports the missing file, and leaves the caller's lines as they
  // were.
  ST::Read_File_Lines(missing, 2, lines);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "The file " + missing + " does not exist");
  EXPECT_EQ(lines[0], "old");

  n = -1;
  ST::Count_File_Lines(dir_.string(), n);  // a directory is no file
  EXPECT_EQ(n, 0);
}

TEST_F(FileLines, ShortFileBlanksTheRestAndSetsTheError) {
  const std::string f = write("short.txt", "a\nb\nc\n");
  std::vector<std::string> lines(5, "old");
  ST::Read_File_Lines(f, 5, lines);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "The file " + f + " ends after 3 lines");
  // Once the file is open, the elements past its end are blanked instead of keeping "old", so no
  // stale text passes for file content.
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", ""}));
  EXPECT_EQ(FU::Unit_Of_File(f), -1);  // closed again

  // Fewer lines asked for than the file has: no error.
  std::vector<std::string> two(2);
  // The flag still set by the short read above is cleared by this call.
  ST::Read_File_Lines(f, 2, two);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(two, (std::vector<std::string>{"a", "b"}));

  // More asked for than the array holds: the array is filled, the rest refused.
  ST::Read_File_Lines(f, 3, two);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "Dimension of the lines array exceeded in Read_File_Lines");
  EXPECT_EQ(two, (std::vector<std::string>{"a", "b"}));
}

TEST_F(FileLines, LongRecordsCountOnceAndAreReadWhole) {
  // The line has 300 characters, and its first 256 are 250 a and 6 b. A stop text of 257
  // characters therefore matches nothing, although the whole line begins with it, and both lines
  // are counted; the one of 256 characters matches the first line and gives 0.
  const std::string long_line = std::string(250, 'a') + std::string(50, 'b');
  const std::string f = write("long.txt", long_line + "\nshort\n");
  int n = 0;
  ST::Count_File_Lines(f, n);
  EXPECT_EQ(n, 2);
  // The stop test sees only the first 256 characters.
  ST::Count_File_Lines(f, n, std::string(250, 'a') + std::string(6, 'b') + "b");
  EXPECT_EQ(n, 2);
  ST::Count_File_Lines(f, n, std::string(250, 'a') + std::string(6, 'b'));
  EXPECT_EQ(n, 0);

  std::vector<std::string> lines(2);
  ST::Read_File_Lines(f, 2, lines);
  EXPECT_FALSE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "");
  EXPECT_EQ(lines[0], long_line);
  EXPECT_EQ(lines[1], "short");
}

TEST_F(FileLines, AConnectedFileIsReadFromItsUnit) {
  const std::string f = write("open.txt", "one\ntwo\nthree\n");
  ASSERT_TRUE(FU::Open(42, f, FU::Access::Read));
  std::string record;
  // Reading one record first leaves the unit at "two", so the count of 3 below is right only if
  // counting starts again from the top.
  ASSERT_EQ(FU::Read_Record(42, record), FU::Read_Status::Ok);

  int n = 0;
  ST::Count_File_Lines(f, n);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(FU::Is_Connected(42));
  ASSERT_EQ(FU::Read_Record(42, record), FU::Read_Status::Ok);
  EXPECT_EQ(record, "one");  // rewound

  std::vector<std::string> lines(2);
  // The unit stands after "one" when this call is made, yet the lines begin with "one": reading
  // rewinds first too.
  ST::Read_File_Lines(f, 2, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(FU::Is_Connected(42));
  ASSERT_EQ(FU::Read_Record(42, record), FU::Read_Status::Ok);
  EXPECT_EQ(record, "three");  // left after the last line read
}

TEST_F(FileLines, FreeUnitIsTheFirstUnconnectedFrom7) {
  const std::string f = write("u.txt", "x\n");
  EXPECT_EQ(ST::Find_Free_Unit(), 7);
  for (int u = 7; u <= 9; ++u) ASSERT_TRUE(FU::Open(u, f, FU::Access::Read));
  EXPECT_EQ(ST::Find_Free_Unit(), 10);
  // Closing 8 opens a gap below 10, and the search, which starts from 7 each time, finds that gap
  // first.
  FU::Close(8);
  EXPECT_EQ(ST::Find_Free_Unit(), 8);
}

TEST_F(FileLines, NoFreeUnitGivesCountZeroAndAnError) {
  const std::string held = write("held.txt", "x\n");
  const std::string other = write("other.txt", "a\nb\n");
  // One file may be connected to many units for reading, so a single file is enough to take all
  // 493.
  for (int u = 7; u <= 499; ++u) ASSERT_TRUE(FU::Open(u, held, FU::Access::Read)) << u;
  EXPECT_EQ(ST::Find_Free_Unit(), -1);
  int n = -1;
  ST::Count_File_Lines(other, n);
  EXPECT_EQ(n, 0);
  std::vector<std::string> lines(2, "old");
  ST::Read_File_Lines(other, 2, lines);
  EXPECT_TRUE(ST::String_Tools_Error_Flag);
  EXPECT_EQ(ST::String_Tools_Error_Message, "The file " + other + " cannot be opened");
  EXPECT_EQ(lines[0], "old");
  // A file already connected is still read from its unit.
  ST::Count_File_Lines(held, n);
  EXPECT_EQ(n, 1);
}

}  // namespace
