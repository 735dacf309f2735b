// Tolerance and equality tests of TNVL_Math_General.
//
// A tolerance comparison fails an element only when the tolerance is
// strictly less than the difference, so a NaN difference passes.
#include <cmath>
#include <cstdlib>

#include "math/math_general.h"

namespace TNVL_Math_General {

namespace {

// Tests numbers, vectors and matrices for being negligible, whole, equal, colinear, within limits,
// zero or diagonal. The public overloads mostly forward to templates in the unnamed namespace,
// which walk the elements and stop at the first failure. Scalar helpers such as Within,
// Integer_Valued and Same hold the actual criteria, so a change there reaches every container test
// built on them. Tests with a count n accept n <= 0 at once and answer false when n exceeds the
// data.
bool Within(float diff, float tol) { return !(tol < diff); }
bool Within(double diff, double tol) { return !(tol < diff); }

// The nearest integer of x exists as a 32-bit integer.
bool In_Int_Range(float x) { return x >= -2147483648.0f && x < 2147483648.0f; }
bool In_Int_Range(double x) { return x >= -2147483648.5 && x < 2147483647.5; }

// The range test comes first because a value beyond the int range has no nearest int to compare
// with. So 1.0e10 gives false although it is whole. It also stops NaN, which Within would let
// pass.
bool Integer_Valued(float x) {
  if (!In_Int_Range(x)) return false;  // also NaN
  const float n = static_cast<float>(nint(x));
  return Within(std::fabs(n - x), Math_Tolerance);
}

// The nearest integer is formed in double, so every integer of the int range
// passes, including those single precision cannot hold (16777217).
bool Integer_Valued(double x) {
  if (!In_Int_Range(x)) return false;
  const double n = static_cast<double>(nint(x));
  return Within(std::fabs(n - x), Math_Tolerance_DP);
}

// Squaring in double keeps large single-precision parts from overflowing: 1.0e30 squared is
// 1.0e60, beyond float but well inside double. Very small parts likewise do not vanish.
double Modulus(std::complex<float> z) {
  const double re = z.real();
  const double im = z.imag();
  return std::sqrt(re * re + im * im);
}

// An empty matrix counts as integer valued, since no element fails.
template <typename T>
bool Matrix_Integer_Valued(const Matrix<T>& a) {
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i)
      if (!Integer_Valued(a(i, j))) return false;
  return true;
}

template <typename T, std::size_t N>
bool Array_Integer_Valued(const std::array<std::array<T, N>, N>& a) {
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i)
      if (!Integer_Valued(a[i][j])) return false;
  return true;
}

// Integers must match exactly, floats only within an absolute tolerance. Float equality is
// therefore not transitive: two values on either side of a third may each match it and yet not
// match each other. A double instance of the templates below would need its own overload, as the
// call would be ambiguous between these two.
bool Same(int a, int b) { return a == b; }
bool Same(float a, float b) { return Within(std::fabs(a - b), Math_Tolerance); }

// Compares the first n elements only: (1, 2, 3) and (1, 2, 9) are equal for n = 2. The test for n
// <= 0 must precede the cast, which would turn a negative n into a huge size.
template <typename T>
bool Vectors_Equal_N(std::span<const T> a, std::span<const T> b, int n) {
  if (n <= 0) return true;
  const std::size_t m = static_cast<std::size_t>(n);
  if (m > a.size() || m > b.size()) return false;
  for (std::size_t i = 0; i < m; ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

template <typename T>
bool Vectors_Equal(std::span<const T> a, std::span<const T> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

// Compares the leading n x n block, so n = 2 on 3 x 3 matrices looks at four elements. The
// matrices may differ in shape as long as both contain the block.
template <typename T>
bool Matrices_Equal_N(const Matrix<T>& a, const Matrix<T>& b, int n) {
  if (n <= 0) return true;
  if (n > a.rows() || n > a.cols() || n > b.rows() || n > b.cols()) return false;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      if (!Same(a(i, j), b(i, j))) return false;
  return true;
}

template <typename T>
bool Matrices_Equal(const Matrix<T>& a, const Matrix<T>& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i)
      if (!Same(a(i, j), b(i, j))) return false;
  return true;
}

// Column i of limits belongs to v[i], with the lower bound in row 0 and the upper in row 1. Both
// bounds are inclusive and no tolerance applies. The negated condition makes a NaN in the value or
// a bound fail.
template <typename T>
bool In_Limits(int n, const Matrix<T>& limits, std::span<const T> v) {
  if (n <= 0) return true;
  if (limits.rows() < 2 || n > limits.cols() || static_cast<std::size_t>(n) > v.size()) return false;
  for (int i = 0; i < n; ++i)
    if (!(limits(0, i) <= v[i] && v[i] <= limits(1, i))) return false;
  return true;
}

template <typename T>
bool Zero_Vector(std::span<const T> v) {
  for (const T x : v)
    if (!detail::Off_Diagonal_Zero(x)) return false;
  return true;
}

// Elements with i == j are skipped, and the matrix need not be square: a 2 x 3 one has four
// elements to test. Zero_Vector uses the same element test, so the two agree on what counts as
// zero.
template <typename T>
bool Diagonal(const Matrix<T>& a) {
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i)
      if (i != j && !detail::Off_Diagonal_Zero(a(i, j))) return false;
  return true;
}

}  // namespace

bool Is_Negligible(float x) { return Within(std::fabs(x), Math_Tolerance); }

// The modulus decides, not the separate parts: two parts of 0.8 times the tolerance give about
// 1.13 times it and fail. The cast is needed because a double and a float argument would fit
// neither overload of Within better.
bool Is_Negligible(std::complex<float> x) {
  return Within(Modulus(x), static_cast<double>(Math_Tolerance));
}

bool Is_Integer_Valued(float x) { return Integer_Valued(x); }
bool Is_Integer_Valued(double x) { return Integer_Valued(x); }

bool Is_Integer_Valued(std::span<const float> v) {
  for (const float x : v)
    if (!Integer_Valued(x)) return false;
  return true;
}

// A single element outside the int range makes the whole vector fail; an empty vector passes.
bool Is_Integer_Valued(std::span<const double> v) {
  for (const double x : v)
    if (!Integer_Valued(x)) return false;
  return true;
}

bool Is_Integer_Valued(const Mat3& a) { return Array_Integer_Valued(a); }
bool Is_Integer_Valued(const Mat3d& a) { return Array_Integer_Valued(a); }
bool Is_Integer_Valued(const Matrix<float>& a) { return Matrix_Integer_Valued(a); }
bool Is_Integer_Valued(const Matrix<double>& a) { return Matrix_Integer_Valued(a); }

bool Are_Colinear(std::span<const int> a, std::span<const int> b, int n) {
  if (n <= 0) return true;
  const std::size_t m = static_cast<std::size_t>(n);
  if (m > a.size() || m > b.size()) return false;
  // The index m stands for "no non-zero element found".
  std::size_t ka = m, kb = m;
  for (std::size_t i = 0; i < m; ++i)
    if (a[i] != 0) { ka = i; break; }
  for (std::size_t i = 0; i < m; ++i)
    if (b[i] != 0) { kb = i; break; }
  // Multiples of each other must start at the same place. This also rejects a zero vector paired
  // with a non-zero one, while two zero vectors pass on the next line.
  if (ka != kb) return false;
  if (ka == m) return true;
  // The first non-zero pair fixes the factor, and every element must then follow it. For a = (0,
  // 2, 4) and b = (0, 1, 2), r = 2 and all differences are 0; with b = (0, 1, 3) the last is 4 - 6
  // = -2 and the test fails. A negative r is accepted, so opposite directions are colinear.
  const float r = static_cast<float>(a[ka]) / static_cast<float>(b[kb]);
  for (std::size_t i = 0; i < m; ++i) {
    const float d = static_cast<float>(a[i]) - r * static_cast<float>(b[i]);
    if (std::fabs(d) > Math_Tolerance) return false;
  }
  return true;
}

bool Are_Colinear(std::span<const float> a, std::span<const float> b, int n) {
  if (n <= 0) return true;
  const std::size_t m = static_cast<std::size_t>(n);
  if (m > a.size() || m > b.size()) return false;
  // Elements within the tolerance count as zero in this search, which keeps the divisor b[kb] away
  // from zero.
  std::size_t ka = m, kb = m;
  for (std::size_t i = 0; i < m; ++i)
    if (std::fabs(a[i]) > Math_Tolerance) { ka = i; break; }
  for (std::size_t i = 0; i < m; ++i)
    if (std::fabs(b[i]) > Math_Tolerance) { kb = i; break; }
  if (ka != kb) return false;
  if (ka == m) return true;
  const float r = a[ka] / b[kb];
  // The difference is measured on the scale of a. Exchanging a and b can therefore change the
  // answer when their lengths differ much.
  for (std::size_t i = 0; i < m; ++i)
    if (std::fabs(a[i] - r * b[i]) > Math_Tolerance) return false;
  return true;
}

bool Are_Colinear(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b,
                  int n) {
  if (n <= 0) return true;
  const std::size_t m = static_cast<std::size_t>(n);
  if (m > a.size() || m > b.size()) return false;
  const double tol = Math_Tolerance;
  std::size_t ka = m, kb = m;
  for (std::size_t i = 0; i < m; ++i)
    if (Modulus(a[i]) > tol) { ka = i; break; }
  for (std::size_t i = 0; i < m; ++i)
    if (Modulus(b[i]) > tol) { kb = i; break; }
  if (ka != kb) return false;
  if (ka == m) return true;
  // The factor is complex, so vectors that differ by a common phase are colinear: a = (i, -1) and
  // b = (1, i) give r = i and no remainder. The quotient is formed in double and only then rounded
  // to single precision.
  const std::complex<double> rd =
      std::complex<double>(a[ka]) / std::complex<double>(b[kb]);
  const std::complex<float> r(static_cast<float>(rd.real()), static_cast<float>(rd.imag()));
  for (std::size_t i = 0; i < m; ++i)
    if (Modulus(a[i] - r * b[i]) > tol) return false;
  return true;
}

bool Are_Vectors_Equal(std::span<const int> a, std::span<const int> b, int n) {
  return Vectors_Equal_N(a, b, n);
}
bool Are_Vectors_Equal(std::span<const float> a, std::span<const float> b, int n) {
  return Vectors_Equal_N(a, b, n);
}
// Without n the lengths must agree: (1, 2) and (1, 2, 0) are unequal here but equal in the
// overload above with n = 2.
bool Are_Vectors_Equal(std::span<const int> a, std::span<const int> b) { return Vectors_Equal(a, b); }
bool Are_Vectors_Equal(std::span<const float> a, std::span<const float> b) {
  return Vectors_Equal(a, b);
}

bool Are_Matrices_Equal(const Matrix<int>& a, const Matrix<int>& b, int n) {
  return Matrices_Equal_N(a, b, n);
}
bool Are_Matrices_Equal(const Matrix<float>& a, const Matrix<float>& b, int n) {
  return Matrices_Equal_N(a, b, n);
}
bool Are_Matrices_Equal(const Matrix<int>& a, const Matrix<int>& b) { return Matrices_Equal(a, b); }
bool Are_Matrices_Equal(const Matrix<float>& a, const Matrix<float>& b) {
  return Matrices_Equal(a, b);
}

bool Is_In_Limits(int n, const Matrix<int>& limits, std::span<const int> v) {
  return In_Limits(n, limits, v);
}
bool Is_In_Limits(int n, const Matrix<float>& limits, std::span<const float> v) {
  return In_Limits(n, limits, v);
}
bool Is_In_Limits(int n, const Matrix<double>& limits, std::span<const double> v) {
  return In_Limits(n, limits, v);
}

bool Is_Zero_Vector(std::span<const int> v) { return Zero_Vector(v); }
bool Is_Zero_Vector(std::span<const float> v) { return Zero_Vector(v); }
bool Is_Zero_Vector(std::span<const double> v) { return Zero_Vector(v); }

bool Is_Diagonal_Matrix(const Matrix<int>& a) { return Diagonal(a); }
bool Is_Diagonal_Matrix(const Matrix<float>& a) { return Diagonal(a); }
bool Is_Diagonal_Matrix(const Matrix<double>& a) { return Diagonal(a); }

}  // namespace TNVL_Math_General
