// Orthogonal (Householder) reduction of a real general matrix to upper
// Hessenberg form, the accumulation of its transformation and its
// application to eigenvectors.
#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::View;
using detail::Vec1;


namespace {

// Rows per task of the right update. Each task walks its rows column by
// column; every element's arithmetic is that of the row-by-row loop, so the
// result does not depend on the blocking or on the number of threads.
constexpr int rows_per_task = 32;

// A(i, j) -= (f_i v(j)) / t over rows 1..hi and columns m..hi, with f_i the
// sum over j = m..hi of v(j) A(i, j). A parallel loop over blocks of rows.
void right_update(int32_t n, int m, int hi, double* a, const double* v, double t) {
  const int tasks = (hi + rows_per_task - 1) / rows_per_task;
#pragma omp parallel for schedule(static) if (detail::Fork(hi, hi - m + 1))
  for (int task = 0; task < tasks; ++task) {
    const int i0 = task * rows_per_task;  // 0-based first row of the block
    const int i1 = std::min(hi, i0 + rows_per_task);
    double f[rows_per_task];
    for (int i = i0; i < i1; ++i) f[i - i0] = 0.0;
    for (int j = m; j <= hi; ++j) {
      const double* col = a + static_cast<std::ptrdiff_t>(j - 1) * n;
      const double vj = v[j - 1];
      for (int i = i0; i < i1; ++i) f[i - i0] += vj * col[i];
    }
    for (int j = m; j <= hi; ++j) {
      double* col = a + static_cast<std::ptrdiff_t>(j - 1) * n;
      const double vj = v[j - 1];
      for (int i = i0; i < i1; ++i) col[i] -= (f[i - i0] * vj) / t;
    }
  }
}

// Applies the reflections recorded by ORTHES, last first, to columns
// j_first..j_last of Z, each reflection mp to columns max(j_first, from(mp))..
template <typename FirstColumn>
void apply_reflections(int32_t n, int32_t lo, int32_t hi, const double* a_, double* v_,
                       double* z_, int j_last, FirstColumn first_column) {
  const auto A = View(a_, n);
  const auto V = Vec1(v_);
  const auto Z = View(z_, n);
  for (int mp = hi - 1; mp >= lo + 1; --mp) {
    if (A(mp, mp - 1) == 0.0) continue;
    for (int i = mp + 1; i <= hi; ++i) V(i) = A(i, mp - 1);
    for (int j = first_column(mp); j <= j_last; ++j) {
      double g = 0.0;
      for (int i = mp; i <= hi; ++i) g += V(i) * Z(i, j);
      g = (g / V(mp)) / A(mp, mp - 1);
      for (int i = mp; i <= hi; ++i) Z(i, j) += g * V(i);
    }
  }
}

}  // namespace

void ORTHES(int32_t n, int32_t lo, int32_t hi, double* a_, double* v_) {
  if (hi - 1 <= lo) return;
  const auto A = View(a_, n);
  const auto V = Vec1(v_);
  for (int m = lo + 1; m <= hi - 1; ++m) {
    double s = 0.0;
    for (int i = m; i <= hi; ++i) s += std::fabs(A(i, m - 1));
    if (s == 0.0) {
      V(m) = 0.0;
      continue;
    }
    double t = 0.0;
    for (int i = m; i <= hi; ++i) {
      V(i) = A(i, m - 1) / s;
      t += V(i) * V(i);
    }
    const double g = V(m) < 0.0 ? std::sqrt(t) : -std::sqrt(t);
    t -= V(m) * g;
    V(m) -= g;
    // Left update, column by column.
    for (int j = m; j <= n; ++j) {
      double f = 0.0;
      for (int i = m; i <= hi; ++i) f += V(i) * A(i, j);
      f /= t;
      for (int i = m; i <= hi; ++i) A(i, j) -= f * V(i);
    }
    right_update(n, m, hi, a_, v_, t);
    V(m) *= s;
    A(m, m - 1) = s * g;
  }
}

void ORTH_ACCUM(int32_t n, int32_t lo, int32_t hi, const double* a, double* v, double* z) {
  IDENTITY_MATRIX(n, z);
  if (hi - lo < 2) return;
  apply_reflections(n, lo, hi, a, v, z, hi, [](int mp) { return mp; });
}

void ORTH_BACK(int32_t n, int32_t lo, int32_t hi, const double* a, double* v, int32_t m,
               double* z) {
  if (m == 0 || hi - 1 < lo + 1) return;
  apply_reflections(n, lo, hi, a, v, z, m, [](int) { return 1; });
}

}  // namespace TNVL_EisPack
