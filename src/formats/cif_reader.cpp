// The CIF structure reader: one data block gives the cell, the group and the
// atoms, completed into the library's conventions.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/shown_text.h"
#include "text/string_tools.h"
#include "text/text_hash.h"

namespace TNVL_IO_Formats {

namespace {

namespace CM = TNVL_Crystal_Metrics;
namespace CS = TNVL_Crystallographic_Symmetry;

using Detail::Eight_Pi_Squared;

constexpr std::array<std::string_view, 6> Cell_Items = {
    "_cell_length_a",    "_cell_length_b",   "_cell_length_c",
    "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
constexpr std::array<std::string_view, 3> HM_Items = {
    "_symmetry_space_group_name_H-M", "_cod_original_sg_symbol_H-M", "_space_group_name_H-M_alt"};
constexpr std::array<std::string_view, 2> Hall_Items = {"_symmetry_space_group_name_Hall",
                                                        "_space_group_name_Hall"};
constexpr std::array<std::string_view, 2> Operator_Items = {"_symmetry_equiv_pos_as_xyz",
                                                            "_space_group_symop_operation_xyz"};
constexpr std::array<std::string_view, 2> Number_Items = {"_symmetry_Int_Tables_number",
                                                          "_space_group_IT_number"};

// True for a data name of magnetic operators (as Detail::CIF_Name_Key gives
// it).
bool magnetic_operator_key(std::string_view key) {
  return key.starts_with("_space_group_symop_magn") || key.starts_with("_magnetic_space_group_symop") ||
         key.starts_with("_space_group_magn_symop");
}

// True for the data names the reader reads (as Detail::CIF_Name_Key gives
// them): the cell, the symbols, numbers and operators of the group, the
// atom sites and the magnetic operators it names. A fault of the grammar
// elsewhere is passed over.
bool structure_reads_name(std::string_view key) {
  const auto among = [key](std::span<const std::string_view> items) {
    return std::any_of(items.begin(), items.end(),
                       [key](std::string_view item) { return Detail::Same_CIF_Name(key, item); });
  };
  return among(Cell_Items) || among(HM_Items) || among(Hall_Items) || among(Operator_Items) ||
         among(Number_Items) || key.starts_with("_atom_site_") || magnetic_operator_key(key);
}

// A block that holds a structure: any of the cell items, or an atom-site
// loop. Blocks before the first such block (publication data, a "global"
// block of a database export) are no phases.
bool holds_structure(const CIF_Block& block) {
  if (TNVL_String_Tools::To_Lower_Case(block.Name) == "global") return false;
  for (std::string_view item : Cell_Items)
    if (block.Find_Item(item) || block.Find_Loop(item)) return true;
  return std::any_of(block.Loops.begin(), block.Loops.end(), [](const CIF_Loop& loop) {
    return std::any_of(loop.Names.begin(), loop.Names.end(),
                       [](const std::string& name) { return Detail::CIF_Name_Key(name).starts_with("_atom_site_"); });
  });
}

// The phases of the file: its data blocks from the first that holds a
// structure on. A file without "data_" lines is one phase.
std::vector<const CIF_Block*> phase_blocks(const std::vector<CIF_Block>& blocks) {
  std::vector<const CIF_Block*> phases = Detail::CIF_Data_Blocks(blocks);
  if (phases.empty()) phases.push_back(blocks.size() > 1 ? &blocks[1] : &blocks[0]);
  return phases;
}

// The operator texts of a source, each operator once, with the operators
// they read as (none for a text that does not read): a group is then
// checked against the texts without reading them twice. The texts cleared
// are kept (spare) for those added next, whose storage they serve again.
struct Listed_Operators {
  std::vector<std::string> texts;
  std::vector<std::optional<CS::Sym_Oper_Type>> ops;
  std::vector<std::string> spare;
  // The work lists of hold_each_operator_once, kept with their room.
  std::vector<CS::Sym_Oper_Type> read_ops;
  std::vector<float> tolerances;
  std::vector<bool> read;
  // The hash of the last list it was given and, from the second time a
  // list of that hash comes, the list (its first last_count texts: the
  // others keep their storage), the texts of it kept (their indices) and
  // their operators: the same list again (the same file, or another of the
  // same setting) is held once without reading its texts again.
  std::uint64_t last_hash = 0;
  std::vector<std::string> last_given;
  std::size_t last_count = 0;
  std::vector<std::size_t> last_kept;
  std::vector<std::optional<CS::Sym_Oper_Type>> last_ops;
  void clear() {
    for (std::string& text : texts) spare.push_back(std::move(text));
    texts.clear();
    ops.clear();
  }
  void add(std::string_view text) {
    if (spare.empty()) {
      texts.emplace_back(text);
      return;
    }
    texts.push_back(std::move(spare.back()));
    spare.pop_back();
    texts.back().assign(text);
  }
};

// The texts of the list, each operator once: a later text that is an
// earlier operator moved by whole cells (x,y,z+1 after x,y,z) goes. A text
// that does not read stays, for the group's construction to name.
void hold_each_operator_once(Listed_Operators& listed) {
  std::vector<std::string>& texts = listed.texts;
  listed.ops.clear();
  if (texts.empty()) return;
  const auto keep_texts = [&texts](std::span<const std::size_t> kept) {
    for (std::size_t k = 0; k < kept.size(); ++k)
      if (kept[k] != k) texts[k] = std::move(texts[kept[k]]);
    texts.resize(kept.size());
  };
  std::uint64_t hash = texts.size();
  for (const std::string& text : texts) hash = (hash ^ TNVL_Text::Byte_Hash(text)) * 0x100000001b3ull;
  std::vector<std::string>& given = listed.last_given;
  const bool again = hash == listed.last_hash;
  if (again && texts.size() == listed.last_count && std::equal(texts.begin(), texts.end(), given.begin())) {
    keep_texts(listed.last_kept);
    listed.ops = listed.last_ops;
    return;
  }
  listed.last_hash = hash;
  listed.last_count = 0;
  if (again) {
    if (given.size() < texts.size()) given.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) given[i].assign(texts[i]);
    listed.last_count = texts.size();
  }
  // The reading leaves the symmetry module's error state as it found it.
  const bool flag = CS::Symmetry_Error_Flag;
  const std::string message = CS::Symmetry_Error_Message;
  const CS::Symmetry_Fault code = CS::Symmetry_Error_Code;
  std::vector<CS::Sym_Oper_Type>& ops = listed.read_ops;
  std::vector<float>& tolerances = listed.tolerances;
  std::vector<bool>& read = listed.read;
  ops.clear();
  tolerances.clear();
  read.assign(texts.size(), false);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    CS::Sym_Oper_Type op;
    float u = 0.0f;
    CS::Read_Written_Operator(texts[i], op.Rotation, op.Translation, u);
    read[i] = !CS::Symmetry_Error_Flag;
    if (!read[i]) continue;
    ops.push_back(op);
    tolerances.push_back(CS::Translation_Tolerance(u));
  }
  CS::Symmetry_Error_Flag = flag;
  CS::Symmetry_Error_Message = message;
  CS::Symmetry_Error_Code = code;
  // Beyond the most a list may hold the rest is kept as it is: the list is
  // refused for its count.
  const std::vector<std::size_t> first =
      CS::Held_Once(ops, tolerances, {}, static_cast<std::size_t>(CIF_Max_Operators));
  std::vector<std::size_t>& kept = listed.last_kept;
  kept.clear();
  std::size_t k = 0;  // the index among those read
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::optional<CS::Sym_Oper_Type> op;
    if (read[i]) {
      const bool again = first[k] != k;
      op = ops[k];
      ++k;
      if (again) continue;
    }
    kept.push_back(i);
    listed.ops.push_back(op);
  }
  keep_texts(kept);
  if (listed.last_count > 0) listed.last_ops = listed.ops;
}

// The operator texts of one operator source of the block: its loop column
// (or its single item), each operator once. False, with the message, for a
// loop that holds too many operators.
bool operator_texts(const CIF_Block& block, std::string_view name, Listed_Operators& listed,
                    std::string& message) {
  listed.clear();
  const std::vector<std::string>& texts = listed.texts;
  int column = 0;
  if (const CIF_Loop* loop = block.Find_Loop(name, &column)) {
    listed.texts.reserve(static_cast<std::size_t>(loop->Num_Rows()));
    for (int r = 0; r < loop->Num_Rows(); ++r)
      if (const std::optional<std::string_view> text = loop->Given_Text(r, column))
        listed.add(TNVL_Text::trim(*text));
  } else if (const CIF_Item* item = block.Find_Item(name); item && item->Has_Value) {
    if (!item->Value.Is_Unknown()) listed.add(TNVL_Text::trim(CIF_Text(item->Value)));
  }
  hold_each_operator_once(listed);
  if (static_cast<int>(texts.size()) > CIF_Max_Operators) {
    message = " => Too many symmetry operators: " + TNVL_Format::I(static_cast<long long>(texts.size()), 0) +
              " (at most 192)";
    return false;
  }
  return true;
}

// True when every listed operator is one of the group's: the same rotation
// and a translation that differs by a lattice translation, its translations
// taken as written (x+0.3333 is x+1/3). A text that is no operator belongs
// to no group.
bool group_holds_operators(const Space_Group_Type& group, const Listed_Operators& listed) {
  const auto holds = [&](const CS::Sym_Oper_Type& op, std::size_t g) {
    return CS::Are_Lattice_Equivalent_Ops(op, group.Sym_Ops[g], group.Lattice_Letter, group.Centring_Vectors);
  };
  // The group's operators by the words of their rotations: a listed operator
  // is compared only with those of its rotation (no other holds it), in the
  // group's order. Without words for all, it is compared with every one.
  std::vector<std::pair<std::uint64_t, std::size_t>> by_word;
  by_word.reserve(group.Sym_Ops.size());
  bool all_words = true;
  for (std::size_t g = 0; g < group.Sym_Ops.size(); ++g) {
    by_word.emplace_back(CS::Rotation_Word(group.Sym_Ops[g].Rotation), g);
    all_words = all_words && by_word.back().first != CS::No_Rotation_Word;
  }
  std::sort(by_word.begin(), by_word.end());
  for (std::size_t i = 0; i < listed.texts.size(); ++i) {
    CS::Sym_Oper_Type op;
    if (listed.ops[i]) {
      // Read as the reading leaves it: no fault.
      op = *listed.ops[i];
      CS::Reset_Symmetry_Error();
    } else {
      float uncertainty = 0.0f;
      CS::Read_Written_Operator(listed.texts[i], op.Rotation, op.Translation, uncertainty);
    }
    if (CS::Symmetry_Error_Flag) return false;
    const std::uint64_t word = CS::Rotation_Word(op.Rotation);
    bool held = false;
    if (all_words && word != CS::No_Rotation_Word) {
      for (auto it = std::lower_bound(by_word.begin(), by_word.end(), std::pair{word, std::size_t{0}});
           !held && it != by_word.end() && it->first == word; ++it)
        held = holds(op, it->second);
    } else {
      for (std::size_t g = 0; !held && g < group.Sym_Ops.size(); ++g) held = holds(op, g);
    }
    if (!held) return false;
  }
  return true;
}

// The kinds of item that name the group, as the messages call them.
enum class Naming { HM, Hall, Number };

// An item of the block that names the group: its data name and its text.
struct Naming_Item {
  Naming kind = Naming::HM;
  std::string_view name;
  std::string text;
};

// The first Hall symbol and the first number that the block gives (blank
// ones are none): the items checked against a group built before them.
std::vector<Naming_Item> naming_items(const CIF_Block& block) {
  std::vector<Naming_Item> found;
  const auto first_of = [&](Naming kind, std::span<const std::string_view> names) {
    for (std::string_view name : names) {
      std::string text = CIF_Symbol_Text(block, name);
      if (TNVL_Text::is_blank(text)) continue;
      found.push_back({kind, name, std::move(text)});
      return;
    }
  };
  first_of(Naming::Hall, Hall_Items);
  first_of(Naming::Number, Number_Items);
  return found;
}

// The number (1 to 230) of the group a number or Hall symbol names; 0 when
// it names none that can be told. The table of settings tells it for the
// Hall symbols it holds; only another one is built for it (into a group of
// its own), and the symmetry module's error state and reference axes are
// left as they were.
int named_group_number(const Naming_Item& item) {
  namespace SGT = TNVL_Space_Group_Tables;
  std::string_view text = TNVL_Text::trim(item.text);
  if (item.kind == Naming::Number) {
    text = text.substr(0, text.find(':'));
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && number >= 1 && number <= 230 ? number : 0;
  }
  if (const int row = SGT::Find_Setting_By_Hall_Symbol(text); row > 0) return SGT::Get_Setting_Row(row).Number;
  const bool flag = CS::Symmetry_Error_Flag;
  const std::string message = CS::Symmetry_Error_Message;
  const bool hexagonal = CS::Hexagonal_Reference_Flag;
  Space_Group_Type other;
  CS::Set_SpaceGroup(text, other, std::nullopt, std::nullopt, "HAL");
  const int number = CS::Symmetry_Error_Flag ? 0 : other.Group_Number;
  CS::Symmetry_Error_Flag = flag;
  CS::Symmetry_Error_Message = message;
  CS::Hexagonal_Reference_Flag = hexagonal;
  return number;
}

// An item as the messages name it: its data name and its text as shown.
std::string item_text(const Naming_Item& item) {
  return std::string(item.name) + " " + TNVL_String_Tools::Shown_Text(TNVL_Text::trim(item.text));
}

// The group as the messages name it: its number and symbol (the Hall
// symbol of a group that has no Hermann-Mauguin one).
std::string group_text(const Space_Group_Type& group) {
  std::string_view symbol = TNVL_Text::trim(group.HM_Symbol);
  if (symbol.empty() || TNVL_String_Tools::To_Upper_Case(symbol) == "UNKNOWN")
    symbol = TNVL_Text::trim(group.Hall_Symbol);
  const std::string number = group.Group_Number > 0 ? "group " + TNVL_Format::I(group.Group_Number, 0) : "a group";
  return symbol.empty() ? number : number + " (" + std::string(symbol) + ")";
}

// The warning on an item that names another group than the listed
// operators, which are used. A group of the same number (another cell of
// it) is told apart by its order, when the item gives one.
void warn_other_group(const Naming_Item& item, int number, const Space_Group_Type& listed, int order = 0) {
  std::string named = number > 0 ? "group " + TNVL_Format::I(number, 0) : "a group";
  std::string operators = group_text(listed);
  if (order > 0 && (number == 0 || number == listed.Group_Number)) {
    named += " of " + TNVL_Format::I(order, 0) + " operators";
    operators += " of " + TNVL_Format::I(listed.Multiplicity, 0);
  }
  Add_IO_Formats_Warning(" => Warning! " + item_text(item) + " names " + named + ", the listed symmetry operators " +
                         operators + ": the operators are used");
}

// The group of the listed operators ("GEN"), where they are not plainly
// the symbol's whole group: the structure is the one the operators give.
// Files name the setting by their operators (another origin, axes or cell
// choice) and often give the bare symbol; a symbol of another group, or of
// a group of another order, is named in a warning. True when the listed
// operators decide the group (the symbol's group stays when they are all
// its operators). When the operators build no group the symbol's group
// stands, and the reading says so; a translation that cannot be held is
// refused (message set).
bool prefer_listed_operators(const Listed_Operators& operators, const Naming_Item& symbol,
                             Space_Group_Type& group, std::string& message) {
  const std::vector<std::string>& texts = operators.texts;
  if (texts.empty()) {
    CS::Reset_Symmetry_Error();
    return false;
  }
  const bool held = group_holds_operators(group, operators);
  if (held && texts.size() >= static_cast<std::size_t>(group.Multiplicity)) {
    CS::Reset_Symmetry_Error();
    return true;
  }
  // Built into a record kept from one reading to the next, whose storage
  // serves again, and copied into the structure's group when it is used.
  static Space_Group_Type listed;
  Detail::Reset_Group(listed);
  CS::Set_SpaceGroup("  ", listed, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                     "GEN");
  if (!CS::Symmetry_Error_Flag) {
    // Operators of the symbol's group that generate all of it.
    if (held && listed.Multiplicity == group.Multiplicity) {
      CS::Hexagonal_Reference_Flag = group.Hexagonal_Axes;
      return true;
    }
    const bool known = listed.Group_Number > 0 && group.Group_Number > 0;
    if (listed.Multiplicity != group.Multiplicity || (known && listed.Group_Number != group.Group_Number))
      warn_other_group(symbol, group.Group_Number, listed, group.Multiplicity);
    group = listed;
    return true;
  }
  if (CS::Symmetry_Error_Code == CS::Symmetry_Fault::Unheld_Translation) {
    message = " => " + CS::Symmetry_Error_Message;
    group = Space_Group_Type{};
    return false;
  }
  CS::Reset_Symmetry_Error();
  CS::Hexagonal_Reference_Flag = group.Hexagonal_Axes;
  // The group by its Hermann-Mauguin symbol as the report names it (the
  // Hall symbol of a group that has none).
  std::string_view name = TNVL_Text::trim(group.HM_Symbol);
  if (name.empty()) name = TNVL_Text::trim(group.Hall_Symbol);
  Add_IO_Formats_Warning(" => Warning! The listed symmetry operators are not those of " + std::string(name) +
                         ": the symbol's operators are used");
  return false;
}

// The items of the block that name the group after the one it was built
// from (`used`; the number when it was built from the operators: the
// symbols before it built none): where the listed operators decide the
// group, one that names another is a warning; otherwise the file is
// refused (message set), naming both.
void check_naming_items(const std::vector<Naming_Item>& items, const Naming_Item* used, bool by_operators,
                        const Space_Group_Type& group, std::string& message) {
  if (group.Group_Number == 0) return;
  for (const Naming_Item& item : items) {
    if (used ? item.kind <= used->kind : item.kind != Naming::Number) continue;
    const int number = named_group_number(item);
    if (number == 0 || number == group.Group_Number) continue;
    if (by_operators || !used) {
      warn_other_group(item, number, group);
      continue;
    }
    message = " => Error! " + item_text(*used) + " is group " + TNVL_Format::I(group.Group_Number, 0) + ", " +
              item_text(item) + " group " + TNVL_Format::I(number, 0) + ": no operators decide";
    return;
  }
}

// The data name of the block's magnetic operators, as the file spells it
// (a magnetic CIF file read as a structure): the column of their xyz texts,
// else the first of their loop; blank when the block gives none.
std::string magnetic_operators(const CIF_Block& block) {
  for (const CIF_Loop& loop : block.Loops) {
    std::string found;
    for (const std::string& name : loop.Names) {
      const std::string key = Detail::CIF_Name_Key(name);
      if (!magnetic_operator_key(key)) continue;
      if (key.ends_with("xyz")) return name;
      if (found.empty()) found = name;
    }
    if (!found.empty()) return found;
  }
  return {};
}

// Builds the group from the first source of the block that gives one: a
// Hermann-Mauguin symbol, a Hall symbol (both checked against the listed
// operators, which decide), else the listed operators, else the number of
// the group (its standard setting; a rhombohedral group, like its bare
// symbol, on the axes of the cell). The other items that name the group
// are checked against it. The message is blank on success.
void build_group(const CIF_Block& block, const Cell_Type& cell, Space_Group_Type& group,
                 std::string_view file_name, std::string& message) {
  message.clear();
  const std::vector<Naming_Item> items = naming_items(block);
  // The operators of the first source that lists any, each once (one list
  // a thread, whose texts keep their storage from one reading to the next).
  static thread_local Listed_Operators listed;
  listed.clear();
  const std::vector<std::string>& texts = listed.texts;
  std::size_t source = 0;
  std::string too_many;
  for (; source < Operator_Items.size(); ++source) {
    if (!operator_texts(block, Operator_Items[source], listed, too_many)) break;
    if (!texts.empty()) break;
  }
  bool any_source = false;
  for (const auto& [kind, names] : {std::pair{Naming::HM, std::span<const std::string_view>(HM_Items)},
                                    std::pair{Naming::Hall, std::span<const std::string_view>(Hall_Items)}}) {
    for (std::string_view name : names) {
      const std::string text = CIF_Symbol_Text(block, name);
      if (TNVL_Text::is_blank(text)) continue;
      any_source = true;
      if (kind == Naming::HM)
        CS::Set_SpaceGroup_On_Cell(Normalise_HM_Symbol(text), cell, group, std::nullopt, text);
      else  // as a Hall symbol: "P 2" is another group as a Hermann-Mauguin symbol
        CS::Set_SpaceGroup(text, group, std::nullopt, std::nullopt, "HAL");
      if (CS::Symmetry_Error_Flag) continue;
      // A list too long to be read is passed over for the symbol.
      const Naming_Item used{kind, name, text};
      static const Listed_Operators none;
      const bool by_operators = prefer_listed_operators(too_many.empty() ? listed : none, used, group, message);
      if (message.empty()) check_naming_items(items, &used, by_operators, group, message);
      if (!message.empty()) group = Space_Group_Type{};
      return;
    }
  }
  if (!too_many.empty()) {
    message = too_many;
    group = Space_Group_Type{};
    return;
  }
  while (!texts.empty()) {
    any_source = true;
    CS::Set_SpaceGroup("  ", group, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                       "GEN");
    if (!CS::Symmetry_Error_Flag) {
      check_naming_items(items, nullptr, true, group, message);
      return;
    }
    // The next source that lists operators.
    listed.clear();
    while (texts.empty() && ++source < Operator_Items.size())
      if (!operator_texts(block, Operator_Items[source], listed, message)) {
        group = Space_Group_Type{};
        return;
      }
  }
  if (!any_source) {
    for (std::string_view item : Number_Items) {
      const std::string text = CIF_Symbol_Text(block, item);
      if (TNVL_Text::is_blank(text)) continue;
      any_source = true;
      CS::Set_SpaceGroup_On_Cell(text, cell, group, "ITC");
      if (!CS::Symmetry_Error_Flag) return;
      break;
    }
  }
  group = Space_Group_Type{};
  if (any_source) {
    message = " => " + CS::Symmetry_Error_Message;
  } else if (const std::string magnetic = magnetic_operators(block); !magnetic.empty()) {
    message = Detail::CIF_Fault_Message(file_name, 0,
                                        "its symmetry operators are magnetic ones (" + magnetic +
                                            "), which the program does not read");
  } else {
    message = " => No Space Group/No Symmetry information in this file ";
  }
}

// Weighted occupancy (its deviation and rounding weighted alike, by the site
// multiplicity set) and displacements of a read atom. An occupancy read is
// kept however small: the atoms given as empty were left out. An atom read
// is "isotr" unless its anisotropic values were read ("aniso").
void finish_atom(Atom_Type& atom, const Space_Group_Type& group, const Cell_Type& cell) {
  const float g = std::max(static_cast<float>(group.Multiplicity), 1.0f);
  const float mult = static_cast<float>(atom.Mult);
  atom.Occ = atom.Occ * mult / g;
  atom.Occ_Std = atom.Occ_Std * mult / g;
  atom.Occ_Rounding = atom.Occ_Rounding * mult / g;
  if (atom.Thermal_Type == "aniso") Detail::Convert_To_Beta(atom, cell);
  else atom.Biso = Eight_Pi_Squared * atom.Ueq;
}

// The error of a reading that fails, with the block it read (where): a
// rare path, kept apart from the reading's code.
[[gnu::cold]] void fail_reading(const std::string& message, const std::string& where) {
  Set_IO_Formats_Error(message + where);
}

}  // namespace

namespace {

template <class Line>
void read_cif_structure(std::span<const Line> lines, int n, Cell_Type& cell, Space_Group_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame_code,
                        std::optional<int> phase, std::string_view file_name,
                        const std::function<void()>& parsed) {
  Detail::Reset_Structure(group, atoms);
  IO_Formats_Warning_Message.clear();
  if (IO_Formats_Error_Flag) return;

  std::vector<CIF_Block> blocks;
  std::vector<CIF_Fault> faults;
  Parse_CIF(lines, 1, std::min<int>(n, static_cast<int>(lines.size())), blocks, faults);
  if (parsed) parsed();
  const std::vector<const CIF_Block*> phases = phase_blocks(blocks);
  if (static_cast<int>(phases.size()) > CIF_Max_Blocks) {
    fail_reading(" => Too many phases in this file ", {});
    return;
  }
  const int k = phase.value_or(1);
  if (k < 1 || k > static_cast<int>(phases.size())) {
    fail_reading(" => There is no data block " + TNVL_Format::I(k, 0) + " in this file", {});
    return;
  }
  const CIF_Block& block = *phases[k - 1];
  IO_Formats_Data_Block = block.Name;
  // In a file of several blocks every message names the block read.
  const std::string where = phases.size() > 1 ? " (data_" + block.Name + ")" : std::string();
  auto fail = [&where](const std::string& message) { fail_reading(message, where); };
  // A fault of the grammar that can change what is read names its line:
  // one of the whole file, or one in the data the block's structure is
  // read from; the others are warnings.
  const auto read_block = [&blocks, &block](int b) { return &blocks[static_cast<std::size_t>(b)] == &block; };
  if (const std::string error = Detail::Sort_CIF_Faults(faults, file_name, read_block, structure_reads_name);
      !error.empty()) {
    IO_Formats_Warning_Message.clear();
    return fail_reading(error, {});
  }

  // Cell: all six items are required.
  Vec3 lengths{}, angles{}, lengths_std{}, angles_std{};
  for (std::size_t i = 0; i < Cell_Items.size(); ++i) {
    const std::optional<CIF_Value> value = Find_CIF_Value(block, Cell_Items[i]);
    float v = 0.0f, d = 0.0f;
    if (!value || !Read_CIF_Number(*value, v, d))
      return fail(" => Cell parameter missing or unreadable: " + std::string(Cell_Items[i]));
    if (const std::string error = i < 3 ? Detail::Cell_Length_Error(Cell_Items[i], v)
                                        : Detail::Cell_Angle_Error(Cell_Items[i], v);
        !error.empty())
      return fail(error);
    (i < 3 ? lengths : angles)[i % 3] = v;
    (i < 3 ? lengths_std : angles_std)[i % 3] = std::max(d, 0.0f);
  }
  Cell_Type new_cell;
  CM::Set_Cell(lengths, angles, new_cell, frame_code.value_or("A"), &lengths_std, &angles_std);
  if (CM::Metrics_Error_Flag != 0) return fail(" => " + CM::Metrics_Error_Message);
  cell = new_cell;

  Read_CIF_Atoms(block, atoms, file_name);
  if (IO_Formats_Error_Flag) return fail(IO_Formats_Error_Message);

  std::string message;
  build_group(block, cell, group, file_name, message);
  if (!message.empty()) return fail(message);
  if (!Detail::Group_Fits_Cell(cell, group)) return fail(IO_Formats_Error_Message);

  // A CIF occupancy is that of each place of the site.
  const std::span<Atom_Type> read(atoms.Atoms.data(), static_cast<std::size_t>(TNVL_Atom_TypeDef::Atoms_Held(atoms)));
  Detail::Set_Site_Multiplicities(read, group, cell, [&read](std::size_t i, const CS::Site_Images&) {
    return std::pair<float, float>(read[i].Occ, read[i].Occ_Rounding);
  });
  for (Atom_Type& atom : read) finish_atom(atom, group, cell);
}

}  // namespace

void Read_CIF_Structure(Lines lines, int n, Cell_Type& cell, Space_Group_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame_code,
                        std::optional<int> phase, std::string_view file_name,
                        const std::function<void()>& parsed) {
  read_cif_structure(lines, n, cell, group, atoms, frame_code, phase, file_name, parsed);
}

void Read_CIF_Structure(Line_Views lines, int n, Cell_Type& cell, Space_Group_Type& group, Atom_List_Type& atoms,
                        std::optional<std::string_view> frame_code, std::optional<int> phase,
                        std::string_view file_name, const std::function<void()>& parsed) {
  read_cif_structure(lines, n, cell, group, atoms, frame_code, phase, file_name, parsed);
}

namespace Detail {

std::vector<const CIF_Block*> CIF_Data_Blocks(const std::vector<CIF_Block>& blocks) {
  std::vector<const CIF_Block*> phases;
  for (std::size_t b = 1; b < blocks.size(); ++b) {
    if (phases.empty() && !holds_structure(blocks[b])) continue;
    phases.push_back(&blocks[b]);
  }
  return phases;
}

}  // namespace Detail

}  // namespace TNVL_IO_Formats
