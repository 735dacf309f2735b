// The initialisers of molecules and crystals and the error state.
#include <gtest/gtest.h>

#include "molecules/molecular_crystals.h"
#include "molecules_test_support.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;

TEST(Records, InitialisersSizeEveryArrayAndDiscardTheOldContent) {
  // A negative count is treated as zero, leaving empty arrays.
  for (int count : {0, -3}) {
    // The molecule starts with an atom, a name and a tensor value, so leftovers would show.
    Molecule_Type m = Make_Molecule("C", {{"A", "C", {1, 2, 3}}});
    m.T_Tensor[0] = 1;
    Init_Molecule_Type(m, count);
    EXPECT_EQ(m.N_Atoms, 0);
    EXPECT_TRUE(m.Atom_Label.empty());
    EXPECT_TRUE(m.Atom_Conn.empty());
    EXPECT_EQ(m.Molecule_Name, "");
    EXPECT_EQ(m.T_Tensor[0], 0.0f);
  }
  Molecule_Type one;
  Init_Molecule_Type(one, 1);
  EXPECT_EQ(one.N_Atoms, 1);
  EXPECT_EQ(one.Atom_Aux_List2.size(), 1u);
  EXPECT_EQ(one.Atom_Conn[0], (Vec3i{0, 0, 0}));
  EXPECT_EQ(one.Atom_Symbol[0], "");

  Molecular_Crystal_Type x;
  // The free-atom count comes before the molecule count.
  Init_Molecular_Crystal(x, 0, 2);
  EXPECT_EQ(x.N_Mol, 2);
  EXPECT_EQ(x.N_Free, 0);
  EXPECT_EQ(x.Molecules[1].N_Atoms, 0);
  // Without a third argument the molecule count is 0, so the two molecules of the earlier call
  // must go.
  Init_Molecular_Crystal(x, 3);
  EXPECT_EQ(x.N_Mol, 0);
  EXPECT_TRUE(x.Molecules.empty());
  EXPECT_EQ(x.Free_Atoms.size(), 3u);
  EXPECT_EQ(x.Free_Atoms[2].Info, "None");
}

TEST(Records, ErrorStateIsCutAndReset) {
  // The 203 characters exceed the 150 kept, so the message is cut and the flag still goes up.
  Set_Molecular_Crystals_Error(std::string(200, 'x') + "   ");
  EXPECT_TRUE(Molecular_Crystals_Error_Flag);
  EXPECT_EQ(Molecular_Crystals_Error_Message.size(), 150u);
  Reset_Molecular_Crystals_Error();
  EXPECT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "");
}

}  // namespace
