// Distances without symmetry: the neighbours of every atom of a whole cell
// under the lattice translations and centring vectors, stored in the cell
// record with the list of distinct distances, and their listing with the
// neighbouring matrix.
#include <algorithm>
#include <cmath>
#include <new>
#include <ostream>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry/image_search.h"
#include "math/math_general.h"
#include "text/fixed_text.h"

namespace TNVL_Geometry_Calc {

using TNVL_Format::Record;

// Finds the neighbours of each atom under lattice translations and centring vectors alone, and
// stores them in the cell record, one row per atom, with a list of distinct distances by label
// pair. Atom_Words holds the neighbour count of each atom and Spare_Value the number of distinct
// distances. With a stream it also lists each neighbour and then a matrix of counts. Running out
// of room sets the geometry error and leaves what was stored so far.
void P1_dist(float Dmax, const Cell_Type& Cell, const Space_Group_Type& SpG, Atoms_Cell_Type& Ac,
             std::ostream* Lun) {
  using detail::Put;
  Reset_Geometry_Error();
  const float r = Dmax / 1.1f;
  // The bound on neighbours per atom grows with the cube of the radius: Dmax = 3.3 gives r = 3,
  // 0.74048 * 27 = 19.99, rounded to 20, so lim = 60. A small Dmax rounds to 0, and then any
  // neighbour returned ends in the error.
  const int lim = 3 * TNVL_Math_General::nint(((0.74048f * r) * r) * r);
  const int n = std::clamp(Ac.N_Atoms, 0, static_cast<int>(std::min(Ac.Labels.size(), Ac.Positions.size())));
  try {
    // This comes before the limits below, which are read from the record's lists, and inside the
    // try because making room can fail.
    TNVL_Atom_TypeDef::Allocate_Neighbour_Lists(Ac);
    // What the record can hold: L neighbours for each of its atoms, L x N
    // distinct distances.
    const int per_atom = std::min(lim, Ac.List_Length);
    const std::size_t distinct_room = std::min(Ac.Pair_Words.size(), Ac.Pair_Labels.size());
    // Atoms from rows on have no place in the record: they pass if they have no neighbours and
    // fail at the first one.
    const int rows = std::min(n, std::min(Ac.List_Atoms, static_cast<int>(Ac.Atom_Words.size())));
    std::vector<Vec3> positions(Ac.Positions.begin(), Ac.Positions.begin() + n);
    detail::Image_Search search(Cell.Cr_Orth_cel, Cell.Rec_Lengths, Dmax, positions, {}, detail::Lattice_Points(SpG));
    if (search.Refuse("P1_dist")) return;
    std::vector<int> matrix(Lun ? static_cast<std::size_t>(n) * static_cast<std::size_t>(n) : 0, 0);
    std::vector<detail::Neighbour_Image> found;
    int ndist = 0;
    auto fail = [] { Set_Geometry_Error("Too many connected atoms! in sub. P1_dist"); };
    for (int i = 0; i < n; ++i) {
      const Vec3& xo = positions[static_cast<std::size_t>(i)];
      const std::string name_i = TNVL_Text::fit(Ac.Labels[static_cast<std::size_t>(i)], 6);
      if (Lun)
        detail::Put_Distance_Heading(*Lun, Dmax, name_i, xo,
                                     " Orig. extr.                    Distance     tx   ty   tz       x_ext   y_ext   z_ext");
      // The lower bound of 0 keeps a negative room from turning into a huge unsigned number.
      search.Find(xo, found, static_cast<std::size_t>(std::max(per_atom, 0)));
      int nc = 0;
      for (const detail::Neighbour_Image& f : found) {
        // Tested before the slot is written, so that a full row or a missing one is not written
        // past.
        if (nc == per_atom || i >= rows) return fail();
        const std::string name_j = TNVL_Text::fit(Ac.Labels[static_cast<std::size_t>(f.Atom)], 6);
        if (Lun) {
          Record line;
          line << " ";
          line.I(i + 1, 4).I(f.Atom + 1, 4);
          line << "   (" << name_i << ")-(" << name_j << "):";
          line.F(f.Distance, 10, 4);
          const std::string text = detail::Translation_Text(f.Translation);
          line << "  " << text;
          detail::Tab_After_Field(line, 62, 43, text);
          for (float c : f.Position) line.F(c, 8, 4);
          Put(*Lun, line);
          ++matrix[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(f.Atom)];
        }
        Ac.List_Words_1(nc, i) = f.Atom + 1;
        Ac.List_Words_2(nc, i) = f.Distance;
        Ac.List_Vectors(nc, i) = f.Translation;
        Ac.Atom_Words[static_cast<std::size_t>(i)] = ++nc;
        // A distance already listed for the same pair of label bases is not
        // listed again.
        const std::string si(TNVL_Text::trim_right(name_i)), sj(TNVL_Text::trim_right(name_j));
        bool known = false;
        // Only listed distances are compared. For one pair with 2.0000 listed, 2.0008 is dropped,
        // but 2.0016 is listed although it lies within 0.001 of the dropped one.
        for (int m = 0; m < ndist && !known; ++m)
          known = std::fabs(f.Distance - Ac.Pair_Words[static_cast<std::size_t>(m)]) <= 0.001f &&
                  TNVL_Atom_TypeDef::Match_Label_Pair(si, sj, Ac.Pair_Labels[static_cast<std::size_t>(m)]);
        if (known) continue;
        // The room is tested after the search for a match, so a full list still accepts repeated
        // distances.
        if (static_cast<std::size_t>(ndist) == distinct_room) return fail();
        Ac.Pair_Words[static_cast<std::size_t>(ndist)] = f.Distance;
        Ac.Pair_Labels[static_cast<std::size_t>(ndist)] =
            std::string(TNVL_Text::trim_right(TNVL_Atom_TypeDef::Get_Label_Pair(si, sj)));
        Ac.Spare_Value = ++ndist;
      }
      // Sets the count to 0 for an atom without neighbours, which the loop above never reached.
      if (i < rows) Ac.Atom_Words[static_cast<std::size_t>(i)] = nc;
    }
    // Needed when no distance was found, since the count is otherwise set only as entries are
    // added.
    Ac.Spare_Value = ndist;
    if (!Lun) return;
    Put(*Lun, "");
    Put(*Lun, "");
    Put(*Lun, " -------------------");
    Put(*Lun, " Neighbouring matrix");
    Put(*Lun, " -------------------");
    Put(*Lun, "");
    Record head;
    head << "     ";
    for (int j = 0; j < n; ++j) head.I(j + 1, 3);
    Put(*Lun, head);
    Put(*Lun, "");
    for (int i = 0; i < n; ++i) {
      Record row;
      row.I(i + 1, 3) << "  ";
      // Row i, column j counts the images of atom j listed around atom i, so one pair can count
      // several times.
      for (int j = 0; j < n; ++j)
        row.I(matrix[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)], 3);
      Put(*Lun, row);
    }
    Put(*Lun, "");
  } catch (const std::bad_alloc&) {
    Set_Geometry_Error(" => P1_dist: no room for the neighbour lists");
  }
}

}  // namespace TNVL_Geometry_Calc
