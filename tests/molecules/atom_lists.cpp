// Molecules and molecular crystals as atom lists: the fields of each atom,
// the conversions the code asks for, and the crystal of free atoms and
// placed molecules, with a failing molecule.
#include <gtest/gtest.h>

#include "molecules/molecular_crystals.h"
#include "molecules_test_support.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;

Molecule_Type Water(const std::string& kind, bool placed) {
  Molecule_Type m = Make_Molecule(kind, {{"O1", "O", {0.1f, 0.2f, 0.3f}},
                                         {"H1", "H", {0.2f, 0.2f, 0.3f}},
                                         {"H2", "Xx", {0.1f, 0.3f, 0.3f}}},
                                  "Water");
  m.In_Crystal = placed;
  m.Atom_Z = {8, 1, 1};
  m.Atom_Occ_Mult[1] = 2.5f;
  return m;
}

TEST(MoleculeToAtomList, FieldsOfEachAtom) {
  Atom_List_Type list;
  Reset_Molecular_Crystals_Error();
  Molecule_to_Atom_List(Water("F", false), list);  // no code: "F", nothing to convert
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  ASSERT_EQ(list.N_Atoms, 3);
  const TNVL_Atom_TypeDef::Atom_Type& a = list.Atoms[1];
  EXPECT_EQ(a.Label, "H1");
  EXPECT_EQ(a.Form_Symbol, "H");
  EXPECT_EQ(a.Chem_Symbol, "H");
  EXPECT_EQ(a.Z, 1);
  EXPECT_EQ(a.Mult, 1);
  EXPECT_EQ(a.X(), (Vec3{0.2f, 0.2f, 0.3f}));
  EXPECT_EQ(a.Occ, 1.0f);
  EXPECT_EQ(a.Occ_Mult(), 2.5f);
  EXPECT_EQ(a.Biso, 0.5f);
  EXPECT_EQ(a.U_Kind(), "none");
  EXPECT_EQ(a.Thermal_Type, "isotr");
  EXPECT_EQ(a.Info, "None");
  EXPECT_TRUE(a.Is_Active());
  EXPECT_EQ(list.Atoms[2].Chem_Symbol, "**");  // Xx names no element
}

TEST(MoleculeToAtomList, CodesAndCells) {
  const Cell_Type cell = Make_Cell({10, 10, 10}, {90, 90, 90});
  Atom_List_Type list;
  // A code of S after blanks asks for spherical coordinates.
  Molecule_Type c = Make_Molecule("C", {{"A", "C", {0, 0, 2}}});
  Reset_Molecular_Crystals_Error();
  Molecule_to_Atom_List(c, list, "  S");
  EXPECT_EQ(list.Atoms.at(0).X(), (Vec3{2, 0, 0}));
  // A lower-case or unknown code converts nothing.
  for (const char* code : {"f", "Q"}) {
    Molecule_to_Atom_List(c, list, code);
    EXPECT_EQ(list.Atoms.at(0).X(), (Vec3{0, 0, 2})) << code;
  }
  // Through fractional coordinates a cell is needed.
  c.In_Crystal = true;
  Molecule_to_Atom_List(c, list);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "You need the Cell_Type on this routine");
  EXPECT_EQ(list.N_Atoms, 0);
  Reset_Molecular_Crystals_Error();
  Molecule_to_Atom_List(c, list, "F", &cell);
  EXPECT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_NEAR(list.Atoms.at(0).X()[2], 0.2, 1e-7);
  // A Cartesian molecule not placed cannot become fractional.
  c.In_Crystal = false;
  Reset_Molecular_Crystals_Error();
  Molecule_to_Atom_List(c, list, "F", &cell);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
  EXPECT_EQ(list.N_Atoms, 0);
  Molecule_Type empty;
  Molecule_to_Atom_List(empty, list, "Z");
  EXPECT_EQ(list.N_Atoms, 0);
}

Molecular_Crystal_Type Crystal() {
  Molecular_Crystal_Type x;
  Init_Molecular_Crystal(x, 2, 2);
  x.Cell = Make_Cell({10, 10, 10}, {90, 90, 90});
  x.Free_Atoms[0].Label = "Na1";
  x.Free_Atoms[1].Label = "Cl1";
  x.Molecules[0] = Water("F", false);
  x.Molecules[1] = Water("C", true);
  x.Molecules[1].Centre = {0.5f, 0.5f, 0.5f};
  return x;
}

TEST(MolecularCrystalToAtomList, FreeAtomsThenPlacedMolecules) {
  Atom_List_Type list;
  Reset_Molecular_Crystals_Error();
  Molecular_Crystal_to_Atom_List(Crystal(), list);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  ASSERT_EQ(list.N_Atoms, 5);
  EXPECT_EQ(list.Atoms[0].Label, "Na1");
  EXPECT_EQ(list.Atoms[2].Label, "O1");
  EXPECT_NEAR(list.Atoms[2].X()[0], 0.51, 1e-6);  // Cartesian 1 A from the centre
  EXPECT_NEAR(list.Atoms[4].X()[1], 0.53, 1e-6);

  Molecular_Crystal_Type none;
  Molecular_Crystal_to_Atom_List(none, list);
  EXPECT_EQ(list.N_Atoms, 0);
}

// A failing molecule ends the list after the atoms filled before it.
TEST(MolecularCrystalToAtomList, FailureKeepsOnlyTheAtomsFilled) {
  Molecular_Crystal_Type x = Crystal();
  // A placed water, a Z-matrix whose atom 4 has a zero partner, a water.
  Molecule_Type bad = Make_Molecule("Z", {{"A", "C", {0, 0, 0}}, {"B", "C", {1.5f, 0, 0}, {1, 0, 0}},
                                          {"C", "C", {1.5f, 110, 0}, {2, 1, 0}},
                                          {"D", "C", {1.5f, 109, 60}, {3, 0, 1}}});
  bad.In_Crystal = true;
  x.Molecules = {x.Molecules[1], bad, x.Molecules[1]};
  x.N_Mol = 3;
  Atom_List_Type list;
  Reset_Molecular_Crystals_Error();
  Molecular_Crystal_to_Atom_List(x, list);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: D");
  EXPECT_EQ(list.N_Atoms, 5);  // 2 free atoms and the first molecule
  EXPECT_EQ(list.Atoms.size(), 5u);
  EXPECT_EQ(list.Atoms[4].Label, "H2");
}

}  // namespace
