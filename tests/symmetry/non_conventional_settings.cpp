// Groups carried into any cell and origin (Setting_Change_NonConv), their
// generalised Hall symbols, and the copy back into a Space_Group_Type. Every
// tabulated setting is carried by an origin shift and by a doubling of the
// cell and compared with the exact rotations Q R P and translations
// Q(t + (R - I) o) of its International Tables general positions
// (setting_operators.tsv), computed here in integers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "setting_operators_fixture.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/string_tools.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

const Mat3 Unit = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Mat3 Doubling = {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};  // a' = a - b, b' = a + b, c' = c

TEST(NonConventionalSettings, UnitMatrixGivesTheGroupBack) {
  for (const char* symbol : {"P 1 21/c 1", "C 1 2/c 1", "I a -3 d", "R -3 c", "F d -3 m"}) {
    SCOPED_TRACE(symbol);
    Space_Group_Type g;
    Set_SpaceGroup(symbol, g);
    NS_Space_Group_Type ns;
    Setting_Change_NonConv(Unit, Vec3{}, g, ns);
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_EQ(ns.Setting_Type, "a'=a, b'=b, c'=c  -> Origin: (0,0,0) det:   1.00");
    EXPECT_EQ(ns.HM_Symbol, TNVL_String_Tools::Remove_Blanks(g.HM_Symbol));
    EXPECT_EQ(ns.Hall_Symbol, ("From:" + g.Hall_Symbol).substr(0, 16));
    EXPECT_EQ(ns.Lattice_Letter, g.Lattice_Letter);
    EXPECT_EQ(ns.Centring_Text, g.Centring_Text);
    EXPECT_EQ(ns.Centric_Code, g.Centric_Code);
    EXPECT_EQ(ns.Multiplicity, g.Multiplicity);
    EXPECT_EQ(ns.Sym_Op_Texts, g.Sym_Op_Texts);
    // Copied back: the same operators with integer rotations.
    Space_Group_Type back;
    Copy_NS_Space_Group(ns, back);
    EXPECT_FALSE(Symmetry_Error_Flag);
    EXPECT_TRUE(Is_Same_Space_Group(back, g));
    EXPECT_EQ(back.Asym_Unit, (std::array<std::array<float, 2>, 3>{}));
    // The lattice work data holds the new lattice.
    EXPECT_EQ(Work_Num_Lattice_Points, g.Num_Lattice_Points);
  }
}

TEST(NonConventionalSettings, CentringChanges) {
  Space_Group_Type c2m;
  Set_SpaceGroup("C 1 2/m 1", c2m);
  NS_Space_Group_Type ns;
  const Mat3 primitive = {{{0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 1}}};
  Setting_Change_NonConv(primitive, Vec3{}, c2m, ns);
  EXPECT_EQ(ns.Setting_Type, "a'=a/2-b/2, b'=a/2+b/2, c'=c  -> Origin: (0,0,0) det:   0.50");
  EXPECT_EQ(ns.Lattice_Letter, "P");
  EXPECT_EQ(ns.Lattice_Symbol, "mP");
  EXPECT_EQ(ns.Multiplicity, c2m.Multiplicity / 2);
  EXPECT_EQ(ns.HM_Symbol, "From:C 1 2/m 1");

  Space_Group_Type p1;
  Set_SpaceGroup("P 1", p1);
  Setting_Change_NonConv(Doubling, Vec3{}, p1, ns);
  EXPECT_EQ(ns.Lattice_Letter, "C");
  EXPECT_EQ(ns.Num_Lattice_Points, 2);
  EXPECT_EQ(ns.Multiplicity, 2);
  EXPECT_EQ(ns.Gen_Hall_Symbol, "C");

  // A change of hand keeps the grid search: det -2 searches 2 x 2 x 2.
  const Mat3 left = {{{1, -1, 0}, {1, 1, 0}, {0, 0, -1}}};
  Setting_Change_NonConv(left, Vec3{}, p1, ns);
  EXPECT_EQ(ns.Setting_Type, "a'=a-b, b'=a+b, c'=-c  -> Origin: (0,0,0) det:  -2.00");
  EXPECT_EQ(ns.Num_Lattice_Points, 2);
  // A determinant a rounding below 3 still searches 3 x 3 x 3: a tripled
  // cell keeps its two centring vectors (of no conventional lattice).
  const Mat3 tripled = {{{2.9999998f, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Setting_Change_NonConv(tripled, Vec3{}, p1, ns);
  EXPECT_EQ(ns.Num_Lattice_Points, 3);
  EXPECT_EQ(ns.Lattice_Letter, "Z");
  EXPECT_EQ(ns.Centring_Text, Centring_Texts[7]);
}

TEST(NonConventionalSettings, CentresOfSymmetry) {
  Space_Group_Type p1bar;
  Set_SpaceGroup("P -1", p1bar);
  NS_Space_Group_Type ns;
  Setting_Change_NonConv(Unit, Vec3{0.25f, 0, 0}, p1bar, ns);
  EXPECT_EQ(ns.Centric_Code, 0);
  EXPECT_EQ(ns.Centric_Text, "Centric, -1 at (1/4,0,0)");
  EXPECT_EQ(ns.Gen_Hall_Symbol, "P -1(1/4,0,0)");
  Setting_Change_NonConv(Unit, Vec3{}, p1bar, ns);
  EXPECT_EQ(ns.Centric_Text, "Centric, -1 at (0,0,0)");
  EXPECT_EQ(ns.Gen_Hall_Symbol, "-P");
  Setting_Change_NonConv(Doubling, Vec3{}, p1bar, ns);
  EXPECT_EQ(ns.Gen_Hall_Symbol, "-C");
  Space_Group_Type p1;
  Set_SpaceGroup("P 1", p1);
  Setting_Change_NonConv(Unit, Vec3{}, p1, ns);
  EXPECT_EQ(ns.Gen_Hall_Symbol, "P");
  EXPECT_EQ(ns.Centric_Text, "Acentric");

  // P 1 21/n 1 with the origin moved from a centre to another one: code 2,
  // and a centre off the origin moved onto it.
  Space_Group_Type p21n;
  Set_SpaceGroup("P 1 21/n 1", p21n);
  Setting_Change_NonConv(Unit, Vec3{0.5f, 0.5f, 0.5f}, p21n, ns);
  EXPECT_EQ(ns.Centric_Code, 2);
  Setting_Change_NonConv(Unit, Vec3{0.25f, 0.25f, 0.25f}, p21n, ns);
  EXPECT_EQ(ns.Centric_Code, 0);
  EXPECT_EQ(ns.Centric_Text, "Centric, -1 at (1/4,1/4,1/4)");
  EXPECT_EQ(ns.Gen_Hall_Symbol, "P 2(0,1/2,0) -1(1/4,1/4,1/4)");
}

TEST(NonConventionalSettings, ConventionAndSingularMatrix) {
  Space_Group_Type g;
  Set_SpaceGroup("P 4/m m m", g);
  NS_Space_Group_Type rows, columns;
  Setting_Change_NonConv(Doubling, Vec3{}, g, rows);
  Setting_Change_NonConv(Doubling, Vec3{}, g, columns, std::string_view("IT"));
  EXPECT_EQ(rows.Setting_Type, "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,0) det:   2.00");
  EXPECT_EQ(columns.Setting_Type, "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,0) det:   2.00");
  const Mat3 singular = {{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
  Setting_Change_NonConv(singular, Vec3{}, g, rows);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, "Inversion Matrix Failed on: Setting_Change_NonConv");
  EXPECT_EQ(rows.Multiplicity, 0);
  EXPECT_EQ(rows.Num_Lattice_Points, 1);
  EXPECT_TRUE(rows.Sym_Ops.empty());
  EXPECT_EQ(rows.Setting_Type, "");
}

// ---- every tabulated setting against the exact conjugates -----------------

using Key = std::pair<std::array<int, 9>, std::array<int, 3>>;  // 2 Q R P; translation in 48ths

int mod48(int v) { return ((v % 48) + 48) % 48; }

// The expected operators (every coset representative times every new
// lattice vector) of a setting under (Q, o): p = 2P, q = 2Q, o in 24ths.
std::set<Key> expected(const setting_fixture::Setting& s, const Mat3i& p, const Mat3i& q2, const std::array<int, 3>& o24) {
  // The new lattice: Q (centring + integer vectors), in 48ths modulo 48.
  std::set<std::array<int, 3>> lattice;
  for (const auto& c : s.centring)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        for (int d = 0; d < 2; ++d) {
          const int v24[3] = {c[0] + 24 * a, c[1] + 24 * b, c[2] + 24 * d};
          std::array<int, 3> w;
          for (int i = 0; i < 3; ++i) w[i] = mod48(q2[i][0] * v24[0] + q2[i][1] * v24[1] + q2[i][2] * v24[2]);
          lattice.insert(w);
        }
  std::set<Key> out;
  for (const auto& [r, t] : s.cosets) {
    std::array<int, 9> rot{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) rot[3 * i + j] += q2[i][k] * r[k][l] * p[l][j];
    // 2 Q (t + (R - I) o) in 24ths = Q (t + (R - I) o) in 48ths.
    int u[3];
    for (int i = 0; i < 3; ++i) u[i] = t[i] + r[i][0] * o24[0] + r[i][1] * o24[1] + r[i][2] * o24[2] - o24[i];
    for (const auto& l : lattice) {
      std::array<int, 3> w;
      for (int i = 0; i < 3; ++i) w[i] = mod48(q2[i][0] * u[0] + q2[i][1] * u[1] + q2[i][2] * u[2] + l[i]);
      out.insert({rot, w});
    }
  }
  return out;
}

std::set<Key> actual(const NS_Space_Group_Type& ns, bool& ok) {
  std::set<Key> out;
  ok = true;
  for (const NS_Sym_Oper_Type& op : ns.Sym_Ops) {
    Key k;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const float x = 2.0f * op.Rotation[i][j];
        k.first[3 * i + j] = static_cast<int>(std::lround(x));
        ok = ok && std::fabs(x - std::nearbyint(x)) < 1.0e-4f;
      }
      const float y = 48.0f * op.Translation[i];
      k.second[i] = mod48(static_cast<int>(std::lround(y)));
      ok = ok && std::fabs(y - std::nearbyint(y)) < 2.0e-3f && op.Translation[i] >= 0.0f && op.Translation[i] < 1.0f;
    }
    ok = ok && out.insert(k).second;
  }
  return out;
}

TEST(NonConventionalSettings, EveryTabulatedSettingAgainstExactConjugates) {
  const auto settings = setting_fixture::load();
  ASSERT_EQ(settings.size(), 612u);
  const Mat3i two_unit = {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}};
  const Mat3i unit_i = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // The doubling by rows: P has the columns a - b, a + b, c; 2Q = adj(P).
  const Mat3i p_doubling = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
  const Mat3i q2_doubling = {{{1, -1, 0}, {1, 1, 0}, {0, 0, 2}}};
  int hexagonal = 0;
  for (const auto& s : settings) {
    SCOPED_TRACE(std::to_string(s.row) + " " + s.hm);
    Space_Group_Type g;
    Set_SpaceGroup(s.hall, g, std::nullopt, std::nullopt, std::string_view("HAL"));
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    NS_Space_Group_Type ns;
    bool ok = false;
    // (a) The origin moved to (1/4,1/4,1/4).
    Setting_Change_NonConv(Unit, Vec3{0.25f, 0.25f, 0.25f}, g, ns);
    EXPECT_EQ(ns.Multiplicity, g.Multiplicity);
    EXPECT_EQ(actual(ns, ok), expected(s, unit_i, two_unit, {6, 6, 6}));
    EXPECT_TRUE(ok);
    Space_Group_Type copy;
    Copy_NS_Space_Group(ns, copy);
    EXPECT_FALSE(Symmetry_Error_Flag);
    EXPECT_EQ(copy.Multiplicity, g.Multiplicity);
    // (b) The doubled cell.
    Setting_Change_NonConv(Doubling, Vec3{}, g, ns);
    EXPECT_EQ(ns.Multiplicity, 2 * g.Multiplicity);
    EXPECT_EQ(actual(ns, ok), expected(s, p_doubling, q2_doubling, {0, 0, 0}));
    EXPECT_TRUE(ok);
    if (g.Hexagonal_Axes) {
      ++hexagonal;
      Copy_NS_Space_Group(ns, copy);
      EXPECT_TRUE(Symmetry_Error_Flag);
      EXPECT_EQ(Symmetry_Error_Message, "No copy was possible for SpgN to Spg");
      EXPECT_EQ(copy.Multiplicity, 0);
    }
  }
  EXPECT_GT(hexagonal, 0);
}

TEST(NonConventionalSettings, CopyChecksEveryEntry) {
  NS_Space_Group_Type ns;
  ns.Multiplicity = 1;
  ns.Sym_Ops = {NS_Sym_Oper_Type{{{{0.996f, 0.004f, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}}};
  Space_Group_Type g;
  Copy_NS_Space_Group(ns, g);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(g.Sym_Ops[0].Rotation, (Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_TRUE(g.Sym_Op_Texts.empty());
  EXPECT_TRUE(g.Centring_Vectors.empty());
  EXPECT_EQ(g.Num_Lattice_Points, 1);
  for (float bad : {0.5f, -0.5f, 1.5f, -2.5f}) {
    ns.Sym_Ops[0].Rotation[1][2] = bad;
    Copy_NS_Space_Group(ns, g);
    EXPECT_TRUE(Symmetry_Error_Flag) << bad;
    EXPECT_EQ(g.Multiplicity, 0);
  }
  // Fewer operators than the multiplicity: nothing read past them.
  ns.Sym_Ops[0].Rotation[1][2] = 0;
  ns.Multiplicity = 2;
  Copy_NS_Space_Group(ns, g);
  EXPECT_TRUE(Symmetry_Error_Flag);
  ns.Multiplicity = 0;
  Copy_NS_Space_Group(ns, g);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_TRUE(g.Sym_Ops.empty());
}

}  // namespace
