// The Hall symbol of a group given by its reduced operators, and the
// tabulated setting it names (International Tables for Crystallography,
// Vol. B, Table A1.4.2.7 for the symbols).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

Space_Group_Type group_of(const std::vector<std::string>& reduced, const std::string& lattice,
                          int centric, Vec3 centre = {0, 0, 0}) {
  TNVL_Space_Group_Tables::Set_Setting_Table();
  Space_Group_Type g;
  for (const auto& text : reduced) {
    Sym_Oper_Type op;
    Read_Operator_Text(text, 1, op.Rotation, op.Translation);
    g.Sym_Ops.push_back(op);
  }
  g.Num_Reduced_Ops = static_cast<int>(reduced.size());
  g.Multiplicity = g.Num_Reduced_Ops;
  g.Lattice_Letter = lattice;
  g.Centric_Code = centric;
  g.Centre_Of_Symmetry = centre;
  Reset_Symmetry_Error();
  return g;
}

struct Case {
  std::vector<std::string> reduced;
  std::string lattice;
  int centric;
  Vec3 centre;
  std::string hall;  // the derived text, 40 characters in the Part, here trimmed
  int number;        // 0: no tabulated setting
  std::string hm;
};

TEST(DeriveHallSymbol, SymbolsAndSettings) {
  const std::vector<Case> cases = {
      {{"x,y,z"}, "P", 1, {0, 0, 0}, " P 1", 1, "P 1"},
      {{"x,y,z"}, "P", 2, {0, 0, 0}, "-P 1", 2, "P -1"},
      {{"x,y,z"}, "P", 0, {0.25f, 0.25f, 0.25f}, " P 1 -1n", 0, "Unknown"},
      {{"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}, "P", 1, {0, 0, 0}, " P 2 2", 16, "P 2 2 2"},
      {{"-x,y,-z", "x,y,z", "-x,-y,z", "x,-y,-z"}, "P", 1, {0, 0, 0}, " P 2 2", 16, "P 2 2 2"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, "P", 1,
       {0, 0, 0}, " P 3 2", 149, "P 3 1 2"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, "P", 1,
       {0, 0, 0}, " P 3 2\"", 150, "P 3 2 1"},
      // Screw axes along z.
      {{"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}, "P", 1, {0, 0, 0}, " P 31", 144, "P 31"},
      {{"x,y,z", "-y,x-y,z+2/3", "-x+y,-x,z+1/3"}, "P", 1, {0, 0, 0}, " P 32", 145, "P 32"},
      {{"x,y,z", "x-y,x,z+1/6", "-y,x-y,z+1/3", "-x,-y,z+1/2", "-x+y,-x,z+2/3", "y,-x+y,z+5/6"},
       "P", 1, {0, 0, 0}, " P 61", 169, "P 61"},
      {{"x,y,z", "x-y,x,z+1/2", "-y,x-y,z", "-x,-y,z+1/2", "-x+y,-x,z", "y,-x+y,z+1/2"}, "P", 1,
       {0, 0, 0}, " P 6c", 173, "P 63"},
      {{"x,y,z", "x-y,x,z+5/6", "-y,x-y,z+2/3", "-x,-y,z+1/2", "-x+y,-x,z+1/3", "y,-x+y,z+1/6"},
       "P", 1, {0, 0, 0}, " P 65", 170, "P 65"},
      {{"x,y,z", "-y,x,z+1/4", "-x,-y,z+1/2", "y,-x,z+3/4"}, "P", 1, {0, 0, 0}, " P 4w", 76, "P 41"},
      {{"x,y,z", "-y,x,z+1/2", "-x,-y,z", "y,-x,z+1/2"}, "P", 1, {0, 0, 0}, " P 4c", 77, "P 42"},
      {{"x,y,z", "-y,x,z+3/4", "-x,-y,z+1/2", "y,-x,z+1/4"}, "P", 1, {0, 0, 0}, " P 4cw", 78,
       "P 43"},
      {{"x,y,z", "-x,-y,z+1/2"}, "P", 1, {0, 0, 0}, " P 2c", 4, "P 1 1 21"},
      // The centring removes the translation of the 2-fold.
      {{"x,y,z", "-x+1/2,y+1/2,-z"}, "C", 1, {0, 0, 0}, " C 2y", 5, "C 1 2 1"},
      // A centric group given with the mirror in place of its 2-fold.
      {{"x,y,z", "x,y,-z"}, "P", 2, {0, 0, 0}, "-P 2", 10, "P 1 1 2/M"},
      // A symbol of two rows takes the first: P 1 2 1, not P 2.
      {{"x,y,z", "-x,y,-z"}, "P", 1, {0, 0, 0}, " P 2y", 3, "P 1 2 1"},
      // Acentric groups keep all of their improper parts.
      {{"x,y,z", "x,y,-z", "-x,y,z", "-x,y,-z"}, "P", 1, {0, 0, 0}, " P -2 -2", 25, "P M 2 M"},
      // A translation of 1/12 has no letter.
      {{"x,y,z", "-x+1/12,-y,z"}, "P", 1, {0, 0, 0}, " P 2", 3, "P 1 1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hall);
    Space_Group_Type g = group_of(c.reduced, c.lattice, c.centric, c.centre);
    std::string hall;
    Derive_Hall_Symbol(g, &hall);
    EXPECT_FALSE(Symmetry_Error_Flag);
    EXPECT_EQ(hall, c.hall);
    EXPECT_EQ(g.Group_Number, c.number);
    EXPECT_EQ(g.HM_Symbol, c.hm);
    if (c.number == 0) {
      EXPECT_EQ(g.Setting_Choice, "Gen.");
      EXPECT_EQ(g.Setting_Type, "Non-standard Setting");
    } else {
      EXPECT_EQ(g.Setting_Type, "Tabulated Setting");
    }
  }
}

TEST(DeriveHallSymbol, TabulatedFieldsOfAMatch) {
  Space_Group_Type g = group_of({"x,y,z", "-x,y+1/2,-z+1/2"}, "P", 2);
  Identify_Tabulated_Setting(g);
  EXPECT_EQ(g.Group_Number, 14);
  EXPECT_EQ(g.Hall_Symbol, "-P 2ybc");
  EXPECT_EQ(g.HM_Symbol, "P 1 21/C 1");
  EXPECT_EQ(g.Laue_Class, "2/m");
  EXPECT_EQ(g.Point_Group, "2/m");
  EXPECT_EQ(g.Setting_Choice, "b1");
  EXPECT_FLOAT_EQ(g.Asym_Unit[1][1], 0.25f);  // y from 0 to 1/4
}

// A match is refused when the number of reduced operators is not the one of
// its part of the table: " P 2" with four operators.
TEST(DeriveHallSymbol, OperatorCountMustFitTheTable) {
  Space_Group_Type g = group_of({"x,y,z", "-x,-y,z", "x,y,z", "x,y,z"}, "P", 1);
  std::string hall;
  Derive_Hall_Symbol(g, &hall);
  EXPECT_EQ(hall, " P 2");
  EXPECT_EQ(g.HM_Symbol, "Unknown");
}

// The settings whose Hall symbol has an origin shift are found by their
// operators.
TEST(DeriveHallSymbol, SettingWithAnOriginShiftFoundByItsOperators) {
  Space_Group_Type g;
  Set_SpaceGroup("P 61 2 (0 0 -1)", g, std::nullopt, std::nullopt, "HAL");
  ASSERT_FALSE(Symmetry_Error_Flag);
  Space_Group_Type h = group_of({}, "P", 1);
  h.Sym_Ops.assign(g.Sym_Ops.begin(), g.Sym_Ops.begin() + g.Num_Reduced_Ops);
  h.Num_Reduced_Ops = g.Num_Reduced_Ops;
  std::string hall;
  Derive_Hall_Symbol(h, &hall);
  EXPECT_EQ(h.Group_Number, 178);
  EXPECT_EQ(h.Hall_Symbol, "P 61 2 (0 0 -1)");
  EXPECT_EQ(hall, " P 61 2 (0 0 -1)");
}

TEST(DeriveHallSymbol, EverySettingFoundByItsOperators) {
  // The search by operators passes over the rows whose point group has
  // another order: every row's point group must then have as many rotations
  // as the group of its Hall symbol, and every setting whose operators are
  // given in its own order, without its symbols, is found as a setting of
  // its group again.
  namespace Tables = TNVL_Space_Group_Tables;
  constexpr int orders[39] = {1, 2, 2, 2, 4, 4, 4, 4, 4, 8, 4, 4, 8, 8, 8, 8, 8, 16, 3, 6,
                              6, 6, 12, 6, 6, 12, 6, 6, 12, 12, 12, 12, 12, 24, 12, 24, 24, 24, 48};
  Tables::Set_Setting_Table();
  for (int r = 1; r <= Tables::Setting_Table_Rows; ++r) {
    const auto& e = Tables::Setting_Table[r - 1];
    Space_Group_Type g;
    Set_SpaceGroup(e.Hall_Symbol, g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(Symmetry_Error_Flag) << e.Hall_Symbol;
    EXPECT_EQ(g.Multiplicity / g.Num_Lattice_Points, orders[e.Point_Group_Number - 1]) << r;
    Space_Group_Type h = g;
    h.Group_Number = 0;
    h.Hall_Symbol.clear();
    h.HM_Symbol.clear();
    Derive_Hall_Symbol(h);
    Reset_Symmetry_Error();
    EXPECT_EQ(h.Group_Number, e.Number)
        << r << " " << e.Hall_Symbol << " -> " << h.Hall_Symbol;
  }
}

TEST(DeriveHallSymbol, FiveGeneratorPartsAreAnError) {
  // An inversion off the origin and four recorded rotations.
  Space_Group_Type g = group_of({"x,y,z", "-y,x-y,z", "z,x,y", "-x,-y,z", "x,-y,-z"}, "P", 0,
                                {0.25f, 0, 0});
  const Space_Group_Type before = g;
  std::string hall = "kept";
  Derive_Hall_Symbol(g, &hall);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " Error in generators");
  EXPECT_EQ(hall, "kept");
  EXPECT_EQ(g.HM_Symbol, before.HM_Symbol);
}

}  // namespace
