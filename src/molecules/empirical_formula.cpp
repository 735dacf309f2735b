// Empirical formulas: the atoms of each element counted in the order of the
// element table (so by increasing atomic number, with ZE and D last) and
// the formula weight from its atomic weights.
#include <algorithm>
#include <array>
#include <vector>

#include "molecules/molecules_detail.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Molecular_Crystals {

namespace {

using TNVL_Element_Tables::Element_Table;

// Counts the two-character symbols and writes the formula. When the atoms
// are not empty the element table is set for the count and removed
// afterwards, whether or not it existed before.
void Formula_Of(bool has_atoms, const std::vector<std::string>& symbols, std::string& formula,
                float* weight, std::size_t length) {
  // Both results are reset before the early return, so a caller with no atoms gets a blank formula
  // and, if it asked for one, a zero weight.
  formula.clear();
  if (weight != nullptr) *weight = 0.0f;
  if (!has_atoms) return;
  TNVL_Element_Tables::Set_Element_Table();
  // Sized only once the table is set, so that counts[k] belongs to Element_Table[k] in both loops
  // below.
  std::vector<int> counts(Element_Table.size(), 0);
  for (const std::string& s : symbols) {
    // Only the atom's symbol is upper-cased, so a match relies on the table holding its symbols in
    // upper case. Both sides go through the same two-character fit.
    const std::string key = TNVL_String_Tools::To_Upper_Case(TNVL_Text::fit(s, 2));
    for (std::size_t k = 0; k < Element_Table.size(); ++k)
      if (TNVL_Text::fit(Element_Table[k].Symbol, 2) == key) {
        ++counts[k];
        break;
      }
  }
  std::string text;
  float sum = 0.0f;
  for (std::size_t k = 0; k < Element_Table.size(); ++k) {
    if (counts[k] <= 0) continue;
    // Works on a copy, leaving the table entry as it is: "CL" with 12 atoms adds "Cl12" to the
    // text.
    std::string element = Element_Table[k].Symbol;
    if (element.size() > 1) element[1] = TNVL_String_Tools::To_Lower_Case(element.substr(1, 1))[0];
    text += std::string(TNVL_Text::trim_right(element));
    text += std::string(TNVL_Text::trim(TNVL_Format::I(counts[k], 5)));
    // Uses the count itself, not its five-character text, so a count too wide to print still
    // weighs in full.
    sum += static_cast<float>(counts[k]) * Element_Table[k].Atomic_Weight;
  }
  TNVL_Element_Tables::Remove_Element_Table();
  // The cut shortens the text only and can fall inside an element's symbol or count; the weight
  // still covers every element counted.
  formula = std::string(TNVL_Text::trim_right(TNVL_Text::cut(text, length)));
  if (weight != nullptr) *weight = sum;
}

}  // namespace

void Get_Empirical_Formula(const Atom_List_Type& atoms, std::string& formula, float* weight,
                           std::size_t formula_length) {
  std::vector<std::string> symbols;
  const int n = TNVL_Atom_TypeDef::Atoms_Held(atoms);
  for (int i = 0; i < n; ++i) symbols.push_back(atoms.Atoms[static_cast<std::size_t>(i)].Chem_Symbol);
  Formula_Of(atoms.N_Atoms >= 1, symbols, formula, weight, formula_length);
}

void Get_Empirical_Formula(const Molecular_Crystal_Type& crystal, std::string& formula,
                           float* weight, std::size_t formula_length) {
  std::vector<std::string> symbols;
  // The smaller of the stated count and the vector's size bounds the loop, so a count set too high
  // can't index past the end. The molecules are bounded likewise.
  const int n_free = std::min<int>(crystal.N_Free, static_cast<int>(crystal.Free_Atoms.size()));
  for (int i = 0; i < n_free; ++i) symbols.push_back(crystal.Free_Atoms[static_cast<std::size_t>(i)].Chem_Symbol);
  const int n_mol = std::min<int>(crystal.N_Mol, static_cast<int>(crystal.Molecules.size()));
  for (int m = 0; m < n_mol; ++m) {
    const Molecule_Type& mol = crystal.Molecules[static_cast<std::size_t>(m)];
    for (int i = 0; i < detail::Atoms_Held(mol); ++i)
      symbols.push_back(TNVL_Text::cut(mol.Atom_Symbol[static_cast<std::size_t>(i)], 2));
  }
  // Molecules without atoms still pass this test; the symbol list is then empty, giving a blank
  // formula and zero weight.
  Formula_Of(crystal.N_Free >= 1 || crystal.N_Mol >= 1, symbols, formula, weight, formula_length);
}

void Get_Empirical_Formula(const Molecule_Type& molecule, std::string& formula, float* weight,
                           std::size_t formula_length) {
  std::vector<std::string> symbols;
  for (int i = 0; i < detail::Atoms_Held(molecule); ++i) {
    std::string symbol;
    // Derives the element from the whole stored symbol, where the crystal overload just takes its
    // first two characters.
    TNVL_Element_Tables::Get_Chem_Symbol(molecule.Atom_Symbol[static_cast<std::size_t>(i)], symbol);
    symbols.push_back(symbol);
  }
  Formula_Of(molecule.N_Atoms >= 1, symbols, formula, weight, formula_length);
}

}  // namespace TNVL_Molecular_Crystals
