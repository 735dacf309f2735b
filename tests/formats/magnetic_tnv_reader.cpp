// The magnetic TNV reader and the magnetic structure-file dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace Sym = TNVL_Crystallographic_Symmetry;
using Formats_Test::Lines_Of;

// Feeds short structure texts to the magnetic TNV reader and checks the cell, group and atoms it
// fills in, then checks how the file dispatcher picks its input and reader. Text goes through
// Read, which splits it into lines and returns the three parts together. Success or failure is not
// in that result: it sits in the global error flag and message of IO_Formats, so a test looks at
// them before its next read.
struct Magnetic_TNV_Structure {
  IO::Cell_Type cell;
  Sym::Magnetic_Space_Group_Type group;
  IO::Atom_List_Type atoms;
};

// Points MEROVANE at the committed database before each test, so no test depends on the value
// another one left in the environment.
class MagneticTnv : public ::testing::Test {
 protected:
  void SetUp() override { Magnetic_Test::Use_Committed_Database(); }
};

// Returns whatever the reader left even when it failed, so callers must check the error flag
// themselves. Without a phase number the reader gets nullopt.
Magnetic_TNV_Structure Read(const std::string& text, std::optional<int> phase = std::nullopt) {
  Magnetic_TNV_Structure s;
  const std::vector<std::string> lines = Lines_Of(text);
  IO::Read_TNV_Magnetic_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms,
                                  std::nullopt, phase);
  return s;
}

// Stops before the group line, so each test appends its own Spgr or SHUBNIKOV line.
const std::string P21c = "Title test\nCell 5.0 6.0 7.0 90 100 90\n";

TEST_F(MagneticTnv, CellGroupAndAtoms) {
  const auto s = Read(P21c + "Spgr P2_1/c\nAtom Fe1 Fe 0.1 0.2 0.3 0.5 0.0\nAtom Fe2 Fe 0 0 0 0.5 0.5\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.Number(), 82);
  EXPECT_FLOAT_EQ(s.cell.Lengths[1], 6.0f);
  ASSERT_EQ(s.atoms.N_Atoms, 2);
  EXPECT_EQ(s.atoms.Atoms[0].Mult, 4);
  EXPECT_FLOAT_EQ(s.atoms.Atoms[0].Occ, 1.0f);  // occupancy 0: Mult / Multiplicity
  // The origin lies on an inversion centre, so only half of the 4 general positions are distinct.
  EXPECT_EQ(s.atoms.Atoms[1].Mult, 2);
  EXPECT_FLOAT_EQ(s.atoms.Atoms[1].Occ, 0.5f);

  // A setting in braces after the symbol, under the SHUBNIKOV keyword.
  const auto doubled = Read(P21c + "SHUBNIKOV P2_1/c {a,2b,c;0,0,0}\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // Doubling b doubles the cell, so the 4 operators become 4 x 2 = 8.
  EXPECT_EQ(doubled.group.Multiplicity(), 8);
  EXPECT_FALSE(doubled.group.Is_Standard_Setting());
  EXPECT_EQ(doubled.atoms.N_Atoms, 0);

  // U_IJ tensors leave as beta: cubic a = 4, U11 = 0.01 gives 2 pi^2 U11 / a^2.
  const auto cubic = Read("Cell 4 4 4 90 90 90\nSpgr 1\nAtom O1 O 0.1 0.2 0.3\nU_IJ 0.01 0.01 0.01 0 0 0\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(cubic.atoms.Atoms[0].Aniso_Kind, "beta");
  EXPECT_NEAR(cubic.atoms.Atoms[0].Aniso[0], 0.0123370f, 1e-7f);
}

TEST_F(MagneticTnv, PhasesAndFailures) {
  const std::string two = "Phase_1\nCell 5 5 5 90 90 90\nSpgr 1\nPhase_2\nCell 6 6 6 90 90 90\nSpgr 2\n";
  const auto second = Read(two, 2);
  EXPECT_EQ(second.group.Number(), 2);
  EXPECT_FLOAT_EQ(second.cell.Lengths[0], 6.0f);
  const std::pair<std::string, std::string> cases[] = {
      {"Cell 5 5 5 90 90\nSpgr 1\n", " Bad Cell Parameters..."},
      {"Cell 5 5 5 90 90 90\n", " Problems reading the Space Group symbol/number"},
      {"Cell 5 5 5 90 90 90\nSpgr {a,b,c;0,0,0}\n", " => The BNS symbol:  is illegal!"},
  };
  for (const auto& [text, message] : cases) {
    Read(text);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << message;
    EXPECT_EQ(IO::IO_Formats_Error_Message, message);
  }
  // The numbers just outside the valid phases 1 and 2.
  for (const int phase : {0, 3}) {
    Read(two, phase);
    EXPECT_EQ(IO::IO_Formats_Error_Message, " Phase " + std::to_string(phase) + " not found");
  }
}

TEST_F(MagneticTnv, DispatcherChoosesTheReaderByMode) {
  Magnetic_TNV_Structure s;
  IO::File_List_Type held;
  held.Line = Lines_Of(P21c + "Spgr 82\n");
  held.Num_Lines = static_cast<int>(held.Line.size());
  // The lines already held win over both the file name, which is never opened, and the mode
  // "mcif".
  IO::Read_Magnetic_Structure_File("not_there.tnv", s.cell, s.group, s.atoms, "mcif", std::nullopt, nullptr, &held);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.Number(), 82);

  const std::string mcif = Formats_Test::Structure_Path("mnf2.mcif");
  // Blanks after the name are ignored, and so is the case of the mode.
  IO::Read_Magnetic_Structure_File(mcif + "   ", s.cell, s.group, s.atoms, "CiF");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.BNS_Symbol, "P4_2'/mnm'");

  const Formats_Test::Temp_File file("magnetic.tnv", P21c + "Spgr P_a2_1/c\n");
  IO::File_List_Type empty;
  IO::Read_Magnetic_Structure_File(file.path(), s.cell, s.group, s.atoms, std::nullopt, std::nullopt, nullptr,
                                   &empty);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.Number(), 87);
  // The list passed in empty comes back holding the file: two lines from P21c and the Spgr line.
  EXPECT_EQ(empty.Num_Lines, 3);

  IO::Read_Magnetic_Structure_File("x", s.cell, s.group, s.atoms);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "The file x contains nothing");
  // s still held group 87 from the read before, so zero shows that a failed read clears the group.
  EXPECT_EQ(s.group.Multip, 0);
}

}  // namespace
