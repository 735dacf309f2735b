// Groups rebuilt in another setting from the operators that survive there.
#include <gtest/gtest.h>

#include <string>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

const Mat3 Unit_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(SimilarGroups, UnitMatrixGivesTheGroupBack) {
  for (const char* symbol : {"P 1 21/c 1", "P n m a", "P 42/m n m", "P 63/m m c", "F d -3 m", "I a -3 d",
                             "R -3 c", "C m c a"}) {
    SCOPED_TRACE(symbol);
    Space_Group_Type old_group, new_group;
    Set_SpaceGroup(symbol, old_group);
    similar_SG(Unit_Matrix, Vec3{}, old_group, new_group);
    EXPECT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_EQ(new_group.Group_Number, old_group.Group_Number);
    EXPECT_TRUE(Is_Same_Space_Group(new_group, old_group));
    EXPECT_EQ(new_group.Setting_Type, "a'=a, b'=b, c'=c  -> Origin: (0,0,0)");
  }
  // The cube with its origin moved to the body centre.
  Space_Group_Type pm3m, moved;
  Set_SpaceGroup("P m -3 m", pm3m);
  similar_SG(Unit_Matrix, Vec3{0.5f, 0.5f, 0.5f}, pm3m, moved);
  EXPECT_TRUE(Is_Same_Space_Group(moved, pm3m));
  EXPECT_EQ(moved.Group_Number, 221);
  EXPECT_EQ(moved.Setting_Type, "a'=a, b'=b, c'=c  -> Origin: (1/2,1/2,1/2)");
}

TEST(SimilarGroups, TranslationBoundsOfTheCrystalSystem) {
  // A translation component 1/4 is no monoclinic one: the 2-fold axis,
  // moved to (1/8,y,1/8) by the new origin, goes; the inversion, alone
  // among the generators (triclinic bounds), stays.
  Space_Group_Type p2m, result;
  Set_SpaceGroup("P 1 2/m 1", p2m);
  similar_SG(Unit_Matrix, Vec3{0.375f, 0, 0.375f}, p2m, result);
  EXPECT_EQ(result.Multiplicity, 2);
  EXPECT_EQ(result.Sym_Op_Texts[1], "-x+1/4,-y,-z+1/4");
  Space_Group_Type p4m;
  Set_SpaceGroup("P 4/m m m", p4m);
  similar_SG(Unit_Matrix, Vec3{0.375f, 0.375f, 0}, p4m, result);
  EXPECT_EQ(result.Multiplicity, 16);  // the whole group, at an origin no table lists
  // A bound compared within the tolerance: 0.2499999 is a quarter.
  similar_SG(Unit_Matrix, Vec3{0.37499994f, 0.375f, 0}, p4m, result);
  EXPECT_EQ(result.Multiplicity, 16);
}

TEST(SimilarGroups, GivenLatticeLetters) {
  Space_Group_Type pnma, result;
  Set_SpaceGroup("P n m a", pnma);
  similar_SG(Unit_Matrix, Vec3{}, pnma, result, std::nullopt, std::string_view("P"));
  EXPECT_EQ(result.Group_Number, 62);  // the identification replaces "From(Pnma) Lat:P"
  // "F" adds two face-centring texts; "f" adds none.
  Space_Group_Type fmmm;
  Set_SpaceGroup("F m m m", fmmm);
  similar_SG(Unit_Matrix, Vec3{}, fmmm, result, std::nullopt, std::string_view("F"));
  EXPECT_EQ(result.Lattice_Letter, "F");
  EXPECT_EQ(result.Multiplicity, 32);
  similar_SG(Unit_Matrix, Vec3{}, fmmm, result, std::nullopt, std::string_view("f"));
  EXPECT_EQ(result.Lattice_Letter, "P");
  EXPECT_EQ(result.Multiplicity, 8);
}

TEST(SimilarGroups, GeneratorScreening) {
  // The R centring text (2/3, 1/3, 1/3) is no monoclinic translation.
  Space_Group_Type p2m, result;
  Set_SpaceGroup("P 1 2/m 1", p2m);
  similar_SG(Unit_Matrix, Vec3{}, p2m, result, std::nullopt, std::string_view("R"));
  EXPECT_EQ(result.Lattice_Letter, "P");
  EXPECT_EQ(result.Multiplicity, 4);
  // One reduced operator and a primitive cell: no generator at all.
  Space_Group_Type p1;
  Set_SpaceGroup("P 1", p1);
  similar_SG(Unit_Matrix, Vec3{}, p1, result);
  EXPECT_EQ(result.Multiplicity, 1);
  EXPECT_EQ(result.Num_Generators, 0);
  EXPECT_EQ(result.Group_Number, 1);
}

TEST(SimilarGroups, CellChanges) {
  // C 1 2/m 1 in its primitive cell: the centring goes, and the 2-fold
  // axis, now along a'+b' ("-y,-x,-z"), does not keep the axes apart: only
  // the inversion is left.
  Space_Group_Type c2m, result;
  Set_SpaceGroup("C 1 2/m 1", c2m);
  const Mat3 primitive = {{{0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 1}}};
  similar_SG(primitive, Vec3{}, c2m, result);
  EXPECT_EQ(result.Lattice_Letter, "P");
  EXPECT_EQ(result.Multiplicity, 2);
  EXPECT_EQ(result.Group_Number, 2);
  // P 1 in a cell of determinant a rounding below 3: the 3 x 3 x 3 search
  // finds its centring vectors of no conventional lattice, and P stays.
  Space_Group_Type p1;
  Set_SpaceGroup("P 1", p1);
  const Mat3 tripled = {{{2.9999998f, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  similar_SG(tripled, Vec3{}, p1, result);
  EXPECT_EQ(result.Multiplicity, 1);
  EXPECT_FALSE(Symmetry_Error_Flag);
  // P m m m in the C cell of a doubled base: the new lattice is C; the
  // 2-fold axes along a and b turn into diagonals and go, 2z and -1 stay.
  Space_Group_Type pmmm;
  Set_SpaceGroup("P m m m", pmmm);
  const Mat3 doubling = {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
  similar_SG(doubling, Vec3{}, pmmm, result);
  EXPECT_EQ(result.Lattice_Letter, "C");
  EXPECT_EQ(result.Multiplicity, 8);
  EXPECT_EQ(result.Setting_Type, "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,0)");
}

TEST(SimilarGroups, SingularMatrix) {
  Space_Group_Type g, result;
  Set_SpaceGroup("P -1", g);
  Symmetry_Error_Message = "kept";
  const Mat3 singular = {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
  similar_SG(singular, Vec3{}, g, result);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, "Inversion Matrix Failed on: similar_SG");
  EXPECT_EQ(result.Multiplicity, 0);
}

}  // namespace
