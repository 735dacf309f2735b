// Interpolation in tables, cubic splines, points on a segment and smoothing,
// all in single precision.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "math/math_types.h"

namespace TNVL_Math_General {

// Value at x0 of the broken line through the table (x ascending, n the
// common size of x and y, n >= 2). Outside the table the first and the last
// interval extrapolate; x0 = x(n) gives y(n) exactly. A table of one point
// gives its y, an empty one 0.
void Interpolate_Linear(std::span<const float> x, std::span<const float> y, float x0, float& y0);

// Second derivatives y2(1..n) of the cubic spline through (x, y) with first
// derivatives yp1 at x(1) and ypn at x(n); an end value above 1.0e30 makes
// that end natural. Nothing is done unless 2 <= n <= the sizes.
void Compute_Spline(std::span<const float> x, std::span<const float> y, int n, float yp1,
                    float ypn, std::span<float> y2);

// The spline whose end slopes are those of the first and the last interval.
void Compute_Spline_Secant_Ends(std::span<const float> x, std::span<const float> y, int n,
                                std::span<float> y2);

// Value at x0 of the spline (x, y, y2); the end intervals extrapolate.
// n = 1 gives y(1), n < 1 (or beyond the sizes) 0.
void Evaluate_Spline(std::span<const float> x, std::span<const float> y,
                     std::span<const float> y2, int n, float x0, float& y0);

// d(i) = the first derivative of the spline at x(i), by a central
// difference of spline values over the width of the interval at x(i).
void Compute_Spline_Derivatives(std::span<const float> x, std::span<const float> y,
                                std::span<const float> y2, int n, std::span<float> d);

// n points from p1 to p2 at equal distances into the columns 1..n of pts
// (2 rows; enlarged to n columns when it has fewer). pts is zeroed first; it
// stays zero when n < 2 or the points coincide (distance <= 1.0e-4).
void Set_Points_On_Segment(const std::array<float, 2>& p1, const std::array<float, 2>& p2,
                           int n, TNVL_Math::Matrix<float>& pts);

// passes passes of smoothing of y(1..n) by binomial weights 1, 5, 10, 10,
// 5, 1 on the six neighbours of each point. The result replaces y(1..n), or
// becomes the n elements of out (y then unchanged) when out is given. With
// n < 6 (or beyond the size of y) the values are returned unchanged.
void Smooth_Vector(std::span<float> y, int n, int passes, std::vector<float>* out = nullptr);

}  // namespace TNVL_Math_General
