// Integer linear systems: the worked cases, the faults of integer-quotient
// elimination, and the fixed points of every crystallographic point-group
// rotation.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "math/math_3d.h"
#include "math_test_support.h"

using namespace TNVL_Math_3D;
using math_test_support::Det;
using math_test_support::Multiply;

namespace {

struct Expect3 {
  Vec3 x, f;
  Vec3i ind;
  std::string error;  // empty: no error
};

void Check(const Vec3& x, const Vec3& f, const Vec3i& ind, const Expect3& e, const std::string& what) {
  SCOPED_TRACE(what);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(x[i], e.x[i], 1e-6f) << "x" << i;
    EXPECT_NEAR(f[i], e.f[i], 1e-6f) << "f" << i;
    EXPECT_EQ(ind[i], e.ind[i]) << "ind" << i;
  }
  EXPECT_EQ(Math_3D_Error_Flag, !e.error.empty());
  EXPECT_EQ(Math_3D_Error_Message, e.error);
}

// Every point of the described set satisfies A y = b (checked at a few
// values of the free variables).
void Expect_Set_Solves(const Mat3i& a, const Vec3& b, const Vec3& x, const Vec3& f, const Vec3i& ind) {
  const std::array<Vec3, 3> frees = {{{0.0f, 0.0f, 0.0f}, {0.3f, -1.2f, 2.5f}, {-0.7f, 0.9f, 0.1f}}};
  for (const Vec3& v : frees) {
    Vec3 y;
    for (int i = 0; i < 3; ++i) y[i] = x[i] + (ind[i] ? f[i] * v[ind[i] - 1] : 0.0f);
    for (int r = 0; r < 3; ++r) {
      const float lhs = a[r][0] * y[0] + a[r][1] * y[1] + a[r][2] * y[2];
      EXPECT_NEAR(lhs, b[r], 2e-5f) << "row " << r;
    }
  }
}

// The rotations of the two holohedries, from their generators (International
// Tables A, the matrices of m-3m in cubic axes and 6/mmm in hexagonal axes):
// 48 signed permutation matrices and the closure of 6 [001], 2 [110], -1.
std::vector<Mat3i> Reference_Rotations() {
  std::vector<Mat3i> all;
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& p : perms)
    for (int s = 0; s < 8; ++s) {
      Mat3i m{};
      for (int i = 0; i < 3; ++i) m[i][p[i]] = (s >> i) & 1 ? -1 : 1;
      all.push_back(m);
    }
  const std::vector<Mat3i> gens = {
      {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
      {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}};
  std::set<Mat3i> hex = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  for (bool grown = true; grown;) {
    grown = false;
    for (const Mat3i& h : std::vector<Mat3i>(hex.begin(), hex.end()))
      for (const Mat3i& g : gens) grown |= hex.insert(Multiply(h, g)).second;
  }
  EXPECT_EQ(hex.size(), 24u);
  all.insert(all.end(), hex.begin(), hex.end());
  return all;
}

}  // namespace

TEST(IntegerSystems, OneByTwoCases) {
  struct Case {
    Vec2i a;
    float b;
    Vec2 x, f;
    Vec2i ind;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{2, 0}, 3.0f, {1.5f, 0.0f}, {0.0f, 1.0f}, {0, 2}, ""},
      {{4, 2}, 2.0f, {0.0f, 1.0f}, {1.0f, -2.0f}, {1, 1}, ""},  // v = 1 - 2u
      {{0, 5}, 2.0f, {0.0f, 0.4f}, {1.0f, 0.0f}, {1, 0}, ""},
      {{0, 0}, 1.0e-6f, {0.0f, 0.0f}, {1.0f, 1.0f}, {1, 2}, ""},
      {{0, 0}, 1.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, {0, 0}, "Inconsistent solution (1x2)"},
      // a right-hand side equal to the tolerance is not zero here
      {{0, 0}, 1.0e-5f, {0.0f, 0.0f}, {1.0f, 1.0f}, {0, 0}, "Inconsistent solution (1x2)"},
  };
  for (const Case& c : cases) {
    Vec2 x, f;
    Vec2i ind;
    Solve_Integer_System_1x2(c.a, c.b, x, f, ind);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(x[i], c.x[i]);
      EXPECT_FLOAT_EQ(f[i], c.f[i]);
      EXPECT_EQ(ind[i], c.ind[i]);
    }
    EXPECT_EQ(Math_3D_Error_Message, c.error);
    EXPECT_EQ(Math_3D_Error_Flag, !c.error.empty());
  }
}

TEST(IntegerSystems, TwoByTwoCases) {
  struct Case {
    Mat2i a;
    Vec2 b;
    Vec2 x, f;
    Vec2i ind;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{{{2, 1}, {1, 3}}}, {3.0f, 4.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0, 0}, ""},
      // a zero row with a zero right-hand side is dropped
      {{{{0, 0}, {3, 0}}}, {0.0f, 6.0f}, {2.0f, 0.0f}, {0.0f, 1.0f}, {0, 2}, ""},
      // a zero column leaves its variable free
      {{{{0, 2}, {0, 4}}}, {1.0f, 2.0f}, {0.0f, 0.5f}, {1.0f, 0.0f}, {1, 0}, ""},
      {{{{1, 1}, {2, 2}}}, {1.0f, 2.0f}, {0.0f, 1.0f}, {1.0f, -1.0f}, {1, 1}, ""},
      // right-hand sides equal to the tolerance count as zero here
      {{{{0, 0}, {0, 0}}}, {1.0e-5f, -1.0e-5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1, 2}, ""},
      {{{{0, 0}, {0, 0}}}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0, 0}, "Inconsistent solution (2x2)"},
  };
  for (const Case& c : cases) {
    Vec2 x, f;
    Vec2i ind;
    Solve_Integer_System_2x2(c.a, c.b, x, f, ind);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(x[i], c.x[i]);
      EXPECT_FLOAT_EQ(f[i], c.f[i]);
      EXPECT_EQ(ind[i], c.ind[i]);
    }
    EXPECT_EQ(Math_3D_Error_Message, c.error);
  }
}

// Equations dropped by the reduction (a zero row beside a non-zero one, the
// second of two proportional rows) are checked: the description of the set
// stays, and the inconsistency is reported.
TEST(IntegerSystems, DroppedEquationThatFailsIsReported) {
  Vec2 x, f;
  Vec2i ind;
  Solve_Integer_System_2x2({{{1, 1}, {2, 2}}}, {1.0f, 5.0f}, x, f, ind);
  EXPECT_FLOAT_EQ(x[1], 1.0f);
  EXPECT_FLOAT_EQ(f[1], -1.0f);
  EXPECT_EQ(ind, (Vec2i{1, 1}));
  EXPECT_EQ(Math_3D_Error_Message, "Inconsistent solution (2x2)");

  Solve_Integer_System_2x2({{{0, 0}, {3, 0}}}, {7.0f, 6.0f}, x, f, ind);
  EXPECT_EQ(x, (Vec2{2.0f, 0.0f}));
  EXPECT_EQ(ind, (Vec2i{0, 2}));
  EXPECT_EQ(Math_3D_Error_Message, "Inconsistent solution (2x2)");

  Vec3 x3, f3;
  Vec3i ind3;
  Solve_Integer_System_3x3({{{-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}}, {1.0f, 1.0f, 0.5f}, x3, f3, ind3);
  Check(x3, f3, ind3, {{-0.5f, -0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0, 0, 3}, "Inconsistent system (3 x 3)"},
        "zero row with right-hand side 0.5");
  Solve_Integer_System_3x3({{{-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}}, {1.0f, 1.0f, 0.0f}, x3, f3, ind3);
  Check(x3, f3, ind3, {{-0.5f, -0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0, 0, 3}, ""}, "consistent");

  // a threefold axis with a translation along no fixed line
  Solve_Integer_System_3x3({{{-1, 0, 1}, {1, -1, 0}, {0, 1, -1}}}, {0.5f, 0.0f, 0.0f}, x3, f3, ind3);
  EXPECT_EQ(Math_3D_Error_Message, "Inconsistent system (3 x 3)");
}

TEST(IntegerSystems, OneByThreeCases) {
  struct Case {
    Vec3i a;
    float b;
    Expect3 e;
  };
  const std::vector<Case> cases = {
      {{0, 2, 4}, 2.0f, {{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, -0.5f}, {1, 2, 2}, ""}},
      {{0, 0, 3}, 6.0f, {{0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f}, {1, 2, 0}, ""}},
      {{3, 0, 6}, 3.0f, {{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, -0.5f}, {1, 2, 1}, ""}},
      {{0, 0, 0}, 0.0f, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1, 2, 3}, ""}},
      {{0, 0, 0}, 1.0f, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}, "Inconsistent solution (1 x 3)"}},
      {{1, 1, 1}, 1.0f,
       {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}},
  };
  for (const Case& c : cases) {
    Vec3 x, f;
    Vec3i ind;
    Solve_Integer_System_1x3(c.a, c.b, x, f, ind);
    Check(x, f, ind, c.e, "1x3");
  }
}

TEST(IntegerSystems, TwoByThreeCases) {
  struct Case {
    Mat23i m;
    Vec2 b;
    Expect3 e;
    const char* what;
  };
  const std::vector<Case> cases = {
      // y = 2 - x, z = x - 1
      {{{{0, 1, 1}, {1, 1, 0}}}, {1.0f, 2.0f}, {{0.0f, 2.0f, -1.0f}, {1.0f, -1.0f, 1.0f}, {1, 1, 1}, ""}, "two one-zero rows"},
      // integer quotients would give two zero coefficients and a spurious
      // inconsistency: y = x, z = (1 - x) / 2
      {{{{0, 1, 2}, {1, 0, 2}}}, {1.0f, 1.0f}, {{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, -0.5f}, {1, 1, 1}, ""}, "inexact quotients"},
      // a rank-2 system without zero coefficients is a line:
      // y = -1 - 2x, z = 1 + x
      {{{{1, 2, 3}, {4, 5, 6}}}, {1.0f, 1.0f}, {{0.0f, -1.0f, 1.0f}, {1.0f, -2.0f, 1.0f}, {1, 1, 1}, ""}, "no zero coefficients"},
      // elimination leaves x fixed: x = 1, y free, z = 1 - y
      {{{{0, 1, 1}, {1, 2, 2}}}, {1.0f, 3.0f}, {{1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, -1.0f}, {0, 2, 2}, ""}, "fixed first variable"},
      // two one-zero equations whose integer quotients both truncate to 0:
      // y = x, z = 1 - x / 3
      {{{{0, 1, 3}, {1, 0, 3}}}, {3.0f, 3.0f}, {{0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, -1.0f / 3.0f}, {1, 1, 1}, ""}, "quotients truncating to zero"},
      // the other variables of a one-zero equation: z fixed by P, Q in x, y
      {{{{0, 0, 2}, {1, 1, 1}}}, {1.0f, 2.0f}, {{0.0f, 1.5f, 0.5f}, {1.0f, -1.0f, 0.0f}, {1, 1, 0}, ""}, "two zeros in P"},
      {{{{0, 2, 0}, {0, 4, 0}}}, {1.0f, 2.0f}, {{0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 1.0f}, {1, 0, 3}, ""}, "two zero columns"},
      {{{{1, 0, 1}, {1, 0, -1}}}, {1.0f, 0.0f}, {{0.5f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f}, {0, 2, 0}, ""}, "one zero column"},
      {{{{1, 1, 1}, {2, 2, 2}}}, {1.0f, 2.0f},
       {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}, "a plane"},
      {{{{1, 1, 1}, {0, 0, 0}}}, {1.0f, 0.0f},
       {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}, "zero row and a plane"},
      {{{{0, 0, 0}, {0, 0, 0}}}, {0.0f, 1.0f},
       {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}, "Inconsistent solution in (2x3)"}, "zero system"},
      {{{{0, 2, 0}, {0, 4, 0}}}, {1.0f, 3.0f}, {{0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 1.0f}, {1, 0, 3}, "Inconsistent solution in (2x3)"}, "dropped equation"},
  };
  for (const Case& c : cases) {
    Vec3 x, f;
    Vec3i ind;
    Solve_Integer_System_2x3(c.m, c.b, x, f, ind);
    Check(x, f, ind, c.e, c.what);
  }
}

TEST(IntegerSystems, ThreeByThreeCases) {
  struct Case {
    Mat3i a;
    Vec3 b;
    Expect3 e;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1.0f, 2.0f, 3.0f}, {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, ""}, "identity"},
      {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0.0f, 0.0f, 0.0f}, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1, 2, 3}, ""}, "zero"},
      {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0.0f, 0.0f, 1.0f},
       {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}, "Inconsistent system (3 x 3)"}, "zero, inconsistent"},
      // threefold about the body diagonal: the line x = y = z - 1/2
      {{{{-1, 0, 1}, {1, -1, 0}, {0, 1, -1}}}, {0.5f, 0.0f, -0.5f}, {{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 1.0f}, {1, 1, 1}, ""}, "threefold"},
      // a single equation a z = d
      {{{{0, 0, 0}, {0, 0, 2}, {0, 0, 0}}}, {0.0f, 0.5f, 0.0f}, {{0.0f, 0.0f, 0.25f}, {1.0f, 1.0f, 0.0f}, {1, 2, 0}, ""}, "a z = d"},
      {{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}}, {1.0f, 2.0f, 3.0f},
       {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"}, "merged plane"},
      // rows 1 and 2 are proportional but not integer multiples: merged,
      // so the independent third row is not lost: z = 1/4, x + 2y = 1/4
      {{{{2, 4, 6}, {3, 6, 9}, {0, 0, 1}}}, {2.0f, 3.0f, 0.25f}, {{0.0f, 0.125f, 0.25f}, {1.0f, -0.5f, 0.0f}, {1, 1, 0}, ""}, "rational multiples"},
      // rows 1 and 3 equal, rows 1 and 2 the independent pair
      {{{{1, -1, 0}, {0, 1, -1}, {1, -1, 0}}}, {0.0f, 0.0f, 0.0f}, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1, 1, 1}, ""}, "equal rows 1 and 3"},
      // one zero row: the other two rows as a 2x3 system
      {{{{0, 0, 0}, {0, 1, 1}, {1, 1, 0}}}, {0.0f, 1.0f, 2.0f}, {{0.0f, 2.0f, -1.0f}, {1.0f, -1.0f, 1.0f}, {1, 1, 1}, ""}, "one zero row"},
  };
  for (const Case& c : cases) {
    Vec3 x, f;
    Vec3i ind;
    Solve_Integer_System_3x3(c.a, c.b, x, f, ind);
    Check(x, f, ind, c.e, c.what);
    if (c.e.error.empty()) Expect_Set_Solves(c.a, c.b, x, f, ind);
  }
}

TEST(IntegerSystems, ReferenceRotationsAreProperOrImproperOfFiniteOrder) {
  const std::vector<Mat3i> rots = Reference_Rotations();
  ASSERT_EQ(rots.size(), 72u);
  const Mat3i id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (const Mat3i& r : rots) {
    EXPECT_EQ(Compute_Determinant_3x3(r), Det(r));
    EXPECT_TRUE(Det(r) == 1 || Det(r) == -1);
    Mat3i p = r;
    int order = 1;
    while (p != id && order <= 6) {
      p = Multiply(p, r);
      ++order;
    }
    EXPECT_TRUE(order == 1 || order == 2 || order == 3 || order == 4 || order == 6);
  }
}

// The fixed points of the operator {R | t} with t = -(R - I) p: the system
// (R - I) x = -t is consistent, its set holds p, every point of it is a
// solution, and it has as many free variables as R has fixed directions.
TEST(IntegerSystems, FixedPointsOfAllReferenceRotations) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<float> coord(0.0f, 1.0f);
  const Mat3i id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (const Mat3i& r : Reference_Rotations()) {
    Mat3i a;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] = r[i][j] - (i == j);
    const int trace = r[0][0] + r[1][1] + r[2][2];
    const int fixed_dims = r == id ? 3 : Det(r) == 1 ? 1 : trace == 1 ? 2 : 0;
    for (int trial = 0; trial < 25; ++trial) {
      const Vec3 p{coord(gen), coord(gen), coord(gen)};
      Vec3 b;
      for (int i = 0; i < 3; ++i) b[i] = a[i][0] * p[0] + a[i][1] * p[1] + a[i][2] * p[2];
      Vec3 x, f;
      Vec3i ind;
      Solve_Integer_System_3x3(a, b, x, f, ind);
      ASSERT_FALSE(Math_3D_Error_Flag) << Math_3D_Error_Message;
      std::set<int> frees;
      for (int i = 0; i < 3; ++i) {
        if (ind[i] == 0) {
          EXPECT_EQ(f[i], 0.0f);
          EXPECT_NEAR(x[i], p[i], 1e-5f);
        } else {
          frees.insert(ind[i]);
          EXPECT_NEAR(x[i] + f[i] * p[ind[i] - 1], p[i], 2e-5f);
        }
      }
      for (const int k : frees) {
        EXPECT_EQ(ind[k - 1], k);
        EXPECT_EQ(x[k - 1], 0.0f);
        EXPECT_EQ(f[k - 1], 1.0f);
      }
      EXPECT_EQ(static_cast<int>(frees.size()), fixed_dims);
      Expect_Set_Solves(a, b, x, f, ind);
    }
  }
}

// International Tables locations: threefold [111] -> x,x,x; fourfold [001]
// -> 0,0,z; mirror z with translation (0,0,1/2) -> x,y,1/4.
TEST(IntegerSystems, FixedPointsMatchTabulatedLocations) {
  Vec3 x, f;
  Vec3i ind;
  // 3 [111]: (z, x, y)
  Solve_Integer_System_3x3({{{-1, 0, 1}, {1, -1, 0}, {0, 1, -1}}}, {0.0f, 0.0f, 0.0f}, x, f, ind);
  Check(x, f, ind, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1, 1, 1}, ""}, "x,x,x");
  // 4 [001]: (-y, x, z)
  Solve_Integer_System_3x3({{{-1, -1, 0}, {1, -1, 0}, {0, 0, 0}}}, {0.0f, 0.0f, 0.0f}, x, f, ind);
  Check(x, f, ind, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0, 0, 3}, ""}, "0,0,z");
  // m [001] with t = (0, 0, 1/2): (R - I) x = -t
  Solve_Integer_System_3x3({{{0, 0, 0}, {0, 0, 0}, {0, 0, -2}}}, {0.0f, 0.0f, -0.5f}, x, f, ind);
  Check(x, f, ind, {{0.0f, 0.0f, 0.25f}, {1.0f, 1.0f, 0.0f}, {1, 2, 0}, ""}, "x,y,1/4");
}
