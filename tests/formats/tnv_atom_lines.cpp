// ATOM lines of TNV files, their anisotropic lines and atom blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace IO = TNVL_IO_Formats;
using Formats_Test::Lines_Of;

namespace {

IO::Atom_Type Read_Line(const std::string& text) {
  std::string line = text;
  IO::Atom_Type atom;
  IO::Read_TNV_Atom_Line(line, atom);
  return atom;
}

TEST(TNVAtomLine, ReadsLabelTypeAndValuesByPosition) {
  IO::Atom_Type a = Read_Line("ATOM O1 O2- 0.25 0.25 0.25");
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(a.Label, "O1");
  EXPECT_EQ(a.Chem_Symbol, "O");
  EXPECT_EQ(a.Form_Symbol, "O2-");
  EXPECT_EQ(a.Position, (IO::Vec3{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(a.Position_Std, (IO::Vec3{0, 0, 0}));
  EXPECT_EQ(a.Biso, 0.0f);
  EXPECT_EQ(a.Occ, 0.0f);
  EXPECT_EQ(a.Charge, -2.0f);
  EXPECT_EQ(a.Info, "None");

  a = Read_Line("Atom Fe1 Fe3+ 0.1(2) 0.2 0.3 0.5(1) 1.0 # site A");
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(a.Chem_Symbol, "Fe");
  EXPECT_FLOAT_EQ(a.Position[0], 0.1f);
  EXPECT_FLOAT_EQ(a.Position_Std[0], 0.2f);
  EXPECT_FLOAT_EQ(a.Biso, 0.5f);
  EXPECT_FLOAT_EQ(a.Biso_Std, 0.1f);
  EXPECT_EQ(a.Occ, 1.0f);
  EXPECT_EQ(a.Charge, 3.0f);
  EXPECT_EQ(a.Info, " site A");

  // The seventh value is the charge; 0 there lets the type decide. Values
  // past the tenth are not read.
  EXPECT_EQ(Read_Line("ATOM Fe1 Fe3+ 0 0 0 0.5 1 0 2.0").Charge, 2.0f);
  EXPECT_EQ(Read_Line("ATOM Fe1 Fe3+ 0 0 0 0.5 1 0 0").Charge, 3.0f);
  a = Read_Line("ATOM Fe1 Fe 0 0 0 0.5 1 1.5 2 8 9 10 11 12");
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(a.Moment, 1.5f);
  EXPECT_EQ(a.Charge, 2.0f);

  // Labels keep 20 characters.
  EXPECT_EQ(Read_Line("ATOM Ca10b2 Ca 0 0 0").Label, "Ca10b2");
  EXPECT_EQ(Read_Line("ATOM " + std::string(25, 'L') + " Ca 0 0 0").Label, std::string(20, 'L'));
}

TEST(TNVAtomLine, ChargeComesFromTheTypeWhenNotGiven) {
  struct Case {
    const char* type;
    const char* symbol;
    float charge;
  };
  // A sign without a digit counts 1.
  const std::vector<Case> cases = {
      {"Fe3+", "Fe", 3},  {"O2-", "O", -2},  {"O-2", "O", -2},  {"Na+1", "Na", 1}, {"Cl-1", "Cl", -1},
      {"K+", "K", 1},     {"Cl-", "Cl", -1}, {"S", "S", 0},     {"FE3+", "Fe", 3}, {"Mn+", "Mn", 1},
      {"+", "+", 0},      {"C", "C", 0},
  };
  for (const Case& c : cases) {
    const IO::Atom_Type a = Read_Line(std::string("ATOM X1 ") + c.type + " 0 0 0");
    EXPECT_FALSE(IO::IO_Formats_Error_Flag) << c.type;
    EXPECT_EQ(a.Charge, c.charge) << c.type;
    EXPECT_EQ(a.Chem_Symbol, c.symbol) << c.type;
  }
}

TEST(TNVAtomLine, MagneticMomentPart) {
  IO::Atom_Type a = Read_Line("ATOM Mn1 MMN2 0 0 0 Moment: 3.5 0 0");
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(a.Chem_Symbol, "Mn");
  EXPECT_EQ(a.Moment_Components, (IO::Vec3{3.5f, 0, 0}));
  EXPECT_EQ(a.Moment, 3.5f);
  // The largest component, not the length, when no moment value is given.
  EXPECT_EQ(Read_Line("ATOM Fe1 JFE3 0 0 0 Moment: 1 -2.5(1) 2").Moment, 2.5f);
  EXPECT_FLOAT_EQ(Read_Line("ATOM Fe1 JFE3 0 0 0 Moment: 1 -2.5(1) 2").Moment_Std[1], 0.1f);
  EXPECT_EQ(Read_Line("ATOM O1 MO2 0 0 0 Moment: 1 0 0").Chem_Symbol, "O");

  // The moment part is read whole, however far its values stand.
  EXPECT_EQ(Read_Line("ATOM Mn1 MMN2 0 0 0 Moment:" + std::string(40, ' ') + "3.5 0 0").Moment_Components,
            (IO::Vec3{3.5f, 0, 0}));
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);

  // "Moment:" is case-sensitive: in another case it is a word among the
  // values, which is no number. A "#" before it makes it free text.
  a = Read_Line("ATOM Mn1 Mn 0 0 0 moment: 3.5 0 0");
  EXPECT_EQ(IO::IO_Formats_Error_Message, " Error reading parameters of atom: Mn1: Biso \"moment:\" is not a number");
  EXPECT_EQ(a.Moment_Components, (IO::Vec3{0, 0, 0}));
  a = Read_Line("ATOM Mn1 Mn 0 0 0 # Moment: 3.5 0 0");
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(a.Info, " Moment: 3.5 0 0");
  EXPECT_EQ(a.Moment, 0.0f);
}

TEST(TNVAtomLine, Failures) {
  struct Case {
    const char* line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"ATM O1 O 0 0 0", " Error reading the ATOM keyword"},
      {"ATOM O1 O", "Error reading parameters of atom:O1"},
      {"ATOM O1 O 0.1 0.2", "Error reading Coordinates of atom:O1"},
      // A value given that is no number is refused by name, never taken as
      // missing (an occupancy not read would fill the site).
      {"ATOM O1 O x 0 0", " Error reading parameters of atom: O1: x \"x\" is not a number"},
      {"ATOM O1 O 0 0 0,5", " Error reading parameters of atom: O1: z \"0,5\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0.0 0,04167", " Error reading parameters of atom: Li1: Occ \"0,04167\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0.0 nan", " Error reading parameters of atom: Li1: Occ \"nan\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0.0 inf", " Error reading parameters of atom: Li1: Occ \"inf\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0.0 abc", " Error reading parameters of atom: Li1: Occ \"abc\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0.0 0.0.4167", " Error reading parameters of atom: Li1: Occ \"0.0.4167\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0.0 0.04167x", " Error reading parameters of atom: Li1: Occ \"0.04167x\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0.0 0.04167(x)",
       " Error reading parameters of atom: Li1: Occ \"0.04167(x)\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0,5 0.04167", " Error reading parameters of atom: Li1: Biso \"0,5\" is not a number"},
      {"ATOM Li1 Li 0 0 0.5 0.5 1 0 0 0 0 x", " Error reading parameters of atom: Li1: value 10 \"x\" is not a number"},
      {"ATOM Fe1 Fe3+ 0 0 0 Moment: 3.5 0 0", " Error reading the magnetic form factor of ATOM: Fe1"},
      {"ATOM Mn1 MMN2 0 0 0 Moment: 3.5 0", "Error reading magnetic moment components of atom:Mn1"},
      // A value too wide for its 8 columns, written as asterisks: refused,
      // where it would end the values and lose it and those after it.
      {"ATOM Fe1 Fe3+ 0.1 0.2 0.3 0.5 1.0 ******** 3.0",
       " Error reading parameters of atom: Fe1: Moment \"********\" is not a number"},
      {"ATOM Fe1 Fe3+ 0.1 0.2 0.3 0.5 1.0 0.0 ********",
       " Error reading parameters of atom: Fe1: Charge \"********\" is not a number"},
      {"ATOM Mn1 MMN2 0 0 0 Moment: 3.5 ******** 0", "Error reading magnetic moment components of atom:Mn1"},
      {"ATOM Mn1 MMN2 0 0 0 Moment: 3.5 0 0 x", "Error reading magnetic moment components of atom:Mn1"},
  };
  for (const Case& c : cases) {
    Read_Line(c.line);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.line;
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message) << c.line;
  }
}

TEST(TNVAnisoLine, TakesExactlySixValues) {
  IO::Atom_Type a = Read_Line("ATOM O1 O 0 0 0");
  IO::Read_TNV_Aniso_Line("  u_ij 0.01 0.02 0.03(1) 0 0 -0.001", a, "u_ij");
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(a.Aniso_Kind, "u_ij");
  EXPECT_EQ(a.Thermal_Type, "aniso");
  EXPECT_FLOAT_EQ(a.Aniso[2], 0.03f);
  EXPECT_FLOAT_EQ(a.Aniso_Std[2], 0.01f);
  EXPECT_FLOAT_EQ(a.Aniso[5], -0.001f);

  for (const char* line : {"B_IJ 1 2 3 4 5", "B_IJ 1 2 3 4 5 6 7", "B_IJ 1 2 3 4 5 6 x", "B_IJ 1 2 3,0 4 5 6"}) {
    IO::Atom_Type b = Read_Line("ATOM O1 O 0 0 0");
    IO::Read_TNV_Aniso_Line(line, b, "b_ij");
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << line;
    EXPECT_EQ(IO::IO_Formats_Error_Message, "  Error reading the anisotropic thermal parameters of atom:O1");
    EXPECT_EQ(b.Aniso_Kind, "b_ij");
    EXPECT_EQ(b.Thermal_Type, "isotr");
  }
}

TEST(TNVAtomBlock, ReadsEveryAtomLineWithItsAnisotropicLine) {
  const std::vector<std::string> lines = Lines_Of(
      "Title block\n"
      "ATOM Na1 Na 0 0 0\n"
      "   u_ij 0.01 0.01 0.01 0 0 0\n"
      "  Atom Cl1 Cl 0.5 0.5 0.5\n"  // indented: read
      "atoms O1 O 0.1 0.2 0.3\n"
      "BETA 1 2 3 4 5 6\n");
  IO::Atom_List_Type list;  // no room: the list grows
  IO::Read_TNV_Atom_Block(lines, 1, 5, list);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  ASSERT_EQ(list.N_Atoms, 3);
  EXPECT_EQ(list.Atoms[0].Label, "Na1");
  EXPECT_EQ(list.Atoms[0].Thermal_Type, "aniso");
  EXPECT_EQ(list.Atoms[1].Label, "Cl1");
  EXPECT_EQ(list.Atoms[2].Label, "O1");
  // The BETA line lies outside the block: not the atom's.
  EXPECT_EQ(list.Atoms[2].Thermal_Type, "isotr");
}

TEST(TNVAtomBlock, TheFirstBadLineFailsTheBlock) {
  const std::vector<std::string> lines = Lines_Of(
      "ATOM A1 Na 0 0 0\n"
      "ATOM B1 Na 0 0\n"
      "ATOM C1 Na 0 0 0\n"
      "ATOM D1 Na 0\n");
  IO::Atom_List_Type list;
  IO::Read_TNV_Atom_Block(lines, 1, 4, list);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "Error reading Coordinates of atom:B1");
  ASSERT_EQ(list.N_Atoms, 1);
  EXPECT_EQ(list.Atoms[0].Label, "A1");

  // A bad anisotropic line fails its atom as well; a block without ATOM
  // lines leaves the state as it was.
  const std::vector<std::string> aniso = Lines_Of("ATOM A1 Na 0 0 0\nU_IJ 1 2 3 4 5\n");
  IO::Read_TNV_Atom_Block(aniso, 1, 2, list);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(list.N_Atoms, 0);
  IO::Read_TNV_Atom_Block(Lines_Of("Cell 1 1 1 90 90 90\n"), 1, 1, list);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(list.N_Atoms, 0);
  IO::Reset_IO_Formats_Error();
}

}  // namespace
