// Linear interpolation, cubic splines, points on a segment and smoothing.
#include "math/splines.h"

#include <algorithm>
#include <cmath>

#include "math/math_general.h"

namespace TNVL_Math_General {
namespace {

// Interpolates in tables, builds and evaluates cubic splines, spaces points along a segment and
// smooths vectors. A spline takes two stages: Compute_Spline or Compute_Spline_Secant_Ends fills
// y2 through Solve_Spline, and Evaluate_Spline or Compute_Spline_Derivatives then reads that y2
// with the same x, y and n through Spline_Value. No state is kept between calls, so the caller
// owns y2 and must recompute it when the table changes. The spline guards check sizes only; that x
// ascends without duplicates is a precondition, since interval widths are divisors.
bool Table_Fits(std::span<const float> x, std::span<const float> y, int n) {
  return n >= 2 && n <= static_cast<int>(x.size()) && n <= static_cast<int>(y.size());
}

// The tridiagonal system of the spline, solved in one sweep and one
// back-substitution. natural_low/high select a zero second derivative at that
// end; otherwise the end condition is (y2, u) = (-0.5, u1) low and
// (qn, un) = (0.5, un) high.
void Solve_Spline(std::span<const float> x_, std::span<const float> y_, int n, bool natural_low,
                  float u1, bool natural_high, float un, std::span<float> y2_) {
  // These accessors count from 1, so the recurrences below run over 1..n while the spans stay
  // zero-based.
  auto x = [&](int i) { return x_[static_cast<std::size_t>(i - 1)]; };
  auto y = [&](int i) { return y_[static_cast<std::size_t>(i - 1)]; };
  auto y2 = [&](int i) -> float& { return y2_[static_cast<std::size_t>(i - 1)]; };
  std::vector<float> u_(static_cast<std::size_t>(n));
  auto u = [&](int i) -> float& { return u_[static_cast<std::size_t>(i - 1)]; };
  if (natural_low) {
    y2(1) = 0.0f;
    u(1) = 0.0f;
  } else {
    y2(1) = -0.5f;
    u(1) = u1;
  }
  // Forward sweep: each row eliminates its lower neighbour, so y2(i) temporarily holds the factor
  // of y2(i + 1) and u(i) the reduced right side. For x = 0, 1, 2 and y = 0, 1, 0 with natural
  // ends, i = 2 gives sig = 0.5, p = 2, y2(2) = -0.25 and u(2) = -3.
  for (int i = 2; i <= n - 1; ++i) {
    const float sig = (x(i) - x(i - 1)) / (x(i + 1) - x(i - 1));
    const float p = sig * y2(i - 1) + 2.0f;
    y2(i) = (sig - 1.0f) / p;
    u(i) = (6.0f * ((y(i + 1) - y(i)) / (x(i + 1) - x(i)) - (y(i) - y(i - 1)) / (x(i) - x(i - 1))) /
                (x(i + 1) - x(i - 1)) -
            sig * u(i - 1)) /
           p;
  }
  const float qn = natural_high ? 0.0f : 0.5f;
  if (natural_high) un = 0.0f;
  // The last row closes the system and must precede the back-substitution, which starts from
  // y2(n). With n = 2 the sweep is empty and this row uses the low end condition directly.
  y2(n) = (un - qn * u(n - 1)) / (qn * y2(n - 1) + 1.0f);
  // Descending order is essential: y2(k + 1) is already a final second derivative while y2(k) is
  // still a factor. In the example above, y2(2) = -0.25 * 0 - 3 = -3 and y2(1) = 0.
  for (int k = n - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u(k);
}

float Spline_Value(std::span<const float> x_, std::span<const float> y_,
                   std::span<const float> y2_, int n, float x0) {
  auto x = [&](int i) { return x_[static_cast<std::size_t>(i - 1)]; };
  auto y = [&](int i) { return y_[static_cast<std::size_t>(i - 1)]; };
  auto y2 = [&](int i) { return y2_[static_cast<std::size_t>(i - 1)]; };
  int klo = 1, khi = n;
  if (n >= 3) {
    // Bisection keeps klo < khi and ends on neighbours. A knot belongs to the interval on its
    // right, and an x0 outside the table ends in the first or last interval. For x = 0, 1, 2, 3
    // and x0 = 1.5 the pair goes from (1, 4) to (2, 4) to (2, 3).
    while (khi - klo > 1) {
      const int k = (khi + klo) / 2;
      if (x(k) > x0) {
        khi = k;
      } else {
        klo = k;
      }
    }
  }
  const float h = x(khi) - x(klo);
  // The weights a and b sum to 1 and give the straight line; the cubic terms vanish at both knots,
  // so the table values are met there. With y2 = 0, -3, 0 from the example in Solve_Spline, x0 =
  // 0.5 gives 0.5 + 1.125 / 6 = 0.6875.
  const float a = (x(khi) - x0) / h;
  const float b = (x0 - x(klo)) / h;
  return a * y(klo) + b * y(khi) +
         h * h * ((a * a * a - a) * y2(klo) + (b * b * b - b) * y2(khi)) / 6.0f;
}

}  // namespace

void Interpolate_Linear(std::span<const float> x_, std::span<const float> y_, float x0,
                        float& y0) {
  const int n = static_cast<int>(std::min(x_.size(), y_.size()));
  if (n < 2) {
    y0 = n == 1 ? y_[0] : 0.0f;
    return;
  }
  auto x = [&](int i) { return x_[static_cast<std::size_t>(i - 1)]; };
  auto y = [&](int i) { return y_[static_cast<std::size_t>(i - 1)]; };
  // Returning the stored value here avoids the rounding of the slope formula at the upper end.
  if (x0 == x(n)) {
    y0 = y(n);
    return;
  }
  int j = 1;
  if (x0 > x(n)) {
    j = n - 1;
  } else if (x0 > x(1)) {
    // The bounds 0 and n + 1 are sentinels that are never read, because mid lies strictly between
    // them. The search ends with x(lo) < x0 <= x(hi), so an interior knot uses the interval on its
    // left, unlike in Spline_Value. For x = 0, 1, 2 and x0 = 1 it ends with j = 1.
    int lo = 0, hi = n + 1;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (x(mid) < x0) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    j = lo;
  }
  y0 = (x0 - x(j)) * ((y(j + 1) - y(j)) / (x(j + 1) - x(j))) + y(j);
}

void Compute_Spline(std::span<const float> x, std::span<const float> y, int n, float yp1,
                    float ypn, std::span<float> y2) {
  if (!Table_Fits(x, y, n) || n > static_cast<int>(y2.size())) return;
  const float h1 = x[1] - x[0];
  const float hn = x[static_cast<std::size_t>(n - 1)] - x[static_cast<std::size_t>(n - 2)];
  // Right sides of the end conditions: they measure how far the wanted slope departs from the
  // secant slope of the end interval. With h1 = 2, a rise of 4 and yp1 = 2 the result is 0. For a
  // natural end Solve_Spline ignores the value.
  const float u1 = (3.0f / h1) * ((y[1] - y[0]) / h1 - yp1);
  const float un =
      (3.0f / hn) *
      (ypn - (y[static_cast<std::size_t>(n - 1)] - y[static_cast<std::size_t>(n - 2)]) / hn);
  Solve_Spline(x, y, n, yp1 > 1.0e30f, u1, ypn > 1.0e30f, un, y2);
}

void Compute_Spline_Secant_Ends(std::span<const float> x, std::span<const float> y, int n,
                                std::span<float> y2) {
  if (!Table_Fits(x, y, n) || n > static_cast<int>(y2.size())) return;
  // Zero right sides are what Compute_Spline would get for end slopes equal to the secants, so no
  // slope has to be formed here.
  Solve_Spline(x, y, n, false, 0.0f, false, 0.0f, y2);
}

void Evaluate_Spline(std::span<const float> x, std::span<const float> y,
                     std::span<const float> y2, int n, float x0, float& y0) {
  // This case has to come before Table_Fits, which rejects n = 1; y2 is not needed for it.
  if (n == 1 && !x.empty() && !y.empty()) {
    y0 = y[0];
    return;
  }
  if (!Table_Fits(x, y, n) || n > static_cast<int>(y2.size())) {
    y0 = 0.0f;
    return;
  }
  y0 = Spline_Value(x, y, y2, n, x0);
}

void Compute_Spline_Derivatives(std::span<const float> x, std::span<const float> y,
                                std::span<const float> y2, int n, std::span<float> d) {
  if (!Table_Fits(x, y, n) || n > static_cast<int>(y2.size()) ||
      n > static_cast<int>(d.size()))
    return;
  for (int i = 0; i < n; ++i) {
    // The last point has no interval to its right and borrows the one before it: for n = 4, lo
    // runs 0, 1, 2, 2. At both ends one of the two sample points lies outside the table and relies
    // on the extrapolation of Spline_Value.
    const int lo = i < n - 1 ? i : n - 2;
    const float h = x[static_cast<std::size_t>(lo + 1)] - x[static_cast<std::size_t>(lo)];
    const float xi = x[static_cast<std::size_t>(i)];
    const float half = h / 2.0f;
    d[static_cast<std::size_t>(i)] =
        (Spline_Value(x, y, y2, n, xi + half) - Spline_Value(x, y, y2, n, xi - half)) / h;
  }
}

void Set_Points_On_Segment(const std::array<float, 2>& p1, const std::array<float, 2>& p2, int n,
                           Matrix<float>& pts) {
  // A matrix of two rows that is wide enough is kept, so columns beyond n may exist; the loop
  // below zeroes them too.
  if (pts.rows() != 2 || pts.cols() < n) pts = Matrix<float>(2, std::max(n, pts.cols()));
  for (int j = 0; j < pts.cols(); ++j) {
    pts(0, j) = 0.0f;
    pts(1, j) = 0.0f;
  }
  const float x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
  const float f = x2 - x1;
  const float g = y2 - y1;
  const float length2 = f * f + g * g;
  if (n < 2 || std::sqrt(length2) <= 1.0e-4f) return;
  // Both ends are stored directly, so no rounding reaches them. The first column must be set
  // before the loops, because the horizontal and vertical cases step from the previous column.
  pts(0, 0) = x1;
  pts(1, 0) = y1;
  pts(0, n - 1) = x2;
  pts(1, n - 1) = y2;
  if (n == 2) return;
  if (std::fabs(g) <= 1.0e-4f) {
    // Horizontal: equal steps along x.
    const float step = std::fabs(f) / static_cast<float>(n - 1);
    for (int k = 1; k < n - 1; ++k) {
      pts(0, k) = x2 <= x1 ? pts(0, k - 1) - step : pts(0, k - 1) + step;
      pts(1, k) = y1;
    }
  } else if (std::fabs(f) <= 1.0e-4f) {
    // Vertical: equal steps along y.
    const float step = std::fabs(g) / static_cast<float>(n - 1);
    for (int k = 1; k < n - 1; ++k) {
      pts(0, k) = x1;
      pts(1, k) = y2 <= y1 ? pts(1, k - 1) - step : pts(1, k - 1) + step;
    }
  } else {
    // p1 + t (p2 - p1) at t = (k - 1) / (n - 1).
    for (int k = 1; k < n - 1; ++k) {
      // Here k counts from 0. From (0, 0) to (4, 8) with n = 5, k = 1 gives t = 0.25 and the point
      // (1, 2).
      const float t = static_cast<float>(k) / static_cast<float>(n - 1);
      pts(0, k) = x1 + t * f;
      pts(1, k) = y1 + t * g;
    }
  }
}

void Smooth_Vector(std::span<float> y, int n, int passes, std::vector<float>* out) {
  // Six points are the least for which the end formulas stay in range, as S(3) reads V(6) and S(n
  // - 2) reads V(n - 5).
  const bool valid = n >= 6 && n <= static_cast<int>(y.size());
  const int used = valid ? n : std::clamp(n, 0, static_cast<int>(y.size()));
  std::vector<float> v(y.begin(), y.begin() + used);
  if (valid) {
    std::vector<float> s(static_cast<std::size_t>(n));
    auto V = [&](int i) { return v[static_cast<std::size_t>(i - 1)]; };
    auto S = [&](int i) -> float& { return s[static_cast<std::size_t>(i - 1)]; };
    for (int pass = 0; pass < passes; ++pass) {
      // Near the ends the missing neighbours are dropped and the divisor is the sum of the
      // remaining weights (16, 26, 31), so a constant vector stays constant. The point itself has
      // no weight: a lone 32 far from the ends becomes 0 and leaves 10, 5 and 1 on each side.
      S(1) = (10.0f * V(2) + 5.0f * V(3) + V(4)) / 16.0f;
      S(2) = (10.0f * (V(1) + V(3)) + 5.0f * V(4) + V(5)) / 26.0f;
      S(3) = (10.0f * (V(2) + V(4)) + 5.0f * (V(1) + V(5)) + V(6)) / 31.0f;
      for (int k = 4; k <= n - 3; ++k)
        S(k) = ((V(k - 3) + V(k + 3)) + 5.0f * (V(k - 2) + V(k + 2)) +
                10.0f * (V(k - 1) + V(k + 1))) /
               32.0f;
      S(n - 2) = (5.0f * (V(n) + V(n - 4)) + 10.0f * (V(n - 1) + V(n - 3)) + V(n - 5)) / 31.0f;
      S(n - 1) = (V(n - 4) + 5.0f * V(n - 3) + 10.0f * (V(n) + V(n - 2))) / 26.0f;
      S(n) = (V(n - 3) + 10.0f * V(n - 1) + 5.0f * V(n - 2)) / 16.0f;
      // Every element of s was written from v alone, so no new value enters its own pass. After
      // the swap the old values serve as scratch space.
      v.swap(s);
    }
  }
  if (out != nullptr) {
    *out = v;
  } else {
    std::copy(v.begin(), v.end(), y.begin());
  }
}

}  // namespace TNVL_Math_General
