// Circumcentre and centroid.
#include <gtest/gtest.h>

#include "math/math_3d.h"

using namespace TNVL_Math_3D;
using TNVL_Math::Matrix;

namespace {

// 3 x n vertices, one per column.
Matrix<float> Vertices(std::initializer_list<Vec3> p, int extra_columns = 0) {
  Matrix<float> m(3, static_cast<int>(p.size()) + extra_columns, 1000.0f);
  int j = 0;
  for (const Vec3& v : p) {
    for (int k = 0; k < 3; ++k) m(k, j) = v[k];
    ++j;
  }
  return m;
}

}  // namespace

TEST(Circumcentre, TriangleAndSphere) {
  Vec3 centre, centroid;
  // Column 4 holds garbage that must not be read.
  Get_Circumcentre(3, Vertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 1), centre, centroid);
  EXPECT_FALSE(Math_3D_Error_Flag);
  EXPECT_FLOAT_EQ(centre[0], 1.0f);
  EXPECT_FLOAT_EQ(centre[1], 1.0f);
  EXPECT_NEAR(centre[2], 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(centroid[0], 0.6666667f);
  EXPECT_FLOAT_EQ(centroid[1], 0.6666667f);
  EXPECT_EQ(centroid[2], 0.0f);

  Get_Circumcentre(4, Vertices({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 2), centre,
                   centroid);
  EXPECT_FALSE(Math_3D_Error_Flag);
  EXPECT_EQ(centre, (Vec3{0, 0, 0}));
  EXPECT_EQ(centroid, (Vec3{0, 0.25f, 0.25f}));

  // A triangle in a tilted plane: the centre is equidistant from all three.
  const Vec3 a{1, 2, 3}, b{4, 0, 5}, c{2, 5, 1};
  Get_Circumcentre(3, Vertices({a, b, c}), centre, centroid);
  ASSERT_FALSE(Math_3D_Error_Flag);
  auto dist = [&](const Vec3& p) {
    return std::hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]);
  };
  EXPECT_NEAR(dist(a), dist(b), 1e-4f);
  EXPECT_NEAR(dist(a), dist(c), 1e-4f);
}

TEST(Circumcentre, MessagesInTheirOrder) {
  struct Case {
    int n;
    Matrix<float> v;
    const char* message;
  };
  const Case cases[] = {
      {2, Vertices({{0, 0, 0}, {1, 0, 0}}), "Centroid calculation needs 3 vertives as minimum"},
      // Two coincident vertices: the plane test comes first.
      {3, Vertices({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}),
       "Imposible to define a Plane with the three given points"},
      // The normal (length 0.0005) passes, the first edge is too short.
      {3, Vertices({{0, 0, 0}, {0.00005f, 0, 0}, {0, 10, 0}}),
       "Check your points! Seems that two of them are equal"},
      // Four coplanar vertices: the scatter matrix is singular.
      {4, Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
       "Determinant is singular to calculate Centroid point"},
  };
  for (const Case& c : cases) {
    Vec3 centre{9, 9, 9}, centroid{9, 9, 9};
    Get_Circumcentre(c.n, c.v, centre, centroid);
    EXPECT_TRUE(Math_3D_Error_Flag);
    EXPECT_EQ(Math_3D_Error_Message, c.message);
    EXPECT_EQ(centre, (Vec3{0, 0, 0}));
    EXPECT_EQ(centroid, (Vec3{0, 0, 0}));
  }
  // More vertices asked for than the array holds.
  Vec3 centre, centroid;
  Get_Circumcentre(5, Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), centre, centroid);
  EXPECT_TRUE(Math_3D_Error_Flag);
}
