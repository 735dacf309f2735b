// Read_MCIF_Structure: a magnetic CIF file read by the CIF tokenizer that
// every CIF reader shares. Items and loops are found by their data names,
// compared as CIF names are (any letter case, the dotted spelling of the
// newer dictionaries read as the underscore one); a loop's columns may come
// in any order, its rows share lines or run over several, and a value may
// stand on the line after its name. The items and the loops of the group
// are taken in file order during the pass; after it the cell is set, the
// operator list built and completed, and the propagation vectors,
// representations and atoms filled (mcif_decoding.cpp). Only the first data
// block is read.
#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cif_writers_detail.h"
#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "formats/mcif_detail.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace ST = TNVL_String_Tools;
using TNVL_Text::trim_right;
using namespace Detail;

// True when the word is one of the data names, compared as CIF names are.
bool is_any(std::string_view word, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return Same_CIF_Name(word, n); });
}

bool holds(const CIF_Loop& loop, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return loop.Column(n) >= 0; });
}

bool holds_prefix(const CIF_Loop& loop, std::string_view prefix) {
  const std::string key = CIF_Name_Key(prefix);
  return std::any_of(loop.Names.begin(), loop.Names.end(),
                     [&](const std::string& n) { return CIF_Name_Key(n).starts_with(key); });
}

// True when the loop holds a name that begins so, spelled exactly (in lower
// case): the older forms of the operator and centring loops differ by their
// dots only.
bool spelled(const CIF_Loop& loop, std::string_view prefix) {
  return std::any_of(loop.Names.begin(), loop.Names.end(),
                     [&](const std::string& n) { return n.starts_with(prefix); });
}

// The data names of the loops, as the dictionaries spell them.
constexpr auto Transform_Prefix = "_space_group_magn_transforms";
const std::initializer_list<std::string_view> Irrep_Names = {"_irrep_id"};
const std::initializer_list<std::string_view> Kvec_Names = {
    "_magnetic_propagation_vector_seq_id", "_magnetic_propagation_vector_kxkykz",
    "_magnetic_propagation_vector_kx",     "_magnetic_propagation_vector_ky",
    "_magnetic_propagation_vector_kz",     "_parent_propagation_vector.id",
    "_parent_propagation_vector.kxkykz"};
const std::initializer_list<std::string_view> Operator_Names = {
    "_space_group_symop_magn_operation.xyz",    "_space_group_symop_magn_operation",
    "_space_group_symop_magn_operation.id",     "_space_group_symop.magn_id",
    "_space_group_symop_magn_operation.mxmymz", "_magnetic_space_group_symop_id",
    "_magnetic_space_group_symop_operation_xyz", "_magnetic_space_group_symop_operation",
    "_magnetic_space_group_symop_operation_mxmymz", "_space_group_magn_symop_operation.id",
    "_space_group_magn_symop_operation.xyz",    "_space_group_magn_symop_operation.mxmymz"};
const std::initializer_list<std::string_view> Centring_Names = {
    "_space_group_symop_magn_centering.id", "_space_group_symop_magn_centering.xyz",
    "_space_group_symop_magn_centering", "_space_group_symop_magn_centering.mxmymz"};
const std::initializer_list<std::string_view> Type_Names = {"_atom_type_symbol"};
const std::initializer_list<std::string_view> Constraint_Labels = {
    "_magnetic_atom_site_moment_symmetry_constraints_label"};
const std::initializer_list<std::string_view> Constraint_Texts = {
    "_atom_site_magnetic_moment_symmetry_constraints_mxmymz",
    "_magnetic_atom_site_moment_symmetry_constraints_mxmymz"};
const std::initializer_list<std::string_view> Site_Names = {"_atom_site_fract_x", "_atom_site_label",
                                                            "_magnetic_atom_site_label"};
const std::initializer_list<std::string_view> Aniso_Names = {
    "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
    "_atom_site_aniso_U_12",  "_atom_site_aniso_U_13", "_atom_site_aniso_U_23"};
const std::initializer_list<std::string_view> Moment_Names = {
    "_atom_site_moment.label", "_magnetic_atom_site_moment_label", "_atom_site_moment.crystalaxis_x",
    "_atom_site_moment.crystalaxis_y", "_atom_site_moment.crystalaxis_z"};

MCIF_Loop taken(const CIF_Loop& loop) {
  MCIF_Loop t;
  t.found = true;
  t.line = loop.Line;
  t.names = loop.Names;
  t.values.reserve(loop.Size());
  for (std::size_t k = 0; k < loop.Size(); ++k) t.values.push_back(loop.Value(k));
  return t;
}

// The text of an item, a text field's lines joined by blanks; the further
// words of its line (a fault passed over in an item not read, such as a
// parent group's name without quotes) joined by blanks.
std::string item_text(const CIF_Item& item) {
  if (!item.Has_Value) return {};
  std::string text = item.Value.Text;
  for (const CIF_Value& more : item.Line_Rest) text += ' ' + more.Text;
  std::replace(text.begin(), text.end(), '\n', ' ');
  return std::string(TNVL_Text::trim(text));
}

// True for the data names the reader reads (as CIF_Name_Key gives them):
// the cell, the operators and centrings, the group's items, propagation
// vectors, representations, atom types and sites, moments and their
// constraints. The parent group's name and the transformations to and from
// it are carried, not read: a fault of the grammar there, as elsewhere, is
// passed over.
bool magnetic_reads_name(std::string_view key) {
  static constexpr std::array<std::string_view, 5> carried = {
      "_parent_space_group_name_h-m", "_parent_space_group_name_h-m_alt",
      "_parent_space_group_child_transform_pp_abc", "_parent_space_group_transform_pp_abc",
      "_magnetic_space_group_transform_from_parent_pp_abc"};
  static constexpr std::array<std::string_view, 15> read = {
      "_atom_site",          "_magnetic_atom_site",          "_atom_type_symbol",
      "_cell_length",        "_cell_angle",                  "_magnetic_cell_length",
      "_magnetic_cell_angle", "_space_group_symop",          "_space_group_magn_",
      "_magnetic_space_group_", "_irrep_",                   "_magnetic_propagation_vector",
      "_parent_propagation_vector", "_symmetry_equiv_pos_as_xyz", "_parent_space_group_it_number"};
  return std::none_of(carried.begin(), carried.end(), [key](std::string_view c) { return key == c; }) &&
         std::any_of(read.begin(), read.end(), [key](std::string_view r) { return key.starts_with(r); });
}

std::string no_column(std::string_view what, std::string_view name) {
  return " Error reading " + std::string(what) + ": the loop has no column " + std::string(name);
}

// The moment-constraint rows. As CIF rows when every constraint is one
// value of three expressions ("mx,0,mz"); otherwise each line of the loop
// is a row, its first value the label and the others the constraint, as
// older files write it ("Fe1 mx mx mz", "Fe1 mx, 0, mz").
std::vector<MCIF_Constraint> constraint_rows(const MCIF_Work& work, const MCIF_Loop& loop) {
  std::vector<MCIF_Constraint> out;
  const int label = loop.column(Constraint_Labels), text = loop.column(Constraint_Texts);
  const auto three_parts = [](const std::string& t) { return std::count(t.begin(), t.end(), ',') == 2; };
  bool as_rows = loop.values.size() % loop.width() == 0;
  for (std::size_t r = 0; as_rows && r < loop.rows(); ++r) as_rows = three_parts(loop.text(r, text));
  if (as_rows) {
    for (std::size_t r = 0; r < loop.rows(); ++r)
      out.push_back({loop.text(r, label), loop.text(r, text), MCIF_Row_Text(work, loop, r)});
    return out;
  }
  for (std::size_t i = 0; i < loop.values.size();) {
    std::size_t end = i + 1;
    while (end < loop.values.size() && loop.values[end].Line == loop.values[i].Line) ++end;
    MCIF_Constraint c{loop.values[i].Text, {}, std::string(trim_right(work.lines[loop.values[i].Line - 1]))};
    const bool commas = std::any_of(loop.values.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                    loop.values.begin() + static_cast<std::ptrdiff_t>(end),
                                    [](const CIF_Value& v) { return v.Text.find(',') != std::string::npos; });
    for (std::size_t k = i + 1; k < end; ++k) {
      if (!commas && k > i + 1) c.constraint += ',';
      c.constraint += loop.values[k].Text;
    }
    if (!commas && end - i < 4) c.constraint.clear();  // three parts needed
    out.push_back(std::move(c));
    i = end;
  }
  return out;
}

// The pass over the items and loops of the first data block (and of what
// precedes its "data_" line), in file order.
class Pass {
 public:
  Pass(Magnetic_Space_Group_Type& group, MCIF_Work& work) : g_(group), w_(work) {}

  bool run(const std::vector<CIF_Block>& blocks) {
    struct Entry {
      int line;
      const CIF_Item* item;
      const CIF_Loop* loop;
    };
    std::vector<Entry> entries;
    for (std::size_t b = 0; b < blocks.size() && b < 2; ++b) {
      for (const CIF_Item& item : blocks[b].Items) entries.push_back({item.Line, &item, nullptr});
      for (const CIF_Loop& loop : blocks[b].Loops) entries.push_back({loop.Line, nullptr, &loop});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.line < b.line; });
    for (const Entry& e : entries)
      if (!(e.item ? item(e.item->Name, item_text(*e.item)) : loop(*e.loop))) return false;
    return true;
  }

 private:
  bool item(const std::string& key, const std::string& value) {
    namespace N = MCIF_Names;
    if (is_any(key, {"_magnetic_space_group_standard_setting"})) {
      if (ST::To_Lower_Case(value) == "yes") g_.Standard_Setting = true;
    } else if (is_any(key, {"_parent_space_group_name_h-m", "_parent_space_group_name_h-m_alt"})) {
      g_.Parent_Symbol = TNVL_Text::cut(value, 20);
    } else if (is_any(key, {"_parent_space_group_it_number"})) {
      int number = 0;
      if (value == "?" || value == ".") {
        g_.Parent_Number = 0;
      } else if (TNVL_Format::Read_List(value, number) && Detail::Is_Parent_Group_Number(number)) {
        g_.Parent_Number = number;
      } else {
        return fail(" Error reading the number of the parent space group");
      }
    } else if (is_any(key, {N::Plain_Operator_Xyz[0], N::Plain_Operator_Xyz[1]})) {
      // One operator given alone, as a loop of one row.
      w_.plain_operators = MCIF_Loop{true, 0, {key}, {CIF_Value{value}}};
    } else if (is_any(key, {"_magnetic_space_group_bns_number", "_space_group_magn_number_bns"})) {
      g_.BNS_Number = value;
    } else if (is_any(key, {"_magnetic_space_group_bns_name", "_space_group_magn_name_bns"})) {
      g_.BNS_Symbol = ST::Remove_Blanks(value);
    } else if (is_any(key, {"_space_group_magn_name_uni"})) {
      g_.UNI_Symbol = ST::Remove_Blanks(value);
    } else if (is_any(key, {"_magnetic_space_group_og_number", "_space_group_magn_number_og"})) {
      g_.OG_Number = value;
    } else if (is_any(key, {"_magnetic_space_group_point_group", "_space_group_magn_point_group"})) {
      g_.Mag_PG_Symbol = ST::Remove_Blanks(value);
    } else if (is_any(key, {"_magnetic_space_group_og_name", "_space_group_magn_name_og"})) {
      g_.OG_Symbol = ST::Remove_Blanks(value);
    } else if (is_any(key, {"_magnetic_space_group_transform_from_parent_pp_abc",
                            "_parent_space_group_child_transform_pp_abc"})) {
      g_.Trn_From_Parent = ST::Remove_Blanks(value);
    } else if (is_any(key, {"_parent_space_group_transform_pp_abc"})) {
      g_.Trn_To_Parent = ST::Remove_Blanks(value);
    } else if (is_any(key, {"_magnetic_space_group_transform_to_standard_pp_abc",
                            "_space_group_magn_transform_bns_pp_abc"})) {
      g_.Trn_To_Standard = ST::Remove_Blanks(value);
    } else {
      static constexpr std::array<std::array<std::string_view, 2>, 6> cell_items = {{
          {"_magnetic_cell_length_a", "_cell_length_a"},
          {"_magnetic_cell_length_b", "_cell_length_b"},
          {"_magnetic_cell_length_c", "_cell_length_c"},
          {"_magnetic_cell_angle_alpha", "_cell_angle_alpha"},
          {"_magnetic_cell_angle_beta", "_cell_angle_beta"},
          {"_magnetic_cell_angle_gamma", "_cell_angle_gamma"},
      }};
      for (std::size_t k = 0; k < 6; ++k) {
        if (!is_any(key, {cell_items[k][0], cell_items[k][1]})) continue;
        std::array<float, 6> v{}, d{};
        int count = 0;
        ST::Parse_Values_Std(ST::To_Lower_Case(value), v, d, count);
        if (ST::String_Tools_Error_Flag || count < 1)
          return fail(" Error reading the magnetic unit cell parameter '" + std::string(Cell_Parameter_Names[k]) +
                      "' -> " + std::string(trim_right(ST::String_Tools_Error_Message)));
        w_.cell[k] = v[0];
        w_.cell_std[k] = d[0];
        w_.cell_given[k] = true;
        if (k == 0) g_.M_Cell = true;
      }
    }
    return true;
  }

  bool fail(std::string_view message) {
    Set_IO_Formats_Error(message);
    return false;
  }

  // A loop of no kind the reader knows is passed over; superspace operators
  // refuse the file.
  bool loop(const CIF_Loop& cif) {
    namespace N = MCIF_Names;
    for (const std::string& name : cif.Names) {
      const std::string key = CIF_Name_Key(name);
      if (key.starts_with("_space_group_symop_magn_ssg") || key.starts_with("_space_group_symop_ssg"))
        return fail(CIF_Fault_Message(w_.file_name, cif.Line,
                                      "modulated structures are not read: superspace operators " + name));
    }
    MCIF_Loop t = taken(cif);
    if (holds_prefix(cif, Transform_Prefix)) return transforms(t);
    if (holds(cif, Irrep_Names)) return keep(std::move(t), w_.irreps);
    if (holds(cif, Kvec_Names)) {
      const bool columns = std::all_of(N::Kvec_Components.begin(), N::Kvec_Components.end(),
                                       [&](std::string_view c) { return t.column({c}) >= 0; });
      if (t.column(N::Kvec_Vector) < 0 && !columns)
        return fail(no_column("the propagation vector loop", N::Kvec_Vector[holds_prefix(cif, "_parent") ? 1 : 0]));
      return keep(std::move(t), w_.kvecs);
    }
    if (holds(cif, Operator_Names)) {
      if (t.column(N::Operator_Xyz) < 0)
        return fail(holds_prefix(cif, "_magnetic_space_group_symop")
                        ? no_column("the _magnetic_space_group_symop_operation loop", N::Operator_Xyz[2])
                        : no_column("the _space_group_symop_magn_operation loop", N::Operator_Xyz[0]));
      // The loop of the full list outranks one whose rows the centrings
      // do not multiply, as older files give both.
      const bool second = spelled(cif, "_space_group_symop.magn_id") || spelled(cif, "_space_group_symop_magn_id");
      if (operators_second_ && !second) return true;
      operators_second_ = second;
      return keep(std::move(t), w_.operators);
    }
    if (holds(cif, Centring_Names)) {
      if (t.column(N::Centring_Xyz) < 0)
        return fail(no_column("the _space_group_symop_magn_centering loop", N::Centring_Xyz[0]));
      const bool without_moments = t.column(N::Centring_Moment) < 0;
      keep(std::move(t), w_.centrings);
      w_.centrings_echoed = spelled(cif, "_space_group_symop.magn_centering");
      w_.centrings_without_moments = w_.centrings_echoed && without_moments;
      if (w_.centrings_echoed)
        for (std::size_t r = 0; r < w_.centrings.rows(); ++r)
          std::cout << TNVL_Format::I(static_cast<long long>(r + 1), 3) << "  " << MCIF_Row_Text(w_, w_.centrings, r)
                    << '\n';
      return true;
    }
    if (t.column(N::Plain_Operator_Xyz) >= 0) return keep(std::move(t), w_.plain_operators);
    if (holds(cif, Type_Names)) return keep(std::move(t), w_.types);
    if (holds(cif, Constraint_Labels) || holds(cif, Constraint_Texts)) {
      const char* what = "the magnetic_atom_site_moment_symmetry_constraints loop";
      if (t.column(Constraint_Labels) < 0) return fail(no_column(what, *Constraint_Labels.begin()));
      if (t.column(Constraint_Texts) < 0) return fail(no_column(what, *Constraint_Texts.begin()));
      w_.constraints = constraint_rows(w_, t);
      g_.M_Constr = true;
      return true;
    }
    // Rows of atoms are checked with the atoms, once the group is complete.
    if (holds(cif, Aniso_Names)) w_.anisos = std::move(t);
    else if (holds(cif, Moment_Names)) w_.moments = std::move(t);
    else if (holds(cif, Site_Names) && (!w_.sites.found || cif.Column("_atom_site_fract_x") >= 0)) w_.sites = std::move(t);
    return true;
  }

  // A loop the reader takes replaces an earlier one of its kind.
  bool keep(MCIF_Loop t, MCIF_Loop& into) {
    into = std::move(t);
    return true;
  }

  // The transformation to the standard setting: that of the first row when
  // its source is BNS. The transformation and the source are the columns
  // of those names, else the second and third, as older files have them.
  bool transforms(const MCIF_Loop& t) {
    if (t.width() < 3) return fail(" Error reading _space_group_magn_transforms in loop");
    if (t.rows() == 0) return true;
    int pp = t.column({"_space_group_magn_transforms.pp_abc"});
    int source = t.column({"_space_group_magn_transforms.source"});
    if (pp < 0) pp = 1;
    if (source < 0) source = 2;
    if (t.text(0, source).starts_with("BNS")) g_.Trn_To_Standard = ST::Remove_Blanks(t.text(0, pp));
    return true;
  }

  Magnetic_Space_Group_Type& g_;
  MCIF_Work& w_;
  bool operators_second_ = false;
};

}  // namespace

namespace Detail {

int MCIF_Loop::column(std::span<const std::string_view> candidates) const {
  for (std::string_view name : candidates)
    for (std::size_t i = 0; i < names.size(); ++i)
      if (Same_CIF_Name(names[i], name)) return static_cast<int>(i);
  return -1;
}

const CIF_Value* MCIF_Loop::at(std::size_t row, int column) const {
  if (column < 0) return nullptr;
  const std::size_t k = row * names.size() + static_cast<std::size_t>(column);
  return k < values.size() ? &values[k] : nullptr;
}

std::string MCIF_Loop::text(std::size_t row, int column) const {
  const CIF_Value* v = at(row, column);
  return v ? std::string(CIF_Text(*v)) : std::string();
}

bool MCIF_Loop::not_given(std::size_t row, int column) const {
  const CIF_Value* v = at(row, column);
  return !v || v->Is_Unknown();
}

std::string MCIF_Row_Text(const MCIF_Work& work, const MCIF_Loop& loop, std::size_t row) {
  const std::size_t w = loop.width(), first = row * w, last = first + w - 1;
  if (w == 0 || last >= loop.values.size()) return {};
  const int line = loop.values[first].Line;
  const bool alone = loop.values[last].Line == line && (first == 0 || loop.values[first - 1].Line != line) &&
                     (last + 1 == loop.values.size() || loop.values[last + 1].Line != line) &&
                     line >= 1 && static_cast<std::size_t>(line) <= work.lines.size() &&
                     work.lines[line - 1].find('\r') == std::string::npos &&
                     std::none_of(loop.values.begin() + static_cast<std::ptrdiff_t>(first),
                                  loop.values.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                                  [](const CIF_Value& v) { return v.Text_Field; });
  if (alone) return std::string(trim_right(work.lines[line - 1]));
  std::string text;
  for (std::size_t k = first; k <= last; ++k) {
    const CIF_Value& v = loop.values[k];
    if (k > first) text += ' ';
    text += v.Quoted ? CIF_Word(v.Text) : v.Text;
  }
  return text;
}

}  // namespace Detail

void Read_MCIF_Lines(Lines lines, std::string_view name, Cell_Type& cell,
                     Magnetic_Space_Group_Type& group, Atom_List_Type& atoms) {
  atoms = Atom_List_Type{};
  group = Magnetic_Space_Group_Type{};
  Reset_IO_Formats_Error();
  IO_Formats_Warning_Message.clear();
  TNVL_Crystallographic_Symmetry::Init_Magnetic_Space_Group(group);
  // Lines held with CRs that end lines are cut there, so that lines are
  // counted as the file's line ends give them.
  std::vector<std::string> cut;
  if (std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\r') != std::string::npos; })) {
    const bool cr_ends = CIF_CR_Ends_Lines(lines);
    for (const std::string& line : lines)
      For_Each_CR_Line(line, [&](std::string_view text) { cut.emplace_back(trim_right(text)); }, cr_ends);
    lines = cut;
  }
  std::vector<CIF_Block> blocks;
  std::vector<CIF_Fault> faults;
  Parse_CIF(lines, 1, static_cast<int>(lines.size()), blocks, faults);
  // Only the first block is read, with what precedes its "data_" line.
  const auto read_block = [](int b) { return b <= 1; };
  if (const std::string error = Sort_CIF_Faults(faults, trim_right(name), read_block, magnetic_reads_name);
      !error.empty()) {
    IO_Formats_Warning_Message.clear();
    return Set_IO_Formats_Error(error);
  }
  MCIF_Work work;
  work.lines = lines;
  work.file_name = trim_right(name);
  if (blocks.size() > 2) work.second_block_line = blocks[2].Line;
  Pass pass(group, work);
  if (!pass.run(blocks)) return;
  // The cell and the atoms are given to the caller only with the whole
  // structure.
  Cell_Type read_cell = cell;
  const auto read_all = [&] {
    if (!Set_MCIF_Cell(group, work, read_cell) || !Build_MCIF_Operators(group, work, name)) return false;
    Complete_MCIF_Space_Group(group);
    if (IO_Formats_Error_Flag || !Decode_MCIF_Irreps_And_Kvecs(group, work)) return false;
    Fill_MCIF_Atoms(group, work, atoms);
    return !IO_Formats_Error_Flag;
  };
  if (!read_all()) {
    atoms = Atom_List_Type{};
    return;
  }
  cell = read_cell;
  if (const std::string warning = MCIF_BNS_Warning(group); !warning.empty()) Add_IO_Formats_Warning(warning);
}

void Read_MCIF_Structure(std::string_view file_name, Cell_Type& cell,
                         Magnetic_Space_Group_Type& group, Atom_List_Type& atoms) {
  // The module's loader: a regular file of bounded size, whole lines, tabs
  // read as blanks.
  const std::string name(trim_right(file_name));
  File_List_Type list;
  Reset_IO_Formats_Error();
  Read_File_To_List(name, list);
  if (IO_Formats_Error_Flag) {
    const std::string message = IO_Formats_Error_Message;
    atoms = Atom_List_Type{};
    group = Magnetic_Space_Group_Type{};
    Reset_IO_Formats_Error();
    IO_Formats_Warning_Message.clear();
    return Set_IO_Formats_Error(message);
  }
  const auto n = std::min(list.Line.size(), static_cast<std::size_t>(std::max(list.Num_Lines, 0)));
  Read_MCIF_Lines(Lines(list.Line).first(n), name, cell, group, atoms);
}

}  // namespace TNVL_IO_Formats
