// TNV structure reader with job information. A structure read is written
// with Write_TNV and read back: the same atoms and the same group (unless an
// operator was written with asterisks), every line written one the reader
// takes, or an error naming an atom whose value was written as asterisks.
#include <algorithm>
#include <sstream>

#include "formats/io_formats.h"
#include "fuzz_input.h"
#include "symmetry/space_group_construction.h"

namespace IO = TNVL_IO_Formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  const int n = static_cast<int>(lines.size());
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Job_Info_Type job;
  IO::Read_TNV_Structure(lines, n, cell, group, atoms, std::nullopt, 1 + (size % 3), &job);
  if (IO::IO_Formats_Error_Flag) return 0;

  std::ostringstream out;
  IO::Write_TNV(out, cell, group, atoms, "fuzz");
  const std::vector<std::string> written = Fuzz_Input::Lines(out.str());
  IO::Cell_Type cell2;
  IO::Space_Group_Type group2;
  IO::Atom_List_Type atoms2;
  IO::Read_TNV_Structure(written, static_cast<int>(written.size()), cell2, group2, atoms2);
  // An operator translation too wide for its text is written as asterisks,
  // which the operator reader takes as the end of a component: such a group
  // is not written whole.
  const bool operator_overflow = std::any_of(written.begin(), written.end(), [](const std::string& line) {
    return line.starts_with("Symm") && line.find('*') != std::string::npos;
  });
  if (IO::IO_Formats_Error_Flag) {
    Fuzz_Input::Require(operator_overflow || Fuzz_Input::Overflow_Named(written, IO::IO_Formats_Error_Message));
    return 0;
  }
  if (!operator_overflow)
    Fuzz_Input::Require(TNVL_Crystallographic_Symmetry::Is_Same_Space_Group(group, group2));
  Fuzz_Input::Require(IO::IO_Formats_Warning_Message.find(" is not read") == std::string::npos);
  Fuzz_Input::Require(atoms2.N_Atoms == atoms.N_Atoms);
  for (int i = 0; i < atoms.N_Atoms; ++i) Fuzz_Input::Require(atoms2.Atoms[i].Label == atoms.Atoms[i].Label);
  return 0;
}
