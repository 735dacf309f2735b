// Bessel, Debye and error functions, and Chebyshev series.
#include "math/special_functions.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "math/math_general.h"

namespace TNVL_Math_General {
namespace {

// Horner's rule in double precision, coefficients lowest power first.
double Horner(std::initializer_list<double> c, double y) {
  // Walks the list backwards: {1, 2, 3} at y = 2 gives 3, then 8, then 17. An empty list gives 0.
  double r = 0.0;
  for (auto it = c.end(); it != c.begin();) {
    --it;
    r = r * y + *it;
  }
  return r;
}

// Power series, rational and asymptotic coefficients (Numerical Recipes,
// after Hart et al., Computer Approximations).
double R0(double y) {
  // Numerator for J0 below |x| = 8, with y = x * x. At y = 0 it agrees with the constant of S0 to
  // about 3e-9, so R0 / S0 starts at 1 in single precision.
  return Horner({57568490574.0, -13362590354.0, 651619640.7, -11214424.18, 77392.33017,
                 -184.9052456},
                y);
}
double S0(double y) {
  return Horner({57568490411.0, 1029532985.0, 9494680.718, 59272.64853, 267.8532712, 1.0}, y);
}
// P0 and Q0 take y = (8 / x)^2, which is at most 1 in the range where they are used. They weight
// the cosine and the sine of the large-argument form.
double P0(double y) {
  return Horner({1.0, -0.001098628627, 2.734510407e-5, -2.073370639e-6, 2.093887211e-7}, y);
}
double Q0(double y) {
  return Horner({-0.01562499995, 0.0001430488765, -6.911147651e-6, 7.621095161e-7,
                 -9.34945152e-8},
                y);
}
double R1(double y) {
  // The constant is half that of S1, which matches J1(x) being close to x / 2 near zero; the
  // factor x is applied by the caller.
  return Horner({72362614232.0, -7895059235.0, 242396853.1, -2972611.439, 15704.4826,
                 -30.16036606},
                y);
}
double S1(double y) {
  return Horner({144725228442.0, 2300535178.0, 18583304.74, 99447.43394, 376.9991397, 1.0},
                y);
}
double P1(double y) {
  return Horner({1.0, 0.00183105, -3.516396496e-5, 2.457520174e-6, -2.40337019e-7}, y);
}
double Q1(double y) {
  return Horner({0.04687499995, -0.0002002690873, 8.449199096e-6, -8.8228987e-7,
                 1.05787412e-7},
                y);
}

// Bound for the Bernoulli series, which converges only for |x| below 2 pi.
constexpr double Two_Pi = 6.283185307179586;

// Number of the last term of a Debye table worth summing.
int Debye_Terms(const std::array<double, 20>& a) {
  // Skips trailing coefficients too small to matter in a double sum. The result is an index, not a
  // count; -1 makes Evaluate_Chebyshev_Series return 0.
  for (int k = 18; k >= 0; --k)
    if (std::fabs(a[static_cast<std::size_t>(k)]) > 2.220446049250313e-18) return k;
  return -1;
}

double Debye(int order, double x) {
  Reset_Math_General_Error();
  if (x < 0.0) {
    Set_Math_General_Error("DEBYE" + std::to_string(order) +
                           " doesn't work with negative Argument");
    return 0.0;
  }
  // order must be 1 to 4, as it picks the table directly.
  const auto& table = Debye_Chebyshev_Tables[static_cast<std::size_t>(order - 1)];
  // The first three terms of the power series suffice here; for order 1 they are 1 - x / 4 + x^2 /
  // 36.
  if (x < 4.2146848510894035e-08) {
    switch (order) {
      case 1: return ((x - 9.0) * x + 36.0) / 36.0;
      case 2: return ((x - 8.0) * x + 24.0) / 24.0;
      case 3: return ((x - 7.5) * x + 20.0) / 20.0;
      default: return ((2.5 * x - 18.0) * x + 45.0) / 45.0;
    }
  }
  if (x <= 4.0) {
    // Maps 0..4 onto -1..1 as x^2 / 8 - 1: x = 2 gives -0.5. The table therefore covers only the
    // even part of the function, and the odd term, linear in x, is subtracted afterwards.
    const double t = ((0.125 * x) * x - 0.5) - 0.5;
    const double series = Evaluate_Chebyshev_Series(Debye_Terms(table), table, t);
    switch (order) {
      case 1: return series - 0.25 * x;
      case 2: return series - x / 3.0;
      case 3: return series - 0.375 * x;
      default: return series - (x + x) / 5.0;
    }
  }
  // Beyond x = 4: the leading term n! zeta(n + 1) n / x^n less the
  // exponentially small tail.
  double leading, k;
  switch (order) {
    case 1:
      leading = 1.0 / (0.6079271018540267 * x);
      k = 1.0;
      break;
    case 2:
      // Past this bound the leading term drops below the smallest normal double, so 0 is returned
      // before x * x can overflow. Orders 3 and 4 have matching bounds for their higher powers.
      if (x > 2.1927671131787747 / std::sqrt(2.2250738585072014e-308)) return 0.0;
      leading = 4.808227612638377 / (x * x);
      k = 2.0;
      break;
    case 3:
      if (x > 9.566689641864532e+102) return 0.0;
      leading = 1.0 / (0.05132991127342167 * (x * x * x));
      k = 3.0;
      break;
    default:
      if (x > 2.586240004747969e+77) return 0.0;
      leading = 99.54506449376352 / (x * x) / (x * x);
      k = 4.0;
      break;
  }
  // exp(-x) is now no larger than about the smallest normal double and cannot alter the leading
  // term.
  if (x >= 708.3964185322641) return leading;
  const double ex = std::exp(-x);
  // The next exponential term is smaller by a further factor exp(-x), under 5e-16 here, so a
  // single term of the tail is enough.
  if (x > 35.35050620855721) {
    double f;
    switch (order) {
      case 1: f = 1.0 + 1.0 / x; break;
      case 2: f = ((x + 2.0) * x + 2.0) / (x * x); break;
      case 3: f = (((x + 3.0) * x + 6.0) * x + 6.0) / (x * x * x); break;
      default: f = ((((x + 4.0) * x + 12.0) * x + 24.0) * x + 24.0) / ((x * x) * (x * x)); break;
    }
    return leading - k * ex * f;
  }
  // Number of tail terms whose exponentials stay within the normal range: x = 10 gives 70. For x
  // above 4 and up to the previous limit it runs from 177 down to 20.
  double rk = std::trunc(708.3964185322641 / x);
  const int nexp = static_cast<int>(rk);
  double xk = rk * x;
  double sum = 0.0;
  for (int i = 0; i < nexp; ++i) {
    const double u = 1.0 / xk;
    double g;
    switch (order) {
      case 1: g = 1.0 + u; break;
      case 2: g = (2.0 / xk + 1.0) + 2.0 / (xk * xk); break;
      case 3: g = ((6.0 * u + 6.0) * u + 3.0) * u + 1.0; break;
      default: g = (((24.0 * u + 24.0) * u + 12.0) * u + 4.0) * u + 1.0; break;
    }
    // Horner's rule in exp(-x), from the last term down to the first: rk is the term number and xk
    // = rk * x. One factor ex is still missing after the loop and is applied in the return.
    sum = sum * ex + g / rk;
    rk = rk - 1.0;
    xk = xk - x;
  }
  return leading - k * sum * ex;
}

}  // namespace

float Compute_Bessel_J0(float x) {
  const float ax = std::fabs(x);
  // x^2 / 4 is below 3e-11 here and disappears beside 1 in single precision.
  if (ax < 1.0e-5f) return 1.0f;
  if (ax < 8.0f) {
    const float y = x * x;
    return static_cast<float>(R0(y) / S0(y));
  }
  // Large-argument form sqrt(2 / (pi x)) * (P0 cos w - z Q0 sin w) with w = x - pi / 4. Only |x|
  // is used, as J0 is even.
  const float z = 8.0f / ax;
  const float y = z * z;
  const float w = ax - 0.7853982f;
  const float zs = z * std::sin(w);
  const float c = std::cos(w);
  const float root = std::sqrt(0.63661975f / ax);
  return static_cast<float>(static_cast<double>(root) *
                            (static_cast<double>(c) * P0(y) - static_cast<double>(zs) * Q0(y)));
}

float Compute_Bessel_J1(float x) {
  const float ax = std::fabs(x);
  if (ax < 1.0e-5f) return 0.0f;
  if (ax < 8.0f) {
    const float y = x * x;
    // The signed x in the numerator makes the result odd without a separate sign step.
    return static_cast<float>(static_cast<double>(x) * R1(y) / S1(y));
  }
  const float z = 8.0f / ax;
  const float y = z * z;
  const float w = ax - 2.3561945f;
  const float zs = z * std::sin(w);
  const float c = std::cos(w);
  const float root = std::sqrt(0.63661975f / ax);
  double r = static_cast<double>(root) *
             (static_cast<double>(c) * P1(y) - static_cast<double>(zs) * Q1(y));
  // The large-argument form was evaluated for |x|; J1 is odd, so the sign is put back.
  if (x < 0.0f) r = -r;
  return static_cast<float>(r);
}

float Compute_Bessel_Jn(int n, float x) {
  if (n < 0) {
    // J(-n) = (-1)^n Jn; the order is negated in 64 bits (INT_MIN).
    const long long m = -static_cast<long long>(n);
    // Also keeps the cast below in range: the negated INT_MIN, 2147483648, does not fit an int.
    // The recursion is one level deep because m is positive.
    if (m > 1000000000LL) return 0.0f;
    const float r = Compute_Bessel_Jn(static_cast<int>(m), x);
    return (m % 2 == 1) ? -r : r;
  }
  if (n == 0) return Compute_Bessel_J0(x);
  if (n == 1) return Compute_Bessel_J1(x);
  // Every order from 2 up vanishes at 0, and the exit protects the division in tox.
  if (x == 0.0f) return 0.0f;
  const float ax = std::fabs(x);
  const float tox = 2.0f / ax;
  float result;
  // Upward recurrence J(j+1) = (2 j / x) J(j) - J(j-1), which is stable only while the order stays
  // below the argument.
  if (ax > static_cast<float>(n)) {
    float bjm = Compute_Bessel_J0(ax);
    float bj = Compute_Bessel_J1(ax);
    for (int j = 1; j <= n - 1; ++j) {
      const float bjp = tox * bj * static_cast<float>(j) - bjm;
      bjm = bj;
      bj = bjp;
    }
    result = bj;
  } else {
    // Otherwise the recurrence runs downwards from an even order m well above n, with arbitrary
    // starting values, and is normalised at the end. For n = 10 the root is 20 and m is 30. The
    // 64-bit arithmetic keeps 40 * n from overflowing.
    const long long root = static_cast<long long>(std::sqrt(static_cast<float>(40LL * n)));
    const long long m = 2 * ((n + root) / 2);
    bool jsum = false;
    float bjp = 0.0f, ans = 0.0f, sum = 0.0f, bj = 1.0f;
    for (long long j = m; j >= 1; --j) {
      const float bjm = tox * bj * static_cast<float>(j) - bjp;
      bjp = bj;
      bj = bjm;
      // Rescaling before overflow is harmless because only the ratio ans / sum is used, but all
      // four values must shrink together.
      if (std::fabs(bj) > 1.0e10f) {
        bj = bj * 1.0e-10f;
        bjp = bjp * 1.0e-10f;
        ans = ans * 1.0e-10f;
        sum = sum * 1.0e-10f;
      }
      // bj now holds order j - 1. As m is even, the alternating flag picks the even orders, ending
      // with order 0 at j = 1.
      if (jsum) sum = sum + bj;
      jsum = !jsum;
      // After the shift bjp holds order j, the unnormalised value wanted.
      if (j == n) ans = bjp;
    }
    // Uses J0 + 2 (J2 + J4 + ...) = 1: order 0 was added once to sum, so doubling counts it twice
    // and one copy is removed.
    sum = 2.0f * sum - bj;
    result = ans / sum;
    // For tiny arguments (|x| below about 1e-10) the recurrence leaves the
    // single-precision range and gives NaN; Jn(x) is then below about 1e-20,
    // and 0 is the value to single precision.
    if (!std::isfinite(result)) result = 0.0f;
  }
  // Both branches worked with |x|; odd orders are odd functions.
  if (x < 0.0f && n % 2 == 1) result = -result;
  return result;
}

double DEBYE1(double x) { return Debye(1, x); }
double DEBYE2(double x) { return Debye(2, x); }
double DEBYE3(double x) { return Debye(3, x); }
double DEBYE4(double x) { return Debye(4, x); }

// Sums 1 - n x / (2 (n + 1)) + n * sum of B(2k) x^(2k) / ((2k + n) (2k)!) for k = 1 to 12. For n =
// 1 and x = 1 the first term of the sum is (1/6) / (3 * 2) = 0.0278, giving about 0.7778 so far.
// Negative x is accepted.
double Sum_Debye_Series(int n, double x) {
  Reset_Math_General_Error();
  if (n <= 0) {
    Set_Math_General_Error("The order for Debye function was ZERO!");
    return 0.0;
  }
  if (std::fabs(x) > Two_Pi) {
    Set_Math_General_Error("The absolute value of argument for DEBYEN was greater than 2PI ");
    return 0.0;
  }
  // Bernoulli numbers B2, B4, ..., B24.
  static constexpr double bernoulli[12] = {
      1.0 / 6.0,         -1.0 / 30.0,         1.0 / 42.0,         -1.0 / 30.0,
      5.0 / 66.0,        -691.0 / 2730.0,     7.0 / 6.0,          -3617.0 / 510.0,
      43867.0 / 798.0,   -174611.0 / 330.0,   854513.0 / 138.0,   -236364091.0 / 2730.0};
  const double dn = static_cast<double>(n);
  double sum = 0.0;
  for (int k = 1; k <= 12; ++k) {
    double power = 1.0;
    for (int i = 0; i < 2 * k; ++i) power = power * x;
    double factorial = 1.0;
    for (int i = 2; i <= 2 * k; ++i) factorial = factorial * static_cast<double>(i);
    sum = sum + power * (bernoulli[k - 1] / ((dn + 2.0 * k) * factorial));
  }
  return 1.0 - x * (dn / (2.0 * dn + 2.0)) + dn * sum;
}

double DEBYEN(int n, double x) {
  Reset_Math_General_Error();
  if (n <= 0) {
    Set_Math_General_Error("The order for Debye function was ZERO!");
    return 0.0;
  }
  // Negative arguments go to the series for every order, because DEBYE1 to DEBYE4 reject them.
  if (x < 0.0) {
    if (std::fabs(x) > Two_Pi) {
      Set_Math_General_Error("The argument is negative and less than 2Pi");
      return 0.0;
    }
    return Sum_Debye_Series(n, x);
  }
  // Orders 1 to 4 have no upper limit on x; higher orders have only the series and so stop at 2
  // pi.
  switch (n) {
    case 1: return DEBYE1(x);
    case 2: return DEBYE2(x);
    case 3: return DEBYE3(x);
    case 4: return DEBYE4(x);
    default: break;
  }
  if (x > Two_Pi) {
    Set_Math_General_Error("The argument was greater then 2Pi and the order >= 5!");
    return 0.0;
  }
  return Sum_Debye_Series(n, x);
}

float DEBYEN(int n, float x) {
  // An error set by the double version stays set, and its 0 is passed on.
  const double r = DEBYEN(n, static_cast<double>(x));
  // The bound is the largest finite float, tested before the narrowing conversion.
  if (r > 3.4028234663852886e38) {
    Set_Math_General_Error("The value is greater than huge value for real case! in Debye Function");
    return 0.0f;
  }
  return static_cast<float>(r);
}

// Clenshaw summation in which a[0] enters with half weight: a = {2, 1}, n = 1, t = 0.5 gives u0 =
// 3, u2 = 0 and the result 1.5. n is the highest index and is reduced to the last element when too
// large.
double Evaluate_Chebyshev_Series(int n, std::span<const double> a, double t) {
  if (n < 0 || a.empty()) return 0.0;
  if (n >= static_cast<int>(a.size())) n = static_cast<int>(a.size()) - 1;
  if (std::fabs(t) < 0.6) {
    const double tt = t + t;
    double u0 = 0.0, u1 = 0.0, u2 = 0.0;
    for (int i = n; i >= 0; --i) {
      u2 = u1;
      u1 = u0;
      u0 = tt * u1 + a[static_cast<std::size_t>(i)] - u2;
    }
    return (u0 - u2) / 2.0;
  }
  double d1 = 0.0, d2 = 0.0, u1 = 0.0, u2 = 0.0;
  // Near t = 1 the plain recurrence loses digits, so differences of successive terms are carried,
  // with 2 (t - 1) as the multiplier. Subtracting 0.5 twice limits the rounding error of t - 1.
  if (t >= 0.6) {
    const double tt = ((t - 0.5) - 0.5) * 2.0;
    for (int i = n; i >= 0; --i) {
      d2 = d1;
      u2 = u1;
      d1 = tt * u2 + a[static_cast<std::size_t>(i)] + d2;
      u1 = d1 + u2;
    }
    return (d1 + d2) / 2.0;
  }
  // The mirror case near t = -1 carries sums of successive terms, with the multiplier 2 (t + 1).
  const double tt = ((t + 0.5) + 0.5) * 2.0;
  for (int i = n; i >= 0; --i) {
    d2 = d1;
    u2 = u1;
    d1 = tt * u2 + a[static_cast<std::size_t>(i)] - d2;
    u1 = d1 - u2;
  }
  return (d1 - d2) / 2.0;
}

float Compute_Error_Function(float x) {
  const double ax = std::fabs(static_cast<double>(x));
  // erf itself is computed as x times a ratio in x^2; going through 1 - erfc would lose relative
  // accuracy for small x.
  if (ax <= 0.5) {
    const float y = x * x;
    const double e = Horner({1.128379167095513, 0.0479137145607681, 0.0323076579225834,
                             -0.00133733772997339, 7.7105849500132e-5},
                            y);
    const double f =
        Horner({1.0, 0.375795757275549, 0.0538971687740286, 0.00301048631703895}, y);
    return static_cast<float>(static_cast<double>(x) * (e / f));
  }
  double r;
  // The two middle ranges compute the complement for |x| and subtract it from 1; the sign of x is
  // restored at the return.
  if (ax <= 4.0) {
    const float ex = std::exp(-(x * x));
    const double num = Horner({300.459261020162, 451.918953711873, 339.320816734344,
                               152.98928504694, 43.1622272220567, 7.21175825088309,
                               0.564195517478974, -1.36864857382717e-7},
                              ax);
    const double den = Horner({300.459260956983, 790.950925327898, 931.35409485061,
                               638.980264465631, 277.585444743988, 77.0001529352295,
                               12.7827273196294, 1.0},
                              ax);
    r = 1.0 - static_cast<double>(ex) * num / den;
  } else if (ax < 5.8) {
    const double y = static_cast<double>(x * x);
    const double z = 1.0 / y;
    const double num = Horner({0.282094791773523, 4.6580782871847, 21.3688200555087,
                               26.2370141675169, 2.10144126479064},
                              z);
    const double den =
        Horner({1.0, 18.0124575948747, 99.0191814623914, 187.11481179959, 94.153775055546}, z);
    // Large-argument form of the complement: 0.5641896 is 1 / sqrt(pi), corrected by a ratio in 1
    // / x^2 and divided by |x|.
    const float rr = static_cast<float>((0.564189612865448 - num / (y * den)) / ax);
    r = 1.0 - std::exp(-y) * static_cast<double>(rr);
  } else {
    // The complement is far below single-precision resolution here.
    r = 1.0;
  }
  return static_cast<float>(x < 0.0f ? -r : r);
}

}  // namespace TNVL_Math_General
