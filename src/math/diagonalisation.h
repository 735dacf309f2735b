// Eigenvalues and eigenvectors of real symmetric and complex Hermitian
// matrices: Householder reduction to tridiagonal form, QL iteration with
// implicit shifts, and ordering of the eigenvalues.
#pragma once

#include <complex>
#include <span>

#include "math/math_types.h"

namespace TNVL_Math_General {

// Eigenvalues of the symmetric matrix A(1..n, 1..n) into eval(1..n), in
// decreasing order unless keep_order is true (then in the order the QL
// iterations leave them); with evect, the normalised eigenvectors in its
// columns 1..n, column j belonging to eval(j). A is not changed; eval is
// zeroed over its whole length first. Errors (module error state): n beyond
// an extent of A, eval shorter than n or evect smaller than n x n (nothing
// computed), and more than 200 QL iterations for an eigenvalue (the results
// are still returned).
void Diagonalize_SYMM(const TNVL_Math::Matrix<float>& a, int n, std::span<float> eval,
                      TNVL_Math::Matrix<float>* evect = nullptr, bool keep_order = false);

// The same for a Hermitian matrix, through the real symmetric matrix of
// order 2n that represents it, in which every eigenvalue occurs twice. One
// copy of each pair is kept, so each eigenvalue of A appears once (as often
// as its multiplicity), also with keep_order; the eigenvectors kept are
// chosen so that they stay independent within a degenerate eigenvalue.
void Diagonalize_HERM(const TNVL_Math::Matrix<std::complex<float>>& a, int n,
                      std::span<float> eval,
                      TNVL_Math::Matrix<std::complex<float>>* evect = nullptr,
                      bool keep_order = false);

// Householder reduction of the symmetric a(1..n, 1..n) (lower triangle read)
// to the tridiagonal form d (diagonal) and e (e(i) in row i, column i - 1;
// e(1) = 0). a is overwritten; the second form leaves in it the orthogonal
// matrix Q of the reduction. d and e need at least n elements.
void Reduce_To_Tridiagonal1(TNVL_Math::Matrix<float>& a, int n, std::span<float> d,
                            std::span<float> e);
void Reduce_To_Tridiagonal2(TNVL_Math::Matrix<float>& a, int n, std::span<float> d,
                            std::span<float> e);

// QL iteration with implicit shifts on the tridiagonal matrix (d, e): the
// eigenvalues replace d (unordered), e is destroyed. TQLI2 applies the
// rotations to the columns of z(1..n, 1..n). The module error state is
// cleared on entry and set when an eigenvalue needs more than 200
// iterations.
void TQLI1(std::span<float> d, std::span<float> e, int n);
void TQLI2(std::span<float> d, std::span<float> e, int n, TNVL_Math::Matrix<float>& z);

// d(1..n) into decreasing order by selection (the last of equal maxima is
// taken); with mode 1 the columns of v move with their eigenvalues.
void Sort_Eigenvalues(std::span<float> d, TNVL_Math::Matrix<float>& v, int n, int mode);

}  // namespace TNVL_Math_General
