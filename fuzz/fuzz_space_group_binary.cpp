// The binary form of a space group: any bytes give a group or Ok false,
// never a crash; what was read writes a form that reads back to itself.
#include <sstream>
#include <string>

#include "fuzz_input.h"
#include "symmetry/crystallographic_symmetry.h"

namespace {

std::string written(const TNVL_Crystallographic_Symmetry::Space_Group_Type& group) {
  std::ostringstream out(std::ios::binary);
  TNVL_Crystallographic_Symmetry::Write_SpaceGroup_Binary(group, out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace TNVL_Crystallographic_Symmetry;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
  Space_Group_Type group;
  bool ok = false;
  Read_Binary_SpaceGroup(group, in, ok);
  if (!ok) return 0;
  const std::string first = written(group);
  std::istringstream again(first, std::ios::binary);
  Space_Group_Type copy;
  Read_Binary_SpaceGroup(copy, again, ok);
  Fuzz_Input::Require(ok && written(copy) == first);
  return 0;
}
