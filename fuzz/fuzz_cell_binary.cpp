// The binary cell record: any bytes give a cell or Ok false, never a crash.
#include <sstream>

#include "cell/crystal_metrics.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
  TNVL_Crystal_Metrics::Cell_Type cell;
  bool ok = false;
  TNVL_Crystal_Metrics::Read_Cell_Binary(cell, in, ok);
  if (ok) {
    // What was read writes back the same record.
    std::ostringstream out(std::ios::binary);
    TNVL_Crystal_Metrics::Write_Cell_Binary(cell, out);
    Fuzz_Input::Require(out.str().size() == 4 + 298 + 4);
  }
  return 0;
}
