// Vector and matrix utilities of TNVL_Math_General: unit-cell reduction,
// traces, norms, extreme indices, table location, triangles and the median.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "math/math_general.h"

namespace TNVL_Math_General {

namespace {

// Returned by the general metric forms when the sizes disagree.
constexpr float Metric_Error_Value = 1.1754944e-38f;

// The bilinear form u' G v. Integer components are converted to float one at a time, so both
// vector kinds share this code; u = (1, 0, 0) and v = (0, 1, 0) pick out g[0][1].
template <typename V>
float Metric_Product_3(const V& u, const V& v, const Mat3& g) {
  // w = G v, accumulated column by column
  std::array<float, 3> w{0.0f, 0.0f, 0.0f};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) w[i] = w[i] + g[i][k] * static_cast<float>(v[k]);
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) sum = sum + static_cast<float>(u[i]) * w[i];
  return sum;
}

// G must be square of the vectors' size (the element count alone would let a
// non-square G through and read past its columns).
bool Metric_Sizes_Agree(std::size_t nu, std::size_t nv, const Matrix<float>& g) {
  return nu == nv && static_cast<std::size_t>(g.rows()) == nv &&
         static_cast<std::size_t>(g.cols()) == nv;
}

// The same form for run-time sizes. A mismatch is reported only through the returned
// Metric_Error_Value, which callers have to compare against; empty vectors with a 0 x 0 matrix
// give 0.
template <typename T>
float Metric_Product_General(std::span<const T> u, std::span<const T> v, const Matrix<float>& g) {
  const std::size_t n = v.size();
  if (!Metric_Sizes_Agree(u.size(), n, g)) return Metric_Error_Value;
  std::vector<float> w(n, 0.0f);
  for (int k = 0; k < g.cols(); ++k)
    for (int i = 0; i < g.rows(); ++i) w[i] = w[i] + g(i, k) * static_cast<float>(v[k]);
  float sum = 0.0f;
  for (std::size_t i = 0; i < n; ++i) sum = sum + static_cast<float>(u[i]) * w[i];
  return sum;
}

// Returns a position counted from 1. The strict comparison keeps the first of equal maxima, so {3,
// 7, 7} gives 2, and it passes over NaN elements. An empty span gives 1, so callers must check for
// emptiness themselves.
template <typename T>
int Max_Index(std::span<const T> x) {
  // Starting from the lowest value of the type needs no special first step: if no element exceeds
  // it, index stays 1.
  T best;
  if constexpr (std::is_integral_v<T>) best = std::numeric_limits<T>::min();
  else best = -std::numeric_limits<T>::infinity();
  int index = 1;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] > best) {
      best = x[i];
      index = static_cast<int>(i) + 1;
    }
  return index;
}

// Mirror of Max_Index with the same conventions: counted from 1, first of equals, 1 for an empty
// span. {4, 1, 1} gives 2.
template <typename T>
int Min_Index(std::span<const T> x) {
  T best;
  if constexpr (std::is_integral_v<T>) best = std::numeric_limits<T>::max();
  else best = std::numeric_limits<T>::infinity();
  int index = 1;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] < best) {
      best = x[i];
      index = static_cast<int>(i) + 1;
    }
  return index;
}

// Bisection in the first n elements of t, which must be in ascending order. For t = {1, 3, 5}, x =
// 4 gives 2, but x = 3 gives 1: a value equal to an inner element is placed in the interval that
// ends at it. Values at or beyond the ends give 1 or n, and 0 means there was nothing to search or
// x is NaN.
template <typename T>
int Locate(std::span<const T> t, int n, T x) {
  n = std::min<long long>(n, static_cast<long long>(t.size()));
  if (n < 1) return 0;
  // t is addressed from 1 below
  auto at = [&](int i) { return t[static_cast<std::size_t>(i) - 1]; };
  if (x <= at(1)) return 1;
  if (x >= at(n)) return n;
  // Both bounds start one step outside the table and are never read, since mid stays within 1..n.
  // The loop keeps t(lo) < x <= t(hi) for bounds inside the table.
  int lo = 0, hi = n + 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (at(mid) < x) lo = mid;
    else hi = mid;
  }
  return lo;
}

// The result is n x n whatever the shape of a: only the block common to both is copied, diagonal
// included, and the rest stays zero. A 2 x 3 matrix with n = 4 fills from its leading 2 x 2 block.
template <typename T>
Matrix<T> Triangle(const Matrix<T>& a, int n, bool lower) {
  if (n <= 0) return Matrix<T>();
  Matrix<T> r(n, n, T{});
  const int p = std::min({n, a.rows(), a.cols()});
  for (int j = 0; j < p; ++j)
    for (int i = 0; i < p; ++i)
      if (lower ? j <= i : i <= j) r(i, j) = a(i, j);
  return r;
}

// A non-square matrix is summed along its shorter side. Integers are added in long long so that
// the sum is reduced only once, at the end: 2147483647 + 1 comes back as -2147483648.
template <typename T>
T Trace_General(const Matrix<T>& a) {
  std::conditional_t<std::is_integral_v<T>, long long, T> sum{};
  const int p = std::min(a.rows(), a.cols());
  for (int i = 0; i < p; ++i) sum += a(i, i);
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(static_cast<unsigned>(sum));  // wraps, never undefined
  } else {
    return sum;
  }
}

}  // namespace

// (x + 10) - trunc(x + 10) in single precision; a component below -10 gives
// a value in (-1, 0) there, which is brought into [0, 1) by adding 1.
float Reduce_To_Unit_Range(float x) {
  // For example, -0.25 gives y = 9.75 and r = 0.75, while -10.25 gives r = -0.25 and needs the
  // correction below. Adding 10 also rounds: near 10 floats are 2^-20 apart, so an x of 1e-8 or
  // -1e-8 becomes exactly 0.
  const float y = x + 10.0f;
  float r = y - std::trunc(y);
  if (r < 0.0f) {
    r = r + 1.0f;
    if (r >= 1.0f) r = 0.0f;  // a tiny negative remainder rounds up to 1
  }
  return r;
}

Vec3 Reduce_To_Unit_Range(const Vec3& x) {
  return {Reduce_To_Unit_Range(x[0]), Reduce_To_Unit_Range(x[1]), Reduce_To_Unit_Range(x[2])};
}

std::vector<float> Reduce_To_Unit_Range(std::span<const float> x) {
  std::vector<float> r(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) r[i] = Reduce_To_Unit_Range(x[i]);
  return r;
}

int Compute_Trace(const Matrix<int>& a) { return Trace_General(a); }
float Compute_Trace(const Matrix<float>& a) { return Trace_General(a); }
std::complex<float> Compute_Trace(const Matrix<std::complex<float>>& a) { return Trace_General(a); }

// The scaled sums of MINPACK's enorm: small, intermediate and large
// components are summed apart, each relative to its own largest magnitude.
float Euclidean_Norm(int n, std::span<const float> x) {
  n = static_cast<int>(std::min<long long>(n, static_cast<long long>(x.size())));
  if (n <= 0) return 0.0f;
  constexpr float rdwarf = 3.834e-20f;
  constexpr float rgiant = 1.304e19f;
  float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, x1max = 0.0f, x3max = 0.0f;
  // Dividing by n keeps the plain sum s2 finite: n squares, each below (rgiant / n)^2, total less
  // than rgiant^2, about 1.7e38.
  const float agiant = rgiant / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float a = std::fabs(x[i]);
    if (a > rdwarf && a < agiant) {
      s2 = s2 + a * a;
    } else if (a > rdwarf) {
      // A new largest component becomes the scale, so the old sum is converted to it and the
      // component itself counts as 1. With n = 2, 1e19 then 2e19 give s1 = 1, then 1 + 0.25, and
      // the norm is 2e19 * sqrt(1.25).
      if (a > x1max) {
        const float q = x1max / a;
        s1 = 1.0f + s1 * (q * q);
        x1max = a;
      } else {
        const float q = a / x1max;
        s1 = s1 + q * q;
      }
    } else if (a > x3max) {
      const float q = x3max / a;
      s3 = 1.0f + s3 * (q * q);
      x3max = a;
    } else if (a != 0.0f) {
      // The zero test above keeps this from dividing 0 by 0 while x3max is still 0.
      const float q = a / x3max;
      s3 = s3 + q * q;
    }
  }
  // The small components are negligible beside large ones and are dropped. Dividing by x1max twice
  // avoids forming its square, which could overflow.
  if (s1 != 0.0f) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != 0.0f) {
    // The larger of s2 and x3max is taken out as the factor, so the small contribution is added as
    // a ratio rather than as a square that could underflow.
    if (s2 >= x3max) return std::sqrt(s2 * (1.0f + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * (s2 / x3max + x3max * s3));
  }
  return x3max * std::sqrt(s3);
}

float Compute_Metric_Norm(const Vec3& v, const Mat3& g) { return std::sqrt(Metric_Product_3(v, v, g)); }
float Compute_Metric_Norm(const Vec3i& v, const Mat3& g) { return std::sqrt(Metric_Product_3(v, v, g)); }

// The sizes are checked here as well, before the root is taken; otherwise a mismatch would return
// the square root of Metric_Error_Value, about 1.08e-19, and callers could not recognise it.
float Compute_Metric_Norm(std::span<const float> v, const Matrix<float>& g) {
  if (!Metric_Sizes_Agree(v.size(), v.size(), g)) return Metric_Error_Value;
  return std::sqrt(Metric_Product_General(v, v, g));
}

float Compute_Metric_Norm(std::span<const int> v, const Matrix<float>& g) {
  if (!Metric_Sizes_Agree(v.size(), v.size(), g)) return Metric_Error_Value;
  return std::sqrt(Metric_Product_General(v, v, g));
}

float Compute_Metric_Product(const Vec3& u, const Vec3& v, const Mat3& g) {
  return Metric_Product_3(u, v, g);
}
float Compute_Metric_Product(const Vec3i& u, const Vec3i& v, const Mat3& g) {
  return Metric_Product_3(u, v, g);
}
float Compute_Metric_Product(std::span<const float> u, std::span<const float> v,
                             const Matrix<float>& g) {
  return Metric_Product_General(u, v, g);
}
float Compute_Metric_Product(std::span<const int> u, std::span<const int> v,
                             const Matrix<float>& g) {
  return Metric_Product_General(u, v, g);
}

int Find_Max_Index(std::span<const int> x) { return Max_Index(x); }
int Find_Max_Index(std::span<const float> x) { return Max_Index(x); }
int Find_Max_Index(std::span<const double> x) { return Max_Index(x); }
int Find_Min_Index(std::span<const int> x) { return Min_Index(x); }
int Find_Min_Index(std::span<const float> x) { return Min_Index(x); }
int Find_Min_Index(std::span<const double> x) { return Min_Index(x); }

int Locate_In_Sorted(std::span<const int> t, int n, int x) { return Locate(t, n, x); }
int Locate_In_Sorted(std::span<const float> t, int n, float x) { return Locate(t, n, x); }
// The length is capped at the largest int before the cast, which could otherwise turn negative and
// make Locate return 0.
int Locate_In_Sorted(std::span<const int> t, int x) {
  return Locate(t, static_cast<int>(std::min<std::size_t>(t.size(), 2147483647)), x);
}
int Locate_In_Sorted(std::span<const float> t, float x) {
  return Locate(t, static_cast<int>(std::min<std::size_t>(t.size(), 2147483647)), x);
}

Matrix<int> Get_Lower_Triangle(const Matrix<int>& a, int n) { return Triangle(a, n, true); }
Matrix<float> Get_Lower_Triangle(const Matrix<float>& a, int n) { return Triangle(a, n, true); }
Matrix<int> Get_Upper_Triangle(const Matrix<int>& a, int n) { return Triangle(a, n, false); }
Matrix<float> Get_Upper_Triangle(const Matrix<float>& a, int n) { return Triangle(a, n, false); }

// Selection by repeated partition about a median-of-three pivot.
float Compute_Median(std::span<float> xs, int n) {
  n = static_cast<int>(std::min<long long>(n, static_cast<long long>(xs.size())));
  if (n < 1) return 0.0f;
  // x is addressed from 1 below
  auto x = [&](int i) -> float& { return xs[static_cast<std::size_t>(i) - 1]; };
  if (n == 1) return x(1);
  if (n == 2) return (x(1) + x(2)) * 0.5f;
  // k is the middle position for odd n (5 gives 3); for even n, m and k are the two middle
  // positions (6 gives 3 and 4).
  const int m = n / 2;
  const int k = m + 1;
  const bool odd = (n % 2) != 0;
  int lo = 1, hi = n;
  while (true) {
    const float middle = x((lo + hi) / 2);
    const float e = std::max(x(lo), x(hi));
    // The middle element clamped between the two end ones: ends 2 and 5 with middle 9 give 5.
    // Being a value present in the range, it stops both scans below without index checks.
    const float pivot = middle > e ? e : std::max(std::min(x(lo), x(hi)), middle);
    int i = lo, j = hi;
    while (true) {
      while (x(i) < pivot) ++i;
      while (x(j) > pivot) --j;
      if (i >= j) break;
      std::swap(x(i), x(j));
      ++i;
      --j;
      if (i > j) break;
    }
    if (odd) {
      // Here everything before i is at most the pivot and everything after j at least the pivot,
      // so the range shrinks to the side that holds position k.
      if (j < k) lo = i;
      if (i > k) hi = j;
      if (i == j && i == k) return pivot;
    } else {
      // The split falls exactly between the two middle positions, so the median is the mean of the
      // largest lower and the smallest upper element. x(1) and x(n) are valid starting values
      // because they lie in the lower and upper half.
      if (j == m && i == k) {
        float low = x(1);
        for (int t = lo; t <= j; ++t) low = std::max(low, x(t));
        float high = x(n);
        for (int t = i; t <= hi; ++t) high = std::min(high, x(t));
        return (low + high) * 0.5f;
      }
      if (j < m) lo = i;
      if (i > k) hi = j;
      // The pivot already sits at its final place; if that is m or k, it must stay inside the
      // range, as the other middle element is still to be found.
      if (i == j) {
        if (i == m) lo = m;
        if (j == k) hi = k;
      }
    }
    // At most two elements are left: an odd count needs them in order to read x(k), while an even
    // count only needs their sum.
    if (hi - 1 <= lo) break;
  }
  if (odd) {
    if (x(lo) > x(hi)) std::swap(x(lo), x(hi));
    return x(k);
  }
  return (x(m) + x(k)) * 0.5f;
}

}  // namespace TNVL_Math_General
