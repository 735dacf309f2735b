// Site stabilisers: the Parts' examples, and the identity stabiliser order x
// site multiplicity = general multiplicity over the special positions of
// every standard setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

TEST(SiteStabiliser, InversionCentre) {
  Space_Group_Type g;
  Set_SpaceGroup("P -1", g);
  struct Case {
    Vec3 point;
    int order;
    Vec3 translation;  // of the second entry
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, 2, {0, 0, 0}},       {{0.5f, 0, 0}, 2, {1, 0, 0}},
      {{0.25f, 0, 0}, 1, {0, 0, 0}},   {{0.0001f, 0, 0}, 2, {0, 0, 0}},
      {{0.0003f, 0, 0}, 1, {0, 0, 0}},  // 0.0006 beyond the 4.0e-4 of the sum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point[0]);
    int n = 0;
    std::vector<int> ops(5, 9);
    std::vector<Vec3> t(5, Vec3{9, 9, 9});
    Get_Site_Stabiliser(c.point, g, n, ops, t);
    EXPECT_EQ(n, c.order);
    EXPECT_EQ(ops[0], 1);
    if (c.order == 2) {
      EXPECT_EQ(ops[1], 2);
      EXPECT_EQ(t[1], c.translation);
    }
    // Entries after the stabiliser are zero over the whole given length.
    for (std::size_t k = n; k < ops.size(); ++k) {
      EXPECT_EQ(ops[k], 0);
      EXPECT_EQ(t[k], (Vec3{0, 0, 0}));
    }
  }
}

TEST(SiteStabiliser, MagneticVariantHasTheWiderTolerance) {
  Space_Group_Type g;
  Set_SpaceGroup("P -1", g);
  Magnetic_Space_Group_Type m;
  m.Multip = g.Multiplicity;
  m.Sym_Op = g.Sym_Ops;
  int n = 0;
  std::vector<int> ops;
  std::vector<Vec3> t;
  Get_Site_Stabiliser_Mag({0.0003f, 0, 0}, m, n, ops, t);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ops.size(), 2u);  // grown to the multiplicity
}

// For every standard setting and each of its special positions (variables
// given generic values): order of the stabiliser x site multiplicity = the
// general multiplicity, and the site multiplicity is that of the orbit.
TEST(SiteStabiliser, OrderTimesMultiplicityIsTheGeneralMultiplicity) {
  Space_Group_Type g;
  int checked = 0;
  for (int number = 1; number <= 230; ++number) {
    Set_SpaceGroup(std::to_string(number), g);
    ASSERT_FALSE(Symmetry_Error_Flag) << number;
    for (int k = 0; k < g.Wyckoff_Info.Num_Orbits; ++k) {
      const auto& orbit = g.Wyckoff_Info.Orbits[k];
      SCOPED_TRACE(std::to_string(number) + " " + orbit.Points[0]);
      Mat3i m{};
      Vec3 u{};
      Read_Operator_Text(orbit.Points[0], 1, m, u, false);
      const Vec3 free{0.1123f, 0.2371f, 0.3719f};
      Vec3 p{};
      for (int i = 0; i < 3; ++i)
        p[i] = ((static_cast<float>(m[i][0]) * free[0] + static_cast<float>(m[i][1]) * free[1]) +
                static_cast<float>(m[i][2]) * free[2]) + u[i];
      p = TNVL_Math_General::Reduce_To_Unit_Range(p);
      int n = 0;
      std::vector<int> ops;
      std::vector<Vec3> t;
      Get_Site_Stabiliser(p, g, n, ops, t);
      const int site = Get_Site_Multiplicity(p, g);
      EXPECT_EQ(site, orbit.Multiplicity);
      EXPECT_EQ(n * site, g.Multiplicity);
      ++checked;
    }
    // A general position: the identity alone.
    int n = 0;
    std::vector<int> ops;
    std::vector<Vec3> t;
    Get_Site_Stabiliser({0.1123f, 0.2371f, 0.3719f}, g, n, ops, t);
    EXPECT_EQ(n, 1);
  }
  EXPECT_GT(checked, 1000);
}

// NaCl: the 4a site of F m -3 m has the full point group m-3m.
TEST(SiteStabiliser, SodiumInRockSalt) {
  Space_Group_Type g;
  Set_SpaceGroup("F m -3 m", g);
  int n = 0;
  std::vector<int> ops;
  std::vector<Vec3> t;
  Get_Site_Stabiliser({0, 0, 0}, g, n, ops, t);
  EXPECT_EQ(n, 48);
  EXPECT_EQ(n * Get_Site_Multiplicity({0, 0, 0}, g), g.Multiplicity);
}

}  // namespace
