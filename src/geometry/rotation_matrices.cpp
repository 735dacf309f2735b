// Rotation matrices from angles: about one axis, the Euler product
// Rz Ry Rz, and the product Rx Ry Rz from three angles in degrees.
#include <cmath>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"

namespace TNVL_Geometry_Calc {

namespace {

// The order s, c matters: Get_Euler_Rotation_Matrix unpacks the pair by position, not by name.
struct Sine_Cosine {
  float s;
  float c;
};

// The angle is taken as radians unless degrees is set.
Sine_Cosine Sin_Cos(float angle, bool degrees) {
  const float a = degrees ? detail::Radians(angle) : angle;
  return {std::sin(a), std::cos(a)};
}

// The three matrices act on column vectors and turn counterclockwise for positive angles: About_Z
// with 90 degrees takes (1,0,0) to (0,1,0).
Mat3 About_X(Sine_Cosine t) { return {{{1.0f, 0.0f, 0.0f}, {0.0f, t.c, -t.s}, {0.0f, t.s, t.c}}}; }
Mat3 About_Y(Sine_Cosine t) { return {{{t.c, 0.0f, t.s}, {0.0f, 1.0f, 0.0f}, {-t.s, 0.0f, t.c}}}; }
Mat3 About_Z(Sine_Cosine t) { return {{{t.c, -t.s, 0.0f}, {t.s, t.c, 0.0f}, {0.0f, 0.0f, 1.0f}}}; }

}  // namespace

Mat3 Get_Rotation_Matrix_X(float angle, std::string_view code) {
  return About_X(Sin_Cos(angle, detail::Wants_Degrees(code)));
}

Mat3 Get_Rotation_Matrix_Y(float angle, std::string_view code) {
  return About_Y(Sin_Cos(angle, detail::Wants_Degrees(code)));
}

Mat3 Get_Rotation_Matrix_Z(float angle, std::string_view code) {
  return About_Z(Sin_Cos(angle, detail::Wants_Degrees(code)));
}

Mat3 Get_Euler_Rotation_Matrix(float alpha, float beta, float gamma, std::string_view code) {
  const bool degrees = detail::Wants_Degrees(code);
  const auto [sa, ca] = Sin_Cos(alpha, degrees);
  const auto [sb, cb] = Sin_Cos(beta, degrees);
  const auto [sg, cg] = Sin_Cos(gamma, degrees);
  Mat3 r{};
  // The product is written out element by element. The gamma turn acts first on a column vector,
  // then beta, then alpha. With beta 0 it reduces to one turn about z by alpha + gamma, so 30 and
  // 60 degrees give 90.
  r[0] = {ca * cb * cg - sa * sg, -ca * cb * sg - sa * cg, ca * sb};
  r[1] = {sa * cb * cg + ca * sg, ca * cg - sa * cb * sg, sa * sb};
  r[2] = {-sb * cg, sb * sg, cb};
  return r;
}

// Takes degrees without a code to choose. In x * (y * z) the z turn acts first on a column vector;
// another order gives another rotation.
void Get_Rotation_Matrix_XYZ(const Vec3& angles, Mat3& matrix) {
  const Mat3 x = About_X(Sin_Cos(angles[0], true));
  const Mat3 y = About_Y(Sin_Cos(angles[1], true));
  const Mat3 z = About_Z(Sin_Cos(angles[2], true));
  matrix = detail::Multiply(x, detail::Multiply(y, z));
}

}  // namespace TNVL_Geometry_Calc
