// The TNV structure reader: phases, cell, group, atoms and their completion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "symmetry/space_group_construction.h"

namespace IO = TNVL_IO_Formats;
namespace CS = TNVL_Crystallographic_Symmetry;
using Formats_Test::Lines_Of;
using Formats_Test::Read_TNV_Text;

namespace {

TEST(TNVStructure, ReadsCellGroupAndCompletesAtoms) {
  const auto s = Read_TNV_Text(
      "TITLE Excellent cell of a C-centred test\n"
      "Cell 5.431(2) 6.0 7.0 90 101.5(3) 90\n"
      "SpaceGroup  C 1 2/m 1\n"
      "Atom Ca1 Ca 0 0 0 0.5\n"
      "Atom O1  O  0 0 0.5 0.5 1.0\n"
      "Atom O2  O  0.1 0.2 0.3\n"
      "U_ij 0.01 0.02 0.03 0 0.001 0\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.cell.Lengths[0], 5.431f);
  EXPECT_FLOAT_EQ(s.cell.Lengths_Std[0], 0.002f);
  EXPECT_FLOAT_EQ(s.cell.Angles_Std[1], 0.3f);
  EXPECT_EQ(s.cell.Lengths_Std[1], 0.0f);
  EXPECT_EQ(s.cell.CarType, "AC");  // the frame "A" when none is given
  EXPECT_EQ(s.group.Group_Number, 12);
  EXPECT_EQ(s.group.Multiplicity, 8);
  ASSERT_EQ(s.atoms.N_Atoms, 3);
  // Site 2a of C 2/m: multiplicity 2 of 8, so 0.25 without an occupancy;
  // an occupancy given is taken as it is.
  EXPECT_EQ(s.atoms.Atoms[0].Mult, 2);
  EXPECT_EQ(s.atoms.Atoms[0].Occ, 0.25f);
  EXPECT_EQ(s.atoms.Atoms[1].Occ, 1.0f);
  EXPECT_EQ(s.atoms.Atoms[2].Mult, 8);
  // U values and their deviations become beta: beta_ij = 2 pi^2 U_ij a*_i a*_j.
  const IO::Atom_Type& o2 = s.atoms.Atoms[2];
  EXPECT_EQ(o2.Aniso_Kind, "beta");
  const float a_star = s.cell.Rec_Lengths[0];
  EXPECT_NEAR(o2.Aniso[0], 19.739208f * 0.01f * a_star * a_star, 1e-8);
  EXPECT_EQ(o2.Aniso_Std[0], 0.0f);
}

TEST(TNVStructure, OnlyAnOccupancyNotGivenIsAFullSite) {
  // Site 2a of C 2/m (multiplicity 2 of 8): a full site is 0.25. An
  // occupancy of 0 leaves its atom out with a warning, a small one is kept,
  // a negative one is refused.
  const std::string head = "Cell 5 6 7 90 101.5 90\nSpgr C 1 2/m 1\n";
  auto s = Read_TNV_Text(head + "Atom Ca1 Ca 0 0 0 0.5 0\nAtom O1 O 0 0 0.5\nAtom O2 O 0 0.5 0 0.5 0.000001\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(IO::IO_Formats_Warning_Message, " => Warning! Ca1 has occupancy 0: left out");
  ASSERT_EQ(s.atoms.N_Atoms, 2);
  EXPECT_EQ(s.atoms.Atoms[0].Label, "O1");
  EXPECT_EQ(s.atoms.Atoms[0].Occ, 0.25f);
  EXPECT_EQ(s.atoms.Atoms[1].Occ, 0.000001f);
  s = Read_TNV_Text(head + "Atom Ca1 Ca 0 0 0 0.5 -0.25\n");
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => Error! Ca1 has occupancy -0.25: occupancies are 0 or more");
}

TEST(TNVStructure, AnisotropicDeviationsAreConvertedWithTheValues) {
  const auto s = Read_TNV_Text(
      "Cell 5 5 5 90 90 90\nSpgr P 1\nAtom O1 O 0.1 0.2 0.3\nU_ij 0.01(1) 0.01 0.01 0 0 0\n"
      "Atom O2 O 0.4 0.2 0.3\nBeta 0.001(1) 0.001 0.001 0 0 0\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // U 0.01(1) with a = 5: beta 0.0078957 and deviation the same.
  EXPECT_NEAR(s.atoms.Atoms[0].Aniso[0], 0.0078957f, 1e-7);
  EXPECT_NEAR(s.atoms.Atoms[0].Aniso_Std[0], 0.0078957f, 1e-7);
  // Beta values stay.
  EXPECT_EQ(s.atoms.Atoms[1].Aniso[0], 0.001f);
  EXPECT_EQ(s.atoms.Atoms[1].Aniso_Kind, "beta");
}

TEST(TNVStructure, KeywordsAreTheFirstWordsOfLines) {
  // "spgr" wins over "spaceg" wherever it stands; a title that holds a
  // keyword is no keyword line; lines beginning with "!" are passed over.
  const auto s = Read_TNV_Text(
      "! cell 1 1 1 90 90 90\n"
      "Title cell spgr\n"
      "Spacegroup P m -3 m\n"
      "CELL 4 4 4 90 90 90\n"
      "spgr F m -3 m\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.cell.Lengths[0], 4.0f);
  EXPECT_EQ(s.group.Group_Number, 225);
  EXPECT_EQ(s.atoms.N_Atoms, 0);

  // A symbol as other programs write it.
  EXPECT_EQ(Read_TNV_Text("Cell 5 6 7 90 100 90\nSpgr P2_1/c\n").group.Group_Number, 14);
  EXPECT_EQ(Read_TNV_Text("Cell 5 5 7 90 90 120\nSpgr 194\n").group.Group_Number, 194);
}

// Every line that is no comment and no keyword line of a TNV file is
// named by its number and first word; the keyword lines of the structure,
// of the job information, of the single-keyword readers and of the
// program's outputs, and the lines of a molecule block, are not.
TEST(TNVStructure, LinesThatAreNotReadAreNamed) {
  const std::string known =
      "TITLE rock salt\nNPATT 1\nPATT_1 XRAY_2THE 1.5406 1.5444 0.5\nCMDL_1 refine\nUVWXY 0.1 0.2 0.3 0.4 0.5\n"
      "STEP 0.02\nBACKGD 12\nWave 1.5406\nRngSL 0 0.6\nTrans 1 0 0 0 1 0 0 0 1 0 0 0\nSubg P 1\n"
      "Cell 5.64 5.64 5.64 90 90 90\nSpgr F m -3 m\n! a comment\n\nAtom Na1 Na 0 0 0\n"
      "U_ij 0.01 0.01 0.01 0 0 0\nAtom Cl1 Cl 0.5 0.5 0.5\nBeta 0.001 0.001 0.001 0 0 0\n"
      "MOLE 1 Water C\nO1 O 0 0 0\nXYZ_FRAME 0 0 0 1 0 0 0 1 0\nBVEL 84 84 84 Na+1 10.0 3.0\n"
      "PERCOLATION 3.5\nEND_INFO_LINES\n";
  Read_TNV_Text(known);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(IO::IO_Formats_Warning_Message, "");
  Read_TNV_Text(known + "O2 O 0 0 1\n  Atim Cl2 Cl 0 0 0.5\n");
  EXPECT_EQ(IO::IO_Formats_Warning_Message,
            " => Warning! Line 26 is not read: \"O2\" is no keyword of a TNV file\n"
            " => Warning! Line 27 is not read: \"Atim\" is no keyword of a TNV file");
}

TEST(TNVStructure, GroupFromGeneratorOrOperatorLines) {
  const std::string cell = "Cell 5 6 7 90 100 90\n";
  const std::string gen = "GEN -x,y+1/2,-z+1/2\n  gen -x,-y,-z\n";
  const std::string symm = "SYMM x,y,z\nSymm -x,-y,-z\n";
  auto s = Read_TNV_Text(cell + symm + gen + "Atom O1 O 0.1 0.2 0.3\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.Multiplicity, 4);  // the generators, P 21/c
  EXPECT_EQ(s.atoms.Atoms[0].Occ, 1.0f);
  s = Read_TNV_Text(cell + symm);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.Multiplicity, 2);  // the operators as listed, P -1

  // More operator lines than the table holds.
  std::string many = cell;
  for (int i = 0; i < 193; ++i) many += "symm x,y,z\n";
  Read_TNV_Text(many);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => Too many symmetry operator lines: 193 (at most 192)");
}

TEST(TNVStructure, PhaseBlocks) {
  // Phase p runs from its phase_ line through the next one; lines before the
  // first phase_ line belong to no phase.
  std::string text = "TITLE outside\nCell 9 9 9 90 90 90\n";
  text += "Phase_1 first\nCell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom A1 Na 0 0 0\n";
  text += "  PHASE_2 second\nCell 5 5 5 90 90 90\nSpgr F m -3 m\nAtom B1 Cl 0 0 0\nAtom B2 Cl 0.5 0.5 0.5\n";
  const auto lines = Lines_Of(text);
  IO::Job_Info_Type job;
  Formats_Test::Structure s;
  IO::Read_TNV_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms, std::nullopt, 1, &job);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.cell.Lengths[0], 4.0f);
  EXPECT_EQ(s.atoms.N_Atoms, 1);
  EXPECT_EQ(job.Title, " General Job: Tarnvel");  // the title stands outside the phase
  EXPECT_EQ(job.Num_Phases, 2);                     // both phase_ lines lie in block 1

  s = Read_TNV_Text(text, 2);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.cell.Lengths[0], 5.0f);
  EXPECT_EQ(s.group.Group_Number, 225);
  EXPECT_EQ(s.atoms.N_Atoms, 2);

  // Phase 3 is the last line alone; phases outside 1 to 20 are refused.
  Read_TNV_Text(text, 3);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " Bad Cell Parameters...");
  for (int p : {0, 21}) {
    Read_TNV_Text(text, p);
    EXPECT_EQ(IO::IO_Formats_Error_Message, " => Phase number out of range") << p;
  }
}

TEST(TNVStructure, Failures) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Cell 5 5 5 90 90\nSpgr P 1\n", " Bad Cell Parameters..."},
      {"Cell 5 5 5 90 90 90 90\nSpgr P 1\n", " Bad Cell Parameters..."},
      {"Cell -5 5 5 90 90 90\nSpgr P 1\n", " Bad Cell Parameters..."},
      // A value given that is no number is named, not taken as missing.
      {"Cell 5 5 5,0 90 90 90\nSpgr P 1\n", " Bad Cell Parameters: Cell c \"5,0\" is not a number"},
      {"Cell 5(x) 5 5 90 90 90\nSpgr P 1\n", " Bad Cell Parameters: Cell a \"5(x)\" is not a number"},
      {"Cell 5 5 5 90 90 nan\nSpgr P 1\n", " Bad Cell Parameters: Cell gamma \"nan\" is not a number"},
      {"Cell 5 5 5 90 90 90 x\nSpgr P 1\n", " Bad Cell Parameters..."},  // a seventh value
      // Angles as read: 0, a tiny one, a negative one are no right angles.
      {"Cell 5 5 5 0 90 90\nSpgr P 1\n",
       " => Bad cell parameters: Cell alpha = 0.0 degrees makes no cell"},
      {"Cell 5 5 5 90 0.000001 90\nSpgr P 1\n",
       " => Bad cell parameters: Cell beta = 1.0E-06 degrees makes no cell"},
      {"Cell 5 5 5 90 90 -90\nSpgr P 1\n",
       " => Bad cell parameters: Cell gamma = -90.0 degrees makes no cell"},
      {"Cell 5 5 5 90 180 90\nSpgr P 1\n",
       " => Bad cell parameters: Cell beta = 180.0 degrees makes no cell"},
      // A type that names no element is never read by its first letters.
      {"Cell 5 5 5 90 90 90\nSpgr P 1\nAtom Q1 Uue 0 0 0\n", " => Error! Unknown chemical symbol for atom: Q1"},
      {"Cell 5 5 5 90 90 90\nSpgr P 1\nAtom Q1 Naxx 0 0 0\n", " => Error! Unknown chemical symbol for atom: Q1"},
      {"Spgr P 1\n", " Bad Cell Parameters..."},
      {"Cell 5 5 5 90 90 90\nAtom O1 O 0 0 0\n", " Problems reading the Space Group symbol/number"},
      {"Cell 5 5 5 90 90 90\nSpgr X 99 q\nAtom O1 O 0 0 0\n", ""},  // the symmetry module's message
      {"Cell 5 5 5 90 90 90\nSpgr 231\n", " =>  Number of Space Group out of limits"},
      {"Cell 5 5 5 90 90 90\nSpgr P 1\nAtom O1 O 0 0 0\nAtom O2 O 0 0\n", "Error reading Coordinates of atom:O2"},
      {"Cell 5 5 5 90 90 90\nSpgr P 1\nAtom O1 O 0 0 0 0.5 0,5\nAtom O2 O 0.5 0.5 0.5\n",
       " Error reading parameters of atom: O1: Occ \"0,5\" is not a number"},
  };
  for (const Case& c : cases) {
    const auto s = Read_TNV_Text(c.text);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.text;
    if (c.message.empty()) {
      EXPECT_EQ(IO::IO_Formats_Error_Message, " => " + CS::Symmetry_Error_Message) << c.text;
    } else {
      EXPECT_EQ(IO::IO_Formats_Error_Message, c.message) << c.text;
    }
    // No atom is ever completed without a group.
    for (int i = 0; i < s.atoms.N_Atoms; ++i) EXPECT_EQ(s.atoms.Atoms[i].Mult, 0);
  }
  // A bad cell leaves the cell as it was.
  Formats_Test::Structure s;
  s.cell.Lengths = {7, 7, 7};
  const auto lines = Lines_Of("Cell 5 5 5 90 90\n");
  IO::Read_TNV_Structure(lines, 1, s.cell, s.group, s.atoms);
  EXPECT_EQ(s.cell.Lengths[0], 7.0f);
}

TEST(TNVStructure, FrameCodeReachesTheCell) {
  const auto lines = Lines_Of("Cell 5 6 7 90 100 90\nSpgr P 1\n");
  Formats_Test::Structure s;
  IO::Read_TNV_Structure(lines, 2, s.cell, s.group, s.atoms, "BC");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(s.cell.CarType, "BC");
}

}  // namespace
