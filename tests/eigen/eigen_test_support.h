// Matrices with known spectra and the checks the eigenvalue tests share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "math/math_types.h"

namespace eigen_test_support {

using TNVL_Math::Matrix;

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

// The module error state back to its start values.
inline void Clear_Error_State() {
  TNVL_EisPack::EisPack_Error_Flag = TNVL_EisPack::EisPack_False;
  TNVL_EisPack::EisPack_Error_Message.assign(TNVL_EisPack::EisPack_Message_Length, ' ');
}

// The error state after a driver's failure: the flag set and the message of
// the stated length padded with blanks to 150 characters.
inline void Expect_Error_State(const std::string& text, std::size_t length) {
  EXPECT_EQ(text.size(), length);
  EXPECT_EQ(TNVL_EisPack::EisPack_Error_Flag.load(), TNVL_EisPack::EisPack_True);
  EXPECT_EQ(TNVL_EisPack::EisPack_Error_Message, text + std::string(150 - length, ' '));
}

// Sets one of the module's tuning values (an iteration limit, the parallel
// threshold) for the life of the object.
template <typename T>
class Value_Guard {
 public:
  Value_Guard(std::atomic<T>& value, T temporary) : value_(value), saved_(value.load()) {
    value_ = temporary;
  }
  ~Value_Guard() { value_ = saved_; }
  Value_Guard(const Value_Guard&) = delete;
  Value_Guard& operator=(const Value_Guard&) = delete;

 private:
  std::atomic<T>& value_;
  T saved_;
};
using Iteration_Limit_Guard = Value_Guard<int32_t>;

// Every parallel loop forks, whatever its size.
struct Always_Fork : Value_Guard<long> {
  Always_Fork() : Value_Guard<long>(TNVL_EisPack::detail::Parallel_Min_Work, 0L) {}
};

// The eigenvalues 2 - 2 cos(k pi / (n + 1)), k = 1..n, of tridiag(-1, 2, -1).
inline std::vector<double> Laplacian_Eigenvalues(int n) {
  std::vector<double> w(n);
  for (int k = 1; k <= n; ++k) w[k - 1] = 2.0 - 2.0 * std::cos(k * std::numbers::pi / (n + 1));
  return w;
}

// The n x n identity.
inline Matrix<double> Identity(int n) {
  Matrix<double> z(n, n, 0.0);
  for (int i = 0; i < n; ++i) z(i, i) = 1.0;
  return z;
}

// max |a(i, j) - b(i, j)|.
inline double Max_Difference(const Matrix<double>& a, const Matrix<double>& b) {
  double m = 0;
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i) m = std::max(m, std::fabs(a(i, j) - b(i, j)));
  return m;
}

// Frobenius norm of a complex matrix given by its parts.
inline double Norm(const Matrix<double>& re, const Matrix<double>& im) {
  double s = 0;
  for (int j = 0; j < re.cols(); ++j)
    for (int i = 0; i < re.rows(); ++i) s += re(i, j) * re(i, j) + im(i, j) * im(i, j);
  return std::sqrt(s);
}

// max over columns k of ||A z_k - w_k z_k|| / ||z_k|| for the complex matrix
// A = (a_re, a_im), eigenvalues w and vectors z (columns 0..cols-1).
inline double Residual(const Matrix<double>& a_re, const Matrix<double>& a_im,
                       const std::vector<double>& w_re, const std::vector<double>& w_im,
                       const Matrix<double>& z_re, const Matrix<double>& z_im, int cols) {
  const int n = a_re.rows();
  double worst = 0;
  for (int k = 0; k < cols; ++k) {
    double r2 = 0, z2 = 0;
    for (int i = 0; i < n; ++i) {
      double sr = -(w_re[k] * z_re(i, k) - w_im[k] * z_im(i, k));
      double si = -(w_re[k] * z_im(i, k) + w_im[k] * z_re(i, k));
      for (int j = 0; j < n; ++j) {
        sr += a_re(i, j) * z_re(j, k) - a_im(i, j) * z_im(j, k);
        si += a_re(i, j) * z_im(j, k) + a_im(i, j) * z_re(j, k);
      }
      r2 += sr * sr + si * si;
      z2 += z_re(i, k) * z_re(i, k) + z_im(i, k) * z_im(i, k);
    }
    worst = std::max(worst, std::sqrt(r2 / z2));
  }
  return worst;
}

// max |(Z^H Z - I)(i, j)| over the first cols columns.
inline double Unitarity_Defect(const Matrix<double>& z_re, const Matrix<double>& z_im, int cols) {
  const int n = z_re.rows();
  double worst = 0;
  for (int a = 0; a < cols; ++a)
    for (int b = 0; b < cols; ++b) {
      double re = 0, im = 0;
      for (int i = 0; i < n; ++i) {
        re += z_re(i, a) * z_re(i, b) + z_im(i, a) * z_im(i, b);
        im += z_re(i, a) * z_im(i, b) - z_im(i, a) * z_re(i, b);
      }
      worst = std::max(worst, std::hypot(re - (a == b ? 1.0 : 0.0), im));
    }
  return worst;
}

// A random Hermitian matrix, entries uniform in [-1, 1], both triangles set.
inline void Random_Hermitian(std::mt19937& gen, int n, Matrix<double>& re, Matrix<double>& im) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  re = Matrix<double>(n, n);
  im = Matrix<double>(n, n);
  for (int j = 0; j < n; ++j) {
    re(j, j) = u(gen);
    im(j, j) = 0.0;
    for (int i = j + 1; i < n; ++i) {
      re(i, j) = re(j, i) = u(gen);
      im(i, j) = u(gen);
      im(j, i) = -im(i, j);
    }
  }
}

// A random general complex matrix, entries uniform in [-1, 1].
inline void Random_Complex(std::mt19937& gen, int n, Matrix<double>& re, Matrix<double>& im) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  re = Matrix<double>(n, n);
  im = Matrix<double>(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      re(i, j) = u(gen);
      im(i, j) = u(gen);
    }
}

// True when both arrays hold the same bits.
inline bool Same_Bits(const Matrix<double>& a, const Matrix<double>& b) {
  return a.rows() == b.rows() && a.cols() == b.cols() &&
         std::memcmp(a.data(), b.data(), sizeof(double) * a.rows() * a.cols()) == 0;
}
inline bool Same_Bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

}  // namespace eigen_test_support
