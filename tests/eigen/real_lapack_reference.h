// LAPACK routines that serve as the independent reference of the real
// eigenvalue tests, beside those of tests/math/lapack_reference.h.
#pragma once

#include <algorithm>
#include <complex>
#include <cstddef>
#include <limits>
#include <vector>

#include "../math/lapack_reference.h"

extern "C" {
// Gives the tests C access to LAPACK's Fortran drivers and a way to compare unordered eigenvalue
// lists. Arguments are passed by address, except for the trailing std::size_t values, which carry
// the lengths of the character arguments.
void dsbev_(const char* jobz, const char* uplo, const int* n, const int* kd, double* ab,
            const int* ldab, double* w, double* z, const int* ldz, double* work, int* info,
            std::size_t, std::size_t);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda,
            double* wr, double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr,
            double* work, const int* lwork, int* info, std::size_t, std::size_t);
void dggev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda,
            double* b, const int* ldb, double* alphar, double* alphai, double* beta, double* vl,
            const int* ldvl, double* vr, const int* ldvr, double* work, const int* lwork, int* info,
            std::size_t, std::size_t);
void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a,
            const int* lda, double* b, const int* ldb, double* w, double* work, const int* lwork,
            int* info, std::size_t, std::size_t);
void dgels_(const char* trans, const int* m, const int* n, const int* nrhs, double* a,
            const int* lda, double* b, const int* ldb, double* work, const int* lwork, int* info,
            std::size_t);
}

namespace real_lapack_reference {

// Largest distance from each value of `ours` to a distinct value of
// `reference`, matched greedily nearest first.
inline double Multiset_Distance(const std::vector<std::complex<double>>& ours,
                                std::vector<std::complex<double>> reference) {
  // The reference list is taken by value because matched entries are removed from it.
  double worst = 0;
  for (const auto& v : ours) {
    auto best = std::min_element(reference.begin(), reference.end(), [&](auto a, auto b) {
      return std::abs(a - v) < std::abs(b - v);
    });
    // With more values than references there is no partner left, and infinity makes every
    // tolerance check fail.
    if (best == reference.end()) return std::numeric_limits<double>::infinity();
    worst = std::max(worst, std::abs(*best - v));
    // Removing the match makes multiplicity count: {1, 1} against {1, 2} gives 1, since the second
    // 1 has to pair with 2. References left over at the end are ignored, so callers who care
    // compare sizes first.
    reference.erase(best);
  }
  return worst;
}

}  // namespace real_lapack_reference
