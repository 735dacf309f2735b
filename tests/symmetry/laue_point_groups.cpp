// Laue classes and point groups: lookups and the derivation from operators.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

Space_Group_Type laue_group_of(const std::vector<const char*>& texts, int centric, bool hex = false) {
  Space_Group_Type g;
  for (const char* t : texts) {
    Sym_Oper_Type op;
    Read_Operator_Text(t, 1, op.Rotation, op.Translation);
    g.Sym_Ops.push_back(op);
  }
  g.Num_Reduced_Ops = static_cast<int>(texts.size());
  g.Centric_Code = centric;
  g.Hexagonal_Axes = hex;
  return g;
}

TEST(LaueClass, NumberLookups) {
  struct Case {
    const char* symbol;
    int laue;
    int point_group;
  };
  const Case cases[] = {
      {"m3m", 14, 39}, {"m-3m", 14, 39}, {" 4/mmm", 5, 18}, {"4/MMM", 0, 0},
      {"-3m1", 9, 23}, {"m3", 13, 36},   {"321", 0, 0},     {"-3m", 0, 23},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Get_Laue_Class_Number(c.symbol), c.laue) << c.symbol;
    EXPECT_EQ(Get_Point_Group_Number(c.symbol), c.point_group) << c.symbol;
  }
}

TEST(LaueClass, SymbolLookups) {
  std::string s = "keep";
  Get_Point_Group_Symbol(41, s);
  EXPECT_EQ(s, "m3m");
  Get_Point_Group_Symbol(42, s);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " Point Group Number Incorrect");
  EXPECT_EQ(s, "m3m");
  Get_Laue_Class_Symbol(16, s);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(s, "m3m");
  Get_Laue_Class_Symbol(17, s);
  EXPECT_EQ(Symmetry_Error_Message, " Laue Number Incorrect");
  EXPECT_EQ(s, "m3m");
}

TEST(LaueClass, DerivationErrors) {
  std::string laue = "x", pg = "x";
  Get_Laue_And_Point_Group(Space_Group_Type{}, laue, pg);
  EXPECT_EQ(Symmetry_Error_Message, " No symmetry operators are given");
  EXPECT_EQ(laue, "");
  Space_Group_Type g = laue_group_of({"x,y,z", "-y,x,z"}, 1);
  g.Sym_Ops[1].Rotation[2][2] = 2;  // determinant 2
  Get_Laue_And_Point_Group(g, laue, pg);
  EXPECT_EQ(Symmetry_Error_Message, " Rotation Not Determined");
  EXPECT_EQ(pg, "");
}

TEST(LaueClass, DerivedFromOperatorsInAnyOrder) {
  struct Case {
    std::vector<const char*> ops;
    int centric;
    bool hex;
    const char* point_group;
    const char* laue;
  };
  const Case cases[] = {
      {{"x,y,z", "-x,-y,z"}, 1, false, "2", "2/m"},
      {{"x,y,z", "-x,-y,z"}, 2, false, "2/m", "2/m"},
      {{"x,y,z", "x,y,-z"}, 1, false, "m", "2/m"},
      {{"x,y,z", "-x,y,z", "x,-y,z", "-x,-y,z"}, 1, false, "mm2", "mmm"},
      {{"x,y,z", "x,-y,-z", "-x,y,z", "x,y,-z"}, 1, false, "2mm", "mmm"},
      {{"x,y,z", "x,-y,z", "-x,y,-z", "x,y,-z"}, 1, false, "m2m", "mmm"},
      // P 3 1 2 and P 3 2 1, the first 2-fold not the one the tables list first.
      {{"x,y,z", "x,x-y,-z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z"}, 1, true, "312", "-31m"},
      {{"x,y,z", "-x,-x+y,-z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z"}, 1, true, "32", "-3m1"},
      // P 3 1 m and P 3 m 1.
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-x+y,z", "y,x,z", "x-y,-y,z"}, 1, true, "31m", "-31m"},
      {{"x,y,z", "x,x-y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,z", "-x+y,y,z"}, 1, true, "3m", "-3m1"},
      // Centric trigonal sets without mirrors: P -3 m 1 and P -3 1 m as
      // their 2-folds give them.
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, 2, true, "-3m", "-3m1"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x,x-y,-z", "-y,-x,-z", "-x+y,y,-z"}, 2, true, "-31m", "-31m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-x+y,z", "y,x,z", "x-y,-y,z"}, 0, true, "-31m", "-31m"},
      // Rhombohedral axes.
      {{"x,y,z", "z,x,y", "y,z,x"}, 1, false, "3", "-3 R"},
      {{"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-x,-z,-y", "-z,-y,-x"}, 2, false, "-3m", "-3m R"},
      // P -4 m 2 with x,-y,z before -x,y,z; P -4 2 m.
      {{"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "x,-y,z", "-x,y,z", "y,x,-z", "-y,-x,-z"}, 1, false, "-4m2", "4/mmm"},
      {{"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "-x,y,-z", "x,-y,-z", "-y,-x,z", "y,x,z"}, 1, false, "-42m", "4/mmm"},
      {{"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,y,-z", "x,-y,-z", "y,x,-z", "-y,-x,-z"}, 1, false, "422", "4/mmm"},
      // P -6 2 m and P -6 m 2, 2-folds listed in another order.
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x,y,-z", "-y,x-y,-z", "-x+y,-x,-z", "-x,-x+y,-z",
        "y,x,-z", "x-y,-y,-z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"},
       1, true, "-62m", "6/mmm"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x,y,-z", "-y,x-y,-z", "-x+y,-x,-z", "x,x-y,-z",
        "-y,-x,-z", "-x+y,y,-z", "-y,-x,z", "-x+y,y,z", "x,x-y,z"},
       1, true, "-6m2", "6/mmm"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> ops = c.ops;
    for (int order = 0; order < 2; ++order) {
      std::string laue, pg;
      Get_Laue_And_Point_Group(laue_group_of(ops, c.centric, c.hex), laue, pg);
      EXPECT_FALSE(Symmetry_Error_Flag) << c.point_group << ": " << Symmetry_Error_Message;
      EXPECT_EQ(pg, c.point_group) << c.ops[1] << " order " << order;
      EXPECT_EQ(laue, c.laue) << c.point_group << " order " << order;
      std::reverse(ops.begin() + 1, ops.end());
    }
  }
}

TEST(LaueClass, NonReferenceRotationsAreNoError) {
  // A 2-fold along [1 1 0] of a monoclinic group in an unusual frame.
  std::string laue, pg;
  Get_Laue_And_Point_Group(laue_group_of({"x,y,z", "-x,-y,-x+z"}, 1), laue, pg);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(pg, "2");
}

// Every tabulated setting: the classes derived from the operators of its Hall
// symbol, in table order and reversed, are those the setting table gives.
// C -4 b 2 and F -4 d 2 are the exceptions: their cells turn the axes of
// P -4 b 2 and I -4 2 d by 45 degrees, so the derivation names the class in
// the orientation of the cell (-42m and -4m2), the table that of the group.
TEST(LaueClass, DerivationAgreesWithTheSettingTable) {
  TNVL_Space_Group_Tables::Set_Setting_Table();
  std::array<Mat3i, 24> rot;
  std::array<Vec3, 24> tra;
  for (const auto& row : TNVL_Space_Group_Tables::Setting_Table) {
    int system, centric, lattice, nops, ngen;
    std::string symbol;
    Vec3 centre;
    Interpret_Hall_Symbol(system, centric, lattice, nops, rot, tra, symbol, centre, ngen,
                          row.Hall_Symbol);
    ASSERT_FALSE(Symmetry_Error_Flag) << row.Hall_Symbol;
    Space_Group_Type g;
    for (int k = 0; k < nops; ++k) g.Sym_Ops.push_back({rot[k], tra[k]});
    g.Num_Reduced_Ops = nops;
    g.Centric_Code = centric;
    for (int k = 1; k < nops; ++k)
      for (int c = 0; c < 2; ++c)
        if (std::abs(rot[k][0][c]) + std::abs(rot[k][1][c]) + std::abs(rot[k][2][c]) >= 2)
          g.Hexagonal_Axes = true;
    const bool turned = row.HM_Symbol == "C -4 B 2" || row.HM_Symbol == "F -4 D 2";
    for (int pass = 0; pass < 2; ++pass) {
      std::string laue, pg;
      Get_Laue_And_Point_Group(g, laue, pg);
      EXPECT_EQ(Get_Point_Group_Number(pg), turned ? 33 - row.Point_Group_Number
                                                   : row.Point_Group_Number)
          << row.HM_Symbol << " " << pg;
      EXPECT_EQ(Get_Laue_Class_Number(laue), row.Laue_Number) << row.HM_Symbol << " " << laue;
      std::reverse(g.Sym_Ops.begin() + 1, g.Sym_Ops.end());
    }
  }
}

}  // namespace
