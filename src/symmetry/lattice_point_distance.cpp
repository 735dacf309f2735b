// The lattice points of a group in its cell: a centring translation shorter
// than any bond would put every atom beside its own image. Operators that
// imply one (x+1/192,y,z in a cell of a few angstrom) describe no crystal.
#include <cmath>
#include <string>

#include "symmetry/space_group_construction.h"
#include "text/format.h"
#include "text/fraction_texts.h"

namespace TNVL_Crystallographic_Symmetry {

void Check_Lattice_Point_Distance(const TNVL_Crystal_Metrics::Cell_Type& cell, const Space_Group_Type& group) {
  Reset_Symmetry_Error();
  for (std::size_t k = 1; k < group.Centring_Vectors.size(); ++k) {
    const Vec3& c = group.Centring_Vectors[k];
    // The shortest image of the vector over the neighbouring cells.
    double shortest = -1.0;
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j)
        for (int l = -1; l <= 1; ++l) {
          const double v[3] = {c[0] - std::nearbyint(c[0]) + i, c[1] - std::nearbyint(c[1]) + j,
                               c[2] - std::nearbyint(c[2]) + l};
          double q = 0.0;
          for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) q += v[a] * static_cast<double>(cell.GD[a][b]) * v[b];
          const double d = std::sqrt(std::max(q, 0.0));
          if (shortest < 0.0 || d < shortest) shortest = d;
        }
    if (shortest < Min_Lattice_Point_Distance) {
      Set_Symmetry_Error("Error! The lattice translation " + TNVL_String_Tools::Format_Vector_Fractions(c) +
                         " of the symmetry operators is " + TNVL_Format::F(shortest, 0, 3) +
                         " A long: no crystal has lattice points that close");
      return;
    }
  }
}

}  // namespace TNVL_Crystallographic_Symmetry
