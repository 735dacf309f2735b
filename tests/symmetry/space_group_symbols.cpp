// Space-group symbols as other programs and tables write them: the e-glide
// symbols of International Tables since 2002 and both glide spellings of
// their settings, the cubic symbols without the bar, every Hall symbol of
// gemmi's table, with and without blanks (hm_aliases.tsv and
// hall_symbols.tsv, made once by tools/make_space_group_symbol_fixture.py),
// and the settings table's own Hall spellings without blanks; and groups
// whose symbols repeat an operator.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "setting_operators_fixture.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
using Fixture_Setting = setting_fixture::Setting;

struct Hall_Entry {
  std::string gemmi_hm, compact;
  Fixture_Setting s;  // number, Hall symbol, the table's symbol of its operators, operators
};

const std::vector<Hall_Entry>& hall_entries() {
  static const std::vector<Hall_Entry> entries = [] {
    std::vector<Hall_Entry> out;
    for (const auto& f : setting_fixture::fixture_lines("symmetry/hall_symbols.tsv")) {
      if (f.size() != 7) continue;
      Hall_Entry e{f[1], f[3], {}};
      e.s.number = std::stoi(f[0]);
      e.s.hall = f[2];
      e.s.hm = f[4];
      setting_fixture::parse_operators(f[5], f[6], e.s);
      out.push_back(e);
    }
    return out;
  }();
  return entries;
}

// gemmi's settings by their Hall symbol.
const std::map<std::string, const Fixture_Setting*>& gemmi_by_hall() {
  static const std::map<std::string, const Fixture_Setting*> settings = [] {
    std::map<std::string, const Fixture_Setting*> out;
    for (const Hall_Entry& e : hall_entries()) out.emplace(e.s.hall, &e.s);
    return out;
  }();
  return settings;
}

const Hall_Entry& by_gemmi_hm(const std::string& hm) {
  for (const Hall_Entry& e : hall_entries())
    if (e.gemmi_hm == hm) return e;
  throw std::out_of_range(hm);
}

// Spellings such as "Cmce", "C m c e", "C 2/m 2/c 21/e" and "Ccce:1" are read
// as the table's row of the older symbol, with its operators, and named by
// the table's symbol (hm_aliases.tsv). So are both glide spellings of every
// setting of groups 39, 41, 64, 67 and 68 (the two glides of the double
// glide plane e, International Tables Vol. A, Table 4.3.2.1), compact,
// spaced, in upper case and as full symbols, with the origin choices of 68
// (glide_spellings.tsv, made once by tools/make_glide_spelling_fixture.py
// from the group each spelling says and gemmi's operators of the row it
// names): "A b a m" is A c a m and "C m c b" C m c a, while "C m m b", a
// row of its own (the ba-c setting), stays C m m b.
TEST(SpaceGroupSymbols, EGlideSymbolsAreTheTableRowsTheyName) {
  Space_Group_Type g;
  const std::array<std::pair<const char*, std::size_t>, 2> fixtures = {
      {{"symmetry/hm_aliases.tsv", 112}, {"symmetry/glide_spellings.tsv", 216}}};
  for (const auto& [fixture, count] : fixtures) {
    const auto lines = setting_fixture::fixture_lines(fixture);
    ASSERT_EQ(lines.size(), count) << fixture;
    for (const auto& f : lines) {
      ASSERT_EQ(f.size(), 5u);
      Fixture_Setting s;
      s.number = std::stoi(f[1]);
      setting_fixture::parse_operators(f[3], f[4], s);
      SCOPED_TRACE(f[0]);
      Set_SpaceGroup(f[0], g);
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      EXPECT_EQ(g.Group_Number, s.number);
      EXPECT_EQ(g.HM_Symbol, f[2]);
      EXPECT_TRUE(setting_fixture::same_group(s, g));
      EXPECT_TRUE(setting_fixture::each_operator_once(g));
    }
  }
  // "C m m e" names C m m a, not the C m m b of the same symbol.
  Set_SpaceGroup("C m m e", g);
  EXPECT_EQ(g.HM_Symbol, "C m m a");
  Set_SpaceGroup("C m c a", g);
  EXPECT_EQ(g.HM_Symbol, "C m c a");
  Set_SpaceGroup("C 2/m 2/c 21/a", g);  // the full symbol of the older spelling
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.HM_Symbol, "C m c a");
}

// The cubic symbols as written before 1983, without the bar of -3 ("F d 3
// m", "Pm3m", "I a 3 d", the table's 17 rows so spelled), name the row
// written with it, its origin choice included, and build its operators;
// the report and the files written so give the present symbol.
TEST(SpaceGroupSymbols, CubicSymbolsWithoutTheBarAreTheRowsWithIt) {
  const std::vector<Fixture_Setting> settings = setting_fixture::load();
  namespace Tables = TNVL_Space_Group_Tables;
  int older = 0;
  Space_Group_Type g;
  for (const Fixture_Setting& s : settings) {
    const int named = Named_Setting_Row(s.row);
    if (named == s.row) continue;
    ++older;
    const Fixture_Setting& present = settings[static_cast<std::size_t>(named) - 1];
    EXPECT_EQ(present.hm, s.hm.substr(0, 4) + "-" + s.hm.substr(4));
    std::string compact;
    for (char c : s.hm)
      if (c != ' ') compact += c;
    std::vector<std::pair<std::string, const Fixture_Setting*>> texts = {{s.hm, &present}, {compact, &present}};
    if (named > 1 && settings[static_cast<std::size_t>(named) - 2].hm == present.hm + ":1") {
      texts.push_back({s.hm + ":1", &settings[static_cast<std::size_t>(named) - 2]});
      texts.push_back({s.hm + ":2", &present});
    }
    for (const auto& [text, row] : texts) {
      SCOPED_TRACE(text);
      Set_SpaceGroup(text, g);
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      EXPECT_EQ(g.Group_Number, row->number);
      EXPECT_EQ(Tables::Normalised_Symbol(g.HM_Symbol), row->hm);
      EXPECT_TRUE(setting_fixture::same_group(*row, g));
    }
  }
  EXPECT_EQ(older, 17);
  Set_SpaceGroup("F 41/d 3 2/m", g);  // the older full symbol
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.HM_Symbol, "F d -3 m");
}

// The full symbol of each of the 530 settings of spglib's list
// (full_symbols.tsv, made once by tools/make_full_symbol_fixture.py; screw
// axes written without their "_") names its setting and builds its
// operators, written with and without the blanks between its directions.
// The six e-glide full symbols that two settings share name the first.
TEST(SpaceGroupSymbols, EveryFullSymbolIsItsSetting) {
  const auto lines = setting_fixture::fixture_lines("symmetry/full_symbols.tsv");
  ASSERT_EQ(lines.size(), 530u);
  const std::vector<Fixture_Setting> settings = setting_fixture::load();
  Space_Group_Type g;
  for (const auto& f : lines) {
    ASSERT_TRUE(f.size() == 4 || (f.size() == 5 && f[4] == "shared"));
    std::string full;
    for (char c : f[0])
      if (c != '_') full += c;
    const std::vector<std::string> rows = setting_fixture::split(f[2], ',');
    const std::vector<std::string> names = setting_fixture::split(f[3], '|');
    std::string compact;
    for (char c : full)
      if (c != ' ' || compact.size() == 1) compact += c;  // "P 21/b21/n21/m"
    for (const std::string& text : {full, compact}) {
      SCOPED_TRACE(text);
      Set_SpaceGroup(text, g);
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      EXPECT_EQ(g.Group_Number, std::stoi(f[1]));
      EXPECT_NE(std::find(names.begin(), names.end(), g.HM_Symbol), names.end()) << g.HM_Symbol;
      EXPECT_TRUE(setting_fixture::same_group(settings[std::stoi(rows[0]) - 1], g));
    }
  }
}

// A full symbol whose rotations the group of its short symbol does not have
// is no symbol of that group.
TEST(SpaceGroupSymbols, FullSymbolsNameTheirAxes) {
  Space_Group_Type g;
  for (const char* wrong : {"P 2/b 2/n 2/m", "P 21/m 2/m 2/m", "C 2/m 2/c 2/a", "F 4/d -3 2/m",
                            "P 4/m 21/m 2/m", "P -3 1 21/m", "P 4/m -3 21/m"}) {
    SCOPED_TRACE(wrong);
    Set_SpaceGroup(wrong, g);
    EXPECT_TRUE(Symmetry_Error_Flag);
    EXPECT_EQ(Symmetry_Error_Message, "Error in the provided symbol/number of the space group");
    EXPECT_EQ(g.Multiplicity, 0);
  }
}

// The settings table's Hall symbols (the operators of International Tables,
// expanded by python3-gemmi), by their spelling.
const std::map<std::string, Fixture_Setting>& tabulated_by_hall() {
  static const std::map<std::string, Fixture_Setting> settings = [] {
    std::map<std::string, Fixture_Setting> out;
    for (const Fixture_Setting& s : setting_fixture::load()) out.emplace(s.hall, s);
    return out;
  }();
  return settings;
}

// Every Hall symbol of gemmi's table, spaced and without blanks, builds
// gemmi's operators and names the table's row of those operators; 14
// settings that the table does not hold ("C 4 2" for C 4 2 2) stay unnamed.
// A symbol the table holds is spelled as the table spells it.
TEST(SpaceGroupSymbols, EveryHallSymbolOfGemmiWithAndWithoutBlanks) {
  ASSERT_EQ(hall_entries().size(), 555u);
  const auto& by_hall = gemmi_by_hall();
  int unnamed = 0;
  Space_Group_Type g;
  for (const Hall_Entry& e : hall_entries()) {
    unnamed += e.s.hm.empty();
    for (const std::string& text : {e.s.hall, e.compact}) {
      SCOPED_TRACE(text);
      Set_SpaceGroup(text, g, std::nullopt, std::nullopt, "HAL");
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      // The compact forms of "P 3 2" and "P 6 2" are those of "P 32" and "P 62".
      const Fixture_Setting& s =
          text == "P32" ? *by_hall.at("P 32") : text == "P62" ? *by_hall.at("P 62") : e.s;
      EXPECT_TRUE(setting_fixture::same_group(s, g));
      EXPECT_EQ(g.HM_Symbol, s.hm);
      EXPECT_EQ(g.Group_Number, s.hm.empty() ? 0 : s.number);
      EXPECT_EQ(g.Setting_Type, "Generated from Hall symbol");
      EXPECT_TRUE(setting_fixture::each_operator_once(g));
      if (tabulated_by_hall().contains(s.hall)) {
        EXPECT_EQ(g.Hall_Symbol, s.hall);
      }
    }
  }
  EXPECT_EQ(unnamed, 14);
}

// The settings table's own Hall spellings, which gemmi's table lacks ("R 1",
// "P 2ac 2ab -1ab", "P 31 2c (0 0 1)", "-F 4cvw 2vw 3"), without blanks: the
// operators of International Tables, the group number and the table's
// spelling.
TEST(SpaceGroupSymbols, TabulatedHallSymbolsGemmiLacksWithoutBlanks) {
  int own = 0;
  Space_Group_Type g;
  for (const auto& [hall, s] : tabulated_by_hall()) {
    if (gemmi_by_hall().contains(hall)) continue;
    ++own;
    std::string compact;
    for (char c : hall)
      if (c != ' ') compact += c;
    SCOPED_TRACE(compact);
    Set_SpaceGroup(compact, g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_TRUE(setting_fixture::same_group(s, g));
    EXPECT_EQ(g.Group_Number, s.number);
    EXPECT_EQ(g.Hall_Symbol, hall);
    EXPECT_TRUE(setting_fixture::each_operator_once(g));
  }
  EXPECT_EQ(own, 69);
}

// Symbols that name an operator twice hold it once; so does a list that
// gives an operator twice.
TEST(SpaceGroupSymbols, RepeatedOperatorsAreHeldOnce) {
  Space_Group_Type g;
  // Tetragonal groups in their C and F cells, read as Hall symbols whose
  // last two parts are one 2-fold: gemmi's groups of those names.
  for (const char* hm : {"C 4 2 2", "F 4 2 2"}) {
    SCOPED_TRACE(hm);
    Set_SpaceGroup(hm, g);
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_EQ(g.Multiplicity, std::string(hm) == "C 4 2 2" ? 16 : 32);
    EXPECT_TRUE(setting_fixture::same_group(by_gemmi_hm(hm).s, g));
  }
  struct Case {
    const char* text;
    int multiplicity, number;
  };
  for (const Case& c : {Case{"P 1 1 1", 1, 1}, Case{"P 2 2 1", 4, 16}}) {
    SCOPED_TRACE(c.text);
    Set_SpaceGroup(c.text, g);
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_EQ(g.Multiplicity, c.multiplicity);
    EXPECT_EQ(g.Group_Number, c.number);
    EXPECT_TRUE(setting_fixture::each_operator_once(g));
  }
  const std::vector<std::string> listed = {"x,y,z", "-x,-y,z", "x,y,z", "-x+1,-y,z+1", "x+1/2,y+1/2,z",
                                           "-x+1/2,-y+1/2,z"};
  Set_SpaceGroup(" ", g, listed, static_cast<int>(listed.size()), "FIX");
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(g.Sym_Op_Texts,
            (std::vector<std::string>{"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"}));
  EXPECT_EQ(g.Multiplicity, 4);
  EXPECT_EQ(g.Num_Generators, 3);
}

}  // namespace
