// The program on structures whose group must fit their cell: a symbol or
// number of a rhombohedral group that names no axes takes those of the
// cell, and a cell without the metric of its group (by any route to the
// group) is refused, so that no group is read that does not map the cell
// onto itself.
#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"

namespace {

// LiCoO2 (R -3 m) after H. J. Orman and P. J. Wiseman (1984), Acta Cryst.
// C40, 12: a = 2.8156, c = 14.0542 on hexagonal axes, O at z = 0.2396;
// on rhombohedral axes a = 4.95876, alpha = 32.98644, and the positions
// x = y = z = the hexagonal z.
const std::string Rhombohedral_Cell = "4.95876 4.95876 4.95876 32.98644 32.98644 32.98644";
const std::string Hexagonal_Cell = "2.8156 2.8156 14.0542 90 90 120";
const std::string Rhombohedral_Atoms = "Co1 Co 0 0 0\nLi1 Li 0.5 0.5 0.5\nO1 O 0.2396 0.2396 0.2396\n";
const std::string Hexagonal_Atoms = "Co1 Co 0 0 0\nLi1 Li 0 0 0.5\nO1 O 0 0 0.2396\n";

std::string Cif(const std::string& cell, const std::string& symmetry, const std::string& atoms) {
  const char* names[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::string text = "data_test\n";
  std::size_t at = 0;
  for (const char* name : names) {
    const std::size_t end = cell.find(' ', at);
    text += std::string(name) + " " + cell.substr(at, end - at) + "\n";
    at = end == std::string::npos ? end : end + 1;
  }
  text += symmetry + "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                     "_atom_site_fract_y\n_atom_site_fract_z\n" + atoms;
  return text;
}

std::string Tnv(const std::string& cell, const std::string& symmetry, const std::string& atoms) {
  std::string text = "Title test\nCell " + cell + "\n" + symmetry + "\n";
  for (std::size_t at = 0; at < atoms.size();) {
    const std::size_t end = atoms.find('\n', at);
    text += "Atom " + atoms.substr(at, end - at) + "\n";
    at = end + 1;
  }
  return text;
}

// The Atom lines of an output structure file from the label on, cut after
// the charge: "Co1  Co    0.00000 ... 0.08333          0.00    3.00".
std::string Atom_Lines(const std::string& tnv) {
  std::string out;
  for (const std::string& line : Lines(tnv)) {
    if (!line.starts_with("Atom ")) continue;
    const std::string fields = line.substr(0, 105);
    out += fields.substr(fields.find_first_not_of(' ', 4)) + "\n";
  }
  return out;
}

class GroupOnCell : public Program {};

}  // namespace

// The cell decides the axes of a bare R symbol, of a group number alone and
// of the TNV keyword alike: rhombohedral LiCoO2 is R -3 m:R with 1 Co,
// 1 Li and 2 O in the cell (Occ = sites / 12) and Co +3; on hexagonal axes
// it stays R -3 m (Occ = sites / 36). A rhombohedral cell near a cube, or a
// cube, takes rhombohedral axes like any other: BaTiO3 (R 3 m on
// rhombohedral axes, a = 4.0036, alpha = 89.839, after G. H. Kwei et al.
// (1993), J. Phys. Chem. 97, 2368) gives what "R 3 m:R" gives, 1 Ba, 1 Ti
// and 3 O in the cell (Occ = sites / 6), Ba +2, Ti +4, O -2, and so does the
// cube of its edge.
TEST_F(GroupOnCell, BareRhombohedralSymbolsTakeTheAxesOfTheCell) {
  const std::string rhombohedral =
      "Co1  Co    0.00000       0.00000       0.00000       0.00000       0.08333          0.00    3.00\n"
      "Li1  Li    0.50000       0.50000       0.50000       0.00000       0.08333          0.00    1.00\n"
      "O1  O     0.23960       0.23960       0.23960       0.00000       0.16667          0.00   -2.00\n";
  const std::string hexagonal =
      "Co1  Co    0.00000       0.00000       0.00000       0.00000       0.08333          0.00    3.00\n"
      "Li1  Li    0.00000       0.00000       0.50000       0.00000       0.08333          0.00    1.00\n"
      "O1  O     0.00000       0.00000       0.23960       0.00000       0.16667          0.00   -2.00\n";
  const std::string batio3 =
      "Ba1  Ba    0.00000       0.00000       0.00000       0.00000       0.16667          0.00    2.00\n"
      "Ti1  Ti    0.48700       0.48700       0.48700       0.00000       0.16667          0.00    4.00\n"
      "O1  O     0.51000       0.51000       0.01930       0.00000       0.50000          0.00   -2.00\n";
  const std::string near_cube = "4.0036 4.0036 4.0036 89.839 89.839 89.839", cube = "4.0036 4.0036 4.0036 90 90 90";
  const std::string batio3_atoms = "Ba1 Ba 0 0 0\nTi1 Ti 0.487 0.487 0.487\nO1 O 0.51 0.51 0.0193\n";
  struct Case {
    const char* file;
    std::string text;
    const char* group;   // "Space Group Number: 166"
    const char* symbol;  // as the report and the output file name it
    const std::string& atoms;
  };
  const Case cases[] = {
      {"symbol.cif", Cif(Rhombohedral_Cell, "_space_group_name_H-M_alt 'R -3 m'", Rhombohedral_Atoms), "166",
       "R -3 m:R", rhombohedral},
      {"compact.cif", Cif(Rhombohedral_Cell, "_symmetry_space_group_name_H-M 'R-3m'", Rhombohedral_Atoms), "166",
       "R -3 m:R", rhombohedral},
      {"number.cif", Cif(Rhombohedral_Cell, "_space_group_IT_number 166", Rhombohedral_Atoms), "166", "R -3 m:R",
       rhombohedral},
      {"symbol.tnv", Tnv(Rhombohedral_Cell, "Spgr R -3 m", Rhombohedral_Atoms), "166", "R -3 m:R", rhombohedral},
      {"number.tnv", Tnv(Rhombohedral_Cell, "Spgr 166", Rhombohedral_Atoms), "166", "R -3 m:R", rhombohedral},
      {"hexagonal.cif", Cif(Hexagonal_Cell, "_space_group_IT_number 166", Hexagonal_Atoms), "166", "R -3 m",
       hexagonal},
      {"hexagonal.tnv", Tnv(Hexagonal_Cell, "Spgr R -3 m", Hexagonal_Atoms), "166", "R -3 m", hexagonal},
      {"batio3_marked.tnv", Tnv(near_cube, "Spgr R 3 m:R", batio3_atoms), "160", "R 3 m:R", batio3},
      {"batio3_symbol.tnv", Tnv(near_cube, "Spgr R 3 m", batio3_atoms), "160", "R 3 m:R", batio3},
      {"batio3_number.tnv", Tnv(near_cube, "Spgr 160", batio3_atoms), "160", "R 3 m:R", batio3},
      {"batio3_symbol.cif", Cif(near_cube, "_symmetry_space_group_name_H-M 'R 3 m'", batio3_atoms), "160", "R 3 m:R",
       batio3},
      {"batio3_compact.cif", Cif(near_cube, "_space_group_name_H-M_alt 'R3m'", batio3_atoms), "160", "R 3 m:R",
       batio3},
      {"batio3_number.cif", Cif(near_cube, "_space_group_IT_number 160", batio3_atoms), "160", "R 3 m:R", batio3},
      {"cube_symbol.tnv", Tnv(cube, "Spgr R 3 m", batio3_atoms), "160", "R 3 m:R", batio3},
      {"cube_number.cif", Cif(cube, "_space_group_IT_number 160", batio3_atoms), "160", "R 3 m:R", batio3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    const std::string code = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const Result r = Run({c.file, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    EXPECT_NE(File(code + ".vlm").find("    Space Group Number: " + std::string(c.group) +
                                       "\n    Space Group Symbol: " + std::string(c.symbol) + " "),
              std::string::npos);
    const std::string tnv = File(code + "_vlm.tnv");
    EXPECT_NE(tnv.find("\nSpgr  " + std::string(c.symbol) + " "), std::string::npos) << tnv;
    EXPECT_EQ(Atom_Lines(tnv), c.atoms);
    // The file written reads back to the same structure.
    const Result again = Run({code + "_vlm", "-f_stop"});
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(Atom_Lines(File(code + "_vlm_vlm.tnv")), c.atoms);
  }
}

// A cell off the metric of its group by more than 1 % in a length or
// 1 degree in an angle is refused, whatever gives the group: a symbol, a
// number, a suffix that names other axes, a Hall symbol or operators. A
// CIF is refused before it is treated, with its message alone; a TNV file
// after its "Treating" line, with the error line.
TEST_F(GroupOnCell, ACellWithoutTheMetricOfItsGroupIsRefused) {
  const std::string nacl = "Na1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n";
  struct Case {
    const char* file;
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {"cubic_on_tetragonal.tnv", Tnv("4.0 4.0 4.1 90 90 90", "Spgr P m -3 m", nacl),
       " => Error! The cell 4.0000 4.0000 4.1000 90.000 90.000 90.000 does not have the metric of P m -3 m"},
      {"hexagonal_on_gamma_90.cif",
       Cif("3.25 3.25 5.21 90 90 90", "_symmetry_space_group_name_H-M 'P 63 m c'",
           "Zn1 Zn 0.3333 0.6667 0\nO1 O 0.3333 0.6667 0.382\n"),
       " => Error! The cell 3.2500 3.2500 5.2100 90.000 90.000 90.000 does not have the metric of P 63 m c"},
      {"monoclinic_on_alpha_95.cif",
       Cif("5.15 5.21 5.32 95 99.2 90", "_space_group_name_Hall '-P 2ybc'",
           "Zr1 Zr 0.2754 0.0395 0.2083\nO1 O 0.07 0.3317 0.3447\nO2 O 0.4496 0.7569 0.4792\n"),
       " => Error! The cell 5.1500 5.2100 5.3200 95.000 99.200 90.000 does not have the metric of P 1 21/c 1"},
      {"number_on_tetragonal.cif", Cif("5.64 5.64 5.80 90 90 90", "_space_group_IT_number 225", nacl),
       " => Error! The cell 5.6400 5.6400 5.8000 90.000 90.000 90.000 does not have the metric of F m -3 m"},
      {"operators_on_orthorhombic.tnv",
       Tnv("4.0 4.2 3.0 90 90 90", "Symm x,y,z\nSymm -y,x,z\nSymm -x,-y,z\nSymm y,-x,z", nacl),
       " => Error! The cell 4.0000 4.2000 3.0000 90.000 90.000 90.000 does not have the metric of its symmetry "
       "operators"},
      // Hexagonal axes named by the file stay hexagonal.
      {"hexagonal_axes_on_rhombohedral.cif",
       Cif(Rhombohedral_Cell, "_space_group_name_H-M_alt 'R -3 m H'", Rhombohedral_Atoms),
       " => Error! The cell 4.9588 4.9588 4.9588 32.986 32.986 32.986 does not have the metric of R -3 m"},
      // A bare R symbol on a cell that is neither rhombohedral nor
      // hexagonal: equal edges, but one angle 2 degrees off the others.
      {"bare_r_on_near_cube.tnv", Tnv("4.0 4.0 4.0 90 90 92", "Spgr R -3 m", nacl),
       " => Error! The cell 4.0000 4.0000 4.0000 90.000 90.000 92.000 has neither the rhombohedral nor the "
       "hexagonal metric of R -3 m"},
      {"bare_r_on_orthorhombic.cif", Cif("5.0 5.1 14.0 90 90 90", "_space_group_IT_number 160", nacl),
       " => Error! The cell 5.0000 5.1000 14.0000 90.000 90.000 90.000 has neither the rhombohedral nor the "
       "hexagonal metric of R 3 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    const std::string name = c.file;
    const std::string code = name.substr(0, name.find('.'));
    const Result r = Run({c.file, "-f_stop"});
    EXPECT_EQ(r.status, 1) << r.out;
    // CIF and TNV files alike: the report ends with the error, as the screen.
    EXPECT_TRUE(r.out.ends_with("  " + name + "\n" + c.line + "\n\n => PROGRAM VALMIRA finished in error!\n"))
        << r.out;
    EXPECT_EQ(File(code + ".vlm"), c.line + "\n\n => PROGRAM VALMIRA finished in error!\n");
    EXPECT_FALSE(Exists(code + "_vlm.tnv"));
  }
}

// Within 1 % and 1 degree of the group's metric a cell is read as before:
// NaCl in F m -3 m with c 0.9 % longer than a and b and gamma 90.5.
TEST_F(GroupOnCell, ACellNearTheMetricOfItsGroupIsRead) {
  Write("nacl.tnv", Tnv("5.64 5.64 5.69 90 90 90.5", "Spgr F m -3 m", "Na1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n"));
  const Result r = Run({"nacl", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(File("nacl.vlm").find("    Na1 :  1.00\n    Cl1 : -1.00\n"), std::string::npos);
}
