// Single items of a CIF file: the cell, names, formula, symmetry,
// wavelength, pressure, temperature, title and Z, each read without the
// structure around it.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

// The first block of lines start..end that holds the name, with the line the
// name stands on; nullptr when none does.
struct Found_Name {
  // Null means the name was not found, and line is then 0. Otherwise it points into the blocks
  // held by the Item_Search that answered, so it must not be used after that search is gone.
  const CIF_Block* block = nullptr;
  int line = 0;
};

// Parses the range once on construction and answers every later lookup from the stored blocks, so
// a function that asks for several names pays for one parse. Line numbers count from 1; a start
// below that is raised.
class Item_Search {
 public:
  Item_Search(Lines lines, int start, int end) {
    std::string error;  // a fault of the grammar: the items found count all the same
    Parse_CIF(lines, std::max(start, 1), end, blocks_, error);
  }

  Found_Name find(std::string_view name) const {
    for (const CIF_Block& block : blocks_) {
      const CIF_Item* item = block.Find_Item(name);
      const CIF_Loop* loop = block.Find_Loop(name);
      if (item && (!loop || item->Line <= loop->Line)) return {&block, item->Line};
      if (loop) return {&block, loop->Line};
    }
    return {};
  }

 private:
  std::vector<CIF_Block> blocks_;
};

// The text of a value as one line: a text field's lines joined by blanks.
std::string one_line(std::string text) {
  // Line breaks become blanks before the trim, so those at either end go too: "\nA title\n" gives
  // "A title".
  std::replace(text.begin(), text.end(), '\n', ' ');
  return std::string(TNVL_Text::trim(text));
}

// The number of the name: true when it is there as one number (with its
// deviation unless plain is asked for).
bool item_number(const Found_Name& f, std::string_view name, bool plain, float& value, float& deviation) {
  if (!f.block) return false;
  const std::optional<CIF_Value> v = Find_CIF_Value(*f.block, name);
  // With plain set, a value such as 1.5418(2) counts as not given, and the caller goes on to its
  // next name or keeps its default.
  if (!v || (plain && v->Text.find('(') != std::string::npos)) return false;
  return Read_CIF_Number(*v, value, deviation);
}

// The first of two items read as one number with its deviation, scaled.
void read_measurement(Lines lines, int& start, int end, std::string_view first_item,
                      std::string_view second_item, float scale, float& value, float& deviation) {
  const Item_Search search(lines, start, end);
  for (std::string_view name : {first_item, second_item}) {
    const Found_Name f = search.find(name);
    float v = 0.0f, d = 0.0f;
    // An item that is present but unreadable does not end the search; the second name is still
    // tried. When both fail, value, deviation and start keep what the caller put there, which is
    // why callers set their defaults first.
    if (!item_number(f, name, false, v, d)) continue;
    value = v * scale;
    deviation = d * scale;
    start = f.line;
    return;
  }
}

// The text of the first of the items that gives one (symbols, names).
std::string first_text(Lines lines, int& start, int end, std::initializer_list<std::string_view> names) {
  const Item_Search search(lines, start, end);
  for (std::string_view name : names) {
    const Found_Name f = search.find(name);
    if (!f.block) continue;
    std::string text = one_line(CIF_Symbol_Text(*f.block, name));
    // A name whose text is blank counts as absent, so the order of the names is an order of
    // preference. start moves only when a text is returned.
    if (text.empty()) continue;
    start = f.line;
    return text;
  }
  return {};
}

}  // namespace

void Read_CIF_Cell(Lines lines, int& start, int end, std::array<float, 6>& cell,
                   std::array<float, 6>* cell_std) {
  constexpr std::array<std::string_view, 6> items = {"_cell_length_a",    "_cell_length_b",
                                                     "_cell_length_c",    "_cell_angle_alpha",
                                                     "_cell_angle_beta",  "_cell_angle_gamma"};
  // Parameters that cannot be read keep these values, with a deviation of 0.
  cell = {1.0f, 1.0f, 1.0f, 90.0f, 90.0f, 90.0f};
  std::array<float, 6> deviations{};
  const Item_Search search(lines, start, end);
  const int entry = start;
  for (int i = 0; i < 6; ++i) {
    const Found_Name f = search.find(items[i]);
    float v = 0.0f, d = 0.0f;
    // Put back on each turn, so the value left at the end depends on the last item alone: the line
    // of _cell_angle_gamma when that is read, else the start passed in, even if the other five
    // were read.
    start = entry;
    if (!item_number(f, items[i], false, v, d)) continue;
    cell[i] = v;
    deviations[i] = d;
    start = f.line;
  }
  if (cell_std) *cell_std = deviations;
}

void Read_CIF_Chemical_Name(Lines lines, int& start, int end, std::string& name) {
  name = first_text(lines, start, end, {"_chemical_name_common", "_chemical_name_systematic"});
}

void Read_CIF_Formula_Sum(Lines lines, int& start, int end, int& count,
                          std::span<std::string> symbols, std::span<float> amounts) {
  namespace ST = TNVL_String_Tools;
  count = 0;
  std::fill(symbols.begin(), symbols.end(), std::string());
  std::fill(amounts.begin(), amounts.end(), 0.0f);
  const std::string text = first_text(lines, start, end, {"_chemical_formula_sum"});
  // An empty amounts span means the caller wants symbols only, and then only symbols sets the
  // limit. With 10 symbols and 8 amounts, 8 words are read and the rest are dropped.
  const std::size_t room = amounts.empty() ? symbols.size() : std::min(symbols.size(), amounts.size());

  // One number and nothing else.
  auto number = [](std::string_view t, float& v) {
    std::array<float, 1> r{};
    std::array<int, 1> n{};
    int c = 0;
    ST::GETNUM(t, r, n, c);
    const bool ok = c == 1 && !ST::String_Tools_Error_Flag;
    // The number reader reports through a shared flag; clearing it keeps a failed trial on one
    // word from showing as an error to later code.
    ST::Reset_String_Tools_Error();
    v = r[0];
    return ok;
  };
  std::string_view rest = text;
  while (static_cast<std::size_t>(count) < room) {
    rest = TNVL_Text::trim(rest);
    if (rest.empty()) break;
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank);
    std::string symbol;
    float amount = 1.0f;
    float v = 0.0f;
    // The second character decides the length of the symbol: "C12" gives C and 12, "Ca2" gives Ca
    // and 2.
    const bool letter_second = word.size() >= 2 && ((word[1] >= 'A' && word[1] <= 'Z') ||
                                                    (word[1] >= 'a' && word[1] <= 'z'));
    if (word.size() == 1) {
      symbol = std::string(word);
    } else if (!letter_second && number(word.substr(1), v)) {
      symbol = std::string(word.substr(0, 1));
      amount = v;
    } else {
      // Also reached by a word like "C?", whose tail is no number: its first two characters become
      // the symbol and the amount stays 1, as for a bare "Ca".
      symbol = std::string(word.substr(0, 2));
      if (word.size() > 2 && number(word.substr(2), v)) amount = v;
    }
    symbols[count] = symbol;
    if (!amounts.empty()) amounts[count] = amount;
    ++count;
  }
}

void Read_CIF_Hall_Symbol(Lines lines, int& start, int end, std::string& symbol) {
  symbol = first_text(lines, start, end, {"_symmetry_space_group_name_Hall", "_space_group_name_Hall"});
}

void Read_CIF_HM_Symbol(Lines lines, int& start, int end, std::string& symbol) {
  symbol = Normalise_HM_Symbol(first_text(
      lines, start, end,
      {"_symmetry_space_group_name_H-M", "_cod_original_sg_symbol_H-M", "_space_group_name_H-M_alt"}));
}

void Read_CIF_Wavelength(Lines lines, int& start, int end, float& lambda) {
  lambda = 0.71073f;
  const Item_Search search(lines, start, end);
  // The item of the older dictionaries, then its name in the newer ones.
  for (std::string_view name : {"_diffrn_radiation_wavelength", "_diffrn_radiation_wavelength.value"}) {
    const Found_Name f = search.find(name);
    float v = 0.0f, d = 0.0f;
    // Only a number without a deviation is taken here, so a bracketed one under the first name
    // passes the search to the second.
    if (!item_number(f, name, true, v, d)) continue;
    lambda = v;
    start = f.line;
    return;
  }
}

void Read_CIF_Pressure(Lines lines, int& start, int end, float& pressure, float& pressure_std) {
  pressure = 0.0f;
  // Both defaults are already in gigapascals and stay unscaled when neither item is read. A value
  // of 250000 in the file comes back as 0.25, its deviation scaled alike.
  pressure_std = 1.0e-5f;
  // Kilopascals in the file, gigapascals returned.
  read_measurement(lines, start, end, "_diffrn_ambient_pressure", "_cell_measurement_pressure", 1.0e-6f,
                   pressure, pressure_std);
}

void Read_CIF_Temperature(Lines lines, int& start, int end, float& temperature,
                          float& temperature_std) {
  temperature = 298.0f;
  temperature_std = 1.0f;
  read_measurement(lines, start, end, "_diffrn_ambient_temperature", "_cell_measurement_temperature",
                   1.0f, temperature, temperature_std);
}

void Read_CIF_Symmetry_Operators(Lines lines, int& start, int end, int& count,
                                 std::span<std::string> operators) {
  count = 0;
  std::fill(operators.begin(), operators.end(), std::string());
  const Item_Search search(lines, start, end);
  for (std::string_view name : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"}) {
    const Found_Name f = search.find(name);
    if (!f.block) continue;
    std::vector<CIF_Value> values;
    int column = 0;
    const CIF_Item* item = f.block->Find_Item(name);
    const CIF_Loop* loop = f.block->Find_Loop(name, &column);
    // The same choice as in Item_Search::find, so the values come from the entry whose line was
    // found. In the other branch loop cannot be null, because the name was found and no item came
    // before it.
    if (item && (!loop || item->Line <= loop->Line)) {
      if (item->Has_Value) values.push_back(item->Value);
    } else {
      for (int r = 0; r < loop->Num_Rows(); ++r) values.push_back(loop->Value(r, column));
    }
    int last_line = f.line;
    for (const CIF_Value& v : values) {
      if (v.Is_Unknown()) continue;
      // Operators beyond the room of the span are dropped without a message; unknown values take
      // up no place.
      if (static_cast<std::size_t>(count) >= operators.size()) break;
      operators[count++] = std::string(TNVL_Text::trim(v.Text));
      last_line = v.Line;
    }
    // A name that lists only unknown values falls through to the next name.
    if (count == 0) continue;
    start = last_line + 1;
    return;
  }
}

void Read_CIF_Title(Lines lines, int& start, int end, std::string& title) {
  title = first_text(lines, start, end, {"_publ_section_title"});
}

void Read_CIF_Z(Lines lines, int& start, int end, int& z) {
  z = 0;
  const Item_Search search(lines, start, end);
  const Found_Name f = search.find("_cell_formula_units_Z");
  float v = 0.0f, d = 0.0f;
  if (!item_number(f, "_cell_formula_units_Z", true, v, d)) return;
  // Clamped first because converting a float outside the range of int is undefined; 4.7 becomes 4.
  // When the item is missing or carries a deviation, z stays 0 and start is unchanged.
  z = static_cast<int>(std::clamp(v, -2.0e9f, 2.0e9f));  // the integer part
  start = f.line;
}

}  // namespace TNVL_IO_Formats
