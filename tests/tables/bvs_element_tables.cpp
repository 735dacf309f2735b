// The per-element tables of the charge assignment: usual and reported
// oxidation states and electronegativities, read by atomic number 1 to 108.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tables/bvs_parameter_tables.h"

namespace B = TNVL_BVS_Parameter_Tables;

namespace {

// Each test builds one of these first, so it finds the three tables filled whichever tests ran
// before it. There is no destructor, so the tables stay filled after the object is gone.
struct Sets {
  Sets() {
    B::Set_Reported_Oxidation_States();
    B::Set_Usual_Oxidation_States();
    B::Set_Electronegativity_Table();
  }
};

// The states of an element, from slot 1 up to the first 0.
std::vector<int> states(std::span<const int> slots) {
  // A row with no 0 comes back whole, because find then returns the end of the span, and an empty
  // span gives an empty list. Boron's row starts 3, 1, 0, so the result is {3, 1}.
  return {slots.begin(), std::find(slots.begin(), slots.end(), 0)};
}
std::vector<int> usual(int z) { return states(B::Usual_States_Of(z)); }
std::vector<int> reported(int z) { return states(B::Reported_States_Of(z)); }

}  // namespace

TEST(OxidationStates, CountsAndSumsOfTheTables) {
  Sets sets;
  // The sums weighted by z catch a state filed under the wrong element. Moving a +2 from Z 20 to Z
  // 21 leaves the count and plain sum alone but raises the weighted sum by 2.
  int n_usual = 0, sum_usual = 0, zsum_usual = 0, n_reported = 0, sum_reported = 0,
      zsum_reported = 0;
  for (int z = 1; z <= 108; ++z) {
    for (int s : usual(z)) ++n_usual, sum_usual += s, zsum_usual += z * s;
    for (int s : reported(z)) ++n_reported, sum_reported += s, zsum_reported += z * s;
  }
  // Counted from the tables of usual and reported states by hand.
  EXPECT_EQ(n_usual, 168);
  EXPECT_EQ(sum_usual, 430);
  EXPECT_EQ(zsum_usual, 24209);
  EXPECT_EQ(n_reported, 502);
  EXPECT_EQ(sum_reported, 971);
  EXPECT_EQ(zsum_reported, 60048);
}

TEST(OxidationStates, RulesOverEveryElement) {
  Sets sets;
  for (int z = 1; z <= 108; ++z) {
    SCOPED_TRACE("Z " + std::to_string(z));
    // The spans keep the trailing zeros, while us and rs below hold only the states before the
    // first 0. The checks need both forms.
    std::span<const int> u = B::Usual_States_Of(z), r = B::Reported_States_Of(z);
    ASSERT_EQ(u.size(), 8u);
    ASSERT_EQ(r.size(), 11u);
    std::vector<int> us = usual(z), rs = reported(z);
    // Zeros only trail.
    EXPECT_TRUE(std::all_of(u.begin() + us.size(), u.end(), [](int s) { return s == 0; }));
    // A state behind a gap would be cut off by states() and missed by the loops below: {1, 0, 3}
    // reads as {1}. For a full row the range is empty and the check holds.
    EXPECT_TRUE(std::all_of(r.begin() + rs.size(), r.end(), [](int s) { return s == 0; }));
    for (int s : us) {
      EXPECT_NE(std::find(rs.begin(), rs.end(), s), rs.end()) << "usual " << s << " is reported";
      EXPECT_GE(s, -4);
      EXPECT_LE(s, 8);
    }
    for (int s : rs) {
      EXPECT_GE(s, -5);
      EXPECT_LE(s, 9);
    }
    // is_sorted accepts equal neighbours, so adjacent_find is needed to rule out a state listed
    // twice. Together they demand strictly ascending order.
    EXPECT_TRUE(std::is_sorted(rs.begin(), rs.end()) &&
                std::adjacent_find(rs.begin(), rs.end()) == rs.end());
    bool ascending = std::is_sorted(us.begin(), us.end());
    // Comparing two booleans checks both directions: Be and B must be out of order and every other
    // element in order. An empty list counts as sorted.
    EXPECT_EQ(ascending, z != 4 && z != 5) << "only Be and B are out of order";
    EXPECT_EQ(us.size() == 8, z == 6) << "only C fills 8 usual slots";
    EXPECT_EQ(rs.size() == 11, z == 76 || z == 77) << "only Os and Ir fill 11 reported slots";
  }
  EXPECT_EQ(usual(4), (std::vector<int>{2, 1}));
  EXPECT_EQ(usual(5), (std::vector<int>{3, 1}));
  for (int z : {2, 10, 18}) {
    EXPECT_TRUE(usual(z).empty() && reported(z).empty()) << z;
  }
  // Xenon shows that an empty usual row does not imply an empty reported row.
  EXPECT_TRUE(usual(54).empty());
  EXPECT_EQ(reported(54), (std::vector<int>{2, 4, 6, 8}));
  // Reported states ascend, so slot 0 holds the lowest one.
  EXPECT_EQ(B::Reported_States_Of(8)[0], -2) << "an oxide ion's only candidate";
  EXPECT_EQ(reported(9), std::vector<int>{-1}) << "no positive state for fluorine";
  EXPECT_EQ(usual(1), (std::vector<int>{-1, 1}));
  EXPECT_EQ(reported(1), (std::vector<int>{-1, 1}));
  EXPECT_EQ(B::Reported_States_Of(77)[10], 9);
}

TEST(PerElementTables, AccessorsRefuseAtomicNumbersOutsideTheTable) {
  Sets sets;
  // 0 and 109 are the nearest values outside the range on either side.
  for (int z : {0, -1, 109, 1000}) {
    EXPECT_TRUE(B::Usual_States_Of(z).empty()) << z;
    EXPECT_TRUE(B::Reported_States_Of(z).empty()) << z;
    EXPECT_FALSE(B::Electronegativity_Of(z).has_value()) << z;
  }
  EXPECT_EQ(B::Usual_States_Of(108).size(), 8u);
  // Z 108 is inside the table but has no figure, so the accessor returns an optional holding 0.0,
  // which differs from the empty optional given for Z 109.
  EXPECT_EQ(B::Electronegativity_Of(108), 0.0);
  EXPECT_EQ(B::Electronegativity_Of(1), B::Electronegativity_Table[0]);
}

TEST(Electronegativity, EntriesAreFloatsWidenedExactly) {
  Sets sets;
  // The index is Z - 1, so x[19] is calcium, Z 20.
  const auto& x = B::Electronegativity_Table;
  ASSERT_EQ(x.size(), 108u);
  EXPECT_EQ(x[0], 2.200000047683716);
  EXPECT_NE(x[0], 2.2);
  EXPECT_EQ(x[2], 0.9800000190734863);
  EXPECT_EQ(x[19], 1.0);
  EXPECT_EQ(x[35], 3.0);
  EXPECT_EQ(x[53], static_cast<double>(2.6f));
  EXPECT_EQ(x[85], static_cast<double>(2.2f));
  // An entry of 0.0 means that the element has no value.
  for (int z : {2, 10, 18, 104, 105, 106, 107, 108}) EXPECT_EQ(x[z - 1], 0.0) << z;
  double sum = 0.0;
  for (double v : x) {
    sum += v;
    // The round trip through float changes any double that is not exactly a float, so an entry
    // stored as the double 2.2 would fail here.
    EXPECT_EQ(static_cast<double>(static_cast<float>(v)), v);
  }
  EXPECT_NEAR(sum, 170.65, 1e-4);
  // Equal figures give bit-equal entries: no tie-break.
  const std::vector<std::vector<int>> equal = {
      {6, 34}, {19, 37}, {14, 29, 43, 75}, {80, 84}, {1, 44, 46, 76, 77, 85, 86}, {45, 78}};
  for (const auto& group : equal)
    for (int z : group) EXPECT_EQ(x[z - 1], x[group[0] - 1]) << z;
  // Pauling values of well-known elements.
  EXPECT_EQ(x[8], static_cast<double>(3.98f));
  EXPECT_EQ(x[7], static_cast<double>(3.44f));
  EXPECT_EQ(x[16], static_cast<double>(3.16f));
  EXPECT_EQ(x[54], static_cast<double>(0.79f));
}

TEST(Electronegativity, EveryPossibleAnionHasAValue) {
  Sets sets;
  int with_negative = 0;
  for (int z = 1; z <= 108; ++z) {
    std::vector<int> r = reported(z);
    // none_of is true for an empty list, so elements without reported states are skipped too.
    if (std::none_of(r.begin(), r.end(), [](int s) { return s < 0; })) continue;
    ++with_negative;
    EXPECT_NE(B::Electronegativity_Table[z - 1], 0.0) << z;
  }
  // The count keeps the loop from passing merely because it skipped every element.
  EXPECT_EQ(with_negative, 57);
}

TEST(Electronegativity, AgreesWithPymatgen) {
  // tests/data/tables/bvs_pymatgen_electronegativity.tsv: Element.X of
  // python3-pymatgen, written by tools/make_bvs_pymatgen_fixture.py.
  Sets sets;
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/tables/bvs_pymatgen_electronegativity.tsv");
  ASSERT_TRUE(in) << "fixture missing";
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int z = 0;
    std::string symbol, value;
    // The value is read as text because the column may hold the word none instead of a number.
    s >> z >> symbol >> value;
    ++rows;
    // If the row's number can't be read, z is 0 and z - 1 becomes a huge index, for which at()
    // throws instead of reading outside the table.
    double ours = B::Electronegativity_Table.at(z - 1);
    if (value == "none") {
      EXPECT_EQ(ours, 0.0) << symbol;
      continue;
    }
    EXPECT_NE(ours, 0.0) << symbol;
    double theirs = std::stod(value);
    // The tolerance absorbs the float widening, about 5e-8 for 2.2, yet still shows a difference
    // of 0.01.
    bool differs = std::fabs(ours - theirs) > 0.005;
    EXPECT_EQ(differs, symbol == "Pb" || symbol == "Am" || symbol == "Cm")
        << symbol << ": " << ours << " against " << theirs;
  }
  // Without this count a shortened fixture would pass, since only the rows present are compared.
  EXPECT_EQ(rows, 108);
}
