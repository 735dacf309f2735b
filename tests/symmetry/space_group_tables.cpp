// Tests of the space-group tables: the setting table, the generator table,
// the reference symmetry texts and the lookups by number and symbol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "group_expansion_for_tests.h"
#include "symmetry/space_group_tables.h"
#include "text/fixed_text.h"

namespace T = TNVL_Space_Group_Tables;
namespace G = group_expansion;

namespace {

// Each call refills the global table before handing it out, so a test starts from the tabulated
// values even when an earlier one changed or removed them. The refill happens in place
// (SetterAllocatesOnceAndRewritesEveryRow checks this), so references taken from an earlier call
// stay valid until Remove_Setting_Table frees the storage.
const std::vector<T::Setting_Table_Entry_Type>& setting_table() {
  T::Set_Setting_Table();
  return T::Setting_Table;
}

// Rows are counted from 1, as the lookups return them: row 1 is element 0. Because of at(), the
// lookups' "not found" value 0 ends in std::out_of_range, not in a read outside the table.
const T::Setting_Table_Entry_Type& row(int r) { return setting_table().at(r - 1); }

// Order of each point group 1..39 (positions of Point_Group_Symbols).
constexpr int Point_Group_Order[39] = {1,  2,  2,  2,  4,  4,  4,  4,  4,  8,  4,  4,  8,
                                       8,  8,  8,  8,  16, 3,  6,  6,  6,  12, 6,  6,  12,
                                       6,  6,  12, 12, 12, 12, 12, 24, 12, 24, 24, 24, 48};

// Number of lattice points per cell, the factor between the order of a point group and the
// operator count of a setting. F with point group 39 gives 4 * 48 = 192 operators. The default of
// 2 stands for A, B, C and I, but an unknown letter would get it too.
int centring_count(char lattice) {
  switch (lattice) {
    case 'P': return 1;
    case 'R': return 3;
    case 'F': return 4;
    default: return 2;
  }
}

// The lattice letter comes first in a Hall symbol, or second after the minus sign of a
// centrosymmetric one: "P 2y" and "-P 2yc" both give 'P'.
char hall_lattice(const std::string& hall) { return hall[0] == '-' ? hall[1] : hall[0]; }

// Operators of a tabulated setting, expanded from its Hall symbol.
std::vector<G::Op> setting_group(int r) {
  // A Hall symbol that cannot be expanded gives an empty list, so the callers' comparison of
  // operator counts fails with the row named and no empty result is dereferenced.
  auto ops = G::expand_hall(row(r).Hall_Symbol);
  return ops ? *ops : std::vector<G::Op>{};
}

}  // namespace

// ---- setting table ---------------------------------------------------------

TEST(SettingTable, RowKeysMatchTheListOfSettings) {
  // One line per group: "N (row R): HM [code] = Hall; ..." as International
  // Tables, Vol. B, list the settings for computing.
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/space_group_tables/setting_row_keys.txt");
  // Without this check a missing file would only show up as wrong totals at the end.
  ASSERT_TRUE(in) << "fixture missing";
  // Both counters run over the whole file: r is the last row checked so far, groups the last
  // group. They are the expected values for the numbers that each line states about itself.
  int r = 0, groups = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++groups;
    std::istringstream head(line);
    int number = 0, first = 0;
    char skip;
    std::string word;
    // For "3 (row 15): ..." this reads number 3, skip '(', word "row" and first 15; the extraction
    // of first stops at the closing parenthesis.
    head >> number >> skip >> word >> first;  // "N (row R):"
    ASSERT_EQ(number, groups);
    // r still holds the last row of the group before, so a gap or an overlap between two groups
    // shows here.
    EXPECT_EQ(first, r + 1) << "first row of group " << number;
    // The first "): " closes the head of the line. Hall symbols with an origin shift, such as "P
    // 31 2c (0 0 1)", have parentheses too, but they come later in the line.
    std::string rest = line.substr(line.find("): ") + 3);
    std::size_t start = 0;
    // The last item has no "; " after it: end becomes rest.size(), start moves to two past it, and
    // the loop stops.
    while (start <= rest.size()) {
      std::size_t end = rest.find("; ", start);
      if (end == std::string::npos) end = rest.size();
      std::string item = rest.substr(start, end - start);
      std::size_t eq = item.find(" = ");
      std::string hm = item.substr(0, eq), code;
      if (std::size_t b = hm.find(" ["); b != std::string::npos) {
        // Drops the two characters " [" in front and the "]" behind. In "P 1 2 1 [b]" b is 7 and
        // the size 11, so one character is taken from position 9, "b". An item without brackets
        // leaves the code empty, which is what rows without a code hold.
        code = hm.substr(b + 2, hm.size() - b - 3);
        hm = hm.substr(0, b);
      }
      ++r;
      // Stops a fixture with too many items here, before row(r) throws.
      ASSERT_LE(r, T::Setting_Table_Rows);
      const auto& e = row(r);
      EXPECT_EQ(e.Number, number) << "row " << r;
      EXPECT_EQ(e.HM_Symbol, hm) << "row " << r;
      EXPECT_EQ(e.Hall_Symbol, item.substr(eq + 3)) << "row " << r;
      EXPECT_EQ(e.Setting_Code, code) << "row " << r;
      start = end + 2;
    }
  }
  // The loops check only what the file holds, so a shortened file would pass them; these totals
  // make sure that every group and row was seen.
  EXPECT_EQ(groups, 230);
  EXPECT_EQ(r, 612);
  EXPECT_EQ(setting_table().size(), 612u);
}

// Compares whole rows with values written out by hand, picked from all crystal systems and from
// the special cases: short and barless symbols, both origin choices, both rhombohedral axes and
// the repeated row 113. The box holds the lower bounds of x, y and z and then the upper ones, in
// 24ths of the cell: {-3, -3, -6, 9, 0, 0} of row 604 means x from -1/8 to 3/8, y from -1/8 to 0
// and z from -1/4 to 0.
TEST(SettingTable, FullRowsHoldEveryField) {
  struct Full {
    int row, number;
    std::string hm, hall;
    int laue, point_group;
    std::array<int, 6> box;
    std::string code;
  };
  const Full cases[] = {
      {1, 1, "P 1", "P 1", 1, 1, {0, 0, 0, 24, 24, 24}, ""},
      {2, 1, "A 1", "A 1", 1, 1, {0, 0, 0, 24, 24, 24}, ""},
      {8, 2, "P -1", "-P 1", 1, 2, {0, 0, 0, 12, 24, 24}, ""},
      {15, 3, "P 1 2 1", "P 2y", 2, 3, {0, 0, 0, 24, 24, 12}, "b"},
      {16, 3, "P 2", "P 2y", 2, 3, {0, 0, 0, 24, 24, 12}, "b"},
      {17, 3, "P 1 1 2", "P 2", 2, 3, {0, 0, 0, 12, 24, 24}, "c"},
      {23, 5, "C 1 2 1", "C 2y", 2, 3, {0, 0, 0, 12, 12, 24}, "b1"},
      {69, 9, "A 1 A 1", "A -2ya", 2, 4, {0, 0, 0, 24, 6, 24}, "-b1"},
      {111, 13, "P 1 2/C 1", "-P 2yc", 2, 5, {0, 0, 0, 12, 24, 12}, "b1"},
      {113, 13, "P 1 2/C 1", "-P 2yc", 2, 5, {0, 0, 0, 12, 24, 12}, "b1"},
      {125, 14, "P 1 21/C 1", "-P 2ybc", 2, 5, {0, 0, 0, 24, 6, 24}, "b1"},
      {163, 16, "P 2 2 2", "P 2 2", 3, 6, {0, 0, 0, 12, 12, 24}, ""},
      {181, 25, "P 2 M M", "P -2 2", 3, 9, {0, 0, 0, 24, 12, 12}, "cab"},
      {184, 26, "P C M 21", "P 2c -2c", 3, 7, {0, 0, 0, 12, 12, 24}, "ba-c"},
      {283, 48, "P N N N:1", "P 2 2 -1n", 3, 10, {0, 0, 0, 6, 12, 24}, "1"},
      {284, 48, "P N N N", "-P 2ab 2bc", 3, 10, {0, -6, 0, 6, 6, 24}, "2"},
      {290, 50, "P N C B:1", "P 2 2 -1bc", 3, 10, {0, 0, 0, 12, 12, 12}, "1cab"},
      {291, 50, "P N C B", "-P 2b 2bc", 3, 10, {0, 0, 0, 12, 6, 24}, "2cab"},
      {349, 62, "P M N B:1", "P 2ac 2ab -1ab", 3, 10, {0, 0, 0, 6, 12, 24}, ""},
      // The published boxes 0 0 0 / 12 12 6 and 0 0 0 / 12 12 12 of rows 400 and 429 miss
      // about half of all orbits; these bound an asymmetric unit.
      {400, 72, "I C M A:1", "I 2 2 -1b", 3, 10, {0, 6, 0, 12, 18, 6}, ""},
      {429, 90, "C 4 2 21", "C 4b 2", 5, 14, {0, 6, 0, 12, 18, 12}, ""},
      {463, 122, "F -4 D 2", "F -4 -2cd", 5, 16, {0, 0, 0, 12, 24, 3}, ""},
      {498, 146, "R 3", "R 3", 8, 19, {0, 0, 0, 16, 16, 8}, "H"},
      {499, 146, "R 3:R", "P 3*", 6, 19, {0, 0, 0, 24, 24, 24}, "R"},
      {505, 151, "P 31 1 2", "P 31 2c (0 0 1)", 10, 24, {0, 0, 0, 24, 24, 4}, ""},
      {526, 167, "R -3 C:R", "-P 3* 2n", 7, 23, {6, 6, 6, 30, 30, 18}, "R"},
      {557, 198, "P 21 3", "P 2ac 2ab 3", 13, 35, {0, 0, -12, 12, 12, 12}, ""},
      {559, 200, "P M -3", "-P 2 2 3", 13, 36, {0, 0, 0, 12, 12, 12}, ""},
      {560, 200, "P M 3", "-P 2 2 3", 13, 36, {0, 0, 0, 12, 12, 12}, ""},
      {603, 227, "F D -3 M:1", "F 4d 2 3 -1d", 14, 39, {0, 0, -3, 12, 3, 3}, "1"},
      {604, 227, "F D -3 M", "-F 4vw 2vw 3", 14, 39, {-3, -3, -6, 9, 0, 0}, "2"},
      {612, 230, "I A 3 D", "-I 4bd 2c 3", 14, 39, {-3, -3, 0, 3, 3, 6}, ""},
  };
  for (const Full& c : cases) {
    const auto& e = row(c.row);
    EXPECT_EQ(e.Number, c.number) << c.row;
    EXPECT_EQ(e.HM_Symbol, c.hm) << c.row;
    EXPECT_EQ(e.Hall_Symbol, c.hall) << c.row;
    EXPECT_EQ(e.Laue_Number, c.laue) << c.row;
    EXPECT_EQ(e.Point_Group_Number, c.point_group) << c.row;
    EXPECT_EQ(e.Asym_Unit, c.box) << c.row;
    EXPECT_EQ(e.Setting_Code, c.code) << c.row;
  }
}

// The limits are checked from both sides: the first and last row of a system belong to its first
// and last group, and the rows just outside belong to the neighbouring groups. A row added or lost
// anywhere shifts the limits after it.
TEST(SettingTable, RowsOfEachCrystalSystemAreContiguous) {
  // (first row, last row, first group, last group) per crystal system.
  const int systems[7][4] = {{1, 14, 1, 2},       {15, 162, 3, 15},    {163, 409, 16, 74},
                             {410, 494, 75, 142}, {495, 526, 143, 167}, {527, 553, 168, 194},
                             {554, 612, 195, 230}};
  for (const auto& s : systems) {
    EXPECT_EQ(row(s[0]).Number, s[2]);
    EXPECT_EQ(row(s[1]).Number, s[3]);
    // The triclinic rows have nothing before them; row(0) would throw. The test below does the
    // same for row 612 at the other end.
    if (s[0] > 1) {
      EXPECT_EQ(row(s[0] - 1).Number, s[2] - 1);
    }
    if (s[1] < 612) {
      EXPECT_EQ(row(s[1] + 1).Number, s[3] + 1);
    }
  }
  // Group numbers may only stay or rise by one from row to row. With the ends fixed at 1 and 230
  // above, this proves that the rows are sorted by group and that no group is left out.
  int last = 1;
  for (const auto& e : setting_table()) {
    EXPECT_TRUE(e.Number == last || e.Number == last + 1) << e.HM_Symbol;
    last = e.Number;
  }
}

TEST(SettingTable, HoldsTheFortyOneSettingCodes) {
  const std::set<std::string> codes = {
      "",    "a",    "b",    "c",    "b1",   "b2",    "b3",    "c1",   "c2",   "c3",    "a1",
      "a2",  "a3",   "-b1",  "-b2",  "-b3",  "-c1",   "-c2",   "-c3",  "-a1",  "-a2",   "-a3",
      "cab", "bca",  "ba-c", "-cba", "a-cb", "1",     "2",     "1cab", "2cab", "1bca",  "2bca",
      "1ba-c", "2ba-c", "1-cba", "2-cba", "1a-cb", "2a-cb", "H", "R"};
  // Checks the list above, not the table: a set drops duplicates, so a code written twice by
  // mistake would leave fewer than 41.
  ASSERT_EQ(codes.size(), 41u);
  std::set<std::string> seen;
  for (const auto& e : setting_table()) seen.insert(e.Setting_Code);
  // Equality works in both directions: no row has a code outside the list, and each code of the
  // list occurs in some row.
  EXPECT_EQ(seen, codes);
  // No code at all on the triclinic rows; the codes H and R only on R groups.
  for (int r = 1; r <= 14; ++r) EXPECT_EQ(row(r).Setting_Code, "");
}

// Walks through the first two rows of each group. With two origins, the first row carries ":1" and
// the plain symbol after it is choice 2. For rhombohedral groups the plain symbol comes first, on
// hexagonal axes, and ":R" follows.
TEST(SettingTable, OriginChoicesAndRhombohedralAxesComeInPairs) {
  const std::set<int> two_origins = {48,  50,  59,  68,  70,  85,  86,  88,  125, 126, 129, 130,
                                     133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};
  const std::set<int> rhombohedral = {146, 148, 155, 160, 161, 166, 167};
  // Kept from group to group. The search below goes on from the first row of the previous group,
  // which works because the rows are sorted by group number.
  int first = 0;
  for (int n = 1; n <= 230; ++n) {
    while (row(++first).Number != n) {
    }
    const auto& a = row(first);
    // The row after the first exists even for group 230, whose rows are 611 and 612. In a group
    // with one row it would belong to the next group, so b is read only for groups known to come
    // in pairs.
    const auto& b = row(first + 1);
    const bool colon = a.HM_Symbol.find(':') != std::string::npos;
    // Looks at the first row alone, so rhombohedral groups count as having no colon here: theirs
    // is on the second row.
    EXPECT_EQ(colon, two_origins.count(n) == 1) << n;
    if (two_origins.count(n)) {
      EXPECT_EQ(a.HM_Symbol.substr(a.HM_Symbol.size() - 2), ":1");
      EXPECT_EQ(a.Setting_Code, "1");
      // For group 48 the pair is "P N N N:1" in row 283 and "P N N N" in row 284.
      EXPECT_EQ(b.HM_Symbol + ":1", a.HM_Symbol);
      EXPECT_EQ(b.Setting_Code, "2");
    }
    if (rhombohedral.count(n)) {
      EXPECT_EQ(a.Setting_Code, "H");
      EXPECT_EQ(b.HM_Symbol, a.HM_Symbol + ":R");
      EXPECT_EQ(b.Setting_Code, "R");
    }
  }
  // Group 62 starts at row 347; its ":1" rows are neither first nor second.
  EXPECT_EQ(T::Find_Setting_By_Number(62), 347);
  // These rows, such as "P M N B:1", have the suffix of an origin choice in their symbol but no
  // setting code, so code that recognises origin choices by the suffix alone would take them in as
  // well.
  for (int r : {349, 351, 354}) {
    EXPECT_EQ(row(r).Number, 62);
    EXPECT_EQ(row(r).Setting_Code, "");
  }
}

TEST(SettingTable, LaueAndPointGroupNumbersFollowTheSymbol) {
  const struct {
    const char* hm;
    int point_group;
  } cases[] = {{"P M M 2", 7},   {"P 2 M M", 9},   {"P M 2 M", 8},   {"P -4 2 M", 16},
               {"P -4 M 2", 17}, {"P 3 1 2", 24},  {"P 3 2 1", 21},  {"R 3 2", 21},
               {"P 3 M 1", 22},  {"R 3 M", 22},    {"P -3 M 1", 23}, {"R -3 M", 23},
               {"P -6 M 2", 33}, {"P -6 2 M", 32}, {"P M 3", 36},    {"P M -3", 36},
               {"F -4 D 2", 16}, {"P 1 21/C 1", 5}, {"P 1 1 M", 4},  {"C 4 2 21", 14},
               {"P 21 3", 35},   {"I A 3 D", 39},  {"P 63/M M C", 34}};
  for (const auto& c : cases) {
    // The symbols are unique enough to name a row, which keeps the cases independent of row
    // numbers. A miss returns 0, and the assertion after it ends the test before row(0) throws.
    int r = T::Find_Setting_By_HM_Symbol(c.hm);
    ASSERT_GT(r, 0) << c.hm;
    EXPECT_EQ(row(r).Point_Group_Number, c.point_group) << c.hm;
  }
  // The Laue class of each point group (classes 6 and 7 on rhombohedral axes).
  const int laue_of[39] = {1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5, 8, 8,
                           9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12, 12, 12, 13, 13, 14, 14, 14};
  // The comparison in the loop cannot tell whether a class is missing from the table altogether.
  // The two sets collect what occurs, and their sizes at the end show that all 14 Laue classes and
  // 39 point groups are used.
  std::set<int> laue_seen, point_groups_seen;
  for (const auto& e : setting_table()) {
    // The number is used as an index into laue_of just below, so a value out of range must end the
    // test here.
    ASSERT_GE(e.Point_Group_Number, 1);
    ASSERT_LE(e.Point_Group_Number, 39);
    int laue = laue_of[e.Point_Group_Number - 1];
    // laue_of gives the class on hexagonal axes. Row 499 has point group 19, hence class 8, and
    // becomes 6 on rhombohedral axes; row 526 has point group 23, hence class 9, and becomes 7.
    if (e.Setting_Code == "R") laue = laue == 8 ? 6 : 7;
    EXPECT_EQ(e.Laue_Number, laue) << e.HM_Symbol;
    laue_seen.insert(e.Laue_Number);
    point_groups_seen.insert(e.Point_Group_Number);
  }
  EXPECT_EQ(laue_seen.size(), 14u);
  EXPECT_EQ(point_groups_seen.size(), 39u);
}

TEST(SettingTable, RowsThatRepeatASettingCopyItsFields) {
  // Centred triclinic rows copy the P row before them; short monoclinic and
  // barless cubic rows, and row 113, copy the row before them but for the
  // HM symbol.
  int centred = 0, short_or_barless = 0;
  // Rows 2 to 7 are centred cells of group 1 and follow row 1; rows 9 to 14 are those of group 2
  // and follow row 8.
  for (int r : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14}) {
    const int p = r < 8 ? 1 : 8;
    // Only the lattice letter may differ from the P row ("A 1" against "P 1"), so the symbol still
    // ends in the identity. The box is the one of the P cell, larger than needed for a centred
    // cell.
    EXPECT_EQ(row(r).Hall_Symbol.substr(row(r).Hall_Symbol.size() - 1), "1");
    EXPECT_EQ(row(r).Laue_Number, row(p).Laue_Number);
    EXPECT_EQ(row(r).Point_Group_Number, row(p).Point_Group_Number);
    EXPECT_EQ(row(r).Asym_Unit, row(p).Asym_Unit);
    ++centred;
  }
  for (int r = 2; r <= 612; ++r) {
    const auto& a = row(r - 1);
    const auto& b = row(r);
    // An equal Hall symbol marks a row that repeats the setting before it under another name;
    // other rows start a setting of their own and are passed over.
    if (a.Hall_Symbol != b.Hall_Symbol) continue;
    EXPECT_EQ(a.Number, b.Number);
    EXPECT_EQ(a.Laue_Number, b.Laue_Number) << r;
    EXPECT_EQ(a.Point_Group_Number, b.Point_Group_Number) << r;
    EXPECT_EQ(a.Asym_Unit, b.Asym_Unit) << r;
    EXPECT_EQ(a.Setting_Code, b.Setting_Code) << r;
    ++short_or_barless;
  }
  EXPECT_EQ(centred, 12);
  // 38 short monoclinic symbols, 17 cubic symbols without the bar and row 113, 56 in all. A change
  // to the table that adds or drops such a row must change this sum.
  EXPECT_EQ(short_or_barless, 38 + 17 + 1);
  // Row 113 repeats row 111 in every field.
  EXPECT_EQ(row(113).HM_Symbol, row(111).HM_Symbol);
  EXPECT_EQ(row(113).Hall_Symbol, row(111).Hall_Symbol);
}

TEST(SettingTable, BoxesUseOnlyTheTabulatedValues) {
  // In 24ths of the cell edge: -12 is -1/2, 16 is 2/3, and 30 is 5/4, which the box of "R -3 C:R"
  // reaches.
  const std::set<int> allowed = {-12, -9, -6, -3, 0, 2, 3, 4, 6, 8, 9, 12, 16, 18, 24, 30};
  std::set<int> seen;
  for (const auto& e : setting_table()) {
    // A lower bound above its upper one would describe an empty box, which no orbit could meet.
    for (int k = 0; k < 3; ++k) EXPECT_LE(e.Asym_Unit[k], e.Asym_Unit[k + 3]) << e.HM_Symbol;
    for (int v : e.Asym_Unit) seen.insert(v);
  }
  // A set comparison, so a value that no row uses any more fails just like a new one.
  EXPECT_EQ(seen, allowed);
}

TEST(SettingTable, LongestSymbolsFillTheirFields) {
  std::size_t hm = 0, hall = 0;
  for (const auto& e : setting_table()) {
    hm = std::max(hm, e.HM_Symbol.size());
    hall = std::max(hall, e.Hall_Symbol.size());
    // The symbols are held without padding, so that they can be compared and joined as they are.
    // back() also needs them to be non-empty.
    EXPECT_EQ(e.HM_Symbol.back() != ' ' && e.Hall_Symbol.back() != ' ', true);
  }
  // Equality, not an upper limit: the length constants must be exactly those of the longest
  // symbols, and have to change together with the table.
  EXPECT_EQ(hm, T::HM_Symbol_Length);
  EXPECT_EQ(hall, T::Hall_Symbol_Length);
  EXPECT_EQ(row(478).HM_Symbol, "P 42/N B C:1");
  EXPECT_EQ(row(507).Hall_Symbol, "P 32 2c (0 0 -1)");
  // Twelve Hall symbols carry the double prime as the ASCII quotation mark.
  int primes = 0;
  // find() compared with npos gives a bool, which adds 1 for each symbol that has the mark.
  for (const auto& e : setting_table()) primes += e.Hall_Symbol.find('"') != std::string::npos;
  EXPECT_EQ(primes, 12);
  EXPECT_EQ(row(504).Hall_Symbol, "P 3 2\"");
}

// The row() helper depends on both properties checked here: the refill must undo changes, and it
// must not move the storage, since tests hold a reference to one row while another call refills
// the table.
TEST(SettingTable, SetterAllocatesOnceAndRewritesEveryRow) {
  T::Set_Setting_Table();
  const auto* storage = T::Setting_Table.data();
  // Spoils a field of the first row and one of the last, so a refill that stops early or is
  // skipped because the table already has its size would be noticed.
  T::Setting_Table[0].HM_Symbol = "X";
  T::Setting_Table[611].Asym_Unit = {};
  T::Set_Setting_Table();
  EXPECT_EQ(T::Setting_Table.data(), storage);
  EXPECT_EQ(T::Setting_Table.size(), 612u);
  EXPECT_EQ(T::Setting_Table[0].HM_Symbol, "P 1");
  EXPECT_EQ(T::Setting_Table[611].Asym_Unit, (std::array<int, 6>{-3, -3, 0, 3, 3, 6}));
}

// For each of the three tables: removing twice is allowed, it gives the memory back, and the
// setter can build the table again afterwards. Each table is refilled before the test ends, so
// tests that run later do not meet an empty one.
TEST(SpaceGroupTables, RemoversFreeTheirTablesAndSettersRefillThem) {
  T::Remove_Setting_Table();
  T::Remove_Setting_Table();  // a second call does nothing
  EXPECT_TRUE(T::Setting_Table.empty());
  // Clearing a vector keeps its capacity; a capacity of 0 shows that the storage itself was
  // released.
  EXPECT_EQ(T::Setting_Table.capacity(), 0u);
  T::Set_Setting_Table();
  EXPECT_EQ(T::Setting_Table.size(), 612u);
  EXPECT_EQ(T::Setting_Table[611].HM_Symbol, "I A 3 D");

  T::Remove_Setting_Transform_Table();
  T::Remove_Setting_Transform_Table();
  EXPECT_EQ(T::Setting_Transform_Table.capacity(), 0u);
  T::Set_Setting_Transform_Table();
  EXPECT_EQ(T::Setting_Transform_Table.size(), 230u);

  T::Remove_Wyckoff_Table();
  T::Remove_Wyckoff_Table();
  EXPECT_EQ(T::Wyckoff_Table.capacity(), 0u);
  T::Set_Wyckoff_Table();
  EXPECT_EQ(T::Wyckoff_Table.size(), 273u);
}

// ---- lookups ---------------------------------------------------------------

TEST(SettingLookup, ByNumberFindsTheStandardSetting) {
  // The row found is the first one of the group, so for groups with two origin choices it is the
  // ":1" row: 48 gives 283 and 227 gives 603. Numbers outside 1 to 230, negative ones included,
  // give 0.
  const int cases[][2] = {{1, 1},     {2, 8},     {3, 15},    {14, 125}, {16, 163}, {48, 283},
                          {62, 347},  {75, 410},  {146, 498}, {167, 525}, {168, 527}, {195, 554},
                          {227, 603}, {230, 611}, {0, 0},     {231, 0},  {-14, 0}};
  for (const auto& c : cases) EXPECT_EQ(T::Find_Setting_By_Number(c[0]), c[1]) << c[0];
}

// Case, outer blanks and the length of a run of blanks do not matter, but whether there is a blank
// does: "  P   21/C  " finds row 126 and "P21/C" nothing. The symbol must match to its end, so
// neither a prefix ("P 4 2") nor a longer text ("P 42/N B C:12") counts.
TEST(SettingLookup, ByHMSymbolMatchesTheWholeSymbol) {
  const struct {
    const char* symbol;
    int row;
  } cases[] = {
      {"P 1 2/C 1", 111},  // row 113 repeats it and is never reached
      {"P 21/C", 126},
      {"p 21/c", 126},
      {"  P   21/C  ", 126},
      {"C 2 2 2", 174},  // not the "C 2 2 21" that begins with it
      {"C 2 2 21", 171},
      {"P 42/N B C:1", 478},
      {"R 3", 498},
      {"R 3:R", 499},
      {"F m -3 m", 599},
      {"F M 3 M", 600},
      {"I A 3 D", 612},
      {"P 4 2", 0},  // only a prefix of "P 4 2 2"
      {"P21/C", 0},
      {"P 42/N B C:1 ", 478},
      {"P 42/N B C:12", 0},
      {"", 0},
      {"   ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(T::Find_Setting_By_HM_Symbol(c.symbol), c.row) << c.symbol;
}

// Several rows can share a Hall symbol, and the first of them is returned: "-I 4bd 2c 3" stands in
// rows 611 and 612 and gives 611. Case is ignored, but a blank put inside a part makes another
// symbol, as "-P 2y c" shows.
TEST(SettingLookup, ByHallSymbolFindsTheFirstRowOfTheSetting) {
  const struct {
    const char* symbol;
    int row;
  } cases[] = {
      {"-P 2yc", 111},           {"-P 2ybc", 125},  {"-p 2ybc", 125}, {"P 3 2\"", 504},
      {"P 32 2c (0 0 -1)", 507}, {"C 2 2 -1bc", 382}, {"-F 4vw 2vw 3", 604},
      {"-I 4bd 2c 3", 611},      {"P 3*", 499},     {"P 2q", 0},      {"-P 2y c", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(T::Find_Setting_By_Hall_Symbol(c.symbol), c.row) << c.symbol;
  // Every row is found through its own Hall symbol, at or before itself.
  for (int r = 1; r <= 612; ++r) {
    int found = T::Find_Setting_By_Hall_Symbol(row(r).Hall_Symbol);
    ASSERT_GT(found, 0);
    // Not equality, because a row that repeats a setting is found under the earlier row: row 612
    // gives 611.
    EXPECT_LE(found, r);
    EXPECT_EQ(row(found).Hall_Symbol, row(r).Hall_Symbol);
  }
}

TEST(SettingLookup, GeneratedIndexesAgreeWithAScanOfTheTable) {
  // The lookups use indexes written by the tables' generator; each must give
  // what a search of the table in row order gives, in every spelling.
  const auto& table = setting_table();
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  auto compact = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  // The keys of all rows, in row order, once for each kind of lookup. The position of a key in its
  // list is the row less one.
  std::vector<std::string> hms, halls, compacts;
  for (const auto& e : table) {
    hms.push_back(T::Normalised_Symbol(e.HM_Symbol));
    halls.push_back(T::Normalised_Symbol(e.Hall_Symbol));
    compacts.push_back(compact(e.HM_Symbol));
  }
  // Returns a row counted from 1, the first where keys repeat. A key that is missing would give
  // one more than the number of rows, but the keys looked up here all come from the table itself.
  auto first_of = [](const std::vector<std::string>& keys, const std::string& key) {
    return static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin()) + 1;
  };
  for (const auto& e : table) {
    const int by_hm = first_of(hms, T::Normalised_Symbol(e.HM_Symbol));
    const int by_hall = first_of(halls, T::Normalised_Symbol(e.Hall_Symbol));
    const int by_compact = first_of(compacts, compact(e.HM_Symbol));
    EXPECT_EQ(T::Find_Setting_By_HM_Symbol(e.HM_Symbol), by_hm) << e.HM_Symbol;
    // A lower-case spelling with blanks around it has to reach the same row as the tabulated one,
    // so the index must be searched with the normalised text.
    EXPECT_EQ(T::Find_Setting_By_HM_Symbol(" " + lower(e.HM_Symbol) + "  "), by_hm) << e.HM_Symbol;
    EXPECT_EQ(T::Find_Setting_By_Hall_Symbol(e.Hall_Symbol), by_hall) << e.Hall_Symbol;
    EXPECT_EQ(T::Find_Setting_By_Hall_Symbol(lower(e.Hall_Symbol)), by_hall) << e.Hall_Symbol;
    // Symbols that differ only in their blanks share one compact key, and the first of their rows
    // is the expected answer.
    EXPECT_EQ(T::Find_Setting_By_Compact_HM_Symbol(compact(e.HM_Symbol)), by_compact) << e.HM_Symbol;
  }
  EXPECT_EQ(T::Find_Setting_By_Compact_HM_Symbol("P21/C"), 126);
  // Unlike the other two lookups, this one does not normalise its argument: the caller must have
  // removed the blanks and changed the text to upper case.
  EXPECT_EQ(T::Find_Setting_By_Compact_HM_Symbol("p21/c"), 0);  // the key is given in upper case
  EXPECT_EQ(T::Find_Setting_By_Compact_HM_Symbol("P 21/C"), 0);
  EXPECT_EQ(T::Find_Setting_By_Compact_HM_Symbol(""), 0);

  // The Wyckoff row of a setting: the row keyed by its own symbol, else that
  // of the first row with the same Hall symbol that has one.
  for (std::size_t r = 0; r < table.size(); ++r) {
    int expected = T::Find_Wyckoff_Entry(table[r].HM_Symbol);
    // Runs only while nothing is found, and over the whole table, since the row that has a Wyckoff
    // entry may stand before or after row r. If no row with this Hall symbol has one, 0 is
    // expected.
    for (std::size_t q = 0; q < table.size() && expected == 0; ++q)
      if (table[q].Hall_Symbol == table[r].Hall_Symbol) expected = T::Find_Wyckoff_Entry(table[q].HM_Symbol);
    EXPECT_EQ(T::Find_Wyckoff_Entry_Of_Setting(static_cast<int>(r) + 1), expected) << r + 1;
  }
  // 0 and 613 lie just outside the rows. 0 is also what a failed lookup returns, so its result can
  // be passed on without a test.
  EXPECT_EQ(T::Find_Wyckoff_Entry_Of_Setting(0), 0);
  EXPECT_EQ(T::Find_Wyckoff_Entry_Of_Setting(613), 0);
}

// ---- generator table -------------------------------------------------------

namespace {

std::string generators_of(int n) {
  T::Set_Generator_Table();
  // An entry starts with the symbol padded to 10 characters and ": ", 12 in all; the rest is the
  // list of generators. Entry 1 gives "x,y,z".
  return T::Generator_Table[n - 1].substr(12);
}

// Splits at the semicolon alone and then removes leading blanks, because entries 227 and 228 leave
// out the blank after most of their semicolons. "x,y,z; -x,y,-z" and "x,y,z;-x,y,-z" give the same
// two parts.
std::vector<std::string> split_generators(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string g = text.substr(start, end - start);
    // For a part of blanks only, find_first_not_of gives npos, and the erase leaves an empty
    // string.
    g.erase(0, g.find_first_not_of(' '));
    out.push_back(g);
    start = end + 1;
  }
  return out;
}

}  // namespace

TEST(GeneratorTable, EntriesAreKeyedByTheStandardSymbols) {
  const char* keys[230] = {
      "P 1", "P -1", "P 2", "P 21", "C 2", "P m", "P c", "C m", "C c", "P 2/m",
      "P 21/m", "C 2/m", "P 2/c", "P 21/c", "C 2/c", "P 2 2 2", "P 2 2 21", "P 21 21 2", "P 21 21 21", "C 2 2 21",
      "C 2 2 2", "F 2 2 2", "I 2 2 2", "I 21 21 21", "P m m 2", "P m c 21", "P c c 2", "P m a 2", "P c a 21", "P n c 2",
      "P m n 21", "P b a 2", "P n a 21", "P n n 2", "C m m 2", "C m c 21", "C c c 2", "A m m 2", "A b m 2", "A m a 2",
      "A b a 2", "F m m 2", "F d d 2", "I m m 2", "I b a 2", "I m a 2", "P m m m", "P n n n", "P c c m", "P b a n",
      "P m m a", "P n n a", "P m n a", "P c c a", "P b a m", "P c c n", "P b c m", "P n n m", "P m m n", "P b c n",
      "P b c a", "P n m a", "C m c m", "C m c a", "C m m m", "C c c m", "C m m a", "C c c a", "F m m m", "F d d d",
      "I m m m", "I b a m", "I b c a", "I m m a", "P 4", "P 41", "P 42", "P 43", "I 4", "I 41",
      "P -4", "I -4", "P 4/m", "P 42/m", "P 4/n", "P 42/n", "I 4/m", "I 41/a", "P 4 2 2", "P 4 21 2",
      "P 41 2 2", "P 41 21 2", "P 42 2 2", "P 42 21 2", "P 43 2 2", "P 43 21 2", "I 4 2 2", "I 41 2 2", "P 4 m m", "P 4 b m",
      "P 42 c m", "P 42 n m", "P 4 c c", "P 4 n c", "P 42 m c", "P 42 b c", "I 4 m m", "I 4 c m", "I 41 m d", "I 41 c d",
      "P -4 2 m", "P -4 2 c", "P -4 21 m", "P -4 21 c", "P -4 m 2", "P -4 c 2", "P -4 b 2", "P -4 n 2", "I -4 m 2", "I -4 c 2",
      "I -4 2 m", "I -4 2 d", "P 4/m m m", "P 4/m c c", "P 4/n b m", "P 4/n n c", "P 4/m b m", "P 4/m n c", "P 4/n m m", "P 4/n c c",
      "P 42/m m c", "P 42/m c m", "P 42/n b c", "P 42/n n m", "P 42/m b c", "P 42/m n m", "P 42/n m c", "P 42/n c m", "I 4/m m m", "I 4/m c m",
      "I 41/a m d", "I 41/a c d", "P 3", "P 31", "P 32", "R 3", "P -3", "R -3", "P 3 1 2", "P 3 2 1",
      "P 31 1 2", "P 31 2 1", "P 32 1 2", "P 32 2 1", "R 3 2", "P 3 m 1", "P 3 1 m", "P 3 c 1", "P 3 1 c", "R 3 m",
      "R 3 c", "P -3 1 m", "P -3 1 c", "P -3 m 1", "P -3 c 1", "R -3 m", "R -3 c", "P 6", "P 61", "P 65",
      "P 62", "P 64", "P 63", "P -6", "P 6/m", "P 63/m", "P 6 2 2", "P 61 2 2", "P 65 2 2", "P 62 2 2",
      "P 64 2 2", "P 63 2 2", "P 6 m m", "P 6 c c", "P 63 c m", "P 63 m c", "P -6 m 2", "P -6 c 2", "P -6 2 m", "P -6 2 c",
      "P 6/m m m", "P 6/m c c", "P 63/m c m", "P 63/m m c", "P 2 3", "F 2 3", "I 2 3", "P 21 3", "I 21 3", "P m -3",
      "P n -3", "F m -3", "F d -3", "I m -3", "P a -3", "I a -3", "P 4 3 2", "P 42 3 2", "F 4 3 2", "F 41 3 2",
      "I 4 3 2", "P 43 3 2", "P 41 3 2", "I 41 3 2", "P -4 3 m", "F -4 3 m", "I -4 3 m", "P -4 3 n", "F -4 3 c", "I -4 3 d",
      "P m -3 m", "P n -3 n", "P m -3 n", "P n -3 m", "F m -3 m", "F m -3 c", "F d -3 m", "F d -3 c", "I m -3 m", "I a -3 d",
  };
  // The keys are in mixed case, unlike the upper-case symbols of the setting table, and are
  // compared as they stand.
  T::Set_Generator_Table();
  EXPECT_TRUE(T::Generator_Table_Set);
  std::map<char, int> lattices;
  std::size_t longest = 0;
  for (int n = 1; n <= 230; ++n) {
    const std::string& e = T::Generator_Table[n - 1];
    // The 12 characters in front of the generators and at least one of a generator. The substr
    // calls below rely on this length.
    ASSERT_GE(e.size(), 13u);
    EXPECT_LE(e.size(), T::Generator_Entry_Length);
    // fit brings the key to exactly 10 characters, so the comparison covers the padding too. "P
    // 42/m m c" fills the field completely.
    EXPECT_EQ(e.substr(0, 10), TNVL_Text::fit(keys[n - 1], 10)) << n;
    EXPECT_EQ(e.substr(10, 2), ": ") << n;
    longest = std::max(longest, e.size());
    // The first character of an entry is its lattice letter; the tally is compared after the loop,
    // and its counts add up to 230.
    ++lattices[e[0]];
    const auto gens = split_generators(generators_of(n));
    EXPECT_GE(gens.size(), 1u);
    // Seven is reached by entries such as 225: two centring translations, two 2-folds, the 3-fold,
    // the diagonal 2-fold and the inversion.
    EXPECT_LE(gens.size(), 7u);
  }
  // Entry 227 has this length: 12 characters in front and 102 of generators, and it stays that
  // short only by leaving out blanks.
  EXPECT_EQ(longest, 114u);
  EXPECT_EQ(lattices, (std::map<char, int>{{'P', 149}, {'A', 4}, {'C', 16}, {'I', 38}, {'F', 16}, {'R', 7}}));
}

TEST(GeneratorTable, TellingEntriesAsTabulated) {
  const struct {
    int n;
    const char* symbol;
    const char* generators;
  } cases[] = {
      {1, "P 1", "x,y,z"},
      {2, "P -1", "-x,-y,-z"},
      {3, "P 2", "-x,y,-z"},
      {4, "P 21", "-x,y+1/2,-z"},
      {5, "C 2", "x+1/2,y+1/2,z; -x,y,-z"},
      {14, "P 21/c", "-x,y+1/2,-z+1/2; -x,-y,-z"},
      {15, "C 2/c", "x+1/2,y+1/2,z; -x,y,-z+1/2; -x,-y,-z"},
      {16, "P 2 2 2", "-x,-y,z; -x,y,-z"},
      {19, "P 21 21 21", "-x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2"},
      {22, "F 2 2 2", "x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z"},
      {23, "I 2 2 2", "x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z"},
      {39, "A b m 2", "x,y+1/2,z+1/2; -x,-y,z; x,-y+1/2,z"},
      {48, "P n n n", "-x+1/2,-y+1/2,z; -x+1/2,y,-z+1/2; -x,-y,-z"},
      {62, "P n m a", "-x+1/2,-y,z+1/2; -x,y+1/2,-z; -x,-y,-z"},
      {64, "C m c a", "x+1/2,y+1/2,z; -x,-y+1/2,z+1/2; -x,y+1/2,-z+1/2; -x,-y,-z"},
      {70, "F d d d", "x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x+3/4,-y+3/4,z; -x+3/4,y,-z+3/4; -x,-y,-z"},
      {75, "P 4", "-x,-y,z; -y,x,z"},
      {76, "P 41", "-x,-y,z+1/2; -y,x,z+1/4"},
      {88, "I 41/a", "x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -y+3/4,x+1/4,z+1/4; -x,-y,-z"},
      {123, "P 4/m m m", "-x,-y,z; -y,x,z; -x,y,-z; -x,-y,-z"},
      {142, "I 41/a c d", "x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -y+1/4,x+3/4,z+1/4; -x+1/2,y,-z; -x,-y,-z"},
      {143, "P 3", "-y,x-y,z"},
      {146, "R 3", "x+1/3,y+2/3,z+2/3; -y,x-y,z"},
      {149, "P 3 1 2", "-y,x-y,z; -y,-x,-z"},
      {150, "P 3 2 1", "-y,x-y,z; y,x,-z"},
      {166, "R -3 m", "x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z; -x,-y,-z"},
      {167, "R -3 c", "x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z+1/2; -x,-y,-z"},
      {168, "P 6", "-y,x-y,z; -x,-y,z"},
      {173, "P 63", "-y,x-y,z; -x,-y,z+1/2"},
      {191, "P 6/m m m", "-y,x-y,z; -x,-y,z; y,x,-z; -x,-y,-z"},
      {194, "P 63/m m c", "-y,x-y,z; -x,-y,z+1/2; y,x,-z; -x,-y,-z"},
      {195, "P 2 3", "-x,-y,z; -x,y,-z; z,x,y"},
      {203, "F d -3", "x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x+1/4,-y+1/4,z; -x+1/4,y,-z+1/4; z,x,y; -x,-y,-z"},
      {205, "P a -3", "-x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; -x,-y,-z"},
      {221, "P m -3 m", "-x,-y,z; -x,y,-z; z,x,y; y,x,-z; -x,-y,-z"},
      {225, "F m -3 m", "x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,-z; -x,-y,-z"},
      {227, "F d -3 m", "x+1/2,y+1/2,z; x+1/2,y,z+1/2;-x+3/4,-y+1/4,z+1/2;-x+1/4,y+1/2,-z+3/4;z,x,y;y+3/4,x+1/4,-z+1/2;-x,-y,-z"},
      {228, "F d -3 c", "x+1/2,y+1/2,z; x+1/2,y,z+1/2;-x+1/4,-y+3/4,z+1/2;-x+3/4,y+1/2,-z+1/4;z,x,y;y+3/4,x+1/4,-z;-x,-y,-z"},
      {230, "I a -3 d", "x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; y+3/4,x+1/4,-z+1/4; -x,-y,-z"},
  };
  T::Set_Generator_Table();
  // Exact text matters here, blanks included, because Get_Generators_Text hands it on unchanged.
  // In these entries the centring translations come first, and the inversion, where there is one,
  // comes last.
  for (const auto& c : cases) {
    EXPECT_EQ(T::Generator_Table[c.n - 1].substr(0, 10), TNVL_Text::fit(c.symbol, 10)) << c.n;
    EXPECT_EQ(generators_of(c.n), c.generators) << c.n;
  }
}

TEST(GeneratorTable, GeneratorsFollowTheGrammar) {
  const std::set<std::string> linear = {"x", "-x", "y", "-y", "z", "-z", "x-y"};
  // No sixths are needed: a 6-fold screw axis is given by a 3-fold and a 2-fold generator, as
  // "-y,x-y,z" and "-x,-y,z+1/2" for P 63. Shifts are written as positive fractions below 1.
  const std::set<std::string> shifts = {"", "+1/2", "+1/4", "+3/4", "+1/3", "+2/3"};
  const std::map<char, std::vector<std::string>> centring = {
      {'P', {}},
      {'A', {"x,y+1/2,z+1/2"}},
      {'C', {"x+1/2,y+1/2,z"}},
      {'I', {"x+1/2,y+1/2,z+1/2"}},
      {'F', {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"}},
      {'R', {"x+1/3,y+2/3,z+2/3"}}};
  for (int n = 1; n <= 230; ++n) {
    const std::string text = generators_of(n);
    // "; " between generators, but for entries 227 and 228 after their second one.
    if (n != 227 && n != 228) {
      for (std::size_t p = text.find(';'); p != std::string::npos; p = text.find(';', p + 1))
        EXPECT_EQ(text[p + 1], ' ') << n;
    }
    const auto gens = split_generators(text);
    // The first generators must be the centring translations of the entry's lattice letter, in
    // this order. at() throws for a letter without a list, and gens.at() below for an entry with
    // too few generators.
    const auto& lead = centring.at(T::Generator_Table[n - 1][0]);
    for (std::size_t k = 0; k < lead.size(); ++k) EXPECT_EQ(gens.at(k), lead[k]) << n;
    for (const std::string& g : gens) {
      EXPECT_EQ(g.find(' '), std::string::npos) << n;
      std::istringstream parts(g);
      int components = 0;
      for (std::string c; std::getline(parts, c, ',');) {
        ++components;
        // Splits a component into its linear part and its shift: "-x+1/2" has the plus at 2 and
        // gives "-x" and "+1/2". Without a plus, npos makes the linear part the whole component
        // and the shift stays empty.
        std::size_t plus = c.find('+', 1);
        std::string lin = c.substr(0, plus), shift = plus == std::string::npos ? "" : c.substr(plus);
        EXPECT_TRUE(linear.count(lin)) << n << " " << g;
        EXPECT_TRUE(shifts.count(shift)) << n << " " << g;
      }
      EXPECT_EQ(components, 3) << n << " " << g;
    }
  }
}

TEST(GeneratorTable, GeneratorsCloseToTheGroupOfTheStandardSetting) {
  // The closed group has the order of International Tables' general position
  // in the conventional cell, equals the group of the standard setting's Hall
  // symbol (origin choice 2, hexagonal axes), and its rotations are reference
  // rotations of m-3m, or of 6/mmm for the trigonal and hexagonal groups.
  for (int n = 1; n <= 230; ++n) {
    std::vector<G::Op> gens;
    for (const std::string& g : split_generators(generators_of(n))) {
      auto op = G::parse_triplet(g);
      // parse_triplet gives no value for a text it cannot read, so this must hold before op is
      // dereferenced.
      ASSERT_TRUE(op) << n << " " << g;
      gens.push_back(*op);
    }
    std::vector<G::Op> group = G::close(gens);
    ASSERT_FALSE(group.empty()) << n;
    // The lists are compared element by element below, so the order counts: the group from the
    // generators is sorted, and the one from the Hall symbol has to come in ascending order as
    // well.
    std::sort(group.begin(), group.end());

    int r = T::Find_Setting_By_Number(n);
    // The first row of a group with two origins is choice 1, while the generators use choice 2,
    // the row after it: group 48 moves from row 283 to 284.
    if (row(r).HM_Symbol.find(":1") != std::string::npos) ++r;
    const auto& e = row(r);
    // Group 166 must have 12 * 3 = 36 operators and group 227 48 * 4 = 192. This check is
    // independent of the Hall symbol's operators, which could share a mistake with the generators.
    EXPECT_EQ(static_cast<int>(group.size()),
              Point_Group_Order[e.Point_Group_Number - 1] * centring_count(hall_lattice(e.Hall_Symbol)))
        << n;
    EXPECT_EQ(group, setting_group(r)) << n << " " << e.Hall_Symbol;

    // Selects the half of the reference rotations to search: elements 0 to 23 for cubic axes and
    // everything below, 24 to 35 for trigonal and hexagonal groups.
    const bool hexagonal = n >= 143 && n <= 194;
    for (const G::Op& op : group) {
      bool found = false;
      for (int k = hexagonal ? 24 : 0; k < (hexagonal ? 36 : 24) && !found; ++k) {
        // The reference list holds proper rotations only. An improper operator is the negative of
        // one of them, so both signs are tried.
        G::Mat minus = T::Reference_Rotations[k];
        for (auto& rr : minus)
          for (int& v : rr) v = -v;
        found = op.r == T::Reference_Rotations[k] || op.r == minus;
      }
      EXPECT_TRUE(found) << n;
    }
  }
}

// The text returned is the entry after its colon, so it begins with a blank. A number and a symbol
// lead to the same entry, and "C 2 2 2" must not be taken for "C 2 2 21", which begins with it.
TEST(GeneratorsText, ByNumberOrWholeSymbol) {
  const std::string p21c = " -x,y+1/2,-z+1/2; -x,-y,-z";
  const struct {
    const char* given;
    std::string expected;
  } cases[] = {
      {"14", p21c},
      {"P 21/c", p21c},
      {"p 21/c", p21c},
      {"P 21/C", p21c},
      {"P 21/c      ", p21c},
      {" P 21/c", p21c},  // leading and repeated blanks are normalised
      {"P  21/c", p21c},
      {"   227", " x+1/2,y+1/2,z; x+1/2,y,z+1/2;-x+3/4,-y+1/4,z+1/2;-x+1/4,y+1/2,-z+3/4;z,x,y;"
                "y+3/4,x+1/4,-z+1/2;-x,-y,-z"},
      {"C 2 2 2", " " + generators_of(21)},
      {"C 2 2 21", " " + generators_of(20)},
      {"P 4 2 2", " " + generators_of(89)},
      {"1", " x,y,z"},
  };
  for (const auto& c : cases) {
    // A value that no entry has, so a call that leaves the text alone cannot pass.
    std::string text = "old";
    T::Get_Generators_Text(c.given, text);
    EXPECT_FALSE(T::Space_Group_Tables_Error_Flag) << c.given;
    EXPECT_EQ(text, c.expected) << c.given;
  }
  EXPECT_EQ(generators_of(21), "x+1/2,y+1/2,z; -x,-y,z; -x,y,-z");
  // The caller's length cuts the text.
  std::string text;
  // The third argument limits the length of the result, not of the entry: the leading blank counts
  // as one of the 10 characters.
  T::Get_Generators_Text("14", text, 10);
  EXPECT_EQ(text, " -x,y+1/2,");
}

TEST(GeneratorsText, FailuresSetTheErrorState) {
  const std::string message = " Error in the symbol or number of the space group";
  // A number outside 1..230 gives the identity of entry 1.
  for (const char* given : {"0", "231", "-5"}) {
    // A number out of range differs from an unknown symbol below: the flag is set, and yet the
    // text is overwritten with that of entry 1. Callers have to look at the flag, since the text
    // alone looks valid.
    std::string text = "old";
    T::Get_Generators_Text(given, text);
    EXPECT_TRUE(T::Space_Group_Tables_Error_Flag) << given;
    EXPECT_EQ(T::Space_Group_Tables_Error_Message, message);
    EXPECT_EQ(text, " x,y,z") << given;
  }
  // An unknown symbol leaves the text alone; a prefix of a symbol is not it.
  for (const char* given : {"P21/c", "", "      ", "P 4 2", "P 21/c 1", "X 1"}) {
    std::string text = "old";
    T::Get_Generators_Text(given, text);
    EXPECT_TRUE(T::Space_Group_Tables_Error_Flag) << given;
    EXPECT_EQ(text, "old") << given;
  }
  // Success clears the flag but keeps the old message.
  std::string text;
  // Runs after the failures above on purpose, as it needs their message to be still in place. The
  // message says nothing about the last call; only the flag does.
  T::Get_Generators_Text("2", text);
  EXPECT_FALSE(T::Space_Group_Tables_Error_Flag);
  EXPECT_EQ(T::Space_Group_Tables_Error_Message, message);
  EXPECT_EQ(text, " -x,-y,-z");
}

TEST(GeneratorsText, FillsTheTableOnFirstUse) {
  // Puts the table back into the state before its first use. The strings are emptied as well as
  // the flag, so the right text can come only from a new fill.
  T::Generator_Table_Set = false;
  for (auto& e : T::Generator_Table) e.clear();
  std::string text;
  T::Get_Generators_Text("P 1", text);
  EXPECT_TRUE(T::Generator_Table_Set);
  EXPECT_EQ(text, " x,y,z");
  // Looks at the last entry too, to show that the whole table was filled and not only the entry
  // asked for.
  EXPECT_EQ(T::Generator_Table[229].substr(0, 13), "I a -3 d  : x");
}

TEST(LaueSymbolByNumber, GivesTheClassOfTheStandardSetting) {
  const struct {
    int n;
    const char* symbol;
  } cases[] = {{1, "-1"},     {2, "-1"},     {3, "2/m"},   {15, "2/m"},  {16, "mmm"},  {74, "mmm"},
               {75, "4/m"},   {88, "4/m"},   {89, "4/mmm"}, {142, "4/mmm"}, {143, "-3"},  {146, "-3"},
               {148, "-3"},   {149, "-31m"}, {150, "-3m1"}, {155, "-3m1"}, {160, "-3m1"}, {161, "-3m1"},
               {162, "-31m"}, {164, "-3m1"}, {166, "-3m1"}, {167, "-3m1"}, {168, "6/m"}, {176, "6/m"},
               {177, "6/mmm"}, {194, "6/mmm"}, {195, "m-3"}, {206, "m-3"}, {207, "m-3m"}, {230, "m-3m"},
               {0, "-1"},     {231, "-1"}};
  // Trigonal groups with hexagonal axes tell "-31m" from "-3m1" by the direction of their 2-folds
  // or mirrors, as 149 and 150 show. Numbers outside 1 to 230 give "-1", the same as group 1, so
  // the result does not reveal a wrong number.
  for (const auto& c : cases) EXPECT_EQ(T::Get_Laue_Symbol_By_Number(c.n), c.symbol) << c.n;
  // Always the Laue class of the group's first row.
  for (int n = 1; n <= 230; ++n)
    EXPECT_EQ(T::Get_Laue_Symbol_By_Number(n),
              T::Laue_Class_Symbols[row(T::Find_Setting_By_Number(n)).Laue_Number - 1])
        << n;
}

// ---- reference symmetry texts ---------------------------------------------

TEST(ReferenceTables, SymbolListsAndCentrings) {
  // The lists are indexed from 0 while the numbers in the setting table count from 1, so class 6
  // is element 5 and point group 39 is element 38.
  EXPECT_EQ(T::Crystal_System_Names[0], "Triclinic");
  EXPECT_EQ(T::Crystal_System_Names[2], "Orthorhombic");
  EXPECT_EQ(T::Crystal_System_Names[6], "Cubic");
  EXPECT_EQ(T::Laue_Class_Symbols[5], "-3 R");
  EXPECT_EQ(T::Laue_Class_Symbols[6], "-3m R");
  EXPECT_EQ(T::Laue_Class_Symbols[13], "m-3m");
  // Elements past the 14 classes and 39 point groups that the setting table uses hold further
  // spellings; no row refers to them by number.
  EXPECT_EQ(T::Laue_Class_Symbols[15], "m3m");
  EXPECT_EQ(T::Point_Group_Symbols[15], "-42m");
  EXPECT_EQ(T::Point_Group_Symbols[38], "m-3m");
  EXPECT_EQ(T::Point_Group_Symbols[41], "-3m1");
  for (auto s : T::Laue_Class_Symbols) EXPECT_LE(s.size(), T::Laue_Class_Symbol_Length);
  for (auto s : T::Point_Group_Symbols) EXPECT_LE(s.size(), T::Point_Group_Symbol_Length);
  for (auto s : T::Crystal_System_Names) EXPECT_LE(s.size(), T::Crystal_System_Name_Length);
  EXPECT_EQ(T::Centring_Texts[0], "  P: { 000 }");
  EXPECT_EQ(T::Centring_Texts[5], "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+");
  // Exactly as long as the constant allows, so the length constant cannot be reduced without
  // cutting this text.
  EXPECT_EQ(T::Centring_Texts[6].size(), T::Centring_Text_Length);
  EXPECT_EQ(T::Centring_Texts[7], "  Z: { 000;  Unconventional Z-centering vectors  }+");
  EXPECT_EQ(T::Centring_Texts[7].size(), T::Centring_Text_Length);
  // Compared without tolerance, as the literals fix the exact single-precision values.
  EXPECT_EQ(T::Centring_Vectors_R[1][0], 0.6666667f);
  EXPECT_EQ(T::Centring_Vectors_R[1][1], 0.33333334f);
  EXPECT_EQ(T::Centring_Vectors_F[3], (TNVL_Math::Vec3{0.5f, 0.5f, 0.0f}));
  // The vectors of each centring are those of the Hall lattice symbols.
  const std::pair<char, std::vector<TNVL_Math::Vec3>> lattices[] = {
      {'A', {T::Centring_Vectors_A.begin(), T::Centring_Vectors_A.end()}},
      {'B', {T::Centring_Vectors_B.begin(), T::Centring_Vectors_B.end()}},
      {'C', {T::Centring_Vectors_C.begin(), T::Centring_Vectors_C.end()}},
      {'I', {T::Centring_Vectors_I.begin(), T::Centring_Vectors_I.end()}},
      {'R', {T::Centring_Vectors_R.begin(), T::Centring_Vectors_R.end()}},
      {'F', {T::Centring_Vectors_F.begin(), T::Centring_Vectors_F.end()}}};
  for (const auto& [letter, vectors] : lattices) {
    auto expected = G::hall_centring(letter);
    // hall_centring leaves out the zero vector, which the tables hold as their first element.
    // Hence one vector more here, and the index k + 1 below. Its values are in 24ths: 2/3 is 16.
    ASSERT_EQ(vectors.size(), expected.size() + 1) << letter;
    EXPECT_EQ(vectors[0], (TNVL_Math::Vec3{0, 0, 0}));
    for (std::size_t k = 0; k < expected.size(); ++k)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(vectors[k + 1][i], expected[k][i] / 24.0, 1e-7) << letter;
  }
}

TEST(ReferenceTables, RotationsAreTheProperRotationsOfTheHolohedries) {
  // Entries 1..24 and 25..36 are each closed under products, with determinant 1.
  auto det = [](const G::Mat& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  // Half-open ranges of elements: 24 rotations on cubic axes, then 12 on hexagonal axes. They are
  // closed separately, because matrices of different axes do not form a group together.
  for (auto [first, last] : {std::pair{0, 24}, std::pair{24, 36}}) {
    std::vector<G::Op> gens;
    for (int k = first; k < last; ++k) {
      EXPECT_EQ(det(T::Reference_Rotations[k]), 1) << k + 1;
      // With zero translations the closure is a pure rotation group. If the entries are distinct,
      // a product missing from the range would make the closed group larger than the range.
      gens.push_back({T::Reference_Rotations[k], {0, 0, 0}});
    }
    EXPECT_EQ(G::close(gens).size(), static_cast<std::size_t>(last - first));
  }
  // Hexagonal operator 2 "-y,x-y,z" is entry 26.
  EXPECT_EQ(T::Reference_Rotations[25], (G::Mat{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}));
}

TEST(ReferenceTables, TextsAgreeWithTheRotations) {
  // Every operator text reads as its rotation (the improper half as its
  // negative), and its compact text is the text without blanks and parentheses.
  auto stripped = [](std::string_view t) {
    std::string s;
    for (char c : t)
      if (c != ' ' && c != '(' && c != ')') s += c;
    return s;
  };
  for (int n = 1; n <= 48; ++n) {
    auto op = G::parse_triplet(stripped(T::Cubic_Operator_Texts[n - 1]));
    ASSERT_TRUE(op) << n;
    // The 24 rotations serve twice: texts 1 to 24 are the rotations themselves, 25 to 48 their
    // negatives in the same order. Text 25 is thus the negative of the identity, the inversion.
    G::Mat r = T::Reference_Rotations[(n - 1) % 24];
    if (n > 24)
      for (auto& rr : r)
        for (int& v : rr) v = -v;
    EXPECT_EQ(op->r, r) << n;
    EXPECT_EQ(T::Cubic_Operator_Texts[n - 1].size(), T::Cubic_Operator_Text_Length);
    // The position counts from 1 and may have a leading blank, which stoi skips. Operator 2 has "
    // 4", so its compact text is element 3, "-x,-y,z".
    const int p = std::stoi(std::string(T::Cubic_Compact_Positions[n - 1]));
    EXPECT_EQ(T::Cubic_Compact_Texts[p - 1], stripped(T::Cubic_Operator_Texts[n - 1])) << n;
    // Cubic labels are "h" and the compact position, right-adjusted in 3.
    std::ostringstream label;
    label << 'h' << p;
    // fit pads "h4" to "h4 ", and adjust_right moves the blank to the front, which gives " h4".
    EXPECT_EQ(T::Cubic_Operator_Labels[n - 1], TNVL_Text::adjust_right(TNVL_Text::fit(label.str(), 3))) << n;
    // The magnetic text writes Mx, My, Mz for x, y, z.
    std::string magnetic;
    // Puts an M before each axis letter and keeps everything else, blanks and signs included:
    // "(-x,-y, z)" becomes "(-Mx,-My, Mz)".
    for (char c : T::Cubic_Operator_Texts[n - 1]) {
      if (c == 'x' || c == 'y' || c == 'z') magnetic += 'M';
      magnetic += c;
    }
    EXPECT_EQ(T::Magnetic_Operator_Texts[n - 1], magnetic) << n;
  }
  for (int n = 1; n <= 24; ++n) {
    auto op = G::parse_triplet(stripped(T::Hexagonal_Operator_Texts[n - 1]));
    ASSERT_TRUE(op) << n;
    // The hexagonal rotations follow the 24 cubic ones, and their texts 13 to 24 are again the
    // negatives: text 14, "y,-x+y,-z", is the negative of element 25, "-y,x-y,z".
    G::Mat r = T::Reference_Rotations[24 + (n - 1) % 12];
    if (n > 12)
      for (auto& rr : r)
        for (int& v : rr) v = -v;
    EXPECT_EQ(op->r, r) << n;
    EXPECT_EQ(T::Hexagonal_Operator_Texts[n - 1].size(), T::Hexagonal_Operator_Text_Length);
    const int p = std::stoi(std::string(T::Hexagonal_Compact_Positions[n - 1]));
    EXPECT_EQ(T::Hexagonal_Compact_Texts[p - 1], stripped(T::Hexagonal_Operator_Texts[n - 1])) << n;
    // The hexagonal magnetic texts follow the 48 cubic ones, at elements 48 to 71. Only their
    // length is checked, as their blanks do not follow the rule used for the cubic texts: "(
    // My" has one more than "(   y".
    EXPECT_EQ(T::Magnetic_Operator_Texts[47 + n].size(), T::Moment_Operator_Text_Length);
  }
  // The compact positions number each family once.
  std::set<std::string_view> cubic(T::Cubic_Compact_Positions.begin(), T::Cubic_Compact_Positions.end());
  std::set<std::string_view> hexagonal(T::Hexagonal_Compact_Positions.begin(),
                                       T::Hexagonal_Compact_Positions.end());
  // As many different positions as operators means that no two operators share a compact entry, so
  // the compact lists are a reordering of the full ones.
  EXPECT_EQ(cubic.size(), 48u);
  EXPECT_EQ(hexagonal.size(), 24u);
}

TEST(ReferenceTables, EntriesAsTabulated) {
  // Cubic operator 2 and 25, hexagonal operators 2, 10 and 14.
  EXPECT_EQ(T::Cubic_Operator_Texts[1], "(-x,-y, z)");
  EXPECT_EQ(T::Cubic_Element_Symbols[1], "  2 ( 0, 0, z)");
  EXPECT_EQ(T::Cubic_Operator_Labels[1], " h4");
  EXPECT_EQ(T::Cubic_Axis_Names[1], "    U(z)");
  EXPECT_EQ(T::Cubic_Schoenflies_Names[1], " C_2z");
  EXPECT_EQ(T::Cubic_Compact_Positions[1], " 4");
  // The compact lists are in their own order: operator 2 has position 4 and is therefore element 3
  // here and in the texts.
  EXPECT_EQ(T::Cubic_Compact_Symbols[3], "2z");
  EXPECT_EQ(T::Cubic_Compact_Texts[3], "-x,-y,z");
  EXPECT_EQ(T::Cubic_Element_Symbols[24], " -1");
  EXPECT_EQ(T::Cubic_Operator_Labels[24], "h25");
  EXPECT_EQ(T::Cubic_Axis_Names[9], "C(2x-y-z)_3");
  EXPECT_EQ(T::Cubic_Axis_Names[9].size(), T::Cubic_Axis_Name_Length);
  EXPECT_EQ(T::Cubic_Compact_Symbols[33], "-3x-yz-1");
  EXPECT_EQ(T::Hexagonal_Operator_Texts[2], "(-x+y,-x  , z)");
  EXPECT_EQ(T::Hexagonal_Element_Symbols[1], " 3+ ( 0, 0, z)");
  EXPECT_EQ(T::Hexagonal_Operator_Labels[9], " h8");
  EXPECT_EQ(T::Hexagonal_Schoenflies_Names[9], "C`_23");
  EXPECT_EQ(T::Hexagonal_Compact_Symbols[11], "23");
  EXPECT_EQ(T::Hexagonal_Compact_Texts[2], "-y,x-y,z");
  EXPECT_EQ(T::Hexagonal_Operator_Texts[13], "(   y,-x+y,-z)");
  // Hexagonal operator 14 is element 48 + 13 = 61 of the shared list.
  EXPECT_EQ(T::Magnetic_Operator_Texts[61], "(    My,-Mx+My,-Mz)");
  EXPECT_EQ(T::Magnetic_Operator_Texts[48], "( Mx   ,    My, Mz)");
  EXPECT_EQ(T::Magnetic_Operator_Texts[50], "(-Mx+My,-Mx   , Mz)");
  EXPECT_EQ(T::Displacement_Operator_Texts[0], "( Dx, Dy, Dz)");
  EXPECT_EQ(T::Displacement_Operator_Texts[48], "( Dx   ,    Dy, Dz)");
  // The family views index the shared lists.
  EXPECT_EQ(&T::Hexagonal_Element_Symbols[0], &T::Reference_Element_Symbols[48]);
  EXPECT_EQ(&T::Hexagonal_Operator_Labels[23], &T::Reference_Operator_Labels[71]);
  EXPECT_EQ(T::Hexagonal_Operator_Labels[23], "h22");
}

// ---- asymmetric units ------------------------------------------------------

TEST(AsymmetricUnit, EveryOrbitMeetsTheBoxOfEveryRow) {
  // For each setting: its operators (from the Hall symbol) number as many as
  // International Tables' general position; for random points, some image
  // under the group, shifted by a lattice translation, lies inside the box.
  std::mt19937 random(20241215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int r = 1; r <= 612; ++r) {
    // Stays valid although setting_group refills the table, because the refill does not move the
    // rows.
    const auto& e = row(r);
    const std::vector<G::Op> group = setting_group(r);
    ASSERT_EQ(static_cast<int>(group.size()),
              Point_Group_Order[e.Point_Group_Number - 1] * centring_count(hall_lattice(e.Hall_Symbol)))
        << r << " " << e.Hall_Symbol;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      // The bounds belong to the box. The small margin keeps a point on a face from being lost to
      // rounding.
      lo[k] = e.Asym_Unit[k] / 24.0 - 1e-9;
      hi[k] = e.Asym_Unit[k + 3] / 24.0 + 1e-9;
    }
    int misses = 0;
    // The points differ from row to row, as the generator runs on, but with its fixed seed a
    // failure can be repeated.
    for (int trial = 0; trial < 300; ++trial) {
      const double p[3] = {unit(random), unit(random), unit(random)};
      bool inside = false;
      for (const G::Op& op : group) {
        // Assumed for each operator anew; the loop over the axes stops at the first coordinate
        // that falls outside. Each axis can be shifted by whole cells on its own, and centring
        // translations are already among the operators.
        inside = true;
        for (int i = 0; i < 3 && inside; ++i) {
          double q = op.t[i] / 24.0;
          for (int j = 0; j < 3; ++j) q += op.r[i][j] * p[j];
          const double shifted = q + std::ceil(lo[i] - q);  // lowest translate not below the box
          // If the lowest translate not below the box is already above it, all others are outside
          // too. With a box from 0 to 1/2, q = -0.7 moves to 0.3 and is inside, q = -0.3 moves to
          // 0.7 and is not.
          inside = shifted <= hi[i];
        }
        // One image inside is enough for this point. If the loop ends without one, inside is false
        // from the last operator and the point counts as a miss.
        if (inside) break;
      }
      misses += !inside;
    }
    // Even one miss shows that the box is no asymmetric unit of the setting. Orbits that meet the
    // box more than once are not noticed, so a box that is too large passes.
    EXPECT_EQ(misses, 0) << "row " << r << " " << e.HM_Symbol;
  }
}
