// Numbered file units.
#include "text/file_units.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

#include "file_kinds.h"

namespace FU = TNVL_File_Units;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory of its own and closes the units the tests use. Units outlive
// the fixture object, so one left connected would still be there in the next test.
class FileUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tnvl_file_units_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // These are the units the tests below connect. They are closed even when a failed ASSERT ended
    // the test early, and before their files are removed.
    for (int u : {20, 21, 22}) FU::Close(u);
    fs::remove_all(dir_);
  }
  // Only builds the name; nothing is created, so the name can also serve for a missing file.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(FileUnits, StandardUnitsAreAlwaysConnected) {
  EXPECT_TRUE(FU::Is_Connected(5));
  EXPECT_TRUE(FU::Is_Connected(6));
  // Unit 5 is standard input and unit 6 standard output, each in one direction only, hence the
  // null Output(5). Neither can be opened on a file, closing 6 leaves it connected, and 5 cannot
  // be rewound.
  EXPECT_EQ(FU::Input(5), &std::cin);
  EXPECT_EQ(FU::Output(6), &std::cout);
  EXPECT_EQ(FU::Output(5), nullptr);
  EXPECT_FALSE(FU::Open(6, path("x.txt"), FU::Access::Write));
  FU::Close(6);
  EXPECT_TRUE(FU::Is_Connected(6));
  EXPECT_FALSE(FU::Rewind(5));
  EXPECT_FALSE(FU::Is_Connected(20));
  EXPECT_FALSE(FU::Open(-1, path("x.txt"), FU::Access::Write));
}

TEST_F(FileUnits, WriteThenReadBackRecordByRecord) {
  const std::string f = path("w.txt");
  EXPECT_FALSE(FU::File_Exists(f));
  ASSERT_TRUE(FU::Open(20, f, FU::Access::Write));
  EXPECT_TRUE(FU::Is_Connected(20));
  EXPECT_EQ(FU::File_Name(20), f);
  EXPECT_EQ(FU::Unit_Of_File(f), 20);
  EXPECT_EQ(FU::Unit_Of_File(dir_.string() + "/./w.txt"), 20);  // the same file, spelt otherwise
  ASSERT_NE(FU::Output(20), nullptr);
  EXPECT_EQ(FU::Input(20), nullptr);
  *FU::Output(20) << "first\nsecond\r\n\nlast";
  // The "x" shows that a failed read empties the record, so a caller who ignores the status does
  // not see the previous one.
  std::string record = "x";
  EXPECT_EQ(FU::Read_Record(20, record), FU::Read_Status::Error);  // not open for reading
  EXPECT_EQ(record, "");
  // The text must be closed out to the file before unit 21 reads it below.
  FU::Close(20);
  EXPECT_FALSE(FU::Is_Connected(20));
  EXPECT_EQ(FU::Unit_Of_File(f), -1);
  EXPECT_TRUE(FU::File_Exists(f));

  ASSERT_TRUE(FU::Open(21, f, FU::Access::Read));
  // The carriage return of "second" is dropped, the empty line is a record of its own, and "last"
  // is a full record though no newline ends it. End of file comes only on the next read, and again
  // on each one after that until Rewind.
  const char* expected[] = {"first", "second", "", "last"};
  for (const char* e : expected) {
    ASSERT_EQ(FU::Read_Record(21, record), FU::Read_Status::Ok);
    EXPECT_EQ(record, e);
  }
  EXPECT_EQ(FU::Read_Record(21, record), FU::Read_Status::End_Of_File);
  EXPECT_EQ(FU::Read_Record(21, record), FU::Read_Status::End_Of_File);
  ASSERT_TRUE(FU::Rewind(21));
  ASSERT_EQ(FU::Read_Record(21, record), FU::Read_Status::Ok);
  EXPECT_EQ(record, "first");
  EXPECT_EQ(FU::Read_Record(22, record), FU::Read_Status::Error);  // not connected
}

TEST_F(FileUnits, AppendKeepsWhatTheFileHeldAndWriteEmptiesIt) {
  const std::string f = path("a.txt");
  std::ofstream(f) << "old\n";
  ASSERT_TRUE(FU::Open(20, f, FU::Access::Append));
  *FU::Output(20) << "new\n";
  FU::Close(20);
  std::string record;
  ASSERT_TRUE(FU::Open(20, f, FU::Access::Read));
  // The status needs no check: a failed read would leave the record empty and fail the comparison.
  FU::Read_Record(20, record);
  EXPECT_EQ(record, "old");
  FU::Read_Record(20, record);
  EXPECT_EQ(record, "new");
  // Opening a connected unit closes its old connection first.
  ASSERT_TRUE(FU::Open(20, f, FU::Access::Write));
  FU::Close(20);
  // Nothing was written through the last connection, so the size of 0 comes from opening for Write
  // alone.
  EXPECT_EQ(fs::file_size(f), 0u);
}

TEST_F(FileUnits, ReadingNeedsAnExistingFile) {
  // Opening for reading never creates the file, and a refused open leaves the unit unconnected.
  // Opening for writing creates a file but not the folders on the way to it.
  EXPECT_FALSE(FU::Open(20, path("none.txt"), FU::Access::Read));
  EXPECT_FALSE(FU::Is_Connected(20));
  EXPECT_FALSE(FU::Open(20, dir_.string(), FU::Access::Read));
  EXPECT_FALSE(FU::File_Exists(dir_.string()));
  EXPECT_FALSE(FU::Open(20, path("no/such/dir.txt"), FU::Access::Write));
  EXPECT_FALSE(FU::Open(20, "", FU::Access::Write));
  std::ofstream(path("Case.txt")) << "x\n";
  EXPECT_TRUE(FU::File_Exists(path("Case.txt")));
  // This holds only where the temporary directory is on a case-sensitive file system.
  EXPECT_FALSE(FU::File_Exists(path("case.txt")));  // names are case-sensitive
}

// A whole file is read only when it is a regular file within the largest
// size; what else the name is, is said.
TEST_F(FileUnits, WholeFilesAreReadOnlyWhenRegularAndWithinTheLargestSize) {
  const std::string f = path("whole.txt");
  std::ofstream(f, std::ios::binary) << "ab\r\nc";
  // The content is 5 bytes (a, b, carriage return, newline, c), so a largest size of 5 is still
  // allowed. The bytes come back unchanged, carriage return included, unlike the records of
  // Read_Record.
  FU::File_Bytes file = FU::Read_Whole_File(f, 5);
  EXPECT_EQ(file.Outcome, FU::Whole_Read::Read);
  EXPECT_EQ(file.Bytes, "ab\r\nc");
  EXPECT_TRUE(file.Identity.Known());
  EXPECT_EQ(file.Identity, FU::Status_Of_File(f).Identity);
  // One byte more than the largest size: the size, and nothing held.
  file = FU::Read_Whole_File(f, 4);
  EXPECT_EQ(file.Outcome, FU::Whole_Read::Too_Large);
  EXPECT_EQ(file.Size, 5u);
  EXPECT_TRUE(file.Bytes.empty());
  std::ofstream(path("empty.txt"));
  file = FU::Read_Whole_File(path("empty.txt"), 0);
  EXPECT_EQ(file.Outcome, FU::Whole_Read::Read);
  EXPECT_TRUE(file.Bytes.empty());

  EXPECT_EQ(FU::Read_Whole_File(path("none.txt"), 5).Outcome, FU::Whole_Read::Missing);
  // A path that goes through a regular file as if it were a folder counts as missing, not as a
  // read failure.
  EXPECT_EQ(FU::Read_Whole_File(path("whole.txt/x"), 5).Outcome, FU::Whole_Read::Missing);
  // The link points to itself, so the system gives up with ELOOP, and the error number is passed
  // on in Error.
  fs::create_symlink("loop", path("loop"));
  file = FU::Read_Whole_File(path("loop"), 5);
  EXPECT_EQ(file.Outcome, FU::Whole_Read::Cannot_Read);
  EXPECT_EQ(file.Error, ELOOP);
  for (const file_kinds::Refused_Kind& kind : file_kinds::Refused_Kinds()) {
    kind.make(path("kind"));
    file = FU::Read_Whole_File(path("kind"), 256ULL << 20);
    EXPECT_EQ(file.Outcome, kind.outcome) << kind.what;
    // For the oversized file the table expects the kind Missing although the file exists, so Kind
    // does not tell whether a file of that outcome is there.
    EXPECT_EQ(file.Kind, kind.kind) << kind.what;
    if (kind.outcome == FU::Whole_Read::Too_Large) {
      EXPECT_EQ(file.Size, file_kinds::Too_Large_Size);
    }
    // Each kind is made under the same name, so the last one must go first. Removing the link to
    // the zero device removes the link, not the device.
    fs::remove(path("kind"));
  }
}

}  // namespace
