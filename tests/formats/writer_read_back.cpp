// Every structure writer read back by the project's own readers: structures
// with extreme values (coordinates near +-1e12, negative and huge
// displacement values, 20-character labels, occupancies 0 and 1) give back
// the same labels, cell, group and values within the precision written, or
// the reader's error naming the atom whose value was written as asterisks.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic_test_support.h"
#include "molecules/molecular_crystals.h"
#include "symmetry/space_group_construction.h"
#include "text/string_tools.h"

namespace IO = TNVL_IO_Formats;
namespace MC = TNVL_Molecular_Crystals;
using namespace Formats_Test;

namespace {

// One atom line of extreme values, among ordinary atoms.
struct Case {
  const char* name;
  const char* atom;  // label type x y z Biso Occ, as a TNV Atom line holds them
};

const Case Cases[] = {
    // Read from a file, written with Write_TNV: z ran into the Biso after it.
    {"z filling its field before a negative Biso", "Fe1 Fe 0.2 0.5 1111111111111.0005(5) -0.0027(10) 0.0166"},
    {"coordinates near -1e12 and 1e12", "Fe1 Fe -999999995904(3) 1.0e12(2) -1.2345678e12(1) 0.5 0.5"},
    {"huge and negative displacement", "Fe1 Fe 0.1 0.2 0.3 -1.0e12(3) 1.0"},
    {"huge displacement with a huge deviation", "Fe1 Fe 0.1 0.2 0.3 9.9e11(9e10) 0.25"},
    {"20-character label, occupancy 0", "ABCDEFGHIJKLMNOPQRS1 Fe 0.1(1) -0.2(1) 0.3(1) 0.0 0.0"},
    {"occupancy 1 and a negative coordinate before a negative one", "Fe1 Fe -0.123456(1) -0.654321(1) -0.5 1.0 1.0"},
    {"a label that is a CIF data name unless quoted", "_Fe1 Fe 0.1 0.2 0.3 0.5 1.0"},
};

// The CIF reader scales occupancies to the largest one: the first atom
// fills its site.
std::string Source_Text(const Case& c) {
  return "Title extreme values\nCell 5.1234(2) 6.2(1) 7.3 90 101.25(3) 90\nSpgr P 1 21/c 1\n"
         "Atom O1 O 0.1 0.2 0.3 0.5(1) 1.0\nAtom " +
         std::string(c.atom) + "\nAtom Mn2 Mn -0.25 0.75 0.125 -0.5(2) 0.25\n";
}

Structure Source(const Case& c) {
  const Structure s = Read_TNV_Text(Source_Text(c));
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << c.name << ": " << IO::IO_Formats_Error_Message;
  return s;
}

// A value is written to the digits of its deviation, a huge one with a
// two-digit mantissa ("0.11E+13"), a U of CIF with five decimals (8 pi^2
// times that in B).
bool Within_Written(float read, float expected, float deviation = 0.0f) {
  const float a = std::fabs(expected);
  return std::fabs(read - expected) <= (a >= 1.0e5f ? 0.05f * a : 1.0e-3f + 1.0e-5f * a) + std::fabs(deviation);
}

// The occupancy of the site itself, as CIF files write it.
float Site_Occupancy(const IO::Atom_Type& a, int multiplicity) {
  return a.Mult > 0 ? a.Occ * static_cast<float>(multiplicity) / static_cast<float>(a.Mult) : a.Occ;
}

void Expect_Same_Cell(const IO::Cell_Type& read, const IO::Cell_Type& written, const std::string& what) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(Within_Written(read.Lengths[k], written.Lengths[k])) << what << " length " << k;
    EXPECT_TRUE(Within_Written(read.Angles[k], written.Angles[k])) << what << " angle " << k;
  }
}

// The atoms read back, value for value. site_occupancy compares Occ x general
// multiplicity / Mult (the CIF convention), each side with its own Mult.
void Expect_Same_Atoms(const Structure& read, const Structure& written, bool site_occupancy,
                       const std::string& what) {
  ASSERT_EQ(read.atoms.N_Atoms, written.atoms.N_Atoms) << what;
  for (int i = 0; i < written.atoms.N_Atoms; ++i) {
    const IO::Atom_Type& r = read.atoms.Atoms[i];
    const IO::Atom_Type& w = written.atoms.Atoms[i];
    EXPECT_EQ(r.Label, w.Label) << what;
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(Within_Written(r.Position[k], w.Position[k], w.Position_Std[k])) << what << " " << w.Label << " x" << k << " "
                                                                << r.Position[k] << " " << w.Position[k];
    EXPECT_TRUE(Within_Written(r.Biso, w.Biso, w.Biso_Std)) << what << " " << w.Label << " Biso " << r.Biso << " " << w.Biso;
    const float ro = site_occupancy ? Site_Occupancy(r, read.group.Multiplicity) : r.Occ;
    const float wo = site_occupancy ? Site_Occupancy(w, written.group.Multiplicity) : w.Occ;
    EXPECT_TRUE(Within_Written(ro, wo, w.Occ_Std)) << what << " " << w.Label << " Occ " << ro << " " << wo;
  }
}

void Expect_Same_As_Written(const Structure& read, const Structure& written, bool site_occupancy,
                           const std::string& what) {
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << what << ": " << IO::IO_Formats_Error_Message;
  Expect_Same_Cell(read.cell, written.cell, what);
  EXPECT_TRUE(TNVL_Crystallographic_Symmetry::Is_Same_Space_Group(read.group, written.group)) << what;
  Expect_Same_Atoms(read, written, site_occupancy, what);
}

TEST(WriterReadBack, TNVWriterGivesBackEveryExtremeStructure) {
  for (const Case& c : Cases) {
    const Structure s = Source(c);
    const std::string text = TNV_Text(s);
    Expect_Same_As_Written(Read_TNV_Text(text), s, false, std::string(c.name) + "\n" + text);
  }
}

TEST(WriterReadBack, StructuralCIFAndSubmissionFormsGiveBackEveryExtremeStructure) {
  for (const Case& c : Cases) {
    const Structure s = Source(c);
    // The single-crystal and powder forms, and the structural data alone.
    for (const int kind : {0, 1, 3}) {
      const Temp_File file("read_back.cif", "");
      ASSERT_TRUE(IO::Write_CIF_Template(file.path(), kind, "extreme", s.cell, s.group, s.atoms));
      const std::string text = File_Text(file.path());
      Expect_Same_As_Written(Read_CIF_Text(text), s, true, std::string(c.name) + " kind " + std::to_string(kind));
    }
  }
}

TEST(WriterReadBack, MagneticCIFGivesBackEveryExtremeStructure) {
  Magnetic_Test::Use_Committed_Database();
  IO::Cell_Type cell;
  IO::Magnetic_Space_Group_Type group;
  IO::Atom_List_Type magnetic;
  IO::Read_MCIF_Structure(Structure_Path("mnf2.mcif"), cell, group, magnetic);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  for (const Case& c : Cases) {
    // The extreme atoms in the magnetic group, each with the moment of Mn.
    Structure s = Source(c);
    for (IO::Atom_Type& a : s.atoms.Atoms) {
      a.Moment = magnetic.Atoms[0].Moment;
      a.Moment_Components = magnetic.Atoms[0].Moment_Components;
      a.Mult = 1;
    }
    std::ostringstream out;
    IO::Write_MCIF(out, cell, group, s.atoms, &cell);
    const std::vector<std::string> lines = Lines_Of(out.str());
    IO::Cell_Type cell2;
    IO::Magnetic_Space_Group_Type group2;
    IO::Atom_List_Type atoms2;
    IO::Read_MCIF_Lines(lines, "read_back.mcif", cell2, group2, atoms2);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.name << ": " << IO::IO_Formats_Error_Message;
    Expect_Same_Cell(cell2, cell, c.name);
    EXPECT_EQ(group2.Multip, group.Multip) << c.name;
    ASSERT_EQ(atoms2.N_Atoms, s.atoms.N_Atoms) << c.name;
    for (int i = 0; i < s.atoms.N_Atoms; ++i) {
      const IO::Atom_Type& r = atoms2.Atoms[i];
      const IO::Atom_Type& w = s.atoms.Atoms[i];
      EXPECT_EQ(r.Label, w.Label) << c.name;
      for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Within_Written(r.Position[k], w.Position[k], w.Position_Std[k])) << c.name << " " << w.Label << " x" << k;
        EXPECT_TRUE(Within_Written(r.Moment_Components[k], w.Moment_Components[k])) << c.name << " m" << k;
      }
      EXPECT_TRUE(Within_Written(r.Biso, w.Biso, w.Biso_Std)) << c.name << " " << w.Label << " Biso " << r.Biso;
      EXPECT_TRUE(Within_Written(Site_Occupancy(r, group2.Multip), Site_Occupancy(w, group.Multip)))
          << c.name << " " << w.Label << " Occ";
    }
  }
}

// A molecule of one atom holding the case's values, among free atoms that
// hold them too.
IO::Molecular_Crystal_Type Molecular(const Structure& s) {
  IO::Molecular_Crystal_Type crystal;
  MC::Init_Molecular_Crystal(crystal);
  crystal.Cell = s.cell;
  crystal.Space_Group = s.group;
  crystal.N_Free = s.atoms.N_Atoms;
  crystal.Free_Atoms = s.atoms.Atoms;
  IO::Molecule_Type m;
  MC::Init_Molecule_Type(m, s.atoms.N_Atoms);
  m.Molecule_Name = "extreme";
  m.Coordinates_Type = "F";
  for (std::size_t i = 0; i < s.atoms.Atoms.size(); ++i) {
    const IO::Atom_Type& a = s.atoms.Atoms[i];
    m.Atom_Label[i] = a.Label;
    m.Atom_Symbol[i] = a.Chem_Symbol;
    m.Atom_Coor[i] = a.Position;
    m.Atom_Biso[i] = a.Biso;
    m.Atom_Occ[i] = a.Occ;
  }
  crystal.Molecules.assign(1, m);
  crystal.N_Mol = 1;
  return crystal;
}

TEST(WriterReadBack, MolecularTNVWriterGivesBackOrNamesTheMoleculeWrittenWithAsterisks) {
  for (const Case& c : Cases) {
    const Structure s = Source(c);
    const IO::Molecular_Crystal_Type crystal = Molecular(s);
    std::ostringstream out;
    IO::Write_TNV(out, crystal, "extreme");
    const std::string text = out.str();
    // The free atoms, through the TNV reader.
    Expect_Same_As_Written(Read_TNV_Text(text), s, false, c.name);
    // The molecule: its fixed-point columns overflow for values of 1e5 and
    // beyond, and the reader then names the molecule of the atom.
    IO::Molecular_Crystal_Type read;
    MC::Init_Molecular_Crystal(read);
    read.Cell = s.cell;
    IO::Reset_IO_Formats_Error();
    const std::vector<std::string> lines = Lines_Of(text);
    IO::Read_TNV_Molecules_Phase(lines, static_cast<int>(lines.size()), read);
    const IO::Molecule_Type& m = crystal.Molecules[0];
    bool wide = false;
    for (std::size_t i = 0; i < m.Atom_Label.size(); ++i)
      wide = wide || std::fabs(m.Atom_Biso[i]) >= 1.0e5f || std::fabs(m.Atom_Coor[i][0]) >= 1.0e5f ||
             std::fabs(m.Atom_Coor[i][1]) >= 1.0e5f || std::fabs(m.Atom_Coor[i][2]) >= 1.0e5f;
    if (wide) {
      EXPECT_NE(text.find("**"), std::string::npos) << c.name;
      EXPECT_EQ(IO::IO_Formats_Error_Message, "Error reading the atoms in the molecule: extreme") << c.name;
      continue;
    }
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.name << ": " << IO::IO_Formats_Error_Message << "\n" << text;
    ASSERT_EQ(read.N_Mol, 1) << c.name;
    const IO::Molecule_Type& r = read.Molecules[0];
    ASSERT_EQ(r.N_Atoms, m.N_Atoms) << c.name;
    for (std::size_t i = 0; i < m.Atom_Label.size(); ++i) {
      EXPECT_EQ(r.Atom_Label[i], m.Atom_Label[i]) << c.name;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.Atom_Coor[i][k], m.Atom_Coor[i][k], 1.0e-5f) << c.name;
      EXPECT_NEAR(r.Atom_Biso[i], m.Atom_Biso[i], 1.0e-5f) << c.name;
      EXPECT_NEAR(r.Atom_Occ[i], m.Atom_Occ[i], 1.0e-5f) << c.name;
    }
  }
}

}  // namespace
