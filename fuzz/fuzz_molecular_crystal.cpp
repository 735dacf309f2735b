// Molecules of a TNV text (MOLE, MOLEX and XYZ_FRAME lines) in a set cell,
// written again with the molecular-crystal writer and read back; and the
// same bytes as a stream for the molecule-file and free-atom readers.
#include <array>
#include <sstream>
#include <string>

#include "formats/io_formats.h"
#include "fuzz_input.h"

namespace IO = TNVL_IO_Formats;
namespace MC = TNVL_Molecular_Crystals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  IO::Molecular_Crystal_Type crystal;
  MC::Init_Molecular_Crystal(crystal);
  TNVL_Crystal_Metrics::Set_Cell({7.1f, 8.3f, 9.2f}, {78.0f, 85.0f, 101.0f}, crystal.Cell);
  IO::Reset_IO_Formats_Error();
  IO::Read_TNV_Molecules_Phase(lines, static_cast<int>(lines.size()), crystal, 1 + static_cast<int>(size % 2));
  Fuzz_Input::Require(crystal.N_Mol >= 0 && crystal.N_Mol <= static_cast<int>(crystal.Molecules.size()));
  std::ostringstream out;
  IO::Write_TNV(out, crystal, "fuzz");
  // Read back: the same molecules with the same atoms, or an error naming
  // a molecule one of whose values was written as asterisks.
  const std::vector<std::string> written = Fuzz_Input::Lines(out.str());
  IO::Molecular_Crystal_Type read_back;
  MC::Init_Molecular_Crystal(read_back);
  read_back.Cell = crystal.Cell;
  IO::Reset_IO_Formats_Error();
  IO::Read_TNV_Molecules_Phase(written, static_cast<int>(written.size()), read_back);
  if (IO::IO_Formats_Error_Flag) {
    Fuzz_Input::Require(Fuzz_Input::Overflow_In_Block(written, IO::IO_Formats_Error_Message));
  } else {
    Fuzz_Input::Require(read_back.N_Mol == crystal.N_Mol);
    for (int k = 0; k < crystal.N_Mol; ++k) {
      const IO::Molecule_Type& m = crystal.Molecules[static_cast<std::size_t>(k)];
      const IO::Molecule_Type& r = read_back.Molecules[static_cast<std::size_t>(k)];
      Fuzz_Input::Require(r.N_Atoms == m.N_Atoms && r.Atom_Label == m.Atom_Label);
    }
  }

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  IO::Molecule_Type molecule;
  MC::Read_Molecule_File(in, molecule);
  Fuzz_Input::Require(static_cast<int>(molecule.Atom_Label.size()) == molecule.N_Atoms ||
                      MC::Molecular_Crystals_Error_Flag);
  std::istringstream again(bytes);
  std::array<IO::Atom_Type, 4> free_atoms;
  int count = 0;
  MC::Read_Free_Atoms(again, free_atoms, count);
  Fuzz_Input::Require(count >= 0 && count <= 4);
  return 0;
}
