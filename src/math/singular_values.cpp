// Singular value decomposition.
#include "math/singular_values.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "math/math_general.h"

namespace TNVL_Math_General {
namespace {

// Gives the magnitude of a the sign of b. A zero b counts as positive, so the result never
// vanishes merely because b does.
template <typename T>
T Sign(T a, T b) {
  return b >= T(0) ? std::fabs(a) : -std::fabs(a);
}

// Factors out the larger magnitude so that only a ratio of at most 1 is squared. For 3 and 4 the
// ratio is 0.75, and 4 * sqrt(1.5625) = 5.
template <typename T>
T Pythag(T a, T b) {
  const T p = std::fabs(a);
  const T q = std::fabs(b);
  if (p > q) {
    const T r = q / p;
    return p * std::sqrt(T(1) + r * r);
  }
  // Here q is the larger magnitude; returning early when it is below the smallest normal number
  // also avoids 0 / 0.
  if (q < std::numeric_limits<T>::min()) return T(0);
  const T r = p / q;
  return q * std::sqrt(T(1) + r * r);
}

template <typename T>
Matrix<T> Outer(std::span<const T> x, std::span<const T> y) {
  Matrix<T> r(static_cast<int>(x.size()), static_cast<int>(y.size()));
  for (std::size_t j = 0; j < y.size(); ++j)
    for (std::size_t i = 0; i < x.size(); ++i)
      r(static_cast<int>(i), static_cast<int>(j)) = x[i] * y[j];
  return r;
}

// Adds the outer product of x and y to the block of a whose top left element
// is (r0, c0) (0-based).
template <typename T>
void Add_Outer_Product(Matrix<T>& a, int r0, int c0, std::span<const T> x, std::span<const T> y) {
  // The product is complete before a changes. Callers pass a column of a itself as x, lying just
  // left of the block that is updated.
  const Matrix<T> p = Outer(x, y);
  for (int j = 0; j < p.cols(); ++j)
    for (int i = 0; i < p.rows(); ++i) a(r0 + i, c0 + j) = a(r0 + i, c0 + j) + p(i, j);
}

// The algorithm is written with 1-based indices, as it is usually stated;
// the accessors below translate.
template <typename T>
void Decompose(Matrix<T>& a_, std::span<T> w_, Matrix<T>& v_, std::string_view name) {
  // Works in four stages: Householder reflections reduce A to bidiagonal form (diagonal in W,
  // superdiagonal in E), V is built from the row reflections stored in A, U is built in place from
  // the column reflections, and QR sweeps drive E to zero while the same rotations are applied to
  // the columns of A and V.
  Reset_Math_General_Error();
  const int n = a_.cols() < 0 ? 0 : a_.cols();
  const int m = a_.rows() < 0 ? 0 : a_.rows();
  if (static_cast<int>(w_.size()) != n || v_.rows() != n || v_.cols() != n) {
    Set_Math_General_Error(std::string(" => Physical dimensions of arguments in ") +
                           std::string(name) + " are not compatible ");
    return;
  }
  if (n == 0) return;
  const T tiny = std::numeric_limits<T>::min();

  auto A = [&](int r, int c) -> T& { return a_(r - 1, c - 1); };
  auto V = [&](int r, int c) -> T& { return v_(r - 1, c - 1); };
  auto W = [&](int i) -> T& { return w_[static_cast<std::size_t>(i - 1)]; };
  // One spare element each, so that the 1-based index is used directly and element 0 stays idle.
  std::vector<T> e_(static_cast<std::size_t>(n) + 1), t_(static_cast<std::size_t>(n) + 1),
      u_(static_cast<std::size_t>(m) + 1);
  auto E = [&](int i) -> T& { return e_[static_cast<std::size_t>(i)]; };
  auto Tw = [&](int i) -> T& { return t_[static_cast<std::size_t>(i)]; };
  auto Uw = [&](int i) -> T& { return u_[static_cast<std::size_t>(i)]; };
  // Spans over 1-based ranges of the work vectors and of columns of a matrix.
  auto t_range = [&](int lo, int hi) {
    return std::span<const T>(t_.data() + lo, static_cast<std::size_t>(hi - lo + 1));
  };
  auto e_range = [&](int lo, int hi) {
    return std::span<const T>(e_.data() + lo, static_cast<std::size_t>(hi - lo + 1));
  };
  auto u_range = [&](int lo, int hi) {
    return std::span<const T>(u_.data() + lo, static_cast<std::size_t>(hi - lo + 1));
  };
  // Relies on the elements of a column being adjacent in memory.
  auto column = [](Matrix<T>& x, int c, int lo, int hi) {
    return std::span<const T>(&x(lo - 1, c - 1), static_cast<std::size_t>(hi - lo + 1));
  };

  // Householder reduction to bidiagonal form.
  T g = T(0), scale = T(0), s, f, h;
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    // scale * g is still the result of the row reflection of the previous pass. On the first pass
    // both are zero, which makes E(1) = 0, and the split search below depends on that.
    E(i) = scale * g;
    g = T(0);
    scale = T(0);
    if (i <= m) {
      for (int r = i; r <= m; ++r) scale = scale + std::fabs(A(r, i));
      // Dividing by the sum of magnitudes keeps the squares in range. A column that is zero to
      // this limit gets no reflection, and W(i) becomes 0.
      if (scale > tiny) {
        for (int r = i; r <= m; ++r) A(r, i) = A(r, i) / scale;
        s = T(0);
        for (int r = i; r <= m; ++r) s = s + A(r, i) * A(r, i);
        f = A(i, i);
        // g takes the sign opposite to f, so f - g cannot cancel and h is negative. For the column
        // (3, 4): scale = 7, s = 25/49, g = -5/7, h = -40/49, and W(i) becomes 7 * (-5/7) = -5.
        // Negative values are turned positive only after convergence.
        g = -Sign(std::sqrt(s), f);
        h = f * g - s;
        A(i, i) = f - g;
        if (l <= n) {
          for (int c = l; c <= n; ++c) {
            T sum = T(0);
            for (int r = i; r <= m; ++r) sum = sum + A(r, i) * A(r, c);
            // Projection of column c on the reflection vector, divided by h; since h is negative,
            // the reflection is applied by adding the outer product.
            Tw(c) = sum / h;
          }
          Add_Outer_Product(a_, i - 1, l - 1, column(a_, i, i, m), t_range(l, n));
        }
        for (int r = i; r <= m; ++r) A(r, i) = A(r, i) * scale;
      }
    }
    W(i) = scale * g;
    g = T(0);
    scale = T(0);
    // The same reflection applied from the right clears row i beyond column l. The last column has
    // nothing to its right, hence i != n.
    if (i <= m && i != n) {
      for (int c = l; c <= n; ++c) scale = scale + std::fabs(A(i, c));
      if (scale > tiny) {
        for (int c = l; c <= n; ++c) A(i, c) = A(i, c) / scale;
        s = T(0);
        for (int c = l; c <= n; ++c) s = s + A(i, c) * A(i, c);
        f = A(i, l);
        g = -Sign(std::sqrt(s), f);
        h = f * g - s;
        A(i, l) = f - g;
        for (int c = l; c <= n; ++c) E(c) = A(i, c) / h;
        if (l <= m) {
          for (int r = l; r <= m; ++r) {
            T sum = T(0);
            for (int c = l; c <= n; ++c) sum = sum + A(r, c) * A(i, c);
            Uw(r) = sum;
          }
          Add_Outer_Product(a_, l - 1, l - 1, u_range(l, m), e_range(l, n));
        }
        for (int c = l; c <= n; ++c) A(i, c) = A(i, c) * scale;
      }
    }
  }

  // Largest |W(i)| + |E(i)|, the yardstick for every negligibility test of the QR stage.
  T anorm = T(0);
  for (int i = 1; i <= n; ++i) {
    const T x = std::fabs(W(i)) + std::fabs(E(i));
    if (x > anorm) anorm = x;
  }

  // Accumulation of the right-hand transformations.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      // Here g is E(i + 1) and l is i + 1, both left by the previous pass; the pass i = n only
      // sets them up, so the loop has to run downwards.
      if (std::fabs(g) > tiny) {
        // Two successive divisions instead of one by the product A(i, l) * g, which could
        // underflow.
        for (int c = l; c <= n; ++c) V(c, i) = (A(i, c) / A(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          T sum = T(0);
          for (int c = l; c <= n; ++c) sum = sum + A(i, c) * V(c, j);
          Tw(j) = sum;
        }
        Add_Outer_Product(v_, l - 1, l - 1, column(v_, i, l, n), t_range(l, n));
      }
      for (int c = l; c <= n; ++c) {
        V(i, c) = T(0);
        V(c, i) = T(0);
      }
    }
    V(i, i) = T(1);
    g = E(i);
    l = i;
  }

  // Accumulation of the left-hand transformations.
  for (int i = (m < n ? m : n); i >= 1; --i) {
    l = i + 1;
    g = W(i);
    // These elements held the row reflection vector. V has already used them, so this stage must
    // come after the accumulation of V.
    for (int c = l; c <= n; ++c) A(i, c) = T(0);
    if (std::fabs(g) > tiny) {
      g = T(1) / g;
      if (l <= n) {
        for (int j = l; j <= n; ++j) {
          T sum = T(0);
          for (int r = l; r <= m; ++r) sum = sum + A(r, i) * A(r, j);
          Tw(j) = (sum / A(i, i)) * g;
        }
        Add_Outer_Product(a_, i - 1, l - 1, column(a_, i, i, m), t_range(l, n));
      }
      for (int r = i; r <= m; ++r) A(r, i) = A(r, i) * g;
    } else {
      // No reflection was made for this column; with the 1 added below it becomes a unit vector.
      for (int r = i; r <= m; ++r) A(r, i) = T(0);
    }
    A(i, i) = A(i, i) + T(1);
  }

  // Diagonalisation of the bidiagonal form.
  for (int k = n; k >= 1; --k) {
    for (int its = 1;; ++its) {
      bool cancel = true;
      int nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        // e(1) is zero, so the search always ends at l = 1 (also when a NaN
        // makes every comparison false).
        if (l == 1 || std::fabs(E(l)) + anorm == anorm) {
          cancel = false;
          break;
        }
        // W(l - 1) is negligible but E(l) is not: cancel stays true, and E(l) has to be rotated
        // away before the block can be treated alone.
        if (std::fabs(W(nm)) + anorm == anorm) break;
      }
      if (cancel) {
        T c = T(0);
        s = T(1);
        for (int i = l; i <= k; ++i) {
          f = s * E(i);
          E(i) = c * E(i);
          // What is left of the unwanted element has become negligible, so the remaining rotations
          // are not needed.
          if (std::fabs(f) + anorm == anorm) break;
          g = W(i);
          h = Pythag(f, g);
          W(i) = h;
          h = T(1) / h;
          c = g * h;
          s = -(f * h);
          for (int r = 1; r <= m; ++r) {
            const T y = A(r, nm);
            const T z = A(r, i);
            A(r, nm) = y * c + z * s;
            A(r, i) = z * c - y * s;
          }
        }
      }
      T z = W(k);
      // The block has shrunk to one element, so W(k) has converged. Changing its sign together
      // with column k of V leaves the product U W V^T unchanged.
      if (l == k) {
        if (z < T(0)) {
          W(k) = -z;
          for (int r = 1; r <= n; ++r) V(r, k) = -V(r, k);
        }
        break;
      }
      // Checked after the convergence test and before the sweep, so at most 499 sweeps are made
      // for one k.
      if (its == 500) {
        Set_Math_General_Error(std::string(" => ") + std::string(name) +
                               ": convergence not reached ! ");
        return;
      }
      T x = W(l);
      nm = k - 1;
      T y = W(nm);
      g = E(nm);
      h = E(k);
      // Shift from the trailing 2 x 2 part of the block. Sign(g, f) gives g the sign of f, so the
      // sum in the divisor has magnitude of at least 1.
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (T(2) * h * y);
      g = Pythag(f, T(1));
      f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
      T c = T(1);
      s = T(1);
      // Each step turns columns j and i of V, which creates an element below the diagonal, then
      // turns the same columns of A to remove it, pushing the disturbance one place down the
      // block.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = E(i);
        y = W(i);
        h = s * g;
        g = c * g;
        z = Pythag(f, h);
        E(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y = y * c;
        for (int r = 1; r <= n; ++r) {
          const T xv = V(r, j);
          const T zv = V(r, i);
          V(r, j) = xv * c + zv * s;
          V(r, i) = zv * c - xv * s;
        }
        z = Pythag(f, h);
        W(j) = z;
        // When z vanishes any rotation will do, so the c and s of the right-hand rotation are
        // kept.
        if (std::fabs(z) > tiny) {
          z = T(1) / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int r = 1; r <= m; ++r) {
          const T ya = A(r, j);
          const T za = A(r, i);
          A(r, j) = ya * c + za * s;
          A(r, i) = za * c - ya * s;
        }
      }
      // The first step of the sweep stored a value in E(l), just outside the block; it is zeroed
      // to keep the block separate.
      E(l) = T(0);
      E(k) = f;
      W(k) = x;
    }
  }
}

}  // namespace

void SVDcmp_dp(Matrix<double>& a, std::span<double> w, Matrix<double>& v) {
  Decompose(a, w, v, "SVDcmp_dp");
}

void SVDcmp_sp(Matrix<float>& a, std::span<float> w, Matrix<float>& v) {
  Decompose(a, w, v, "SVDcmp_sp");
}

double Compute_Pythagorean_Sum(double a, double b) { return Pythag(a, b); }
float Compute_Pythagorean_Sum(float a, float b) { return Pythag(a, b); }

Matrix<double> Form_Outer_Product(std::span<const double> x, std::span<const double> y) {
  return Outer(x, y);
}

Matrix<float> Form_Outer_Product(std::span<const float> x, std::span<const float> y) {
  return Outer(x, y);
}

}  // namespace TNVL_Math_General
