// Symmetry codes of site tensors: the patterns of known stabilisers, the
// codes and their counter, the report, the refusals, and every special
// position of the Wyckoff data against the invariant spaces numpy gives.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atoms_test_support.h"
#include "symmetry/space_group_tables.h"

using namespace atoms_test;

namespace {

// Operator numbers (1-based) of the group whose rotations are those of the
// texts, the identity first.
std::vector<int> Operators_Of(const S::Space_Group_Type& g, const std::vector<std::string>& texts) {
  std::vector<int> ops;
  for (const std::string& t : texts) {
    TNVL_Math::Mat3i r;
    S::Read_Operator_Text(t, 1, r);
    int found = 0;
    for (int k = 0; k < g.Multiplicity && !found; ++k)
      if (g.Sym_Ops[k].Rotation == r) found = k + 1;
    EXPECT_NE(found, 0) << t;
    ops.push_back(found);
  }
  return ops;
}

struct Result {
  Adp6 values;
  std::array<int, 6> codes;
  Adp6 mult;
  int counter;
  std::string pattern;  // the letters of the report ("aaca00")
};

// Every component to be refined, no codes yet.
Result Constrain(const Vec3& x, const S::Space_Group_Type& g, std::optional<int> order = {},
                 std::span<const int> ops = {}, Adp6 values = {1, 2, 3, 4, 5, 6}) {
  Result r{values, {}, {1, 1, 1, 1, 1, 1}, 0, ""};
  std::ostringstream out;
  Get_Tensor_Constraints(x, r.values, g, r.counter, r.codes, r.mult, order, ops, &out);
  EXPECT_FALSE(Atom_Error_Flag) << Atom_Error_Message;
  const std::string text = out.str();
  const std::size_t at = text.find("multipliers:  ");
  if (at != std::string::npos)
    for (int c = 0; c < 6; ++c) r.pattern += text[at + 14 + 2 * c];
  return r;
}

// The largest deviation of R U R^T from U over the rotations.
float Invariance_Error(const Adp6& u6, const S::Space_Group_Type& g, const std::vector<int>& ops,
                       int order) {
  const float u[3][3] = {{u6[0], u6[3], u6[4]}, {u6[3], u6[1], u6[5]}, {u6[4], u6[5], u6[2]}};
  float worst = 0.0f;
  for (int m = 0; m < order; ++m) {
    const auto& r = g.Sym_Ops[ops[m] - 1].Rotation;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float s = 0.0f;
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) s += r[i][k] * u[k][l] * r[j][l];
        worst = std::max(worst, std::fabs(s - u[i][j]));
      }
  }
  return worst;
}

}  // namespace

// Stabilisers given by their rotations: the pattern, the multipliers and
// the values that follow.
TEST(TensorConstraints, PatternsOfSiteSymmetries) {
  struct Case {
    const char* what;
    const char* group;
    std::vector<std::string> rotations;
    const char* pattern;
    Adp6 mult;
    Adp6 values;  // from 1 2 3 4 5 6
  };
  const Case cases[] = {
      {"identity", "P 1", {"x,y,z"}, "abcdef", {1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6}},
      {"2 along c",
       "P 2 2 2",
       {"x,y,z", "-x,-y,z"},
       "abcd00",
       {1, 1, 1, 1, 0, 0},
       {1, 2, 3, 4, 0, 0}},
      {"222",
       "P 2 2 2",
       {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"},
       "abc000",
       {1, 1, 1, 0, 0, 0},
       {1, 2, 3, 0, 0, 0}},
      {"4 along c",
       "P 4",
       {"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"},
       "aac000",
       {1, 1, 1, 0, 0, 0},
       {1, 1, 3, 0, 0, 0}},
      {"3 along [111]",
       "P 2 3",
       {"x,y,z", "z,x,y", "y,z,x"},
       "aaaddd",
       {1, 1, 1, 1, 1, 1},
       {1, 1, 1, 4, 4, 4}},
      {"3 along c, hexagonal axes",
       "P 3",
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z"},
       "aaca00",
       {1, 1, 1, 0.5f, 0, 0},
       {1, 1, 3, 0.5f, 0, 0}},
      {"6 along c",
       "P 6",
       {"x,y,z", "x-y,x,z", "-y,x-y,z", "-x,-y,z", "-x+y,-x,z", "y,-x+y,z"},
       "aaca00",
       {1, 1, 1, 0.5f, 0, 0},
       {1, 1, 3, 0.5f, 0, 0}},
      {"2 along a, hexagonal axes",
       "P 3 2 1",
       {"x,y,z", "x-y,-y,-z"},
       "abcbff",
       {1, 1, 1, 0.5f, 0.5f, 1},
       {1, 2, 3, 1, 3, 6}},
      {"2 along b, hexagonal axes",
       "P 3 2 1",
       {"x,y,z", "-x,-x+y,-z"},
       "abcaee",
       {1, 1, 1, 0.5f, 1, 0.5f},
       {1, 2, 3, 0.5f, 5, 2.5f}},
      {"2 along a+b, hexagonal axes",
       "P 3 2 1",
       {"x,y,z", "y,x,-z"},
       "aacdee",
       {1, 1, 1, 1, 1, -1},
       {1, 1, 3, 4, 5, -5}},
  };
  for (const Case& c : cases) {
    const auto g = Group(c.group);
    const std::vector<int> ops = Operators_Of(g, c.rotations);
    const Result r = Constrain({0.1f, 0.2f, 0.3f}, g, static_cast<int>(ops.size()), ops);
    EXPECT_EQ(r.pattern, c.pattern) << c.what;
    EXPECT_EQ(r.mult, c.mult) << c.what;
    EXPECT_EQ(r.values, c.values) << c.what;
    EXPECT_LT(Invariance_Error(r.values, g, ops, static_cast<int>(ops.size())), 1e-6f) << c.what;
  }
  // Cubic point groups 23 and 432 from the site 0,0,0 of P 2 3 and P 4 3 2.
  for (const char* group : {"P 2 3", "P 4 3 2"}) {
    const Result r = Constrain({0, 0, 0}, Group(group));
    EXPECT_EQ(r.pattern, "aaa000") << group;
    EXPECT_EQ(r.values, (Adp6{1, 1, 1, 0, 0, 0})) << group;
    EXPECT_EQ(r.codes[1], r.codes[0]);
  }
}

// The sites of known structures.
TEST(TensorConstraints, SitesOfKnownStructures) {
  struct Case {
    const char* group;
    Vec3 x;
    const char* pattern;
  };
  const Case cases[] = {
      {"P 42/m n m", {0, 0, 0}, "aacd00"},               // rutile Ti 2a
      {"P 42/m n m", {0.305f, 0.305f, 0}, "aacd00"},     // rutile O 4f
      {"F d -3 m", {0.125f, 0.125f, 0.125f}, "aaa000"},  // spinel Mg 8a
      {"F d -3 m", {0.5f, 0.5f, 0.5f}, "aaaddd"},        // spinel Al 16d
      {"F d -3 m", {0.263f, 0.263f, 0.263f}, "aaaddd"},  // spinel O 32e
      {"R -3 c", {0, 0, 0.352f}, "aaca00"},              // corundum Al 12c
      {"R -3 c", {0.306f, 0, 0.25f}, "abcbff"},          // corundum O 18e
      {"P m -3 m", {0.5f, 0, 0}, "abb000"},              // SrTiO3 O 3d
      {"P m -3 m", {0, 0, 0}, "aaa000"},                 // SrTiO3 Ti 1a
  };
  for (const Case& c : cases) {
    const Result r = Constrain(c.x, Group(c.group));
    EXPECT_EQ(r.pattern, c.pattern) << c.group << " " << c.x[0];
  }
}

TEST(TensorConstraints, CodesAndTheirCounter) {
  const auto g = Group("P 2 2 2");
  const std::vector<int> two_c = Operators_Of(g, {"x,y,z", "-x,-y,z"});
  // Entry: 11 coded 5; 22 code 0 multiplier 0 (not refined); 33, 12, 13
  // code 0 multiplier 1; 23 coded 9.
  Adp6 values{1, 2, 3, 4, 5, 6};
  std::array<int, 6> codes{5, 0, 0, 0, 0, 9};
  Adp6 mult{1, 0, 1, 1, 1, 1};
  int counter = 10;
  Get_Tensor_Constraints({0, 0, 0.3f}, values, g, counter, codes, mult, 2, two_c);
  // 33, 12 and 13 take 11, 12 and 13; 13 and 23 are then set to zero.
  EXPECT_EQ(counter, 13);
  EXPECT_EQ(codes, (std::array<int, 6>{5, 0, 11, 12, 0, 0}));
  EXPECT_EQ(mult, (Adp6{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(values, (Adp6{1, 2, 3, 4, 0, 0}));

  // A tie hands the code of the component followed: 22 takes 11's.
  const auto p4 = Group("P 4");
  values = {1, 2, 3, 4, 5, 6};
  codes = {3, 7, 0, 0, 0, 0};
  mult = {1, 1, 1, 1, 1, 1};
  counter = 7;
  Get_Tensor_Constraints({0, 0, 0.2f}, values, p4, counter, codes, mult);
  EXPECT_EQ(codes, (std::array<int, 6>{3, 3, 8, 0, 0, 0}));
  EXPECT_EQ(values, (Adp6{1, 1, 3, 0, 0, 0}));
}

TEST(TensorConstraints, ReportLines) {
  const auto g = Group("P 2 2 2");
  const std::vector<int> ops = Operators_Of(g, {"x,y,z", "-x,-y,z"});
  Adp6 values{1, 2, 3, 4, 5, 6};
  std::array<int, 6> codes{};
  Adp6 mult{1, 1, 1, 1, 1, 1};
  int counter = 0;
  std::ostringstream out;
  Get_Tensor_Constraints({0, 0, 0.3f}, values, g, counter, codes, mult, 2, ops, &out);
  // S = T + R T R^T with R = diag(-1, -1, 1): the 13 and 23 entries cancel.
  EXPECT_EQ(out.str(),
            "     Codes on TensVal       :      1    2    3    4    0    0\n"
            "     Codes and multipliers:  a b c d 0 0   1.000  1.000  1.000  1.000  0.000  0.000\n"
            "     Tensor_TOT matrix:  \n"
            "                           34.0000     14.0000      0.0000\n"
            "                           14.0000     26.0000      0.0000\n"
            "                            0.0000      0.0000     22.0000\n");
}

// Rotations written in a basis that is not a conventional one: the pattern
// table does not describe them, and the exact relations of R U R^T = U
// are taken. The mirror x,y,-y-z ties U13 to -U12/2 and U23 to -U22/2;
// x,y,-x-y-z ties U13 to U11 and U12 together, which no code expresses.
TEST(TensorConstraints, RotationsOutsideThePatternTable) {
  auto group_of = [](const std::string& text) {
    S::Space_Group_Type g;
    g.Multiplicity = 2;
    g.Num_Lattice_Points = 1;
    g.Sym_Ops.resize(2);
    S::Read_Operator_Text("x,y,z", 1, g.Sym_Ops[0].Rotation);
    S::Read_Operator_Text(text, 1, g.Sym_Ops[1].Rotation);
    return g;
  };
  const std::vector<int> ops{1, 2};
  const auto mirror = group_of("x,y,-y-z");
  const Result r = Constrain({0, 0, 0}, mirror, 2, ops);
  EXPECT_EQ(r.pattern, "abcddb");
  EXPECT_EQ(r.mult, (Adp6{1, 1, 1, 1, -0.5f, -0.5f}));
  EXPECT_EQ(r.values, (Adp6{1, 2, 3, 4, -2, -1}));
  EXPECT_EQ(r.codes, (std::array<int, 6>{1, 2, 3, 4, 4, 2}));
  EXPECT_LT(Invariance_Error(r.values, mirror, ops, 2), 1e-6f);

  Adp6 values{1, 2, 3, 4, 5, 6};
  std::array<int, 6> codes{};
  Adp6 mult{1, 1, 1, 1, 1, 1};
  int counter = 0;
  Get_Tensor_Constraints({0, 0, 0}, values, group_of("x,y,-x-y-z"), counter, codes, mult, 2, ops);
  EXPECT_TRUE(Atom_Error_Flag);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(values, (Adp6{1, 2, 3, 4, 5, 6}));
}

TEST(TensorConstraints, RefusesStabilisersBeyondWhatIsGiven) {
  const auto g = Group("P 2 2 2");
  struct Case {
    const char* what;
    int order;
    std::vector<int> ops;
  };
  const Case cases[] = {{"order beyond the list", 3, {1, 2}},
                        {"order beyond 48", 49, std::vector<int>(49, 1)},
                        {"operator 0", 2, {1, 0}},
                        {"operator beyond the group", 2, {1, 5}}};
  for (const Case& c : cases) {
    Adp6 values{1, 2, 3, 4, 5, 6};
    std::array<int, 6> codes{};
    Adp6 mult{1, 1, 1, 1, 1, 1};
    int counter = 0;
    Get_Tensor_Constraints({0, 0, 0}, values, g, counter, codes, mult, c.order, c.ops);
    EXPECT_TRUE(Atom_Error_Flag) << c.what;
    EXPECT_NE(Atom_Error_Message.find("Get_Tensor_Constraints"), std::string::npos);
    EXPECT_EQ(counter, 0) << c.what;
    EXPECT_EQ(values, (Adp6{1, 2, 3, 4, 5, 6})) << c.what;
    EXPECT_EQ(codes, (std::array<int, 6>{})) << c.what;
  }
}

// Every special position of the Wyckoff data (free coordinates at generic
// values): the tensor returned is invariant under each operator of the
// stabiliser, and its distinct codes are as many as the dimension of the
// invariant space (tests/data/atoms/site_tensor_dimensions.txt, numpy).
TEST(TensorConstraints, EverySpecialPositionGivesAnInvariantTensor) {
  namespace T = TNVL_Space_Group_Tables;
  T::Set_Wyckoff_Table();
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/atoms/site_tensor_dimensions.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int checked = 0, last_row = 0;
  S::Space_Group_Type g;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    int row = 0, index = 0, order = 0, dimension = 0;
    std::string triplet;
    is >> row >> index >> triplet >> order >> dimension;
    const auto& entry = T::Wyckoff_Table[row - 1];
    ASSERT_EQ(entry.Positions[index - 1], triplet) << row << " " << index;
    if (row != last_row) {
      g = Group(entry.HM_Symbol);
      last_row = row;
    }
    TNVL_Math::Mat3i r;
    Vec3 t;
    S::Read_Operator_Text(triplet, 1, r, t, false);
    const Vec3 generic{0.1372f, 0.2519f, 0.3786f};
    Vec3 x;
    for (int i = 0; i < 3; ++i)
      x[i] = ((r[i][0] * generic[0] + r[i][1] * generic[1]) + r[i][2] * generic[2]) + t[i];
    std::vector<int> ops;
    std::vector<Vec3> translations;
    int n = 0;
    S::Get_Site_Stabiliser(x, g, n, ops, translations);
    EXPECT_EQ(n, order) << entry.HM_Symbol << " " << triplet;

    const Result res = Constrain(x, g, {}, {}, {0.011f, 0.013f, 0.017f, 0.0019f, 0.0023f, 0.0029f});
    std::set<int> distinct;
    for (int c : res.codes)
      if (c != 0) distinct.insert(c);
    EXPECT_EQ(static_cast<int>(distinct.size()), dimension) << entry.HM_Symbol << " " << triplet;
    EXPECT_LT(Invariance_Error(res.values, g, ops, n), 1e-6f) << entry.HM_Symbol << " " << triplet;
    ++checked;
  }
  EXPECT_EQ(checked, 1783);
}
