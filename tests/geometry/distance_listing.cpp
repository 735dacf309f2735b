// Layout of the distance and angle listings: headings, neighbour lines,
// angle blocks, the block of inversion-combined operators and the column of
// a text that follows a translation text.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry_test_support.h"
#include "text/fixed_text.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

std::string Pad(std::string s, std::size_t n) {
  s.resize(std::max(n, s.size()), ' ');
  return s;
}

const std::string Rule_67 = "    " + std::string(67, '-');
const std::string Rule_55 = "   " + std::string(55, '-');

TEST(DistanceListing, HeadingNeighbourLinesAndAngleBlock) {
  std::ostringstream out;
  Calc_Distances_Angles(4.1f, 4.05f, Cubic(4.0f), Make_Group("P 1"), Make_Atoms({{"Fe1", {0, 0, 0}}}), &out);
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_GE(lines.size(), 18u);
  const std::vector<std::string> heading = {
      "", "", Rule_67, "    Distances less than  4.1000  to atom: Fe1    0.0000  0.0000  0.0000", Rule_67,
      "", "", "", "",
      " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.", "", ""};
  for (std::size_t k = 0; k < heading.size(); ++k) EXPECT_EQ(lines[k], heading[k]) << k;
  // Columns: numbers 2-13, names 17-21 and 25-29, distance 32-40, position
  // 44-67, translation from 70, operator from 85; the translation field's
  // blanks stay to column 109.
  const std::string first = Pad(" " "   1   1   1" "  (Fe1  )-(Fe1  ):" "   4.0000" "   "
                                " -1.0000  0.0000  0.0000" "  " "(-1,0,0)",
                                84) + Pad("x,y,z", 25);
  EXPECT_EQ(lines[12], first);
  EXPECT_EQ(lines[12].size(), 109u);
  const std::string last = lines[17];
  EXPECT_EQ(last.substr(0, 69), " " "   1   1   1" "  (Fe1  )-(Fe1  ):" "   4.0000" "   "
                                "  1.0000  0.0000  0.0000" "  ");
  // The angle block of slots 1 and 2: a right angle at the centre.
  const std::vector<std::string> angles = {
      "", "", Rule_55, "   -  Angles around atom: Fe1    0.0000  0.0000  0.0000", Rule_55, "", "",
      "     Atm-1   Atm-2   Atm-3            d12 =  4.0000  d23 =  4.0000   d13 =  5.6569",
      "    (Fe1  )-(Fe1  )-(Fe1  ):  90.000", "    (Fe1  )-(Fe1  )-(Fe1  ):  45.000",
      "    (Fe1  )-(Fe1  )-(Fe1  ):  45.000",
      "         (Fe1  ) : -1.0000  0.0000  0.0000  (Fe1  ) :  0.0000 -1.0000  0.0000"};
  for (std::size_t k = 0; k < angles.size(); ++k) EXPECT_EQ(lines[18 + k], angles[k]) << k;
  // Pairs of opposite neighbours (180 degrees) are listed too: 6 x 5 / 2.
  int blocks = 0;
  for (const std::string& l : lines) blocks += l.rfind("     Atm-1", 0) == 0;
  EXPECT_EQ(blocks, 15);
}

TEST(DistanceListing, NoAnglesWithoutABondLimit) {
  for (float dangl : {0.0f, 0.001f}) {
    std::ostringstream out;
    Calc_Distances_Angles(4.1f, dangl, Cubic(4.0f), Make_Group("P 1"), Make_Atoms({{"O", {0, 0, 0}}}), &out);
    EXPECT_EQ(out.str().find("Angles around"), std::string::npos);
    EXPECT_EQ(Lines(out.str()).size(), 18u);
  }
}

// Two atoms on one site make no triangle with the centre.
TEST(DistanceListing, NeighboursOnOneSiteMakeNoAngle) {
  std::ostringstream out;
  Calc_Distances_Angles(2.5f, 2.5f, Cubic(4.0f), Make_Group("P 1"),
                        Make_Atoms({{"A", {0, 0, 0}}, {"B", {0, 0, 0}}, {"C", {0.5f, 0, 0}}}), &out);
  EXPECT_EQ(out.str().find("nan"), std::string::npos);
  int blocks = 0;
  for (const std::string& l : Lines(out.str())) blocks += l.rfind("     Atm-1", 0) == 0;
  // Around C: A and B at -2 and +2 along a; the pairs (A-, A+), (A-, B+),
  // (A+, B-), (B-, B+) are triangles, (A-, B-) and (A+, B+) coincide. Around
  // A and around B: the two images of C.
  EXPECT_EQ(blocks, 4 + 1 + 1);
}

TEST(DistanceListing, InversionBlockHalfLinesAndTheClosingBlank) {
  struct Case {
    const char* group;
    std::size_t lines;
  };
  for (const Case c : {Case{"P -3", 3}, Case{"P m -3 m", 12}}) {
    const Space_Group_Type g = Make_Group(c.group);
    ASSERT_EQ(g.Centric_Code, 2);
    const std::vector<std::string> block = detail::Inversion_Operator_Block(g);
    ASSERT_EQ(block.size(), c.lines) << c.group;
    for (const std::string& l : block) EXPECT_EQ(l.size(), 80u);
    const int h = g.Num_Reduced_Ops;
    // Operator h + 1 (even for h = 3) opens line 1 in columns 36-70.
    const std::string first = " => SYMM(" + TNVL_Format::I(h + 1, 2) + "): " + g.Sym_Op_Texts[h];
    if (h % 2 == 1) {
      EXPECT_EQ(block[0].substr(0, 35), std::string(35, ' '));
      EXPECT_EQ(block[0].substr(35, first.size()), first);
    } else {
      EXPECT_EQ(block[0].substr(0, first.size()), first);
    }
    if (c.lines < 12) {
      EXPECT_EQ(block.back(), std::string(80, ' '));
    }
  }
  std::ostringstream out;
  Calc_Distances_Angles(3.0f, 0.0f, Cubic(4.0f), Make_Group("P -3"), Make_Atoms({{"O", {0, 0, 0}}}), &out);
  const std::vector<std::string> lines = Lines(out.str());
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " => Symmetry operators combined with inversion centre:");
}

// An entry too long for its half line gets a line of its own.
TEST(DistanceListing, LongOperatorEntryOnItsOwnLine) {
  Space_Group_Type g = Make_Group("P -1");
  g.Sym_Op_Texts[1] = "-x+1/2,-y+1/2,-z+1/2+1/2";  // 24 characters: 38 with the prefix
  const std::vector<std::string> block = detail::Inversion_Operator_Block(g);
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[0], Pad(" => SYMM( 2): -x+1/2,-y+1/2,-z+1/2+1/2", 80));
  EXPECT_EQ(block[1], std::string(80, ' '));
}

// A text after a translation text keeps its column, or follows one blank
// after a translation text that reaches it.
TEST(DistanceListing, TextAfterALongTranslationIsNotOverwritten) {
  struct Case {
    std::string translation;
    int column;
  };
  for (const Case& c : {Case{"(-1,0,0)", 85}, Case{"(-1/2,1/2,-3/2)", 85}, Case{"(-1/2,-1/2,-3/2)", 87}}) {
    TNVL_Format::Record r;
    r.T(70) << TNVL_Text::fit(c.translation, 40);
    detail::Tab_After_Field(r, 85, 70, c.translation);
    r << "x,y,z";
    EXPECT_EQ(r.str().find("x,y,z"), static_cast<std::size_t>(c.column - 1)) << c.translation;
    EXPECT_NE(r.str().find(c.translation), std::string::npos);
  }
}

}  // namespace

// ---- listing by operators ---------------------------------------------------------

namespace {

std::vector<std::string> Neighbour_Lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text))
    if (l.size() > 40 && l[0] == ' ' && l[1] == ' ' && std::isdigit(static_cast<unsigned char>(l[4])) &&
        l.find(")-(") != std::string::npos)
      out.push_back(l);
  return out;
}

TEST(OperatorListing, HeadingAndNeighbourLine) {
  std::ostringstream out;
  Write_Distance_Listing(out, 4.1f, Cubic(4.0f), Make_Group("P 1"), Make_Atoms({{"Fe1abc", {0, 0, 0}}}));
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[3], "    Distances less than  4.1000  to atom: Fe1ab  0.0000  0.0000  0.0000");
  EXPECT_EQ(lines[9], " Orig. extr. p.equiv.           Distance     tx   ty   tz       x_ext   y_ext   z_ext");
  // Numbers 2-13, names 18-22 and 26-30, distance 33-42, translation from
  // 45, position 66-89.
  EXPECT_EQ(lines[12], Pad(" " "   1   1   1" "   (Fe1ab)-(Fe1ab):" "    4.0000" "  (-1,0,0)", 65) +
                           " -1.0000  0.0000  0.0000");
}

// The image two cells away is listed with its operator and translation;
// centric code 0 applies the inversion-combined operators without listing
// them; a centring vector shows in the translation text.
TEST(OperatorListing, OperatorsTranslationsAndCentring) {
  std::ostringstream out;
  Write_Distance_Listing(out, 1.5f, Cubic(4.0f), Make_Group("P -1"), Make_Atoms({{"O1", {0.9f, 0.9f, 0.9f}}}));
  std::vector<std::string> n = Neighbour_Lines(out.str());
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].substr(0, 13), "    1   1   2");
  EXPECT_NE(n[0].find("1.3856  (2,2,2)"), std::string::npos) << n[0];

  const Space_Group_Type code0 = Make_Group("P n n n:1");
  ASSERT_EQ(code0.Centric_Code, 0);
  out.str("");
  Write_Distance_Listing(out, 4.0f, Make_Cell({6, 7, 8}, {90, 90, 90}), code0, Make_Atoms({{"A", {0.1f, 0.1f, 0.1f}}}));
  EXPECT_EQ(out.str().find("inversion"), std::string::npos);
  bool inverted = false;
  for (const std::string& l : Neighbour_Lines(out.str())) inverted = inverted || std::stoi(l.substr(9, 4)) > 4;
  EXPECT_TRUE(inverted);

  out.str("");
  Write_Distance_Listing(out, 3.5f, Make_Cell({4, 4.5f, 6}, {90, 90, 90}), Make_Group("C 1 2/m 1"),
                         Make_Atoms({{"Na", {0, 0, 0}}}));
  n = Neighbour_Lines(out.str());
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(n[0].substr(9, 4), "   1");
  EXPECT_NE(n[0].find("(-1/2,-1/2,0)"), std::string::npos) << n[0];
}

// The operator block is made anew for each listing.
TEST(OperatorListing, EachListingHasItsOwnOperatorBlock) {
  std::ostringstream first, second;
  Write_Distance_Listing(first, 1.0f, Cubic(4.0f), Make_Group("P m -3 m"), Make_Atoms({}));
  Write_Distance_Listing(second, 1.0f, Cubic(4.0f), Make_Group("P 1 2/m 1"), Make_Atoms({}));
  EXPECT_EQ(Lines(first.str()).size(), 13u);
  const std::vector<std::string> lines = Lines(second.str());
  ASSERT_EQ(lines.size(), 3u);  // 2 reduced operators: 3 and 4 fill line 1
  EXPECT_EQ(lines[0], " => Symmetry operators combined with inversion centre:");
  EXPECT_EQ(lines[1].find(" => SYMM( 3)"), 0u);
  EXPECT_EQ(lines[1].find(" => SYMM( 4)"), 35u);
  EXPECT_EQ(lines[2], std::string(80, ' '));
}

}  // namespace
