// Generator texts: the check of their rotation part, and the first stage of
// the construction from generators (lattice from the pure translations,
// centre of symmetry from the inversions).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

struct Check_Case {
  std::string text;
  bool ok;
  std::string symbol;  // kind of rotation written for an initially blank text
  std::string message;
};

TEST(GeneratorCheck, NamesTheRotationAndChecksItsMatrix) {
  const std::string non_integer = "The matrix corresponding to a generator has non-integer values!";
  const std::string determinant =
      "The matrix corresponding to a generator has a determinant with absolute value different "
      "of 1.0";
  const std::vector<Check_Case> cases = {
      {"-y,x-y,z+1/3", true, "3 or 31/32  [undet. loc.]", ""},
      {"-x,-y,-z", true, "-1  [undet. loc.]", ""},
      {"x,y,-z", true, "m or g  [undet. loc.]", ""},
      {"x,y,z", true, "1  [undet. loc.]", ""},
      {"x+1/2,y+1/2,z", true, "1  [undet. loc.]", ""},  // translations are passed over
      {"1/2-x,y,z", true, "m or g  [undet. loc.]", ""},
      {"-x+y,-x,z+2/3", true, "3 or 31/32  [undet. loc.]", ""},
      {"y,-x,-z", true, "-4  [undet. loc.]", ""},
      {"x-y,x,z+1/6", true, "6 or 61,62,...  [undet. loc.]", ""},
      {"-y,x,z", true, "4 or 41,42...  [undet. loc.]", ""},
      {" -x , y+1/2 , -z ", true, "2 or 21  [undet. loc.]", ""},
      // A failure names the text and what is wrong with it.
      {"x/2,y,z", false, "1  [undet. loc.]",  // trace 2.5 rounds to 3
       non_integer + " \"x/2,y,z\" has a coefficient that is no whole number"},
      {"x,x,z", false, "  [undet. loc.]", determinant + ": \"x,x,z\" has a rotation of determinant 0"},
      {"x y z", false, "  [undet. loc.]", determinant + ": \"x y z\" has 1 part, not 3"},  // all in row 3
      {"x,y", false, "  [undet. loc.]", determinant + ": \"x,y\" has 2 parts, not 3"},
      {"garbage", false, "  [undet. loc.]", determinant + ": \"garbage\" has 1 part, not 3"},
      {"x,y,z,x", false, "  [undet. loc.]", determinant + ": \"x,y,z,x\" has 4 parts, not 3"},
      {"x,y,w", false, "  [undet. loc.]",
       determinant + ": \"x,y,w\" has an unreadable part 3"},
      {"x,y,2z", false, "  [undet. loc.]", determinant + ": \"x,y,2z\" has a rotation of determinant 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Set_Symmetry_Error("stale");
    bool ok = !c.ok;
    std::string symbol;
    Check_Generator_Text(c.text, ok, &symbol);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(symbol, c.symbol);
    EXPECT_EQ(Symmetry_Error_Flag, !c.ok);
    EXPECT_EQ(Symmetry_Error_Message, c.message);
  }
}

TEST(GeneratorCheck, UnnamedRotationKeepsTheGivenText) {
  bool ok = true;
  std::string symbol = "abc";
  Check_Generator_Text("x,y,0", ok, &symbol);
  EXPECT_FALSE(ok);
  EXPECT_EQ(symbol, "abc  [undet. loc.]");
  EXPECT_TRUE(Symmetry_Error_Flag);
  // The integer test comes first.
  Check_Generator_Text("x/2,x,z", ok);
  EXPECT_EQ(Symmetry_Error_Message,
            "The matrix corresponding to a generator has non-integer values! \"x/2,x,z\" has a "
            "coefficient that is no whole number");
  // A long text is named whole after a shorter head, or shortened with the
  // cut shown, so that the fault stays in the message, with room for the
  // " => " of a reader; a text is never named as "".
  const std::string text = "x,y," + std::string(60, 'z');
  Check_Generator_Text(text, ok);
  EXPECT_EQ(Symmetry_Error_Message, "A generator is no operator: \"" + text + "\" has a rotation of determinant 0");
  Check_Generator_Text("1000000000x,y,z", ok);
  EXPECT_EQ(Symmetry_Error_Message,
            "A generator is no operator: \"1000000000x,y,z\" has a rotation of determinant 1000000000");
  const std::string longer = "x,y," + std::string(200, 'z');
  Check_Generator_Text(longer, ok);
  EXPECT_LE(Symmetry_Error_Message.size(), Symmetry_Message_Length - 4);
  EXPECT_TRUE(Symmetry_Error_Message.starts_with("A generator is no operator: \"x,y,zzz")) << Symmetry_Error_Message;
  EXPECT_TRUE(Symmetry_Error_Message.ends_with("zz...\" has a rotation of determinant 0")) << Symmetry_Error_Message;
}

// Runs the first two stages on generator texts.
struct Built {
  int system = 0, centric = 0, lattice_index = 0, num_ops = 0, generators = 0, centring = -1;
  std::string lattice_symbol, letter;
  Vec3 centre{};
  std::vector<Vec3> vectors;
  std::vector<Sym_Oper_Type> ops;
};

Built build(const std::vector<std::string>& texts) {
  std::vector<Mat3i> r(Max_Work_Operators);
  std::vector<Vec3> t(Max_Work_Operators);
  for (std::size_t i = 0; i < texts.size(); ++i) Read_Operator_Text(texts[i], 1, r[i], t[i]);
  Built b;
  b.num_ops = static_cast<int>(texts.size());
  Reset_Symmetry_Error();
  Build_Group_From_Generators(b.system, b.centric, b.lattice_index, b.num_ops, r, t,
                              b.lattice_symbol, b.centre, b.generators, b.letter, &b.centring,
                              &b.vectors);
  for (int k = 0; k < b.num_ops; ++k) b.ops.push_back({r[k], t[k]});
  return b;
}

struct Reduction_Case {
  std::vector<std::string> generators;
  int lattice_index;
  std::string letter;
  int centring_vectors;
  int centric;
  Vec3 centre;
  int generators_left;
};

TEST(GeneratorReduction, TranslationsGiveTheLatticeAndInversionsTheCentre) {
  const std::vector<Reduction_Case> cases = {
      {{"x,y,z", "x+1/2,y+1/2,z", "-x,y,-z"}, 4, "C", 1, 1, {0, 0, 0}, 1},
      {{"x+1/2,y+1/2,z", "x+1/2,y,z+1/2", "-x,-y,z"}, 7, "F", 3, 1, {0, 0, 0}, 1},
      {{"x+2/3,y+1/3,z+1/3", "-y,x-y,z"}, 6, "R", 2, 1, {0, 0, 0}, 1},
      {{"x+1/2,y+1/2,z+1/2", "-x,-y,z"}, 5, "I", 1, 1, {0, 0, 0}, 1},
      // (-1/2, 1/2, 1/2) is no entry of the conventional table: explicit vectors.
      {{"x-1/2,y+1/2,z+1/2"}, 8, "I", 1, 1, {0, 0, 0}, 0},
      {{"x+2/3,y+1/3,z+1/3", "x+1/2,y+1/2,z+1/2"}, 8, "Z", 5, 1, {0, 0, 0}, 0},
      // A generator with the rotation of an earlier one is a pure translation.
      {{"-x,-y,z", "-x+1/2,-y+1/2,z"}, 4, "C", 1, 1, {0, 0, 0}, 1},
      // One with the opposite rotation is an inversion: (0, 0, 1) reduces to 0.
      {{"-x,y,-z+1/2", "x,-y,z+1/2"}, 1, "P", 0, 2, {0, 0, 0}, 1},
      {{"-y,x,z+1/4", "y,-x,-z+1/4"}, 1, "P", 0, 0, {0, 0, 0.25f}, 1},
      {{"-x,-y,z", "-x,-y,z"}, 1, "P", 0, 1, {0, 0, 0}, 1},
      // Translations of any size are taken modulo the lattice.
      {{"-x,-y,z+300000000", "-x,-y,z-300000000"}, 1, "P", 0, 1, {0, 0, 0}, 1},
      {{"-x,-y,z+300000000", "x,y,-z+300000000"}, 1, "P", 0, 2, {0, 0, 0}, 1},
      // The inversion at the origin wins over one a lattice translation away.
      {{"x+1/2,y+1/2,z", "-x,-y,-z", "-x+1/2,-y+1/2,-z"}, 4, "C", 1, 2, {0, 0, 0}, 0},
      {{"x+1/2,y+1/2,z", "-x+1/2,-y+1/2,-z", "-x,-y,-z"}, 4, "C", 1, 2, {0, 0, 0}, 0},
      {{"x,y,z"}, 1, "P", 0, 1, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generators[0] + " ... (" + std::to_string(c.generators.size()) + ")");
    const Built b = build(c.generators);
    EXPECT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_EQ(b.lattice_index, c.lattice_index);
    EXPECT_EQ(b.letter, c.letter);
    EXPECT_EQ(b.centring, c.centring_vectors);
    EXPECT_EQ(static_cast<int>(b.vectors.size()), c.centring_vectors);
    EXPECT_EQ(b.centric, c.centric);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(b.centre[i], c.centre[i]);
    EXPECT_EQ(b.generators, c.generators_left);
    // The lattice work data hold the lattice with all of its vectors.
    EXPECT_EQ(Work_Num_Lattice_Points, c.centring_vectors + 1);
  }
}

// Two centres of symmetry that no lattice translation joins imply a
// translation the lattice lacks: no group, in whatever order they come and
// however the inversions are given (an inversion, or a rotation with its
// opposite).
TEST(GeneratorReduction, TwoCentresOfSymmetryAreRefusedInEveryOrder) {
  struct Case {
    std::vector<std::string> generators;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-x,-y,-z", "-x+1/2,-y,-z"},
       " Error in generators: -x,-y,-z puts a centre of symmetry at (0,0,0), -x+1/2,-y,-z one at (1/4,0,0)"},
      {{"-x+1/2,-y,-z", "-x,-y,-z"},
       " Error in generators: -x+1/2,-y,-z puts a centre of symmetry at (1/4,0,0), -x,-y,-z one at (0,0,0)"},
  };
  for (const auto& c : cases) {
    build(c.generators);
    EXPECT_TRUE(Symmetry_Error_Flag);
    EXPECT_EQ(Symmetry_Error_Message, c.message);
  }
  // x,y,-z with -x+1/2,-y,z is an inversion at (1/4,0,0); with -x,-y,-z at
  // the origin, in any of the six orders.
  std::vector<std::string> gens = {"-x,-y,-z", "-x+1/2,-y,z", "x,y,-z"};
  do {
    SCOPED_TRACE(gens[0] + "; " + gens[1] + "; " + gens[2]);
    build(gens);
    EXPECT_TRUE(Symmetry_Error_Flag);
    EXPECT_TRUE(Symmetry_Error_Message.starts_with(" Error in generators: ")) << Symmetry_Error_Message;
    EXPECT_NE(Symmetry_Error_Message.find(" at (0,0,0)"), std::string::npos);
    EXPECT_NE(Symmetry_Error_Message.find(" at (1/4,0,0)"), std::string::npos);
  } while (std::next_permutation(gens.begin(), gens.end()));
}

TEST(GeneratorReduction, TheLatticeOfExplicitVectorsIsKept) {
  // (1/4, 1/4, 1/4) completes to three vectors that name no conventional
  // lattice: the group keeps all of them as lattice Z.
  const Built b = build({"x+1/4,y+1/4,z+1/4", "z,x,y"});
  EXPECT_EQ(b.lattice_index, 8);
  EXPECT_EQ(b.letter, "P");
  EXPECT_EQ(b.centring, 3);
  EXPECT_EQ(Work_Lattice_Letter, 'Z');
  EXPECT_EQ(Work_Num_Lattice_Points, 4);
  EXPECT_EQ(b.num_ops, 3);
  EXPECT_EQ(b.lattice_symbol, "hZ");  // one 3-fold axis: trigonal
}

TEST(GeneratorReduction, RefusesMoreTranslationsThanItHolds) {
  std::vector<std::string> texts;
  for (int k = 1; k <= 193; ++k)
    texts.push_back("x+" + std::to_string(k % 11 + 1) + "/12,y,z");
  const Built b = build(texts);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " More than 192 pure translations among the generators");
}

}  // namespace
