// TNVL_Math_General: general numerical routines of the library.
//
// Module state (comparison tolerances and the error state), trigonometry in
// degrees, tolerance and equality tests, vector and matrix utilities and
// integer arithmetic. The linear algebra, special functions, sorting and
// fitting routines of the module are declared in the headers included at the
// end of this file.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "math/math_types.h"

namespace TNVL_Math_General {

using TNVL_Math::Mat3;
using TNVL_Math::Mat3d;
using TNVL_Math::Mat3i;
using TNVL_Math::Matrix;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3d;
using TNVL_Math::Vec3i;

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

// Tolerance of the single-precision and complex comparisons (1.0e-5 rounded
// to single precision, 9.9999997e-6).
inline float Math_Tolerance = 1.0e-5f;
// Tolerance of the double-precision integer tests and tridiagonal solvers.
inline double Math_Tolerance_DP = 1.0e-12;
// Error state of the operations that report through the module.
inline bool Math_General_Error_Flag = false;
// Message of the last failure, without trailing blanks, at most 150 characters.
inline std::string Math_General_Error_Message;

// Length to which messages of the module are cut.
inline constexpr std::size_t Math_Message_Length = 150;

float Get_Math_Tolerance();
void Set_Math_Tolerance(float tolerance);  // stored unchecked
void Reset_Math_Tolerance();               // back to 1.0e-5; leaves the DP one alone
double Get_Math_Tolerance_DP();
void Set_Math_Tolerance_DP(double tolerance);  // stored unchecked
void Reset_Math_General_Error();

// Sets the error flag and stores the message (trailing blanks removed, cut
// to 150 characters). For the operations of the module.
void Set_Math_General_Error(std::string_view message);

// Runs a scope under another Math_Tolerance: the constructor saves the
// current value and sets the new one; the destructor restores the saved value
// on every exit of the scope (returns, early error returns, exceptions).
// Nested guards restore in the right order.
class Math_Tolerance_Guard {
 public:
  explicit Math_Tolerance_Guard(float tolerance) : saved_(Get_Math_Tolerance()) {
    Set_Math_Tolerance(tolerance);
  }
  ~Math_Tolerance_Guard() { Set_Math_Tolerance(saved_); }
  Math_Tolerance_Guard(const Math_Tolerance_Guard&) = delete;
  Math_Tolerance_Guard& operator=(const Math_Tolerance_Guard&) = delete;
  float saved() const { return saved_; }

 private:
  float saved_;
};

// ---------------------------------------------------------------------------
// Rounding
// ---------------------------------------------------------------------------

// Nearest integer, halves away from zero. Values outside the int range give
// the nearest end of the range (no undefined behaviour); NaN gives 0.
int nint(double x);
// The same for a float beyond 2^23 in size (a whole number) or NaN.
int nint_far(float x);
inline int nint(float x) {
  // Below 2^23 the part after the point, x less its truncation, is exact.
  if (!(std::fabs(x) < 8388608.0f)) return nint_far(x);
  const int whole = static_cast<int>(x);
  const float part = x - static_cast<float>(whole);
  return whole + (part >= 0.5f ? 1 : 0) - (part <= -0.5f ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Trigonometry in degrees
// ---------------------------------------------------------------------------

float Cos_Deg(float angle);
double Cos_Deg(double angle);
float Sin_Deg(float angle);
double Sin_Deg(double angle);
float Tan_Deg(float angle);
double Tan_Deg(double angle);
// Out of [-1, 1]: 0 for x > 1, 180 for x < -1 (NaN passes through).
float Acos_Deg(float x);
double Acos_Deg(double x);
// Out of [-1, 1]: 90 for x > 1, -90 for x < -1 (NaN passes through).
float Asin_Deg(float x);
double Asin_Deg(double x);
float Atan_Deg(float x);
double Atan_Deg(double x);
// Angle of the point (x, y); arguments in the order y, x.
float Atan2_Deg(float y, float x);
double Atan2_Deg(double y, double x);
// Angle of the point (x, y), with components below 1.0e-5 treated as zero;
// radians unless degrees is true. Arguments in the order y, x.
float Compute_Polar_Angle(float y, float x, bool degrees = false);
double Compute_Polar_Angle(double y, double x, bool degrees = false);

// ---------------------------------------------------------------------------
// Tolerance and equality tests
//
// Tolerance comparisons fail an element only when the tolerance is strictly
// less than the difference, so a NaN difference passes. Variants that take a
// count n use the first n elements (the leading n x n block); they give false
// when n exceeds an extent. A test over no elements gives true.
// ---------------------------------------------------------------------------

// |x| <= Math_Tolerance (complex: the modulus, in double).
bool Is_Negligible(float x);
bool Is_Negligible(std::complex<float> x);

// Every element lies within the tolerance of its nearest integer
// (Math_Tolerance for single, Math_Tolerance_DP for double).
bool Is_Integer_Valued(float x);
bool Is_Integer_Valued(double x);
bool Is_Integer_Valued(std::span<const float> v);
bool Is_Integer_Valued(std::span<const double> v);
bool Is_Integer_Valued(const Mat3& a);
bool Is_Integer_Valued(const Mat3d& a);
bool Is_Integer_Valued(const Matrix<float>& a);
bool Is_Integer_Valued(const Matrix<double>& a);

// a and b parallel over their first n elements.
bool Are_Colinear(std::span<const int> a, std::span<const int> b, int n);
bool Are_Colinear(std::span<const float> a, std::span<const float> b, int n);
bool Are_Colinear(std::span<const std::complex<float>> a,
                  std::span<const std::complex<float>> b, int n);

// Element by element: integers exactly, reals under Math_Tolerance.
bool Are_Vectors_Equal(std::span<const int> a, std::span<const int> b, int n);
bool Are_Vectors_Equal(std::span<const float> a, std::span<const float> b, int n);
// Whole vectors: false when the sizes differ.
bool Are_Vectors_Equal(std::span<const int> a, std::span<const int> b);
bool Are_Vectors_Equal(std::span<const float> a, std::span<const float> b);

// Leading n x n blocks of two matrices (any fixed shapes, or general
// matrices): integers exactly, reals under Math_Tolerance. False when n
// exceeds an extent of either matrix.
template <typename T, std::size_t R1, std::size_t C1, std::size_t R2, std::size_t C2>
bool Are_Matrices_Equal(const std::array<std::array<T, C1>, R1>& a,
                        const std::array<std::array<T, C2>, R2>& b, int n);
bool Are_Matrices_Equal(const Matrix<int>& a, const Matrix<int>& b, int n);
bool Are_Matrices_Equal(const Matrix<float>& a, const Matrix<float>& b, int n);
// Whole matrices: false when the shapes differ.
template <typename T, std::size_t R1, std::size_t C1, std::size_t R2, std::size_t C2>
bool Are_Matrices_Equal(const std::array<std::array<T, C1>, R1>& a,
                        const std::array<std::array<T, C2>, R2>& b);
bool Are_Matrices_Equal(const Matrix<int>& a, const Matrix<int>& b);
bool Are_Matrices_Equal(const Matrix<float>& a, const Matrix<float>& b);

// limits(0, i) <= v(i) <= limits(1, i) for the first n elements (limits is
// 2 x n); false when n exceeds an extent.
bool Is_In_Limits(int n, const Matrix<int>& limits, std::span<const int> v);
bool Is_In_Limits(int n, const Matrix<float>& limits, std::span<const float> v);
bool Is_In_Limits(int n, const Matrix<double>& limits, std::span<const double> v);

// Every element 0 (integer), |v| <= 1.0e-5 (single) or <= 1.0e-8 (double);
// fixed thresholds that do not follow Math_Tolerance.
bool Is_Zero_Vector(std::span<const int> v);
bool Is_Zero_Vector(std::span<const float> v);
bool Is_Zero_Vector(std::span<const double> v);

// Every off-diagonal element zero under the same fixed thresholds; the
// matrix need not be square.
bool Is_Diagonal_Matrix(const Matrix<int>& a);
bool Is_Diagonal_Matrix(const Matrix<float>& a);
bool Is_Diagonal_Matrix(const Matrix<double>& a);
template <typename T, std::size_t R, std::size_t C>
bool Is_Diagonal_Matrix(const std::array<std::array<T, C>, R>& a);


// ---------------------------------------------------------------------------
// Vector and matrix utilities
// ---------------------------------------------------------------------------

// Brings fractional coordinates into [0, 1): y = (x + 10) - trunc(x + 10)
// in single precision, plus 1 when that is negative (components below -10).
float Reduce_To_Unit_Range(float x);
Vec3 Reduce_To_Unit_Range(const Vec3& x);
std::vector<float> Reduce_To_Unit_Range(std::span<const float> x);

// Sum of the diagonal over min(rows, columns) elements; 0 for an empty matrix.
template <typename T, std::size_t R, std::size_t C>
T Compute_Trace(const std::array<std::array<T, C>, R>& a);
int Compute_Trace(const Matrix<int>& a);
float Compute_Trace(const Matrix<float>& a);
std::complex<float> Compute_Trace(const Matrix<std::complex<float>>& a);

// Euclidean length of x(1..n), free of overflow and underflow in the
// intermediate sums. n is limited to the size of x; n <= 0 gives 0.
float Euclidean_Norm(int n, std::span<const float> x);

// sqrt(v . (G v)). The general forms give 1.1754944e-38 (the smallest normal
// single) when size(v)^2 differs from the element count of G.
float Compute_Metric_Norm(const Vec3& v, const Mat3& g);
float Compute_Metric_Norm(const Vec3i& v, const Mat3& g);
float Compute_Metric_Norm(std::span<const float> v, const Matrix<float>& g);
float Compute_Metric_Norm(std::span<const int> v, const Matrix<float>& g);
// u . (G v); the general forms give 1.1754944e-38 when the sizes disagree.
float Compute_Metric_Product(const Vec3& u, const Vec3& v, const Mat3& g);
float Compute_Metric_Product(const Vec3i& u, const Vec3i& v, const Mat3& g);
float Compute_Metric_Product(std::span<const float> u, std::span<const float> v,
                             const Matrix<float>& g);
float Compute_Metric_Product(std::span<const int> u, std::span<const int> v,
                             const Matrix<float>& g);

// 1-based position of the first largest (smallest) element; 1 when empty.
// NaN elements are never chosen.
int Find_Max_Index(std::span<const int> x);
int Find_Max_Index(std::span<const float> x);
int Find_Max_Index(std::span<const double> x);
int Find_Min_Index(std::span<const int> x);
int Find_Min_Index(std::span<const float> x);
int Find_Min_Index(std::span<const double> x);

// Position j (1-based) in an ascending table with t(j) < x <= t(j+1);
// 1 when x <= t(1), n when x >= t(n). n is limited to the size of t; an
// empty table (or n < 1) gives 0.
int Locate_In_Sorted(std::span<const int> t, int n, int x);
int Locate_In_Sorted(std::span<const float> t, int n, float x);
int Locate_In_Sorted(std::span<const int> t, int x);
int Locate_In_Sorted(std::span<const float> t, float x);

// n x n matrix holding the lower (upper) triangle of A, diagonal included,
// over the leading min(n, rows, columns) block; zeros elsewhere.
Matrix<int> Get_Lower_Triangle(const Matrix<int>& a, int n);
Matrix<float> Get_Lower_Triangle(const Matrix<float>& a, int n);
Matrix<int> Get_Upper_Triangle(const Matrix<int>& a, int n);
Matrix<float> Get_Upper_Triangle(const Matrix<float>& a, int n);

// Median of x(1..n) (for even n the mean of the two middle values); x is
// left reordered. n is limited to the size of x; n < 1 gives 0.
float Compute_Median(std::span<float> x, int n);

// ---------------------------------------------------------------------------
// Integer arithmetic and the prime table
// ---------------------------------------------------------------------------

// The first 1000 primes, 2 to 7919.
extern const std::array<int, 1000> Prime_Table;

// n! in the type asked for: int (0 beyond 12!, which leaves the 32-bit
// range), float or double (no guard: infinity on overflow). n <= 0 gives 1.
template <typename T = int>
T Compute_Factorial(int n);
template <>
int Compute_Factorial<int>(int n);
template <>
float Compute_Factorial<float>(int n);
template <>
double Compute_Factorial<double>(int n);

// Greatest common divisor of |a| and |b|; a zero argument gives the other
// one's magnitude. 0 when the result (2^31) does not fit an int.
int Compute_Greatest_Common_Divisor(int a, int b);

// Least common multiple of |a| and |b|; 0 when an argument is 0 or the
// result does not fit an int.
int Compute_Small_Prime_LCM(int a, int b);

// True when the components have no common prime factor among the primes up
// to the first prime not below limit (default: the largest magnitude).
// Largest magnitude 1 gives true, 0 (and an empty vector) false.
bool Has_Coprime_Components(std::span<const int> v, std::optional<int> limit = std::nullopt);

// v divided by the common factor of its components; *factor (when given)
// receives that factor (1 when nothing divides).
std::vector<int> Reduce_By_Common_Factor(std::span<const int> v, int* factor = nullptr);
Vec3i Reduce_By_Common_Factor(const Vec3i& v, int* factor = nullptr);

// ---------------------------------------------------------------------------
// Definitions of the templates on fixed-size arrays
// ---------------------------------------------------------------------------

namespace detail {

// One element pair under the rules of the equality tests.
inline bool Same_Element(int a, int b) { return a == b; }
inline bool Same_Element(float a, float b) { return !(std::fabs(a - b) > Math_Tolerance); }

template <typename T>
bool Off_Diagonal_Zero(T x) {
  if constexpr (std::is_integral_v<T>) {
    return x == 0;
  } else if constexpr (std::is_same_v<T, float>) {
    return !(std::fabs(x) > 1.0e-5f);
  } else {
    return !(std::fabs(x) > 1.0e-8);
  }
}

}  // namespace detail

template <typename T, std::size_t R1, std::size_t C1, std::size_t R2, std::size_t C2>
bool Are_Matrices_Equal(const std::array<std::array<T, C1>, R1>& a,
                        const std::array<std::array<T, C2>, R2>& b, int n) {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>);
  if (n <= 0) return true;
  const std::size_t m = static_cast<std::size_t>(n);
  if (m > R1 || m > C1 || m > R2 || m > C2) return false;
  for (std::size_t j = 0; j < m; ++j)
    for (std::size_t i = 0; i < m; ++i)
      if (!detail::Same_Element(a[i][j], b[i][j])) return false;
  return true;
}

template <typename T, std::size_t R1, std::size_t C1, std::size_t R2, std::size_t C2>
bool Are_Matrices_Equal(const std::array<std::array<T, C1>, R1>& a,
                        const std::array<std::array<T, C2>, R2>& b) {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>);
  if constexpr (R1 != R2 || C1 != C2) {
    return false;
  } else {
    for (std::size_t j = 0; j < C1; ++j)
      for (std::size_t i = 0; i < R1; ++i)
        if (!detail::Same_Element(a[i][j], b[i][j])) return false;
    return true;
  }
}

template <typename T, std::size_t R, std::size_t C>
bool Is_Diagonal_Matrix(const std::array<std::array<T, C>, R>& a) {
  for (std::size_t j = 0; j < C; ++j)
    for (std::size_t i = 0; i < R; ++i)
      if (i != j && !detail::Off_Diagonal_Zero(a[i][j])) return false;
  return true;
}

// Integer sums are taken in 64 bits and wrap to 32 (no undefined overflow).
template <typename T, std::size_t R, std::size_t C>
T Compute_Trace(const std::array<std::array<T, C>, R>& a) {
  std::conditional_t<std::is_integral_v<T>, long long, T> sum{};
  for (std::size_t i = 0; i < R && i < C; ++i) sum += a[i][i];
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(sum));
  } else {
    return sum;
  }
}

}  // namespace TNVL_Math_General

// ---------------------------------------------------------------------------
// Further concerns of the module
// ---------------------------------------------------------------------------
#include "math/lu_decomposition.h"
#include "math/determinants.h"
#include "math/matrix_inversion.h"
#include "math/echelon_forms.h"
#include "math/singular_values.h"
#include "math/rank.h"
#include "math/diagonalisation.h"
#include "math/special_functions.h"
#include "math/sorting.h"
#include "math/splines.h"
#include "math/swaps.h"
#include "math/polynomial_fit.h"
