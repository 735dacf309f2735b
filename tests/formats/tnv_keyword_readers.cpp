// Single keyword lines of TNV files.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace IO = TNVL_IO_Formats;
using Formats_Test::Lines_Of;

namespace {

// Read_Cell_Line takes the line by reference and edits it, so one good line is checked for its
// values and for what is left of the text, then five bad ones for their messages.
TEST(TNVKeywords, CellLine) {
  std::string line = "Cell 5.1 5.2 5.3 90 91 92";
  std::array<float, 6> cell{};
  IO::Read_Cell_Line(line, cell);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(cell, (std::array<float, 6>{5.1f, 5.2f, 5.3f, 90, 91, 92}));
  // The keyword and the blank after it are cut off and the numbers stay in the string.
  EXPECT_EQ(line, "5.1 5.2 5.3 90 91 92");

  struct Case {
    const char* line;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{"Lattice 1 2 3 90 90 90", " Error reading the CELL keyword"},
                                         {"Cell 1 2 3 90 90", " Error reading the Cell Parameters"},
                                         {"Cell 1 2 3 90 90 90 90", " Error reading the Cell Parameters"},
                                         {"Cell 1(1) 2 3 90 90 90", " Error reading the Cell Parameters"},
                                         // The whole rest of the line is the six numbers.
                                         {"Cell 1 2 3 90 90 90 x", " Error reading the Cell Parameters"}}) {
    std::string l = c.line;
    // The sevens appear in none of the bad lines, so a 7 in the first place afterwards shows that
    // a failed read did not write its partial result there.
    std::array<float, 6> kept{7, 7, 7, 7, 7, 7};
    IO::Read_Cell_Line(l, kept);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.line;
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message) << c.line;
    EXPECT_EQ(kept[0], 7.0f) << c.line;
  }
}

// The two readers differ on deviations: the plain value reader refuses 5.431(2), while the one
// that fills a Cell_Type takes it and stores the 2 in units of the last decimal, 0.002.
TEST(TNVKeywords, CellValuesAndCell) {
  const auto lines = Lines_Of("Title a cell\ncell 5.431(2) 5.431 5.431 90 90 90\n");
  std::array<float, 6> values{};
  IO::Read_TNV_Cell_Values(lines, 1, 2, values);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " Bad Cell Parameters...");
  IO::Cell_Type cell;
  IO::Read_TNV_Cell(lines, 1, 2, cell);
  // The call before this one failed, so a clear flag also shows that the reader resets the error
  // state itself.
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_FLOAT_EQ(cell.Lengths_Std[0], 0.002f);

  IO::Read_TNV_Cell_Values(Lines_Of("Cell 4 5 6 90 90 120\n"), 1, 1, values);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(values[5], 120.0f);
  IO::Read_TNV_Cell_Values(Lines_Of("Cell 4 5 6 90 90 120 x\n"), 1, 1, values);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " Bad Cell Parameters...");
}

// A second wavelength without a ratio gives 0.5. A single wavelength is copied to l2 with ratio 0,
// a fourth number is passed over, and a block without a wave line yields 1.54056 for both.
TEST(TNVKeywords, WavelengthAndStlRange) {
  struct Case {
    std::string text;
    float l1, l2, ratio;
  };
  const std::vector<Case> cases = {{"Wave 1.2 1.3\n", 1.2f, 1.3f, 0.5f},
                                   {"wave 0.71\n", 0.71f, 0.71f, 0.0f},
                                   {"wave 1 2 0.3\n", 1.0f, 2.0f, 0.3f},
                                   {"wave 1 2 0.3 4\n", 1.0f, 2.0f, 0.3f},
                                   {"cell 1 1 1 90 90 90\n", 1.54056f, 1.54056f, 0.0f}};
  for (const Case& c : cases) {
    // The start values differ from every expected result, so an output the reader failed to set
    // would show.
    float l1 = 0, l2 = 0, ratio = 9;
    IO::Read_TNV_Wavelength(Lines_Of(c.text), 1, 1, l1, l2, ratio);
    EXPECT_EQ(l1, c.l1) << c.text;
    EXPECT_EQ(l2, c.l2) << c.text;
    EXPECT_EQ(ratio, c.ratio) << c.text;
  }
  float low = 9, high = 9;
  // Without an rngsl line the range is 0 to 1. A single number is the upper limit, as 0.5 gives 0
  // to 0.5, and two numbers are lower and upper.
  IO::Read_TNV_Stl_Range(Lines_Of("cell 1\n"), 1, 1, low, high);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 1.0f);
  IO::Read_TNV_Stl_Range(Lines_Of("RNGSL 0.5\n"), 1, 1, low, high);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 0.5f);
  IO::Read_TNV_Stl_Range(Lines_Of("rngsl 0.1 0.6\n"), 1, 1, low, high);
  EXPECT_EQ(low, 0.1f);
  EXPECT_EQ(high, 0.6f);
}

TEST(TNVKeywords, SpaceGroupSymbol) {
  const auto lines = Lines_Of("Spgr P 21/c\nSubg P -1\n");
  std::string symbol;
  IO::Read_TNV_Space_Group_Symbol(lines, 1, 2, symbol);
  EXPECT_EQ(symbol, "P 21/c");
  // The last argument selects the Subg line in place of the Spgr one.
  IO::Read_TNV_Space_Group_Symbol(lines, 1, 2, symbol, true);
  EXPECT_EQ(symbol, "P -1");
  IO::Read_TNV_Space_Group_Symbol(Lines_Of("SpaceGroup I 41/a m d\n"), 1, 1, symbol);
  EXPECT_EQ(symbol, "I 41/a m d");
  IO::Read_TNV_Space_Group_Symbol(Lines_Of("Shubnikov P 1\n"), 1, 1, symbol);
  EXPECT_EQ(symbol, "P 1");
  // The Subg line does not stand in for an spgr line without a symbol, and the failed read leaves
  // the caller's string alone.
  symbol = "kept";
  IO::Read_TNV_Space_Group_Symbol(Lines_Of("Subg P -1\nspgr\n"), 1, 2, symbol);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " Problems reading the Space Group symbol/number");
  EXPECT_EQ(symbol, "kept");
}

TEST(TNVKeywords, Transformation) {
  IO::Mat3 m{};
  IO::Vec3 o{};
  // The line behind "#" holds the identity, so reading it by mistake would give another matrix. Of
  // the twelve numbers the first nine fill the matrix row by row and the last three are the
  // origin.
  IO::Read_TNV_Transformation(Lines_Of("# trans 1 0 0 0 1 0 0 0 1 0 0 0\nTrans 0 1 0 -1 0 0 0 0 1 0.5 0 0\n"), 1, 2, m,
                              o);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(m, (IO::Mat3{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}));
  EXPECT_EQ(o, (IO::Vec3{0.5f, 0, 0}));

  // The same setting as a text: a' = b, b' = -a, c' = c.
  IO::Mat3 mt{};
  IO::Vec3 ot{};
  // Each new axis gives one row: b is 0 1 0 and -a is -1 0 0. The fraction 1/2 becomes 0.5, so the
  // result must equal the numeric form above exactly.
  IO::Read_TNV_Transformation(Lines_Of("trans b,-a,c;1/2,0,0\n"), 1, 1, mt, ot);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(mt, m);
  EXPECT_EQ(ot, o);

  IO::Read_TNV_Transformation(Lines_Of("trans\n"), 1, 1, m, o);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " Bad matrix/origin setting...");
  IO::Read_TNV_Transformation(Lines_Of("trans a,b;0,0,0\n"), 1, 1, m, o);
  // Two axes are too few. The text after the arrow is left open, so just the beginning of the
  // message is compared.
  EXPECT_TRUE(IO::IO_Formats_Error_Message.starts_with(" Bad matrix/origin setting in string: a,b;0,0,0 -> "))
      << IO::IO_Formats_Error_Message;
}

TEST(TNVKeywords, AtomPositions) {
  const auto lines = Lines_Of(
      "Cell 5 5 5 90 90 90\n"
      "ATOM Na1 Na+ 0 0 0\n"
      "U_ij 0.01 0.01 0.01 0 0 0\n"
      "  atom Cl1 Cl- 0.5(1) 0.5 0.5 1.0 # indented\n"
      "ATOM Fe1 MFE3 0.25 0.25 0.25 Moment: 1 2 3\n");
  IO::Point_List_Type points;  // no room: the list grows
  // Cell and U_ij lines inside the range are passed over, and the keyword counts in either case
  // and when indented. Deviations, comments and the words after the coordinates do not disturb the
  // position.
  IO::Read_TNV_Atoms(lines, 1, 5, points);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(points.Num_Points, 3);
  EXPECT_EQ(points.Name[0], "Na1");
  EXPECT_EQ(points.Name[1], "Cl1");
  EXPECT_EQ(points.Position[1], (IO::Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(points.Name[2], "Fe1");
  EXPECT_EQ(points.Code, (std::vector<int>{0, 0, 0}));

  // A bad line is reported, never dropped: the points before it stay.
  IO::Read_TNV_Atoms(Lines_Of("ATOM A1 O 0 0 0\nATOM B1 O 0 0\nATOM C1 O 1 1 1\n"), 1, 3, points);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "Error reading Coordinates of atom:B1");
  // The list held three points before this call. A count of 1 shows that each read starts afresh
  // and stops at B1, so C1 is not added.
  EXPECT_EQ(points.Num_Points, 1);

  // A block without ATOM lines leaves the error state as it was.
  IO::Read_TNV_Atoms(lines, 1, 1, points);
  // The range covers the Cell line alone. The flag is still the one B1 raised, while the points
  // are emptied all the same.
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(points.Num_Points, 0);
}

}  // namespace
