// Read_MCIF_Structure: a magnetic CIF file read in one pass over its lines.
// An item is recognised by the first word of its line and takes its value
// from the rest of that line; a loop by its first data name, its further
// names and its rows, which end at a blank line, the end of the file or a
// line beginning with "_", "loop_" or "data_". Names are compared in lower
// case; items, atom loops and their columns also in the dotted spelling of
// the newer dictionaries. After the pass the cell is set, the operator list
// built and completed, and the propagation vectors, representations and
// atoms filled (mcif_decoding.cpp). Only the first data block is read.
#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/io_formats.h"
#include "formats/formats_detail.h"
#include "formats/mcif_detail.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace ST = TNVL_String_Tools;
using TNVL_Text::adjust_left;
using TNVL_Text::trim;
using TNVL_Text::trim_right;
using namespace Detail;

constexpr std::size_t npos = std::string::npos;

// True when the word is one of the data names, compared as CIF names are.
bool is_any(std::string_view word, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return Same_CIF_Name(word, n); });
}

// True when the word is one of the names exactly as spelled: the first data
// names of the loops tell loop forms apart by their dots.
bool is_listed(std::string_view word, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), word) != names.end();
}

bool contains(std::string_view line, std::string_view name) { return line.find(name) != npos; }

std::string lower_left(std::string_view line) { return ST::To_Lower_Case(adjust_left(line)); }

// The value with a matching pair of quotes removed.
std::string unquoted(std::string_view value) {
  const std::string v(trim(value));
  if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The pass over the lines, with its position.
class Pass {
 public:
  Pass(Lines lines, std::string_view name, Magnetic_Space_Group_Type& group, MCIF_Work& work)
      : lines_(lines), name_(name), g_(group), w_(work) {}

  bool run() {
    bool block_seen = false;
    for (i_ = 0; i_ < lines_.size(); ++i_) {
      const std::string& raw = lines_[i_];
      if (raw.empty() || raw[0] == '!' || raw[0] == '#' || TNVL_Text::is_blank(raw)) continue;
      const std::string line = adjust_left(raw);
      const std::string lower = ST::To_Lower_Case(line);
      const std::string keyword = lower.substr(0, lower.find(' '));
      if (keyword.starts_with("data_")) {
        if (block_seen) break;  // only the first data block
        block_seen = true;
        continue;
      }
      if (keyword == "loop_") {
        if (!loop()) return false;
        continue;
      }
      const std::size_t end = line.find(' ');
      const std::string value = end == npos ? std::string() : adjust_left(line.substr(end + 1));
      if (!item(keyword, value)) return false;
    }
    return true;
  }

 private:
  bool item(const std::string& key, const std::string& value) {
    if (is_any(key, {"_magnetic_space_group_standard_setting"})) {
      if (ST::To_Lower_Case(unquoted(value)) == "yes") g_.Standard_Setting = true;
    } else if (is_any(key, {"_parent_space_group_name_h-m", "_parent_space_group_name_h-m_alt"})) {
      g_.Parent_Symbol = TNVL_Text::cut(unquoted(value), 20);
    } else if (is_any(key, {"_parent_space_group_it_number"})) {
      const std::string v = unquoted(value);
      int number = 0;
      if (v == "?" || v == ".") {
        g_.Parent_Number = 0;
      } else if (TNVL_Format::Read_List(v, number) && Detail::Is_Parent_Group_Number(number)) {
        g_.Parent_Number = number;
      } else {
        Set_IO_Formats_Error(" Error reading the number of the parent space group");
        return false;
      }
    } else if (is_any(key, {"_magnetic_space_group_bns_number", "_space_group_magn_number_bns"})) {
      g_.BNS_Number = unquoted(value);
    } else if (is_any(key, {"_magnetic_space_group_bns_name", "_space_group_magn_name_bns"})) {
      g_.BNS_Symbol = ST::Remove_Blanks(unquoted(value));
    } else if (is_any(key, {"_space_group_magn_name_uni"})) {
      g_.UNI_Symbol = ST::Remove_Blanks(unquoted(value));
    } else if (is_any(key, {"_magnetic_space_group_og_number", "_space_group_magn_number_og"})) {
      g_.OG_Number = unquoted(value);
    } else if (is_any(key, {"_magnetic_space_group_point_group", "_space_group_magn_point_group"})) {
      g_.Mag_PG_Symbol = ST::Remove_Blanks(unquoted(value));
    } else if (is_any(key, {"_magnetic_space_group_og_name", "_space_group_magn_name_og"})) {
      g_.OG_Symbol = ST::Remove_Blanks(unquoted(value));
    } else if (is_any(key, {"_magnetic_space_group_transform_from_parent_pp_abc",
                            "_parent_space_group_child_transform_pp_abc"})) {
      g_.Trn_From_Parent = ST::Remove_Blanks(unquoted(value));
    } else if (is_any(key, {"_parent_space_group_transform_pp_abc"})) {
      g_.Trn_To_Parent = ST::Remove_Blanks(unquoted(value));
    } else if (is_any(key, {"_magnetic_space_group_transform_to_standard_pp_abc",
                            "_space_group_magn_transform_bns_pp_abc"})) {
      g_.Trn_To_Standard = ST::Remove_Blanks(unquoted(value));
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
        if (ST::String_Tools_Error_Flag || count < 1) {
          Set_IO_Formats_Error(" Error reading the magnetic unit cell parameter '" +
                               std::string(Cell_Parameter_Names[k]) + "' -> " +
                               std::string(trim_right(ST::String_Tools_Error_Message)));
          return false;
        }
        w_.cell[k] = v[0];
        w_.cell_std[k] = d[0];
        w_.cell_given[k] = true;
        if (k == 0) g_.M_Cell = true;
      }
    }
    return true;
  }

  // Line k (0-based) left-adjusted and lower-cased; blank beyond the file.
  std::string header(std::size_t k) const { return k < lines_.size() ? lower_left(lines_[k]) : std::string(); }

  // The rows from line `from` on, up to a line that ends them; the pass
  // resumes at that line.
  void rows(std::size_t from, std::vector<std::string>& out, bool echo = false) {
    out.clear();
    std::size_t k = from;
    for (; k < lines_.size(); ++k) {
      const std::string& raw = lines_[k];
      if (TNVL_Text::is_blank(raw)) break;
      const std::string low = lower_left(raw);
      if (low.starts_with("_") || low.starts_with("loop_") || low.starts_with("data_")) break;
      if (low.starts_with("#")) continue;
      out.push_back(std::string(trim_right(raw)));
      if (echo) std::cout << TNVL_Format::I(static_cast<long long>(out.size()), 3) << "  " << out.back() << '\n';
    }
    i_ = k - 1;  // the loop's ++ visits the ending line
  }

  bool fail(std::string_view message) {
    Set_IO_Formats_Error(message);
    return false;
  }

  // Header lines from L + 1 on (lines that begin with "_"): each takes the
  // next column; returns the line after the last one.
  std::size_t column_headers(std::size_t L, std::vector<std::string>& names) {
    names.assign(1, header(L));
    std::size_t k = L + 1;
    while (k < lines_.size() && header(k).starts_with("_")) names.push_back(header(k++));
    return k;
  }

  bool loop() {
    const std::size_t L = i_ + 1;
    if (L >= lines_.size()) {
      i_ = lines_.size();
      return true;
    }
    const std::string first = header(L);
    const std::string key = first.substr(0, first.find(' '));
    const std::string h1 = header(L + 1), h2 = header(L + 2), h3 = header(L + 3);
    if (key == "_space_group_magn_transforms.id") {
      if (!contains(h1, "_space_group_magn_transforms") || !contains(h2, "_space_group_magn_transforms"))
        return fail(" Error reading _space_group_magn_transforms in loop");
      std::vector<std::string> r;
      rows(L + 3, r);
      if (!r.empty()) {
        std::array<std::string, 20> words;
        int count = 0;
        ST::Split_Words(r[0], words, count);
        if (count >= 3 && words[2].starts_with("BNS")) g_.Trn_To_Standard = words[1];
      }
    } else if (key == "_irrep_id") {
      w_.irrep_columns.fill(0);
      std::size_t k = L + 1;
      int column = 1;
      for (; k < lines_.size() && header(k).starts_with("_"); ++k) {
        const std::string h = header(k);
        ++column;
        if (contains(h, "_irrep_dimension")) w_.irrep_columns[1] = column;
        else if (contains(h, "_small_irrep_dimension") || contains(h, "_irrep_small_dimension")) w_.irrep_columns[2] = column;
        else if (contains(h, "_irrep_direction_type")) w_.irrep_columns[3] = column;
        else if (contains(h, "_irrep_action")) w_.irrep_columns[4] = column;
        else if (contains(h, "_irrep_modes_number")) w_.irrep_columns[5] = column;
        else if (contains(h, "_irrep_presence")) w_.irrep_columns[6] = column;
      }
      rows(k, w_.irrep_rows);
    } else if (key == "_magnetic_propagation_vector_seq_id") {
      std::size_t k = L + 1;
      w_.kvec_one_column = false;
      for (; k < lines_.size() && header(k).starts_with("_"); ++k) {
        if (!contains(header(k), "_magnetic_propagation_vector"))
          return fail(" Error reading the propagation vector loop");
        if (contains(header(k), "_magnetic_propagation_vector_kxkykz")) w_.kvec_one_column = true;
      }
      w_.kvec_loop = true;
      rows(k, w_.kvec_rows);
    } else if (key == "_magnetic_space_group_symop_id") {
      for (const std::string* h : {&h1, &h2, &h3})
        if (!contains(*h, "_magnetic_space_group_symop_operation"))
          return fail(" Error reading the _magnetic_space_group_symop_operation loop");
      rows(L + 4, w_.first_rows);
      g_.Multip = static_cast<int>(w_.first_rows.size());
    } else if (is_listed(key, {"_space_group_symop_magn_operation.id", "_space_group_symop_magn.id",
                               "_space_group_symop.magn_operation_id"})) {
      if (!contains(h1, "_space_group_symop_magn_operation.xyz") &&
          !contains(h1, "_space_group_symop.magn_operation_xyz"))
        return fail(" Error reading the _space_group_symop_magn_operation loop");
      rows(L + 2, w_.first_rows);
      g_.Multip = static_cast<int>(w_.first_rows.size());
    } else if (is_listed(key, {"_space_group_symop.magn_id", "_space_group_symop_magn_id",
                               "_space_group_magn_symop_operation.id"})) {
      // The full operator list, with or without a moment-part column.
      if (!contains(h1, "_space_group_symop.magn_operation") &&
          !contains(h1, "_space_group_symop_magn_operation") &&
          !contains(h1, "_space_group_magn_symop_operation.xyz"))
        return fail(key == "_space_group_symop_magn_id"
                        ? " Error reading the _space_group_symop.magn_operation loop"
                        : " Error reading the _space_group_symop_magn_operation loop");
      const bool moment_column = contains(h2, "_space_group_symop.magn_operation_mxmymz") ||
                                 contains(h2, "_space_group_symop_magn_operation_mxmymz") ||
                                 contains(h2, "_space_group_magn_symop_operation.mxmymz");
      rows(moment_column ? L + 3 : L + 2, w_.second_rows);
    } else if (key == "_space_group_symop.magn_centering_id") {
      if (!contains(h1, "_space_group_symop.magn_centering") && !contains(h1, "_space_group_symop_magn_centering"))
        return fail(" Error reading the _space_group_symop_magn_centering loop");
      const bool moment_column = contains(h2, "_space_group_symop.magn_centering_mxmymz") ||
                                 contains(h2, "_space_group_symop_magn_centering_mxmymz");
      w_.centring_without_moments = !moment_column;
      rows(moment_column ? L + 3 : L + 2, w_.centring_rows, true);
    } else if (key == "_space_group_symop_magn_centering.id") {
      if (!contains(h1, "_space_group_symop_magn_centering.xyz") &&
          !contains(h1, "_space_group_symop.magn_centering.xyz"))
        return fail(" Error reading the _space_group_symop_magn_centering.xyz loop");
      rows(L + 2, w_.centring_rows);
    } else if (key == "_atom_type_symbol") {
      for (const std::string* h : {&h1, &h2, &h3})
        if (!contains(*h, "_atom_type")) return fail(" Error reading the _atom_type_symbol in loop");
      rows(L + 4, w_.type_rows);
    } else if (key == "_magnetic_atom_site_moment_symmetry_constraints_label") {
      if (!contains(h1, "_atom_site_magnetic_moment_symmetry_constraints_mxmymz") &&
          !contains(h1, "_magnetic_atom_site_moment_symmetry_constraints_mxmymz"))
        return fail(" Error reading the magnetic_atom_site_moment_symmetry_constraints loop");
      rows(L + 2, w_.constraint_rows);
      g_.M_Constr = true;
    } else if (is_any(key, {"_magnetic_atom_site_label", "_atom_site_label"})) {
      rows(column_headers(L, w_.site_names), w_.site_rows);
    } else if (is_any(key, {"_atom_site_aniso_label"})) {
      rows(column_headers(L, w_.aniso_names), w_.aniso_rows);
    } else if (is_any(key, {"_magnetic_atom_site_moment_label", "_atom_site_moment_label"})) {
      rows(column_headers(L, w_.moment_names), w_.moment_rows);
    } else {
      i_ = L;  // an unknown loop: its lines are read as ordinary lines
    }
    return true;
  }

  Lines lines_;
  std::string_view name_;
  Magnetic_Space_Group_Type& g_;
  MCIF_Work& w_;
  std::size_t i_ = 0;
};

}  // namespace

void Read_MCIF_Lines(Lines lines, std::string_view name, Cell_Type& cell,
                     Magnetic_Space_Group_Type& group, Atom_List_Type& atoms) {
  atoms = Atom_List_Type{};
  group = Magnetic_Space_Group_Type{};
  Reset_IO_Formats_Error();
  TNVL_Crystallographic_Symmetry::Init_Magnetic_Space_Group(group);
  MCIF_Work work;
  Pass pass(lines, name, group, work);
  if (!pass.run()) return;
  if (!Set_MCIF_Cell(group, work, cell)) return;
  if (!Build_MCIF_Operators(group, work, name)) return;
  Complete_MCIF_Space_Group(group);
  if (IO_Formats_Error_Flag) return;
  if (!Decode_MCIF_Irreps_And_Kvecs(group, work)) return;
  Fill_MCIF_Atoms(group, work, atoms);
}

void Read_MCIF_Structure(std::string_view file_name, Cell_Type& cell,
                         Magnetic_Space_Group_Type& group, Atom_List_Type& atoms) {
  const std::string name(trim_right(file_name));
  // Whole lines: nothing is cut, tabs read as blanks.
  std::vector<std::string> lines;
  std::ifstream in(name, std::ios::binary);
  for (std::string line; in && std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::replace(line.begin(), line.end(), '\t', ' ');
    lines.push_back(std::string(trim_right(line)));
  }
  if (lines.empty()) {
    atoms = Atom_List_Type{};
    group = Magnetic_Space_Group_Type{};
    Reset_IO_Formats_Error();
    Set_IO_Formats_Error("The file " + name + " contains nothing");
    return;
  }
  Read_MCIF_Lines(lines, name, cell, group, atoms);
}

}  // namespace TNVL_IO_Formats
