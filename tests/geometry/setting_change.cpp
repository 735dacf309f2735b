// Atom lists in a new setting: the doubled cell of the worked example, the
// two matrix conventions, lettered orbits beyond "z", labels, multiplicities
// and occupancies, small cells, the debugging listing and the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "geometry/geometry_calc.h"
#include "geometry_test_support.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;
using TNVL_Atom_TypeDef::Atom_Equiv_List_Type;
using TNVL_Atom_TypeDef::Atom_Equiv_Type;

// Each atom with the equivalent positions of its orbit in the group.
Atom_Equiv_List_Type Equivalents(const std::vector<Site>& sites, const Space_Group_Type& g,
                                 const std::string& symbol = "O") {
  Atom_Equiv_List_Type eqv;
  eqv.N_Atoms = static_cast<int>(sites.size());
  for (const Site& s : sites) {
    Atom_Equiv_Type a;
    std::vector<Vec3> orbit;
    TNVL_Crystallographic_Symmetry::Get_Orbit(s.x, g, a.Mult, orbit);
    a.Chem_Symbol = symbol;
    a.Positions = orbit;
    a.Labels.assign(orbit.size(), s.label);
    eqv.Atoms.push_back(a);
  }
  return eqv;
}

const Mat3 Doubled_A{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(ChangeSetting, DoubledCellSplitsTheSite) {
  const Space_Group_Type p1 = Make_Group("P 1");
  for (const char* kind : {"", "IT", "It"}) {
    Atom_List_Type atm;
    Reset_Geometry_Error();
    Change_Setting_SG(p1, Equivalents({{"O1", {0.2f, 0.3f, 0.4f}}}, p1), Doubled_A, {0, 0, 0}, atm,
                      *kind ? std::optional<std::string_view>(kind) : std::nullopt);
    EXPECT_FALSE(Geometry_Error_Flag);
    ASSERT_EQ(atm.N_Atoms, 2) << kind;
    EXPECT_EQ(atm.Atoms[0].Label, "O1");
    EXPECT_EQ(atm.Atoms[1].Label, "O1a");
    EXPECT_NEAR(atm.Atoms[0].Position[0], 0.1f, 1e-6f);
    EXPECT_NEAR(atm.Atoms[1].Position[0], 0.6f, 1e-6f);
    EXPECT_NEAR(atm.Atoms[1].Position[1], 0.3f, 1e-6f);
    for (const auto& a : atm.Atoms) {
      EXPECT_EQ(a.Mult, 1);
      EXPECT_EQ(a.Occ, 1.0f);
      EXPECT_EQ(a.Chem_Symbol, "O");
    }
  }
}

TEST(ChangeSetting, MatrixConventionsDiffer) {
  const Space_Group_Type p1 = Make_Group("P 1");
  const Mat3 sheared{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}};  // rows: a' = a + b
  Atom_List_Type rows, columns;
  Change_Setting_SG(p1, Equivalents({{"X", {0.3f, 0.2f, 0.1f}}}, p1), sheared, {0, 0, 0}, rows);
  Change_Setting_SG(p1, Equivalents({{"X", {0.3f, 0.2f, 0.1f}}}, p1), sheared, {0, 0, 0}, columns, "it");
  ASSERT_EQ(rows.N_Atoms, 1);
  ASSERT_EQ(columns.N_Atoms, 1);
  EXPECT_NEAR(rows.Atoms[0].Position[0], 0.3f, 1e-6f);   // x' = x, y' = y - x
  EXPECT_NEAR(rows.Atoms[0].Position[1], 0.9f, 1e-6f);
  EXPECT_NEAR(columns.Atoms[0].Position[0], 0.1f, 1e-6f);  // x' = x - y, y' = y
  EXPECT_NEAR(columns.Atoms[0].Position[1], 0.2f, 1e-6f);
}

// The identity in the same group: one atom per old atom, with the site
// multiplicity over the general one as Occ; labels lose their "_" part.
TEST(ChangeSetting, IdentityKeepsTheAtoms) {
  const Space_Group_Type g = Make_Group("P m -3 m");
  Atom_List_Type atm;
  const Mat3 id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Change_Setting_SG(g, Equivalents({{"Sr1_2", {0, 0, 0}}, {"O1", {0.5f, 0.5f, 0}}, {"_x", {0.1f, 0.2f, 0.3f}}}, g),
                    id, {0, 0, 0}, atm);
  ASSERT_EQ(atm.N_Atoms, 3);
  EXPECT_EQ(atm.Atoms[0].Label, "Sr1");
  EXPECT_EQ(atm.Atoms[0].Mult, 1);
  EXPECT_FLOAT_EQ(atm.Atoms[0].Occ, 1.0f / 48.0f);
  EXPECT_EQ(atm.Atoms[1].Mult, 3);
  EXPECT_FLOAT_EQ(atm.Atoms[1].Occ, 3.0f / 48.0f);
  EXPECT_EQ(atm.Atoms[2].Label, "");
  EXPECT_EQ(atm.Atoms[2].Mult, 48);
  EXPECT_EQ(atm.Atoms[2].Occ, 1.0f);
}

// Twenty-eight orbits of one site: after "z" the letters go on with "aa";
// a base of 20 characters is shortened to make room.
TEST(ChangeSetting, LettersBeyondZAndLongBases) {
  const Space_Group_Type p1 = Make_Group("P 1");
  const Mat3 long_a{{{28, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Atom_List_Type atm;
  Change_Setting_SG(p1, Equivalents({{"Fe1", {0.1f, 0, 0}}, {"Abcdefghijklmnopqrst", {0.2f, 0, 0}}}, p1),
                    long_a, {0, 0, 0}, atm);
  EXPECT_FALSE(Geometry_Error_Flag);
  ASSERT_EQ(atm.N_Atoms, 56);
  EXPECT_EQ(atm.Atoms[1].Label, "Fe1a");
  EXPECT_EQ(atm.Atoms[26].Label, "Fe1z");
  EXPECT_EQ(atm.Atoms[27].Label, "Fe1aa");
  EXPECT_EQ(atm.Atoms[28].Label, "Abcdefghijklmnopqrst");
  EXPECT_EQ(atm.Atoms[29].Label, "Abcdefghijklmnopqrsa");
  EXPECT_EQ(atm.Atoms[55].Label, "Abcdefghijklmnopqraa");
  // The repeats are found across the faces of the cell: a position a hair
  // below 1 is the one at 0.
  Change_Setting_SG(p1, Equivalents({{"Fe1", {0.9999999f, 0, 0}}}, p1), Doubled_A, {0, 0, 0}, atm);
  EXPECT_EQ(atm.N_Atoms, 2);
}

// A cell a quarter of the old one: the orbit's four positions fall on one
// point, all within the room of the work list.
TEST(ChangeSetting, SmallerCellStaysInItsRoom) {
  const Space_Group_Type p1 = Make_Group("P 1");
  Atom_Equiv_List_Type eqv;
  eqv.N_Atoms = 1;
  eqv.Atoms.push_back({4, "Na", {"Na1", "Na1", "Na1", "Na1"}, {{0.1f, 0, 0}, {0.35f, 0, 0}, {0.6f, 0, 0}, {0.85f, 0, 0}}});
  Atom_List_Type atm;
  Reset_Geometry_Error();
  Change_Setting_SG(p1, eqv, Mat3{{{0.25f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, atm);
  EXPECT_FALSE(Geometry_Error_Flag);
  ASSERT_EQ(atm.N_Atoms, 1);
  EXPECT_NEAR(atm.Atoms[0].Position[0], 0.4f, 1e-5f);
}

TEST(ChangeSetting, FailuresLeaveNoAtoms) {
  const Space_Group_Type p1 = Make_Group("P 1");
  Atom_List_Type atm = Make_Atoms({{"old", {0, 0, 0}}});
  Reset_Geometry_Error();
  Change_Setting_SG(p1, Equivalents({{"O1", {0.2f, 0.3f, 0.4f}}}, p1), Mat3{}, {0, 0, 0}, atm);
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(Geometry_Error_Message, "Inversion Matrix Failed on: Change_Setting_SG");
  EXPECT_EQ(atm.N_Atoms, 0);
  EXPECT_TRUE(atm.Atoms.empty());

  Atom_Equiv_List_Type none = Equivalents({{"O1", {0.2f, 0.3f, 0.4f}}}, p1);
  none.N_Atoms = 0;
  Reset_Geometry_Error();
  Change_Setting_SG(p1, none, Doubled_A, {0, 0, 0}, atm);
  EXPECT_EQ(Geometry_Error_Message, " Error allocating PL for        4 values");
  none.Atoms.clear();
  Change_Setting_SG(p1, none, Doubled_A, {0, 0, 0}, atm);
  EXPECT_EQ(Geometry_Error_Message, " Error allocating PL for        0 values");
  EXPECT_EQ(atm.N_Atoms, 0);
  Reset_Geometry_Error();
}

TEST(ChangeSetting, DebuggingListing) {
  const Space_Group_Type p1 = Make_Group("P 1");
  Atom_List_Type atm;
  Change_Setting_SG(p1, Equivalents({{"O1", {0.2f, 0.3f, 0.4f}}}, p1), Doubled_A, {0, 0, 0}, atm, std::nullopt, true);
  std::ifstream in("similar_debug.lis");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "  Debugging SIMILAR calculations  ");
  EXPECT_EQ(lines[1], "  ============================== ");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "   1  Atom: O1                   at (  0.2000  0.3000  0.4000) trasform to (  0.1000  0.3000  0.4000)");
  EXPECT_EQ(lines[4], "   2  Atom: O1                   at (  0.2000  0.3000  0.4000) trasform to (  0.6000  0.3000  0.4000)");
  std::remove("similar_debug.lis");
}

}  // namespace
