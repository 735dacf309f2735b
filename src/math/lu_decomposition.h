// LU factorisation with partial pivoting and implicit row scaling, and the
// solution of linear systems from its factors.
#pragma once

#include <span>
#include <vector>

#include "math/math_types.h"

namespace TNVL_Math_General {

// Factorises the square matrix A in place: U on and above the diagonal, the
// multipliers of the unit lower triangle L below it, so that L U is A with the
// recorded row interchanges applied in order. The pivot of each column is the
// element largest relative to the largest magnitude of its own row.
//
// d receives the parity of the interchanges (+1 or -1). singular becomes true
// when a row's largest magnitude is at or below TINY (1.0e-7 single, 1.0e-35
// double: A is then left unchanged) or when a pivot is (it is replaced by
// +TINY and the factorisation completes). When record is given it receives,
// for each step j, the row (1-based) exchanged with row j; a shorter vector is
// enlarged to n elements. A matrix with fewer columns than rows is reported
// singular and left unchanged.
void LU_Decomposition(TNVL_Math::Matrix<float>& a, float& d, bool& singular,
                      std::vector<int>* record = nullptr);
void LU_Decomposition(TNVL_Math::Matrix<double>& a, double& d, bool& singular,
                      std::vector<int>* record = nullptr);

// Solves A x = b for the matrix whose factors and interchange record
// LU_Decomposition left in a and record; b is replaced by x. Leading zeros
// of the permuted right-hand side are skipped. Nothing is done when A is not
// square, record or b is shorter than n, or record holds a row outside 1..n.
void LU_Back_Substitution(const TNVL_Math::Matrix<float>& a, std::span<const int> record,
                          std::span<float> b);
void LU_Back_Substitution(const TNVL_Math::Matrix<double>& a, std::span<const int> record,
                          std::span<double> b);

}  // namespace TNVL_Math_General
