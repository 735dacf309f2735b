// Crystal family from the cell parameters, primitive cells of centred cells
// and the search for a transformation between two cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cell_test_support.h"
#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;
using cell_test_support::Make;

// The same shapes are given with the unique axis along different edges, so a classifier that only
// knows the standard setting fails here. Each call must also overwrite all three strings and leave
// the error flag at 0.
TEST(CrystalFamily, ClassifiesEveryOrientationAlike) {
  struct Case {
    Vec3 l, a;
    // Family and system are separate because the hexagonal family covers both the trigonal and the
    // hexagonal system, with the one letter "h".
    const char *family, *letter, *system;
  };
  // The second and third rows enclose the angle tolerance: 90.00005 still counts as a right angle,
  // 90.0002 does not, and equal edges with equal oblique angles are then trigonal. Equal edges and
  // 120 degrees make a cell hexagonal only if the other two angles are 90.
  const Case cases[] = {
      {{4, 4, 4}, {90, 90, 90}, "Cubic", "c", "Cubic"},
      {{4, 4, 4}, {90.00005f, 90.00005f, 90.00005f}, "Cubic", "c", "Cubic"},
      {{4, 4, 4}, {90.0002f, 90.0002f, 90.0002f}, "Hexagonal", "h", "Trigonal"},
      {{5, 5, 5}, {75, 75, 75}, "Hexagonal", "h", "Trigonal"},
      // Tetragonal with the unique axis along c, a or b.
      {{4, 4, 6}, {90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
      {{6, 4, 4}, {90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
      {{4, 6, 4}, {90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
      {{4, 5, 6}, {90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
      // Hexagonal with the six-fold axis along c, a or b.
      {{3, 3, 5}, {90, 90, 120}, "Hexagonal", "h", "Hexagonal"},
      {{5, 3, 3}, {120, 90, 90}, "Hexagonal", "h", "Hexagonal"},
      {{3, 5, 3}, {90, 120, 90}, "Hexagonal", "h", "Hexagonal"},
      // Monoclinic with the unique axis along b, a or c; 120 degrees between
      // unequal edges is monoclinic too.
      {{5, 6, 7}, {90, 100, 90}, "Monoclinic", "m", "Monoclinic"},
      {{5, 6, 7}, {100, 90, 90}, "Monoclinic", "m", "Monoclinic"},
      {{5, 6, 7}, {90, 90, 100}, "Monoclinic", "m", "Monoclinic"},
      {{5, 6, 7}, {90, 90, 120}, "Monoclinic", "m", "Monoclinic"},
      {{5, 6, 7}, {90, 120, 90}, "Monoclinic", "m", "Monoclinic"},
      // Two equal oblique angles do not make a higher family.
      {{3, 3, 5}, {80, 80, 120}, "Triclinic", "a", "Triclinic"},
      {{5, 6, 7}, {80, 80, 95}, "Triclinic", "a", "Triclinic"},
      {{5, 6, 7}, {80, 95, 80}, "Triclinic", "a", "Triclinic"},
      {{5, 6, 7}, {95, 80, 80}, "Triclinic", "a", "Triclinic"},
      {{5, 6, 7}, {80, 90, 95}, "Triclinic", "a", "Triclinic"},
      {{3, 4, 5}, {80, 85, 89}, "Triclinic", "a", "Triclinic"},
  };
  for (const Case& c : cases) {
    const Cell_Type cell = Make(c.l, c.a);
    // Preset texts show up in the checks if the classifier leaves an output unwritten.
    std::string family = "stale", letter = "x", system = "stale";
    Reset_Metrics_Error();
    Classify_Crystal_Family(cell, family, letter, system);
    const std::string where = ::testing::PrintToString(c.l) + " " + ::testing::PrintToString(c.a);
    EXPECT_EQ(family, c.family) << where;
    EXPECT_EQ(letter, c.letter) << where;
    EXPECT_EQ(system, c.system) << where;
    EXPECT_EQ(Metrics_Error_Flag, 0) << where;
  }
}

// Three equal angles of 75 degrees fit the trigonal shape only with three equal edges. The odd
// edge is tried in each position, and every time the strings must come back empty, not stale.
TEST(CrystalFamily, EqualObliqueAnglesWithUnequalEdgesAreAnError) {
  for (Vec3 l : {Vec3{5, 5, 6}, Vec3{5, 6, 6}, Vec3{6, 5, 6}}) {
    std::string family = "stale", letter = "x", system = "stale";
    Reset_Metrics_Error();
    Classify_Crystal_Family(Make(l, {75, 75, 75}), family, letter, system);
    EXPECT_EQ(Metrics_Error_Flag, -1);
    EXPECT_EQ(Metrics_Error_Message, " Error obtaining Crystal Familiy");
    EXPECT_EQ(family, "");
    EXPECT_EQ(letter, "");
    EXPECT_EQ(system, "");
  }
  // A later success leaves the state as it is.
  const Cell_Type cubic = Make({4, 4, 4}, {90, 90, 90});
  // The flag is set after Make, because a successful Set_Cell clears it and would undo this line.
  Metrics_Error_Flag = -1;
  std::string family, letter, system;
  Classify_Crystal_Family(cubic, family, letter, system);
  EXPECT_EQ(family, "Cubic");
  EXPECT_EQ(Metrics_Error_Flag, -1);
}

TEST(PrimitiveCell, CentringMatrices) {
  struct Case {
    const char* centring;
    Vec3 l, a;
    Vec3 pl, pa;
  };
  // Half a face diagonal of the cube of edge 4, about 2.828; the F cell has three such edges at 60
  // degrees.
  const float s2 = 4.0f / std::sqrt(2.0f);
  // The expected values follow from the centring vectors. For "I" the third edge is half the body
  // diagonal, 2 sqrt(3) = 3.4641, and its angle to a has the cosine 2 / 3.4641, hence 54.7356. For
  // "C" two edges are half the diagonal of the 3 by 4 face, 2.5, and the cosine between them is (4
  // - 2.25) / 6.25 = 0.28. For "R" each edge is sqrt(a^2/3 + c^2/9) = 5.1282.
  const Case cases[] = {
      {"I", {4, 4, 4}, {90, 90, 90}, {4, 4, 3.4641016f}, {54.73561f, 54.73561f, 90}},
      {" f", {4, 4, 4}, {90, 90, 90}, {s2, s2, s2}, {60, 60, 60}},
      {"C", {3, 4, 5}, {90, 90, 90}, {2.5f, 2.5f, 5}, {90, 90, 73.739795f}},
      {"a", {3, 4, 5}, {90, 90, 90}, {3, 3.2015621f, 3.2015621f}, {77.31962f, 90, 90}},
      {"B", {3, 4, 5}, {90, 90, 90}, {2.9154759f, 4, 2.9154759f}, {90, 61.927513f, 90}},
      // Corundum, R-3c: a = 4.759, c = 12.99 on hexagonal axes.
      {"R", {4.759f, 4.759f, 12.99f}, {90, 90, 120}, {5.128183f, 5.128183f, 5.128183f},
       {55.29163f, 55.29163f, 55.29163f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centring);
    Cell_Type in;
    const Vec3 sl{0.1f, 0.1f, 0.1f}, sa{0.1f, 0.1f, 0.1f};
    // The "AC" frame and the nonzero deviations are there to be lost: the primitive cell is a new
    // cell with the default frame and zero deviations.
    Set_Cell(c.l, c.a, in, "AC", &sl, &sa);
    Cell_Type p;
    Mat3 m{};
    Make_Primitive_Cell(c.centring, in, p, m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p.Lengths[i], c.pl[i], 2e-5f);
      EXPECT_NEAR(p.Angles[i], c.pa[i], 1e-3f);
    }
    EXPECT_EQ(p.CarType, "CA");
    EXPECT_EQ(p.Lengths_Std, (Vec3{0, 0, 0}));
    // One lattice point per primitive cell.
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The determinant is the volume ratio, for example 1/2 for "I", where 64 becomes 32. As
    // volumes are positive, a matrix that turned the axes left-handed would fail too.
    EXPECT_NEAR(p.Volume, det * in.Volume, 1e-3f);
  }
}

// Without a centring to remove, the cell is copied whole, so here the frame and deviations
// survive, unlike in the test above. The matrix starts at zero, which proves that the identity is
// written.
TEST(PrimitiveCell, OtherLettersCopyTheCell) {
  Cell_Type in;
  const Vec3 sl{0.1f, 0.1f, 0.1f}, sa{0.1f, 0.1f, 0.1f};
  Set_Cell({4, 5, 6}, {80, 95, 105}, in, "AC", &sl, &sa);
  for (const char* centring : {"P", "X", "", "  "}) {
    Cell_Type p;
    Mat3 m{};
    Make_Primitive_Cell(centring, in, p, m);
    EXPECT_EQ(p.CarType, "AC") << centring;
    EXPECT_EQ(p.Lengths_Std, in.Lengths_Std);
    EXPECT_EQ(p.Cr_Orth_cel, in.Cr_Orth_cel);
    EXPECT_EQ(m, (Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  }
}

TEST(CellSearch, FirstMatrixInSearchOrder) {
  const Cell_Type cell = Make({4, 5, 6}, {90, 90, 90});
  Mat3 m{};
  bool ok = false;
  Search_Cell_Transformation(cell, cell, m, ok);
  EXPECT_TRUE(ok);
  // The identity would fit as well, but reversing a and b turns angles of 90 into 180 - 90 and is
  // met first. Changing the order of the search changes this result.
  EXPECT_EQ(m, (Mat3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
}

TEST(CellSearch, FindsATransformationThatReproducesTheTarget) {
  const Cell_Type cell = Make({3.1f, 4.3f, 5.2f}, {82, 97, 104});
  Cell_Type target;
  Transform_Cell(cell, {{{1, 1, 0}, {0, 1, 0}, {-1, 0, 1}}}, target);
  Mat3 m{};
  bool ok = false;
  Search_Cell_Transformation(cell, target, m, ok);
  // After a miss the matrix is the identity, so the comparison below would say nothing about the
  // search.
  ASSERT_TRUE(ok);
  Cell_Type check;
  Transform_Cell(cell, m, check);
  // Several matrices may fit, so the test transforms the cell with the one found and compares
  // cells, not matrices. Lengths and degrees are added into one sum.
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i)
    sum += std::fabs(check.Lengths[i] - target.Lengths[i]) +
           std::fabs(check.Angles[i] - target.Angles[i]);
  EXPECT_LT(sum, 0.3f);
}

// A miss returns the identity, never the last matrix tried.
TEST(CellSearch, MissGivesTheIdentity) {
  const Cell_Type cell = Make({4, 5, 6}, {90, 90, 90});
  const Cell_Type near = Make({4.2f, 5, 6}, {90, 90, 90});
  Mat3 m{};
  bool ok = false;
  Search_Cell_Transformation(cell, near, m, ok);
  EXPECT_TRUE(ok);  // 0.2 is within the default 0.3
  // The matrix still holds the match of the previous call, so the identity expected below shows
  // that a miss overwrites it.
  Search_Cell_Transformation(cell, near, m, ok, 0.1f);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m, (Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  Search_Cell_Transformation(cell, Make({40, 50, 60}, {90, 90, 90}), m, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m, (Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}
