// Write_CIF_Template: a crystal structure as structural CIF data, alone or
// inside the blank Acta Cryst. C submission form (cif_submission_forms.cpp
// writes the form's fixed sections).
#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>

#include "formats/cif_writers.h"
#include "formats/cif_writers_detail.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_IO_Formats {

namespace {

namespace CM = TNVL_Crystal_Metrics;
namespace F = TNVL_Format;
using Detail::Value_Text;
using TNVL_Text::trim;
using TNVL_Text::trim_right;

// Divides a B value to give U, since B = 8π²U: a Biso of 0.5 becomes a U of about 0.00633.
constexpr double Eight_Pi_Squared_Exact = 78.95683520871486;

using Detail::trimmed;

// A value text without its leading blank and trailing blanks.
std::string value(float v, float d) { return std::string(trim(Value_Text(v, d))); }

// The data name with its value in column 38.
std::string item(std::string_view name, std::string_view text) {
  // The width is at least one more than the name's length, so a name of 37 characters or more is
  // not cut and a blank still parts it from its value.
  return TNVL_Text::fit(name, std::max<std::size_t>(37, name.size() + 1)) + std::string(text);
}

// Kinds below 2 get the data_global block that the publication items go into; only kind 0 also
// gets the form's title box.
void banner(std::ostream& out, int kind) {
  if (kind == 0) {
    out << std::string(78, '#') << '\n'
        << "###    CIF submission form for molecular structure report (Acta Cryst. C)  ###\n"
        << std::string(78, '#') << '\n'
        << " \n";
  } else if (kind >= 2) {
    out << std::string(66, '#') << '\n'
        << "###    CIF file from Tarnvel, contains only structural data    ###\n"
        << std::string(66, '#') << '\n';
    // Returning here keeps data_global out of a file that holds structural data only.
    return;
  }
  // The publication items of a submission form stand in a block of their own.
  out << Detail::CIF_Separator << '\n' << "data_global\n" << Detail::CIF_Separator << '\n' << " \n";
}

void symmetry_and_cell(std::ostream& out, const Cell_Type& cell, const Space_Group_Type& group) {
  out << item("_symmetry_cell_setting", "?") << '\n';
  out << item("_symmetry_space_group_name_H-M", "'" + trimmed(group.HM_Symbol) + "'") << '\n';
  out << item("_symmetry_space_group_name_Hall", "'" + trimmed(group.Hall_Symbol) + "'") << '\n';
  out << " \nloop_\n    _symmetry_equiv_pos_as_xyz\n";
  // A negative multiplicity is raised to 0 before the cast, which would otherwise turn it into a
  // huge count; the number of stored texts is the other limit.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(group.Multiplicity, 0)), group.Sym_Op_Texts.size());
  for (std::size_t k = 0; k < n; ++k) out << "'" << trimmed(group.Sym_Op_Texts[k]) << "'\n";
  out << " \n";
  static constexpr std::string_view names[6] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                                "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  // The first three names take lengths and the last three angles, so k = 4 pairs _cell_angle_beta
  // with Angles[1].
  for (int k = 0; k < 6; ++k) {
    const float v = k < 3 ? cell.Lengths[k] : cell.Angles[k - 3];
    const float d = k < 3 ? cell.Lengths_Std[k] : cell.Angles_Std[k - 3];
    out << item(names[k], value(v, d)) << '\n';
  }
  out << TNVL_Text::fit("_cell_volume", 31) << F::F(cell.Volume, 14, 4) << '\n';
}

// A question mark is CIF's mark for an unknown value, and CIF_Word leaves it unquoted, so it keeps
// that meaning.
std::string or_unknown(std::string_view text) {
  return TNVL_Text::is_blank(text) ? std::string("?") : trimmed(text);
}

// Each row must supply one value for each of the eight names in its loop header, in the same
// order. Data that can't be given therefore becomes a placeholder and is not left out, or the
// later values would shift to the wrong names.
void atom_loops(std::ostream& out, const Cell_Type& cell, const Space_Group_Type& group,
                const Atom_List_Type& atoms) {
  const int n = std::clamp(atoms.N_Atoms, 0, static_cast<int>(atoms.Atoms.size()));
  // A CIF loop needs at least one row, so no header is written for an empty list.
  if (n == 0) return;
  out << "loop_\n    _atom_site_label\n    _atom_site_type_symbol\n    _atom_site_fract_x\n"
         "    _atom_site_fract_y\n    _atom_site_fract_z\n    _atom_site_U_iso_or_equiv\n"
         "    _atom_site_occupancy\n    _atom_site_adp_type\n";
  bool any_aniso = false;
  const float m = static_cast<float>(group.Multiplicity);
  for (int i = 0; i < n; ++i) {
    const Atom_Type& a = atoms.Atoms[i];
    const std::string label = Detail::CIF_Word(trimmed(a.Label));
    std::string row = " " + TNVL_Text::fit(label, std::max<std::size_t>(20, label.size())) + "  " +
                      Detail::CIF_Word(or_unknown(a.Form_Symbol));
    for (int k = 0; k < 3; ++k) row += " " + trimmed(Value_Text(a.Position[k], a.Position_Std[k]));
    std::string adp_type = ".";
    // This stays when the thermal type is neither of the two below, or when Anisotropic_U does not
    // know the atom's Aniso_Kind; in the second case the type is still written as Uani.
    std::string u_text = " ?";
    if (a.Thermal_Type == "isotr") {
      u_text = Value_Text(static_cast<float>(a.Biso / Eight_Pi_Squared_Exact), static_cast<float>(a.Biso_Std / Eight_Pi_Squared_Exact));
      adp_type = "Uiso";
    } else if (a.Thermal_Type == "aniso") {
      CM::Adp6 u{}, su{};
      // The deviation is the plain mean of those of U11, U22 and U33: 0.003, 0.006 and 0.003 give
      // 0.004.
      if (Detail::Anisotropic_U(a, &cell, Eight_Pi_Squared_Exact, u, su)) u_text = Value_Text(CM::Get_U_Equiv(cell, u), (su[0] + su[1] + su[2]) / 3.0f);
      adp_type = "Uani";
      any_aniso = true;
    }
    row += " " + trimmed(u_text);
    if (a.Mult != 0) {
      // Occ is scaled by the group's multiplicity over the atom's own to give the site occupancy:
      // with 8 and 2, an Occ of 0.25 is written as 1.
      const float s = m / static_cast<float>(a.Mult);
      row += " " + trimmed(Value_Text(a.Occ * s, a.Occ_Std * s));
    } else {
      row += "  ?";
    }
    out << row << ' ' << adp_type << '\n';
  }
  if (!any_aniso) return;
  out << " \nloop_\n    _atom_site_aniso_label\n    _atom_site_aniso_U_11\n    _atom_site_aniso_U_22\n"
         "    _atom_site_aniso_U_33\n    _atom_site_aniso_U_12\n    _atom_site_aniso_U_13\n"
         "    _atom_site_aniso_U_23\n    _atom_site_aniso_type_symbol\n";
  for (int i = 0; i < n; ++i) {
    const Atom_Type& a = atoms.Atoms[i];
    // This test must match the one that sets any_aniso, so that the loop header above is followed
    // by at least one row.
    if (a.Thermal_Type != "aniso") continue;
    const std::string symbol = Detail::CIF_Word(or_unknown(a.Form_Symbol));
    out << Detail::Aniso_Row(a, &cell, Eight_Pi_Squared_Exact, Detail::CIF_Word(trimmed(a.Label)),
                             TNVL_Text::fit(symbol, std::max<std::size_t>(4, symbol.size())))
        << '\n';
  }
}

}  // namespace

// Returns false if the file can't be opened or a write fails. Kinds below 2 interleave the form's
// sections with the structural ones, so the order of the calls is the order of the file.
bool Write_CIF_Template(std::string_view file_name, int kind, std::string_view code, const Cell_Type& cell,
                        const Space_Group_Type& group, const Atom_List_Type& atoms) {
  const std::string name = trimmed(file_name);
  Close_CIF_Powder_Profile(name);
  // Binary mode keeps each line end a single LF on every platform.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const bool form = kind < 2;
  banner(out, kind);
  if (form) Detail::Write_Publication_Block(out, kind);
  out << " \n" << "data_" << (TNVL_Text::is_blank(code) ? std::string("?") : trimmed(code)) << '\n' << " \n";
  if (form) Detail::Write_Chemical_Data_Block(out, kind);
  out << " \n" << Detail::CIF_Separator << '\n' << " \n";
  // Kinds other than 0, 1 and 2 get the same data without a section 6 heading.
  if (kind == 0 || kind == 2) out << "# 6. CRYSTAL DATA\n";
  if (kind == 1) out << "# 6. POWDER SPECIMEN AND CRYSTAL DATA\n";
  out << " \n";
  symmetry_and_cell(out, cell, group);
  if (form) Detail::Write_Experiment_Block(out, kind);
  out << " \n" << Detail::CIF_Separator << '\n' << " \n"
      << "# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS\n" << " \n";
  atom_loops(out, cell, group, atoms);
  if (form) Detail::Write_Closing_Block(out, kind);
  // Buffered text is pushed out before the state is read, so that a late failure such as a full
  // disk reaches the caller.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace TNVL_IO_Formats
