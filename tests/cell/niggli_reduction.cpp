// Niggli reduction: worked examples, one reduced form per lattice whatever
// the basis, idempotence, the transformation and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "cell_test_support.h"
#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;
using cell_test_support::Det;
using cell_test_support::Make;

namespace {

Mat3 Diag(float a, float b, float c) { return {{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }

// T G T^T: the metric of the basis whose vectors are the rows of T.
Mat3 Metric(const Mat3& t, const Mat3& g) {
  Mat3 tg{}, r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) tg[i][j] += t[i][k] * g[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += tg[i][k] * t[j][k];
  return r;
}

// The transformation takes the input basis to the reduced one: integers,
// determinant +1, and T G_in T^T = G_reduced.
void Expect_Valid_Transformation(const Mat3& t, const Cell_Type& in, const Cell_Type& reduced) {
  for (const auto& row : t)
    for (float x : row) EXPECT_EQ(x, std::round(x));
  EXPECT_EQ(Det(t), 1.0f);
  const Mat3 g = Metric(t, in.GD);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(g[i][j], reduced.GD[i][j], 2e-3f * (1 + std::fabs(g[i][i])));
}

void Expect_Parameters(const Cell_Type& c, Vec3 l, Vec3 a, float tol_l = 1e-4f, float tol_a = 2e-3f) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(c.Lengths[i], l[i], tol_l) << i;
    EXPECT_NEAR(c.Angles[i], a[i], tol_a) << i;
  }
}

// Bases of the same lattice: the given one transformed by unimodular
// matrices (determinant +1) with entries up to 3.
const Mat3 Skews[] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},   {{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},   {{{1, 2, 1}, {0, 1, 1}, {1, 1, 1}}},
    {{{2, 1, 1}, {1, 1, 0}, {-1, 0, 0}}},  {{{1, -1, 0}, {0, 1, -1}, {1, 1, -1}}},
    {{{3, 1, 0}, {2, 1, 0}, {-1, 2, 1}}},  {{{-1, 0, 0}, {1, -1, 1}, {0, 1, 0}}},
};

}  // namespace

TEST(NiggliReduction, ReducedCellComesBackUnchanged) {
  std::array<float, 6> p{3, 4, 5, 80, 85, 89};
  Niggli_Ratios r{};
  Cell_Type reduced;
  Mat3 t{};
  Niggli_Cell_From_Parameters(p, &r, &reduced, &t);
  EXPECT_EQ(Metrics_Error_Flag, 0);
  const float expected[5] = {0.36f, 0.64f, 0.2778f, 0.1046f, 0.0168f};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r[k], expected[k], 5e-5f) << k;
  Expect_Parameters(reduced, {3, 4, 5}, {80, 85, 89});
  EXPECT_EQ(t, Diag(1, 1, 1));
  EXPECT_NEAR(p[3], 80.0f, 1e-3f);
}

// Mixed signs of the three products: A4 makes all three negative.
TEST(NiggliReduction, MixedSignsBecomeAllObtuse) {
  float a = 3, b = 4, c = 5, al = 80, be = 85, ga = 95;
  Niggli_Ratios r{};
  Mat3 t{};
  Niggli_Cell_From_Lengths_Angles(a, b, c, al, be, ga, &r, nullptr, &t);
  EXPECT_EQ(Metrics_Error_Flag, 0);
  EXPECT_NEAR(al, 100.0f, 1e-3f);
  EXPECT_NEAR(be, 95.0f, 1e-3f);
  EXPECT_NEAR(ga, 95.0f, 1e-3f);
  const float expected[5] = {0.36f, 0.64f, -0.2778f, -0.1046f, -0.0837f};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r[k], expected[k], 5e-5f) << k;
  EXPECT_EQ(t, Diag(-1, -1, 1));
}

// The search finds the first matrix in its order that reproduces the cell:
// for right-angled cells that is diag(-1, -1, 1), for the 60-degree
// rhombohedral cell a non-trivial one.
TEST(NiggliReduction, SearchOrderDecidesTheTransformation) {
  for (Vec3 l : {Vec3{4, 4, 4}, Vec3{4, 4, 6}, Vec3{3, 4, 5}}) {
    Cell_Type cell = Make(l, {90, 90, 90}), reduced;
    Mat3 t{};
    Niggli_Cell_From_Cell(cell, nullptr, &reduced, &t);
    Expect_Parameters(reduced, l, {90, 90, 90});
    EXPECT_EQ(t, Diag(-1, -1, 1));
  }
  Cell_Type rh = Make({4, 4, 4}, {60, 60, 60}), reduced;
  Mat3 t{};
  Niggli_Cell_From_Cell(rh, nullptr, &reduced, &t);
  Expect_Parameters(reduced, {4, 4, 4}, {60, 60, 60});
  EXPECT_EQ(t, (Mat3{{{-1, 0, 0}, {-1, 0, 1}, {-1, 1, 0}}}));
}

// The fcc lattice of a = 4, from its conventional cell and from several
// primitive bases, always reduces to a = b = c = 4/sqrt(2), 60 degrees.
TEST(NiggliReduction, FaceCentredCubicFromAnyBasis) {
  const Cell_Type conventional = Make({4, 4, 4}, {90, 90, 90});
  Cell_Type primitive;
  Mat3 centring{};
  Make_Primitive_Cell("F", conventional, primitive, centring);
  const float edge = 4.0f / std::sqrt(2.0f);
  for (const Mat3& skew : Skews) {
    ASSERT_EQ(Det(skew), 1.0f);
    Cell_Type input;
    Transform_Cell(primitive, skew, input);
    ASSERT_EQ(Metrics_Error_Flag, 0);
    Cell_Type reduced;
    Mat3 t{};
    Niggli_Cell_From_Cell(input, nullptr, &reduced, &t);
    EXPECT_EQ(Metrics_Error_Flag, 0);
    Expect_Parameters(reduced, {edge, edge, edge}, {60, 60, 60});
    Expect_Valid_Transformation(t, input, reduced);
    // Reducing the reduced cell changes nothing.
    Cell_Type again = reduced;
    Niggli_Cell_From_Cell(again);
    Expect_Parameters(again, reduced.Lengths, reduced.Angles, 1e-6f, 1e-4f);
  }
  // The same lattice from Cartesian vectors.
  Cell_Type from_vectors;
  Niggli_Cell_From_Vectors({0, 2, 2}, {2, 0, 2}, {2, 6, 4}, nullptr, &from_vectors);
  EXPECT_EQ(Metrics_Error_Flag, 0);
  Expect_Parameters(from_vectors, {edge, edge, edge}, {60, 60, 60});
}

// Lattices whose reduced forms have ties (equal lengths or products): one
// reduced form per lattice, whatever basis is given.
TEST(NiggliReduction, OneReducedFormPerLattice) {
  struct Case {
    const char* name;
    Vec3 l, a;
    const char* centring;
    Vec3 rl, ra;  // reduced lengths and angles
  };
  const float bcc = 4.0f * std::sqrt(3.0f) / 2.0f;
  const float oc = std::sqrt(9.0f + 16.0f) / 2.0f;  // (a + b)/2 of a C cell 3 x 4
  const float oc_angle = 2.0f * std::atan(3.0f / 4.0f) * 57.29578f;
  const Case cases[] = {
      {"cubic P", {4, 4, 4}, {90, 90, 90}, "P", {4, 4, 4}, {90, 90, 90}},
      {"cubic I", {4, 4, 4}, {90, 90, 90}, "I", {bcc, bcc, bcc}, {109.47122f, 109.47122f, 109.47122f}},
      {"hexagonal", {3, 3, 5}, {90, 90, 120}, "P", {3, 3, 5}, {90, 90, 120}},
      {"tetragonal I", {3, 3, 8}, {90, 90, 90}, "I", {3, 3, std::sqrt(9 + 9 + 64) / 2}, {0, 0, 90}},
      {"orthorhombic C", {3, 4, 7}, {90, 90, 90}, "C", {oc, oc, 7}, {90, 90, 180 - oc_angle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cell_Type primitive;
    Mat3 m{};
    Make_Primitive_Cell(c.centring, Make(c.l, c.a), primitive, m);
    for (const Mat3& skew : Skews) {
      Cell_Type input;
      Transform_Cell(primitive, skew, input);
      std::array<float, 6> p{input.Lengths[0], input.Lengths[1], input.Lengths[2],
                             input.Angles[0], input.Angles[1], input.Angles[2]};
      Cell_Type reduced;
      Mat3 t{};
      Niggli_Cell_From_Parameters(p, nullptr, &reduced, &t);
      EXPECT_EQ(Metrics_Error_Flag, 0);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.rl[i], 2e-4f);
      if (c.ra[0] != 0) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[3 + i], c.ra[i], 2e-3f);
      } else {
        EXPECT_NEAR(p[5], 90.0f, 2e-3f);  // tI: alpha = beta, set by c'
        EXPECT_NEAR(p[3], p[4], 2e-3f);
      }
      Expect_Valid_Transformation(t, input, reduced);
    }
  }
}

// A basis too skewed for the search range: the transformation is the basis
// change of the reduction itself, not the identity.
TEST(NiggliReduction, TransformationBeyondTheSearchRange) {
  const Cell_Type cell = Make({3, 4, 5}, {90, 90, 90});
  Cell_Type input;
  Transform_Cell(cell, {{{1, 0, 0}, {5, 1, 0}, {0, 4, 1}}}, input);
  Cell_Type reduced;
  Mat3 t{};
  Niggli_Cell_From_Cell(input, nullptr, &reduced, &t);
  EXPECT_EQ(Metrics_Error_Flag, 0);
  Expect_Parameters(reduced, {3, 4, 5}, {90, 90, 90});
  Expect_Valid_Transformation(t, input, reduced);
  float largest = 0.0f;
  for (const auto& row : t)
    for (float x : row) largest = std::max(largest, std::fabs(x));
  EXPECT_GT(largest, 2.0f);  // out of reach of the search
}

TEST(NiggliReduction, AngleChecks) {
  struct Case {
    Vec3 angles;
    bool ok;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{90, 90, 179}, true},   {{90, 90, 179.5f}, false}, {{40, 40, 80}, false},
      {{170, 170, 170}, false},  // each below the sum of the others, but 510 in all
      {{120, 120, 120}, false}, {{120, 120, 119.5f}, true}, {{nan, 90, 90}, false}, {{100, 100, 100}, true},
  };
  for (const Case& c : cases) {
    float a = 4, b = 5, cc = 6, al = c.angles[0], be = c.angles[1], ga = c.angles[2];
    Niggli_Cell_From_Lengths_Angles(a, b, cc, al, be, ga);
    EXPECT_EQ(Metrics_Error_Flag, c.ok ? 0 : -1) << c.angles[0] << " " << c.angles[2];
    if (!c.ok) {
      EXPECT_EQ(Metrics_Error_Message, " The provided angles cannot set a unit cell!");
      EXPECT_EQ(a, 4.0f);  // nothing written
    }
  }
}

TEST(NiggliReduction, DependentVectorsAreRejected) {
  Cell_Type out = Make({7, 7, 7}, {90, 90, 90});
  Niggli_Cell_From_Vectors({1, 0, 0}, {0, 1, 0}, {1, 1, 0}, nullptr, &out);
  EXPECT_EQ(Metrics_Error_Flag, -1);
  EXPECT_EQ(Metrics_Error_Message, " The three input vectors are nor linearly independent!");
  EXPECT_EQ(out.Lengths[0], 7.0f);
}

TEST(NiggliReduction, IterationLimit) {
  // Not a metric (|2 b.c| exceeds B + C): the steps cycle.
  Niggli_Matrix n{{{1, 1, 1}, {-4, -4, -4}}};
  Niggli_Ratios r{9, 9, 9, 9, 9};
  Cell_Type reduced = Make({7, 7, 7}, {90, 90, 90});
  Niggli_Cell_NiggliMat(n, &r, &reduced);
  EXPECT_EQ(Metrics_Error_Flag, -1);
  EXPECT_EQ(Metrics_Error_Message,
            " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
  EXPECT_EQ(r[0], 9.0f);
  EXPECT_EQ(reduced.Lengths[0], 7.0f);
}

TEST(NiggliReduction, WhatEachEntryWrites) {
  // Without a reduced-cell argument the record itself is replaced, in the
  // default frame and without deviations.
  Cell_Type cell;
  const Vec3 sl{0.01f, 0.01f, 0.01f}, sa{0.1f, 0.1f, 0.1f};
  Set_Cell({3, 4, 5}, {80, 85, 95}, cell, "AC", &sl, &sa);
  Niggli_Cell_From_Cell(cell);
  EXPECT_EQ(cell.CarType, "CA");
  EXPECT_EQ(cell.Lengths_Std, (Vec3{0, 0, 0}));
  EXPECT_NEAR(cell.Angles[0], 100.0f, 1e-3f);

  // With one, the six scalars stay; the parameter array is always written.
  float a = 3, b = 4, c = 5, al = 80, be = 85, ga = 95;
  Cell_Type reduced;
  Niggli_Cell_From_Lengths_Angles(a, b, c, al, be, ga, nullptr, &reduced);
  EXPECT_EQ(al, 80.0f);
  EXPECT_NEAR(reduced.Angles[0], 100.0f, 1e-3f);
  std::array<float, 6> p{3, 4, 5, 80, 85, 95};
  Niggli_Cell_From_Parameters(p, nullptr, &reduced);
  EXPECT_NEAR(p[3], 100.0f, 1e-3f);

  // The core leaves the transformation alone when no reduced cell is asked.
  Niggli_Matrix n{{{9, 16, 25}, {0, 0, 0}}};
  Mat3 t = Diag(7, 7, 7);
  Niggli_Cell_NiggliMat(n, nullptr, nullptr, &t);
  EXPECT_EQ(t, Diag(7, 7, 7));
}
