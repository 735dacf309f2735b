// The distance listing by operators: every neighbour of every atom with the
// numbers of the two atoms and of the operator, the translation added and
// the neighbour's position. A listing only: the table is left alone.
#include <ostream>
#include <string>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry/image_search.h"
#include "text/fixed_text.h"

namespace TNVL_Geometry_Calc {

using TNVL_Format::Record;

// Writes one line for each neighbour that the image search finds around each held atom, with the
// block of inversion-combined operators first when the centric code is 2. Positions, reduced
// operators and lattice points go into one search, which is then asked atom by atom; the results
// go to the stream alone.
void Write_Distance_Listing(std::ostream& out, float dmax, const Cell_Type& cell, const Space_Group_Type& group,
                            const Atom_List_Type& atoms) {
  using detail::Put;
  if (group.Centric_Code == 2) {
    Put(out, " => Symmetry operators combined with inversion centre:");
    for (const std::string& line : detail::Inversion_Operator_Block(group)) Put(out, line);
  }
  const int n = TNVL_Atom_TypeDef::Atoms_Held(atoms);
  const std::vector<Vec3> positions = detail::Positions_Of(atoms, n);
  detail::Image_Search search(cell.Cr_Orth_cel, cell.Rec_Lengths, dmax, positions, detail::Reduced_Operators(group),
                              detail::Lattice_Points(group));
  // A refused search ends the listing here, before any atom heading but after the operator block.
  if (search.Refuse("Write_Distance_Listing")) return;
  std::vector<detail::Neighbour_Image> found;
  for (int i = 0; i < n; ++i) {
    const Vec3& xi = positions[static_cast<std::size_t>(i)];
    const std::string name_i = TNVL_Text::fit(atoms.Atoms[static_cast<std::size_t>(i)].Label, 5);
    detail::Put_Distance_Heading(out, dmax, name_i, xi,
                                 " Orig. extr. p.equiv.           Distance     tx   ty   tz       x_ext   y_ext   z_ext");
    search.Find(xi, found);
    for (const detail::Neighbour_Image& f : found) {
      Record r;
      r << " ";
      // Atom and operator indices count from 0 in the search and are printed from 1, matching the
      // SYMM numbers of the block above.
      r.I(i + 1, 4).I(f.Atom + 1, 4).I(f.Operator + 1, 4);
      r << "   (" << name_i << ")-(" << TNVL_Text::fit(atoms.Atoms[static_cast<std::size_t>(f.Atom)].Label, 5) << "):";
      r.F(f.Distance, 10, 4);
      const std::string text = detail::Translation_Text(f.Translation);
      r << "  " << text;
      // The text starts in column 45 and is padded to column 84, so the tab to 66 moves back over
      // blanks. A text of 21 characters still fits; one of 22 ends in column 66 and moves the
      // position to 68.
      detail::Tab_After_Field(r, 66, 45, text);
      for (float c : f.Position) r.F(c, 8, 4);
      Put(out, r);
    }
  }
}

}  // namespace TNVL_Geometry_Calc
