// Space-group construction: every tabulated setting built from its number,
// its HM symbol, its Hall symbol and its own shuffled operator list, against
// the values International Tables give (construction_settings.tsv, made once
// with python3-gemmi by tools/make_construction_fixture.py); the routes,
// their messages and the completion of the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "math/math_general.h"
#include "setting_operators_fixture.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
namespace Tables = TNVL_Space_Group_Tables;

// One fixture row, with its fields in the order of the file's ten columns, since load_settings
// fills it by position. The row counts from 1, so its entry in Setting_Table is at row - 1.
struct Setting {
  int row = 0;
  int number = 0;
  std::string hm, hall;
  int multiplicity = 0;
  int lattice_points = 0;
  std::string crystal_system, point_group, laue, axes;
};

// Reads the tab-separated fixture: blank lines and # lines are skipped, and the first line left is
// the column header. A file that cannot be opened gives an empty list, which the count in
// HoldsEveryTabulatedSetting catches.
std::vector<Setting> load_settings() {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/symmetry/construction_settings.tsv");
  std::vector<Setting> out;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    // std::getline yields no field after a trailing tab, so a row whose last column is empty
    // counts as nine fields and is dropped here.
    if (f.size() < 10) continue;
    out.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2], f[3], std::stoi(f[4]), std::stoi(f[5]),
                   f[6], f[7], f[8], f[9]});
  }
  return out;
}

// Calls Set_Setting_Table each time but reads the file only once, on the first call. The returned
// references stay valid for the whole run.
const std::vector<Setting>& settings() {
  Tables::Set_Setting_Table();
  static const std::vector<Setting> s = load_settings();
  return s;
}

// International Tables symbols in the library's spelling: "32", "3m", "-3m"
// for 321, 3m1, -3m1; the Laue classes of rhombohedral axes carry " R".
std::string expected_point_group(const Setting& s) {
  if (s.point_group == "321") return "32";
  if (s.point_group == "3m1") return "3m";
  if (s.point_group == "-3m1") return "-3m";
  return s.point_group;
}

// For rhombohedral axes the suffix is added, so a class -3 is expected as "-3 R"; on other axes
// the fixture's text stands as it is.
std::string expected_laue(const Setting& s) {
  if (s.axes == "rh") return s.laue + " R";
  return s.laue;
}

// Raises the first letter, so "cubic" becomes "Cubic". The arithmetic holds for a lower-case ASCII
// letter, and the name must not be empty.
std::string expected_system(const Setting& s) {
  std::string out = s.crystal_system;
  out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// The checks every route must pass for setting s.
void expect_setting(const Space_Group_Type& g, const Setting& s, const std::string& how) {
  // The trace names the route and the row in every failure below, which the loops over hundreds of
  // settings need to be readable.
  SCOPED_TRACE(how + " row " + std::to_string(s.row) + " " + s.hm + " / " + s.hall);
  // A failed ASSERT returns from this helper only: the remaining checks of this setting are
  // skipped, while the caller's loop goes on to the next setting.
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.Group_Number, s.number);
  EXPECT_EQ(g.Multiplicity, s.multiplicity);
  EXPECT_EQ(g.Num_Lattice_Points, s.lattice_points);
  EXPECT_EQ(g.Crystal_System, expected_system(s));
  EXPECT_EQ(g.Point_Group, expected_point_group(s));
  EXPECT_EQ(g.Laue_Class, expected_laue(s));
  // Both lists hold the whole group with its centring translations, not just the reduced
  // operators: 192 entries for F m -3 m, not 24.
  EXPECT_EQ(static_cast<int>(g.Sym_Ops.size()), g.Multiplicity);
  EXPECT_EQ(static_cast<int>(g.Sym_Op_Texts.size()), g.Multiplicity);
  EXPECT_TRUE(setting_fixture::each_operator_once(g));
}

TEST(SetSpaceGroupFixture, HoldsEveryTabulatedSetting) {
  // The loops over settings() would pass without checking anything on an empty or shortened list,
  // so the full count is pinned here.
  ASSERT_EQ(settings().size(), 612u);
  Tables::Set_Setting_Table();
  for (const Setting& s : settings()) {
    EXPECT_EQ(Tables::Setting_Table[s.row - 1].HM_Symbol, s.hm);
    EXPECT_EQ(Tables::Setting_Table[s.row - 1].Hall_Symbol, s.hall);
  }
}

TEST(SetSpaceGroup, EverySettingFromItsHMSymbol) {
  // The same record takes every setting in turn, so each build starts from one that still holds
  // the previous group.
  Space_Group_Type g;
  for (const Setting& s : settings()) {
    Set_SpaceGroup(s.hm, g);
    expect_setting(g, s, "HM");
    // The first call leaves the choice of route to the library, while this one forces the
    // Hermann-Mauguin reading; both must give the same setting.
    Set_SpaceGroup(s.hm, g, std::nullopt, std::nullopt, "HMS");
    expect_setting(g, s, "HM, mode HMS");
  }
}

TEST(SetSpaceGroup, EverySettingFromItsHallSymbol) {
  Space_Group_Type g;
  for (const Setting& s : settings()) {
    // A Hall symbol that is also an HM symbol ("P 2") is read as the HM symbol.
    if (Tables::Find_Setting_By_HM_Symbol(s.hall) == 0) {
      // A result of 0 from the search means that no row has this HM symbol, as rows count from 1;
      // only then does the text reach the Hall reading without a mode.
      Set_SpaceGroup(s.hall, g);
      expect_setting(g, s, "Hall");
      EXPECT_EQ(g.Hall_Symbol, s.hall);
    }
    // The mode forces the Hall reading, so the symbols skipped above are covered too: "P 2" is
    // read here as a Hall symbol. The lower case shows that the case of a mode does not matter.
    Set_SpaceGroup(s.hall, g, std::nullopt, std::nullopt, "hal");
    expect_setting(g, s, "Hall, mode HAL");
  }
}

// expect_setting checks each route against the fixture's labels and counts; here the two groups
// themselves are compared, so a difference in operators behind equal labels shows.
TEST(SetSpaceGroup, HMRouteGivesTheGroupOfTheHallSymbol) {
  Space_Group_Type by_hm, by_hall;
  for (const Setting& s : settings()) {
    SCOPED_TRACE(s.hm);
    Set_SpaceGroup(s.hm, by_hm);
    Set_SpaceGroup(s.hall, by_hall, std::nullopt, std::nullopt, "HAL");
    EXPECT_TRUE(Is_Same_Space_Group(by_hm, by_hall));
  }
}

// The standard setting of each number: the first row of the group, its
// second origin where it has two (International Tables' default).
TEST(SetSpaceGroup, EveryGroupFromItsNumber) {
  Space_Group_Type g, itc;
  // The result is not used: the call makes sure that the table is set up before it is searched,
  // also when this test is run by itself.
  settings();
  for (int n = 1; n <= 230; ++n) {
    // Where the first row's symbol has an origin suffix, the step to the next row reaches the
    // second origin. For 227 that passes over F 4d 2 3 -1d and arrives at -F 4vw 2vw 3.
    int row = Tables::Find_Setting_By_Number(n);
    if (Tables::Setting_Table[row - 1].HM_Symbol.find(':') != std::string::npos) ++row;
    // This relies on the fixture listing the settings in table order, so that table row r is
    // element r - 1 here as well.
    const Setting& s = settings()[row - 1];
    Set_SpaceGroup(std::to_string(n), g);
    expect_setting(g, s, "number");
    EXPECT_EQ(g.Hall_Symbol, s.hall);
    EXPECT_EQ(g.Setting_Type, "Generated from Hall symbol");
    // ITC builds the same setting from other generators. Setting_Type proves that this route was
    // really taken, and the comparison with g proves that both routes end in the same group.
    Set_SpaceGroup(std::to_string(n), itc, std::nullopt, std::nullopt, "ITC");
    expect_setting(itc, s, "ITC");
    EXPECT_EQ(itc.Setting_Type, "Generated from explicit IT generators");
    EXPECT_TRUE(Is_Same_Space_Group(g, itc)) << n;
  }
}

// The group rebuilt from its own operators given in random order is the
// same group, with the Hall symbol and setting of the table.
TEST(SetSpaceGroup, EverySettingFromItsShuffledOperators) {
  // The fixed seed makes the orders the same on every run with a given standard library, so a
  // failure can be repeated.
  std::mt19937 random(20240601);
  Space_Group_Type g, gen;
  for (const Setting& s : settings()) {
    SCOPED_TRACE("row " + std::to_string(s.row) + " " + s.hall);
    Set_SpaceGroup(s.hall, g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(Symmetry_Error_Flag);
    // The texts are shuffled in a copy, because g must stay as built for the comparisons below.
    std::vector<std::string> texts = g.Sym_Op_Texts;
    std::shuffle(texts.begin(), texts.end(), random);
    // The blank text names no group, so everything in the record has to be found from the
    // operators: the symbol, the number and the setting are recognised, not passed on.
    Set_SpaceGroup(" ", gen, texts, static_cast<int>(texts.size()), "GEN");
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_TRUE(Is_Same_Space_Group(g, gen));
    // The operators can only lead to a row through its Hall symbol, so the setting code is taken
    // from the row this search finds, and the HM symbol below is compared with that of g, not with
    // s.hm.
    const int first = Tables::Find_Setting_By_Hall_Symbol(s.hall);
    EXPECT_EQ(gen.Hall_Symbol, s.hall);
    EXPECT_EQ(gen.Group_Number, s.number);
    EXPECT_EQ(gen.HM_Symbol, g.HM_Symbol);
    EXPECT_EQ(gen.Setting_Choice, Tables::Setting_Table[first - 1].Setting_Code);
    EXPECT_EQ(gen.Setting_Type, "Tabulated Setting");
    EXPECT_EQ(gen.Point_Group, expected_point_group(s));
    EXPECT_EQ(gen.Laue_Class, expected_laue(s));
  }
}

// ---------------------------------------------------------------------------
// Resolution of the text and the routes
// ---------------------------------------------------------------------------

struct Route_Case {
  std::string text;
  // Without a value the text is passed alone, and the library chooses the route itself.
  std::optional<std::string> mode;
  std::string hall;  // of the tabulated setting expected
  int number;
  // Tells which route built the record, so a case fails if the right group comes out by the wrong
  // route.
  std::string setting_type;
};

// Near-identical texts pin how blanks and mode decide the reading. "P2" alone is the HM symbol
// with its axis along b, Hall P 2y, but under HAL it is the Hall symbol P 2, axis along c. Under
// HAL "P 42" is a fourfold screw axis, group 77, while "P42" is taken apart into P 4 2, group 89.
TEST(SetSpaceGroup, TextsResolveToTheirSetting) {
  // These are the texts the record itself carries. The route follows the text as well as the mode:
  // "227" under ITC uses the explicit generators, but "227:1" under ITC is built from its Hall
  // symbol.
  const std::string hall = "Generated from Hall symbol";
  const std::string hm = "IT (Generated from Hermann-Mauguin symbol)";
  const std::vector<Route_Case> cases = {
      {"14", std::nullopt, "-P 2ybc", 14, hall},
      {"227", std::nullopt, "-F 4vw 2vw 3", 227, hall},  // second origin
      {"227:1", std::nullopt, "F 4d 2 3 -1d", 227, hall},
      {"227:2", std::nullopt, "-F 4vw 2vw 3", 227, hall},
      {"146:H", std::nullopt, "R 3", 146, hall},  // hexagonal axes
      {"146:r", std::nullopt, "P 3*", 146, hall},
      {"146", std::nullopt, "R 3", 146, hall},
      {"P 1 21/c 1", std::nullopt, "-P 2ybc", 14, hm},
      {"P21/c", std::nullopt, "-P 2ybc", 14, hm},
      {"Fm-3m", std::nullopt, "-F 4 2 3", 225, hm},
      {"F d -3 m:1", std::nullopt, "F 4d 2 3 -1d", 227, hall},
      {"Fd-3m:2", std::nullopt, "-F 4vw 2vw 3", 227, hall},
      {"F d -3 m :1", std::nullopt, "F 4d 2 3 -1d", 227, hall},
      {"R -3 c:H", std::nullopt, "-R 3 2\"c", 167, hall},
      {"P N M 21", std::nullopt, "P 2bc -2bc", 31, hall},  // built from its Hall symbol
      {"-P 2ybc", std::nullopt, "-P 2ybc", 14, hall},
      {"p n m a", std::string("hms"), "-P 2ac 2n", 62, hm},
      {"62", std::string("ITC"), "-P 2ac 2n", 62, "Generated from explicit IT generators"},
      {"227", std::string("ITC"), "-F 4vw 2vw 3", 227, "Generated from explicit IT generators"},
      {"227:1", std::string("ITC"), "F 4d 2 3 -1d", 227, hall},
      {"-P 2ybc", std::string("HAL"), "-P 2ybc", 14, hall},
      // Without blanks, a Hall symbol; a compact HM symbol first.
      {"-P2ybc", std::nullopt, "-P 2ybc", 14, hall},
      {"-p2ybc", std::string("HAL"), "-P 2ybc", 14, hall},
      {"P2", std::nullopt, "P 2y", 3, hm},
      {"P2", std::string("HAL"), "P 2", 3, hall},
      {"P 42", std::string("HAL"), "P 4c", 77, hall},  // reads as written: a screw
      {"P42", std::string("HAL"), "P 4 2", 89, hall},
      // A Hall symbol the table spells otherwise names the row of its operators.
      {"-C 2ac 2", std::string("HAL"), "-C 2bc 2", 64, hall},
      {"-I 2 2c", std::nullopt, "-I 2 2ab", 72, hall},
      {"P 31 2 (0 0 4)", std::nullopt, "P 31 2c (0 0 1)", 151, hall},
      // The e-glide symbols are the table's rows of the older symbols.
      {"C m c e", std::nullopt, "-C 2bc 2", 64, hm},
      {"Ccce:1", std::nullopt, "C 2 2 -1bc", 68, hall},
      {"B b m b", std::nullopt, "-B 2b 2b", 66, hall},
  };
  Space_Group_Type g;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.mode)
      Set_SpaceGroup(c.text, g, std::nullopt, std::nullopt, *c.mode);
    else
      Set_SpaceGroup(c.text, g);
    // In the test body a failed ASSERT ends the whole test, so the cases after it in the table are
    // not run.
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_EQ(g.Hall_Symbol, c.hall);
    EXPECT_EQ(g.Group_Number, c.number);
    EXPECT_EQ(g.Setting_Type, c.setting_type);
  }
}

TEST(SetSpaceGroup, RecordFieldsOfATabulatedSetting) {
  Space_Group_Type g;
  Set_SpaceGroup("14", g);
  EXPECT_EQ(g.HM_Symbol, "P 1 21/c 1");  // lower case after the lattice letter
  EXPECT_EQ(g.Setting_Choice, "b1");
  EXPECT_EQ(g.Centring_Text, "  P: { 000 }");
  EXPECT_EQ(g.Centric_Text, "Centric (-1 at origin)");
  EXPECT_EQ(g.Lattice_Symbol, "mP");
  // The inversion given by the minus sign in -P 2ybc is not counted as a generator, which leaves
  // the one twofold screw. P n m a, -P 2ac 2n, has two rotations and so gives 2 below.
  EXPECT_EQ(g.Num_Generators, 1);
  // The order is the reduced operators, then the same ones times the inversion. Negating
  // -x,y+1/2,-z+1/2 gives x,-y-1/2,z-1/2, and bringing the translations into [0, 1) turns this
  // into the fourth text.
  EXPECT_EQ(g.Sym_Op_Texts, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z",
                                                      "x,-y+1/2,z+1/2"}));
  Set_SpaceGroup("P n n n:1", g);
  EXPECT_EQ(g.HM_Symbol, "P n n n:1");
  Set_SpaceGroup("R 3:R", g);
  EXPECT_EQ(g.HM_Symbol, "R 3:R");
  EXPECT_FALSE(g.Hexagonal_Axes);
  Set_SpaceGroup("P n m a", g, std::nullopt, std::nullopt, "HMS");
  EXPECT_EQ(g.Num_Generators, 2);
  // The value passed is false, yet the build goes by the Hall symbol: the presence of the argument
  // decides. The same text without it is built from the HM symbol.
  Set_SpaceGroup("P 1 21/c 1", g, std::nullopt, std::nullopt, std::nullopt, false);
  EXPECT_EQ(g.Setting_Type, "Generated from Hall symbol");  // force_hall present
}

// Pins the layout that code indexing Sym_Ops depends on: 24 reduced operators, their 24 products
// with the inversion, then this block of 48 again for each further centring vector, 24 * 2 * 4 =
// 192.
TEST(SetSpaceGroup, OperatorOrderOfACentredCentricGroup) {
  Space_Group_Type g;
  Set_SpaceGroup("F m -3 m", g);
  ASSERT_EQ(g.Multiplicity, 192);
  ASSERT_EQ(g.Num_Reduced_Ops, 24);
  ASSERT_EQ(g.Num_Lattice_Points, 4);
  EXPECT_EQ(g.Centring_Text, "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+");
  for (int i = 0; i < 24; ++i) {
    const Sym_Oper_Type& w = g.Sym_Ops[i];
    const Sym_Oper_Type& inv = g.Sym_Ops[24 + i];
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) EXPECT_EQ(inv.Rotation[a][b], -w.Rotation[a][b]);
  }
  // Block 0 is the reference with the zero centring vector, so the comparison starts at block 1,
  // where operator 48 * k + j is operator j shifted by vector k.
  for (int k = 1; k < 4; ++k) {
    for (int j = 0; j < 48; ++j) {
      const Sym_Oper_Type& op = g.Sym_Ops[48 * k + j];
      EXPECT_EQ(op.Rotation, g.Sym_Ops[j].Rotation);
      for (int a = 0; a < 3; ++a) {
        float expected = g.Sym_Ops[j].Translation[a] + g.Centring_Vectors[k][a];
        // Both terms lie in [0, 1), so their sum is below 2 and one subtraction is enough: 1/2 +
        // 1/2 comes back to 0.
        if (expected >= 1.0f) expected -= 1.0f;
        EXPECT_NEAR(op.Translation[a], expected, 1e-6);
      }
    }
  }
  // A rebuild keeps nothing of the earlier group.
  Set_SpaceGroup("P 1", g);
  EXPECT_EQ(g.Multiplicity, 1);
  EXPECT_EQ(g.Num_Lattice_Points, 1);
  EXPECT_EQ(g.Wyckoff_Info.Num_Orbits, 0);
  // The stored text is checked as well as the count, because a count of 0 alone could hide a
  // position left over from F m -3 m.
  EXPECT_TRUE(g.Wyckoff_Info.Orbits[0].Points[0].empty());
  EXPECT_EQ(g.Sym_Op_Texts, std::vector<std::string>{"x,y,z"});
}

// The points of an orbit read as Max_Wyckoff_Points texts, blank past those
// written: a record and its copy are the same, and stay so when a blank is
// written past the points; a rebuild leaves every point blank.
TEST(SetSpaceGroup, WyckoffPointsAreFullListsBlankPastThoseWritten) {
  Space_Group_Type g;
  Set_SpaceGroup("F d -3 m", g);
  ASSERT_EQ(g.Wyckoff_Info.Num_Orbits, 8);
  Space_Group_Type copy = g;
  // A writable reference into the copy, held through the writes below; g is only read, so it
  // serves as the untouched original.
  Wyckoff_Point_List& points = copy.Wyckoff_Info.Orbits[0].Points;
  const auto written = [](const Wyckoff_Point_List& list) {
    return std::count_if(list.begin(), list.end(), [](const std::string& p) { return !p.empty(); });
  };
  // The list runs over its full length however few points are written, so the number of real
  // points has to come from Num_Points or from counting the texts that are not blank.
  EXPECT_EQ(std::distance(points.begin(), points.end()), Max_Wyckoff_Points);
  EXPECT_EQ(written(points), g.Wyckoff_Info.Orbits[0].Num_Points);
  points[Max_Wyckoff_Points - 1] = "";
  for (int k = 0; k < Max_Wyckoff_Orbits; ++k)
    EXPECT_TRUE(copy.Wyckoff_Info.Orbits[k].Points == g.Wyckoff_Info.Orbits[k].Points) << k;
  // A real text past the points must make the lists differ. If the record and its copy shared
  // their points, this write would reach both and they would still compare equal.
  points[Max_Wyckoff_Points - 1] = "x,y,z";
  EXPECT_FALSE(points == g.Wyckoff_Info.Orbits[0].Points);
  Set_SpaceGroup("P 1", copy);
  // std::as_const makes the loop read the points through const access, so looking for blanks
  // cannot itself write to the lists.
  for (const Wyckoff_Orbit_Type& orbit : std::as_const(copy).Wyckoff_Info.Orbits) EXPECT_EQ(written(orbit.Points), 0);
}

TEST(SetSpaceGroup, HexagonalAxesSetTheReferenceFlag) {
  Space_Group_Type g;
  Set_SpaceGroup("P 6", g);
  EXPECT_TRUE(g.Hexagonal_Axes);
  // This flag is shared state outside the record and follows the latest build. The tetragonal
  // group comes second to show that both the field and the flag are cleared again, not just set.
  EXPECT_TRUE(Hexagonal_Reference_Flag);
  Set_SpaceGroup("P 4", g);
  EXPECT_FALSE(g.Hexagonal_Axes);
  EXPECT_FALSE(Hexagonal_Reference_Flag);
}

// The inversion carries the translation 1/2,1/2,1/2, so its centre lies at 1/4,1/4,1/4: -1/4 + 1/2
// = 1/4. The group is still centrosymmetric, with two operators and class -1, but code 0 marks the
// centre as off the origin.
TEST(SetSpaceGroup, CentreOffTheOrigin) {
  Space_Group_Type g;
  Set_SpaceGroup("P 1 -1n", g, std::nullopt, std::nullopt, "HAL");
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(g.Centric_Code, 0);
  EXPECT_EQ(g.Centric_Text, "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y+1/2,-z+1/2");
  EXPECT_EQ(g.Hall_Symbol, "P 1 -1N");
  EXPECT_EQ(g.Laue_Class, "-1");
  EXPECT_EQ(g.Point_Group, "-1");
  EXPECT_EQ(g.Multiplicity, 2);
}

// The message is compared whole, including the leading blank that several of them have.
struct Error_Case {
  std::string text;
  std::optional<std::string> mode;
  std::string message;
};

// The same text can fail differently by mode: "0" has one message without a mode and another under
// ITC, and "Q 2 2 2" has three, as each route reports its own way of not reading it.
TEST(SetSpaceGroup, FailuresAndTheirMessages) {
  const std::string bad = "Error in the provided symbol/number of the space group";
  const std::vector<Error_Case> cases = {
      {"0", std::nullopt, " Number of Space Group out of limits"},
      {"231", std::nullopt, " Number of Space Group out of limits"},
      {"0", std::string("ITC"), " The number of the space group should be in the interval [1,230]"},
      {"P 1", std::string("XYZ"), " Problems in SpaceGroup"},
      {"230:2", std::nullopt, bad},  // no second origin
      {"230:H", std::nullopt, bad},
      {"14:2", std::nullopt, bad},
      {"146:1", std::nullopt, bad},
      {"227:3", std::string("ITC"), bad},
      {"P21/C 1", std::nullopt, bad},  // never read as P 1
      {"Q 2 2 2", std::nullopt,
       " IBRAVL is Equal Zero: the Hall symbol Q 2 2 2 does not begin with a lattice letter (P, A, B, C, "
       "I, R or F)"},
      {"Q 2 2 2", std::string("HMS"), " Wrong space-group symbol: Q 2 2 2"},
      {"Q 2 2 2", std::string("ITC"),
       " Problems in SpaceGroup: Q 2 2 2 => the HM symbol or the number is incorrect"},
      {" ", std::string("GEN"), " Generators should be provided in GEN calling Set_SpaceGroup"},
      {" ", std::string("FIX"), " Generators should be provided if FIX option is Used"},
  };
  Space_Group_Type g;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.mode)
      Set_SpaceGroup(c.text, g, std::nullopt, std::nullopt, *c.mode);
    else
      Set_SpaceGroup(c.text, g);
    EXPECT_TRUE(Symmetry_Error_Flag);
    EXPECT_EQ(Symmetry_Error_Message, c.message);
    // A multiplicity of 0 marks the record as holding no group. That a filled record is also
    // emptied by a failure is checked in ARecordHoldingOtherValuesIsRebuiltAsANewOne.
    EXPECT_EQ(g.Multiplicity, 0);
  }
}

TEST(SetSpaceGroup, GeneratorRoute) {
  Space_Group_Type g;
  // The second text has a well-formed fraction but puts 1/2 into the rotation matrix, which must
  // be integral; the message quotes the text so that it can be found in a long list.
  const std::vector<std::string> bad = {"x,y,z", "x/2,y,z"};
  Set_SpaceGroup(" ", g, bad, 2, "GEN");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            "The matrix corresponding to a generator has non-integer values! \"x/2,y,z\" has a "
            "coefficient that is no whole number");
  EXPECT_EQ(g.Multiplicity, 0);
  EXPECT_TRUE(g.HM_Symbol.empty());

  const std::vector<std::string> identity = {"x,y,z"};
  // The identity alone is a complete generator list and gives P 1.
  Set_SpaceGroup(" ", g, identity, 1, "gen");
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(g.Multiplicity, 1);
  EXPECT_EQ(g.Group_Number, 1);
  EXPECT_EQ(g.Hall_Symbol, "P 1");

  // Without a mode, a text that names nothing and generators give route GEN.
  const std::vector<std::string> c2 = {"-x,y,-z", "x+1/2,y+1/2,z"};
  Set_SpaceGroup("", g, c2, 2);
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(g.Group_Number, 5);
  EXPECT_EQ(g.Hall_Symbol, "C 2y");
  EXPECT_EQ(g.Setting_Type, "Tabulated Setting");
  EXPECT_EQ(g.Num_Generators, 1);
  EXPECT_EQ(g.Wyckoff_Info.Num_Orbits, 2);  // C 1 2 1: 2a and 2b
}

// FIX takes the list as the finished group and does not look it up: the symbols are "unknown",
// there are no special positions, and the texts come back in the order given. The generator count
// here is the four operators less the identity.
TEST(SetSpaceGroup, FullOperatorListRoute) {
  Space_Group_Type g;
  const std::vector<std::string> ops = {"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"};
  Set_SpaceGroup(" ", g, ops, 4, "FIX");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.HM_Symbol, "unknown");
  EXPECT_EQ(g.Hall_Symbol, "unknown");
  EXPECT_EQ(g.Setting_Type, "Non-Conventional (user-given operators)");
  EXPECT_EQ(g.Num_Generators, 3);
  EXPECT_EQ(g.Multiplicity, 4);
  EXPECT_EQ(g.Sym_Op_Texts, ops);
  EXPECT_EQ(g.Wyckoff_Info.Num_Orbits, 0);

  // Every text is read; the first bad one ends the construction, named.
  const std::vector<std::string> bad = {"x,y,w", "x,y,z"};
  Set_SpaceGroup(" ", g, bad, 2, "FIX");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " Invalid character... w in operator string: \"x,y,w\"");
  // Only two of the three components are present, which is reported with a message of its own,
  // unlike the bad character above.
  const std::vector<std::string> short_text = {"x,y,z", "x,y"};
  Set_SpaceGroup(" ", g, short_text, 2, "FIX");
  EXPECT_EQ(Symmetry_Error_Message, " The above operator is wrong: x,y");
}

// Special positions of the tabulated settings (International Tables, Vol. A).
TEST(SetSpaceGroup, WyckoffPositions) {
  // The counts leave out the general position: F m -3 m has twelve Wyckoff positions, a to l, and
  // eleven are expected here.
  struct Case {
    std::string symbol;
    int orbits;
  };
  const std::vector<Case> cases = {{"F m -3 m", 11}, {"P m -3 m", 13}, {"P n m a", 3},
                                   {"P 1 21/c 1", 4}, {"P 42/m n m", 10}, {"F d -3 m", 8},
                                   {"R -3 c", 5}};
  Space_Group_Type g;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    Set_SpaceGroup(c.symbol, g);
    ASSERT_FALSE(Symmetry_Error_Flag);
    EXPECT_EQ(g.Wyckoff_Info.Num_Orbits, c.orbits);
    // Each orbit's multiplicity is the site multiplicity of its points.
    for (int k = 0; k < g.Wyckoff_Info.Num_Orbits; ++k) {
      const auto& orbit = g.Wyckoff_Info.Orbits[k];
      // The points are listed without their centring copies. Position 8c of F m -3 m has two
      // points and four lattice points: 2 * 4 = 8.
      EXPECT_EQ(orbit.Multiplicity, orbit.Num_Points * g.Num_Lattice_Points);
      for (int q = 0; q < orbit.Num_Points; ++q) EXPECT_FALSE(orbit.Points[q].empty());
      for (std::size_t q = static_cast<std::size_t>(orbit.Num_Points); q < orbit.Points.size(); ++q)
        EXPECT_TRUE(orbit.Points[q].empty()) << k << ' ' << q;
    }
  }
  Set_SpaceGroup("F m -3 m", g);
  EXPECT_EQ(g.Wyckoff_Info.Orbits[0].Points[0], "0,0,0");
  EXPECT_EQ(g.Wyckoff_Info.Orbits[0].Multiplicity, 4);
  // The orbits follow the order of the Wyckoff letters, so index 2 is position c.
  EXPECT_EQ(g.Wyckoff_Info.Orbits[2].Multiplicity, 8);  // 8c
  EXPECT_EQ(g.Wyckoff_Info.Orbits[2].Points[1], "3/4,3/4,3/4");
  // The second build of a setting gives the same positions as the first.
  Space_Group_Type again;
  Set_SpaceGroup("F m -3 m", again);
  for (int k = 0; k < g.Wyckoff_Info.Num_Orbits; ++k)
    EXPECT_EQ(again.Wyckoff_Info.Orbits[k].Points, g.Wyckoff_Info.Orbits[k].Points);
}

// The table has no row for this symbol, yet it yields a full group of eight operators.
// Setting_Type is the same as for a tabulated HM symbol, so the number 0 is what tells the two
// apart here.
TEST(SetSpaceGroup, UntabulatedHMSymbolIsBuiltFromTheSymbol) {
  Space_Group_Type g;
  Set_SpaceGroup("P 4 2 m", g, std::nullopt, std::nullopt, "HMS");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.HM_Symbol, "P 4 2 m");
  EXPECT_EQ(g.Group_Number, 0);
  EXPECT_EQ(g.Num_Generators, 0);
  EXPECT_EQ(g.Setting_Type, "IT (Generated from Hermann-Mauguin symbol)");
  EXPECT_EQ(g.Wyckoff_Info.Num_Orbits, 0);
  EXPECT_EQ(g.Multiplicity, 8);
}

TEST(SetSpaceGroup, MoreTextsThanGivenOrThanTheWorkArraysAreRefused) {
  Space_Group_Type g;
  const std::vector<std::string> two = {"x,y,z", "-x,-y,z"};
  // The count claims one text more than the list holds, so it has to be refused before the list is
  // read to that length.
  Set_SpaceGroup(" ", g, two, 3, "GEN");
  EXPECT_TRUE(Symmetry_Error_Flag);
  // One text more than the limit of 384. All are the identity, so the refusal can only come from
  // the number of texts, not from their content.
  const std::vector<std::string> many(385, "x,y,z");
  Set_SpaceGroup(" ", g, many, 385, "FIX");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " More operator texts than given or than 384");
}

// Reading the singular matrices of the special positions leaves no message.
// Every field of a record, as one text, so that two records compare whole.
std::string record_text(const Space_Group_Type& g) {
  // The stream writes floats with six significant digits, so smaller differences between two
  // records do not show in the text.
  std::ostringstream out;
  out << g.Group_Number << '|' << g.HM_Symbol << '|' << g.Hall_Symbol << '|' << g.Gen_Hall_Symbol << '|'
      << g.Crystal_System << '|' << g.Laue_Class << '|' << g.Point_Group << '|' << g.Setting_Choice << '|'
      << g.Setting_Type << '|' << g.Hexagonal_Axes << '|' << g.Lattice_Letter << '|' << g.Lattice_Symbol
      << '|' << g.Num_Lattice_Points << '|' << g.Centring_Text << '|' << g.Centric_Text << '|'
      << g.Centric_Code << '|' << g.Num_Reduced_Ops << '|' << g.Multiplicity << '|' << g.Num_Generators;
  for (float c : g.Centre_Of_Symmetry) out << ' ' << c;
  for (const Vec3& v : g.Centring_Vectors) out << " c" << v[0] << ',' << v[1] << ',' << v[2];
  for (const Sym_Oper_Type& op : g.Sym_Ops) {
    // The entries of a matrix row are written without separators; with single-digit entries that
    // still reads one way only, -1,1,0 as -110.
    for (const auto& r : op.Rotation) out << ' ' << r[0] << r[1] << r[2];
    out << ' ' << op.Translation[0] << ',' << op.Translation[1] << ',' << op.Translation[2];
  }
  for (const std::string& t : g.Sym_Op_Texts) out << ';' << t;
  out << '|' << g.Wyckoff_Info.Num_Orbits;
  // Every orbit slot is written, including those past Num_Orbits, so that values left over behind
  // the count also make two texts differ.
  for (const Wyckoff_Orbit_Type& o : g.Wyckoff_Info.Orbits) {
    out << '|' << o.Multiplicity << ' ' << o.Site_Letter << ' ' << o.Num_Points << ' ' << o.Representative;
    for (const std::string& p : o.Points) out << ',' << p;
  }
  for (const auto& a : g.Asym_Unit) out << ' ' << a[0] << ' ' << a[1];
  return out.str();
}

TEST(SetSpaceGroup, ARecordHoldingOtherValuesIsRebuiltAsANewOne) {
  // The record is reset in place: nothing of what it held may survive.
  Space_Group_Type used;
  Set_SpaceGroup("F d -3 m", used);
  // The next lines put values into fields and slots whatever the build of F d -3 m left there, so
  // a field forgotten by the reset shows up as a difference.
  used.Gen_Hall_Symbol = "-F 4vw 2vw 3";
  used.Hexagonal_Axes = true;
  used.Centre_Of_Symmetry = {0.5f, 0.5f, 0.5f};
  used.Asym_Unit[2][1] = 0.25f;
  for (Wyckoff_Orbit_Type& o : used.Wyckoff_Info.Orbits) {
    o.Site_Letter = "q";
    o.Representative = "a representative longer than the short-string buffer";
    for (std::size_t p = 0; p < o.Points.size(); ++p) o.Points[p] = "x,y,z";
  }
  for (const char* text : {"P 1", "P 21/c", "R -3 c", "I a -3 d"}) {
    Space_Group_Type fresh;
    // Each pass starts from the same overfilled record and not from the previous result, which
    // would already have been reset once.
    Space_Group_Type reused = used;
    Set_SpaceGroup(text, fresh);
    Set_SpaceGroup(text, reused);
    EXPECT_EQ(record_text(reused), record_text(fresh)) << text;
  }
  // A failed build leaves the default record as well.
  Space_Group_Type fresh, reused = used;
  Set_SpaceGroup("231", fresh);
  Set_SpaceGroup("231", reused);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(record_text(reused), record_text(fresh));
  // Comparing the two failed records would not notice a value that both of them keep, so one is
  // also compared with a newly made record.
  EXPECT_EQ(record_text(fresh), record_text(Space_Group_Type{}));
}

TEST(SetSpaceGroup, GeneratorRouteGivesTheSameRecordEveryTime) {
  // Texts read once are remembered: the second build of the same list, a
  // list that repeats them in another order, and a list that adds a bad text
  // must come out as the first time.
  Space_Group_Type first, again, other;
  Set_SpaceGroup("P 63/m m c", first);
  std::vector<std::string> texts = first.Sym_Op_Texts;
  for (std::string& t : texts) t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  // This replaces the record built from the HM symbol: the reference for the comparisons below has
  // to come from route GEN itself, as Setting_Type depends on the route.
  Set_SpaceGroup(" ", first, texts, static_cast<int>(texts.size()), "GEN");
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(first.Group_Number, 194);
  Set_SpaceGroup(" ", again, texts, static_cast<int>(texts.size()), "GEN");
  EXPECT_EQ(record_text(again), record_text(first));

  std::vector<std::string> reversed(texts.rbegin(), texts.rend());
  Set_SpaceGroup(" ", other, reversed, static_cast<int>(reversed.size()), "GEN");
  // Only the number and the multiplicity are compared, since the order of the generators may
  // affect other parts of the record.
  EXPECT_EQ(other.Group_Number, 194);
  EXPECT_EQ(other.Multiplicity, 24);

  std::vector<std::string> with_bad = texts;
  // This text can be read, unlike "x,y" further down; it fails afterwards, because its matrix has
  // determinant 2. The good texts before it must not hide that.
  with_bad.push_back("x,y,2z");
  Set_SpaceGroup(" ", other, with_bad, static_cast<int>(with_bad.size()), "GEN");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            "The matrix corresponding to a generator has a determinant with absolute value "
            "different of 1.0: \"x,y,2z\" has a rotation of determinant 2");
  EXPECT_EQ(other.Multiplicity, 0);
  // Only the texts read are remembered: a text that fails its reading
  // fails every time.
  const std::vector<std::string> unreadable = {"x,y,z", "x,y"};
  // The second pass matters: if the failed reading had been remembered as a result, it would go
  // through without an error.
  for (int pass = 0; pass < 2; ++pass) {
    Set_SpaceGroup(" ", other, unreadable, 2, "GEN");
    EXPECT_TRUE(Symmetry_Error_Flag) << pass;
  }
  // After all the failures the good list must still give the first record, so a failure leaves
  // nothing behind in what is remembered.
  Set_SpaceGroup(" ", again, texts, static_cast<int>(texts.size()), "GEN");
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(record_text(again), record_text(first));
}

TEST(SetSpaceGroup, TextsAreTheTranslationsHeldUnderAnyTolerance) {
  // The operator texts write the translations held, whatever tolerance the
  // fractions of other texts are written under: under a tolerance of 0.2
  // the translation 1/3 of P 31 stays 1/3 (the fraction writer would give
  // 1/2, another group read back).
  Space_Group_Type g;
  Set_SpaceGroup("P 31", g);
  ASSERT_EQ(g.Sym_Op_Texts[1], Get_Operator_Text(g.Sym_Ops[1].Rotation, g.Sym_Ops[1].Translation, 50));
  // Makes sure that the second operator really carries the third; otherwise the comparisons under
  // the loose tolerance would show nothing.
  ASSERT_NE(g.Sym_Op_Texts[1].find("1/3"), std::string::npos);
  const std::vector<std::string> texts = g.Sym_Op_Texts;
  {
    // The tolerance applies while this object lives, so the inner braces limit it to the build and
    // the text made here. The last build of the test runs outside them.
    const TNVL_Math_General::Math_Tolerance_Guard loose(0.2f);
    Set_SpaceGroup("P 31", g);
    EXPECT_EQ(g.Sym_Op_Texts, texts);
    EXPECT_EQ(Get_Operator_Text(g.Sym_Ops[1].Rotation, g.Sym_Ops[1].Translation, 50), texts[1]);
  }
  Set_SpaceGroup("P 31", g);
  EXPECT_EQ(g.Sym_Op_Texts, texts);
}

TEST(SetSpaceGroup, SuccessLeavesACleanErrorState) {
  Space_Group_Type g;
  // This group has special positions such as 0,0,0, whose matrix is all zeros. Reading them during
  // a successful build must leave neither the flag nor a message set.
  Set_SpaceGroup("F m -3 m", g);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_TRUE(Symmetry_Error_Message.empty());
}

}  // namespace
