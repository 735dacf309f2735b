// The magnetic TNV reader and the magnetic structure-file dispatcher: one
// phase of a TNV file with a magnetic group of the database, or a magnetic
// CIF file, read into a cell, a magnetic group and atoms with moments.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace AT = TNVL_Atom_TypeDef;
namespace CS = TNVL_Crystallographic_Symmetry;
namespace ST = TNVL_String_Tools;

using Detail::key_form;

// Gives both readers a known start: after an early return the group, atoms and job info hold
// nothing from an earlier call. The cell is not reset here, and job may be null.
void reset_outputs(Magnetic_Space_Group_Type& group, Atom_List_Type& atoms, Job_Info_Type* job) {
  group = Magnetic_Space_Group_Type{};
  atoms = Atom_List_Type{};
  if (job) *job = Job_Info_Type{};
}

}  // namespace

// Cell, group and atoms are read in that order because the atom step needs both others: site
// multiplicities come from the group, the beta conversion from the cell. A failing step returns
// with the error flag set, leaving what earlier steps filled.
void Read_TNV_Magnetic_Structure(Lines lines, int n_lines, Cell_Type& cell,
                                 Magnetic_Space_Group_Type& group, Atom_List_Type& atoms,
                                 std::optional<std::string_view> frame_code,
                                 std::optional<int> phase, Job_Info_Type* job) {
  reset_outputs(group, atoms, job);
  Reset_IO_Formats_Error();

  // Phase p runs from its phase_ line through the next one; without phase_
  // lines the whole file is phase 1.
  const int top = std::clamp(n_lines, 0, static_cast<int>(lines.size()));
  // Line numbers here count from 1, hence the lines[i - 1] accesses.
  std::vector<int> starts;
  for (int i = 1; i <= top; ++i)
    if (key_form(lines[i - 1]).starts_with("phase_")) starts.push_back(i);
  const int p = phase.value_or(1);
  const int k = static_cast<int>(starts.size());
  // Without phase_ lines only phase 1 is accepted; with three of them, 0 and 4 are refused.
  if (!(k == 0 && p == 1) && (p < 1 || p > k)) {
    Set_IO_Formats_Error(" Phase " + TNVL_Format::I(p, 0) + " not found");
    return;
  }
  const int first = k == 0 ? 1 : starts[p - 1];
  const int last = p < k ? starts[p] : top;

  if (job) Read_Job_Info(lines, first, last, *job);

  Read_TNV_Cell_Std(lines, first, last, cell, frame_code);
  if (IO_Formats_Error_Flag) return;

  Reset_IO_Formats_Error();
  std::string text;
  Read_TNV_Space_Group_Symbol(lines, first, last, text);
  if (IO_Formats_Error_Flag) return;
  std::string key = text, setting;
  // A symbol written as key {setting} is split at the brace, and the final character, the closing
  // brace, is dropped. Without a brace the whole text is the key and the setting stays empty.
  if (const std::size_t brace = text.find('{'); brace != std::string::npos) {
    key = text.substr(0, brace);
    const std::string rest(TNVL_Text::trim_right(std::string_view(text).substr(brace + 1)));
    setting = rest.empty() ? rest : rest.substr(0, rest.size() - 1);
  }
  Set_Shubnikov_Group(key, setting, group);
  if (IO_Formats_Error_Flag) return;

  int count = 0;
  for (int i = first; i <= last; ++i)
    if (key_form(lines[i - 1]).starts_with("atom")) ++count;
  // A phase without atoms is no error: cell and group are kept and the list stays empty.
  if (count == 0) return;
  AT::Allocate_Atom_List(count, atoms);
  Read_TNV_Atom_Block(lines, first, last, atoms);
  if (IO_Formats_Error_Flag) return;
  for (int i = 0; i < AT::Atoms_Held(atoms); ++i) {
    Atom_Type& atom = atoms.Atoms[i];
    atom.Mult = CS::Get_Site_Multiplicity_Mag(atom.Position, group);
    // An occupancy of practically zero is replaced by the site's share of the general position:
    // multiplicity 4 in a group of 8 gives 0.5. It therefore needs Mult set first.
    if (atom.Occ < 1.0e-5f)
      atom.Occ = static_cast<float>(atom.Mult) / static_cast<float>(std::max(group.Multip, 1));
    if (atom.Thermal_Type == "aniso") Detail::Convert_To_Beta(atom, cell);
  }
}

void Read_Magnetic_Structure_File(std::string_view file_name, Cell_Type& cell,
                                  Magnetic_Space_Group_Type& group, Atom_List_Type& atoms,
                                  std::optional<std::string_view> mode, std::optional<int> phase,
                                  Job_Info_Type* job, File_List_Type* file_list,
                                  std::optional<std::string_view> frame_code) {
  reset_outputs(group, atoms, job);
  Reset_IO_Formats_Error();
  const std::string name(TNVL_Text::trim_right(file_name));
  const std::string kind = ST::To_Lower_Case(TNVL_Text::cut(mode.value_or(""), 3));
  File_List_Type loaded;
  const File_List_Type* held = nullptr;
  // A list that already has lines is used instead of reading the file; an empty one receives a
  // copy of the lines loaded.
  if (file_list && file_list->Num_Lines != 0) {
    held = file_list;
  } else {
    Read_File_To_List(name, loaded);
    if (IO_Formats_Error_Flag) return;
    if (file_list) *file_list = loaded;
    held = &loaded;
  }
  // The magnetic CIF reader loads the named file itself.
  if (kind == "cif") return Read_MCIF_Structure(name, cell, group, atoms);
  // The bound keeps first(n) within the lines held, even when Num_Lines is negative or too large.
  const int n = std::clamp(held->Num_Lines, 0, static_cast<int>(held->Line.size()));
  Read_TNV_Magnetic_Structure(Lines(held->Line).first(static_cast<std::size_t>(n)), n, cell, group,
                              atoms, frame_code, phase, job);
}

}  // namespace TNVL_IO_Formats
