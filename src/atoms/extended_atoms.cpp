// Extended atom records: defaults, allocation and release of their lists.
#include <algorithm>

#include "atoms/atom_typedef.h"

namespace TNVL_Atom_TypeDef {

void Init_Extended_Atom_Type(Extended_Atom_Type& atom) {
  const std::array<float, 50> kept = atom.Spare_Words;
  atom = Extended_Atom_Type{};
  atom.Spare_Words = kept;
}

void Allocate_Extended_Atom_List(int n, Extended_Atom_List_Type& list, std::optional<int> value,
                                 const Extended_List_Parameters* parameters) {
  list.N_Atoms = n;
  list.Option_Set = false;
  list.Option_Value = 0;
  list.Parameters = Extended_List_Parameters{};
  std::vector<Extended_Atom_Type>().swap(list.Atoms);
  // New records are value-initialised: every spare block reads 0.
  list.Atoms.resize(static_cast<std::size_t>(std::max(n, 0)));
  if (value) {
    list.Option_Set = true;
    list.Option_Value = *value;
  }
  if (parameters) list.Parameters = *parameters;
}

void Deallocate_Extended_Atom_List(Extended_Atom_List_Type& list) {
  std::vector<Extended_Atom_Type>().swap(list.Atoms);
}

}  // namespace TNVL_Atom_TypeDef
