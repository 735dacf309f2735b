// Products, determinants and inverses of 3-vectors and 3x3 matrices.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <random>

#include "math/math_3d.h"
#include "math_test_support.h"

using namespace TNVL_Math_3D;
using math_test_support::Multiply;

namespace {

const Mat3 Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

}  // namespace

TEST(Vector3D, CrossProductIdentities) {
  EXPECT_EQ(Compute_Cross_Product(Vec3{1, 0, 0}, Vec3{0, 1, 0}), (Vec3{0, 0, 1}));
  EXPECT_EQ(Compute_Cross_Product(Vec3i{1, 2, 3}, Vec3i{2, 4, 6}), (Vec3i{0, 0, 0}));
  EXPECT_EQ(Compute_Cross_Product(Vec3d{0, 0, 1}, Vec3d{1, 0, 0}), (Vec3d{0, 1, 0}));
  const std::complex<double> i(0, 1);
  // The component is i * i = -1; conjugating one factor would give +1.
  EXPECT_EQ(Compute_Cross_Product(Vec3z{i, 0.0, 0.0}, Vec3z{0.0, i, 0.0}), (Vec3z{0.0, 0.0, -1.0}));
  const std::complex<float> fi(0, 1);
  EXPECT_EQ(Compute_Cross_Product(Vec3c{fi, 0.0f, 0.0f}, Vec3c{0.0f, 1.0f, 0.0f}),
            (Vec3c{0.0f, 0.0f, fi}));

  // The fixed seed makes a failing case come up again on the next run.
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> d(-3.0f, 3.0f);
  for (int t = 0; t < 200; ++t) {
    const Vec3 u{d(gen), d(gen), d(gen)}, v{d(gen), d(gen), d(gen)}, w{d(gen), d(gen), d(gen)};
    const Vec3 c = Compute_Cross_Product(u, v);
    EXPECT_NEAR(Dot(c, u), 0.0f, 1e-4f);
    EXPECT_NEAR(Dot(c, v), 0.0f, 1e-4f);
    // Lagrange: |u x v|^2 = |u|^2 |v|^2 - (u . v)^2
    EXPECT_NEAR(Dot(c, c), Dot(u, u) * Dot(v, v) - Dot(u, v) * Dot(u, v), 2e-3f);
    // the triple product is the determinant of the rows u, v, w
    const Mat3 rows{u, v, w};
    EXPECT_NEAR(Compute_Triple_Product(u, v, w), Compute_Determinant_3x3(rows), 1e-3f);
    EXPECT_NEAR(Compute_Triple_Product(u, v, w), Dot(u, Compute_Cross_Product(v, w)), 1e-3f);
  }
}

TEST(Vector3D, IntegerProductsAndDeterminants) {
  EXPECT_EQ(Compute_Triple_Product(Vec3i{1, 0, 0}, Vec3i{0, 1, 0}, Vec3i{0, 0, 1}), 1);
  // Expanded along the first row: 1(50 - 48) - 2(40 - 42) + 3(32 - 35) = 2 + 4 - 9 = -3.
  EXPECT_EQ(Compute_Triple_Product(Vec3i{1, 2, 3}, Vec3i{4, 5, 6}, Vec3i{7, 8, 10}), -3);
  EXPECT_EQ(Compute_Determinant_3x3(Mat3i{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}}), -3);
  EXPECT_EQ(Compute_Determinant_3x3(Mat3i{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}), 1);  // threefold
  EXPECT_EQ(Compute_Determinant_3x3(Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}), -1);   // mirror
  EXPECT_FLOAT_EQ(Compute_Determinant_3x3(Mat3{{{2, 0, 0}, {1, 3, 0}, {4, 5, 0.5f}}}), 3.0f);
  // products beyond the int range wrap instead of being undefined
  const int big = 1 << 30;
  const Vec3i c = Compute_Cross_Product(Vec3i{big, 0, 0}, Vec3i{0, 4, 0});
  EXPECT_EQ(c, (Vec3i{0, 0, 0}));  // 2^32 keeps no low bits
  // 2^30 * 2 = 2^31 is one beyond the largest int and wraps to the smallest.
  EXPECT_EQ(Compute_Determinant_3x3(Mat3i{{{big, 0, 0}, {0, 2, 0}, {0, 0, 1}}}), INT_MIN);
}

TEST(Vector3D, InverseByAdjugate) {
  Mat3 b;
  // Starting from true shows that a successful call writes the flag and does not merely leave it
  // alone.
  bool singular = true;
  Compute_Inverse_3x3(Identity, b, singular);
  EXPECT_FALSE(singular);
  EXPECT_EQ(b, Identity);
  EXPECT_FALSE(Math_3D_Error_Flag);

  // b still holds the identity from the call before, so the zeros checked below prove that it is
  // written in the singular case too.
  Compute_Inverse_3x3(Mat3{}, b, singular);
  EXPECT_TRUE(singular);
  EXPECT_TRUE(Math_3D_Error_Flag);
  EXPECT_EQ(Math_3D_Error_Message, "Singular Matrix: inversion imposible");
  EXPECT_EQ(b, Mat3{});

  // det 5e-21: singular, b is the adjugate
  const Mat3 tiny{{{5e-7f, 0, 0}, {0, 1e-7f, 0}, {0, 0, 1e-7f}}};
  // The cofactors are stored without dividing by the determinant, so b[0][0] is 1e-7 * 1e-7 =
  // 1e-14. Callers must test singular before using b as an inverse.
  Compute_Inverse_3x3(tiny, b, singular);
  EXPECT_TRUE(singular);
  EXPECT_FLOAT_EQ(b[0][0], 1e-7f * 1e-7f);
  EXPECT_FLOAT_EQ(b[1][1], 5e-7f * 1e-7f);
  // det 1e-19: inverted
  const Mat3 small{{{1e-6f, 0, 0}, {0, 1e-6f, 0}, {0, 0, 1e-7f}}};
  Compute_Inverse_3x3(small, b, singular);
  EXPECT_FALSE(singular);
  // The failure just before had set the shared flag, and a successful inversion clears it.
  EXPECT_FALSE(Math_3D_Error_Flag);
  EXPECT_FLOAT_EQ(b[0][0], 1e6f);
  EXPECT_FLOAT_EQ(b[2][2], 1e7f);

  // the output may be the input
  Mat3 a{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}};
  // The call overwrites a, so the product check needs a copy of the original. Working in place is
  // possible only if no element is overwritten while a cofactor still needs it.
  const Mat3 a0 = a;
  Compute_Inverse_3x3(a, a, singular);
  const Mat3 p = Multiply(a0, a);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[i][j], Identity[i][j], 1e-6f);

  std::mt19937 gen(5);
  std::uniform_real_distribution<float> d(-2.0f, 2.0f);
  for (int t = 0; t < 200; ++t) {
    Mat3 m;
    for (auto& row : m)
      for (float& x : row) x = d(gen);
    // Rounding errors grow as the determinant shrinks, so nearly singular draws are skipped to
    // keep the 2e-4 bound meaningful.
    if (std::fabs(Compute_Determinant_3x3(m)) < 0.1f) continue;
    Compute_Inverse_3x3(m, b, singular);
    ASSERT_FALSE(singular);
    const Mat3 q = Multiply(m, b), r = Multiply(b, m);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(q[i][j], Identity[i][j], 2e-4f);
        EXPECT_NEAR(r[i][j], Identity[i][j], 2e-4f);
      }
    const Mat3 inv = Invert_Matrix_3x3(m);
    // The two routines may round differently, so the bound grows with the size of the element.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(inv[i][j], b[i][j], 1e-5f * (1 + std::fabs(b[i][j])));
  }
}

TEST(Vector3D, InvertMatrixGivesZeroForSingularAndLeavesTheErrorState) {
  // An error is planted first, so that a routine that clears the state and one that replaces the
  // message would both be noticed.
  Set_Math_3D_Error("earlier failure");
  // The second row is twice the first, so the determinant is zero. The result is then the zero
  // matrix, not the adjugate that Compute_Inverse_3x3 leaves behind.
  EXPECT_EQ(Invert_Matrix_3x3(Mat3{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}}), Mat3{});
  EXPECT_EQ(Invert_Matrix_3x3(Mat3d{}), Mat3d{});
  EXPECT_TRUE(Math_3D_Error_Flag);
  EXPECT_EQ(Math_3D_Error_Message, "earlier failure");
  // The leading element is zero, which would stop elimination without row exchanges; cofactors
  // need no pivot.
  const Mat3d inv = Invert_Matrix_3x3(Mat3d{{{0, -1, 0}, {1, 0, 0}, {0, 0, 2}}});
  EXPECT_EQ(inv, (Mat3d{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 0.5}}}));
  // a determinant of 1e-30 is still above the smallest normal float
  const Mat3 s = Invert_Matrix_3x3(Mat3{{{1e-10f, 0, 0}, {0, 1e-10f, 0}, {0, 0, 1e-10f}}});
  EXPECT_FLOAT_EQ(s[0][0], 1e10f);
  // The error state is shared by the tests in this program, so the planted message is removed
  // again.
  Reset_Math_3D_Error();
}

TEST(Vector3D, SkewAndOuterProducts) {
  const Mat3 m = Get_Skew_Matrix(Vec3{1, 2, 3});
  const Vec3 v{1, 0, 0};
  Vec3 mv{};
  for (int i = 0; i < 3; ++i) mv[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  EXPECT_EQ(mv, (Vec3{0, -3, 2}));
  // The order is reversed here: a column vector on the right gives v x u, while a row vector on
  // the left gives u x v, as checked below.
  EXPECT_EQ(mv, Compute_Cross_Product(v, Vec3{1, 2, 3}));
  // the row vector v times M is u x v
  const Vec3 u{1, 2, 3}, w{-1, 4, 0.5f};
  Vec3 wm{};
  for (int j = 0; j < 3; ++j) wm[j] = w[0] * m[0][j] + w[1] * m[1][j] + w[2] * m[2][j];
  EXPECT_EQ(wm, Compute_Cross_Product(u, w));
  EXPECT_EQ(Get_Skew_Matrix(Vec3i{1, 2, 3}), (Mat3i{{{0, 3, -2}, {-3, 0, 1}, {2, -1, 0}}}));
  const std::complex<double> i(0, 1);
  const Mat3z mz = Get_Skew_Matrix(Vec3z{i, 0.0, 0.0});
  // Element [1][2] carries the first component and [2][1] its negative, without conjugation.
  EXPECT_EQ(mz[1][2], i);
  EXPECT_EQ(mz[2][1], -i);

  EXPECT_EQ(Compute_Outer_Product(Vec3i{1, 2, 3}, Vec3i{4, 5, 6}),
            (Mat3i{{{4, 5, 6}, {8, 10, 12}, {12, 15, 18}}}));
  const Mat3c oc = Compute_Outer_Product(Vec3c{{{0, 1}, {1, 0}, {0, 0}}}, Vec3c{{{0, 1}, {2, 0}, {0, 0}}});
  EXPECT_EQ(oc[0][0], std::complex<float>(-1, 0));  // i * i, not conjugated
  EXPECT_EQ(oc[0][1], std::complex<float>(0, 2));
}

TEST(Vector3D, VectorLength) {
  EXPECT_EQ(Compute_Vector_Length(Identity, Vec3{3, 4, 0}), 5.0f);
  // a cell matrix with a = 2, b = 3, gamma = 90
  const Mat3 g{{{2, 0, 0}, {0, 3, 0}, {0, 0, 1}}};
  // The matrix takes (1, 1, 0) to (2, 3, 0), whose squares add up to 4 + 9 = 13.
  EXPECT_EQ(Compute_Vector_Length(g, Vec3{1, 1, 0}), std::sqrt(13.0f));
}
