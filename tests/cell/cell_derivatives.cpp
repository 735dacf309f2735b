// Derivatives of the crystal-to-orthonormal matrix, and cell transformations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "cell_test_support.h"
#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;
using cell_test_support::Make;

namespace {

using Mat3d = std::array<std::array<double, 3>, 3>;
// Cell_Type holds angles in degrees while the elements are checked per radian, so the test
// multiplies by this factor before it calls Frame.
constexpr double Rad = 3.14159265358979323846 / 180.0;

// The frame matrices built in double precision from the cell edges: "AC" has
// a along x and b in the x-y plane, "CA" has c along z and b in the y-z plane.
Mat3d Frame(const std::array<double, 6>& p, bool ac) {
  const double a = p[0], b = p[1], c = p[2];
  const double ca = std::cos(p[3]), cb = std::cos(p[4]), cg = std::cos(p[5]);
  const double sa = std::sin(p[3]), sg = std::sin(p[5]);
  // d is the squared volume of a cell with unit edges: 1 for three right angles, 1 - 3/4 + 2/8 =
  // 0.5 for three angles of 60 degrees. It must stay positive for the square roots below.
  const double d = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  Mat3d m{};
  if (ac) {
    // Columns are the edges a, b and c, rows the Cartesian x, y and z. The y component of c
    // follows from b . c = b c cos(alpha): the x parts give b cg * c cb, which leaves c (ca - cb
    // cg) / sg. The z component completes the length of c.
    m[0] = {a, b * cg, c * cb};
    m[1] = {0, b * sg, c * (ca - cb * cg) / sg};
    m[2] = {0, 0, c * std::sqrt(d) / sg};
  } else {
    // The same construction started from c: b takes its angle alpha from c, and a gets what is
    // left, so the divisor is sin(alpha) here and sin(gamma) above.
    m[0] = {a * std::sqrt(d) / sa, 0, 0};
    m[1] = {a * (cg - ca * cb) / sa, b * sa, 0};
    m[2] = {a * cb, b * ca, c};
  }
  return m;
}

}  // namespace

// Each of the 54 elements against central differences of the matrix built
// independently in double precision (angles in radians).
TEST(CellDerivatives, MatchFiniteDifferences) {
  const Vec3 lengths{4.3f, 5.7f, 6.1f};
  const Vec3 angles[] = {{90, 90, 90}, {90, 104, 90}, {78, 96, 113}, {60, 60, 60}};
  for (const Vec3& ang : angles) {
    const Cell_Type cell = Make(lengths, ang);
    for (bool ac : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (ac ? "AC " : "CA ") << ang[0] << " " << ang[1] << " "
                                        << ang[2]);
      Cell_Derivatives d{};
      // Get_Deriv_Orth_Cell does not clear an earlier error, so the flag is reset to make the
      // check below speak for this call alone.
      Reset_Metrics_Error();
      Get_Deriv_Orth_Cell(cell, d, ac ? "AC" : "CA");
      EXPECT_EQ(Metrics_Error_Flag, 0);
      // The order a, b, c, alpha, beta, gamma is also that of the first index of d, so k selects
      // the same parameter in both.
      const std::array<double, 6> p{lengths[0], lengths[1], lengths[2], ang[0] * Rad,
                                    ang[1] * Rad, ang[2] * Rad};
      for (int k = 0; k < 6; ++k) {
        // In double precision this step leaves truncation and rounding errors far below the
        // tolerance, which is about 1.4e-4 for c = 6.1 and so mainly allows for the float results.
        const double h = 1e-6;
        auto plus = p, minus = p;
        plus[k] += h;
        minus[k] -= h;
        const Mat3d mp = Frame(plus, ac), mm = Frame(minus, ac);
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(d[k][i][j], (mp[i][j] - mm[i][j]) / (2 * h), 2e-5 * (1 + lengths[2]))
                << "parameter " << k << " element " << i << "," << j;
      }
    }
  }
}

// Case and blanks in the code do not matter, one letter is enough, and no code means "CA". The
// check that AC and CA differ keeps the two equalities from passing on identical output.
TEST(CellDerivatives, FrameCodes) {
  const Cell_Type cell = Make({4.3f, 5.7f, 6.1f}, {78, 96, 113});
  Cell_Derivatives ac{}, a{}, blank{}, ca{};
  Get_Deriv_Orth_Cell(cell, ac, "AC");
  Get_Deriv_Orth_Cell(cell, a, " a");
  Get_Deriv_Orth_Cell(cell, blank);
  Get_Deriv_Orth_Cell(cell, ca, "ca");
  EXPECT_EQ(a, ac);
  EXPECT_EQ(blank, ca);
  EXPECT_NE(ac, ca);

  struct Case {
    const char* code;
    const char* message;
  };
  // The first three name frames that the setter accepts but that have no derivatives here; "XY" is
  // no frame at all and gets another message. The double blank is part of the expected text.
  for (const Case& c : {Case{"b", "CarType not supported in  Get_Deriv_Orth_Cell"},
                        Case{"BC", "CarType not supported in  Get_Deriv_Orth_Cell"},
                        Case{"cb", "CarType not supported in  Get_Deriv_Orth_Cell"},
                        Case{"XY", "Invalid CarType in call to Get_Deriv_Orth_Cell"}}) {
    Reset_Metrics_Error();
    // Starting from filled derivatives shows that a refused code overwrites the output with zeros.
    Cell_Derivatives d = ac;
    Get_Deriv_Orth_Cell(cell, d, c.code);
    EXPECT_EQ(d, Cell_Derivatives{}) << c.code;
    EXPECT_EQ(Metrics_Error_Flag, -1);
    EXPECT_EQ(Metrics_Error_Message, c.message);
  }
  // The state is not cleared by a later good call.
  Get_Deriv_Orth_Cell(cell, ac, "A");
  EXPECT_EQ(Metrics_Error_Flag, -1);
}

TEST(CellTransformation, CubicFaceDiagonals) {
  const Cell_Type cubic = Make({4, 4, 4}, {90, 90, 90});
  // a' = a + b and b' = -a + b are face diagonals of length 4 sqrt(2) = 5.656854, and a' . b' =
  // -16 + 16 = 0 keeps the right angle. Reading by columns gives the same cell, so the result
  // holds for each code.
  const Mat3 m{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
  for (std::optional<std::string_view> code :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{"IT"},
        std::optional<std::string_view>{"It"}}) {
    Cell_Type t;
    Transform_Cell(cubic, m, t, code);
    EXPECT_EQ(Metrics_Error_Flag, 0);
    EXPECT_NEAR(t.Lengths[0], 5.656854f, 1e-5f);
    EXPECT_NEAR(t.Lengths[1], 5.656854f, 1e-5f);
    EXPECT_NEAR(t.Lengths[2], 4.0f, 1e-6f);
    for (float x : t.Angles) EXPECT_NEAR(x, 90.0f, 1e-4f);
  }
}

// Rows or columns: a' = a + c by rows; by columns c' = a + c.
TEST(CellTransformation, CodeItReadsTheMatrixByColumns) {
  const Cell_Type mono = Make({5, 6, 7}, {90, 110, 90});
  const Mat3 m{{{1, 0, 1}, {0, 1, 0}, {0, 0, 1}}};
  // |a + c|^2 = 25 + 49 + 70 cos(110) = 50.06, so the new edge is about 7.075.
  const float ac = std::sqrt(25.0f + 49.0f + 70.0f * std::cos(110.0f * 3.14159265f / 180.0f));
  Cell_Type rows, cols, other;
  Transform_Cell(mono, m, rows);
  Transform_Cell(mono, m, cols, "it");
  Transform_Cell(mono, m, other, "It");
  EXPECT_NEAR(rows.Lengths[0], ac, 1e-5f);
  EXPECT_NEAR(rows.Lengths[2], 7.0f, 1e-5f);
  EXPECT_NEAR(cols.Lengths[0], 5.0f, 1e-5f);
  EXPECT_NEAR(cols.Lengths[2], ac, 1e-5f);
  // "It" reads by rows like the call without a code, so this code is case-sensitive, unlike the
  // frame codes.
  EXPECT_EQ(other.Lengths, rows.Lengths);
}

TEST(CellTransformation, NewCellHasDefaultFrameAndNoDeviations) {
  Cell_Type cell;
  const Vec3 sl{0.01f, 0.01f, 0.01f}, sa{0.1f, 0.1f, 0.1f};
  Set_Cell({4, 5, 6}, {80, 95, 105}, cell, "AC", &sl, &sa);
  // Nonzero values in the source make the zeros expected below meaningful.
  cell.Aux_Ints = {1, 1, 1, 1, 1, 1};
  Cell_Type t;
  Transform_Cell(cell, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, t);
  EXPECT_EQ(t.CarType, "CA");
  EXPECT_EQ(t.Lengths_Std, (Vec3{0, 0, 0}));
  EXPECT_EQ(t.Angles_Std, (Vec3{0, 0, 0}));
  EXPECT_EQ(t.Aux_Ints, (std::array<int, 6>{}));
  EXPECT_EQ(t.Volume_Std, 0.0f);
  EXPECT_NEAR(t.Lengths[0], 5.0f, 1e-5f);
  EXPECT_NEAR(t.Angles[0], 85.0f, 1e-3f);  // between b' = a and c' = -c: 180 - 95
}

// A cell transformed by M and then by M^-1 comes back.
TEST(CellTransformation, InverseMatrixGivesTheCellBack) {
  const Cell_Type cell = Make({4.1f, 5.2f, 6.3f}, {75, 98, 112});
  const Mat3 m{{{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}};  // det 2
  // The entries are exact in binary, so the tolerances below only cover the rounding of the two
  // transformations.
  const Mat3 inv{{{0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}}};
  Cell_Type t, back;
  Transform_Cell(cell, m, t);
  EXPECT_NEAR(t.Volume, 2.0f * cell.Volume, 1e-3f);
  Transform_Cell(t, inv, back);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(back.Lengths[i], cell.Lengths[i], 1e-4f);
    EXPECT_NEAR(back.Angles[i], cell.Angles[i], 1e-3f);
  }
}

TEST(CellTransformation, SingularMatrixLeavesTheOutputUntouched) {
  const Cell_Type cell = Make({4, 5, 6}, {90, 90, 90});
  Cell_Type out = Make({7, 7, 7}, {90, 90, 90});
  const Cell_Type before = out;
  // The second row is twice the first, so the determinant is 0.
  Transform_Cell(cell, {{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}, out);
  EXPECT_EQ(Metrics_Error_Flag, -1);
  EXPECT_FALSE(Metrics_Error_Message.empty());
  EXPECT_EQ(out.Lengths, before.Lengths);
  EXPECT_EQ(out.GD, before.GD);
}
