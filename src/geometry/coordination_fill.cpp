// The silent fillers of the coordination table: every atom's neighbours
// under the group's full operator list, and the columns a moved atom
// changes.
#include <algorithm>
#include <new>
#include <string>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry/image_search.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Geometry_Calc {

namespace {

class Column_Filler {
 public:
  Column_Filler(int W, float dmax, const Cell_Type& cell, const Space_Group_Type& group,
                const Atom_List_Type& atoms)
      : W_(W), atoms_(atoms), positions_(detail::Positions_Of(atoms, TNVL_Atom_TypeDef::Atoms_Held(atoms))),
        search_(cell.Cr_Orth_cel, cell.Rec_Lengths, dmax, positions_, detail::All_Operators(group), {},
                detail::Close_Image_Rules_Of(atoms, TNVL_Atom_TypeDef::Atoms_Held(atoms), group, cell)) {}

  int Atoms() const { return static_cast<int>(positions_.size()); }

  // False, with the error set, when the search refuses the cell.
  bool Searchable(std::string_view operation) const { return !search_.Refuse(operation); }

  // Column i computed anew; false (with the error set) on an overflow.
  bool Fill(int i) {
    search_.Find(positions_[static_cast<std::size_t>(i)], found_,
                 static_cast<std::size_t>(std::max(std::min(Coord_Max, W_), 0)));
    detail::Reserve_Slots(i, found_.size());
    int count = 0;
    int atom = -1;
    int per_atom = 0;  // images of the current atom kept besides the central position
    for (const detail::Neighbour_Image& f : found_) {
      per_atom = f.Atom == atom ? per_atom + 1 : 1;
      atom = f.Atom;
      if (count == Coord_Max || per_atom + 1 > W_) {
        Set_Geometry_Error(detail::Too_Many_Distances(
            TNVL_Text::fit(atoms_.Atoms[static_cast<std::size_t>(i)].Label, 5)));
        return false;
      }
      Coordination_Slot& slot = detail::Table_Slot(count, i);
      slot.Atom = f.Atom + 1;
      slot.Sym_Op = f.Operator + 1;
      slot.Dist = f.Distance;
      slot.Trans = f.Translation;
      Coord_Count[static_cast<std::size_t>(i)] = ++count;
    }
    Coord_Count[static_cast<std::size_t>(i)] = count;
    return true;
  }

 private:
  int W_;
  const Atom_List_Type& atoms_;
  std::vector<Vec3> positions_;
  detail::Image_Search search_;
  std::vector<detail::Neighbour_Image> found_;
};

// The table must have a column for every atom of the list.
bool Table_Fits(int n) {
  if (n <= Coord_Natoms && n <= static_cast<int>(Coordination_Table.size())) return true;
  Set_Geometry_Error(" => The coordination table is not allocated for this atom list");
  return false;
}

}  // namespace

void Fill_Coordination_Table(int W, float dmax, const Cell_Type& cell, const Space_Group_Type& group,
                             const Atom_List_Type& atoms) {
  Reset_Geometry_Error();
  try {
    Column_Filler filler(W, dmax, cell, group, atoms);
    if (!Table_Fits(filler.Atoms()) || !filler.Searchable("Fill_Coordination_Table")) return;
    for (int i = 0; i < filler.Atoms(); ++i)
      if (!filler.Fill(i)) return;
  } catch (const std::bad_alloc&) {
    Set_Geometry_Error(" => Fill_Coordination_Table: no room for the neighbour lists");
  }
}

void Update_Coordination_Table(int p, int W, float dmax, const Cell_Type& cell,
                               const Space_Group_Type& group, const Atom_List_Type& atoms) {
  Reset_Geometry_Error();
  try {
    Column_Filler filler(W, dmax, cell, group, atoms);
    const int n = filler.Atoms();
    if (!Table_Fits(n) || !filler.Searchable("Update_Coordination_Table")) return;
    if (p < 1 || p > n) {
      Set_Geometry_Error(" => Update_Coordination_Table: no atom " + TNVL_Format::I(p, 0) + " in the list");
      return;
    }
    const int moved = p - 1;
    // Marks of the atoms that listed p before the move and of those that
    // list it after (by the symmetry of the search, the neighbours of p).
    std::vector<char> old_mark(static_cast<std::size_t>(n), 0), new_mark(static_cast<std::size_t>(n), 0);
    auto mark_neighbours = [moved, n](std::vector<char>& mark) {
      for (int r = 0; r < Coord_Count[static_cast<std::size_t>(moved)]; ++r) {
        const int a = Coord_Atom(r, moved);
        if (a >= 1 && a <= n) mark[static_cast<std::size_t>(a - 1)] = 1;
      }
    };
    old_mark[static_cast<std::size_t>(moved)] = 1;
    mark_neighbours(old_mark);
    if (!filler.Fill(moved)) return;
    old_mark[static_cast<std::size_t>(moved)] = 0;
    mark_neighbours(new_mark);
    for (int q = 0; q < n; ++q)
      if (old_mark[static_cast<std::size_t>(q)] || new_mark[static_cast<std::size_t>(q)])
        if (!filler.Fill(q)) return;
  } catch (const std::bad_alloc&) {
    Set_Geometry_Error(" => Update_Coordination_Table: no room for the neighbour lists");
  }
}

}  // namespace TNVL_Geometry_Calc
