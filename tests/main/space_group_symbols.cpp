// The program on structures whose space group is given only by a symbol as
// other programs write it: the e-glide symbols of International Tables,
// Hall symbols without blanks or spelled otherwise than the table, and a
// symbol that names one operator several times.
#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"

namespace {

// La2CuO4 (low-temperature orthorhombic), after J. D. Jorgensen et al.
// (1988), Phys. Rev. B 38, 11337, taken from B m a b to the C m c a axes
// (a, c, b): La and O2 on 8f, Cu on 4a, O1 on 8e.
const std::string La2CuO4_Atoms[] = {"La1 La 0 0.3613 -0.0081", "Cu1 Cu 0 0 0",
                                     "O1 O 0.25 -0.0066 0.25", "O2 O 0 0.1832 0.0388"};

std::string Tnv(const std::string& symbol) {
  std::string text = "TITLE La2CuO4\nCell 5.3269 13.1001 5.4139 90 90 90\nSpgr " + symbol + "\n";
  for (const std::string& a : La2CuO4_Atoms) text += "Atom " + a + " 0.5\n";
  return text;
}

std::string Cif(const std::string& item, const std::string& symbol) {
  std::string text =
      "data_La2CuO4\n_cell_length_a 5.3269\n_cell_length_b 13.1001\n_cell_length_c 5.4139\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n" +
      item + " '" + symbol + "'\n" +
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\n";
  for (const std::string& a : La2CuO4_Atoms) text += a + "\n";
  return text;
}

class SpaceGroupSymbols : public Program {};

const std::string Named_64 =
    "    Space Group Number:  64\n    Space Group Symbol: C m c a             \n";
const std::string Charges =
    " => Formal Charges: \n\n    La1 :  3.00\n    Cu1 :  2.00\n    O1  : -2.00\n    O2  : -2.00\n";

}  // namespace

// Each file names the table's row of the symbol given; the report and the
// output structure file write the table's symbol.
TEST_F(SpaceGroupSymbols, AsOtherProgramsWriteThem) {
  struct Case {
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"tnv_e.tnv", Tnv("C m c e")},
      {"tnv_compact_hall.tnv", Tnv("-C2bc2")},
      {"cif_e.cif", Cif("_space_group_name_H-M_alt", "C m c e")},
      {"cif_full_e.cif", Cif("_symmetry_space_group_name_H-M", "C 2/m 2/c 21/e")},
      {"cif_hall.cif", Cif("_space_group_name_Hall", "-C 2ac 2")},  // as other tables spell it
      {"cif_compact_hall.cif", Cif("_space_group_name_Hall", "-C2ac2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    const Result r = Run({c.file, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string code = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const std::string report = File(code + ".vlm");
    EXPECT_NE(report.find(Named_64), std::string::npos) << report;
    EXPECT_NE(report.find(Charges), std::string::npos) << report;
    EXPECT_NE(File(code + "_vlm.tnv").find("\nSpgr  C m c a"), std::string::npos);
  }
}

// "P 1 1 1" is P 1: one operator, a full general site, no occupancy warning.
TEST_F(SpaceGroupSymbols, ASymbolThatRepeatsTheIdentity) {
  Write("nacl_p1.tnv",
        "TITLE NaCl in a CsCl cell\nCell 3.25 3.25 3.25 90 90 90\nSpgr P 1 1 1\n"
        "Atom Na1 Na 0.1 0.1 0.1 0.5\nAtom Cl1 Cl 0.6 0.6 0.6 0.5\n");
  const Result r = Run({"nacl_p1", "-f_stop"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
  const std::string report = File("nacl_p1.vlm");
  EXPECT_NE(report.find("    Space Group Number:   1\n    Space Group Symbol: P 1 "), std::string::npos)
      << report;
  EXPECT_NE(report.find("    Na1 :  1.00\n    Cl1 : -1.00\n"), std::string::npos) << report;
  const std::string tnv = File("nacl_p1_vlm.tnv");
  EXPECT_NE(tnv.find("\nSpgr  P 1 "), std::string::npos) << tnv;
  EXPECT_NE(tnv.find("0.10000       0.50000       1.00000 "), std::string::npos) << tnv;
}
