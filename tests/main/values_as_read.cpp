// Values of a structure file taken as read through the whole program:
// occupancies (only a missing one is a full site), cell angles (none is
// taken for 90 degrees) and type symbols (a given one names an element).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

// LiCoO2, R -3 m, a = 2.8156, c = 14.0542 A, O at z = 0.2604 (J. Akimoto,
// Y. Gotoh and Y. Oosawa (1998), J. Solid State Chem. 141, 298), with the
// lithium site's occupancy of the case.
std::string Lithium_Cobalt_Oxide(const std::string& li_occupancy) {
  return "data_licoo2\n_cell_length_a 2.8156\n_cell_length_b 2.8156\n_cell_length_c 14.0542\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
         "_symmetry_space_group_name_H-M 'R -3 m'\n"
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_occupancy\n"
         "Li1 Li 0 0 0.5 " + li_occupancy + "\nCo1 Co 0 0 0 1\nO1 O 0 0 0.2604 1\n";
}

class ValuesAsRead : public Program {};

}  // namespace

TEST_F(ValuesAsRead, OnlyAMissingOccupancyIsAFullSite) {
  // CoO2 written as LiCoO2 with an empty lithium site: Co +4; a quarter of
  // the lithium gives Co +3.75; "?" (unknown) is a full site, Co +3.
  const std::string left_out = " => Warning! Li1 has occupancy 0: left out\n";
  struct Case {
    std::string occupancy, charges;
    bool warned;
  };
  const Case cases[] = {
      {"0", "    Co1 :  4.00\n    O1  : -2.00\n", true},
      {"0.0(0)", "    Co1 :  4.00\n    O1  : -2.00\n", true},
      {"0.25", "    Co1 :  3.75\n    Li1 :  1.00\n    O1  : -2.00\n", false},
      {"?", "    Li1 :  1.00\n    Co1 :  3.00\n    O1  : -2.00\n", false},
  };
  for (const Case& c : cases) {
    Write("x.cif", Lithium_Cobalt_Oxide(c.occupancy));
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 0) << c.occupancy << "\n" << r.out;
    EXPECT_EQ(r.out.find(left_out) != std::string::npos, c.warned) << c.occupancy << "\n" << r.out;
    const std::string report = File("x.vlm");
    EXPECT_EQ(report.starts_with(left_out), c.warned) << c.occupancy;
    EXPECT_NE(report.find(" => Formal Charges: \n\n" + c.charges), std::string::npos) << c.occupancy << "\n" << report;
    EXPECT_EQ(File("x_vlm.tnv").find("Li1") != std::string::npos, !c.warned) << c.occupancy;
  }

  // The same in a TNV file, whose atom line gives 0 after Biso; a negative
  // occupancy is an error naming the atom, in either file.
  fs::remove(dir_ / "x.cif");
  Write("x.tnv", Tnv_Head + "Atom Na1 Na 0 0 0\nAtom Cl1 Cl 0.5 0.5 0.5\nAtom Li1 Li 0.5 0 0 0.5 0\n");
  Result r = Run({"x", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(left_out), std::string::npos) << r.out;
  EXPECT_NE(File("x.vlm").find("    Na1 :  1.00\n    Cl1 : -1.00\n"), std::string::npos);
  Write("x.tnv", Tnv_Head + "Atom Na1 Na 0 0 0 0.5 -1\nAtom Cl1 Cl 0.5 0.5 0.5\n");
  r = Run({"x", "-f_stop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out), "\n  => Treating the file: #     1  x.tnv\n"
                                 " => Error! Na1 has occupancy -1.0: occupancies are 0 or more\n" +
                                     Error_End);
  fs::remove(dir_ / "x.tnv");
  Write("x.cif", Lithium_Cobalt_Oxide("-0.5"));
  r = Run({"x", "-f_stop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out), "\n  => Treating the file: #     1  x.cif\n"
                                 " => Error! Li1 has occupancy -0.5: occupancies are 0 or more\n" +
                                     Error_End);
}

TEST_F(ValuesAsRead, NoCellAngleIsTakenForARightAngle) {
  struct Case {
    const char* file;
    std::string text, out;
  };
  const std::string cif = Lithium_Cobalt_Oxide("1");
  const auto with_gamma = [&](const std::string& gamma) {
    std::string text = cif;
    return text.replace(text.find("_cell_angle_gamma 120"), 21, "_cell_angle_gamma " + gamma);
  };
  const std::vector<Case> cases = {
      {"x.cif", with_gamma("0"),
       Failed_Run("x.cif", " => Bad cell parameters: _cell_angle_gamma = 0.0 degrees makes no cell")},
      {"x.cif", with_gamma("e5"),
       Failed_Run("x.cif", " => Bad cell parameters: _cell_angle_gamma = 0.0 degrees makes no cell")},
      {"x.cif", with_gamma("-90"),
       Failed_Run("x.cif", " => Bad cell parameters: _cell_angle_gamma = -90.0 degrees makes no cell")},
      {"x.cif", with_gamma("0.000001"),
       Failed_Run("x.cif", " => Bad cell parameters: _cell_angle_gamma = 1.0E-06 degrees makes no cell")},
      {"x.tnv", "Title x\nCell 4.1 4.1 4.1 90 0 90\nSpgr P 1\nAtom Na1 Na 0 0 0\nAtom Cl1 Cl 0.5 0.5 0.5\n",
       "\n  => Treating the file: #     1  x.tnv\n => Bad cell parameters: Cell beta = 0.0 degrees makes no cell\n" +
           Error_End},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(c.file, c.text);
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(After_Banner(r.out), c.out) << c.text;
    EXPECT_FALSE(Exists("x_vlm.tnv")) << c.text;
  }
}

TEST_F(ValuesAsRead, AGivenTypeSymbolNamesAnElement) {
  // Uue is no uranium, Naxx no sodium; a label read without a type symbol
  // keeps the rule of its first letters.
  std::string cif = Lithium_Cobalt_Oxide("1");
  cif.replace(cif.find("Li1 Li"), 6, "Li1 Uue");
  Write("x.cif", cif);
  Result r = Run({"x", "-f_stop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out), Failed_Run("x.cif", " => Error! Unknown chemical symbol for atom: Li1"));
  fs::remove(dir_ / "x.cif");
  Write("x.tnv", Tnv_Head + "Atom Na1 Na" + std::string(300, 'x') + " 0 0 0\nAtom Cl1 Cl 0.5 0.5 0.5\n");
  r = Run({"x", "-f_stop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out),
            "\n  => Treating the file: #     1  x.tnv\n => Error! Unknown chemical symbol for atom: Na1\n" + Error_End);
  fs::remove(dir_ / "x.tnv");
  cif = Lithium_Cobalt_Oxide("1");
  cif.replace(cif.find("_atom_site_type_symbol\n"), 23, "");
  for (const char* type : {" Li ", " Co ", " O "}) cif.replace(cif.find(type), std::string(type).size(), " ");
  Write("x.cif", cif);
  r = Run({"x", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(File("x.vlm").find("    Li1 :  1.00\n    Co1 :  3.00\n    O1  : -2.00\n"), std::string::npos);
}
