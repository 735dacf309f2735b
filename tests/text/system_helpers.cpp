/*
 * Checks the date line writer and the directory test against fixed inputs, the running clock and a
 * real temporary tree. Besides their direct results, the calls under test leave texts in
 * Date_Text, Time_Text and Directory_Text. A later call replaces these shared texts, so each
 * expectation on them has to come before the next call.
 */
#include "text/system_helpers.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

using namespace TNVL_System_Helpers;
namespace fs = std::filesystem;

namespace {

// A name under the temporary directory, unique to this process.
fs::path temp_path(const std::string& name) {
  return fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
// Weekday, day of the year and the daylight flag stay zero.
std::tm local_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

}  // namespace

TEST(OutputDateTime, WritesTheDateLineToAUnitAndIntoAText) {
  std::ostringstream unit;
  std::string text;
  Output_Date_Time(local_time(2026, 12, 13, 21, 14, 5), 123, &unit, &text, 180);
  EXPECT_EQ(unit.str(), "\n => Date: 13/12/2026  Time: 21:14:05.123\n");
  EXPECT_EQ(text, "#   Date: 13/12/2026  Time: 21:14:05.123");
  EXPECT_EQ(text.size(), 40u);
  EXPECT_EQ(Date_Text, "20261213");
  EXPECT_EQ(Time_Text, "211405.123");

  // The limit of 30 cuts the 40-character line just after the hour, and the earlier content of
  // text is replaced, not appended to.
  Output_Date_Time(local_time(2026, 12, 13, 21, 14, 5), 123, nullptr, &text, 30);
  EXPECT_EQ(text, "#   Date: 13/12/2026  Time: 21");
}

TEST(OutputDateTime, LeadingZerosStay) {
  std::string text;
  Output_Date_Time(local_time(2026, 3, 5, 9, 7, 3), 250, nullptr, &text);
  EXPECT_EQ(text, "#   Date: 05/03/2026  Time: 09:07:03.250");
  Output_Date_Time(local_time(2027, 1, 1, 0, 0, 0), 7);  // only the module texts
  EXPECT_EQ(Date_Text, "20270101");
  EXPECT_EQ(Time_Text, "000000.007");
}

TEST(OutputDateTime, ReadsTheLocalClock) {
  const std::time_t before = std::time(nullptr);
  std::string text;
  std::ostringstream unit;
  Output_Date_Time(&unit, &text);
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(std::regex_match(
      text, std::regex(R"(#   Date: \d\d/\d\d/\d{4}  Time: \d\d:\d\d:\d\d\.\d{3})")))
      << text;
  // Dropping the four characters "#   " leaves the part both outputs share, milliseconds included,
  // so they must come from one clock reading.
  EXPECT_EQ(unit.str(), "\n => " + text.substr(4) + "\n");
  // The date is today's local date (read before or after, for a call at midnight).
  char day[16];
  std::tm t{};
  localtime_r(&before, &t);
  std::strftime(day, sizeof day, "%Y%m%d", &t);
  // Copied because the second strftime overwrites day.
  std::string first = day;
  localtime_r(&after, &t);
  std::strftime(day, sizeof day, "%Y%m%d", &t);
  EXPECT_TRUE(Date_Text == first || Date_Text == day) << Date_Text;
}

TEST(IsExistingDirectory, AsksTheFileSystem) {
  const fs::path dir = temp_path("tnvl_system_helpers_dir");
  fs::create_directories(dir);
  const fs::path file = dir / "plain.txt";
  // The temporary stream closes at the end of this statement, so the file exists before it is
  // asked about.
  std::ofstream(file) << "x\n";

  const std::string name = dir.string();
  EXPECT_TRUE(Is_Existing_Directory(name + "   "));
  EXPECT_EQ(Directory_Text, name + "/");
  EXPECT_TRUE(Is_Existing_Directory(name + "/"));
  EXPECT_EQ(Directory_Text, name + "/");  // the separator is not doubled
  EXPECT_FALSE(Is_Existing_Directory(file.string()));  // a file is no directory
  EXPECT_FALSE(Is_Existing_Directory(name + "/missing"));
  EXPECT_FALSE(Is_Existing_Directory("C:\\data"));
  EXPECT_EQ(Directory_Text, "C:\\data/");

  // A blank name must not become "/", which would name the root directory.
  EXPECT_FALSE(Is_Existing_Directory("   "));
  EXPECT_EQ(Directory_Text, "");
  fs::remove_all(dir);
}

TEST(IsExistingDirectory, LongPathsAreNotCut) {
  const fs::path top = temp_path("tnvl_system_helpers_long");
  fs::path dir = top;
  // Twelve names of 50 characters with their separators add 612 characters, while each single name
  // stays short enough for usual file systems.
  for (int k = 0; k < 12; ++k) dir /= std::string(50, static_cast<char>('a' + k));
  fs::create_directories(dir);
  ASSERT_GT(dir.string().size(), 512u);
  EXPECT_TRUE(Is_Existing_Directory(dir.string()));
  fs::remove_all(top);
}
