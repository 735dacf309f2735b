// The module's error state and the bond-valence atom list: allocation,
// release and the sum-of-radii factor.
#include <algorithm>
#include <string>

#include "bonds/bvs_energy_calc.h"
#include "text/fixed_text.h"

namespace TNVL_BVS_Energy_Calc {

void Reset_BVS_Error() {
  BVS_Error_Flag = false;
  BVS_Error_Message.clear();
}

void Set_BVS_Error(std::string_view message) {
  BVS_Error_Flag = true;
  BVS_Error_Message = std::string(TNVL_Text::trim_right(message.substr(0, BVS_Message_Length)));
}

float Bond_Radius_Factor(const BVS_Atom_List_Type& list) {
  const float t = list.Tol / 100.0f;
  return t > 0.001f ? t : 0.2f;
}

void Allocate_BVS_Atom_List(int n, BVS_Atom_List_Type& list) {
  list.Natoms = n;
  list.N_Species = 0;
  list.N_Anions = 0;
  list.N_Cations = 0;
  list.Tol = 20.0f;
  list.N_Atoms_UCell = 0.0f;
  const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
  // A list reused for another number of atoms gets an array of its size:
  // the atoms are never initialised beyond the array.
  if (list.Atom.size() != size) std::vector<Atom_Type>(size).swap(list.Atom);
  for (Atom_Type& atom : list.Atom) TNVL_Atom_TypeDef::Init_Atom_Type(atom);
}

void Deallocate_BVS_Atom_List(BVS_Atom_List_Type& list) {
  std::vector<Atom_Type>().swap(list.Atom);
  list.Natoms = 0;
  list.N_Species = 0;
  list.N_Anions = 0;
  list.N_Cations = 0;
}

}  // namespace TNVL_BVS_Energy_Calc
