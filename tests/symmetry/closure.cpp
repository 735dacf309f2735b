// Closure of the generators: one operator per coset of the lattice and, in a
// centric group, one of each pair (W, -W), whatever the order of the
// generators and however the inversion arises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
using TNVL_Math::Vec3d;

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

// The operators of a group moved to the origin v, (R, t + v - R v), as
// texts: fractions of up to 48ths, other translations with six decimals.
std::vector<std::string> moved_texts(const Space_Group_Type& g, const Vec3d& v) {
  std::vector<std::string> texts;
  for (const Sym_Oper_Type& op : g.Sym_Ops) {
    Vec3 t{};
    for (int i = 0; i < 3; ++i) {
      double x = op.Translation[i] + v[i];
      for (int j = 0; j < 3; ++j) x -= op.Rotation[i][j] * v[j];
      t[i] = static_cast<float>(x - std::floor(x));
    }
    texts.push_back(Get_Operator_Text(op.Rotation, t));
  }
  return texts;
}

// True when every operator of `part` is one of `whole` modulo whole cells.
bool holds_all(const Space_Group_Type& whole, const Space_Group_Type& part, float tolerance) {
  for (const Sym_Oper_Type& p : part.Sym_Ops) {
    bool found = false;
    for (const Sym_Oper_Type& w : whole.Sym_Ops) found = found || Are_Same_Modulo_Cells(p, w, tolerance);
    if (!found) return false;
  }
  return true;
}

// Every tabulated setting from the generators of its Hall symbol (its parts,
// the pure translations of its centring and its inversion), in the order
// given and reversed: the closure gives all of its operators.
TEST(Closure, EveryTabulatedSettingClosesFromItsGenerators) {
  namespace Tables = TNVL_Space_Group_Tables;
  Space_Group_Type hall, built;
  for (int row = 1; row <= Tables::Setting_Table_Rows; ++row) {
    const std::string symbol(Tables::Get_Setting_Row(row).Hall_Symbol);
    SCOPED_TRACE(symbol);
    Set_SpaceGroup(symbol, hall, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    std::vector<std::string> gens;
    for (int k = 1; k <= hall.Num_Generators && k < hall.Num_Reduced_Ops; ++k) gens.push_back(hall.Sym_Op_Texts[k]);
    for (int k = 1; k < hall.Num_Lattice_Points; ++k)
      gens.push_back(Get_Operator_Text(TNVL_Math::Unit_Mat3i, hall.Centring_Vectors[k]));
    if (hall.Centric_Code != 1) gens.push_back(hall.Sym_Op_Texts[hall.Num_Reduced_Ops]);
    for (int order = 0; order < 2; ++order) {
      Set_SpaceGroup(" ", built, gens, static_cast<int>(gens.size()), "GEN");
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      EXPECT_TRUE(Is_Same_Space_Group(built, hall));
      std::reverse(gens.begin(), gens.end());
    }
  }
}

// Every tabulated setting with its origin moved by 1/7, 1/49 and 1/60 of a
// along a and by (1/7, 1/11, 1/13): its operators, shuffled, close to the
// moved group (no denominator is too large for the closure), and as listed
// they are a group (the check of Symm lists). Their texts write the
// fractions of up to 48ths and the shortest decimal of any other value, so
// the group built is the moved one within the tolerance of exact operators.
TEST(Closure, EverySettingAtOriginsOfAnyDenominator) {
  namespace Tables = TNVL_Space_Group_Tables;
  const std::vector<Vec3d> origins = {{1.0 / 7, 0, 0}, {1.0 / 49, 0, 0}, {1.0 / 60, 0, 0},
                                      {1.0 / 7, 1.0 / 11, 1.0 / 13}};
  std::mt19937 random(47);
  Space_Group_Type g, moved, built, listed;
  for (int row = 1; row <= Tables::Setting_Table_Rows; ++row) {
    Set_SpaceGroup(std::string(Tables::Get_Setting_Row(row).HM_Symbol), g);
    ASSERT_FALSE(Symmetry_Error_Flag) << row;
    for (const Vec3d& v : origins) {
      std::vector<std::string> texts = moved_texts(g, v);
      SCOPED_TRACE(std::string(Tables::Get_Setting_Row(row).HM_Symbol) + " at " + texts.back());
      Set_SpaceGroup(" ", listed, texts, static_cast<int>(texts.size()), "FIX");
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      std::shuffle(texts.begin(), texts.end(), random);
      Set_SpaceGroup(" ", built, texts, static_cast<int>(texts.size()), "GEN");
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      EXPECT_EQ(built.Multiplicity, g.Multiplicity);
      EXPECT_TRUE(holds_all(listed, built, Exact_Translation_Tolerance));
    }
  }
}

// Subsets of the operators of a setting, taken at random, with its
// centring translations, close to a subgroup of it: every operator built is
// one of the setting's. (Without the centring, two inversions of an A
// lattice are two centres of symmetry, which no group of P has.)
TEST(Closure, RandomOperatorSubsetsCloseToSubgroups) {
  namespace Tables = TNVL_Space_Group_Tables;
  std::mt19937 random(48);
  Space_Group_Type g, built;
  for (int row = 1; row <= Tables::Setting_Table_Rows; ++row) {
    Set_SpaceGroup(std::string(Tables::Get_Setting_Row(row).HM_Symbol), g);
    for (int trial = 0; trial < 3; ++trial) {
      std::vector<std::string> texts = g.Sym_Op_Texts;
      std::shuffle(texts.begin(), texts.end(), random);
      texts.resize(std::min<std::size_t>(texts.size(), 1 + trial));
      for (int k = 1; k < g.Num_Lattice_Points; ++k)
        texts.push_back(Get_Operator_Text(TNVL_Math::Unit_Mat3i, g.Centring_Vectors[k]));
      SCOPED_TRACE(std::string(Tables::Get_Setting_Row(row).HM_Symbol) + " from " + texts[0]);
      Set_SpaceGroup(" ", built, texts, static_cast<int>(texts.size()), "GEN");
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      EXPECT_EQ(g.Multiplicity % built.Multiplicity, 0);
      EXPECT_TRUE(holds_all(g, built, 1.0e-5f));
    }
  }
}

// A 4-fold screw of 1/48 is no operator of a lattice P: its fourth power is
// the translation (0, 0, 1/12). With that translation among the generators
// it closes, twelve lattice points of four rotations.
TEST(Closure, AScrewOf48thsClosesOnTheLatticeItImplies) {
  Space_Group_Type g;
  const std::vector<std::string> screw = {"-y,x,z+1/48"};
  Set_SpaceGroup(" ", g, screw, 1, "GEN");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " Error in generators: the product of -y,x,z+1/48 and y,-x,z+1/16 is x,y,z+1/12, a translation "
            "that is no lattice translation");
  const std::vector<std::string> with_lattice = {"-y,x,z+1/48", "x,y,z+1/12"};
  Set_SpaceGroup(" ", g, with_lattice, 2, "GEN");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.Num_Lattice_Points, 12);
  EXPECT_EQ(g.Multiplicity, 48);
  EXPECT_EQ(g.Sym_Op_Texts[1], "-y,x,z+1/48");
}

// The operators of their texts.
std::vector<Sym_Oper_Type> operators_of_texts(const std::vector<std::string>& texts) {
  std::vector<Sym_Oper_Type> out(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) Read_Operator_Text(texts[k], 1, out[k].Rotation, out[k].Translation);
  return out;
}

// The group check says why a list of operators is no group; a group in
// full, its translations held as written, passes.
TEST(GroupCheck, SaysWhyAListIsNoGroup) {
  const std::vector<Vec3> primitive = {Vec3{}};
  Group_Fault f;
  EXPECT_TRUE(Is_Operator_Group(operators_of_texts({"x,y,z", "-x+0.274,y,-z", "-x+0.274,-y,-z", "x,-y,z"}), primitive, 8.0e-4f, &f));
  // A product not listed: of the products not held, the one of the shortest texts.
  EXPECT_FALSE(Is_Operator_Group(operators_of_texts({"x,y,z", "-y+1/2,x+1/2,z+1/2", "-x,-y,z", "-x,-y,-z"}), primitive, 2.0e-5f, &f));
  EXPECT_EQ(f.kind, Group_Fault_Kind::Not_Held);
  EXPECT_EQ(Get_Operator_Text(f.first.Rotation, f.first.Translation), "-x,-y,z");
  EXPECT_EQ(Get_Operator_Text(f.second.Rotation, f.second.Translation), "-x,-y,-z");
  EXPECT_EQ(Get_Operator_Text(f.product.Rotation, f.product.Translation), "x,y,-z");
  // A rotation held with another translation than its product's.
  EXPECT_FALSE(Is_Operator_Group(operators_of_texts({"x,y,z", "-x+1/4,-y,z", "-x,-y,-z", "x+3/4,y,-z"}), primitive, 2.0e-5f, &f));
  EXPECT_EQ(f.kind, Group_Fault_Kind::Translation);
  // An operator twice, modulo whole cells.
  EXPECT_FALSE(Is_Operator_Group(operators_of_texts({"x,y,z", "-x,-y,z", "x,y,z+1"}), primitive, 2.0e-5f, &f));
  EXPECT_EQ(f.kind, Group_Fault_Kind::Repeated);
  // A pure translation that is not one of the lattice given.
  EXPECT_FALSE(Is_Operator_Group(operators_of_texts({"x,y,z", "x+1/2,y,z"}), primitive, 2.0e-5f, &f));
  EXPECT_EQ(f.kind, Group_Fault_Kind::Translation);
  const std::vector<Vec3> halved = {Vec3{}, Vec3{0.5f, 0.0f, 0.0f}};
  EXPECT_TRUE(Is_Operator_Group(operators_of_texts({"x,y,z", "x+1/2,y,z"}), halved, 2.0e-5f, &f));
  // Within the tolerance of decimals as written, not within that of exact fractions.
  const auto rounded = operators_of_texts({"x,y,z", "-y,x-y,z+0.3333", "-x+y,-x,z+0.6667"});
  EXPECT_TRUE(Is_Operator_Group(rounded, primitive, 8.0e-4f));
  EXPECT_FALSE(Is_Operator_Group(rounded, primitive, 2.0e-5f));
}

// The check closes the list from a few of its operators: an operator that
// is only a product of the others is checked as one, whatever its place in
// the list, and a group passes in any order.
TEST(GroupCheck, AProductOfTheOthersIsCheckedWhereverItIsListed) {
  const std::vector<Vec3> primitive = {Vec3{}};
  // P 1 21/c 1: the inversion is the product of the other two.
  const std::vector<std::vector<std::string>> groups = {
      {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"},
      {"x,y,z", "-x,-y,-z", "x,-y+1/2,z+1/2", "-x,y+1/2,-z+1/2"},
      {"x,-y+1/2,z+1/2", "-x,y+1/2,-z+1/2", "x,y,z", "-x,-y,-z"}};
  for (const auto& texts : groups) EXPECT_TRUE(Is_Operator_Group(operators_of_texts(texts), primitive, 2.0e-5f)) << texts[0];
  // The inversion moved by half a cell, listed first, between and last.
  const std::vector<std::vector<std::string>> moved = {
      {"x,y,z", "-x,-y,-z+1/2", "-x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2"},
      {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z+1/2", "x,-y+1/2,z+1/2"},
      {"x,y,z", "-x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2", "-x,-y,-z+1/2"}};
  for (const auto& texts : moved) {
    Group_Fault f;
    EXPECT_FALSE(Is_Operator_Group(operators_of_texts(texts), primitive, 2.0e-5f, &f)) << texts[1];
    EXPECT_EQ(f.kind, Group_Fault_Kind::Translation) << texts[1];
  }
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

// Translations written as fractions stay exact through the closure and the
// texts: x,y,z+1/10 with the 3-fold screw gives translations in 30ths, 1/30
// among them (not 0.033336), and its operators written and read back are
// the same group.
TEST(Closure, WrittenFractionsStayExactThroughTheClosureAndTheTexts) {
  Space_Group_Type g, back;
  const std::vector<std::string> generators = {"x,y,z+1/10", "-y,x-y,z+1/3"};
  Set_SpaceGroup(" ", g, generators, 2, "GEN");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  ASSERT_EQ(g.Multiplicity, 30);
  bool thirtieth = false;
  for (int k = 0; k < g.Multiplicity; ++k) {
    const double thirtieths = 30.0 * static_cast<double>(g.Sym_Ops[k].Translation[2]);
    EXPECT_NEAR(thirtieths, std::nearbyint(thirtieths), 30.0 * 1.0e-7) << g.Sym_Op_Texts[k];
    thirtieth = thirtieth || g.Sym_Op_Texts[k].ends_with("z+1/30");
  }
  EXPECT_TRUE(thirtieth);
  Set_SpaceGroup(" ", back, g.Sym_Op_Texts, g.Multiplicity, "FIX");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_TRUE(Is_Same_Space_Group(g, back));
  EXPECT_FLOAT_EQ(back.Operator_Tolerance, Exact_Translation_Tolerance);
}
