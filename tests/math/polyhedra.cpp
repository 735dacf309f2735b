// Baricenter and polyhedron volume.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/math_3d.h"

using namespace TNVL_Math_3D;

// Checks the barycentre and polyhedron volume routines against results worked out in closed form,
// then against counts they must refuse. A refused count is expected to give a zero result and
// raise the module-wide error flag, which accepted input is expected to leave clear. The volume
// cases pair a vertex list with a reference point, and some solids appear with two such points
// because the volume must not depend on that choice.
TEST(Polyhedra, Baricenter) {
  const std::vector<Vec3> x{{0, 0, 0}, {2, 4, -6}};
  const std::vector<Vec3> s{{0.1f, -0.2f, 0}, {-0.3f, 0.2f, 0.4f}};
  Vec3 spread{9, 9, 9};
  EXPECT_EQ(Compute_Baricenter(2, x, s, &spread), (Vec3{1, 2, -3}));
  // The spread is the mean of the absolute deviations: for x (0.1 + 0.3) / 2 = 0.2, where a signed
  // mean would give -0.1.
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(spread[k], 0.2f);
  EXPECT_FALSE(Math_3D_Error_Flag);
  EXPECT_EQ(Compute_Baricenter(1, x), (Vec3{0, 0, 0}));
  spread = {9, 9, 9};
  Compute_Baricenter(2, x, {}, &spread);  // no deviations: spread zero
  EXPECT_EQ(spread, (Vec3{0, 0, 0}));

  // Refilled with nines so that the zeros expected below must come from the failing call, not from
  // the one before.
  spread = {9, 9, 9};
  EXPECT_EQ(Compute_Baricenter(0, x, s, &spread), (Vec3{0, 0, 0}));
  EXPECT_EQ(spread, (Vec3{0, 0, 0}));
  EXPECT_TRUE(Math_3D_Error_Flag);
  EXPECT_EQ(Math_3D_Error_Message, "Number of Points for Baricenter calculations was zero or negative!");
  // more points asked for than given: an error, not a read past the array
  EXPECT_EQ(Compute_Baricenter(3, x), (Vec3{0, 0, 0}));
  EXPECT_TRUE(Math_3D_Error_Flag);
}

namespace {

// Returns 2 * sides vertices, the lower ring first, both rings on a circle of the given radius.
// The volume is then height * sides / 2 * radius^2 * sin(2 pi / sides): for the hexagonal prism
// below 2 * 3 * 0.866 = 5.196, which is 3 sqrt(3).
std::vector<Vec3> Prism(int sides, float radius, float height) {
  std::vector<Vec3> v;
  for (float z : {-height / 2, height / 2})
    for (int k = 0; k < sides; ++k) {
      const double a = 2.0 * 3.141592653589793 * k / sides;
      v.push_back({static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)), z});
    }
  return v;
}

}  // namespace

TEST(Polyhedra, VolumesOfRegularSolids) {
  std::vector<Vec3> cube;
  // The bits of i pick the signs: i = 5 gives (1, -1, 1).
  for (int i = 0; i < 8; ++i) cube.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
  struct Case {
    std::vector<Vec3> v;
    Vec3 centre;
    double volume;
    const char* what;
  };
  const std::vector<Case> cases = {
      {cube, {0, 0, 0}, 8.0, "cube of edge 2"},
      {cube, {0.3f, -0.2f, 0.5f}, 8.0, "cube, off-centre"},
      {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, {0, 0, 0}, 4.0 / 3.0, "octahedron"},
      // the centre at a vertex: the three faces through it are skipped
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 1.0 / 6.0, "tetrahedron"},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.1f, 0.1f, 0.1f}, 1.0 / 6.0, "tetrahedron, inside"},
      // faces of five and more vertices: a hexagonal prism of side 1 and
      // height 2 is 3 sqrt(3); pentagonal and octagonal prisms likewise
      {Prism(6, 1, 2), {0, 0, 0}, 3.0 * std::sqrt(3.0), "hexagonal prism"},
      {Prism(6, 1, 2), {0.2f, 0.1f, -0.3f}, 3.0 * std::sqrt(3.0), "hexagonal prism, off-centre"},
      {Prism(5, 1, 1), {0, 0, 0}, 2.5 * std::sin(2 * 3.141592653589793 / 5), "pentagonal prism"},
      {Prism(8, 2, 0.5f), {0, 0, 0}, 0.5 * 8 * 4 * std::sin(2 * 3.141592653589793 / 8) * 0.5, "octagonal prism"},
      {Prism(4, 1, 2), {0, 0, 0}, 4.0, "square prism"},
      {Prism(3, 1, 1), {0, 0, 0}, 0.75 * std::sqrt(3.0), "triangular prism"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Compute_Polyhedron_Volume(static_cast<int>(c.v.size()), c.v, c.centre), c.volume,
                2e-5 * c.volume)
        << c.what;
    EXPECT_FALSE(Math_3D_Error_Flag);
  }
}

TEST(Polyhedra, CollinearVerticesAddNothing) {
  // a square pyramid with an extra vertex halfway along a base edge
  const std::vector<Vec3> v{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}, {0, -1, 0}};
  // Base area 4 and height 1 give 4/3. Vertices 0, 1 and 5 lie on one line, so their cross product
  // is zero, and dividing by its length would turn the volume into NaN.
  const float vol = Compute_Polyhedron_Volume(6, v, {0, 0, 0.25f});
  EXPECT_NEAR(vol, 4.0f / 3.0f, 1e-5f);
  EXPECT_TRUE(std::isfinite(vol));
}

TEST(Polyhedra, TooFewVertices) {
  const std::vector<Vec3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(Compute_Polyhedron_Volume(3, v, {0, 0, 0}), 0.0f);
  EXPECT_TRUE(Math_3D_Error_Flag);
  EXPECT_EQ(Math_3D_Error_Message, "The number of vertices for polyhedron volume is less than 4");
  EXPECT_EQ(Compute_Polyhedron_Volume(5, v, {0, 0, 0}), 0.0f);  // more than given
  EXPECT_TRUE(Math_3D_Error_Flag);
}
