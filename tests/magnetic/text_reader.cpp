// The text database reader: the environment and the path, the free-format
// statements, the messages of every failing statement and the refusal of
// counts beyond their limits. The files are edited copies of the committed
// database.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"

namespace MDB = TNVL_Magnetic_Database;
using magnetic_test_support::Database_Lines;
using magnetic_test_support::Scratch_Directory;

namespace {

const Database_Lines& Committed() {
  static const Database_Lines lines(magnetic_test_support::Read_File(magnetic_test_support::Committed_File()));
  return lines;
}

// Reads the text as the database from a scratch directory.
void Read_Text(const std::string& text) {
  Scratch_Directory dir("text");
  dir.Install_Text_Database(text);
  MDB::Read_Magnetic_Database();
}

// Line `offset` of group g.
std::size_t Line(int g, std::size_t offset) { return Committed().group_start[static_cast<std::size_t>(g)] + offset; }

TEST(MagneticTextReader, UndefinedOrBlankEnvironmentGivesTheThreeLineMessage) {
  const std::string expected =
      " => The MEROVANE environment variable is not defined! \r\n"
      "    This is needed for localizing the data base: magnetic_data.txt\r\n"
      "    that should be within the %MEROVANE%/Databases directory";
  ASSERT_EQ(expected.size(), 184u);
  for (const char* value : {static_cast<const char*>(nullptr), "", "    "}) {
    MDB::Deallocate_Magnetic_Database();
    if (value) ::setenv("MEROVANE", value, 1);
    else ::unsetenv("MEROVANE");
    MDB::Read_Magnetic_Database();
    EXPECT_TRUE(MDB::Magnetic_Database_Error_Flag);
    EXPECT_EQ(MDB::Magnetic_Database_Error_Message, expected);
    EXPECT_FALSE(MDB::Magnetic_Database_Allocated());
  }
}

TEST(MagneticTextReader, DirectoryWithOrWithoutSeparatorNamesOneFile) {
  const std::string dir = "/nonexistent/merovane";
  for (const std::string& value : {dir, dir + "/", dir + "\\"}) {
    MDB::Deallocate_Magnetic_Database();
    ::setenv("MEROVANE", value.c_str(), 1);
    MDB::Read_Magnetic_Database();
    EXPECT_EQ(MDB::Magnetic_Database_Directory, value);
    EXPECT_EQ(MDB::Magnetic_Database_Path, dir + "/Databases/magnetic_data.txt");
    EXPECT_TRUE(MDB::Magnetic_Database_Error_Flag);
    EXPECT_EQ(MDB::Magnetic_Database_Error_Message,
              "     Error opening the data base: " + dir + "/Databases/magnetic_data.txt");
    EXPECT_FALSE(MDB::Magnetic_Database_Allocated());
  }
}

TEST(MagneticTextReader, ReadsPointOperatorsAndGroupsAndClearsTheErrorState) {
  MDB::Magnetic_Database_Error_Flag = true;
  MDB::Magnetic_Database_Error_Message = "old";
  ::setenv("MEROVANE", magnetic_test_support::Data_Folder().c_str(), 1);
  MDB::Read_Magnetic_Database();
  EXPECT_FALSE(MDB::Magnetic_Database_Error_Flag);
  EXPECT_EQ(MDB::Magnetic_Database_Error_Message, "");
  EXPECT_TRUE(MDB::Magnetic_Database_Complete());
  // Operator 2 of each list: "2x" x,-y,-z and "6z" x-y,x,z.
  EXPECT_EQ(MDB::nonhex_op_label(2), "2x");
  EXPECT_EQ(MDB::nonhex_op_xyz(2), "x,-y,-z");
  EXPECT_EQ(MDB::nonhex_op_matrix(2, 2, 2), -1);
  EXPECT_EQ(MDB::hex_op_label(2), "6z");
  EXPECT_EQ(MDB::hex_op_xyz(2), "x-y,x,z");
  EXPECT_EQ(MDB::hex_op_matrix(1, 2, 2), -1);
  EXPECT_EQ(MDB::hex_op_matrix(2, 1, 2), 1);
  // Group 87, P_a2_1/c: 14.80, OG 14.6.91, type 4 with the cell doubled along a.
  EXPECT_EQ(MDB::bns_number(87), "14.80");
  EXPECT_EQ(MDB::bns_number_parts(2, 87), 80);
  EXPECT_EQ(MDB::og_number(87), "14.6.91");
  EXPECT_EQ(MDB::og_number_parts(3, 87), 91);
  EXPECT_EQ(MDB::bns_symbol(87), "P_a2_1/c");
  EXPECT_EQ(MDB::og_symbol(87), "");
  EXPECT_EQ(MDB::magtype(87), 4);
  EXPECT_EQ(MDB::bnsog_point_op(1, 1, 87), 2);
  EXPECT_EQ(MDB::bnsog_origin_denom(87), 1);
  EXPECT_EQ(MDB::bns_op_count(87), 8);
  EXPECT_EQ(MDB::bns_op_point(5, 87), 1);  // {1|1/2,0,0}'
  EXPECT_EQ(MDB::bns_op_trans(1, 5, 87), 1);
  EXPECT_EQ(MDB::bns_op_trans_denom(5, 87), 2);
  EXPECT_EQ(MDB::bns_op_tinv(5, 87), -1);
  EXPECT_EQ(MDB::og_op_trans(1, 5, 87), 1);  // (1|1,0,0)' in the OG cell
  EXPECT_EQ(MDB::og_op_trans_denom(5, 87), 1);
  EXPECT_EQ(MDB::og_lat_vec(1, 1, 87), 2);
}

TEST(MagneticTextReader, PointOperatorFailuresNameTheOperator) {
  struct Case {
    std::size_t line;
    std::string text;
    std::string message;
  } cases[] = {
      {3, "5 \"2z\" \"-x,-y,z\" -1 0 0 0 -1 0 0 0 1", "Error in numbering of nonhexagonal point operators"},
      {6, "7 \"3-xyz\" \"-y,z,-x\" 0 0 q", "Error reading nonhexagonal point operators for i =  7"},
      {48 + 11, "12 \"23\"", "Error reading hexagonal point operators for i = 12"},
      {48 + 4, "4 \"2z\" \"-x,-y,z\" -1 0 0 0 -1 0 0 0 1", "Error in numbering of hexagonal point operators"},
  };
  for (const Case& c : cases) {
    Read_Text(Committed().Prefix(1, {{c.line, c.text}}));
    EXPECT_TRUE(MDB::Magnetic_Database_Error_Flag);
    EXPECT_EQ(MDB::Magnetic_Database_Error_Message, c.message);
  }
  // The line read with the wrong number is stored all the same.
  EXPECT_EQ(MDB::hex_op_label(5), "2z");
  EXPECT_EQ(MDB::hex_op_xyz(5), "-x,-y,z");
  EXPECT_EQ(MDB::hex_op_matrix(3, 3, 5), 1);
}

TEST(MagneticTextReader, FileEndingInsideALabelStatementNamesItsGroup) {
  const Database_Lines& db = Committed();
  const std::size_t start = db.group_start[1200];
  const std::string cut = db.Join(0, start) + db.lines[start].substr(0, 8);
  Read_Text(cut);
  EXPECT_TRUE(MDB::Magnetic_Database_Error_Flag);
  EXPECT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading labels for MSG = 1200");
  EXPECT_EQ(MDB::bns_number(1199), "139.539");
  EXPECT_FALSE(MDB::Magnetic_Database_Complete());
}

// Group 87 (P_a2_1/c, type 4) line by line: labels, type, transformation;
// BNS: count and 8 operators, count and 3 vectors, 5 sites of 8, 4, 4, 4, 4
// positions; OG from line 46 in the same layout.
TEST(MagneticTextReader, EveryFailingStatementNamesItsPartAndGroup) {
  struct Case {
    std::size_t offset;
    std::string part;
  } cases[] = {
      {1, "magtype"}, {2, "bnsog_point_op, bnsog_origin and bnsog_origin_denom"},
      {3, "operators"}, {6, "operators"}, {12, "lattice vectors"}, {14, "lattice vectors"},
      {16, "Wyckoff sites"}, {17, "Wyckoff sites"}, {20, "Wyckoff sites"},
      {46, "OG operators"}, {50, "OG operators"}, {55, "OG lattice vectors"},
      {58, "OG lattice vectors"}, {59, "OG Wyckoff sites"}, {69, "OG Wyckoff sites"},
  };
  for (const Case& c : cases) {
    Read_Text(Committed().Prefix(87, {{Line(87, c.offset), "q"}}));
    EXPECT_TRUE(MDB::Magnetic_Database_Error_Flag) << c.offset;
    EXPECT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading " + c.part + " for MSG =   87")
        << c.offset;
  }
  // A file that ends before the OG block fails there too.
  Read_Text(Committed().Join(0, Committed().group_start[87] + 46));
  EXPECT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading OG operators for MSG =   87");
}

TEST(MagneticTextReader, CountsBeyondTheirLimitsAreRefusedBeforeTheGroupIsStored) {
  struct Case {
    std::size_t offset;
    std::string line;
    std::string part;
  } cases[] = {
      {3, "97", "operators"},           {12, "7", "lattice vectors"},
      {16, "28", "Wyckoff sites"},      {17, "97 8 \"e\"", "Wyckoff sites"},
      {46, "97", "OG operators"},       {55, "7", "OG lattice vectors"},
      {59, "28", "OG Wyckoff sites"},   {60, "97 8 \"e\"", "OG Wyckoff sites"},
  };
  Read_Text(Committed().Prefix(87));
  ASSERT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading labels for MSG =   88");
  for (const Case& c : cases) {
    Read_Text(Committed().Prefix(
        87, {{Line(87, 0), "14 80 \"14.80\" \"\" \"changed\" 14 6 91 \"14.6.91\" \"\""},
             {Line(87, c.offset), c.line}}));
    EXPECT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading " + c.part + " for MSG =   87");
    // Nothing of group 87 was stored: it holds the values of the first read.
    EXPECT_EQ(MDB::bns_symbol(87), "P_a2_1/c") << c.offset;
    EXPECT_EQ(MDB::bns_op_count(87), 8);
    EXPECT_EQ(MDB::og_wsite_pos_count(1, 87), 8);
  }
}

// Group 1 rewritten with the free-format rules: a statement over two lines,
// a repeat factor, a slash, a null value, a text cut to its field, words
// after the last value, and an empty list whose one line is skipped whatever
// it holds.
TEST(MagneticTextReader, StatementsFollowTheFreeFormatRules) {
  const std::size_t g1 = Line(1, 0);
  Read_Text(Committed().Prefix(1, {{g1, "1 1 \"1.1\" \"uni\" \"Q1\" 1 1 1 \"1.1.1\" \"P1\""},
                                   {g1 + 3, "1 0 0 0 1 -1"}}));
  ASSERT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading labels for MSG =    2");
  ASSERT_EQ(MDB::bns_symbol(1), "Q1");

  // Group 1's lines: labels, type, operator count, operator, lattice count,
  // three vectors, site count, site; then group 2 with no operators.
  const std::vector<std::string> group1 = {
      "1 1 \"1.1\",,, 1 1 1 \"1.1.1\" \"P1 and far more than 14\"",
      "1",
      "1 operator follows",
      "1 0 0 0",
      "1 /",
      "3",
      "1 2*0 1",
      "0,1 0 1",
      "0 0",
      "1 1 words after the last value",
      "1",
      "0 1 \"\"",
  };
  const Database_Lines& db = Committed();
  std::string text = db.Join(0, g1);
  for (const std::string& l : group1) text += l + "\n";
  const std::size_t g2 = db.group_start[2];
  text += db.Join(g2, g2 + 2) + "0\na line never read\n" + db.Join(g2 + 5, db.group_start[3]);
  Read_Text(text);
  EXPECT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading labels for MSG =    3");
  EXPECT_EQ(MDB::uni_symbol(1), "uni");    // null value: unchanged
  EXPECT_EQ(MDB::bns_symbol(1), "Q1");     // null value: unchanged
  EXPECT_EQ(MDB::og_symbol(1), "P1 and far mor");
  EXPECT_EQ(MDB::bns_op_count(1), 1);
  EXPECT_EQ(MDB::bns_op_point(1, 1), 1);
  EXPECT_EQ(MDB::bns_op_trans_denom(1, 1), 1);
  EXPECT_EQ(MDB::bns_op_tinv(1, 1), -1);   // after the slash: unchanged
  EXPECT_EQ(MDB::bns_lat_count(1), 3);
  EXPECT_EQ(MDB::bns_lat_vec(1, 1, 1), 1);
  EXPECT_EQ(MDB::bns_lat_vec(2, 1, 1), 0);
  EXPECT_EQ(MDB::bns_lat_vec(3, 1, 1), 0);
  EXPECT_EQ(MDB::bns_lat_denom(1, 1), 1);
  EXPECT_EQ(MDB::bns_lat_vec(2, 2, 1), 1);
  EXPECT_EQ(MDB::bns_lat_vec(3, 3, 1), 1);
  EXPECT_EQ(MDB::bns_lat_denom(3, 1), 1);
  EXPECT_EQ(MDB::bns_wsite_count(1), 1);
  EXPECT_EQ(MDB::bns_wsite_pos_count(1, 1), 0);
  EXPECT_EQ(MDB::bns_wsite_mult(1, 1), 1);
  EXPECT_EQ(MDB::bns_wsite_letter(1, 1), ' ');
  EXPECT_EQ(MDB::bns_symbol(2), "P11'");
  EXPECT_EQ(MDB::bns_op_count(2), 0);
  EXPECT_EQ(MDB::bns_lat_count(2), 3);
  EXPECT_EQ(MDB::bns_lat_vec(3, 3, 2), 1);
  EXPECT_EQ(MDB::bns_wsite_letter(1, 2), 'a');
}

TEST(MagneticTextReader, EachDescriptionKeepsItsOwnCounts) {
  // Group 87 with its last OG site (4a, four positions) dropped.
  std::map<std::size_t, std::optional<std::string>> changes = {{Line(87, 59), "4"}};
  for (std::size_t k = 84; k < 89; ++k) changes[Line(87, k)] = std::nullopt;
  Read_Text(Committed().Prefix(88, changes));
  ASSERT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading labels for MSG =   89");
  EXPECT_EQ(MDB::bns_wsite_count(87), 5);
  EXPECT_EQ(MDB::og_wsite_count(87), 4);
  EXPECT_EQ(MDB::wsite_count(87), 4);  // the OG value of a type-4 group
  EXPECT_EQ(MDB::wsite_letter(5, 87), ' ');
  EXPECT_EQ(MDB::bns_wsite_letter(5, 87), 'a');
  EXPECT_EQ(MDB::bns_wsite_frac(1, 4, 5, 87), 1);
  EXPECT_EQ(MDB::og_wsite_frac(1, 4, 5, 87), 0);
  EXPECT_EQ(MDB::wsite_count(86), 5);  // a type-3 group: its one description
  EXPECT_EQ(MDB::og_op_count(86), 0);
}

}  // namespace
