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
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
namespace Tables = TNVL_Space_Group_Tables;

struct Setting {
  int row = 0;
  int number = 0;
  std::string hm, hall;
  int multiplicity = 0;
  int lattice_points = 0;
  std::string crystal_system, point_group, laue, axes;
};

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
    if (f.size() < 10) continue;
    out.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2], f[3], std::stoi(f[4]), std::stoi(f[5]),
                   f[6], f[7], f[8], f[9]});
  }
  return out;
}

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

std::string expected_laue(const Setting& s) {
  if (s.axes == "rh") return s.laue + " R";
  return s.laue;
}

std::string expected_system(const Setting& s) {
  std::string out = s.crystal_system;
  out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// The checks every route must pass for setting s.
void expect_setting(const Space_Group_Type& g, const Setting& s, const std::string& how) {
  SCOPED_TRACE(how + " row " + std::to_string(s.row) + " " + s.hm + " / " + s.hall);
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.Group_Number, s.number);
  EXPECT_EQ(g.Multiplicity, s.multiplicity);
  EXPECT_EQ(g.Num_Lattice_Points, s.lattice_points);
  EXPECT_EQ(g.Crystal_System, expected_system(s));
  EXPECT_EQ(g.Point_Group, expected_point_group(s));
  EXPECT_EQ(g.Laue_Class, expected_laue(s));
  EXPECT_EQ(static_cast<int>(g.Sym_Ops.size()), g.Multiplicity);
  EXPECT_EQ(static_cast<int>(g.Sym_Op_Texts.size()), g.Multiplicity);
}

TEST(SetSpaceGroupFixture, HoldsEveryTabulatedSetting) {
  ASSERT_EQ(settings().size(), 612u);
  Tables::Set_Setting_Table();
  for (const Setting& s : settings()) {
    EXPECT_EQ(Tables::Setting_Table[s.row - 1].HM_Symbol, s.hm);
    EXPECT_EQ(Tables::Setting_Table[s.row - 1].Hall_Symbol, s.hall);
  }
}

TEST(SetSpaceGroup, EverySettingFromItsHMSymbol) {
  Space_Group_Type g;
  for (const Setting& s : settings()) {
    Set_SpaceGroup(s.hm, g);
    expect_setting(g, s, "HM");
    Set_SpaceGroup(s.hm, g, std::nullopt, std::nullopt, "HMS");
    expect_setting(g, s, "HM, mode HMS");
  }
}

TEST(SetSpaceGroup, EverySettingFromItsHallSymbol) {
  Space_Group_Type g;
  for (const Setting& s : settings()) {
    // A Hall symbol that is also an HM symbol ("P 2") is read as the HM symbol.
    if (Tables::Find_Setting_By_HM_Symbol(s.hall) == 0) {
      Set_SpaceGroup(s.hall, g);
      expect_setting(g, s, "Hall");
      EXPECT_EQ(g.Hall_Symbol, s.hall);
    }
    Set_SpaceGroup(s.hall, g, std::nullopt, std::nullopt, "hal");
    expect_setting(g, s, "Hall, mode HAL");
  }
}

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
  settings();
  for (int n = 1; n <= 230; ++n) {
    int row = Tables::Find_Setting_By_Number(n);
    if (Tables::Setting_Table[row - 1].HM_Symbol.find(':') != std::string::npos) ++row;
    const Setting& s = settings()[row - 1];
    Set_SpaceGroup(std::to_string(n), g);
    expect_setting(g, s, "number");
    EXPECT_EQ(g.Hall_Symbol, s.hall);
    EXPECT_EQ(g.Setting_Type, "Generated from Hall symbol");
    Set_SpaceGroup(std::to_string(n), itc, std::nullopt, std::nullopt, "ITC");
    expect_setting(itc, s, "ITC");
    EXPECT_EQ(itc.Setting_Type, "Generated from explicit IT generators");
    EXPECT_TRUE(Is_Same_Space_Group(g, itc)) << n;
  }
}

// The group rebuilt from its own operators given in random order is the
// same group, with the Hall symbol and setting of the table.
TEST(SetSpaceGroup, EverySettingFromItsShuffledOperators) {
  std::mt19937 random(20240601);
  Space_Group_Type g, gen;
  for (const Setting& s : settings()) {
    SCOPED_TRACE("row " + std::to_string(s.row) + " " + s.hall);
    Set_SpaceGroup(s.hall, g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(Symmetry_Error_Flag);
    std::vector<std::string> texts = g.Sym_Op_Texts;
    std::shuffle(texts.begin(), texts.end(), random);
    Set_SpaceGroup(" ", gen, texts, static_cast<int>(texts.size()), "GEN");
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_TRUE(Is_Same_Space_Group(g, gen));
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

}  // namespace
