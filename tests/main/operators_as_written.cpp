// The program on symmetry operators as files write them: translations of an
// origin moved by decimals (0.274) or by 1/d for d up to 60, thirds rounded
// to three places, the generators of quartz with its origin moved by c/16,
// an operator listed twice; and on operator lists and generators that build
// no group, which are refused naming the operators at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "program_fixture.h"

namespace {

namespace IO = TNVL_IO_Formats;

// The charges of the crystals of the fixture, by element.
const std::map<std::string, std::string> Written_Charges = {
    {"Ti", "4.00"}, {"O", "-2.00"}, {"Na", "1.00"}, {"Cl", "-1.00"}, {"Si", "4.00"}, {"Al", "3.00"},
    {"Ca", "2.00"}, {"F", "-1.00"}, {"Li", "1.00"}, {"Co", "3.00"}, {"Ba", "2.00"}, {"Fe", "2.67"}, {"Sr", "2.00"}};

std::string Element_Of(const std::string& label) {
  std::string e;
  for (char c : label)
    if (std::isalpha(static_cast<unsigned char>(c))) e += c;
  return e;
}

struct Written_Form {
  std::string code, kind, text, contents, distance;
};

std::vector<Written_Form> Written_Forms() {
  std::vector<Written_Form> forms;
  std::ifstream in(Data / "structures" / "operators_as_written.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    if (f.size() < 5) continue;
    std::string text;
    for (std::size_t i = 0; i < f[2].size(); ++i) {
      if (f[2][i] == '\\' && i + 1 < f[2].size() && f[2][i + 1] == 'n') {
        text += '\n';
        ++i;
      } else {
        text += f[2][i];
      }
    }
    forms.push_back({f[0], f[1], text, f[3], f[4]});
  }
  return forms;
}

// The atoms of the cell per element of a structure file ("O 4;Ti 2"): the
// occupancies it writes times the group's multiplicity.
std::string Cell_Contents(const std::string& path) {
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Read_Structure_File(path, cell, group, atoms, "TNV");
  if (IO::IO_Formats_Error_Flag) return IO::IO_Formats_Error_Message;
  std::map<std::string, double> count;
  for (int i = 0; i < atoms.N_Atoms; ++i) {
    const auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
    count[a.Chem_Symbol] += static_cast<double>(a.Occ) * group.Multiplicity;
  }
  std::string text;
  for (const auto& [element, n] : count)
    text += (text.empty() ? "" : ";") + element + " " + std::to_string(std::lround(n));
  return text;
}

// The shortest distance of the report's first-neighbour table.
double Shortest_First_Neighbour(const std::string& report) {
  const std::size_t head = report.find("First neighbor distance");
  double shortest = 1e9;
  if (head == std::string::npos) return shortest;
  std::istringstream in(report.substr(report.find("----\n", head) + 5));
  for (std::string line; std::getline(in, line) && line.find("---") == std::string::npos;) {
    std::istringstream words(line);
    std::string a, b;
    double d = 0.0;
    if (words >> a >> b >> d) shortest = std::min(shortest, d);
  }
  return shortest;
}

class OperatorsAsWritten : public Program {};

}  // namespace

// Each form of the fixture (rutile at 60 origins, by fractions and
// decimals, under its symbol, as Symm and as Gen lines; rock salt in
// P 1 2/m 1 with its origin moved by decimals; quartz by its symbol and by
// its generators, exact and rounded; textbook structures with their origin
// moved by (0.137, 0.291, 0.043)) gives, without a word, the charges of its
// crystal, its cell contents and its shortest first neighbour as gemmi
// reads the listed operators; its output file reads back to them.
TEST_F(OperatorsAsWritten, EveryFormGivesTheChargesAndTheCellOfItsCrystal) {
  const std::vector<Written_Form> forms = Written_Forms();
  ASSERT_EQ(forms.size(), 100u);
  for (const Written_Form& f : forms) {
    SCOPED_TRACE(f.code);
    Write(f.code + "." + f.kind, f.text);
    const Result r = Run({f.code + "." + f.kind, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find(" => Warning"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    const std::string report = File(f.code + ".vlm");
    const std::size_t charges = report.find(" => Formal Charges: \n\n");
    ASSERT_NE(charges, std::string::npos) << report;
    std::istringstream lines(report.substr(charges + 22));
    int seen = 0;
    for (std::string line; std::getline(lines, line) && line.find(':') != std::string::npos; ++seen) {
      std::istringstream words(line);
      std::string label, colon, value;
      words >> label >> colon >> value;
      EXPECT_EQ(value, Written_Charges.at(Element_Of(label))) << line;
    }
    EXPECT_GT(seen, 0);
    EXPECT_NEAR(Shortest_First_Neighbour(report), std::stod(f.distance), 0.0015) << report;
    const std::string output = (dir_ / (f.code + "_vlm.tnv")).string();
    EXPECT_EQ(Cell_Contents(output), f.contents);
    fs::copy_file(output, dir_ / "again.tnv", fs::copy_options::overwrite_existing);
    const Result again = Run({"again", "-f_stop"});
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(File("again.vlm").substr(File("again.vlm").find(" => Formal Charges: ")),
              report.substr(charges));
  }
}

// The operators of an origin held as written, not moved to twelfths nor to
// a fraction they do not round to, and written back as the run held them:
// rock salt with its origin at 0.137 keeps -x+0.274 (taking 0.274 for 1/4
// put every Na 0.135 A from an image of itself), at 0.255 -x+0.51 (not
// 18/35), at 0.395408 -x+0.790816 (not 34/43); at 0.0105 its -x+0.021 is
// 1/48, which rounds to it. Rutile's Symm lines at three decimals stay at
// three (0.500 is 1/2).
TEST_F(OperatorsAsWritten, DecimalOriginIsWrittenAsRead) {
  const std::map<std::string, std::string> written = {
      {"nacl_p2m_shift_x", "\nSymm -x+0.274,y,-z\nSymm -x+0.274,-y,-z\nSymm x,-y,z\n"},
      {"nacl_p2m_held_051", "\nSymm -x+0.51,y,-z\nSymm -x+0.51,-y,-z\nSymm x,-y,z\n"},
      {"nacl_p2m_held_0790816", "\nSymm -x+0.790816,y,-z\nSymm -x+0.790816,-y,-z\nSymm x,-y,z\n"},
      {"nacl_p2m_held_0021", "\nSymm -x+1/48,y,-z\nSymm -x+1/48,-y,-z\nSymm x,-y,z\n"},
      {"rutile_symm_three", "\nSymm x,y,z\nSymm -y+0.114,x+0.491,z+1/2\nSymm -x+0.622,-y+0.605,z\n"}};
  int seen = 0;
  for (const Written_Form& f : Written_Forms()) {
    const auto it = written.find(f.code);
    if (it == written.end()) continue;
    SCOPED_TRACE(f.code);
    ++seen;
    Write(f.code + "." + f.kind, f.text);
    const Result r = Run({f.code, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string output = File(f.code + "_vlm.tnv");
    EXPECT_NE(output.find(it->second), std::string::npos) << output;
    EXPECT_NEAR(Shortest_First_Neighbour(File(f.code + ".vlm")), std::stod(f.distance), 0.0015);
  }
  EXPECT_EQ(seen, 5);
}

namespace {

// The energy of the first solution in a report ("-27.933").
std::string First_Energy(const std::string& report) {
  const std::size_t head = report.find("Energy (eV/atom)");
  if (head == std::string::npos) return "";
  std::istringstream in(report.substr(report.find("----\n", head) + 5));
  std::string line;
  std::getline(in, line);
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string x; words >> x;) w.push_back(x);
  return w.size() >= 2 ? w[w.size() - 2] : "";
}

}  // namespace

// LiCoO2 with its operators listed at six-decimal origins has the energy of
// the crystal: no operator is moved by 2e-4 (x+0 held as y+0.999910 made
// it differ by up to 0.008 eV/atom, eight times the window in which
// solutions are equivalent).
TEST_F(OperatorsAsWritten, SixDecimalOriginsKeepTheEnergyOfTheCrystal) {
  fs::copy_file(Structures / "licoo2.cif", dir_ / "licoo2.cif");
  ASSERT_EQ(Run({"licoo2", "-f_stop"}).status, 0);
  const std::string energy = First_Energy(File("licoo2.vlm"));
  ASSERT_FALSE(energy.empty());
  int seen = 0;
  for (const Written_Form& f : Written_Forms()) {
    if (!f.code.starts_with("licoo2_origin_six")) continue;
    SCOPED_TRACE(f.code);
    ++seen;
    Write(f.code + ".cif", f.text);
    EXPECT_EQ(Run({f.code, "-f_stop"}).status, 0);
    EXPECT_EQ(First_Energy(File(f.code + ".vlm")), energy);
  }
  EXPECT_EQ(seen, 4);
}

// Operators listed twice modulo whole cells are held once before they are
// counted: the 192 operators of F m -3 m and the identity again as x,y,z+1.
TEST_F(OperatorsAsWritten, AnOperatorListedTwiceIsHeldOnce) {
  std::string text =
      "data_nacl\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_symmetry_equiv_pos_as_xyz\n";
  TNVL_Crystallographic_Symmetry::Space_Group_Type g;
  TNVL_Crystallographic_Symmetry::Set_SpaceGroup("F m -3 m", g);
  ASSERT_EQ(g.Multiplicity, 192);
  for (const std::string& op : g.Sym_Op_Texts) text += "'" + op + "'\n";
  text += "'x,y,z+1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
          "_atom_site_fract_y\n_atom_site_fract_z\nNa1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n";
  Write("nacl.cif", text);
  const Result r = Run({"nacl", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(File("nacl.vlm").find(" => Formal Charges: \n\n    Na1 :  1.00\n    Cl1 : -1.00\n"), std::string::npos);
  EXPECT_EQ(Cell_Contents((dir_ / "nacl_vlm.tnv").string()), "Cl 4;Na 4");
}

// Operator lists and generators that build no group, and translations the
// library cannot hold, are refused with the operators at fault and why.
TEST_F(OperatorsAsWritten, WhatBuildsNoGroupIsRefusedNamingTheOperators) {
  const std::string rutile_cell = "Cell 4.5937 4.5937 2.9587 90 90 90\n";
  const std::string rutile_atoms = "Atom Ti1 Ti 0 0 0\nAtom O1 O 0.30478 0.30478 0\n";
  const std::string salt = "Cell 5 6 7 90 90 90\n";
  const std::string salt_atoms = "Atom Na1 Na 0.1 0.2 0.3\nAtom Cl1 Cl 0.6 0.7 0.3\n";
  const std::string rutile_cif =
      "data_r\n_cell_length_a 4.5937\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 42/m n m'\n";
  const std::string rutile_cif_atoms =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nTi1 Ti 0 0 0\nO1 O 0.30478 0.30478 0\n";
  struct Case {
    std::string file, text, message;
  };
  const std::vector<Case> cases = {
      // The identity and three generators of P 42/m n m as Symm lines.
      {"symm.tnv",
       "TITLE rutile\n" + rutile_cell + "Symm x,y,z\nSymm -y+1/2,x+1/2,z+1/2\nSymm -x,-y,z\nSymm -x,-y,-z\n" +
           rutile_atoms,
       " => Error! The Symm operators are not a group: the product of -x,-y,z and -x,-y,-z is x,y,-z, which "
       "is not listed (give generators as Gen lines)"},
      // (x+3/4,y,-z) squared is x+1/2,y,z, no lattice translation.
      {"quarter.tnv", "TITLE x\n" + salt + "Gen -x+1/4,-y,z\nGen -x,-y,-z\n" + salt_atoms,
       " =>  Error in generators: the product of -x+1/4,-y,z and -x,-y,-z is x+1/4,y,-z, which is x+3/4,y,-z "
       "moved by (1/2,0,0), no lattice translation"},
      // x,y,-z with -x+1/2,-y,z is an inversion at (1/4,0,0), -x,-y,-z one
      // at the origin: no generator is dropped without a word.
      {"centres.tnv", "TITLE x\n" + salt + "Gen x,y,-z\nGen -x+1/2,-y,z\nGen -x,-y,-z\n" + salt_atoms,
       " =>  Error in generators: x,y,-z with -x+1/2,-y,z puts a centre of symmetry at (1/4,0,0), -x,-y,-z "
       "one at (0,0,0)"},
      {"centres_first.tnv", "TITLE x\n" + salt + "Gen -x,-y,-z\nGen x,y,-z\nGen -x+1/2,-y,z\n" + salt_atoms,
       " =>  Error in generators: -x,-y,-z puts a centre of symmetry at (0,0,0), x,y,-z with -x+1/2,-y,z one "
       "at (1/4,0,0)"},
      // The fourth power of the screw is x,y,z+1/12.
      {"screw.tnv", "TITLE x\n" + salt + "Gen -y,x,z+1/48\n" + salt_atoms,
       " =>  Error in generators: the product of -y,x,z+1/48 and y,-x,z+1/16 is x,y,z+1/12, a translation "
       "that is no lattice translation"},
      // A translation given among the operators whose lattice points lie
      // 0.024 A apart: rutile's two atoms are not read as TiO in P 1.
      {"tiny.cif", rutile_cif + "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x+1/192,y,z'\n" + rutile_cif_atoms,
       " => Error! The lattice translation (0.0052,0,0) of the symmetry operators is 0.024 A long: no crystal "
       "has lattice points that close"},
      {"far.cif", rutile_cif + "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x+100.5,y,z'\n" + rutile_cif_atoms,
       " =>  The translation of x+100.5,y,z cannot be held: a component of more than 64 cells with a fraction "
       "of one"},
      // An operator has three parts, in every form; a text is named as
      // written, whole or cut with the cut shown.
      {"four.tnv", "TITLE x\n" + salt + "Symm x,y,z,w\n" + salt_atoms,
       " =>  The operator \"x,y,z,w\" has more than three parts"},
      {"four_rotated.tnv", "TITLE x\n" + salt + "Symm x,y,z\nSymm -y,x,z,w\n" + salt_atoms,
       " =>  The operator \"-y,x,z,w\" has more than three parts"},
      {"large.tnv", "TITLE x\n" + salt + "Gen 1000000000x,y,z\n" + salt_atoms,
       " => A generator is no operator: \"1000000000x,y,z\" has a rotation of determinant 1000000000"},
      // A change of basis of two numbers is no change of basis.
      {"hall.cif",
       "data_r\n_cell_length_a 4.5937\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n_cell_angle_alpha 90\n"
       "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_Hall '-P 4n 2n (1 2)'\n" +
           rutile_cif_atoms,
       " => Error in the provided symbol/number of the space group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    const Result r = Run({c.file, "-f_stop"});
    EXPECT_NE(r.out.find(c.message + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Formal Charges"), std::string::npos) << r.out;
  }
  // Symm lines of long texts that are no group: the message is fitted to
  // its width with the advice after it whole.
  Write("long.tnv", "TITLE x\n" + salt + "Symm x,y,z\nSymm -x+0.123456,-y+0.654321,z+0.111111\n" +
                        "Symm x+0.223456,-y+0.754321,-z+0.211111\n" + salt_atoms);
  const Result r = Run({"long.tnv", "-f_stop"});
  const std::size_t at = r.out.find(" => Error! The Symm operators are not a group: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
  EXPECT_LE(line.size(), 150u) << line;
  EXPECT_TRUE(line.ends_with(", which is not listed (give generators as Gen lines)")) << line;
}
