// Internal to TNVL_Crystallographic_Symmetry: the terms of one row of a real
// matrix as a linear expression, shared by the operator texts ("x/2-y") and
// the transformation texts ("a/2-b").
#pragma once

#include <string>
#include <string_view>

#include "math/math_types.h"

namespace TNVL_Crystallographic_Symmetry::Operator_Terms {

// The terms of the row in the three letters: a coefficient exactly 0 gives
// none; one within 2.0e-4 of +-1 its sign alone (nothing for +1 at the head);
// another its Format_Fraction text (without "+" at the head), the letter
// taking the place of a numerator 1 ("b/2") or standing before the "/"
// ("3a/2"), or after a whole number ("2a"). Empty for a row without terms.
std::string Row_Terms(const TNVL_Math::Vec3& row, std::string_view letters);

}  // namespace TNVL_Crystallographic_Symmetry::Operator_Terms
