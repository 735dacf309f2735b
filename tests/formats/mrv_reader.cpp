// The MRV phase reader: both layouts, the landmarks of a phase and their
// failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats_test_support.h"

namespace {

using namespace Formats_Test;

// Clears the shared error state before reading, so after the call the flag and message belong to
// this text alone. A caller that reads twice must check the flag between the two calls. Without a
// phase number the optional stays empty and the reader picks the phase itself.
Structure Read_MRV_Text(const std::string& text, std::optional<int> phase = std::nullopt) {
  const std::vector<std::string> lines = Lines_Of(text);
  Structure s;
  IO::Reset_IO_Formats_Error();
  IO::Read_MRV_Phase(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms, std::nullopt,
                     phase);
  return s;
}

// A one-phase file of the numeric layout around the phase's lines.
std::string One_Phase(const std::string& body) {
  return "COMM test\n 0 5 1 0 0 0\n! Data for PHASE number: 1\nPhase one\n" + body;
}

// The 2 under N_t makes the atom anisotropic. Its six tensor values stand two lines below the atom
// line, after a line of zeros.
const std::string Atom_Block =
    "!Nat Dis\n  2  0\n!Atom Typ X Y Z Biso Occ In Fin N_t\n"
    "Fe1 FE+3 0.0 0.0 0.0 0.5 1.0 0 0 2 0\n 0 0 0 0 0\n 0.001 0.001 0.001 0 0 0\n 0 0 0 0 0 0\n";

TEST(MrvReader, PhaseTwoOfBothLayouts) {
  // Both layouts must give the same values, so one set of expectations serves the two files.
  for (const char* name : {"two_phases_numeric.mrv", "two_phases_keyword.mrv"}) {
    SCOPED_TRACE(name);
    IO::Reset_IO_Formats_Error();
    const Structure s = Read_File(Structure_Path(name), "mrv", 2);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    EXPECT_EQ(s.group.Group_Number, 136);
    EXPECT_FLOAT_EQ(s.cell.Lengths[0], 4.5937f);
    EXPECT_FLOAT_EQ(s.cell.Lengths[2], 2.9587f);
    ASSERT_EQ(s.atoms.N_Atoms, 2);
    const IO::Atom_Type &ti = s.atoms.Atoms[0], &o = s.atoms.Atoms[1];
    EXPECT_EQ(ti.Label, "Ti1");
    EXPECT_EQ(ti.Chem_Symbol, "Ti");
    EXPECT_EQ(ti.Thermal_Type, "aniso");
    EXPECT_EQ(ti.Aniso_Kind, "beta");
    EXPECT_FLOAT_EQ(ti.Aniso[2], 0.0114f);
    EXPECT_FLOAT_EQ(ti.Aniso[3], 0.0002f);
    EXPECT_EQ(ti.Mult, 2);
    EXPECT_EQ(o.Label, "O1");
    EXPECT_EQ(o.Chem_Symbol, "O");  // from O-2
    EXPECT_EQ(o.Thermal_Type, "isotr");
    EXPECT_FLOAT_EQ(o.Position[0], 0.30478f);
    EXPECT_FLOAT_EQ(o.Biso, 0.5f);
    // This is also 4/16: the multiplicity of the site over the 16 general positions of group 136.
    EXPECT_FLOAT_EQ(o.Occ, 0.25f);
    EXPECT_EQ(o.Mult, 4);

    // With no phase given, the first one is read: group 225 here, against 136 for phase two.
    const Structure p1 = Read_File(Structure_Path(name), "mrv");
    EXPECT_EQ(p1.group.Group_Number, 225);
    EXPECT_FLOAT_EQ(p1.cell.Lengths[1], 5.6402f);
    ASSERT_EQ(p1.atoms.N_Atoms, 2);
    EXPECT_EQ(p1.atoms.Atoms[1].Chem_Symbol, "Cl");
    EXPECT_EQ(p1.atoms.Atoms[1].Mult, 4);
  }
}

TEST(MrvReader, AnisotropicAtomAndAtomCounts) {
  const Structure s = Read_MRV_Text(One_Phase(Atom_Block));
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // "!Nat" announces two atoms; only one atom line follows: one atom.
  ASSERT_EQ(s.atoms.N_Atoms, 1);
  const IO::Atom_Type& fe = s.atoms.Atoms[0];
  EXPECT_EQ(fe.Label, "Fe1");
  // The type FE+3 loses its charge and has its second letter put in lower case.
  EXPECT_EQ(fe.Chem_Symbol, "Fe");
  EXPECT_EQ(fe.Thermal_Type, "aniso");
  EXPECT_EQ(fe.Aniso_Kind, "beta");
  EXPECT_EQ(fe.Aniso, (TNVL_Atom_TypeDef::Adp6{0.001f, 0.001f, 0.001f, 0.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(fe.Occ, 1.0f);

  // The count line announces 12 atoms but one follows, and the 25-character label is kept to its
  // first 20. The atom line stops after the occupancy, so the numbers behind it are optional.
  const Structure cut = Read_MRV_Text(One_Phase(
      "!Nat\n 12 0 0\n!Atom Typ\nA_label_of_twenty_five_ch Fe 0.1 0.2 0.3 0.5 1.0 # remark\n 0 0\n"));
  ASSERT_EQ(cut.atoms.N_Atoms, 1);
  EXPECT_EQ(cut.atoms.Atoms[0].Label, "A_label_of_twenty_fi");
  // An atom heading with no count below it gives zero atoms and is not an error.
  EXPECT_EQ(Read_MRV_Text(One_Phase("!Nat\n!\n\n")).atoms.N_Atoms, 0);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
}

TEST(MrvReader, Landmarks) {
  // The cell with a remark after "#", and the symbol before "<--Space".
  const Structure s = Read_MRV_Text(One_Phase(
      "P m -3 m  <--Space group symbol\n!  a  b  c  alpha beta gamma\n"
      "! comment\n 5.4 5.4 5.4 90 90 90 # cell remark\n"));
  // Has to come before the second reading below, which clears the flag.
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.Group_Number, 221);
  EXPECT_FLOAT_EQ(s.cell.Lengths[0], 5.4f);
  // Numeric layout: line 2 "0 0 1 1 0" declares one phase.
  EXPECT_EQ(Read_MRV_Text("T\n0 0 1 1 0\n! Data for PHASE\nX\nF m -3 m <--Space\n").group.Group_Number,
            225);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
}

TEST(MrvReader, LinesBeyondTheWorkingWidthAreRefusedNotCut) {
  // Line 8, the atom line, ends with the number 2 that makes the atom
  // anisotropic; read cut at 180 characters, the atom was isotropic.
  const auto phase_lines = [](const std::string& atom_line) {
    // The closing numbers are added after the padding, so blanks in atom_line push the 2 to the
    // right. In the first case the line has 28 + 160 + 8 = 196 characters and the 2 is at column
    // 194, beyond the 180 allowed.
    return Lines_Of(One_Phase("!Nat\n 1\n!Atom Typ\n" + atom_line +
                              " 0 0 2 0\n 0 0 0 0 0\n 0.001 0.001 0.001 0 0 0\n"));
  };
  const std::string atom = "Fe1 FE+3 0.0 0.0 0.0 0.5 1.0";
  struct Case {
    std::vector<std::string> lines;
    std::string message;  // blank: read
  };
  std::vector<Case> cases = {
      {phase_lines(atom + std::string(160, ' ')), " => Error! Line 8 is longer than 180 characters"},
      // 178 characters once left-adjusted.
      {phase_lines(std::string(20, ' ') + atom + std::string(142, ' ')), ""},
      {phase_lines(atom), ""},
  };
  cases.back().lines[7] += std::string(200, ' ');  // blanks are no text
  // A comment of any length is passed over, its landmark read.
  cases.push_back({phase_lines(atom), ""});
  cases.back().lines[6] = "!Atom Typ " + std::string(300, '-');
  for (const Case& c : cases) {
    Structure s;
    IO::Reset_IO_Formats_Error();
    IO::Read_MRV_Phase(c.lines, static_cast<int>(c.lines.size()), s.cell, s.group, s.atoms);
    SCOPED_TRACE(c.lines[7].size());
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(s.atoms.N_Atoms, 0);
      continue;
    }
    ASSERT_EQ(s.atoms.N_Atoms, 1);
    // Shows that the 2 near the end of the line was reached.
    EXPECT_EQ(s.atoms.Atoms[0].Thermal_Type, "aniso");
  }
}

TEST(MrvReader, Failures) {
  const std::string no_phase = " No Phase information was found in this MRV file. Please, check it!";
  struct Case {
    std::string text;
    int phase;
    std::string message;
  };
  // 21 phases are declared and 21 markers follow, so the counts agree. The file is refused for
  // their number, although phase 1 is asked for.
  std::string many = "T\n 0 5 21 0\n";
  for (int k = 0; k < 21; ++k) many += "! Data for PHASE\nP" + std::to_string(k) + "\n";
  // A phase may lack a cell, a symbol or atoms, but a landmark that is present must have usable
  // contents: five cell numbers instead of six fail, as does a blank symbol. In the metric case c
  // = 5.6 differs from a = 5.4, which a cubic group does not allow. In the last case the text ends
  // before the tensor line that the 2 calls for.
  const Case cases[] = {
      {"T\n0 0 0 1\n", 1, no_phase},
      {"T\nNPATT 1\n!Nph\n 2\n", 1, no_phase},  // one number after "!Nph"
      {"T\nNPATT 1\n!Nph\n", 1, no_phase},       // "!Nph" on the last line
      {"", 1, no_phase},
      {"T\n 0 5 3 0\n! Data for PHASE\nA\n! Data for PHASE\nB\n", 1,
       " Locating Phases failed in this MRV. Please, check it!"},
      {One_Phase(""), 2, " => Phase number out of range"},
      {One_Phase(""), 0, " => Phase number out of range"},
      {many, 1, " => Phase number out of range"},
      {One_Phase("! alpha gamma\n 5.4 5.4 5.4 90 90\n"), 1,
       " => Problems reading Cell Parameters on MRV file"},
      {One_Phase("<--Space group symbol\n"), 1, " => Problems reading Space group on MRV file"},
      {One_Phase("! alpha gamma\n 5.4 5.4 5.6 90 90 90\nF m -3 m <--Space group symbol\n" + Atom_Block), 1,
       " => Error! The cell 5.4000 5.4000 5.6000 90.000 90.000 90.000 does not have the metric of F m -3 m"},
      {One_Phase("!Nat\n 1\n!Atom Typ\nFe1 FE+3 0.0 0.0 0.0 0.5 1.0 0 0 2 0\n 0 0 0 0 0\n"), 1,
       " => Problems reading anisotropic parameters on MRV file"},
  };
  for (const Case& c : cases) {
    const Structure s = Read_MRV_Text(c.text, c.phase);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.text;
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message) << c.text;
    // Holds even where the atom line itself was readable, as in the metric and tensor cases: a
    // failed reading hands back no partial atom list.
    EXPECT_EQ(s.atoms.N_Atoms, 0);
  }
}

}  // namespace
