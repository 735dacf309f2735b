// Phase locators on a file holding the input, as a CIF and as an MRV file,
// with room for three phases.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "formats/io_formats.h"
#include "fuzz_input.h"

namespace IO = TNVL_IO_Formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string stem = "fuzz_phases_" + std::to_string(getpid());
  std::array<std::string, 3> names;
  std::array<std::array<int, 2>, 3> ranges;
  for (const char* extension : {".cif", ".mrv"}) {
    const std::string name = stem + extension;
    {
      std::ofstream out(name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int n = 0;
    IO::Locate_File_Phases(name, n, names, ranges);
    std::remove(name.c_str());
    Fuzz_Input::Require(n <= 3);
    for (const auto& r : ranges) Fuzz_Input::Require(r[0] <= r[1] || r[1] == 0);
  }
  return 0;
}
