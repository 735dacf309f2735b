// Closure of the generators: one operator per coset of the lattice and, in a
// centric group, one of each pair (W, -W), whatever the order of the
// generators and however the inversion arises.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

struct Closed {
  int system = 0, centric = 0, lattice_index = 0, num_ops = 0, generators = 0;
  std::string lattice_symbol, letter;
  Vec3 centre{};
  std::vector<std::string> texts;  // the reduced operators as texts, in table order
};

Closed close(const std::vector<std::string>& generators) {
  std::vector<Mat3i> r(Max_Work_Operators);
  std::vector<Vec3> t(Max_Work_Operators);
  for (std::size_t i = 0; i < generators.size(); ++i) Read_Operator_Text(generators[i], 1, r[i], t[i]);
  Closed c;
  c.num_ops = static_cast<int>(generators.size());
  Reset_Symmetry_Error();
  Build_Group_From_Generators(c.system, c.centric, c.lattice_index, c.num_ops, r, t,
                              c.lattice_symbol, c.centre, c.generators, c.letter);
  for (int k = 0; k < c.num_ops; ++k) c.texts.push_back(Get_Operator_Text(r[k], t[k]));
  return c;
}

std::set<std::string> as_set(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

TEST(Closure, NoGeneratorLeavesTheIdentity) {
  const Closed c = close({"x,y,z"});
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(c.texts, std::vector<std::string>{"x,y,z"});
  EXPECT_EQ(c.system, 1);
  EXPECT_EQ(c.lattice_symbol, "aP");
}

TEST(Closure, FourFoldAndTwoFoldGive422) {
  const Closed c = close({"-y,x,z", "-x,y,-z"});
  EXPECT_FALSE(Symmetry_Error_Flag);
  // International Tables, general position of P 4 2 2 (No. 89).
  EXPECT_EQ(as_set(c.texts), (std::set<std::string>{"x,y,z", "-y,x,z", "-x,y,-z", "-x,-y,z",
                                                    "y,-x,z", "x,-y,-z", "y,x,-z", "-y,-x,-z"}));
  EXPECT_EQ(c.texts.size(), 8u);
  EXPECT_EQ(c.texts[0], "x,y,z");
  EXPECT_EQ(c.texts[1], "-y,x,z");
  EXPECT_EQ(c.texts[2], "-x,y,-z");
  EXPECT_EQ(c.centric, 1);
  EXPECT_EQ(c.system, 4);
  EXPECT_EQ(c.lattice_symbol, "tP");
}

TEST(Closure, PowersKeepTheirTranslationInTheCell) {
  const Closed c = close({"-y,x,z+1/4"});
  EXPECT_EQ(c.texts, (std::vector<std::string>{"x,y,z", "-y,x,z+1/4", "-x,-y,z+1/2", "y,-x,z+3/4"}));
}

// The running power keeps its own translation; the power that reduces to a
// pure centring translation is dropped and found again among the products.
TEST(Closure, BodyCentredFourFoldScrew) {
  const Closed c = close({"x+1/2,y+1/2,z+1/2", "-y,x+1/2,z+1/4"});
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(c.lattice_index, 5);
  EXPECT_EQ(c.texts,
            (std::vector<std::string>{"x,y,z", "-y,x+1/2,z+1/4", "y+1/2,-x,z+3/4", "-x,-y,z"}));
}

TEST(Closure, InversionFromThePowersOfARotoinversion) {
  const Closed c = close({"y,-x+y,-z"});
  EXPECT_EQ(c.num_ops, 3);
  EXPECT_EQ(c.centric, 2);
  EXPECT_EQ(c.texts, (std::vector<std::string>{"x,y,z", "y,-x+y,-z", "-x+y,-x,z"}));
  EXPECT_EQ(c.system, 5);
}

// The inversion that a product reveals: the four-fold and the mirror give
// 4/m, whose reduced operators hold one of each pair (W, -W).
TEST(Closure, InversionAsAProductKeepsOneOfEachPair) {
  for (const auto& gens : std::vector<std::vector<std::string>>{
           {"-y,x,z", "x,y,-z"}, {"x,y,-z", "-y,x,z"}, {"y,-x,-z", "x,y,-z"}}) {
    SCOPED_TRACE(gens[0]);
    const Closed c = close(gens);
    EXPECT_FALSE(Symmetry_Error_Flag);
    EXPECT_EQ(c.num_ops, 4);
    EXPECT_EQ(c.centric, 2);
    std::set<std::string> rotations;
    for (const auto& t : c.texts) rotations.insert(t);
    EXPECT_EQ(rotations.size(), 4u);
  }
  // Off the origin: the centre is half the inversion's translation.
  const Closed off = close({"-y,x,z", "x+1/2,y+1/2,-z"});
  EXPECT_EQ(off.centric, 0);
  EXPECT_FLOAT_EQ(off.centre[0], 0.25f);
  EXPECT_FLOAT_EQ(off.centre[1], 0.25f);
  EXPECT_FLOAT_EQ(off.centre[2], 0.0f);
  EXPECT_EQ(off.num_ops, 4);
}

// Minimal generator sets of centric groups, proper and improper mixed, in
// every order: the group built is the group of its Hall symbol.
TEST(Closure, GeneratorOrderDoesNotChangeTheGroup) {
  struct Case {
    std::string hall;
    std::vector<std::string> generators;
  };
  const std::vector<Case> cases = {
      {"-P 4 2", {"-x,y,z", "y,-x,-z", "x,y,-z"}},
      {"-P 4 2 3", {"-y,x,-z", "-z,-x,-y", "x,y,-z"}},
      {"-F 4 2 3", {"x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "-y,x,-z", "z,x,y", "-x,y,z"}},
      {"-P 6 2", {"-x+y,-x,-z", "-y,-x,z", "x,y,-z", "-x,-y,z"}},
      {"-I 4bd 2c 3",
       {"x+1/2,y+1/2,z+1/2", "-y+1/4,x+3/4,z+1/4", "z,x,y", "-x,y,z+1/2", "-x,-y,-z"}},
      {"-R 3 2\"", {"x+2/3,y+1/3,z+1/3", "y,-x+y,-z", "-y,-x,z"}},
  };
  Space_Group_Type reference, built;
  for (const auto& c : cases) {
    Set_SpaceGroup(c.hall, reference, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(Symmetry_Error_Flag) << c.hall;
    std::vector<std::string> gens = c.generators;
    std::sort(gens.begin(), gens.end());
    do {
      SCOPED_TRACE(c.hall + " from " + gens[0] + "; " + gens[1]);
      Set_SpaceGroup(" ", built, gens, static_cast<int>(gens.size()), "GEN");
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      EXPECT_EQ(built.Multiplicity, reference.Multiplicity);
      EXPECT_EQ(as_set(built.Sym_Op_Texts).size(), static_cast<std::size_t>(built.Multiplicity));
      EXPECT_TRUE(Is_Same_Space_Group(built, reference));
      EXPECT_EQ(built.Hall_Symbol, c.hall);
    } while (std::next_permutation(gens.begin(), gens.end()));
  }
}

// The square of the 4-fold is the 2-fold given, moved by (1/2, 1/2, 0): a
// translation the lattice P lacks. Refused at that product, which the
// message names.
TEST(Closure, GeneratorsImplyingMoreThanTheLatticeAreRefusedAtTheProduct) {
  const Closed c = close({"-y,x,z", "z,x,y", "-x+1/2,-y+1/2,z"});
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " Error in generators: the product of -y,x,z and -y,x,z is -x,-y,z, which is -x+1/2,-y+1/2,z "
            "moved by (1/2,1/2,0), no lattice translation");
  EXPECT_EQ(c.num_ops, 3);  // left as given
}

// The inversion given at the origin and one half a cell along z that the
// products imply: no group modulo the lattice P, refused rather than built
// with repeated operators.
TEST(Closure, InconsistentCentresAreRefused) {
  close({"-x,-y,-z", "-y,x,z", "x,y,-z+1/2"});
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " Error in generators: -x,-y,z and x,y,-z+1/2 put a centre of symmetry at (0,0,1/4), another "
            "than at (0,0,0)");
}

TEST(Closure, TooManyGeneratorsAreRefused) {
  // 24 generators with distinct rotations, none opposite to another.
  Space_Group_Type g;
  Set_SpaceGroup("F m -3 m", g);
  std::vector<std::string> texts;
  for (int k = 1; k < 24; ++k) texts.push_back(g.Sym_Op_Texts[k]);
  texts.push_back("x-y,x,z");  // a 48th rotation of no cubic group
  close(texts);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " Dimension of Table exceeded (I): the operators do not close into a group of at most 192 "
            "operators");
}

// Lattice Z: the closure reduces by the actual centring vectors.
TEST(Closure, ExplicitCentringVectors) {
  Space_Group_Type g;
  const std::vector<std::string> gens = {"z,x,y", "x+1/4,y+1/4,z+1/4"};
  Set_SpaceGroup(" ", g, gens, 2, "GEN");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.Lattice_Letter, "Z");
  EXPECT_EQ(g.Num_Lattice_Points, 4);
  EXPECT_EQ(g.Num_Reduced_Ops, 3);
  EXPECT_EQ(g.Multiplicity, 12);
  EXPECT_EQ(as_set(g.Sym_Op_Texts).size(), 12u);
  // The same group from the operators shuffled.
  std::vector<std::string> all = g.Sym_Op_Texts;
  std::mt19937 random(7);
  std::shuffle(all.begin(), all.end(), random);
  Space_Group_Type again;
  Set_SpaceGroup(" ", again, all, static_cast<int>(all.size()), "GEN");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_TRUE(Is_Same_Space_Group(g, again));
}

}  // namespace

// A rotation of coefficient 888 has determinant 1 but belongs to no finite
// group: its products grow until they are refused, before any overflows.
TEST(Closure, GrowingCoefficientsAreRefused) {
  const Closed c = close({"888x-z,x,-y", "-x,y,-z"});
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " Error in generators: their products grow without bound");
  EXPECT_EQ(c.num_ops, 2);  // left as given
}
