// Special functions: Bessel functions of the first kind, Debye functions,
// Chebyshev series and the error function.
#pragma once

#include <array>
#include <span>

namespace TNVL_Math_General {

// Chebyshev coefficients a(0..19) of the Debye functions of orders 1 to 4
// (table n - 1 for order n), in the convention of Evaluate_Chebyshev_Series.
extern const std::array<std::array<double, 20>, 4> Debye_Chebyshev_Tables;

// J0(x), J1(x) and Jn(x) of a single-precision argument (rational
// approximations below |x| = 8, asymptotic forms above; Jn by upward or
// normalised downward recurrence). A negative order gives
// J(-n)(x) = (-1)^n Jn(x).
float Compute_Bessel_J0(float x);
float Compute_Bessel_J1(float x);
float Compute_Bessel_Jn(int n, float x);

// Debye functions D_n(x) = (n / x^n) times the integral of t^n / (e^t - 1)
// from 0 to x, for x >= 0. The error state is cleared on entry; a negative
// argument sets it and gives 0.
double DEBYE1(double x);
double DEBYE2(double x);
double DEBYE3(double x);
double DEBYE4(double x);

// Debye function of any order n >= 1: orders 1 to 4 through DEBYE1..DEBYE4
// for x >= 0, the power series otherwise (|x| <= 2 pi). Errors (module error
// state, result 0): n <= 0, x < -2 pi, x > 2 pi for n >= 5, and in the
// single variant a result beyond the single-precision range.
float DEBYEN(int n, float x);
double DEBYEN(int n, double x);

// D_n(x) by its power series in the Bernoulli numbers, for |x| <= 2 pi.
// Clears the error state; sets it for |x| > 2 pi or n <= 0 (result 0).
double Sum_Debye_Series(int n, double x);

// a(0)/2 + sum of a(k) T_k(t) for k = 1..n (n < 0 gives 0); Clenshaw's
// recurrence for |t| < 0.6, Reinsch's modification near t = +1 and -1.
double Evaluate_Chebyshev_Series(int n, std::span<const double> a, double t);

// erf(x) of a single-precision argument (rational approximations; exactly
// +-1 from |x| = 5.8).
float Compute_Error_Function(float x);

}  // namespace TNVL_Math_General
