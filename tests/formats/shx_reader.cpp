// The SHX structure reader and its single-instruction readers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats_test_support.h"

namespace {

using namespace Formats_Test;

const std::string SHX_Cell_Lines = "CELL 0.71073 10.0 10.0 10.0 90 90 90\nLATT 1\n";

// Atoms read from atom lines after a cubic 10 A cell, FVAR 0.95 0.6 and the
// SFAC symbols C, H, O.
IO::Atom_List_Type Read_SHX_Atoms(const std::string& atom_lines) {
  const std::vector<std::string> lines =
      Lines_Of(SHX_Cell_Lines + "SFAC C H O\nFVAR 0.95 0.6\n" + atom_lines + "HKLF 4\nEND\n");
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Reset_IO_Formats_Error();
  IO::Read_SHX_Structure(lines, static_cast<int>(lines.size()), cell, group, atoms);
  return atoms;
}

TEST(ShxReader, ResFileGivesWhatCctbxReads) {
  IO::Reset_IO_Formats_Error();
  const Structure s = Read_File(Structure_Path("zns_doped.res"), "shx");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.Group_Number, 216);
  EXPECT_EQ(s.group.Multiplicity, 96);
  EXPECT_FLOAT_EQ(s.cell.Lengths[0], 5.4093f);
  EXPECT_FLOAT_EQ(s.cell.Lengths_Std[2], 0.0005f);

  std::ifstream in(Structure_Path("zns_doped_cctbx.txt"));
  std::string line;
  int k = 0;
  while (std::getline(in, line)) {
    if (line[0] == '#') continue;
    std::istringstream w(line);
    std::string label;
    std::array<double, 11> v{};
    w >> label;
    for (double& x : v) w >> x;
    ASSERT_LT(k, s.atoms.N_Atoms);
    const IO::Atom_Type& a = s.atoms.Atoms[k++];
    SCOPED_TRACE(label);
    EXPECT_EQ(a.Label, label);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.Position[i], v[i], 1e-6);
    // 20.04167 read as a 4-byte real holds its decimals to about 2e-6.
    EXPECT_NEAR(a.Occ, v[3], 2e-6);
    EXPECT_NEAR(a.Ueq, v[4], 1e-6);
    EXPECT_NEAR(a.Biso, 78.95683 * v[4], 1e-5);
    if (v[5] != 0.0) {
      EXPECT_EQ(a.Thermal_Type, "aniso");
      EXPECT_EQ(a.Aniso_Kind, "beta");
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.Aniso[i], v[5 + i], 1e-7);
    }
  }
  // UNIT, AFIX and the Q peaks after END are no atoms.
  EXPECT_EQ(k, 5);
  EXPECT_EQ(s.atoms.N_Atoms, 5);
  EXPECT_EQ(s.atoms.Atoms[1].Chem_Symbol, "Cd");
  EXPECT_EQ(s.atoms.Atoms[4].Chem_Symbol, "H");
  EXPECT_EQ(s.atoms.Atoms[4].Mult, 16);
}

TEST(ShxReader, OccupancyAndCoordinateCodes) {
  struct Case {
    const char* occ;
    float expected;
  };
  const Case cases[] = {{"21.0", 0.6f},  {"20.5", 0.3f},   {"11.0", 1.0f},
                        {"-21.0", 0.4f}, {"10.0", 10.0f},  {"1.0", 1.0f},
                        {"-0.5", -0.5f}, {"-20.25", 0.1f},
                        // Codes beyond any integer, whose p is lost in a real.
                        {"3.5e12", 3.5e12f - 10.0f}, {"-2e28", -2e28f}};
  for (const Case& c : cases) {
    const IO::Atom_List_Type atoms =
        Read_SHX_Atoms(std::string("C1 1 10.5 21.0 0.3 ") + c.occ + " 0.02\n");
    ASSERT_EQ(atoms.N_Atoms, 1) << c.occ;
    EXPECT_NEAR(atoms.Atoms[0].Occ, c.expected, 1e-6) << c.occ;
    EXPECT_FLOAT_EQ(atoms.Atoms[0].Position[0], 0.5f);
    EXPECT_FLOAT_EQ(atoms.Atoms[0].Position[1], 11.0f);
  }
  // A third free variable that FVAR does not define.
  const IO::Atom_List_Type none = Read_SHX_Atoms("C1 1 0.1 0.2 0.3 31.0 0.02\n");
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => Free variable not defined for the occupancy of atom: C1");
  EXPECT_EQ(none.N_Atoms, 0);
}

TEST(ShxReader, RidingHydrogenTakesItsParentsUeq) {
  // C1 anisotropic with U11 = U22 = U33 = 0.02 (Ueq 0.02 in a cubic cell), O1
  // isotropic 0.03; the hydrogens ride on the nearest earlier non-H atom.
  const IO::Atom_List_Type a = Read_SHX_Atoms(
      "H0 2 0.0 0.0 0.0 11.0 -1.2\n"
      "C1 1 0.1 0.2 0.3 11.0 0.02 0.02 =\n  0.02 0 0 0\n"
      "H1 2 0.1 0.2 0.4 11.0 -1.2\n"
      "H2 2 0.1 0.3 0.4 11.0 -1.5\n"
      "O1 3 0.5 0.5 0.5 11.0 0.03\n"
      "H3 2 0.5 0.5 0.6 11.0 -1.2\n"
      "H4 2 0.5 0.6 0.6 11.0 -6.0\n");
  ASSERT_EQ(a.N_Atoms, 7);
  EXPECT_FLOAT_EQ(a.Atoms[0].Ueq, -1.2f);  // first atom: no parent
  EXPECT_NEAR(a.Atoms[0].Biso, -1.2 * 78.95683, 1e-4);
  EXPECT_NEAR(a.Atoms[2].Ueq, 0.024, 1e-7);
  EXPECT_NEAR(a.Atoms[2].Biso, 1.894964, 1e-5);
  EXPECT_NEAR(a.Atoms[3].Ueq, 0.03, 1e-7);  // over H1 to C1
  EXPECT_NEAR(a.Atoms[5].Ueq, 0.036, 1e-7);  // an isotropic parent
  EXPECT_FLOAT_EQ(a.Atoms[6].Ueq, -6.0f);   // factor beyond 5
}

TEST(ShxReader, AtomLineShapes) {
  const IO::Atom_List_Type a = Read_SHX_Atoms(
      "Carbon1 1 0.1 0.2 0.3\n"                                  // 5 words: label cut to 4
      "C2 1 0.1 0.2 0.3 11.0 0.02 0.45\n"                        // 8 words: isotropic
      "C3 1 0.1 0.2 0.3 11.0 0.01 0.02 0.03 0.004 0.005 0.006\n"  // 12 words: one line
      "C4 1 0.1 0.2 0.3 11.0 0.01 0.02 0.03 0.004 =\n 0.005 0.006\n"
      "C5 1 0.1 0.2 0.3 11.0 0.01 0.02 0.03 =\n 0.004 0.005\n"   // 2 values for 3: both lines go
      "C6 1 0.1 0.2 0.3 11.0 0.02\n"
      "C7 1 0.1 x 0.3 11.0 0.02\n"                               // a word that is no number
      "UNIT 4 8 2 1 1\n"
      "AFIX 43\n"
      "C8 1 0.1 0.2 0.3 11.0 0.01 0.02 =\n");                     // continuation beyond the atoms
  ASSERT_EQ(a.N_Atoms, 5);
  EXPECT_EQ(a.Atoms[4].Label, "C6");
  EXPECT_EQ(a.Atoms[0].Label, "Carb");
  EXPECT_FLOAT_EQ(a.Atoms[0].Occ, 0.0f);
  EXPECT_FLOAT_EQ(a.Atoms[0].Biso, 0.0f);
  EXPECT_EQ(a.Atoms[1].Thermal_Type, "isotr");
  EXPECT_FLOAT_EQ(a.Atoms[1].Ueq, 0.02f);
  // The SHELX order U11 U22 U33 U23 U13 U12 stored as 11 22 33 12 13 23,
  // then as beta: beta_ij = 2 pi^2 a*_i a*_j U_ij, a* = 0.1.
  for (int k : {2, 3}) {
    EXPECT_EQ(a.Atoms[k].Thermal_Type, "aniso");
    const double f = 2.0 * M_PI * M_PI * 0.01;
    const std::array<double, 6> u{0.01, 0.02, 0.03, 0.006, 0.005, 0.004};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.Atoms[k].Aniso[i], f * u[i], 1e-8) << k << " " << i;
    EXPECT_NEAR(a.Atoms[k].Ueq, 0.02, 1e-7);
  }
}

// A text padded with blanks to `column` characters, then the rest.
std::string Padded(std::string text, std::size_t column, const std::string& rest) {
  text.resize(column, ' ');
  return text + rest;
}

TEST(ShxReader, AtomLinesBeyondEightyColumnsAreRefusedNotCut) {
  // Lines 1-4: CELL, LATT, SFAC, FVAR; the atom lines from line 5.
  struct Case {
    std::vector<std::string> atom_lines;
    std::string message;  // blank: read, one atom more than the O1 line
    float ueq;
  };
  const std::string o1 = "O1 3 0.5 0.5 0.5 11.0 0.03";
  const Case cases[] = {
      // Its U beyond column 80: read cut, the atom had U 0.
      {{Padded("C1 1 0.1 0.2 0.3 11.0", 80, " 0.05")}, " => Error! Line 5 is longer than 80 characters", 0},
      // Its continuation mark beyond column 80: read cut, an isotropic atom of
      // U 0.01 and a continuation line passed over.
      {{o1, Padded("C1 1 0.1 0.2 0.3 11.0 0.01 0.02", 80, " ="), "  0.03 0 0 0"},
       " => Error! Line 6 is longer than 80 characters", 0},
      // Blanks beyond column 80 are no text.
      {{o1, Padded("C1 1 0.1 0.2 0.3 11.0 0.05", 200, "")}, "", 0.05f},
      // A continuation line is read whole, an instruction on its first word.
      {{o1, "C1 1 0.1 0.2 0.3 11.0 0.02 0.02 =", Padded("  0.02", 90, "0 0 0"),
        Padded("REM a remark", 100, "that goes on")},
       "", 0.02f},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines_Of(SHX_Cell_Lines + "SFAC C H O\nFVAR 0.95 0.6\n");
    lines.insert(lines.end(), c.atom_lines.begin(), c.atom_lines.end());
    lines.insert(lines.end(), {"HKLF 4", "END"});
    Structure s;
    IO::Reset_IO_Formats_Error();
    IO::Read_SHX_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms);
    SCOPED_TRACE(c.atom_lines.back());
    EXPECT_EQ(IO::IO_Formats_Error_Flag, !c.message.empty());
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(s.atoms.N_Atoms, 0);
      continue;
    }
    ASSERT_EQ(s.atoms.N_Atoms, 2);
    EXPECT_EQ(s.atoms.Atoms[1].Label, "C1");
    EXPECT_NEAR(s.atoms.Atoms[1].Ueq, c.ueq, 1e-7);
  }
}

TEST(ShxReader, LatticeCodeAndSymmetry) {
  struct Case {
    const char* latt;
    int multiplicity;
    int centric;
  };
  // P -1, F 1 (no inversion), A -1, and a LATT line with two numbers (code 1).
  const Case cases[] = {{"LATT 1", 2, 2}, {"LATT -4", 4, 1}, {"LATT 5", 4, 2},
                        {"LATT 1 2", 2, 2}, {"LATT -1", 1, 1}, {"LATT 9", 2, 2}};
  for (const Case& c : cases) {
    const std::vector<std::string> lines =
        Lines_Of(std::string("TITL CELL in a title\nCELL 1 5 6 7 90 90 90\n") + c.latt + "\nSFAC C\n");
    Structure s;
    IO::Reset_IO_Formats_Error();
    IO::Read_SHX_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.latt << IO::IO_Formats_Error_Message;
    EXPECT_EQ(s.group.Multiplicity, c.multiplicity) << c.latt;
    EXPECT_EQ(s.group.Centric_Code, c.centric) << c.latt;
    EXPECT_FLOAT_EQ(s.cell.Lengths[2], 7.0f);
  }
  // P 21/c from its operator; a remark holding ASYMMETRIC is no SYMM line.
  const std::vector<std::string> lines = Lines_Of(
      "CELL 0.7 5 6 7 90 100 90\nZERR 4 0.001 0.002 0.003 0 0.01 0\nLATT 1\n"
      "REM ASYMMETRIC unit\nSYMM -X, 1/2+Y, 1/2-Z\nSFAC C\n");
  Structure s;
  IO::Read_SHX_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms);
  EXPECT_EQ(s.group.Group_Number, 14);
  EXPECT_FLOAT_EQ(s.cell.Angles_Std[1], 0.01f);
  // An operator text is read whole, also beyond 60 characters.
  const std::vector<std::string> wide = Lines_Of(
      "CELL 0.7 5 6 7 90 100 90\nLATT 1\nSYMM " + Padded("-X,", 50, "1/2+Y,") + "     1/2-Z\nSFAC C\n");
  ASSERT_GT(wide[2].size(), 65u);
  IO::Reset_IO_Formats_Error();
  IO::Read_SHX_Structure(wide, static_cast<int>(wide.size()), s.cell, s.group, s.atoms);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.group.Group_Number, 14);
}

TEST(ShxReader, Failures) {
  struct Case {
    std::string text;
    std::string message;
  };
  std::string many = "CELL 1 5 5 5 90 90 90\n";
  for (int i = 0; i < 192; ++i) many += "SYMM X,Y,Z\n";
  const Case cases[] = {
      {"TITL CELL 1 5 5 5 90 90 90\nLATT 1\n", " => No valid CELL line in this SHX file"},
      {"CELL 5 5 5 90 90 90\n", " => No valid CELL line in this SHX file"},
      {"CELL 1 5 5 -5 90 90 90\n", " => No valid CELL line in this SHX file"},
      {"CELL 1 5 5 5 90 90 90\nSFAC C O\nC1 3 0 0 0 11 0.01\n",
       " => SFAC number not defined for atom: C1"},
      {many, " => Too many symmetry operators in this SHX file (at most 192)"},
      // A 4-fold axis along c does not keep a cell with a != b.
      {"CELL 1 5 6 7 90 90 90\nLATT -1\nSYMM -Y,X,Z\nSFAC C\nC1 1 0 0 0 11 0.01\n",
       " => Error! The cell 5.0000 6.0000 7.0000 90.000 90.000 90.000 does not have the metric of P 4"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Lines_Of(c.text);
    Structure s;
    IO::Reset_IO_Formats_Error();
    IO::Read_SHX_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.message;
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message);
    EXPECT_EQ(s.atoms.N_Atoms, 0);
  }
}

TEST(ShxKeywordReaders, SingleInstructions) {
  const std::vector<std::string> lines = Lines_Of(
      "TITL  Sucrose at 100 K\nZERR 2 0.1 0.1 0.1 0 0 0\nCELL 0.71073 7.7 8.7 10.9 90 102.9 90\n"
      "ZERR 2 0.001 0.002 0.003 0 0.01 0\nLATT -1\nSYMM -X, 1/2+Y, -Z\nSYMM\nSYMM X,Y,Z\n"
      "UNIT 1 2\nSFAC C H O\nUNIT 24 44 22\nFVAR 1.0\n");
  const int n = static_cast<int>(lines.size());
  int start = 1;
  std::array<float, 6> cell{}, dev{};
  float lambda = 0.0f;
  int z = 0;
  IO::Read_SHX_Cell(lines, start, n, cell, &dev, &lambda, &z);
  EXPECT_FLOAT_EQ(lambda, 0.71073f);
  EXPECT_FLOAT_EQ(cell[4], 102.9f);
  EXPECT_FLOAT_EQ(dev[4], 0.01f);  // the ZERR after CELL, not the one before
  EXPECT_EQ(z, 2);
  int code = 0;
  IO::Read_SHX_Lattice(lines, start, n, code);
  EXPECT_EQ(code, -1);
  std::array<std::string, 4> texts;
  int count = 0;
  IO::Read_SHX_Symmetry(lines, start, n, count, texts, 8);
  EXPECT_EQ(count, 1);  // the blank SYMM ends the loop
  EXPECT_EQ(texts[0], "-X, 1/2+");
  EXPECT_EQ(start, 7);
  std::array<std::string, 2> symbols;  // room for two of the three
  std::array<float, 2> unit{};
  IO::Read_SHX_Content(lines, start, n, count, symbols, unit);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(symbols[1], "H");
  EXPECT_FLOAT_EQ(unit[0], 24.0f);  // the UNIT after SFAC
  EXPECT_FLOAT_EQ(unit[1], 44.0f);
  std::array<float, 4> fvar{};
  IO::Read_SHX_Free_Variables(lines, start, n, count, fvar);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(fvar, (std::array<float, 4>{1.0f, 0.0f, 0.0f, 0.0f}));
  std::string title;
  start = 1;
  IO::Read_SHX_Title(lines, start, n, title, 10);
  EXPECT_EQ(title, "Sucrose at");

  // Missing instructions keep the defaults.
  const std::vector<std::string> none = Lines_Of("CELL 7.7 8.7 10.9 90 102.9 90\n");
  start = 1;
  IO::Read_SHX_Cell(none, start, 1, cell, &dev, &lambda, &z);
  EXPECT_EQ(cell, (std::array<float, 6>{}));
  EXPECT_FLOAT_EQ(lambda, 0.0f);
  IO::Read_SHX_Free_Variables(none, start, 1, count, fvar);
  EXPECT_EQ(fvar, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
  IO::Read_SHX_Lattice(none, start, 1, code);
  EXPECT_EQ(code, 1);
}

}  // namespace
