// Compile-time images of the space-group tables, from which the setters fill
// the module's tables and over which the lookups search. Internal to the
// space-group tables; other modules read the tables of space_group_tables.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace TNVL_Space_Group_Tables::Data {

// The texts of a table are run together into one character array of the
// table; a field is its start and length there. The tables are integers
// only, so that they need no relocation when the program is loaded.
struct Text_Ref {
  std::uint16_t start;
  std::uint16_t length;
};

constexpr std::string_view Text_Of(const char* text, Text_Ref field) {
  return std::string_view(text + field.start, field.length);
}

struct Setting_Row {  // texts in Setting_Text
  int number;
  Text_Ref hm_symbol;
  Text_Ref hall_symbol;
  int laue_number;
  int point_group_number;
  std::array<int, 6> asym_unit;  // 24ths: x, y, z minima, x, y, z maxima
  Text_Ref setting_code;
};

// One text per group, in Generator_Text: columns 1-10 the symbol, ":", a
// blank, the generators.
using Generator_Entry = Text_Ref;

struct Transform_Row {
  std::string_view schoenflies;
  std::string_view ml, ko, bc, za;
};

struct Wyckoff_Row {  // texts in Wyckoff_Text
  Text_Ref hm_symbol;
  int num_positions;
  Text_Ref positions;  // the representatives in letter order, one blank between them
};

// A symbol of a lookup index, in the index's text, and the first setting row
// (1..612) that carries it.
struct Symbol_Key {
  Text_Ref symbol;
  std::uint16_t row;
};

extern const char Setting_Text[];
extern const char Generator_Text[];
extern const char Wyckoff_Text[];
extern const std::array<Setting_Row, 612> Setting_Rows;
extern const std::array<Generator_Entry, 230> Generator_Entries;
extern const std::array<Transform_Row, 230> Transform_Rows;
extern const std::array<Wyckoff_Row, 273> Wyckoff_Rows;

// Lookup indexes, written by the tables' generator: the HM and Hall symbols of
// the setting rows and the HM symbols without their blanks, sorted by symbol
// (each with its first row), and the Wyckoff row (1..273, 0 for none) of each
// setting row.
extern const char HM_Symbol_Text[];
extern const std::array<Symbol_Key, 611> HM_Symbol_Keys;
extern const char Hall_Symbol_Text[];
extern const std::array<Symbol_Key, 553> Hall_Symbol_Keys;
extern const char Compact_HM_Symbol_Text[];
extern const std::array<Symbol_Key, 611> Compact_HM_Symbol_Keys;
extern const std::array<int, 612> Wyckoff_Row_Of_Setting;

}  // namespace TNVL_Space_Group_Tables::Data
