// Rotations about the Cartesian axes, and cylindrical and spherical
// coordinates.
#include <cmath>

#include "math/math_3d.h"
#include "math/math_general.h"

namespace TNVL_Math_3D {

namespace {

// Both factors are double so that the float overload of Convert can multiply in double and round
// only once.
constexpr double To_Rad = 0.017453292519943295;
constexpr double To_Deg = 57.29577951308232;
constexpr double Pi = 3.141592653589793;

// Only the first character counts, in either case. An empty code, or one that starts with anything
// else, means radians.
bool In_Degrees(std::string_view code) { return !code.empty() && (code[0] == 'D' || code[0] == 'd'); }

float Convert(float a, double factor) { return static_cast<float>(static_cast<double>(a) * factor); }
double Convert(double a, double factor) { return a * factor; }

template <typename T>
void Cylindrical(const std::array<T, 3>& v, T& rho, T& phi, T& z, std::string_view code) {
  // Shared by both components: phi is set to 0 only when v[0] and v[1] both lie within the
  // tolerance, where the direction about the z axis has no useful meaning. rho is not forced to 0
  // there. The outputs must not alias v, because z and phi are written before rho reads v[0] and
  // v[1].
  const T tol = static_cast<T>(Math_3D_Tolerance);
  z = v[2];
  if (std::fabs(v[1]) > tol || std::fabs(v[0]) > tol) phi = std::atan2(v[1], v[0]);
  else phi = T(0);
  rho = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (In_Degrees(code)) phi = Convert(phi, To_Deg);
}

template <typename T>
std::array<T, 3> From_Cylindrical(T rho, T phi, T z, std::string_view code) {
  if (In_Degrees(code)) phi = Convert(phi, To_Rad);
  return {rho * std::cos(phi), rho * std::sin(phi), z};
}

template <typename T>
void Spherical(const std::array<T, 3>& v, T& r, T& theta, T& phi, std::string_view code) {
  const T tol = static_cast<T>(Math_3D_Tolerance);
  r = std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  if (r > T(0)) {
    T c = v[2] / r;
    // Rounding in r can push the quotient just past 1 in magnitude, and acos would then return
    // NaN.
    if (std::fabs(c) > T(1)) c = c < T(0) ? T(-1) : T(1);
    theta = std::acos(c);
    // On the z axis phi is undetermined, so it becomes 0, while theta keeps its computed value.
    // The test is in radians and therefore has to precede the conversion to degrees.
    if (std::fabs(theta) < tol ||
        std::fabs(static_cast<double>(theta) - Pi) < static_cast<double>(tol))
      phi = T(0);
    else
      phi = std::atan2(v[1], v[0]);
  } else {
    // The zero vector has no direction; setting both angles also avoids the division by r.
    theta = T(0);
    phi = T(0);
  }
  if (In_Degrees(code)) {
    theta = Convert(theta, To_Deg);
    phi = Convert(phi, To_Deg);
  }
}

template <typename T>
std::array<T, 3> From_Spherical(T r, T theta, T phi, std::string_view code) {
  if (In_Degrees(code)) {
    theta = Convert(theta, To_Rad);
    phi = Convert(phi, To_Rad);
  }
  // theta is measured from the +z axis: r = 2, theta = 90 degrees and phi = 0 give about (2, 0,
  // 0).
  return {(std::cos(phi) * r) * std::sin(theta), (std::sin(phi) * r) * std::sin(theta),
          r * std::cos(theta)};
}

}  // namespace

// Right-handed turn taking +y towards +z: with c = 0 and s = 1, (0, 1, 0) becomes (0, 0, 1).
Vec3 Rotate_About_X(const Vec3& v, float angle) {
  const float c = TNVL_Math_General::Cos_Deg(angle), s = TNVL_Math_General::Sin_Deg(angle);
  return {v[0], c * v[1] - s * v[2], s * v[1] + c * v[2]};
}

// The minus sign sits on the other s term than in the x and z rotations, which keeps the turn
// right-handed: with c = 0 and s = 1, (0, 0, 1) becomes (1, 0, 0).
Vec3 Rotate_About_Y(const Vec3& v, float angle) {
  const float c = TNVL_Math_General::Cos_Deg(angle), s = TNVL_Math_General::Sin_Deg(angle);
  return {c * v[0] + s * v[2], v[1], -s * v[0] + c * v[2]};
}

// Takes +x towards +y: with c = 0 and s = 1, (1, 0, 0) becomes (0, 1, 0).
Vec3 Rotate_About_Z(const Vec3& v, float angle) {
  const float c = TNVL_Math_General::Cos_Deg(angle), s = TNVL_Math_General::Sin_Deg(angle);
  return {c * v[0] - s * v[1], s * v[0] + c * v[1], v[2]};
}

void Compute_Cylindrical_Coordinates(const Vec3& v, float& rho, float& phi, float& z,
                                     std::string_view code) {
  Cylindrical(v, rho, phi, z, code);
}
void Compute_Cylindrical_Coordinates(const Vec3d& v, double& rho, double& phi, double& z,
                                     std::string_view code) {
  Cylindrical(v, rho, phi, z, code);
}
Vec3 Compute_Cartesian_From_Cylindrical(float rho, float phi, float z, std::string_view code) {
  return From_Cylindrical(rho, phi, z, code);
}
Vec3d Compute_Cartesian_From_Cylindrical(double rho, double phi, double z, std::string_view code) {
  return From_Cylindrical(rho, phi, z, code);
}
void Compute_Spherical_Coordinates(const Vec3& v, float& r, float& theta, float& phi,
                                   std::string_view code) {
  Spherical(v, r, theta, phi, code);
}
void Compute_Spherical_Coordinates(const Vec3d& v, double& r, double& theta, double& phi,
                                   std::string_view code) {
  Spherical(v, r, theta, phi, code);
}
Vec3 Compute_Cartesian_From_Spherical(float r, float theta, float phi, std::string_view code) {
  return From_Spherical(r, theta, phi, code);
}
Vec3d Compute_Cartesian_From_Spherical(double r, double theta, double phi, std::string_view code) {
  return From_Spherical(r, theta, phi, code);
}

}  // namespace TNVL_Math_3D
