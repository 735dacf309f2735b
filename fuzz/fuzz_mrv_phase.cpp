// MRV phase reader, phases 1 to 3.
#include <string>

#include "formats/io_formats.h"
#include "fuzz_input.h"

namespace IO = TNVL_IO_Formats;

// Reads one phase from the input's lines and checks that the atom count fits the list, even after
// a reader error. The size picks the phase: 7 bytes give 1 + 7 % 3 = 2.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Reset_IO_Formats_Error();
  IO::Read_MRV_Phase(lines, static_cast<int>(lines.size()), cell, group, atoms, std::nullopt,
                     1 + static_cast<int>(size % 3));
  Fuzz_Input::Require(atoms.N_Atoms >= 0 && atoms.N_Atoms <= static_cast<int>(atoms.Atoms.size()));
  return 0;
}
