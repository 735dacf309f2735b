// Trigonometry in degrees.
//
// The single-precision forms convert with the double constants: forward
// functions widen the angle, work in double and round once; inverse
// functions take the single-precision library result and widen it before
// the conversion to degrees.
#include <cmath>

#include "math/math_general.h"

namespace TNVL_Math_General {

namespace {

// Angles pass through these constants on the way into or out of the standard library functions.
// The inverse sine and cosine clamp arguments beyond 1 in magnitude to the end of their range, and
// the polar angle is assembled from a first-quadrant arctangent that is then reflected by the
// signs of x and y.
constexpr double To_Rad = 0.017453292519943295;  // pi/180
constexpr double To_Deg = 57.29577951308232;     // 180/pi
constexpr double Pi = 3.141592653589793;
constexpr double Half_Pi = 1.5707963267948966;
// Components below this count as zero in the polar angle (1.0e-5 in single).
constexpr float Polar_Eps = 1.0e-5f;

float To_Degrees(float radians) { return static_cast<float>(static_cast<double>(radians) * To_Deg); }

}  // namespace

float Cos_Deg(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle) * To_Rad)); }
double Cos_Deg(double angle) { return std::cos(angle * To_Rad); }
float Sin_Deg(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle) * To_Rad)); }
double Sin_Deg(double angle) { return std::sin(angle * To_Rad); }
float Tan_Deg(float angle) { return static_cast<float>(std::tan(static_cast<double>(angle) * To_Rad)); }
double Tan_Deg(double angle) { return std::tan(angle * To_Rad); }

float Acos_Deg(float x) {
  // Rounding can push a cosine just past 1: 1.0000001 gives 0 and -1.0000001 gives 180 instead of
  // NaN. A NaN argument fails the comparison and passes through to acos.
  if (std::fabs(x) > 1.0f) return x > 0.0f ? 0.0f : 180.0f;
  return To_Degrees(std::acos(x));
}

double Acos_Deg(double x) {
  if (std::fabs(x) > 1.0) return x > 0.0 ? 0.0 : 180.0;
  return std::acos(x) * To_Deg;
}

float Asin_Deg(float x) {
  // Same clamp as in Acos_Deg, with the ends of the arcsine range, 90 and -90.
  if (std::fabs(x) > 1.0f) return x > 0.0f ? 90.0f : -90.0f;
  return To_Degrees(std::asin(x));
}

double Asin_Deg(double x) {
  if (std::fabs(x) > 1.0) return x > 0.0 ? 90.0 : -90.0;
  return std::asin(x) * To_Deg;
}

float Atan_Deg(float x) { return To_Degrees(std::atan(x)); }
double Atan_Deg(double x) { return std::atan(x) * To_Deg; }
float Atan2_Deg(float y, float x) { return To_Degrees(std::atan2(y, x)); }
double Atan2_Deg(double y, double x) { return std::atan2(y, x) * To_Deg; }

// Signed angle of the point (x, y), y first as in atan2; the result is in radians unless degrees
// is set.
float Compute_Polar_Angle(float y, float x, bool degrees) {
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  if (ax < Polar_Eps && ay < Polar_Eps) return 0.0f;
  float theta;
  if (ax < Polar_Eps) {
    theta = 1.5707964f;
  } else if (ax > ay) {
    // Dividing the smaller component by the larger keeps the ratio at or below 1. For y = 1, x =
    // -2 this gives 26.57 degrees, and the reflection below makes it 153.43.
    theta = std::atan(ay / ax);
    if (x < 0.0f) theta = static_cast<float>(Pi - static_cast<double>(theta));
  } else {
    // The complement is used when y dominates or ties: y = 2, x = 1 gives 90 - 26.57 = 63.43
    // degrees.
    theta = static_cast<float>(Half_Pi - static_cast<double>(std::atan(ax / ay)));
    if (x < 0.0f) theta = static_cast<float>(Pi - static_cast<double>(theta));
  }
  // The work above used |y|, so the lower half plane is the mirror image. A y of -0.0 is not below
  // zero, so with negative x it gives +180, where atan2 gives -180.
  if (y < 0.0f) theta = -theta;
  return degrees ? To_Degrees(theta) : theta;
}

double Compute_Polar_Angle(double y, double x, bool degrees) {
  // Widened from the single constant, so both precisions share the same cut-off.
  const double eps = static_cast<double>(Polar_Eps);
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  if (ax < eps && ay < eps) return 0.0;
  double theta;
  if (ax < eps) {
    theta = Half_Pi;
  } else if (ax > ay) {
    theta = std::atan(ay / ax);
    if (x < 0.0) theta = Pi - theta;
  } else {
    theta = Half_Pi - std::atan(ax / ay);
    if (x < 0.0) theta = Pi - theta;
  }
  if (y < 0.0) theta = -theta;
  return degrees ? theta * To_Deg : theta;
}

}  // namespace TNVL_Math_General
