// Reports of space groups: the Wyckoff-position report against the letters
// and multiplicities of International Tables (through the shared position
// list), and the operator-table lines of the reference operators.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_reports.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Space_Group_Type built(const std::string& text) {
  Space_Group_Type g;
  Set_SpaceGroup(text, g);
  EXPECT_FALSE(Symmetry_Error_Flag) << text << ": " << Symmetry_Error_Message;
  return g;
}

std::string wyckoff_report(const Wyckoff_Type& w, const std::string& symbol, bool sort) {
  std::ostringstream out;
  Write_Wyckoff_Positions(w, symbol, out, sort);
  return out.str();
}

std::string column_text(const std::string& line, int first, int width) {
  if (line.size() < static_cast<std::size_t>(first)) return {};
  return std::string(TNVL_Text::trim(line.substr(first - 1, width)));
}

// A line of the Wyckoff report: 109 columns (three 40-character positions
// from columns 30, 50 and 70), texts placed at the given columns.
std::string wyckoff_line(std::vector<std::pair<int, std::string>> fields) {
  std::string line(109, ' ');
  for (const auto& [column, text] : fields) line.replace(column - 1, text.size(), text);
  return line;
}

// (letter, multiplicity, first position) of each orbit, in listed order.
using Orbit_Line = std::tuple<std::string, int, std::string>;

std::vector<Orbit_Line> listed_orbits(const std::string& report) {
  const std::vector<std::string> lines = lines_of(report);
  std::vector<Orbit_Line> orbits;
  for (std::size_t i = 4; i < lines.size(); ++i) {
    const std::string letter = column_text(lines[i], 15, 12);
    if (letter.empty()) continue;
    orbits.emplace_back(letter, std::stoi(column_text(lines[i], 5, 3)),
                        column_text(lines[i], 30, 20));
  }
  return orbits;
}

TEST(WyckoffReport, EveryGroupAgainstTheTables) {
  std::ifstream file(VALMIRA_TEST_DATA "/symmetry/wyckoff_letters.tsv");
  ASSERT_TRUE(file) << "missing fixture";
  std::map<std::string, std::vector<Orbit_Line>> table;  // by key
  std::string line;
  std::getline(file, line);  // header
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string key, letter, multiplicity, triplet;
    std::getline(in, key, '\t');
    std::getline(in, letter, '\t');
    std::getline(in, multiplicity, '\t');
    std::getline(in, triplet, '\t');
    table[key].emplace_back(letter, std::stoi(multiplicity), TNVL_Text::cut(triplet, 20));
  }
  int with_positions = 0;
  for (int number = 1; number <= 230; ++number) {
    const Space_Group_Type g = built(std::to_string(number));
    // The Wyckoff key of the group's setting (the short monoclinic symbol
    // for "P 1 2 1").
    namespace Tables = TNVL_Space_Group_Tables;
    Tables::Set_Wyckoff_Table();
    const int w = Tables::Find_Wyckoff_Entry_Of_Setting(
        Tables::Find_Setting_By_Hall_Symbol(g.Hall_Symbol));
    const std::string key = w > 0 ? Tables::Wyckoff_Table[w - 1].HM_Symbol : g.HM_Symbol;
    SCOPED_TRACE(key);
    const auto expected = table.find(key);
    if (g.Wyckoff_Info.Num_Orbits == 0) {
      EXPECT_EQ(expected, table.end());
      EXPECT_EQ(wyckoff_report(g.Wyckoff_Info, g.HM_Symbol, false), "");
      continue;
    }
    ASSERT_NE(expected, table.end());
    ++with_positions;
    const std::vector<Orbit_Line> unsorted =
        listed_orbits(wyckoff_report(g.Wyckoff_Info, g.HM_Symbol, false));
    EXPECT_EQ(unsorted, expected->second);
    // Sorted: the same orbits with the same letters, by point count.
    std::vector<Orbit_Line> sorted =
        listed_orbits(wyckoff_report(g.Wyckoff_Info, g.HM_Symbol, true));
    std::vector<int> counts;
    for (const auto& [letter, m, p] : sorted)
      counts.push_back(g.Wyckoff_Info.Orbits[letter[0] - 'a'].Num_Points);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected->second);
  }
  EXPECT_GT(with_positions, 200);
}

TEST(WyckoffReport, HeadingAndFirstOrbitsOfFm3m) {
  const Space_Group_Type g = built("F m -3 m");
  const std::vector<std::string> lines = lines_of(wyckoff_report(g.Wyckoff_Info, g.HM_Symbol, false));
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " => Special Wyckoff Positions for F m -3 m");
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3],
            "    Multp     Site        Representative Coordinates (centring translations excluded)");
  EXPECT_EQ(lines[4], wyckoff_line({{5, "  4"}, {15, "a"}, {30, "0,0,0"}}));
  EXPECT_EQ(lines[5], " ");
  EXPECT_EQ(lines[6], wyckoff_line({{5, "  4"}, {15, "b"}, {30, "1/2,1/2,1/2"}}));
  const std::vector<Orbit_Line> orbits = listed_orbits(wyckoff_report(g.Wyckoff_Info, "", false));
  ASSERT_EQ(orbits.size(), 11u);
  EXPECT_EQ(orbits[2], (Orbit_Line{"c", 8, "1/4,1/4,1/4"}));
}

// Hand-made orbits: their lines, the columns of the positions, and letters
// that stay with their orbits when sorted.
TEST(WyckoffReport, LayoutOfTheLinesAndSortedLetters) {
  Wyckoff_Type w;
  w.Num_Orbits = 3;
  const auto set = [&](int o, int multiplicity, std::vector<std::string> points) {
    w.Orbits[o].Multiplicity = multiplicity;
    w.Orbits[o].Num_Points = static_cast<int>(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) w.Orbits[o].Points[p] = points[p];
  };
  set(0, 1, {"0,0,0"});
  set(1, 3, {"x,0,0", "0,x,0", "0,0,x"});
  set(2, 2, {"0,0,z", "0,0,-z"});
  const std::vector<std::string> lines = lines_of(wyckoff_report(w, "P x  ", false));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1], " => Special Wyckoff Positions for P x");
  EXPECT_EQ(lines[4], wyckoff_line({{5, "  1"}, {15, "a"}, {30, "0,0,0"}}));
  EXPECT_EQ(lines[5], " ");
  EXPECT_EQ(lines[6], wyckoff_line({{5, "  3"}, {15, "b"}, {30, "x,0,0"}, {50, "0,x,0"},
                                    {70, "0,0,x"}}));
  EXPECT_EQ(lines[8], wyckoff_line({{5, "  2"}, {15, "c"}, {30, "0,0,z"}, {50, "0,0,-z"}}));
  const auto letters = [](const std::vector<Orbit_Line>& orbits) {
    std::string s;
    for (const auto& o : orbits) s += std::get<0>(o);
    return s;
  };
  EXPECT_EQ(letters(listed_orbits(wyckoff_report(w, "P x", false))), "abc");
  EXPECT_EQ(letters(listed_orbits(wyckoff_report(w, "P x", true))), "acb");

  // Four positions: the fourth alone at column 30, nothing under Multp and
  // Site. Positions beyond 20 characters are cut by the next column.
  w.Num_Orbits = 1;
  set(0, 4, {"x,x+1/2,-x+1/4,etc.abc", "-x,-x+1/2,-x+1/4,etc.", "0,0,0", "1/2,1/2,1/2"});
  const std::vector<std::string> four = lines_of(wyckoff_report(w, "P y", false));
  ASSERT_EQ(four.size(), 7u);
  EXPECT_EQ(four[4], wyckoff_line({{5, "  4"}, {15, "a"}, {30, "x,x+1/2,-x+1/4,etc.a"},
                                   {50, "-x,-x+1/2,-x+1/4,etc"}, {70, "0,0,0"}}));
  EXPECT_EQ(four[5], wyckoff_line({{30, "1/2,1/2,1/2"}}));
  EXPECT_EQ(four[6], " ");
  // No special positions: nothing.
  EXPECT_EQ(wyckoff_report(Wyckoff_Type{}, "P 1", true), "");
}

std::string operator_line(int number, const Mat3i& r, const Vec3& t, float phase = 1.0f,
                          bool magnetic = false) {
  std::ostringstream out;
  Write_Operator_Symbols(out, number, r, t, phase, magnetic);
  return out.str();
}

Mat3i rotation_of(std::string_view text) {
  Mat3i r;
  Read_Operator_Text(TNVL_String_Tools::Remove_Blanks(text), 1, r);
  return r;
}

TEST(OperatorSymbols, LinesOfTheIdentityInversionAndTranslations) {
  const bool saved = Hexagonal_Reference_Flag;
  Hexagonal_Reference_Flag = false;
  const Mat3i identity = rotation_of("x,y,z");
  EXPECT_EQ(operator_line(1, identity, {0, 0, 0}),
            "   1 ::   1 ::  h1 :: x,y,z :: { x, y, z|  0   0   0 }\n");
  EXPECT_EQ(operator_line(7, identity, {0, 0, 0}, -1.0f, true),
            "   7 ::   1 ::  h1 :: x,y,z :: { x, y, z|  0   0   0 }\n"
            "      ( 7): ( Mx, My, Mz) MPhas:      -1.0000\n");
  // -1/2 writes "-1/2"; 0.1 is no Seitz fraction and writes nothing.
  EXPECT_EQ(operator_line(2, rotation_of("-x,-y,z"), {-0.5f, 0.1f, 0.25f}),
            "   2 ::   2 ( 0, 0, z) ::  h4 :: -x-1/2,-y+1/10,z+1/4 :: {-x,-y, z|-1/2 1/4}\n");
  // The inversion: entry 25 of the cubic list, 13 of the hexagonal one.
  const Mat3i inversion = rotation_of("-x,-y,-z");
  EXPECT_EQ(operator_line(2, inversion, {0, 0, 0}),
            "   2 ::  -1 :: h25 :: -x,-y,-z :: {-x,-y,-z|  0   0   0 }\n");
  Hexagonal_Reference_Flag = true;
  EXPECT_EQ(operator_line(2, inversion, {0, 0, 0}, 1.0f, true),
            "   2 ::  -1 :: h13 :: -x,-y,-z :: {-x  ,  -y,-z|  0   0   0 }\n"
            "      ( 2): (-Mx   ,   -My,-Mz) MPhas:       1.0000\n");
  // A hexagonal rotation while the cubic list is chosen: the error, no line.
  Hexagonal_Reference_Flag = false;
  EXPECT_EQ(operator_line(3, rotation_of("-y,x-y,z"), {0, 0, 0}, 1.0f, true), "");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the "
            "space group P m -3 m");
  EXPECT_EQ(operator_line(3, identity, {0, 0, 0}).substr(0, 4), "   3");
  EXPECT_FALSE(Symmetry_Error_Flag);
  Hexagonal_Reference_Flag = saved;
}

// Each reference operator is found at its own entry: the line shows the
// entry's symbol and label, and the rotation's own text is the entry's.
TEST(OperatorSymbols, EveryReferenceOperatorAtItsOwnEntry) {
  const bool saved = Hexagonal_Reference_Flag;
  for (bool hexagonal : {false, true}) {
    Hexagonal_Reference_Flag = hexagonal;
    const int count = hexagonal ? 24 : 48;
    for (int k = 1; k <= count; ++k) {
      const std::string_view text =
          hexagonal ? Hexagonal_Operator_Texts[k - 1] : Cubic_Operator_Texts[k - 1];
      const std::string triplet =
          TNVL_String_Tools::Remove_Blanks(text.substr(1, text.size() - 2));
      const Mat3i r = rotation_of(triplet);
      const std::string line = operator_line(k, r, {0, 0, 0});
      ASSERT_FALSE(Symmetry_Error_Flag) << triplet;
      const std::string_view symbol =
          hexagonal ? Hexagonal_Operator_Symbols[k - 1] : Cubic_Operator_Symbols[k - 1];
      const std::string_view label =
          hexagonal ? Hexagonal_Operator_Labels[k - 1] : Cubic_Operator_Labels[k - 1];
      const std::string expected = TNVL_Format::I(k, 4) + " :: " +
                                   std::string(TNVL_Text::trim_right(symbol)) + " :: " +
                                   std::string(label) + " :: " + triplet + " :: {" +
                                   std::string(text.substr(1, text.size() - 2)) +
                                   "|  0   0   0 }\n";
      EXPECT_EQ(line, expected);
    }
  }
  Hexagonal_Reference_Flag = saved;
  // The fraction views follow the Seitz fractions.
  EXPECT_EQ(Fraction_Values[1], 0.5f);
  EXPECT_EQ(Fraction_Texts[15], "4  ");
  EXPECT_EQ(Moment_Operator_Texts[48], "( Mx   ,    My, Mz)");
}

}  // namespace
