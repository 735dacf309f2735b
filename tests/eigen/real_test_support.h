// Checks shared by the tests of the real eigenvalue routines.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "eigen_test_support.h"

namespace real_test_support {

using TNVL_Math::Matrix;

// A rows x cols matrix from its entries listed row by row.
inline Matrix<double> From_Rows(int rows, int cols, std::initializer_list<double> values) {
  Matrix<double> a(rows, cols);
  auto it = values.begin();
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) a(i, j) = *it++;
  return a;
}

// Entries uniform in [-1, 1], column by column.
inline Matrix<double> Random_General(std::mt19937& gen, int m, int n) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Matrix<double> a(m, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) a(i, j) = u(gen);
  return a;
}

// A random symmetric matrix, both triangles set.
inline Matrix<double> Random_Symmetric(std::mt19937& gen, int n) {
  Matrix<double> a = Random_General(gen, n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < j; ++i) a(i, j) = a(j, i);
  return a;
}

// A random symmetric positive definite matrix: C C^T / n + I.
inline Matrix<double> Random_Definite(std::mt19937& gen, int n) {
  const Matrix<double> c = Random_General(gen, n, n);
  Matrix<double> b(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += c(i, k) * c(j, k);
      b(i, j) = s / n + (i == j ? 1.0 : 0.0);
    }
  return b;
}

// Largest absolute row sum.
inline double Norm_Inf(const Matrix<double>& a) {
  double m = 0;
  for (int i = 0; i < a.rows(); ++i) {
    double s = 0;
    for (int j = 0; j < a.cols(); ++j) s += std::fabs(a(i, j));
    m = std::max(m, s);
  }
  return m;
}

// A B.
inline Matrix<double> Product(const Matrix<double>& a, const Matrix<double>& b) {
  Matrix<double> c(a.rows(), b.cols(), 0.0);
  for (int j = 0; j < b.cols(); ++j)
    for (int k = 0; k < a.cols(); ++k)
      for (int i = 0; i < a.rows(); ++i) c(i, j) += a(i, k) * b(k, j);
  return c;
}

// The lower triangle of a, packed by rows.
inline std::vector<double> Packed(const Matrix<double>& a) {
  std::vector<double> p;
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j <= i; ++j) p.push_back(a(i, j));
  return p;
}

inline Matrix<double> Transpose(const Matrix<double>& a) {
  Matrix<double> t(a.cols(), a.rows());
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i) t(j, i) = a(i, j);
  return t;
}

// max |A z_k - w_k z_k| over the first cols columns.
inline double Symmetric_Residual(const Matrix<double>& a, const double* w, const Matrix<double>& z,
                                 int cols) {
  double worst = 0;
  for (int k = 0; k < cols; ++k)
    for (int i = 0; i < a.rows(); ++i) {
      double s = -w[k] * z(i, k);
      for (int j = 0; j < a.cols(); ++j) s += a(i, j) * z(j, k);
      worst = std::max(worst, std::fabs(s));
    }
  return worst;
}

// max |(Z^T M Z - I)(i, j)| over the first cols columns, M the identity when
// null.
inline double Orthonormality_Defect(const Matrix<double>& z, int cols,
                                    const Matrix<double>* m = nullptr) {
  const int n = z.rows();
  double worst = 0;
  for (int a = 0; a < cols; ++a)
    for (int b = 0; b < cols; ++b) {
      double s = 0;
      for (int i = 0; i < n; ++i) {
        double mz = z(i, b);
        if (m != nullptr) {
          mz = 0;
          for (int k = 0; k < n; ++k) mz += (*m)(i, k) * z(k, b);
        }
        s += z(i, a) * mz;
      }
      worst = std::max(worst, std::fabs(s - (a == b ? 1.0 : 0.0)));
    }
  return worst;
}

// The eigenvectors of a real general matrix as HQR2 lays them out: column k
// for a real eigenvalue, columns k and k+1 for the pair at k, k+1 (the second
// member's vector being the conjugate).
inline std::vector<std::complex<double>> Vector_Of(const Matrix<double>& z, const double* im,
                                                   int k) {
  const int n = z.rows();
  std::vector<std::complex<double>> v(n);
  if (im[k] == 0) {
    for (int i = 0; i < n; ++i) v[i] = z(i, k);
  } else if (im[k] > 0) {
    for (int i = 0; i < n; ++i) v[i] = {z(i, k), z(i, k + 1)};
  } else {
    for (int i = 0; i < n; ++i) v[i] = {z(i, k - 1), -z(i, k)};
  }
  return v;
}

// ||A v - lambda v|| / ||v|| for every eigenvalue of a real general matrix.
inline double General_Residual(const Matrix<double>& a, const double* re, const double* im,
                               const Matrix<double>& z) {
  const int n = a.rows();
  double worst = 0;
  for (int k = 0; k < n; ++k) {
    const auto v = Vector_Of(z, im, k);
    const std::complex<double> lambda(re[k], im[k]);
    double r2 = 0, v2 = 0;
    for (int i = 0; i < n; ++i) {
      std::complex<double> s = -lambda * v[i];
      for (int j = 0; j < n; ++j) s += a(i, j) * v[j];
      r2 += std::norm(s);
      v2 += std::norm(v[i]);
    }
    worst = std::max(worst, std::sqrt(r2 / v2));
  }
  return worst;
}

// True when the module message is `text` padded with blanks to 150.
inline bool Message_Is(const std::string& text) {
  const std::string& m = TNVL_EisPack::EisPack_Error_Message;
  return m.size() == 150 && m.compare(0, text.size(), text) == 0 &&
         m.find_first_not_of(' ', text.size()) == std::string::npos;
}

}  // namespace real_test_support
