// Orbits of points and site multiplicities: the Parts' examples, one
// coincidence tolerance for orbits and multiplicities, and the cell contents
// of known structures (site multiplicities of International Tables, Vol. A).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell/crystal_metrics.h"
#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

Space_Group_Type group(const std::string& text, std::optional<std::string_view> mode = std::nullopt) {
  Space_Group_Type g;
  Set_SpaceGroup(text, g, std::nullopt, std::nullopt, mode);
  EXPECT_FALSE(Symmetry_Error_Flag) << text << ": " << Symmetry_Error_Message;
  return g;
}

void expect_points(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[i][c], want[i][c], 1e-6) << i << " " << c;
}

TEST(Orbit, OneOperatorLeavesThePointAsGiven) {
  const Space_Group_Type p1 = group("P 1");
  int mult = 0;
  std::vector<Vec3> orbit;
  std::vector<int> ops;
  Get_Orbit({1.25f, 0, 0}, p1, mult, orbit, &ops);
  EXPECT_EQ(mult, 1);
  expect_points(orbit, {{1.25f, 0, 0}});
  EXPECT_EQ(ops, std::vector<int>{1});
  EXPECT_EQ(Get_Site_Multiplicity({0.3f, 0.1f, 0.7f}, p1), 1);
}

TEST(Orbit, InversionImagesReducedShiftedOrNot) {
  const Space_Group_Type g = group("P -1");
  int mult = 0;
  std::vector<Vec3> orbit;
  std::vector<int> ops;
  Get_Orbit({1.25f, 0, 0}, g, mult, orbit, &ops);
  expect_points(orbit, {{1.25f, 0, 0}, {0.75f, 0, 0}});
  EXPECT_EQ(ops, (std::vector<int>{1, 2}));
  Get_Orbit({1.25f, 0, 0}, g, mult, orbit, nullptr, false, true);
  expect_points(orbit, {{0.25f, 0, 0}, {-0.25f, 0, 0}});
  Get_Orbit({1.25f, 0, 0}, g, mult, orbit, nullptr, false, false, true);
  expect_points(orbit, {{1.25f, 0, 0}, {-1.25f, 0, 0}});
}

// The orbit and the multiplicity compare alike: a point 0.0004 from the
// centre is on it for both, and 0.9999 coincides with 0.
TEST(Orbit, SameCoincidenceAsTheMultiplicity) {
  const Space_Group_Type g = group("P -1");
  const TNVL_Math_General::Math_Tolerance_Guard caller(1.0e-5f);
  int mult = 0;
  std::vector<Vec3> orbit;
  for (const Vec3& p : std::vector<Vec3>{{0.0004f, 0, 0}, {0.9999f, 0, 0}, {0.5f, 0.99995f, 0}}) {
    EXPECT_EQ(Get_Site_Multiplicity(p, g), 1);
    Get_Orbit(p, g, mult, orbit);
    EXPECT_EQ(mult, 1);
  }
  // The caller's tolerance is untouched.
  EXPECT_EQ(TNVL_Math_General::Get_Math_Tolerance(), 1.0e-5f);
  // Near a three-fold axis (1/3, 2/3 written 0.3333, 0.6667).
  const Space_Group_Type hex = group("P 63/m m c");
  const Vec3 near{0.3333f, 0.6667f, 0.25f};
  Get_Orbit(near, hex, mult, orbit);
  EXPECT_EQ(mult, 2);
  EXPECT_EQ(Get_Site_Multiplicity(near, hex), 2);
}

// The Wyckoff positions of F d -3 m (origin choice 2, International Tables
// Vol. A), with and without the centring copies: 192 operators, the images
// of each compared only with the points near them. A point 0.0004 short of
// a cell edge lies on the site at the edge (its images wrap around to
// 0.0004).
TEST(Orbit, WyckoffPositionsOfACubicFaceCentredGroup) {
  const Space_Group_Type g = group("227:2");
  ASSERT_EQ(g.Multiplicity, 192);
  struct Case {
    Vec3 point;
    int mult;  // with the centring copies
  } cases[] = {
      {{0.125f, 0.125f, 0.125f}, 8},    // 8a
      {{0, 0, 0}, 16},                  // 16c
      {{0.9996f, 0, 0}, 16},
      {{0.5f, 0.5f, 0.5f}, 16},         // 16d
      {{0.3f, 0.3f, 0.3f}, 32},         // 32e
      {{0.3f, 0.125f, 0.125f}, 48},     // 48f
      {{0.3f, 0.3f, 0.1f}, 96},         // 96g
      {{0, 0.3f, 0.7f}, 96},            // 96h
      {{0.9996f, 0.3f, 0.7f}, 96},
      {{0.3f, 0.2f, 0.1f}, 192},        // 192i
      {{1.3f, -0.8f, 2.1f}, 192},       // given cells away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point[0] << " " << c.point[1] << " " << c.point[2]);
    int mult = 0;
    std::vector<Vec3> orbit;
    Get_Orbit(c.point, g, mult, orbit);
    EXPECT_EQ(mult, c.mult);
    Get_Orbit(c.point, g, mult, orbit, nullptr, true);
    EXPECT_EQ(mult, c.mult / 4);
    EXPECT_EQ(Get_Site_Multiplicity(c.point, g), c.mult);
  }
}

// The orbit Get_Orbit finds (the images compared only with the points
// near them, an image of the bits of one met before taken as known, the
// rotated point of a centring copy taken from its first block) is, bit for
// bit and operator for operator, the one the comparison of every image with
// every point gives, with and without the centring vectors; also for an
// operator list out of the tables' order, and for points whose images meet
// across the edges of the bins (at 1/2, 1/4, 1/8 and 1/64 of the cell).
TEST(Orbit, SameOrbitAsTheComparisonOfEveryImage) {
  std::vector<Space_Group_Type> groups = {group("227:2"), group("F m -3 m"), group("I a -3 d"), group("R -3 c"),
                                          group("P 63/m m c"), group("C 1 2/c 1")};
  // F m -3 m with its operators shuffled (the identity first): the rotations
  // a block apart mostly differ.
  Space_Group_Type shuffled = groups[1];
  std::shuffle(shuffled.Sym_Ops.begin() + 1, shuffled.Sym_Ops.end(), std::mt19937(5));
  groups.push_back(shuffled);
  const Vec3 points[] = {{0, 0, 0},           {-0.0f, 0.5f, -0.0f},      {0.125f, 0.125f, 0.125f},
                         {0.5f, 0.5f, 0.5f},  {0.3799f, 0.3799f, 0.3799f}, {0.3f, 0.125f, 0.125f},
                         {0.9996f, 0.3f, 0.7f}, {0.3333f, 0.6667f, 0.25f}, {0.30624f, 0, 0.25f},
                         {0.3f, 0.2f, 0.1f},  {1.3f, -0.8f, 2.1f},       {-15.9f, 0.25f, 15.75f},
                         {0.5004f, 0.4996f, 0.5f}, {0.2504f, 0.2496f, 0.7504f}, {0.0159f, 0.0153f, 0.2f},
                         {0.1254f, 0.6246f, 0.3f}};
  const auto bits = [](const std::vector<Vec3>& v) {
    std::vector<std::array<std::uint32_t, 3>> b;
    for (const Vec3& p : v) b.push_back(TNVL_Math::Bits_Of(p));
    return b;
  };
  for (const Space_Group_Type& g : groups) {
    for (const Vec3& p : points) {
      SCOPED_TRACE(testing::Message() << g.Multiplicity << " operators, " << p[0] << " " << p[1] << " " << p[2]);
      int mult = 0;
      std::vector<Vec3> orbit, every;
      std::vector<int> ops, every_ops;
      Get_Orbit(p, g, mult, orbit, &ops);
      Orbit_Detail::build_orbit(p, g.Sym_Ops, g.Multiplicity, true, Orbit_Detail::no_centring(), every, &every_ops,
                                [](int) {});
      EXPECT_EQ(bits(orbit), bits(every));
      EXPECT_EQ(ops, every_ops);
      const std::size_t letter = std::string_view("ABCIRF").find(g.Lattice_Letter[0]);
      const std::span<const Vec3> lattice =
          letter == std::string_view::npos ? std::span<const Vec3>{} : Conventional_Lattice_Vectors[letter];
      Get_Orbit(p, g, mult, orbit, &ops, true);
      Orbit_Detail::build_orbit(p, g.Sym_Ops, g.Multiplicity, true, lattice, every, &every_ops, [](int) {});
      EXPECT_EQ(bits(orbit), bits(every));
      EXPECT_EQ(ops, every_ops);
      EXPECT_EQ(Get_Site_Multiplicity(p, g), static_cast<int>(every.size()) * g.Num_Lattice_Points);
    }
  }
}

TEST(Orbit, CentredLatticeWithAndWithoutCentringCopies) {
  const Space_Group_Type g = group("-I 1", "HAL");
  ASSERT_EQ(g.Multiplicity, 4);
  int mult = 0;
  std::vector<Vec3> orbit;
  std::vector<int> ops;
  Get_Orbit({0, 0, 0}, g, mult, orbit, &ops);
  expect_points(orbit, {{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
  EXPECT_EQ(ops, (std::vector<int>{1, 3}));
  Get_Orbit({0, 0, 0}, g, mult, orbit, nullptr, true);
  EXPECT_EQ(mult, 1);
  EXPECT_EQ(Get_Site_Multiplicity({0, 0, 0}, g), 2);
  EXPECT_FLOAT_EQ(Get_Site_Multiplicity_Ratio({0, 0, 0}, g), 0.5f);
}

// The lattice of a group with explicit centring vectors is its own, whatever
// group was built after it.
TEST(Orbit, ExplicitLatticeUsesTheGroupsOwnVectors) {
  Space_Group_Type z;
  const std::vector<std::string> gens = {"z,x,y", "x+1/4,y+1/4,z+1/4"};
  Set_SpaceGroup(" ", z, gens, 2, "GEN");
  ASSERT_EQ(z.Lattice_Letter, "Z");
  group("P 1");  // another lattice in the work data
  const Vec3 p{0.1f, 0.2f, 0.3f};
  int mult = 0;
  std::vector<Vec3> orbit;
  Get_Orbit(p, z, mult, orbit, nullptr, true);
  EXPECT_EQ(mult, 3);
  EXPECT_EQ(Get_Site_Multiplicity(p, z), 12);
  Get_Orbit(p, z, mult, orbit);
  EXPECT_EQ(mult, 12);
}

TEST(Orbit, Suborbits) {
  const Space_Group_Type g = group("P 1 2/m 1");
  int mult = 0;
  std::vector<Vec3> orbit;
  std::vector<int> sub(10, 7);
  Get_Suborbits({0.1f, 0.2f, 0.3f}, g, std::vector<int>{0, 1}, mult, orbit, sub);
  EXPECT_EQ(mult, 4);
  EXPECT_EQ(sub, std::vector<int>(10, 0));
  Get_Suborbits({0.1f, 0.2f, 0.3f}, g, std::vector<int>{1, 0}, mult, orbit, sub);
  EXPECT_EQ(sub, (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
  // Under the 2-fold: {x,y,z; -x,y,-z} and {-x,-y,-z; x,-y,z}.
  Get_Suborbits({0.1f, 0.2f, 0.3f}, g, std::vector<int>{1, 2, 0}, mult, orbit, sub);
  EXPECT_EQ(std::vector<int>(sub.begin(), sub.begin() + 4), (std::vector<int>{1, 1, 2, 2}));
}

TEST(Orbit, PointInList) {
  int index = -1;
  EXPECT_TRUE(Is_Point_In_List({1, 0, -1}, std::vector<Vec3>{{0.5f, 0, 0}}, 1, index));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(Is_Point_In_List({0.5f, 0.5f, 0}, std::vector<Vec3>{{0, 0.5f, 0.5f}, {0.5f, 0.5f, 1}},
                               2, index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(Is_Point_In_List({0.5f, 0, 0}, std::vector<Vec3>{{0.5f, 0, 0}}, 0, index));
  EXPECT_EQ(index, 0);
}

// In the metric of a cell, images of a point closer than 0.1 A to one
// another (over the lattice translations) are one point: special positions
// written to a few decimals or an atom 1e-3 off one, in the groups and
// cells of FeS, rock salt, rutile and spinel; a chain of close images is one
// point; images 0.1 A apart or more stay points of their own, whatever
// fraction of the cell that is. Site multiplicities from International
// Tables, Vol. A; distances by hand.
TEST(Orbit, ImagesCloserThanATenthOfAnAngstromAreOnePoint) {
  struct Case {
    const char* what;
    const char* group;
    Vec3 lengths, angles;
    Vec3 point;
    int site;   // Get_Site_Multiplicity
    int orbit;  // Get_Orbit over the conventional cell
  };
  const Vec3 hexagonal{90, 90, 120}, right{90, 90, 90};
  const Case cases[] = {
      {"FeS S1 on 2c written 0.333, 0.667 (images 0.003 A apart)", "P 63/m m c", {3.445f, 3.445f, 5.763f},
       hexagonal, {0.333f, 0.667f, 0.25f}, 2, 2},
      {"the same written 0.33, 0.67 (0.034 A)", "P 63/m m c", {3.445f, 3.445f, 5.763f}, hexagonal,
       {0.33f, 0.67f, 0.25f}, 2, 2},
      {"0.3, 0.7: 0.2 A off 2c, on 6h (x, 2x, 1/4) with x = 0.3 (0.34 A)", "P 63/m m c",
       {3.445f, 3.445f, 5.763f}, hexagonal, {0.3f, 0.7f, 0.25f}, 6, 6},
      {"0.0496 A off a centre (images 0.0992 A apart)", "P -1", {4.1f, 4.1f, 4.1f}, right,
       {0.0121f, 0, 0}, 1, 1},
      {"0.0500 A off a centre (0.1000 A)", "P -1", {4.1f, 4.1f, 4.1f}, right, {0.0122f, 0, 0}, 2, 2},
      {"the same fraction off in a cell of 41 A (0.99 A)", "P -1", {41.0f, 41.0f, 41.0f}, right,
       {0.0121f, 0, 0}, 2, 2},
      // Neighbours 0.080 A apart, opposite images 0.113 A: one chain.
      {"0.0566 A off a 4-fold axis", "P 4", {4.0f, 4.0f, 4.0f}, right, {0.01414f, 0, 0}, 1, 1},
      {"rock salt Na 0.003 A off 4a: one point per lattice point", "F m -3 m", {5.64f, 5.64f, 5.64f}, right,
       {0.0005f, 0, 0}, 4, 4},
      {"rutile Ti at (0.001, -0.001, 0.001)", "P 42/m n m", {4.5937f, 4.5937f, 2.9587f}, right,
       {0.001f, -0.001f, 0.001f}, 2, 2},
      {"spinel Mg at 1/8 + 1e-3", "F d -3 m:2", {8.0832f, 8.0832f, 8.0832f}, right, {0.126f, 0.126f, 0.126f}, 8, 8},
      {"a point 1e12 cells away, on the centre at the origin of its cell", "P 1 21/c 1", {5.1234f, 6.2f, 7.3f},
       {90, 101.25f, 90}, {-999999995904.0f, 1.0e12f, -1.2345678e12f}, 2, 2},
      {"a point 1e-20 short of the origin, its place in the cell rounded up to 1", "P 1 21/c 1",
       {5.1234f, 6.2f, 7.3f}, {90, 101.25f, 90}, {-1.0e-20f, 0.5f, -1.0e-20f}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Space_Group_Type g = group(c.group);
    TNVL_Crystal_Metrics::Cell_Type cell;
    TNVL_Crystal_Metrics::Set_Cell(c.lengths, c.angles, cell);
    EXPECT_EQ(Get_Site_Multiplicity(c.point, g, cell), c.site);
    int mult = 0;
    std::vector<Vec3> orbit;
    std::vector<int> ops;
    Get_Orbit(c.point, g, cell, mult, orbit, &ops);
    EXPECT_EQ(mult, c.orbit);
    ASSERT_EQ(orbit.size(), static_cast<std::size_t>(mult));
    ASSERT_EQ(ops.size(), orbit.size());
    // The point as given stands for its own set, the first image of each
    // other set (in operator order) for that set.
    EXPECT_EQ(orbit[0], c.point);
    EXPECT_EQ(ops[0], 1);
    for (int m = 1; m < mult; ++m) {
      EXPECT_LT(ops[m - 1], ops[m]);
      EXPECT_EQ(orbit[m], TNVL_Math_General::Reduce_To_Unit_Range(Apply_Sym_Oper(g.Sym_Ops[ops[m] - 1], c.point)));
    }
    Get_Orbit(c.point, g, cell, mult, orbit, nullptr, true);
    EXPECT_EQ(mult * g.Num_Lattice_Points, c.site);
  }
}

// The sets of close images of many images (a cubic cell of 4 A, so that
// 0.1 A is 0.025 of an edge) are those of the test of every pair of them
// (each image with those before it, over every shift): with exact copies, copies
// a whole cell apart, images that are not finite, images by the wrap from 1
// to 0 (one at 1 in the cell), on both sides of 1/64 and 1/32 and at the
// limit of 0.1 A, with and without the centring vectors of F.
TEST(Orbit, CloseImageSetsOfManyImagesAreThoseOfEveryPair) {
  TNVL_Crystal_Metrics::Cell_Type cell;
  TNVL_Crystal_Metrics::Set_Cell({4, 4, 4}, {90, 90, 90}, cell);
  using TNVL_Math::Vec3d;
  const double not_a_number = std::nan("");
  std::vector<Vec3d> images = {{0.3, 0.2, 0.1},      {0.3, 0.2, 0.1},      {1.3, 0.2, 0.1},
                               {0.3, -1.8, 3.1},     {0.3, 0.2, 0.1},      {0.999, 0.5, 0.5},
                               {0.001, 0.5, 0.5},    {-1e-20, 0.25, 0.75}, {0.0, 0.25, 0.76},
                               {not_a_number, 0, 0}, {0.0155, 0.7, 0.2},   {0.0157, 0.7, 0.2},
                               {0.0311, 0.9, 0.9},   {0.0314, 0.9, 0.9},   {0.6, 0.6, 0.6},
                               {0.624, 0.6, 0.6},    {0.626, 0.6, 0.6},    {0.1, 0.1, 0.1},
                               {0.6, 0.6, 0.1},      {0.6, 0.1, 0.6},      {0.1, 0.6, 0.6},
                               {0.1001, 0.6, 0.6},   {0.1, 0.1, 0.1},      {0.2, 0.7, not_a_number}};
  std::mt19937 random(3);
  std::uniform_real_distribution<double> anywhere(-1.0, 2.0);
  while (images.size() < 60) images.push_back({anywhere(random), anywhere(random), anywhere(random)});
  const std::vector<Vec3> none, face_centred = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
  for (const std::vector<Vec3>* centring : {&none, &face_centred}) {
    SCOPED_TRACE(centring->size());
    std::vector<Vec3d> cells;
    for (const Vec3d& x : images) cells.push_back(Orbit_Detail::in_cell(x));
    std::vector<std::size_t> first;
    Orbit_Detail::close_image_sets(images, cells, *centring, cell.Cr_Orth_cel, cell.Rec_Lengths, first);
    // Every pair, through the null shift and the centring vectors.
    const std::vector<Vec3> shifts = centring->empty() ? std::vector<Vec3>{{0, 0, 0}} : *centring;
    std::vector<std::size_t> want(images.size());
    for (std::size_t m = 0; m < want.size(); ++m) want[m] = m;
    const auto root = [&want](std::size_t m) {
      while (want[m] != m) m = want[m];
      return m;
    };
    for (std::size_t i = 0; i < images.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        for (const Vec3& c : shifts) {
          bool near = true;
          Vec3d d{};
          for (std::size_t q = 0; q < 3; ++q) {
            d[q] = images[i][q] - images[j][q] - static_cast<double>(c[q]);
            d[q] -= std::floor(d[q] + 0.5);
            near = near && std::fabs(d[q]) <= 0.1 * static_cast<double>(cell.Rec_Lengths[q]) * (1.0 + 1.0e-6);
          }
          double squared = 0.0;
          for (const auto& row : cell.Cr_Orth_cel)
            squared += std::pow(static_cast<double>(row[0]) * d[0] + static_cast<double>(row[1]) * d[1] +
                                    static_cast<double>(row[2]) * d[2],
                                2);
          if (near && squared < 0.01) {
            const std::size_t a = root(i), b = root(j);
            want[std::max(a, b)] = std::min(a, b);
          }
        }
    for (std::size_t m = 0; m < want.size(); ++m) want[m] = root(m);
    EXPECT_EQ(first, want);
  }
}

// Points near every Wyckoff position of a few groups (up to 0.02 off in
// each fraction): the sets of close images are those of a plain comparison
// of every pair of images over every lattice translation.
TEST(Orbit, CloseImagesAreThoseEveryPairOfImagesGives) {
  struct Group_Case {
    const char* symbol;
    Vec3 lengths, angles;
  };
  const Group_Case groups[] = {
      {"P 63/m m c", {3.4f, 3.4f, 5.7f}, {90, 90, 120}},   {"R -3 m", {2.8f, 2.8f, 14.0f}, {90, 90, 120}},
      {"P -3 m 1", {3.9f, 3.9f, 6.1f}, {90, 90, 120}},     {"F d -3 m:2", {8.1f, 8.1f, 8.1f}, {90, 90, 90}},
      {"F m -3 m", {5.6f, 5.6f, 5.6f}, {90, 90, 90}},      {"I 41/a m d", {3.8f, 3.8f, 9.5f}, {90, 90, 90}},
      {"P 4/m m m", {3.9f, 3.9f, 11.7f}, {90, 90, 90}},    {"C 1 2/c 1", {9.7f, 8.9f, 5.3f}, {90, 105.6f, 90}},
      {"P 1 21/c 1", {5.1f, 6.2f, 7.3f}, {90, 101.3f, 90}}, {"P -1", {4.1f, 4.3f, 4.6f}, {82, 95, 101}},
  };
  std::mt19937 random(47);
  std::uniform_real_distribution<float> off(-0.02f, 0.02f);
  int points = 0, merged = 0;
  for (const Group_Case& gc : groups) {
    SCOPED_TRACE(gc.symbol);
    const Space_Group_Type g = group(gc.symbol);
    TNVL_Crystal_Metrics::Cell_Type cell;
    TNVL_Crystal_Metrics::Set_Cell(gc.lengths, gc.angles, cell);
    // The metric tensor of the cell, from its Cartesian frame.
    double metric[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (const auto& row : cell.Cr_Orth_cel) metric[i][j] += static_cast<double>(row[i]) * row[j];
    for (int k = 0; k < g.Wyckoff_Info.Num_Orbits; ++k)
      for (int trial = 0; trial < 6; ++trial) {
        Mat3i m{};
        Vec3 u{};
        Read_Operator_Text(g.Wyckoff_Info.Orbits[k].Points[0], 1, m, u, false);
        const float free[3] = {0.1123f, 0.2871f, 0.3219f};
        Vec3 p{};
        for (int i = 0; i < 3; ++i)
          p[i] = u[i] + m[i][0] * free[0] + m[i][1] * free[1] + m[i][2] * free[2] + (trial == 0 ? 0.0f : off(random));
        // Every image of the point, and the lattice translations.
        std::vector<std::array<double, 3>> images;
        for (const Sym_Oper_Type& op : g.Sym_Ops) {
          std::array<double, 3> y{};
          for (int i = 0; i < 3; ++i) {
            y[i] = op.Translation[i];
            for (int j = 0; j < 3; ++j) y[i] += op.Rotation[i][j] * static_cast<double>(p[j]);
          }
          images.push_back(y);
        }
        std::vector<int> set(images.size());
        for (std::size_t a = 0; a < set.size(); ++a) set[a] = static_cast<int>(a);
        for (std::size_t a = 0; a < images.size(); ++a)
          for (std::size_t b = 0; b < a; ++b) {
            // The difference brought within half a cell, then every lattice
            // translation next to it: the nearest image in these cells.
            double d0[3];
            for (int i = 0; i < 3; ++i) {
              d0[i] = images[a][i] - images[b][i];
              d0[i] -= std::nearbyint(d0[i]);
            }
            double nearest = 1e30;
            for (int t0 = -1; t0 <= 1; ++t0)
              for (int t1 = -1; t1 <= 1; ++t1)
                for (int t2 = -1; t2 <= 1; ++t2) {
                  const double d[3] = {d0[0] + t0, d0[1] + t1, d0[2] + t2};
                  double squared = 0.0;
                  for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) squared += metric[i][j] * d[i] * d[j];
                  nearest = std::min(nearest, squared);
                }
            nearest = std::sqrt(nearest);
            if (nearest >= 0.1) continue;
            const int from = set[a], to = set[b];
            for (int& v : set)
              if (v == from) v = to;
          }
        std::vector<int> distinct = set;
        std::sort(distinct.begin(), distinct.end());
        const int sets = static_cast<int>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
        int mult = 0;
        std::vector<Vec3> orbit;
        Get_Orbit(p, g, cell, mult, orbit);
        EXPECT_EQ(mult, sets) << g.Wyckoff_Info.Orbits[k].Points[0] << " trial " << trial;
        EXPECT_EQ(Get_Site_Multiplicity(p, g, cell), sets) << g.Wyckoff_Info.Orbits[k].Points[0] << " trial " << trial;
        // The places of the sets, whatever the rounding, as many in the
        // orbit as the multiplicity counts: an atom's positions are those
        // its site multiplicity says.
        const Vec3 rounding = trial % 3 == 0 ? Vec3{} : trial % 3 == 1 ? Vec3{5e-4f, 5e-4f, 5e-4f} : Vec3{5e-5f, 0, 5e-3f};
        const Site_Images counts = Get_Site_Images(p, rounding, g, cell);
        EXPECT_EQ(counts.Sets, sets);
        EXPECT_GE(counts.Places, counts.Sets);
        Get_Orbit(p, g, cell, mult, orbit, nullptr, false, Close_Image_Rule{rounding, true});
        EXPECT_EQ(mult, counts.Places) << g.Wyckoff_Info.Orbits[k].Points[0] << " trial " << trial;
        ++points;
        merged += sets < g.Multiplicity ? 1 : 0;
      }
  }
  EXPECT_GT(points, 300);
  EXPECT_GT(merged, 200);
}

// Close images as the coordinates' written digits allow: a set is one atom
// on its special position when the point lies within a unit of its last
// decimals of it (all its images one place), or when its places would hold
// more than an atom; otherwise the places of a split site, each an atom of
// its own. Distances and counts by hand from the sites of International
// Tables, Vol. A.
TEST(Orbit, SplitSitesAreTheirPlacesAndRoundedSpecialPositionsOnePoint) {
  struct Case {
    const char* what;
    const char* group;
    Vec3 lengths, angles;
    Vec3 point, rounding;  // the rounding: half a unit of the last decimal written
    int sets, places;
    float occupancy, occupancy_rounding;  // of each place
    int mult;                             // Site_Multiplicity
  };
  const Vec3 hexagonal{90, 90, 120}, right{90, 90, 90};
  const Vec3 three{5e-4f, 5e-4f, 5e-4f}, exact{};
  const Case cases[] = {
      // O of SrTiO3 split over the four places of 12h 0.039 A around 3d.
      {"SrTiO3 O at 0.010 (0.039 A off 3d), a quarter each", "P m -3 m", {3.905f, 3.905f, 3.905f}, right,
       {0.010f, 0.5f, 0}, {5e-4f, 0, 0}, 3, 12, 0.25f, 5e-3f, 12},
      {"the same places each full are one atom on 3d", "P m -3 m", {3.905f, 3.905f, 3.905f}, right,
       {0.010f, 0.5f, 0}, {5e-4f, 0, 0}, 3, 12, 1.0f, 0, 3},
      {"written 0.01: within a unit of 3d", "P m -3 m", {3.905f, 3.905f, 3.905f}, right, {0.01f, 0.5f, 0},
       {5e-3f, 0, 0}, 3, 3, 0.25f, 5e-3f, 3},
      // Ti of BaTiO3 over the eight places of 8g (x, x, x) 0.04 A off 1b.
      {"BaTiO3 Ti at 0.506, an eighth each", "P m -3 m", {4.01f, 4.01f, 4.01f}, right, {0.506f, 0.506f, 0.506f},
       three, 1, 8, 0.125f, 5e-4f, 8},
      // Li of LiCoO2 over the two places of 6c 0.028 A off 3b.
      {"LiCoO2 Li at z = 0.502, a half each", "R -3 m", {2.8156f, 2.8156f, 14.0542f}, hexagonal, {0, 0, 0.502f},
       {0, 0, 5e-4f}, 3, 6, 0.5f, 0.05f, 6},
      {"three halves on two places hold more than an atom", "R -3 m", {2.8156f, 2.8156f, 14.0542f}, hexagonal,
       {0, 0, 0.502f}, {0, 0, 5e-4f}, 3, 6, 0.56f, 5e-3f, 3},
      {"sixths written 0.17 on six places fill one site", "P m -3 m", {3.905f, 3.905f, 3.905f}, right,
       {0.5f, 0.5f, 0.51f}, {0, 0, 5e-4f}, 1, 6, 0.17f, 5e-3f, 6},
      // Rounded special positions stay one point, whatever the occupancy.
      {"FeS S on 2c written 0.333, 0.667", "P 63/m m c", {3.445f, 3.445f, 5.763f}, hexagonal,
       {0.333f, 0.667f, 0.25f}, {5e-4f, 5e-4f, 0}, 2, 2, 0.3f, 0, 2},
      {"rutile Ti at (0.001, -0.001, 0.001)", "P 42/m n m", {4.5937f, 4.5937f, 2.9587f}, right,
       {0.001f, -0.001f, 0.001f}, three, 2, 2, 1.0f, 0, 2},
      {"a point exact on 2c", "P 63/m m c", {3.445f, 3.445f, 5.763f}, hexagonal,
       {1.0f / 3.0f, 2.0f / 3.0f, 0.25f}, exact, 2, 2, 0.2f, 0, 2},
      // Images 1e-3 apart in a cell of 3.4 A lie within 0.01 A of one another:
      // one place even with no rounding known.
      {"0.3330 held exact in a small cell", "P 63/m m c", {3.445f, 3.445f, 5.763f}, hexagonal,
       {0.333f, 0.667f, 0.25f}, exact, 2, 2, 0.2f, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Space_Group_Type g = group(c.group);
    TNVL_Crystal_Metrics::Cell_Type cell;
    TNVL_Crystal_Metrics::Set_Cell(c.lengths, c.angles, cell);
    const Site_Images images = Get_Site_Images(c.point, c.rounding, g, cell);
    EXPECT_EQ(images.Sets, c.sets);
    EXPECT_EQ(images.Places, c.places);
    const int mult = Site_Multiplicity(images, c.occupancy, c.occupancy_rounding);
    EXPECT_EQ(mult, c.mult);
    // The orbit of an atom of that multiplicity has as many positions.
    Site_Orbits orbits(g, cell);
    EXPECT_EQ(orbits.Orbit(c.point, c.rounding, mult).size(), static_cast<std::size_t>(mult));
    EXPECT_EQ(orbits.Split(c.point, c.rounding, mult), mult == c.places && c.places != c.sets);
  }
}

// What Site_Orbits keeps for a point is what the free functions give, for
// points met first through their images or first through their orbit, split
// or not, in a primitive and a centred group; and an orbit it gave stays
// where it was while hundreds of other points are added.
TEST(Orbit, SiteOrbitsKeepWhatTheFreeFunctionsGive) {
  struct Group_Case {
    const char* symbol;
    Vec3 lengths, angles;
  };
  const Group_Case groups[] = {{"P m -3 m", {3.905f, 3.905f, 3.905f}, {90, 90, 90}},
                               {"P 63/m m c", {3.4f, 3.4f, 5.7f}, {90, 90, 120}},
                               {"F m -3 m", {5.6f, 5.6f, 5.6f}, {90, 90, 90}}};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> anywhere(0.0f, 1.0f), near(-0.012f, 0.012f);
  for (const Group_Case& gc : groups) {
    SCOPED_TRACE(gc.symbol);
    const Space_Group_Type g = group(gc.symbol);
    TNVL_Crystal_Metrics::Cell_Type cell;
    TNVL_Crystal_Metrics::Set_Cell(gc.lengths, gc.angles, cell);
    Site_Orbits orbits(g, cell);
    const std::vector<Vec3>* kept = nullptr;
    std::vector<Vec3> kept_copy;
    for (int k = 0; k < 400; ++k) {
      // A point anywhere, or just off a special position (0, 1/2, 1/2):
      // split sites among them.
      const Vec3 point = k % 2 == 0 ? Vec3{anywhere(random), anywhere(random), anywhere(random)}
                                    : Vec3{near(random), 0.5f + near(random), 0.5f};
      const Vec3 rounding = k % 3 == 0 ? Vec3{} : Vec3{5e-4f, 5e-4f, 5e-4f};
      const Site_Images images = Get_Site_Images(point, rounding, g, cell);
      if (k % 4 < 2) {
        const Site_Images& got = orbits.Images(point, rounding);
        EXPECT_EQ(got.Sets, images.Sets);
        EXPECT_EQ(got.Places, images.Places);
      }
      const int mult = k % 5 == 0 ? images.Places : images.Sets;
      const bool split = Is_Split_Site(images, mult);
      int m = 0;
      std::vector<Vec3> want;
      Get_Orbit(point, g, cell, m, want, nullptr, false, Close_Image_Rule{rounding, split});
      const std::vector<Vec3>& got = orbits.Orbit(point, rounding, mult);
      EXPECT_EQ(got, want) << "point " << k;
      if (!kept) {
        kept = &got;
        kept_copy = got;
      }
    }
    EXPECT_EQ(*kept, kept_copy);
  }
}

// Without the metric of a cell (no volume), the images compare as without a
// cell.
TEST(Orbit, ACellOfNoVolumeComparesAsNoCell) {
  const Space_Group_Type g = group("P 63/m m c");
  const TNVL_Crystal_Metrics::Cell_Type none;
  for (const Vec3& p : std::vector<Vec3>{{0.3333f, 0.6667f, 0.25f}, {0.33f, 0.67f, 0.25f}, {0.1f, 0.2f, 0.3f}}) {
    int mult = 0, plain = 0;
    std::vector<Vec3> orbit, plain_orbit;
    Get_Orbit(p, g, none, mult, orbit);
    Get_Orbit(p, g, plain, plain_orbit);
    EXPECT_EQ(orbit, plain_orbit);
    EXPECT_EQ(Get_Site_Multiplicity(p, g, none), Get_Site_Multiplicity(p, g));
  }
}

// Cell contents of known structures.
struct Site {
  Vec3 position;
  int multiplicity;
};
struct Structure {
  std::string name, group;
  std::vector<Site> sites;
  int atoms;
};

TEST(Orbit, CellContentsOfKnownStructures) {
  const std::vector<Structure> structures = {
      {"NaCl", "F m -3 m", {{{0, 0, 0}, 4}, {{0.5f, 0.5f, 0.5f}, 4}}, 8},
      {"CaF2", "F m -3 m", {{{0, 0, 0}, 4}, {{0.25f, 0.25f, 0.25f}, 8}}, 12},
      {"rutile TiO2", "P 42/m n m", {{{0, 0, 0}, 2}, {{0.3049f, 0.3049f, 0}, 4}}, 6},
      {"SrTiO3", "P m -3 m",
       {{{0, 0, 0}, 1}, {{0.5f, 0.5f, 0.5f}, 1}, {{0.5f, 0, 0.5f}, 3}}, 5},
      {"spinel MgAl2O4", "F d -3 m",  // origin choice 2
       {{{0.125f, 0.125f, 0.125f}, 8}, {{0.5f, 0.5f, 0.5f}, 16}, {{0.2624f, 0.2624f, 0.2624f}, 32}},
       56},
      {"corundum Al2O3", "R -3 c", {{{0, 0, 0.35216f}, 12}, {{0.30624f, 0, 0.25f}, 18}}, 30},
      {"wurtzite ZnO", "P 63 m c",
       {{{1.0f / 3, 2.0f / 3, 0}, 2}, {{0.3333f, 0.6667f, 0.3819f}, 2}}, 4},
  };
  for (const auto& s : structures) {
    SCOPED_TRACE(s.name);
    const Space_Group_Type g = group(s.group);
    int atoms = 0;
    for (const auto& site : s.sites) {
      int mult = 0;
      std::vector<Vec3> orbit;
      std::vector<int> ops;
      Get_Orbit(site.position, g, mult, orbit, &ops);
      EXPECT_EQ(mult, site.multiplicity);
      EXPECT_EQ(Get_Site_Multiplicity(site.position, g), site.multiplicity);
      // Every point is the image of the site under its operator.
      for (int m = 1; m < mult; ++m) {
        const Vec3 image = Apply_Sym_Oper(g.Sym_Ops[ops[m] - 1], site.position);
        for (int c = 0; c < 3; ++c) {
          const float d = image[c] - orbit[m][c];
          EXPECT_NEAR(d, std::round(d), 1e-5);
        }
      }
      atoms += mult;
    }
    EXPECT_EQ(atoms, s.atoms);
  }
}

// The magnetic variants, over a magnetic group record.
TEST(OrbitMagnetic, MomentsFollowTheirPoints) {
  const Space_Group_Type g = group("P 1 2/m 1");
  Magnetic_Space_Group_Type m;
  m.Multip = g.Multiplicity;
  m.Num_Lat = 1;
  m.Latt_Trans = {{0, 0, 0}};
  m.Sym_Op = g.Sym_Ops;
  for (const auto& op : g.Sym_Ops) {
    // A moment is axial: the rotation times its determinant.
    Mat3i r = op.Rotation;
    const int det = (r[0][0] * r[1][1] * r[2][2]) < 0 ? -1 : 1;
    for (auto& row : r)
      for (int& v : row) v *= det;
    m.MSym_Op.push_back({r, 1.0f});
  }
  int mult = 0;
  std::vector<Vec3> orbit, moments;
  Get_Orbit_Moments_Mag({0.1f, 0.2f, 0.3f}, {1, 2, 3}, m, mult, orbit, moments);
  ASSERT_EQ(mult, 4);
  // x,y,z; -x,y,-z; -x,-y,-z; x,-y,z acting on an axial vector.
  expect_points(moments, {{1, 2, 3}, {-1, 2, -3}, {1, 2, 3}, {-1, 2, -3}});
  EXPECT_EQ(Get_Site_Multiplicity_Mag({0, 0, 0}, m), 1);
  Get_Orbit_Mag({0, 0.5f, 0}, m, mult, orbit);
  EXPECT_EQ(mult, 1);
}

}  // namespace
