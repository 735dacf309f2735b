// Molecules and molecular crystals as plain atom lists, for the rest of the
// system: every molecule atom becomes one Atom_Type.
#include <algorithm>

#include "molecules/molecules_detail.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"

namespace TNVL_Molecular_Crystals {

namespace {

// True when the conversion to `target` passes through fractional
// coordinates and so needs a cell.
bool Needs_Cell(char target, char kind) {
  // Fractional coordinates at either end call for the cell: S to F needs it, while Z to S does
  // not.
  if (target == kind) return false;
  if (target == 'F' || kind == 'F') return true;
  return false;
}

// Converts the work molecule in place to the target kind; false when the
// conversion failed (the error state then holds why).
bool Convert(Molecule_Type& w, char target, const Cell_Type* cell) {
  // A kind that is not exactly one character becomes a blank, which is not among the kinds below,
  // so such a molecule is left unconverted and counts as a success.
  const char kind = w.Coordinates_Type.size() == 1 ? w.Coordinates_Type[0] : ' ';
  constexpr std::string_view kinds = "CFSZ";
  if (kinds.find(target) == std::string_view::npos || kinds.find(kind) == std::string_view::npos ||
      target == kind)
    return true;  // the coordinates are taken as they stand
  // Must come before the switch, whose branches to or from F dereference cell. The other
  // conversions to Z only pass the pointer on, so it may be null there.
  if (Needs_Cell(target, kind) && cell == nullptr) {
    Set_Molecular_Crystals_Error("You need the Cell_Type on this routine");
    return false;
  }
  // The source and target differ here and both are known kinds, so exactly one call runs in the
  // chosen case, changing w in place.
  switch (target) {
    case 'C':
      if (kind == 'F') Fractional_to_Cartesian(w, *cell);
      if (kind == 'S') Spherical_to_Cartesian(w);
      if (kind == 'Z') Zmatrix_to_Cartesian(w);
      break;
    case 'F':
      if (kind == 'C') Cartesian_to_Fractional(w, *cell);
      if (kind == 'S') Spherical_to_Fractional(w, *cell);
      if (kind == 'Z') Zmatrix_to_Fractional(w, *cell);
      break;
    case 'S':
      if (kind == 'C') Cartesian_to_Spherical(w);
      if (kind == 'F') Fractional_to_Spherical(w, *cell);
      if (kind == 'Z') Zmatrix_to_Spherical(w);
      break;
    default:  // 'Z'
      if (kind == 'C') Cartesian_to_Zmatrix(w, nullptr, cell);
      if (kind == 'F') Fractional_to_Zmatrix(w, *cell);
      if (kind == 'S') Spherical_to_Zmatrix(w, nullptr, cell);
      break;
  }
  // The conversions return nothing, which leaves the shared error flag as the only way to learn
  // that one failed.
  return !Molecular_Crystals_Error_Flag;
}

}  // namespace

// The list is emptied first, so a molecule without atoms or a failed conversion leaves it empty
// rather than holding earlier contents.
void Molecule_to_Atom_List(const Molecule_Type& molecule, Atom_List_Type& list,
                           std::optional<std::string_view> code, const Cell_Type* cell) {
  list = Atom_List_Type{};
  const int n = detail::Atoms_Held(molecule);
  if (n <= 0) return;
  char target = 'F';
  if (code) {
    const std::string_view c = TNVL_Text::trim(*code);
    // Only the first character after trimming counts, and case matters. A blank or unknown code
    // matches no kind, so the coordinates are copied as they stand; with no code at all the target
    // is fractional.
    target = c.empty() ? ' ' : c[0];
  }
  // Convert works in place, so a copy protects the caller's molecule.
  Molecule_Type w = molecule;
  if (!Convert(w, target, cell)) return;
  TNVL_Atom_TypeDef::Allocate_Atom_List(n, list);
  for (int i = 0; i < n && i < static_cast<int>(list.Atoms.size()); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    Atom_Type& a = list.Atoms[k];
    a.Label = w.Atom_Label[k];
    a.Form_Symbol = w.Atom_Symbol[k];
    // Derived from Form_Symbol, which therefore has to be assigned first.
    TNVL_Element_Tables::Get_Chem_Symbol(a.Form_Symbol, a.Chem_Symbol);
    a.Z = w.Atom_Z[k];
    a.Mult = 1;
    a.X() = w.Atom_Coor[k];
    a.X_Mult() = w.Atom_Coor_Mult[k];
    a.X_Code() = w.Atom_Coor_Code[k];
    a.Occ = w.Atom_Occ[k];
    a.Occ_Mult() = w.Atom_Occ_Mult[k];
    a.Occ_Code = w.Atom_Occ_Code[k];
    a.Biso = w.Atom_Biso[k];
    a.Biso_Mult() = w.Atom_Biso_Mult[k];
    a.Biso_Code = w.Atom_Biso_Code[k];
  }
}

void Molecular_Crystal_to_Atom_List(const Molecular_Crystal_Type& crystal, Atom_List_Type& list) {
  list = Atom_List_Type{};
  // The stated counts are limited to what the containers hold: N_Free = 5 with 3 stored atoms
  // counts 3, and a negative count becomes 0.
  const int n_free = std::clamp(crystal.N_Free, 0, static_cast<int>(crystal.Free_Atoms.size()));
  const int n_mol = std::clamp(crystal.N_Mol, 0, static_cast<int>(crystal.Molecules.size()));
  // Used by both the counting and the copying pass, so the two select the same molecules. With 2
  // free atoms, a placed molecule of 3 and an unplaced one of 4, the total is 5.
  auto placed = [](const Molecule_Type& m) { return m.In_Crystal && detail::Atoms_Held(m) > 0; };
  int total = n_free;
  for (int m = 0; m < n_mol; ++m) {
    const Molecule_Type& mol = crystal.Molecules[static_cast<std::size_t>(m)];
    if (placed(mol)) total += detail::Atoms_Held(mol);
  }
  if (total <= 0) return;
  TNVL_Atom_TypeDef::Allocate_Atom_List(total, list);
  // Gives up before any copying if the allocation came out short, since the writes below are not
  // checked against the list's size.
  if (static_cast<int>(list.Atoms.size()) < total) return;
  std::copy_n(crystal.Free_Atoms.begin(), n_free, list.Atoms.begin());
  int next = n_free;
  for (int m = 0; m < n_mol; ++m) {
    const Molecule_Type& mol = crystal.Molecules[static_cast<std::size_t>(m)];
    if (!placed(mol)) continue;
    Atom_List_Type work;
    // Each molecule is brought to fractional coordinates with the crystal's own cell, while the
    // free atoms above were copied unchanged.
    Molecule_to_Atom_List(mol, work, "F", &crystal.Cell);
    // Stops at the first failure; the free atoms and the molecules already copied are kept, and
    // the error state tells the caller that the list is incomplete.
    if (Molecular_Crystals_Error_Flag) break;
    for (const Atom_Type& a : work.Atoms) list.Atoms[static_cast<std::size_t>(next++)] = a;
  }
  // After a failed molecule only the atoms filled count.
  list.N_Atoms = next;
  list.Atoms.resize(static_cast<std::size_t>(next));
}

}  // namespace TNVL_Molecular_Crystals
