// After the charge assignment: the block of formal charges of the report,
// the charges beyond the oxidation states of their element, the mobile
// species, and the output structure file with its BVEL and
// percolation instructions.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "main/valmira_program.h"
#include "math/math_general.h"
#include "tables/bvs_parameter_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace Valmira_Program {

// The text is built in memory first, so an atom "Na1" of charge 1 adds the line "    Na1 :  1.00".
// With no atoms only the heading is written.
void Write_Formal_Charges(std::ostream& out, const Atom_List_Type& atoms) {
  // The block gathered in one text: one write to the stream.
  std::string block = " => Formal Charges: \n\n";
  // Atoms past this count are left out; first() needs the count to be no larger than the size of
  // Atoms.
  const auto held = static_cast<std::size_t>(TNVL_Atom_TypeDef::Atoms_Held(atoms));
  for (const auto& atom : std::span(atoms.Atoms).first(held)) {
    // The label in four columns, cut or blank-padded.
    const std::string_view label = std::string_view(atom.Label).substr(0, 4);
    block += "    ";
    block += label;
    // The subtraction cannot wrap below zero, since the label was cut to four characters at most.
    block.append(4 - label.size(), ' ');
    block += ": ";
    TNVL_Format::Append_F(block, atom.Charge, 5, 2);
    block += '\n';
  }
  out << block;
}

// Atoms are taken in order, and an atom drops out at the first test that clears it; what is left
// gives one line per label.
std::vector<std::string> Charge_Range_Warnings(const Atom_List_Type& atoms) {
  std::vector<std::string> warnings;
  std::set<std::string> labels;
  const auto signed_integer = [](int v) { return (v > 0 ? "+" : "") + TNVL_Format::I(v, 0); };
  const auto held = static_cast<std::size_t>(TNVL_Atom_TypeDef::Atoms_Held(atoms));
  for (const auto& atom : std::span(atoms.Atoms).first(held)) {
    // The states stand before the first 0 of the element's slots.
    const std::span<const int> slots = TNVL_BVS_Parameter_Tables::Reported_States_Of(atom.Z);
    // Slots of 2, 3, 0, 0 give the states 2 and 3. Without a 0 the search ends at the last slot
    // and all are kept; a leading 0 leaves none.
    const auto states = slots.first(static_cast<std::size_t>(std::find(slots.begin(), slots.end(), 0) - slots.begin()));
    const float charge = atom.Charge;
    // The empty case must leave here, because the iterators found next are dereferenced.
    if (states.empty() || std::fabs(charge) < Charge_Shown_Tolerance) continue;
    const auto [lowest, highest] = std::minmax_element(states.begin(), states.end());
    // Only the two ends count: with states 2 and 3 a charge of 2.50 passes, and so does 3.004,
    // which prints as 3.00, while 3.02 is reported.
    if (charge <= *highest + Charge_Shown_Tolerance && charge >= *lowest - Charge_Shown_Tolerance) continue;
    // The label is recorded only after the range test, so an atom within range does not silence a
    // later one of the same label that is beyond it.
    if (!labels.insert(atom.Label).second) continue;
    warnings.push_back(" => Warning! " + atom.Label + " takes " + (charge > 0.0f ? "+" : "") +
                       TNVL_Format::F(charge, 0, 2) + ", beyond the oxidation states of " +
                       std::string(TNVL_Text::trim(atom.Chem_Symbol)) + " (" + signed_integer(*lowest) + " to " +
                       signed_integer(*highest) + ")");
  }
  return warnings;
}

std::string Choose_Mobile_Species(const Atom_List_Type& atoms, std::string_view species_argument) {
  if (!TNVL_Text::is_blank(species_argument))
    return TNVL_Text::cut(species_argument, Species_Length);
  const int n = TNVL_Atom_TypeDef::Atoms_Held(atoms);
  if (n == 0) return {};
  // The first atom stands when no other qualifies, as when every charge is negative.
  int choice = 0;
  float minimum = 15.0f;
  for (int i = 0; i < n; ++i) {
    const auto& atom = atoms.Atoms[static_cast<std::size_t>(i)];
    if (atom.Charge < 0.0f) continue;
    const std::string_view symbol = TNVL_Text::trim_right(atom.Chem_Symbol);
    // The first of these ends the search, even when an earlier atom had a smaller charge. The
    // comparison is case-sensitive.
    if (symbol == "Li" || symbol == "Na" || symbol == "H") {
      choice = i;
      break;
    }
    // The strict comparison keeps the earlier atom of equal charges: 2, 1, 1 chooses the second.
    if (atom.Charge < minimum) {
      choice = i;
      minimum = atom.Charge;
    }
  }
  const auto& chosen = atoms.Atoms[static_cast<std::size_t>(choice)];
  const int valence = TNVL_Math_General::nint(chosen.Charge);
  std::string species(TNVL_Text::trim_right(chosen.Chem_Symbol));
  // A negative number brings its own sign, hence the width of 2 ("O-2"); zero takes the plus sign
  // ("Cu+0").
  if (valence >= 0)
    species += "+" + TNVL_Format::I(valence, 1);
  else
    species += TNVL_Format::I(valence, 2);
  return TNVL_Text::cut(species, Species_Length);
}

std::string Species_Error(std::string_view species) {
  namespace BT = TNVL_BVS_Parameter_Tables;
  const std::string code = TNVL_String_Tools::To_Upper_Case(TNVL_Text::trim(species));
  // The table is filled, searched and removed again within one call, so the answer is saved before
  // the removal. The table is passed by reference so that the search sees what set() filled in.
  const auto held = [&](auto set, auto& table, auto remove) {
    set();
    const bool found = BT::Find_Ion_Record(table, code) > 0;
    remove();
    return found;
  };
  // The order spares work: an empty code is refused without a search, an anion is found without
  // filling a table, and the second table is filled only when the first lacks the ion.
  const bool known = !code.empty() && (BT::Find_Anion_Column(code) > 0 ||
                                       held(BT::Set_BVEL_Table, BT::BVEL_Table, BT::Remove_BVEL_Table) ||
                                       held(BT::Set_Soft_BVS_Table, BT::Soft_BVS_Table, BT::Remove_Soft_BVS_Table));
  if (known) return {};
  std::string shown(species);
  // The cast keeps bytes from 0x80 upwards, which a signed char would hold as negative and so turn
  // into "?".
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return " => Error! The species " + shown +
         " is not an ion of the BVEL tables: give an element symbol with its charge, such as Li+1";
}

std::string BVEL_Line(const Cell_Type& cell, std::string_view species) {
  TNVL_Format::Record r;
  r.put("BVEL ");
  // A length of 5.64 gives 56 grid points, written as "   56".
  for (int i = 0; i < 3; ++i) r.I(TNVL_Math_General::nint(10.0f * cell.Lengths[i]), 5);
  // The species is padded to its full width, so a short or empty one does not shift the two
  // numbers after it.
  r.put(" ").put(TNVL_Text::fit(species, Species_Length)).F(10.0, 8, 2).F(3.0, 8, 2);
  return r.str();
}

void Write_Valmira_TNV(std::ostream& out, const Cell_Type& cell, const Space_Group_Type& group,
                       const Atom_List_Type& atoms, std::string_view species, bool softbvs) {
  out << "Title  TNV-file generated from by Valmira\n";
  TNVL_IO_Formats::Write_TNV(out, cell, group, atoms);
  out << '\n' << "!   Lomvarin instructions\n";
  if (softbvs) out << "SOFTBVS\n";
  out << "!   Nx, Ny, Nz, Species, Dmax, Delta(eV):"
      << " Values within Emin+delta are counted for fractional volume estimation\n";
  out << BVEL_Line(cell, species) << '\n';
  out << "PERCOLATION   3.5\n";
}

}  // namespace Valmira_Program
