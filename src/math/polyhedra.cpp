// Baricenter of a point set and volume of a convex polyhedron.
#include <algorithm>
#include <cmath>
#include <vector>

#include "math/math_3d.h"

namespace TNVL_Math_3D {

namespace {

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Area of a convex plane polygon whose vertices p[idx] lie (in any order)
// in a plane with normal n: the vertices are ordered by their angle about
// the centroid and the fan of triangles from the centroid is summed.
float Polygon_Area(const std::vector<Vec3>& p, const std::vector<int>& idx, const Vec3& n) {
  const double nl = std::sqrt(static_cast<double>(Dot(n, n)));
  const double un[3] = {n[0] / nl, n[1] / nl, n[2] / nl};
  double g[3] = {0.0, 0.0, 0.0};
  for (const int m : idx)
    for (int c = 0; c < 3; ++c) g[c] += p[m][c];
  for (double& c : g) c /= static_cast<double>(idx.size());
  // in-plane axes e1 (towards the first vertex) and e2 = n x e1
  double e1[3] = {p[idx[0]][0] - g[0], p[idx[0]][1] - g[1], p[idx[0]][2] - g[2]};
  const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (double& c : e1) c /= l1;
  const double e2[3] = {un[1] * e1[2] - un[2] * e1[1], un[2] * e1[0] - un[0] * e1[2],
                        un[0] * e1[1] - un[1] * e1[0]};
  struct Planar {
    double angle, u, v;
  };
  std::vector<Planar> pts;
  for (const int m : idx) {
    const double d[3] = {p[m][0] - g[0], p[m][1] - g[1], p[m][2] - g[2]};
    const double u = d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2];
    const double v = d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2];
    pts.push_back({std::atan2(v, u), u, v});
  }
  std::sort(pts.begin(), pts.end(), [](const Planar& a, const Planar& b) { return a.angle < b.angle; });
  double area = 0.0;
  for (std::size_t a = 0; a < pts.size(); ++a) {
    const Planar& s = pts[a];
    const Planar& t = pts[(a + 1) % pts.size()];
    area += s.u * t.v - s.v * t.u;
  }
  return static_cast<float>(0.5 * std::fabs(area));
}

}  // namespace

Vec3 Compute_Baricenter(int n, std::span<const Vec3> x, std::span<const Vec3> s, Vec3* spread) {
  Reset_Math_3D_Error();
  Vec3 bar{0.0f, 0.0f, 0.0f};
  if (spread) *spread = {0.0f, 0.0f, 0.0f};
  if (n <= 0) {
    Set_Math_3D_Error("Number of Points for Baricenter calculations was zero or negative!");
    return bar;
  }
  const std::size_t un = static_cast<std::size_t>(n);
  if (un > x.size() || (!s.empty() && un > s.size())) {
    Set_Math_3D_Error("Number of Points for Baricenter calculations exceeds the points given!");
    return bar;
  }
  const float fn = static_cast<float>(n);
  for (int k = 0; k < 3; ++k) {
    float sum = 0.0f;
    for (std::size_t j = 0; j < un; ++j) sum += x[j][k];
    bar[k] = sum / fn;
  }
  if (!s.empty()) {
    Vec3 sp;
    for (int k = 0; k < 3; ++k) {
      float sum = 0.0f;
      for (std::size_t j = 0; j < un; ++j) sum += std::fabs(s[j][k]);
      sp[k] = sum / fn;
    }
    if (spread) *spread = sp;
  }
  return bar;
}

// Every vertex triangle whose plane has no vertex beyond it (seen from the
// centre) lies on a face and adds the pyramid centre-triangle. A triangle
// face adds its pyramid once; the four vertex triangles of a quadrilateral
// face cover it twice, hence the divisor 6. A face of five or more vertices
// is taken once, with the area of its polygon.
float Compute_Polyhedron_Volume(int n, std::span<const Vec3> vertices, const Vec3& centre) {
  Reset_Math_3D_Error();
  if (n < 4) {
    Set_Math_3D_Error("The number of vertices for polyhedron volume is less than 4");
    return 0.0f;
  }
  if (static_cast<std::size_t>(n) > vertices.size()) {
    Set_Math_3D_Error("The number of vertices for polyhedron volume exceeds the vertices given");
    return 0.0f;
  }
  std::vector<Vec3> p(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) p[j] = Minus(vertices[j], centre);

  std::vector<std::vector<int>> big_faces;  // faces of 5+ vertices already counted
  float volume = 0.0f;
  std::vector<int> in_plane;
  for (int i = 0; i < n - 2; ++i) {
    for (int j = i + 1; j < n - 1; ++j) {
      for (int k = j + 1; k < n; ++k) {
        const Vec3& a = p[i];
        const Vec3 e1 = Minus(p[j], a), e2 = Minus(p[k], a);
        const Vec3 nrm{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
        const float area = 0.5f * std::sqrt((nrm[0] * nrm[0] + nrm[1] * nrm[1]) + nrm[2] * nrm[2]);
        if (area == 0.0f) continue;
        const float height = Dot(a, nrm) * 0.5f / area;
        const float l = std::fabs(height);
        if (l < 1.0e-5f) continue;
        bool face = true;
        in_plane.clear();
        for (int m = 0; m < n && face; ++m) {
          if (m == i || m == j || m == k) continue;
          const float d = Dot(Minus(a, p[m]), nrm) * 0.5f / area * height;
          if (d < -0.001f) face = false;
          else if (std::fabs(d) < 0.001f) in_plane.push_back(m);
        }
        if (!face) continue;
        if (in_plane.size() <= 1) {
          volume += area * l / (in_plane.empty() ? 3.0f : 6.0f);
          continue;
        }
        std::vector<int> members = in_plane;
        members.insert(members.end(), {i, j, k});
        std::sort(members.begin(), members.end());
        if (std::find(big_faces.begin(), big_faces.end(), members) != big_faces.end()) continue;
        big_faces.push_back(members);
        volume += Polygon_Area(p, members, nrm) * l / 3.0f;
      }
    }
  }
  return volume;
}

}  // namespace TNVL_Math_3D
