// Extended atom records: defaults, list header and allocation.
#include <gtest/gtest.h>

#include "atoms/atom_typedef.h"

using namespace TNVL_Atom_TypeDef;

TEST(ExtendedAtoms, InitSetsTheDefaultsAndKeepsTheSpareWords) {
  Extended_Atom_Type a;
  a.Label = "Fe1";
  a.Site_Letter = "b";
  a.Mult = 8;
  a.Active = false;
  // A high index is used here and for the spare words, so that a reset covering only the start of
  // the block would show up.
  a.Real_Block_3[431] = 2.0f;
  a.Block_Kind = "beta";
  a.Spare_Words[49] = 3.0f;
  Init_Extended_Atom_Type(a);
  EXPECT_EQ(a.Label, "");
  EXPECT_EQ(a.Site_Letter, ".");
  EXPECT_TRUE(a.Active);
  EXPECT_EQ(a.Mult, 1);
  EXPECT_EQ(a.Aniso_Kind, "none");
  EXPECT_EQ(a.Thermal_Type, "isotr");
  EXPECT_EQ(a.Block_Kind, "none");
  EXPECT_EQ(a.Block_Flag, "");
  EXPECT_EQ(a.Real_Block_3[431], 0.0f);
  // Initialisation leaves this array alone, so a caller reusing a record must clear it separately
  // if zeros are needed.
  EXPECT_EQ(a.Spare_Words[49], 3.0f);
}

TEST(ExtendedAtoms, AllocationSetsTheHeaderAndNewRecordsReadZero) {
  Extended_Atom_List_Type list;
  // The braces fill First, Second and Third in that order.
  const Extended_List_Parameters p{3, 4, 0.5f};
  Allocate_Extended_Atom_List(2, list, 7, &p);
  EXPECT_EQ(list.N_Atoms, 2);
  EXPECT_TRUE(list.Option_Set);
  EXPECT_EQ(list.Option_Value, 7);
  EXPECT_EQ(list.Parameters.First, 3);
  EXPECT_EQ(list.Parameters.Third, 0.5f);
  ASSERT_EQ(list.Atoms.size(), 2u);
  EXPECT_EQ(list.Atoms[1].Mult, 1);
  // The zeros come from the new record itself, since initialisation does not touch these words.
  for (float w : list.Atoms[1].Spare_Words) EXPECT_EQ(w, 0.0f);

  // Without value and parameters the header goes back to its defaults.
  Allocate_Extended_Atom_List(0, list);
  EXPECT_EQ(list.N_Atoms, 0);
  EXPECT_FALSE(list.Option_Set);
  EXPECT_EQ(list.Option_Value, 0);
  EXPECT_EQ(list.Parameters.First, 0);
  EXPECT_EQ(list.Parameters.Second, 0);
  // The third parameter falls back to 1, unlike the other two, which return to 0.
  EXPECT_EQ(list.Parameters.Third, 1.0f);
  EXPECT_TRUE(list.Atoms.empty());

  // A negative count is recorded in the header but allocates no records, and release leaves that
  // count in place.
  Allocate_Extended_Atom_List(-1, list, 2);
  EXPECT_EQ(list.N_Atoms, -1);
  EXPECT_TRUE(list.Option_Set);
  Deallocate_Extended_Atom_List(list);
  EXPECT_EQ(list.N_Atoms, -1);
  EXPECT_TRUE(list.Atoms.empty());
}
