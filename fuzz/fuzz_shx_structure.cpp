// SHX structure reader and the single-instruction readers, the latter with
// arrays smaller than the data may need.
#include <array>
#include <string>

#include "formats/io_formats.h"
#include "fuzz_input.h"

namespace IO = TNVL_IO_Formats;

// Passes the same lines first to the whole-structure reader, then to the readers of single
// instructions. The structure must end with an error or a group of positive multiplicity, while
// its atom count must fit the list either way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  const int n = static_cast<int>(lines.size());
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Reset_IO_Formats_Error();
  IO::Read_SHX_Structure(lines, n, cell, group, atoms);
  Fuzz_Input::Require(atoms.N_Atoms >= 0 && atoms.N_Atoms <= static_cast<int>(atoms.Atoms.size()));
  Fuzz_Input::Require(IO::IO_Formats_Error_Flag || group.Multiplicity > 0);

  int start = 1, count = 0, code = 0, z = 0;
  std::array<float, 6> c{}, d{};
  float lambda = 0.0f;
  std::array<std::string, 3> symbols, texts;
  std::array<float, 4> unit{}, fvar{};
  std::string title;
  IO::Read_SHX_Cell(lines, start, n, c, &d, &lambda, &z);
  IO::Read_SHX_Lattice(lines, start, n, code);
  IO::Read_SHX_Symmetry(lines, start, n, count, texts, 20);
  // Three is the length of texts, so a larger count would claim operators the array cannot hold.
  Fuzz_Input::Require(count >= 0 && count <= 3);
  IO::Read_SHX_Content(lines, start, n, count, symbols, unit);
  Fuzz_Input::Require(count >= 0 && count <= 3);
  IO::Read_SHX_Free_Variables(lines, start, n, count, fvar);
  start = 1;
  IO::Read_SHX_Title(lines, start, n, title, 30);
  Fuzz_Input::Require(title.size() <= 30);
  return 0;
}
