// The program on structures whose space group is given only by a symbol as
// other programs write it: the e-glide symbols of International Tables and
// the other glide spelling of their settings, cubic symbols without the
// bar, Hall symbols without blanks or spelled otherwise than the table, and
// a symbol that names one operator several times.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// A structure written as a CIF or TNV file: cell, symbol item and atoms.
struct Written {
  std::string cell;                // "a b c alpha beta gamma"
  std::vector<std::string> atoms;  // "label type x y z"
};

std::string Cif_Text(const Written& w, const std::string& symbol_line, const std::string& extra = "") {
  std::istringstream in(w.cell);
  std::string text = "data_structure\n";
  for (const char* item : {"_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
                           "_cell_angle_beta", "_cell_angle_gamma"}) {
    std::string v;
    in >> v;
    text += std::string(item) + " " + v + "\n";
  }
  text += symbol_line + "\n" + extra;
  text += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
          "_atom_site_fract_z\n";
  for (const std::string& a : w.atoms) text += a + "\n";
  return text;
}

std::string Tnv_Text(const Written& w, const std::string& spgr) {
  std::string text = "TITLE structure\nCell " + w.cell + "\nSpgr " + spgr + "\n";
  for (const std::string& a : w.atoms) text += "Atom " + a + "\n";
  return text;
}

// TiO2 as the issue gives it, in B 1 2 1 (Ti on the 2-fold axis), and the
// same structure with the unique axis along c (C 1 1 2: a, c, b) and along
// a (A 2 1 1: b, a, c).
const Written TiO2_B = {"5.059 3.235 5.458 90 88.1 90", {"Ti1 Ti 0.75 0.1997 0.75", "O1 O 0.7536 0.7566 0.4947"}};
const Written TiO2_C = {"5.059 5.458 3.235 90 90 88.1", {"Ti1 Ti 0.75 0.75 0.1997", "O1 O 0.7536 0.4947 0.7566"}};
const Written TiO2_A = {"3.235 5.059 5.458 88.1 90 90", {"Ti1 Ti 0.1997 0.75 0.75", "O1 O 0.7566 0.7536 0.4947"}};
// Rock salt in its face-centred cell, moved along the 2-fold axis of each
// monoclinic F setting: a 2-fold about another axis would double every site.
Written Polar_NaCl(int axis) {
  std::array<std::string, 3> na{"0.0", "0.0", "0.0"}, cl{"0.5", "0.0", "0.0"};
  na[axis] = "0.05";
  cl[axis] = axis == 0 ? "0.55" : "0.05";
  return {"5.64 5.64 5.64 90 90 90",
          {"Na1 Na " + na[0] + " " + na[1] + " " + na[2], "Cl1 Cl " + cl[0] + " " + cl[1] + " " + cl[2]}};
}
// Rutile and corundum with their origin moved as their Hall symbols' change
// of basis says: by (1/4, 0, 0) and by (0, 0, 1/4).
const Written Rutile_Moved = {"4.5937 4.5937 2.9587 90 90 90", {"Ti1 Ti 0.25 0.0 0.0", "O1 O 0.55478 0.30478 0.0"}};
const Written Corundum_Moved = {"4.7602 4.7602 12.9933 90 90 120",
                                {"Al1 Al 0.0 0.0 0.60216", "O1 O 0.30624 0.0 0.5"}};
const Written Rock_Salt_Moved = {"5.64 5.64 5.64 90 90 90", {"Na1 Na 0.25 0.25 0.25", "Cl1 Cl 0.75 0.75 0.75"}};

}  // namespace

// Symbols the table does not hold, and Hall symbols with a change of
// basis, each read as written: the setting the report names, the first
// neighbours and charges, and in the output file each atom's occupancy
// (its site multiplicity over the general one: the cell contents) and the
// group's operators, written as Symm lines when no table row holds them.
TEST_F(SpaceGroupSymbols, ReadAsWritten) {
  struct Case {
    std::string file, text;
    std::string setting, neighbour, charges;
    std::vector<std::string> output;  // parts of the output file
  };
  const std::string b121 = "    Space Group Number:   0\n    Space Group Symbol: ";
  const std::string ti_o = "    Ti1   O1          1.999\n";
  const std::string tio2 = "    Ti1 :  4.00\n    O1  : -2.00\n";
  const std::string na_cl = "    Na1   Cl1         2.820\n";
  const std::string nacl = "    Na1 :  1.00\n    Cl1 : -1.00\n";
  const std::string site = "0.50000          0.00    4.00", general = "1.00000          0.00   -2.00";
  const std::string half_na = "0.50000          0.00    1.00", half_cl = "0.50000          0.00   -1.00";
  const std::vector<Case> cases = {
      {"b121.cif", Cif_Text(TiO2_B, "_symmetry_space_group_name_H-M 'B 1 2 1'"), b121 + "B 1 2 1", ti_o, tio2,
       {"Symm -x,y,-z\nSymm x+1/2,y,z+1/2\nSymm -x+1/2,y,-z+1/2\n!", site, general}},
      {"c112.cif", Cif_Text(TiO2_C, "_symmetry_space_group_name_H-M 'C 1 1 2'"), b121 + "C 1 1 2", ti_o, tio2,
       {"Symm -x,-y,z\nSymm x+1/2,y+1/2,z\nSymm -x+1/2,-y+1/2,z\n!", site, general}},
      {"a211.cif", Cif_Text(TiO2_A, "_space_group_name_H-M_alt 'A 2 1 1'"), b121 + "A 2 1 1", ti_o, tio2,
       {"Symm x,-y,-z\nSymm x,y+1/2,z+1/2\nSymm x,-y+1/2,-z+1/2\n!", site, general}},
      {"f121.tnv", Tnv_Text(Polar_NaCl(1), "F 1 2 1"), b121 + "F 1 2 1", na_cl, nacl,
       {"Symm -x,y,-z\n", half_na, half_cl}},
      {"f211.tnv", Tnv_Text(Polar_NaCl(0), "F 2 1 1"), b121 + "F 2 1 1", na_cl, nacl,
       {"Symm x,-y,-z\n", half_na, half_cl}},
      {"f112.tnv", Tnv_Text(Polar_NaCl(2), "F 1 1 2"), b121 + "F 1 1 2", na_cl, nacl,
       {"Symm -x,-y,z\n", half_na, half_cl}},
      {"rutile_hall.cif", Cif_Text(Rutile_Moved, "_space_group_name_Hall '-P 4n 2n (3 0 0)'"), b121 + "    ",
       "    Ti1   O1          1.949\n", tio2, {"Symm -y+3/4,x+1/4,z+1/2\n", "0.12500          0.00    4.00"}},
      {"rutile_hall_xyz.cif", Cif_Text(Rutile_Moved, "_space_group_name_Hall '-P 4n 2n (x+1/4,y,z)'"),
       b121 + "    ", "    Ti1   O1          1.949\n", tio2, {"Symm -x+1/2,-y,-z\n"}},
      {"corundum_hall.tnv", Tnv_Text(Corundum_Moved, "-R 3 2\"c (0 0 3)"), b121 + "    ",
       "    Al1   O1          1.855\n", "    Al1 :  3.00\n    O1  : -2.00\n",
       {"Symm -x,-y,-z+1/2\n", "0.33333          0.00    3.00", "0.50000          0.00   -2.00"}},
      {"rock_salt_hall.cif", Cif_Text(Rock_Salt_Moved, "_symmetry_space_group_name_Hall '-F 4 2 3 (3 3 3)'"),
       b121 + "    ", na_cl, nacl, {"Symm -x+1/2,-y+1/2,-z+1/2\n", "0.02083          0.00    1.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    const std::string code = c.file.substr(0, c.file.find('.'));
    const Result r = Run({c.file, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    const std::string report = File(code + ".vlm");
    EXPECT_NE(report.find(c.setting), std::string::npos) << report;
    EXPECT_NE(report.find(c.neighbour), std::string::npos) << report;
    EXPECT_NE(report.find(" => Formal Charges: \n\n" + c.charges), std::string::npos) << report;
    const std::string output = File(code + "_vlm.tnv");
    EXPECT_EQ(output.find("\nSpgr"), std::string::npos) << output;
    for (const std::string& part : c.output) EXPECT_NE(output.find(part), std::string::npos) << part << "\n" << output;
  }
}

// A symbol read only in part is refused with the symbol error, never read
// as another group; beside operators that give the group, the operators
// are read. The errors of symbols and operator texts say what is wrong.
TEST_F(SpaceGroupSymbols, ReadOnlyInPartIsRefused) {
  const std::string bad_symbol = " => Error in the provided symbol/number of the space group";
  const std::string operators =
      "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y,-z'\n'x+1/2,y,z+1/2'\n'-x+1/2,y,-z+1/2'\n";
  struct Case {
    std::string file, text, message;
  };
  const std::vector<Case> cases = {
      {"p222a.cif", Cif_Text(TiO2_B, "_symmetry_space_group_name_H-M 'P 2 2 2a'"), bad_symbol},
      {"c222a.cif", Cif_Text(TiO2_B, "_symmetry_space_group_name_H-M 'C 2 2 2a'"), bad_symbol},
      {"f222a.tnv", Tnv_Text(TiO2_B, "F 2 2 2a"), bad_symbol},
      {"i222a.tnv", Tnv_Text(TiO2_B, "I 2 2 2a"), bad_symbol},
      {"p21212a.cif", Cif_Text(TiO2_B, "_symmetry_space_group_name_H-M 'P 21212(a)'"), bad_symbol},
      {"p21212a.tnv", Tnv_Text(TiO2_B, "P 21212(a)"), bad_symbol},
      {"p4_2m.tnv", Tnv_Text(TiO2_B, "P 4 2 m"), bad_symbol},  // no point group
      {"full.tnv", Tnv_Text(TiO2_B, "P 2/b 2/n 2/m"), bad_symbol},  // P b n m has 21 axes
      {"hall_word.tnv", Tnv_Text(TiO2_B, "Hall P 1"),
       " =>  IBRAVL is Equal Zero: the Hall symbol Hall P 1 does not begin with a lattice letter (P, A, B, C, I, R "
       "or F)"},
      {"two_parts.cif", Cif_Text(TiO2_B, "", "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x,y'\n"),
       " => The matrix corresponding to a generator has a determinant with absolute value different of 1.0: "
       "\"x,y\" has 2 parts, not 3"},
      {"garbage.cif", Cif_Text(TiO2_B, "", "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'garbage'\n"),
       " => The matrix corresponding to a generator has a determinant with absolute value different of 1.0: "
       "\"garbage\" has 1 part, not 3"},
      {"four_parts.cif", Cif_Text(TiO2_B, "", "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y,-z,x'\n"),
       " => The matrix corresponding to a generator has a determinant with absolute value different of 1.0: "
       "\"-x,y,-z,x\" has 4 parts, not 3"},
      {"symm_garbage.tnv",
       "TITLE x\nCell 5.059 3.235 5.458 90 88.1 90\nSymm x,y,z\nSymm garbage\nAtom Ti1 Ti 0.75 0.1997 0.75\n",
       " =>  Invalid character... g in operator string: \"garbage\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    const Result r = Run({c.file, "-f_stop"});
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(c.message + "\n"), std::string::npos) << r.out;
  }
  // Beside the operators of the structure, the operators are read.
  Write("p222a_operators.cif", Cif_Text(TiO2_B, "_symmetry_space_group_name_H-M 'P 2 2 2a'", operators));
  const Result r = Run({"p222a_operators", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(File("p222a_operators.vlm").find(" => Formal Charges: \n\n    Ti1 :  4.00\n    O1  : -2.00\n"),
            std::string::npos);
}

namespace {

// La2CuO4 above (C m c a axes) in an axis setting of International Tables:
// the new coordinate i is old coordinate from[i], negated where minus[i]
// (abc, ba-c, cab, -cba, bca, a-cb), and so the cell edges.
struct Axes {
  std::array<int, 3> from;
  std::array<bool, 3> minus;
};

std::string Negated(const std::string& v) {
  if (v == "0") return v;
  return v[0] == '-' ? v.substr(1) : "-" + v;
}

Written La2CuO4_In(const Axes& axes) {
  const std::array<std::string, 3> edges = {"5.3269", "13.1001", "5.4139"};
  Written w;
  for (int i = 0; i < 3; ++i) w.cell += edges[static_cast<std::size_t>(axes.from[i])] + " ";
  w.cell += "90 90 90";
  for (const std::string& atom : La2CuO4_Atoms) {
    std::istringstream in(atom);
    std::string label, type;
    std::array<std::string, 3> x;
    in >> label >> type >> x[0] >> x[1] >> x[2];
    std::string line = label + " " + type;
    for (int i = 0; i < 3; ++i) {
      const std::string& v = x[static_cast<std::size_t>(axes.from[i])];
      line += " " + (axes.minus[static_cast<std::size_t>(i)] ? Negated(v) : v);
    }
    w.atoms.push_back(line);
  }
  return w;
}

std::string Compact(const std::string& symbol) {
  std::string out;
  for (char c : symbol)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

// The other glide spelling of each setting of C m c e (International
// Tables, Vol. A, Table 4.3.2.1: "C m c e" = "C m c a" = "C m c b" and so
// in each axis setting), spaced in TNV and compact in CIF, reads as the
// table's spelling: the same report and output file, the table's symbol
// named and written, La +3, Cu +2, O -2.
TEST_F(SpaceGroupSymbols, TheOtherGlideSpellingIsTheTablesSetting) {
  struct Case {
    const char* other;
    const char* table;
    Axes axes;
  };
  const Case cases[] = {
      {"C m c b", "C m c a", {{0, 1, 2}, {false, false, false}}},  // abc
      {"C c m a", "C c m b", {{1, 0, 2}, {false, false, true}}},   // ba-c
      {"A c m a", "A b m a", {{2, 0, 1}, {false, false, false}}},  // cab
      {"A b a m", "A c a m", {{2, 1, 0}, {true, false, false}}},   // -cba
      {"B b a m", "B b c m", {{1, 2, 0}, {false, false, false}}},  // bca
      {"B m c b", "B m a b", {{0, 2, 1}, {false, true, false}}},   // a-cb
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    const Written w = La2CuO4_In(c.axes);
    const std::string item = c.axes.minus[0] ? "_space_group_name_H-M_alt" : "_symmetry_space_group_name_H-M";
    const std::array<std::pair<std::string, std::string>, 2> forms = {{
        {Tnv_Text(w, c.table), Tnv_Text(w, c.other)},
        {Cif_Text(w, item + " '" + c.table + "'"), Cif_Text(w, item + " '" + Compact(c.other) + "'")},
    }};
    for (const auto& [table, other] : forms) {
      const std::string ext = table.starts_with("data_") ? ".cif" : ".tnv";
      Write("table" + ext, table);
      Write("other" + ext, other);
      ASSERT_EQ(Run({"table" + ext, "-f_stop"}).status, 0);
      const Result r = Run({"other" + ext, "-f_stop"});
      EXPECT_EQ(r.status, 0) << r.out;
      const std::string report = File("other.vlm");
      EXPECT_EQ(report, File("table.vlm"));
      EXPECT_EQ(File("other_vlm.tnv"), File("table_vlm.tnv"));
      EXPECT_NE(report.find("    Space Group Number:  64\n    Space Group Symbol: " + std::string(c.table) + " "),
                std::string::npos)
          << report;
      EXPECT_NE(report.find(Charges), std::string::npos) << report;
      EXPECT_NE(File("other_vlm.tnv").find("\nSpgr  " + std::string(c.table) + " "), std::string::npos);
    }
  }
}

// Symbols the table holds in another spelling, by each item a symbol comes
// in by: the report and the output file name the table's row and write its
// present symbol, and the file written reads back to the same group and
// charges. "A b a m" is "A c a m" (group 64): a TiO2-type test cell of our
// own (Ti 0.5 0.75 0.75, O 0.3289 0.7897 0.8802) has 8 Ti in the cell, as
// gemmi counts (Occ 0.5), and Ti +4; iodine (I2 after F. van Bolhuis et al.
// (1967), Acta Cryst. 23, 90, taken from C m c a to these axes), on the
// mirror, the occupancy 0.5 of "A c a m". Cubic symbols without the bar of
// -3, as 22 of 630 files of a survey write them: spinel MgAl2O4 (origin
// choice 2, and 1 with ":1"; cell and oxygen parameter after L. W. Finger,
// R. M. Hazen and A. M. Hofmeister (1986), Phys. Chem. Minerals 13, 215),
// NaCl (a = 5.64) and SrTiO3 (a = 3.9051, after Yu. A. Abramov et al.
// (1995), Acta Cryst. B51, 942).
TEST_F(SpaceGroupSymbols, OtherSpellingsAreWrittenAsTheTableWritesThem) {
  const Written tio2 = {"7.0 5.8 11.6 90 90 90", {"Ti1 Ti 0.5 0.75 0.75", "O1 O 0.3289 0.7897 0.8802"}};
  const Written iodine = {"9.784 4.686 7.136 90 90 90", {"I1 I 0.88259 0.15434 0.0"}};
  const Written spinel = {"8.0832 8.0832 8.0832 90 90 90",
                          {"Mg1 Mg 0.125 0.125 0.125", "Al1 Al 0.5 0.5 0.5", "O1 O 0.2624 0.2624 0.2624"}};
  const Written spinel_1 = {"8.0832 8.0832 8.0832 90 90 90",
                            {"Mg1 Mg 0 0 0", "Al1 Al 0.625 0.625 0.625", "O1 O 0.3874 0.3874 0.3874"}};
  const Written nacl = {"5.64 5.64 5.64 90 90 90", {"Na1 Na 0 0 0", "Cl1 Cl 0.5 0.5 0.5"}};
  const Written srtio3 = {"3.9051 3.9051 3.9051 90 90 90",
                          {"Sr1 Sr 0 0 0", "Ti1 Ti 0.5 0.5 0.5", "O1 O 0.5 0.5 0"}};
  const std::string tio2_charges = "    Ti1 :  4.00\n    O1  : -2.00\n";
  const std::string ti_atom = "0.50000       0.75000       0.75000       0.00000       0.50000          0.00    4.00";
  const std::string i_atom = "0.88259       0.15434       0.00000       0.00000       0.50000          0.00    0.00";
  const std::string spinel_charges = "    Mg1 :  2.00\n    Al1 :  3.00\n    O1  : -2.00\n";
  struct Case {
    std::string file, text, table;
    std::string charges, atom;  // blank: not looked at
  };
  const Case cases[] = {
      {"tio2.tnv", Tnv_Text(tio2, "A b a m"), "A c a m", tio2_charges, ti_atom},
      {"tio2.cif", Cif_Text(tio2, "_symmetry_space_group_name_H-M 'Abam'"), "A c a m", tio2_charges, ti_atom},
      {"iodine.tnv", Tnv_Text(iodine, "A b a m"), "A c a m", "", i_atom},
      {"iodine.cif", Cif_Text(iodine, "_space_group_name_H-M_alt 'A b a m'"), "A c a m", "", i_atom},
      {"spinel_hm.cif", Cif_Text(spinel, "_symmetry_space_group_name_H-M 'F d 3 m'"), "F d -3 m", spinel_charges, ""},
      {"spinel_alt.cif", Cif_Text(spinel, "_space_group_name_H-M_alt 'Fd3m'"), "F d -3 m", spinel_charges, ""},
      {"spinel.tnv", Tnv_Text(spinel, "F d 3 m"), "F d -3 m", spinel_charges, ""},
      {"spinel_1.cif", Cif_Text(spinel_1, "_symmetry_space_group_name_H-M 'F d 3 m:1'"), "F d -3 m:1",
       spinel_charges, ""},
      {"spinel_1.tnv", Tnv_Text(spinel_1, "F d 3 m:1"), "F d -3 m:1", spinel_charges, ""},
      {"nacl.cif", Cif_Text(nacl, "_space_group_name_H-M_alt 'F m 3 m'"), "F m -3 m",
       "    Na1 :  1.00\n    Cl1 : -1.00\n", ""},
      {"srtio3.tnv", Tnv_Text(srtio3, "P m 3 m"), "P m -3 m", "    Sr1 :  2.00\n    Ti1 :  4.00\n    O1  : -2.00\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    const std::string code = c.file.substr(0, c.file.find('.'));
    // The file given, then the file written.
    for (const auto& [given, read] : {std::pair{c.file, code}, std::pair{code + "_vlm.tnv", code + "_vlm"}}) {
      const Result r = Run({given, "-f_stop"});
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
      const std::string report = File(read + ".vlm");
      EXPECT_NE(report.find("    Space Group Symbol: " + c.table + " "), std::string::npos) << report;
      EXPECT_NE(report.find(" => Formal Charges: \n\n" + c.charges), std::string::npos) << report;
      const std::string output = File(read + "_vlm.tnv");
      EXPECT_NE(output.find("\nSpgr  " + c.table + " "), std::string::npos) << output;
      EXPECT_NE(output.find(c.atom), std::string::npos) << output;
    }
  }
}
