// ===========================================================================
// Real matrices: symmetric, packed, band, general, tridiagonal and
// generalized eigenproblems, the singular value decomposition and the matrix
// utilities.
//
// Matrices are column-major doubles with leading dimension equal to their
// order unless a routine says otherwise; every index a routine reports
// counts from 1. Logical arguments are int32_t tested by their lowest bit.
// Drivers set the module's error state on failure and never clear it;
// kernels report through their error code only (REDUC and REDUC2 also set
// the state). Work storage is taken per call.
// ===========================================================================
#pragma once

#include <cstdint>
#include <ctime>
#include <iostream>
#include <ostream>
#include <string_view>

namespace TNVL_EisPack {

// ---- Householder tridiagonalisation of a full symmetric matrix -------------

// T = Q^T A Q from the lower triangle of A (diagonal included). D receives
// the diagonal of T, E(2..n) its subdiagonal and E2(2..n) their squares
// (E(1) = E2(1) = 0). The reflection data stay in the strict lower triangle
// of A; the diagonal and the strict upper triangle come back unchanged.
void SYM_TRIDIAG(int32_t n, double* a, double* d, double* e, double* e2);
// The same reduction accumulating Q in Z (n x n); A is not written.
void SYM_TRIDIAG_V(int32_t n, const double* a, double* d, double* e, double* z);
// Columns 1..m of Z (n rows): eigenvectors of T in, of A out, from the A and
// E that SYM_TRIDIAG left.
void SYM_TRIDIAG_BACK(int32_t n, const double* a, const double* e, int32_t m, double* z);

// ---- Real symmetric driver --------------------------------------------------

// All eigenvalues (ascending in W) and, when want_vectors is true, the
// orthonormal eigenvectors (columns of Z) of the symmetric matrix whose lower
// triangle A holds. Codes: those of TQLRAT or TQL2.
void RS(int32_t n, double* a, double* w, int32_t want_vectors, double* z, int32_t& error_code);

// ---- Packed symmetric matrices ------------------------------------------------
//
// Element (i, j), j <= i, of a packed symmetric matrix lies at position
// i(i-1)/2 + j (from 1); nv is the declared length of the array.

void PACKED_TRIDIAG(int32_t n, int32_t nv, double* a, double* d, double* e, double* e2);
void PACKED_TRIDIAG_BACK(int32_t n, int32_t nv, const double* a, int32_t m, double* z);
// All eigenvalues and, on request, eigenvectors of a packed matrix. Code
// 20n (saturated) when nv < n(n+1)/2, with nothing else touched; otherwise
// those of TQLRAT or TQL2.
void RSP(int32_t n, int32_t nv, double* a, double* w, int32_t want_vectors, double* z,
         int32_t& error_code);

// ---- Matrix and vector utilities ----------------------------------------------

void IDENTITY_MATRIX(int32_t n, double* a);
// Park-Miller minimal standard generator (Schrage's factorization), column
// by column; the seed is left updated.
void UNIFORM_MATRIX(int32_t m, int32_t n, int32_t& seed, double* a);
// Prints A (m x n, leading dimension m) in blocks of five columns.
void PRINT_MATRIX(int32_t m, int32_t n, const double* a, std::string_view title,
                  std::ostream& out = std::cout);
void PRINT_SUBMATRIX(int32_t m, int32_t n, const double* a, int32_t first_row,
                     int32_t first_column, int32_t last_row, int32_t last_column,
                     std::string_view title, std::ostream& out = std::cout);
void PRINT_VECTOR(int32_t n, const double* a, std::string_view title,
                  std::ostream& out = std::cout);
void PRINT_VECTOR_PAIR(int32_t n, const double* a1, const double* a2, std::string_view title,
                       std::ostream& out = std::cout);
// The current local date and time, "31 May 2001   9:45:54.872 AM".
void PRINT_TIMESTAMP(std::ostream& out = std::cout);
// The same for a given local time (std::tm fields) and milliseconds.
void PRINT_TIMESTAMP(const std::tm& local, int milliseconds, std::ostream& out = std::cout);

// ---- Real general matrices ------------------------------------------------------

// Permutes and scales A (by powers of 16) into the balanced matrix; lo..hi is
// the active block, d the permutations (outside it) and scale factors.
void BALANCE_MATRIX(int32_t n, double* a, int32_t& lo, int32_t& hi, double* d);

// Orthogonal reduction of rows and columns lo..hi to upper Hessenberg form;
// the reflections stay below the subdiagonal and in v.
void ORTHES(int32_t n, int32_t lo, int32_t hi, double* a, double* v);
// Z (n x n) = the product of the reflections ORTHES recorded (v overwritten).
void ORTH_ACCUM(int32_t n, int32_t lo, int32_t hi, const double* a, double* v, double* z);
// Each of the m columns z of Z (n rows) replaced by Q z (v overwritten).
void ORTH_BACK(int32_t n, int32_t lo, int32_t hi, const double* a, double* v, int32_t m,
               double* z);

// Eigenvalues of an upper Hessenberg matrix by the double-shift QR method:
// re and im, conjugate pairs in consecutive positions, positive imaginary
// part first. Code: the position n whose eigenvalue the 30n sweeps did not
// find; hi for non-finite input.
void HQR(int32_t n, int32_t lo, int32_t hi, double* h, double* re, double* im,
         int32_t& error_code);
// The same with the eigenvectors, multiplied into the Z given (real
// eigenvalue: its column; complex pair: real and imaginary parts in the
// pair's two columns). Not normalised.
void HQR2(int32_t n, int32_t lo, int32_t hi, double* h, double* re, double* im, double* z,
          int32_t& error_code);

// All eigenvalues and, on request, eigenvectors of a real general matrix:
// balancing, orthogonal (RG_ORT) or elimination (RG_ELM) reduction, HQR or
// HQR2 and the back-transformation. Codes: those of HQR or HQR2.
void RG_ORT(int32_t n, double* a, double* re, double* im, int32_t want_vectors, double* z,
            int32_t& error_code);
void RG_ELM(int32_t n, double* a, double* re, double* im, int32_t want_vectors, double* z,
            int32_t& error_code);

// ---- Symmetric band driver ---------------------------------------------------------

// A (n x mb) holds the lower band by diagonals: A(i, j) is element
// (i, i - mb + j), column mb the diagonal. Code 12n (saturated) when mb <= 0
// or n < mb; otherwise those of TQLRAT or TQL2.
void RSB(int32_t n, int32_t mb, double* a, double* w, int32_t want_vectors, double* z,
         int32_t& error_code);

// ---- Generalized real eigenproblem A x = lambda B x by the QZ method -----------------

// A to upper Hessenberg and B to upper triangular form; Z the right-hand
// transformations when want_vectors is true.
void QZHES(int32_t n, double* a, double* b, int32_t want_vectors, double* z);
// A to quasi-triangular form, B kept triangular; b(n,1) receives the
// threshold of B for the next steps. tolerance <= 0 selects 2^-52. Code: en
// when the 30n steps ran out; n for non-finite input.
void QZIT(int32_t n, double* a, double* b, double tolerance, int32_t want_vectors, double* z,
          int32_t& error_code);
// Eigenvalues (alfr + i alfi) / beta, beta >= 0, beta = 0 infinite.
void QZ_EIGVAL(int32_t n, double* a, double* b, double* alfr, double* alfi, double* beta,
               int32_t want_vectors, double* z);
// Eigenvectors into Z, each normalised to a largest component (modulus) of 1.
void QZ_EIGVEC(int32_t n, const double* a, double* b, const double* alfr, const double* alfi,
               const double* beta, double* z);
// The four steps in a row. Code: that of QZIT.
void RGG(int32_t n, double* a, double* b, double* alfr, double* alfi, double* beta,
         int32_t want_vectors, double* z, int32_t& error_code);

// ---- Singular value decomposition ----------------------------------------------------

// A (m x n, leading dimension m) = U diag(w) V^T; U (m x n, always written),
// V (n x n, when want_v is true). Unsorted values. Code: k when value k did
// not converge in 30 sweeps; n for non-finite input.
void SVD(int32_t m, int32_t n, const double* a, double* w, int32_t want_u, double* u,
         int32_t want_v, double* v, int32_t& error_code);
// Least squares through the decomposition: A and B share the leading
// dimension nm; rows 1..n of A return V, B returns U^T B. Code: k as SVD;
// n for non-finite input; -1 for sizes outside 0 <= m <= nm, n <= nm, p >= 0
// (nothing touched).
void MINFIT(int32_t nm, int32_t m, int32_t n, double* a, double* w, int32_t p, double* b,
            int32_t& error_code);

// ---- Symmetric tridiagonal matrices ------------------------------------------------------
//
// Diagonal d(1..n), subdiagonal e(2..n) with e(i) = T(i, i-1), squares
// e2(i) = e(i)^2 where asked; a zero e2(i) splits the matrix above row i.

// Eigenvalues, ascending, by the explicit (QL_EIGVAL) and implicit (IMTQL1)
// QL method; IMTQL2 also multiplies the eigenvectors into Z. Code: the index
// l not found in 30 iterations; 1 for non-finite input.
void QL_EIGVAL(int32_t n, double* d, double* e, int32_t& error_code);
void IMTQL1(int32_t n, double* d, double* e, int32_t& error_code);
void IMTQL2(int32_t n, double* d, double* e, double* z, int32_t& error_code);

// Drivers for a symmetric tridiagonal matrix (RST) and for a special
// nonsymmetric tridiagonal one stored n x 3 (RT: subdiagonal, diagonal,
// superdiagonal).
void RST(int32_t n, double* d, double* e, int32_t want_vectors, double* z, int32_t& error_code);
void RT(int32_t n, const double* a, double* w, int32_t want_vectors, double* z,
        int32_t& error_code);

// Eigenvectors for the m eigenvalues w of the submatrices tagged ind, by
// inverse iteration; e2(1) = 0 means each tag's values ascend, 2 descend.
// Code: -r for the last vector that did not converge (zero column); -1 when
// m > n (nothing computed).
void TINVIT(int32_t n, const double* d, const double* e, const double* e2, int32_t m,
            const double* w, const int32_t* ind, double* z, int32_t& error_code);

// All eigenvalues and the eigenvectors of the m smallest of a full symmetric
// matrix. Code: those of TQLRAT, IMTQLV or TINVIT; 7n + 2 (saturated) when
// m > n.
void RSM(int32_t n, double* a, double* w, int32_t m, double* z, int32_t& error_code);

// p - 1 plus the number of eigenvalues of rows p..q below x.
int32_t STURM_COUNT(const double* d, const double* e, const double* e2, const void* unused,
                    int32_t p, int32_t q, double x);
// Eigenvalues of indices m0..m0 + m - 1 by bisection, with their submatrix
// numbers, and an interval [lower, upper) holding exactly them. Codes
// 3n + 1, 3n + 2; 3n + 1 for non-finite input or m0, m out of range.
void BISECT_INDEX(int32_t n, double& tolerance, const double* d, const double* e, double* e2,
                  double& lower, double& upper, int32_t m0, int32_t m, double* w, int32_t* ind,
                  int32_t& error_code);
// The eigenvalues in [lower, upper) (at most mm) and their eigenvectors.
// Codes 3n + 1 (count above mm, or non-finite input), 4n + r.
void BISECT_INTERVAL(int32_t n, double& tolerance, const double* d, const double* e,
                     double* e2, double lower, double upper, int32_t mm, int32_t& m, double* w,
                     double* z, int32_t& error_code);
// The m smallest (smallest true) or largest eigenvalues by rational QR.
// Codes 6n + 1, 5n + k; 6n + 1 for non-finite input or m outside 1..n.
void RATQR(int32_t n, double& tolerance, const double* d, const double* e, double* e2,
           int32_t m, double* w, int32_t* ind, double* bounds, int32_t smallest,
           int32_t definiteness, int32_t& error_code);
// The m extreme eigenvalues of a packed matrix and, on request, their vectors.
void RSPP(int32_t n, int32_t nv, double* a, double* w, int32_t want_vectors, double* z,
          int32_t m, int32_t smallest, int32_t& error_code);

// ---- Symmetric-definite generalized problems ----------------------------------------------

// C = L^-1 A L^-T (REDUC) or C = L^T A L (REDUC2) with B = L L^T, into the
// lower triangle of A; n < 0: L is given in B and d. Code 7n + 1 (and the
// module's error state) when B is not positive definite.
void REDUC(int32_t n, double* a, double* b, double* d, int32_t& error_code);
void REDUC2(int32_t n, double* a, double* b, double* d, int32_t& error_code);
// x = L^-T y (REBAK) and x = L y (REBAKB) for the m columns of Z.
void REBAK(int32_t n, const double* b, const double* d, int32_t m, double* z);
void REBAKB(int32_t n, const double* b, const double* d, int32_t m, double* z);
// A x = lambda B x, A B x = lambda x and B A x = lambda x.
void RSG(int32_t n, double* a, double* b, double* w, int32_t want_vectors, double* z,
         int32_t& error_code);
void RSGAB(int32_t n, double* a, double* b, double* w, int32_t want_vectors, double* z,
           int32_t& error_code);
void RSGBA(int32_t n, double* a, double* b, double* w, int32_t want_vectors, double* z,
           int32_t& error_code);

}  // namespace TNVL_EisPack
