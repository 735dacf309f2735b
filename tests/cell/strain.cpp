// Strain tensors, metric products, cells of metric tensors, closest lattice
// directions, principal-axis angles, tensor symmetrisation and the column
// permutation.
#include <gtest/gtest.h>

#include <cmath>

#include "cell_test_support.h"
#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;
using cell_test_support::Make;
using cell_test_support::Multiply;

namespace {

Mat3 Scaled(const Mat3& m, float s) {
  Mat3 r = m;
  for (auto& row : r)
    for (float& x : row) x *= s;
  return r;
}

void Expect_Near(const Mat3& a, const Mat3& b, float tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << i << "," << j;
}

Mat3 Diagonal(float d) { return {{{d, 0, 0}, {0, d, 0}, {0, 0, d}}}; }

}  // namespace

// A uniform stretch by 1.01: Lagrangian 0.01 and (1.01^2 - 1)/2, Eulerian
// 1 - 1/1.01 and the finite Eulerian (1 - 1/1.01^2)/2.
TEST(Strain, UniformStretch) {
  const Cell_Type cell = Make({4.1f, 5.2f, 6.3f}, {75, 98, 112});
  const Mat3 m1 = cell.Cr_Orth_cel, m2 = Scaled(m1, 1.01f);
  const struct {
    int kind;
    float value;
  } cases[] = {{4, 0.01f}, {3, 0.01005f}, {2, 0.00990099f}, {1, 0.0098534f}};
  for (const auto& c : cases) {
    const Mat3 e = Compute_Strain_Tensor(c.kind, m1, m2);
    EXPECT_EQ(Metrics_Error_Flag, 0);
    Expect_Near(e, Diagonal(c.value), 2e-6f);
    // The same cell twice: no strain.
    Expect_Near(Compute_Strain_Tensor(c.kind, m1, m1), Diagonal(0.0f), 1e-6f);
  }
}

// A simple shear x' = x + 0.02 y: the infinitesimal strains have 0.01 off
// the diagonal; the finite Lagrangian strain 1/2 (F^T F - I) adds 0.0002 in
// (2,2), the finite Eulerian 1/2 (I - A^T A) with A = F^-1 adds -0.0002
// there.
TEST(Strain, SimpleShearIsSymmetric) {
  const Mat3 i3 = Diagonal(1.0f);
  const Mat3 f{{{1, 0.02f, 0}, {0, 1, 0}, {0, 0, 1}}};
  const Mat3 lagrange = Compute_Strain_Tensor(3, i3, f);
  Expect_Near(lagrange, {{{0, 0.01f, 0}, {0.01f, 0.0002f, 0}, {0, 0, 0}}}, 1e-7f);
  const Mat3 small = Compute_Strain_Tensor(4, i3, f);
  Expect_Near(small, {{{0, 0.01f, 0}, {0.01f, 0, 0}, {0, 0, 0}}}, 1e-7f);
  const Mat3 euler = Compute_Strain_Tensor(1, i3, f);
  Expect_Near(euler, {{{0, 0.01f, 0}, {0.01f, -0.0002f, 0}, {0, 0, 0}}}, 1e-7f);
  EXPECT_NEAR(Compute_Strain_Tensor(2, i3, f)[1][0], 0.01f, 1e-7f);
}

TEST(Strain, UnknownKindOrSingularMatrixIsReported) {
  const Mat3 i3 = Diagonal(1.0f), zero{};
  for (int kind : {0, 5, -1}) {
    Expect_Near(Compute_Strain_Tensor(kind, i3, i3), Diagonal(0.1f), 0.0f);
    EXPECT_EQ(Metrics_Error_Flag, -1) << kind;
  }
  // Kinds 3 and 4 invert M1, kinds 1 and 2 invert M2.
  for (int kind : {3, 4}) {
    Expect_Near(Compute_Strain_Tensor(kind, zero, i3), Diagonal(0.1f), 0.0f);
    EXPECT_EQ(Metrics_Error_Flag, -1);
    Compute_Strain_Tensor(kind, i3, zero);
    EXPECT_EQ(Metrics_Error_Flag, 0);
  }
  for (int kind : {1, 2}) {
    Compute_Strain_Tensor(kind, i3, zero);
    EXPECT_EQ(Metrics_Error_Flag, -1);
  }
}

TEST(Strain, MultiplyByInverse) {
  const Mat3 n{{{2, 1, 0}, {0, 1, 3}, {1, 0, 1}}}, m{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}};
  Expect_Near(Multiply(Multiply_By_Inverse(n, m), n), m, 2e-5f);
  EXPECT_EQ(Metrics_Error_Flag, 0);
  const Mat3 singular{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}};
  Expect_Near(Multiply_By_Inverse(singular, m), Diagonal(1.0f), 0.0f);
  EXPECT_EQ(Metrics_Error_Flag, -1);
}

// (B A)^T (B A) of a cell matrix A and a rotation B is the direct metric,
// and the cell parameters of the metric are those of the cell.
TEST(Strain, MetricOfProductAndCellFromMetric) {
  const Cell_Type cell = Make({4.1f, 5.2f, 6.3f}, {75, 98, 112});
  const Mat3 rotation = Get_Axis_Rotation_Matrix({1, 2, 3}, 37.0f);
  Expect_Near(Compute_Metric_Of_Product(cell.Cr_Orth_cel, rotation), cell.GD, 1e-4f);
  std::array<float, 6> p{};
  float volume = 0.0f;
  Get_Cell_From_Metric(cell.GD, p, &volume);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p[i], cell.Lengths[i], 1e-5f);
    EXPECT_NEAR(p[3 + i], cell.Angles[i], 1e-3f);
  }
  EXPECT_NEAR(volume, cell.Volume, 1e-3f);
}

TEST(Strain, ClosestDirection) {
  const Cell_Type cubic = Make({5, 5, 5}, {90, 90, 90});
  Vec3 dir{};
  float angle = 0.0f;
  Get_Closest_Direction({1, 0, 0}, cubic, "D", 0, dir, angle);
  EXPECT_EQ(dir, (Vec3{0, 0, 0}));
  EXPECT_EQ(angle, 90.0f);
  Get_Closest_Direction({1, 0, 0}, cubic, "D", -1, dir, angle);
  EXPECT_EQ(angle, 180.0f);
  // Opposite to [100]: the triple is stored negated.
  Get_Closest_Direction({-1, 0, 0}, cubic, "d", 1, dir, angle);
  EXPECT_EQ(dir, (Vec3{-1, 0, 0}));
  EXPECT_NEAR(angle, 0.0f, 1e-3f);
  EXPECT_TRUE(std::signbit(dir[1]));
  // A direction that is not a unit vector is measured by its direction.
  Get_Closest_Direction({3, 3, 0}, cubic, "Direct", 1, dir, angle);
  EXPECT_EQ(dir, (Vec3{1, 1, 0}));
  EXPECT_NEAR(angle, 0.0f, 1e-2f);
  // Hexagonal, default frame (x along a*): the reciprocal row (100) lies
  // along x, and the direct row closest to it is [210].
  const Cell_Type hex = Make({3, 3, 5}, {90, 90, 120});
  Get_Closest_Direction({2, 0, 0}, hex, "R", 2, dir, angle);
  EXPECT_EQ(dir, (Vec3{1, 0, 0}));
  EXPECT_NEAR(angle, 0.0f, 1e-2f);
  Get_Closest_Direction({2, 0, 0}, hex, "D", 2, dir, angle);
  EXPECT_EQ(dir, (Vec3{2, 1, 0}));
  EXPECT_NEAR(angle, 0.0f, 1e-2f);
}

TEST(Strain, InitialisedRecord) {
  Strain_Record_Type r;
  r.Int_Codes = {1, 2, 3};
  r.Aux_Values[0] = 7;
  r.Cells[0] = Make({5, 5, 5}, {90, 90, 90});
  r.Code = "XX";
  r.Title = "title";
  r.Principal_Axes[0][0] = 1.0f;
  r.Closest_Angles[5] = 3.0f;
  r.Comment = "c";
  Init_Strain_Record(r);
  EXPECT_EQ(r.Int_Codes, (std::array<int, 3>{}));
  EXPECT_EQ(r.Code, "");
  EXPECT_EQ(r.Title, "");
  EXPECT_EQ(r.Comment, "");
  EXPECT_EQ(r.Principal_Axes, Mat3{});
  EXPECT_EQ(r.Closest_Angles, (std::array<float, 6>{}));
  EXPECT_EQ(r.Aux_Values[0], 7);             // left as it was
  EXPECT_EQ(r.Cells[0].Lengths[0], 5.0f);    // left as it was
}

// Principal axes rotated by 45 degrees about z in a cubic cell.
TEST(Strain, AxisAnglesAndClosestDirections) {
  const Cell_Type cubic = Make({5, 5, 5}, {90, 90, 90});
  Strain_Record_Type r;
  Init_Strain_Record(r);
  const float h = std::sqrt(0.5f);
  r.Principal_Axes = {{{h, -h, 0}, {h, h, 0}, {0, 0, 2}}};  // axis 3 not normalised
  Set_Strain_Axis_Angles(r, cubic, 1);
  const Mat3 expected{{{45, 135, 90}, {45, 45, 90}, {90, 90, 0}}};
  Expect_Near(r.Axes_Cartesian_Angles, expected, 2e-3f);
  Expect_Near(r.Axes_Direct_Angles, expected, 2e-3f);
  Expect_Near(r.Axes_Reciprocal_Angles, expected, 2e-3f);
  EXPECT_NEAR(r.Principal_Axes[2][2], 1.0f, 1e-7f);  // normalised in the record
  EXPECT_EQ(r.Closest_Directions[3], (Vec3{1, 1, 0}));   // direct, axis 1
  EXPECT_EQ(r.Closest_Directions[4], (Vec3{-1, 1, 0}));  // direct, axis 2
  EXPECT_EQ(r.Closest_Directions[5], (Vec3{0, 0, 1}));
  EXPECT_EQ(r.Closest_Directions[0], (Vec3{1, 1, 0}));   // reciprocal, axis 1
  for (float a : r.Closest_Angles) EXPECT_NEAR(a, 0.0f, 1e-2f);
}

TEST(Strain, SymmetriseBySystem) {
  const Mat3 t{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  struct Case {
    const char* system;
    Mat3 result;
  };
  const Case cases[] = {
      {"TRICLINIC", {{{1, 3, 5}, {3, 5, 7}, {5, 7, 9}}}},
      {"monoclinic", {{{1, 3, 5}, {3, 5, 7}, {5, 7, 9}}}},
      {"Orthorhombic", {{{1, 0, 0}, {0, 5, 0}, {0, 0, 9}}}},
      {"tetragonal", {{{3, 0, 0}, {0, 3, 0}, {0, 0, 9}}}},
      {"TRIGONAL", {{{3, 0, 0}, {0, 3, 0}, {0, 0, 9}}}},
      {"Hexagonal", {{{3, 0, 0}, {0, 3, 0}, {0, 0, 9}}}},
      {"cubic", {{{5, 0, 0}, {0, 5, 0}, {0, 0, 5}}}},
      {"   CUBIC", {{{5, 0, 0}, {0, 5, 0}, {0, 0, 5}}}},
      {"CUB", {{{1, 2, 3}, {2, 5, 6}, {3, 6, 9}}}},  // too short: only the copy
      {"other", {{{1, 2, 3}, {2, 5, 6}, {3, 6, 9}}}},
  };
  for (const Case& c : cases) {
    Mat3 m = t;
    Symmetrise_Tensor_By_System(m, c.system);
    EXPECT_EQ(m, c.result) << c.system;
  }
}

TEST(Strain, PermuteColumnsByPivots) {
  Mat3 m{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  std::array<int, 3> v{10, 20, 30};
  Permute_Columns_By_Pivots(v, m);
  EXPECT_EQ(m, (Mat3{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}));
  EXPECT_EQ(v, (std::array<int, 3>{20, 30, 10}));

  Mat3 single{};
  single[0][1] = 1.0f;
  std::array<float, 3> f{1.5f, 2.5f, 3.5f};
  Permute_Columns_By_Pivots(f, single);
  EXPECT_EQ(single, (Mat3{{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}));
  EXPECT_EQ(f, (std::array<float, 3>{2.5f, 1.5f, 3.5f}));

  // An exchange of two axes applied twice is the identity.
  Mat3 swap{{{0, -2, 0}, {3, 0, 0}, {0, 0, 1}}};
  std::array<int, 3> w{1, 2, 3};
  Permute_Columns_By_Pivots(w, swap);
  EXPECT_EQ(swap, (Mat3{{{-2, 0, 0}, {0, 3, 0}, {0, 0, 1}}}));
  EXPECT_EQ(w, (std::array<int, 3>{2, 1, 3}));
}
