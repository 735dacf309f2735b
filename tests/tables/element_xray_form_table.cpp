// Tests of the X-ray form-factor table: its symbols in order, the electron
// count each row gives at s = 0, the rows International Tables gives (against
// gemmi), and the table's own rows.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "element_test_support.h"
#include "tables/element_tables.h"

namespace E = TNVL_Element_Tables;

namespace {

// Checks the rows of a form-factor table, each made of a symbol, Z, four A and B coefficients and
// a constant C. Tests reach the rows by index, where order matters, or by symbol through row();
// both ways go through xray_table(), which sets the table first. Charges are parsed from the
// symbols, so the electron counts are worked out from the rows themselves rather than listed.
// References handed out stay usable over later calls because a repeated set keeps the storage.
const std::vector<E::Xray_Form_Type>& xray_table() {
  E::Set_Xray_Form_Table();
  return E::Xray_Form_Table;
}

// A linear search for the exact lower-case symbol. An unknown symbol throws, so a test stops with
// its name instead of comparing against some default row.
const E::Xray_Form_Type& row(const std::string& symbol) {
  for (const E::Xray_Form_Type& r : xray_table())
    if (r.Symbol == symbol) return r;
  throw std::runtime_error("no row " + symbol);
}

// The charge an ion symbol states ("fe+3" 3, "o-2" -2); 0 for a neutral atom.
int charge_of(const std::string& symbol) {
  // The first sign splits element and charge: in "fe+3" it is at index 2 and the text after it
  // reads as 3. Symbols without a sign, such as "cv" and "siv", count as neutral.
  const std::size_t sign = symbol.find_first_of("+-");
  if (sign == std::string::npos) return 0;
  const int magnitude = std::atoi(symbol.c_str() + sign + 1);
  return symbol[sign] == '-' ? -magnitude : magnitude;
}

// At s = 0 every factor exp(-B s^2) is 1, so the B values drop out and the sum of the A values and
// C remains.
float f_at_zero(const E::Xray_Form_Type& r) {
  return r.A[0] + r.A[1] + r.A[2] + r.A[3] + r.C;
}

// Filled by position in the test below: the four A values, then the four B values, then C.
struct Full_Row {
  const char* symbol;
  int z;
  std::array<float, 4> a, b;
  float c;
};

void expect_full_row(const Full_Row& f) {
  SCOPED_TRACE(f.symbol);
  const E::Xray_Form_Type& r = row(f.symbol);
  EXPECT_EQ(r.Z, f.z);
  EXPECT_EQ(r.A, f.a);
  EXPECT_EQ(r.B, f.b);
  EXPECT_EQ(r.C, f.c);
}

}  // namespace

TEST(XrayFormTable, SymbolsStandInTableOrder) {
  // The pieces join into one string, so the blank at the end of each is needed; without it "s" and
  // "cl" would merge into one symbol.
  std::istringstream list(
      "h h-1 he li li+1 be be+2 b c cv n o o-1 f f-1 ne na na+1 mg mg+2 al al+3 si siv si+4 p s "
      "cl cl-1 ar k k+1 ca ca+2 sc sc+3 ti ti+2 ti+3 ti+4 v v+2 v+3 v+5 cr cr+2 cr+3 mn mn+2 "
      "mn+3 mn+4 fe fe+2 fe+3 co co+2 co+3 ni ni+2 ni+3 cu cu+1 cu+2 zn zn+2 ga ga+3 ge ge+4 as "
      "se br br-1 kr rb rb+1 sr sr+2 y y+3 zr zr+4 nb nb+3 nb+5 mo mo+3 mo+5 mo+6 tc ru ru+3 "
      "ru+4 rh rh+3 rh+4 pd pd+2 pd+4 ag ag+1 ag+2 cd cd+2 in in+3 sn sn+2 sn+4 sb sb+3 sb+5 te "
      "i i-1 xe cs cs+1 ba ba+2 la la+3 ce ce+3 ce+4 pr pr+3 pr+4 nd nd+3 pm pm+3 sm sm+3 eu "
      "eu+2 eu+3 gd gd+3 tb tb+3 dy dy+3 ho ho+3 er er+3 tm tm+3 yb yb+2 yb+3 lu lu+3 hf hf+4 "
      "ta ta+5 w w+6 re os os+4 ir ir+3 ir+4 pt pt+2 pt+4 au au+1 au+3 hg hg+1 hg+2 tl tl+1 "
      "tl+3 pb pb+2 pb+4 bi bi+3 bi+5 po at rn fr ra ra+2 ac ac+3 th th+4 pa u u+3 u+4 u+6 np "
      "np+3 np+4 np+6 pu pu+3 pu+4 pu+6 am cm bk cf o-2 ze d");
  std::vector<std::string> expected;
  for (std::string s; list >> s;) expected.push_back(s);
  // The two size checks are fatal because the loop indexes the table by positions of the expected
  // list without a bounds check.
  ASSERT_EQ(expected.size(), 214u);
  ASSERT_EQ(xray_table().size(), 214u);

  std::set<std::string> unique;
  int neutral = 0, ions = 0, element_z = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const E::Xray_Form_Type& r = xray_table()[i];
    EXPECT_EQ(r.Symbol, expected[i]);
    EXPECT_LE(r.Symbol.size(), E::Xray_Form_Symbol_Length);
    unique.insert(r.Symbol);
    // The last three rows stand apart from the run of elements, and "cv" and "siv" repeat an
    // element without a charge. Counted as neutral, "cv" would move the counter on to 7 and put
    // every later element out of step.
    if (i >= 211 || r.Symbol == "cv" || r.Symbol == "siv") continue;
    if (charge_of(r.Symbol) == 0) {
      ++neutral;
      // The counter steps on only at a neutral row: "h" expects 1, "h-1" after it still 1, "he" 2.
      EXPECT_EQ(r.Z, ++element_z) << r.Symbol;  // "h" to "cf", Z 1 to 98
    } else {
      ++ions;
      EXPECT_EQ(r.Z, element_z) << r.Symbol;  // an ion follows its element
      // Sign, then one digit: "na+1", "cl-1".
      EXPECT_EQ(r.Symbol.find_first_of("+-"), r.Symbol.size() - 2) << r.Symbol;
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(r.Symbol.back()))) << r.Symbol;
    }
  }
  EXPECT_EQ(unique.size(), 214u);
  EXPECT_EQ(neutral, 98);
  // 98 neutral rows, 111 ions, "cv", "siv" and the three last rows add up to 214.
  EXPECT_EQ(ions, 111);  // with "o-2", 112
  EXPECT_EQ(xray_table()[0].Symbol, "h");
  EXPECT_EQ(xray_table()[213].Symbol, "d");
}

TEST(XrayFormTable, FormFactorAtZeroIsTheElectronCount) {
  for (const E::Xray_Form_Type& r : xray_table()) {
    // This row has Z 1 but only zero coefficients, so its sum is 0 and the rule does not apply.
    if (r.Symbol == "ze") continue;
    // A positive charge takes electrons away and a negative one adds them: "fe+3" gives 26 - 3 =
    // 23, "o-2" gives 8 + 2 = 10.
    const int electrons = r.Z - charge_of(r.Symbol);
    EXPECT_NEAR(f_at_zero(r), static_cast<float>(electrons), 0.06f) << r.Symbol;
  }
  // These three pin the actual sums more tightly than the 0.06 above; "o-2" gives 4.758 + 3.637 +
  // 1.594 = 9.989, not a round 10.
  EXPECT_NEAR(f_at_zero(row("h")), 0.99995f, 1e-5f);
  EXPECT_NEAR(f_at_zero(row("fe+3")), 23.0006f, 1e-4f);
  EXPECT_NEAR(f_at_zero(row("o-2")), 9.989f, 1e-4f);
}

TEST(XrayFormTable, StandardRowsEqualGemmi) {
  // The rows of International Tables Vol. C Table 6.1.1.4 that gemmi's IT92
  // table carries (tools/make_element_fixtures.py), as 32-bit reals.
  int rows = 0;
  for (const std::string& line : element_test_support::Fixture_Rows("gemmi_it92.tsv")) {
    std::istringstream fields(line);
    std::string symbol;
    int z = 0;
    fields >> symbol >> z;
    // The numbers are kept as text so that strtof rounds each one straight to 32 bits. Reading
    // them as double first could round twice and break the exact comparison.
    std::array<std::string, 9> values;
    for (std::string& v : values) fields >> v;
    SCOPED_TRACE(symbol);
    const E::Xray_Form_Type& r = row(symbol);
    ++rows;
    EXPECT_EQ(r.Z, z);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(r.A[k], std::strtof(values[k].c_str(), nullptr));
      // The fixture lists all four A values before the B values, so B[k] is field 4 + k and C is
      // field 8.
      EXPECT_EQ(r.B[k], std::strtof(values[4 + k].c_str(), nullptr));
    }
    EXPECT_EQ(r.C, std::strtof(values[8].c_str(), nullptr));
  }
  // Makes sure that the fixture was read in full, as the loop alone would pass on fewer lines.
  EXPECT_EQ(rows, 98);
}

TEST(XrayFormTable, HoldsTheRowsGivenInFull) {
  // "o-1" shows why signs matter: its A of -20.307 is offset by a C of 21.9412, and the sum comes
  // to about 8.99 for 9 electrons.
  const Full_Row rows[] = {
      {"h", 1, {0.493002f, 0.322912f, 0.140191f, 0.04081f},
       {10.5109f, 26.1257f, 3.14236f, 57.7997f}, 0.003038f},
      {"cv", 6, {2.26069f, 1.56165f, 1.05075f, 0.839259f},
       {22.6907f, 0.656665f, 9.75618f, 55.5949f}, 0.286977f},
      {"o-1", 8, {4.1916f, 1.63969f, 1.52673f, -20.307f}, {12.8573f, 4.17236f, 47.0179f, -0.01404f},
       21.9412f},
      {"si", 14, {6.2915f, 3.0353f, 1.9891f, 1.541f}, {2.4386f, 32.3337f, 0.6785f, 81.6937f},
       1.1407f},
      {"siv", 14, {5.66269f, 3.07164f, 2.62446f, 1.3932f}, {2.6652f, 38.6634f, 0.916946f, 93.5458f},
       1.24707f},
      {"mo+6", 42, {17.8871f, 11.175f, 6.57891f, 0}, {1.03649f, 8.48061f, 0.058881f, 0}, 0.344941f},
      {"o-2", 8, {4.758f, 3.637f, 0, 0}, {7.831f, 30.05f, 0, 0}, 1.594f},
      {"ze", 1, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {"d", 1, {0.493002f, 0.322912f, 0.140191f, 0.04081f},
       {10.5109f, 26.1257f, 3.14236f, 57.7997f}, 0.003038f},
  };
  for (const Full_Row& f : rows) expect_full_row(f);
  // Indices count from 0 here. The order test relies on the same boundary when it leaves out rows
  // from 211 on.
  EXPECT_EQ(xray_table()[211].Symbol, "o-2");
  EXPECT_EQ(xray_table()[212].Symbol, "ze");

  // Negative coefficients keep their sign.
  EXPECT_EQ(row("k+1").B[2], -0.002f);
  EXPECT_EQ(row("ca+2").B[0], -0.0074f);
  EXPECT_EQ(row("sr+2").A[3], -34.193f);
  EXPECT_EQ(row("sr+2").B[3], -0.0138f);

  // Three-term rows: exactly these, besides "o-2" and "ze".
  std::vector<std::string> three_terms;
  // Both fourth coefficients must be 0. The two excluded rows also meet this, but "o-2" has two
  // terms and "ze" none.
  for (const E::Xray_Form_Type& r : xray_table())
    if (r.A[3] == 0 && r.B[3] == 0 && r.Symbol != "o-2" && r.Symbol != "ze")
      three_terms.push_back(r.Symbol);
  EXPECT_EQ(three_terms,
            (std::vector<std::string>{"mo+6", "pd+2", "ag+2", "cd+2", "in+3", "sb+5"}));
}

TEST(XrayFormTable, SettingAgainKeepsTheStorageAndRestoresValues) {
  // The helper blanks the first, middle and last rows between two sets, so this comparison has to
  // cover every field for a partial refill to show.
  element_test_support::Expect_Setter_Lifecycle(
      E::Xray_Form_Table, 214, E::Set_Xray_Form_Table, E::Remove_Xray_Form_Table,
      [](const E::Xray_Form_Type& a, const E::Xray_Form_Type& b) {
        return a.Symbol == b.Symbol && a.Z == b.Z && a.A == b.A && a.B == b.B && a.C == b.C;
      });
}
