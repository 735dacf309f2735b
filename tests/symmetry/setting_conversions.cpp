// Conversions among the setting conventions IT, ML, KO, BC and ZA: every
// group built from its number, carried into each convention, between every
// two of them and back, against the exact conjugates S g S^-1 computed with
// Python fractions from the International Tables general positions and the
// table texts (setting_conversions.tsv, made once by
// tools/make_setting_conversion_fixture.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "setting_operators_fixture.h"
#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
using setting_fixture::mod24;
using setting_fixture::to24;
using setting_fixture::Vec24;

// The target conventions. IT is left out because every group starts from it; 230 groups times
// these four give the 920 fixture rows.
const std::array<std::string, 4> Conventions = {"ML", "KO", "BC", "ZA"};

// The converted group in exact form: lattice translations in 24ths and one operator for each
// coset. The full group is every coset operator combined with every lattice translation. With ok
// false the conversion must be refused and both lists stay empty.
struct Expected {
  bool ok = false;
  std::vector<Vec24> lattice;
  std::vector<std::pair<Mat3i, Vec24>> cosets;
};

// Each line holds the group number, the convention, the status, the lattice and the cosets.
// Reading by tabs drops empty columns at the end, so short lines are filled up to five fields
// before they are indexed.
std::map<std::pair<int, std::string>, Expected> load_conversions() {
  std::map<std::pair<int, std::string>, Expected> out;
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/symmetry/setting_conversions.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, '\t');) f.push_back(field);
    while (f.size() < 5) f.emplace_back();
    Expected e;
    e.ok = f[2] == "ok";
    // Splits a column at its semicolons. An empty column gives no parts, so a refused conversion
    // needs no special handling in the two loops below.
    auto parts = [](const std::string& s) {
      std::vector<std::string> p;
      std::stringstream ps(s);
      for (std::string x; std::getline(ps, x, ';');) p.push_back(x);
      return p;
    };
    for (const std::string& v : parts(f[3])) {
      std::istringstream vs(v);
      Vec24 t;
      vs >> t[0] >> t[1] >> t[2];
      e.lattice.push_back(t);
    }
    for (const std::string& o : parts(f[4])) {
      std::istringstream os(o);
      Mat3i r;
      Vec24 t;
      // Twelve integers for each operator: the matrix row by row, then the translation in 24ths.
      for (auto& row : r)
        for (int& x : row) os >> x;
      os >> t[0] >> t[1] >> t[2];
      e.cosets.push_back({r, t});
    }
    out[{std::stoi(f[0]), f[1]}] = e;
  }
  return out;
}

::testing::AssertionResult matches(const Space_Group_Type& g, const Expected& e) {
  // Sets make the comparison independent of the operator order, and whole 24ths make it exact,
  // without a tolerance.
  std::set<std::pair<Mat3i, Vec24>> got, expected;
  for (const Sym_Oper_Type& op : g.Sym_Ops) {
    Vec24 t;
    if (!to24(op.Translation, t)) return ::testing::AssertionFailure() << "translation off 24ths";
    // The range is tested as a negated whole, so a NaN, for which every comparison is false, is
    // refused too.
    if (!(op.Translation[0] >= 0.0f && op.Translation[0] < 1.0f && op.Translation[1] >= 0.0f &&
          op.Translation[1] < 1.0f && op.Translation[2] >= 0.0f && op.Translation[2] < 1.0f))
      return ::testing::AssertionFailure() << "translation outside [0, 1)";
    // Caught at the insertion, because a set would silently drop a repeated operator.
    if (!got.insert({op.Rotation, t}).second)
      return ::testing::AssertionFailure() << "an operator appears twice";
  }
  // Expands the cosets to the full group, with sums taken modulo 24: a translation of 16 and a
  // lattice part of 12 give 28, which becomes 4.
  for (const auto& [r, t] : e.cosets)
    for (const Vec24& c : e.lattice)
      expected.insert({r, Vec24{mod24(t[0] + c[0]), mod24(t[1] + c[1]), mod24(t[2] + c[2])}});
  if (got != expected)
    return ::testing::AssertionFailure() << got.size() << " operators, expected " << expected.size();
  if (g.Multiplicity != static_cast<int>(g.Sym_Ops.size()) ||
      g.Sym_Op_Texts.size() != g.Sym_Ops.size())
    return ::testing::AssertionFailure() << "multiplicity and lists disagree";
  // Matrices and texts are stored side by side, so a conversion that updated only one of them is
  // found here.
  for (std::size_t k = 0; k < g.Sym_Ops.size(); ++k)
    if (g.Sym_Op_Texts[k] != Get_Operator_Text(g.Sym_Ops[k].Rotation, g.Sym_Ops[k].Translation))
      return ::testing::AssertionFailure() << "text " << k + 1 << " is not that of its operator";
  std::set<Vec24> lattice, expected_lattice(e.lattice.begin(), e.lattice.end());
  for (const Vec3& v : g.Centring_Vectors) {
    Vec24 t;
    if (!to24(v, t)) return ::testing::AssertionFailure() << "centring vector off 24ths";
    lattice.insert(t);
  }
  if (lattice != expected_lattice || g.Num_Lattice_Points != static_cast<int>(e.lattice.size()))
    return ::testing::AssertionFailure() << "lattice differs";
  // The symbol is two letters long and its second one repeats the lattice letter, as in "cP" for a
  // cubic cell with P.
  if (g.Lattice_Symbol.size() != 2 || g.Lattice_Symbol[1] != g.Lattice_Letter[0])
    return ::testing::AssertionFailure() << "lattice symbol " << g.Lattice_Symbol;
  // The order of the record: the inversion right after the reduced operators.
  if (g.Centric_Code != 1) {
    const Sym_Oper_Type& inv = g.Sym_Ops[g.Num_Reduced_Ops];
    const Mat3i minus_i = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    if (inv.Rotation != minus_i) return ::testing::AssertionFailure() << "no inversion at its place";
    // An inversion about a centre c has the translation 2c, taken into [0, 1): a centre at 1/4
    // needs 1/2. This is demanded only for code 0, the centre off the origin.
    for (int i = 0; i < 3; ++i)
      if (std::fabs(TNVL_Math_General::Reduce_To_Unit_Range(2.0f * g.Centre_Of_Symmetry[i]) -
                    inv.Translation[i]) > 1.0e-4f &&
          g.Centric_Code == 0)
        return ::testing::AssertionFailure() << "centre and inversion disagree";
  }
  return ::testing::AssertionSuccess();
}

// The operators, lattice and centre of two records agree; the operators in
// the same order unless `as_sets` (a way through a cell of another lattice
// may bring back other representatives modulo the centring).
::testing::AssertionResult same_group(const Space_Group_Type& a, const Space_Group_Type& b,
                                      bool as_sets = false) {
  // Equal sets are enough after a change of lattice; otherwise the texts must also agree one by
  // one, which fixes the order.
  if (as_sets) {
    if (!Is_Same_Space_Group(a, b)) return ::testing::AssertionFailure() << "operator sets differ";
  } else {
    if (a.Sym_Op_Texts != b.Sym_Op_Texts) return ::testing::AssertionFailure() << "operators differ";
    // The translations are compared as numbers too, because a text rounded to a fraction could
    // hide a small drift.
    for (std::size_t k = 0; k < a.Sym_Ops.size(); ++k)
      for (int i = 0; i < 3; ++i)
        if (std::fabs(a.Sym_Ops[k].Translation[i] - b.Sym_Ops[k].Translation[i]) > 1.0e-5f)
          return ::testing::AssertionFailure() << "translation of operator " << k + 1;
  }
  if (a.Lattice_Letter != b.Lattice_Letter || a.Lattice_Symbol != b.Lattice_Symbol ||
      a.Num_Lattice_Points != b.Num_Lattice_Points || a.Centring_Text != b.Centring_Text ||
      a.Centric_Code != b.Centric_Code || a.Centric_Text != b.Centric_Text)
    return ::testing::AssertionFailure() << "lattice or centrosymmetry differs";
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a.Centre_Of_Symmetry[i] - b.Centre_Of_Symmetry[i]) > 1.0e-5f)
      return ::testing::AssertionFailure() << "centre differs";
  for (std::size_t c = 0; c < a.Centring_Vectors.size(); ++c)
    for (int i = 0; i < 3; ++i)
      if (std::fabs(a.Centring_Vectors[c][i] - b.Centring_Vectors[c][i]) > 1.0e-5f)
        return ::testing::AssertionFailure() << "centring vector " << c + 1;
  return ::testing::AssertionSuccess();
}

const std::string Not_Integral = " The converted operators are not integral in the new cell";

TEST(SettingConversions, AllGroupsAllConventionsAgainstExactConjugates) {
  const auto expected = load_conversions();
  ASSERT_EQ(expected.size(), 920u);
  // Counts the refusals of both loops. The fixture decides which conversions are to be refused, so
  // the total at the end also guards against a fixture that expects too many.
  int failures = 0;
  for (int n = 1; n <= 230; ++n) {
    SCOPED_TRACE("group " + std::to_string(n));
    Space_Group_Type it;
    Set_SpaceGroup(std::to_string(n), it);
    ASSERT_FALSE(Symmetry_Error_Flag);
    std::map<std::string, Space_Group_Type> converted;
    std::string text, back;
    for (const std::string& x : Conventions) {
      // Every conversion starts from a fresh copy of the IT record, so that one convention's
      // result cannot influence the next.
      Space_Group_Type g = it;
      Convert_Setting_Convention("IT", x, g, text, back);
      const Expected& e = expected.at({n, x});
      if (!e.ok) {
        ++failures;
        EXPECT_TRUE(Symmetry_Error_Flag) << x;
        EXPECT_EQ(Symmetry_Error_Message, Not_Integral);
        // A refused conversion must leave the record as it was, with its operators, lattice and
        // setting text.
        EXPECT_TRUE(same_group(g, it));
        EXPECT_EQ(g.Setting_Type, it.Setting_Type);
        continue;
      }
      ASSERT_FALSE(Symmetry_Error_Flag) << x << ": " << Symmetry_Error_Message;
      EXPECT_TRUE(matches(g, e)) << "IT to " << x;
      EXPECT_EQ(g.Setting_Type, "Changed from IT to " + x);
      // Only successful conversions are kept, so the pairs below always start from a valid record.
      converted[x] = g;
      // The way back.
      Space_Group_Type h = g;
      Convert_Setting_Convention(x, "IT", h, text, back);
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      // Operators must come back in their old order unless the number of lattice points changed on
      // the way, as from F to P; then only the sets are compared.
      EXPECT_TRUE(same_group(h, it, g.Num_Lattice_Points != it.Num_Lattice_Points)) << x << " to IT";
    }
    for (const auto& [x, g] : converted) {
      for (const std::string& y : Conventions) {
        if (y == x) continue;
        Space_Group_Type h = g;
        Convert_Setting_Convention(x, y, h, text, back);
        // The expected result depends on the target alone: whichever convention the group comes
        // from, it must arrive at the same operators, or the same refusal, as from IT.
        const Expected& e = expected.at({n, y});
        if (!e.ok) {
          ++failures;
          EXPECT_EQ(Symmetry_Error_Message, Not_Integral) << x << " to " << y;
          EXPECT_TRUE(same_group(h, g));
          continue;
        }
        ASSERT_FALSE(Symmetry_Error_Flag) << x << " to " << y << ": " << Symmetry_Error_Message;
        EXPECT_TRUE(matches(h, e)) << x << " to " << y;
      }
    }
  }
  // Into KO or ZA of the seven groups on hexagonal R axes: 14 from IT, 28
  // from ML or BC.
  EXPECT_EQ(failures, 42);
}

TEST(SettingConversions, CentringChangesOfFm3m) {
  Space_Group_Type g;
  Set_SpaceGroup("225", g);
  ASSERT_EQ(g.Multiplicity, 192);
  std::string text, back;
  Convert_Setting_Convention("it", "bc", g, text, back);
  ASSERT_FALSE(Symmetry_Error_Flag);
  // The primitive cell keeps one of the four lattice points of the F cell, so 192 / 4 = 48
  // operators remain.
  EXPECT_EQ(g.Multiplicity, 48);
  EXPECT_EQ(g.Num_Lattice_Points, 1);
  EXPECT_EQ(g.Lattice_Letter, "P");
  EXPECT_EQ(g.Lattice_Symbol, "cP");
  EXPECT_EQ(g.Centring_Text, Centring_Texts[0]);
  EXPECT_EQ(g.Centric_Code, 2);
  // The two texts are inverse to each other: putting the first into y/2+z/2 gives (x-y+z +
  // x+y-z)/2 = x.
  EXPECT_EQ(text, "-x+y+z,x-y+z,x+y-z");
  EXPECT_EQ(back, "y/2+z/2,x/2+z/2,x/2+y/2");
  EXPECT_EQ(g.HM_Symbol, "F m -3 m");  // symbols stay
  Convert_Setting_Convention("BC", "IT", g, text, back);
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(g.Multiplicity, 192);
  EXPECT_EQ(g.Lattice_Letter, "F");
  // The text is the same as on the way out, so it belongs to the pair of conventions and does not
  // turn round with the direction.
  EXPECT_EQ(text, "-x+y+z,x-y+z,x+y-z");
}

TEST(SettingConversions, CodesAndMessages) {
  Space_Group_Type g;
  Set_SpaceGroup("14", g);
  const Space_Group_Type start = g;
  // Starting from "old" shows that the call really clears the texts and does not just leave them
  // empty.
  std::string text = "old", back = "old";

  // With equal codes nothing is transformed and both texts are empty, but the call succeeds and
  // still records the change in Setting_Type.
  Convert_Setting_Convention("IT", "IT", g, text, back);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(g.Setting_Type, "Changed from IT to IT");
  EXPECT_EQ(text, "");
  EXPECT_EQ(back, "");
  EXPECT_TRUE(same_group(g, start));

  Space_Group_Type a = start, b = start;
  // Codes are accepted in either case and recorded in capitals, as the setting text of this
  // lower-case call shows.
  Convert_Setting_Convention("it", "ml", a, text, back);
  Convert_Setting_Convention("IT", "ML", b, text, back);
  EXPECT_EQ(a.Sym_Op_Texts, b.Sym_Op_Texts);
  EXPECT_EQ(a.Setting_Type, "Changed from IT to ML");
  EXPECT_EQ(text, "z,x,y");
  EXPECT_EQ(back, "y,z,x");

  struct Case {
    const char* from;
    const char* to;
    int number;
    const char* message;
  };
  const Case cases[] = {
      {" ", "ML", 14, " Blank Option"},       {"IT", "", 14, " Blank Option"},
      {"IT", "ML", 0, " Space Group Not Defined..."},
      {"QQ", "ML", 14, " Unknown setting convention: QQ"},
      {"IT", "qq", 14, " Unknown setting convention: QQ"},
  };
  for (const Case& c : cases) {
    g = start;
    // Only the number is changed: 0 makes the record count as undefined although its operators are
    // still there.
    g.Group_Number = c.number;
    text = back = "old";
    Convert_Setting_Convention(c.from, c.to, g, text, back);
    EXPECT_TRUE(Symmetry_Error_Flag);
    EXPECT_EQ(Symmetry_Error_Message, c.message);
    EXPECT_EQ(g.Setting_Type, start.Setting_Type);
    EXPECT_TRUE(same_group(g, start));
    // Both texts are emptied on failure as well, so a caller never sees those of an earlier
    // conversion.
    EXPECT_EQ(text, "");
    EXPECT_EQ(back, "");
  }
}

TEST(SettingConversions, TranslationsPassThrough24ths) {
  // Group 16's ML text is x,y,z: the conversion is the identity, and each
  // translation comes back through its 24ths into [0, 1).
  Space_Group_Type g;
  Set_SpaceGroup("16", g);
  // Values outside [0, 1) and a third: -0.5 and -2.5 must both come back as exactly 0.5, which a
  // float holds without error.
  g.Sym_Ops[1].Translation = {-0.5f, 1.0f / 3.0f, -2.5f};
  std::string text, back;
  Convert_Setting_Convention("IT", "ML", g, text, back);
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(g.Sym_Ops[1].Translation[0], 0.5f);
  // The expected value repeats the float steps. Adding 10 and taking it away again loses the low
  // bits of 1/3, so the result is slightly below the nearest float to 1/3, as the next check
  // confirms. An exact comparison with 1/3 would fail.
  EXPECT_EQ(g.Sym_Ops[1].Translation[1], (8.0f / 24.0f + 10.0f) - 10.0f);
  EXPECT_LT(g.Sym_Ops[1].Translation[1], 1.0f / 3.0f);
  EXPECT_EQ(g.Sym_Ops[1].Translation[2], 0.5f);
  EXPECT_EQ(g.Sym_Op_Texts[1], "-x+1/2,-y+1/3,z+1/2");
}

TEST(SettingConversions, InverseOperators) {
  Mat3i inv;
  Vec3 t;
  // A threefold screw along c. The inverse translation is minus the inverse matrix times t, here
  // 0,0,-1/3, and it is not brought into [0, 1).
  Invert_Sym_Oper({{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 3.0f}, inv, t);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(inv, (Mat3i{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}));
  EXPECT_FLOAT_EQ(t[2], -1.0f / 3.0f);
  // The first matrix has determinant 0 and no inverse; the second has determinant 2, and its
  // inverse would need the entry 1/2, which an integer matrix cannot hold.
  for (const Mat3i& bad : {Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, Mat3i{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}) {
    Invert_Sym_Oper(bad, {0.5f, 0, 0}, inv, t);
    EXPECT_TRUE(Symmetry_Error_Flag);
    EXPECT_EQ(Symmetry_Error_Message, "Inversion Matrix Failed");
    // Both outputs still hold values from the call before, so the zeros show that a failure resets
    // them.
    EXPECT_EQ(inv, Mat3i{});
    EXPECT_EQ(t, Vec3{});
  }
}

}  // namespace
