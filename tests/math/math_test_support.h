// Small matrix builders and 3x3 helpers shared by the numerical tests.
#pragma once

#include <initializer_list>
#include <random>

#include "math/math_types.h"

namespace math_test_support {

// A rows x cols matrix from its entries listed row by row.
template <typename T>
TNVL_Math::Matrix<T> From_Rows(int rows, int cols, std::initializer_list<T> values) {
  TNVL_Math::Matrix<T> a(rows, cols);
  auto it = values.begin();
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) a(i, j) = *it++;
  return a;
}

// s times the n x n identity.
template <typename T>
TNVL_Math::Matrix<T> Scaled_Identity(int n, T s) {
  TNVL_Math::Matrix<T> a(n, n, T(0));
  for (int i = 0; i < n; ++i) a(i, i) = s;
  return a;
}

// Entries uniform in [-1, 1], drawn column by column.
template <typename T>
TNVL_Math::Matrix<T> Random_Matrix(std::mt19937& gen, int m, int n) {
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  TNVL_Math::Matrix<T> a(m, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) a(i, j) = static_cast<T>(dist(gen));
  return a;
}

// Product and determinant of 3x3 matrices (Mat3, Mat3i, ...) in the element
// type, summed in index order.
template <typename M>
M Multiply(const M& a, const M& b) {
  M c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

template <typename M>
auto Det(const M& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace math_test_support
