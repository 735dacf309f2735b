// Equivalent positions: every atom of an asymmetric unit with the positions
// the group generates, laid out in a cell record (Set_Atoms_Cell) or in an
// equivalent-atom list (Set_Atom_Equiv_List), each optionally listed.
#include <algorithm>
#include <ostream>
#include <vector>

#include "atoms/atom_typedef.h"
#include "atoms/atoms_detail.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Atom_TypeDef {

using TNVL_Format::Record;
using TNVL_Math_General::Reduce_To_Unit_Range;

namespace {

constexpr std::string_view Conventional_Title =
    "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL ";
constexpr std::string_view Primitive_Title = "     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL ";
constexpr std::string_view Atom_Heading = " => Equivalent positions of atom: ";

// The title of a list: an empty line, the title, its rule of "=" under the
// words (five blanks before, one after) and an empty line.
void Write_Title(std::ostream& out, std::string_view title) {
  // Both titles carry five leading blanks and one trailing, hence the 6: the conventional title
  // has 53 characters and gets a rule of 47. A title shorter than 6 would wrap this unsigned
  // difference.
  const std::size_t words = title.size() - 6;
  out << '\n' << title << '\n' << "     " << std::string(words, '=') << " \n\n";
}

}  // namespace

// Works in two passes: the first collects and counts the positions of each atom, the second copies
// them into the cell record, prints them and sets Mult. The arrays are filled but not resized
// here, so they must be sized beforehand, as by Allocate_Atoms_Cell. On refusal the record, its
// N_Atoms and every Mult keep their old values.
void Set_Atoms_Cell(std::ostream& Unit, bool Print, bool Conventional,
                    const Space_Group_Type& Group, Atom_List_Type& Atom_List,
                    Atoms_Cell_Type& Atoms_Cell) {
  Reset_Atom_Error();
  // For example, Multiplicity 192 with 4 lattice points gives 192 operators for the conventional
  // cell and 192 / 4 = 48 for the primitive one, each capped at the operators held.
  const int w = Conventional ? Detail::Usable_Operators(Group, Group.Multiplicity)
                             : Detail::Primitive_Operator_Count(Group);
  // In a primitive cell, images that differ by a centring vector are one site, so the vectors go
  // into the coincidence test. In the conventional cell they are separate atoms and must not be
  // merged.
  const std::span<const Vec3> lattice =
      Conventional ? std::span<const Vec3>{} : std::span<const Vec3>(Group.Centring_Vectors);
  const int held = Atoms_Held(Atom_List);

  // Every position first, so that a cell record too small is refused before
  // anything is written.
  std::vector<std::vector<Vec3>> positions(static_cast<std::size_t>(held));
  std::size_t total = 0;
  for (int i = 0; i < held; ++i) {
    const Vec3& p1 = Atom_List.Atoms[i].Position;  // the first position stays as stored
    Detail::Equivalent_Positions(p1, Group, w, lattice, positions[i]);
    total += positions[i].size();
  }
  // The shortest of the four arrays written below sets the limit; this check is what keeps index n
  // in bounds.
  const std::size_t room = std::min({Atoms_Cell.Labels.size(), Atoms_Cell.Positions.size(),
                                     Atoms_Cell.Charges.size(), Atoms_Cell.Moments.size()});
  if (room < total) {
    Set_Atom_Error(" Set_Atoms_Cell: the cell record has room for " + TNVL_Format::I(room, 0) +
                   " positions, " + TNVL_Format::I(total, 0) + " are needed");
    return;
  }

  if (Print) Write_Title(Unit, Conventional ? Conventional_Title : Primitive_Title);
  // Runs on across atoms, so the positions of one atom lie together, in list order.
  int n = 0;
  for (int i = 0; i < held; ++i) {
    Atom_Type& atom = Atom_List.Atoms[i];
    if (Print) Unit << '\n' << Atom_Heading << TNVL_Text::fit(atom.Label, 5) << '\n';
    const std::vector<Vec3>& kept = positions[i];
    for (std::size_t k = 0; k < kept.size(); ++k, ++n) {
      Atoms_Cell.Labels[n] = Detail::Numbered_Label(atom.Label, static_cast<int>(k) + 1);
      Atoms_Cell.Positions[n] = kept[k];
      Atoms_Cell.Charges[n] = atom.Charge;
      Atoms_Cell.Moments[n] = atom.Moment;
      if (!Print) continue;
      Record line;
      line.X(7).A(TNVL_Text::fit(Atoms_Cell.Labels[n], 5)).X(2);
      for (float v : kept[k]) line.F(v, 10, 5);
      line << "   M = ";
      line.F(atom.Moment, 6, 3) << " Q = ";
      line.F(atom.Charge, 6, 3);
      Unit << line.str() << '\n';
    }
    // Counts positions in the chosen cell, so a primitive run can store a smaller Mult than a
    // conventional one.
    atom.Mult = static_cast<int>(kept.size());
  }
  if (Print) Unit << "\n\n";
  Atoms_Cell.N_Atoms = n;
}

// Always covers the conventional cell. The atom list stays untouched: multiplicities go into the
// new records.
void Set_Atom_Equiv_List(const Space_Group_Type& Group, const Cell_Type& Cell,
                         const Atom_List_Type& Atom_List, Atom_Equiv_List_Type& Equiv_List,
                         std::ostream* Unit) {
  std::vector<Atom_Equiv_Type>().swap(Equiv_List.Atoms);
  const int held = Atoms_Held(Atom_List);
  Equiv_List.Atoms.resize(static_cast<std::size_t>(held));
  // A negative N_Atoms is carried over as it is, so it can differ from the size of Atoms.
  Equiv_List.N_Atoms = Detail::Listed_Count(Atom_List);

  if (Unit) Write_Title(*Unit, Conventional_Title);
  // An empty list still gets its title and closing blank lines.
  if (held == 0) {
    if (Unit) *Unit << "\n\n";
    return;
  }
  const int w = Detail::Usable_Operators(Group, Group.Multiplicity);
  const auto& c = Cell.Cr_Orth_cel;
  // Reused for each atom: Equivalent_Positions starts it afresh, and the record takes a copy.
  std::vector<Vec3> kept;
  for (int i = 0; i < held; ++i) {
    const Atom_Type& atom = Atom_List.Atoms[i];
    Atom_Equiv_Type& equiv = Equiv_List.Atoms[i];
    equiv.Chem_Symbol = atom.Chem_Symbol;
    // Unlike in Set_Atoms_Cell, the first position is reduced too: x = -0.25 is listed as 0.75.
    const Vec3 p1 = Reduce_To_Unit_Range(atom.Position);
    Detail::Equivalent_Positions(p1, Group, w, {}, kept);
    equiv.Mult = static_cast<int>(kept.size());
    equiv.Positions = kept;
    equiv.Labels.resize(kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k)
      equiv.Labels[k] = Detail::Numbered_Label(atom.Label, static_cast<int>(k) + 1);
    if (!Unit) continue;
    *Unit << '\n'
          << Atom_Heading << TNVL_Text::fit(atom.Label, Label_Length) << '\n'
          << "                                    x         y         z          Xc        Yc"
             "        Zc\n";
    for (std::size_t k = 0; k < kept.size(); ++k) {
      Record line;
      line.X(7).A(TNVL_Text::fit(equiv.Labels[k], Label_Length)).X(2);
      for (float v : kept[k]) line.F(v, 10, 5);
      line.X(2);
      for (float v : Detail::Cartesian(c, kept[k])) line.F(v, 10, 5);
      *Unit << line.str() << '\n';
    }
  }
  if (Unit) *Unit << "\n\n";
}

}  // namespace TNVL_Atom_TypeDef
