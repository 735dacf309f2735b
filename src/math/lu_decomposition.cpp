// LU factorisation and back substitution.
#include "math/lu_decomposition.h"

#include <cmath>

#include "math/math_general.h"

namespace TNVL_Math_General {
namespace {

// Bound at or below which a row scale or a pivot counts as zero; it is also the value put in place
// of such a pivot.
template <typename T>
constexpr T Lu_Tiny() {
  if constexpr (sizeof(T) == sizeof(float)) {
    return 1.0e-7f;
  } else {
    return 1.0e-35;
  }
}

// Gaussian elimination in place with scaled partial pivoting: U ends on and above the diagonal,
// the multipliers of the unit lower L below it. d is only the sign of the row exchanges, so the
// determinant is d times the product of the diagonal.
template <typename T>
void Factorise(Matrix<T>& a, T& d, bool& singular, std::vector<int>* record) {
  constexpr T tiny = Lu_Tiny<T>();
  const int n = a.rows();
  const int ncol = a.cols();
  singular = false;
  d = T(1);
  // Starts as "no exchange" in 1-based row numbers, so an early return still leaves valid indices.
  if (record != nullptr) {
    if (static_cast<int>(record->size()) < n) record->resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) (*record)[static_cast<std::size_t>(i)] = i + 1;
  }
  if (n == 0) return;
  if (ncol < n) {
    singular = true;
    return;
  }

  // Row scales over every column of the array.
  std::vector<T> s(static_cast<std::size_t>(n), T(0));
  for (int i = 0; i < n; ++i) {
    T big = T(0);
    for (int c = 0; c < ncol; ++c) {
      const T v = std::fabs(a(i, c));
      if (v > big) big = v;
    }
    s[static_cast<std::size_t>(i)] = big;
  }
  for (int i = 0; i < n; ++i) {
    // Returns before a is changed, and keeps the reciprocals below from dividing by zero.
    if (s[static_cast<std::size_t>(i)] <= tiny) {
      singular = true;
      return;
    }
  }
  for (auto& v : s) v = T(1) / v;

  for (int j = 0; j < n; ++j) {
    // Pivot: the first row maximising the scaled magnitude.
    int p = j;
    // With rows (1, 1000) and (1, 1) the scaled values are 0.001 and 1, so the second row becomes
    // the pivot row.
    T best = s[static_cast<std::size_t>(j)] * std::fabs(a(j, j));
    for (int i = j + 1; i < n; ++i) {
      const T v = s[static_cast<std::size_t>(i)] * std::fabs(a(i, j));
      if (v > best) {
        best = v;
        p = i;
      }
    }
    if (p != j) {
      // The whole row moves, including the multipliers already stored left of column j, so L
      // matches the final row order.
      for (int c = 0; c < ncol; ++c) {
        const T t = a(p, c);
        a(p, c) = a(j, c);
        a(j, c) = t;
      }
      d = -d;
      // One copy is enough: the scale of row j is not read again after this step.
      s[static_cast<std::size_t>(p)] = s[static_cast<std::size_t>(j)];
    }
    if (record != nullptr) (*record)[static_cast<std::size_t>(j)] = p + 1;
    // The factorisation carries on with the substitute pivot, so the division below is defined,
    // while singular stays set.
    if (std::fabs(a(j, j)) <= tiny) {
      a(j, j) = tiny;
      singular = true;
    }
    const T pivot = a(j, j);
    for (int i = j + 1; i < n; ++i) a(i, j) = a(i, j) / pivot;
    for (int c = j + 1; c < n; ++c) {
      const T ajc = a(j, c);
      for (int i = j + 1; i < n; ++i) a(i, c) = a(i, c) - a(i, j) * ajc;
    }
  }
}

// Solves in place for one right-hand side, with b replaced by the solution. A failed shape or
// index check returns with b unchanged.
template <typename T>
void Substitute(const Matrix<T>& a, std::span<const int> record, std::span<T> b) {
  const int n = a.rows();
  if (a.cols() != n || static_cast<int>(record.size()) < n || static_cast<int>(b.size()) < n)
    return;
  for (int i = 0; i < n; ++i) {
    const int l = record[static_cast<std::size_t>(i)];
    if (l < 1 || l > n) return;
  }
  // Forward substitution, skipping the leading zeros of the permuted b.
  int k0 = -1;
  for (int i = 0; i < n; ++i) {
    // The exchanges are replayed in the order Factorise made them. Each swaps row i with itself or
    // a later one, so finished elements stay put.
    const int l = record[static_cast<std::size_t>(i)] - 1;
    T t = b[static_cast<std::size_t>(l)];
    b[static_cast<std::size_t>(l)] = b[static_cast<std::size_t>(i)];
    if (k0 >= 0) {
      // L has a unit diagonal, so no division is needed. With permuted b = (0, 0, 5, 1), k0 is 2
      // and only the last row subtracts a term.
      for (int k = k0; k < i; ++k) t = t - a(i, k) * b[static_cast<std::size_t>(k)];
    } else if (!(t == T(0))) {
      k0 = i;
    }
    b[static_cast<std::size_t>(i)] = t;
  }
  // Back substitution runs upwards, because row i needs the solved elements after it.
  for (int i = n - 1; i >= 0; --i) {
    T t = b[static_cast<std::size_t>(i)];
    for (int k = i + 1; k < n; ++k) t = t - a(i, k) * b[static_cast<std::size_t>(k)];
    b[static_cast<std::size_t>(i)] = t / a(i, i);
  }
}

}  // namespace

void LU_Decomposition(Matrix<float>& a, float& d, bool& singular, std::vector<int>* record) {
  Factorise(a, d, singular, record);
}

void LU_Decomposition(Matrix<double>& a, double& d, bool& singular, std::vector<int>* record) {
  Factorise(a, d, singular, record);
}

void LU_Back_Substitution(const Matrix<float>& a, std::span<const int> record,
                          std::span<float> b) {
  Substitute(a, record, b);
}

void LU_Back_Substitution(const Matrix<double>& a, std::span<const int> record,
                          std::span<double> b) {
  Substitute(a, record, b);
}

}  // namespace TNVL_Math_General
