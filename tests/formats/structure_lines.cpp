// Lines of structure files and the module's error state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../text/file_kinds.h"
#include "formats/io_formats.h"
#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"
#include "formats_test_support.h"

namespace IO = TNVL_IO_Formats;
using Formats_Test::Temp_File;

namespace {

TEST(IOFormatsError, ResetClearsAndLongMessagesAreCut) {
  IO::Set_IO_Formats_Error(std::string(200, 'x') + "   ");
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, std::string(150, 'x'));
  IO::Reset_IO_Formats_Error();
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "");
}

TEST(FileToList, HoldsEveryLineOfTheFile) {
  // Line ends LF or CRLF; a tab reads as a blank; trailing blanks carry no
  // meaning; a line beyond 256 characters is held whole.
  const std::string long_line = std::string(300, 'a') + " 0.45678";
  const Temp_File file("lines_three.txt", "first line\r\n\tsecond  \nthird\n" + long_line + "\n");
  IO::File_List_Type list;
  IO::Reset_IO_Formats_Error();
  IO::Read_File_To_List(file.path(), list);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  ASSERT_EQ(list.Num_Lines, 4);
  ASSERT_EQ(list.Line.size(), 4u);
  EXPECT_EQ(list.Line[0], "first line");
  EXPECT_EQ(list.Line[1], " second");
  EXPECT_EQ(list.Line[2], "third");
  EXPECT_EQ(list.Line[3], long_line);

  // Loading again replaces the old lines.
  const Temp_File other("lines_one.txt", "only\n");
  IO::Read_File_To_List(other.path(), list);
  ASSERT_EQ(list.Num_Lines, 1);
  ASSERT_EQ(list.Line.size(), 1u);
  EXPECT_EQ(list.Line[0], "only");
}

TEST(FileToList, LinesAreThoseOfTheLineReaders) {
  // The file is read in one piece and cut into lines: the lines must be
  // those Count_File_Lines counts and Read_File_Lines gives.
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"last line without end", {"last line without end"}},
      {"\n\n", {"", ""}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\rb\r\r\n", {"a\rb\r"}},  // one CR dropped, one kept
      {"   \n  x \n", {"", "  x"}},
      {std::string(255, 'b') + " c  \n", {std::string(255, 'b') + " c"}},  // whole, trimmed
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const Case& c : cases) {
    const Temp_File file("lines_case.txt", c.text);
    IO::File_List_Type list;
    IO::Reset_IO_Formats_Error();
    IO::Read_File_To_List(file.path(), list);
    EXPECT_FALSE(IO::IO_Formats_Error_Flag) << c.text;
    EXPECT_EQ(list.Line, c.lines) << c.text;
    EXPECT_EQ(list.Num_Lines, static_cast<int>(c.lines.size())) << c.text;
    int count = 0;
    TNVL_String_Tools::Count_File_Lines(file.path(), count);
    EXPECT_EQ(count, list.Num_Lines) << c.text;
  }
}

TEST(FileToList, AFileConnectedToAUnitIsReadFromItsStart) {
  namespace FU = TNVL_File_Units;
  const Temp_File file("lines_unit.txt", "one\ntwo\nthree\n");
  const int unit = 41;
  ASSERT_TRUE(FU::Open(unit, file.path(), FU::Access::Read));
  std::string record;
  ASSERT_EQ(FU::Read_Record(unit, record), FU::Read_Status::Ok);
  IO::File_List_Type list;
  IO::Reset_IO_Formats_Error();
  IO::Read_File_To_List(file.path(), list);
  FU::Close(unit);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(list.Line, (std::vector<std::string>{"one", "two", "three"}));

  // Connected for writing, the file cannot be read through its unit.
  ASSERT_TRUE(FU::Open(unit, file.path(), FU::Access::Append));
  IO::Read_File_To_List(file.path(), list);
  FU::Close(unit);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "The file " + file.path() + " contains nothing");
  IO::Reset_IO_Formats_Error();
}

TEST(FileToList, MissingAndEmptyFilesContainNothing) {
  const Temp_File empty("lines_empty.txt", "");
  for (const std::string& name : {std::string("no_such_file.tnv"), empty.path()}) {
    IO::File_List_Type list;
    list.Num_Lines = 2;
    list.Line = {"old", "lines"};
    IO::Reset_IO_Formats_Error();
    IO::Read_File_To_List(name + "   ", list);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag);
    EXPECT_EQ(IO::IO_Formats_Error_Message, "The file " + name + " contains nothing");
    EXPECT_EQ(list.Num_Lines, 0);
    EXPECT_TRUE(list.Line.empty());
  }
}

TEST(FileToList, OnlyRegularFilesOfAtMost256MiBAreRead) {
  // A device or a FIFO could be read without end (a FIFO without writer
  // would not even open); a larger file is refused before it is read.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tnvl_lines_kinds_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const auto expect_refused = [](const std::string& name, const std::string& message) {
    IO::File_List_Type list;
    list.Num_Lines = 1;
    list.Line = {"old"};
    IO::Reset_IO_Formats_Error();
    IO::Read_File_To_List(name, list);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << name;
    // Cut to the message's length, and its blanks at the cut dropped (the
    // cut depends on the length of the folder's name).
    const std::string_view cut = std::string_view(message).substr(0, IO::IO_Formats_Message_Length);
    EXPECT_EQ(IO::IO_Formats_Error_Message, TNVL_Text::trim_right(cut));
    EXPECT_EQ(list.Num_Lines, 0);
    EXPECT_TRUE(list.Line.empty());
  };
  for (const file_kinds::Refused_Kind& kind : file_kinds::Refused_Kinds()) {
    const fs::path name = dir / "x.cif";
    kind.make(name);
    expect_refused(name.string(), " => Error! The file " + name.string() + " " + kind.words);
    fs::remove(name);
  }
  // More than 2^21 lines of less than 8 bytes: each line held takes 32.
  const std::string short_lines = (dir / "short.cif").string();
  std::ofstream(short_lines, std::ios::binary) << std::string((std::size_t{1} << 21) + 1, '\n');
  expect_refused(short_lines, " => Error! The file " + short_lines +
                                  " holds 2097153 lines in 2097153 bytes: more than 2097152 lines of less than 8 "
                                  "bytes on average are not read");
  // 2^21 such lines are read.
  std::ofstream(short_lines, std::ios::binary) << std::string(std::size_t{1} << 21, '\n');
  IO::File_List_Type list;
  IO::Reset_IO_Formats_Error();
  IO::Read_File_To_List(short_lines, list);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(list.Num_Lines, 1 << 21);
  fs::remove_all(dir);
}

TEST(FileToList, DoesNotClearAnEarlierError) {
  const Temp_File file("lines_flag.txt", "a\n");
  IO::Set_IO_Formats_Error("earlier");
  IO::File_List_Type list;
  IO::Read_File_To_List(file.path(), list);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "earlier");
  EXPECT_EQ(list.Num_Lines, 1);
  IO::Reset_IO_Formats_Error();
}

}  // namespace
