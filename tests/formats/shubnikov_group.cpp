// Magnetic groups from the committed magnetic database: the key cases, and
// every group by number and by symbol against its database entry and
// spglib's operator sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"
#include "../magnetic/operator_set_hash.h"
#include "math/math_general.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace MDB = TNVL_Magnetic_Database;
namespace Sym = TNVL_Crystallographic_Symmetry;
using Magnetic_Test::Axial;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;
using Vec3i = std::array<int, 3>;

// Every test starts from the committed database, since SetUp runs before each one, so a test may
// change MEROVANE or free the database without harm to the next. The database is freed once, after
// the last test of the suite.
class ShubnikovGroup : public ::testing::Test {
 protected:
  void SetUp() override { Magnetic_Test::Use_Committed_Database(); }
  static void TearDownTestSuite() { MDB::Deallocate_Magnetic_Database(); }
};

// The last argument keeps the database that the call read, so a loop over hundreds of groups does
// not read it again each time; with the default arguments the call frees it. The returned group
// carries no status, so a test looks at IO_Formats_Error_Flag before it trusts the group.
Sym::Magnetic_Space_Group_Type Build(std::string_view key, std::string_view setting = "") {
  Sym::Magnetic_Space_Group_Type g;
  IO::Set_Shubnikov_Group(key, setting, g, std::nullopt, false, true);
  return g;
}

TEST_F(ShubnikovGroup, RefusedKeysGiveTheirMessages) {
  // A number is printed right-justified in four columns, so 0 gets three leading blanks and
  // 123456, which does not fit, becomes four asterisks. 1652 is one past the last group. Symbols
  // are matched exactly: a lower-case p or a leading blank is refused, and an empty key counts as
  // a symbol.
  const std::pair<const char*, const char*> cases[] = {
      {"0", " => The number of the Shubnikov group:    0 is illegal!"},
      {"1652", " => The number of the Shubnikov group: 1652 is illegal!"},
      {"123456", " => The number of the Shubnikov group: **** is illegal!"},
      {"p2_1/c", " => The BNS symbol: p2_1/c is illegal!"},
      {" P2_1/c", " => The BNS symbol:  P2_1/c is illegal!"},
      {"", " => The BNS symbol:  is illegal!"},
  };
  for (const auto& [key, message] : cases) {
    const Sym::Magnetic_Space_Group_Type g = Build(key);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << key;
    EXPECT_EQ(IO::IO_Formats_Error_Message, message);
    // A refused key must leave an empty group, not a half-filled one.
    EXPECT_EQ(g.Multip, 0) << key;
    EXPECT_TRUE(g.Sym_Op.empty()) << key;
  }
}

TEST_F(ShubnikovGroup, KeyCases) {
  // 14.75 P2_1/c: the first monoclinic group with a centre at the origin.
  const Sym::Magnetic_Space_Group_Type p21c = Build("82");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(p21c.BNS_Symbol, "P2_1/c");
  EXPECT_EQ(p21c.Mag_Point_Group(), "2/m");
  EXPECT_EQ(p21c.Parent_Symbol, "P2_1/c");
  EXPECT_EQ(p21c.Parent_Number, 14);
  EXPECT_EQ(p21c.Crystal_System(), "Monoclinic");
  EXPECT_EQ(p21c.Laue(), "2/m");
  EXPECT_EQ(p21c.Centric_Code(), 2);
  EXPECT_EQ(p21c.Centre_Text, "Centrosymmetric, -1@the origin");
  EXPECT_EQ(p21c.Num_Reduced_Ops(), 2);
  // Two reduced operators, doubled by the inversion, times one lattice vector give 4.
  EXPECT_EQ(p21c.Multiplicity(), 4);
  EXPECT_TRUE(p21c.Is_Standard_Setting());
  EXPECT_EQ(p21c.Trn_To_Standard, "a,b,c;0,0,0");
  EXPECT_EQ(p21c.Num_Anti_Lattice_Vec(), 0);

  // 14.80 P_a2_1/c: one anti-translation (1/2, 0, 0).
  const Sym::Magnetic_Space_Group_Type pa = Build("P_a2_1/c");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // Numbers run on through the BNS list: 14.75 is 82, so 14.80 is 87.
  EXPECT_EQ(pa.Number(), 87);
  EXPECT_EQ(pa.Mag_Type, 4);
  EXPECT_EQ(pa.Lattice_Type, "P_a");
  EXPECT_EQ(pa.Lattice_Symbol, "P_a");
  EXPECT_EQ(pa.Mag_Point_Group(), "2/m1'");
  // Twice the 4 operators of P2_1/c, as the anti-translation pairs each of them with a
  // time-reversed one.
  EXPECT_EQ(pa.Multiplicity(), 8);
  ASSERT_EQ(pa.Num_Anti_Lattice_Vec(), 1);
  EXPECT_EQ(pa.Anti_Lattice_Vec()[0], (Vec3{0.5f, 0, 0}));
  EXPECT_EQ(pa.Parent_Number, 14);

  // 2.5 P-11': grey, the inversion a centre at the origin, no anti-translation.
  const Sym::Magnetic_Space_Group_Type grey = Build("5");
  EXPECT_EQ(grey.BNS_Symbol, "P-11'");
  EXPECT_EQ(grey.Mag_Type, 2);
  EXPECT_EQ(grey.Centric_Code(), 2);
  EXPECT_EQ(grey.Parent_Symbol, "P-1");
  EXPECT_EQ(grey.Num_Anti_Lattice_Vec(), 0);
  // Only the half without time reversal is stored; Full_Set adds the other half when it needs the
  // whole group.
  for (const auto& op : grey.MSym_Op) EXPECT_EQ(op.Phas, 1.0f);

  const Sym::Magnetic_Space_Group_Type one = Build("1");
  EXPECT_EQ(one.Crystal_System(), "Triclinic");
  EXPECT_EQ(one.Laue(), "-1");
  EXPECT_EQ(one.Num_Lattice_Vec(), 1);
  // The zero vector counts as a lattice vector, so a primitive group has one and not none.
  EXPECT_EQ(one.Lattice_Vec(), std::vector<Vec3>(1, Vec3{}));
  EXPECT_EQ(one.Centre_Text, "Non-Centrosymmetric");

  // A key that starts with a number is read up to the blank; the text after it is passed over.
  EXPECT_EQ(Build("12 abc").Number(), 12);
}

TEST_F(ShubnikovGroup, SettingsAndTheirFailures) {
  // Doubling b doubles the cell volume, so the 4 operators become 8, the added ones carrying the
  // extra translation.
  const Sym::Magnetic_Space_Group_Type doubled = Build("P2_1/c", "a,2b,c;0,0,0");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(doubled.Multiplicity(), 8);
  EXPECT_FALSE(doubled.Is_Standard_Setting());

  EXPECT_TRUE(Build("P2_1/c", "a,b,c;0,0,0").Is_Standard_Setting());

  // The third axis repeats the first, so the matrix has determinant zero and no inverse. The
  // symmetry module raises the error, and its message must come through unchanged.
  const Sym::Magnetic_Space_Group_Type singular = Build("P2_1/c", "a,b,a;0,0,0");
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_TRUE(Sym::Symmetry_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, Sym::Symmetry_Error_Message);
  EXPECT_EQ(singular.Multip, 0);
}

TEST_F(ShubnikovGroup, ParentTextsAndMomentNotation) {
  // The same g is filled twice, so the second call must overwrite the parent number 0 with 14.
  // With two words the second is the transformation; with three, the middle one is the parent
  // number.
  Sym::Magnetic_Space_Group_Type g;
  IO::Set_Shubnikov_Group("82", "", g, "S T", false, true);
  EXPECT_EQ(g.Parent_Symbol, "S");
  EXPECT_EQ(g.Parent_Number, 0);
  EXPECT_EQ(g.Trn_From_Parent, "T");
  IO::Set_Shubnikov_Group("82", "", g, "  S 14 T", true, true);
  EXPECT_EQ(g.Parent_Number, 14);
  EXPECT_EQ(g.Trn_From_Parent, "T");
  EXPECT_TRUE(g.Mxyz_Op_Text());
  ASSERT_EQ(g.Multip, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(g.Op_Text()[k], Sym::Get_Operator_Text(g.Sym_Op[k].Rotation, g.Sym_Op[k].Translation));
    // The moment text comes from the moment matrix alone, with a zero translation, because a
    // translation does not change a moment.
    EXPECT_EQ(g.Mag_Op_Text()[k],
              Sym::Convert_Xyz_To_Mxyz(Sym::Get_Operator_Text(g.MSym_Op[k].Rot, Vec3{}), true));
  }
}

TEST_F(ShubnikovGroup, DatabaseFailureIsReported) {
  MDB::Deallocate_Magnetic_Database();
  ::setenv("MEROVANE", "/nonexistent/tnvl", 1);
  Build("1");
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  // Searching backwards from position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(IO::IO_Formats_Error_Message.rfind(" => Error reading the magnetic database: ", 0), 0u)
      << IO::IO_Formats_Error_Message;
  // This brings back a readable path. The call below uses the default arguments, so it reads the
  // database and frees it again.
  Magnetic_Test::Use_Committed_Database();
  Sym::Magnetic_Space_Group_Type g;
  IO::Set_Shubnikov_Group("2", "", g);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_FALSE(MDB::Magnetic_Database_Allocated());
}

// Whose database is freed: the operation frees what it read (unless kept),
// reads a storage that is only allocated, and leaves a database its caller
// read; a changed MEROVANE path is read afresh.
TEST_F(ShubnikovGroup, FreesOnlyTheDatabaseItRead) {
  MDB::Deallocate_Magnetic_Database();
  // Allocated but not read: the call has to fill the storage itself, and so also frees it.
  MDB::Allocate_Magnetic_Database();
  Sym::Magnetic_Space_Group_Type g;
  IO::Set_Shubnikov_Group("82", "", g);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(g.BNS_Symbol, "P2_1/c");
  EXPECT_FALSE(MDB::Magnetic_Database_Allocated());

  // Here the caller has read the database, so it must still be complete after each call, even
  // though these calls do not ask to keep it.
  MDB::Read_Magnetic_Database();
  ASSERT_TRUE(MDB::Magnetic_Database_Complete());
  for (const char* key : {"87", "P_a2_1/c"}) {
    IO::Set_Shubnikov_Group(key, "", g);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    EXPECT_EQ(g.Multiplicity(), 8) << key;
    EXPECT_TRUE(MDB::Magnetic_Database_Complete()) << key;
  }

  ::setenv("MEROVANE", "/nonexistent/tnvl", 1);
  // The complete database in memory must not hide the changed path: the call reads again, fails,
  // and leaves no complete database behind.
  IO::Set_Shubnikov_Group("87", "", g);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_FALSE(MDB::Magnetic_Database_Complete());
}

// ---- every group ------------------------------------------------------------

constexpr int N = 24;  // translations in 24ths

Vec3i in_24ths(const Vec3& t) {
  Vec3i out{};
  // Rounding takes up the error of fractions such as 1/3, which becomes 8. The second modulo
  // brings negative values into 0 to 23: -1/2 gives -12, then 12. A whole translation gives 0.
  for (int i = 0; i < 3; ++i) out[i] = ((TNVL_Math_General::nint(t[i] * N) % N) + N) % N;
  return out;
}

Mat3i mul(const Mat3i& a, const Mat3i& b) {
  Mat3i c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// Whole numbers throughout, so equal operators compare equal without a tolerance. The default
// ordering is what lets std::set hold them.
struct Key {
  Mat3i r;
  Vec3i t;
  int theta;
  auto operator<=>(const Key&) const = default;
};

// The full operator set: the stored operators, and for a grey group their
// copies with time reversal.
std::set<Key> Full_Set(const Sym::Magnetic_Space_Group_Type& g) {
  std::set<Key> keys;
  for (int k = 0; k < g.Multip; ++k) {
    const int theta = TNVL_Math_General::nint(g.MSym_Op[k].Phas);
    keys.insert({g.Sym_Op[k].Rotation, in_24ths(g.Sym_Op[k].Translation), theta});
    if (g.Mag_Type == 2) keys.insert({g.Sym_Op[k].Rotation, in_24ths(g.Sym_Op[k].Translation), -theta});
  }
  return keys;
}

std::string Hash(const std::set<Key>& keys, const Mat3i& s) {
  std::vector<std::string> lines;
  for (const Key& k : keys) {
    // The change of axes is s R s^-1. Writing s for its inverse holds only because s is the
    // identity or an exchange of two axes; a cyclic permutation would need its transpose here.
    const Mat3i w = mul(mul(s, k.r), s);
    // An exchange only reorders the components, so they stay within 0 to 23: with x and y
    // exchanged, (12, 0, 6) becomes (0, 12, 6).
    Vec3i t{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t[i] += s[i][j] * k.t[j];
    std::ostringstream line;
    for (const auto& row : w)
      for (int x : row) line << x << ' ';
    line << t[0] << ' ' << t[1] << ' ' << t[2] << ' ' << k.theta;
    lines.push_back(line.str());
  }
  return Operator_Set_Hash(std::move(lines));
}

// A file that cannot be opened gives an empty map, and a repeated number overwrites its earlier
// entry; the size check in Check_Groups catches both.
std::map<int, std::string> Spglib_Hashes() {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/magnetic/spglib_operator_hashes.tsv");
  std::map<int, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int g = 0;
    std::string h;
    s >> g >> h;
    out[g] = h;
  }
  return out;
}

// Every group from first to last.
void Check_Groups(int first, int last) {
  const std::map<int, std::string> spglib = Spglib_Hashes();
  ASSERT_EQ(spglib.size(), 1651u);
  // Axes spglib gives exchanged, and three groups in another setting (the
  // database issue's stated exceptions).
  const std::map<int, Vec3i> exchanged = {
      {101, {0, 2, 1}}, {178, {1, 0, 2}}, {235, {1, 0, 2}}, {256, {1, 0, 2}}, {265, {1, 0, 2}},
      {280, {1, 0, 2}}, {319, {1, 0, 2}}, {324, {1, 0, 2}}, {329, {1, 0, 2}}};
  const std::set<int> other_setting = {282, 283, 284};
  for (int n = first; n <= last; ++n) {
    const Sym::Magnetic_Space_Group_Type g = Build(std::to_string(n));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << n << IO::IO_Formats_Error_Message;
    const Sym::Magnetic_Space_Group_Type by_symbol = Build(g.BNS_Symbol);
    EXPECT_EQ(by_symbol.Number(), n) << g.BNS_Symbol;
    EXPECT_EQ(by_symbol.Sym_Op, g.Sym_Op) << n;

    const std::set<Key> keys = Full_Set(g);
    Mat3i s = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // Row i of s picks the old axis named by entry i: {0, 2, 1} keeps x and exchanges y with z.
    if (auto e = exchanged.find(n); e != exchanged.end())
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s[i][j] = e->second[i] == j ? 1 : 0;
    // The exceptions are tested to differ, so an entry that comes to agree with spglib fails here
    // and has to leave the list.
    if (other_setting.count(n)) EXPECT_NE(Hash(keys, s), spglib.at(n)) << n;
    else EXPECT_EQ(Hash(keys, s), spglib.at(n)) << n;

    // Moment matrices t det(R) R (a grey group's listed half stores zeros),
    // and anti-translations with time reversal.
    for (int k = 0; k < g.Multip; ++k) {
      if (g.Mag_Type == 2) break;
      EXPECT_EQ(g.MSym_Op[k].Rot, Axial(g.Sym_Op[k].Rotation, TNVL_Math_General::nint(g.MSym_Op[k].Phas)))
          << n << " operator " << k + 1;
    }
    if (g.Mag_Type == 2) {
      EXPECT_EQ(g.Num_ALat, 0) << n;
    }
    for (const Vec3& a : g.ALatt_Trans)
      EXPECT_TRUE(keys.count({Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, in_24ths(a), -1})) << n;
    // The set drops duplicates, so a repeated operator makes the counts differ. A grey group's set
    // holds both halves: P-11' lists 2 operators and has 4 keys, halved to 2.
    EXPECT_EQ(g.Multip, static_cast<int>(keys.size()) / (g.Mag_Type == 2 ? 2 : 1)) << n;

    // Closed: products of the listed operators stay in the set.
    for (int i = 0; i < g.Num_Ops && i < 48; ++i)
      for (int j = 0; j < g.Multip; ++j) {
        const auto& a = g.Sym_Op[i];
        const auto& b = g.Sym_Op[j];
        Vec3 t{};
        // The product's translation is Ra tb + ta. For the screw axis of P2_1/c with (0, 1/2,
        // 1/2), applied twice, it is (0, 1/2, -1/2) + (0, 1/2, 1/2) = (0, 1, 0), which in_24ths
        // brings back to zero, the identity.
        for (int r = 0; r < 3; ++r)
          t[r] = a.Rotation[r][0] * b.Translation[0] + a.Rotation[r][1] * b.Translation[1] +
                 a.Rotation[r][2] * b.Translation[2] + a.Translation[r];
        const int theta = TNVL_Math_General::nint(g.MSym_Op[i].Phas * g.MSym_Op[j].Phas);
        ASSERT_TRUE(keys.count({mul(a.Rotation, b.Rotation), in_24ths(t), theta}))
            << n << ": " << i + 1 << " x " << j + 1;
      }
  }
}

// Two halves, each its own test run.
TEST_F(ShubnikovGroup, EveryGroupByNumberAndSymbolIsItsDatabaseEntryUpToOrthorhombic) { Check_Groups(1, 660); }
// This range must start right after the end of the one above, or groups would go untested.
TEST_F(ShubnikovGroup, EveryGroupByNumberAndSymbolIsItsDatabaseEntryFromTetragonal) {
  Check_Groups(661, MDB::Num_Magnetic_Groups);
}

}  // namespace
