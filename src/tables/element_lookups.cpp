// Lookups of the element table by chemical symbol and by atom label.
//
// A key is two characters, compared with the record's symbol blank-padded to
// two characters: "C " never matches "CA", nor "CA" "C ". The three ways of
// forming a key differ only in what they do with the second character.
#include <string>
#include <string_view>

#include "tables/element_tables.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Element_Tables {

namespace {

using TNVL_String_Tools::To_Lower_Case;
using TNVL_String_Tools::To_Upper_Case;

// The first two characters of the text, blank-padded, upper-cased; the
// second is kept as it is.
std::string key_as_given(std::string_view symbol) {
  return To_Upper_Case(TNVL_Text::fit(symbol, 2));
}

// The same with the second character blanked unless it is a letter A to Z
// (digits, signs, points, underscores and bytes above 127 alike).
std::string key_of_letters(std::string_view symbol) {
  std::string key = key_as_given(symbol);
  if (key[1] < 'A' || key[1] > 'Z') key[1] = ' ';
  return key;
}

// The symbol blank-padded (or cut) to two characters equals the key.
bool symbol_equals(const std::string& symbol, const std::string& key) {
  if (key.size() != 2) return false;
  for (std::size_t i = 0; i < 2; ++i)
    if ((i < symbol.size() ? symbol[i] : ' ') != key[i]) return false;
  return true;
}

// The first record whose symbol equals the key, after setting the table when
// it is unallocated; null when none does.
const Element_Data_Type* find_record(const std::string& key) {
  if (Element_Table.empty()) Set_Element_Table();
  for (const Element_Data_Type& record : Element_Table)
    if (symbol_equals(record.Symbol, key)) return &record;
  return nullptr;
}

// A field of the record found by the key, or the default.
template <typename Field>
void look_up(const std::string& key, Field field, float fallback, float& value) {
  value = fallback;
  if (const Element_Data_Type* record = find_record(key)) value = record->*field;
}

}  // namespace

void Get_Atomic_Weight(std::string_view symbol, float& weight) {
  look_up(key_as_given(symbol), &Element_Data_Type::Atomic_Weight, 0.0f, weight);
}

void Get_Atomic_Volume(std::string_view symbol, float& volume) {
  look_up(key_as_given(symbol), &Element_Data_Type::Atomic_Volume, 0.0f, volume);
}

void Get_Covalent_Radius(std::string_view symbol, float& radius) {
  look_up(key_of_letters(symbol), &Element_Data_Type::Covalent_Radius, 1.4f, radius);
}

void Get_Neutron_Scattering_Length(std::string_view symbol, float& length) {
  look_up(key_of_letters(symbol), &Element_Data_Type::Scattering_Length, 0.0f, length);
}

void Get_Incoherent_Cross_Section(std::string_view symbol, float& cross_section) {
  look_up(key_of_letters(symbol), &Element_Data_Type::Incoherent_Cross_Section, 0.0f,
          cross_section);
}

void Get_Absorption_Cross_Section(std::string_view symbol, float& cross_section) {
  look_up(key_of_letters(symbol), &Element_Data_Type::Absorption_Cross_Section, 0.0f,
          cross_section);
}

void Get_Ionic_Radius(std::string_view symbol, int valence, float& radius) {
  radius = 0.0f;
  const Element_Data_Type* record = find_record(key_of_letters(symbol));
  if (record == nullptr) return;
  for (std::size_t slot = 0; slot < record->Oxidation_States.size(); ++slot) {
    if (record->Oxidation_States[slot] == valence) {
      radius = record->Ionic_Radii[slot];
      return;
    }
  }
}

void Get_Chem_Symbol(std::string_view label, std::string& symbol, int* atomic_number) {
  // The key is formed before any output is written: the label may view the
  // text that receives the symbol.
  std::string key = TNVL_Text::fit(TNVL_Text::adjust_left(label), 2);
  static constexpr std::string_view blanked = "1234567890+-.";
  if (blanked.find(key[1]) != std::string_view::npos) key[1] = ' ';
  key = To_Upper_Case(key);

  const Element_Data_Type* record = find_record(key);
  symbol = "**";
  if (atomic_number != nullptr) *atomic_number = 0;
  if (record == nullptr) return;
  key[1] = To_Lower_Case(key.substr(1))[0];
  symbol = TNVL_Text::trim_right(key);
  if (atomic_number != nullptr) *atomic_number = record->Z;
}

}  // namespace TNVL_Element_Tables
