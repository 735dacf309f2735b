// The species list of a bond-valence atom list: ion codes, radii, each
// atom's species number and occupancy factor.
#include <algorithm>
#include <string>
#include <vector>

#include "bonds/bvs_services_detail.h"
#include "math/math_general.h"
#include "math/sorting.h"
#include "tables/element_tables.h"
#include "text/string_tools.h"

namespace TNVL_BVS_Energy_Calc {

namespace {

namespace PT = TNVL_BVS_Parameter_Tables;

// The code of an atom of integer charge q (1 <= |q| <= 9): the chemical
// symbol in upper case, the sign and the digit, blanks removed ("LI+1").
std::string Species_Code(const Atom_Type& atom, int q) {
  // Width 2 leaves a blank before a positive digit, which '+' then overwrites: 2 gives " 2", then
  // "+2", while -2 already carries its sign. The symbol is padded to 2 characters, so "O -2"
  // closes up to "O-2".
  std::string charge = TNVL_Format::I(q, 2);
  if (q > 0) charge[0] = '+';
  return TNVL_String_Tools::Remove_Blanks(
      TNVL_String_Tools::To_Upper_Case(TNVL_Text::fit(atom.Chem_Symbol, 2)) + charge);
}

float Covalent_Radius(std::string_view code) {
  float r = 0.0f;
  TNVL_Element_Tables::Get_Covalent_Radius(code, r);
  return r;
}

// The radius of the atomic-properties record of the code, 0 when none;
// below 0.01 the covalent radius of the code's element.
float Properties_Radius(std::string_view code) {
  // Record numbers count from 1 and 0 means not found, hence the k - 1 in the index.
  const int k = PT::Find_Ion_Record(PT::Atomic_Properties_Table, code);
  const float r = k > 0 ? PT::Atomic_Properties_Table[static_cast<std::size_t>(k - 1)].Radius : 0.0f;
  return r < 0.01f ? Covalent_Radius(code) : r;
}

}  // namespace

// Occupancy factors come first, then the distinct codes, their sorted numbering, the radii, and
// last each atom's species number. A refused charge or too many species returns before the species
// list is replaced, but the factors and N_Atoms_UCell are new by then.
void Set_Species_List(BVS_Atom_List_Type& A, std::optional<int> Mult_Scale, std::optional<float> Tol,
                      bool Covalent_Option, std::optional<bool> Soft_Option) {
  if (A.Natoms == 0) return;
  if (Tol) A.Tol = *Tol;
  const int n = detail::Atoms_Used(A);

  // Occupancy factors, relative to the first atom's weighted occupancy when
  // a scale is given.
  auto scaled = [&](const Atom_Type& atom) {
    return atom.Mult > 0 ? static_cast<float>(*Mult_Scale) / static_cast<float>(atom.Mult) : 0.0f;
  };
  // Dividing by the first atom's value makes its factor 1. With a scale of 8, Occ 0.25 at Mult 4
  // gives r1 = 0.5; a second atom of Occ 0.5 at Mult 8 then gets 0.5 / 0.5 = 1.
  const float r1 = (Mult_Scale && n > 0) ? A.Atom[0].Occ * scaled(A.Atom[0]) : 1.0f;
  A.N_Atoms_UCell = 0.0f;
  for (int i = 0; i < n; ++i) {
    Atom_Type& atom = A.Atom[static_cast<std::size_t>(i)];
    if (Mult_Scale) {
      atom.Aux_Reals[0] = r1 != 0.0f ? atom.Occ * scaled(atom) / r1 : 0.0f;
      atom.Aux_Reals[1] = r1 != 0.0f ? atom.Occ_Std * scaled(atom) / r1 : 0.0f;
    } else {
      atom.Aux_Reals[0] = atom.Occ;
      atom.Aux_Reals[1] = atom.Occ_Std;
    }
    // Occupied sites in the cell: factors of 1 at Mult 4 and 8 add up to 12. Calc_BVS divides its
    // normalised indices by this sum.
    A.N_Atoms_UCell += atom.Aux_Reals[0] * static_cast<float>(atom.Mult);
  }

  const bool soft = Soft_Option.value_or(false);
  // Loading depends on the option being given, not on its value, since the anion radii below test
  // its presence too.
  if (Soft_Option && PT::Atomic_Properties_Table.empty()) PT::Set_Atomic_Properties_Table();

  // Distinct codes, every atom examined.
  std::vector<std::string> cations, anions;
  std::vector<std::string> codes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Atom_Type& atom = A.Atom[static_cast<std::size_t>(i)];
    // The charge is rounded before the tests, so 0.3 counts as no charge and is refused.
    const int q = TNVL_Math_General::nint(atom.Charge);
    if (q == 0) {
      Set_BVS_Error(" The Atom " + TNVL_Text::fit(atom.Label, 20) + "has not charge");
      return;
    }
    if (q < -9 || q > 9) {
      Set_BVS_Error(" The Atom " + TNVL_Text::fit(atom.Label, 20) +
                    "has a charge that does not fit a species code");
      return;
    }
    std::string& code = codes[static_cast<std::size_t>(i)];
    code = Species_Code(atom, q);
    std::vector<std::string>& group = q < 0 ? anions : cations;
    if (std::find(group.begin(), group.end(), code) != group.end()) continue;
    // Known codes have already been passed over, so the limit counts distinct codes and stops
    // before the one that would exceed it.
    if (static_cast<int>(cations.size() + anions.size()) == Max_Species) {
      Set_BVS_Error(" Too many species in the atom list (more than 50)");
      return;
    }
    group.push_back(code);
  }

  // Sorting makes the numbering independent of the atom order. Cations take 1..N_Cations and
  // anions the numbers after them, a split the pair loops of Calc_BVS rely on.
  TNVL_Math_General::Sort_Texts(cations);
  TNVL_Math_General::Sort_Texts(anions);
  A.N_Cations = static_cast<int>(cations.size());
  A.N_Anions = static_cast<int>(anions.size());
  A.N_Species = A.N_Cations + A.N_Anions;
  A.Species = cations;
  A.Species.insert(A.Species.end(), anions.begin(), anions.end());
  A.Radius.assign(static_cast<std::size_t>(A.N_Species), 0.0f);

  for (int k = 0; k < A.N_Cations; ++k) {
    const std::string& code = A.Species[static_cast<std::size_t>(k)];
    // "CA+2" splits into the element "CA" and the digit 2; one character is enough because charges
    // beyond 9 were refused above.
    const std::size_t sign = code.find('+');
    const std::string element = code.substr(0, sign);
    float r = 0.0f;
    if (!Covalent_Option) {
      TNVL_Element_Tables::Get_Ionic_Radius(element, code[sign + 1] - '0', r);
    } else if (soft) {
      r = Properties_Radius(code);
    } else {
      r = Covalent_Radius(element);
    }
    // A cation without a usable radius gets 0.8, so the bond cut-off never works with a zero
    // cation radius.
    A.Radius[static_cast<std::size_t>(k)] = r < 0.01f ? 0.8f : r;
  }
  for (int k = A.N_Cations; k < A.N_Species; ++k) {
    const std::string& code = A.Species[static_cast<std::size_t>(k)];
    const int column = PT::Find_Anion_Column(detail::Code4(code));
    float r = 0.0f;
    // Column 0 means the anion has no entry among the internal radii, so the covalent radius
    // serves whatever the options say.
    if (column == 0 || (Covalent_Option && !Soft_Option)) {
      r = Covalent_Radius(code);
    } else if (Covalent_Option) {
      r = Properties_Radius(code);
    } else {
      r = Internal_Anion_Radii[static_cast<std::size_t>(column - 1)];
    }
    A.Radius[static_cast<std::size_t>(k)] = r;
  }

  // A second pass is needed because the numbers exist only after sorting; they count from 1.
  for (int i = 0; i < n; ++i) {
    const auto at = std::find(A.Species.begin(), A.Species.end(), codes[static_cast<std::size_t>(i)]);
    A.Atom[static_cast<std::size_t>(i)].Aux_Ints[0] =
        at == A.Species.end() ? 0 : static_cast<int>(at - A.Species.begin()) + 1;
  }
}

}  // namespace TNVL_BVS_Energy_Calc
