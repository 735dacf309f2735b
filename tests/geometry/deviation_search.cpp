// The neighbour search with standard deviations: its table (operators,
// deviations, whole-number translations), names, overflow, the frame of
// the cell derivatives and the layout of its listing.
#include <gtest/gtest.h>

#include <sstream>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_outputs.h"
#include "geometry_test_support.h"
#include "text/fixed_text.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

// With an edge of 4 and a limit of 4.1 only the six nearest images qualify; the next shell lies at
// 4 times the root of 2, or 5.66. In P m -3 m many operators carry the origin to the same image,
// yet the count must stay 6, each image entered once and under operator 1.
TEST(DistancesStd, CubeWithOperatorsAndZeroDeviations) {
  // The translations run in lexicographic order, the first index slowest. Slot s is compared with
  // entry s, so the order of the table is tested as well as its contents.
  const std::vector<Vec3> order = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  for (const char* group : {"P 1", "P m -3 m"}) {
    Calc_Distances_Angles_Std(4.1f, 0.0f, Cubic(4.0f), Make_Group(group), Make_Atoms({{"X", {0, 0, 0}}}));
    EXPECT_FALSE(Geometry_Error_Flag);
    ASSERT_EQ(Coord_Count[0], 6) << group;
    for (int s = 0; s < 6; ++s) {
      EXPECT_EQ(Coord_Atom(s, 0), 1);
      EXPECT_EQ(Coord_Sym_Op(s, 0), 1);
      EXPECT_EQ(Coord_Dist(s, 0), 4.0f);
      EXPECT_EQ(Coord_Dist_Sigma(s, 0), 0.0f);
      EXPECT_EQ(Coord_Trans(s, 0), order[static_cast<std::size_t>(s)]);
    }
  }
}

// The choice of Cartesian frame must not change a distance or its deviation. The first pass checks
// one bond against a direct calculation and saves the table; the three later passes are compared
// with that table.
TEST(DistancesStd, DeviationsOfTheTableAndTheFrameOfTheCell) {
  const Vec3 l{5.3f, 6.1f, 7.4f}, a{70.0f, 75.0f, 65.0f}, sl{0.002f, 0.003f, 0.001f}, sa{0.02f, 0.03f, 0.01f};
  Atom_List_Type atoms = Make_Atoms({{"Si1", {0.41f, 0.03f, 0.22f}}, {"O1", {0.94f, 0.22f, 0.80f}}});
  atoms.Atoms[0].Position_Std = {0.0004f, 0.0003f, 0.0002f};
  atoms.Atoms[1].Position_Std = {0.001f, 0.0008f, 0.0005f};
  const Space_Group_Type g = Make_Group("P -1");
  std::vector<std::vector<Coordination_Slot>> first;
  for (const char* frame : {"CA", "AC", "BC", "CB"}) {
    Cell_Type cell;
    TNVL_Crystal_Metrics::Set_Cell(l, a, cell, frame, &sl, &sa);
    Calc_Distances_Angles_Std(3.5f, 0.0f, cell, g, atoms);
    ASSERT_FALSE(Geometry_Error_Flag);
    if (first.empty()) {
      // The copy is needed because the next search writes to the same table.
      first = Coordination_Table;
      // The deviation of the first bond as Get_Distance_Std gives it.
      TNVL_Crystal_Metrics::Cell_Derivatives d{};
      // The frame named here must be that of the cell in hand. This branch runs only on the first
      // pass, so it has to match the first entry of the frame list.
      TNVL_Crystal_Metrics::Get_Deriv_Orth_Cell(cell, d, "CA");
      float dist = 0, sd = 0;
      // The table numbers atoms and operators from 1, hence the two subtractions. The neighbour is
      // rebuilt as the operator applied to the listed atom plus the whole-number translation. Its
      // deviations are passed on unchanged below, which is enough in P -1, where an operator can
      // only change signs.
      const Vec3 x1 = TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(g.Sym_Ops[static_cast<std::size_t>(Coord_Sym_Op(0, 0) - 1)],
                                                                     atoms.Atoms[static_cast<std::size_t>(Coord_Atom(0, 0) - 1)].Position);
      const Vec3 t = Coord_Trans(0, 0);
      Get_Distance_Std(cell, d, atoms.Atoms[0].Position, {x1[0] + t[0], x1[1] + t[1], x1[2] + t[2]},
                       atoms.Atoms[0].Position_Std,
                       atoms.Atoms[static_cast<std::size_t>(Coord_Atom(0, 0) - 1)].Position_Std, dist, sd);
      EXPECT_EQ(Coord_Dist_Sigma(0, 0), sd);
      EXPECT_GT(sd, 0.0f);
      continue;
    }
    ASSERT_EQ(Coordination_Table.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      // A count that differs ends the test here, before slots are read that may not exist.
      ASSERT_EQ(Coord_Count[i], static_cast<int>(first[i].size())) << frame;
      for (std::size_t s = 0; s < first[i].size(); ++s) {
        EXPECT_EQ(Coordination_Table[i][s].Atom, first[i][s].Atom);
        EXPECT_EQ(Coordination_Table[i][s].Sym_Op, first[i][s].Sym_Op);
        // Atoms and operators must agree exactly, slot by slot, but the four frames round
        // differently in single precision, so distances and deviations get a small tolerance.
        EXPECT_NEAR(Coordination_Table[i][s].Dist, first[i][s].Dist, 2e-5f) << frame;
        EXPECT_NEAR(Coordination_Table[i][s].Dist_Sigma, first[i][s].Dist_Sigma, 1e-6f) << frame;
      }
    }
  }
}

// An edge of 0.5 and a limit of 1.0 give 6 neighbours at 0.5, 12 at 0.707 and 8 at 0.866, already
// 26 and more than the 15 slots of an atom.
TEST(DistancesStd, NeighbourBeyondTheSlotsStopsTheSearch) {
  Calc_Distances_Angles_Std(1.0f, 0.0f, Cubic(0.5f), Make_Group("P 1"), Make_Atoms({{"Fe12345", {0, 0, 0}}}));
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(Geometry_Error_Message, " => Too many distances around atom: Fe1234");
  // The slots filled before the stop stay counted. Slot indices start at 0, so index 15 is one
  // past the last slot and reads as atom 0, meaning none.
  EXPECT_EQ(Coord_Count[0], 15);
  EXPECT_EQ(Coord_Atom(15, 0), 0);
}

// Names are centred in six characters. The odd blank goes after a name of one or three characters
// but before one of five; longer labels are cut and an empty one becomes six blanks.
TEST(DistancesStd, SixCharacterNames) {
  struct Case {
    const char* label;
    const char* name;
  };
  for (const Case& c : {Case{"O", "  O   "}, Case{"Fe1", " Fe1  "}, Case{"Ti001", " Ti001"}, Case{"Oxygen", "Oxygen"},
                        Case{"Titanium", "Titani"}, Case{"", "      "}})
    EXPECT_EQ(detail::Name_6(c.label), c.name) << c.label;
}

TEST(DistancesStd, ListingLines) {
  std::ostringstream out;
  Atom_List_Type atoms = Make_Atoms({{"Fe1", {0, 0, 0}}});
  // The deviation lies along x only: 0.001 of an edge of 4 is 0.004. Both ends of the bond carry
  // it, so the bond to (-1,0,0) gets 0.004 times the root of 2, about 0.0057, printed as 4.000(6).
  atoms.Atoms[0].Position_Std = {0.001f, 0, 0};
  Calc_Distances_Angles_Std(4.1f, 4.05f, Cubic(4.0f), Make_Group("P 1"), atoms, &out);
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines[3], "    Distances less than  4.1000  to atom:  Fe1    0.0000  0.0000  0.0000");
  // Numbers, names in 17-22 and 26-31, the distance text in 34-45, the
  // position from 46, the translation from 72 and the operator from 85, the
  // translation field's blanks to column 111.
  std::string want = " " "   1   1   1" "  ( Fe1  )-( Fe1  ):" + TNVL_Text::fit(" 4.000(6)", 12) +
                     " -1.0000  0.0000  0.0000" "  " + TNVL_Text::fit("(-1,0,0)", 13) + TNVL_Text::fit("x,y,z", 27);
  EXPECT_EQ(lines[12].substr(0, 45), want.substr(0, 45)) << lines[12];
  EXPECT_EQ(lines[12].substr(45), want.substr(45));
  // The fields add up as 1 + 12 + 20 + 12 + 24 + 2 + 13 + 27 = 111, so trailing blanks must not be
  // trimmed.
  EXPECT_EQ(lines[12].size(), 111u);
  // The first angle block: a right angle at the centre, 45 at each neighbour.
  std::size_t k = 0;
  while (k < lines.size() && lines[k].rfind("     Atm-1", 0) != 0) ++k;
  ASSERT_LT(k + 4, lines.size());
  EXPECT_EQ(lines[k].substr(0, 37), "     Atm-1   Atm-2   Atm-3           ");
  EXPECT_EQ(lines[k].size(), 37u + 63u);
  EXPECT_EQ(lines[k + 1].substr(0, 31), "    ( Fe1  )-( Fe1  )-( Fe1  ):");
  EXPECT_NE(lines[k + 1].find(" 90.0"), std::string::npos);
  EXPECT_EQ(lines[k + 1].size(), 31u + 12u);
  // Three angle lines follow the heading, then the line with the positions of the two outer atoms,
  // the first being the neighbour at -1 along a.
  EXPECT_EQ(lines[k + 4].substr(0, 22), "         ( Fe1  ) : -1");
}

}  // namespace
