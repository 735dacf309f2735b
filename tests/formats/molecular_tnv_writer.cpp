// The TNV writer of molecular crystals: its layout, and crystals that read
// back into the same free atoms and molecules.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats_test_support.h"

namespace {

using namespace Formats_Test;
namespace MC = TNVL_Molecular_Crystals;

// Free atoms of CO2-like geometry and two molecules in P 21/c: a MOLE block
// placed by a frame line and a MOLEX block with T and S tensors and VARY
// codes (bond lengths: C-O 1.128 A, O-H 0.96 A).
const std::string Crystal_Text =
    "TITLE molecules\nCell 7.1 8.3 9.2 90 101 90\nSpgr P 21/c\n"
    "Atom Na1 Na 0.1 0.2 0.3 0.8 0.5\nAtom Cl1 Cl 0.6 0.7 0.8 1.1 0.5\n"
    "MOLE 3 Water C\nO1 O 0 0 0\nH1 H 0.96 0 0\nH2 H -0.24 0.93 0\n"
    "XYZ_FRAME 0.30 0.2 0.2 0.2 0.3 0.2 0.2 0.2 0.2\n"
    "MOLEX 2 \"Carbon monoxide of a long name\" C\n"
    " 0.1 0.2 0.3  10 20 30  E T-S\n 1 0 0  0 11 0\n"
    " 0.01 0.02 0.03 0.004 0.005 0.006\n 1 1 1 0 0 0\n"
    " 1 2 3 4 5 6 7 8 9\n 0 0 0 0 0 0 0 0 1\n"
    "C1 C 0 0 0 0 0 0 1.5 1.0 VARY\n 1 0 0 21 0\n"
    "\"O 1\" O 1.128 0 0 1 0 0 2.0 0.5\n";

IO::Molecular_Crystal_Type Read_Crystal(const std::string& text) {
  const Temp_File file("crystal.tnv", text);
  IO::Molecular_Crystal_Type c;
  IO::Read_Molecular_Crystal(file.path(), c);
  return c;
}

std::string Written_Molecular(const IO::Molecular_Crystal_Type& c, std::optional<std::string_view> title = "molecules") {
  std::ostringstream out;
  IO::Write_TNV(out, c, title);
  return out.str();
}

void Expect_Same_Molecule(const IO::Molecule_Type& a, const IO::Molecule_Type& b) {
  EXPECT_EQ(a.Molecule_Name, b.Molecule_Name);
  EXPECT_EQ(a.N_Atoms, b.N_Atoms);
  EXPECT_EQ(a.Coordinates_Type, b.Coordinates_Type);
  EXPECT_EQ(a.TLS_Flags, b.TLS_Flags);
  EXPECT_EQ(a.In_Crystal, b.In_Crystal);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a.Centre[k], b.Centre[k], 1e-5);
    EXPECT_NEAR(a.Orient_Angles[k], b.Orient_Angles[k], 1e-4);
    EXPECT_EQ(a.Centre_Mult[k], b.Centre_Mult[k]);
    EXPECT_EQ(a.Orient_Mult[k], b.Orient_Mult[k]);
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(a.Orient_Matrix[k][j], b.Orient_Matrix[k][j], 1e-5);
      EXPECT_EQ(a.S_Tensor[k][j], b.S_Tensor[k][j]);
      EXPECT_EQ(a.S_Mult[k][j], b.S_Mult[k][j]);
    }
  }
  EXPECT_EQ(a.T_Tensor, b.T_Tensor);
  EXPECT_EQ(a.T_Mult, b.T_Mult);
  EXPECT_EQ(a.L_Tensor, b.L_Tensor);
  EXPECT_EQ(a.Atom_Label, b.Atom_Label);
  EXPECT_EQ(a.Atom_Symbol, b.Atom_Symbol);
  EXPECT_EQ(a.Atom_Conn, b.Atom_Conn);
  EXPECT_EQ(a.Atom_Biso, b.Atom_Biso);
  EXPECT_EQ(a.Atom_Occ, b.Atom_Occ);
  EXPECT_EQ(a.Atom_Coor_Mult, b.Atom_Coor_Mult);
  EXPECT_EQ(a.Atom_Biso_Mult, b.Atom_Biso_Mult);
  EXPECT_EQ(a.Atom_Occ_Mult, b.Atom_Occ_Mult);
  for (std::size_t i = 0; i < a.Atom_Coor.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.Atom_Coor[i][k], b.Atom_Coor[i][k], 1e-5);
}

TEST(MolecularTnvWriter, CrystalReadsBackAsItWas) {
  const IO::Molecular_Crystal_Type first = Read_Crystal(Crystal_Text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(first.N_Mol, 2);
  ASSERT_TRUE(first.Molecules[0].Has_Orient_Matrix);  // placed by its frame line
  EXPECT_EQ(first.Molecules[0].Angles_Type, "");
  EXPECT_EQ(first.Molecules[1].Molecule_Name, "Carbon monoxide of a");  // cut to 20

  const std::string text = Written_Molecular(first);
  const IO::Molecular_Crystal_Type second = Read_Crystal(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message << "\n" << text;
  ASSERT_EQ(second.N_Free, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(second.Free_Atoms[k].Label, first.Free_Atoms[k].Label);
    EXPECT_EQ(second.Free_Atoms[k].Position, first.Free_Atoms[k].Position);
    EXPECT_FLOAT_EQ(second.Free_Atoms[k].Occ, first.Free_Atoms[k].Occ);
    EXPECT_FLOAT_EQ(second.Free_Atoms[k].Biso, first.Free_Atoms[k].Biso);
  }
  ASSERT_EQ(second.N_Mol, 2);
  // A blank angle type reads back as P, the same polar convention.
  EXPECT_EQ(second.Molecules[0].Angles_Type, "P");
  EXPECT_EQ(second.Molecules[1].Angles_Type, "E");
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    Expect_Same_Molecule(first.Molecules[k], second.Molecules[k]);
  }
  // And the second writing of the molecules is the first (the free atoms'
  // Info texts drift by a blank at each reading).
  const std::string again = Written_Molecular(second);
  EXPECT_EQ(again.substr(again.find("\n\nMOLEX")), text.substr(text.find("\n\nMOLEX")));
}

TEST(MolecularTnvWriter, Layout) {
  IO::Molecular_Crystal_Type c;
  MC::Init_Molecular_Crystal(c, 0, 2);
  MC::Init_Molecule_Type(c.Molecules[0], 12);
  c.Molecules[0].Molecule_Name = "Benzene";
  c.Molecules[0].Coordinates_Type = "Z";
  MC::Init_Molecule_Type(c.Molecules[1], 1000);
  c.Molecules[1].Molecule_Name = "Big";
  c.Molecules[1].Coordinates_Type = "x";
  std::ostringstream out;
  IO::Write_TNV_Molecular_Crystal(c, out);
  const std::vector<std::string> lines = Lines_Of(out.str());
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "MOLEX   12  Benzene  Z");
  EXPECT_EQ(lines[2].size(), 90u);
  EXPECT_EQ(lines[3].substr(66), "      P          ---");
  EXPECT_EQ(lines[4], "    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000   ! Refinemencodes");
  EXPECT_EQ(lines[5], "!Atom   Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ");
  // A blank label and type are written as empty quotes, so the reader still
  // finds the coordinates in their place.
  EXPECT_EQ(lines[6].substr(0, 26), "\"\"" + std::string(20, ' ') + "\"\"  ");
  EXPECT_EQ(lines[6].size(), 98u);
  EXPECT_EQ(lines[19], "MOLEX  1000  Big  x");  // the count takes the digits it needs
  EXPECT_TRUE(lines[23].starts_with("!Atom   Type      Coor1"));
  EXPECT_EQ(lines.size(), 18u + 1000u + 6u);

  // An empty crystal: the head only; no free atoms, no molecules.
  MC::Init_Molecular_Crystal(c);
  EXPECT_EQ(Lines_Of(Written_Molecular(c)).size(), 6u);
  EXPECT_EQ(Lines_Of(Written_Molecular(c, std::nullopt)).size(), 5u);
  std::ostringstream none, free_atoms;
  IO::Write_TNV_Molecular_Crystal(c, none);
  EXPECT_EQ(none.str(), "");
  IO::Write_TNV_Free_Atoms(c, free_atoms);
  EXPECT_EQ(free_atoms.str(), "!  No atoms ...\n");
}

}  // namespace
