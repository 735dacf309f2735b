// The cell against the metric of a group: the tolerance of 1 % in a length
// and 1 degree in an angle on either side of its edge, the message that
// names the cell and the group, and the axes a rhombohedral group named
// without them takes from the cell.
#include <gtest/gtest.h>

#include <string>

#include "cell/crystal_metrics.h"
#include "symmetry/space_group_construction.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
using TNVL_Crystal_Metrics::Cell_Type;

Cell_Type Cell(float a, float b, float c, float alpha, float beta, float gamma) {
  Cell_Type cell;
  TNVL_Crystal_Metrics::Set_Cell({a, b, c}, {alpha, beta, gamma}, cell);
  return cell;
}

Space_Group_Type Group(const std::string& symbol) {
  Space_Group_Type group;
  Set_SpaceGroup(symbol, group);
  EXPECT_FALSE(Symmetry_Error_Flag) << symbol;
  return group;
}

}  // namespace

// Edges worked by hand. A cubic cell with c = (1 + e) a is compared with the
// mean metric, whose edge is a sqrt((2 + (1 + e)^2) / 3): c lies 0.93 % from
// it for e = 1.4 %, 1.06 % for e = 1.6 %. A 2-fold axis along b maps alpha
// to 180 - alpha, so the mean has alpha = 90: 0.9 degrees off is kept,
// 1.1 degrees refused; the same for gamma against the 120 of a 6-fold axis.
TEST(GroupMetric, OnePercentInALengthAndOneDegreeInAnAngle) {
  struct Case {
    const char* symbol;
    Cell_Type cell;
    bool kept;
  };
  const Case cases[] = {
      {"P m -3 m", Cell(4, 4, 4, 90, 90, 90), true},
      {"P m -3 m", Cell(4, 4, 4.056f, 90, 90, 90), true},
      {"P m -3 m", Cell(4, 4, 4.064f, 90, 90, 90), false},
      {"F d -3 m", Cell(8, 8.2f, 8, 90, 90, 90), false},
      {"P 4/m m m", Cell(4, 4, 9, 90, 90, 90), true},
      {"P 4/m m m", Cell(4, 4.1f, 9, 90, 90, 90), false},
      {"P 1 2/m 1", Cell(5, 6, 7, 90.9f, 100, 90), true},
      {"P 1 2/m 1", Cell(5, 6, 7, 91.1f, 100, 90), false},
      {"P 1 1 2/m", Cell(5, 6, 7, 90, 89.1f, 100), true},
      {"P 1 1 2/m", Cell(5, 6, 7, 90, 88.9f, 100), false},
      {"P 63/m m c", Cell(3, 3, 5, 90, 90, 120.9f), true},
      {"P 63/m m c", Cell(3, 3, 5, 90, 90, 121.1f), false},
      {"P 63/m m c", Cell(3, 3, 5, 90, 90, 90), false},
      {"R -3 m:R", Cell(5, 5, 5, 33, 33, 33), true},
      {"R -3 m:R", Cell(5, 5, 5, 33, 33, 35), false},
      {"R -3 m", Cell(5, 5, 5, 33, 33, 33), false},
      {"P -1", Cell(5, 6, 7, 70, 80, 100), true},
      {"P m m m", Cell(5, 6, 7, 90, 90, 90), true},
  };
  for (const Case& c : cases) {
    const Space_Group_Type group = Group(c.symbol);
    EXPECT_EQ(Cell_Has_Group_Metric(c.cell, group), c.kept)
        << c.symbol << " on " << c.cell.Lengths[0] << " " << c.cell.Lengths[1] << " " << c.cell.Lengths[2] << " "
        << c.cell.Angles[0] << " " << c.cell.Angles[1] << " " << c.cell.Angles[2];
  }
  EXPECT_TRUE(Cell_Has_Group_Metric(Cell(5, 6, 7, 90, 90, 90), Space_Group_Type{}));
}

// The message names the six parameters and the group: its Hermann-Mauguin
// symbol, or the operators it was built from. A cell that fits clears the
// error state.
TEST(GroupMetric, TheCheckNamesTheCellAndTheGroup) {
  Check_Cell_Metric(Cell(5.43f, 5.43f, 6.1f, 90, 90, 90), Group("F d -3 m"));
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            "Error! The cell 5.4300 5.4300 6.1000 90.000 90.000 90.000 does not have the metric of F d -3 m");

  const std::vector<std::string> operators = {"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"};
  Space_Group_Type fixed;
  Set_SpaceGroup(" ", fixed, operators, 4, "FIX");
  Check_Cell_Metric(Cell(4, 4.2f, 3, 90, 90, 90), fixed);
  EXPECT_EQ(Symmetry_Error_Message,
            "Error! The cell 4.0000 4.2000 3.0000 90.000 90.000 90.000 does not have the metric of its symmetry "
            "operators");

  Check_Cell_Metric(Cell(4, 4, 3, 90, 90, 90), fixed);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_TRUE(Symmetry_Error_Message.empty());
}

// Each of the seven rhombohedral groups, by its symbol or its number, on
// hexagonal and on rhombohedral axes of a cell.
TEST(SetSpaceGroupOnCell, TheCellChoosesTheAxesOfEachRhombohedralGroup) {
  const Cell_Type hexagonal = Cell(5, 5, 13, 90, 90, 120);
  const Cell_Type rhombohedral = Cell(5.5f, 5.5f, 5.5f, 55, 55, 55);
  struct Case {
    const char* symbol;
    const char* number;
  };
  const Case cases[] = {{"R 3", "146"},   {"R -3", "148"},   {"R 3 2", "155"}, {"R 3 m", "160"},
                        {"R 3 c", "161"}, {"R -3 m", "166"}, {"R -3 c", "167"}};
  for (const Case& c : cases) {
    for (const char* text : {c.symbol, c.number}) {
      Space_Group_Type group;
      Set_SpaceGroup_On_Cell(text, hexagonal, group);
      EXPECT_FALSE(Symmetry_Error_Flag) << text;
      EXPECT_EQ(group.HM_Symbol, c.symbol) << text;
      EXPECT_EQ(group.Multiplicity, Group(c.symbol).Multiplicity) << text;

      Set_SpaceGroup_On_Cell(text, rhombohedral, group);
      EXPECT_FALSE(Symmetry_Error_Flag) << text;
      EXPECT_EQ(group.HM_Symbol, std::string(c.symbol) + ":R") << text;
      EXPECT_EQ(group.Multiplicity * 3, Group(c.symbol).Multiplicity) << text;
      EXPECT_TRUE(Cell_Has_Group_Metric(rhombohedral, group)) << text;
    }
  }
}

// A text that names the axes keeps them whatever the cell (the metric check
// then judges it); other groups are built as Set_SpaceGroup builds them; a
// rhombohedral cell takes rhombohedral axes whatever its angle, a cube
// included (the rhombohedral rotations keep its metric); a cell neither
// hexagonal nor rhombohedral is refused.
TEST(SetSpaceGroupOnCell, NamedAxesOtherGroupsAndOtherCells) {
  const Cell_Type rhombohedral = Cell(5.5f, 5.5f, 5.5f, 55, 55, 55);
  struct Case {
    const char* text;
    std::optional<std::string_view> written;
    Cell_Type cell;
    const char* symbol;  // blank: refused
  };
  const Case cases[] = {
      {"R -3 m:R", std::nullopt, Cell(5, 5, 13, 90, 90, 120), "R -3 m:R"},
      {"R -3 m:H", std::nullopt, rhombohedral, "R -3 m"},
      {"166:H", std::nullopt, rhombohedral, "R -3 m"},
      {"R -3 m", "R -3 m H", rhombohedral, "R -3 m"},  // the mark a cleaned text has lost
      {"R -3 m", "R -3 m:H", rhombohedral, "R -3 m"},
      {"-R 3 2\"", std::nullopt, rhombohedral, "R -3 m"},  // a Hall symbol names its axes
      {"R-3m", std::nullopt, rhombohedral, "R -3 m:R"},
      {"R -3 m", "R -3 m (No. 166)", rhombohedral, "R -3 m:R"},
      {"P 3", std::nullopt, rhombohedral, "P 3"},
      {"R -3 m", std::nullopt, Cell(4, 4, 4, 91.5f, 91.5f, 91.5f), "R -3 m:R"},
      {"R -3 m", std::nullopt, Cell(4, 4, 4, 90.5f, 90.5f, 90.5f), "R -3 m:R"},
      {"R -3 m", std::nullopt, Cell(4, 4, 4, 90, 90, 90), "R -3 m:R"},
      {"R 3 m", std::nullopt, Cell(4.0036f, 4.0036f, 4.0036f, 89.839f, 89.839f, 89.839f), "R 3 m:R"},
      {"R -3 m", std::nullopt, Cell(4, 4.03f, 3.97f, 89.5f, 90, 90.5f), "R -3 m:R"},  // within 1 % and 1 degree
      {"R -3 m", std::nullopt, Cell(4, 4, 4, 90, 90, 92), ""},
      {"R -3 m", std::nullopt, Cell(4, 4, 4.1f, 90, 90, 90), ""},
      {"R 3 c", std::nullopt, Cell(5, 5, 13, 90, 90, 90), ""},
      {"167", std::nullopt, Cell(5, 5.2f, 5, 55, 55, 55), ""},
  };
  for (const Case& c : cases) {
    Space_Group_Type group;
    Set_SpaceGroup_On_Cell(c.text, c.cell, group, std::nullopt, c.written);
    const bool refused = *c.symbol == '\0';
    EXPECT_EQ(Symmetry_Error_Flag, refused) << c.text;
    if (!refused) {
      EXPECT_EQ(group.HM_Symbol, c.symbol) << c.text;
    }
  }
  Space_Group_Type group;
  Set_SpaceGroup_On_Cell("160", Cell(5, 5.1f, 14, 90, 90, 90), group, "ITC");
  EXPECT_EQ(Symmetry_Error_Message,
            "Error! The cell 5.0000 5.1000 14.0000 90.000 90.000 90.000 has neither the rhombohedral nor the "
            "hexagonal metric of R 3 m");
}
