// Magnetic groups from control-file lines, in the form the input's size
// chooses (TNV, database block or explicit MRV block). A group read holds
// operator lists of the length its multiplicity states.
#include "formats/io_formats.h"
#include "fuzz_input.h"
#include "fuzz_magnetic_database.h"

namespace IO = TNVL_IO_Formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz_Input::Hold_Magnetic_Database();
  const std::vector<std::string> lines = Fuzz_Input::Lines(data, size);
  static const char* const kinds[] = {"mrv", "tnv", "database"};
  IO::Magnetic_Space_Group_Type group;
  IO::Reset_IO_Formats_Error();
  IO::Read_Magnetic_Space_Group(lines, 1, static_cast<int>(lines.size()), group, kinds[size % 3]);
  if (IO::IO_Formats_Error_Flag) return 0;
  const auto n = static_cast<std::size_t>(group.Multip);
  Fuzz_Input::Require(group.Sym_Op.size() == n && group.MSym_Op.size() == n &&
                      group.Symop_Text.size() == n && group.MSymop_Text.size() == n);
  Fuzz_Input::Require(group.Num_Lat == static_cast<int>(group.Latt_Trans.size()) || n == 0);
  return 0;
}
