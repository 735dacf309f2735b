// Integer row echelon and diagonal forms by unimodular row and column
// operations (exchanges, sign changes, adding integer multiples of a row).
#pragma once

#include "math/math_types.h"

namespace TNVL_Math_General {

// Brings M to a row echelon form with positive pivots by a Euclidean
// reduction of each column. Every row operation is applied to the same rows
// of u as well when it is given (u must be m x m, m the rows of M): with u
// the identity on entry, u times the input M equals the output M. Elements
// above the pivots are not reduced.
//
// Returns false, leaving M and u in the state reached, when a value would
// leave the 32-bit range, or when u has the wrong shape (nothing done).
bool Reduce_To_Echelon_Form(TNVL_Math::Matrix<int>& m, TNVL_Math::Matrix<int>* u = nullptr);

// D = P A Q, diagonal with non-negative elements, P (m x m) and Q (n x n)
// unimodular, by alternating row and column echelon reductions. The diagonal
// is not in Smith normal form (no divisibility among its elements).
// Returns false, with the outputs in the state reached, when a value would
// leave the 32-bit range.
bool Diagonalize_Integer_Matrix(const TNVL_Math::Matrix<int>& a, TNVL_Math::Matrix<int>& d,
                                TNVL_Math::Matrix<int>& p, TNVL_Math::Matrix<int>& q);

}  // namespace TNVL_Math_General
