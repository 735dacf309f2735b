// Values no crystal holds, in each field of a TNV and a CIF file: refused
// with a message that names the atom, the field and the value, or treated;
// either way no NaN or infinity reaches the screen, the report or the
// structure file.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

// True when the text holds nan, inf or infinity as a word of its own, in upper or lower case. The
// neighbour on each side must be a non-letter or an end of the text, so "-inf", "NaN," and "inf0"
// count while "information" and "finance" do not.
bool Shows_Nan_Or_Infinity(const std::string& text) {
  // Static, so the pattern is compiled once and shared by the calls of all cases.
  static const std::regex word("(^|[^A-Za-z])(nan|inf|infinity)([^A-Za-z]|$)", std::regex::icase);
  return std::regex_search(text, word);
}

// A CIF file of a P 1 cell of 4.1 A (its a edge `a`) with an atom-site loop
// of label, symbol, x, y, z, occupancy and U_iso, and the rows given.
std::string Loop_Cif(const std::string& rows, const std::string& a = "4.1") {
  // The edge goes in as text, so "1e19" reaches the file exactly as the case spells it. Each row
  // needs seven values in the order of the loop's names, and the last row must end with a newline,
  // because a case may append a further "loop_" directly after it.
  return "data_x\n_cell_length_a " + a +
         "\n_cell_length_b 4.1\n_cell_length_c 4.1\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
         "_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
         "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n" +
         rows;
}

// Only the head of the loop: the case adds the row, a label from the atom loop and six values in
// this order. In "Na1 1e38 0.01 0.01 0 0 0" the huge value is therefore U_11.
const std::string Aniso_Loop =
    "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
    "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";

class AbsurdValues : public Program {};

}  // namespace

TEST_F(AbsurdValues, AreRefusedByNameAndNeverReachAnOutput) {
  struct Case {
    const char* what;
    // The extension picks the format under test. The base name must stay "x", since the run and
    // the output names checked below rely on it.
    const char* file;
    std::string text;
    // Compared as part of the whole output after the banner, so spacing and the way numbers are
    // printed must match exactly.
    std::string refusal;  // the error line; empty for a structure treated
  };
  // An ordinary second atom, which leaves the first atom or the cell as the one absurd thing in a
  // file. The values after the symbol are x, y, z, Biso and Occ.
  const std::string cl = "Atom Cl1 Cl 0.5 0.5 0.5 0.5 1\n";
  const std::string cl_row = "Cl1 Cl 0.5 0.5 0.5 1 0.01\n";
  // Ends right after the Na1 line so that a case can add its U_ij or B_ij line there, ahead of the
  // second atom.
  const std::string aniso_head = "Title x\nCell 4.1 4.1 4.1 90 90 90\nSpgr P 1\nAtom Na1 Na 0 0 0 0.5 1\n";
  // Worked bounds: site 4a of F m -3 m has 4 of 192 general positions, so a full site is Occ 4/192
  // = 0.0208333 and the limit 1000 becomes 20.833334. Occ 25 is 1200 full sites and refused; Occ 1
  // is 48 and treated. For U_iso, B = 8π²U, about 79 U: 1e37 gives 7.9e38, above the
  // single-precision maximum of 3.4e38, while 1e30 gives 7.9e31 and fits.
  const std::vector<Case> cases = {
      {"TNV Occ 1e38 of a mixed-valence ion", "x.tnv",
       Tnv_Head + "Atom Co1 Co 0 0 0 0.5 1e38\nAtom O1 O 0.5 0.5 0.5 0.5 1\n",
       " => Error! Co1: Occ 1.0E+38 is beyond any crystal (from 1.0E-12 to 1000.0)"},
      {"TNV Occ 1e30", "x.tnv", Tnv_Head + "Atom Na1 Na 0 0 0 0.5 1e30\n" + cl,
       " => Error! Na1: Occ 1.0E+30 is beyond any crystal (from 1.0E-12 to 1000.0)"},
      {"TNV Occ 1e-20", "x.tnv", Tnv_Head + "Atom Co1 Co 0 0 0 0.5 1e-20\nAtom O1 O 0.5 0.5 0.5 0.5 1\n",
       " => Error! Co1: Occ 1.0E-20 is beyond any crystal (from 1.0E-12 to 1000.0)"},
      {"TNV Occ of 25 full sites at 4a of F m -3 m, the bound in the file's terms", "x.tnv",
       "Title x\nCell 5.64 5.64 5.64 90 90 90\nSpgr F m -3 m\nAtom Na1 Na 0 0 0 0.5 25\nAtom Cl1 Cl 0.5 0.5 0.5\n",
       " => Error! Na1: Occ 25.0 is beyond any crystal (from 2.0833333E-14 to 20.833334)"},
      {"TNV x 1e38", "x.tnv", Tnv_Head + "Atom Na1 Na 1e38 0 0 0.5 1\n" + cl,
       " => Error! Na1: x 1.0E+38 is beyond any crystal (from -4096.0 to 4096.0)"},
      {"TNV y -5000", "x.tnv", Tnv_Head + "Atom Na1 Na 0 -5000 0 0.5 1\n" + cl,
       " => Error! Na1: y -5000.0 is beyond any crystal (from -4096.0 to 4096.0)"},
      {"TNV z 1e38", "x.tnv", Tnv_Head + "Atom Na1 Na 0 0 1e38 0.5 1\n" + cl,
       " => Error! Na1: z 1.0E+38 is beyond any crystal (from -4096.0 to 4096.0)"},
      {"TNV Moment 1e38", "x.tnv", Tnv_Head + "Atom Na1 Na 0 0 0 0.5 1 1e38\n" + cl,
       " => Error! Na1: Moment 1.0E+38 is beyond any crystal (from -1000.0 to 1000.0)"},
      {"TNV U_ij 1e38", "x.tnv", aniso_head + "U_ij 1e38 0.01 0.01 0 0 0\n" + cl,
       " => Error! Na1: its anisotropic displacements are beyond any crystal (they overflow single precision)"},
      {"TNV cell a 1e19", "x.tnv",
       "Title x\nCell 1e19 4.1 4.1 90 90 90\nSpgr P 1\nAtom Na1 Na 0 0 0 0.5 1\n" + cl,
       " => Bad cell parameters: Cell a = 1.0E+19 A is beyond any crystal (from 1.0E-09 to 1.0E+09 A)"},
      {"TNV cell c 1e-20", "x.tnv",
       "Title x\nCell 4.1 4.1 1e-20 90 90 90\nSpgr P 1\nAtom Na1 Na 0 0 0 0.5 1\n" + cl,
       " => Bad cell parameters: Cell c = 1.0E-20 A is beyond any crystal (from 1.0E-09 to 1.0E+09 A)"},
      {"TNV cell alpha 1e38", "x.tnv",
       "Title x\nCell 4.1 4.1 4.1 1e38 90 90\nSpgr P 1\nAtom Na1 Na 0 0 0 0.5 1\n" + cl,
       " => Bad cell parameters: Cell alpha = 1.0E+38 degrees makes no cell"},
      // Fields whose huge values the program carries through or drops.
      {"TNV Biso 1e38", "x.tnv", Tnv_Head + "Atom Na1 Na 0 0 0 1e38 1\n" + cl, ""},
      {"TNV B_ij 3e38, a beta of 4.5e36", "x.tnv", aniso_head + "B_ij 3e38 1 1 0 0 0\n" + cl, ""},
      {"TNV Charge 1e38", "x.tnv", Tnv_Head + "Atom Na1 Na 0 0 0 0.5 1 0 1e38\n" + cl, ""},
      {"TNV deviation of x 1e38", "x.tnv", Tnv_Head + "Atom Na1 Na 0(1e38) 0 0 0.5 1\n" + cl, ""},
      {"TNV Occ of 48 full sites: a CIF's occupancies in a TNV file", "x.tnv",
       "Title x\nCell 5.64 5.64 5.64 90 90 90\nSpgr F m -3 m\nAtom Na1 Na 0 0 0 0.5 1\nAtom Cl1 Cl 0.5 0.5 0.5 0.5 1\n",
       ""},
      {"CIF _cell_length_a 1e19", "x.cif", Loop_Cif("Na1 Na 0 0 0 1 0.01\n" + cl_row, "1e19"),
       " => Bad cell parameters: _cell_length_a = 1.0E+19 A is beyond any crystal (from 1.0E-09 to 1.0E+09 A)"},
      {"CIF _atom_site_fract_x 1e38", "x.cif", Loop_Cif("Na1 Na 1e38 0 0 1 0.01\n" + cl_row),
       " => Error! Na1: _atom_site_fract_x 1.0E+38 is beyond any crystal (from -4096.0 to 4096.0)"},
      {"CIF _atom_site_fract_z -1e38", "x.cif", Loop_Cif("Na1 Na 0 0 -1e38 1 0.01\n" + cl_row),
       " => Error! Na1: _atom_site_fract_z -1.0E+38 is beyond any crystal (from -4096.0 to 4096.0)"},
      // Occupancies are read relative to the largest: the atom of a full
      // site beside one of 1e38 holds 1e-38 of it.
      {"CIF _atom_site_occupancy 1e38", "x.cif", Loop_Cif("Co1 Co 0 0 0 1 0.01\nO1 O 0.5 0.5 0.5 1e38 0.01\n"),
       " => Error! Co1: _atom_site_occupancy 1.0000001E-38 is beyond any crystal (from 1.0E-12 to 1000.0)"},
      {"CIF _atom_site_U_iso_or_equiv 1e37", "x.cif", Loop_Cif("Na1 Na 0 0 0 1 1e37\n" + cl_row),
       " => Error! Na1: _atom_site_U_iso_or_equiv 1.0E+37 is beyond any crystal (its B overflows single "
       "precision)"},
      {"CIF _atom_site_aniso_U_11 1e38", "x.cif",
       Loop_Cif("Na1 Na 0 0 0 1 0.01\n" + cl_row) + Aniso_Loop + "Na1 1e38 0.01 0.01 0 0 0\n",
       " => Error! Na1: its anisotropic displacements are beyond any crystal (they overflow single precision)"},
      {"CIF _atom_site_U_iso_or_equiv 1e30", "x.cif", Loop_Cif("Na1 Na 0 0 0 1 1e30\n" + cl_row), ""},
  };
  for (const Case& c : cases) {
    // Cases share one directory and the base name "x". Without this, the x_vlm.tnv of a treated
    // case could fail the absence check of a later refusal, and an old x.tnv would lie beside a
    // new x.cif.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(c.file, c.text);
    const Result r = Run({"x", "-f_stop"});
    if (c.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
    } else {
      EXPECT_EQ(r.status, 1) << c.what;
      EXPECT_EQ(After_Banner(r.out), Failed_Run(c.file, c.refusal)) << c.what;
      EXPECT_FALSE(Exists("x_vlm.tnv")) << c.what;
    }
    // Checked for refused and treated cases alike, since a refusal also prints the offending
    // value.
    EXPECT_FALSE(Shows_Nan_Or_Infinity(r.out)) << c.what << "\n" << r.out;
    for (const char* output : {"x.vlm", "x_vlm.tnv"})
      EXPECT_FALSE(Shows_Nan_Or_Infinity(File(output))) << c.what << ": " << output << "\n" << File(output);
  }
}
