// Symmetric and Hermitian diagonalisation.
#include "math/diagonalisation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "math/math_general.h"
#include "math/real_form.h"

namespace TNVL_Math_General {
namespace {

// Eigenvalues are found in two stages: Householder reflections bring the matrix to tridiagonal
// form, and QL iterations with implicit shifts then drive the off-diagonal to zero. The arrays d
// and e carry the diagonal and off-diagonal from the first stage to the second; when vectors are
// wanted, the matrix itself carries the accumulated transformation, which the second stage keeps
// rotating. Ordering is a separate last step. A Hermitian matrix goes through the same stages as a
// real symmetric one of twice the order, where each eigenvalue appears twice, and one copy of each
// pair is then picked out.
bool Fits(std::span<float> v, int n) { return n <= static_cast<int>(v.size()); }
bool Fits(const Matrix<float>& a, int n) { return n <= a.rows() && n <= a.cols(); }

// A single-precision magnitude against the double tolerance.
bool Negligible(float x) { return static_cast<double>(std::fabs(x)) <= Math_Tolerance_DP; }

// Reduces rows n down to 2, one reflection a row, reading only the lower triangle of the input. On
// return d holds the diagonal and e(2) to e(n) the off-diagonal, with e(1) = 0. With Vectors a_
// becomes the orthogonal transformation; without it a_ is left as used workspace.
template <bool Vectors>
void Tridiagonalise(Matrix<float>& a_, int n, std::span<float> d_, std::span<float> e_) {
  if (n < 1) return;
  // The lambdas let the loops count from 1 over storage that counts from 0.
  auto a = [&](int i, int j) -> float& { return a_(i - 1, j - 1); };
  auto d = [&](int i) -> float& { return d_[static_cast<std::size_t>(i - 1)]; };
  auto e = [&](int i) -> float& { return e_[static_cast<std::size_t>(i - 1)]; };
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    float h = 0.0f;
    // Row 2 has a single element left of the diagonal and needs no reflection; h stays 0 to mark
    // that.
    if (l == 1) {
      e(i) = a(i, 1);
    } else {
      float scale = 0.0f;
      // Scaling by the sum of magnitudes keeps the squares below from overflowing or underflowing.
      for (int k = 1; k <= l; ++k) scale = scale + std::fabs(a(i, k));
      if (Negligible(scale)) {
        e(i) = a(i, l);
      } else {
        for (int k = 1; k <= l; ++k) {
          a(i, k) = a(i, k) / scale;
          h = h + a(i, k) * a(i, k);
        }
        float f = a(i, l);
        // g takes the sign opposite to f, so f - g adds magnitudes and loses no digits. For the
        // row (3, 4): scale = 7, h = 25/49, f = 4/7, g = -5/7, so e(i) = -5, and h becomes 45/49,
        // half the squared length of the reflection vector u.
        float g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
        e(i) = scale * g;
        h = h - f * g;
        a(i, l) = f - g;
        f = 0.0f;
        for (int j = 1; j <= l; ++j) {
          // Column i keeps u / h and row i keeps u itself; the accumulation of the transformation
          // further down needs both.
          if constexpr (Vectors) a(j, i) = a(i, j) / h;
          g = 0.0f;
          // Forms an element of A u from the lower triangle alone: row j up to the diagonal, then
          // column j below it.
          for (int k = 1; k <= j; ++k) g = g + a(j, k) * a(i, k);
          for (int k = j + 1; k <= l; ++k) g = g + a(k, j) * a(i, k);
          // Elements 1 to l of e are free until their own rows are reduced, so they serve as
          // workspace for A u / h.
          e(j) = g / h;
          f = f + e(j) * a(i, j);
        }
        const float hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = a(i, j);
          g = e(j) - hh * f;
          e(j) = g;
          // Rank-two update of the lower triangle. It needs e(1) to e(j) already corrected by hh,
          // which holds because e(j) is stored just before and j rises.
          for (int k = 1; k <= j; ++k) a(j, k) = a(j, k) - f * e(k) - g * a(i, k);
        }
      }
    }
    // Until the accumulation, d(i) holds h rather than a diagonal element; zero means that row i
    // had no reflection.
    d(i) = h;
  }
  if constexpr (Vectors) d(1) = 0.0f;
  e(1) = 0.0f;
  if constexpr (!Vectors) {
    for (int i = 1; i <= n; ++i) d(i) = a(i, i);
  } else {
    // Builds the transformation from the top left corner outwards, so that each reflection touches
    // only the block already finished.
    for (int i = 1; i <= n; ++i) {
      const int l = i - 1;
      if (!Negligible(d(i))) {
        for (int j = 1; j <= l; ++j) {
          // g is the product of u, in row i, with column j; subtracting g times u / h, from column
          // i, applies the reflection.
          float g = 0.0f;
          for (int k = 1; k <= l; ++k) g = g + a(i, k) * a(k, j);
          for (int k = 1; k <= l; ++k) a(k, j) = a(k, j) - g * a(k, i);
        }
      }
      // The diagonal element has to be saved before the 1 overwrites it; row and column i then
      // become those of the identity for the next reflection.
      d(i) = a(i, i);
      a(i, i) = 1.0f;
      for (int j = 1; j <= l; ++j) {
        a(j, i) = 0.0f;
        a(i, j) = 0.0f;
      }
    }
  }
}

// Finds the eigenvalues in d_ one position l at a time, destroying e_. z_ is dereferenced only
// with Vectors, so it may be null otherwise. With Vectors, z_ must hold the transformation from
// the reduction on entry, and its columns end as the eigenvectors.
template <bool Vectors>
void Ql_Iterate(std::span<float> d_, std::span<float> e_, int n, Matrix<float>* z_,
                const char* message) {
  Reset_Math_General_Error();
  if (n < 1) return;
  auto d = [&](int i) -> float& { return d_[static_cast<std::size_t>(i - 1)]; };
  auto e = [&](int i) -> float& { return e_[static_cast<std::size_t>(i - 1)]; };
  // Shifts the off-diagonal down by one, so that e(i) couples d(i) with d(i + 1).
  for (int i = 2; i <= n; ++i) e(i - 1) = e(i);
  e(n) = 0.0f;
  for (int l = 1; l <= n; ++l) {
    int iter = 0;
    int m;
    do {
      // Split point: e(m) negligible beside its two diagonal neighbours. The
      // neighbours are summed first, so that (|e| + dd) - dd is exactly 0 when
      // e(m) is lost in dd (summing them one by one leaves the rounding error
      // of dd behind, and a zero e(m) would never pass).
      for (m = l; m <= n - 1; ++m) {
        const float dd = std::fabs(d(m)) + std::fabs(d(m + 1));
        const float s = (std::fabs(e(m)) + dd) - dd;
        if (Negligible(s)) break;
      }
      // No coupling is left between l and l + 1, so d(l) is an eigenvalue. Past this point l < n
      // and e(l) is not negligible, which the division by e(l) and the access to d(l + 1) rely on.
      if (m == l) break;
      // Leaves only the inner loop: the error is recorded, d(l) stays as far as it got, and the
      // next l is still worked on.
      if (iter == 200) {
        Set_Math_General_Error(message);
        break;
      }
      ++iter;
      float g = (d(l + 1) - d(l)) / (2.0f * e(l));
      float r = std::sqrt(g * g + 1.0f);
      // Giving r the sign of g keeps the denominator at 1 or more in magnitude. For d = (2, 2) and
      // e(1) = 1: g = 0 and r = 1, so the new g is 1, and a single sweep leaves d = (1, 3).
      g = d(m) - d(l) + e(l) / (g + (g >= 0.0f ? r : -r));
      float s = 1.0f, c = 1.0f, p = 0.0f;
      bool restarted = false;
      // The sweep runs upwards from the split point, each plane rotation pushing the unwanted
      // element one row further until it leaves at l.
      for (int i = m - 1; i >= l; --i) {
        float f = s * e(i);
        const float b = c * e(i);
        r = std::sqrt(f * f + g * g);
        e(i + 1) = r;
        // f and g have both vanished, so the rotation f / r, g / r is undefined. The pending shift
        // p is taken off, the coupling at m is cleared and the search for a split starts again.
        if (Negligible(r)) {
          d(i + 1) = d(i + 1) - p;
          e(m) = 0.0f;
          restarted = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d(i + 1) - p;
        r = (d(i) - g) * s + 2.0f * c * b;
        p = s * r;
        d(i + 1) = g + p;
        g = c * r - b;
        if constexpr (Vectors) {
          Matrix<float>& z = *z_;
          // The same rotation on the columns of z for positions i and i + 1, which are i - 1 and i
          // when counted from 0.
          for (int k = 0; k < n; ++k) {
            f = z(k, i);
            z(k, i) = s * z(k, i - 1) + c * f;
            z(k, i - 1) = c * z(k, i - 1) - s * f;
          }
        }
      }
      // In a do-while loop this goes to the test m != l, which holds here, so another pass
      // follows.
      if (restarted) continue;
      d(l) = d(l) - p;
      e(l) = g;
      e(m) = 0.0f;
    } while (m != l);
  }
}

// Selection into decreasing order; columns of v follow when v is given.
void Order_Decreasing(std::span<float> d, Matrix<float>* v, int n) {
  for (int i = 0; i < n - 1; ++i) {
    int k = i;
    float p = d[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < n; ++j) {
      // With >= the last of several equal values is chosen, so equal eigenvalues can change
      // places; their vectors move with them.
      if (d[static_cast<std::size_t>(j)] >= p) {
        k = j;
        p = d[static_cast<std::size_t>(j)];
      }
    }
    if (k != i) {
      d[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(i)];
      d[static_cast<std::size_t>(i)] = p;
      if (v != nullptr) {
        for (int r = 0; r < n; ++r) {
          const float t = (*v)(r, i);
          (*v)(r, i) = (*v)(r, k);
          (*v)(r, k) = t;
        }
      }
    }
  }
}

bool Check_Dimensions(int rows, int cols, int n, std::span<float> eval, int evect_rows,
                      int evect_cols, bool with_vectors, const std::string& name) {
  if (n > rows || n > cols) {
    Set_Math_General_Error(" " + name +
                           ": Error in dimension of input matrix: A(m,m) with m < n ");
    return false;
  }
  // An order below 1 stops the caller without setting an error.
  if (n < 1) return false;
  if (static_cast<int>(eval.size()) < n ||
      (with_vectors && (evect_rows < n || evect_cols < n))) {
    Set_Math_General_Error(" " + name +
                           ": Error in dimension of output arguments: E_val or E_vect "
                           "smaller than n");
    return false;
  }
  return true;
}

// Positions (0-based, ascending) of one copy of each eigenvalue among the 2n
// eigenvalues d of the real form, without eigenvectors: the copies are
// paired by value (each pair side by side once sorted) and the earlier
// position of each pair is kept.
std::vector<int> Pair_By_Value(std::span<const float> d, int n) {
  // For d = (5, 1, 5, 1) and n = 2 the sorted positions are 1, 3, 0, 2; the pairs keep 1 and 0,
  // returned as 0, 1.
  std::vector<int> order(static_cast<std::size_t>(2 * n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    return d[static_cast<std::size_t>(x)] < d[static_cast<std::size_t>(y)];
  });
  std::vector<int> kept;
  for (int j = 0; j < n; ++j)
    kept.push_back(std::min(order[static_cast<std::size_t>(2 * j)],
                            order[static_cast<std::size_t>(2 * j + 1)]));
  std::sort(kept.begin(), kept.end());
  return kept;
}

// Positions (0-based, ascending) of n columns of the eigenvector matrix s of
// the real form whose complex vectors u + iv are independent. Both copies of
// an eigenvalue give the same complex vector up to a phase, so a candidate is
// taken, in position order, when its component outside the complex span of
// those already taken is large; should the scan leave fewer than n (possible
// only in a highly degenerate eigenvalue), the candidates with the largest
// such component complete the set.
std::vector<int> Pair_By_Vector(const Matrix<float>& s, int n) {
  using C = std::complex<double>;
  const int total = 2 * n;
  std::vector<std::vector<C>> basis;
  std::vector<bool> taken(static_cast<std::size_t>(total), false);
  // Loads column col as a complex vector into r, removes its projection on each basis vector in
  // turn, and returns the fraction of the squared length that remains, 0 for a zero column.
  auto residual = [&](int col, std::vector<C>& r) {
    r.assign(static_cast<std::size_t>(n), C(0.0, 0.0));
    double norm0 = 0.0;
    for (int k = 0; k < n; ++k) {
      r[static_cast<std::size_t>(k)] = C(s(k, col), s(n + k, col));
      norm0 += std::norm(r[static_cast<std::size_t>(k)]);
    }
    for (const auto& q : basis) {
      C dot(0.0, 0.0);
      for (int k = 0; k < n; ++k)
        dot += std::conj(q[static_cast<std::size_t>(k)]) * r[static_cast<std::size_t>(k)];
      for (int k = 0; k < n; ++k) r[static_cast<std::size_t>(k)] -= dot * q[static_cast<std::size_t>(k)];
    }
    double norm = 0.0;
    for (const auto& x : r) norm += std::norm(x);
    return norm0 > 0.0 ? norm / norm0 : 0.0;
  };
  // Expects r as residual left it for the same column; normalises it and adds it to the basis.
  auto take = [&](int col, std::vector<C>& r) {
    double norm = 0.0;
    for (const auto& x : r) norm += std::norm(x);
    norm = std::sqrt(norm);
    if (norm > 0.0)
      for (auto& x : r) x /= norm;
    basis.push_back(r);
    taken[static_cast<std::size_t>(col)] = true;
  };
  std::vector<C> r;
  for (int col = 0; col < total && static_cast<int>(basis.size()) < n; ++col) {
    // A second copy of a taken vector leaves nearly 0 and an independent one nearly 1. With n = 1
    // the columns (1, 0) and (0, 1) stand for 1 and i, so only the first is taken.
    if (residual(col, r) > 0.25) take(col, r);
  }
  while (static_cast<int>(basis.size()) < n) {
    int best = -1;
    double best_norm = -1.0;
    for (int col = 0; col < total; ++col) {
      if (taken[static_cast<std::size_t>(col)]) continue;
      const double x = residual(col, r);
      if (best < 0 || x > best_norm) {
        best_norm = x;
        best = col;
      }
    }
    // The scan left r holding the last column tried, so the residual of the best one has to be
    // formed again before it is taken.
    residual(best, r);
    take(best, r);
  }
  std::vector<int> kept;
  // Collecting by position rather than by order of taking keeps the eigenvalues in the order d has
  // them.
  for (int col = 0; col < total; ++col)
    if (taken[static_cast<std::size_t>(col)]) kept.push_back(col);
  return kept;
}

}  // namespace

// The building blocks do nothing when an argument is smaller than n.
void Reduce_To_Tridiagonal1(Matrix<float>& a, int n, std::span<float> d, std::span<float> e) {
  if (!Fits(a, n) || !Fits(d, n) || !Fits(e, n)) return;
  Tridiagonalise<false>(a, n, d, e);
}

void Reduce_To_Tridiagonal2(Matrix<float>& a, int n, std::span<float> d, std::span<float> e) {
  if (!Fits(a, n) || !Fits(d, n) || !Fits(e, n)) return;
  Tridiagonalise<true>(a, n, d, e);
}

void TQLI1(std::span<float> d, std::span<float> e, int n) {
  // The error state is cleared even when the arrays are too short and nothing else is done.
  if (!Fits(d, n) || !Fits(e, n)) {
    Reset_Math_General_Error();
    return;
  }
  Ql_Iterate<false>(d, e, n, nullptr, " Too many iterations in TQLI1");
}

void TQLI2(std::span<float> d, std::span<float> e, int n, Matrix<float>& z) {
  if (!Fits(d, n) || !Fits(e, n) || !Fits(z, n)) {
    Reset_Math_General_Error();
    return;
  }
  Ql_Iterate<true>(d, e, n, &z, " Too many iterations in TQLI2");
}

// Only mode 1 moves the columns of v along with the values; for other modes v is neither checked
// nor touched.
void Sort_Eigenvalues(std::span<float> d, Matrix<float>& v, int n, int mode) {
  if (!Fits(d, n) || (mode == 1 && !Fits(v, n))) return;
  Order_Decreasing(d, mode == 1 ? &v : nullptr, n);
}

void Diagonalize_SYMM(const Matrix<float>& a, int n, std::span<float> eval,
                      Matrix<float>* evect, bool keep_order) {
  // The whole span is cleared before the checks, so a rejected call leaves zeros. A failure to
  // converge is different: the values reached are still delivered, with the error set.
  std::fill(eval.begin(), eval.end(), 0.0f);
  Reset_Math_General_Error();
  if (!Check_Dimensions(a.rows(), a.cols(), n, eval, evect ? evect->rows() : 0,
                        evect ? evect->cols() : 0, evect != nullptr, "Diagonalize_SYMM"))
    return;
  // The reduction overwrites its matrix, so it works on a copy of the leading block.
  Matrix<float> w(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) w(i, j) = a(i, j);
  std::vector<float> e(static_cast<std::size_t>(n));
  if (evect != nullptr) {
    Reduce_To_Tridiagonal2(w, n, eval, e);
    TQLI2(eval, e, n, w);
    if (!keep_order) Order_Decreasing(eval, &w, n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) (*evect)(i, j) = w(i, j);
  } else {
    Reduce_To_Tridiagonal1(w, n, eval, e);
    TQLI1(eval, e, n);
    if (!keep_order) Order_Decreasing(eval, nullptr, n);
  }
}

void Diagonalize_HERM(const Matrix<std::complex<float>>& a, int n, std::span<float> eval,
                      Matrix<std::complex<float>>* evect, bool keep_order) {
  std::fill(eval.begin(), eval.end(), 0.0f);
  Reset_Math_General_Error();
  if (!Check_Dimensions(a.rows(), a.cols(), n, eval, evect ? evect->rows() : 0,
                        evect ? evect->cols() : 0, evect != nullptr, "Diagonalize_HERM"))
    return;
  // Real form: S = (B -C; C B) for A = B + iC.
  const int n2 = 2 * n;
  Matrix<float> s = detail::Real_Form(a, n);
  std::vector<float> d(static_cast<std::size_t>(n2)), e(static_cast<std::size_t>(n2));
  std::vector<int> kept;
  if (evect != nullptr) {
    Reduce_To_Tridiagonal2(s, n2, d, e);
    TQLI2(d, e, n2, s);
    if (!keep_order) Order_Decreasing(d, &s, n2);
    kept = Pair_By_Vector(s, n);
  } else {
    Reduce_To_Tridiagonal1(s, n2, d, e);
    TQLI1(d, e, n2);
    if (!keep_order) {
      Order_Decreasing(d, nullptr, n2);
      // After ordering, the two copies of an eigenvalue lie side by side, so the even positions
      // give one of each.
      for (int j = 0; j < n; ++j) kept.push_back(2 * j);
    } else {
      kept = Pair_By_Value(d, n);
    }
  }
  for (int j = 0; j < n; ++j) {
    const int c = kept[static_cast<std::size_t>(j)];
    // The upper half of a column of s is the real part of the eigenvector and the lower half the
    // imaginary part, so a column of unit length gives a complex vector of unit length.
    eval[static_cast<std::size_t>(j)] = d[static_cast<std::size_t>(c)];
    if (evect != nullptr)
      for (int k = 0; k < n; ++k) (*evect)(k, j) = std::complex<float>(s(k, c), s(n + k, c));
  }
}

}  // namespace TNVL_Math_General
