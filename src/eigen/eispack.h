// TNVL_EisPack: the library's collection of eigenvalue routines.
//
// Conventions shared by every routine of the module:
// - All reals are doubles; orders, counts, codes and indices are int32_t.
// - An n x n matrix is a plain array of n*n doubles in column-major order with
//   column stride exactly n (element (i, j), 1-based, at (j-1)*n + (i-1)), so
//   the data() of a TNVL_Math::Matrix<double> passes straight in. RSB_QR alone
//   takes its own row dimension. A complex matrix or vector is a pair of real
//   arrays (real parts, imaginary parts); there is no interleaved form.
// - Logical arguments are int32_t words tested by their lowest bit (1 is
//   true, 2 is false); the module writes true as -1 (EisPack_True).
// - Indices in results (error codes, low, high, interchange, the indices in a
//   balancing record, block numbers) count from 1, as the algorithms state
//   them.
// - Kernels report failure only through their error_code (0 = success); the
//   drivers CH, CH3, CG_QR and CG_LR also set the module error state. Nothing
//   in the module ever clears that state: a caller that wants to know about
//   one call tests its error_code, or resets the state itself beforehand.
// - Input holding NaN or an infinity never makes a routine hang and never
//   ends an iteration with code 0: the iterations check what they read before
//   they start and return their first failure code (stated with each routine).
// - Work arrays are per-call vectors; no routine keeps anything between calls
//   apart from the error state, so calls on distinct arrays may run at once.
// - Some loops run in parallel on the OpenMP default team with a static
//   schedule (serially when no team forms or the loop is small). Their results
//   do not depend on the thread count, except for the shared sums of HTRIDI
//   and HTRID3, whose last bits (and everything computed from them) may vary.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>

namespace TNVL_EisPack {

// ---------------------------------------------------------------------------
// Module state and scalar helpers
// ---------------------------------------------------------------------------

inline constexpr int32_t EisPack_True = -1;
inline constexpr int32_t EisPack_False = 0;

// True when the lowest bit of a logical word is set.
constexpr bool Is_True(int32_t logical) { return (logical & 1) != 0; }

// Relative machine precision of the collection: 2^-52, a constant.
inline constexpr double Machine_Epsilon = 0x1p-52;

// Length of EisPack_Error_Message.
inline constexpr std::size_t EisPack_Message_Length = 150;

// Error state of the module, shared by every driver: the flag is -1 once a
// driver has failed; the message holds the text of the latest failure, blank
// padded to exactly 150 characters. The drivers write both through
// Set_EisPack_Error (the flag atomically, the message under a lock, the last
// write winning); nothing in the module clears them. Callers may reset them
// by assignment.
inline std::atomic<int32_t> EisPack_Error_Flag{EisPack_False};
inline std::string EisPack_Error_Message = std::string(EisPack_Message_Length, ' ');

// Sets the flag and assigns the message, padded with blanks or cut to 150
// characters.
void Set_EisPack_Error(std::string_view message);

// sqrt(a^2 + b^2) by an iteration that never squares a or b: p = max(|a|,
// |b|), r = (min/p)^2, then while 4 + r differs from 4: s = r/(4 + r),
// u = (1 + s) + s, p = u p, r = (s/u)^2 r. A zero operand gives the other's
// magnitude without a pass; (3, 4) gives 5.000000000000002. The result is
// +Inf when the true value exceeds the largest double (there is no
// rescaling), +Inf when either operand is infinite, and NaN for a NaN
// operand; non-finite operands return before the loop. Every kernel that
// needs the root of a sum of two squares calls this routine.
double HYPOT_ITER(double a, double b);
inline double Compute_Hypotenuse(double a, double b) { return HYPOT_ITER(a, b); }

// ---------------------------------------------------------------------------
// Symmetric tridiagonal QL kernels
//
// A symmetric tridiagonal matrix is its diagonal d(1..n) and its subdiagonal
// e(2..n) (e(i) couples rows i-1 and i; e(1) is not read), or the squares
// e2(2..n) of the subdiagonal. Eigenvalues come back ascending. error_code is
// the index l of an eigenvalue that needed more than 30 iterations; the
// kernels then return at once (TQL2 leaves d(1..l-1) as found, unsorted, with
// their vectors in columns 1..l-1 of z; TQLRAT leaves d(1..l-1) ascending).
// For n <= 1 they set error_code = 0 and change nothing. A NaN or infinity in
// what they read gives error_code = 1 with nothing else written.
// ---------------------------------------------------------------------------

// QL with explicit shifts; the rotations are applied to the columns of the
// n x n matrix z (the identity for the eigenvectors of the tridiagonal matrix
// itself, or the orthogonal matrix of a preceding reduction). Equal
// eigenvalues keep their order (the selection sort moves a value only for a
// strictly smaller one). e is overwritten.
void TQL2(int32_t n, double* d, double* e, double* z, int32_t& error_code);

// Rational QL on the squared subdiagonal, eigenvalues only; each eigenvalue
// is inserted into the ascending list as it converges (after an equal
// earlier one). e2 is overwritten.
void TQLRAT(int32_t n, double* d, double* e2, int32_t& error_code);

// ---------------------------------------------------------------------------
// Complex Hermitian matrices as two arrays
//
// HTRIDI reads the lower triangle with the diagonal of a_re and a_im (the
// diagonal of a_im enters too; it is zero for a Hermitian matrix) and never
// touches the strict upper triangles. It reduces the matrix to the real
// symmetric tridiagonal (d, e, e2) by Householder reflections from the last
// row up and the unit phases tau (2 x n, tau(1, k) + i tau(2, k)), leaving
// the reflections in the strict lower triangles and their scale factors on
// the diagonal of a_im; the diagonal of a_re is restored. HTRIBK turns
// n_vectors real eigenvectors of the tridiagonal matrix (columns of z_re)
// into complex eigenvectors of the Hermitian matrix with the same norms; the
// last component of each has imaginary part 0. z_im's entry values are not
// read. Neither routine can fail.
// ---------------------------------------------------------------------------

void HTRIDI(int32_t n, double* a_re, double* a_im, double* d, double* e, double* e2,
            double* tau);
void HTRIBK(int32_t n, const double* a_re, const double* a_im, const double* tau,
            int32_t n_vectors, double* z_re, double* z_im);

// All eigenvalues (ascending, into w) and, when want_vectors is true, all
// eigenvectors (columns of z_re, z_im) of a complex Hermitian matrix: HTRIDI,
// then TQLRAT or TQL2 from the identity, then HTRIBK. a_re and a_im are left
// as HTRIDI leaves them. z_re and z_im are untouched without vectors. On a
// kernel failure error_code is the kernel's and the error state is set to
// " CH - Fatal error!: Nonzero error return from TLQRAT" or
// " CH - Fatal error!: Nonzero error return from TLQ2". For n < 1 only
// error_code = 0 is written.
void CH(int32_t n, double* a_re, double* a_im, double* w, int32_t want_vectors, double* z_re,
        double* z_im, int32_t& error_code);

// ---------------------------------------------------------------------------
// Complex Hermitian matrices in one array
//
// The one-array form keeps the real parts of H in the lower triangle with
// the diagonal, a(i, j) = Re H(i, j) for i >= j, and the imaginary parts at
// the mirror positions above, a(j, i) = Im H(i, j) for i > j. Storing the
// imaginary parts with the opposite sign describes the conjugate matrix.
// HTRID3 reads all n^2 positions and leaves there the reflections (row i's
// vector in a(i, 1..i-1) and a(1..i-1, i), its factor on a(i, i)); it writes
// d, e, e2 and tau as HTRIDI does. HTRIB3 is the matching
// back-transformation. Neither can fail.
// ---------------------------------------------------------------------------

void HTRID3(int32_t n, double* a, double* d, double* e, double* e2, double* tau);
void HTRIB3(int32_t n, const double* a, const double* tau, int32_t n_vectors, double* z_re,
            double* z_im);

// CH for the one-array form: HTRID3, TQLRAT or TQL2, HTRIB3. The messages are
// " CH3 - Fatal error!: Nonzero error return from TQLRAT." and
// " CH3 - Fatal error!: Nonzero error return from TQL2.". For n < 1 only
// error_code = 0 is written.
void CH3(int32_t n, double* a, double* w, int32_t want_vectors, double* z_re, double* z_im,
         int32_t& error_code);

// ---------------------------------------------------------------------------
// Complex scalars
//
// C_DIVIDE scales both operands by |den_re| + |den_im| before it multiplies,
// so no square overflows needlessly; a zero denominator gives NaN parts (no
// routine of the module passes one). C_SQRT gives the principal root, with a
// real part >= 0 and +i sqrt(|x|) on the whole negative real axis (-4 - 0i
// gives +2i); when p + |x_re| would overflow it halves both terms first, so
// 1e308 + 1e308i gives its true root. Outputs may be the inputs' variables.
// ---------------------------------------------------------------------------

void C_DIVIDE(double num_re, double num_im, double den_re, double den_im, double& quo_re,
              double& quo_im);
void C_SQRT(double x_re, double x_im, double& y_re, double& y_im);

// ---------------------------------------------------------------------------
// Balancing of a complex general matrix
//
// CG_BALANCE isolates eigenvalues by row and column exchanges (rows that are
// zero off the diagonal go to the bottom, such columns to the left) and
// scales the remaining range low..high by powers of 16 until each row and
// column have comparable norms. scale(j) holds, for j in low..high, the
// factor of row and column j, and elsewhere the index exchanged with j (as a
// whole-number double). An index whose column or row sum is not finite (or
// would overflow when scaled) is left unscaled. For n = 0, low = 1 and
// high = 0. CG_BALANCE_BACK turns eigenvectors of the balanced matrix into
// eigenvectors of the original.
// ---------------------------------------------------------------------------

void CG_BALANCE(int32_t n, double* a_re, double* a_im, int32_t& low, int32_t& high,
                double* scale);
void CG_BALANCE_BACK(int32_t n, int32_t low, int32_t high, const double* scale,
                     int32_t n_vectors, double* z_re, double* z_im);

// ---------------------------------------------------------------------------
// Reduction of a complex general matrix to upper Hessenberg form
//
// Both reductions work on rows and columns low..high (1 and n without
// balancing) and leave their transformation data below the subdiagonal, which
// every later routine treats as zero. CORTH uses Householder reflections,
// keeping the leading component of each vector in ort_re/ort_im; CORTB applies
// them to n_vectors eigenvectors of the Hessenberg matrix (ort_re/ort_im
// entries low+2..high are work space). CG_ELM_HESS uses Gaussian elimination
// with partial pivoting (ties go to the smaller row), the multipliers stored
// below the subdiagonal and the exchanged rows in interchange(low+1..high-1);
// CG_ELM_BACK applies those transformations to eigenvectors. Nothing is done
// when high - low < 2.
// ---------------------------------------------------------------------------

void CORTH(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im, double* ort_re,
           double* ort_im);
void CORTB(int32_t n, int32_t low, int32_t high, const double* a_re, const double* a_im,
           double* ort_re, double* ort_im, int32_t n_vectors, double* z_re, double* z_im);
void CG_ELM_HESS(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im,
                 int32_t* interchange);
void CG_ELM_BACK(int32_t n, int32_t low, int32_t high, const double* a_re, const double* a_im,
                 const int32_t* interchange, int32_t n_vectors, double* z_re, double* z_im);

// ---------------------------------------------------------------------------
// Complex QR iteration and the QR driver
//
// COMQR finds all eigenvalues of a complex upper Hessenberg matrix (active in
// low..high, diagonal entries outside it taken as isolated eigenvalues) by
// the shifted QR iteration with a budget of 30 n steps for the whole call;
// w(i) is the eigenvalue found at diagonal position i (unsorted). COMQR2 does
// the same for the matrix CORTH produced, accumulating CORTH's reflections
// and the QR steps, and returns unnormalised eigenvectors of the matrix given
// to CORTH (pass zero ort entries for a Hessenberg matrix of another origin).
// error_code is the index of the eigenvalue being sought when the budget ran
// out, or high when the matrix read holds a NaN or an infinity.
//
// Defective eigenvalues: the back-substitution replaces a zero divisor by a
// tiny one, so the vectors of a repeated eigenvalue without a full set come
// back nearly parallel, as a success; this is inherent to the method.
// ---------------------------------------------------------------------------

void COMQR(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im, double* w_re,
           double* w_im, int32_t& error_code);
void COMQR2(int32_t n, int32_t low, int32_t high, double* ort_re, double* ort_im, double* a_re,
            double* a_im, double* w_re, double* w_im, double* z_re, double* z_im,
            int32_t& error_code);

// All eigenvalues and, with want_vectors, all eigenvectors of a complex
// general matrix: CG_BALANCE, CORTH, COMQR or COMQR2, CG_BALANCE_BACK. The
// messages are " CG_QR - Fatal error!: Nonzero error return from COMQR2." and
// " CG_QR - Fatal error!: Nonzero error return from COMQR.". z_re and z_im are
// untouched without vectors.
void CG_QR(int32_t n, double* a_re, double* a_im, double* w_re, double* w_im,
           int32_t want_vectors, double* z_re, double* z_im, int32_t& error_code);

// ---------------------------------------------------------------------------
// Complex LR iteration and the LR driver
//
// COMLR and COMLR2 are the LR counterparts of COMQR and COMQR2, for the
// matrix CG_ELM_HESS produced (COMLR2 reads its interchange record and
// multipliers). w_re serves as the exchange record during the iteration.
// Error codes as for COMQR; the same remark on defective eigenvalues holds.
// ---------------------------------------------------------------------------

void COMLR(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im, double* w_re,
           double* w_im, int32_t& error_code);
void COMLR2(int32_t n, int32_t low, int32_t high, const int32_t* interchange, double* a_re,
            double* a_im, double* w_re, double* w_im, double* z_re, double* z_im,
            int32_t& error_code);

// CG_QR's twin through CG_ELM_HESS and COMLR/COMLR2. The messages are
// " CG_LR - Fatal error!: Nonzero error return from COMLR2." and
// " CG_LR - Fatal error!: Nonzero error return from COMLR.".
void CG_LR(int32_t n, double* a_re, double* a_im, double* w_re, double* w_im,
           int32_t want_vectors, double* z_re, double* z_im, int32_t& error_code);

// ---------------------------------------------------------------------------
// Inverse iteration on upper Hessenberg matrices
//
// For each selected eigenvalue, in increasing k, an eigenvector by inverse
// iteration, normalised so that its component of largest modulus is exactly
// 1 + 0i; one column per eigenvalue (two, real and imaginary part, for a
// complex eigenvalue of a real matrix). Eigenvalues closer than the pivot
// floor to an earlier selected one are moved up and w_re records the value
// used. error_code: 0; -k when the vector of k did not grow (zero column;
// also for NaN or infinite input); -(k + n) or -(2n + 1) when the columns ran
// out after or without such a rejection. columns_used counts the columns
// written. RG_INV_ITER clears selected(k+1) when both members of a pair are
// selected, and checks the pairs first: a nonzero w_im(k) that opens a pair
// without a nonzero w_im(k+1) after it gives -(3n + k), with only
// columns_used = 0 written.
// ---------------------------------------------------------------------------

void CINVIT(int32_t n, const double* a_re, const double* a_im, double* w_re, const double* w_im,
            const int32_t* selected, int32_t max_columns, int32_t& columns_used, double* z_re,
            double* z_im, int32_t& error_code);
void RG_INV_ITER(int32_t n, const double* a, double* w_re, const double* w_im, int32_t* selected,
                 int32_t max_columns, int32_t& columns_used, double* z, int32_t& error_code);

// ---------------------------------------------------------------------------
// Elimination reduction of a real general matrix and its companions
//
// RG_ELM_HESS: the real counterpart of CG_ELM_HESS (it first clears
// interchange(1..high)). RG_ELM_BACK applies its transformations to
// eigenvectors; RG_ELM_ACCUM builds the accumulated transformation matrix in
// the n x n z. RG_BALANCE_BACK undoes a real balancing (scale record as for
// CG_BALANCE) on n_vectors eigenvectors.
// ---------------------------------------------------------------------------

void RG_ELM_HESS(int32_t n, int32_t low, int32_t high, double* a, int32_t* interchange);
void RG_ELM_BACK(int32_t n, int32_t low, int32_t high, const double* a,
                 const int32_t* interchange, int32_t n_vectors, double* z);
void RG_ELM_ACCUM(int32_t n, int32_t low, int32_t high, const double* a,
                  const int32_t* interchange, double* z);
void RG_BALANCE_BACK(int32_t n, int32_t low, int32_t high, const double* scale,
                     int32_t n_vectors, double* z);

// ---------------------------------------------------------------------------
// Integer vector print
// ---------------------------------------------------------------------------

// Writes, when the title has a non-blank character, a line " " and the title
// without its trailing blanks; then always a line " "; then one line per
// element: 2X, I8, ":", 2X, I12 (an index of 10^8 or more gives asterisks).
void Print_Integer_Vector(int32_t n, const int32_t* vector, std::string_view title,
                          std::ostream& out = std::cout);

// ---------------------------------------------------------------------------
// Symmetric tridiagonal eigenvalues with block numbers
//
// Both routines leave d and e bit-for-bit unchanged and record in e2 the
// splits they find (a zero e2(i) is a boundary between rows i-1 and i, also
// on entry); block_index(i) is the number, from the top, of the diagonal
// block in which w(i) lies.
// ---------------------------------------------------------------------------

// All eigenvalues, ascending, by implicit QL. error_code: l when eigenvalue l
// needed more than 30 sweeps (w(1..l-1) ascending with their block numbers),
// 1 for a NaN or infinity in d, e or e2.
void IMTQLV(int32_t n, const double* d, const double* e, double* e2, double* w,
            int32_t* block_index, int32_t& error_code);

// The eigenvalues in [lower, upper) by Sturm-count bisection, ascending, in
// w(1..n_found). A tolerance <= 0 is replaced by minus the default tolerance
// of each block reached. error_code = 3n + 1 when more than max_found values
// lie in the interval (n_found still holds the count) or when d, e, e2 hold a
// NaN or an infinity or a bound is NaN (n_found = 0). With lower > upper,
// n_found is the negative difference of the two counts and error_code 0.
// Should rounding let the blocks yield more values than were counted, no
// value is written beyond max_found and n_found counts the values stored.
void RST_BISECT(int32_t n, double& tolerance, const double* d, const double* e, double* e2,
                double lower, double upper, int32_t max_found, int32_t& n_found, double* w,
                int32_t* block_index, int32_t& error_code);

// ---------------------------------------------------------------------------
// Special nonsymmetric tridiagonal matrices
//
// tri is n x 3: tri(i, 1) = a(i, i-1), tri(i, 2) = a(i, i), tri(i, 3) =
// a(i, i+1). When every product tri(i, 1) tri(i-1, 3) is positive, or zero
// with both factors zero, the matrix is similar through a diagonal D to the
// symmetric tridiagonal (d, e) with e(i) = sqrt of that product. FIGI forms
// d, e, e2; FIGI2 forms d, e and D (in the n x n z); RT_BACK turns
// eigenvectors of the symmetric matrix (from FIGI's e) into eigenvectors of
// the original, leaving D's diagonal in e. Error codes, at the first
// offending row i: a negative product n + i (FIGI, FIGI2); one zero factor
// -(3n + i) (FIGI) or 2n + i (FIGI2, RT_BACK). A NaN or infinity read for
// row i gives n + i (FIGI, FIGI2) or 2n + i (RT_BACK) with nothing written.
// ---------------------------------------------------------------------------

void FIGI(int32_t n, const double* tri, double* d, double* e, double* e2, int32_t& error_code);
void FIGI2(int32_t n, const double* tri, double* d, double* e, double* z, int32_t& error_code);
void RT_BACK(int32_t n, const double* tri, double* e, int32_t n_vectors, double* z,
             int32_t& error_code);

// ---------------------------------------------------------------------------
// Real symmetric band matrices
//
// Lower band form: a symmetric matrix with A(i, k) = 0 for |i - k| >= mb is
// held in an n x mb array, A(i, k) (k <= i) at a(i, mb - i + k): column mb is
// the diagonal, column 1 the lowest subdiagonal. The first mb - j positions
// of column j lie outside the matrix and are never read.
// ---------------------------------------------------------------------------

// Reduction to tridiagonal form (d, e, e2; e2 may be e) by square-root-free
// plane rotations, with Q (Q^T A Q = T) in z when want_z is true. a is
// destroyed. Nothing is touched for n < 1 or mb < 1.
void RSB_TRIDIAG(int32_t n, int32_t mb, double* a, double* d, double* e, double* e2,
                 int32_t want_z, double* z);

// One eigenvalue of the band matrix a (row_dim x mb, rows 1..n used) plus
// shift, by shifted QR steps inside the band, returned in shift; on success
// the last row is zero, so calling again with n - 1 and the same arrays finds
// the next one. error_code = n after 30 iterations, or when the values read
// hold a NaN or an infinity. Nothing is touched for n < 1 or mb < 1.
void RSB_QR(int32_t row_dim, int32_t n, int32_t mb, double* a, double& shift,
            double& max_row_norm, int32_t& error_code);

// Eigenvectors of a symmetric band matrix for given eigenvalues (mode 0:
// ascending, 2: descending), by inverse iteration with close eigenvalues
// moved apart and orthogonalised within their group; or the solutions of
// (A - w_r I) x_r = b_r for a symmetric (mode 1) or nonsymmetric (mode -1,
// band_cols = 2 mb - 1, superdiagonals in columns mb + 1..) band matrix, b_r
// given in z. error_code: -r for the last vector that did not grow (zero
// column; a NaN iterate counts as not grown) or system that was nearly
// singular; 1 with nothing written for a mode outside {-1, 0, 1, 2}.
void RSB_INV_ITER(int32_t n, int32_t band_cols, const double* a, int32_t mode,
                  int32_t n_vectors, const double* w, double* z, int32_t& error_code);


// ===========================================================================
// Real matrices: the symmetric (full, packed, band), general, tridiagonal
// and generalized eigenproblems, the singular value decomposition and the
// matrix utilities. The conventions above hold; the drivers set the error
// state, the kernels report through their error code only (REDUC and
// REDUC2 also set the state).
// ===========================================================================

// ---------------------------------------------------------------------------
// Householder tridiagonalisation of a full symmetric matrix
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Real symmetric driver
// ---------------------------------------------------------------------------

// All eigenvalues (ascending in W) and, when want_vectors is true, the
// orthonormal eigenvectors (columns of Z) of the symmetric matrix whose lower
// triangle A holds. Codes: those of TQLRAT or TQL2.
void RS(int32_t n, double* a, double* w, int32_t want_vectors, double* z, int32_t& error_code);

// ---------------------------------------------------------------------------
// Packed symmetric matrices
//
// Element (i, j), j <= i, of a packed symmetric matrix lies at position
// i(i-1)/2 + j (from 1); nv is the declared length of the array.
// ---------------------------------------------------------------------------

void PACKED_TRIDIAG(int32_t n, int32_t nv, double* a, double* d, double* e, double* e2);
void PACKED_TRIDIAG_BACK(int32_t n, int32_t nv, const double* a, int32_t m, double* z);
// All eigenvalues and, on request, eigenvectors of a packed matrix. Code
// 20n (saturated) when nv < n(n+1)/2, with nothing else touched; otherwise
// those of TQLRAT or TQL2.
void RSP(int32_t n, int32_t nv, double* a, double* w, int32_t want_vectors, double* z,
         int32_t& error_code);

// ---------------------------------------------------------------------------
// Matrix and vector utilities
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Real general matrices
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Symmetric band driver
// ---------------------------------------------------------------------------

// A (n x mb) holds the lower band by diagonals: A(i, j) is element
// (i, i - mb + j), column mb the diagonal. Code 12n (saturated) when mb <= 0
// or n < mb; otherwise those of TQLRAT or TQL2.
void RSB(int32_t n, int32_t mb, double* a, double* w, int32_t want_vectors, double* z,
         int32_t& error_code);

// ---------------------------------------------------------------------------
// Generalized real eigenproblem A x = lambda B x by the QZ method
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Singular value decomposition
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Symmetric tridiagonal matrices
//
// Diagonal d(1..n), subdiagonal e(2..n) with e(i) = T(i, i-1), squares
// e2(i) = e(i)^2 where asked; a zero e2(i) splits the matrix above row i.
// ---------------------------------------------------------------------------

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
// Code: -r for the last vector that did not converge (zero column); m when
// m > n (nothing computed).
void TINVIT(int32_t n, const double* d, const double* e, const double* e2, int32_t m,
            const double* w, const int32_t* ind, double* z, int32_t& error_code);

// All eigenvalues and the eigenvectors of the m smallest of a full symmetric
// matrix. Code: those of TQLRAT, IMTQLV or TINVIT; m when m > n (nothing
// computed).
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

// ---------------------------------------------------------------------------
// Symmetric-definite generalized problems
// ---------------------------------------------------------------------------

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
