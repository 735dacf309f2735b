// Integer echelon and diagonal forms.
#include "math/echelon_forms.h"

#include <climits>
#include <cstdlib>

#include "math/math_general.h"

namespace TNVL_Math_General {
namespace {

void Exchange_Rows(Matrix<int>& m, int r, int k) {
  for (int c = 0; c < m.cols(); ++c) {
    const int t = m(r, c);
    m(r, c) = m(k, c);
    m(k, c) = t;
  }
}

// Negates row r; false when an element is the most negative int.
bool Negate_Row(Matrix<int>& m, int r) {
  // The whole row is scanned before anything is written, so a refusal leaves it as it was;
  // -INT_MIN has no int value.
  for (int c = 0; c < m.cols(); ++c)
    if (m(r, c) == INT_MIN) return false;
  for (int c = 0; c < m.cols(); ++c) m(r, c) = -m(r, c);
  return true;
}

// Row k becomes row k - q row r; false (nothing changed) on overflow.
bool Subtract_Multiple(Matrix<int>& m, int k, int r, int q) {
  // This pass only tests, column by column, so a row is never left half updated.
  for (int c = 0; c < m.cols(); ++c) {
    int product, result;
    if (__builtin_mul_overflow(q, m(r, c), &product) ||
        __builtin_sub_overflow(m(k, c), product, &result))
      return false;
  }
  // Every product and difference was found to fit above, so plain int arithmetic cannot overflow
  // here.
  for (int c = 0; c < m.cols(); ++c) m(k, c) = m(k, c) - q * m(r, c);
  return true;
}

Matrix<int> Identity(int n) {
  Matrix<int> e(n, n, 0);
  for (int i = 0; i < n; ++i) e(i, i) = 1;
  return e;
}

Matrix<int> Transpose(const Matrix<int>& a) {
  Matrix<int> t(a.cols(), a.rows());
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i) t(j, i) = a(i, j);
  return t;
}

bool Off_Diagonal_Clear(const Matrix<int>& d) {
  for (int j = 0; j < d.cols(); ++j)
    for (int i = 0; i < d.rows(); ++i)
      if (i != j && d(i, j) != 0) return false;
  return true;
}

}  // namespace

// Each turn of the loop does one Euclidean step on column c, and the same pivot place is worked
// until everything below it is zero. Column (4, 6): 6 - 1*4 leaves 2, the 2 moves up, 4 - 2*2
// leaves 0, and the pivot is 2, the gcd.
bool Reduce_To_Echelon_Form(Matrix<int>& m, Matrix<int>* u) {
  const int rows = m.rows();
  const int ncol = m.cols();
  if (u != nullptr && (u->rows() != rows || u->cols() != rows)) return false;
  int r = 0, c = 0;
  while (r < rows && c < ncol) {
    int i = r;
    while (i < rows && m(i, c) == 0) ++i;
    // No pivot in this column: r stays, so the next column is searched from the same row.
    if (i == rows) {
      ++c;
      continue;
    }
    if (i != r) {
      Exchange_Rows(m, r, i);
      if (u != nullptr) Exchange_Rows(*u, r, i);
    }
    // A non-zero element of smallest magnitude moves to row r (the first met
    // among equal magnitudes). Magnitudes compare in 64 bits (INT_MIN).
    for (int k = i + 1; k < rows; ++k) {
      if (m(k, c) != 0 && std::llabs(m(k, c)) < std::llabs(m(r, c))) {
        Exchange_Rows(m, r, k);
        if (u != nullptr) Exchange_Rows(*u, r, k);
      }
    }
    if (m(r, c) < 0) {
      if (!Negate_Row(m, r)) return false;
      if (u != nullptr && !Negate_Row(*u, r)) return false;
    }
    bool clear = true;
    for (int k = r + 1; k < rows; ++k) {
      // The pivot is positive here, so INT_MIN / -1 cannot occur. The remainder is smaller than
      // the pivot, which therefore shrinks on each repeat and the loop ends.
      const int q = m(k, c) / m(r, c);
      if (q != 0) {
        if (!Subtract_Multiple(m, k, r, q)) return false;
        if (u != nullptr && !Subtract_Multiple(*u, k, r, q)) return false;
      }
      if (m(k, c) != 0) clear = false;
    }
    if (clear) {
      ++r;
      ++c;
    }
  }
  return true;
}

bool Diagonalize_Integer_Matrix(const Matrix<int>& a, Matrix<int>& d, Matrix<int>& p,
                                Matrix<int>& q) {
  p = Identity(a.rows());
  q = Identity(a.cols());
  d = a;
  bool ok = true;
  for (int pass = 0; ok; ++pass) {
    if (pass % 2 == 0) {
      ok = Reduce_To_Echelon_Form(d, &p);
    } else {
      // Row operations on the transpose are column operations on d, so q collects the transpose of
      // Q until the loop is left.
      Matrix<int> w = Transpose(d);
      ok = Reduce_To_Echelon_Form(w, &q);
      d = Transpose(w);
    }
    // Tested after a pass, so an input that is already diagonal still gets its negative elements
    // turned positive.
    if (Off_Diagonal_Clear(d)) break;
  }
  q = Transpose(q);
  return ok;
}

}  // namespace TNVL_Math_General
