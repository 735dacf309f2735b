// The single-keyword TNV readers, the ATOM-line reader and the cell line.
#include <array>

#include "formats/io_formats.h"
#include "fuzz_input.h"

namespace IO = TNVL_IO_Formats;

// Gives the whole line range to each keyword reader, then each line on its own to the atom,
// anisotropic and cell line readers. Checks cover the list counts, the equal lengths of the point
// arrays and the text lengths of an atom; other results are dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  const int n = static_cast<int>(lines.size());
  std::array<float, 6> values{};
  IO::Cell_Type cell;
  float a = 0, b = 0, c = 0;
  std::string symbol;
  IO::Mat3 matrix{};
  IO::Vec3 origin{};
  IO::Read_TNV_Cell_Values(lines, 1, n, values);
  IO::Read_TNV_Cell(lines, 1, n, cell);
  IO::Read_TNV_Wavelength(lines, 1, n, a, b, c);
  IO::Read_TNV_Stl_Range(lines, 1, n, a, b);
  // The parity of the size sets the last argument, so inputs of even and odd length cover both
  // settings.
  IO::Read_TNV_Space_Group_Symbol(lines, 1, n, symbol, size % 2 == 0);
  IO::Read_TNV_Transformation(lines, 1, n, matrix, origin);
  IO::Atom_List_Type list;
  IO::Read_TNV_Atom_Block(lines, 1, n, list);
  Fuzz_Input::Require(list.N_Atoms <= static_cast<int>(list.Atoms.size()));
  IO::Point_List_Type points;
  IO::Read_TNV_Atoms(lines, 1, n, points);
  Fuzz_Input::Require(points.Num_Points <= static_cast<int>(points.Name.size()) &&
                      points.Name.size() == points.Code.size() && points.Code.size() == points.Position.size());
  for (const std::string& line : lines) {
    // The line readers get a fresh copy each time, so a change one makes to its text cannot reach
    // the next. The atom is shared: the anisotropic reader works on the one just read.
    std::string copy = line;
    IO::Atom_Type atom;
    IO::Read_TNV_Atom_Line(copy, atom);
    Fuzz_Input::Require(atom.Label.size() <= 20 && atom.Form_Symbol.size() <= 4 && atom.Info.size() <= 80);
    copy = line;
    IO::Read_TNV_Aniso_Line(copy, atom, "u_ij");
    copy = line;
    IO::Read_Cell_Line(copy, values);
  }
  return 0;
}
