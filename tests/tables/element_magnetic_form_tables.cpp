// Tests of the magnetic form-factor tables: their codes and positions, the
// reference entries, the entries without values, and the code of an ion label
// as the magnetic CIF reader looks it up in table 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "element_test_support.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"

namespace E = TNVL_Element_Tables;

namespace {

using Form_Table = std::vector<E::Magnetic_Form_Type>;

const Form_Table& form_table(int n) {
  E::Set_Magnetic_Form_Tables();
  return E::Magnetic_Form_Tables.at(n - 1);
}

// The position (1-120) at which the reader finds a code in table 1: the first
// entry whose code equals the code's first four characters, blank included;
// 0 when none does.
int table1_position(const std::string& code) {
  const std::string key = TNVL_Text::fit(code, 4);
  const Form_Table& t = form_table(1);
  for (std::size_t i = 0; i < t.size(); ++i)
    if (TNVL_Text::fit(t[i].Code, 4) == key) return static_cast<int>(i) + 1;
  return 0;
}

// The codes of table 1, in order.
const std::vector<std::string> Table1_Codes = {
    // positions 1-43
    "MSC0", "MSC1", "MSC2", "MTI0", "MTI1", "MTI2", "MTI3", "MV0", "MV1", "MV2", "MV3", "MV4",
    "MCR0", "MCR1", "MCR2", "MCR3", "MCR4", "MMN0", "MMN1", "MMN2", "MMN3", "MMN4", "MMN5",
    "MFE0", "MFE1", "MFE2", "MFE3", "MFE4", "MCO0", "MCO1", "MCO2", "MCO3", "MCO4", "MNI0",
    "MNI1", "MNI2", "MNI3", "MNI4", "MCU0", "MCU1", "MCU2", "MCU3", "MCU4",
    // 44-58
    "MY0", "MZR0", "MZR1", "MNB0", "MNB1", "MMO0", "MMO1", "MTC0", "MTC1", "MRU0", "MRU1",
    "MRH0", "MRH1", "MPD0", "MPD1",
    // 59-79
    "MCE2", "MND2", "MND3", "MSM2", "MSM3", "MEU2", "MEU3", "MGD2", "MGD3", "MTB2", "MTB3",
    "MDY2", "MDY3", "MHO2", "MHO3", "MER2", "MER3", "MTM2", "MTM3", "MYB2", "MYB3",
    // 80-96
    "MU3", "MU4", "MU5", "MNP3", "MNP4", "MNP5", "MNP6", "MPU3", "MPU4", "MPU5", "MPU6", "MAM2",
    "MAM3", "MAM4", "MAM5", "MAM6", "MAM7",
    // 97
    "MPR3",
    // 98-120
    "MO1", "MXX1", "MXX2", "JCE2", "JCE3", "JPR3", "JND2", "JND3", "JGD3", "JTB2", "JTB3",
    "JDY2", "JDY3", "JHO2", "JHO2", "JHO3", "JER2", "JER3", "JTM2", "JTM3", "JYB3", "JO1",
    "MRE6"};

// The entries that have no published values: (table, position).
const std::vector<std::array<int, 2>> Gap_Entries = {
    {1, 23},  {2, 23},  {3, 23},  {1, 102}, {1, 103}, {1, 104}, {1, 105}, {1, 106}, {1, 107},
    {1, 108}, {1, 109}, {1, 110}, {1, 113}, {1, 114}, {1, 115}, {1, 116}, {1, 117}, {1, 118}};

std::vector<std::string> codes(const Form_Table& t, std::size_t first = 1, std::size_t last = 0) {
  if (last == 0) last = t.size();
  std::vector<std::string> out;
  for (std::size_t i = first; i <= last; ++i) out.push_back(t.at(i - 1).Code);
  return out;
}

}  // namespace

TEST(MagneticFormTables, CodesStandAtTheirPositions) {
  ASSERT_EQ(form_table(1).size(), 120u);
  ASSERT_EQ(form_table(2).size(), 97u);
  ASSERT_EQ(form_table(3).size(), 97u);
  ASSERT_EQ(form_table(4).size(), 39u);
  EXPECT_EQ(codes(form_table(1)), Table1_Codes);

  // Tables 2 and 3: positions 1-97 of table 1 without the "M".
  std::vector<std::string> unprefixed;
  for (std::size_t i = 0; i < 97; ++i) unprefixed.push_back(Table1_Codes[i].substr(1));
  EXPECT_EQ(codes(form_table(2)), unprefixed);
  EXPECT_EQ(codes(form_table(3)), unprefixed);
  // Table 4: their positions 59-97, "CE2" to "PR3".
  EXPECT_EQ(codes(form_table(4)), codes(form_table(2), 59, 97));
  EXPECT_EQ(form_table(4).front().Code, "CE2");
  EXPECT_EQ(form_table(4).back().Code, "PR3");
}

TEST(MagneticFormTables, HoldTheReferenceEntries) {
  struct Entry {
    int table, position;
    const char* code;
    std::array<float, 7> coeff;
  };
  const Entry entries[] = {
      {1, 1, "MSC0", {0.2512f, 90.0296f, 0.329f, 39.4021f, 0.4235f, 14.3222f, -0.0043f}},
      {1, 20, "MMN2", {0.422f, 17.684f, 0.5948f, 6.005f, 0.0043f, -0.609f, -0.0219f}},
      {1, 27, "MFE3", {0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f}},
      {1, 97, "MPR3", {0.0504f, 24.9989f, 0.2572f, 12.0377f, 0.7142f, 5.0039f, -0.0219f}},
      {1, 98, "MO1",
       {0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f}},
      {1, 99, "MXX1", {0, 0, 0, 0, 0, 0, 0}},
      {1, 100, "MXX2", {0, 0, 0, 0, 0, 0, 0}},
      {1, 101, "JCE2",
       {0.031972f, 8.926222f, 0.265792f, 7.67851f, 0.682151f, 2.329783f, 0.020578f}},
      {1, 111, "JHO2",
       {0.023234f, 0.70324f, 0.270745f, 9.993475f, 0.677581f, 2.521403f, 0.027101f}},
      {1, 112, "JHO2",
       {0.023234f, 0.70324f, 0.270745f, 9.993475f, 0.677581f, 2.521403f, 0.027101f}},
      {1, 119, "JO1",
       {0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f}},
      {1, 120, "MRE6", {5.501f, 12.361f, -4.5f, 10.754f, 2.002f, -0.002f, -2.006f}},
      {2, 1, "SC0", {10.8172f, 54.327f, 4.7353f, 14.847f, 0.6071f, 4.218f, 0.0011f}},
      {2, 27, "FE3", {1.3602f, 11.998f, 1.5188f, 5.003f, 0.4705f, 1.991f, 0.0038f}},
      {3, 1, "SC0", {1.342f, 10.2f, 0.3837f, 3.079f, 0.0468f, 0.118f, -0.0328f}},
      {3, 27, "FE3", {-0.5507f, 11.493f, 0.2153f, 4.906f, 0.3468f, 1.523f, 0.0095f}},
      {4, 1, "CE2", {-0.1212f, 7.994f, -0.0639f, 4.024f, 0.1519f, 1.096f, 0.0078f}},
      {4, 39, "PR3", {-0.0224f, 7.9931f, -0.1202f, 3.9406f, 0.1299f, 0.8938f, 0.0051f}},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.code);
    const E::Magnetic_Form_Type& m = form_table(e.table).at(e.position - 1);
    EXPECT_EQ(m.Code, e.code);
    EXPECT_EQ(m.Coeff, e.coeff);
  }
  // Only MXX1 and MXX2 are zero throughout.
  for (int t = 1; t <= 4; ++t)
    for (const E::Magnetic_Form_Type& m : form_table(t)) {
      if (m.Code != "MXX1" && m.Code != "MXX2") {
        EXPECT_NE(m.Coeff, (std::array<float, 7>{})) << m.Code;
      }
    }
}

TEST(MagneticFormTables, EntriesWithoutValuesHoldNaN) {
  int gaps = 0, filled = 0;
  for (int t = 1; t <= 4; ++t) {
    const Form_Table& entries = form_table(t);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const int position = static_cast<int>(i) + 1;
      const bool gap =
          std::find(Gap_Entries.begin(), Gap_Entries.end(), std::array<int, 2>{t, position}) !=
          Gap_Entries.end();
      SCOPED_TRACE(entries[i].Code);
      for (float c : entries[i].Coeff) {
        if (gap) {
          EXPECT_TRUE(std::isnan(c));
        } else {
          EXPECT_TRUE(std::isfinite(c));
        }
      }
      (gap ? gaps : filled)++;
    }
  }
  EXPECT_EQ(gaps, 18);
  EXPECT_EQ(filled, 335);
  EXPECT_EQ(form_table(1).at(22).Code, "MMN5");
  EXPECT_EQ(form_table(2).at(22).Code, "MN5");
}

TEST(MagneticFormTables, J0IsOneAtZeroForEveryIon) {
  // <j0>(0) = A + B + C + D = 1 for the filled M-entries of table 1.
  for (std::size_t i = 0; i < 97; ++i) {
    const E::Magnetic_Form_Type& m = form_table(1)[i];
    if (std::isnan(m.Coeff[0])) continue;
    EXPECT_NEAR(m.Coeff[0] + m.Coeff[2] + m.Coeff[4] + m.Coeff[6], 1.0f, 0.003f) << m.Code;
  }
}

TEST(MagneticFormCode, GivesTheCodeTheReaderLooksUp) {
  struct Case {
    const char* label;
    const char* code;
    int position;  // in table 1, 0 when not found
  };
  const Case cases[] = {
      {"Fe3+", "MFE3", 27},
      {"FE3+", "MFE3", 27},
      {"fe3+", "MFE3", 27},
      {"fe", "MFE2", 26},    // no "+": charge 2
      {"V3+", "MV3", 11},    // "MV3 " with its blank
      {"V", "MV2", 10},
      {"Fe3", "MFE32", 27},  // the 2 is appended; the first four characters find MFE3
      {"K+", "M3", 0},       // "k" is blanked and reads as no integer
      {"Ni2+", "MNI2", 36},
      {"U4+", "MU4", 81},
      {"O1+", "MO1", 98},
      {"O", "MO2", 0},
      {"Ho3+", "JHO3", 113},
      {"Ho2+", "JHO2", 111},  // never 112
      {"Ce", "JCE3", 102},    // a rare earth without "+": charge 3
      {"Ce+", "JCE3", 102},   // nothing to read before the "+"
      {"Gd", "JGD3", 106},
      {"Yb3+", "JYB3", 118},
      {"Sm3+", "JSM3", 0},  // no J-entries for Sm and Eu, although MSM3 and MEU3 exist
      {"Eu3+", "JEU3", 0},
      {"Ce4+", "JCE4", 0},
      {"Ce12+", "JCE*", 0},   // a charge beyond one place
      {"Mnd3+", "JMN3", 0},   // "nd" makes a rare earth; the code takes characters 1-2
      {"La3+", "MLA3", 0},    // La, Pm and Lu are no rare earths here
      {"+", "M3", 0},         // a "+" first has no character before it
      {"+Fe", "M FE3", 0},
      {"Abcdefgh", "MABCDE", 0},  // only six characters of label and code
      {"", "M2", 0},
  };
  E::Remove_Magnetic_Form_Tables();  // the code needs no table
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("label '") + c.label + "'");
    const std::string code = E::Get_Magnetic_Form_Code(c.label);
    EXPECT_TRUE(E::Magnetic_Form_Table_1.empty());
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(table1_position(code), c.position);
    E::Remove_Magnetic_Form_Tables();
  }
}

TEST(MagneticFormTables, SettingAgainKeepsTheStorageAndRestoresValues) {
  const auto same = [](const E::Magnetic_Form_Type& a, const E::Magnetic_Form_Type& b) {
    return a.Code == b.Code && element_test_support::same_bits(a.Coeff, b.Coeff);
  };
  const std::size_t sizes[] = {120, 97, 97, 39};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE("table " + std::to_string(t + 1));
    element_test_support::Expect_Setter_Lifecycle(E::Magnetic_Form_Tables[t], sizes[t],
                                                     E::Set_Magnetic_Form_Tables,
                                                     E::Remove_Magnetic_Form_Tables, same);
  }
  EXPECT_EQ(&E::Magnetic_Form_Table_1, &E::Magnetic_Form_Tables[0]);
  EXPECT_EQ(&E::Magnetic_Form_Table_4, &E::Magnetic_Form_Tables[3]);
}

TEST(MagneticFormCode, AnyLabelGivesAShortUpperCaseCode) {
  const std::string alphabet = " +-.,/*0123456789ceHOfFkKsmMyb\xC3";
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 10);
  for (int n = 0; n < 20000; ++n) {
    std::string label;
    for (std::size_t k = length(gen); k > 0; --k) label += alphabet[pick(gen)];
    const std::string code = E::Get_Magnetic_Form_Code(label);
    ASSERT_GE(code.size(), 2u) << label;
    ASSERT_LE(code.size(), 6u) << label;
    EXPECT_TRUE(code[0] == 'M' || code[0] == 'J') << label;
    for (char c : code) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << label;
    // Only the first six characters of the label count.
    if (label.size() >= 6) {
      EXPECT_EQ(E::Get_Magnetic_Form_Code(label + "Ho3+"), code) << label;
    }
  }
}
