// The energy of a point ion, the cost functions and the species radius.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bonds/bvs_services_detail.h"
#include "bvs_services_support.h"
#include "tables/bvs_parameter_tables.h"

namespace E = TNVL_BVS_Energy_Calc;
namespace GC = TNVL_Geometry_Calc;

namespace {

// A cubic P 1 cell of 32 A (fractions of 1/32 are exact distances): the
// test ion's atom Li1, O1 and a second lithium Li2.
Valmira_Test::Structure Lithium_Box() {
  return Valmira_Test::Make_Structure("P 1", {32, 32, 32}, {90, 90, 90},
                                      {{"Li1", "Li", {0.1f, 0.1f, 0.1f}},
                                       {"O1", "O", {0.5f, 0.5f, 0.5f}},
                                       {"Li2", "Li", {0.625f, 0.5f, 0.65625f}}});
}

}  // namespace

TEST(PointAtomEnergy, MorseMinimumAndCutOffShift) {
  auto s = Lithium_Box();
  auto A = Bvs_Test::Prepare(s, {{"Li", 1.0f}, {"O", -2.0f}});
  E::Set_BVEL_Pair_Tables(A);
  const std::vector<std::string> lines = {"LI+1 O-2 5 1.2 6 0.75 4.0 2.0"};
  E::Set_User_BVEL_Pairs(A, 1, lines);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  // At (0.625, 0.5, 0.5): O1 at Rmin = 4 A gives -D0 exactly; Li2 at dmax
  // = 5 A adds a Coulomb term shifted to 0; Li1 is beyond dmax.
  float energy = 99.0f;
  E::Calc_Point_Atom_Energy(A, s.group, s.cell, 0.625f, 0.5f, 0.5f, "li+1", 5.0f, energy);
  EXPECT_FALSE(E::BVS_Error_Flag);
  EXPECT_FLOAT_EQ(energy, -0.75f);
  // 1 A from Li2, O1 beyond dmax: the screened, shifted Coulomb term alone,
  // k (erfc(d/rho)/d - erfc(dmax/rho)/dmax), rho = 0.74 (0.68 + 0.68).
  float closer = 0.0f;
  E::Calc_Point_Atom_Energy(A, s.group, s.cell, 0.625f, 0.5f, 0.625f, "LI+1", 5.0f, closer);
  const double rho = 0.74 * (0.68 + 0.68);
  EXPECT_NEAR(closer, 14.399645 * (std::erfc(1.0 / rho) - std::erfc(5.0 / rho) / 5.0), 1e-5);
  // On an atom of its own species: d = 1e-4 and a very large repulsion.
  float on_site = 0.0f;
  E::Calc_Point_Atom_Energy(A, s.group, s.cell, 0.1f, 0.1f, 0.1f, "LI+1", 5.0f, on_site);
  EXPECT_GT(on_site, 1.0e4f);
}

TEST(PointAtomEnergy, UnknownSpeciesAndEmptyList) {
  auto s = Lithium_Box();
  auto A = Bvs_Test::Prepare(s, {{"Li", 1.0f}, {"O", -2.0f}});
  E::Set_BVEL_Pair_Tables(A);
  float energy = 7.0f;
  E::Calc_Point_Atom_Energy(A, s.group, s.cell, 0.5f, 0.5f, 0.5f, "na+1", 5.0f, energy);
  EXPECT_TRUE(E::BVS_Error_Flag);
  EXPECT_EQ(E::BVS_Error_Message, "The point atom na+1 is not in the Species Table");
  EXPECT_EQ(energy, 7.0f);
  E::Reset_BVS_Error();
  A.Atom[1].Aux_Ints[0] = 0;
  E::Calc_Point_Atom_Energy(A, s.group, s.cell, 0.5f, 0.5f, 0.5f, "LI+1", 5.0f, energy);
  EXPECT_EQ(E::BVS_Error_Message, "The atom O1 is not in the Species Table");
  E::BVS_Atom_List_Type empty;
  E::Reset_BVS_Error();
  E::Calc_Point_Atom_Energy(empty, s.group, s.cell, 0.5f, 0.5f, 0.5f, "LI+1", 5.0f, energy);
  EXPECT_FALSE(E::BVS_Error_Flag);
  EXPECT_EQ(energy, 7.0f);
}

TEST(PointAtomEnergy, TranslationRangeBounds) {
  struct Case {
    float u, r;
    int lo, hi;
  };
  const Case cases[] = {{0.5f, 0.5f, -1, 1}, {0.8f, 0.5f, 0, 1}, {0.2f, 0.5f, -1, 0}, {0.0f, 2.5f, -3, 2}};
  for (const Case& c : cases) {
    const auto range = E::detail::Translation_Range(c.u, c.r);
    EXPECT_EQ(range.lo, c.lo) << c.u << " " << c.r;
    EXPECT_EQ(range.hi, c.hi) << c.u << " " << c.r;
  }
}

TEST(PointAtomEnergy, LithiumCobaltiteAgreesWithABruteForceSum) {
  // tools/make_bvel_fixture.py: every image within 8 A over a wide range.
  auto s = Bvs_Test::Lithium_Cobaltite();
  auto A = Bvs_Test::Prepare(s, {{"Li", 1.0f}, {"Co", 3.0f}, {"O", -2.0f}});
  E::Set_BVEL_Pair_Tables(A);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  float energy = 0.0f;
  E::Calc_Point_Atom_Energy(A, s.group, s.cell, 0.1f, 0.2f, 0.3f, "LI+1", 8.0f, energy);
  EXPECT_NEAR(energy, 34.274432, 1e-3);
}

TEST(CostFunctions, RutileCostsAreTheInstabilityIndices) {
  auto s = Bvs_Test::Rutile();
  auto A = Bvs_Test::Prepare(s, {{"Ti", 4.0f}, {"O", -2.0f}});
  Bvs_Test::Coordinate(s, 3.0f);
  const std::vector<std::string> lines = {"TI+4 O-2 1.81438 0.31"};
  E::Set_BVS_Pair_Tables(A, 1, lines);
  // GII(a) 15.51 and GII(c) 16.45 of the sums with the same parameters.
  float linear = 0, rms = 0, repulsion = 0;
  E::Calc_GII_Cost(A, linear, &repulsion);
  E::Calc_GII_Cost(A, rms, nullptr, true);
  EXPECT_NEAR(linear, 15.51, 0.006);
  EXPECT_NEAR(rms, 16.45, 0.006);
  EXPECT_FLOAT_EQ(A.Atom[0].Aux_Reals[2], 6.0f);
  EXPECT_FLOAT_EQ(A.Atom[1].Aux_Reals[2], 3.0f);
  // Like neighbours within 3 A, by hand: O1 has O at 2.5338 (1), 2.7785 (8)
  // and c (2); Ti1 has Ti at c (2).
  const double a = 4.594, c = 2.959, x = 0.305;
  const double oo1 = std::sqrt(2.0) * a * (1 - 2 * x);
  // (x, x, 0) to (1/2 - x, 1/2 + x, 1/2) and its images.
  const double oo2 = std::sqrt(std::pow((0.5 - 2 * x) * a, 2) + std::pow(0.5 * a, 2) + std::pow(0.5 * c, 2));
  const double r_o = A.Radius[1], r_ti = A.Radius[0];
  auto rep = [](double r, double d) { return std::pow(0.8 * r / d, 18); };
  const double expected = rep(2 * r_o, oo1) + 8 * rep(2 * r_o, oo2) + 2 * rep(2 * r_o, c) + 2 * rep(2 * r_ti, c);
  EXPECT_NEAR(repulsion, expected, 1e-4 * expected);

  float coulomb = 0, cost = 0;
  E::Calc_GII_Coulomb_Cost(A, cost, coulomb);
  EXPECT_NEAR(cost, 15.51, 0.006);
  auto coul = [](double q, double r, double d) { return q / d + std::pow(r / d, 18); };
  const double expected_c = coul(4, 2 * r_o, oo1) + 8 * coul(4, 2 * r_o, oo2) + 2 * coul(4, 2 * r_o, c) +
                            2 * coul(16, 2 * r_ti, c);
  EXPECT_NEAR(coulomb, expected_c, 1e-4 * expected_c);

  // An excluded atom is neither summed nor updated.
  A.Atom[1].Aux_Reals[4] = 1.0f;
  A.Atom[1].Aux_Reals[2] = -5.0f;
  E::Calc_GII_Cost(A, linear);
  EXPECT_EQ(A.Atom[1].Aux_Reals[2], -5.0f);
  EXPECT_NEAR(linear, 100.0 * 2 * std::abs(3.7673 - 4) / 6, 0.01);
  // No atoms in the cell: cost 0.
  A.N_Atoms_UCell = 0.0f;
  E::Calc_GII_Cost(A, linear);
  EXPECT_EQ(linear, 0.0f);
}

TEST(SpeciesRadius, TableThenCovalentRadius) {
  TNVL_BVS_Parameter_Tables::Remove_Atomic_Properties_Table();  // loaded on demand
  struct Case {
    const char* code;
    float radius;
  };
  const Case cases[] = {{"LI+1", 1.31f}, {"O-2 ", 1.33f}, {"li+1", 1.34f}, {"FE+7", 1.17f}, {"QQ+1", 1.4f}};
  for (const Case& c : cases) {
    float r = 0;
    E::Get_Species_Radius(c.code, r);
    EXPECT_FLOAT_EQ(r, c.radius) << c.code;
  }
}
