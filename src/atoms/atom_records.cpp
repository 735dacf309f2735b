// The module's error state and the atom records: defaults, allocation and
// release of atom lists.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string_view>

#include "atoms/atom_typedef.h"
#include "text/fixed_text.h"

namespace TNVL_Atom_TypeDef {

void Reset_Atom_Error() {
  Atom_Error_Flag = false;
  Atom_Error_Message.clear();
}

void Set_Atom_Error(std::string_view message) {
  Atom_Error_Flag = true;
  // Cutting before trimming also drops blanks that the cut leaves at the end.
  Atom_Error_Message = std::string(TNVL_Text::trim_right(message.substr(0, Atom_Message_Length)));
}

int Atoms_Held(const Atom_List_Type& list) {
  // A stale N_Atoms of 5 over an empty vector gives 0, as does -2.
  return std::clamp(list.N_Atoms, 0, static_cast<int>(list.Atoms.size()));
}

void Init_Atom_Type(Atom_Type& atom) { atom = Atom_Type{}; }

void Allocate_Atom_List(int n, Atom_List_Type& list, int* status) {
  list.N_Atoms = n;
  if (status) *status = 0;
  // Unlike clear(), the swap gives up the old storage, and does so before the new is requested.
  std::vector<Atom_Type>().swap(list.Atoms);
  try {
    // Without max, an n of -1 would turn into a huge size_t.
    list.Atoms.resize(static_cast<std::size_t>(std::max(n, 0)));
  } catch (const std::bad_alloc&) {
    list.N_Atoms = 0;
    if (status) *status = -1;
  } catch (const std::length_error&) {
    list.N_Atoms = 0;
    if (status) *status = -1;
  }
}

// Atoms_Held returns 0 afterwards, whatever N_Atoms still says.
void Deallocate_Atom_List(Atom_List_Type& list) { std::vector<Atom_Type>().swap(list.Atoms); }

}  // namespace TNVL_Atom_TypeDef
