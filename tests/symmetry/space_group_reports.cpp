// Reports of space groups: the group report in its short and full forms,
// the magnetic-group report (every line of C2'/m', BNS 12.62, with primed
// symbols, and the blocks of grey groups, anti-translations and centres),
// the Wyckoff-position report against the letters and multiplicities of
// International Tables (through the shared position list), and the
// operator-table lines of the reference operators.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "math/math_3d.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/magnetic_space_groups.h"
#include "symmetry/space_group_reports.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

// Splits a report at its newlines, so a final newline adds no element: "a\n" gives one line,
// "a\n\n" gives "a" and "". An empty last element therefore means that the report ends in a blank
// line, which many checks below rely on. Empty text gives an empty vector.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Builds a group from a symbol, a symbol with an origin choice such as "P n n n:1", or a number
// written as text. Failure comes back through the global error flag. EXPECT is used because ASSERT
// needs a function returning void, so after a failure the caller still goes on with the group as
// it stands.
Space_Group_Type built(const std::string& text) {
  Space_Group_Type g;
  Set_SpaceGroup(text, g);
  EXPECT_FALSE(Symmetry_Error_Flag) << text << ": " << Symmetry_Error_Message;
  return g;
}

// Runs the writer into a string stream so that its output can be compared as text. The symbol goes
// only into the heading, while "sort" selects the order by point count.
std::string wyckoff_report(const Wyckoff_Type& w, const std::string& symbol, bool sort) {
  std::ostringstream out;
  Write_Wyckoff_Positions(w, symbol, out, sort);
  return out.str();
}

// Columns count from 1, as in the report layout, so column 15 is index 14. The length test comes
// first because substr throws when its start lies past the end of the string. A width running over
// the end is just cut short.
std::string column_text(const std::string& line, int first, int width) {
  if (line.size() < static_cast<std::size_t>(first)) return {};
  return std::string(TNVL_Text::trim(line.substr(first - 1, width)));
}

// A line of the Wyckoff report: 109 columns (three 40-character positions
// from columns 30, 50 and 70), texts placed at the given columns.
std::string wyckoff_line(std::vector<std::pair<int, std::string>> fields) {
  // 109 is where the last position ends: it starts at column 70 and takes 40 characters, 70 + 40 -
  // 1.
  std::string line(109, ' ');
  // Replaces exactly as many blanks as the text has characters, so the line keeps its 109 columns
  // while each text ends within them. Where fields overlap, the later one in the list wins.
  for (const auto& [column, text] : fields) line.replace(column - 1, text.size(), text);
  return line;
}

// (letter, multiplicity, first position) of each orbit, in listed order.
using Orbit_Line = std::tuple<std::string, int, std::string>;

// Reads the report back by its columns. Any line without a letter is skipped, which covers both
// the blank separators and the lines that carry on an orbit with more than three positions. An
// empty report gives an empty list.
std::vector<Orbit_Line> listed_orbits(const std::string& report) {
  const std::vector<std::string> lines = lines_of(report);
  std::vector<Orbit_Line> orbits;
  // The first four lines are the heading: an empty line, the title, a one-blank line and the
  // column names.
  for (std::size_t i = 4; i < lines.size(); ++i) {
    const std::string letter = column_text(lines[i], 15, 12);
    if (letter.empty()) continue;
    // The multiplicity is converted only once a letter has been found, since std::stoi throws on
    // blank columns. The position is read from columns 30 to 49, stopping before the second one at
    // column 50.
    orbits.emplace_back(letter, std::stoi(column_text(lines[i], 5, 3)),
                        column_text(lines[i], 30, 20));
  }
  return orbits;
}

// The form depends on whether "full" holds a value, not on which value it holds: leaving it out
// gives the short form.
std::string group_report(const Space_Group_Type& g, std::optional<bool> full = std::nullopt) {
  std::ostringstream out;
  Write_SpaceGroup_Info(g, out, full);
  return out.str();
}

// Index of the line, or the number of lines when there is none.
std::size_t find_line(const std::vector<std::string>& lines, const std::string& line) {
  // Compares whole lines, trailing blanks included. Callers check the index against the number of
  // lines before they read from it.
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The two halves of a line of the two-column blocks, each 50 columns.
std::string two_halves(const std::string& left, const std::string& right) {
  // Keeps the padding of the right half. The centring lines are compared with it as it stands,
  // while the operator lines of the short list end without blanks and need trim_right first.
  return TNVL_Text::fit(left, 50) + TNVL_Text::fit(right, 50);
}

// The text before the operator is 15 characters long: 9 for " => SYMM(", 3 for the number and 3
// for "): ". That is why tests below cut at 15, and why half a line of 50 columns leaves 35 for
// the operator.
std::string symm(int i, const std::string& text) {
  return " => SYMM(" + TNVL_Format::I(i, 3) + "): " + text;
}

TEST(GroupReport, HeadingAndShortListOfPm3m) {
  const Space_Group_Type g = built("P m -3 m");
  const std::vector<std::string> lines = lines_of(group_report(g));
  const std::vector<std::string> heading = {
      "",
      "",
      "        Information on Space Group: ",
      "        --------------------------- ",
      "",
      " =>   Number of Space group: 221",
      " =>  Hermann-Mauguin Symbol: P m -3 m",
      " =>             Hall Symbol: -P 4 2 3",
  };
  // Stops the test before the loop could read past the end of a short report.
  ASSERT_GT(lines.size(), heading.size());
  for (std::size_t i = 0; i < heading.size(); ++i) EXPECT_EQ(lines[i], heading[i]) << i;
  // The counts agree with each other: 24 reduced operators, doubled by the inversion, give the
  // general multiplicity of 48 in a primitive lattice. The number of generators is taken from the
  // group itself, and the three blanks before it suit a count of one digit.
  const std::vector<std::string> counts = {
      " =>         Bravais Lattice: P",
      " =>          Lattice Symbol: cP",
      " =>  Reduced Number of S.O.:  24",
      " =>    General multiplicity:  48",
      " =>          Centrosymmetry: Centric (-1 at origin)",
      " =>  Generators (exc. -1&L):   " + std::to_string(g.Num_Generators),
      // International Tables' asymmetric unit of P m -3 m (bounds of the box).
      " =>         Asymmetric unit:  0.000 <= x <=  0.500",
      "                              0.000 <= y <=  0.500",
      "                              0.000 <= z <=  0.500",
  };
  // The block is found by its first line, so the test does not depend on how many lines stand
  // between the heading and the crystal system.
  const std::size_t first = find_line(lines, counts[0]);
  ASSERT_LT(first + counts.size(), lines.size());
  for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(lines[first + i], counts[i]) << i;
  EXPECT_EQ(lines[first - 3], " =>          Crystal System: Cubic");
  EXPECT_EQ(lines[first - 2], " =>              Laue Class: m-3m");
  EXPECT_EQ(lines[first - 1], " =>             Point Group: m-3m");

  // No centre line, no centring block; 24 operators on 12 lines, then an
  // empty line that ends the report.
  const std::string report = group_report(g);
  EXPECT_EQ(report.find("Centre at"), std::string::npos);
  EXPECT_EQ(report.find("Centring vectors"), std::string::npos);
  const std::size_t list =
      find_line(lines, " => List of S.O. without inversion and lattice centring translations");
  // The extra 1 is the empty line between the asymmetric unit and the list, checked next.
  ASSERT_EQ(list, first + counts.size() + 1);
  EXPECT_EQ(lines[list - 1], "");
  // Heading of the list at index "list", 12 lines of operators and the closing empty line: nothing
  // else may follow.
  ASSERT_EQ(lines.size(), list + 1 + 12 + 1);
  for (int k = 0; k < 12; ++k) {
    // Printed numbers start at 1 and the texts at index 0: k = 0 pairs operators 1 and 2, k = 11
    // pairs 23 and 24.
    const std::string expected =
        two_halves(symm(2 * k + 1, g.Sym_Op_Texts[2 * k]), symm(2 * k + 2, g.Sym_Op_Texts[2 * k + 1]));
    EXPECT_EQ(lines[list + 1 + k], TNVL_Text::trim_right(expected)) << k;
  }
  EXPECT_EQ(lines.back(), "");
  // 15 characters of prefix, 5 of "x,y,z" and 4 blanks make 24, so this also shows that the left
  // half is padded rather than followed at once by the second operator.
  EXPECT_EQ(lines[list + 1].substr(0, 24), " => SYMM(  1): x,y,z    ");
}

TEST(GroupReport, FullFormOfFm3m) {
  const Space_Group_Type g = built("F m -3 m");
  const std::string report = group_report(g, true);
  // The full form is chosen by the argument's presence.
  EXPECT_EQ(group_report(g, false), report);
  const std::vector<std::string> lines = lines_of(report);
  // An F lattice has four lattice points per cell. The zero vector is not counted or listed, which
  // leaves 3.
  const std::size_t block = find_line(lines, " => Centring vectors:  3");
  ASSERT_LT(block + 3, lines.size());
  // The centring vectors in the group's order: C, B, then A centring.
  EXPECT_EQ(lines[block + 1], two_halves(" => Latt( 1): (1/2,1/2,0)", " => Latt( 2): (1/2,0,1/2)"));
  // The third vector has no partner, yet its line is still filled with blanks to 100 columns,
  // unlike the trimmed operator lines of the short list.
  EXPECT_EQ(lines[block + 2], TNVL_Text::fit(" => Latt( 3): (0,1/2,1/2)", 100));
  EXPECT_EQ(lines[block + 3], "");
  EXPECT_EQ(lines[block + 4], " => List of all Symmetry Operators and Symmetry Symbols");
  EXPECT_EQ(lines[block + 5], "");

  // 192 operators, each with its element symbol from column 50.
  for (int i = 0; i < 192; ++i) {
    const std::string& line = lines[block + 6 + i];
    // 49 columns of operator, 8 of "Symbol: " and at least one character of symbol make 58. With
    // less, the substr calls below would have nothing to compare or would throw.
    ASSERT_GE(line.size(), 58u) << line;
    EXPECT_EQ(TNVL_Text::trim_right(line.substr(0, 49)), symm(i + 1, g.Sym_Op_Texts[i])) << i;
    EXPECT_EQ(line.substr(49, 8), "Symbol: ") << i;
    EXPECT_EQ(line.substr(57), Get_Symmetry_Element_Symbol(g.Sym_Op_Texts[i])) << i;
  }
  EXPECT_EQ(lines[block + 6], TNVL_Text::fit(symm(1, "x,y,z"), 49) + "Symbol: 1");
  // Operator 49 is the first of the block shifted by (1/2,1/2,0).
  EXPECT_EQ(lines[block + 6 + 48],
            TNVL_Text::fit(symm(49, "x+1/2,y+1/2,z"), 49) + "Symbol: t (1/2,1/2,0)");
  // The Wyckoff report ends the full form.
  const std::string wyckoff = wyckoff_report(g.Wyckoff_Info, g.HM_Symbol, false);
  // An empty Wyckoff report would match the end of any text, so it is ruled out before the
  // comparison.
  ASSERT_FALSE(wyckoff.empty());
  // The subtraction below is unsigned and would wrap round if the report were the shorter of the
  // two.
  ASSERT_GE(report.size(), wyckoff.size());
  EXPECT_EQ(report.substr(report.size() - wyckoff.size()), wyckoff);
  // The Wyckoff report starts with its own empty line and then its title, which puts them straight
  // after the 192nd operator.
  EXPECT_EQ(lines[block + 6 + 192], "");
  EXPECT_EQ(lines[block + 6 + 193], " => Special Wyckoff Positions for F m -3 m");
}

TEST(GroupReport, OptionalLinesAndCentringBlocks) {
  // The centre off the origin is told; at the origin it is not.
  EXPECT_NE(group_report(built("P n n n:1")).find("\n =>               Centre at: (1/4,1/4,1/4)\n"),
            std::string::npos);
  EXPECT_EQ(group_report(built("P n n n:2")).find("Centre at"), std::string::npos);

  // One-character (or blank) generalised Hall symbols and setting choices
  // are left out.
  Space_Group_Type g = built("P 1");
  // The fields of a finished group are overwritten to reach cases that the group would not give by
  // itself. The report is written from the fields as they are, without building the group again.
  g.Gen_Hall_Symbol = "P";
  g.Setting_Choice = "1";
  std::string report = group_report(g);
  EXPECT_EQ(report.find("Generalized"), std::string::npos);
  EXPECT_EQ(report.find("Table Setting"), std::string::npos);
  g.Gen_Hall_Symbol = "P 1 (a,b,c)";
  g.Setting_Choice = "b1";
  report = group_report(g);
  // One search over several joined lines checks their order too: the optional lines must stand
  // directly between the Hall symbol and the setting type.
  EXPECT_NE(report.find("\n =>             Hall Symbol: P 1\n"
                        " => Generalized Hall Symbol: P 1 (a,b,c)\n"
                        " =>    Table Setting Choice: b1\n"
                        " =>            Setting Type: "),
            std::string::npos);

  // A primitive lattice in the full form: count 0 and one blank line.
  std::vector<std::string> lines = lines_of(group_report(g, true));
  std::size_t block = find_line(lines, " => Centring vectors:  0");
  ASSERT_LT(block + 2, lines.size());
  // Vectors are written two to a line and the last line is written even when it holds none: 0
  // vectors give one blank line, 1 gives one line, and 3, as in F m -3 m, give two.
  EXPECT_EQ(lines[block + 1], std::string(100, ' '));
  EXPECT_EQ(lines[block + 2], "");

  // A Z lattice shows its vectors in the short form too; one vector gives
  // one line.
  g = built("I 4/m m m");
  g.Lattice_Letter = "Z";
  lines = lines_of(group_report(g));
  block = find_line(lines, " => Non-conventional Centring vectors:  1");
  ASSERT_LT(block + 2, lines.size());
  EXPECT_EQ(lines[block + 1], TNVL_Text::fit(" => Latt( 1): (1/2,1/2,1/2)", 100));
  EXPECT_EQ(lines[block + 2], "");
  EXPECT_EQ(lines[block + 3], " => List of S.O. without inversion and lattice centring translations");
}

// The short list pairs operators on lines and always writes a last line, full or not. With an odd
// count that line holds the remaining operator, and with an even count it is empty or, at the
// limit, holds a message.
TEST(GroupReport, ShortListsOfOddLongAndOversizedCounts) {
  // Three operators: the third alone on the last line.
  Space_Group_Type g = built("P 3");
  std::vector<std::string> lines = lines_of(group_report(g));
  ASSERT_GE(lines.size(), 2u);
  // No empty line follows here, unlike the 24 operators of P m -3 m, because the odd operator
  // already takes the last line.
  EXPECT_EQ(lines.back(), symm(3, g.Sym_Op_Texts[2]));
  EXPECT_EQ(lines[lines.size() - 2],
            TNVL_Text::trim_right(two_halves(symm(1, "x,y,z"), symm(2, g.Sym_Op_Texts[1]))));

  // A text too long for its half is cut at column 50.
  g.Sym_Op_Texts[0] = "x+1/2+1/2+1/2+1/2+1/2+1/2+1/2,y+1/2+1/2+1/2,z+1/2+1/2";
  lines = lines_of(group_report(g));
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 50),
            symm(1, g.Sym_Op_Texts[0]).substr(0, 50));
  // The second operator must still start at column 51, so the long text is cut instead of pushing
  // its neighbour to the right.
  EXPECT_EQ(lines[lines.size() - 2].substr(50, 15), symm(2, ""));

  // 191 lines of operators at most; the 192nd then holds the message.
  const std::string heading = " => List of S.O. without inversion and lattice centring translations";
  // The counts lie on both sides of the limit: 381 is the largest that fits, 382 the first that
  // does not, and 400 shows that going further over adds no lines.
  for (const int count : {381, 382, 400}) {
    // The count and the texts are set together so that the limit on lines is what gets tested, not
    // a lack of texts.
    g.Num_Reduced_Ops = count;
    g.Sym_Op_Texts.assign(static_cast<std::size_t>(count), "x,y,z");
    lines = lines_of(group_report(g));
    const std::size_t list = find_line(lines, heading);
    ASSERT_LT(list, lines.size());
    // Counts the lines after the heading, whether they hold operators, are empty or carry the
    // message.
    const std::size_t listed = lines.size() - list - 1;
    // 381 operators fill 190 pairs and one single line, 191 in all. 382 fill 191 pairs, and the
    // message takes the place of the closing line. With 400 the list also stops at operator 382.
    if (count == 381) {
      EXPECT_EQ(listed, 191u);
      EXPECT_EQ(lines.back(), symm(381, "x,y,z"));
    } else {
      EXPECT_EQ(listed, 192u) << count;
      EXPECT_EQ(lines.back(), "   <= Maximum number of lines exhausted!") << count;
      EXPECT_EQ(lines[lines.size() - 2],
                TNVL_Text::trim_right(two_halves(symm(381, "x,y,z"), symm(382, "x,y,z"))))
          << count;
    }
  }
  // A count beyond the texts held lists the texts there are.
  g.Num_Reduced_Ops = 5;
  g.Sym_Op_Texts.assign(2, "x,y,z");
  lines = lines_of(group_report(g));
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[lines.size() - 2],
            TNVL_Text::trim_right(two_halves(symm(1, "x,y,z"), symm(2, "x,y,z"))));
}

TEST(WyckoffReport, EveryGroupAgainstTheTables) {
  // The macro must expand to a string literal, since it is joined to the rest of the path by the
  // compiler.
  std::ifstream file(VALMIRA_TEST_DATA "/symmetry/wyckoff_letters.tsv");
  ASSERT_TRUE(file) << "missing fixture";
  // The orbits of a key stay in the order of the file, and that order matters: the unsorted report
  // is compared with them one by one.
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
    // The position is cut to 20 characters because listed_orbits can read no more than that from
    // the report's first position column.
    table[key].emplace_back(letter, std::stoi(multiplicity), TNVL_Text::cut(triplet, 20));
  }
  int with_positions = 0;
  // Each number is built in the one setting that Set_SpaceGroup chooses for a bare number, so
  // other settings are not covered here.
  for (int number = 1; number <= 230; ++number) {
    const Space_Group_Type g = built(std::to_string(number));
    // The Wyckoff key of the group's setting (the short monoclinic symbol
    // for "P 1 2 1").
    namespace Tables = TNVL_Space_Group_Tables;
    // Comes before the search and the read of Wyckoff_Table just below.
    Tables::Set_Wyckoff_Table();
    const int w = Tables::Find_Wyckoff_Entry_Of_Setting(
        Tables::Find_Setting_By_Hall_Symbol(g.Hall_Symbol));
    // The entry number counts from 1 and is not positive when none is found. The group's own
    // symbol then serves as the key, which lets the check for groups without special positions go
    // on.
    const std::string key = w > 0 ? Tables::Wyckoff_Table[w - 1].HM_Symbol : g.HM_Symbol;
    SCOPED_TRACE(key);
    const auto expected = table.find(key);
    // A group without special positions must be absent from the fixture as well, and its report
    // must be wholly empty, with no heading.
    if (g.Wyckoff_Info.Num_Orbits == 0) {
      EXPECT_EQ(expected, table.end());
      EXPECT_EQ(wyckoff_report(g.Wyckoff_Info, g.HM_Symbol, false), "");
      continue;
    }
    // Must hold before expected->second is read, as the end iterator has no element behind it.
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
    // The order is by number of points listed, not by multiplicity, which also counts the centring
    // translations. Equal counts may follow one another.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    // Tuples compare by letter first, so this brings the orbits back into the order a, b, c of the
    // table.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected->second);
  }
  // Keeps the test from passing on nothing: if no orbits were ever filled in, the loop would skip
  // its main comparisons.
  EXPECT_GT(with_positions, 200);
}

TEST(WyckoffReport, HeadingAndFirstOrbitsOfFm3m) {
  const Space_Group_Type g = built("F m -3 m");
  const std::vector<std::string> lines = lines_of(wyckoff_report(g.Wyckoff_Info, g.HM_Symbol, false));
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " => Special Wyckoff Positions for F m -3 m");
  // The separators of this report hold a single blank and are not empty, so they must be compared
  // with " ".
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3],
            "    Multp     Site        Representative Coordinates (centring translations excluded)");
  // The multiplicity is right-aligned in columns 5 to 7. It is 4 although one position is shown,
  // because the F centring repeats that position at four lattice points.
  EXPECT_EQ(lines[4], wyckoff_line({{5, "  4"}, {15, "a"}, {30, "0,0,0"}}));
  EXPECT_EQ(lines[5], " ");
  EXPECT_EQ(lines[6], wyckoff_line({{5, "  4"}, {15, "b"}, {30, "1/2,1/2,1/2"}}));
  // The empty symbol does no harm here, since listed_orbits skips the title line that would show
  // it.
  const std::vector<Orbit_Line> orbits = listed_orbits(wyckoff_report(g.Wyckoff_Info, "", false));
  // Letters a to k. The general position does not count among the special ones.
  ASSERT_EQ(orbits.size(), 11u);
  EXPECT_EQ(orbits[2], (Orbit_Line{"c", 8, "1/4,1/4,1/4"}));
}

// Hand-made orbits: their lines, the columns of the positions, and letters
// that stay with their orbits when sorted.
TEST(WyckoffReport, LayoutOfTheLinesAndSortedLetters) {
  Wyckoff_Type w;
  w.Num_Orbits = 3;
  // Fills one orbit of the record. Points past the new number keep their old texts, so the report
  // has to go by Num_Points and not by what the slots hold.
  const auto set = [&](int o, int multiplicity, std::vector<std::string> points) {
    w.Orbits[o].Multiplicity = multiplicity;
    w.Orbits[o].Num_Points = static_cast<int>(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) w.Orbits[o].Points[p] = points[p];
  };
  set(0, 1, {"0,0,0"});
  set(1, 3, {"x,0,0", "0,x,0", "0,0,x"});
  set(2, 2, {"0,0,z", "0,0,-z"});
  // The blanks after the symbol are deliberate: the title must come out without them.
  const std::vector<std::string> lines = lines_of(wyckoff_report(w, "P x  ", false));
  // Four lines of heading, then a line and a separator for each of the three orbits: 4 + 3 x 2 =
  // 10.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1], " => Special Wyckoff Positions for P x");
  EXPECT_EQ(lines[4], wyckoff_line({{5, "  1"}, {15, "a"}, {30, "0,0,0"}}));
  EXPECT_EQ(lines[5], " ");
  // Three positions fill a line exactly, so this orbit must not open a second one.
  EXPECT_EQ(lines[6], wyckoff_line({{5, "  3"}, {15, "b"}, {30, "x,0,0"}, {50, "0,x,0"},
                                    {70, "0,0,x"}}));
  EXPECT_EQ(lines[8], wyckoff_line({{5, "  2"}, {15, "c"}, {30, "0,0,z"}, {50, "0,0,-z"}}));
  const auto letters = [](const std::vector<Orbit_Line>& orbits) {
    std::string s;
    for (const auto& o : orbits) s += std::get<0>(o);
    return s;
  };
  EXPECT_EQ(letters(listed_orbits(wyckoff_report(w, "P x", false))), "abc");
  // The orbits a, b and c have 1, 3 and 2 points, so sorting gives 1, 2, 3, which reads "acb".
  // Letters given out after sorting would read "abc" again.
  EXPECT_EQ(letters(listed_orbits(wyckoff_report(w, "P x", true))), "acb");

  // Four positions: the fourth alone at column 30, nothing under Multp and
  // Site. Positions beyond 20 characters are cut by the next column.
  w.Num_Orbits = 1;
  set(0, 4, {"x,x+1/2,-x+1/4,etc.abc", "-x,-x+1/2,-x+1/4,etc.", "0,0,0", "1/2,1/2,1/2"});
  const std::vector<std::string> four = lines_of(wyckoff_report(w, "P y", false));
  // Four lines of heading, two lines for the four positions and one separator, which comes after
  // the whole orbit and not between its lines.
  ASSERT_EQ(four.size(), 7u);
  // The first text has 22 characters and loses "bc" to the position at column 50. The second has
  // 21 and loses its final dot to the one at column 70.
  EXPECT_EQ(four[4], wyckoff_line({{5, "  4"}, {15, "a"}, {30, "x,x+1/2,-x+1/4,etc.a"},
                                   {50, "-x,-x+1/2,-x+1/4,etc"}, {70, "0,0,0"}}));
  EXPECT_EQ(four[5], wyckoff_line({{30, "1/2,1/2,1/2"}}));
  EXPECT_EQ(four[6], " ");
  // No special positions: nothing.
  EXPECT_EQ(wyckoff_report(Wyckoff_Type{}, "P 1", true), "");
}

// Returns the text with its newlines, so the tests also check how each line ends. The result is
// empty when the operator is not found in the reference list.
std::string operator_line(int number, const Mat3i& r, const Vec3& t, float phase = 1.0f,
                          bool magnetic = false) {
  std::ostringstream out;
  Write_Operator_Symbols(out, number, r, t, phase, magnetic);
  return out.str();
}

// Blanks are removed first, so the spaced texts of the reference tables can be read in the same
// way as plain triplets.
Mat3i rotation_of(std::string_view text) {
  Mat3i r;
  Read_Operator_Text(TNVL_String_Tools::Remove_Blanks(text), 1, r);
  return r;
}

TEST(OperatorSymbols, LinesOfTheIdentityInversionAndTranslations) {
  // The flag is global and decides which reference list is searched. It is saved here and put back
  // at the end so that other tests see it unchanged.
  const bool saved = Hexagonal_Reference_Flag;
  Hexagonal_Reference_Flag = false;
  const Mat3i identity = rotation_of("x,y,z");
  EXPECT_EQ(operator_line(1, identity, {0, 0, 0}),
            "   1 ::   1 ::  h1 :: x,y,z :: { x, y, z|  0   0   0 }\n");
  // The phase does not alter the first line. Asking for the magnetic form adds a second one with
  // the moment operator and the phase to four decimals.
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
  // The same matrix now gets another label and the wider spacing of the hexagonal texts, in the
  // moment line as well, so the flag changes the output without any change to the operator.
  EXPECT_EQ(operator_line(2, inversion, {0, 0, 0}, 1.0f, true),
            "   2 ::  -1 :: h13 :: -x,-y,-z :: {-x  ,  -y,-z|  0   0   0 }\n"
            "      ( 2): (-Mx   ,   -My,-Mz) MPhas:       1.0000\n");
  // A hexagonal rotation while the cubic list is chosen: the error, no line.
  Hexagonal_Reference_Flag = false;
  // The magnetic form is asked for here too, so this also shows that a failed search leaves out
  // the moment line along with the first.
  EXPECT_EQ(operator_line(3, rotation_of("-y,x-y,z"), {0, 0, 0}, 1.0f, true), "");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the "
            "space group P m -3 m");
  // The identity is in the cubic list, so this call succeeds and must clear the error left by the
  // call before. The flag tells only about the latest call.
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
    // The hexagonal list has 24 entries and the cubic one 48. The entry number k starts at 1,
    // hence the k - 1 in the lookups below.
    const int count = hexagonal ? 24 : 48;
    for (int k = 1; k <= count; ++k) {
      const std::string_view text =
          hexagonal ? Hexagonal_Operator_Texts[k - 1] : Cubic_Operator_Texts[k - 1];
      // Drops the enclosing character at each end of the table text and then its blanks, which
      // gives the plain triplet expected in the third part of the line.
      const std::string triplet =
          TNVL_String_Tools::Remove_Blanks(text.substr(1, text.size() - 2));
      const Mat3i r = rotation_of(triplet);
      // The translation is zero, so the triplet carries no fractions and can be compared directly
      // with the text of the table.
      const std::string line = operator_line(k, r, {0, 0, 0});
      ASSERT_FALSE(Symmetry_Error_Flag) << triplet;
      const std::string_view symbol =
          hexagonal ? Hexagonal_Operator_Symbols[k - 1] : Cubic_Operator_Symbols[k - 1];
      const std::string_view label =
          hexagonal ? Hexagonal_Operator_Labels[k - 1] : Cubic_Operator_Labels[k - 1];
      // The table text appears twice in different forms: without blanks as the triplet, and with
      // its own spacing inside the braces. The symbol loses its trailing blanks, but the label
      // keeps its full width.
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
  // Index 48 comes after the 48 places, 0 to 47, that match the cubic list, and its text has the
  // wide spacing of the hexagonal moment line tested above.
  EXPECT_EQ(Moment_Operator_Texts[48], "( Mx   ,    My, Mz)");
}

// ---- magnetic space-group report -------------------------------------------

std::string magnetic_report(const Magnetic_Space_Group_Type& g, bool full = false) {
  std::ostringstream out;
  Write_Magnetic_SpaceGroup_Info(g, out, full);
  return out.str();
}

// Adds the operator "text" with time reversal s: Rot = s det(R) R.
void add_operator(Magnetic_Space_Group_Type& g, const std::string& text, int s) {
  Sym_Oper_Type op;
  Read_Operator_Text(text, 1, op.Rotation, op.Translation);
  MSym_Oper_Type mag{op.Rotation, static_cast<float>(s)};
  const int d = TNVL_Math_3D::Compute_Determinant_3x3(op.Rotation);
  // A magnetic moment is an axial vector: inversion leaves it alone and time reversal turns it
  // round. For the primed mirror x,-y,z both s and the determinant are -1, their product is 1, and
  // Rot stays equal to the rotation: mx,-my,mz.
  for (auto& row : mag.Rot)
    for (int& v : row) v *= s * d;
  // The three lists run in parallel, one entry each per operator, and Multip follows their length.
  // Tests that need a count out of step with the lists must change it after the last call.
  g.Symop_Text.push_back(text);
  g.Sym_Op.push_back(op);
  g.MSym_Op.push_back(mag);
  g.Multip = static_cast<int>(g.Sym_Op.size());
}

// C2'/m' (BNS 12.62, OG 12.5.70) in its standard setting, its operators as
// spglib's magnetic database lists them: 2 and m primed, -1 not.
Magnetic_Space_Group_Type c2m() {
  Magnetic_Space_Group_Type g;
  g.Sh_Number = 69;
  g.BNS_Number = "12.62";
  g.OG_Number = "12.5.70";
  g.BNS_Symbol = g.OG_Symbol = g.UNI_Symbol = "C2'/m'";
  g.Mag_Type = 3;
  g.Parent_Number = 12;
  g.Parent_Symbol = "C 1 2/m 1";
  g.Mag_PG_Symbol = "2'/m'";
  g.Laue_Class = "2/m";
  g.Trn_To_Parent = g.Trn_From_Parent = g.Trn_To_Standard = g.Trn_From_Standard = "a,b,c;0,0,0";
  g.Crystal_Sys = "Monoclinic";
  g.Lattice_Type = "C";
  g.Lattice_Symbol = "C";
  // Counts the zero vector as well, which is why the report announces one centring vector for this
  // group.
  g.Num_Lat = 2;
  g.Latt_Trans = {{0, 0, 0}, {0.5f, 0.5f, 0}};
  g.Centre_Text = "Centric (-1 at origin)";
  g.Centred = 2;
  // The size of the reduced set. The short report writes only that many operators, so they have to
  // come first in the lists.
  g.Num_Ops = 4;
  // The first pass adds the four reduced operators and the second the same four shifted by
  // (1/2,1/2,0). Operator i + 4 is thus operator i with the C centring, and the total is 8.
  for (const std::string shift : {"", "+1/2"}) {
    add_operator(g, "x" + shift + ",y" + shift + ",z", 1);
    add_operator(g, "-x" + shift + ",y" + shift + ",-z", -1);
    add_operator(g, "-x" + shift + ",-y" + shift + ",-z", 1);
    add_operator(g, "x" + shift + ",-y" + shift + ",z", -1);
  }
  return g;
}

std::string magnetic_symm(int i, const std::string& text, const std::string& symbol) {
  // The symbol starts at column 60 here, not at 50 as in the plain group report, to leave room for
  // the moment part and the time reversal sign.
  return TNVL_Text::fit(" => SYMM(" + TNVL_Format::I(i, 3) + "): " + text, 59) + "Symbol: " +
         symbol;
}

TEST(MagneticGroupReport, EveryLineOfABlackWhiteGroup) {
  // The blanks after some values belong to the expected text: those fields have a fixed width and
  // the report does not trim them.
  const std::vector<std::string> expected = {
      "",
      "",
      "        Information on Magnetic Space Group: ",
      "        ------------------------------------ ",
      "",
      " =>              Shubnikov Number:   69",
      " =>                    BNS Number: 12.62",
      " =>                     OG Number: 12.5.70",
      " =>                    BNS Symbol: C2'/m'",
      " =>                     OG Symbol: C2'/m'",
      " =>                UNIFIED Symbol: C2'/m'",
      " =>        Type of Magnetic group:   3",
      " =>           Parent group number:  12",
      " =>           Parent group Symbol: C 1 2/m 1",
      " =>   Magnetic point group Symbol: 2'/m'",
      " =>   Laue Class for Cell constr.: 2/m",
      " =>    Transformation   to parent: a,b,c;0,0,0",
      " =>    Transformation from parent: a,b,c;0,0,0",
      " =>    Transformation to standard: a,b,c;0,0,0",
      " =>  Transformation from standard: a,b,c;0,0,0",
      " =>                Crystal system: Monoclinic  ",
      " =>                  Lattice type: C  ",
      " =>           Lattice type Symbol: C   ",
      " =>    Number of centring vectors:   1",
      " =>   Number of anti-translations:   0",
      " => Number of reduced set of S.O.:   4",
      " =>         General Multiplicitiy:   8",
      " =>                       Centred:   2",
      " =>                Centrosymmetry: " + TNVL_Text::fit("Centric (-1 at origin)", 80),
      " =>        Generators (exc. -1&L):   0",
      " => Centring vectors:  1",
      TNVL_Text::fit(" => Latt( 1): (1/2,1/2,0)", 100),
      "",
      " => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols",
      "",
      magnetic_symm(1, "x,y,z mx,my,mz +1", "1"),
      magnetic_symm(2, "-x,y,-z mx,-my,mz -1", "2' 0,y,0"),
      magnetic_symm(3, "-x,-y,-z mx,my,mz +1", "-1 0,0,0"),
      magnetic_symm(4, "x,-y,z mx,-my,mz -1", "m' x,0,z"),
  };
  const std::vector<std::string> lines = lines_of(magnetic_report(c2m()));
  // Equal lengths are required before the loop, as it uses one index for both lists.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST(MagneticGroupReport, FullListWithPrimedSymbols) {
  const Magnetic_Space_Group_Type g = c2m();
  const std::vector<std::string> lines = lines_of(magnetic_report(g, true));
  const auto heading = std::find(lines.begin(), lines.end(),
                                 " => List of all Symmetry Operators and Symmetry Symbols");
  // Ten lines from the heading to the end: the heading, an empty line and eight operators. A
  // heading not found would give 0, so this check also covers the reads through "heading" below.
  ASSERT_EQ(lines.end() - heading, 10);
  EXPECT_EQ(heading[-1], "");
  EXPECT_EQ(heading[1], "");
  for (int i = 0; i < 8; ++i) {
    std::string symbol = Get_Symmetry_Element_Symbol(g.Symop_Text[i]);
    // The prime goes after the symbol's first part, before the blank that leads to its position:
    // "2 0,y,0" becomes "2' 0,y,0". This needs a blank in the symbol, which the primed twofold and
    // mirror elements of this group have.
    if (g.MSym_Op[i].Phas < 0) symbol.insert(symbol.find(' '), "'");
    const std::string text =
        Get_Mag_Operator_Uvw_Text(g.Sym_Op[i].Rotation, g.MSym_Op[i], g.Sym_Op[i].Translation, true);
    EXPECT_EQ(heading[2 + i], magnetic_symm(i + 1, text, symbol)) << i;
  }
  // The loop takes its texts from the same library functions as the report, so one line is also
  // checked against a fixed text. Index 6 is operator 5, the first with the centring shift.
  EXPECT_EQ(heading[6], magnetic_symm(5, "x+1/2,y+1/2,z mx,my,mz +1", "t (1/2,1/2,0)"));
  // An operator text reaching column 60 is overwritten by the symbol.
  Magnetic_Space_Group_Type wide;
  add_operator(wide, "x+1/2+1/2+1/2+1/2+1/2,y+1/2+1/2+1/2+1/2,z+1/2+1/2+1/2", 1);
  const std::vector<std::string> one = lines_of(magnetic_report(wide, true));
  // Only the 15 characters of prefix and the place of the symbol are checked: however long the
  // operator text is, "Symbol: " must start at column 60.
  EXPECT_EQ(one.back().substr(0, 15), " => SYMM(  1): ");
  EXPECT_EQ(one.back().substr(59, 8), "Symbol: ");
}

TEST(MagneticGroupReport, GreyGroupsAntiTranslationsAndCentres) {
  // P11' (BNS 1.2): the cosets note after the generators line.
  Magnetic_Space_Group_Type grey;
  grey.Mag_Type = 2;
  grey.Num_Lat = 1;
  grey.Latt_Trans = {{0, 0, 0}};
  // One reduced operator out of the two added next, so the short form ends with the identity and
  // only the full form reaches its primed twin.
  grey.Num_Ops = 1;
  add_operator(grey, "x,y,z", 1);
  add_operator(grey, "x,y,z", -1);
  std::vector<std::string> lines = lines_of(magnetic_report(grey));
  auto at = std::find(lines.begin(), lines.end(), " =>        Generators (exc. -1&L):   0");
  ASSERT_LT(at + 3, lines.end());
  EXPECT_EQ(at[1], "");
  EXPECT_EQ(at[2],
            " =>  This is a Paramagnetic Space Group: the number of cosets should be doubled with "
            "TimeReversal = +1");
  EXPECT_EQ(at[3], "");
  EXPECT_EQ(at[4], " => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols");
  EXPECT_EQ(lines.back(), magnetic_symm(1, "x,y,z mx,my,mz +1", "1"));
  // Full: the identity with time reversal has the primed symbol "1'".
  EXPECT_EQ(lines_of(magnetic_report(grey, true)).back(), magnetic_symm(2, "x,y,z -mx,-my,-mz -1", "1'"));

  // P_S1 (BNS 1.3): one anti-translation, after an empty line; two
  // anti-translations and two centring vectors each end with a blank line.
  Magnetic_Space_Group_Type ps1 = grey;
  ps1.Mag_Type = 4;
  // The zero vector is not part of this list, so the count is announced as it is, whereas the
  // centring vectors are announced as Num_Lat less one.
  ps1.Num_ALat = 1;
  ps1.ALatt_Trans = {{0, 0, 0.5f}};
  lines = lines_of(magnetic_report(ps1));
  at = std::find(lines.begin(), lines.end(), " => Anti-Centring vectors:  1");
  ASSERT_LT(at + 2, lines.end());
  EXPECT_EQ(at[-1], "");
  EXPECT_EQ(at[1], TNVL_Text::fit(" => aLatt( 1): (0,0,1/2)", 100));
  EXPECT_EQ(at[2], "");
  ps1.Num_ALat = 2;
  ps1.ALatt_Trans.push_back({0.5f, 0, 0});
  // Three vectors with the zero vector give the two that are announced. Two is the even case, in
  // which a line of 100 blanks follows the full line.
  ps1.Num_Lat = 3;
  ps1.Latt_Trans = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}};
  lines = lines_of(magnetic_report(ps1));
  at = std::find(lines.begin(), lines.end(), " => Centring vectors:  2");
  ASSERT_LT(at + 7, lines.end());
  // The second entry is 25 characters long, so the 25 blanks fill its half to 50 columns and the
  // line to 100.
  EXPECT_EQ(at[1], TNVL_Text::fit(" => Latt( 1): (0,1/2,1/2)", 50) + " => Latt( 2): (1/2,0,1/2)" +
                       std::string(25, ' '));
  EXPECT_EQ(at[2], std::string(100, ' '));
  // The truly empty line that closes the block comes after the blank one. The two differ in length
  // and cannot stand in for each other.
  EXPECT_EQ(at[3], "");
  EXPECT_EQ(at[4], " => Anti-Centring vectors:  2");
  EXPECT_EQ(at[5], TNVL_Text::fit(" => aLatt( 1): (0,0,1/2)", 50) + TNVL_Text::fit(" => aLatt( 2): (1/2,0,0)", 50));
  EXPECT_EQ(at[6], std::string(100, ' '));

  // A centre off the origin is told, trimmed.
  Magnetic_Space_Group_Type centred = grey;
  centred.Centred = 0;
  centred.Centre_Coord = {0.25f, 0.25f, 0.25f};
  lines = lines_of(magnetic_report(centred));
  at = std::find(lines.begin(), lines.end(), " =>                     Centre at: (1/4,1/4,1/4)");
  ASSERT_NE(at, lines.end());
  // The centre is told directly below the Centred line, so the line before it must be that one.
  EXPECT_EQ(at[-1], " =>                       Centred:   0");
}

TEST(MagneticGroupReport, RecordsNeverFilledOrInconsistent) {
  // A new record: no centring vectors, no operators, the heading of the
  // whole list (0 of 0).
  std::vector<std::string> lines = lines_of(magnetic_report(Magnetic_Space_Group_Type{}));
  // Leaving out the zero vector must not take the count below 0 when the record holds no vectors
  // at all.
  EXPECT_NE(std::find(lines.begin(), lines.end(), " =>    Number of centring vectors:   0"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " =>              Shubnikov Number:    0"),
            lines.end());
  ASSERT_GE(lines.size(), 2u);
  // With no operators the report ends in the heading and the empty line under it.
  EXPECT_EQ(lines[lines.size() - 2], " => List of all Symmetry Operators and Symmetry Symbols");
  EXPECT_EQ(lines.back(), "");
  // Counts beyond the lists: only what the lists hold is written.
  Magnetic_Space_Group_Type g = c2m();
  // Each count now exceeds its list: 5 against 2 centring vectors, 3 against no anti-translations
  // and 20 against 8 operators. The heading lines still announce the counts, so the block says 4,
  // that is 5 less the zero vector.
  g.Num_Lat = 5;
  g.Num_ALat = 3;
  g.Multip = 20;
  lines = lines_of(magnetic_report(g, true));
  // The list ends with the eighth operator, the last one held, in spite of the 20 announced.
  EXPECT_EQ(lines.back().substr(0, 15), " => SYMM(  8): ");
  const auto block = std::find(lines.begin(), lines.end(), " => Centring vectors:  4");
  ASSERT_LT(block + 1, lines.end());
  EXPECT_EQ(block[1], TNVL_Text::fit(" => Latt( 1): (1/2,1/2,0)", 100));
  const auto anti = std::find(lines.begin(), lines.end(), " => Anti-Centring vectors:  3");
  ASSERT_LT(anti + 1, lines.end());
  // With nothing to list, the first line of the block still comes out, as 100 blanks.
  EXPECT_EQ(anti[1], std::string(100, ' '));
}

}  // namespace
