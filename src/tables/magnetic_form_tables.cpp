// The magnetic form-factor tables: setter, remover, and the code of an ion
// label under which a reader looks the ion up in table 1.
#include <string>
#include <string_view>

#include "tables/element_table_data.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Element_Tables {

namespace {

void fill_entry(Magnetic_Form_Type& e, const Data::Magnetic_Row& r) {
  e.Code = r.code;
  e.Coeff = r.coeff;
}

// A charge read list-directed from the text; the default when the text holds
// no integer (blanks, a letter, a null value).
int read_charge(std::string_view text, int fallback) {
  int charge = fallback;
  if (!TNVL_Format::Read_List(text, charge)) charge = fallback;
  return charge;
}

// The rare earths that take a J-code: any of these pieces anywhere in the label.
constexpr std::string_view Rare_Earths[] = {"ce", "pr", "nd", "sm", "eu", "gd",
                                            "tb", "dy", "ho", "er", "tm", "yb"};

}  // namespace

void Set_Magnetic_Form_Tables() {
  Data::fill_table(Magnetic_Form_Table_1, Data::Magnetic_Rows_1, fill_entry);
  Data::fill_table(Magnetic_Form_Table_2, Data::Magnetic_Rows_2, fill_entry);
  Data::fill_table(Magnetic_Form_Table_3, Data::Magnetic_Rows_3, fill_entry);
  Data::fill_table(Magnetic_Form_Table_4, Data::Magnetic_Rows_4, fill_entry);
}

void Remove_Magnetic_Form_Tables() {
  for (std::vector<Magnetic_Form_Type>& table : Magnetic_Form_Tables) Data::free_table(table);
}

std::string Get_Magnetic_Form_Code(std::string_view label) {
  constexpr std::size_t width = 6;
  std::string w = TNVL_Text::fit(TNVL_String_Tools::To_Lower_Case(label.substr(0, width)), width);

  bool rare_earth = false;
  for (std::string_view piece : Rare_Earths) rare_earth = rare_earth || w.find(piece) != w.npos;

  std::string code;
  if (rare_earth) {
    // The charge stands before a "+" in characters 3 to 6.
    std::string rest = TNVL_Text::fit(std::string_view(w).substr(2), width);
    int charge = 3;
    if (std::size_t plus = rest.find('+'); plus != rest.npos) {
      rest[plus] = ' ';
      charge = read_charge(rest, 3);
    }
    code = "J" + w.substr(0, 2) + TNVL_Format::I(charge, 1);
  } else {
    // The charge is the one character before the first "+"; both are
    // blanked. A "+" in the first place has nothing before it to read.
    int charge = 2;
    if (std::size_t plus = w.find('+'); plus != w.npos) {
      w[plus] = ' ';
      charge = 3;
      if (plus > 0) {
        charge = read_charge(std::string_view(w).substr(plus - 1, 1), 3);
        w[plus - 1] = ' ';
      }
    }
    code = "M" + std::string(TNVL_Text::trim_right(w)) + TNVL_Format::I(charge, 1);
  }
  return std::string(
      TNVL_Text::trim_right(TNVL_String_Tools::To_Upper_Case(TNVL_Text::cut(code, width))));
}

}  // namespace TNVL_Element_Tables
