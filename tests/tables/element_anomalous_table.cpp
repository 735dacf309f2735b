// Tests of the anomalous-dispersion table: its keys, its reference rows, and
// the shape of f' and f'' across the five wavelengths.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "element_test_support.h"
#include "tables/element_tables.h"

namespace E = TNVL_Element_Tables;

namespace {

// Runs the setter on every call, even in loop conditions, so each test finds the table set
// whichever tests ran before it, including the one that is given the function to remove it.
const std::vector<E::Anomalous_Scattering_Type>& anomalous_table() {
  E::Set_Anomalous_Table();
  return E::Anomalous_Scattering_Table;
}

}  // namespace

TEST(AnomalousTable, KeysAreTheElementsHydrogenToBerkeliumThenZe) {
  std::istringstream keys(
      "h he li be b c n o f ne na mg al si p s cl ar k ca sc ti v cr mn fe co ni cu zn ga ge as "
      "se br kr rb sr y zr nb mo tc ru rh pd ag cd in sn sb te i xe cs ba la ce pr nd pm sm eu "
      "gd tb dy ho er tm yb lu hf ta w re os ir pt au hg tl pb bi po at rn fr ra ac th pa u np "
      "pu am cm bk ze");
  std::vector<std::string> expected;
  // Splits at white space, so the line breaks inside the literal do not matter as long as each
  // piece ends in a blank.
  for (std::string k; keys >> k;) expected.push_back(k);
  // Checks the typed list itself first: 97 elements and "ze". With both sizes equal, the loop can
  // index the two side by side.
  ASSERT_EQ(expected.size(), 98u);
  ASSERT_EQ(anomalous_table().size(), 98u);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(anomalous_table()[i].Symbol, expected[i]);
}

TEST(AnomalousTable, HoldsTheReferenceRows) {
  struct Row {
    // Counted from 1, which makes it the atomic number for all rows but the last, "ze".
    int position;
    const char* symbol;
    std::array<float, 5> f_prime, f_double_prime;
  };
  const Row rows[] = {
      {1, "h", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {6, "c", {0.035f, 0.026f, 0.017f, 0.002f, 0}, {0.021f, 0.015f, 0.009f, 0.002f, 0.001f}},
      {8, "o", {0.09f, 0.069f, 0.047f, 0.008f, 0.003f}, {0.073f, 0.052f, 0.032f, 0.006f, 0.004f}},
      {20, "ca", {-0.221f, 0.163f, 0.341f, 0.203f, 0.137f},
       {2.514f, 1.904f, 1.286f, 0.306f, 0.193f}},
      {26, "fe", {-1.339f, -2.095f, -1.179f, 0.301f, 0.244f},
       {0.764f, 0.566f, 3.204f, 0.845f, 0.545f}},
      {29, "cu", {-0.795f, -1.129f, -2.019f, 0.263f, 0.265f},
       {1.196f, 0.888f, 0.589f, 1.266f, 0.826f}},
      {42, "mo", {-0.063f, -0.012f, -0.191f, -1.825f, -1.416f},
       {5.353f, 4.043f, 2.735f, 0.688f, 3.103f}},
      {47, "ag", {-0.924f, -0.259f, -0.06f, -1.085f, -1.834f},
       {8.235f, 6.271f, 4.282f, 1.101f, 0.717f}},
      {64, "gd", {-5.779f, -7.565f, -9.242f, -0.564f, -0.774f},
       {5.773f, 4.427f, 11.946f, 3.904f, 2.595f}},
      {79, "au", {-4.668f, -4.51f, -5.096f, -2.688f, -1.438f},
       {13.451f, 10.418f, 7.297f, 8.798f, 5.998f}},
      {92, "u", {-10.93f, -7.126f, -5.359f, -10.673f, -6.735f},
       {23.121f, 18.879f, 13.409f, 9.654f, 10.637f}},
      {97, "bk", {-14.827f, -10.539f, -6.498f, -7.99f, -7.485f},
       {26.801f, 21.942f, 16.317f, 4.908f, 7.931f}},
      {98, "ze", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.symbol);
    const E::Anomalous_Scattering_Type& e = anomalous_table().at(r.position - 1);
    EXPECT_EQ(e.Symbol, r.symbol);
    // Compares all five wavelengths at once and exactly; the expected values are float literals,
    // so no tolerance is needed.
    EXPECT_EQ(e.F_Prime, r.f_prime);
    EXPECT_EQ(e.F_Double_Prime, r.f_double_prime);
  }
}

// Checks signs and trends instead of single values. For the iron jump at the end, the reference
// row gives 3.204 in the third column against 4 * 0.566 = 2.264.
TEST(AnomalousTable, ValuesBehaveAcrossTheWavelengths) {
  std::vector<std::string> all_zero;
  for (std::size_t i = 0; i < anomalous_table().size(); ++i) {
    const E::Anomalous_Scattering_Type& e = anomalous_table()[i];
    SCOPED_TRACE(e.Symbol);
    // Stays true only if all ten values of the row are zero; a single nonzero f' or f'' keeps the
    // element off the list.
    bool zero = true;
    for (int k = 0; k < 5; ++k) {
      EXPECT_GE(e.F_Double_Prime[k], 0.0f);
      zero = zero && e.F_Prime[k] == 0 && e.F_Double_Prime[k] == 0;
      // Light elements, far from any absorption edge: nothing rises toward
      // the shorter wavelengths.
      if (i < 16 && k > 0) {
        // The limit of 16 covers hydrogen to sulfur, and k > 0 ensures that there is a column to
        // the left. Carbon shows the trend: f' runs 0.035, 0.026, 0.017, 0.002, 0. Equal
        // neighbours pass, which the zero rows of hydrogen and helium need.
        EXPECT_LE(e.F_Prime[k], e.F_Prime[k - 1]);
        EXPECT_LE(e.F_Double_Prime[k], e.F_Double_Prime[k - 1]);
      }
    }
    if (zero) all_zero.push_back(e.Symbol);
  }
  // The list is in table order, and the comparison works both ways: these three rows are zero
  // throughout, and every other row has some nonzero value.
  EXPECT_EQ(all_zero, (std::vector<std::string>{"h", "he", "ze"}));
  // The iron K edge (1.743 A) lies between the Fe and Cu K-alpha columns:
  // f'' of iron jumps there.
  EXPECT_GT(anomalous_table()[25].F_Double_Prime[2], 4 * anomalous_table()[25].F_Double_Prime[1]);
}

TEST(AnomalousTable, SettingAgainKeepsTheStorageAndRestoresValues) {
  // The shared helper receives the table, its row count, the setter and the remover. It also needs
  // a way to compare two rows, given here as exact equality of the symbol and both sets of five
  // values.
  element_test_support::Expect_Setter_Lifecycle(
      E::Anomalous_Scattering_Table, 98, E::Set_Anomalous_Table, E::Remove_Anomalous_Table,
      [](const E::Anomalous_Scattering_Type& a, const E::Anomalous_Scattering_Type& b) {
        return a.Symbol == b.Symbol && a.F_Prime == b.F_Prime &&
               a.F_Double_Prime == b.F_Double_Prime;
      });
}
