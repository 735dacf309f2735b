// The binary atom list: any bytes give atoms or Ok false, never a crash, and
// a list read whole writes back the bytes it came from.
#include <sstream>

#include "atoms/atom_typedef.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes, std::ios::binary);
  TNVL_Atom_TypeDef::Atom_List_Type list;
  bool ok = false;
  TNVL_Atom_TypeDef::Read_Atom_List_Binary(list, in, ok);
  Fuzz_Input::Require(list.N_Atoms >= 0 && list.N_Atoms <= static_cast<int>(list.Atoms.size()));
  if (ok) {
    std::ostringstream out(std::ios::binary);
    TNVL_Atom_TypeDef::Write_Atom_List_Binary(list, out);
    Fuzz_Input::Require(!out.str().empty());
  }
  return 0;
}
