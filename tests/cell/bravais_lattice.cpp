// Two-fold axes and the Bravais lattice of known structures, and the
// outcomes of the analysis when the axes do not make a lattice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cell_test_support.h"
#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;
using cell_test_support::Det;
using cell_test_support::Make;

namespace {

Cell_Type Primitive(const char* centring, const Cell_Type& cell) {
  Cell_Type p;
  Mat3 m{};
  Make_Primitive_Cell(centring, cell, p, m);
  return p;
}

struct Outcome {
  Twofold_Axis_List_Type list;
  Cell_Type cell;
  Mat3i m{};
  std::string description, symbol;
  bool ok = false;
};

Outcome Analyse(const Cell_Type& cell, float tolerance = 3.0f) {
  Outcome o;
  Search_Twofold_Axes(cell, tolerance, o.list);
  Derive_Bravais_Cell(o.list, o.cell, o.m, o.description, o.ok, &o.symbol);
  return o;
}

// A list filled by hand on a unit cube: the rows are their own Cartesian
// vectors.
Twofold_Axis_List_Type Hand_List(std::initializer_list<Vec3i> rows, float tolerance = 3.0f) {
  Twofold_Axis_List_Type list;
  list.Angle_Tolerance = tolerance;
  list.Edge_A = {1, 0, 0};
  list.Edge_B = {0, 1, 0};
  list.Edge_C = {0, 0, 1};
  for (const Vec3i& r : rows) {
    const int i = list.Num_Axes++;
    list.Axis_Direct[i] = r;
    list.Axis_Cartesian[i] = {float(r[0]), float(r[1]), float(r[2])};
    list.Axis_Length[i] = std::sqrt(float(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]));
  }
  return list;
}

}  // namespace

// Known structures: NaCl (Fm-3m, a = 5.64) and its primitive cell of 3.988
// angstrom and 60 degrees; rutile (P4_2/mnm, a = 4.594, c = 2.959);
// corundum (R-3c, a = 4.759, c = 12.99) on rhombohedral axes; a C-centred
// monoclinic cell given by its primitive cell.
TEST(BravaisLattice, KnownStructures) {
  struct Case {
    const char* name;
    Cell_Type cell;
    int axes;
    const char* description;
    const char* symbol;
    int det;
    Vec3 lengths, angles;
  };
  const Case cases[] = {
      {"NaCl", Primitive("F", Make({5.64f, 5.64f, 5.64f}, {90, 90, 90})), 9,
       "Cubic, F-centred cell", "cF", 4, {5.64f, 5.64f, 5.64f}, {90, 90, 90}},
      {"rutile", Make({4.594f, 4.594f, 2.959f}, {90, 90, 90}), 5, "Tetragonal, Primitive cell",
       "tP", 1, {4.594f, 4.594f, 2.959f}, {90, 90, 90}},
      {"corundum", Primitive("R", Make({4.759f, 4.759f, 12.99f}, {90, 90, 120})), 3,
       "Rhombohedral, obverse setting cell", "hR", 3, {4.759f, 4.759f, 12.99f}, {90, 90, 120}},
      {"monoclinic C", Primitive("C", Make({6, 9, 7.5f}, {90, 105, 90})), 1,
       "Monoclinic, C-centred cell", "mC", 2, {6, 9, 7.5f}, {90, 105, 90}},
      {"cubic P", Make({5, 5, 5}, {90, 90, 90}), 9, "Cubic, Primitive cell", "cP", 1, {5, 5, 5},
       {90, 90, 90}},
      {"fcc primitive", Make({5, 5, 5}, {60, 60, 60}), 9, "Cubic, F-centred cell", "cF", 4,
       {7.0710678f, 7.0710678f, 7.0710678f}, {90, 90, 90}},
      {"body-centred orthorhombic", Primitive("I", Make({3, 4, 5}, {90, 90, 90})), 3,
       "Orthorhombic, I-centred cell", "oI", 2, {3, 4, 5}, {90, 90, 90}},
      {"hexagonal", Make({3, 3, 5}, {90, 90, 120}), 7, "Hexagonal, Primitive cell", "hP", 1,
       {3, 3, 5}, {90, 90, 120}},
      {"monoclinic, unique axis c", Make({5, 6, 7}, {90, 90, 100}), 1,
       "Monoclinic, primitive cell", "mP", 1, {5, 7, 6}, {90, 100, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Analyse(c.cell);
    EXPECT_EQ(o.list.Num_Axes, c.axes);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.description, c.description);
    EXPECT_EQ(o.symbol, c.symbol);
    EXPECT_EQ(Det(o.m), c.det);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(o.cell.Lengths[i], c.lengths[i], 2e-4f);
      EXPECT_NEAR(o.cell.Angles[i], c.angles[i], 2e-3f);
    }
    EXPECT_NEAR(o.cell.Volume, c.det * c.cell.Volume, 1e-3f * o.cell.Volume);
  }
}

// Centred lattices given by their primitive cells come back centred.
TEST(BravaisLattice, CentringsAreRecognised) {
  struct Case {
    const char* centring;
    Vec3 lengths, angles;
    const char* description;
    const char* symbol;
    int det;
  };
  const Case cases[] = {
      {"C", {3, 4, 5}, {90, 90, 90}, "Orthorhombic, C-centred cell", "oC", 2},
      {"A", {3, 4, 5}, {90, 90, 90}, "Orthorhombic, A-centred cell", "oA", 2},
      {"F", {3, 4, 5}, {90, 90, 90}, "Orthorhombic, F-centred cell", "oF", 4},
      {"I", {3, 3, 5}, {90, 90, 90}, "Tetragonal, I-centred cell", "tI", 2},
      {"I", {4, 4, 4}, {90, 90, 90}, "Cubic, I-centred cell", "cI", 2},
      {"I", {6, 9, 7.5f}, {90, 105, 90}, "Monoclinic, I-centred cell", "mI", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const Outcome o = Analyse(Primitive(c.centring, Make(c.lengths, c.angles)));
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.description, c.description);
    EXPECT_EQ(o.symbol, c.symbol);
    EXPECT_EQ(Det(o.m), c.det);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(o.cell.Lengths[i], c.lengths[i], 2e-4f);
      EXPECT_NEAR(o.cell.Angles[i], c.angles[i], 2e-3f);
    }
  }
}

TEST(BravaisLattice, AxesOfATetragonalCellInOrderOfLength) {
  const Outcome o = Analyse(Make({5, 5, 7}, {90, 90, 90}));
  ASSERT_EQ(o.list.Num_Axes, 5);
  const Vec3i rows[5] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(o.list.Axis_Direct[i], rows[i]) << i;
    EXPECT_LE(o.list.Axis_Deviation[i], 1e-3f);
    EXPECT_TRUE(o.list.Axis_Dot[i] == 1 || o.list.Axis_Dot[i] == 2);
  }
  EXPECT_EQ(o.list.Axis_Length[3], o.list.Axis_Length[4]);
  EXPECT_EQ(o.list.Axis_Direct[5], (Vec3i{0, 0, 0}));  // slots behind are zero
  EXPECT_EQ(o.m, (Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(o.list.Angle_Tolerance, 3.0f);
}

TEST(BravaisLattice, SearchStopsAtTwelveAxes) {
  // A tolerance of 40 degrees accepts far more pairs than a lattice has axes.
  Twofold_Axis_List_Type list;
  Search_Twofold_Axes(Make({5, 5, 5}, {90, 90, 90}), 40.0f, list);
  EXPECT_EQ(list.Num_Axes, Max_Twofold_Axes);
  for (int i = 1; i < list.Num_Axes; ++i) EXPECT_LE(list.Axis_Length[i - 1], list.Axis_Length[i]);
}

TEST(BravaisLattice, TriclinicCellHasNoAxes) {
  Outcome o;
  Search_Twofold_Axes(Make({3, 4, 5}, {80, 85, 89}), 3.0f, o.list);
  EXPECT_EQ(o.list.Num_Axes, 0);
  o.cell = Make({7, 7, 7}, {90, 90, 90});
  o.symbol = "zz";
  Derive_Bravais_Cell(o.list, o.cell, o.m, o.description, o.ok, &o.symbol);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.description, "Wrong number of two-fold axes!   0");
  EXPECT_EQ(o.symbol, "");
  EXPECT_EQ(o.cell.Lengths[0], 7.0f);  // untouched
  EXPECT_EQ(o.m, (Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  // Twelve axes are a wrong count as well.
  Search_Twofold_Axes(Make({5, 5, 5}, {90, 90, 90}), 40.0f, o.list);
  Derive_Bravais_Cell(o.list, o.cell, o.m, o.description, o.ok);
  EXPECT_EQ(o.description, "Wrong number of two-fold axes!  12");
}

// Axis sets that make no lattice: every outcome is written, none is left
// from an earlier call, and nothing is read beyond the lists.
TEST(BravaisLattice, OutcomesWhenTheAxesMakeNoLattice) {
  struct Case {
    const char* name;
    Twofold_Axis_List_Type list;
    const char* description;
    bool cell_set;
  };
  const Case cases[] = {
      // One axis with a single perpendicular row in the searched range.
      {"monoclinic without a'-c' plane", Hand_List({{1, 1, 7}}, 0.5f), "Error in monoclinic cell",
       false},
      // Five axes, all of them in a 45-degree pair: no c'.
      {"tetragonal without c'", Hand_List({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {1, 0, 1}}),
       "Error in tetragonal cell", false},
      {"tetragonal without a 45-degree pair",
       Hand_List({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, -1, 1}}),
       "Basis vectors a-b not found!", false},
      // Seven axes without a 120-degree pair.
      {"hexagonal without a-b",
       Hand_List({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 0}, {1, 0, 1}, {1, 1, 1}}),
       "Basis vectors a-b not found!", false},
      // Three perpendicular axes spanning twice the cell, with no centring
      // vector among the half sums.
      {"orthorhombic, unknown centring", Hand_List({{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}),
       "Orthorhombic, unidentified centring", true},
      {"cubic without an equal right-angled triple", Hand_List({{1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 1, 0}, {1, -1, 0},
                                             {1, 0, 1}, {1, 0, -1}, {0, 1, 1}, {0, 1, -1}}),
       "Pseudo-cubic but tolerance too small ... ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cell_Type cell = Make({7, 7, 7}, {90, 90, 90});
    Mat3i m{};
    std::string description = "stale text", symbol = "zz";
    bool ok = true;
    Derive_Bravais_Cell(c.list, cell, m, description, ok, &symbol);
    EXPECT_FALSE(ok);
    EXPECT_EQ(description, c.description);
    EXPECT_EQ(symbol, "");
    EXPECT_EQ(cell.Lengths[0] != 7.0f, c.cell_set);
  }
}
