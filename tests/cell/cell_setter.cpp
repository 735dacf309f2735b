// The cell setter: volumes, reciprocal cells, metric tensors, frame
// matrices, frame codes, deviations and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cell_test_support.h"
#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;
using cell_test_support::Multiply;

namespace {

void Expect_Identity(const Mat3& m, float tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.0f : 0.0f, tol) << i << "," << j;
}

void Expect_Zero_Derived(const Cell_Type& c) {
  for (const Mat3* m : {&c.GD, &c.GR, &c.Cr_Orth_cel, &c.Orth_Cr_cel, &c.BL_M, &c.BL_Minv})
    for (const auto& row : *m)
      for (float x : row) EXPECT_EQ(x, 0.0f);
  for (float x : c.Rec_Lengths) EXPECT_EQ(x, 0.0f);
  for (float x : c.Rec_Angles) EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(c.Volume, 0.0f);
  EXPECT_EQ(c.Volume_Std, 0.0f);
  EXPECT_EQ(c.Rec_Volume, 0.0f);
}

}  // namespace

// Volumes, reciprocal parameters and both metric tensors against values
// worked out in double precision from the textbook formulas.
TEST(CellSetter, VolumesAndMetricTensorsMatchHandValues) {
  struct Case {
    const char* name;
    Vec3 lengths, angles;
    float volume;
    Vec3 rec_lengths, rec_angles;
    float gd[6], gr[6];  // 11 22 33 12 13 23
  };
  const Case cases[] = {
      {"cubic", {5, 5, 5}, {90, 90, 90}, 125.0f, {0.2f, 0.2f, 0.2f}, {90, 90, 90},
       {25, 25, 25, 0, 0, 0}, {0.04f, 0.04f, 0.04f, 0, 0, 0}},
      {"hexagonal", {3, 3, 5}, {90, 90, 120}, 38.971143f, {0.38490018f, 0.38490018f, 0.2f},
       {90, 90, 60}, {9, 9, 25, -4.5f, 0, 0}, {0.14814815f, 0.14814815f, 0.04f, 0.074074074f, 0, 0}},
      {"monoclinic", {5, 6, 7}, {90, 100, 90}, 206.80963f, {0.20308532f, 0.16666667f, 0.14506094f},
       {90, 80, 90}, {25, 36, 49, 0, -6.0776862f, 0}, {0.041243648f, 0.027777778f, 0.021042678f, 0,
       0.0051156317f, 0}},
      {"triclinic", {3, 4, 5}, {80, 85, 89}, 58.863451f, {0.33460755f, 0.25385736f, 0.2038306f},
       {99.951292f, 94.901094f, 90.135374f}, {9, 16, 25, 0.20942888f, 1.3073361f, 3.4729636f},
       {0.11196221f, 0.064443560f, 0.041546912f, -0.00020069554f, -0.0058270094f, -0.0089419103f}},
  };
  const int ii[6] = {0, 1, 2, 0, 0, 1}, jj[6] = {0, 1, 2, 1, 2, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cell_Type cell;
    Set_Cell(c.lengths, c.angles, cell);
    EXPECT_EQ(Metrics_Error_Flag, 0);
    EXPECT_NEAR(cell.Volume, c.volume, 1e-5f * c.volume);
    EXPECT_NEAR(cell.Rec_Volume, 1.0f / c.volume, 1e-5f / c.volume);
    EXPECT_NEAR(Compute_Cell_Volume(c.lengths, c.angles), c.volume, 1e-5f * c.volume);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(cell.Rec_Lengths[i], c.rec_lengths[i], 1e-6f);
      EXPECT_NEAR(cell.Rec_Angles[i], c.rec_angles[i], 2e-4f);
    }
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(cell.GD[ii[k]][jj[k]], c.gd[k], 1e-5f) << k;
      EXPECT_EQ(cell.GD[ii[k]][jj[k]], cell.GD[jj[k]][ii[k]]);
      EXPECT_NEAR(cell.GR[ii[k]][jj[k]], c.gr[k], 1e-7f) << k;
    }
    // GD and GR are inverse to each other.
    Expect_Identity(Multiply(cell.GD, cell.GR), 2e-6f);
  }
}

// Cr_Orth_cel . Orth_Cr_cel = I, BL_M . BL_Minv = I, and the columns of
// Cr_Orth_cel reproduce the metric, in each of the five frames.
TEST(CellSetter, FrameMatricesAreInverseAndReproduceTheMetric) {
  const Vec3 lengths{3.1f, 4.7f, 5.3f}, angles{72.0f, 95.0f, 101.0f};
  for (const char* code : {"CA", "AC", "BC", "BA", "CB"}) {
    SCOPED_TRACE(code);
    Cell_Type cell;
    Set_Cell(lengths, angles, cell, code);
    EXPECT_EQ(Metrics_Error_Flag, 0);
    EXPECT_EQ(cell.CarType, code);
    Expect_Identity(Multiply(cell.Cr_Orth_cel, cell.Orth_Cr_cel), 2e-6f);
    Expect_Identity(Multiply(cell.BL_M, cell.BL_Minv), 2e-6f);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float g = 0.0f;
        for (int k = 0; k < 3; ++k) g += cell.Cr_Orth_cel[k][i] * cell.Cr_Orth_cel[k][j];
        EXPECT_NEAR(g, cell.GD[i][j], 1e-4f);
      }
  }
}

// Each frame puts its named direct axis along its own Cartesian axis and its
// named reciprocal axis along its own one.
TEST(CellSetter, FramesAlignTheNamedAxes) {
  const Vec3 lengths{3.1f, 4.7f, 5.3f}, angles{72.0f, 95.0f, 101.0f};
  struct Case {
    const char* code;
    int direct, reciprocal;  // 0 = a/x, 1 = b/y, 2 = c/z
  };
  for (const Case& c : {Case{"CA", 2, 0}, Case{"AC", 0, 2}, Case{"BC", 1, 2}, Case{"BA", 1, 0},
                        Case{"CB", 2, 1}}) {
    SCOPED_TRACE(c.code);
    Cell_Type cell;
    Set_Cell(lengths, angles, cell, c.code);
    // The direct edge has no component off its axis.
    for (int k = 0; k < 3; ++k)
      if (k != c.direct) {
        EXPECT_NEAR(cell.Cr_Orth_cel[k][c.direct], 0.0f, 1e-6f);
      }
    // A reciprocal axis is a row of Orth_Cr_cel; it lies along its axis.
    for (int k = 0; k < 3; ++k)
      if (k != c.reciprocal) {
        EXPECT_NEAR(cell.Orth_Cr_cel[c.reciprocal][k], 0.0f, 1e-6f);
      }
  }
}

TEST(CellSetter, CubicCellIsFiveTimesIdentityInEveryFrame) {
  for (const char* code : {"CA", "AC", "BC", "BA", "CB"}) {
    Cell_Type cell;
    Set_Cell({5, 5, 5}, {90, 90, 90}, cell, code);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(cell.Cr_Orth_cel[i][j], i == j ? 5.0f : 0.0f, 1e-5f) << code;
        EXPECT_NEAR(cell.BL_M[i][j], i == j ? 0.2f : 0.0f, 1e-6f) << code;
      }
  }
}

// The frame code is stored in its two-letter form; an unknown pair is
// reported and replaced by the default.
TEST(CellSetter, StoresTheCanonicalFrameCode) {
  struct Case {
    std::optional<std::string_view> code;
    const char* stored;
    int flag;
  };
  const Case cases[] = {
      {std::nullopt, "CA", 0}, {"", "CA", 0},   {"C", "CA", 0},  {" C", "CA", 0}, {"ca", "CA", 0},
      {"A", "AC", 0},          {"A ", "AC", 0}, {"b", "BC", 0},  {"X", "CA", 0},  {"cb", "CB", 0},
      {"BAxx", "BA", 0},       {"XY", "CA", -1},
  };
  Cell_Type ref_ac, ref_ca;
  Set_Cell({4, 5, 6}, {80, 95, 105}, ref_ac, "AC");
  Set_Cell({4, 5, 6}, {80, 95, 105}, ref_ca);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Cell_Type cell;
    Set_Cell({4, 5, 6}, {80, 95, 105}, cell, c.code);
    EXPECT_EQ(cell.CarType, c.stored);
    EXPECT_EQ(Metrics_Error_Flag, c.flag);
    if (c.flag != 0) {
      EXPECT_EQ(Metrics_Error_Message,
                "Invalid CarType in call to Get_Cryst_Orthog_Matrix. Reset to default");
    }
    const Cell_Type& ref = std::string(c.stored) == "AC" ? ref_ac : ref_ca;
    if (std::string(c.stored) == "AC" || std::string(c.stored) == "CA") {
      EXPECT_EQ(cell.Cr_Orth_cel, ref.Cr_Orth_cel);
      EXPECT_EQ(cell.BL_M, ref.BL_M);
    }
  }
}

TEST(CellSetter, SmallAnglesAreStoredAsNinetyAndUsedAsStored) {
  Cell_Type cell, right;
  Set_Cell({4, 5, 6}, {0.0f, -3.0f, 9.0e-6f}, cell);
  Set_Cell({4, 5, 6}, {90, 90, 90}, right);
  EXPECT_EQ(Metrics_Error_Flag, 0);
  EXPECT_EQ(cell.Angles, (Vec3{90, 90, 90}));
  EXPECT_EQ(cell.Volume, right.Volume);
  EXPECT_EQ(cell.GD, right.GD);
  EXPECT_EQ(cell.Cr_Orth_cel, right.Cr_Orth_cel);
  // 1.0e-5 itself is kept.
  Set_Cell({4, 5, 6}, {90.0f, 90.0f, 1.0e-5f}, cell);
  EXPECT_EQ(cell.Angles[2], 1.0e-5f);
}

// A failed setter leaves no metric of an earlier cell behind.
TEST(CellSetter, BadParametersZeroTheDerivedFields) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Vec3 lengths, angles;
  };
  const Case cases[] = {
      {"zero length", {0, 5, 6}, {90, 90, 90}},
      {"negative length", {4, -5, 6}, {90, 90, 90}},
      {"NaN length", {4, nan, 6}, {90, 90, 90}},
      {"infinite length", {inf, 5, 6}, {90, 90, 90}},
      {"NaN angle", {4, 5, 6}, {90, nan, 90}},
      {"flat cell", {4, 5, 6}, {60, 60, 120}},
      {"angles over 360", {4, 5, 6}, {150, 150, 150}},
      {"angle 180", {4, 5, 6}, {90, 90, 180}},
      {"angle beyond 180", {4, 5, 6}, {90, 90, 200}},
      // D of about 1e-8, below the rounding of single precision: refused
      // in every frame, not only in those where a matrix is singular.
      {"nearly flat cell", {5.6402f, 5.6402f, 5.6402f}, {90, 90, 0.0046f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cell_Type cell;
    Set_Cell({5, 6, 7}, {90, 100, 90}, cell, "A");  // a good cell first
    ASSERT_EQ(Metrics_Error_Flag, 0);
    Set_Cell(c.lengths, c.angles, cell, "A");
    EXPECT_EQ(Metrics_Error_Flag, -1);
    EXPECT_EQ(Metrics_Error_Message, " Bad cell parameters");
    Expect_Zero_Derived(cell);
    EXPECT_EQ(cell.CarType, "AC");
  }
  for (const char* frame : {"A", "CA", "BC"}) {
    Cell_Type flat;
    Set_Cell({5.6402f, 5.6402f, 5.6402f}, {90, 90, 0.0046f}, flat, frame);
    EXPECT_EQ(Metrics_Error_Flag, -1) << frame;
  }
  // The next good cell clears the state.
  Cell_Type cell;
  Set_Cell({5, 6, 7}, {90, 100, 90}, cell);
  EXPECT_EQ(Metrics_Error_Flag, 0);
  EXPECT_EQ(Metrics_Error_Message, "");
}

// V = 1000 sin(100) = 984.81; dV/dbeta = V cos(beta)/sin(beta), so
// sigma(V) = 984.81 * 0.1 * pi/180 * 0.17365/0.98481 = 0.3031.
TEST(CellSetter, VolumeDeviationFollowsExactPropagation) {
  const Vec3 l{10, 10, 10}, a{90, 100, 90}, sl{0, 0, 0}, sa{0, 0.1f, 0};
  Cell_Type cell;
  Set_Cell(l, a, cell, std::nullopt, &sl, &sa);
  EXPECT_NEAR(cell.Volume, 984.8078f, 1e-3f);
  EXPECT_NEAR(cell.Volume_Std, 0.30307f, 2e-5f);
  EXPECT_EQ(Compute_Volume_Std(cell), cell.Volume_Std);
  float v = 0, sv = 0;
  Compute_Volume_With_Std(l, a, sl, sa, v, sv);
  EXPECT_NEAR(sv, 0.30307f, 2e-5f);

  // Lengths only: sigma(V)/V = sqrt(sum (sigma_i/l_i)^2).
  const Vec3 sl2{0.01f, 0.02f, 0.025f}, zero{0, 0, 0};
  Set_Cell({2, 4, 5}, {90, 90, 90}, cell, std::nullopt, &sl2, &zero);
  EXPECT_NEAR(cell.Volume_Std, 40.0f * std::sqrt(0.005f * 0.005f * 3.0f), 1e-5f);

  // A triclinic cell with all six deviations: both routines agree.
  const Vec3 l3{4, 5, 6}, a3{80, 95, 105}, sl3{0.001f, 0.002f, 0.003f}, sa3{0.05f, 0.1f, 0.02f};
  Set_Cell(l3, a3, cell, std::nullopt, &sl3, &sa3);
  Compute_Volume_With_Std(l3, a3, sl3, sa3, v, sv);
  EXPECT_NEAR(cell.Volume_Std, sv, 1e-5f * sv);
}

TEST(CellSetter, DeviationsNeedBothArguments) {
  const Vec3 sl{0.1f, 0.1f, 0.1f}, sa{0.1f, 0.1f, 0.1f};
  Cell_Type cell;
  cell.Aux_Ints = {1, 2, 3, 4, 5, 6};
  Set_Cell({4, 5, 6}, {90, 90, 90}, cell, std::nullopt, &sl, &sa);
  EXPECT_EQ(cell.Lengths_Std, sl);
  EXPECT_EQ(cell.Aux_Ints, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_GT(cell.Volume_Std, 0.0f);
  Set_Cell({4, 5, 6}, {90, 90, 90}, cell, std::nullopt, &sl, nullptr);
  EXPECT_EQ(cell.Lengths_Std, (Vec3{0, 0, 0}));
  EXPECT_EQ(cell.Angles_Std, (Vec3{0, 0, 0}));
  EXPECT_EQ(cell.Aux_Ints, (std::array<int, 6>{}));
  EXPECT_EQ(cell.Volume_Std, 0.0f);
  // Angle deviations summing to 1.0e-5 are left out.
  const Vec3 tiny{0.5e-5f, 0.5e-5f, 0.0f};
  Set_Cell({4, 5, 6}, {90, 90, 90}, cell, std::nullopt, &sl, &tiny);
  EXPECT_NEAR(cell.Volume_Std, 120.0f * std::sqrt(0.01f / 16 + 0.01f / 25 + 0.01f / 36), 1e-4f);
}

// The setter may be given the cell's own fields as its arguments.
TEST(CellSetter, AcceptsItsOwnFieldsAsArguments) {
  Cell_Type cell;
  const Vec3 sl{0.01f, 0.01f, 0.01f}, sa{0.1f, 0.1f, 0.1f};
  Set_Cell({4, 5, 6}, {80, 95, 105}, cell, "AC", &sl, &sa);
  const Cell_Type before = cell;
  Set_Cell(cell.Lengths, cell.Angles, cell, cell.CarType, &cell.Lengths_Std, &cell.Angles_Std);
  EXPECT_EQ(cell.GD, before.GD);
  EXPECT_EQ(cell.Volume_Std, before.Volume_Std);
  EXPECT_EQ(cell.CarType, "AC");
}

TEST(CellSetter, ResetClearsTheErrorState) {
  Metrics_Error_Flag = -1;
  Metrics_Error_Message = "x";
  Reset_Metrics_Error();
  EXPECT_EQ(Metrics_Error_Flag, 0);
  EXPECT_EQ(Metrics_Error_Message, "");
}
