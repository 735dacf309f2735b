// The complex Hermitian eigenproblem drivers: CH for a matrix held as two
// arrays, CH3 for the one-array form.
#include <algorithm>
#include <vector>

#include "eigen/eispack.h"

namespace TNVL_EisPack {

namespace {

// Reduction (filling w, e, e2, tau), TQLRAT or TQL2 from the identity, and
// the back-transformation of all n vectors; a failing kernel's code stays in
// error_code and its message goes to the error state.
template <typename Reduce, typename Back>
void Hermitian_Driver(int32_t n, double* w, int32_t want_vectors, double* z_re,
                      int32_t& error_code, Reduce reduce, Back back,
                      std::string_view values_message, std::string_view vectors_message) {
  error_code = 0;
  if (n < 1) return;
  std::vector<double> tau(2 * static_cast<std::size_t>(n)), e(n), e2(n);
  reduce(e.data(), e2.data(), tau.data());
  if (!Is_True(want_vectors)) {
    TQLRAT(n, w, e2.data(), error_code);
    if (error_code != 0) Set_EisPack_Error(values_message);
    return;
  }
  std::fill(z_re, z_re + static_cast<std::size_t>(n) * n, 0.0);
  for (int32_t i = 0; i < n; ++i) z_re[static_cast<std::size_t>(i) * n + i] = 1.0;
  TQL2(n, w, e.data(), z_re, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(vectors_message);
    return;
  }
  back(tau.data());
}

}  // namespace

void CH(int32_t n, double* a_re, double* a_im, double* w, int32_t want_vectors, double* z_re,
        double* z_im, int32_t& error_code) {
  Hermitian_Driver(
      n, w, want_vectors, z_re, error_code,
      [&](double* e, double* e2, double* tau) { HTRIDI(n, a_re, a_im, w, e, e2, tau); },
      [&](const double* tau) { HTRIBK(n, a_re, a_im, tau, n, z_re, z_im); },
      " CH - Fatal error!: Nonzero error return from TLQRAT",
      " CH - Fatal error!: Nonzero error return from TLQ2");
}

void CH3(int32_t n, double* a, double* w, int32_t want_vectors, double* z_re, double* z_im,
         int32_t& error_code) {
  Hermitian_Driver(
      n, w, want_vectors, z_re, error_code,
      [&](double* e, double* e2, double* tau) { HTRID3(n, a, w, e, e2, tau); },
      [&](const double* tau) { HTRIB3(n, a, tau, n, z_re, z_im); },
      " CH3 - Fatal error!: Nonzero error return from TQLRAT.",
      " CH3 - Fatal error!: Nonzero error return from TQL2.");
}

}  // namespace TNVL_EisPack
