// The free-atom and molecule reports, byte for byte against a layout checked
// column by column (tests/data/molecules/molecule_reports.txt): the free-atom
// table overwriting long labels, a molecule outside and inside the crystal
// with Euler and polar angles, T, L and S blocks, codes lines and the
// geometrical centre without dummy atoms.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "molecules/molecular_crystals.h"
#include "symmetry/space_group_reports.h"
#include "molecules_test_support.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;

std::string File_Text(const std::string& name) {
  std::ifstream in(Data_Path(name));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Reports, FreeAtomsAndMoleculesLineByLine) {
  std::ostringstream out;
  std::vector<Atom_Type> atoms(2);
  atoms[0].Label = "ABCDEFGHIJKLMNOP";
  atoms[0].Chem_Symbol = "Fe";
  atoms[0].X() = {0.125f, -0.5f, 1.0f};
  atoms[0].Occ = 0.5f;
  atoms[0].Biso = 1.25f;
  atoms[1].Label = "O1";
  atoms[1].Chem_Symbol = "O";
  atoms[1].X() = {0.25f, 0.25f, 0.25f};
  atoms[1].Occ = 1;
  atoms[1].Biso = -0.00001f;
  Write_Free_Atoms_Info(atoms, 2, out);

  Molecule_Type m;
  Init_Molecule_Type(m, 2);
  m.Molecule_Name = "Carbon monoxide";
  m.Coordinates_Type = "C";
  m.Atom_Label = {"C1234567890", "O1"};
  m.Atom_Symbol = {"C", "ZE"};
  m.Atom_Coor = {Vec3{1, 2, 3}, Vec3{2, 2, 3}};
  m.Atom_Conn = {Vec3i{0, 0, 0}, Vec3i{1, 0, 0}};
  m.Atom_Biso = {0.5f, 0.6f};
  m.Atom_Occ = {1, 1};
  m.Atom_Occ_Mult[1] = 1.0f;
  m.Orient_Matrix = Get_Orient_Matrix("P", 0, 90, 0);
  Write_Molecule_Info(m, out);  // not placed: "ZE" is counted in the centre
  m.In_Crystal = true;
  m.Angles_Type = "E";
  m.TLS_Flags = "TL";
  m.Centre = {0.5f, 0.25f, 0};
  m.Orient_Angles = {10, 20, 30};
  m.Centre_Mult = {1, 0, 0};
  m.T_Tensor = {0.01f, 0.02f, 0.03f, 0, 0, 0};
  m.L_Mult[2] = 1;
  Write_Molecule_Info(m, out);  // placed: "ZE" is a dummy
  m.TLS_Flags = "  S";
  m.Angles_Type = "e";
  m.Coordinates_Type = "s";
  m.S_Tensor[1][2] = 2;
  m.S_Mult[2][0] = 1;
  Write_Molecule_Info(m, out);  // polar, spherical: no centre line
  EXPECT_EQ(out.str(), File_Text("molecule_reports.txt"));
}

TEST(Reports, EmptyAndLargeMolecules) {
  std::ostringstream out;
  Molecule_Type empty;
  empty.Coordinates_Type = "F";
  Write_Molecule_Info(empty, out);
  EXPECT_EQ(out.str().find("Geometrical centre"), std::string::npos);
  EXPECT_NE(out.str().find("Number of atoms:   0"), std::string::npos);

  Molecule_Type big;
  Init_Molecule_Type(big, 1000);
  std::ostringstream b;
  Write_Molecule_Info(big, b);
  EXPECT_NE(b.str().find("Number of atoms: ***\n"), std::string::npos);
  EXPECT_NE(b.str().find("UNKNOWN \n"), std::string::npos);

  std::ostringstream f;
  Write_Free_Atoms_Info({}, 0, f);
  EXPECT_EQ(f.str(), " \n => Number of Free Atoms:    0\n \n" + std::string(4, ' ') +
                         " Atom      Chem        x/a        y/b        z/c       Occ     Biso\n" +
                         std::string(4, ' ') + std::string(68, '=') + "\n");
}

// The crystal report strings the cell, short group, free-atom and molecule
// reports together under its title; nothing for free atoms or molecules the
// crystal has not.
TEST(Reports, MolecularCrystalInOrder) {
  Molecular_Crystal_Type crystal;
  Init_Molecular_Crystal(crystal, 1, 1);
  crystal.Cell = Make_Cell({5.64f, 5.64f, 5.64f}, {90, 90, 90});
  TNVL_Crystallographic_Symmetry::Set_SpaceGroup("F m -3 m", crystal.Space_Group);
  ASSERT_EQ(crystal.Space_Group.Multiplicity, 192);
  crystal.Free_Atoms[0].Label = "Na1";
  crystal.Free_Atoms[0].Chem_Symbol = "Na";
  crystal.Molecules[0] = Make_Molecule("C", {{"C1", "C", {0, 0, 0}}, {"O1", "O", {1.13f, 0, 0}}}, "CO");

  std::ostringstream cell, group, free, molecule;
  TNVL_Crystal_Metrics::Write_Cell_Info(crystal.Cell, cell);
  TNVL_Crystallographic_Symmetry::Write_SpaceGroup_Info(crystal.Space_Group, group);
  Write_Free_Atoms_Info(crystal.Free_Atoms, 1, free);
  Write_Molecule_Info(crystal.Molecules[0], molecule);
  // The short group report: reduced operators, no Wyckoff table.
  EXPECT_NE(group.str().find(" => List of S.O. without inversion and lattice centring translations"),
            std::string::npos);
  EXPECT_EQ(group.str().find("Wyckoff"), std::string::npos);
  const std::string head = "\n\n      Molecular Crystal Information  \n      ----------------------------- \n \n" +
                           cell.str() + " \n \n" + group.str() + " \n";

  std::ostringstream out;
  Write_Molecular_Crystal_Info(crystal, out);
  EXPECT_EQ(out.str(), head + " \n" + free.str() + " \n" + " \n" + molecule.str() + " \n");

  crystal.N_Free = 0;
  crystal.N_Mol = 0;
  std::ostringstream bare;
  Write_Molecular_Crystal_Info(crystal, bare);
  EXPECT_EQ(bare.str(), head);
}

}  // namespace
