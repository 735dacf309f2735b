// Cell builders shared by the cell tests, and the 3x3 product and
// determinant of the numerical tests.
#pragma once

#include "../math/math_test_support.h"
#include "cell/crystal_metrics.h"

namespace cell_test_support {

using math_test_support::Det;
using math_test_support::Multiply;

// The cell of the given parameters in the default Cartesian frame.
inline TNVL_Crystal_Metrics::Cell_Type Make(TNVL_Math::Vec3 l, TNVL_Math::Vec3 a) {
  TNVL_Crystal_Metrics::Cell_Type cell;
  TNVL_Crystal_Metrics::Set_Cell(l, a, cell);
  return cell;
}

}  // namespace cell_test_support
