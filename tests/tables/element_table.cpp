// Tests of the element table: its records, the counts and zero lists of its
// columns, the rules of the three scattering entries, and its lifecycle.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "element_test_support.h"
#include "tables/element_tables.h"

namespace E = TNVL_Element_Tables;

namespace {

// Checks a table of element records against expected rows, relations between records, a fixture of
// symbols and Z, and counts of values per column. The helpers read through element_table(), which
// runs the setter before handing out the table, so the tests need no order among themselves and
// see refilled values after a removal. Expected lists compare as ordered vectors, so a symbol in
// the wrong place fails just as a missing one does. The last test calls the setter and the removal
// itself and writes into the shared global table.
const std::vector<E::Element_Data_Type>& element_table() {
  E::Set_Element_Table();
  return E::Element_Table;
}

// Positions count from 1, so record(26) reads element 25 of the vector. at() throws
// std::out_of_range for 0 or for a position past the end, which fails the test rather than reading
// foreign memory.
const E::Element_Data_Type& record(int index) { return element_table().at(index - 1); }

// Symbols of the records for which `pred` holds, in table order.
template <typename Pred>
std::vector<std::string> symbols_where(Pred pred) {
  std::vector<std::string> out;
  // The table is fetched once for the whole scan, and the symbols come out in table order, on
  // which the callers' vector comparisons depend.
  for (const E::Element_Data_Type& e : element_table())
    if (pred(e)) out.push_back(e.Symbol);
  return out;
}

// The records from `first` to `last` (inclusive), by symbol.
std::vector<std::string> symbol_run(int first, int last) {
  std::vector<std::string> out;
  // Both ends count: symbol_run(93, 105) gives 13 symbols. A first above last gives an empty list.
  for (int i = first; i <= last; ++i) out.push_back(record(i).Symbol);
  return out;
}

// The first list is taken by value because it is extended and returned; the caller's copy stays as
// it was. Nothing is sorted or merged, so callers must pass the parts in table order.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One expected record. The literals in the test below fill it by position, so the order of these
// fields must not change without them.
struct Row {
  // Position in the table counted from 1, kept apart from z because the two differ at the end of
  // the table: position 106 has Z 5.
  int index;
  const char* symbol;
  const char* name;
  int z;
  float weight, covalent, vdw, volume;
  // Slot k of the states belongs to slot k of the radii; a 0 in the radii beside a state means
  // that no radius is held for it.
  std::array<int, 5> states;
  std::array<float, 5> radii;
  float b, incoherent, absorption;
};

// Floats are compared without tolerance. This works because both sides are 32-bit reals; a stored
// value that differs in its last bit fails.
void expect_row(const Row& r) {
  SCOPED_TRACE(r.symbol);
  const E::Element_Data_Type& e = record(r.index);
  EXPECT_EQ(e.Symbol, r.symbol);
  EXPECT_EQ(e.Name, r.name);
  EXPECT_EQ(e.Z, r.z);
  EXPECT_EQ(e.Atomic_Weight, r.weight);
  EXPECT_EQ(e.Covalent_Radius, r.covalent);
  EXPECT_EQ(e.VdW_Radius, r.vdw);
  EXPECT_EQ(e.Atomic_Volume, r.volume);
  EXPECT_EQ(e.Oxidation_States, r.states);
  EXPECT_EQ(e.Ionic_Radii, r.radii);
  EXPECT_EQ(e.Scattering_Length, r.b);
  EXPECT_EQ(e.Incoherent_Cross_Section, r.incoherent);
  EXPECT_EQ(e.Absorption_Cross_Section, r.absorption);
}

}  // namespace

// Vanadium shows the pairing of slots: states 2, 3, 4, 5 stand beside radii 0, 0.74, 0, 0.59, so
// only 3 and 5 have a radius, and the zeros must stay to keep 0.59 beside 5.
TEST(ElementTable, HoldsTheTellingRowsFieldByField) {
  // The reference rows of the table, as stored (the carbon row pairs its
  // states 2, -4, 4 with the radii 2.6, 0.15, 0 exactly as the table has
  // always held them).
  const Row rows[] = {
      {1, "H", "Hydrogen", 1, 1.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0},
       {2.08f, 0, 0, 0, 0}, -0.3739f, 80.26f, 0.3326f},
      {2, "HE", "Helium", 2, 4.0026f, 0.93f, 1.5f, 31.8f, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
       0.326f, 0, 0.00747f},
      {6, "C", "Carbon", 6, 12.011f, 0.77f, 1.7f, 5.3f, {2, -4, 4, 0, 0}, {2.6f, 0.15f, 0, 0, 0},
       0.6646f, 0.001f, 0.0035f},
      {8, "O", "Oxygen", 8, 15.9994f, 0.73f, 1.5f, 14.0f, {-2, 6, 0, 0, 0}, {1.4f, 0.09f, 0, 0, 0},
       0.5803f, 0, 0.00019f},
      {23, "V", "Vanadium", 23, 50.9414f, 1.32f, 2.43f, 8.3f, {2, 3, 4, 5, 0},
       {0, 0.74f, 0, 0.59f, 0}, -0.0382f, 5.08f, 5.08f},
      {25, "MN", "Manganese", 25, 54.938f, 1.17f, 2.45f, 7.4f, {2, 3, 4, 6, 7},
       {0.8f, 0.72f, 0.53f, 0.46f, 0.46f}, -0.373f, 0.4f, 13.3f},
      {26, "FE", "Iron", 26, 55.847f, 1.17f, 2.44f, 7.1f, {2, 3, 0, 0, 0}, {0.76f, 0.64f, 0, 0, 0},
       0.945f, 0.4f, 2.56f},
      {64, "GD", "Gadolinium", 64, 157.25f, 1.61f, 2.89f, 19.9f, {3, 0, 0, 0, 0},
       {1.02f, 0, 0, 0, 0}, 0.65f, 0, 49700},
      {70, "YB", "Ytterbium", 70, 173.04f, 0, 3.04f, 24.8f, {2, 3, 0, 0, 0},
       {1.13f, 0.94f, 0, 0, 0}, 1.243f, 4, 34.8f},
      {84, "PO", "Polonium", 84, 209, 1.46f, 2.6f, 22.7f, {2, 4, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0,
       0},
      {103, "LR", "Lawrencium", 103, 260, 0, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, 0},
      {104, "KU", "", 104, 261, 0, 0, 0, {4, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, 0},
      {105, "HA", "", 105, 262, 0, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, 0},
      {106, "BS", "Boron-11", 5, 10.81f, 0.82f, 1.93f, 4.6f, {3, 0, 0, 0, 0}, {0.2f, 0, 0, 0, 0},
       0.665f, 1.7f, 767},
      {107, "ZE", "Zero-scatter", 1, 0, 0.82f, 1.93f, 4.6f, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0,
       0},
      {108, "D", "Deuterium", 1, 2.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0},
       {2.08f, 0, 0, 0, 0}, 0.6671f, 0, 0},
  };
  // The checks in expect_row are non-fatal, so one wrong row does not hide the others; its trace
  // names the symbol.
  for (const Row& r : rows) expect_row(r);
}

TEST(ElementTable, ScatteringEntriesFollowBoronAndHydrogen) {
  // These five references are held while later record() calls run the setter again. They stay
  // valid only because a repeated set refills the same storage; a setter that reallocated would
  // leave them dangling.
  const E::Element_Data_Type& boron = record(5);
  const E::Element_Data_Type& b11 = record(106);
  const E::Element_Data_Type& zero = record(107);
  const E::Element_Data_Type& hydrogen = record(1);
  const E::Element_Data_Type& deuterium = record(108);

  // Boron-11: boron's values but its scattering length (0.665 against 0.53).
  EXPECT_EQ(boron.Scattering_Length, 0.53f);
  // Z is 5 here although the record stands at position 106, so a position cannot be taken for an
  // atomic number beyond 105.
  EXPECT_EQ(b11.Z, boron.Z);
  EXPECT_EQ(b11.Atomic_Weight, boron.Atomic_Weight);
  EXPECT_EQ(b11.Covalent_Radius, boron.Covalent_Radius);
  EXPECT_EQ(b11.VdW_Radius, boron.VdW_Radius);
  EXPECT_EQ(b11.Atomic_Volume, boron.Atomic_Volume);
  EXPECT_EQ(b11.Oxidation_States, boron.Oxidation_States);
  EXPECT_EQ(b11.Ionic_Radii, boron.Ionic_Radii);
  EXPECT_EQ(b11.Incoherent_Cross_Section, boron.Incoherent_Cross_Section);
  EXPECT_EQ(b11.Absorption_Cross_Section, boron.Absorption_Cross_Section);
  // Guards the one column in which the two records must differ; a plain copy of boron's record
  // would pass all the comparisons above.
  EXPECT_NE(b11.Scattering_Length, boron.Scattering_Length);

  // Zero-scatter: boron's radii and volume, no weight, no scattering.
  EXPECT_EQ(zero.Covalent_Radius, boron.Covalent_Radius);
  EXPECT_EQ(zero.VdW_Radius, boron.VdW_Radius);
  EXPECT_EQ(zero.Atomic_Volume, boron.Atomic_Volume);
  // The zeros are exact, so this entry adds nothing to a sum weighted by one of these four
  // columns. Its Z is 1, not boron's 5.
  EXPECT_EQ(zero.Atomic_Weight, 0.0f);
  EXPECT_EQ(zero.Scattering_Length, 0.0f);
  EXPECT_EQ(zero.Incoherent_Cross_Section, 0.0f);
  EXPECT_EQ(zero.Absorption_Cross_Section, 0.0f);

  // Deuterium: hydrogen's radii, volume, states and ionic radii.
  EXPECT_EQ(deuterium.Covalent_Radius, hydrogen.Covalent_Radius);
  // The weight is left out of these comparisons on purpose of the data: 2.00797 here against
  // 1.00797 for hydrogen. The scattering columns differ as well.
  EXPECT_EQ(deuterium.VdW_Radius, hydrogen.VdW_Radius);
  EXPECT_EQ(deuterium.Atomic_Volume, hydrogen.Atomic_Volume);
  EXPECT_EQ(deuterium.Oxidation_States, hydrogen.Oxidation_States);
  EXPECT_EQ(deuterium.Ionic_Radii, hydrogen.Ionic_Radii);

  // A scan by Z meets two records besides hydrogen with Z 1.
  EXPECT_EQ(symbols_where([](const E::Element_Data_Type& e) { return e.Z == 1; }),
            (std::vector<std::string>{"H", "ZE", "D"}));
}

TEST(ElementTable, SymbolsAndAtomicNumbersMatchGemmi) {
  // Records 1 to 103 against gemmi's element list (tools/make_element_fixtures.py).
  int rows = 0;
  // Only the first two fields of a fixture line are read; further ones would be ignored.
  for (const std::string& line : element_test_support::Fixture_Rows("gemmi_elements.tsv")) {
    std::istringstream fields(line);
    // A line that gives no number leaves z at 0, and record(0) then throws, so a malformed line
    // cannot pass unnoticed.
    int z = 0;
    std::string symbol;
    fields >> z >> symbol;
    ++rows;
    // The fixture's Z serves as the position, which holds for these records because each stands at
    // its own atomic number.
    EXPECT_EQ(record(z).Symbol, symbol) << "record " << z;
    EXPECT_EQ(record(z).Z, z);
  }
  // Without this count a shortened fixture would pass with fewer comparisons.
  EXPECT_EQ(rows, 103);
}

TEST(ElementTable, RecordsAreOrderedAndUnique) {
  // Fatal, because the loop below reads 108 positions and counts on all of them being there.
  ASSERT_EQ(element_table().size(), 108u);
  std::set<std::string> symbols;
  for (int i = 1; i <= 108; ++i) {
    const E::Element_Data_Type& e = record(i);
    // insert() reports false in second when the symbol is already in the set, so the later of two
    // equal symbols is the one named.
    EXPECT_TRUE(symbols.insert(e.Symbol).second) << e.Symbol;
    EXPECT_LE(e.Symbol.size(), E::Element_Symbol_Length);
    EXPECT_LE(e.Name.size(), E::Element_Name_Length);
    // The last three records carry Z 5, 1 and 1, so the rule that Z equals the position ends at
    // 105.
    if (i <= 105) {
      EXPECT_EQ(e.Z, i);
    }
  }
  EXPECT_EQ(record(106).Symbol, "BS");
  EXPECT_EQ(record(107).Symbol, "ZE");
  EXPECT_EQ(record(108).Symbol, "D");
  // Names that fill all 12 characters.
  std::vector<std::string> full;
  for (const E::Element_Data_Type& e : element_table())
    if (e.Name.size() == E::Element_Name_Length) full.push_back(e.Name);
  // These are positions 59, 91 and 107. A longer name would already have failed the length check
  // in the loop.
  EXPECT_EQ(full, (std::vector<std::string>{"Praseodymium", "Protactinium", "Zero-scatter"}));
}

// Each column is checked twice: by the number of its nonzero values and by the symbols that hold
// zero. A value added or dropped changes both expectations, so they must be updated together.
TEST(ElementTable, ColumnsHoldValuesExactlyOutsideTheirZeroLists) {
  using R = E::Element_Data_Type;
  // A pointer to member selects the column, so one lambda serves every float field.
  const auto zero = [](float R::*field) {
    return symbols_where([field](const R& e) { return e.*field == 0.0f; });
  };
  const auto count = [](float R::*field) {
    return 108 - static_cast<int>(symbols_where([field](const R& e) { return e.*field == 0.0f; })
                                      .size());
  };
  // These runs hold 13, 7, 10 and 9 symbols. They reach up to position 105, so "ZE" and "D" have
  // to be appended after them to keep table order.
  const std::vector<std::string> np_to_ha = symbol_run(93, 105);
  const std::vector<std::string> es_to_ha = symbol_run(99, 105);
  const std::vector<std::string> cm_to_ha = symbol_run(96, 105);
  const std::vector<std::string> bk_to_ha = symbol_run(97, 105);

  EXPECT_EQ(count(&R::Atomic_Weight), 107);
  EXPECT_EQ(zero(&R::Atomic_Weight), (std::vector<std::string>{"ZE"}));

  // 7 single symbols and the 13 from position 93 on make 20 zeros, and 108 - 20 = 88.
  EXPECT_EQ(count(&R::Covalent_Radius), 88);
  EXPECT_EQ(zero(&R::Covalent_Radius),
            joined({"YB", "AT", "RN", "FR", "RA", "AC", "PA"}, np_to_ha));

  EXPECT_EQ(count(&R::VdW_Radius), 101);
  EXPECT_EQ(zero(&R::VdW_Radius), es_to_ha);

  EXPECT_EQ(count(&R::Atomic_Volume), 91);
  EXPECT_EQ(zero(&R::Atomic_Volume),
            joined({"TC", "PM", "AT", "RN", "FR", "AC", "PU"}, cm_to_ha));

  EXPECT_EQ(count(&R::Scattering_Length), 93);
  EXPECT_EQ(zero(&R::Scattering_Length),
            joined(joined({"PO", "AT", "RN", "FR", "AC"}, bk_to_ha), {"ZE"}));

  // 15 single symbols, 10 of the run and the 2 at the end make 27 zeros, and 108 - 27 = 81.
  EXPECT_EQ(count(&R::Incoherent_Cross_Section), 81);
  EXPECT_EQ(zero(&R::Incoherent_Cross_Section),
            joined(joined({"HE", "O", "SB", "XE", "CE", "GD", "IR", "PO", "AT", "RN", "FR", "RA",
                           "AC", "TH", "PU"},
                          cm_to_ha),
                   {"ZE", "D"}));

  EXPECT_EQ(count(&R::Absorption_Cross_Section), 92);
  EXPECT_EQ(zero(&R::Absorption_Cross_Section),
            joined(joined({"PO", "AT", "RN", "FR", "AC"}, bk_to_ha), {"ZE", "D"}));

  // True only when all five slots are 0, so one state in any slot keeps a record off the list.
  const auto no_state = [](const R& e) {
    for (int s : e.Oxidation_States)
      if (s != 0) return false;
    return true;
  };
  const auto no_radius = [](const R& e) {
    for (float r : e.Ionic_Radii)
      if (r != 0) return false;
    return true;
  };
  // "KU" is missing between "LR" and "HA" because it holds state 4.
  EXPECT_EQ(symbols_where(no_state),
            (std::vector<std::string>{"HE", "NE", "AR", "KR", "XE", "RN", "ES", "FM", "MD", "NO",
                                      "LR", "HA", "ZE"}));
  // Longer than the list above: "PO", for instance, has states 2 and 4 but no radius for either.
  EXPECT_EQ(symbols_where(no_radius),
            joined(joined({"HE", "NE", "AR", "KR", "TC", "XE", "RE", "PO", "AT", "RN"}, cm_to_ha),
                   {"ZE"}));

  // Negative values only in the scattering length and the oxidation states.
  EXPECT_EQ(symbols_where([](const R& e) { return e.Scattering_Length < 0; }),
            (std::vector<std::string>{"H", "LI", "TI", "V", "MN"}));
  for (const R& e : element_table()) {
    SCOPED_TRACE(e.Symbol);
    // The scattering length is left out since it may be negative. A NaN would fail too, because it
    // is not greater than or equal to anything.
    for (float v : {e.Atomic_Weight, e.Covalent_Radius, e.VdW_Radius, e.Atomic_Volume,
                    e.Incoherent_Cross_Section, e.Absorption_Cross_Section})
      EXPECT_GE(v, 0.0f);
    for (float r : e.Ionic_Radii) EXPECT_GE(r, 0.0f);
  }
}

TEST(ElementTable, OxidationStatesFillTheirSlotsFirst) {
  // Starting both extremes at 0 is enough, as the table holds states on either side of it.
  int states = 0, without_radius = 0, lowest = 0, highest = 0;
  std::vector<std::string> negative;
  for (const E::Element_Data_Type& e : element_table()) {
    SCOPED_TRACE(e.Symbol);
    bool empty_seen = false, has_negative = false;
    for (std::size_t k = 0; k < 5; ++k) {
      const int s = e.Oxidation_States[k];
      // Zero marks an empty slot, so a state of 0 cannot be told from no state. The radius in such
      // a slot must be 0 as well.
      if (s == 0) {
        empty_seen = true;
        EXPECT_EQ(e.Ionic_Radii[k], 0.0f) << "radius beside an empty slot";
        continue;
      }
      // States 2, 3, 4, 5, 0 pass; 2, 0, 3 would fail at the 3, because the empty slot came first.
      EXPECT_FALSE(empty_seen) << "a state after an empty slot";
      ++states;
      // Vanadium adds 4 to the states and 2 to this count, for its states 2 and 4.
      if (e.Ionic_Radii[k] == 0) ++without_radius;
      lowest = std::min(lowest, s);
      highest = std::max(highest, s);
      has_negative = has_negative || s < 0;
    }
    // Done after the slots, so an element with several negative states is listed once.
    if (has_negative) negative.push_back(e.Symbol);
  }
  EXPECT_EQ(states, 212);
  EXPECT_EQ(without_radius, 81);
  EXPECT_EQ(lowest, -4);
  EXPECT_EQ(highest, 8);
  EXPECT_EQ(negative, (std::vector<std::string>{"H", "C", "N", "O", "F", "SI", "P", "S", "CL",
                                                "AS", "SE", "BR", "SB", "TE", "I", "AT", "D"}));
}

TEST(ElementTable, SettingAgainKeepsTheStorageAndRestoresValues) {
  element_test_support::Expect_Setter_Lifecycle(
      E::Element_Table, 108, E::Set_Element_Table, E::Remove_Element_Table,
      [](const E::Element_Data_Type& a, const E::Element_Data_Type& b) {
        // Plain == suffices for these fields; a NaN in one of them would make a record unequal to
        // its own copy, which is why the magnetic tables compare bits instead.
        return a.Symbol == b.Symbol && a.Name == b.Name && a.Z == b.Z &&
               a.Atomic_Weight == b.Atomic_Weight && a.Covalent_Radius == b.Covalent_Radius &&
               a.VdW_Radius == b.VdW_Radius && a.Atomic_Volume == b.Atomic_Volume &&
               a.Oxidation_States == b.Oxidation_States && a.Ionic_Radii == b.Ionic_Radii &&
               a.Scattering_Length == b.Scattering_Length &&
               a.Incoherent_Cross_Section == b.Incoherent_Cross_Section &&
               a.Absorption_Cross_Section == b.Absorption_Cross_Section;
      });

  // A Z or weight a caller overwrote comes back.
  E::Element_Table[25].Z = 99;
  E::Element_Table[25].Atomic_Weight = 1.0f;
  // Index 25 is position 26, iron. The table is touched directly here, since element_table() would
  // run the setter itself and hide which call restored the values.
  E::Set_Element_Table();
  EXPECT_EQ(E::Element_Table[25].Z, 26);
  EXPECT_EQ(E::Element_Table[25].Atomic_Weight, 55.847f);
}
