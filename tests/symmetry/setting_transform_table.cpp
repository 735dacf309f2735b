// Tests of the setting transform table: Schoenflies symbols and the
// transformations of the "ML", "KO", "BC" and "ZA" conventions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "group_expansion_for_tests.h"
#include "symmetry/space_group_tables.h"

namespace T = TNVL_Space_Group_Tables;
namespace G = group_expansion;

namespace {

// The setter runs before every lookup, so a test sees freshly written entries even after another
// test has changed the global table.
const std::vector<T::Setting_Transform_Entry_Type>& transform_table() {
  T::Set_Setting_Transform_Table();
  return T::Setting_Transform_Table;
}

// Takes the group number, counted from 1: group 230 is at index 229. A number outside the table
// makes at() throw instead of reading past the end.
const T::Setting_Transform_Entry_Type& entry(int n) { return transform_table().at(n - 1); }

}  // namespace

// Rebuilds each symbol from its family: the serial restarts at 1 in every family while the group
// number runs on. Groups 16 to 24 thus expect D1_2 to D9_2.
TEST(SettingTransformTable, SchoenfliesSymbolsNumberEachFamily) {
  // Point-group families in group-number order (International Tables, Vol. A):
  // (last group, letter and subscript). P -6 (174) is the one group of C_3h.
  const struct {
    // The first group of a family is one above the last of the row before, so the rows must stay
    // in ascending order.
    int last;
    const char* letter;
    // An empty subscript also drops the underscore: groups 195 to 199 are T1 to T5.
    const char* subscript;
  } families[] = {{1, "C", "1"},   {2, "C", "i"},   {5, "C", "2"},    {9, "C", "s"},    {15, "C", "2h"},
                  {24, "D", "2"},  {46, "C", "2v"}, {74, "D", "2h"},  {80, "C", "4"},   {82, "S", "4"},
                  {88, "C", "4h"}, {98, "D", "4"},  {110, "C", "4v"}, {122, "D", "2d"}, {142, "D", "4h"},
                  {146, "C", "3"}, {148, "C", "3i"}, {155, "D", "3"}, {161, "C", "3v"}, {167, "D", "3d"},
                  {173, "C", "6"}, {174, "C", "3h"}, {176, "C", "6h"}, {182, "D", "6"}, {186, "C", "6v"},
                  {190, "D", "3h"}, {194, "D", "6h"}, {199, "T", ""},  {206, "T", "h"},  {214, "O", ""},
                  {220, "T", "d"}, {230, "O", "h"}};
  // Declared outside both loops, so that each family goes on where the one before ended.
  int n = 1;
  for (const auto& f : families) {
    for (int serial = 1; n <= f.last; ++n, ++serial) {
      std::string expected = f.letter + std::to_string(serial);
      if (*f.subscript) expected += std::string("_") + f.subscript;
      EXPECT_EQ(entry(n).Schoenflies_Symbol, expected) << n;
    }
  }
  // The walk must have passed group 230; a shortened family list would leave n lower and some
  // groups unchecked.
  EXPECT_EQ(n, 231);
  EXPECT_EQ(entry(173).Schoenflies_Symbol, "C6_6");
  EXPECT_EQ(entry(174).Schoenflies_Symbol, "C1_3h");
  EXPECT_EQ(entry(187).Schoenflies_Symbol, "D1_3h");
  // The serial is 46 - 24 = 22, and its two digits with the two-character subscript give the full
  // six characters.
  EXPECT_EQ(entry(46).Schoenflies_Symbol.size(), T::Schoenflies_Symbol_Length);  // C22_2v
  EXPECT_EQ(entry(142).Schoenflies_Symbol, "D20_4h");
}

// The comparison is of exact strings, so the leading blank of the KO, BC and ZA texts counts as
// part of the value.
TEST(SettingTransformTable, EntriesAsTabulated) {
  const struct {
    int n;
    const char *ml, *ko, *bc, *za;
  } cases[] = {
      {1, "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
      {14, "z,x,y", "-z+1/4,x,-y+1/4", " z-1/4,-x,-y+1/4", "-x,z,y"},
      {38, "-z,y,x", " -z,y,x", "-y+z,-y-z,x", "-y,-z,x"},
      {57, "x,y,z", " -z,-y-1/4,-x", "-z,y+1/4,x", " x,y,z"},
      {70, "x-7/8,y-7/8,z-7/8", " x-7/8,y-7/8,z-7/8", " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8",
       " x-7/8,y-7/8,z-7/8"},
      {88, "x,y-3/4,z-7/8", " x,y-3/4,z-7/8", " y+z-13/8,x+z-7/8,x+y-3/4", " x,y-3/4,z-7/8"},
      {142, "x,y-1/4,z-7/8", " x,y-1/4,z-9/8", " y+z,x+z-1/2,x+y+1/2", " x,y,z"},
      {146, "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},
      {151, "x,y,z-1/6", " x,y,z+1/6", " x,y,z+1/6", " x,y,z+1/6"},
      {203, "x-7/8,y-7/8,z-7/8", " x-7/8,y-7/8,z-7/8", "-x+y+z-7/8,x-y+z-7/8,x+y-z-7/8",
       " x-7/8,y-7/8,z-7/8"},
      {228, "x,y,z", " x+3/8,y+3/8,z+3/8", "-x+y+z+3/8,x-y+z+3/8,x+y-z+3/8", " x+3/8,y+3/8,z+3/8"},
      {230, "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},
  };
  for (const auto& c : cases) {
    const auto& e = entry(c.n);
    EXPECT_EQ(e.ML_Text, c.ml) << c.n;
    EXPECT_EQ(e.KO_Text, c.ko) << c.n;
    EXPECT_EQ(e.BC_Text, c.bc) << c.n;
    EXPECT_EQ(e.ZA_Text, c.za) << c.n;
  }
  EXPECT_EQ(entry(230).Schoenflies_Symbol, "O10_h");
  // Texts that fill their fields exactly.
  EXPECT_EQ(entry(70).ML_Text.size(), T::ML_Text_Length);
  // The leading blank is included in the length: three parts of six characters, separators
  // counted, make 18.
  EXPECT_EQ(entry(70).KO_Text.size(), T::KO_Text_Length);
  EXPECT_EQ(entry(70).BC_Text.size(), T::BC_Text_Length);
  EXPECT_EQ(entry(228).ZA_Text.size(), T::ZA_Text_Length);
}

// Totals over all 230 groups guard the rows that the sample cases leave out: an altered text shows
// up when it changes a number of distinct texts or of identities.
TEST(SettingTransformTable, ColumnsHoldTheirDistinctTexts) {
  std::set<std::string> ml, ko, bc, za;
  int ml_identity = 0, ko_identity = 0, bc_identity = 0, za_identity = 0;
  std::vector<int> all_identity;
  for (int n = 1; n <= 230; ++n) {
    const auto& e = entry(n);
    ml.insert(e.ML_Text);
    ko.insert(e.KO_Text);
    bc.insert(e.BC_Text);
    za.insert(e.ZA_Text);
    ml_identity += e.ML_Text == "x,y,z";
    ko_identity += e.KO_Text == " x,y,z";
    bc_identity += e.BC_Text == " x,y,z";
    za_identity += e.ZA_Text == " x,y,z";
    // The identity is spelled without a blank in the ML column and with one in the others, so the
    // four comparisons are not alike.
    if (e.ML_Text == "x,y,z" && e.KO_Text == " x,y,z" && e.BC_Text == " x,y,z" && e.ZA_Text == " x,y,z")
      all_identity.push_back(n);
    // An ML text begins with a letter or a minus sign, the others with a blank or a minus sign.
    EXPECT_NE(e.ML_Text[0], ' ') << n;
    for (const std::string* t : {&e.KO_Text, &e.BC_Text, &e.ZA_Text})
      EXPECT_TRUE((*t)[0] == ' ' || (*t)[0] == '-') << n << " '" << *t << "'";
    EXPECT_LE(e.ML_Text.size(), T::ML_Text_Length);
    EXPECT_LE(e.KO_Text.size(), T::KO_Text_Length);
    EXPECT_LE(e.BC_Text.size(), T::BC_Text_Length);
    EXPECT_LE(e.ZA_Text.size(), T::ZA_Text_Length);
  }
  // The identity text counts as one of the distinct texts of its column.
  EXPECT_EQ(ml.size(), 16u);
  EXPECT_EQ(ko.size(), 47u);
  EXPECT_EQ(bc.size(), 67u);
  EXPECT_EQ(za.size(), 22u);
  EXPECT_EQ(ml_identity, 181);
  EXPECT_EQ(ko_identity, 130);
  EXPECT_EQ(bc_identity, 75);
  EXPECT_EQ(za_identity, 183);
  const std::vector<int> expected = {1,   2,   75,  76,  77,  78,  81,  83,  89,  93,  99,  100, 101, 103,
                                     104, 105, 106, 111, 112, 113, 114, 115, 116, 117, 118, 123, 131, 143,
                                     144, 145, 147, 149, 150, 156, 157, 158, 159, 162, 164, 168, 169, 170,
                                     171, 172, 173, 174, 175, 177, 183, 184, 185, 186, 187, 189, 191, 194,
                                     195, 198, 200, 205, 207, 208, 212, 213, 215, 218, 221, 223};
  // Groups were appended in ascending order, so the vectors compare element by element and the
  // expected list must be sorted too.
  EXPECT_EQ(all_identity, expected);
  // These KO texts have a blank before their minus sign, unlike group 14, whose text starts with
  // the minus itself; the blank must not be trimmed.
  for (int n : {38, 39, 40, 41, 57}) EXPECT_EQ(entry(n).KO_Text.substr(0, 2), " -") << n;
}

// Only the linear part is tested here, since the shifts do not affect whether the map can be
// inverted.
TEST(SettingTransformTable, EveryTextIsAnInvertibleAffineMap) {
  // Each text reads as three expressions in x, y, z; the linear part of a
  // change of setting is never singular.
  for (int n = 1; n <= 230; ++n) {
    const auto& e = entry(n);
    for (const std::string* t : {&e.ML_Text, &e.KO_Text, &e.BC_Text, &e.ZA_Text}) {
      std::string text = *t;
      // The blank belongs to the stored text and not to the triplet, so it is removed from a copy
      // before parsing.
      text.erase(0, text.find_first_not_of(' '));
      auto op = G::parse_triplet(text);
      // A fatal check, because op is dereferenced next and holds no value when parsing fails.
      ASSERT_TRUE(op) << n << " '" << *t << "'";
      const auto& m = op->r;
      const int det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
      // Any nonzero value passes, not just 1 or -1: the KO text of group 146, "-2x+y,-x-y,z", has
      // determinant (-2)(-1) - (1)(-1) = 3.
      EXPECT_NE(det, 0) << n << " '" << *t << "'";
    }
  }
}

// The address of the storage must survive a second call, which keeps references such as those
// returned by entry() usable. One field of the first and one of the last entry are spoiled to show
// that the call rewrites both ends of the table.
TEST(SettingTransformTable, SetterAllocatesOnceAndRewritesEveryEntry) {
  T::Set_Setting_Transform_Table();
  const auto* storage = T::Setting_Transform_Table.data();
  T::Setting_Transform_Table[0].ML_Text = "junk";
  T::Setting_Transform_Table[229].Schoenflies_Symbol.clear();
  T::Set_Setting_Transform_Table();
  EXPECT_EQ(T::Setting_Transform_Table.data(), storage);
  EXPECT_EQ(T::Setting_Transform_Table[0].ML_Text, "x,y,z");
  EXPECT_EQ(T::Setting_Transform_Table[229].Schoenflies_Symbol, "O10_h");
}
