// The source texts of the bond-valence parameters and the internal anion list
// of the bond-valence energy module.
#include <gtest/gtest.h>

#include <string>

#include "bonds/bvs_energy_calc.h"
#include "tables/bvs_parameter_tables.h"

namespace E = TNVL_BVS_Energy_Calc;
namespace B = TNVL_BVS_Parameter_Tables;

TEST(BvReferences, ThirtySevenTextsOfAtMostEightyCharacters) {
  // ASSERT stops the test on a wrong size, before entry 0 is read. With 37 entries the valid
  // numbers run from 0 to 36.
  ASSERT_EQ(E::BV_References.size(), 37u);
  EXPECT_EQ(E::BV_References[0], "Unknown  (provided by the user)");
  for (std::string_view text : E::BV_References) {
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), E::BV_Reference_Length) << text;
    EXPECT_NE(text.back(), ' ') << text;
  }
  EXPECT_EQ(E::BV_Reference_Text(1), "Brown and Altermatt, (1985), Acta Cryst. B41, 244-247 (empirical)");
  EXPECT_EQ(E::BV_Reference_Text(36), "H. Chen, S. Adams (2017) IUCrJ 4, 614-625");
}

TEST(BvReferences, NumbersOutsideTheListGiveTextZero) {
  // 37 is the first number past the last entry, 36, and -1 the first below entry 0, so both edges
  // are tested as well as values far outside.
  for (int n : {-1, 37, 100, -1000}) EXPECT_EQ(E::BV_Reference_Text(n), E::BV_References[0]) << n;
}

TEST(BvReferences, EveryNumberTheTablesCarryHasItsSource) {
  // Sources named by the tables' records: the journal of each text.
  struct Case {
    int number;
    const char* part;
  };
  const Case cases[] = {{2, "Acta Cryst. B47, 192-197"}, {16, "J.Less Common Metals 62, 1"},
                        {33, "Phys. Status Solidi A 208"}, {34, "Structure and Bonding 158"},
                        {35, "Solid State Ionics, 168, 281-290"}, {36, "IUCrJ 4, 614-625"}};
  // Searching for a fragment ties each number to its own source: a text inserted or dropped in the
  // middle of the list would shift the later entries and fail here.
  for (const Case& c : cases)
    EXPECT_NE(E::BV_Reference_Text(c.number).find(c.part), std::string_view::npos) << c.number;
}

TEST(InternalAnionList, IsTheTablesAnionListUnderAnotherName) {
  // Addresses are compared, not contents, so a separate copy with equal values would fail.
  EXPECT_EQ(&E::Internal_Anion_Codes, &B::BVS_Anions);
  EXPECT_EQ(&E::Internal_Anion_Radii, &B::BVS_Anion_Radii);
  std::string joined;
  for (const B::Ion_Code_Type& code : E::Internal_Anion_Codes) joined += code.Text();
  // Each code fills four characters, short ones padded with a blank ("O-2 " but "CL-1"), so the 14
  // codes join without separators and index 13 is SE-1.
  EXPECT_EQ(joined, "O-2 F-1 CL-1BR-1I-1 S-2 SE-2TE-2N-3 P-3 AS-3H-1 O-1 SE-1");
  EXPECT_EQ(E::Internal_Anion_Radii[0], 1.40f);
  EXPECT_EQ(E::Internal_Anion_Radii[13], 1.80f);
}
