// The single-item CIF readers, the tokenizer and the symbol normalisation.
#include <array>

#include "formats/io_formats.h"
#include "fuzz_input.h"

namespace IO = TNVL_IO_Formats;

// Runs the CIF item readers one after another over the same lines, then normalises every line as a
// space group symbol. What they store is discarded; apart from not crashing, only the two counts
// are checked, each against the length of the array its reader fills.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  const int n = static_cast<int>(lines.size());
  // The first line varies with the input's size: 7 bytes give 1 + 7 % 3 = 2. Input without lines
  // leaves n at 0, so the start lies past the end. Resetting s before each call keeps one reader's
  // position from reaching the next.
  auto start = [&] { return 1 + static_cast<int>(size % 3); };
  std::array<float, 6> cell{}, cell_std{};
  std::string text;
  std::array<std::string, 3> symbols;
  std::array<float, 3> amounts{};
  std::array<std::string, 4> operators;
  float v = 0, d = 0;
  int count = 0, z = 0;
  int s = start();
  IO::Read_CIF_Cell(lines, s, n, cell, &cell_std);
  s = start();
  IO::Read_CIF_Chemical_Name(lines, s, n, text);
  s = start();
  IO::Read_CIF_Formula_Sum(lines, s, n, count, symbols, amounts);
  Fuzz_Input::Require(count >= 0 && count <= 3);
  s = start();
  IO::Read_CIF_Hall_Symbol(lines, s, n, text);
  s = start();
  IO::Read_CIF_HM_Symbol(lines, s, n, text);
  s = start();
  IO::Read_CIF_Wavelength(lines, s, n, v);
  s = start();
  IO::Read_CIF_Pressure(lines, s, n, v, d);
  s = start();
  IO::Read_CIF_Temperature(lines, s, n, v, d);
  s = start();
  IO::Read_CIF_Symmetry_Operators(lines, s, n, count, operators);
  Fuzz_Input::Require(count >= 0 && count <= 4);
  s = start();
  IO::Read_CIF_Title(lines, s, n, text);
  s = start();
  IO::Read_CIF_Z(lines, s, n, z);
  int first = 1, atoms_read = 0;
  IO::Atom_List_Type atoms;
  IO::Read_CIF_Atoms(lines, first, n, atoms_read, atoms);
  for (const std::string& line : lines) IO::Normalise_HM_Symbol(line);
  return 0;
}
