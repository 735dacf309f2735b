// In-place inversion by Gauss-Jordan elimination with complete pivoting.
#pragma once

#include "math/math_types.h"

namespace TNVL_Math_General {

// Replaces the leading n x n block of A by its inverse; the rest of A is left
// unchanged. At each step the pivot is the element of largest magnitude in
// the trailing block (the last one met, row by row, among equal magnitudes).
// No determinant and no test: a singular block gives infinities or NaN.
// When singular is given it becomes true when some step found only zeros in
// its trailing block (the arithmetic is the same either way). Nothing is
// done when n <= 0 or n exceeds an extent of A (singular then true when n
// exceeds an extent).
void Invert_Matrix_In_Place(TNVL_Math::Matrix<float>& a, int n, bool* singular = nullptr);

}  // namespace TNVL_Math_General
