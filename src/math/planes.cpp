// Planes through points.
#include "math/planes.h"

#include <cmath>
#include <vector>

#include "math/math_3d.h"

namespace TNVL_Math_3D {
namespace {

// Computes planes from points, either directly by a cross product of three points or as a weighted
// fit with estimated deviations. Evaluate takes the three-point formula, or for more points an
// eigenvector start from Starting_Normal that Refine_Normal then improves with weights.
// Get_Plane_From_Points runs Evaluate first on the given points and then on slightly shifted
// copies, whose scatter gives the deviations. The helpers hold a plane as normal . x = d, so d
// changes sign when it is returned as D. They report failure by returning false, which
// Get_Plane_From_Points turns into the module's error state.
constexpr const char* Plane_Failure = "Error in Get_Plane_From_Points Procedure!";
constexpr int Newton_Step_Limit = 100;
constexpr int Refinement_Passes = 201;

// Divides v by its length; false for a zero (or not finite) length.
bool Normalise(Vec3& v) {
  const float length = std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  // The negated comparison also catches a NaN length; v is left as it was on failure.
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  for (auto& x : v) x = x / length;
  return true;
}

// One draw of the sign generator: (s1, s2, s3) -> (s2, s3, r).
float Draw(std::array<float, 3>& state) {
  // The sum is reduced modulo 1e8 by at most two subtractions, enough for three terms below 1e8.
  // With the initial seeds it is about 108.36 million, 1357 is added because the middle seed is
  // below 5e7, and one subtraction leaves about 8.36 million.
  float t = (state[0] + state[1]) + state[2];
  if (state[1] < 5.0e7f) t = t + 1357.0f;
  if (t >= 1.0e8f) t = t - 1.0e8f;
  if (t >= 1.0e8f) t = t - 1.0e8f;
  state = {state[1], state[2], t};
  return t;
}

// Plane through exactly three points; false when they are collinear.
bool Three_Point_Plane(const std::vector<Vec3>& p, Vec3& normal, float& d) {
  const float x1 = p[0][0], y1 = p[0][1], z1 = p[0][2];
  const float x2 = p[1][0], y2 = p[1][1], z2 = p[1][2];
  const float x3 = p[2][0], y3 = p[2][1], z3 = p[2][2];
  // The components are (p2 - p1) x (p3 - p1) multiplied out, and d is the normal times p1. For
  // (1,0,0), (0,1,0), (0,0,1) all three are 1, the length is sqrt(3), and d = 1 / sqrt(3).
  const float a = y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2);
  const float b = z1 * (x2 - x3) + z2 * (x3 - x1) + z3 * (x1 - x2);
  const float c = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
  const float length = std::sqrt(a * a + b * b + c * c);
  if (!(length > 0.0f)) return false;
  normal = {a / length, b / length, c / length};
  d = (x1 * (y2 * z3 - y3 * z2) + x2 * (y3 * z1 - y1 * z3) + x3 * (y1 * z2 - y2 * z1)) / length;
  return true;
}

// Starting normal of more than three points: the eigenvector of the smallest
// eigenvalue of the scatter matrix about the centroid g.
bool Starting_Normal(const std::vector<Vec3>& p, Vec3& g, Vec3& normal) {
  const int n = static_cast<int>(p.size());
  const float fn = static_cast<float>(n);
  float sx = 0.0f, sy = 0.0f, sz = 0.0f;
  for (const auto& q : p) {
    sx = sx + q[0];
    sy = sy + q[1];
    sz = sz + q[2];
  }
  g = {sx / fn, sy / fn, sz / fn};
  float sxx = 0.0f, sxy = 0.0f, sxz = 0.0f, syy = 0.0f, syz = 0.0f, szz = 0.0f;
  for (const auto& q : p) {
    const float dx = q[0] - g[0], dy = q[1] - g[1], dz = q[2] - g[2];
    sxx = sxx + dx * dx;
    sxy = sxy + dx * dy;
    sxz = sxz + dx * dz;
    syy = syy + dy * dy;
    syz = syz + dy * dz;
    szz = szz + dz * dz;
  }
  const float e = 1.1754944e-38f;
  auto small = [e](float a, float b, float c) {
    return std::fabs(a) <= e && std::fabs(b) <= e && std::fabs(c) <= e;
  };
  // A scatter row of zeros means the points do not spread along that axis, so the axis itself is
  // the normal and no eigenvalue is needed.
  if (small(sxx, sxy, sxz)) {
    normal = {1.0f, 0.0f, 0.0f};
    return true;
  }
  if (small(sxy, syy, syz)) {
    normal = {0.0f, 1.0f, 0.0f};
    return true;
  }
  if (small(sxz, syz, szz)) {
    normal = {0.0f, 0.0f, 1.0f};
    return true;
  }
  const float tol = Math_3D_Tolerance;
  const float trace = sxx + syy + szz;
  const float m2 = sxx * syy + sxx * szz + syy * szz - sxy * sxy - sxz * sxz - syz * syz;
  const Mat3 scatter = {{{sxx, sxy, sxz}, {sxy, syy, syz}, {sxz, syz, szz}}};
  const float det = Compute_Determinant_3x3(scatter);
  float lambda = 0.0f;
  // A determinant near zero means the smallest eigenvalue is taken as 0, that is, the points are
  // treated as exactly coplanar.
  if (!(std::fabs(det) < tol)) {
    const float q = m2 * m2 - 4.0f * trace * det;
    if (q < 0.0f) return false;
    // This is the smaller root of trace * l^2 - m2 * l + det, the characteristic polynomial
    // without its cubic term, which matters little for a small eigenvalue. It starts the Newton
    // steps below.
    lambda = (m2 - std::sqrt(q)) / (2.0f * trace);
    if (std::fabs(lambda) >= tol) {
      // Newton steps on the characteristic polynomial, ending after the first
      // step taken where |p| <= tol.
      bool converged = false;
      for (int step = 0; step < Newton_Step_Limit && !converged; ++step) {
        const float l2 = lambda * lambda;
        const float pv = ((-(l2 * lambda) + trace * l2) - m2 * lambda) + det;
        const float dp = (-3.0f * l2 + 2.0f * trace * lambda) - m2;
        lambda = lambda - pv / dp;
        converged = std::fabs(pv) <= tol;
      }
      if (!converged) return false;
    }
  }
  // An eigenvector is orthogonal to the rows of scatter - lambda * I, so it is found as the cross
  // product of the first two rows, here with its sign reversed.
  normal = {sxz * (syy - lambda) - sxy * syz, syz * (sxx - lambda) - sxy * sxz,
            sxy * sxy - (sxx - lambda) * (syy - lambda)};
  return Normalise(normal);
}

// Weighted refinement from the starting normal; gives the final normal n and
// the constant d (n . centroid).
bool Refine_Normal(const std::vector<Vec3>& p, const std::vector<Vec3>& s, const Vec3& g,
                   Vec3& normal, float& d) {
  const int n = static_cast<int>(p.size());
  const float fn = static_cast<float>(n);
  const float tol = Math_3D_Tolerance;
  std::vector<float> w(static_cast<std::size_t>(n));
  Vec3 next = normal;
  Vec3 gw{};
  // The weights depend on the normal and the normal on the weights, so both are recomputed in each
  // pass. When the passes run out without convergence, the last normal is still accepted.
  for (int pass = 0; pass < Refinement_Passes; ++pass) {
    bool zero_variance = false;
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
      const Vec3& si = s[static_cast<std::size_t>(i)];
      const float ax = normal[0] * si[0], ay = normal[1] * si[1], az = normal[2] * si[2];
      const float variance = (ax * ax + ay * ay) + az * az;
      if (variance == 0.0f) zero_variance = true;
      w[static_cast<std::size_t>(i)] = 1.0f / variance;
    }
    // A single infinite weight would make the mean infinite and turn the weights into zeros and
    // NaN, so one zero variance switches the whole pass to unit weights.
    if (zero_variance) {
      for (auto& x : w) x = 1.0f;
    }
    for (const float x : w) total = total + x;
    const float mean = total / fn;
    // Scaling to a mean of 1 keeps the ratios: deviations of 0.01 and 0.02 along the normal give
    // raw weights 10000 and 2500, still 4 to 1 afterwards.
    for (auto& x : w) x = x / mean;
    float sw = 0.0f, swx = 0.0f, swy = 0.0f, swz = 0.0f;
    float swxx = 0.0f, swxy = 0.0f, swxz = 0.0f, swyy = 0.0f, swyz = 0.0f, swzz = 0.0f;
    for (int i = 0; i < n; ++i) {
      const float wi = w[static_cast<std::size_t>(i)];
      const Vec3& q = p[static_cast<std::size_t>(i)];
      sw = sw + wi;
      swx = swx + wi * q[0];
      swy = swy + wi * q[1];
      swz = swz + wi * q[2];
      swxx = swxx + wi * q[0] * q[0];
      swxy = swxy + wi * q[0] * q[1];
      swxz = swxz + wi * q[0] * q[2];
      swyy = swyy + wi * q[1] * q[1];
      swyz = swyz + wi * q[1] * q[2];
      swzz = swzz + wi * q[2] * q[2];
    }
    const float cxx = swxx - swx * swx / sw, cxy = swxy - swx * swy / sw,
                cxz = swxz - swx * swz / sw, cyy = swyy - swy * swy / sw,
                cyz = swyz - swy * swz / sw, czz = swzz - swz * swz / sw;
    const Mat3 c = {{{cxx, cxy, cxz}, {cxy, cyy, cyz}, {cxz, cyz, czz}}};
    const float det = Compute_Determinant_3x3(c);
    // This test must come before the inverse, which divides by det. The constant then uses the
    // unweighted centroid g, since gw may not have been set yet.
    if (std::fabs(det) <= 0.1f * tol) {
      // Coplanar weighted points: the normal stays.
      d = Dot(normal, g);
      return true;
    }
    const float i11 = (cyy * czz - cyz * cyz) / det, i12 = (cxz * cyz - cxy * czz) / det,
                i13 = (cxy * cyz - cxz * cyy) / det, i22 = (cxx * czz - cxz * cxz) / det,
                i23 = (cxy * cxz - cxx * cyz) / det, i33 = (cxx * cyy - cxy * cxy) / det;
    // Multiplying by the inverse of the scatter is one step of inverse iteration: it stretches the
    // component along the smallest eigenvalue most, which turns the vector towards the direction
    // of least spread.
    next = {i11 * normal[0] + i12 * normal[1] + i13 * normal[2],
            i12 * normal[0] + i22 * normal[1] + i23 * normal[2],
            i13 * normal[0] + i23 * normal[1] + i33 * normal[2]};
    if (!Normalise(next)) return false;
    gw = {swx / sw, swy / sw, swz / sw};
    bool converged = true;
    // Magnitudes are compared because a normal and its opposite describe the same plane.
    for (int k = 0; k < 3; ++k)
      if (!(std::fabs(std::fabs(next[static_cast<std::size_t>(k)]) -
                      std::fabs(normal[static_cast<std::size_t>(k)])) < tol))
        converged = false;
    normal = next;
    if (converged) break;
  }
  d = Dot(normal, gw);
  return true;
}

bool Evaluate(const std::vector<Vec3>& p, const std::vector<Vec3>& s, Vec3& normal, float& d) {
  // Three points fix the plane exactly, so their deviations play no part in this branch.
  if (p.size() == 3) return Three_Point_Plane(p, normal, d);
  Vec3 g;
  if (!Starting_Normal(p, g, normal)) return false;
  return Refine_Normal(p, s, g, normal, d);
}

}  // namespace

void Get_Plane_From_Three_Points(const Vec3& p1, const Vec3& p2, const Vec3& p3, float& a,
                                 float& b, float& c, float& d) {
  const float x1 = p1[0], y1 = p1[1], z1 = p1[2];
  const float x2 = p2[0], y2 = p2[1], z2 = p2[2];
  const float x3 = p3[0], y3 = p3[1], z3 = p3[2];
  const float na = (y2 - y1) * (z3 - z1) - (z2 - z1) * (y3 - y1);
  const float nb = (z2 - z1) * (x3 - x1) - (z3 - z1) * (x2 - x1);
  const float nc = (y3 - y1) * (x2 - x1) - (y2 - y1) * (x3 - x1);
  const float length = std::sqrt(na * na + nb * nb + nc * nc);
  if (!(length > 0.0f)) {
    a = b = c = d = 0.0f;
    return;
  }
  a = na / length;
  b = nb / length;
  c = nc / length;
  // D makes a x + b y + c z + D zero at p2, the opposite sign to the d of the helpers above.
  d = -(a * x2 + b * y2 + c * z2);
}

void Get_Plane_From_Points(int n, const TNVL_Math::Matrix<float>& points,
                           const TNVL_Math::Matrix<float>& sigmas, std::array<float, 4>& plane,
                           std::array<float, 4>* plane_sigma, std::string_view code,
                           const Mat3* matrix) {
  Reset_Math_3D_Error();
  // The outputs are zeroed before the checks, and plane is written again only at the end, so each
  // early return leaves zeros.
  plane = {0.0f, 0.0f, 0.0f, 0.0f};
  if (plane_sigma != nullptr) *plane_sigma = {0.0f, 0.0f, 0.0f, 0.0f};
  if (n < 3) {
    Set_Math_3D_Error("The number of Points is less than 3!");
    return;
  }
  const std::size_t first = code.find_first_not_of(' ');
  // The npos test must come first: an empty or blank code has no character to look at and means
  // Cartesian input.
  const bool fractional =
      first != std::string_view::npos && (code[first] == 'F' || code[first] == 'f');
  if (fractional && matrix == nullptr) {
    Set_Math_3D_Error(
        "You need pass the Metric array to convert Fractional to Orthogonal coordinates!");
    return;
  }
  if (points.rows() < n || points.cols() < 3 || sigmas.rows() < n || sigmas.cols() < 3) {
    Set_Math_3D_Error("The arrays of points or deviations hold fewer than the number of Points!");
    return;
  }
  std::vector<Vec3> p0(static_cast<std::size_t>(n)), s(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Vec3 f{points(i, 0), points(i, 1), points(i, 2)};
    Vec3 sf{sigmas(i, 0), sigmas(i, 1), sigmas(i, 2)};
    if (fractional) {
      const Mat3& m = *matrix;
      for (int k = 0; k < 3; ++k) {
        p0[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
            (m[k][0] * f[0] + m[k][1] * f[1]) + m[k][2] * f[2];
        // Deviations are carried over with the absolute values of the matrix elements, so
        // contributions from different axes add up and cannot cancel.
        s[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
            (std::fabs(m[k][0]) * sf[0] + std::fabs(m[k][1]) * sf[1]) + std::fabs(m[k][2]) * sf[2];
      }
    } else {
      p0[static_cast<std::size_t>(i)] = f;
      s[static_cast<std::size_t>(i)] = sf;
    }
  }

  Vec3 n0;
  float d0;
  if (!Evaluate(p0, s, n0, d0)) {
    Set_Math_3D_Error(Plane_Failure);
    return;
  }
  const float tol = Math_3D_Tolerance;
  std::array<float, 4> sums{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<float, 3> state = Plane_Random_Seeds;
  std::vector<Vec3> p(p0.size());
  for (int k = 1; k <= 200; ++k) {
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < 3; ++c) {
        // Draws of at least 5e7, the middle of the range, shift the coordinate up and the others
        // shift it down. Each coordinate takes one draw, so the loop order decides which sign it
        // gets.
        const float r = Draw(state);
        const float shift =
            0.001f * s[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
        const float base = p0[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
        p[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] =
            r >= 5.0e7f ? base + shift : base - shift;
      }
      // The state is stored after each point, so it stays advanced even when a later evaluation
      // fails. A repeated call with the same data can therefore return slightly different
      // deviations.
      Plane_Random_Seeds = state;
    }
    Vec3 nk;
    float dk;
    if (!Evaluate(p, s, nk, dk)) {
      Set_Math_3D_Error(Plane_Failure);
      return;
    }
    // The normal's sign is arbitrary: orient it like the first evaluation.
    if (Dot(nk, n0) < 0.0f) {
      for (auto& x : nk) x = -x;
      // The constant turns with the normal; flipping just one of them would describe another
      // plane.
      dk = -dk;
    }
    const std::array<float, 4> delta = {std::fabs(nk[0] - n0[0]), std::fabs(nk[1] - n0[1]),
                                        std::fabs(nk[2] - n0[2]), std::fabs(dk - d0)};
    for (int q = 0; q < 4; ++q)
      if (delta[static_cast<std::size_t>(q)] > 0.1f * tol)
        sums[static_cast<std::size_t>(q)] =
            sums[static_cast<std::size_t>(q)] +
            delta[static_cast<std::size_t>(q)] * delta[static_cast<std::size_t>(q)];
  }
  plane = {n0[0], n0[1], n0[2], -d0};
  if (plane_sigma != nullptr) {
    for (int q = 0; q < 4; ++q) {
      // The factor is 1000 / sqrt(200): it undoes the 0.001 scale of the shifts and takes the root
      // mean square over 200 runs. If each run differs by 0.0001, the sum is 2e-6 and the result
      // 0.1, which is 1000 times 0.0001.
      const float sq = sums[static_cast<std::size_t>(q)];
      (*plane_sigma)[static_cast<std::size_t>(q)] = sq > 1.0e-8f ? std::sqrt(sq) * 70.71068f : 0.0f;
    }
  }
}

}  // namespace TNVL_Math_3D
