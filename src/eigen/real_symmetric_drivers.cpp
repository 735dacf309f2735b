// Drivers of the real symmetric eigenproblem: a full matrix (RS, and RSM for
// the vectors of the smallest eigenvalues), a packed one (RSP, and RSPP for
// the extreme eigenvalues) and a band one (RSB).
#include <cstdint>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::View;
using detail::Vec1;


namespace {

// Every driver reduces its matrix to tridiagonal form with diagonal, subdiagonal e and squares e2,
// then solves that form. Value-only paths of the full, packed and band drivers use the squares
// through TQLRAT; full sets of vectors come from TQL2. RSM and RSPP instead find the values first
// and get m vectors by inverse iteration in TINVIT. Where the reduction did not build its
// transformation in z, a final back step applies it from a, so a must stay untouched in between. A
// nonzero error_code ends the chain at once.
std::vector<double> work(int32_t n) { return std::vector<double>(n > 0 ? n : 0); }

// A packed array of nv places holds an order-n matrix (n(n+1)/2 in 64 bits).
bool packed_length_ok(int32_t n, int32_t nv) {
  // For n = 4 this asks for 10 places. At n = 65536 the count is 2147516416, already beyond the
  // int32_t range.
  return static_cast<int64_t>(n) * (static_cast<int64_t>(n) + 1) / 2 <= nv;
}

}  // namespace

void RS(int32_t n, double* a, double* w, int32_t want_vectors, double* z, int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  std::vector<double> e = work(n);
  if (!Is_True(want_vectors)) {
    std::vector<double> e2 = work(n);
    SYM_TRIDIAG(n, a, w, e.data(), e2.data());
    TQLRAT(n, w, e2.data(), error_code);
    if (error_code != 0) Set_EisPack_Error(" RS - Fatal error!: Error return from TQLRAT");
    return;
  }
  // z receives the accumulated transformation, so TQL2 turns it straight into the vectors of the
  // original matrix and no back step follows.
  SYM_TRIDIAG_V(n, a, w, e.data(), z);
  TQL2(n, w, e.data(), z, error_code);
  if (error_code != 0) Set_EisPack_Error(" RS - Fatal error!: Error return from TQL2");
}

void RSP(int32_t n, int32_t nv, double* a, double* w, int32_t want_vectors, double* z,
         int32_t& error_code) {
  if (!packed_length_ok(n, nv)) {
    error_code = detail::Saturated_Code(20, n);
    Set_EisPack_Error(" RSP - Fatal error!: NV too small");
    return;
  }
  error_code = 0;
  if (n <= 0) return;
  std::vector<double> e = work(n), e2 = work(n);
  PACKED_TRIDIAG(n, nv, a, w, e.data(), e2.data());
  if (!Is_True(want_vectors)) {
    TQLRAT(n, w, e2.data(), error_code);
    if (error_code != 0) Set_EisPack_Error(" RSP - Fatal error!: Error return from TQLRAT");
    return;
  }
  // Starting from the identity, TQL2 gives the vectors of the tridiagonal matrix, which
  // PACKED_TRIDIAG_BACK then carries over to the packed one.
  IDENTITY_MATRIX(n, z);
  TQL2(n, w, e.data(), z, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" RSP - Fatal error!: Error return from TQL2");
    return;
  }
  PACKED_TRIDIAG_BACK(n, nv, a, n, z);
}

void RSM(int32_t n, double* a, double* w, int32_t m, double* z, int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  if (m > n) {
    // TINVIT would read W and IND beyond their n places.
    error_code = m;
    Set_EisPack_Error(" RSM - Fatal error!: M > N");
    return;
  }
  std::vector<double> e = work(n), e2 = work(n);
  if (m <= 0) {
    SYM_TRIDIAG(n, a, w, e.data(), e2.data());
    TQLRAT(n, w, e2.data(), error_code);
    if (error_code != 0) Set_EisPack_Error(" RSM - Fatal error!: Error return from TQLRAT");
    return;
  }
  // The diagonal gets its own array because w receives the eigenvalues while TINVIT still needs
  // the tridiagonal matrix.
  std::vector<double> d = work(n);
  std::vector<int32_t> ind(n);
  SYM_TRIDIAG(n, a, d.data(), e.data(), e2.data());
  IMTQLV(n, d.data(), e.data(), e2.data(), w, ind.data(), error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" RSM - Fatal error!: Error return from IMTQLV");
    return;
  }
  // IMTQLV finds all n values in ascending order, so the first m belong to the smallest. ind tells
  // TINVIT which diagonal block each value came from.
  TINVIT(n, d.data(), e.data(), e2.data(), m, w, ind.data(), z, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" RSM - Fatal error!: Error return from TINVIT");
    return;
  }
  SYM_TRIDIAG_BACK(n, a, e.data(), m, z);
}

void RSPP(int32_t n, int32_t nv, double* a, double* w, int32_t want_vectors, double* z,
          int32_t m, int32_t smallest, int32_t& error_code) {
  if (!packed_length_ok(n, nv)) {
    error_code = detail::Saturated_Code(20, n);
    Set_EisPack_Error(" RSPP - Fatal error!: NV too small");
    return;
  }
  error_code = 0;
  if (n <= 0) return;
  std::vector<double> d = work(n), e = work(n), e2 = work(n), bounds = work(n);
  std::vector<int32_t> ind(n);
  PACKED_TRIDIAG(n, nv, a, d.data(), e.data(), e2.data());
  // RATQR raises a zero tolerance to the machine precision times the current shift.
  double tolerance = 0.0;
  // Definiteness 0 makes no claim about the signs of the eigenvalues. RATQR rejects m outside
  // 1..n, so m = 0 is an error here, unlike in RSM. The error bounds are dropped.
  RATQR(n, tolerance, d.data(), e.data(), e2.data(), m, w, ind.data(), bounds.data(), smallest,
        0, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" RSPP - Fatal error!: Error return from RATQR");
    return;
  }
  if (!Is_True(want_vectors)) return;
  // e2 must be passed on as RATQR left it: when the largest values were sought, its first place
  // holds 2.0, which tells TINVIT that w is in descending order.
  TINVIT(n, d.data(), e.data(), e2.data(), m, w, ind.data(), z, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" RSPP - Fatal error!: Error return from TINVIT");
    return;
  }
  PACKED_TRIDIAG_BACK(n, nv, a, m, z);
}

void RSB(int32_t n, int32_t mb, double* a, double* w, int32_t want_vectors, double* z,
         int32_t& error_code) {
  if (mb <= 0) {
    error_code = detail::Saturated_Code(12, n);
    Set_EisPack_Error(" RSB - Fatal error!: MB <= 0");
    return;
  }
  // With mb at least 1 by now, passing this test also means n >= 1, so no separate check for an
  // empty matrix is needed.
  if (n < mb) {
    error_code = detail::Saturated_Code(12, n);
    Set_EisPack_Error(" RSB - Fatal error!: N < MB");
    return;
  }
  error_code = 0;
  std::vector<double> e = work(n), e2 = work(n);
  // want_vectors goes into the reduction because z is accumulated during it; TQL2 then continues
  // from that z.
  RSB_TRIDIAG(n, mb, a, w, e.data(), e2.data(), want_vectors, z);
  if (!Is_True(want_vectors)) {
    TQLRAT(n, w, e2.data(), error_code);
    if (error_code != 0) Set_EisPack_Error(" RSB - Fatal error!: Error return from TQLRAT");
    return;
  }
  TQL2(n, w, e.data(), z, error_code);
  if (error_code != 0) Set_EisPack_Error(" RSB - Fatal error!: Error return from TQL2");
}

}  // namespace TNVL_EisPack
