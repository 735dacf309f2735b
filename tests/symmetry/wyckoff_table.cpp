// Tests of the Wyckoff table: its keys and counts, the positions given in
// full, the text form of the representatives, and, through the operators of
// each keyed setting, that each representative is a special position of that
// setting, letters in the order of International Tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "group_expansion_for_tests.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_tables.h"

namespace T = TNVL_Space_Group_Tables;
namespace G = group_expansion;

namespace {

// Fills the table anew at each call, so changes that an earlier test made to the shared table are
// undone. The reference is to that global table and not to a copy, so later changes show through
// it.
const std::vector<T::Wyckoff_Table_Entry_Type>& wyckoff_table() {
  T::Set_Wyckoff_Table();
  return T::Wyckoff_Table;
}

// The rows, in order, as "key count; key count; ...".
const char* const Keys_And_Counts[] = {
      // rows 1-2, triclinic, groups 1-2
      "P 1 0; P -1 8; "
      // rows 3-27, monoclinic, groups 3-15
      "P 2 4; P 21 0; C 2 2; A 2 2; I 2 2; P M 2; P C 0; C M 1; A M 1; I M 1; C C 0; P 2/M 14; "
      "P 21/M 5; C 2/M 9; A 2/M 9; I 2/M 9; P 2/C 6; P 2/N 6; P 2/A 6; P 21/C 4; P 21/N 4; "
      "P 21/A 4; C 2/C 5; A 2/N 5; I 2/A 5; "
      // rows 28-91, orthorhombic, groups 16-74
      "P 2 2 2 20; P 2 2 21 4; P 21 21 2 2; P 21 21 21 0; C 2 2 21 2; C 2 2 2 11; F 2 2 2 10; "
      "I 2 2 2 10; I 21 21 21 3; P M M 2 8; P M C 21 2; P C C 2 4; P M A 2 3; P C A 21 0; "
      "P N C 2 2; P M N 21 1; P B A 2 2; P N A 21 0; P N N 2 2; C M M 2 5; C M C 21 1; C C C 2 3; "
      "A M M 2 5; A B M 2 3; A M A 2 2; A B A 2 1; F M M 2 4; F D D 2 1; I M M 2 4; I B A 2 2; "
      "I M A 2 2; P M M M 26; P N N N:1 12; P N N N 12; P C C M 17; P B A N:1 12; P B A N 12; "
      "P M M A 11; P N N A 4; P M N A 8; P C C A 5; P B A M 8; P C C N 4; P B C M 4; P N N M 7; "
      "P M M N:1 6; P M M N 6; P B C N 3; P B C A 2; P N M A 3; C M C M 7; C M C A 6; C M M M 17; "
      "C C C M 12; C M M A 14; C C C A:1 8; C C C A 8; F M M M 15; F D D D:1 7; F D D D 7; "
      "I M M M 14; I B A M 10; I B C A 5; I M M A 9; "
      // rows 92-172, tetragonal, groups 75-142
      "P 4 3; P 41 0; P 42 3; P 43 0; I 4 2; I 41 1; P -4 7; I -4 6; P 4/M 11; P 42/M 10; "
      "P 4/N:1 6; P 4/N 6; P 42/N:1 6; P 42/N 6; I 4/M 8; I 41/A:1 5; I 41/A 5; P 4 2 2 15; "
      "P 4 21 2 6; P 41 2 2 3; P 41 21 2 1; P 42 2 2 15; P 42 21 2 6; P 43 2 2 3; P 43 21 2 1; "
      "I 4 2 2 10; I 41 2 2 6; P 4 M M 6; P 4 B M 3; P 42 C M 4; P 42 N M 3; P 4 C C 3; "
      "P 4 N C 2; P 42 M C 5; P 42 B C 2; I 4 M M 4; I 4 C M 3; I 41 M D 2; I 41 C D 1; "
      "P -4 2 M 14; P -4 2 C 13; P -4 21 M 5; P -4 21 C 4; P -4 M 2 11; P -4 C 2 9; P -4 B 2 8; "
      "P -4 N 2 8; I -4 M 2 9; I -4 C 2 8; I -4 2 M 9; I -4 2 D 4; P 4/M M M 20; P 4/M C C 13; "
      "P 4/N B M:1 13; P 4/N B M 13; P 4/N N C:1 10; P 4/N N C 10; P 4/M B M 11; P 4/M N C 8; "
      "P 4/N M M:1 10; P 4/N M M 10; P 4/N C C:1 6; P 4/N C C 6; P 42/M M C 17; P 42/M C M 15; "
      "P 42/N B C:1 10; P 42/N B C 10; P 42/N N M:1 13; P 42/N N M 13; P 42/M B C 8; "
      "P 42/M N M 10; P 42/N M C:1 7; P 42/N M C 7; P 42/N C M:1 9; P 42/N C M 9; I 4/M M M 14; "
      "I 4/M C M 12; I 41/A M D:1 8; I 41/A M D 8; I 41/A C D:1 6; I 41/A C D 6; "
      // rows 173-204, trigonal, groups 143-167
      "P 3 3; P 31 0; P 32 0; R 3 1; R 3:R 1; P -3 6; R -3 5; R -3:R 5; P 3 1 2 11; P 3 2 1 6; "
      "P 31 1 2 2; P 31 2 1 2; P 32 1 2 2; P 32 2 1 2; R 3 2 5; R 3 2:R 5; P 3 M 1 4; P 3 1 M 3; "
      "P 3 C 1 3; P 3 1 C 2; R 3 M 2; R 3 M:R 2; R 3 C 1; R 3 C:R 1; P -3 1 M 11; P -3 1 C 8; "
      "P -3 M 1 9; P -3 C 1 6; R -3 M 8; R -3 M:R 8; R -3 C 5; R -3 C:R 5; "
      // rows 205-231, hexagonal, groups 168-194
      "P 6 3; P 61 0; P 65 0; P 62 2; P 64 2; P 63 2; P -6 11; P 6/M 11; P 63/M 8; P 6 2 2 13; "
      "P 61 2 2 2; P 65 2 2 2; P 62 2 2 10; P 64 2 2 10; P 63 2 2 8; P 6 M M 5; P 6 C C 3; "
      "P 63 C M 3; P 63 M C 3; P -6 M 2 14; P -6 C 2 11; P -6 2 M 11; P -6 2 C 8; P 6/M M M 17; "
      "P 6/M C C 12; P 63/M C M 11; P 63/M M C 11; "
      // rows 232-273, cubic, groups 195-230
      "P 2 3 9; F 2 3 7; I 2 3 5; P 21 3 1; I 21 3 2; P M -3 11; P N -3:1 7; P N -3 7; F M -3 8; "
      "F D -3:1 6; F D -3 6; I M -3 7; P A -3 3; I A -3 4; P 4 3 2 10; P 42 3 2 12; F 4 3 2 9; "
      "F 41 3 2 7; I 4 3 2 9; P 43 3 2 4; P 41 3 2 4; I 41 3 2 8; P -4 3 M 9; F -4 3 M 8; "
      "I -4 3 M 7; P -4 3 N 8; F -4 3 C 7; I -4 3 D 4; P M -3 M 13; P N -3 N:1 8; P N -3 N 8; "
      "P M -3 N 11; P N -3 M:1 11; P N -3 M 11; F M -3 M 11; F M -3 C 9; F D -3 M:1 8; "
      "F D -3 M 8; F D -3 C:1 7; F D -3 C 7; I M -3 M 11; I A -3 D 7; "
};

// Splits the joined rows into pairs of key and count, keeping their order, so that entry k is
// expected at index k of the table.
std::vector<std::pair<std::string, int>> keys_and_counts() {
  std::string all;
  for (const char* part : Keys_And_Counts) all += part;
  std::vector<std::pair<std::string, int>> out;
  std::size_t start = 0;
  while (start < all.size()) {
    // The last item must end in "; " like the others. Without it, end would be npos, end + 2 would
    // wrap round to 1 and the loop would start over.
    std::size_t end = all.find("; ", start);
    std::string item = all.substr(start, end - start);
    // Keys contain blanks themselves, so the count is what follows the last one: "P 21/M 5" gives
    // "P 21/M" and 5.
    std::size_t blank = item.rfind(' ');
    out.emplace_back(item.substr(0, blank), std::stoi(item.substr(blank + 1)));
    start = end + 2;
  }
  return out;
}

// A representative triplet as a map of its free parameters (x, y, z).
struct Manifold {
  G::Mat m{};                   // coefficients of the parameters in each component
  std::array<double, 3> b{};    // constants
};

// Turns a text such as "1/8,y,-y+1/4" into constants (1/8, 0, 1/4) and coefficients in which y has
// 0, 1 and -1 in the three components. The parser gives constants in 24ths, hence the division.
Manifold manifold(const std::string& text) {
  auto op = G::parse_triplet(text);
  EXPECT_TRUE(op) << text;
  Manifold f;
  // EXPECT_TRUE records a failed parse but does not stop, so this return keeps the empty result
  // from being read.
  if (!op) return f;
  f.m = op->r;
  for (int i = 0; i < 3; ++i) f.b[i] = op->t[i] / 24.0;
  return f;
}

// A point of the manifold at parameter values no special position takes.
std::array<double, 3> generic_point(const Manifold& f) {
  // The three values are unrelated, so a point gets no symmetry beyond that of its manifold. For
  // "x,2x,0" the point is (0.13731, 0.27462, 0).
  const double u[3] = {0.13731, 0.24193, 0.37619};
  std::array<double, 3> p = f.b;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p[i] += f.m[i][j] * u[j];
  return p;
}

// Tests closeness to the nearest integer, so 0.99999999 and -1 both pass. The tolerance absorbs
// the rounding of thirds and sixths and is far below 1/24, the unit of the translations.
bool integral(double v) { return std::abs(v - std::round(v)) < 1e-7; }

// Rotation times point plus translation, with the translation in 24ths. The result is not brought
// back into the cell, since the callers compare modulo 1.
std::array<double, 3> image(const G::Op& op, const std::array<double, 3>& p) {
  std::array<double, 3> q{};
  for (int i = 0; i < 3; ++i) {
    q[i] = op.t[i] / 24.0;
    for (int j = 0; j < 3; ++j) q[i] += op.r[i][j] * p[j];
  }
  return q;
}

// Counts the operators that map p onto itself up to a lattice translation. At 0,0,0 in P -1 both
// the identity and the inversion do, which gives 2, while a general point gives 1.
int site_order(const std::vector<G::Op>& group, const std::array<double, 3>& p) {
  int n = 0;
  for (const G::Op& op : group) {
    auto q = image(op, p);
    n += integral(q[0] - p[0]) && integral(q[1] - p[1]) && integral(q[2] - p[2]);
  }
  return n;
}

// True when q lies on the manifold modulo lattice translations. Each
// component holds at most one parameter, and each parameter appears first
// with coefficient +1 or -1, which fixes it modulo 1.
bool on_manifold(const Manifold& f, const std::array<double, 3>& q) {
  // A parameter that appears in no component keeps the value 0 and has no effect on the check
  // below.
  double u[3] = {0, 0, 0};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (f.m[i][j] != 0) {
        // The first component that holds the parameter fixes its value, and the second loop then
        // tests all components with it. For "x,2x,0" and q = (0.3, 0.6, 1), x is 0.3 and the
        // differences are 0, 0 and -1, so q lies on the manifold. With q = (0.3, 0.7, 0) the
        // second difference is -0.1 and it does not.
        u[j] = (q[i] - f.b[i]) / f.m[i][j];
        break;
      }
  for (int i = 0; i < 3; ++i) {
    double v = f.b[i] - q[i];
    for (int j = 0; j < 3; ++j) v += f.m[i][j] * u[j];
    if (!integral(v)) return false;
  }
  return true;
}

}  // namespace

TEST(WyckoffTable, KeysAndCountsInTableOrder) {
  const auto expected = keys_and_counts();
  // The expected list is counted first, so that a slip in the strings above shows up as such and
  // not as a fault of the table.
  ASSERT_EQ(expected.size(), 273u);
  const auto& table = wyckoff_table();
  ASSERT_EQ(table.size(), 273u);
  int total = 0;
  for (std::size_t k = 0; k < table.size(); ++k) {
    EXPECT_EQ(table[k].HM_Symbol, expected[k].first) << k + 1;
    EXPECT_EQ(table[k].Num_Positions, expected[k].second) << expected[k].first;
    total += table[k].Num_Positions;
  }
  EXPECT_EQ(total, 1783);
}

TEST(WyckoffTable, RowsGivenInFull) {
  const struct {
    // Rows are counted from 1, as in the comments on the key list, hence the subtraction when the
    // table is read.
    int row;
    const char* key;
    int count;
    std::vector<std::string> positions;
  } cases[] = {
      {1, "P 1", 0, {}},
      {2, "P -1", 8, {"0,0,0", "0,0,1/2", "0,1/2,0", "1/2,0,0", "1/2,1/2,0", "1/2,0,1/2", "0,1/2,1/2", "1/2,1/2,1/2"}},
      {5, "C 2", 2, {"0,y,0", "0,y,1/2"}},
      {6, "A 2", 2, {"0,y,0", "1/2,y,1/2"}},
      {7, "I 2", 2, {"0,y,0", "1/2,y,0"}},
      {14, "P 2/M", 14, {"0,0,0", "0,1/2,0", "0,0,1/2", "1/2,0,0", "1/2,1/2,0", "0,1/2,1/2", "1/2,0,1/2", "1/2,1/2,1/2", "0,y,0", "1/2,y,0", "0,y,1/2", "1/2,y,1/2", "x,0,z", "x,1/2,z"}},
      {59, "P M M M", 26, {"0,0,0", "1/2,0,0", "0,0,1/2", "1/2,0,1/2", "0,1/2,0", "1/2,1/2,0", "0,1/2,1/2", "1/2,1/2,1/2", "x,0,0", "x,0,1/2", "x,1/2,0", "x,1/2,1/2", "0,y,0", "0,y,1/2", "1/2,y,0", "1/2,y,1/2", "0,0,z", "0,1/2,z", "1/2,0,z", "1/2,1/2,z", "0,y,z", "1/2,y,z", "x,0,z", "x,1/2,z", "x,y,0", "x,y,1/2"}},
      {60, "P N N N:1", 12, {"0,0,0", "1/2,0,0", "0,0,1/2", "0,1/2,0", "1/4,1/4,1/4", "3/4,3/4,3/4", "x,0,0", "x,0,1/2", "0,y,0", "1/2,y,0", "0,0,z", "0,1/2,z"}},
      {61, "P N N N", 12, {"1/4,1/4,1/4", "3/4,1/4,1/4", "1/4,1/4,3/4", "1/4,3/4,1/4", "1/2,1/2,1/2", "0,0,0", "x,1/4,1/4", "x,1/4,3/4", "1/4,y,1/4", "3/4,y,1/4", "1/4,1/4,z", "1/4,3/4,z"}},
      {187, "R 3 2", 5, {"0,0,0", "0,0,1/2", "0,0,z", "x,0,0", "x,0,1/2"}},
      {188, "R 3 2:R", 5, {"0,0,0", "1/2,1/2,1/2", "x,x,x", "0,y,-y", "1/2,y,-y"}},
      {228, "P 6/M M M", 17, {"0,0,0", "0,0,1/2", "1/3,2/3,0", "1/3,2/3,1/2", "0,0,z", "1/2,0,0", "1/2,0,1/2", "1/3,2/3,z", "1/2,0,z", "x,0,0", "x,0,1/2", "x,2x,0", "x,2x,1/2", "x,0,z", "x,2x,z", "x,y,0", "x,y,1/2"}},
      {268, "F D -3 M:1", 8, {"0,0,0", "1/2,1/2,1/2", "1/8,1/8,1/8", "5/8,5/8,5/8", "x,x,x", "x,0,0", "x,x,z", "1/8,y,-y+1/4"}},
      {269, "F D -3 M", 8, {"1/8,1/8,1/8", "3/8,3/8,3/8", "0,0,0", "1/2,1/2,1/2", "x,x,x", "x,1/8,1/8", "x,x,z", "0,y,-y"}},
      {273, "I A -3 D", 7, {"0,0,0", "1/8,1/8,1/8", "1/8,0,1/4", "3/8,0,1/4", "x,x,x", "x,0,1/4", "1/8,y,-y+1/4"}},
  };
  const auto& table = wyckoff_table();
  for (const auto& c : cases) {
    const auto& e = table.at(c.row - 1);
    EXPECT_EQ(e.HM_Symbol, c.key);
    // This must be an ASSERT: the loop below reads the expected positions up to count.
    ASSERT_EQ(e.Num_Positions, c.count) << c.key;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(e.Positions[i], c.positions[i]) << c.key << " " << i + 1;
  }
}

TEST(WyckoffTable, KeysAreUniqueSettingSymbols) {
  std::set<std::string> keys;
  // Counts the keys that fill the symbol length completely, where a limit wrong by one character
  // would cut the key.
  int full_length = 0;
  for (const auto& e : wyckoff_table()) {
    // insert reports false in its second member when the key was already there, so this line both
    // collects the keys and finds duplicates.
    EXPECT_TRUE(keys.insert(e.HM_Symbol).second) << e.HM_Symbol;
    EXPECT_LE(e.HM_Symbol.size(), T::HM_Symbol_Length);
    full_length += e.HM_Symbol.size() == T::HM_Symbol_Length;
    EXPECT_GT(T::Find_Setting_By_HM_Symbol(e.HM_Symbol), 0) << e.HM_Symbol;
  }
  EXPECT_EQ(full_length, 6);
  // One row per group (its standard setting) plus 12 cell choices, 24 first
  // origins and 7 rhombohedral axes.
  int origin1 = 0, rhombohedral = 0;
  for (const auto& k : keys) {
    origin1 += k.ends_with(":1");
    rhombohedral += k.ends_with(":R");
  }
  // The rows add up: 230 groups, 12 further cell choices, 24 first origins and 7 rhombohedral
  // settings make 273.
  EXPECT_EQ(origin1, 24);
  EXPECT_EQ(rhombohedral, 7);
}

TEST(WyckoffTable, PositionsFillTheFirstSlotsInTheirTextForm) {
  // The three sets list the spellings allowed. Constants and terms limit single components, and
  // arrangements limits how they combine, with each constant replaced by C. Thus "1/8,y,-y+1/4" is
  // checked as "C,y,-y+1/4".
  const std::set<std::string> constants = {"0",   "1/8", "1/6", "1/4", "1/3", "3/8",
                                           "1/2", "5/8", "2/3", "3/4", "5/6", "7/8"};
  const std::set<std::string> terms = {"x",     "y",     "z",      "-x",     "-y",     "2x",    "x+1/2",
                                       "x+1/4", "y+1/2", "y+1/4", "-x+1/2", "-y+1/2", "-y+1/4"};
  const std::set<std::string> arrangements = {
      "C,C,C", "C,C,z",  "x,C,C",     "C,y,C",     "x,x,x",     "x,C,z",      "C,y,z",
      "x,y,C", "x,x,C",  "x,x,z",     "x,-x,C",    "x,x+1/2,C", "C,y,y",      "x,2x,C",
      "x,-x,z", "x,x+1/2,z", "C,y,-y+1/4", "C,y,-y", "C,y,-y+1/2", "C,y,y+1/2", "x,-x+1/2,C",
      "x,x+1/4,C", "x,2x,z", "C,y,y+1/4", "-x,x,C"};
  ASSERT_EQ(arrangements.size(), 25u);
  int full = 0;
  for (const auto& e : wyckoff_table()) {
    full += e.Num_Positions == T::Max_Wyckoff_Positions;
    for (int i = 0; i < T::Max_Wyckoff_Positions; ++i) {
      const std::string& p = e.Positions[i];
      // Slots past the count must be empty, so that a position left over from another row is
      // noticed.
      if (i >= e.Num_Positions) {
        EXPECT_TRUE(p.empty()) << e.HM_Symbol << " " << i + 1;
        continue;
      }
      EXPECT_LE(p.size(), 12u) << p;
      EXPECT_EQ(p.find(' '), std::string::npos) << p;
      std::istringstream parts(p);
      std::string arrangement;
      int n = 0;
      for (std::string c; std::getline(parts, c, ',');) {
        ++n;
        EXPECT_TRUE(constants.count(c) || terms.count(c)) << e.HM_Symbol << " " << p;
        // The parameter z appears only by itself: forms such as "-z" or "z+1/2" are not used in
        // the table.
        EXPECT_TRUE(c.find('z') == std::string::npos || c == "z") << p;
        if (!arrangement.empty()) arrangement += ',';
        arrangement += constants.count(c) ? std::string("C") : c;
      }
      // A missing component shows up here: "x,y" yields two parts, and so does "x,y," because
      // getline gives no field after a final comma.
      EXPECT_EQ(n, 3) << p;
      EXPECT_TRUE(arrangements.count(arrangement)) << e.HM_Symbol << " " << p;
    }
  }
  // Only one row uses every slot, namely P M M M, whose last position is checked next.
  EXPECT_EQ(full, 1);
  EXPECT_EQ(wyckoff_table()[T::Find_Wyckoff_Entry("P M M M") - 1].Positions[25], "x,y,1/2");
}

TEST(WyckoffTable, PositionsAreDistinctSpecialPositionsOfTheirSetting) {
  // With the operators of the keyed setting: every representative has a site
  // symmetry of order 2 or more, the order never rises along the row, and no
  // representative lies on the orbit of an earlier one of the same order.
  for (const auto& e : wyckoff_table()) {
    // Setting numbers start at 1, with 0 for a symbol not found, so the table is read at r - 1.
    const int r = T::Find_Setting_By_HM_Symbol(e.HM_Symbol);
    T::Set_Setting_Table();
    const auto group = G::expand_hall(T::Setting_Table[r - 1].Hall_Symbol);
    // An ASSERT, because the expanded group is dereferenced below.
    ASSERT_TRUE(group) << e.HM_Symbol;
    std::vector<Manifold> manifolds;
    std::vector<int> orders;
    for (int i = 0; i < e.Num_Positions; ++i) {
      manifolds.push_back(manifold(e.Positions[i]));
      // The order is taken at a generic point, so it belongs to the whole position and not to a
      // more symmetric point that happens to lie on it.
      orders.push_back(site_order(*group, generic_point(manifolds.back())));
      EXPECT_GE(orders.back(), 2) << e.HM_Symbol << " " << e.Positions[i];
      if (i > 0) {
        EXPECT_LE(orders[i], orders[i - 1]) << e.HM_Symbol << " " << e.Positions[i];
      }
      // The operators that fix a point form a subgroup of the group, and the order of a subgroup
      // divides that of the group.
      EXPECT_EQ(group->size() % orders.back(), 0u);
    }
    // Runs after the loop above has filled manifolds and orders for the whole row. All images of a
    // generic point of position j are tested against each earlier manifold, since the orbit may
    // meet it through any operator.
    for (int j = 0; j < e.Num_Positions; ++j) {
      const auto p = generic_point(manifolds[j]);
      for (int i = 0; i < j; ++i) {
        // A point on a manifold has at least the site order of that manifold. As orders do not
        // rise along the row, an earlier position of another order has a higher one and cannot
        // contain p, so the pair needs no test.
        if (orders[i] != orders[j]) continue;
        for (const G::Op& op : *group)
          EXPECT_FALSE(on_manifold(manifolds[i], image(op, p)))
              << e.HM_Symbol << ": " << e.Positions[j] << " lies on the orbit of " << e.Positions[i];
      }
    }
  }
}

TEST(WyckoffTable, KnownStructureSites) {
  // Sites of familiar structures: NaCl (Fm-3m 4a, 4b), SrTiO3 (Pm-3m 1a, 1b,
  // 3c, 3d), rutile (P4_2/mnm 4f), spinel (Fd-3m origin 2: 8a, 16d, 32e),
  // corundum (R-3c: 12c, 18e).
  const struct {
    const char* key;
    int count;
    // Places count from 1, so place 1 is letter a and place 6 is letter f. An empty list means
    // that only the number of positions is checked.
    std::vector<std::pair<int, std::string>> letters;
  } cases[] = {
      {"F M -3 M", 11, {{1, "0,0,0"}, {2, "1/2,1/2,1/2"}}},
      {"P M -3 M", 13, {{1, "0,0,0"}, {2, "1/2,1/2,1/2"}, {3, "0,1/2,1/2"}, {4, "1/2,0,0"}}},
      {"P 42/M N M", 10, {{6, "x,x,0"}}},
      {"F D -3 M", 8, {{1, "1/8,1/8,1/8"}, {4, "1/2,1/2,1/2"}, {5, "x,x,x"}}},
      {"R -3 C", 5, {{3, "0,0,z"}, {5, "x,0,1/4"}}},
      {"P N M A", 3, {}},
      {"P 21/C", 4, {}},
  };
  for (const auto& c : cases) {
    const int k = T::Find_Wyckoff_Entry(c.key);
    // Zero means that the key was not found, and k - 1 would then fall outside the table.
    ASSERT_GT(k, 0) << c.key;
    const auto& e = wyckoff_table()[k - 1];
    EXPECT_EQ(e.Num_Positions, c.count) << c.key;
    for (const auto& [i, text] : c.letters) EXPECT_EQ(e.Positions[i - 1], text) << c.key;
  }
  // "R 3" and "R 3:R" are the hexagonal and rhombohedral rows.
  EXPECT_EQ(wyckoff_table()[T::Find_Wyckoff_Entry("R 3") - 1].Positions[0], "0,0,z");
  EXPECT_EQ(wyckoff_table()[T::Find_Wyckoff_Entry("R 3:R") - 1].Positions[0], "x,x,x");
}

TEST(WyckoffLookup, KeysMatchWholeSymbols) {
  const struct {
    const char* symbol;
    // The row expected, with 0 for a symbol that must not match. Case and extra blanks do not
    // matter, but a mere beginning of a key such as "P N" finds nothing. "P 42/N B C:1" also
    // carries 0 here but is a real key, which the loop treats apart.
    int row;
  } cases[] = {{"P 1", 1},           {"p 2/m", 14},       {"  P   2/M ", 14},  {"P N N N:1", 60},
               {"P N N N", 61},      {"P 42/N B C:1", 0}, {"P 1 2/M 1", 0},   {"P 1 1 2/M", 0},
               {"P M 3 M", 0},       {"P N", 0},          {"P 2/", 0},        {"", 0}};
  for (const auto& c : cases) {
    const int k = T::Find_Wyckoff_Entry(c.symbol);
    if (c.row > 0) {
      EXPECT_EQ(k, c.row) << c.symbol;
    } else if (std::string(c.symbol) == "P 42/N B C:1") {
      EXPECT_GT(k, 0);  // a key of all 12 characters
    } else {
      EXPECT_EQ(k, 0) << c.symbol;
    }
  }
}

TEST(WyckoffLookup, EverySettingOfAKeyFindsItsRow) {
  // However the setting was found (number, full or short HM symbol, Hall
  // symbol), a setting that shares the operators of a keyed one finds its row.
  T::Set_Setting_Table();
  // The lookup goes by setting number, so one row can serve several settings.
  auto wyckoff_row = [](int setting) { return T::Find_Wyckoff_Entry_Of_Setting(setting); };
  const auto& table = wyckoff_table();
  for (int k = 1; k <= 273; ++k) {
    const int r = T::Find_Setting_By_HM_Symbol(table[k - 1].HM_Symbol);
    EXPECT_EQ(wyckoff_row(r), k) << table[k - 1].HM_Symbol;
    // Searching by Hall symbol need not return the setting it started from, so the comparison is
    // between the rows reached and not between the setting numbers.
    const int by_hall = T::Find_Setting_By_Hall_Symbol(T::Setting_Table[r - 1].Hall_Symbol);
    EXPECT_EQ(wyckoff_row(by_hall), k) << table[k - 1].HM_Symbol;
  }
  for (int n = 1; n <= 230; ++n) {
    int r = T::Find_Setting_By_Number(n);
    EXPECT_GT(wyckoff_row(r), 0) << n;
    // Where the number leads to a first origin, the setting that follows it is checked as well, so
    // both origins of the group have a row.
    if (T::Setting_Table[r - 1].HM_Symbol.ends_with(":1")) {
      EXPECT_GT(wyckoff_row(r + 1), 0) << n;
    }
  }
  const struct {
    int setting;
    // A null key means that the setting has no row. The numbers 0 and 613 lie just outside the
    // range 1 to 612 and must give 0 too.
    const char* key;
  } cases[] = {
      {125, "P 21/C"},     {126, "P 21/C"},   {15, "P 2"},          {111, "P 2/C"},
      {113, "P 2/C"},      {599, "F M -3 M"}, {600, "F M -3 M"},    {560, "P M -3"},
      {384, "C C C A:1"},  {499, "R 3:R"},    {283, "P N N N:1"},   {284, "P N N N"},
      {17, nullptr},       {350, nullptr},    {351, nullptr},       {2, nullptr},
      {0, nullptr},        {613, nullptr},
  };
  for (const auto& c : cases) {
    const int k = wyckoff_row(c.setting);
    if (c.key) {
      ASSERT_GT(k, 0) << c.setting;
      EXPECT_EQ(table[k - 1].HM_Symbol, c.key) << c.setting;
    } else {
      EXPECT_EQ(k, 0) << c.setting;
    }
  }
  // Settings with a row: the 273 keys, the full symbols of the 25 keyed
  // monoclinic ones, row 113, the 17 barless cubic symbols and row 384 (the
  // operators of C C C A:1 under another symbol).
  int with_data = 0;
  // Each comparison adds 0 or 1, so this counts the settings that have a row. The expected sum is
  // 317.
  for (int r = 1; r <= 612; ++r) with_data += wyckoff_row(r) > 0;
  EXPECT_EQ(with_data, 273 + 25 + 1 + 17 + 1);
}

TEST(WyckoffTable, SetterRewritesInPlace) {
  T::Set_Wyckoff_Table();
  // The address of the storage is kept to show that refilling does not reallocate, so references
  // into the table, such as those wyckoff_table() returns, stay valid.
  const auto* storage = T::Wyckoff_Table.data();
  // Three kinds of change are made: a position in use, a slot beyond the 8 positions of P -1, and
  // the count of a row that has none. The setter must put all three right, which includes emptying
  // the unused slot.
  T::Wyckoff_Table[1].Positions[0] = "x";
  T::Wyckoff_Table[1].Positions[20] = "junk";
  T::Wyckoff_Table[0].Num_Positions = 5;
  T::Set_Wyckoff_Table();
  EXPECT_EQ(T::Wyckoff_Table.data(), storage);
  EXPECT_EQ(T::Wyckoff_Table[1].Positions[0], "0,0,0");
  EXPECT_TRUE(T::Wyckoff_Table[1].Positions[20].empty());
  EXPECT_EQ(T::Wyckoff_Table[0].Num_Positions, 0);
}

TEST(WyckoffPositions, ConstantDataAsTheTableHoldsIt) {
  // The construction reads the positions from the constant data, so a table
  // changed by a caller does not change the groups built.
  const auto& table = wyckoff_table();
  for (int k = 1; k <= 273; ++k) {
    const T::Wyckoff_Positions w = T::Get_Wyckoff_Positions(k);
    EXPECT_EQ(w.count, table[k - 1].Num_Positions) << k;
    // Runs over all slots and not only the first count, so the empty ones are compared too.
    for (std::size_t i = 0; i < w.positions.size(); ++i)
      EXPECT_EQ(w.positions[i], table[k - 1].Positions[i]) << k << " " << i;
  }
  // The numbers on either side of the range 1 to 273 give a count of 0.
  EXPECT_EQ(T::Get_Wyckoff_Positions(0).count, 0);
  EXPECT_EQ(T::Get_Wyckoff_Positions(274).count, 0);

  namespace CS = TNVL_Crystallographic_Symmetry;
  CS::Space_Group_Type before, after;
  CS::Set_SpaceGroup("P m m m", before);
  // Index 58 is row 59, P M M M. Its first position and its count are altered between two
  // constructions of the same group, so a construction that read the table would differ in the
  // second.
  T::Wyckoff_Table[58].Positions[0] = "x,y,z";
  T::Wyckoff_Table[58].Num_Positions = 1;
  CS::Set_SpaceGroup("P m m m", after);
  // Refills the shared table before the checks, so that a failing ASSERT cannot leave the altered
  // row behind for other tests.
  T::Set_Wyckoff_Table();
  ASSERT_EQ(after.Wyckoff_Info.Num_Orbits, 26);
  EXPECT_EQ(after.Wyckoff_Info.Orbits[0].Points[0], "0,0,0");
  // The last orbit is compared with the one built before the change. It would be missing if the
  // altered count of 1 had been used.
  EXPECT_EQ(after.Wyckoff_Info.Orbits[25].Points, before.Wyckoff_Info.Orbits[25].Points);
}
