// The bond-valence atom list and the module's error state.
#include <gtest/gtest.h>

#include <string>

#include "atoms/atom_typedef.h"
#include "bonds/bvs_energy_calc.h"

namespace E = TNVL_BVS_Energy_Calc;

namespace {

// Text, charge, occupancy and flag are compared with literals, so a changed default of the atom
// type shows up here; position and the auxiliary arrays are compared with a default-constructed
// atom.
bool Is_Fresh(const TNVL_Atom_TypeDef::Atom_Type& a) {
  const TNVL_Atom_TypeDef::Atom_Type fresh;
  return a.Label.empty() && a.Chem_Symbol.empty() && a.Active && a.Charge == 0.0f &&
         a.Position == fresh.Position && a.Occ == 0.0f && a.Aux_Ints == fresh.Aux_Ints &&
         a.Aux_Reals == fresh.Aux_Reals && a.Info == "None" && a.Site_Letter == ".";
}

}  // namespace

TEST(BvsAtomList, AllocationGivesCountsDefaultsAndFreshAtoms) {
  E::BVS_Atom_List_Type list;
  E::Allocate_BVS_Atom_List(3, list);
  EXPECT_EQ(list.Natoms, 3);
  EXPECT_EQ(list.N_Species, 0);
  EXPECT_EQ(list.N_Anions, 0);
  EXPECT_EQ(list.N_Cations, 0);
  EXPECT_EQ(list.Tol, 20.0f);
  EXPECT_EQ(list.N_Atoms_UCell, 0.0f);
  ASSERT_EQ(list.Atom.size(), 3u);
  for (const auto& a : list.Atom) EXPECT_TRUE(Is_Fresh(a));

  // Filled, then allocated again for another count: every atom fresh and the
  // array of the new size (never atoms initialised beyond it); the species
  // and radii stay as they were.
  list.Species = {"LI+1", "O-2"};
  list.Radius = {0.76f, 1.4f};
  list.N_Species = 2;
  list.Atom[2].Label = "O1";
  list.Atom[2].Charge = -2.0f;
  // Starting from 3 atoms, the sizes grow, shrink and grow again. The label and charge put on atom
  // index 2 would still be there at size 5 if old elements were reused.
  for (int n : {5, 2, 3}) {
    E::Allocate_BVS_Atom_List(n, list);
    ASSERT_EQ(list.Atom.size(), static_cast<std::size_t>(n));
    for (const auto& a : list.Atom) EXPECT_TRUE(Is_Fresh(a));
    // The count returns to 0 while the Species vector keeps its two entries, so N_Species must not
    // be taken for Species.size().
    EXPECT_EQ(list.N_Species, 0);
  }
  EXPECT_EQ(list.Species.size(), 2u);
  EXPECT_EQ(list.Radius[1], 1.4f);

  // A negative count is stored as given but yields no atoms, so Natoms can differ from
  // Atom.size().
  E::Allocate_BVS_Atom_List(-4, list);
  EXPECT_EQ(list.Natoms, -4);
  EXPECT_TRUE(list.Atom.empty());
}

TEST(BvsAtomList, ReleaseZeroesTheCountsAndKeepsTheRest) {
  E::BVS_Atom_List_Type list;
  E::Allocate_BVS_Atom_List(4, list);
  list.N_Species = 3;
  list.N_Cations = 2;
  list.N_Anions = 1;
  list.Tol = 10.0f;
  list.N_Atoms_UCell = 12.0f;
  list.Species = {"FE+3", "MG+2", "O-2"};
  E::Deallocate_BVS_Atom_List(list);
  EXPECT_TRUE(list.Atom.empty());
  EXPECT_EQ(list.Natoms, 0);
  // The three counts are 3, 2 and 1 before the release; none is set negative, so a zero sum means
  // each was cleared.
  EXPECT_EQ(list.N_Species + list.N_Cations + list.N_Anions, 0);
  EXPECT_EQ(list.Tol, 10.0f);
  EXPECT_EQ(list.N_Atoms_UCell, 12.0f);
  EXPECT_EQ(list.Species.size(), 3u);
  E::Deallocate_BVS_Atom_List(list);  // nothing held: only the counts
  EXPECT_EQ(list.Natoms, 0);
  E::Allocate_BVS_Atom_List(5, list);
  EXPECT_EQ(list.Atom.size(), 5u);
  EXPECT_EQ(list.Species.size(), 3u);
}

TEST(BvsAtomList, BondCriterionFactorFollowsTheTolerance) {
  E::BVS_Atom_List_Type list;
  struct Case {
    float tol, factor;
  };
  // A tolerance is read as a percentage: 20 gives 0.2 and 10 gives 0.1. For 0.05, zero and
  // negative values the factor is 0.2, the same as for the default tolerance of 20, instead of a
  // vanishing or negative one.
  for (const Case& c : {Case{20.0f, 0.2f}, Case{10.0f, 0.1f}, Case{0.05f, 0.2f},
                        Case{0.0f, 0.2f}, Case{-5.0f, 0.2f}}) {
    list.Tol = c.tol;
    EXPECT_FLOAT_EQ(E::Bond_Radius_Factor(list), c.factor) << c.tol;
  }
}

TEST(BvsErrorState, SetAndReset) {
  // The 203 characters are cut to 150, which also drops the blanks; trimming itself is shown by
  // the next message, which keeps its leading blank.
  E::Set_BVS_Error(std::string(200, 'x') + "   ");
  EXPECT_TRUE(E::BVS_Error_Flag);
  EXPECT_EQ(E::BVS_Error_Message, std::string(150, 'x'));
  E::Set_BVS_Error(" => Bond-valence parameters not found   ");
  EXPECT_EQ(E::BVS_Error_Message, " => Bond-valence parameters not found");
  // The flag and message are namespace-level state that outlives the test, so they are cleared
  // before other tests run in this process.
  E::Reset_BVS_Error();
  EXPECT_FALSE(E::BVS_Error_Flag);
  EXPECT_TRUE(E::BVS_Error_Message.empty());
}
