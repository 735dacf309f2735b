// Circumcentre and centroid of a set of vertices.
#include "math/circumcentre.h"

#include <cmath>

#include "math/math_3d.h"
#include "math/math_general.h"

namespace TNVL_Math_3D {
namespace {

// Three vertices and larger sets take separate routes that meet in the same 3 x 3 solver. For
// three, the centre is where the plane of the points meets the two planes that bisect the edges
// from the first point; for more, it is the least-squares solution built from running sums. Both
// outputs are zeroed first and written only after the solve succeeds, so an early return leaves
// zeros with the error set.
constexpr float Centre_Tolerance = 1.0e-4f;

float Length(const Vec3& v) { return TNVL_Math_General::Euclidean_Norm(3, v); }

// Solves G c = b by Cramer's rule; false when |det G| <= 1.0e-4.
bool Cramer(const Mat3& g, const Vec3& b, Vec3& c) {
  const float det = Compute_Determinant_3x3(g);
  // Written as a negated comparison so that a NaN determinant is refused too; c is then left
  // unwritten.
  if (!(std::fabs(det) > Centre_Tolerance)) return false;
  for (int k = 0; k < 3; ++k) {
    // A fresh copy on each pass, so that only column k differs from G when its determinant is
    // taken.
    Mat3 gk = g;
    for (int i = 0; i < 3; ++i) gk[i][k] = b[static_cast<std::size_t>(i)];
    c[static_cast<std::size_t>(k)] = Compute_Determinant_3x3(gk) / det;
  }
  return true;
}

}  // namespace

void Get_Circumcentre(int n, const TNVL_Math::Matrix<float>& vertices, Vec3& centre,
                      Vec3& centroid) {
  Reset_Math_3D_Error();
  centre = {0.0f, 0.0f, 0.0f};
  centroid = {0.0f, 0.0f, 0.0f};
  if (n < 3) {
    Set_Math_3D_Error("Centroid calculation needs 3 vertives as minimum");
    return;
  }
  // The vertex lambda reads rows 0 to 2 and columns 0 to n - 1, so this test must come before its
  // first use.
  if (vertices.rows() < 3 || vertices.cols() < n) {
    Set_Math_3D_Error("The array of vertices holds fewer than the number of vertives");
    return;
  }
  auto vertex = [&](int j) { return Vec3{vertices(0, j), vertices(1, j), vertices(2, j)}; };
  const char* singular = "Determinant is singular to calculate Centroid point";
  if (n == 3) {
    const Vec3 p1 = vertex(0), p2 = vertex(1), p3 = vertex(2);
    const float x1 = p1[0], y1 = p1[1], z1 = p1[2];
    const float x2 = p2[0], y2 = p2[1], z2 = p2[2];
    const float x3 = p3[0], y3 = p3[1], z3 = p3[2];
    // Cross product (p2 - p1) x (p3 - p1): its length is twice the area of the triangle, so
    // collinear or coincident points give zero.
    Vec3 normal = {(y2 - y1) * (z3 - z1) - (z2 - z1) * (y3 - y1),
                   (z2 - z1) * (x3 - x1) - (z3 - z1) * (x2 - x1),
                   (y3 - y1) * (x2 - x1) - (y2 - y1) * (x3 - x1)};
    const float ln = Length(normal);
    if (!(ln > Centre_Tolerance)) {
      Set_Math_3D_Error("Imposible to define a Plane with the three given points ");
      return;
    }
    for (auto& x : normal) x = x / ln;
    const float h = Dot(normal, p2);
    Vec3 e12 = {x2 - x1, y2 - y1, z2 - z1};
    const float l12 = Length(e12);
    // Still needed after the area test: edges of 5.0e-5 and 10 at a right angle give a normal of
    // length 5.0e-4, which passes, while the short edge does not.
    if (!(l12 > Centre_Tolerance)) {
      Set_Math_3D_Error("Check your points! Seems that two of them are equal");
      return;
    }
    for (auto& x : e12) x = x / l12;
    Vec3 e13 = {x3 - x1, y3 - y1, z3 - z1};
    const float l13 = Length(e13);
    if (!(l13 > Centre_Tolerance)) {
      Set_Math_3D_Error("Check your points! Seems that two of them are equal");
      return;
    }
    for (auto& x : e13) x = x / l13;
    Vec3 m12, m13;
    for (int k = 0; k < 3; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      m12[kk] = p1[kk] + 0.5f * (p2[kk] - p1[kk]);
      m13[kk] = p1[kk] + 0.5f * (p3[kk] - p1[kk]);
    }
    // The rows are unit vectors, so the determinant is the sine of the angle at p1. For (0,0,0),
    // (2,0,0), (0,2,0) the rows give z = 0, x = 1, y = 1, the centre (1,1,0).
    const Mat3 g = {{{normal[0], normal[1], normal[2]}, {e12[0], e12[1], e12[2]},
                     {e13[0], e13[1], e13[2]}}};
    const Vec3 b = {h, Dot(e12, m12), Dot(e13, m13)};
    Vec3 c;
    if (!Cramer(g, b, c)) {
      Set_Math_3D_Error(singular);
      return;
    }
    centre = c;
    for (int k = 0; k < 3; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      centroid[kk] = ((p1[kk] + p2[kk]) + p3[kk]) / 3.0f;
    }
    return;
  }
  // Least-squares sphere: the normal equations of |p - c|^2 = R^2, linear in
  // c and R^2 - |c|^2, reduce to M c = r with M the scatter matrix.
  float sx = 0.0f, sy = 0.0f, sz = 0.0f, sxx = 0.0f, syy = 0.0f, szz = 0.0f;
  float sxy = 0.0f, sxz = 0.0f, syz = 0.0f, sxq = 0.0f, syq = 0.0f, szq = 0.0f, sq = 0.0f;
  for (int j = 0; j < n; ++j) {
    const Vec3 p = vertex(j);
    const float x = p[0], y = p[1], z = p[2];
    const float q = (x * x + y * y) + z * z;
    sx = sx + x;
    sy = sy + y;
    sz = sz + z;
    sxx = sxx + x * x;
    syy = syy + y * y;
    szz = szz + z * z;
    sxy = sxy + x * y;
    sxz = sxz + x * z;
    syz = syz + y * z;
    sxq = sxq + x * q;
    syq = syq + y * q;
    szq = szq + z * q;
    sq = sq + q;
  }
  const float fn = static_cast<float>(n);
  const float mxx = sxx - sx * sx / fn, myy = syy - sy * sy / fn, mzz = szz - sz * sz / fn;
  const float mxy = sxy - sx * sy / fn, mxz = sxz - sx * sz / fn, myz = syz - sy * sz / fn;
  // The half comes from the term 2 c.p in the expansion of |p - c|^2.
  const Vec3 r = {0.5f * (sxq - sx * sq / fn), 0.5f * (syq - sy * sq / fn),
                  0.5f * (szq - sz * sq / fn)};
  // The determinant grows with the sixth power of length: six vertices at +-1 on the axes give 2
  // on the diagonal and 8 in all, but at +-0.1 only 8.0e-6, which is refused.
  const Mat3 m = {{{mxx, mxy, mxz}, {mxy, myy, myz}, {mxz, myz, mzz}}};
  Vec3 c;
  if (!Cramer(m, r, c)) {
    Set_Math_3D_Error(singular);
    return;
  }
  centre = c;
  centroid = {sx / fn, sy / fn, sz / fn};
}

}  // namespace TNVL_Math_3D
