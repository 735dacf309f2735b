// Eigenvectors of upper Hessenberg matrices for selected eigenvalues by
// inverse iteration: complex matrices (CINVIT) and real ones with real and
// complex-conjugate eigenvalues (RG_INV_ITER).
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

namespace {

// The shift for eigenvalue k (from 1): w(k), for k >= 2 with its real part
// raised by small_pivot while an earlier selected eigenvalue lies within
// small_pivot of it in both parts (by the next double where small_pivot is
// below its spacing), the restarts bounded, and stored back in w_re(k).
double Separated_Shift(int32_t k, double* w_re, const double* w_im, const int32_t* selected,
                       double small_pivot) {
  double lr = w_re[k - 1];
  if (k < 2) return lr;
  const double li = w_im[k - 1];
  // Every raise restarts the comparison with all earlier eigenvalues, since moving away from one
  // can land on another. With w_re = (1, 1, 1), equal imaginary parts, all selected and
  // small_pivot = 0.25, k = 2 moves to 1.25; k = 3 moves to 1.25, meets the stored value of k = 2
  // and moves on to 1.5. This works only because the raised value is written back.
  for (int32_t restart = 0; restart < 4 * k + 16; ++restart) {
    bool close = false;
    for (int32_t i = k - 1; i >= 1 && !close; --i)
      close = Is_True(selected[i - 1]) && std::fabs(w_re[i - 1] - lr) < small_pivot &&
              std::fabs(w_im[i - 1] - li) < small_pivot;
    if (!close) break;
    const double raised = lr + small_pivot;
    lr = raised != lr ? raised : std::nextafter(lr, std::numeric_limits<double>::infinity());
  }
  w_re[k - 1] = lr;
  return lr;
}

// The values every selected eigenvalue of one leading block shares.
struct Block {
  // Last row of the current leading block; 0 means none has been measured yet, so the first
  // selected eigenvalue triggers the search.
  int32_t end = 0;
  // small_pivot replaces zero pivots and fills the starting vector; growth_target is the size a
  // solution must reach to be accepted.
  double small_pivot = 0.0, root = 0.0, growth_target = 0.0;

  // end must be assigned before this call, as root and growth_target derive from it: end = 4 gives
  // root = 2 and growth_target = 0.05. A zero norm is treated as 1 so that small_pivot cannot be
  // zero.
  void set(double norm) {
    if (norm == 0.0) norm = 1.0;
    small_pivot = std::fabs(norm) * Machine_Epsilon;
    root = std::sqrt(static_cast<double>(end));
    growth_target = 0.1 / root;
  }

  // The next right-hand side after `solves` solves have not grown enough.
  void restart(double* vec_re, int32_t solves) const {
    // Each retry lowers a different component, starting from the last. For end = 4 and solves = 1
    // the vector is small_pivot times (1, 1/3, 1/3, 1/3 - 2); solves = 2 lowers the third instead.
    // Callers give up at solves >= end, so the index stays within 1..end - 1.
    vec_re[0] = small_pivot;
    for (int32_t i = 2; i <= end; ++i) vec_re[i - 1] = small_pivot / (root + 1.0);
    vec_re[end - solves] -= small_pivot * root;
  }
};

// The error code when the columns run out at a selected eigenvalue.
int32_t Space_Code(int32_t n, int32_t error_code) {
  // An earlier failure -k is folded into the code as -(n + k). With n = 5, a previous -3 becomes
  // -8, and running out of columns without a failure gives -11.
  return error_code != 0 ? error_code - n : -(2 * n + 1);
}

// Index (from 1) of the first largest of size(1..end) and the sum of all.
template <typename Size>
std::pair<int32_t, double> Growth(int32_t end, Size size) {
  // A NaN size makes total NaN, so the caller's comparison with growth_target fails and the vector
  // is not accepted. If no size is positive the index stays 1.
  double total = 0.0, largest = 0.0;
  int32_t at = 1;
  for (int32_t i = 1; i <= end; ++i) {
    const double s = size(i);
    total += s;
    if (s > largest) {
      largest = s;
      at = i;
    }
  }
  return {at, total};
}

}  // namespace

void CINVIT(int32_t n, const double* a_re, const double* a_im, double* w_re, const double* w_im,
            const int32_t* selected, int32_t max_columns, int32_t& columns_used, double* z_re,
            double* z_im, int32_t& error_code) {
  error_code = 0;
  columns_used = 0;
  if (n < 1) return;
  const View<const double> ar(a_re, n), ai(a_im, n);
  const View<double> zr(z_re, n), zi(z_im, n);
  std::vector<double> s_re_(static_cast<std::size_t>(n) * n), s_im_(s_re_.size());
  std::vector<double> vr(n), vi(n);
  const View<double> sr(s_re_.data(), n), si(s_im_.data(), n);
  Block block;
  int32_t next_column = 1;
  for (int32_t k = 1; k <= n; ++k) {
    if (!Is_True(selected[k - 1])) continue;
    // Vectors stored so far remain valid, and columns_used still counts them after the break.
    if (next_column > max_columns) {
      error_code = Space_Code(n, error_code);
      break;
    }
    if (block.end < k) {
      // The block grows from k to the next zero subdiagonal and is reused while k stays inside it.
      // With n = 5 and a zero at (4, 3), k = 2 gives end = 3 and k = 4 gives end = 5. Rows beyond
      // end have zero components in the vector, which presumes that eigenvalue k belongs to the
      // diagonal block containing row k.
      int32_t b = k;
      while (b < n && !(ar(b + 1, b) == 0.0 && ai(b + 1, b) == 0.0)) ++b;
      block.end = b;
      // The largest row sum of moduli over rows 1..b; the threads' maxima
      // meet in a critical section of their own.
      double shared = -std::numeric_limits<double>::infinity();
#pragma omp parallel if (detail::Fork(b, b))
      {
        double mine = -std::numeric_limits<double>::infinity();
#pragma omp for schedule(static)
        for (int32_t i = 1; i <= b; ++i) {
          double sum = 0.0;
          for (int32_t j = std::max(1, i - 1); j <= b; ++j) sum += HYPOT_ITER(ar(i, j), ai(i, j));
          if (sum > mine) mine = sum;
        }
#pragma omp critical(cinvit_norm)
        // Each row sum is computed whole by one thread and a maximum does not depend on order, so
        // the norm does not vary with the number of threads.
        if (mine > shared) shared = mine;
      }
      block.set(std::max(shared, 0.0));
    }
    const int32_t be = block.end;
    const double sp = block.small_pivot;
    const double lr = Separated_Shift(k, w_re, w_im, selected, sp);
    const double li = w_im[k - 1];
    // The shifted block, factored with row interchanges.
    for (int32_t i = 1; i <= be; ++i) {
      for (int32_t j = 1; j <= be; ++j) {
        // Elimination destroys the copy, so it is rebuilt for each eigenvalue. Entries of a below
        // the subdiagonal are not read.
        const bool band = j >= i - 1;
        sr(i, j) = band ? ar(i, j) : 0.0;
        si(i, j) = band ? ai(i, j) : 0.0;
      }
      sr(i, i) -= lr;
      si(i, i) -= li;
      vr[i - 1] = sp;
    }
    for (int32_t i = 2; i <= be; ++i) {
      const int32_t p = i - 1;
      // In Hessenberg form only the next row has an entry under the pivot, so comparing two rows
      // is full partial pivoting. Columns before p are already eliminated and need no swap.
      if (HYPOT_ITER(sr(i, p), si(i, p)) > HYPOT_ITER(sr(p, p), si(p, p)))
        for (int32_t j = p; j <= be; ++j) {
          std::swap(sr(i, j), sr(p, j));
          std::swap(si(i, j), si(p, j));
        }
      // With an eigenvalue as shift the matrix is nearly singular and a pivot can vanish. The tiny
      // replacement permits the division and lets the solution grow strongly along the wanted
      // vector.
      if (sr(p, p) == 0.0 && si(p, p) == 0.0) sr(p, p) = sp;
      double xr, xi;
      // Neither multipliers nor interchanges are applied to vr: the right-hand side is only a
      // starting guess, so the upper triangular factor is all that is kept.
      C_DIVIDE(sr(i, p), si(i, p), sr(p, p), si(p, p), xr, xi);
      if (xr == 0.0 && xi == 0.0) continue;
      for (int32_t j = i; j <= be; ++j) {
        const double re = sr(i, j) - xr * sr(p, j) + xi * si(p, j);
        si(i, j) = si(i, j) - xr * si(p, j) - xi * sr(p, j);
        sr(i, j) = re;
      }
    }
    if (sr(be, be) == 0.0 && si(be, be) == 0.0) sr(be, be) = sp;
    for (int32_t solves = 1;; ++solves) {
      for (int32_t i = be; i >= 1; --i) {
        // y starts at zero and vi is written before any row above reads it, so restarting only vr
        // is enough for the next solve.
        double x = vr[i - 1], y = 0.0;
        for (int32_t j = i + 1; j <= be; ++j) {
          x = x - sr(i, j) * vr[j - 1] + si(i, j) * vi[j - 1];
          y = y - sr(i, j) * vi[j - 1] - si(i, j) * vr[j - 1];
        }
        C_DIVIDE(x, y, sr(i, i), si(i, i), vr[i - 1], vi[i - 1]);
      }
      const auto [j, total] =
          Growth(be, [&](int32_t i) { return HYPOT_ITER(vr[i - 1], vi[i - 1]); });
      // The accepted vector is divided by its largest component, which thus becomes 1.
      if (total >= block.growth_target) {
        for (int32_t i = 1; i <= be; ++i)
          C_DIVIDE(vr[i - 1], vi[i - 1], vr[j - 1], vi[j - 1], zr(i, next_column),
                   zi(i, next_column));
        for (int32_t i = be + 1; i <= n; ++i) zr(i, next_column) = zi(i, next_column) = 0.0;
        break;
      }
      if (solves >= be) {  // also for a NaN or infinite iterate
        // A later failure overwrites this, so the code names the last eigenvalue that failed. Its
        // zero column still takes a place and is counted in columns_used.
        error_code = -k;
        for (int32_t i = 1; i <= n; ++i) zr(i, next_column) = zi(i, next_column) = 0.0;
        break;
      }
      block.restart(vr.data(), solves);
    }
    ++next_column;
  }
  columns_used = next_column - 1;
}

void RG_INV_ITER(int32_t n, const double* a_, double* w_re, const double* w_im, int32_t* selected,
                 int32_t max_columns, int32_t& columns_used, double* z_, int32_t& error_code) {
  error_code = 0;
  columns_used = 0;
  if (n < 1) return;
  // Nonzero imaginary parts must come in adjacent pairs: otherwise the
  // partner's bookkeeping would overwrite a real eigenvalue or run past n.
  for (int32_t k = 1; k <= n; ++k) {
    // Only nonzero neighbours are required; that they are conjugates is not checked. With n = 4
    // and w_im = (0, 1, 0, 0) the second entry has no partner and the code is -(12 + 2) = -14. The
    // extra increment below steps over the partner.
    if (w_im[k - 1] == 0.0) continue;
    if (k == n || w_im[k] == 0.0) {
      error_code = -(3 * n + k);
      return;
    }
    ++k;
  }
  const View<const double> a(a_, n);
  const View<double> z(z_, n);
  std::vector<double> shifted_(static_cast<std::size_t>(n) * n), vr(n), vi(n);
  const View<double> shifted(shifted_.data(), n);
  Block block;
  // pair_state is 1 at the first eigenvalue of a pair, -1 at the second and 0 at a real one. For
  // w_im = (0, 2, -2) it is 0, 1, -1 in turn. The step at the loop's end must run for unselected
  // eigenvalues too, or the pairing would slip.
  int32_t next_column = 1, pair_state = 0;
  for (int32_t k = 1; k <= n; ++k) {
    const bool complex_value = w_im[k - 1] != 0.0;
    if (complex_value && pair_state != -1) {
      pair_state = 1;
      // One complex vector serves both members of a pair, so the second is deselected when both
      // were chosen. The caller sees this change in selected.
      if (Is_True(selected[k - 1]) && k < n && Is_True(selected[k])) selected[k] = EisPack_False;
    }
    if (Is_True(selected[k - 1])) {
      // S is the last column the vector needs: a complex one puts its real part in S - 1 and its
      // imaginary part in S. With next_column = 3, S is 4 and the next vector starts at 5.
      const int32_t S = complex_value ? next_column + 1 : next_column;
      if (S > max_columns) {
        error_code = Space_Code(n, error_code);
        break;
      }
      if (block.end < k) {
        int32_t b = k;
        while (b < n && a(b + 1, b) != 0.0) ++b;
        block.end = b;
        double norm = 0.0;
        for (int32_t i = 1; i <= b; ++i) {
          double sum = 0.0;
          for (int32_t j = std::max(1, i - 1); j <= b; ++j) sum += std::fabs(a(i, j));
          norm = std::max(norm, sum);
        }
        block.set(norm);
      }
      const int32_t be = block.end;
      const double sp = block.small_pivot;
      const double lr = Separated_Shift(k, w_re, w_im, selected, sp);
      // pair_state locates the partner in either direction: for k = 2, a state of 1 updates
      // eigenvalue 3 and -1 updates eigenvalue 1, the case where only the second member was
      // selected.
      const double li = w_im[k - 1];
      // The partner of a pair gets the same real part.
      if (k >= 2 && k + pair_state <= n) w_re[k + pair_state - 1] = lr;
      // B = a - lambda I of order be: Re B(i, j) at shifted(j, i), Im B(i, j)
      // at shifted(i, j + 2), or in the vector's columns for j > n - 2.
      const auto re_b = [&](int32_t i, int32_t j) -> double& { return shifted(j, i); };
      // The two parts share one array without overlap: the transposed real part fills columns up
      // to row + 1, and the imaginary part, used only for j >= i, starts at row + 2. For n = 4,
      // im_b(1, 2) is shifted(1, 4), while im_b(1, 3) falls in z(1, S - 1). Those columns of z are
      // therefore workspace until the vector is accepted.
      const auto im_b = [&](int32_t i, int32_t j) -> double& {
        return j <= n - 2 ? shifted(i, j + 2) : z(i, j == n - 1 ? S - 1 : S);
      };
      for (int32_t i = 1; i <= be; ++i) {
        for (int32_t j = std::max(1, i - 1); j <= be; ++j) re_b(i, j) = a(i, j);
        re_b(i, i) -= lr;
        vr[i - 1] = sp;
      }
      if (li == 0.0) {
        for (int32_t i = 2; i <= be; ++i) {
          const int32_t p = i - 1;
          if (std::fabs(re_b(i, p)) > std::fabs(re_b(p, p)))
            for (int32_t j = p; j <= be; ++j) std::swap(re_b(i, j), re_b(p, j));
          if (re_b(p, p) == 0.0) re_b(p, p) = sp;
          const double x = re_b(i, p) / re_b(p, p);
          if (x == 0.0) continue;
          for (int32_t j = i; j <= be; ++j) re_b(i, j) -= x * re_b(p, j);
        }
        if (re_b(be, be) == 0.0) re_b(be, be) = sp;
      } else {
        // Only the first row's imaginary part is set here. Elimination creates that of each later
        // row from the row above, and -li enters at each diagonal as its row is reached.
        im_b(1, 1) = -li;
        for (int32_t j = 2; j <= n; ++j) im_b(1, j) = 0.0;
        for (int32_t i = 2; i <= be; ++i) {
          const int32_t p = i - 1;
          // w is real, because subtracting the eigenvalue changes only the diagonal and a is real.
          const double w = re_b(i, p);
          double t = im_b(p, p);
          double q = re_b(p, p) * re_b(p, p) + t * t;
          // Compares squared moduli, which picks the larger pivot without a square root.
          if (w * w > q) {
            // Row i becomes the pivot row.
            const double x = re_b(p, p) / w, y = t / w;
            re_b(p, p) = w;
            im_b(p, p) = 0.0;
            for (int32_t j = i; j <= be; ++j) {
              const double u = re_b(i, j);
              re_b(i, j) = re_b(p, j) - x * u;
              re_b(p, j) = u;
              im_b(i, j) = im_b(p, j) - y * u;
              im_b(p, j) = 0.0;
            }
            // The loop treats the old row i as purely real. Its diagonal also had the imaginary
            // part -li, whose contribution is added here: (x + iy) * (-i * li) = y * li - i * x *
            // li, subtracted from the new row.
            re_b(i, i) = re_b(i, i) - y * li;
            im_b(p, i) = -li;
            im_b(i, i) = im_b(i, i) + x * li;
          } else {
            if (q == 0.0) {
              re_b(p, p) = sp;
              im_b(p, p) = 0.0;
              t = 0.0;
              q = sp * sp;
            }
            // x + iy is w divided by the complex pivot, formed as w times its conjugate over q.
            const double ws = w / q;
            const double x = re_b(p, p) * ws, y = -t * ws;
            for (int32_t j = i; j <= be; ++j) {
              const double tj = im_b(p, j);
              im_b(i, j) = -x * tj - y * re_b(p, j);
              re_b(i, j) = re_b(i, j) - x * re_b(p, j) + y * tj;
            }
            im_b(i, i) = im_b(i, i) - li;
          }
        }
        if (re_b(be, be) == 0.0 && im_b(be, be) == 0.0) re_b(be, be) = sp;
      }
      for (int32_t solves = 1;; ++solves) {
        if (li == 0.0) {
          for (int32_t i = be; i >= 1; --i) {
            double x = vr[i - 1];
            for (int32_t j = i + 1; j <= be; ++j) x -= re_b(i, j) * vr[j - 1];
            vr[i - 1] = x / re_b(i, i);
          }
        } else {
          for (int32_t i = be; i >= 1; --i) {
            double x = vr[i - 1], y = 0.0;
            for (int32_t j = i + 1; j <= be; ++j) {
              x = x - re_b(i, j) * vr[j - 1] + im_b(i, j) * vi[j - 1];
              y = y - re_b(i, j) * vi[j - 1] - im_b(i, j) * vr[j - 1];
            }
            C_DIVIDE(x, y, re_b(i, i), im_b(i, i), vr[i - 1], vi[i - 1]);
          }
        }
        const auto [j, total] = Growth(be, [&](int32_t i) {
          return li == 0.0 ? std::fabs(vr[i - 1]) : HYPOT_ITER(vr[i - 1], vi[i - 1]);
        });
        if (total >= block.growth_target) {
          if (li == 0.0) {
            // The reciprocal is taken once, before the loop, and makes the largest component 1.
            const double r = 1.0 / vr[j - 1];
            for (int32_t i = 1; i <= be; ++i) z(i, S) = vr[i - 1] * r;
            for (int32_t i = be + 1; i <= n; ++i) z(i, S) = 0.0;
          } else {
            for (int32_t i = 1; i <= be; ++i)
              C_DIVIDE(vr[i - 1], vi[i - 1], vr[j - 1], vi[j - 1], z(i, S - 1), z(i, S));
            for (int32_t i = be + 1; i <= n; ++i) z(i, S - 1) = z(i, S) = 0.0;
          }
          break;
        }
        if (solves >= be) {  // also for a NaN or infinite iterate
          error_code = -k;
          for (int32_t i = 1; i <= n; ++i) {
            z(i, S) = 0.0;
            if (li != 0.0) z(i, S - 1) = 0.0;
          }
          break;
        }
        block.restart(vr.data(), solves);
      }
      next_column = S + 1;
    }
    if (pair_state == 1)
      pair_state = -1;
    else if (pair_state == -1)
      pair_state = 0;
  }
  columns_used = next_column - 1;
}

}  // namespace TNVL_EisPack
