// Basis vectors of a lattice plane (direct space) or of a zone (reciprocal
// space).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cell_test_support.h"
#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;
using cell_test_support::Make;

namespace {

float Norm2(const Vec3i& w, const Mat3& g) {
  float s = 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += w[i] * g[i][j] * w[j];
  return s;
}

const Vec3i Placeholder_1{71, 121, 113}, Placeholder_2{117, 91, -111};

}  // namespace

TEST(LatticePlane, CubicPlaneAndZone) {
  const Cell_Type cubic = Make({5, 5, 5}, {90, 90, 90});
  Plane_Basis_Type b;
  bool ok = false;
  Find_Plane_Basis(6.0f, {0, 0, 1}, cubic, b, ok, true);
  EXPECT_TRUE(ok);
  EXPECT_EQ(b.Basis_1, (Vec3i{1, 0, 0}));
  EXPECT_EQ(b.Basis_2, (Vec3i{0, 1, 0}));
  EXPECT_EQ(b.Basis_Tag, 0);
  // A negative row is handled as its opposite and kept as given.
  Find_Plane_Basis(6.0f, {0, 0, -1}, cubic, b, ok, true);
  EXPECT_TRUE(ok);
  EXPECT_EQ(b.Basis_Row, (Vec3i{0, 0, -1}));
  EXPECT_EQ(b.Basis_1, (Vec3i{1, 0, 0}));
  EXPECT_EQ(b.Basis_2, (Vec3i{0, 1, 0}));
  // The zone [001] in reciprocal space with d-spacings of at least 1.
  Find_Plane_Basis(1.0f, {0, 0, 1}, cubic, b, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(b.Basis_1, (Vec3i{1, 0, 0}));
  EXPECT_EQ(b.Basis_2, (Vec3i{0, 1, 0}));
}

// Over several cells and rows: the two vectors obey the zone law, are not
// colinear, are within the length bound, the first not longer than the
// second, and follow the sign rule.
TEST(LatticePlane, ResultsObeyTheZoneLawAndTheBounds) {
  const Cell_Type cells[] = {Make({5, 5, 5}, {90, 90, 90}), Make({3, 3, 5}, {90, 90, 120}),
                             Make({4.1f, 5.2f, 6.3f}, {75, 98, 112})};
  const Vec3i rows[] = {{1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 2, 3}, {0, 1, -1}, {2, -1, 0}};
  for (const Cell_Type& cell : cells)
    for (const Vec3i& row : rows)
      for (bool direct : {true, false}) {
        const float l = direct ? 12.0f : 0.5f;
        Plane_Basis_Type b;
        bool ok = false;
        Find_Plane_Basis(l, row, cell, b, ok, direct);
        ASSERT_TRUE(ok) << row[0] << row[1] << row[2] << direct;
        const Mat3& g = direct ? cell.GD : cell.GR;
        const float bound = direct ? l * l : 1.0f / (l * l);
        for (const Vec3i& w : {b.Basis_1, b.Basis_2}) {
          EXPECT_EQ(w[0] * row[0] + w[1] * row[1] + w[2] * row[2], 0);
          EXPECT_LE(Norm2(w, g), bound);
          int neg = 0, zero = 0;
          for (int x : w) {
            neg += x < 0;
            zero += x == 0;
          }
          EXPECT_TRUE(neg < 2 && !(neg == 1 && zero == 2));
        }
        EXPECT_LE(Norm2(b.Basis_1, g), Norm2(b.Basis_2, g) * (1 + 1e-6f));
        const Vec3i c{b.Basis_1[1] * b.Basis_2[2] - b.Basis_1[2] * b.Basis_2[1],
                      b.Basis_1[2] * b.Basis_2[0] - b.Basis_1[0] * b.Basis_2[2],
                      b.Basis_1[0] * b.Basis_2[1] - b.Basis_1[1] * b.Basis_2[0]};
        EXPECT_NE(c, (Vec3i{0, 0, 0}));
      }
}

// No vector found, a zero row or a length that is not positive: ok is false
// and the placeholders stay.
TEST(LatticePlane, FailuresKeepThePlaceholders) {
  const Cell_Type cubic = Make({5, 5, 5}, {90, 90, 90});
  struct Case {
    const char* name;
    float l;
    Vec3i row;
    bool direct;
  };
  const Case cases[] = {
      {"zero row", 6.0f, {0, 0, 0}, true},
      {"zero length", 0.0f, {0, 0, 1}, true},
      {"negative length", -3.0f, {0, 0, 1}, false},
      {"NaN length", std::numeric_limits<float>::quiet_NaN(), {0, 0, 1}, true},
      {"too short for any vector", 4.0f, {0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    Plane_Basis_Type b;
    b.Basis_Tag = 9;
    bool ok = true;
    Find_Plane_Basis(c.l, c.row, cubic, b, ok, c.direct);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(b.Basis_Tag, 0);
    EXPECT_EQ(b.Basis_Row, c.row);
    EXPECT_EQ(b.Basis_1, Placeholder_1) << c.name;
    EXPECT_EQ(b.Basis_2, Placeholder_2) << c.name;
  }
}

// Extreme lengths and rows do not overflow the search bounds.
TEST(LatticePlane, ExtremeValuesStayBounded) {
  const Cell_Type cubic = Make({5, 5, 5}, {90, 90, 90});
  Plane_Basis_Type b;
  bool ok = false;
  Find_Plane_Basis(1.0e-30f, {0, 0, 1}, cubic, b, ok);  // a/L beyond any integer
  EXPECT_TRUE(ok);
  EXPECT_EQ(b.Basis_1, (Vec3i{1, 0, 0}));
  Find_Plane_Basis(1.0e30f, {0, 0, 1}, cubic, b, ok, true);
  EXPECT_TRUE(ok);
  EXPECT_EQ(b.Basis_1, (Vec3i{1, 0, 0}));
}
