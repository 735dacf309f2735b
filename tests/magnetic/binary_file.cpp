// The binary database: its byte layout, the round trip from the text file,
// files cut short or holding counts beyond their limits, and a file that
// cannot be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"
#include "text/binary_words.h"

namespace MDB = TNVL_Magnetic_Database;
namespace fs = std::filesystem;
using magnetic_test_support::Read_File;
using magnetic_test_support::Scratch_Directory;
using magnetic_test_support::Write_File;

namespace {

// Every value the accessors give within the counts, in file order; the UNI
// symbols apart.
struct Values {
  std::vector<std::string> texts;
  std::vector<int> ints;
  bool operator==(const Values&) const = default;
};

Values Snapshot() {
  Values out;
  auto put = [&](int v) { out.ints.push_back(v); };
  auto text = [&](std::string_view t) { out.texts.push_back(std::string(t)); };
  for (int i = 1; i <= 48; ++i) {
    text(MDB::nonhex_op_label(i));
    text(MDB::nonhex_op_xyz(i));
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) put(MDB::nonhex_op_matrix(r, c, i));
  }
  for (int i = 1; i <= 24; ++i) {
    text(MDB::hex_op_label(i));
    text(MDB::hex_op_xyz(i));
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) put(MDB::hex_op_matrix(r, c, i));
  }
  for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) {
    text(MDB::bns_number(g));
    text(MDB::bns_symbol(g));
    text(MDB::og_number(g));
    text(MDB::og_symbol(g));
    for (int k = 1; k <= 3; ++k) put(MDB::og_number_parts(k, g));
    for (int k = 1; k <= 2; ++k) put(MDB::bns_number_parts(k, g));
    put(MDB::magtype(g));
    for (int i = 1; i <= 3; ++i) {
      put(MDB::bnsog_origin(i, g));
      for (int k = 1; k <= 3; ++k) put(MDB::bnsog_point_op(i, k, g));
    }
    put(MDB::bnsog_origin_denom(g));
    for (bool og : {false, true}) {
      put(og ? MDB::og_op_count(g) : MDB::bns_op_count(g));
      for (int j = 1; j <= (og ? MDB::og_op_count(g) : MDB::bns_op_count(g)); ++j) {
        put(og ? MDB::og_op_point(j, g) : MDB::bns_op_point(j, g));
        for (int i = 1; i <= 3; ++i) put(og ? MDB::og_op_trans(i, j, g) : MDB::bns_op_trans(i, j, g));
        put(og ? MDB::og_op_trans_denom(j, g) : MDB::bns_op_trans_denom(j, g));
        put(og ? MDB::og_op_tinv(j, g) : MDB::bns_op_tinv(j, g));
      }
      put(og ? MDB::og_lat_count(g) : MDB::bns_lat_count(g));
      for (int v = 1; v <= (og ? MDB::og_lat_count(g) : MDB::bns_lat_count(g)); ++v) {
        for (int i = 1; i <= 3; ++i) put(og ? MDB::og_lat_vec(i, v, g) : MDB::bns_lat_vec(i, v, g));
        put(og ? MDB::og_lat_denom(v, g) : MDB::bns_lat_denom(v, g));
      }
      const int sites = og ? MDB::og_wsite_count(g) : MDB::bns_wsite_count(g);
      put(sites);
      for (int s = 1; s <= sites; ++s) {
        const int n = og ? MDB::og_wsite_pos_count(s, g) : MDB::bns_wsite_pos_count(s, g);
        put(n);
        put(og ? MDB::og_wsite_mult(s, g) : MDB::bns_wsite_mult(s, g));
        put(og ? MDB::og_wsite_letter(s, g) : MDB::bns_wsite_letter(s, g));
        for (int m = 1; m <= n; ++m) {
          for (int i = 1; i <= 3; ++i) {
            put(og ? MDB::og_wsite_frac(i, m, s, g) : MDB::bns_wsite_frac(i, m, s, g));
            for (int k = 1; k <= 3; ++k) {
              put(og ? MDB::og_wsite_xyz(i, k, m, s, g) : MDB::bns_wsite_xyz(i, k, m, s, g));
              put(og ? MDB::og_wsite_mag(i, k, m, s, g) : MDB::bns_wsite_mag(i, k, m, s, g));
            }
          }
          put(og ? MDB::og_wsite_denom(m, s, g) : MDB::bns_wsite_denom(m, s, g));
        }
      }
    }
  }
  return out;
}

std::int32_t word(const std::string& bytes, std::size_t at) {
  return static_cast<std::int32_t>(
      TNVL_Text::Get_U32(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
}

class MagneticBinary : public ::testing::Test {
 protected:
  // The committed database, its values and its binary file, made once.
  static void SetUpTestSuite() {
    magnetic_test_support::Load_Committed_Database();
    committed_ = new Values(Snapshot());
    suite_ = new Scratch_Directory("suite");
    ASSERT_TRUE(MDB::Write_Magnetic_Binary());
    bytes_ = new std::string(Read_File("magnetic_data.bin"));
    fs::current_path(suite_->previous());
  }
  static void TearDownTestSuite() {
    fs::current_path(suite_->path());
    delete suite_;
    delete committed_;
    delete bytes_;
  }
  static const Values& Committed() { return *committed_; }
  static const std::string& Bytes() { return *bytes_; }
  // Back to the committed database, from the suite's binary file.
  static void Restore() {
    const fs::path here = fs::current_path();
    fs::current_path(suite_->path());
    EXPECT_TRUE(MDB::Read_Magnetic_Binary());
    fs::current_path(here);
  }

 private:
  static Values* committed_;
  static std::string* bytes_;
  static Scratch_Directory* suite_;
};
Values* MagneticBinary::committed_ = nullptr;
std::string* MagneticBinary::bytes_ = nullptr;
Scratch_Directory* MagneticBinary::suite_ = nullptr;

TEST_F(MagneticBinary, RoundTripKeepsEveryValue) {
  // 4176 bytes of point operators, then per group 76 bytes of labels and
  // type, 52 for a type-4 transformation, 4 per count, 24 per operator, 16
  // per lattice vector, 9 per site and 88 per position.
  EXPECT_EQ(Bytes().size(), 12038943u);
  std::size_t expected = 4176;
  for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) {
    const bool og = MDB::magtype(g) == 4;
    expected += 76 + (og ? 52 : 0);
    for (int d = 0; d < (og ? 2 : 1); ++d) {
      const bool o = d == 1;
      expected += 12 + 24 * (o ? MDB::og_op_count(g) : MDB::bns_op_count(g)) +
                  16 * (o ? MDB::og_lat_count(g) : MDB::bns_lat_count(g));
      for (int s = 1; s <= (o ? MDB::og_wsite_count(g) : MDB::bns_wsite_count(g)); ++s)
        expected += 9 + 88 * (o ? MDB::og_wsite_pos_count(s, g) : MDB::bns_wsite_pos_count(s, g));
    }
  }
  EXPECT_EQ(Bytes().size(), expected);

  Scratch_Directory dir("round_trip");
  Write_File(dir.path() / "magnetic_data.bin", Bytes());
  MDB::Deallocate_Magnetic_Database();
  ASSERT_TRUE(MDB::Read_Magnetic_Binary());
  EXPECT_TRUE(MDB::Magnetic_Database_Allocated());
  EXPECT_FALSE(MDB::Magnetic_Database_Complete());  // not the text database as read
  EXPECT_EQ(Snapshot(), Committed());
  ASSERT_TRUE(MDB::Write_Magnetic_Binary());
  EXPECT_TRUE(Read_File("magnetic_data.bin") == Bytes());
}

// The binary file has no UNI symbols: reading it over a database that has
// them keeps them, reading it into a fresh one leaves them blank.
TEST_F(MagneticBinary, UniSymbolsStayWhereTheyWere) {
  std::string text = magnetic_test_support::Committed_Head();  // groups 1 and 2
  const std::size_t at = text.find("\"1.1\" \"\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 8, "\"1.1\" \"P1\"");
  Scratch_Directory dir("uni");
  dir.Install_Text_Database(text);
  MDB::Read_Magnetic_Database();
  ASSERT_EQ(MDB::uni_symbol(1), "P1");
  ASSERT_TRUE(MDB::Write_Magnetic_Binary());
  ASSERT_TRUE(MDB::Read_Magnetic_Binary());
  EXPECT_EQ(MDB::uni_symbol(1), "P1");
  MDB::Deallocate_Magnetic_Database();
  ASSERT_TRUE(MDB::Read_Magnetic_Binary());
  EXPECT_EQ(MDB::uni_symbol(1), "");
  EXPECT_EQ(MDB::bns_symbol(2), "P11'");
  Restore();
}

TEST_F(MagneticBinary, ByteLayoutOfTheFirstRecords) {
  const std::string& bytes = Bytes();
  // Point operator 2: number, label, x,y,z text, matrix column by column.
  EXPECT_EQ(word(bytes, 58), 2);
  EXPECT_EQ(bytes.substr(62, 18), "2x      x,-y,-z   ");
  const int matrix[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(word(bytes, 80 + 4 * k), matrix[k]);
  EXPECT_EQ(word(bytes, 48 * 58), 1);  // hexagonal operator 1
  // Group 1, P1: labels, type, one operator, three vectors, one site with
  // its letter and one position.
  std::size_t at = 4176;
  EXPECT_EQ(word(bytes, at), 1);
  EXPECT_EQ(word(bytes, at + 4), 1);
  EXPECT_EQ(bytes.substr(at + 8, 26), "1.1         P1            ");
  EXPECT_EQ(word(bytes, at + 34), 1);
  EXPECT_EQ(bytes.substr(at + 46, 26), "1.1.1       P1            ");
  at += 72;
  const int record[] = {1,                      // type
                        1, 1, 0, 0, 0, 1, 1,    // one operator: 1, (0,0,0)/1, no time reversal
                        3, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1,  // three lattice vectors
                        1, 1, 1};               // one site of one position, multiplicity 1
  for (int v : record) {
    EXPECT_EQ(word(bytes, at), v) << at;
    at += 4;
  }
  EXPECT_EQ(bytes[at], 'a');  // the letter, unpadded: the position follows at once
  EXPECT_EQ(word(bytes, at + 1), 0);
  EXPECT_EQ(word(bytes, at + 1 + 12), 1);   // denominator
  EXPECT_EQ(word(bytes, at + 1 + 16), 1);   // coordinate matrix (1,1)
  EXPECT_EQ(word(bytes, at + 1 + 52), 1);   // moment matrix (1,1)
  EXPECT_EQ(word(bytes, at + 1 + 88), 1);   // group 2 begins
  EXPECT_EQ(word(bytes, at + 1 + 92), 2);
}

TEST_F(MagneticBinary, ShortOrOverfullFilesAreRefusedAndChangeNothing) {
  const std::string& bytes = Bytes();
  std::vector<std::string> damaged;
  for (std::size_t cut : {std::size_t{0}, std::size_t{57}, std::size_t{4176}, std::size_t{4176 + 40},
                          bytes.size() - 1})
    damaged.push_back(bytes.substr(0, cut));
  // Group 1's operator count (at 4176 + 76) beyond 96, its lattice count
  // beyond 6, its site count beyond 27 (the rest of the file never read).
  for (auto [offset, count] : {std::pair{4176 + 76, 97}, std::pair{4176 + 76 + 28, 7},
                               std::pair{4176 + 76 + 28 + 52, 28}}) {
    std::string b = bytes.substr(0, 4176 + 1000);
    TNVL_Text::Put_U32(reinterpret_cast<unsigned char*>(b.data() + offset), static_cast<std::uint32_t>(count));
    damaged.push_back(b);
  }
  Scratch_Directory dir("refused");
  for (const std::string& b : damaged) {
    Write_File(dir.path() / "magnetic_data.bin", b);
    EXPECT_FALSE(MDB::Read_Magnetic_Binary()) << b.size();
  }
  EXPECT_EQ(Snapshot(), Committed());
  fs::remove("magnetic_data.bin");
  EXPECT_FALSE(MDB::Read_Magnetic_Binary());
  MDB::Deallocate_Magnetic_Database();
  EXPECT_FALSE(MDB::Read_Magnetic_Binary());
  EXPECT_FALSE(MDB::Magnetic_Database_Allocated());  // a failed read allocates nothing
  Restore();
}

TEST_F(MagneticBinary, UnwritableFileLeavesTheOldOneInPlace) {
  Scratch_Directory dir("unwritable");
  MDB::Deallocate_Magnetic_Database();  // the empty database is written quicker
  Write_File(dir.path() / "magnetic_data.bin", "old");
  fs::create_directory(dir.path() / "magnetic_data.bin.part");
  EXPECT_FALSE(MDB::Write_Magnetic_Binary());
  EXPECT_EQ(Read_File("magnetic_data.bin"), "old");
  fs::remove(dir.path() / "magnetic_data.bin.part");
  fs::remove(dir.path() / "magnetic_data.bin");
  fs::create_directory(dir.path() / "magnetic_data.bin");  // cannot be replaced
  EXPECT_FALSE(MDB::Write_Magnetic_Binary());
  EXPECT_FALSE(fs::exists(dir.path() / "magnetic_data.bin.part"));
  Restore();
}

TEST_F(MagneticBinary, EmptyDatabaseIsAllocatedAndWrittenOnDemand) {
  Scratch_Directory dir("empty");
  MDB::Deallocate_Magnetic_Database();
  ASSERT_TRUE(MDB::Write_Magnetic_Binary());
  EXPECT_TRUE(MDB::Magnetic_Database_Allocated());
  EXPECT_EQ(fs::file_size("magnetic_data.bin"), 4176u + 1651u * (76u + 12u));
  ASSERT_TRUE(MDB::Read_Magnetic_Binary());
  EXPECT_EQ(MDB::bns_op_count(1651), 0);
  EXPECT_EQ(MDB::bns_symbol(1651), "");
  Restore();
}

}  // namespace
