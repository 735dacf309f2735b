// Rules that hold over every row of the four record tables, and their
// statistics. Where the public data fall short of the counts the tables were
// first compiled with, the data's figure is asserted and the original one
// given beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bvs_test_support.h"

namespace B = TNVL_BVS_Parameter_Tables;
using namespace bvs_test;

namespace {

// Returns the first period whose closing noble gas has an atomic number of at least z, so the list
// must stay ascending: iron, 26, passes 2, 10 and 18, stops at 36 and gives period 4. Above 118
// the result is 0. Anything up to 2, negative numbers included, gives 1, so rows with Z = -1 must
// be set aside before the call.
int period(int z) {
  const int last[] = {2, 10, 18, 36, 54, 86, 118};
  for (int p = 0; p < 7; ++p)
    if (z <= last[p]) return p + 1;
  return 0;
}

// The ranges stop at 70 and 102, which leaves 71 and 103 to the d block. This agrees with
// iupac_group, where both come out as group 3.
bool f_block(int z) { return (z >= 57 && z <= 70) || (z >= 89 && z <= 102); }

// IUPAC group 1..18 of a main-group or d-block element.
int iupac_group(int z) {
  if (z == 1) return 1;
  // Helium is second in its period and would come out as group 2 below without this line.
  if (z == 2) return 18;
  int p = period(z);
  // Indexed by the period itself, so slot 0 is only a filler and first[4] = 19 is the element that
  // opens period 4.
  const int first[] = {0, 1, 3, 11, 19, 37, 55, 87};
  int pos = z - first[p] + 1;  // position in the period
  // Short periods have no d block, so ten groups are skipped after the second element: aluminium,
  // 13, is at position 3 and gives group 13.
  if (p <= 3) return pos <= 2 ? pos : pos + 10;
  if (p <= 5) return pos;
  // The 14 f-block elements are taken out of the count: lutetium is at position 17 and gives 3. An
  // f-block element must not get here, since cerium at position 4 would give -10; the caller tests
  // f_block first.
  return pos <= 2 ? pos : pos - 14;  // Lu (71) is group 3
}

// Reads the one digit behind the first sign: "FE+3" gives 3, "O-2" gives -2 and "AR-0" gives 0.
// The code must hold a sign followed by a digit, because the position found is used unchecked.
int signed_digit(const std::string& c) {
  std::size_t s = c.find_first_of("+-");
  int digit = c[s + 1] - '0';
  return c[s] == '-' ? -digit : digit;
}

}  // namespace

// ---- atomic properties -----------------------------------------------------

TEST(AtomicPropertiesRules, HoldOverEveryRow) {
  const auto& t = atomic();
  std::map<int, int> element_state;
  std::map<int, float> element_radius;
  std::set<std::string> codes;
  std::set<int> elements;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const B::Atomic_Properties_Type& r = t[i];
    std::string c = code(r.Ion);
    SCOPED_TRACE(c);
    EXPECT_TRUE(codes.insert(c).second) << "code twice";
    EXPECT_EQ(r.Oxidation_State, signed_digit(c));
    // Must come before the checks on Z, which these rows with Z = -1 would fail. Their code and
    // oxidation state have been checked by now.
    if (i >= 181) {  // the two pseudo-ions close the table
      EXPECT_EQ(r.Z, -1);
      continue;
    }
    ASSERT_GT(r.Z, 0);
    if (i > 0) {
      // Equal neighbours are allowed, because the ions of one element stand in rows of their own
      // with the same Z.
      EXPECT_GE(r.Z, t[i - 1].Z) << "Z ascends";
    }
    elements.insert(r.Z);
    // emplace leaves an existing entry alone and returns it, so the first row of an element sets
    // the value and each later row is compared with it.
    auto [s, first_state] = element_state.emplace(r.Z, r.Element_Oxidation_State);
    EXPECT_EQ(s->second, r.Element_Oxidation_State) << "one element oxidation state";
    // Rows with a negative state are left out, so an anion may have a radius other than that of
    // its element's cations.
    if (r.Oxidation_State >= 0) {
      auto [radius, first_radius] = element_radius.emplace(r.Z, r.Radius);
      EXPECT_EQ(radius->second, r.Radius) << "one radius per element";
    }
    bool hydrogen = r.Z == 1;
    // Lithium and boron are stored with 1, where their period would give 2.
    int expected_n = (r.Z == 3 || r.Z == 5) ? 1 : period(r.Z);
    EXPECT_EQ(r.Principal_Quantum_Number, expected_n);
    if (hydrogen) {
      EXPECT_EQ(r.Block, 0);
    } else if (f_block(r.Z)) {
      EXPECT_EQ(r.Block, 3);
      EXPECT_EQ(r.Periodic_Group, 0);
    } else {
      int g = iupac_group(r.Z);
      EXPECT_EQ(r.Block, (g >= 3 && g <= 12) ? 2 : 1);
      // Groups are stored in the old 1 to 8 numbering: 8, 9 and 10 share 8, and from 11 on ten is
      // subtracted. Copper in group 11 is stored as 1, chlorine in group 17 as 7.
      EXPECT_EQ(r.Periodic_Group, g <= 8 ? g : g <= 10 ? 8 : g - 10);
    }
    // Comparing two truth values tests both directions: the named rows have radius 0, and no other
    // row up to here has. The softness checks below work the same way.
    EXPECT_EQ(r.Radius == 0.0f, c == "AR-0" || c == "KR-0");
    EXPECT_EQ(r.Softness == 0.99999f, c == "AR-0" || c == "KR-0" || c == "TB+4");
    EXPECT_EQ(r.Softness == 0.0f, hydrogen);
  }
  EXPECT_EQ(elements.size(), 82u);
  for (const char* absent : {"P-3", "AS-3", "H-1", "O-1", "SE-1", "AR+0"})
    EXPECT_EQ(codes.count(absent), 0u) << absent;
}

TEST(AtomicPropertiesRules, TwinRows) {
  const auto& t = atomic();
  // Record numbers start at 1, hence the subtraction. The lambda returns a copy, so the changes
  // made to ox and hx below do not reach the table.
  auto row = [&](const char* c) { return t.at(B::Find_Ion_Record(t, c) - 1); };
  B::Atomic_Properties_Type o = row("O-2"), ox = row("OX-2");
  // With the code made equal, the byte comparison covers all that remains of the record. It is
  // stricter than comparing fields, as 0.0 and -0.0 would differ.
  ox.Ion = o.Ion;
  EXPECT_EQ(std::memcmp(&o, &ox, sizeof o), 0) << "OX-2 equals O-2";
  B::Atomic_Properties_Type h = row("H+1"), hx = row("HX+1");
  // The masses must be seen to differ before hx takes over the mass of h; afterwards the
  // difference is gone.
  EXPECT_NE(h.Atomic_Mass, hx.Atomic_Mass);
  hx.Ion = h.Ion;
  hx.Atomic_Mass = h.Atomic_Mass;
  EXPECT_EQ(std::memcmp(&h, &hx, sizeof h), 0) << "HX+1 differs from H+1 only in its mass";
}

// ---- BVEL ------------------------------------------------------------------

TEST(BvelRules, ReferencesRangesAndCutoffs) {
  const auto& t = bvel();
  std::set<std::string> codes;
  // Float keys work here because whole and half numbers are exact in binary. Each list keeps table
  // order, so the comparisons below check the order of the codes too.
  std::map<float, std::vector<std::string>> by_cutoff;
  float lo[6] = {1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f}, hi[6] = {0, 0, 0, 0, 0, 0};
  for (const B::BVEL_Parameters_Type& r : t) {
    std::string c = code(r.Cation_Code);
    EXPECT_TRUE(codes.insert(c).second) << c;
    EXPECT_NE(c.find('+'), std::string::npos) << c;
    EXPECT_EQ(r.Reference, 33) << c;
    float v[6] = {r.Nc, r.R0, r.Cutoff, r.D0, r.Rmin, r.Alpha};
    // Skipped before the statistics, since its zeros would become the minimum of every column.
    if (c == "RE+3") {  // no public value: an empty record
      for (float x : v) EXPECT_EQ(x, 0.0f);
      continue;
    }
    by_cutoff[r.Cutoff].push_back(c);
    for (int k = 0; k < 6; ++k) {
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
    }
  }
  // Nc, R0, cut-off, D0, Rmin, Alpha
  const float lo_expected[6] = {1.0f, 0.87045f, 4.0f, 0.23307f, 1.03098f, 1.74216f};
  const float hi_expected[6] = {11.79f, 2.25899f, 6.5f, 6.27677f, 3.13121f, 2.95858f};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(lo[k], lo_expected[k]) << "column " << k;
    EXPECT_EQ(hi[k], hi_expected[k]) << "column " << k;
  }
  EXPECT_EQ(by_cutoff[4.0f], std::vector<std::string>{"H+1"});
  EXPECT_EQ(by_cutoff[4.5f], (std::vector<std::string>{"B+3", "P+3"}));
  EXPECT_EQ(by_cutoff[5.0f].size(), 29u);
  EXPECT_EQ(by_cutoff[5.5f].size(), 75u);
  EXPECT_EQ(by_cutoff[6.0f].size(), 20u);  // 21 with RE+3, which has no value
  EXPECT_EQ(by_cutoff[6.5f], (std::vector<std::string>{"MN+7", "RB+1", "MO+4", "CS+1"}));
  // Reading a key with [] creates it when absent, so the lines above account for six keys and a
  // seventh cut-off would show here. The lists hold 1 + 2 + 29 + 75 + 20 + 4 = 131 records, RE+3
  // being left out.
  EXPECT_EQ(by_cutoff.size(), 6u);
}

// ---- bond-valence table ------------------------------------------------------

TEST(BvsRules, CellsHoldAPairExactlyWhenD0IsSet) {
  const auto& t = bvs();
  int pairs = 0;
  std::array<int, 14> per_anion{};
  for (const B::BVS_Parameters_Type& r : t) {
    std::string c = code(r.Cation_Code);
    for (int k = 0; k < 14; ++k) {
      SCOPED_TRACE(c + " column " + std::to_string(k + 1));
      // Holds for empty cells too, which carry the default B0 of 0.37 rather than zero. D0 alone
      // tells whether a cell holds a pair.
      EXPECT_NE(r.B0[k], 0.0f);
      EXPECT_GE(r.Reference[k], 0);
      EXPECT_LE(r.Reference[k], 36);
      if (r.D0[k] == 0.0f) {
        EXPECT_EQ(r.B0[k], 0.37f);
        EXPECT_EQ(r.Reference[k], 0);
        continue;
      }
      ++pairs;
      ++per_anion[k];
      EXPECT_GE(r.D0[k], 0.569f);
      EXPECT_LE(r.D0[k], 3.18f);
      // Two oxide pairs come from sources outside the reference list.
      bool unknown_source = k == 0 && (c == "TC+7" || c == "W+5");
      // Checks both ways: a filled cell has reference 0 if, and only if, it is one of the two
      // named pairs.
      EXPECT_EQ(r.Reference[k] == 0, unknown_source);
    }
  }
  EXPECT_EQ(pairs, 1305);  // 1313 as first compiled; 8 pairs are not public
  // O-2 183, F-1 169, CL-1 143, BR-1 125, I-1 99, S-2 128, SE-2 78, TE-2 70,
  // N-3 109, P-3 68, AS-3 68, H-1 68, O-1 1, SE-1 4 as first compiled.
  const std::array<int, 14> expected = {182, 169, 141, 124, 99, 126, 78, 70, 107, 68, 68, 68, 1, 4};
  EXPECT_EQ(per_anion, expected);
}

TEST(BvsRules, RowOrderAndSpecialRows) {
  const auto& t = bvs();
  for (std::size_t i = 1; i < t.size(); ++i) {
    // Both comparisons that touch index 42 are left out; the check after the loop compares its
    // neighbours, 41 and 43, directly. Elsewhere the order is that of the characters, where '+'
    // sorts before letters, so "B+3" precedes "BA+2".
    if (i == 42 || i == 43) continue;  // row 43 stands out of order
    EXPECT_LT(t[i - 1].Cation_Code.Text(), t[i].Cation_Code.Text()) << "row " << i + 1;
  }
  EXPECT_LT(t[41].Cation_Code.Text(), t[43].Cation_Code.Text());
  EXPECT_EQ(code(t[42].Cation_Code), "CF+3");
  // The same code also stands at index 37, so a code is not a unique key in this table.
  EXPECT_EQ(code(t[37].Cation_Code), "CF+3");

  // Rows holding a pair towards all twelve anions O-2 to H-1.
  std::vector<std::string> complete;
  int digit9 = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const B::BVS_Parameters_Type& r = t[i];
    std::string c = code(r.Cation_Code);
    if (std::all_of(r.D0.begin(), r.D0.begin() + 12, [](float d) { return d != 0.0f; }))
      complete.push_back(c);
    bool empty = std::all_of(r.D0.begin(), r.D0.end(), [](float d) { return d == 0.0f; });
    EXPECT_EQ(empty, c == "BI+2" || c == "SN+3") << c << ": rows without a public pair";
    if (c.back() == '9') {  // the last row of its element, after rows of other valences
      ++digit9;
      std::string element = c.substr(0, c.find('+'));
      // The plus sign belongs to the compared prefix: for "CO+9" it is "CO+". Without it, an
      // element with a one-letter symbol would also match longer symbols that begin with that
      // letter.
      EXPECT_EQ(t[i - 1].Cation_Code.Text().substr(0, element.size() + 1), element + "+") << c;
      if (i + 1 < t.size()) {
        EXPECT_NE(t[i + 1].Cation_Code.Text().substr(0, element.size() + 1), element + "+") << c;
      }
    }
  }
  EXPECT_EQ(digit9, 41);
  const std::vector<std::string> expected = {
      "AL+3", "B+3",  "BA+2", "BE+2", "CA+2", "CD+2", "CS+1", "CU+2", "K+1",
      "LA+3", "LU+3", "MG+2", "NA+1", "RB+1", "SC+3", "SI+4", "SM+3", "SR+2",
      "TB+3", "TH+4", "TM+3", "Y+3",  "YB+3", "ZN+2", "ZR+4"};
  EXPECT_EQ(complete, expected);
}

// A zero in d0 or b0 means that the case does not fix that value, not that zero is expected.
TEST(BvsRules, SingleValuesFixedByTheLibrary) {
  struct Case {
    const char* cation;
    const char* anion;
    float d0, b0;
  };
  const Case cases[] = {
      {"CO+9", "O-2", 0.0f, 0.42f},  {"CR+9", "O-2", 0.0f, 0.34f}, {"V+9", "O-2", 0.0f, 0.34f},
      {"FE+4", "O-2", 1.7656f, 0.41f}, {"FE+9", "O-2", 1.74f, 0.38f}, {"H+1", "O-2", 0.569f, 0.94f},
      {"H+1", "F-1", 0.70779f, 0.558f}, {"MO+9", "O-2", 0.0f, 0.30f}, {"PB+2", "O-2", 0.0f, 0.49f},
      {"U+6", "O-2", 0.0f, 0.519f},  {"SM+3", "CL-1", 1.977f, 0.0f}, {"SB+9", "H-1", 2.77f, 0.0f},
      {"GD+2", "F-1", 2.40f, 0.0f},
  };
  const auto& t = bvs();
  for (const Case& c : cases) {
    // Row and column both count from 1, so each is lowered by one when used as an index.
    int row = B::Find_Ion_Record(t, c.cation), k = B::Find_Anion_Column(c.anion);
    ASSERT_GT(row, 0) << c.cation;
    const B::BVS_Parameters_Type& r = t[row - 1];
    EXPECT_NE(r.D0[k - 1], 0.0f) << c.cation << "/" << c.anion;
    if (c.d0 != 0.0f) {
      EXPECT_EQ(r.D0[k - 1], c.d0) << c.cation << "/" << c.anion;
    }
    if (c.b0 != 0.0f) {
      EXPECT_EQ(r.B0[k - 1], c.b0) << c.cation << "/" << c.anion;
    }
  }
}

// ---- soft bond-valence table -------------------------------------------------

TEST(SoftBvsRules, HoldOverEveryCell) {
  const auto& t = soft();
  int pairs = 0;
  std::array<int, 14> per_anion{};
  std::map<int, int> per_reference;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const B::Soft_BVS_Parameters_Type& r = t[i];
    std::string c = code(r.Cation_Code);
    // Strictly ascending codes also rule out duplicates, so no set of seen codes is needed.
    if (i > 0) {
      EXPECT_LT(t[i - 1].Cation_Code.Text(), r.Cation_Code.Text()) << c;
    }
    int row_pairs = 0;
    for (int k = 0; k < 14; ++k) {
      SCOPED_TRACE(c + " column " + std::to_string(k + 1));
      // One nonzero value is enough to count as a pair; the checks below then require both to be
      // positive, so a half-filled cell fails.
      bool pair = r.R0[k] != 0.0f || r.B0[k] != 0.0f;
      if (!pair) {
        EXPECT_EQ(r.Nc[k] + r.Cutoff[k], 0.0f);
        EXPECT_EQ(r.Reference[k], 0);
        continue;
      }
      EXPECT_LT(k, 9) << "columns 10 to 14 are empty";
      EXPECT_GT(r.R0[k], 0.0f);
      EXPECT_GT(r.B0[k], 0.0f);
      EXPECT_TRUE(r.Nc[k] == 0.0f || r.Nc[k] >= 1.0f);
      // Cut-offs lie on a grid of half units from 4 to 8: 5.5 gives 3 steps and passes, 5.7 gives
      // about 3.4 and fails.
      float steps = (r.Cutoff[k] - 4.0f) / 0.5f;
      EXPECT_TRUE(r.Cutoff[k] >= 4.0f && r.Cutoff[k] <= 8.0f && steps == std::round(steps));
      EXPECT_GE(r.Reference[k], 33);
      EXPECT_LE(r.Reference[k], 35);
      ++pairs;
      ++row_pairs;
      ++per_anion[k];
      ++per_reference[r.Reference[k]];
    }
    EXPECT_GT(row_pairs, 0) << c;
  }
  EXPECT_EQ(pairs, 667);  // 649 as first compiled
  // CL-1 92, TE-2 41 and N-3 21 as first compiled; the later release has more.
  const std::array<int, 14> expected = {148, 103, 93, 54, 47, 88, 55, 45, 34, 0, 0, 0, 0, 0};
  EXPECT_EQ(per_anion, expected);
  // Comparing whole maps also excludes any other reference number. The counts add up to the 667
  // pairs: 116 + 542 + 9.
  EXPECT_EQ(per_reference, (std::map<int, int>{{33, 116}, {34, 542}, {35, 9}}));  // 34: 524 first
}
