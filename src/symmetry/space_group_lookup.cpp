// Lookups of the space-group tables: generator texts by number or symbol, the
// Laue class of a group number, and settings and Wyckoff rows by number or
// symbol, through the indexes that the tables' generator writes. Symbols are matched whole, never by their first characters: case is
// ignored, leading and trailing blanks dropped, and inner runs of blanks read
// as one ("C 2 2 2" is group 21, not the "C 2 2 21" of group 20).
#include <algorithm>
#include <array>
#include <string>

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

// The first row of a key in a sorted index of the generator; 0 when none.
template <std::size_t N>
int find_key(const char* text, const std::array<Data::Symbol_Key, N>& index, std::string_view key) {
  const auto it = std::lower_bound(index.begin(), index.end(), key, [&](const Data::Symbol_Key& k, std::string_view s) {
    return Data::Text_Of(text, k.symbol) < s;
  });
  return it != index.end() && Data::Text_Of(text, it->symbol) == key ? it->row : 0;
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
  return find_key(Data::HM_Symbol_Text, Data::HM_Symbol_Keys, Normalised_Symbol(symbol));
}

int Find_Setting_By_Hall_Symbol(std::string_view symbol) {
  return find_key(Data::Hall_Symbol_Text, Data::Hall_Symbol_Keys, Normalised_Symbol(symbol));
}

int Find_Setting_By_Compact_HM_Symbol(std::string_view compact) {
  return find_key(Data::Compact_HM_Symbol_Text, Data::Compact_HM_Symbol_Keys, compact);
}

int Find_Wyckoff_Entry(std::string_view symbol) {
  const std::string wanted = Normalised_Symbol(symbol);
  if (wanted.empty()) return 0;
  for (std::size_t i = 0; i < Data::Wyckoff_Rows.size(); ++i)
    if (Data::Text_Of(Data::Wyckoff_Text, Data::Wyckoff_Rows[i].hm_symbol) == wanted)
      return static_cast<int>(i) + 1;
  return 0;
}

int Find_Wyckoff_Entry_Of_Setting(int row) {
  if (row < 1 || row > Setting_Table_Rows) return 0;
  // A setting is its operator set, which its Hall symbol names: every row with
  // the same Hall symbol (full and short monoclinic symbols, symbols with and
  // without the cubic bar, repeated rows) shares the Wyckoff row of any of
  // them. The generator of the tables writes that row for every setting.
  return Data::Wyckoff_Row_Of_Setting[static_cast<std::size_t>(row - 1)];
}

}  // namespace TNVL_Space_Group_Tables
