// Reductions of a complex general matrix to upper Hessenberg form and their
// back-transformations: by Householder reflections (CORTH, CORTB) and by
// stabilised elimination (CG_ELM_HESS, CG_ELM_BACK).
#include <omp.h>

#include <cmath>
#include <utility>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

namespace detail {

// Adds u (u^H z) / h to each column z, where u occupies rows first_row..high; h must not be zero.
// A negative h equal to minus half the squared length of u makes this a reflection: u = (1, 1), h
// = -1 and z = (1, 0) give g = -1 and z = (0, -1). The columns do not depend on each other, so
// they can be shared among threads.
void Apply_Reflection_To_Columns(int32_t n, int32_t first_row, int32_t high,
                                 const double* ort_re, const double* ort_im, double h,
                                 int32_t first_column, int32_t last_column, double* z_re,
                                 double* z_im) {
  const double* ur = ort_re + (first_row - 1);
  const double* ui = ort_im + (first_row - 1);
  const int32_t len = high - first_row + 1;
#pragma omp parallel for schedule(static) \
    if (Fork(last_column - first_column + 1, high - first_row + 1))
  for (int32_t j = first_column; j <= last_column; ++j) {
    // The offset is formed in the wider type because (j - 1) * n can exceed 32 bits, as it does
    // for n = 50000 in the last column.
    double* zr = z_re + static_cast<std::ptrdiff_t>(j - 1) * n + (first_row - 1);
    double* zi = z_im + static_cast<std::ptrdiff_t>(j - 1) * n + (first_row - 1);
    double gr = 0.0, gi = 0.0;
    for (int32_t k = 0; k < len; ++k) {
      gr += ur[k] * zr[k] + ui[k] * zi[k];
      gi += ur[k] * zi[k] - ui[k] * zr[k];
    }
    gr /= h;
    gi /= h;
    for (int32_t k = 0; k < len; ++k) {
      zr[k] = zr[k] + gr * ur[k] - gi * ui[k];
      zi[k] = zi[k] + gr * ui[k] + gi * ur[k];
    }
  }
}

}  // namespace detail

void CORTH(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im, double* ort_re,
           double* ort_im) {
  // With fewer than three rows in low..high there is nothing below the subdiagonal to remove.
  if (high - 1 < low + 1) return;
  const View<double> ar(a_re, n), ai(a_im, n);
  // Per-row sums of the right multiplication, filled block by block.
  std::vector<double> row_fr(high), row_fi(high);
  for (int32_t m = low + 1; m <= high - 1; ++m) {
    ort_im[m - 1] = 0.0;
    double s = 0.0;
    for (int32_t i = m; i <= high; ++i) s += std::fabs(ar(i, m - 1)) + std::fabs(ai(i, m - 1));
    // The column is already zero from the subdiagonal down, so the step is skipped. CORTB
    // recognises this by the zero left in a(m, m-1).
    if (s == 0.0) {
      ort_re[m - 1] = 0.0;
      continue;
    }
    double h = 0.0;
    for (int32_t i = m; i <= high; ++i) {
      // Dividing by s keeps the components at most 1 in size, so their squares cannot overflow.
      ort_re[i - 1] = ar(i, m - 1) / s;
      ort_im[i - 1] = ai(i, m - 1) / s;
      h += ort_re[i - 1] * ort_re[i - 1] + ort_im[i - 1] * ort_im[i - 1];
    }
    double g = std::sqrt(h);
    const double f = HYPOT_ITER(ort_re[m - 1], ort_im[m - 1]);
    if (f != 0.0) {
      // The leading component is lengthened by g in its own direction, which avoids cancellation,
      // and h becomes half the squared length of u. A real column (3, 4) has s = 7, g = 5/7 and f
      // = 3/7, giving h = 40/49 and a leading component of 8/7.
      h = h + f * g;
      g = g / f;
      ort_re[m - 1] = (1.0 + g) * ort_re[m - 1];
      ort_im[m - 1] = (1.0 + g) * ort_im[m - 1];
    } else {
      // A zero leading component has no direction, so a real one is used. Storing s in a(m, m-1)
      // lets the common last lines of the step produce -g * s, minus the length of the column.
      ort_re[m - 1] = g;
      ar(m, m - 1) = s;
    }
    const int32_t len = high - m + 1;
    // (I - u u^H / h) A, column by column: the update of CORTB with the
    // opposite sign of h, which gives the same operations.
    detail::Apply_Reflection_To_Columns(n, m, high, ort_re, ort_im, -h, m, n, a_re, a_im);
    // A (I - u u^H / h), row by row: each thread sums its own rows over the
    // columns m..high in increasing order, then updates them.
#pragma omp parallel if (detail::Fork(high, len))
    {
      const int32_t threads = omp_get_num_threads(), me = omp_get_thread_num();
      // The threads get adjoining row ranges without gaps or overlap: 10 rows on 4 threads give
      // 1..2, 3..5, 6..7 and 8..10. Each thread reads and writes its own rows alone, so the loops
      // need no barrier between them.
      const int32_t i0 = 1 + static_cast<int32_t>(static_cast<long>(high) * me / threads);
      const int32_t i1 = static_cast<int32_t>(static_cast<long>(high) * (me + 1) / threads);
      for (int32_t i = i0; i <= i1; ++i) row_fr[i - 1] = row_fi[i - 1] = 0.0;
      for (int32_t j = m; j <= high; ++j) {
        const double* cr = ar.column(j);
        const double* ci = ai.column(j);
        const double oj = ort_re[j - 1], pj = ort_im[j - 1];
        for (int32_t i = i0; i <= i1; ++i) {
          // Accumulates A u, without conjugation; the update below multiplies by the conjugate of
          // u.
          row_fr[i - 1] += oj * cr[i - 1] - pj * ci[i - 1];
          row_fi[i - 1] += oj * ci[i - 1] + pj * cr[i - 1];
        }
      }
      for (int32_t i = i0; i <= i1; ++i) {
        row_fr[i - 1] /= h;
        row_fi[i - 1] /= h;
      }
      for (int32_t j = m; j <= high; ++j) {
        double* cr = ar.column(j);
        double* ci = ai.column(j);
        const double oj = ort_re[j - 1], pj = ort_im[j - 1];
        for (int32_t i = i0; i <= i1; ++i) {
          const double fr = row_fr[i - 1], fi = row_fi[i - 1];
          cr[i - 1] = cr[i - 1] - fr * oj - fi * pj;
          ci[i - 1] = ci[i - 1] + fr * pj - fi * oj;
        }
      }
    }
    // Column m-1 still holds its original entries below row m, which are s times the rest of u.
    // Scaling the leading component the same way lets CORTB rebuild the vector from the two
    // arrays.
    ort_re[m - 1] *= s;
    ort_im[m - 1] *= s;
    // The new subdiagonal element has the length of the old column: for (3, 4) it is -5/3 * 3 =
    // -5.
    ar(m, m - 1) = -g * ar(m, m - 1);
    ai(m, m - 1) = -g * ai(m, m - 1);
  }
}

void CORTB(int32_t n, int32_t low, int32_t high, const double* a_re, const double* a_im,
           double* ort_re, double* ort_im, int32_t n_vectors, double* z_re, double* z_im) {
  if (n_vectors == 0 || high - 1 < low + 1) return;
  const View<const double> ar(a_re, n), ai(a_im, n);
  // The last reflection is undone first. The order also protects ort, whose entries after mp are
  // overwritten at each step while those of earlier steps are still needed. A second call
  // therefore needs ort as CORTH returned it.
  for (int32_t mp = high - 1; mp >= low + 1; --mp) {
    if (ar(mp, mp - 1) == 0.0 && ai(mp, mp - 1) == 0.0) continue;  // a skipped step
    // Recovers minus s * s * h of CORTH, the divisor that fits the vector scaled by s. For the
    // column (3, 4) it is -5 * 8 = -40, and 49 * 40/49 = 40.
    const double h = ar(mp, mp - 1) * ort_re[mp - 1] + ai(mp, mp - 1) * ort_im[mp - 1];
    for (int32_t i = mp + 1; i <= high; ++i) {
      ort_re[i - 1] = ar(i, mp - 1);
      ort_im[i - 1] = ai(i, mp - 1);
    }
    // A negative count still rebuilds ort but has no columns to transform.
    if (n_vectors > 0)
      detail::Apply_Reflection_To_Columns(n, mp, high, ort_re, ort_im, h, 1, n_vectors, z_re,
                                          z_im);
  }
}

void CG_ELM_HESS(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im,
                 int32_t* interchange) {
  // On this return interchange is not written; otherwise its entries low+1..high-1 are set.
  if (high - 1 <= low) return;
  const View<double> ar(a_re, n), ai(a_im, n);
  for (int32_t m = low + 1; m <= high - 1; ++m) {
    // Pivot: the first largest |re| + |im| of column m-1, rows m..high.
    double xr = 0.0, xi = 0.0;
    // Stays at m when the column is zero, which records a step without an exchange.
    int32_t r = m;
    for (int32_t j = m; j <= high; ++j)
      if (std::fabs(ar(j, m - 1)) + std::fabs(ai(j, m - 1)) > std::fabs(xr) + std::fabs(xi)) {
        xr = ar(j, m - 1);
        xi = ai(j, m - 1);
        r = j;
      }
    interchange[m - 1] = r;
    if (r != m) {
      // The row exchange begins at column m-1. The columns before it hold multipliers of earlier
      // steps, which CG_ELM_BACK expects in the places where they were stored.
      for (int32_t j = m - 1; j <= n; ++j) {
        std::swap(ar(r, j), ar(m, j));
        std::swap(ai(r, j), ai(m, j));
      }
      // The matching column exchange makes the step a similarity, so the eigenvalues are kept.
      for (int32_t j = 1; j <= high; ++j) {
        std::swap(ar(j, r), ar(j, m));
        std::swap(ai(j, r), ai(j, m));
      }
    }
    if (xr == 0.0 && xi == 0.0) continue;
    for (int32_t i = m + 1; i <= high; ++i) {
      if (ar(i, m - 1) == 0.0 && ai(i, m - 1) == 0.0) continue;
      double yr, yi;
      // With the pivot largest in |re| + |im|, the modulus of a multiplier is at most about the
      // square root of 2, which limits growth.
      C_DIVIDE(ar(i, m - 1), ai(i, m - 1), xr, xi, yr, yi);
      // The multiplier takes the place of the element it removes, so the entries below the
      // subdiagonal are not zero on return.
      ar(i, m - 1) = yr;
      ai(i, m - 1) = yi;
      for (int32_t j = m; j <= n; ++j) {
        ar(i, j) = ar(i, j) - yr * ar(m, j) + yi * ai(m, j);
        ai(i, j) = ai(i, j) - yr * ai(m, j) - yi * ar(m, j);
      }
      // Subtracting y times row m from row i is balanced by adding y times column i to column m,
      // the inverse operation from the right.
      for (int32_t k = 1; k <= high; ++k) {
        ar(k, m) = ar(k, m) + yr * ar(k, i) - yi * ai(k, i);
        ai(k, m) = ai(k, m) + yr * ai(k, i) + yi * ar(k, i);
      }
    }
  }
}

void CG_ELM_BACK(int32_t n, int32_t low, int32_t high, const double* a_re, const double* a_im,
                 const int32_t* interchange, int32_t n_vectors, double* z_re, double* z_im) {
  if (n_vectors <= 0 || high - 1 < low + 1) return;
  const View<const double> ar(a_re, n), ai(a_im, n);
  const View<double> zr(z_re, n), zi(z_im, n);
  // The steps are undone from last to first, and within a step the additions come before the
  // exchange, the reverse of CG_ELM_HESS. Exchanging first would apply the multipliers to the
  // wrong rows.
  for (int32_t mp = high - 1; mp >= low + 1; --mp) {
    for (int32_t i = mp + 1; i <= high; ++i) {
      const double xr = ar(i, mp - 1), xi = ai(i, mp - 1);
      // A zero multiplier means the reduction did nothing for this row.
      if (xr == 0.0 && xi == 0.0) continue;
      for (int32_t j = 1; j <= n_vectors; ++j) {
        zr(i, j) = zr(i, j) + xr * zr(mp, j) - xi * zi(mp, j);
        zi(i, j) = zi(i, j) + xr * zi(mp, j) + xi * zr(mp, j);
      }
    }
    const int32_t r = interchange[mp - 1];
    if (r != mp)
      for (int32_t j = 1; j <= n_vectors; ++j) {
        std::swap(zr(r, j), zr(mp, j));
        std::swap(zi(r, j), zi(mp, j));
      }
  }
}

}  // namespace TNVL_EisPack
