// Molecule blocks of TNV phases with their frame lines, and whole molecular
// crystals read from structure files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_test_support.h"

namespace {

using namespace Formats_Test;
namespace MC = TNVL_Molecular_Crystals;

const std::string Cubic = "Cell 10 10 10 90 90 90\nSpgr P 1\n";
const std::string Water = "MOLE 3 Water C\nO1 O 0 0 0\nH1 H 0.96 0 0\nH2 H -0.24 0.93 0\n";

IO::Molecular_Crystal_Type Read_Blocks(const std::string& text, std::optional<int> phase = std::nullopt) {
  IO::Molecular_Crystal_Type crystal;
  MC::Init_Molecular_Crystal(crystal);
  TNVL_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, crystal.Cell);
  const std::vector<std::string> lines = Lines_Of(text);
  IO::Reset_IO_Formats_Error();
  IO::Read_TNV_Molecules_Phase(lines, static_cast<int>(lines.size()), crystal, phase);
  return crystal;
}

TEST(TnvMoleculeBlocks, FrameLinePlacesTheMolecule) {
  const IO::Molecular_Crystal_Type c =
      Read_Blocks(Water + "  xyz_frame 0.1 0 0, 0 0.1 0, 0 0 0  ! frame\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(c.N_Mol, 1);
  const IO::Molecule_Type& m = c.Molecules[0];
  EXPECT_TRUE(m.In_Crystal);
  EXPECT_TRUE(m.Has_Orient_Matrix);
  EXPECT_NEAR(m.Orient_Angles[0], 0.0, 1e-4);
  EXPECT_NEAR(m.Orient_Angles[1], 90.0, 1e-4);
  EXPECT_NEAR(m.Orient_Angles[2], 90.0, 1e-4);
  EXPECT_EQ(m.Centre, (IO::Vec3{0, 0, 0}));
  // Columns (0,1,0), (0,0,1), (1,0,0).
  const IO::Mat3 want{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.Orient_Matrix[i][j], want[i][j], 1e-6) << i << j;
}

TEST(TnvMoleculeBlocks, WhatCountsAndWhatPlaces) {
  struct Case {
    std::string text;
    int molecules;
    std::vector<bool> placed;
  };
  const std::string frame = "XYZ_FRAME 0.1 0 0 0 0.1 0 0 0 0\n";
  const Case cases[] = {
      // A title about a molecular salt and a comment naming MOLE add nothing.
      {"TITLE a MOLEcular salt\n! MOLE 3 in a comment\n" + Water, 1, {false}},
      {Water + "XYZ_FRAME 0.1 0 0 0 0.1 0 0 0\n", 1, {false}},               // eight numbers
      {Water + "XYZ_FRAME 0.1 0 0 0.2 0 0 0 0 0\n", 1, {false}},             // collinear points
      {Water + "XYZ_FRAME 0.1 0 0 0 0 0 0 0 0\n", 1, {false}},               // coincident points
      {frame + Water + Water + frame + frame, 2, {false, true}},             // a frame before a block
      {Water + "xyz_frame 0.1 0 0 0 0.1 0 0 0 0 extra\n" + Water, 2, {true, false}},
  };
  for (const Case& c : cases) {
    const IO::Molecular_Crystal_Type m = Read_Blocks(c.text);
    EXPECT_FALSE(IO::IO_Formats_Error_Flag) << c.text << IO::IO_Formats_Error_Message;
    ASSERT_EQ(m.N_Mol, c.molecules) << c.text;
    for (int k = 0; k < c.molecules; ++k) EXPECT_EQ(m.Molecules[k].Has_Orient_Matrix, c.placed[k]) << c.text << k;
  }
}

TEST(TnvMoleculeBlocks, LongLinesAreRefusedNotCut) {
  // The block is lines 1-4, its frame line 5.
  const std::string frame = "XYZ_FRAME 0.1 0 0 0 0.1 0 0 0";
  const std::string last = " 0";  // read cut at 180 characters, the frame had eight numbers
  struct Case {
    std::vector<std::string> lines;
    std::string message;  // blank: read and placed
  };
  std::vector<Case> cases = {
      {Lines_Of(Water + frame + std::string(180, ' ') + last + "\n"),
       " => Error! Line 5 is longer than 180 characters"},
      {Lines_Of(Water + "  " + frame + last + " ! " + std::string(200, 'c') + "\n"), ""},
      {Lines_Of(Water + frame + last + "\n"), ""},
      // A molecule's own line, refused by the block reader.
      {Lines_Of("MOLE 3 Water C\nO1 O 0 0 0\nH1 H 0.96 0 0" + std::string(150, ' ') + " 0 1\nH2 H 0 0.9 0\n"),
       " => Error! Line 3 is longer than 150 characters"},
  };
  cases[2].lines[4] += std::string(300, ' ');  // blanks are no text
  for (const Case& c : cases) {
    IO::Molecular_Crystal_Type crystal;
    MC::Init_Molecular_Crystal(crystal);
    TNVL_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, crystal.Cell);
    IO::Reset_IO_Formats_Error();
    IO::Read_TNV_Molecules_Phase(c.lines, static_cast<int>(c.lines.size()), crystal);
    SCOPED_TRACE(c.lines.back());
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message);
    EXPECT_EQ(crystal.N_Mol, c.message.empty() ? 1 : 0);
    if (c.message.empty()) {
      EXPECT_TRUE(crystal.Molecules[0].Has_Orient_Matrix);
    }
  }
}

TEST(TnvMoleculeBlocks, PhasesAndFailures) {
  // Phase lines 3 and 40 of 60: phase 2 runs from line 40 to line 60.
  std::vector<std::string> text(60, "! filler");
  text[2] = "Phase_1";
  text[39] = "phase_2";
  text[45] = "MOLE 1 One C";
  text[46] = "C1 C 0 0 0";
  const std::string joined = Text_Of(text);
  EXPECT_EQ(Read_Blocks(joined, 1).N_Mol, 0);
  EXPECT_EQ(Read_Blocks(joined, 2).N_Mol, 1);
  EXPECT_EQ(Read_Blocks(joined, 3).N_Mol, 0);
  Read_Blocks(joined, 21);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => Phase number out of range");

  // Three blocks, the second short of atoms: it stops before the third.
  const IO::Molecular_Crystal_Type bad =
      Read_Blocks(Water + "MOLE 3 Short C\nO1 O 0 0 0\n" + Water);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "Error reading the atoms in the molecule: Short");
  EXPECT_EQ(bad.N_Mol, 1);
  EXPECT_EQ(bad.Molecules.size(), 3u);

  // A good block leaves an earlier error as it was.
  IO::Molecular_Crystal_Type c;
  MC::Init_Molecular_Crystal(c);
  const std::vector<std::string> lines = Lines_Of(Water);
  IO::Set_IO_Formats_Error("earlier");
  IO::Read_TNV_Molecules(lines, static_cast<int>(lines.size()), c);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "earlier");
  EXPECT_EQ(c.N_Mol, 1);
}

TEST(MolecularCrystalReader, FreeAtomsAndMoleculesFromATnvFile) {
  const std::string text = "TITLE crystal\n" + Cubic + "Atom Na1 Na 0.5 0.5 0.5\nAtom Cl1 Cl 0 0 0.5\n" +
                           Water +
                           "MOLEX 2 \"Carbon monoxide\" F\n 0.1 0.2 0.3 10 20 30 P ---\n 0 0 0 0 0 0\n"
                           "C C 0 0 0\nO O 0.1 0 0\n";
  const Temp_File file("crystal.tnv", text);
  IO::Molecular_Crystal_Type c;
  IO::Job_Info_Type job;
  IO::Read_Molecular_Crystal(file.path(), c, "tnv", std::nullopt, &job);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(job.Title, "CRYSTAL");  // as the job reader keeps titles
  EXPECT_EQ(c.N_Free, 2);
  ASSERT_EQ(c.Free_Atoms.size(), 2u);
  EXPECT_EQ(c.Free_Atoms[1].Label, "Cl1");
  ASSERT_EQ(c.N_Mol, 2);
  EXPECT_TRUE(c.Molecules[0].In_Crystal);  // a plain MOLE block, placed by the cell
  EXPECT_EQ(c.Molecules[1].Molecule_Name, "Carbon monoxide");

  // The same crystal again: nothing of the first reading stays; a file list
  // with lines serves them and the name is not opened.
  IO::File_List_Type list;
  list.Line = Lines_Of(Cubic + "Atom Na1 Na 0 0 0\n");
  list.Num_Lines = static_cast<int>(list.Line.size());
  IO::Read_Molecular_Crystal("no_such_file.tnv", c, std::nullopt, std::nullopt, nullptr, &list);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(c.N_Free, 1);
  EXPECT_EQ(c.N_Mol, 0);
  EXPECT_TRUE(c.Molecules.empty());

  // An empty file list receives the file's lines.
  IO::File_List_Type empty;
  IO::Read_Molecular_Crystal(file.path(), c, "TNV", std::nullopt, nullptr, &empty);
  EXPECT_EQ(empty.Num_Lines, static_cast<int>(Lines_Of(text).size()));
}

TEST(MolecularCrystalReader, FailuresAndOtherFormats) {
  // A broken atom line: no free atoms, and no molecules read after it.
  const Temp_File broken("broken.tnv", Cubic + "Atom Na1 Na 0.5 x 0.5\n" + Water);
  IO::Molecular_Crystal_Type c;
  IO::Read_Molecular_Crystal(broken.path(), c);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(c.N_Free, 0);
  EXPECT_TRUE(c.Free_Atoms.empty());
  EXPECT_EQ(c.N_Mol, 0);

  IO::Read_Molecular_Crystal("no_such_file.tnv", c);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "The file no_such_file.tnv contains nothing");

  // A molecule block that fails: its message, the free atoms not kept.
  const Temp_File short_block("short.tnv", Cubic + "Atom Na1 Na 0 0 0\nMOLE 3 Short C\nO1 O 0 0 0\n");
  IO::Read_Molecular_Crystal(short_block.path(), c);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "Error reading Molecule information!");
  EXPECT_EQ(c.N_Free, 0);

  // Other formats read no molecules.
  IO::Job_Info_Type job;
  IO::Read_Molecular_Crystal(Structure_Path("nacl.cif"), c, "CIF", std::nullopt, &job);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(c.N_Free, 2);
  EXPECT_EQ(c.N_Mol, 0);
  EXPECT_EQ(c.Space_Group.Group_Number, 225);
  EXPECT_TRUE(job.Title.empty());
  IO::Read_Molecular_Crystal(Structure_Path("zns_doped.res"), c, "shx");
  EXPECT_EQ(c.N_Free, 5);
  IO::Read_Molecular_Crystal(Structure_Path("two_phases_keyword.mrv"), c, "mrvfile", 2);
  EXPECT_EQ(c.Space_Group.Group_Number, 136);
}

}  // namespace

namespace {

TEST(MolecularCrystalReader, EmpiricalFormulaOfTextbookStructures) {
  const std::pair<const char*, const char*> cases[] = {{"nacl.cif", "Na1Cl1"},
                                                       {"rutile.cif", "O1Ti1"},
                                                       {"srtio3.cif", "O1Ti1Sr1"},
                                                       {"spinel.cif", "O1Mg1Al1"},
                                                       {"corundum.cif", "O1Al1"}};
  for (const auto& [file, formula] : cases) {
    IO::Molecular_Crystal_Type c;
    IO::Read_Molecular_Crystal(Structure_Path(file), c, "CIF");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << file << IO::IO_Formats_Error_Message;
    std::string text;
    MC::Get_Empirical_Formula(c, text);
    EXPECT_EQ(text, formula) << file;
  }
}

}  // namespace
