// Drivers of the real general eigenproblem: balancing, reduction to upper
// Hessenberg form by orthogonal (RG_ORT) or stabilized elementary (RG_ELM)
// similarity transformations, the QR iteration and, for eigenvectors, the
// back-transformation through the balancing.
#include <cstdint>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::View;
using detail::Vec1;


// Both drivers chain balancing, Hessenberg reduction and QR iteration, all overwriting a; lo, hi
// and the balancing record d tie the steps together. They differ in the reduction and in what it
// records: v for the orthogonal one, the pivot rows p for elimination. A failed iteration leaves
// its code in error_code and skips the back-transformation.
void RG_ORT(int32_t n, double* a, double* re, double* im, int32_t want_vectors, double* z,
            int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  std::vector<double> v(n), d(n);
  int32_t lo = 1, hi = n;
  BALANCE_MATRIX(n, a, lo, hi, d.data());
  ORTHES(n, lo, hi, a, v.data());
  if (Is_True(want_vectors)) {
    // This has to run before HQR2, which overwrites the reflectors kept in a and takes z as its
    // starting transformation.
    ORTH_ACCUM(n, lo, hi, a, v.data(), z);
    HQR2(n, lo, hi, a, re, im, z, error_code);
    if (error_code != 0) {
      Set_EisPack_Error(" RG_ORT: Error return from HQR2");
      return;
    }
    // All n columns are transformed alike; a complex pair holds its real and imaginary parts in
    // two columns, and a real row scaling or exchange acts on each separately.
    RG_BALANCE_BACK(n, lo, hi, d.data(), n, z);
    return;
  }
  // Similarity transformations keep the eigenvalues, so re and im need no back-transformation.
  HQR(n, lo, hi, a, re, im, error_code);
  if (error_code != 0) Set_EisPack_Error(" RG_ORT: Error return from HQR");
}

void RG_ELM(int32_t n, double* a, double* re, double* im, int32_t want_vectors, double* z,
            int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  std::vector<double> d(n);
  std::vector<int32_t> p(n);
  int32_t lo = 1, hi = n;
  BALANCE_MATRIX(n, a, lo, hi, d.data());
  RG_ELM_HESS(n, lo, hi, a, p.data());
  if (Is_True(want_vectors)) {
    // The multipliers lie below the subdiagonal of a, so z must be built before the iteration
    // reuses that space.
    RG_ELM_ACCUM(n, lo, hi, a, p.data(), z);
    HQR2(n, lo, hi, a, re, im, z, error_code);
    if (error_code != 0) {
      Set_EisPack_Error(" RG_ELM - Fatal error!: Error return from HQR2");
      return;
    }
    RG_BALANCE_BACK(n, lo, hi, d.data(), n, z);
    return;
  }
  HQR(n, lo, hi, a, re, im, error_code);
  if (error_code != 0) Set_EisPack_Error(" RG_ELM - Fatal error!: Error return from HQR");
}

}  // namespace TNVL_EisPack
