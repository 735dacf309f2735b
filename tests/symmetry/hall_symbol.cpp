// The Hall-symbol interpreter.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "setting_operators_fixture.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
using setting_fixture::work_lattice;

struct Result {
  int system = -9, centric = -9, lattice = -9, nops = -9, ngen = -9;
  std::string symbol;
  Vec3 centre{};
  std::vector<Mat3i> rot = std::vector<Mat3i>(24);
  std::vector<Vec3> tra = std::vector<Vec3>(24);
  std::vector<std::string> texts;
  bool error = false;
  std::string message;
};

Result interpret(std::string_view hall) {
  Result r;
  Interpret_Hall_Symbol(r.system, r.centric, r.lattice, r.nops, r.rot, r.tra, r.symbol, r.centre,
                        r.ngen, hall);
  r.error = Symmetry_Error_Flag;
  r.message = Symmetry_Error_Message;
  for (int k = 0; k < r.nops; ++k) r.texts.push_back(Get_Operator_Text(r.rot[k], r.tra[k]));
  return r;
}

TEST(HallSymbol, TriclinicAndMonoclinic) {
  Result p1 = interpret("P 1");
  EXPECT_FALSE(p1.error);
  EXPECT_EQ(p1.texts, std::vector<std::string>{"x,y,z"});
  EXPECT_EQ(p1.centric, 1);
  EXPECT_EQ(p1.system, 1);
  EXPECT_EQ(p1.symbol, "aP");
  Result pm1 = interpret("-P 1");
  EXPECT_EQ(pm1.texts, std::vector<std::string>{"x,y,z"});
  EXPECT_EQ(pm1.centric, 2);
  Result p21c = interpret("-P 2ybc");
  EXPECT_EQ(p21c.texts, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2"}));
  EXPECT_EQ(p21c.centric, 2);
  EXPECT_EQ(p21c.system, 2);
  EXPECT_EQ(p21c.symbol, "mP");
  EXPECT_EQ(p21c.ngen, 1);
}

TEST(HallSymbol, OperatorsInOrderOfDiscovery) {
  Result r = interpret("P 2ac 2ab");
  EXPECT_EQ(r.texts, (std::vector<std::string>{"x,y,z", "-x+1/2,-y,z+1/2", "x+1/2,-y+1/2,-z",
                                               "-x,y+1/2,-z+1/2"}));
  EXPECT_EQ(r.system, 3);
  Result p6 = interpret("P 61 2 (0 0 -1)");
  ASSERT_EQ(p6.nops, 12);
  EXPECT_EQ(p6.texts[1], "x-y,x,z+1/6");
  EXPECT_EQ(p6.texts[2], "-y,-x,-z+5/6");
  EXPECT_NE(std::find(p6.texts.begin(), p6.texts.end(), "y,x,-z+1/3"), p6.texts.end());
  EXPECT_EQ(p6.system, 6);
  EXPECT_EQ(p6.symbol, "hP");
}

TEST(HallSymbol, RhombohedralAndCubic) {
  Result r = interpret("R 3 2\"");
  ASSERT_EQ(r.nops, 6);
  EXPECT_EQ(r.texts[3], "-x+y,-x,z");
  EXPECT_EQ(r.lattice, 6);
  EXPECT_EQ(r.symbol, "hR");
  EXPECT_EQ(Work_Num_Lattice_Points, 3);
  EXPECT_FLOAT_EQ(Work_Lattice_Vectors[1][0], 2.0f / 3.0f);
  EXPECT_EQ(interpret("F 4d 2 3").nops, 24);
  EXPECT_EQ(interpret("I 4bw 2bw").nops, 8);
}

TEST(HallSymbol, InversionOffTheOriginIsCut) {
  Result r = interpret("P 4n 2 -1n");
  EXPECT_EQ(r.centric, 0);
  EXPECT_EQ(r.centre, (Vec3{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(r.nops, 8);
  EXPECT_EQ(r.ngen, 2);
}

TEST(HallSymbol, InversionAtTheOriginIsNoGenerator) {
  // "-1" without translation makes the group centric; kept as a generator
  // it would give every operator twice.
  for (const char* hall : {"P 2y -1", "-P 2y -1"}) {
    Result r = interpret(hall);
    EXPECT_FALSE(r.error) << hall;
    EXPECT_EQ(r.centric, 2) << hall;
    EXPECT_EQ(r.texts, (std::vector<std::string>{"x,y,z", "-x,y,-z"})) << hall;
    EXPECT_EQ(r.ngen, 1) << hall;
  }
}

TEST(HallSymbol, CaseAndLengthOfTheText) {
  EXPECT_EQ(interpret("-p 2YBC").texts, interpret("-P 2ybc").texts);
  // Only 16 characters are read: the 17th is lost.
  EXPECT_EQ(interpret("P 2 2 3         X").texts, interpret("P 2 2 3").texts);
}

TEST(HallSymbol, RejectsMalformedSymbols) {
  struct Case {
    const char* hall;
    const char* message;
  };
  const Case cases[] = {
      {"Q 2", " IBRAVL is Equal Zero: the Hall symbol Q 2 does not begin with a lattice letter (P, A, "
              "B, C, I, R or F)"},
      {"Hall P 1", " IBRAVL is Equal Zero: the Hall symbol Hall P 1 does not begin with a lattice "
                   "letter (P, A, B, C, I, R or F)"},
      {"", " IBRAVL is Equal Zero"},
      {"P 5", ""},          // order 5
      {"P 2*", ""},         // 2-fold on the body diagonal
      {"P 21", ""},         // screw digit on a 2-fold
      {"P 2  2", ""},       // two blanks
      {"P21/C", ""},        // a compact HM symbol is no Hall symbol
      {"P 21/c", ""},
      {"F M -3 M", ""},
      {"P 2/m", ""},
      {"P 2 2 2 2 2", ""},  // a fifth rotation part
      {"P 3*1", ""},        // screw along a diagonal
      {"P 34", ""},         // screw digit beyond the order
      {"P 2xy", ""},        // two axes
      {"P 2 (0 0 1 1)", ""},  // four shift components
      {"P 2 (1 2)", ""},      // two
      {"-P 4n 2n (1 2)", ""},
      {"P 2 (1)", ""},
      {"P 2 (0 0 1", ""},
      {"P 2 -1n 2", ""},    // "-1" not the last part
      {"P 2 2 -1q", ""},
      {"P 2 2q", ""},
  };
  for (const auto& c : cases) {
    Result r = interpret(c.hall);
    EXPECT_TRUE(r.error) << c.hall;
    EXPECT_EQ(r.message, c.message) << c.hall;
  }
  EXPECT_EQ(interpret("Q 2").lattice, 0);
}

TEST(HallSymbol, OriginShiftInTwelfths) {
  // The 4-fold shifted by (1 0 0): t + v - R v = (1, -1, 0) twelfths.
  Result r = interpret("P 4 (1 0 0)");
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.texts[1], "-y+1/12,x+11/12,z");
  // Shifts of more than one digit are read whole.
  EXPECT_EQ(interpret("P 2 (0 10 0)").texts[1], "-x,-y+2/3,z");
}

// The change of basis moves every operator, the inversion included: the
// centre of -P 1 (3 0 0) is at 1/4,0,0, and (x+1/4,y,z) is the same shift.
TEST(HallSymbol, ChangeOfBasisMovesTheCentre) {
  for (const char* hall : {"-P 1 (3 0 0)", "-P 1 (x+1/4,y,z)", "-P1(300)"}) {
    Result r = interpret(hall);
    ASSERT_FALSE(r.error) << hall;
    EXPECT_EQ(r.centric, 0) << hall;
    EXPECT_EQ(r.centre, (Vec3{0.25f, 0.0f, 0.0f})) << hall;
  }
  // A shift by half a cell edge keeps a centre at the origin; one by an
  // eighth moves the operators by eighths.
  EXPECT_EQ(interpret("-P 1 (6 0 0)").centric, 2);
  Result eighth = interpret("-P 2ybc (x+1/8,y,z)");
  ASSERT_FALSE(eighth.error);
  EXPECT_EQ(eighth.texts, (std::vector<std::string>{"x,y,z", "-x+1/4,y+1/2,-z+1/2"}));
  EXPECT_EQ(eighth.centre, (Vec3{0.125f, 0.0f, 0.0f}));
  // After a "-1" part with its translation.
  Result after = interpret("P 2 -1n (3 0 0)");
  ASSERT_FALSE(after.error);
  EXPECT_EQ(after.centre, (Vec3{0.0f, 0.25f, 0.25f}));  // (1/4,1/4,1/4) + (1/4,0,0), halves reduced
  // Only a change of origin is read.
  Result rotated = interpret("P 4 (x-y,x+y,z)");
  EXPECT_TRUE(rotated.error);
  EXPECT_EQ(rotated.message, " Only a change of origin is read in a Hall symbol, not (X-Y,X+Y,Z)");
  EXPECT_TRUE(interpret("P 4 ()").error);
  EXPECT_TRUE(interpret("P 4 (x+1/4,y)").error);
}

// Every Hall symbol of the table with the origin shifts (3 0 0), (0 3 0),
// (0 0 3) and (1 1 1): gemmi's operators of the shifted symbol
// (hall_shifts.tsv, made once by tools/make_hall_shift_fixture.py) are the
// row's operators shifted by hand, (R, t + v - R v), and the symbol builds
// them, written in twelfths and as an operator ("(x+1/4,y,z)").
TEST(HallSymbol, ChangeOfBasisOfEveryTabulatedSymbol) {
  std::map<std::string, setting_fixture::Setting> rows;
  for (const auto& s : setting_fixture::load()) rows.emplace(s.hall, s);
  const auto lines = setting_fixture::fixture_lines("symmetry/hall_shifts.tsv");
  ASSERT_EQ(lines.size(), 4 * rows.size());
  Space_Group_Type g;
  for (const auto& f : lines) {
    ASSERT_EQ(f.size(), 5u);
    SCOPED_TRACE(f[2]);
    setting_fixture::Setting expected;
    setting_fixture::parse_operators(f[3], f[4], expected);
    const setting_fixture::Setting& row = rows.at(f[0]);
    std::istringstream in(f[1]);
    Vec3i v{};
    in >> v[0] >> v[1] >> v[2];
    // By hand, in 24ths: every operator of the row, each centring added.
    using Key = std::pair<Mat3i, setting_fixture::Vec24>;
    std::set<Key> shifted, gemmi;
    for (const auto& [r, t] : row.cosets)
      for (const auto& c : row.centring) {
        setting_fixture::Vec24 u{};
        for (int i = 0; i < 3; ++i)
          u[i] = setting_fixture::mod24(t[i] + c[i] + 2 * v[i] -
                                        2 * (r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2]));
        shifted.insert({r, u});
      }
    for (const auto& [r, t] : expected.cosets)
      for (const auto& c : expected.centring)
        gemmi.insert({r, {setting_fixture::mod24(t[0] + c[0]), setting_fixture::mod24(t[1] + c[1]),
                          setting_fixture::mod24(t[2] + c[2])}});
    EXPECT_EQ(shifted, gemmi);
    std::vector<std::string> texts = {f[2]};
    if (f[0].find('(') == std::string::npos) {
      const std::string x = v[0] == 3 ? "x+1/4" : v[0] == 1 ? "x+1/12" : "x";
      const std::string y = v[1] == 3 ? "y+1/4" : v[1] == 1 ? "y+1/12" : "y";
      const std::string z = v[2] == 3 ? "z+1/4" : v[2] == 1 ? "z+1/12" : "z";
      texts.push_back(f[0] + " (" + x + "," + y + "," + z + ")");
    }
    for (const std::string& text : texts) {
      Set_SpaceGroup(text, g, std::nullopt, std::nullopt, "HAL");
      ASSERT_FALSE(Symmetry_Error_Flag) << text << ": " << Symmetry_Error_Message;
      EXPECT_TRUE(setting_fixture::same_group(expected, g)) << text;
    }
  }
}

// All 612 tabulated settings: the operators of the Hall symbol, completed by
// the inversion and the centring, are the general positions of
// International Tables, each once modulo the lattice translations.
TEST(HallSymbol, AllTabulatedSettingsGiveTheirGeneralPositions) {
  const auto settings = setting_fixture::load();
  ASSERT_EQ(settings.size(), 612u);
  TNVL_Space_Group_Tables::Set_Setting_Table();
  for (const auto& s : settings) {
    const auto& row = TNVL_Space_Group_Tables::Setting_Table[s.row - 1];
    ASSERT_EQ(row.Hall_Symbol, s.hall) << s.row;
    Result r = interpret(s.hall);
    ASSERT_FALSE(r.error) << s.hall << ": " << r.message;
    EXPECT_TRUE(setting_fixture::same_group(s, r.nops, r.rot, r.tra, r.centric, r.centre,
                                            work_lattice()))
        << s.row << " " << s.hall;
  }
}

// Hall symbols as programs write them, without some or all of their blanks.
TEST(HallSymbol, PartsWrittenWithoutBlanks) {
  const std::pair<const char*, const char*> cases[] = {
      {"-P2ybc", "-P 2ybc"},
      {"-p2ybc", "-p 2ybc"},  // case kept
      {"P2ac2ab", "P 2ac 2ab"},
      {"-P2yn", "-P 2yn"},
      {"-R3", "-R 3"},
      {"P61 2(0 0 -1)", "P 61 2 (0 0 -1)"},
      {"P612(00-1)", "P 61 2 (0 0 -1)"},
      {"P4n2n-1n", "P 4n 2n -1n"},
      {"P2ac2ab3", "P 2ac 2ab 3"},
      {"-F4vw2vw3", "-F 4vw 2vw 3"},
      {"P-42c", "P -4 2c"},
      {"P6c-2c", "P 6c -2c"},
      {"P3*2n", "P 3* 2n"},
      // Screw digits: after a proper 3-, 4- or 6-fold of a P lattice, lower
      // than the order; Hall writes the 4-fold screw 42 as "4c".
      {"P31", "P 31"},
      {"P41", "P 41"},
      {"P322\"", "P 32 2\""},
      {"P32\"", "P 3 2\""},  // no axis after a screw digit
      {"P652(001)", "P 65 2 (0 0 1)"},
      {"P42", "P 4 2"},
      {"R32\"", "R 3 2\""},
      {"-P32", "-P 3 2"},
      {"P-62", "P -6 2"},
      {"F423", "F 4 2 3"},
      // Written with blanks, or no Hall symbol: as given.
      {"P 32", "P 32"},
      {"P 3 2", "P 3 2"},
      {"P 21", "P 21"},
      {"P 34", "P 34"},
      {"P  2", "P  2"},
      {"P 2 (0 10 0)", "P 2 (0 10 0)"},
      {"Q2", "Q2"},
  };
  for (const auto& [compact, spaced] : cases) EXPECT_EQ(Spaced_Hall_Symbol(compact), spaced) << compact;
}

// A part that repeats an operator already in the table adds nothing.
TEST(HallSymbol, RepeatedPartsAreEnteredOnce) {
  EXPECT_EQ(interpret("P 1 1 1").texts, std::vector<std::string>{"x,y,z"});
  EXPECT_EQ(interpret("P 2 2 1").texts, interpret("P 2 2").texts);
  EXPECT_EQ(interpret("P 2 2 2").texts, interpret("P 2 2").texts);
  EXPECT_EQ(interpret("C 4 2 2").texts, interpret("C 4 2").texts);
  EXPECT_EQ(interpret("F 4 2 2").nops, 8);
  // The same 2-fold shifted by a centring vector.
  EXPECT_EQ(interpret("C 2 2 2ab").texts, interpret("C 2 2").texts);
  EXPECT_EQ(interpret("C 2 2 2ab").ngen, 3);  // the parts of the symbol
}

}  // namespace
