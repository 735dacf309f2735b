// The reports on one magnetic group: the full description (standard and
// other settings, rows on standard output or one line per entry on a
// stream), the record dump and the listing.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"
#include "math/math_3d.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/binary_words.h"
#include "text/string_tools.h"

namespace MDB = TNVL_Magnetic_Database;
namespace Sym = TNVL_Crystallographic_Symmetry;
using magnetic_test_support::Scratch_Directory;
using TNVL_Math::Mat3;
using TNVL_Math::Vec3;

namespace {

// Standard output, caught for the life of the object.
class Captured_Stdout {
 public:
  Captured_Stdout() : old_(std::cout.rdbuf(text_.rdbuf())) {}
  ~Captured_Stdout() { std::cout.rdbuf(old_); }
  std::string str() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string Description(int g, std::optional<std::string_view> selector = std::nullopt) {
  std::ostringstream out;
  MDB::write_magnetic_data(g, &out, std::nullopt, std::nullopt, true, selector);
  return out.str();
}

std::string Description_In(int g, const Mat3& p, const Vec3& o, bool direction = true,
                           std::optional<std::string_view> selector = std::nullopt) {
  std::ostringstream out;
  MDB::write_magnetic_data(g, &out, p, o, direction, selector);
  return out.str();
}

std::string Standard_Output(int g) {
  Captured_Stdout caught;
  MDB::write_magnetic_data(g);
  return caught.str();
}

std::string Listing(int g) {
  std::ostringstream out;
  MDB::Write_Magnetic_Group_Listing(g, out);
  return out.str();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An operator, lattice or position entry: "   #  k: " and the text
// right-aligned in `width` columns.
std::string Entry(int k, const std::string& text, std::size_t width) {
  std::string n = std::to_string(k);
  return "   #" + std::string(3 - n.size(), ' ') + n + ": " + std::string(width - text.size(), ' ') + text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// A heading's rule: three blanks, the hyphens and a blank.
std::string Rule(std::size_t hyphens) { return "   " + std::string(hyphens, '-') + " "; }

const Mat3 Identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The reports refuse before writing anything; each check starts from a
// cleared error state.
TEST(MagneticReportRefusals, GroupOutsideTheTableOrDatabaseNotLoaded) {
  MDB::Deallocate_Magnetic_Database();
  struct Case {
    int g;
    std::string message;
  };
  const std::vector<Case> cases = {
      {0, " => Magnetic group number out of range:    0"},
      {1652, " => Magnetic group number out of range: 1652"},
      {-5, " => Magnetic group number out of range:   -5"},
      {1, " => The magnetic database is not loaded"},
  };
  for (const Case& c : cases) {
    std::ostringstream unit;
    Captured_Stdout caught;
    auto expect_refused = [&](const char* report) {
      EXPECT_TRUE(MDB::Magnetic_Database_Error_Flag) << report << " " << c.g;
      EXPECT_EQ(MDB::Magnetic_Database_Error_Message, c.message) << report;
      MDB::Reset_Magnetic_Database_Error();
    };
    MDB::write_magnetic_data(c.g, &unit);
    expect_refused("description on a unit");
    MDB::write_magnetic_data(c.g, nullptr, Identity, Vec3{});
    expect_refused("description in a setting");
    MDB::Write_Magnetic_Group_Dump(c.g, unit);
    expect_refused("dump");
    MDB::Write_Magnetic_Group_Listing(c.g, unit);
    expect_refused("listing");
    EXPECT_EQ(unit.str(), "");
    EXPECT_EQ(caught.str(), "");
  }
}

class MagneticReports : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { magnetic_test_support::Load_Committed_Database(); }
  void SetUp() override { MDB::Reset_Magnetic_Database_Error(); }
};

// Groups 1 and 2 of the committed file with group 1's UNI symbol "P1" filled
// in, and group 2 (P11') with a second operator whose text is 26 characters
// long, no lattice vectors and a first position whose constant part is
// (-1/4, 1, 0); read over the loaded database, whose other groups stay as
// they were.
class Edited_Head {
 public:
  Edited_Head() : dir_("reports") {
    std::vector<std::string> lines = Lines(magnetic_test_support::Committed_Head());
    std::size_t g2 = 0;
    while (g2 < lines.size() && !lines[g2].starts_with("1 2 \"1.2\"")) ++g2;
    EXPECT_EQ(lines.at(72), "1 1 \"1.1\" \"\" \"P1\" 1 1 1 \"1.1.1\" \"P1\"");
    lines[72] = "1 1 \"1.1\" \"P1\" \"P1\" 1 1 1 \"1.1.1\" \"P1\"";
    EXPECT_EQ(lines.at(g2 + 4), "1 0 0 0 1 -1");                     // group 2's second operator
    EXPECT_EQ(lines.at(g2 + 5), "3");                                // group 2's lattice count
    EXPECT_EQ(lines.at(g2 + 11), "0 0 0 1 1 0 0 0 1 0 0 0 1 0 0 0 0 0 0 0 0 0");  // its position
    lines[g2 + 4] = "2 1 1 1 25 -1";  // (2x|0.0400,0.0400,0.0400)'
    lines[g2 + 5] = "0";
    lines[g2 + 6] = "";
    lines[g2 + 11] = "-1 4 0 4 1 0 0 0 1 0 0 0 1 0 0 0 0 0 0 0 0 0";
    lines.erase(lines.begin() + static_cast<long>(g2) + 7, lines.begin() + static_cast<long>(g2) + 9);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    dir_.Install_Text_Database(text);
    MDB::Read_Magnetic_Database();
    EXPECT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading labels for MSG =    3");
    MDB::Reset_Magnetic_Database_Error();
  }
  // Groups 1 and 2 back as committed.
  ~Edited_Head() {
    dir_.Install_Text_Database(magnetic_test_support::Committed_Head());
    MDB::Read_Magnetic_Database();
    MDB::Reset_Magnetic_Database_Error();
  }

 private:
  Scratch_Directory dir_;
};

TEST_F(MagneticReports, ListingAndDumpOfTheFirstGroups) {
  const Edited_Head edited;
  EXPECT_EQ(Listing(1),
            "Group Number:    1 BNS:1.1 P1  OG:1.1.1 P1UNI:P1\n"
            "Group Type:    1\n"
            "# Operators:   1\n"
            "(1|0,0,0)\n"
            "# Lattice vectors:   3\n"
            "( 1,0,0)\n"
            "(0, 1,0)\n"
            "(0,0, 1)\n"
            "# Wyckoff sites:   1\n"
            "Wyckoff site #  1:    1   1a\n"
            "(x,y,z;u,v,w)\n");
  // No lattice vectors: the count and nothing more.
  EXPECT_EQ(Listing(2),
            "Group Number:    2 BNS:1.2 P11'  OG:1.2.2 P11'UNI:\n"
            "Group Type:    2\n"
            "# Operators:   2\n"
            "(1|0,0,0)\n"
            "(2x|0.0400,0.0400,0.0400)'\n"
            "# Lattice vectors:   0\n"
            "# Wyckoff sites:   1\n"
            "Wyckoff site #  1:    1   1a\n"
            "(x-1/4,y+1,z;0,0,0)\n");
  EXPECT_FALSE(MDB::Magnetic_Database_Error_Flag);

  std::ostringstream dump;
  MDB::Write_Magnetic_Group_Dump(2, dump);
  auto framed = [](const std::string& bytes) {
    unsigned char n[4];
    TNVL_Text::Put_U32(n, static_cast<std::uint32_t>(bytes.size()));
    const std::string frame(reinterpret_cast<const char*>(n), 4);
    return frame + bytes + frame;
  };
  auto word = [](int v) {
    unsigned char b[4];
    TNVL_Text::Put_U32(b, static_cast<std::uint32_t>(v));
    return std::string(reinterpret_cast<const char*>(b), 4);
  };
  const std::string expected =
      framed(word(2)) + framed(word(2)) + framed(Padded("BNS:1.2          P11'", 34)) +
      framed(Padded(" OG:1.2.2        P11'", 34)) + framed(Padded("UNI:", 34)) + framed(word(2)) +
      framed(Padded("(1|0,0,0)", 30)) + framed(Padded("(2x|0.0400,0.0400,0.0400)'", 30)) + framed(word(0)) +
      framed(word(1)) +
      framed(word(1) + word(1) + "a") + framed(Padded("(x-1/4,y+1,z;0,0,0)", 35));
  EXPECT_TRUE(dump.str() == expected);
}

TEST_F(MagneticReports, DescriptionOfACommonGroupOnAUnit) {
  const Edited_Head edited;
  const std::string h4 = "      Magnetic Group Symbols: " + Padded("BNS:1.2          P11'", 34) +
                         Padded(" OG:1.2.2        P11'", 34);
  const std::string common =
      " \n"
      "\n"
      " Group Ordering Number (BNS):    2\n"
      "         Magnetic Group type:    2\n" +
      h4 + "\n" + "  UNI Magnetic Group Symbol : UNI:" + std::string(30, ' ') + "\n";
  const std::string expected = common +
                               "\n"
                               "   ------------------------- \n"
                               "   Common BNS-OG Description \n"
                               "   ------------------------- \n"
                               "\n"
                               "   Number of operators:   2\n" +
                               // cut to the first 25 characters
                               Entry(1, "(1|0,0,0)", 25) + Entry(2, "(2x|0.0400,0.0400,0.0400)", 25) +
                               "  \n"
                               "  Number of lattice translations:   0\n"
                               "  \n"
                               "  Number of Wyckoff positions:   1\n"
                               "  \n"
                               "   Wyckoff site #  1:    1   1a\n"
                               "   #  1: (x-1/4,y+1,z;0,0,0)\n";
  EXPECT_EQ(Description(2), expected);
  EXPECT_EQ(Description(2, "OG"), expected);  // the selector counts for type 4 only

  // The identity setting keeps the positions, their constant parts reduced
  // into [0, 1).
  EXPECT_EQ(Description_In(2, Identity, Vec3{}),
            common + "\n" + Rule(59) + "\n   Common BNS/OG Description in non-standard setting \n" +
                Rule(59) + "\n\n" +
                "   The operators are transformed from the standard setting to: (a,b,c; 0,0,0)\n"
                "  \n"
                "  Number of Wyckoff positions:   1\n"
                "  \n"
                "   Wyckoff site #  1:    1   1a\n"
                "   #  1: (x+3/4,y,z;0,0,0)\n");
}

TEST_F(MagneticReports, HeaderLinesKeepTheirWidthsInEveryGroup) {
  for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) {
    const std::vector<std::string> lines = Lines(Description(g));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4].size(), 98u) << g;
    EXPECT_EQ(lines[5].size(), 64u) << g;
  }
}

// Standard output without a unit: operators in rows of 4, lattice vectors
// in rows of 4 and positions in rows of 3; a row left open is completed by
// the next line written.
TEST_F(MagneticReports, RowsOnStandardOutput) {
  const std::vector<std::string> lines = Lines(Standard_Output(87));  // 14.80 P_a2_1/c, 8 operators
  auto at = [&](const std::string& head) {
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k] == head) return k;
    ADD_FAILURE() << "no line " << head;
    return lines.size();
  };
  const std::size_t ops = at("   Number of BNS operators:   8");
  ASSERT_LT(ops + 4, lines.size());
  EXPECT_EQ(lines[ops + 1], Entry(1, "(1|0,0,0)", 25) + Entry(2, "(-1|0,0,0)", 25) +
                                Entry(3, "(2y|0,1/2,1/2)", 25) + Entry(4, "(my|0,1/2,1/2)", 25) + "  ");
  EXPECT_EQ(lines[ops + 2], Entry(5, "(1|1/2,0,0)'", 25) + Entry(6, "(-1|1/2,0,0)'", 25) +
                                Entry(7, "(2y|1/2,1/2,1/2)'", 25) + Entry(8, "(my|1/2,1/2,1/2)'", 25) + "  ");
  EXPECT_EQ(lines[ops + 3], "  ");
  EXPECT_EQ(lines[ops + 4], "  Number of BNS lattice translations:   3");
  EXPECT_EQ(lines[ops + 5],
            Entry(1, "( 1,0,0)", 20) + Entry(2, "(0, 1,0)", 20) + Entry(3, "(0,0, 1)", 20) + "  ");
  EXPECT_EQ(lines[ops + 6], "  Number of BNS Wyckoff positions:   5");
  // Site 8e: rows of 3, 3 and an open row of 2, which the next site's "  "
  // line completes.
  const std::size_t e = at("   Wyckoff site #  1:    8   8e");
  ASSERT_LT(e + 4, lines.size());
  EXPECT_EQ(lines[e + 1], Entry(1, "(x,y,z;u,v,w)", 35) + Entry(2, "(-x,-y,-z;u,v,w)", 35) +
                              Entry(3, "(-x,y+1/2,-z+1/2;-u,v,-w)", 35) + "  ");
  EXPECT_EQ(lines[e + 3],
            Entry(7, "(-x+1/2,y+1/2,-z+1/2;u,-v,w)", 35) + Entry(8, "(x+1/2,-y+1/2,z+1/2;u,-v,w)", 35) + "  ");
  EXPECT_EQ(lines[e + 4], "   Wyckoff site #  2:    4   4d");
  EXPECT_FALSE(Contains(Standard_Output(87), "Number of OG Wyckoff positions"));
  // The OG block: its lattice row completed by the closing "  " line.
  const std::string out = Standard_Output(87);
  EXPECT_TRUE(out.ends_with(Entry(1, "( 2,0,0)", 20) + Entry(2, "(0, 1,0)", 20) + Entry(3, "(0,0, 1)", 20) +
                            "  \n"))
      << out.substr(out.size() - 200);
  // A common group returns with its last row open: P1's one position.
  EXPECT_TRUE(Standard_Output(1).ends_with("  \n   Wyckoff site #  1:    1   1a\n" +
                                           Entry(1, "(x,y,z;u,v,w)", 35)));
}

// A type-4 group on a unit: both operator and lattice lists always; the BNS
// Wyckoff list for "BNS" (the default), trimmed, one per line; the OG list
// for "OG" (blank-padded), right-aligned; neither for any other selector.
TEST_F(MagneticReports, SelectorChoosesTheWyckoffListOfATypeFourGroup) {
  const std::string bns = Description(87);
  EXPECT_EQ(bns, Description(87, "BNS"));
  EXPECT_TRUE(Contains(bns, "\n       OG-BNS transformation: (0,0,0; 2a,b,c)\n"));
  EXPECT_TRUE(Contains(bns, "\n" + Entry(1, "( 1,0,0)", 20) + "      1.0000  0.0000  0.0000\n"));
  EXPECT_TRUE(Contains(bns, "\n" + Entry(1, "( 2,0,0)", 20) + "      2.0000  0.0000  0.0000\n"));
  EXPECT_TRUE(Contains(bns, "  Number of BNS Wyckoff positions:   5\n  \n   Wyckoff site #  1:    8   8e\n"
                            "   #  1: (x,y,z;u,v,w)\n   #  2: (-x,-y,-z;u,v,w)\n"));
  EXPECT_FALSE(Contains(bns, "OG Wyckoff"));
  EXPECT_TRUE(bns.ends_with("0.0000  1.0000\n  \n"));

  const std::string og = Description(87, "OG");
  EXPECT_EQ(og, Description(87, "OG "));
  EXPECT_FALSE(Contains(og, "BNS Wyckoff"));
  EXPECT_TRUE(Contains(og, "  Number of OG Wyckoff positions:   5\n  \n   Wyckoff site #  1:    8   8e\n" +
                               Entry(1, "(2x,y,z;2u,v,w)", 35) + "\n"));
  EXPECT_TRUE(og.ends_with("\n  \n"));

  const std::size_t lists = bns.find("  \n  Number of BNS Wyckoff");
  const std::size_t og_part = bns.find("\n  \n\n   -------------------------------");
  for (std::string_view other : {"og", "bns", "XYZ", "", " OG"}) {
    const std::string none = Description(87, other);
    EXPECT_FALSE(Contains(none, "Wyckoff")) << other;
    // The BNS part up to its Wyckoff list, then the OG part.
    EXPECT_EQ(none, bns.substr(0, lists) + bns.substr(og_part + 1)) << other;
  }
}

TEST_F(MagneticReports, SettingsTransformThePositions) {
  // 2.4 P-1 with a' = 2a and the origin at (1/4, 0, 0): a position (M, t)
  // becomes (Q M P, Q (t - (I - M') o)), reduced into [0, 1).
  const Mat3 doubled = {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  ASSERT_EQ(MDB::bns_symbol(4), "P-1");
  std::string out = Description_In(4, doubled, Vec3{0.25f, 0, 0});
  EXPECT_TRUE(Contains(out, "to: (2a,b,c; 1/4,0,0)\n"));
  EXPECT_TRUE(Contains(out, "   Wyckoff site #  1:    2   2i\n   #  1: (x,y,z;u,v,w)\n"
                            "   #  2: (-x+3/4,-y,-z;u,v,w)\n"));
  EXPECT_TRUE(Contains(out, "   Wyckoff site #  2:    1   1h\n   #  1: (1/8,1/2,1/2;u,v,w)\n"));
  EXPECT_TRUE(Contains(out, "   Wyckoff site #  3:    1   1g\n   #  1: (7/8,1/2,1/2;u,v,w)\n"));
  EXPECT_FALSE(Contains(out, "operators:"));

  // Backward: the line shows the inverse rounded (halves away from zero) and
  // the origin negated; the positions take (P M Q, P (t + (I - M') o)) with
  // the inverse unrounded.
  const Mat3 rotated = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
  out = Description_In(4, rotated, Vec3{0.25f, 0, 0}, false);
  EXPECT_TRUE(Contains(out, "to: (a-b,a+b,c; -1/4,0,0)\n"));
  EXPECT_TRUE(Contains(out, "   #  2: (-x+1/2,-y+1/2,-z;u,v,w)\n"));
  EXPECT_TRUE(Contains(out, "   Wyckoff site #  2:    1   1h\n   #  1: (1/4,3/4,1/2;u,v,w)\n"));

  // Only one of matrix and origin: the standard setting.
  std::ostringstream one;
  MDB::write_magnetic_data(4, &one, doubled, std::nullopt, false);
  EXPECT_EQ(one.str(), Description(4));
  one.str("");
  MDB::write_magnetic_data(4, &one, std::nullopt, Vec3{0.5f, 0, 0});
  EXPECT_EQ(one.str(), Description(4));
}

TEST_F(MagneticReports, SettingsOfATypeFourGroup) {
  const std::string og_standard = Description(87, "OG");
  const std::string og_identity = Description_In(87, Identity, Vec3{}, true, "OG");
  // The OG positions exactly as in the standard setting, under their own
  // heading and no BNS part.
  const std::string list = og_standard.substr(og_standard.find("  \n  Number of OG Wyckoff"));
  EXPECT_TRUE(og_identity.ends_with(
      "\n" + Rule(57) + "\n   Opechowski-Guccione Description in a non-standard setting \n" + Rule(57) +
      "\n\n   The operators are transformed from the standard setting to: (a,b,c; 0,0,0)\n" + list));
  EXPECT_FALSE(Contains(og_identity, "BNS Wyckoff"));
  EXPECT_FALSE(Contains(og_identity, "Belov"));

  const std::string bns = Description_In(87, Identity, Vec3{}, true, "BNS");
  EXPECT_TRUE(Contains(bns, "   Belov-Neronova-Smirnova Description in non-standard setting \n"));
  EXPECT_TRUE(bns.ends_with("\n   #  4: (1/2,1/2,1/2;u,-v,w)\n  \n"));
  EXPECT_FALSE(Contains(bns, "Opechowski"));

  const std::vector<std::string> header = Lines(Description(87));
  std::string six;
  for (std::size_t k = 0; k < 6; ++k) six += header[k] + "\n";
  EXPECT_EQ(Description_In(87, Identity, Vec3{}, true, "og"), six + "  \n");
}

TEST_F(MagneticReports, SingularSettingWritesOnlyTheMessage) {
  Captured_Stdout caught;
  std::ostringstream unit;
  MDB::write_magnetic_data(87, &unit, Mat3{{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}, Vec3{}, true, "OG");
  EXPECT_EQ(unit.str(), "");
  EXPECT_EQ(caught.str(), " => Inversion Matrix Failed in: write_magnetic_data!\n");
  EXPECT_TRUE(TNVL_Math_3D::Math_3D_Error_Flag);
  EXPECT_FALSE(MDB::Magnetic_Database_Error_Flag);
}

// The symbol list comes from the group (24 entries when the family number
// is 143..194), whatever the symmetry module's flag, which is kept. Each
// group is listed with the flag set for the other list.
TEST_F(MagneticReports, OperatorSymbolsComeFromTheGroupsList) {
  for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) {
    const bool hexagonal = MDB::bns_number_parts(1, g) >= 143 && MDB::bns_number_parts(1, g) <= 194;
    Sym::Hexagonal_Reference_Flag = !hexagonal;
    const std::vector<std::string> lines = Lines(Listing(g));
    ASSERT_EQ(Sym::Hexagonal_Reference_Flag, !hexagonal);
    const int count = MDB::bns_op_count(g);
    ASSERT_GE(lines.size(), static_cast<std::size_t>(count) + 4);
    const std::size_t first = MDB::magtype(g) == 4 ? 4 : 3;
    for (int j = 1; j <= count; ++j) {
      const auto n = static_cast<std::size_t>(MDB::bns_op_point(j, g) - 1);
      const std::string symbol = TNVL_String_Tools::Remove_Blanks(
          hexagonal ? Sym::Numbered_Hexagonal_Symbols.at(n) : Sym::Numbered_Cubic_Symbols.at(n));
      const std::string& line = lines[first + static_cast<std::size_t>(j) - 1];
      ASSERT_TRUE(line.starts_with("(" + symbol + "|")) << "group " << g << " operator " << j << ": " << line;
    }
  }
  Sym::Hexagonal_Reference_Flag = false;
  std::ignore = Standard_Output(1300);
  EXPECT_FALSE(Sym::Hexagonal_Reference_Flag);
  Sym::Hexagonal_Reference_Flag = true;
  std::ostringstream dump;
  MDB::Write_Magnetic_Group_Dump(87, dump);
  EXPECT_TRUE(Sym::Hexagonal_Reference_Flag);
  Sym::Hexagonal_Reference_Flag = false;
}

// The dump holds the listing's texts in the same order, each record framed
// by its length: 4 bytes for a number, 34 for a symbol text, 30 for an
// operator or vector, 9 for a site, 35 for a position.
TEST_F(MagneticReports, DumpRecordsFollowTheListing) {
  for (int g : {1, 2, 87, 546, 1300, 1340, 1599, 1635, 1651}) {
    std::ostringstream out;
    MDB::Write_Magnetic_Group_Dump(g, out);
    const std::string bytes = out.str();
    std::vector<std::string> records;
    for (std::size_t at = 0; at < bytes.size();) {
      ASSERT_LE(at + 4, bytes.size());
      const std::uint32_t n = TNVL_Text::Get_U32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
      ASSERT_LE(at + 8 + n, bytes.size()) << g;
      records.push_back(bytes.substr(at + 4, n));
      ASSERT_EQ(TNVL_Text::Get_U32(reinterpret_cast<const unsigned char*>(bytes.data() + at + 4 + n)), n);
      at += 8 + n;
    }
    auto number = [](const std::string& r) {
      EXPECT_EQ(r.size(), 4u);
      return static_cast<int>(TNVL_Text::Get_U32(reinterpret_cast<const unsigned char*>(r.data())));
    };
    auto trimmed = [](const std::string& r) { return r.substr(0, r.find_last_not_of(' ') + 1); };
    const std::vector<std::string> lines = Lines(Listing(g));
    std::size_t r = 0, l = 1;
    ASSERT_GE(records.size(), 6u);
    EXPECT_EQ(number(records[r++]), g);
    EXPECT_EQ(number(records[r++]), MDB::magtype(g));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(records[r++].size(), 34u);
    EXPECT_EQ(lines[l++], "Group Type:" + std::string(4, ' ') + std::to_string(MDB::magtype(g)));
    if (MDB::magtype(g) == 4) {
      EXPECT_LE(records[r].size(), 30u);
      EXPECT_EQ(records[r].back(), ')');
      EXPECT_EQ(records[r++], lines[l++]);
    }
    // Counts and their lists; a count's line ends with the count.
    auto list = [&](std::size_t width) {
      const int count = number(records[r++]);
      EXPECT_TRUE(lines[l++].ends_with(" " + std::to_string(count))) << g;
      for (int k = 0; k < count; ++k) {
        EXPECT_EQ(records[r].size(), width);
        EXPECT_EQ(trimmed(records[r++]), lines[l++]) << g;
      }
    };
    for (int block = 0; block < (MDB::magtype(g) == 4 ? 2 : 1); ++block) {
      list(30);
      list(30);
      const int sites = number(records[r++]);
      EXPECT_TRUE(lines[l++].ends_with(" " + std::to_string(sites)));
      for (int s = 1; s <= sites; ++s) {
        const std::string& site = records[r++];
        ASSERT_EQ(site.size(), 9u);
        const int positions = number(site.substr(0, 4));
        EXPECT_TRUE(lines[l++].ends_with(std::to_string(number(site.substr(4, 4))) + site.substr(8)));
        for (int k = 0; k < positions; ++k) {
          EXPECT_EQ(records[r].size(), 35u);
          EXPECT_EQ(trimmed(records[r++]), lines[l++]) << g;
        }
      }
    }
    EXPECT_EQ(r, records.size()) << g;
    EXPECT_EQ(l, lines.size()) << g;
    if (g == 87) {
      EXPECT_EQ(records[2], "BNS:14.80        P_a2_1/c         ");
      EXPECT_EQ(records[3], " OG:14.6.91                       ");
      EXPECT_EQ(records[5], "(0,0,0; 2a,b,c)");
      EXPECT_EQ(lines[0], "Group Number:   87 BNS:14.80 P_a2_1/c  OG:14.6.91UNI:");
    }
  }
}

}  // namespace
