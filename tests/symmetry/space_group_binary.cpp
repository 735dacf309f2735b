// Binary form of a space group: every tabulated setting written and read
// back, the record lengths of the layout (as scipy.io.FortranFile reads them
// from the F m -3 m file), and files cut or given impossible counts, which
// leave the group as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_reports.h"
#include "text/binary_words.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
namespace Tables = TNVL_Space_Group_Tables;

// The mode is passed on to Set_SpaceGroup, "HAL" for the Hall symbols of the setting table. The
// check is not fatal, so a failed symbol is reported by name and the group is still returned.
Space_Group_Type group_built(const std::string& text, std::optional<std::string_view> mode = {}) {
  Space_Group_Type g;
  Set_SpaceGroup(text, g, std::nullopt, std::nullopt, mode);
  EXPECT_FALSE(Symmetry_Error_Flag) << text << ": " << Symmetry_Error_Message;
  return g;
}

// The stored form as one string, which the tests can cut, patch and compare byte for byte.
std::string bytes_of(const Space_Group_Type& g) {
  std::ostringstream out(std::ios::binary);
  Write_SpaceGroup_Binary(g, out);
  return out.str();
}

// The group starts as a copy of before, so a caller can tell whether a refused read left it alone
// and whether an accepted one replaced everything.
Space_Group_Type read_back(const std::string& bytes, bool& ok,
                           const Space_Group_Type& before = Space_Group_Type{}) {
  std::istringstream in(bytes, std::ios::binary);
  Space_Group_Type g = before;
  Read_Binary_SpaceGroup(g, in, ok);
  return g;
}

// Every field but those the form does not store (the generalised Hall
// symbol and the orbits' site letters).
void expect_same_group(const Space_Group_Type& a, const Space_Group_Type& b,
                       const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.Group_Number, b.Group_Number);
  EXPECT_EQ(a.HM_Symbol, b.HM_Symbol);
  EXPECT_EQ(a.Hall_Symbol, b.Hall_Symbol);
  EXPECT_EQ(a.Crystal_System, b.Crystal_System);
  EXPECT_EQ(a.Laue_Class, b.Laue_Class);
  EXPECT_EQ(a.Point_Group, b.Point_Group);
  EXPECT_EQ(a.Setting_Choice, b.Setting_Choice);
  EXPECT_EQ(a.Setting_Type, b.Setting_Type);
  EXPECT_EQ(a.Hexagonal_Axes, b.Hexagonal_Axes);
  EXPECT_EQ(a.Lattice_Letter, b.Lattice_Letter);
  EXPECT_EQ(a.Lattice_Symbol, b.Lattice_Symbol);
  EXPECT_EQ(a.Num_Lattice_Points, b.Num_Lattice_Points);
  EXPECT_EQ(a.Centring_Vectors, b.Centring_Vectors);
  EXPECT_EQ(a.Centring_Text, b.Centring_Text);
  EXPECT_EQ(a.Centric_Text, b.Centric_Text);
  EXPECT_EQ(a.Centric_Code, b.Centric_Code);
  EXPECT_EQ(a.Centre_Of_Symmetry, b.Centre_Of_Symmetry);
  EXPECT_EQ(a.Num_Reduced_Ops, b.Num_Reduced_Ops);
  EXPECT_EQ(a.Multiplicity, b.Multiplicity);
  EXPECT_EQ(a.Num_Generators, b.Num_Generators);
  EXPECT_EQ(a.Sym_Ops, b.Sym_Ops);
  EXPECT_EQ(a.Sym_Op_Texts, b.Sym_Op_Texts);
  EXPECT_EQ(a.Asym_Unit, b.Asym_Unit);
  // A fatal failure leaves only this function; the calling test goes on.
  ASSERT_EQ(a.Wyckoff_Info.Num_Orbits, b.Wyckoff_Info.Num_Orbits);
  // All the slots are compared, not just the first Num_Orbits, so data of an earlier group left
  // behind in an unused slot is found.
  for (int o = 0; o < Max_Wyckoff_Orbits; ++o) {
    const Wyckoff_Orbit_Type& x = a.Wyckoff_Info.Orbits[o];
    const Wyckoff_Orbit_Type& y = b.Wyckoff_Info.Orbits[o];
    EXPECT_EQ(x.Multiplicity, y.Multiplicity) << o;
    EXPECT_EQ(x.Num_Points, y.Num_Points) << o;
    EXPECT_EQ(x.Representative, y.Representative) << o;
    EXPECT_EQ(x.Points, y.Points) << o;
  }
}

// The lengths of the records of a stored form, read from their frames.
std::vector<std::uint32_t> record_lengths(const std::string& bytes) {
  // A record is a four-byte length, that many bytes of data, and the same length again, so a
  // record of n bytes takes 8 + n.
  std::vector<std::uint32_t> lengths;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t pos = 0;
  while (pos + 8 <= bytes.size()) {
    const std::uint32_t n = TNVL_Text::Get_U32(p + pos);
    EXPECT_LE(pos + 8 + n, bytes.size());
    // The closing length must repeat the opening one.
    EXPECT_EQ(TNVL_Text::Get_U32(p + pos + 4 + n), n);
    lengths.push_back(n);
    pos += 8 + n;
  }
  // The last record must end exactly at the end of the data, with no stray bytes after it.
  EXPECT_EQ(pos, bytes.size());
  return lengths;
}

// Writing the group again after reading also covers what a comparison of fields could miss: the
// bytes must not depend on whether the group was built or read.
TEST(SpaceGroupBinary, EverySettingReadsBackAndWritesTheSameBytes) {
  Tables::Set_Setting_Table();
  // A copy, so the loop does not depend on the global table while groups are being built.
  const std::vector<Tables::Setting_Table_Entry_Type> rows = Tables::Setting_Table;
  ASSERT_EQ(rows.size(), 612u);
  for (const auto& row : rows) {
    const Space_Group_Type g = group_built(row.Hall_Symbol, "HAL");
    const std::string bytes = bytes_of(g);
    bool ok = false;
    const Space_Group_Type back = read_back(bytes, ok);
    ASSERT_TRUE(ok) << row.Hall_Symbol;
    expect_same_group(g, back, row.Hall_Symbol);
    ASSERT_EQ(bytes_of(back), bytes) << row.Hall_Symbol;
    // The orbits' multiplicities come back as lattice points x points.
    for (int o = 0; o < g.Wyckoff_Info.Num_Orbits; ++o)
      EXPECT_EQ(g.Wyckoff_Info.Orbits[o].Multiplicity,
                g.Num_Lattice_Points * g.Wyckoff_Info.Orbits[o].Num_Points);
  }
}

TEST(SpaceGroupBinary, RecordLengthsOfTheLayout) {
  // P 1: one null centring vector in record 1, one operator, no orbits.
  const std::vector<std::uint32_t> p1 = record_lengths(bytes_of(group_built("P 1")));
  // Record 1 is 327 fixed bytes plus 12 for each centring vector, here 327 + 12 = 339. An operator
  // takes a record of 48 bytes for its numbers and one of 50 for its text; then come the
  // asymmetric unit with 24 and the orbit count with 4.
  EXPECT_EQ(p1, (std::vector<std::uint32_t>{339, 48, 50, 24, 4}));

  // F m -3 m, with the lengths that scipy.io.FortranFile reads from the same
  // file (tools/make_space_group_binary_fixture.py).
  const std::string fm3m = bytes_of(group_built("F m -3 m"));
  {
    // The enclosing block closes the file before the test goes on. The test itself works from the
    // string and does not read this file back.
    std::ofstream file("fm-3m_group.bin", std::ios::binary);  // the file the script reads
    file << fm3m;
  }
  std::ifstream fixture(VALMIRA_TEST_DATA "/symmetry/fm-3m_binary_records.txt");
  ASSERT_TRUE(fixture) << "missing fixture";
  std::string line;
  std::vector<std::uint32_t> expected;
  int number = 0, lattice_points = 0, multiplicity = 0, orbits = 0;
  // Each line is a key and a value. Lines with a key not listed here are skipped, and the record
  // lines must stand in file order because the lengths are compared in order.
  while (std::getline(fixture, line)) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "#" || key.empty()) continue;
    if (key == "record") {
      std::uint32_t n;
      fields >> n;
      expected.push_back(n);
    } else if (key == "group_number") {
      fields >> number;
    } else if (key == "lattice_points") {
      fields >> lattice_points;
    } else if (key == "multiplicity") {
      fields >> multiplicity;
    } else if (key == "orbits") {
      fields >> orbits;
    }
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(record_lengths(fm3m), expected);
  const Space_Group_Type g = group_built("F m -3 m");
  EXPECT_EQ(number, g.Group_Number);
  // The fixed numbers check the fixture itself: four lattice points times 48 operators make 192.
  EXPECT_EQ(lattice_points, 4);
  EXPECT_EQ(multiplicity, 192);
  EXPECT_EQ(orbits, g.Wyckoff_Info.Num_Orbits);
  // Four centring vectors: 327 + 4 x 12 = 375.
  EXPECT_EQ(expected.front(), 375u);
  // 1 + 2 per operator + 2 + per orbit 2 + its points.
  std::size_t records = 1 + 2 * 192 + 2;
  // The sum starts at 1 + 384 + 2 = 387 records before the orbits are added.
  for (int o = 0; o < g.Wyckoff_Info.Num_Orbits; ++o)
    records += 2 + static_cast<std::size_t>(g.Wyckoff_Info.Orbits[o].Num_Points);
  EXPECT_EQ(expected.size(), records);
}

TEST(SpaceGroupBinary, EmptyGroupAndNoOrbits) {
  // A default group: no lattice point, no operator: record 1, then the
  // asymmetric unit and the orbit count.
  const std::string empty = bytes_of(Space_Group_Type{});
  EXPECT_EQ(record_lengths(empty), (std::vector<std::uint32_t>{327, 24, 4}));
  bool ok = false;
  // Reading over a full group shows that zero counts empty the lists instead of leaving the old
  // operators in place.
  const Space_Group_Type back = read_back(empty, ok, group_built("P m -3 m"));
  ASSERT_TRUE(ok);
  expect_same_group(back, Space_Group_Type{}, "default");
  EXPECT_TRUE(back.Sym_Ops.empty());
}

TEST(SpaceGroupBinary, ReadingReplacesWhatTheGroupHeld) {
  const Space_Group_Type small = group_built("P -1");
  bool ok = false;
  const Space_Group_Type back = read_back(bytes_of(small), ok, group_built("F m -3 m"));
  ASSERT_TRUE(ok);
  expect_same_group(back, small, "P -1 over F m -3 m");
  // The form does not store this symbol, so a successful read must clear it; keeping the old one
  // would describe another group.
  EXPECT_EQ(back.Gen_Hall_Symbol, "");
}

// A file cut anywhere, at a record boundary or inside a record, reads as
// not ok and leaves the group as it was.
TEST(SpaceGroupBinary, CutFilesLeaveTheGroupAlone) {
  // The two groups differ, so any field taken over from a cut file would show in the comparison.
  const std::string bytes = bytes_of(group_built("C 1 2/m 1"));
  const Space_Group_Type before = group_built("P 6/m m m");
  std::vector<std::size_t> cuts;
  std::size_t pos = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  while (pos < bytes.size()) {
    const std::uint32_t n = TNVL_Text::Get_U32(p + pos);
    // Six cuts for each record: before it, inside the opening length, after that length, in the
    // middle of the data, after the data, and inside the closing length. Record 1 here has 351
    // bytes, which gives cuts at 0, 2, 4, 179, 355 and 357, and the next record starts at 359. The
    // full length is never among them.
    cuts.insert(cuts.end(), {pos, pos + 2, pos + 4, pos + 4 + n / 2, pos + 4 + n, pos + 6 + n});
    pos += 8 + n;
  }
  for (std::size_t cut : cuts) {
    // Starts as true, so the reader itself has to report the failure.
    bool ok = true;
    const Space_Group_Type g = read_back(bytes.substr(0, cut), ok, before);
    EXPECT_FALSE(ok) << cut;
    expect_same_group(g, before, "cut at " + std::to_string(cut));
    // Checked apart because expect_same_group leaves this field out.
    EXPECT_EQ(g.Gen_Hall_Symbol, before.Gen_Hall_Symbol);
  }
}

// Offsets of the counts in the form of a group.
struct Layout {
  // Byte offsets from the start of the form to the count itself, past the opening length of its
  // record.
  std::size_t lattice_points, multiplicity, orbit_count, first_point_count;
};

Layout layout_of(const Space_Group_Type& g) {
  // Size of record 1 with both its lengths; two lattice points give 4 + 327 + 24 + 4 = 359.
  const std::size_t head = 4 + 327 + 12 * static_cast<std::size_t>(g.Num_Lattice_Points) + 4;
  // Each operator has two framed records, 56 + 58 = 114 bytes, so eight operators take 912.
  const std::size_t ops = static_cast<std::size_t>(g.Multiplicity) * (8 + 48 + 8 + 50);
  // Steps over the framed asymmetric unit and the opening length of the count's record: 359 + 912
  // + 32 + 4 = 1307 for C 1 2/m 1.
  const std::size_t orbit_count = head + ops + (8 + 24) + 4;
  // The point count is the first word of the record after the orbit count, so it lies 12 bytes
  // further on: the count, its closing length and the next opening length.
  return {4 + 164, 4 + 164 + 4 + 12 * static_cast<std::size_t>(g.Num_Lattice_Points) + 151,
          orbit_count, orbit_count + 4 + 4 + 4};
}

// Works on its own copy, so each case starts from the unpatched bytes, and the total size stays
// the same.
std::string with_word(std::string bytes, std::size_t offset, std::uint32_t value) {
  TNVL_Text::Put_U32(reinterpret_cast<unsigned char*>(bytes.data()) + offset, value);
  return bytes;
}

// One word is changed at a time, so each refusal comes from that word alone.
TEST(SpaceGroupBinary, ImpossibleCountsAreRefused) {
  const Space_Group_Type g = group_built("C 1 2/m 1");
  ASSERT_GT(g.Wyckoff_Info.Num_Orbits, 0);
  const std::string bytes = bytes_of(g);
  const Layout at = layout_of(g);
  // The offsets found are those of the counts.
  ASSERT_EQ(TNVL_Text::Get_U32(reinterpret_cast<const unsigned char*>(bytes.data()) +
                               at.multiplicity),
            8u);
  ASSERT_EQ(TNVL_Text::Get_U32(reinterpret_cast<const unsigned char*>(bytes.data()) +
                               at.orbit_count),
            static_cast<std::uint32_t>(g.Wyckoff_Info.Num_Orbits));
  const Space_Group_Type before = group_built("P m m m");
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
  };
  // The value 0xFFFFFFFF is -1 as a signed 32-bit number. With multiplicity 7 the reader meets the
  // 48-byte record of the eighth operator where the 24-byte asymmetric unit is due. Three lattice
  // points would need a first record of 327 + 36 = 363 bytes, but it has 351.
  const Case cases[] = {
      {"Num_Orbits 27", at.orbit_count, 27},
      {"Num_Orbits -1", at.orbit_count, 0xFFFFFFFFu},
      {"Num_Points 49", at.first_point_count, 49},
      {"Num_Points -1", at.first_point_count, 0xFFFFFFFFu},
      {"Multiplicity -1", at.multiplicity, 0xFFFFFFFFu},
      {"Multiplicity 10^9", at.multiplicity, 1000000000u},
      {"Multiplicity 7 (fewer records than stored)", at.multiplicity, 7},
      {"Num_Lattice_Points 193", at.lattice_points, 193},
      {"Num_Lattice_Points 3 (record 1 of 2)", at.lattice_points, 3},
      {"record 1 length 338", 0, 338},
  };
  for (const Case& c : cases) {
    bool ok = true;
    const Space_Group_Type back = read_back(with_word(bytes, c.offset, c.value), ok, before);
    EXPECT_FALSE(ok) << c.what;
    expect_same_group(back, before, c.what);
  }

  // A record 1 long enough for 193 lattice points, with that count.
  Space_Group_Type wide;
  // First the accepted side of the limit: 192 lattice points must still read back.
  wide.Num_Lattice_Points = 192;
  wide.Centring_Vectors.resize(192);
  std::string w = bytes_of(wide);
  bool ok = false;
  read_back(w, ok);
  EXPECT_TRUE(ok);
  // The length agrees with the count of 193, so the refusal cannot come from a mismatch between
  // the two.
  const std::uint32_t length = 327 + 12 * 193;
  std::string record(length, '\0');
  // The 164 bytes before the lattice point count are taken from the valid form, skipping its
  // opening length. The rest stays zero, including the multiplicity, so no operator records have
  // to follow.
  std::memcpy(record.data(), w.data() + 4, 164);
  TNVL_Text::Put_U32(reinterpret_cast<unsigned char*>(record.data()) + 164, 193);
  std::string crafted(8, '\0');
  TNVL_Text::Put_U32(reinterpret_cast<unsigned char*>(crafted.data()), length);
  // Inserting after the fourth byte leaves the other four zero bytes behind the record, where its
  // closing length is then written.
  crafted.insert(4, record);
  TNVL_Text::Put_U32(reinterpret_cast<unsigned char*>(crafted.data()) + 4 + length, length);
  // The last 44 bytes of the valid form are the framed asymmetric unit, 32, and the framed orbit
  // count, 12.
  crafted += w.substr(w.size() - (8 + 24) - (8 + 4));
  const Space_Group_Type back = read_back(crafted, ok, before);
  EXPECT_FALSE(ok);
  expect_same_group(back, before, "193 lattice points");
}

TEST(SpaceGroupBinary, LogicalsAreReadByTheirLowestBit) {
  const Space_Group_Type g = group_built("P 6/m m m");
  ASSERT_TRUE(g.Hexagonal_Axes);
  // The opening length and then the widths of the fields before the flag add up to byte 161.
  const std::size_t flag = 4 + 4 + 20 + 16 + 12 + 5 + 5 + 5 + 90;
  std::string bytes = bytes_of(g);
  // The writer stores true as a word with all bits set.
  ASSERT_EQ(TNVL_Text::Get_U32(reinterpret_cast<const unsigned char*>(bytes.data()) + flag),
            0xFFFFFFFFu);
  // The word 2 is nonzero but has its lowest bit clear, so it must read as false; a plain test
  // against zero would get it wrong.
  for (const auto& [word, value] : {std::pair{1u, true}, {2u, false}, {0u, false}}) {
    bool ok = false;
    const Space_Group_Type back = read_back(with_word(bytes, flag, word), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.Hexagonal_Axes, value) << word;
  }
}

}  // namespace
