// Distances without symmetry over a cell of atoms: neighbours, distinct
// distances by label pairs, the listing with its neighbouring matrix, and
// the capacity of the cell record.
#include <gtest/gtest.h>

#include <sstream>

#include "geometry/geometry_calc.h"
#include "geometry_test_support.h"
#include "math/math_general.h"
#include "text/fixed_text.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;
using TNVL_Atom_TypeDef::Atoms_Cell_Type;

Atoms_Cell_Type Cell_Atoms(const std::vector<Site>& sites, float d) {
  Atoms_Cell_Type ac;
  TNVL_Atom_TypeDef::Allocate_Atoms_Cell(static_cast<int>(sites.size()), 1, d, ac);
  for (std::size_t k = 0; k < sites.size(); ++k) {
    ac.Labels[k] = sites[k].label;
    ac.Positions[k] = sites[k].x;
  }
  return ac;
}

TEST(P1Distances, NeighboursDistinctDistancesAndTheMatrix) {
  struct Case {
    const char* label;
    int distinct;
  };
  for (const Case& c : {Case{"O_1", 1}, Case{"O1", 6}}) {
    Atoms_Cell_Type ac = Cell_Atoms({{c.label, {0, 0, 0}}}, 4.5f);
    std::ostringstream out;
    P1_dist(4.5f, Cubic(4.0f), Make_Group("P 1"), ac, &out);
    EXPECT_FALSE(Geometry_Error_Flag);
    ASSERT_EQ(ac.Atom_Words[0], 6);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(ac.List_Words_1(k, 0), 1);
      EXPECT_EQ(ac.List_Words_2(k, 0), 4.0f);
    }
    EXPECT_EQ(ac.List_Vectors(0, 0), (Vec3{-1, 0, 0}));
    EXPECT_EQ(ac.Spare_Value, c.distinct) << c.label;
    EXPECT_EQ(ac.Pair_Words[0], 4.0f);
    const std::vector<std::string> lines = Lines(out.str());
    EXPECT_EQ(lines[9], " Orig. extr.                    Distance     tx   ty   tz       x_ext   y_ext   z_ext");
    // Numbers 2-9, names 14-19 and 23-28, distance 31-40, translation from
    // 43, position 62-85.
    EXPECT_EQ(lines[12], " " "   1   1" "   (" + TNVL_Text::fit(c.label, 6) + ")-(" + TNVL_Text::fit(c.label, 6) +
                             "):" "    4.0000" "  " + TNVL_Text::fit("(-1,0,0)", 19) + " -1.0000  0.0000  0.0000");
    const std::size_t end = lines.size();
    EXPECT_EQ(lines[end - 7], " Neighbouring matrix");
    EXPECT_EQ(lines[end - 4], "       1");
    EXPECT_EQ(lines[end - 2], "  1    6");
  }
}

TEST(P1Distances, CentringVectorsAndTheNeighbourLimit) {
  const float r = 4.0f / 1.1f;
  EXPECT_EQ(3 * TNVL_Math_General::nint(((0.74048f * r) * r) * r), 108);
  Atoms_Cell_Type ac = Cell_Atoms({{"Na", {0, 0, 0}}}, 3.5f);
  std::ostringstream out;
  P1_dist(3.5f, Make_Cell({4, 4.5f, 6}, {90, 90, 90}), Make_Group("C 1 2/m 1"), ac, &out);
  EXPECT_FALSE(Geometry_Error_Flag);
  EXPECT_NE(out.str().find("(-1/2,-1/2,0)"), std::string::npos);
  EXPECT_NE(out.str().find("(1/2,1/2,0)"), std::string::npos);
}

// A record sized for no distance holds one neighbour per atom here: the
// second is an error, and the counts give what was stored.
TEST(P1Distances, BeyondTheRecordsCapacity) {
  Atoms_Cell_Type ac = Cell_Atoms({{"A_1", {0, 0, 0}}}, 0.0f);
  ASSERT_EQ(ac.List_Length, 1);
  P1_dist(4.5f, Cubic(4.0f), Make_Group("P 1"), ac);
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(Geometry_Error_Message, "Too many connected atoms! in sub. P1_dist");
  EXPECT_EQ(ac.Atom_Words[0], 1);
  EXPECT_EQ(ac.Spare_Value, 1);
  Reset_Geometry_Error();
}

}  // namespace
