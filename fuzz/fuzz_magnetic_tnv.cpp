// Magnetic TNV reader: one phase (chosen by the input's size) with its job
// information. A group read is a database group with consistent lists; the
// structure written with Write_MCIF reads back.
#include "formats/io_formats.h"
#include "fuzz_input.h"
#include "fuzz_magnetic_database.h"
#include "fuzz_mcif_read_back.h"

namespace IO = TNVL_IO_Formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz_Input::Hold_Magnetic_Database();
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  IO::Cell_Type cell;
  IO::Magnetic_Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Job_Info_Type job;
  IO::Read_TNV_Magnetic_Structure(lines, static_cast<int>(lines.size()), cell, group, atoms,
                                  std::nullopt, 1 + static_cast<int>(size % 3), &job);
  if (IO::IO_Formats_Error_Flag) return 0;
  const auto n = static_cast<std::size_t>(group.Multip);
  Fuzz_Input::Require(group.Sh_Number >= 1 && group.Sh_Number <= 1651);
  Fuzz_Input::Require(group.Sym_Op.size() == n && group.MSym_Op.size() == n);
  for (int i = 0; i < atoms.N_Atoms; ++i) Fuzz_Input::Require(atoms.Atoms[i].Mult >= 1);
  Fuzz_Input::Require_MCIF_Read_Back(cell, group, atoms);
  return 0;
}
