// Magnetic CIF reader, with the magnetic database held for the check of the
// BNS number. A structure read holds operator lists of one length, a
// reduced set within them and atoms whose multiplicities the group allows;
// written with Write_MCIF it reads back.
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
  IO::Read_MCIF_Lines(lines, "fuzz.mcif", cell, group, atoms);
  if (IO::IO_Formats_Error_Flag) return 0;
  const auto n = static_cast<std::size_t>(group.Multip);
  Fuzz_Input::Require(group.Sym_Op.size() == n && group.MSym_Op.size() == n &&
                      group.Symop_Text.size() == n && group.MSymop_Text.size() == n);
  Fuzz_Input::Require(group.Num_Ops >= 1 && group.Num_Ops <= group.Multip);
  Fuzz_Input::Require(group.Num_Lat == static_cast<int>(group.Latt_Trans.size()));
  Fuzz_Input::Require(group.Num_ALat == static_cast<int>(group.ALatt_Trans.size()));
  Fuzz_Input::Require(atoms.N_Atoms == static_cast<int>(atoms.Atoms.size()));
  Fuzz_Input::Require_MCIF_Read_Back(cell, group, atoms);
  return 0;
}
