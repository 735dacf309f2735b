// The atom-site and anisotropic loops of a CIF data block.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/shown_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace AT = TNVL_Atom_TypeDef;

using Detail::Eight_Pi_Squared;

// Columns of the atom-site loop that the reader uses (-1: not in the loop).
struct Site_Columns {
  int label = -1, type = -1, x = -1, y = -1, z = -1, occupancy = -1, u_iso = -1, b_iso = -1;
};

// Item names as the messages give them (data names match in any case).
constexpr std::array<std::string_view, 3> Fract_Items = {"_atom_site_fract_x", "_atom_site_fract_y",
                                                         "_atom_site_fract_z"};
constexpr std::array<std::string_view, 6> U_Items = {
    "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
    "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23"};
constexpr std::array<std::string_view, 6> B_Items = {
    "_atom_site_aniso_B_11", "_atom_site_aniso_B_22", "_atom_site_aniso_B_33",
    "_atom_site_aniso_B_12", "_atom_site_aniso_B_13", "_atom_site_aniso_B_23"};

using TNVL_Text::is_digit;
using TNVL_Text::is_letter;
using TNVL_Text::lower;
using TNVL_Text::upper;

// The chemical symbol of a type symbol or a label: its first two letters
// when they name an element (Fe3+, CL1-, Ca1), else its first letter (O2-,
// O12, OW1).
std::string chemical_symbol(std::string_view text) {
  if (text.empty()) return {};
  const std::string one(1, upper(text[0]));
  if (text.size() >= 2 && is_letter(text[1])) {
    std::string symbol;
    TNVL_Element_Tables::Get_Chem_Symbol(std::string{upper(text[0]), lower(text[1])}, symbol);
    if (symbol != "**") return symbol;
  }
  return one;
}

// The form symbol of a type symbol: its first four characters, a trailing
// sign moved before the charge digit (Fe3+ is Fe+3) or, after a letter,
// given the digit 1 (Na+ is Na+1).
std::string form_symbol(std::string_view type) {
  std::string t(TNVL_Text::trim_right(type.substr(0, 4)));
  const std::size_t k = t.size();
  for (char sign : {'+', '-'}) {
    if (k < 2 || t.find(sign) != k - 1) continue;
    const char before = t[k - 2];
    if (is_digit(before)) t = t.substr(0, k - 2) + sign + before;
    else if (is_letter(before)) t = t.substr(0, k - 1) + sign + '1';
    break;
  }
  return TNVL_Text::cut(t, AT::Form_Symbol_Length);
}

// A number of a row: false for a value that is neither a number nor unknown.
// An unknown value gives the default.
// With `written`, a number read gives the number its text writes too
// (nothing for an unknown one).
bool row_number(const CIF_Loop::Held_Value& value, float fallback, float& number, float& deviation,
                Detail::Written_Occupancy* written = nullptr) {
  if (value.Is_Unknown()) {
    number = fallback;
    deviation = 0.0f;
    return true;
  }
  return written ? Detail::Read_CIF_Number_Written(value, number, deviation, *written)
                 : Read_CIF_Number(value, number, deviation);
}

// At most this many values of the columns the charges do not use are named
// one by one; the rest are counted in one line.
constexpr int Named_Unread_Values = 5;

// The values of the atom loops that are no numbers, named by the file, the
// line, the atom, the column and the text. In a column the charges use
// (coordinates, occupancy) such a value is an error; in another one
// (displacements and their deviations) a warning, and the value is taken
// as not given.
struct Value_Faults {
  std::string_view file_name;
  int unread = 0;  // values taken as not given

  std::string fault(const Atom_Type& atom, std::string_view column, const CIF_Value& value) const {
    namespace ST = TNVL_String_Tools;
    const std::string_view text = TNVL_Text::trim(value.Text);
    std::string why = value.Is_Unknown() ? " is not given" : " is not a number";
    // A fraction is no CIF number: CIF writes its numbers as decimals.
    if (!value.Is_Unknown() && text.find('/') != std::string_view::npos) why += " (CIF numbers are decimals)";
    return "atom " + ST::Shown_Text(TNVL_Text::trim(atom.Label)) + ": " + std::string(column) + " \"" +
           ST::Shown_Text(text) + "\"" + why;
  }
  // False, with the error set.
  bool refuse(const Atom_Type& atom, std::string_view column, const CIF_Value& value) const {
    Set_IO_Formats_Error(Detail::CIF_Fault_Message(file_name, value.Line, fault(atom, column, value)));
    return false;
  }
  void pass_over(const Atom_Type& atom, std::string_view column, const CIF_Value& value) {
    if (++unread <= Named_Unread_Values) warn(value.Line, fault(atom, column, value));
  }
  // The count of the values not named one by one.
  void close() const {
    if (unread > Named_Unread_Values)
      warn(0, TNVL_Format::I(unread - Named_Unread_Values, 0) + " more displacement values are no numbers");
  }
  // A warning worded as the file's faults are.
  void warn(int line, const std::string& text) const {
    Add_IO_Formats_Warning(Detail::CIF_Fault_Warning(file_name, line, text) + ": taken as not given");
  }
};

// The readings of the texts of the atom-site loop met before, by their
// text: a supercell in P 1 writes the same few coordinates, occupancies and
// type symbols again and again, and each is read once (a number only as a
// plain value: unquoted, no text field, and no standard uncertainty, as a
// refined value is seldom written twice). The texts are views of the
// loop's, which outlives the readings.
template <class Reading>
using Reading_Memo = Detail::Text_Table<Reading>;

// A coordinate as read: its value, deviation and rounding.
struct Coordinate_Reading {
  float value = 0.0f, deviation = 0.0f, rounding = 0.0f;
};

// An occupancy given as read: the number and deviation, and what it stands
// for when it is a written number.
struct Occupancy_Read {
  float number = 0.0f, deviation = 0.0f;
  bool written = false;
  Detail::Occupancy_Reading standing;
};

// A type symbol as read: whether it names an element, and the form and
// chemical symbols it gives.
struct Type_Reading {
  bool element = false;
  std::string form, chemical;
};

bool plain_value(const CIF_Loop::Held_Value& value) {
  return !value.Quoted && !value.Text_Field && !value.Text.ends_with(')');
}

// Reads the atoms of the atom-site loop, and whether each gives its
// occupancy ("?" and "." give none); false with the error state set.
bool read_sites(const CIF_Loop& loop, const Site_Columns& c, std::vector<Atom_Type>& read,
                std::vector<bool>& occupancy_given, Value_Faults& faults) {
  const int rows = loop.Num_Rows();
  Reading_Memo<Coordinate_Reading> coordinates;
  Reading_Memo<Occupancy_Read> occupancies;
  Reading_Memo<Type_Reading> types;
  // Each atom made in place (a copy of a blank one would copy its texts).
  read.clear();
  read.resize(static_cast<std::size_t>(rows));
  occupancy_given.assign(rows, false);
  // The values are read as the loop holds them; a value with its line
  // (loop.Value) is made only for a message.
  for (int r = 0; r < rows; ++r) {
    Atom_Type& atom = read[r];
    std::string_view type_word;
    if (c.type >= 0)
      if (const CIF_Loop::Held_Value type = loop.Held(r, c.type); !type.Is_Unknown()) type_word = type.Text;
    if (c.label >= 0) {
      atom.Label.assign(TNVL_Text::trim(loop.Held(r, c.label).Text).substr(0, AT::Label_Length));
    }
    if (!type_word.empty()) {
      // A type symbol given must name an element: a label without one is
      // read by its first letters.
      const std::size_t hash = Reading_Memo<Type_Reading>::Hash(type_word);
      const Type_Reading* type = types.Find(type_word, hash);
      Type_Reading made;
      if (!type) {
        const std::string element = Detail::Element_Of_Type_Symbol(TNVL_Text::trim(type_word));
        made.element = !element.empty();
        if (made.element) {
          made.form = form_symbol(type_word);
          // The form symbol begins with the element's letters unless the
          // type begins with a blank: its chemical symbol is the element's.
          made.chemical = type_word.front() != ' ' ? element : chemical_symbol(made.form);
        }
        types.Emplace(type_word, hash, made);
        type = &made;
      }
      if (!type->element) {
        const std::string label = c.label >= 0 ? atom.Label : TNVL_Format::I(r + 1, 0);
        Set_IO_Formats_Error(" => Error! Unknown chemical symbol for atom: " + label);
        return false;
      }
      atom.Form_Symbol = type->form;
      atom.Chem_Symbol = type->chemical;
    } else {
      atom.Chem_Symbol = chemical_symbol(atom.Label);
      atom.Form_Symbol = atom.Chem_Symbol;
    }
    if (c.label < 0) atom.Label = atom.Chem_Symbol + TNVL_Format::I(r + 1, 0);

    // A coordinate written "." is 0, as database exports mean it; "?" is
    // no coordinate.
    const std::array<int, 3> xyz = {c.x, c.y, c.z};
    for (std::size_t i = 0; i < xyz.size(); ++i) {
      const CIF_Loop::Held_Value value = loop.Held(r, xyz[i]);
      if (value.Is_Unknown() && value.Text == ".") continue;
      const bool plain = plain_value(value);
      Coordinate_Reading reading;
      const std::size_t hash = plain ? Reading_Memo<Coordinate_Reading>::Hash(value.Text) : 0;
      if (const Coordinate_Reading* known = plain ? coordinates.Find(value.Text, hash) : nullptr) {
        // As its first reading left it.
        TNVL_String_Tools::Reset_String_Tools_Error();
        reading = *known;
      } else {
        std::optional<TNVL_String_Tools::Written_Number> written;
        if (!Detail::Read_CIF_Number_Written(value, reading.value, reading.deviation, written))
          return faults.refuse(atom, Fract_Items[i], loop.Value(r, xyz[i]));
        reading.rounding = Detail::Coordinate_Rounding(written);
        if (plain) coordinates.Emplace(value.Text, hash, reading);
      }
      atom.Position[i] = reading.value;
      atom.Position_Std[i] = reading.deviation;
      atom.Position_Rounding[i] = reading.rounding;
    }

    atom.Occ = 1.0f;
    if (c.occupancy >= 0) {
      const CIF_Loop::Held_Value value = loop.Held(r, c.occupancy);
      const bool given = !value.Is_Unknown();
      const bool plain = given && plain_value(value);
      Occupancy_Read reading;
      const std::size_t hash = plain ? Reading_Memo<Occupancy_Read>::Hash(value.Text) : 0;
      if (const Occupancy_Read* known = plain ? occupancies.Find(value.Text, hash) : nullptr) {
        TNVL_String_Tools::Reset_String_Tools_Error();
        reading = *known;
      } else {
        Detail::Written_Occupancy written;
        if (!row_number(value, 1.0f, reading.number, reading.deviation, &written))
          return faults.refuse(atom, "_atom_site_occupancy", loop.Value(r, c.occupancy));
        reading.written = written.has_value();
        if (written) reading.standing = Detail::Standing_Occupancy(*written);
        if (plain) occupancies.Emplace(value.Text, hash, reading);
      }
      occupancy_given[r] = given;
      atom.Occ = reading.written ? reading.standing.Value : reading.number;
      atom.Occ_Std = reading.deviation;
      if (reading.written) atom.Occ_Rounding = reading.standing.Allowance;
    }

    // The U column wins over the B column; an unknown U, or one that is no
    // number, leaves B to decide.
    float number = 0.0f, deviation = 0.0f;
    bool u_read = false;
    if (c.u_iso >= 0)
      if (const CIF_Loop::Held_Value value = loop.Held(r, c.u_iso); !value.Is_Unknown()) {
        u_read = Read_CIF_Number(value, number, deviation);
        if (!u_read) faults.pass_over(atom, "_atom_site_U_iso_or_equiv", loop.Value(r, c.u_iso));
      }
    if (u_read) {
      atom.Ueq = number;
      atom.Biso = Eight_Pi_Squared * number;
      atom.Biso_Std = Eight_Pi_Squared * deviation;
    } else if (c.b_iso >= 0) {
      if (!row_number(loop.Held(r, c.b_iso), 0.0f, number, deviation)) {
        faults.pass_over(atom, "_atom_site_B_iso_or_equiv", loop.Value(r, c.b_iso));
        number = deviation = 0.0f;
      }
      atom.Biso = number;
      atom.Biso_Std = deviation;
      atom.Ueq = number / Eight_Pi_Squared;
    }
    atom.Aniso_Kind = "u_ij";
  }
  return true;
}

// Gives the anisotropic values of the anisotropic loop to the atoms they
// name. A loop without its label or one of its six tensor items is not
// read; a value that is no number is taken as not given (0).
void read_aniso(const CIF_Block& block, std::vector<Atom_Type>& read, Value_Faults& faults) {
  int label = -1;
  const CIF_Loop* loop = block.Find_Loop("_atom_site_aniso_label", &label);
  if (!loop) return;
  std::array<int, 6> columns{};
  std::string kind = "u_ij";
  bool complete = true;
  for (int i = 0; i < 6; ++i) complete = complete && (columns[i] = loop->Column(U_Items[i])) >= 0;
  if (!complete) {
    complete = true;
    kind = "b_ij";
    for (int i = 0; i < 6; ++i) complete = complete && (columns[i] = loop->Column(B_Items[i])) >= 0;
  }
  if (!complete) return;
  const bool b_kind = kind == "b_ij";
  const std::array<std::string_view, 6>& names = b_kind ? B_Items : U_Items;
  // The atoms of each label in their order: the first of the label in the
  // table, then next[i] after atom i (none after the last).
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  using Label_Table = Detail::Text_Table<std::size_t>;
  Label_Table first_of;
  std::vector<std::size_t> next(read.size(), none), last(read.size(), none);
  // Whether atom i was given its anisotropic values (made "aniso").
  std::vector<bool> given(read.size(), false);
  for (std::size_t i = 0; i < read.size(); ++i) {
    const std::string_view text = read[i].Label;
    const std::size_t hash = Label_Table::Hash(text);
    if (const std::size_t* first = first_of.Find(text, hash)) {
      next[last[*first]] = i;
      last[*first] = i;
    } else {
      first_of.Emplace(text, hash, i);
      last[i] = i;
    }
  }
  for (int r = 0; r < loop->Num_Rows(); ++r) {
    // Matched as the site labels are kept: cut to their width. The row's
    // atom is the first of its label that has no anisotropic values yet.
    const std::string_view name = TNVL_Text::trim(loop->Held(r, label).Text).substr(0, AT::Label_Length);
    const std::size_t* first = first_of.Find(name);
    std::size_t k = first ? *first : none;
    while (k != none && given[k]) k = next[k];
    if (k == none) continue;
    const auto atom = read.begin() + static_cast<std::ptrdiff_t>(k);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!row_number(loop->Held(r, columns[i]), 0.0f, atom->Aniso[i], atom->Aniso_Std[i])) {
        faults.pass_over(*atom, names[i], loop->Value(r, columns[i]));
        atom->Aniso[i] = atom->Aniso_Std[i] = 0.0f;
      }
    }
    given[k] = true;
    atom->Thermal_Type = "aniso";
    if (b_kind) atom->Aniso_Kind = kind;  // a site read is "u_ij"
    atom->Biso = 0.0f;
    atom->Biso_Std = 0.0f;
  }
}


// The atom-site loop: the loop of the coordinates, else of the labels, else
// the first loop of other atom-site items (a loop of Cartesian coordinates).
const CIF_Loop* site_loop(const CIF_Block& block) {
  if (const CIF_Loop* loop = block.Find_Loop("_atom_site_fract_x")) return loop;
  if (const CIF_Loop* loop = block.Find_Loop("_atom_site_label")) return loop;
  for (const CIF_Loop& loop : block.Loops)
    for (const std::string& name : loop.Names) {
      const std::string key = Detail::CIF_Name_Key(name);
      if (key.starts_with("_atom_site_") && !key.starts_with("_atom_site_aniso_")) return &loop;
    }
  return nullptr;
}

// What the block lacks for its atoms: blank when the atom-site loop gives
// the three fractional coordinates (their columns xyz, -1 for one not given).
std::string missing_coordinates(const CIF_Loop* loop, const std::array<int, 3>& xyz) {
  if (!loop) return "no atom-site loop gives _atom_site_fract_x, _atom_site_fract_y and _atom_site_fract_z";
  std::string missing;
  for (std::size_t i = 0; i < xyz.size(); ++i)
    if (xyz[i] < 0) missing += (missing.empty() ? "" : ", ") + std::string(Fract_Items[i]);
  if (missing.empty()) return {};
  const std::string head = "the atom-site loop (line " + TNVL_Format::I(loop->Line, 0) + ") has ";
  if (xyz[0] < 0 && loop->Column("_atom_site_cartn_x") >= 0)
    return head + "Cartesian coordinates (_atom_site_Cartn_x), no _atom_site_fract_x";
  return head + "no " + missing;
}

// The atoms of the block; false with the error state set.
bool read_atoms(const CIF_Block& block, Atom_List_Type& atoms, std::string_view file_name) {
  AT::Deallocate_Atom_List(atoms);
  atoms.N_Atoms = 0;

  const CIF_Loop* loop = site_loop(block);
  std::array<int, 3> xyz = {-1, -1, -1};
  if (loop)
    for (std::size_t i = 0; i < xyz.size(); ++i) xyz[i] = loop->Column(Fract_Items[i]);
  if (const std::string missing = missing_coordinates(loop, xyz); !missing.empty()) {
    Set_IO_Formats_Error(Detail::CIF_Fault_Message(file_name, 0, missing));
    return false;
  }
  Site_Columns c;
  c.label = loop->Column("_atom_site_label");
  c.type = loop->Column("_atom_site_type_symbol");
  c.x = xyz[0];
  c.y = xyz[1];
  c.z = xyz[2];
  c.occupancy = loop->Column("_atom_site_occupancy");
  c.u_iso = loop->Column("_atom_site_u_iso_or_equiv");
  c.b_iso = loop->Column("_atom_site_b_iso_or_equiv");

  std::vector<Atom_Type> read;
  std::vector<bool> occupancy_given;
  Value_Faults faults{file_name};
  if (!read_sites(*loop, c, read, occupancy_given, faults)) return false;
  read_aniso(block, read, faults);
  faults.close();
  if (!Detail::Take_Given_Occupancies(read, occupancy_given)) return false;

  // Occupancies relative to the largest one read; the first full atom leads.
  float largest = 0.0f;
  for (const Atom_Type& a : read) largest = std::max(largest, a.Occ);
  if (largest > 0.0f)
    for (Atom_Type& a : read) {
      a.Occ /= largest;
      a.Occ_Std /= largest;
      a.Occ_Rounding /= largest;
    }
  auto full = std::find_if(read.begin(), read.end(),
                           [](const Atom_Type& a) { return std::fabs(a.Occ - 1.0f) < 1.0e-4f; });
  if (full != read.end() && full != read.begin()) std::swap(*full, read.front());

  atoms.Atoms = std::move(read);
  atoms.N_Atoms = static_cast<int>(atoms.Atoms.size());
  return true;
}

}  // namespace

void Read_CIF_Atoms(const CIF_Block& block, Atom_List_Type& atoms, std::string_view file_name) {
  read_atoms(block, atoms, file_name);
}

void Read_CIF_Atoms(Lines lines, int& first, int last, int& n_atoms, Atom_List_Type& atoms) {
  n_atoms = 0;
  std::vector<CIF_Block> blocks;
  std::string error;
  const bool ok = Parse_CIF(lines, first, last, blocks, error);
  const CIF_Block* block = &blocks.front();
  for (const CIF_Block& b : blocks)
    if (b.Find_Loop("_atom_site_fract_x") || b.Find_Loop("_atom_site_label")) {
      block = &b;
      break;
    }
  if (!ok) {
    AT::Deallocate_Atom_List(atoms);
    atoms.N_Atoms = 0;
    Set_IO_Formats_Error(error);
    return;
  }
  if (!read_atoms(*block, atoms, {})) return;
  const CIF_Loop* loop = block->Find_Loop("_atom_site_fract_x");
  if (loop) first = loop->Line;
  n_atoms = atoms.N_Atoms;
}

}  // namespace TNVL_IO_Formats
