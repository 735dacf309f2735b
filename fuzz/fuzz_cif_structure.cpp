// The CIF structure reader, on the first and the second data block.
#include "formats/io_formats.h"
#include "fuzz_input.h"

namespace IO = TNVL_IO_Formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  for (int phase : {1, 2}) {
    IO::Cell_Type cell;
    IO::Space_Group_Type group;
    IO::Atom_List_Type atoms;
    IO::Reset_IO_Formats_Error();
    IO::Read_CIF_Structure(lines, static_cast<int>(lines.size()), cell, group, atoms, std::nullopt, phase);
    if (IO::IO_Formats_Error_Flag) continue;
    // A structure read has a group and completed atoms.
    Fuzz_Input::Require(group.Multiplicity > 0);
    for (int i = 0; i < atoms.N_Atoms; ++i) Fuzz_Input::Require(atoms.Atoms[i].Mult > 0);
  }
  return 0;
}
