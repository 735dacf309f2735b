// Lookups of the space-group tables: generator texts by number or symbol, the
// Laue class of a group number, and settings and Wyckoff rows by number or
// symbol. Symbols are matched whole, never by their first characters: case is
// ignored, leading and trailing blanks dropped, and inner runs of blanks read
// as one ("C 2 2 2" is group 21, not the "C 2 2 21" of group 20).
#include <array>
#include <string>
#include <unordered_map>

#include "symmetry/space_group_table_data.h"
#include "symmetry/space_group_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Space_Group_Tables {

namespace {

// Laue-class position of each group's standard setting: (last group, position).
// Groups 149 to 167 are told apart by laue_index.
constexpr std::array<std::array<int, 2>, 9> Laue_Ranges = {{
    {2, 1}, {15, 2}, {74, 3}, {88, 4}, {142, 5}, {148, 8}, {176, 11}, {194, 12}, {206, 13}}};

int laue_index(int number) {
  if (number >= 149 && number <= 167) {
    // Trigonal groups with two-fold axes: -31m when the symbol's second place is 1.
    constexpr std::array<int, 7> class_31m = {149, 151, 153, 157, 159, 162, 163};
    for (int n : class_31m)
      if (n == number) return 10;
    return 9;
  }
  for (const auto& range : Laue_Ranges)
    if (number <= range[0]) return range[1];
  return 14;
}

// Columns 12-120 of a generator entry cut to `length`, trailing blanks dropped.
std::string generator_part(std::string_view entry, std::size_t length) {
  std::string_view part = entry.substr(11);  // the blank after the colon, then the generators
  return std::string(TNVL_Text::trim_right(part.substr(0, length)));
}

constexpr std::string_view Generators_Error = " Error in the symbol or number of the space group";

}  // namespace

void Get_Generators_Text(std::string_view symbol, std::string& text, std::size_t length) {
  Space_Group_Tables_Error_Flag = false;
  if (!Generator_Table_Set) Set_Generator_Table();

  int number = 0;
  if (TNVL_Format::Read_List(symbol, number)) {
    if (number >= 1 && number <= Generator_Table_Entries) {
      text = generator_part(Generator_Table[number - 1], length);
      return;
    }
    text = generator_part(Generator_Table[0], length);
  } else {
    const std::string wanted = Normalised_Symbol(symbol);
    if (!wanted.empty()) {
      for (const std::string& entry : Generator_Table) {
        if (Normalised_Symbol(std::string_view(entry).substr(0, 10)) == wanted) {
          text = generator_part(entry, length);
          return;
        }
      }
    }
  }
  Space_Group_Tables_Error_Flag = true;
  Space_Group_Tables_Error_Message = Generators_Error;
}

std::string Get_Laue_Symbol_By_Number(int number) {
  const int k = number >= 1 && number <= 230 ? laue_index(number) : 1;
  return std::string(Laue_Class_Symbols[k - 1]);
}

int Find_Setting_By_Number(int number) {
  for (std::size_t i = 0; i < Data::Setting_Rows.size(); ++i)
    if (Data::Setting_Rows[i].number == number) return static_cast<int>(i) + 1;
  return 0;
}

namespace {

// The first row of each normalised HM and Hall symbol of the setting table,
// built once: the construction looks symbols up on every call.
struct Setting_Symbol_Index {
  std::unordered_map<std::string, int> hm, hall;
};

const Setting_Symbol_Index& setting_symbol_index() {
  static const Setting_Symbol_Index index = [] {
    Setting_Symbol_Index out;
    for (std::size_t i = 0; i < Data::Setting_Rows.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      out.hm.emplace(Normalised_Symbol(Data::Setting_Rows[i].hm_symbol), row);
      out.hall.emplace(Normalised_Symbol(Data::Setting_Rows[i].hall_symbol), row);
    }
    return out;
  }();
  return index;
}

int find_in(const std::unordered_map<std::string, int>& index, std::string_view symbol) {
  const auto it = index.find(Normalised_Symbol(symbol));
  return it == index.end() ? 0 : it->second;
}

}  // namespace

std::string Normalised_Symbol(std::string_view text) {
  const std::string upper = TNVL_String_Tools::To_Upper_Case(TNVL_Text::trim(text));
  std::string out;
  out.reserve(upper.size());
  for (char c : upper) {
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ' && out.back() != ':') out += ' ';
    } else {
      if (c == ':' && !out.empty() && out.back() == ' ') out.pop_back();
      out += c;
    }
  }
  return out;
}

int Find_Setting_By_HM_Symbol(std::string_view symbol) {
  return find_in(setting_symbol_index().hm, symbol);
}

int Find_Setting_By_Hall_Symbol(std::string_view symbol) {
  return find_in(setting_symbol_index().hall, symbol);
}

int Find_Wyckoff_Entry(std::string_view symbol) {
  const std::string wanted = Normalised_Symbol(symbol);
  if (wanted.empty()) return 0;
  for (std::size_t i = 0; i < Data::Wyckoff_Rows.size(); ++i)
    if (Data::Wyckoff_Rows[i].hm_symbol == wanted) return static_cast<int>(i) + 1;
  return 0;
}

int Find_Wyckoff_Entry_Of_Setting(int row) {
  if (row < 1 || row > Setting_Table_Rows) return 0;
  // A setting is its operator set, which its Hall symbol names: every row with
  // the same Hall symbol (full and short monoclinic symbols, symbols with and
  // without the cubic bar, repeated rows) shares the Wyckoff row of any of them.
  static const std::array<int, Setting_Table_Rows> wyckoff_of_row = [] {
    std::array<int, Setting_Table_Rows> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = Find_Wyckoff_Entry(Data::Setting_Rows[i].hm_symbol);
      for (std::size_t j = 0; j < out.size() && out[i] == 0; ++j)
        if (Data::Setting_Rows[j].hall_symbol == Data::Setting_Rows[i].hall_symbol)
          out[i] = Find_Wyckoff_Entry(Data::Setting_Rows[j].hm_symbol);
    }
    return out;
  }();
  return wyckoff_of_row[row - 1];
}

}  // namespace TNVL_Space_Group_Tables
