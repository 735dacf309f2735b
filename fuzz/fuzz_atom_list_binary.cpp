// The binary atom list: any bytes give atoms or Ok false, never a crash, and
// a list read whole writes a file that reads back into the same count. A
// negative count is a list state of its own (N_Atoms below 0, no atoms), so
// the count may be negative; it never passes the atoms held.
#include <sstream>

#include "atoms/atom_typedef.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes, std::ios::binary);
  TNVL_Atom_TypeDef::Atom_List_Type list;
  bool ok = false;
  TNVL_Atom_TypeDef::Read_Atom_List_Binary(list, in, ok);
  Fuzz_Input::Require(list.N_Atoms <= static_cast<int>(list.Atoms.size()));
  if (ok) {
    std::ostringstream out(std::ios::binary);
    TNVL_Atom_TypeDef::Write_Atom_List_Binary(list, out);
    std::istringstream back(out.str(), std::ios::binary);
    TNVL_Atom_TypeDef::Atom_List_Type again;
    bool ok_again = false;
    TNVL_Atom_TypeDef::Read_Atom_List_Binary(again, back, ok_again);
    Fuzz_Input::Require(ok_again && again.N_Atoms == list.N_Atoms && again.Atoms.size() == list.Atoms.size());
  }
  return 0;
}
