// Centre of the circle through three vertices, or of the least-squares
// sphere through four or more, with the centroid of the vertices.
#pragma once

#include "math/math_types.h"

namespace TNVL_Math_3D {

// vertices: 3 x n (vertex j in column j); only the first n columns are read.
// The tests use the fixed tolerance 1.0e-4 on lengths and determinants, so
// coordinates are meant as Cartesian angstrom: fractional-scale input, and
// coplanar polygons of four or more vertices, are reported singular. The
// error state of the module is cleared on entry; on an error both outputs
// are zero.
void Get_Circumcentre(int n, const TNVL_Math::Matrix<float>& vertices, TNVL_Math::Vec3& centre,
                      TNVL_Math::Vec3& centroid);

}  // namespace TNVL_Math_3D
