// Tests of the lookups of the element table by chemical symbol and by atom
// label: the three ways of forming a key, the defaults, and the lazy setting
// of the table.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>
#include <string>

#include "tables/element_tables.h"
#include "text/string_tools.h"

namespace E = TNVL_Element_Tables;

namespace {

struct Symbol_Case {
  const char* label;
  const char* symbol;
  int z;
};

// Labels as the charge assignment passes them, with the chemical symbol and
// atomic number they give.
constexpr Symbol_Case Symbol_Cases[] = {
    {"Fe1", "Fe", 26},
    {"  o12", "O", 8},  // left-adjusted, the digit blanked, upper-cased
    {"Ca2+", "Ca", 20},
    {"C-1", "C", 6},
    {"D1", "D", 1},     // the deuterium record
    {"Ho1", "Ho", 67},  // never hydrogen
    {"K", "K", 19},     // one character
    {"FE", "Fe", 26},
    {"fe", "Fe", 26},
    {"Si.5", "Si", 14},
    {"BS", "Bs", 5},
    {"Ow1", "**", 0},  // "W" stays and "OW" is no symbol
    {"O_1", "**", 0},  // so does "_"
    {"", "**", 0},
    {"    ", "**", 0},
    {"1Fe", "**", 0},  // the first character is never blanked
    {"Xx", "**", 0},
};

struct Value_Case {
  const char* what;
  std::function<void(const char*, float&)> lookup;
  const char* symbol;
  float value;
};

const Value_Case Value_Cases[] = {
    {"weight", E::Get_Atomic_Weight, "o ", 15.9994f},
    {"weight", E::Get_Atomic_Weight, "O", 15.9994f},
    {"weight", E::Get_Atomic_Weight, "fe", 55.847f},
    {"weight", E::Get_Atomic_Weight, "FEXX", 55.847f},  // only two characters count
    {"weight", E::Get_Atomic_Weight, "D ", 2.00797f},
    {"weight", E::Get_Atomic_Weight, "ZE", 0.0f},  // found, weight 0
    {"weight", E::Get_Atomic_Weight, "O-", 0.0f},  // the minus stays: no record
    {"weight", E::Get_Atomic_Weight, "XX", 0.0f},
    {"volume", E::Get_Atomic_Volume, "fe", 7.1f},
    {"volume", E::Get_Atomic_Volume, "O1", 0.0f},
    {"volume", E::Get_Atomic_Volume, "TC", 0.0f},
    {"covalent", E::Get_Covalent_Radius, "XX", 1.4f},  // not found: the default
    {"covalent", E::Get_Covalent_Radius, "YB", 0.0f},  // found without a value
    {"covalent", E::Get_Covalent_Radius, "O-", 0.73f},
    {"covalent", E::Get_Covalent_Radius, "o_", 0.73f},
    {"covalent", E::Get_Covalent_Radius, "O\xC3", 0.73f},  // a byte above 127
    {"covalent", E::Get_Covalent_Radius, "V", 1.32f},
    {"covalent", E::Get_Covalent_Radius, "", 1.4f},
    {"length", E::Get_Neutron_Scattering_Length, "H1", -0.3739f},
    {"length", E::Get_Neutron_Scattering_Length, "MN", -0.373f},
    {"length", E::Get_Neutron_Scattering_Length, "D+", 0.6671f},
    {"length", E::Get_Neutron_Scattering_Length, "XX", 0.0f},
    {"incoherent", E::Get_Incoherent_Cross_Section, "h", 80.26f},
    {"incoherent", E::Get_Incoherent_Cross_Section, "GD", 0.0f},
    {"absorption", E::Get_Absorption_Cross_Section, "gd3+", 49700.0f},
    {"absorption", E::Get_Absorption_Cross_Section, "B", 767.0f},
    {"absorption", E::Get_Absorption_Cross_Section, "?", 0.0f},
};

struct Ionic_Case {
  const char* symbol;
  int valence;
  float radius;
};

constexpr Ionic_Case Ionic_Cases[] = {
    {"FE", 3, 0.64f},  {"FE", 4, 0.0f},   // no such state
    {"V ", 2, 0.0f},                      // state present, radius not tabulated
    {"V ", 5, 0.59f},  {"MN", 7, 0.46f},  {"Mn2+", 2, 0.8f},
    {"C ", 2, 2.6f},   {"C ", -4, 0.15f}, {"C ", 4, 0.0f},  // the carbon row as stored
    {"O-2", -2, 1.4f}, {"H", -1, 2.08f},
    {"FE", 0, 0.0f},   {"MN", 0, 0.0f},   {"XX", 0, 0.0f},  {"ZE", 0, 0.0f},
    {"XX", 3, 0.0f},
};

void run_all_cases() {
  for (const Symbol_Case& c : Symbol_Cases) {
    SCOPED_TRACE(std::string("label '") + c.label + "'");
    std::string symbol = "untouched";
    int z = -1;
    E::Get_Chem_Symbol(c.label, symbol, &z);
    EXPECT_EQ(symbol, c.symbol);
    EXPECT_EQ(z, c.z);
  }
  for (const Value_Case& c : Value_Cases) {
    SCOPED_TRACE(std::string(c.what) + " of '" + c.symbol + "'");
    float value = -99.0f;
    c.lookup(c.symbol, value);
    EXPECT_EQ(value, c.value);
  }
  for (const Ionic_Case& c : Ionic_Cases) {
    SCOPED_TRACE(std::string(c.symbol) + " at " + std::to_string(c.valence));
    float radius = -99.0f;
    E::Get_Ionic_Radius(c.symbol, c.valence, radius);
    EXPECT_EQ(radius, c.radius);
  }
}

}  // namespace

TEST(ElementLookups, GiveTheTabulatedValueOrTheDefault) {
  E::Set_Element_Table();
  run_all_cases();
}

TEST(ElementLookups, SetAnUnallocatedTableFirst) {
  E::Remove_Element_Table();
  float weight = 0;
  E::Get_Atomic_Weight("fe", weight);
  EXPECT_EQ(E::Element_Table.size(), 108u);
  EXPECT_EQ(weight, 55.847f);

  // Every lookup on an unallocated table sets it and gives the same results.
  const std::function<void()> lookups[] = {
      [] { std::string s; E::Get_Chem_Symbol("Fe1", s); },
      [] { float v; E::Get_Atomic_Volume("fe", v); },
      [] { float v; E::Get_Covalent_Radius("fe", v); },
      [] { float v; E::Get_Neutron_Scattering_Length("fe", v); },
      [] { float v; E::Get_Incoherent_Cross_Section("fe", v); },
      [] { float v; E::Get_Absorption_Cross_Section("fe", v); },
      [] { float v; E::Get_Ionic_Radius("fe", 3, v); },
  };
  for (const auto& lookup : lookups) {
    E::Remove_Element_Table();
    lookup();
    EXPECT_EQ(E::Element_Table.size(), 108u);
  }
  E::Remove_Element_Table();
  run_all_cases();
}

TEST(ElementLookups, LookUpTheTableAsACallerLeftIt) {
  // A set table is searched as it stands; the next Set_Element_Table restores it.
  E::Set_Element_Table();
  E::Element_Table[25].Atomic_Weight = 1.0f;
  float weight = 0;
  E::Get_Atomic_Weight("FE", weight);
  EXPECT_EQ(weight, 1.0f);
  E::Set_Element_Table();
  E::Get_Atomic_Weight("FE", weight);
  EXPECT_EQ(weight, 55.847f);
}

TEST(ChemSymbol, AcceptsTheFieldThatReceivesIt) {
  // The charge assignment normalises each atom's symbol in place.
  std::string field = "Fe1";
  int z = 0;
  E::Get_Chem_Symbol(field, field, &z);
  EXPECT_EQ(field, "Fe");
  EXPECT_EQ(z, 26);

  field = "  o12";
  E::Get_Chem_Symbol(field, field);
  EXPECT_EQ(field, "O");
  E::Get_Chem_Symbol(field, field, &z);  // a normalised symbol finds itself again
  EXPECT_EQ(field, "O");
  EXPECT_EQ(z, 8);

  field = "O_1";
  E::Get_Chem_Symbol(field, field, &z);
  EXPECT_EQ(field, "**");
  EXPECT_EQ(z, 0);
}

TEST(ChemSymbol, AnyLabelGivesASymbolOfTheTableOrTheMarker) {
  // Labels as files hold them, short and odd ones included.
  const std::string alphabet = " +-._,/*0123456789aAeEfFhHoOdD\xC3\t";
  std::mt19937 gen(12);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 8);
  E::Set_Element_Table();
  for (int n = 0; n < 5000; ++n) {
    std::string label;
    for (std::size_t k = length(gen); k > 0; --k) label += alphabet[pick(gen)];
    std::string symbol;
    int z = -1;
    E::Get_Chem_Symbol(label, symbol, &z);
    if (symbol == "**") {
      EXPECT_EQ(z, 0) << label;
      continue;
    }
    // Found: the symbol, upper-cased, is a record's own, with its Z.
    ASSERT_TRUE(symbol.size() == 1 || symbol.size() == 2) << label;
    EXPECT_TRUE(symbol.size() == 1 || std::islower(static_cast<unsigned char>(symbol[1])));
    bool found = false;
    for (const E::Element_Data_Type& e : E::Element_Table)
      found = found || (e.Symbol == TNVL_String_Tools::To_Upper_Case(symbol) && e.Z == z);
    EXPECT_TRUE(found) << "'" << label << "' gave " << symbol << " " << z;
  }
}
