// Read_Structure_File on a file: the first byte chooses the mode.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "formats/io_formats.h"
#include "fuzz_input.h"

namespace IO = TNVL_IO_Formats;

// Writes all but the first byte to a file and reads it as a structure in the mode that byte
// selects: 6 gives 6 % 4 = 2, "MRV". A second call reuses the same list under a name that is no
// file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no mode, and size - 1 would wrap round to a huge length.
  if (size == 0) return 0;
  static const std::string name = "fuzz_structure_" + std::to_string(getpid()) + ".txt";
  {
    // The inner block closes the stream, so the bytes are flushed before the reader opens the
    // file.
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  static const char* modes[] = {"TNV", "CIF", "MRV", "SHX"};
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Job_Info_Type job;
  IO::File_List_Type list;
  IO::Read_Structure_File(name, cell, group, atoms, modes[data[0] % 4], 1, &job, &list);
  Fuzz_Input::Require(list.Num_Lines == static_cast<int>(list.Line.size()));
  // The lines held serve a second reading alike.
  IO::Read_Structure_File("no such file", cell, group, atoms, modes[data[0] % 4], 1, &job, &list);
  std::remove(name.c_str());
  return 0;
}
