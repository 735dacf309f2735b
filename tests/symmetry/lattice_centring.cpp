// Lattice centring, lattice letters of centring vectors, and the lattice type
// and crystal system of operator lists.
#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

// Checks how lattices are set from letters and vectors, how vectors are turned back into letters,
// and how the lattice type and crystal system are found from lists of operators. The setters and
// the lattice-type routines leave their lattice in the shared Work_ variables, which the tests
// read directly, so such a check must follow its call before another lattice is built. Operator
// lists are written as coordinate texts and converted by ops_of. Many cases fix what is left
// behind after an error, since callers see those values too.
constexpr float T3 = 1.0f / 3.0f;
// Vectors are compared exactly with EXPECT_EQ, so the thirds are computed in float; a rounded
// decimal such as 0.6667f would not compare equal.
constexpr float T23 = 2.0f / 3.0f;

TEST(LatticeCentring, SetFromLetter) {
  Set_Lattice_Translations("f");
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(Work_Lattice_Letter, 'F');
  EXPECT_EQ(Work_Lattice_Index, 7);
  // The number of points includes the origin: F has three centring vectors, at places 1 to 3, and
  // 4 points.
  EXPECT_EQ(Work_Num_Lattice_Points, 4);
  EXPECT_EQ(Work_Lattice_Vectors[1], (Vec3{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(Work_Lattice_Vectors[2], (Vec3{0.5f, 0.0f, 0.5f}));
  EXPECT_EQ(Work_Lattice_Vectors[3], (Vec3{0.0f, 0.5f, 0.5f}));
  // A leading minus sign, as in a centric symbol, and leading blanks are skipped before the letter
  // is taken.
  Set_Lattice_From_Letter("-I");
  EXPECT_EQ(Work_Lattice_Letter, 'I');
  Set_Lattice_From_Letter("  R");
  EXPECT_EQ(Work_Lattice_Index, 6);
  EXPECT_EQ(Work_Lattice_Vectors[2], (Vec3{T3, T23, T23}));
  Set_Lattice_From_Letter("cF");  // the first character is taken, in either case
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(Work_Lattice_Letter, 'C');
}

TEST(LatticeCentring, SetErrors) {
  // Gives the index a known value, 4, so that the failed call after it can be seen to leave it
  // alone.
  Set_Lattice_From_Letter("C");
  Set_Lattice_From_Letter("Q");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, "Wrong Lattice Symbol Q");
  // A refused letter leaves a mixed state: the letter is the new Q, the index is still that of C,
  // and the number of points is back to 1. The error flag has to be tested before any of them is
  // used.
  EXPECT_EQ(Work_Lattice_Letter, 'Q');
  EXPECT_EQ(Work_Lattice_Index, 4);  // kept
  EXPECT_EQ(Work_Num_Lattice_Points, 1);
  Set_Lattice_Translations("Z");
  EXPECT_EQ(Symmetry_Error_Message, "Unconventional Lattice Symbol Z needs centring vectors");
  const std::vector<Vec3> v = {{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}};
  Set_Lattice_From_Letter("Z");
  EXPECT_EQ(Symmetry_Error_Message, "Unconventional Lattice Symbol Z needs centring vectors");
  // With the origin, 192 vectors would make 193 lattice points; 191 vectors give 192, the largest
  // number accepted.
  const std::vector<Vec3> many(192);
  Set_Lattice_Translations("Z", 192, many);
  EXPECT_TRUE(Symmetry_Error_Flag);  // at most 191 centring vectors
  Set_Lattice_Translations("Z", 3, v);  // more than given
  EXPECT_TRUE(Symmetry_Error_Flag);
  // A letter outside the conventional ones is stored as Z when vectors come with it. The vectors
  // are taken as given: 1/4 + 1/2 = 3/4 along the diagonal is not added, so there are 2 + 1 = 3
  // points.
  Set_Lattice_Translations("x", 2, v);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(Work_Lattice_Letter, 'Z');
  EXPECT_EQ(Work_Lattice_Index, 8);
  EXPECT_EQ(Work_Num_Lattice_Points, 3);
}

TEST(LatticeCentring, LatticeTranslations) {
  struct Case {
    Vec3 v;
    const char* letter;
    bool expected;
  };
  const Case cases[] = {
      {{2, -1, 0}, "P", true},       {{2, -1, 0}, " ", true},       {{0.5f, 0.5f, 0}, "C", true},
      {{0.5f, 0.5f, 0}, "c", true},  {{0.5f, 0.5f, 0}, "F", true},  {{0.5f, 0.5f, 0}, "A", false},
      {{0.5f, 0.5f, 0}, "P", false}, {{T3, T23, T23}, "R", true},   {{T23, T3, T3}, "r", true},
      {{-0.5f, 1.5f, 0.5f}, "I", true}, {{0.5f, 0.5f, 0}, "C  ", true}, {{0.5f, 0, 0}, "F", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Is_Lattice_Translation(c.v, c.letter), c.expected) << c.letter << c.v[0];
}

TEST(LatticeCentring, ExplicitLatticeZ) {
  const std::vector<Vec3> quarter = {{0.25f, 0.25f, 0.25f}};
  Set_Lattice_Translations("Z", 1, quarter);
  EXPECT_TRUE(Is_Lattice_Translation({1.25f, 0.25f, 2.25f}, "Z"));
  // Case matters here, unlike for "c" and "r": a small "z" does not look at the explicit vectors
  // and accepts only whole cells.
  EXPECT_FALSE(Is_Lattice_Translation({1.25f, 0.25f, 2.25f}, "z"));
  EXPECT_TRUE(Is_Lattice_Translation({1.0f, 0.0f, 2.0f}, "z"));
  // The group's own vectors, not the last lattice built.
  const std::vector<Vec3> group = {{0, 0, 0}, {0.5f, 0.0f, 0.0f}};
  Set_Lattice_From_Letter("P");
  // The working lattice is now P, so this can only be true through the list passed in: (1/2, 1, 0)
  // less a whole cell is its second vector. The same question without the list, two lines on, is
  // answered with false.
  EXPECT_TRUE(Is_Lattice_Translation({0.5f, 1.0f, 0.0f}, "Z", group));
  EXPECT_FALSE(Is_Lattice_Translation({0.25f, 0.25f, 0.25f}, "Z", group));
  EXPECT_FALSE(Is_Lattice_Translation({0.5f, 1.0f, 0.0f}, "Z"));
}

TEST(LatticeCentring, EquivalentOperators) {
  const Sym_Oper_Type a{{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 0, 0}};
  Sym_Oper_Type b = a;
  b.Translation = {0.5f, 0.5f, 0.5f};
  EXPECT_TRUE(Are_Lattice_Equivalent_Ops(a, b, "I"));
  EXPECT_FALSE(Are_Lattice_Equivalent_Ops(a, b, "P"));
  b.Rotation[1][1] = -1;
  EXPECT_FALSE(Are_Lattice_Equivalent_Ops(a, b, "I"));
}

TEST(LatticeCentring, AllocateCentringRecord) {
  Lattice_Centring_Type c;
  Allocate_Lattice_Centring(c, -2);
  // A negative count is kept as it was given, but the matrix gets no columns.
  EXPECT_EQ(c.Num_Vectors, -2);
  EXPECT_EQ(c.Vectors.rows(), 3);
  EXPECT_EQ(c.Vectors.cols(), 0);
  Allocate_Lattice_Centring(c, 3, true);
  // Vectors are stored as columns; the third argument adds a fourth row. Allocating does not mark
  // the record as set.
  EXPECT_EQ(c.Vectors.rows(), 4);
  EXPECT_EQ(c.Vectors.cols(), 3);
  EXPECT_FALSE(c.Is_Set);
}

TEST(LatticeLetter, FromTwelfths) {
  struct Case {
    std::vector<Vec3> v;
    char letter;
    char conventional;
  };
  // The two routines differ on lists that are no standard centring. With (1/4, 0, 0) added to the
  // C vector the first answers Z, while the second still finds C. Neither reduces its input: (3/2,
  // 1/2, 0) is not recognised as the C vector and gives Z and P.
  const Case cases[] = {
      {{}, 'P', 'P'},
      {{{0.5f, 0.5f, 0.5f}}, 'I', 'I'},
      {{{0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}}, 'F', 'F'},
      {{{T3, T23, T23}}, 'R', 'R'},
      {{{0.5f, 0.5f, 0.5f}, {T23, T3, T3}}, 'R', 'R'},
      {{{0.25f, 0, 0}}, 'Z', 'P'},
      {{{1.5f, 0.5f, 0}}, 'Z', 'P'},
      {{{0.25f, 0, 0}, {0.5f, 0.5f, 0}}, 'Z', 'C'},
      {{{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}, 'Z', 'C'},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.v.size());
    EXPECT_EQ(Get_Lattice_Letter_From_Vectors(n, c.v), c.letter) << n;
    EXPECT_EQ(Get_Conventional_Lattice_Letter(n, c.v), c.conventional) << n;
  }
}

TEST(LatticeLetter, CompletedLists) {
  struct Case {
    std::vector<Vec3> v;
    int n_after;
    char letter;
  };
  // The list is closed under addition modulo whole cells, and zero vectors and duplicates are
  // dropped. C and B centring add up to (1, 1/2, 1/2), which is (0, 1/2, 1/2), so F ends with 3
  // vectors. (1/4, 0, 0) and (0, 1/2, 0) generate 4 * 2 = 8 points, 7 without the origin.
  const Case cases[] = {
      {{{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}}, 3, 'F'},
      {{{T23, T3, T3}}, 2, 'R'},
      {{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, 1, 'I'},
      {{{0, 0, 0}}, 0, 'Z'},
      {{{0.25f, 0.25f, 0.25f}}, 3, 'P'},
      {{{0, 0.5f, 0.5f}}, 1, 'A'},
      {{{0.25f, 0, 0}, {0, 0.5f, 0}}, 7, 'Z'},
  };
  for (const auto& c : cases) {
    // New vectors are written into the same list, so it needs free entries behind the n given
    // ones.
    std::vector<Vec3> room(192);
    std::copy(c.v.begin(), c.v.end(), room.begin());
    int n = static_cast<int>(c.v.size());
    EXPECT_EQ(Get_Lattice_Symbol_From_Vectors(n, room), c.letter);
    // n is both input and output, so it is checked after the call has replaced it.
    EXPECT_EQ(n, c.n_after);
  }
  std::vector<Vec3> f = {{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {}, {}};
  int n = 2;
  Get_Lattice_Symbol_From_Vectors(n, f);
  EXPECT_EQ(f[2], (Vec3{0.0f, 0.5f, 0.5f}));
  int zero = 0;
  // The count decides, not the size of the list: f still holds vectors, but with a count of 0 the
  // answer is P. A list holding just the zero vector gives Z instead.
  EXPECT_EQ(Get_Lattice_Symbol_From_Vectors(zero, f), 'P');
  // A completion beyond the room of the list stops with an error.
  std::vector<Vec3> small = {{0.25f, 0.25f, 0.25f}, {}};
  int one = 1;
  // Completing (1/4, 1/4, 1/4) needs three entries, for 1/4, 1/2 and 3/4, and there are two. The
  // count stays at the 2 that fit, and the letter is Z instead of the P found with enough room.
  EXPECT_EQ(Get_Lattice_Symbol_From_Vectors(one, small), 'Z');
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(one, 2);
}

// ---- lattice type and crystal system of operator lists ---------------------

struct Ops {
  std::vector<Mat3i> r;
  std::vector<Vec3> t;
};

Ops ops_of(const std::vector<const char*>& texts) {
  Ops o;
  for (const char* s : texts) {
    Mat3i r;
    Vec3 t;
    Read_Operator_Text(s, 1, r, t);
    o.r.push_back(r);
    o.t.push_back(t);
  }
  return o;
}

TEST(LatticeType, OperatorsWithTheirCentringCopies) {
  const Ops c2 = ops_of({"x,y,z", "-x,y,-z", "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z"});
  int system, centric, index;
  std::string symbol;
  Vec3 centre;
  char letter;
  Get_Lattice_Type_From_Ops(system, centric, index, 4, c2.r, c2.t, symbol, centre, letter);
  // An identity with a translation is read as a centring vector. This routine reports the lattice
  // as an explicit Z, although its single vector is the C vector.
  EXPECT_EQ(letter, 'Z');
  EXPECT_EQ(index, 8);
  EXPECT_EQ(Work_Num_Lattice_Points, 2);
  EXPECT_EQ(Work_Lattice_Vectors[1], (Vec3{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(system, 1);  // the 2-fold counted twice
  EXPECT_EQ(symbol, "aZ");
  EXPECT_EQ(centric, 1);
  // Only the first two operators are passed, which leaves out the centring copies, so the 2-fold
  // is counted once and the system is monoclinic.
  Get_Lattice_Type_From_Ops(system, centric, index, 2, c2.r, c2.t, symbol, centre, letter);
  EXPECT_EQ(symbol, "mP");
  // Given a blank letter, this variant works out the conventional one from the same four operators
  // and finds C.
  Get_Lattice_Type_From_Ops_Letter(system, centric, index, 4, c2.r, c2.t, symbol, centre, letter, ' ');
  EXPECT_EQ(letter, 'C');
  EXPECT_EQ(index, 4);
  const Ops one = ops_of({"x,y,z"});
  Get_Lattice_Type_From_Ops_Letter(system, centric, index, 1, one.r, one.t, symbol, centre, letter, 'P');
  EXPECT_EQ(symbol, "aP");
  EXPECT_EQ(index, 1);
}

// No result depends on an earlier construction: the centre of an inversion
// 1e-4 off the origin is found alike after a group built from decimals
// (compared within 2e-3) and after one built from exact operators, and the
// tolerance of the operators as read is given, not kept.
TEST(LatticeType, NoEarlierConstructionChangesTheResult) {
  const Ops ops = ops_of({"x,y,z", "-x+0.0001,-y,-z"});
  struct Seen {
    int system = 0, centric = 0, index = 0;
    Vec3 centre{};
  };
  auto lattice_type = [&](std::optional<float> tolerance) {
    Seen s;
    std::string symbol;
    char letter;
    // Without a value the argument is left out altogether, so that the default of the routine
    // itself is tested.
    if (tolerance)
      Get_Lattice_Type_From_Ops(s.system, s.centric, s.index, 2, ops.r, ops.t, symbol, s.centre, letter, *tolerance);
    else
      Get_Lattice_Type_From_Ops(s.system, s.centric, s.index, 2, ops.r, ops.t, symbol, s.centre, letter);
    return s;
  };
  Space_Group_Type g;
  const std::vector<std::string> decimals = {"x,y,z", "-x+0.274,-y,-z"};
  Set_SpaceGroup(" ", g, decimals, 2, "FIX");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_FLOAT_EQ(g.Operator_Tolerance, 2.0e-3f);
  const Seen after_decimals = lattice_type(std::nullopt);
  Set_SpaceGroup("P -1", g);
  EXPECT_FLOAT_EQ(g.Operator_Tolerance, Exact_Translation_Tolerance);
  const Seen after_exact = lattice_type(std::nullopt);
  for (const Seen& s : {after_decimals, after_exact}) {
    // Here centric 0 means an inversion away from the origin, 1 none and 2 one at the origin. The
    // centre is half the translation: 1e-4 / 2 = 5e-5.
    EXPECT_EQ(s.centric, 0);
    EXPECT_FLOAT_EQ(s.centre[0], 5.0e-5f);
    EXPECT_EQ(s.system, 1);
    EXPECT_EQ(s.index, 1);
  }
  // Within the tolerance of decimals as read, the inversion is at the origin.
  EXPECT_EQ(lattice_type(2.0e-3f).centric, 2);
}

TEST(LatticeType, TooManyCentringTranslationsAreRefused) {
  Ops o;
  // Operator 0 is the identity itself and the others are distinct centring translations, so 193
  // operators mean 193 lattice points, one too many, while the first 192 just fit.
  for (int k = 0; k < 193; ++k) {
    o.r.push_back({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    o.t.push_back({static_cast<float>(k) / 193.0f, 0.0f, 0.0f});
  }
  int system, centric, index;
  std::string symbol;
  Vec3 centre;
  char letter;
  Get_Lattice_Type_From_Ops(system, centric, index, 193, o.r, o.t, symbol, centre, letter);
  EXPECT_TRUE(Symmetry_Error_Flag);
  Get_Lattice_Type_From_Ops(system, centric, index, 192, o.r, o.t, symbol, centre, letter);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(Work_Num_Lattice_Points, 192);
}

TEST(LatticeType, RecognisedLatticesAndCentres) {
  struct Case {
    std::vector<const char*> ops;
    char letter;
    int index;
    int centric;
    Vec3 centre;
  };
  // In the F case only two of the three vectors are listed, and (1/2, 0, 1/2) follows from their
  // sum. An inversion with translation (1/2, 1/2, 1/2) has its centre at half of it, (1/4, 1/4,
  // 1/4).
  const Case cases[] = {
      {{"x,y,z", "x+1/2,y+1/2,z", "x,y+1/2,z+1/2"}, 'F', 7, 1, {}},
      {{"x,y,z", "x+1/4,y+1/4,z+1/4"}, 'Z', 8, 1, {}},
      {{"x,y,z", "-x+1/2,-y+1/2,-z+1/2"}, 'P', 1, 0, {0.25f, 0.25f, 0.25f}},
      {{"x,y,z", "-x,-y,-z"}, 'P', 1, 2, {}},
      {{"x,y,z", "x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"}, 'R', 6, 1, {}},
  };
  for (const auto& c : cases) {
    const Ops o = ops_of(c.ops);
    int system, centric, index;
    std::string symbol;
    Vec3 centre;
    char letter;
    Get_Lattice_Type_From_Ops_Letter(system, centric, index, static_cast<int>(c.ops.size()), o.r,
                                     o.t, symbol, centre, letter);
    EXPECT_EQ(letter, c.letter) << c.ops[1];
    EXPECT_EQ(index, c.index) << c.ops[1];
    EXPECT_EQ(centric, c.centric) << c.ops[1];
    EXPECT_EQ(centre, c.centre) << c.ops[1];
  }
}

TEST(LatticeType, CrystalSystems) {
  // Point group 432: eight 3-folds; the 48 operators of m-3m count 16.
  std::vector<Mat3i> r432(Reference_Rotations.begin(), Reference_Rotations.begin() + 24);
  int system = -1;
  char letter = ' ';
  Get_Crystal_System_From_Rotations(24, r432, system, letter);
  EXPECT_EQ(system, 7);
  EXPECT_EQ(letter, 'c');
  std::vector<Mat3i> m3m = r432;
  // Each rotation times the inversion; a 3-fold becomes a -3, which is counted with the 3-folds.
  // The cubic test expects 8 of them, so the 16 found here end in system 1: the inversion partners
  // must be left out of the list.
  for (int k = 0; k < 24; ++k) {
    Mat3i m = r432[k];
    for (auto& row : m)
      for (int& e : row) e = -e;
    m3m.push_back(m);
  }
  Get_Crystal_System_From_Rotations(48, m3m, system, letter);
  EXPECT_EQ(system, 1);
  const std::vector<std::string> texts = {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z",
                                          "y,-x+y,z", "x-y,x,z"};
  Get_Crystal_System_From_Texts(6, texts, system, letter);
  EXPECT_EQ(system, 6);
  EXPECT_EQ(letter, 'h');
}

TEST(LatticeType, NonCrystallographicRotationStopsTheClassification) {
  // Trace 2 and determinant -1.
  const std::vector<Mat3i> r = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                {{{1, 1, 0}, {1, 0, 0}, {0, 0, 1}}}};
  // Clears what an earlier test left, so the flag checked below comes from this classification.
  Reset_Symmetry_Error();
  // Values the routine does not produce, to show that it leaves both outputs untouched when it
  // stops.
  int system = -5;
  char letter = '?';
  Get_Crystal_System_From_Rotations(2, r, system, letter);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " Axes rotation wrong");
  EXPECT_EQ(system, -5);
  EXPECT_EQ(letter, '?');
  // In the lattice-type routine the other outputs are complete.
  const std::vector<Vec3> t(2);
  int centric, index;
  std::string symbol;
  Vec3 centre;
  Get_Lattice_Type_From_Ops_Letter(system, centric, index, 2, r, t, symbol, centre, letter, 'P');
  EXPECT_TRUE(Symmetry_Error_Flag);
  // Here the system is set to 0 instead of being left alone, and the symbol has a blank in place
  // of the crystal-system letter, followed by the lattice letter.
  EXPECT_EQ(system, 0);
  EXPECT_EQ(symbol, " P");
}

}  // namespace
