// Hermann-Mauguin symbols: syntax and the operators built from them.
#include <gtest/gtest.h>

#include <omp.h>

#include <string>
#include <vector>

#include "setting_operators_fixture.h"
#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
using setting_fixture::work_lattice;

// Runs Hermann-Mauguin symbols through the construction of the operators and compares what comes
// out with tabulated settings, worked examples and exact error texts. build_hm is the common path:
// it calls the library, copies the global error state and turns the operators into texts, so that
// a test compares plain strings. Further tests call the syntax check, the character classes, the
// table lookups and the reduction of translations directly. The error flag and message are shared
// by the library calls, so they have to be read before the next call.
struct HM_Result {
  int system = -9, centric = -9, lattice = -9, nops = -9;
  std::string symbol;
  std::vector<Mat3i> rot = std::vector<Mat3i>(24);
  std::vector<Vec3> tra = std::vector<Vec3>(24);
  std::vector<std::string> texts;
  bool error = false;
  std::string message;
};

HM_Result build_hm(std::string_view hm) {
  HM_Result r;
  GET_SO_FROM_HMS(r.system, r.centric, r.lattice, r.nops, r.rot, r.tra, r.symbol, hm);
  // The error state is global and a later library call may replace it, so it is copied before the
  // operators are turned into texts.
  r.error = Symmetry_Error_Flag;
  r.message = Symmetry_Error_Message;
  // After an error texts stays empty, while nops and lattice keep what the call left in them; the
  // test of malformed symbols reads those two.
  if (!r.error)
    for (int k = 0; k < r.nops; ++k) r.texts.push_back(Get_Operator_Text(r.rot[k], r.tra[k]));
  return r;
}

// Settings the construction builds from their Hall symbol although their HM
// symbol has no origin or axes suffix.
bool routed_to_hall(int row) {
  // Compared with the row field of a setting, which counts from 1: row r is Setting_Table[r - 1].
  for (int r : {211, 213, 215, 375, 429, 457, 463})
    if (r == row) return true;
  return false;
}

TEST(HMSymbol, AllRowsOfTheHMRouteGiveTheirGeneralPositions) {
  const auto settings = setting_fixture::load();
  ASSERT_EQ(settings.size(), 612u);
  int checked = 0;
  for (const auto& s : settings) {
    // Symbols with a colon carry an origin or axes suffix, as in "R 3:R", and do not belong to
    // this route. For the remaining rows the inversion centre is passed as zero, because build_hm
    // returns none.
    if (s.hm.find(':') != std::string::npos || routed_to_hall(s.row)) continue;
    HM_Result r = build_hm(s.hm);
    ASSERT_FALSE(r.error) << s.hm << ": " << r.message;
    EXPECT_TRUE(setting_fixture::same_group(s, r.nops, r.rot, r.tra, r.centric, Vec3{},
                                            work_lattice()))
        << s.row << " " << s.hm;
    ++checked;
  }
  // Guards the filter above: if it skipped nearly every row, the loop would pass without having
  // compared anything.
  EXPECT_GT(checked, 500);
}

// Each setting is built once with one thread and once with four, in the same order, so index k
// means the same symbol in both lists. All settings take part, also those the previous test skips.
TEST(HMSymbol, ResultDoesNotDependOnTheThreadCount) {
  const auto settings = setting_fixture::load();
  const int saved = omp_get_max_threads();
  std::vector<HM_Result> serial, parallel;
  omp_set_num_threads(1);
  for (const auto& s : settings) serial.push_back(build_hm(s.hm));
  omp_set_num_threads(4);
  for (const auto& s : settings) parallel.push_back(build_hm(s.hm));
  // The thread count outlives the test, so the saved value is put back before the comparisons for
  // the tests that run later in this process.
  omp_set_num_threads(saved);
  for (std::size_t k = 0; k < settings.size(); ++k) {
    EXPECT_EQ(serial[k].nops, parallel[k].nops);
    // Whole vectors of 24 entries are compared, so entries beyond nops have to agree as well.
    EXPECT_EQ(serial[k].rot, parallel[k].rot) << settings[k].hm;
    EXPECT_EQ(serial[k].tra, parallel[k].tra) << settings[k].hm;  // bit for bit
  }
}

TEST(HMSymbol, ExamplesOfInternationalTables) {
  struct Case {
    const char* hm;
    int system;
    const char* symbol;
    int centric;
    std::vector<std::string> ops;  // operators 2, 3, ... (a prefix)
  };
  const Case cases[] = {
      {"P 21/c", 2, "mP", 2, {"-x,y+1/2,-z+1/2"}},
      {"P -1", 1, "aP", 2, {}},
      {"P 1", 1, "aP", 1, {}},
      {"P 21 21 21", 3, "oP", 1, {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}},
      {"P 21 21 2", 3, "oP", 1, {"x+1/2,-y+1/2,-z", "-x+1/2,y+1/2,-z", "-x,-y,z"}},
      {"P n m a", 3, "oP", 2, {"x+1/2,-y+1/2,-z+1/2", "-x,y+1/2,-z", "-x+1/2,-y,z+1/2"}},
      {"C m c a", 3, "oC", 2, {"x+1/2,-y+1/2,-z", "-x+1/2,y,-z+1/2", "-x,-y+1/2,z+1/2"}},
      {"C m c m", 3, "oC", 2, {"x,-y,-z", "-x,y,-z+1/2", "-x,-y,z+1/2"}},
      {"F d d 2", 3, "oF", 1, {"-x+1/4,y+1/4,z+1/4", "x+1/4,-y+1/4,z+1/4", "-x,-y,z"}},
      {"F d d d", 3, "oF", 2, {"x,-y+1/4,-z+1/4", "-x+1/4,y,-z+1/4", "-x+1/4,-y+1/4,z"}},
      {"P 4/n", 4, "tP", 2, {"-y+1/2,x,z"}},
      {"P 42/n", 4, "tP", 2, {"-y,x+1/2,z+1/2"}},
      {"I 41/a", 4, "tI", 2, {"-y+3/4,x+1/4,z+1/4"}},
      {"I 41/a m d", 4, "tI", 2, {"-y+1/4,x+3/4,z+1/4"}},
      {"P 63/m m c", 6, "hP", 2, {"x-y,x,z+1/2", "-y,x-y,z", "-x,-y,z+1/2"}},
      {"R -3 m", 5, "hR", 2, {"-y,x-y,z", "-x+y,-x,z", "-y,-x,z"}},
      {"P 21 3", 7, "cP", 1, {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}},
      {"p 21 3", 7, "cP", 1, {"x+1/2,-y+1/2,-z"}},  // lower case
  };
  // Operator 1 has to be the identity, so ops[k] is compared with texts[k + 1]. For "P 21/c" one
  // operator is listed, at least two texts are required, and texts[1] must be "-x,y+1/2,-z+1/2".
  // The ASSERT on the size keeps the index within texts when too few operators are built.
  for (const auto& c : cases) {
    HM_Result r = build_hm(c.hm);
    ASSERT_FALSE(r.error) << c.hm << r.message;
    EXPECT_EQ(r.system, c.system) << c.hm;
    EXPECT_EQ(r.symbol, c.symbol) << c.hm;
    EXPECT_EQ(r.centric, c.centric) << c.hm;
    ASSERT_GE(r.texts.size(), c.ops.size() + 1) << c.hm;
    EXPECT_EQ(r.texts[0], "x,y,z");
    for (std::size_t k = 0; k < c.ops.size(); ++k) EXPECT_EQ(r.texts[k + 1], c.ops[k]) << c.hm;
  }
  // nops leaves out the inversion partners and the centring copies. "P 21/c" has 2 operators and
  // centric 2, hence 4 general positions; "F d -3 m" has 24, which the inversion and the 4 lattice
  // points of F bring to 24 * 2 * 4 = 192.
  EXPECT_EQ(build_hm("P 21/c").nops, 2);
  EXPECT_EQ(build_hm("P 63/m m c").nops, 12);
  // The powers of the 6-fold screw fill places 0 to 5: applying "x-y,x,z+1/2" twice gives
  // "-y,x-y,z", three times "-x,-y,z+1/2". Place 6 is the first operator that is not such a power.
  EXPECT_EQ(build_hm("P 63/m m c").texts[6], "-y,-x,z");
  EXPECT_EQ(build_hm("P 21 3").texts[5], "-y+1/2,-z,x+1/2");
  HM_Result fd3m = build_hm("F d -3 m");
  EXPECT_EQ(fd3m.nops, 24);
  EXPECT_EQ(fd3m.centric, 2);
  EXPECT_EQ(fd3m.texts[12], "y,x,z");  // the extra generator applied to the identity
  EXPECT_EQ(build_hm("P 41 2 2").texts[4], "y,x,-z+3/4");
  EXPECT_EQ(build_hm("I 41/a m d").texts[4], "-x,y,z");
}

TEST(HMSymbol, CompactSymbolsAreReadAsTheTabulatedSetting) {
  for (const char* compact : {"P21/c", "P 21/C", "p21/c", "P 21 /c"})
    EXPECT_EQ(build_hm(compact).texts, build_hm("P 21/c").texts) << compact;
  EXPECT_EQ(build_hm("Fm-3m").texts, build_hm("F m -3 m").texts);
  // Two failed builds would both give empty texts and compare equal; the count shows that
  // operators were really built.
  EXPECT_EQ(build_hm("Fm-3m").nops, 24);
  EXPECT_EQ(build_hm("P212121").texts, build_hm("P 21 21 21").texts);
  EXPECT_EQ(build_hm("P63/mmc").texts, build_hm("P 63/m m c").texts);
  // The digits alone are ambiguous. "3121" has to be split as 31, 2, 1 and "3112" as 31, 1, 2,
  // which puts the 2-fold in a different direction.
  EXPECT_EQ(build_hm("P3121").texts, build_hm("P 31 2 1").texts);
  EXPECT_EQ(build_hm("P3112").texts, build_hm("P 31 1 2").texts);
  // The lookup ignores case and blanks and returns the symbol in upper case with its blanks; an
  // empty string means that no tabulated setting matches.
  EXPECT_EQ(Find_Tabulated_HM_Symbol("i41/amd"), "I 41/A M D");
  EXPECT_EQ(Find_Tabulated_HM_Symbol("P2/m2/m2/m"), "");
}

TEST(HMSymbol, RefusesMalformedSymbols) {
  struct Case {
    const char* hm;
    const char* message;
  };
  const Case cases[] = {
      {"Q 2 2 2", " Wrong space-group symbol: Q 2 2 2"},
      {"P2/m2/m2/m", " Wrong space-group symbol: P2/m2/m2/m"},  // compact, not tabulated
      {"P", " Wrong space-group symbol: P"},
      {"P 2 2 2 2", " Wrong space-group symbol: P 2 2 2 2"},
      {"P 21/c/a", " Wrong space-group symbol: P 21/c/a"},
      {"P 5", " The fivefold axis is not allowed"},
      {"P 2c", " A rotation axis cannot be immediately followed by a plane\r within the same "
               "symmetry direction"},
  };
  // Messages are compared in full, so the leading blank and the \r inside the text about an axis
  // followed by a plane are part of the expected result.
  for (const auto& c : cases) {
    HM_Result r = build_hm(c.hm);
    EXPECT_TRUE(r.error) << c.hm;
    EXPECT_EQ(r.message, c.message) << c.hm;
  }
  // How much is filled in depends on where the reading stops. An unknown lattice letter leaves
  // lattice 0, while "P 5" fails only after the P was accepted, with lattice 1 and one operator.
  // Neither value shows by itself that the build succeeded.
  EXPECT_EQ(build_hm("Q 2 2 2").lattice, 0);
  HM_Result p5 = build_hm("P 5");
  EXPECT_EQ(p5.lattice, 1);
  EXPECT_EQ(p5.nops, 1);
}

// ---- syntax of the direction symbols ----------------------------------------

Direction_Symbols_Type dirs(const std::array<const char*, 3>& d) {
  Direction_Symbols_Type s;
  for (int i = 0; i < 3; ++i) {
    s[i].fill(' ');
    // Copies at most four characters and stops at the end of a shorter string. "21/C" fills all
    // four places, "2" leaves three blanks, and "" is an entirely blank direction.
    for (int p = 0; p < 4 && d[i][p]; ++p) s[i][p] = d[i][p];
  }
  return s;
}

// The order of the rules decides which message appears. "22" is reported as a repeated symbol and
// not as a forbidden screw axis, which "23" and "34" are, and a 5 in the first direction is
// reported before the Q in the second. Letters must already be in upper case: "m" is refused where
// "M" passes.
TEST(HMSyntax, RulesInOrder) {
  struct Case {
    std::array<const char*, 3> d;
    const char* message;
  };
  const Case cases[] = {
      {{"", "", ""}, ""},
      {{"P", "2/M", "21/C"}, ""},
      {{"63/M", "-3", "4/N"}, ""},
      {{"65", "M/2", ""}, ""},
      {{"2", "m", ""}, " The symbol: m is not allowed"},
      {{"E", "", ""}, " The symbol: E is not allowed"},
      {{"5", "Q", ""}, " The fivefold axis is not allowed"},
      {{"2C", "", ""},
       " A rotation axis cannot be immediately followed by a plane\r within the same symmetry "
       "direction"},
      {{"M2", "", ""},
       " A mirror plane cannot be immediately followed by a rotation axis\r within the same "
       "symmetry direction"},
      {{"22", "", ""}, " The symbol: 2 has been repeated within the same symmetry direction"},
      {{"M/C", "", ""}, " There is more than one plane within the same symmetry direction"},
      {{"23", "", ""}, " Screw axis: 2 3 not allowed"},
      {{"34", "", ""}, " Screw axis: 3 4 not allowed"},
  };
  for (const auto& c : cases) {
    // Nothing is reset between the cases, so each call has to replace the flag and the message
    // left by the one before.
    Check_HM_Symbol_Syntax(dirs(c.d));
    EXPECT_EQ(Symmetry_Error_Flag, *c.message != 0) << c.d[0];
    EXPECT_EQ(Symmetry_Error_Message, c.message) << c.d[0];
  }
}

TEST(HMSyntax, CharacterClasses) {
  // Trailing blanks are ignored by this test but refused by Is_Decimal_Digit, which in turn
  // accepts several digits and even an empty string. The two cannot be exchanged without trimming
  // the text.
  EXPECT_TRUE(Is_Rotation_Digit("3"));
  EXPECT_TRUE(Is_Rotation_Digit("3  "));
  EXPECT_FALSE(Is_Rotation_Digit("31"));
  EXPECT_FALSE(Is_Rotation_Digit("7"));
  EXPECT_TRUE(Is_Decimal_Digit("7"));
  EXPECT_TRUE(Is_Decimal_Digit("45"));
  EXPECT_TRUE(Is_Decimal_Digit(""));
  EXPECT_FALSE(Is_Decimal_Digit("7 "));
  EXPECT_TRUE(Is_Plane_Letter("N"));
  EXPECT_FALSE(Is_Plane_Letter("n"));
  EXPECT_FALSE(Is_Plane_Letter("E"));
  EXPECT_TRUE(Is_Coordinate_Letter("y"));
  EXPECT_TRUE(Is_Coordinate_Letter("Z"));
  EXPECT_FALSE(Is_Coordinate_Letter("w"));
}

TEST(HMSymbol, SettingOfANumberAndChoice) {
  TNVL_Space_Group_Tables::Set_Setting_Table();
  const auto& table = TNVL_Space_Group_Tables::Setting_Table;
  // Find_Setting_Row counts rows from 1 and returns 0 for a refusal, so 0 must be caught before
  // row - 1 is used as an index.
  auto hm = [&](int row) { return row == 0 ? std::string("refused") : table[row - 1].HM_Symbol; };
  struct Case {
    int number;
    const char* choice;
    const char* hm;
  };
  const Case cases[] = {
      {14, "", "P 1 21/C 1"},   {14, "2", "refused"},     {14, "1", "refused"},
      {227, "", "F D -3 M"},    {227, "1", "F D -3 M:1"}, {227, "2", "F D -3 M"},
      {227, "H", "refused"},    {230, "2", "refused"},    {230, "H", "refused"},
      {146, "", "R 3"},         {146, "H", "R 3"},        {146, "h", "R 3"},
      {146, "R", "R 3:R"},      {167, "R", "R -3 C:R"},   {146, "1", "refused"},
      {0, "", "refused"},       {231, "", "refused"},     {1, "", "P 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hm(Find_Setting_Row(c.number, c.choice)), c.hm) << c.number << ":" << c.choice;
  // Exactly the seven rhombohedral groups have axes choices.
  int with_axes = 0;
  for (int n = 1; n <= 230; ++n) with_axes += Find_Setting_Row(n, "R") != 0;
  EXPECT_EQ(with_axes, 7);
}

TEST(HMSymbol, ReduceTranslations) {
  std::vector<Vec3> t = {{-0.25f, 1.5f, 0.0f}, {2.0f, 0.5f, -1.0f}};
  int code = -1;
  Reduce_Translations(2, 0, t, &code);
  EXPECT_EQ(code, 2);
  // Whole cells are removed until each component lies from 0 up to, but not including, 1: -0.25
  // becomes 0.75, 1.5 becomes 0.5, and 2.0 and -1.0 become 0.
  EXPECT_EQ(t[0], (Vec3{0.75f, 0.5f, 0.0f}));
  EXPECT_EQ(t[1], (Vec3{0.0f, 0.5f, 0.0f}));
  Reduce_Translations(0, 1, t, &code);
  EXPECT_EQ(code, 1);
}

}  // namespace
