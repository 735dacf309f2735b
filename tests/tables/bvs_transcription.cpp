// The generated bond-valence tables against an independent transcription of
// the rows this library fixes: every code in its place, and every field of the
// rows given in full (tests/data/tables/bvs_transcription.tsv, written by
// tools/make_bvs_transcription_fixture.py).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bvs_test_support.h"

namespace B = TNVL_BVS_Parameter_Tables;
using namespace bvs_test;

namespace {

// A "codes" line holds the table's name in its second field and then the codes in row order. An
// unknown name gives an empty list, which the callers' size checks turn into a failure.
std::vector<std::string> codes_of(const std::string& table) {
  for (const auto& item : transcription("codes"))
    if (item[1] == table) return {item.begin() + 2, item.end()};
  return {};
}

// Serves the tables whose key member is Cation_Code; the atomic table calls it Ion and is compared
// in the test itself. A failed ASSERT leaves only this function, so the test goes on to the next
// table.
template <typename Table>
void expect_codes(const Table& table, const std::string& name, std::size_t count) {
  std::vector<std::string> expected = codes_of(name);
  ASSERT_EQ(expected.size(), count) << name;
  // Both sizes must be right before the loop, which indexes the two lists up to count without
  // further checks.
  ASSERT_EQ(table.size(), count) << name;
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(code(table[i].Cation_Code), expected[i]) << name << " row " << i + 1;
  }
}

// For a row given in full: listed(k, fields) for each of its listed cells
// (column k from 0), then empty(k) for every other column.
template <typename Listed, typename Empty>
void for_each_cell(const std::string& kind, const std::string& row, Listed listed, Empty empty) {
  // Columns met in the transcription; those left over at the end are handed to empty, so each of
  // the 14 columns is checked one way or the other.
  std::set<int> seen;
  for (const auto& f : transcription(kind)) {
    // Row numbers are compared as text, so the cell lines must write them exactly as the row lines
    // do.
    if (f[1] != row) continue;
    int k = B::Find_Anion_Column(f[3]);
    // An anion name without a column ends the helper here, before k - 1 could become a negative
    // index.
    ASSERT_GT(k, 0) << f[3];
    seen.insert(k - 1);
    listed(k - 1, f);
  }
  for (int k = 0; k < 14; ++k)
    if (!seen.count(k)) empty(k);
}

}  // namespace

TEST(BvsTranscription, EveryCodeStandsInItsPlace) {
  std::vector<std::string> expected = codes_of("atomic_properties");
  ASSERT_EQ(expected.size(), 183u);
  ASSERT_EQ(atomic().size(), 183u);
  for (std::size_t i = 0; i < 183; ++i) EXPECT_EQ(code(atomic()[i].Ion), expected[i]) << i + 1;
  expect_codes(bvel(), "bvel", 132);
  expect_codes(bvs(), "bvs", 247);
  expect_codes(soft(), "soft_bvs", 168);
}

// The padding fills each table's own code width: five characters in the BVEL table, where "NH4+1"
// needs them all, and four in the others. The tests elsewhere trim the blanks, so only this one
// sees them. Indices count from 0, so atomic()[11] is row 12.
TEST(BvsTranscription, CodesAreStoredBlankPadded) {
  EXPECT_EQ(atomic()[11].Ion.Text(), "O-2 ");
  EXPECT_EQ(bvel()[39].Cation_Code.Text(), "FE+3 ");
  EXPECT_EQ(bvel()[8].Cation_Code.Text(), "NH4+1");
  EXPECT_EQ(bvs()[17].Cation_Code.Text(), "B+3 ");
  EXPECT_EQ(soft()[8].Cation_Code.Text(), "B+3 ");
}

TEST(BvsTranscription, AtomicPropertiesRowsGivenInFull) {
  auto rows = transcription("atomic");
  ASSERT_EQ(rows.size(), 25u);
  for (const auto& f : rows) {
    // Field 1 is the row number counted from 1. With at(), a number outside the table throws
    // instead of reading past its end.
    const B::Atomic_Properties_Type& r = atomic().at(integer(f[1]) - 1);
    SCOPED_TRACE(f[2]);
    EXPECT_EQ(code(r.Ion), f[2]);
    EXPECT_EQ(r.Z, integer(f[3]));
    EXPECT_EQ(r.Oxidation_State, integer(f[4]));
    EXPECT_EQ(r.Element_Oxidation_State, integer(f[5]));
    // Exact equality is meant: real() rounds the decimal text to the nearest float, as a float
    // literal in the table would be.
    EXPECT_EQ(r.Atomic_Mass, real(f[6]));
    EXPECT_EQ(r.Principal_Quantum_Number, integer(f[7]));
    EXPECT_EQ(r.Periodic_Group, integer(f[8]));
    EXPECT_EQ(r.Block, integer(f[9]));
    EXPECT_EQ(r.Radius, real(f[10]));
    EXPECT_EQ(r.Softness, real(f[11]));
  }
  // KR-0: only charge, radius and softness are stated.
  const B::Atomic_Properties_Type& kr = atomic()[76];
  for (const auto& f : transcription("stated")) {
    // Ties the line to the record taken above: row 77 counted from 1 is index 76.
    ASSERT_EQ(f[1], "77");
    ASSERT_EQ(code(kr.Ion), f[2]);
    // Each line states one value and names it in field 3. Any name other than the first two is
    // taken as softness, and the message prints it.
    if (f[3] == "oxidation_state") EXPECT_EQ(kr.Oxidation_State, integer(f[4]));
    else if (f[3] == "radius") EXPECT_EQ(kr.Radius, real(f[4]));
    else EXPECT_EQ(kr.Softness, real(f[4])) << f[3];
  }
}

TEST(BvsTranscription, BvelRecordsGivenInFull) {
  auto rows = transcription("bvel");
  ASSERT_EQ(rows.size(), 9u);
  for (const auto& f : rows) {
    const B::BVEL_Parameters_Type& r = bvel().at(integer(f[1]) - 1);
    SCOPED_TRACE(f[2]);
    EXPECT_EQ(code(r.Cation_Code), f[2]);
    EXPECT_EQ(r.Nc, real(f[3]));
    EXPECT_EQ(r.R0, real(f[4]));
    EXPECT_EQ(r.Cutoff, real(f[5]));
    EXPECT_EQ(r.D0, real(f[6]));
    EXPECT_EQ(r.Rmin, real(f[7]));
    EXPECT_EQ(r.Alpha, real(f[8]));
    EXPECT_EQ(r.Reference, integer(f[9]));
  }
}

TEST(BvsTranscription, BondValenceRowsGivenInFull) {
  // The 13 telling rows and row 43; every cell not listed holds no pair.
  auto rows = transcription("bvs_row");
  ASSERT_EQ(rows.size(), 14u);
  for (const auto& row : rows) {
    const B::BVS_Parameters_Type& r = bvs().at(integer(row[1]) - 1);
    SCOPED_TRACE(row[2]);
    EXPECT_EQ(code(r.Cation_Code), row[2]);
    // The row number joins the two kinds of line: "bvs_row" gives the row and its code, and the
    // "bvs_cell" lines with the same number give its pairs.
    for_each_cell(
        "bvs_cell", row[1],
        [&](int k, const std::vector<std::string>& f) {
          EXPECT_EQ(r.D0[k], real(f[4])) << f[3];
          EXPECT_EQ(r.B0[k], real(f[5])) << f[3];
          EXPECT_EQ(r.Reference[k], integer(f[6])) << f[3];
        },
        [&](int k) {
          EXPECT_EQ(r.D0[k], 0.0f) << k + 1;
          // An empty cell is not all zero here: B0 keeps the default 0.37.
          EXPECT_EQ(r.B0[k], 0.37f) << k + 1;
          EXPECT_EQ(r.Reference[k], 0) << k + 1;
        });
  }
}

TEST(BvsTranscription, SoftRowsGivenInFull) {
  auto rows = transcription("soft_row");
  ASSERT_EQ(rows.size(), 9u);
  for (const auto& row : rows) {
    const B::Soft_BVS_Parameters_Type& r = soft().at(integer(row[1]) - 1);
    SCOPED_TRACE(row[2]);
    EXPECT_EQ(code(r.Cation_Code), row[2]);
    for_each_cell(
        "soft_cell", row[1],
        [&](int k, const std::vector<std::string>& f) {
          EXPECT_EQ(r.R0[k], real(f[4])) << f[3];
          EXPECT_EQ(r.B0[k], real(f[5])) << f[3];
          EXPECT_EQ(r.Nc[k], real(f[6])) << f[3];
          EXPECT_EQ(r.Cutoff[k], real(f[7])) << f[3];
          EXPECT_EQ(r.Reference[k], integer(f[8])) << f[3];
        },
        [&](int k) {
          // In this table an empty cell has no default, so B0 is zero as well, unlike in the
          // bond-valence table.
          EXPECT_EQ(r.R0[k] + r.B0[k] + r.Nc[k] + r.Cutoff[k], 0.0f) << k + 1;
          EXPECT_EQ(r.Reference[k], 0) << k + 1;
        });
  }
}

TEST(BvsTranscription, AnionListAndRadii) {
  auto rows = transcription("anion");
  ASSERT_EQ(rows.size(), 14u);
  for (const auto& f : rows) {
    // The anion's column number, counted from 1; the names and the radii are parallel arrays read
    // with the same index.
    int k = integer(f[1]);
    EXPECT_EQ(code(B::BVS_Anions[k - 1]), f[2]);
    EXPECT_EQ(B::BVS_Anion_Radii[k - 1], real(f[3])) << f[2];
  }
}

TEST(BvsTranscription, OxidationStatesAndElectronegativities) {
  // The support header has no accessor for these three tables, so the test sets them itself before
  // reading.
  B::Set_Usual_Oxidation_States();
  B::Set_Reported_Oxidation_States();
  B::Set_Electronegativity_Table();
  // Shared by both state tables, which differ only in the function that gives an element's states
  // and in the number of slots, 8 or 11.
  auto check_states = [](const std::string& kind, auto states_of, std::size_t slots) {
    auto rows = transcription(kind);
    ASSERT_EQ(rows.size(), 108u) << kind;
    for (const auto& f : rows) {
      std::span<const int> s = states_of(integer(f[1]));
      ASSERT_EQ(s.size(), slots);
      for (std::size_t slot = 0; slot < slots; ++slot) {
        // The kind and Z take the first two fields, so slot 0 is read from field 2. Slots past the
        // end of the line must be zero: a line of four fields fills slots 0 and 1 and expects 0 in
        // the rest.
        int expected = slot + 2 < f.size() ? integer(f[slot + 2]) : 0;
        EXPECT_EQ(s[slot], expected) << kind << " Z " << f[1] << " slot " << slot + 1;
      }
    }
  };
  check_states("usual", B::Usual_States_Of, 8);
  check_states("reported", B::Reported_States_Of, 11);
  auto rows = transcription("electroneg");
  ASSERT_EQ(rows.size(), 108u);
  // The table holds doubles, but with the precision of a float, so the text is rounded to float
  // first and then widened. Parsed directly as double, a value such as 2.2 would not compare
  // equal.
  for (const auto& f : rows)
    EXPECT_EQ(B::Electronegativity_Table[integer(f[1]) - 1], static_cast<double>(real(f[2])))
        << "Z " << f[1];
}
