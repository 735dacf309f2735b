// The species list of a bond-valence atom list and the pair tables built
// from it: BVEL parameters (plain and soft), bond-valence d0 and b, and the
// user lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "tables/bvs_parameter_tables.h"

namespace E = TNVL_BVS_Energy_Calc;

namespace {

struct Ion {
  const char* label;
  const char* symbol;
  float charge;
  int mult = 1;
  float occ = 1.0f;
};

E::BVS_Atom_List_Type List_Of(const std::vector<Ion>& ions) {
  E::Reset_BVS_Error();
  E::BVS_Atom_List_Type A;
  E::Allocate_BVS_Atom_List(static_cast<int>(ions.size()), A);
  for (std::size_t i = 0; i < ions.size(); ++i) {
    A.Atom[i].Label = ions[i].label;
    A.Atom[i].Chem_Symbol = ions[i].symbol;
    A.Atom[i].Charge = ions[i].charge;
    A.Atom[i].Mult = ions[i].mult;
    A.Atom[i].Occ = ions[i].occ;
  }
  return A;
}

E::BVS_Atom_List_Type Species_Of(const std::vector<Ion>& ions) {
  E::BVS_Atom_List_Type A = List_Of(ions);
  E::Set_Species_List(A);
  return A;
}

// Entry of a pair table for species numbers p, q (from 1).
template <typename T>
T At(const TNVL_Math::Matrix<T>& t, int p, int q) {
  return t(p - 1, q - 1);
}

}  // namespace

TEST(SpeciesList, CationsThenAnionsInOrderWithIndices) {
  auto A = Species_Of({{"Li1", "Li", 1}, {"O1", "O", -2}, {"Fe1", "Fe", 3}, {"Fe2", "Fe", 2}});
  EXPECT_FALSE(E::BVS_Error_Flag);
  EXPECT_EQ(A.Species, (std::vector<std::string>{"FE+2", "FE+3", "LI+1", "O-2"}));
  EXPECT_EQ(A.N_Cations, 3);
  EXPECT_EQ(A.N_Anions, 1);
  EXPECT_EQ(A.N_Species, 4);
  const int index[] = {3, 4, 2, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(A.Atom[static_cast<std::size_t>(i)].Aux_Ints[0], index[i]);
  EXPECT_FLOAT_EQ(A.Radius[3], 1.40f);  // the internal anion radius of O-2
  EXPECT_FLOAT_EQ(A.Radius[2], 0.68f);  // ionic radius of Li+1 in the element table
}

TEST(SpeciesList, CodesFromRoundedCharges) {
  struct Case {
    const char* symbol;
    float charge;
    const char* code;
  };
  const Case cases[] = {{"Fe", 2.5f, "FE+3"}, {"S", -2.5f, "S-3"}, {"H", 1.0f, "H+1"},
                        {"Cl", -1.0f, "CL-1"}, {"Mn", 6.6f, "MN+7"}, {"N", -3.4f, "N-3"}};
  for (const Case& c : cases) {
    auto A = Species_Of({{"X1", c.symbol, c.charge}});
    ASSERT_EQ(A.Species.size(), 1u) << c.code;
    EXPECT_EQ(A.Species[0], c.code);
  }
}

TEST(SpeciesList, ChargesWithoutCodeAndTooManySpeciesAreErrors) {
  auto A = Species_Of({{"Li1", "Li", 1}, {"O1", "O", -2}});
  const auto species = A.Species;
  struct Case {
    float charge;
    std::string message;
  };
  const Case cases[] = {{0.4f, " The Atom X9                  has not charge"},
                        {-0.49f, " The Atom X9                  has not charge"},
                        {9.6f, " The Atom X9                  has a charge that does not fit a species code"},
                        {-12.0f, " The Atom X9                  has a charge that does not fit a species code"}};
  for (const Case& c : cases) {
    E::Reset_BVS_Error();
    A.Atom.push_back(A.Atom[0]);
    A.Atom.back().Label = "X9";
    A.Atom.back().Charge = c.charge;
    A.Atom.back().Occ = 0.5f;
    A.Natoms = 3;
    E::Set_Species_List(A, std::nullopt, 10.0f);
    EXPECT_TRUE(E::BVS_Error_Flag);
    EXPECT_EQ(E::BVS_Error_Message, c.message);
    // Written before the failure: Tol and the factors; the species stay.
    EXPECT_EQ(A.Tol, 10.0f);
    EXPECT_EQ(A.Atom[2].Aux_Reals[0], 0.5f);
    EXPECT_EQ(A.Species, species);
    A.Atom.pop_back();
    A.Natoms = 2;
  }

  // Fifty-one distinct cations: every atom is examined.
  std::vector<Ion> ions;
  const char* symbols[] = {"Li", "Na", "K", "Rb", "Cs", "Be", "Mg", "Ca", "Sr", "Ba", "Sc", "Ti", "V"};
  for (int k = 0; k < 51; ++k) ions.push_back({"C", symbols[k % 13], static_cast<float>(1 + k / 13)});
  auto B = Species_Of(ions);
  EXPECT_TRUE(E::BVS_Error_Flag);
  EXPECT_EQ(E::BVS_Error_Message, " Too many species in the atom list (more than 50)");
  ions.pop_back();
  auto C = Species_Of(ions);
  EXPECT_FALSE(E::BVS_Error_Flag);
  EXPECT_EQ(C.N_Species, 50);
}

TEST(SpeciesList, OccupancyFactorsRelativeToTheFirstAtom) {
  // Occ as the readers give it: occupancy x Mult / general multiplicity (16).
  auto A = List_Of({{"Ti1", "Ti", 4, 2, 2.0f / 16}, {"O1", "O", -2, 4, 4.0f / 16}, {"O2", "O", -2, 8, 0.5f * 8 / 16}});
  A.Atom[2].Occ_Std = 0.01f * 8 / 16;
  E::Set_Species_List(A, 16);
  EXPECT_FLOAT_EQ(A.Atom[0].Aux_Reals[0], 1.0f);
  EXPECT_FLOAT_EQ(A.Atom[1].Aux_Reals[0], 1.0f);
  EXPECT_FLOAT_EQ(A.Atom[2].Aux_Reals[0], 0.5f);
  EXPECT_FLOAT_EQ(A.Atom[2].Aux_Reals[1], 0.01f);
  EXPECT_FLOAT_EQ(A.N_Atoms_UCell, 2 + 4 + 4);
  // Without a scale the factor is Occ.
  E::Set_Species_List(A);
  EXPECT_FLOAT_EQ(A.Atom[0].Aux_Reals[0], 2.0f / 16);
  // An empty list changes nothing, Tol included.
  E::BVS_Atom_List_Type empty;
  empty.Tol = 33.0f;
  E::Set_Species_List(empty, 16, 5.0f);
  EXPECT_EQ(empty.Tol, 33.0f);
}

TEST(SpeciesList, RadiiOfEachOption) {
  const std::vector<Ion> ions = {{"Li1", "Li", 1}, {"Xe1", "Xe", 8}, {"Se1", "Se", -1}, {"C1", "C", -4}, {"O1", "O", -2}};
  // Species: LI+1 XE+8 C-4 O-2 SE-1.
  auto A = Species_Of(ions);
  ASSERT_EQ(A.Species, (std::vector<std::string>{"LI+1", "XE+8", "C-4", "O-2", "SE-1"}));
  EXPECT_FLOAT_EQ(A.Radius[1], 0.8f);   // no ionic radius for Xe+8: the floor
  EXPECT_FLOAT_EQ(A.Radius[2], 0.77f);  // C-4 is not an internal anion: covalent radius of C
  EXPECT_FLOAT_EQ(A.Radius[3], 1.40f);
  EXPECT_FLOAT_EQ(A.Radius[4], 1.80f);

  auto B = List_Of(ions);
  E::Set_Species_List(B, std::nullopt, std::nullopt, true);
  EXPECT_FLOAT_EQ(B.Radius[0], 1.34f);  // covalent Li
  EXPECT_FLOAT_EQ(B.Radius[3], 0.73f);  // covalent O
  auto C = List_Of(ions);
  E::Set_Species_List(C, std::nullopt, std::nullopt, true, true);
  EXPECT_FLOAT_EQ(C.Radius[0], 1.31f);  // atomic-properties radius of LI+1
  EXPECT_FLOAT_EQ(C.Radius[3], 1.33f);  // and of O-2
  // Soft_Option false: covalent radii for cations, the table for anions.
  auto D = List_Of(ions);
  E::Set_Species_List(D, std::nullopt, std::nullopt, true, false);
  EXPECT_FLOAT_EQ(D.Radius[0], 1.34f);
  EXPECT_FLOAT_EQ(D.Radius[3], 1.33f);
}

TEST(BvelPairTables, PlainPathCopiesTheOxideRecords) {
  auto A = Species_Of({{"Li1", "Li", 1}, {"Fe1", "Fe", 3}, {"O1", "O", -2}});  // FE+3 LI+1 O-2
  E::Set_BVEL_Pair_Tables(A);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  ASSERT_EQ(E::BVEL_D0_Table.rows(), 3);
  // LI+1 with O-2: Nc 5.021, R0 1.17096, cut-off 5.5, D0 1.39747, Rmin 1.94001, alpha 1.937984, ref 33.
  for (auto [p, q] : {std::pair{2, 3}, std::pair{3, 2}}) {
    EXPECT_FLOAT_EQ(At(E::BVEL_Nc_Table, p, q), 5.021f);
    EXPECT_FLOAT_EQ(At(E::BVEL_R0_Table, p, q), 1.17096f);
    EXPECT_FLOAT_EQ(At(E::BVEL_Cutoff_Table, p, q), 5.5f);
    EXPECT_FLOAT_EQ(At(E::BVEL_D0_Table, p, q), 1.39747f);
    EXPECT_FLOAT_EQ(At(E::BVEL_Rmin_Table, p, q), 1.94001f);
    EXPECT_FLOAT_EQ(At(E::BVEL_Alpha_Table, p, q), 1.937984f);
    EXPECT_EQ(At(E::Pair_Reference_Table, p, q), 33);
  }
  EXPECT_FLOAT_EQ(At(E::BVEL_D0_Table, 1, 3), 1.66681f);
  EXPECT_EQ(At(E::BVEL_D0_Table, 1, 2), 0.0f);  // cation-cation stays 0
  EXPECT_TRUE(TNVL_BVS_Parameter_Tables::BVEL_Table.empty());  // released after use
}

TEST(BvelPairTables, FailuresAndUserLines) {
  E::Reset_BVS_Error();
  E::BVS_Atom_List_Type none;
  E::Set_BVEL_Pair_Tables(none);
  EXPECT_EQ(E::BVS_Error_Message, " The number of different species is zero, tables cannot be set");

  auto A = Species_Of({{"Li1", "Li", 1}, {"S1", "S", -2}, {"O1", "O", -2}});  // LI+1 O-2 S-2
  E::Set_BVEL_Pair_Tables(A);
  EXPECT_EQ(E::BVS_Error_Message, " Anion not found on the internal list: S-2");

  const std::vector<std::string> lines = {"", "O-2 Li+1 4.0 1.2 6.0 0.9 2.1 1.8", "li+1 s-2 1d0 2 3 4 5 6"};
  E::Reset_BVS_Error();
  E::Set_BVEL_Pair_Tables(A, 2, lines);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  // The user's line wins over the table, stored like "LI+1 O-2 ..." with reference 0.
  EXPECT_FLOAT_EQ(At(E::BVEL_Nc_Table, 1, 2), 4.0f);
  EXPECT_FLOAT_EQ(At(E::BVEL_Alpha_Table, 2, 1), 1.8f);
  EXPECT_EQ(At(E::Pair_Reference_Table, 1, 2), 0);
  EXPECT_EQ(At(E::BVEL_D0_Table, 1, 3), 0.0f);  // the S-2 pair was not given
  E::Set_BVEL_Pair_Tables(A, 3, lines);
  EXPECT_FLOAT_EQ(At(E::BVEL_Nc_Table, 3, 1), 1.0f);  // D exponent
  EXPECT_FLOAT_EQ(At(E::BVEL_Alpha_Table, 1, 3), 6.0f);

  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"LI+1 O-2 4 1.2 6 0.9 2.1", "Cation-Anion {Nc,R0,Cutoff,D0,Rmin,alpha} parameters must be provided"},
      {"LI+1 O-2 4 1.2 six 0.9 2.1 1.8", "Cation-Anion {Nc,R0,Cutoff,D0,Rmin,alpha} parameters must be provided"},
      {"NA+1 O-2 4 1.2 6 0.9 2.1 1.8", "The given Cation or Anion cannot be found in the atom list"},
      {"S-2 O-2 4 1.2 6 0.9 2.1 1.8", "One of the given cations is not found in the atom list"}};
  for (const Case& c : cases) {
    E::Reset_BVS_Error();
    const std::vector<std::string> one = {c.line};
    E::Set_User_BVEL_Pairs(A, 1, one);
    EXPECT_EQ(E::BVS_Error_Message, c.message) << c.line;
  }
}

TEST(BvelPairTables, SoftPathDerivesMorseParameters) {
  // LI+1 (block 1) and FE+3 (block 2) with O-2, B+3 with N-3 (soft Nc 0,
  // cut-off 4.0), from the soft records: R0, b, Nc, cut-off.
  auto A = Species_Of({{"Li1", "Li", 1}, {"Fe1", "Fe", 3}, {"B1", "B", 3}, {"O1", "O", -2}, {"N1", "N", -3}});
  // Species: B+3 FE+3 LI+1 N-3 O-2.
  E::Set_BVEL_Pair_Tables(A, std::nullopt, {}, true);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  struct Case {
    int c, a;
    double r0, b, nc, v, n;
    bool d_block;
    float cutoff;
  };
  const Case cases[] = {{3, 5, 1.17096, 0.516, 5.021, 1, 1, false, 5.5f},
                        {2, 5, 1.7084, 0.42, 5.733, 3, 4, true, 5.0f},
                        {1, 4, 1.45677, 0.301, 6.0, 3, 1, false, 4.5f}};
  for (const Case& c : cases) {
    const double rmin = 0.9185 * c.r0 - c.b * std::log(c.v / c.nc);
    const double d0 = c.d_block ? 14.4 * c.b * c.b * c.v / (c.n * rmin) : 14.4 * c.b * c.b * c.v * c.v / (2 * rmin * c.n);
    EXPECT_NEAR(At(E::BVEL_Rmin_Table, c.c, c.a), rmin, 1e-5) << c.c;
    EXPECT_NEAR(At(E::BVEL_D0_Table, c.a, c.c), d0, 1e-5) << c.c;
    EXPECT_NEAR(At(E::BVEL_Alpha_Table, c.c, c.a), 1.0 / c.b, 1e-5);
    EXPECT_FLOAT_EQ(At(E::BVEL_Nc_Table, c.c, c.a), static_cast<float>(c.nc));
    EXPECT_FLOAT_EQ(At(E::BVEL_Cutoff_Table, c.c, c.a), c.cutoff);
  }
  EXPECT_TRUE(TNVL_BVS_Parameter_Tables::Soft_BVS_Table.empty());
}

TEST(BvelPairTables, SoftLinesGivePairsTheTableLacks) {
  auto A = Species_Of({{"Ge1", "Ge", 2}, {"O1", "O", -2}});  // GE+2 has no soft O-2 pair
  E::Set_BVEL_Pair_Tables(A, std::nullopt, {}, true);
  EXPECT_EQ(E::BVS_Error_Message, " Bond-Valence parameters not found for pair: GE+2-O-2");

  const std::vector<std::string> lines = {"GE+2 O-2 1.17", "O-2 GE+2 1.0 2.0 3.0", "GE+2 O-2 1.17 0.51 5.0"};
  E::Reset_BVS_Error();
  E::Set_BVEL_Pair_Tables(A, std::nullopt, lines, true, 3);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  // Lines 1 and 2 hold fewer than three numbers after the anion code.
  EXPECT_FLOAT_EQ(At(E::BVEL_R0_Table, 1, 2), 1.17f);
  EXPECT_FLOAT_EQ(At(E::BVEL_Alpha_Table, 1, 2), 1.0f / 0.51f);
  EXPECT_FLOAT_EQ(At(E::BVEL_Nc_Table, 1, 2), 5.0f);
  EXPECT_FLOAT_EQ(At(E::BVEL_Cutoff_Table, 1, 2), 4.5f);
  EXPECT_EQ(At(E::Pair_Reference_Table, 1, 2), 0);

  E::Reset_BVS_Error();
  E::Set_BVEL_Pair_Tables(A, std::nullopt, lines, true, 2);
  EXPECT_EQ(E::BVS_Error_Message, " In the user-provided bond-Valence parameters there's no pair: GE+2-O-2");
}

TEST(BvsPairTables, TableValuesAndUserLinesThatAlwaysWin) {
  // Species: CA+2 (tabulated), RA+2 (in no table), ZR+4 (tabulated), O-2.
  auto A = Species_Of({{"Ca1", "Ca", 2}, {"Ra1", "Ra", 2}, {"Zr1", "Zr", 4}, {"O1", "O", -2}});
  E::Set_BVS_Pair_Tables(A);
  EXPECT_EQ(E::BVS_Error_Message, " Cation not found on the internal list: RA+2");

  E::Reset_BVS_Error();
  E::Set_BVS_Pair_Tables(A, 0);
  ASSERT_FALSE(E::BVS_Error_Flag);
  EXPECT_FLOAT_EQ(At(E::BVS_D0_Table, 1, 4), 1.967f);  // Ca-O of the table
  EXPECT_EQ(At(E::BVS_D0_Table, 2, 4), 0.0f);          // the missing cation
  EXPECT_FLOAT_EQ(At(E::BVS_B_Table, 2, 4), 0.37f);

  // A line for a tabulated cation of lower index (CA+2) and of higher index
  // (ZR+4) than the missing one wins, and so does a three-word line, which
  // keeps the table's b.
  const std::vector<std::string> lines = {"ca+2 o-2 2.0 0.4", "O-2 ZR+4 1.9d0", "RA+2 O-2 2.1 0.33"};
  E::Set_BVS_Pair_Tables(A, 3, lines);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  EXPECT_FLOAT_EQ(At(E::BVS_D0_Table, 4, 1), 2.0f);
  EXPECT_FLOAT_EQ(At(E::BVS_B_Table, 1, 4), 0.4f);
  EXPECT_FLOAT_EQ(At(E::BVS_D0_Table, 3, 4), 1.9f);
  EXPECT_FLOAT_EQ(At(E::BVS_B_Table, 3, 4), 0.37f);
  EXPECT_FLOAT_EQ(At(E::BVS_D0_Table, 2, 4), 2.1f);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(At(E::Pair_Reference_Table, c, 4), 0);

  // Without a missing cation the lines win as well.
  auto B = Species_Of({{"Ca1", "Ca", 2}, {"O1", "O", -2}});
  const std::vector<std::string> one = {"CA+2 O-2 2.2 0.35"};
  E::Set_BVS_Pair_Tables(B, 1, one);
  EXPECT_FLOAT_EQ(At(E::BVS_D0_Table, 1, 2), 2.2f);
  EXPECT_FLOAT_EQ(At(E::BVS_B_Table, 2, 1), 0.35f);
}

TEST(BvsPairTables, SoftTableFirstAndAnionsOutsideTheList) {
  auto A = Species_Of({{"Li1", "Li", 1}, {"O1", "O", -2}});
  E::Set_BVS_Pair_Tables(A, std::nullopt, {}, true);
  EXPECT_FLOAT_EQ(At(E::BVS_D0_Table, 1, 2), 1.17096f);  // soft R0, not the table's 1.466
  EXPECT_FLOAT_EQ(At(E::BVS_B_Table, 1, 2), 0.516f);
  EXPECT_EQ(At(E::Pair_Reference_Table, 1, 2), 33);

  auto C = Species_Of({{"Ca1", "Ca", 2}, {"C1", "C", -4}});
  const std::vector<std::string> lines = {"CA+2 C-4 2.0 0.37"};
  E::Set_BVS_Pair_Tables(C, 1, lines);
  EXPECT_EQ(E::BVS_Error_Message, " Anion not found on the internal list: C-4");

  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {{"LI+1 O-2", "Cation-Anion D0,b parameters must be provided"},
                        {"LI+1 O-2 1.4.6", "Cation-Anion D0,b parameters must be provided"},
                        {"LI+1 O-2 1.466 b", "Cation-Anion D0,b parameters must be provided"},
                        {"NA+1 O-2 1.466", "The given Cation or Anion cannot be found in the atom list"},
                        {"O-2 O-2 1.466", "One of the given cations is not found in the atom list"}};
  for (const Case& c : cases) {
    E::Reset_BVS_Error();
    const std::vector<std::string> one = {c.line};
    E::Set_User_BVS_Parameters(A, 1, one);
    EXPECT_EQ(E::BVS_Error_Message, c.message) << c.line;
  }
}
