// One crystal, one answer, through the whole program: a crystal written with
// its occupancies rounded, in its group, in P 1 or in a supercell, or with
// its atoms written one or more cells away, gets the charges of the crystal;
// and the failures of the charge assignment say what they met.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

const fs::path One_Crystal_Data = Data / "structures" / "one_crystal";

// A row of an atom-site loop: label, type, x, y, z and the occupancy as
// written ("" for none).
struct Site_Row {
  std::string label, type;
  double x, y, z;
  std::string occupancy;
};

std::string Number_Text(double v) {
  std::ostringstream s;
  s.precision(10);
  s << v;
  return s.str();
}

std::string Crystal_Cif(double a, double b, double c, const std::string& group, const std::vector<Site_Row>& rows) {
  std::string text = "data_x\n_cell_length_a " + Number_Text(a) + "\n_cell_length_b " + Number_Text(b) +
                     "\n_cell_length_c " + Number_Text(c) +
                     "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                     "_symmetry_space_group_name_H-M '" + group + "'\n"
                     "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                     "_atom_site_fract_z\n_atom_site_occupancy\n";
  for (const Site_Row& r : rows)
    text += r.label + " " + r.type + " " + Number_Text(r.x) + " " + Number_Text(r.y) + " " + Number_Text(r.z) +
            " " + (r.occupancy.empty() ? "1" : r.occupancy) + "\n";
  return text;
}

std::string Crystal_Tnv(double a, double b, double c, const std::string& group, const std::vector<Site_Row>& rows) {
  std::string text = "Title x\nCell " + Number_Text(a) + " " + Number_Text(b) + " " + Number_Text(c) +
                     " 90 90 90\nSpgr " + group + "\n";
  for (const Site_Row& r : rows)
    text += "Atom " + r.label + " " + r.type + " " + Number_Text(r.x) + " " + Number_Text(r.y) + " " +
            Number_Text(r.z) + " 0.5 " + r.occupancy + "\n";
  return text;
}

// The rows of the cell made of n1 x n2 x n3 cells, each row of every cell
// taken at the translations of the centring given, numbered anew by type.
std::vector<Site_Row> Crystal_In_P1(const std::vector<Site_Row>& rows, const std::vector<std::vector<double>>& centring,
                                    int n1 = 1, int n2 = 1, int n3 = 1) {
  std::vector<Site_Row> out;
  std::map<std::string, int> count;
  for (int i = 0; i < n1; ++i)
    for (int j = 0; j < n2; ++j)
      for (int k = 0; k < n3; ++k)
        for (const std::vector<double>& t : centring)
          for (const Site_Row& r : rows) {
            auto wrap = [](double v) { return v - static_cast<double>(static_cast<long long>(v)); };
            out.push_back({r.type + std::to_string(++count[r.type]), r.type, (wrap(r.x + t[0]) + i) / n1,
                           (wrap(r.y + t[1]) + j) / n2, (wrap(r.z + t[2]) + k) / n3, r.occupancy});
          }
  return out;
}

const std::vector<std::vector<double>> Primitive = {{0, 0, 0}};
const std::vector<std::vector<double>> Face_Centred = {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};

// The "Formal Charges" block of a report: element and charge text of every
// atom, each element's atoms with one charge.
std::map<std::string, std::string> Charges_By_Element(const std::string& report) {
  std::map<std::string, std::string> charges;
  const std::size_t at = report.find(" => Formal Charges: \n\n");
  if (at == std::string::npos) return charges;
  std::istringstream in(report.substr(at + 22));
  for (std::string line; std::getline(in, line) && !line.empty();) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) break;
    std::string element;
    for (char ch : line.substr(0, colon))
      if (std::isalpha(static_cast<unsigned char>(ch))) element += ch;
      else if (!element.empty()) break;
    const std::string charge = line.substr(colon + 1);
    const auto [it, fresh] = charges.emplace(element, charge);
    if (!fresh && it->second != charge) it->second = "differ";
  }
  return charges;
}

class OneCrystal : public Program {
 protected:
  // Runs the program on the file written with the text; the report.
  std::string Report_Of(const std::string& name, const std::string& text, int status = 0) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    Write(name, text);
    const Result r = Run({name, "-f_stop"});
    EXPECT_EQ(r.status, status) << name << "\n" << r.out;
    last_screen_ = r.out;
    return Exists(name.substr(0, name.rfind('.')) + ".vlm") ? File(name.substr(0, name.rfind('.')) + ".vlm") : "";
  }
  std::string last_screen_;
};

// The rows of the energy table of a report (valences, energy and penalty).
std::string Energy_Table(const std::string& report) {
  const std::size_t head = report.find("Energy (eV/atom) Penalty");
  if (head == std::string::npos) return {};
  const std::size_t end = report.find(" => Formal Charges", head);
  return report.substr(head, end - head);
}

}  // namespace

TEST_F(OneCrystal, RoundedOccupanciesGiveTheChargesOfTheCrystalInEveryForm) {
  // Rock salt, a = 5.64 A, with 0.05 % of the sodium sites empty.
  const std::vector<Site_Row> nacl = {{"Na1", "Na", 0, 0, 0, "0.9995"}, {"Cl1", "Cl", 0.5, 0.5, 0.5, "1"}};
  // Cubic CsSnCl3, a = 5.573 A, with In 0.0672 on the Sn 0.9 site.
  const std::vector<Site_Row> cssncl3 = {{"Sn1", "Sn", 0, 0, 0, "0.9"},
                                         {"In1", "In", 0, 0, 0, "0.0672"},
                                         {"Cs1", "Cs", 0.5, 0.5, 0.5, "1"},
                                         {"Cl1", "Cl", 0.5, 0, 0, "1"},
                                         {"Cl2", "Cl", 0, 0.5, 0, "1"},
                                         {"Cl3", "Cl", 0, 0, 0.5, "1"}};
  const std::vector<Site_Row> cssncl3_asymmetric(cssncl3.begin(), cssncl3.begin() + 4);
  // Disordered rock-salt Li2TiO3, a = 4.14 A: Li 2/3 and Ti 1/3 on one site,
  // written to two decimals (0.67 + 4 x 0.33 = 1.99 against O -2).
  const std::vector<Site_Row> li2tio3 = {{"Li1", "Li", 0, 0, 0, "0.67"},
                                         {"Ti1", "Ti", 0, 0, 0, "0.33"},
                                         {"O1", "O", 0.5, 0.5, 0.5, "1"}};
  struct Form {
    std::string name, text;
  };
  struct Case {
    const char* crystal;
    std::vector<Form> forms;
    std::map<std::string, std::string> charges;
  };
  const std::string li3fe = Read(One_Crystal_Data / "li3femoo43_pnma.cif");
  auto exact_li3fe = li3fe;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{" 0.3333\n", " 0.33333333\n"},
                                 {" 0.6667\n", " 0.66666667\n"}})
    for (std::size_t at; (at = exact_li3fe.find(from)) != std::string::npos;) exact_li3fe.replace(at, from.size(), to);
  const std::vector<Case> cases = {
      {"Li3Fe(MoO4)3, Fe and Li sharing two sites",
       {{"four_decimals.cif", li3fe}, {"eight_decimals.cif", exact_li3fe}},
       {{"Li", "  1.00"}, {"Fe", "  3.00"}, {"Mo", "  6.00"}, {"O", " -2.00"}}},
      {"Na(0.9995)Cl",
       {{"fm3m.cif", Crystal_Cif(5.64, 5.64, 5.64, "F m -3 m", nacl)},
        {"p1.cif", Crystal_Cif(5.64, 5.64, 5.64, "P 1", Crystal_In_P1(nacl, Face_Centred))},
        {"p1_211.cif", Crystal_Cif(11.28, 5.64, 5.64, "P 1", Crystal_In_P1(nacl, Face_Centred, 2, 1, 1))}},
       {{"Na", "  1.00"}, {"Cl", " -1.00"}}},
      {"CsSnCl3 with In on the Sn site",
       {{"pm3m.cif", Crystal_Cif(5.573, 5.573, 5.573, "P m -3 m", cssncl3_asymmetric)},
        {"p1.cif", Crystal_Cif(5.573, 5.573, 5.573, "P 1", cssncl3)},
        {"p1.tnv", Crystal_Tnv(5.573, 5.573, 5.573, "P 1", cssncl3)},
        {"p1_211.cif", Crystal_Cif(11.146, 5.573, 5.573, "P 1", Crystal_In_P1(cssncl3, Primitive, 2, 1, 1))},
        {"p1_222.cif", Crystal_Cif(11.146, 11.146, 11.146, "P 1", Crystal_In_P1(cssncl3, Primitive, 2, 2, 2))}},
       {{"Cs", "  1.00"}, {"Sn", "  2.00"}, {"In", "  3.00"}, {"Cl", " -1.00"}}},
      {"Li2TiO3 at two decimals",
       {{"fm3m.cif", Crystal_Cif(4.14, 4.14, 4.14, "F m -3 m", li2tio3)},
        {"p1.cif", Crystal_Cif(4.14, 4.14, 4.14, "P 1", Crystal_In_P1(li2tio3, Face_Centred))},
        {"p1.tnv", Crystal_Tnv(4.14, 4.14, 4.14, "P 1", Crystal_In_P1(li2tio3, Face_Centred))},
        {"p1_122.cif", Crystal_Cif(4.14, 8.28, 8.28, "P 1", Crystal_In_P1(li2tio3, Face_Centred, 1, 2, 2))}},
       {{"Li", "  1.00"}, {"Ti", "  4.00"}, {"O", " -2.00"}}},
  };
  for (const Case& c : cases) {
    std::string solutions;
    for (const Form& f : c.forms) {
      const std::string report = Report_Of(f.name, f.text);
      EXPECT_EQ(Charges_By_Element(report), c.charges) << c.crystal << ", " << f.name << "\n" << report;
      EXPECT_EQ(last_screen_.find("Warning"), std::string::npos) << c.crystal << ", " << f.name << "\n" << last_screen_;
      EXPECT_EQ(report.find("No solution found with integer valences"), std::string::npos) << c.crystal << ", " << f.name;
      // The same solutions in every form.
      const std::size_t at = report.find(" solutions found");
      const std::string count = at == std::string::npos ? "" : report.substr(report.rfind('\n', at), at - report.rfind('\n', at));
      if (solutions.empty()) solutions = count;
      EXPECT_EQ(count, solutions) << c.crystal << ", " << f.name;
    }
  }
}

TEST_F(OneCrystal, EveryLatticeImageOfAnAtomGivesTheChargesAndEnergiesOfTheCrystal) {
  // Chalcostibite CuSbS2 as read, with Sb1 two cells lower, and with every
  // atom moved by (1, -1, 2): Cu +1, Sb +3, and the same energy table.
  const std::string as_read = Read(One_Crystal_Data / "cusbs2_pnma.cif");
  std::string lower = as_read;
  lower.replace(lower.find(" 0.93667\n"), 9, " -1.06333\n");
  const std::string moved = Read(One_Crystal_Data / "cusbs2_pnma_moved.cif");
  const std::string want = Report_Of("cusbs2.cif", as_read);
  EXPECT_EQ(Charges_By_Element(want),
            (std::map<std::string, std::string>{{"Cu", "  1.00"}, {"Sb", "  3.00"}, {"S", " -2.00"}}));
  ASSERT_FALSE(Energy_Table(want).empty()) << want;
  struct Form {
    std::string name, text, coordinate;  // a coordinate the written structure keeps as read
  };
  for (const Form& f : {Form{"sb_two_cells_lower.cif", lower, " -1.0633 "}, Form{"moved.cif", moved, " 1.24780 "}}) {
    const std::string report = Report_Of(f.name, f.text);
    EXPECT_EQ(Charges_By_Element(report), Charges_By_Element(want)) << f.name;
    EXPECT_EQ(Energy_Table(report), Energy_Table(want)) << f.name;
    const std::string written = File(f.name.substr(0, f.name.size() - 4) + "_vlm.tnv");
    EXPECT_NE(written.find(f.coordinate), std::string::npos) << f.name << "\n" << written;
  }
}

TEST_F(OneCrystal, SplitSitesAreNoNeighboursOfThemselves) {
  // A sodium site of rock salt split over the six places 0.17 A from its
  // centre, a sixth each: no place is a neighbour of another, Na +1; the
  // same places each full are atoms 0.24 A apart, the pair said.
  const std::vector<Site_Row> split = {{"Na1", "Na", 0.03, 0, 0, "0.16667"}, {"Cl1", "Cl", 0.5, 0.5, 0.5, "1"}};
  std::string report = Report_Of("split.cif", Crystal_Cif(5.64, 5.64, 5.64, "F m -3 m", split));
  EXPECT_EQ(Charges_By_Element(report), (std::map<std::string, std::string>{{"Na", "  1.00"}, {"Cl", " -1.00"}}));
  EXPECT_NE(report.find("    Na1   Cl1         2.651\n"), std::string::npos) << report;
}

TEST_F(OneCrystal, FailuresSayTheirCause) {
  struct Case {
    const char* what;
    std::string text, warning, out;
  };
  const std::string first_neighbour =
      " => Error in first-neighbor:  Cation-Cation or Anion-Anion first-neighbor pairs have been found\n";
  const std::string no_ion = " => No transition / earth-rare ion found. Unable to set charges\n";
  const std::vector<Case> cases = {
      {"a peroxide: the first pair of the table at fault, its kinds and distance",
       Crystal_Cif(12, 12, 12, "P 1", {{"Na1", "Na", 0, 0, 0, ""}, {"O1", "O", 0.2, 0, 0, ""}, {"O2", "O", 0.3, 0, 0, ""}}),
       "", first_neighbour + "    The first: O1-O2, an ANION-ANION pair 1.200 A apart\n"},
      {"two cations nearest each other",
       Crystal_Cif(12, 12, 12, "P 1",
                   {{"Na1", "Na", 0, 0, 0, ""}, {"Cl1", "Cl", 0.25, 0, 0, ""},
                    {"Ba1", "Ba", 0.5, 0.5, 0.5, ""}, {"Ba2", "Ba", 0.75, 0.5, 0.5, ""}}),
       "", first_neighbour + "    The first: Ba1-Ba2, a CATION-CATION pair 3.000 A apart\n"},
      {"the places of a split site each full are atoms",
       Crystal_Cif(5.64, 5.64, 5.64, "F m -3 m", {{"Na1", "Na", 0.03, 0, 0, "1"}, {"Cl1", "Cl", 0.5, 0.5, 0.5, "1"}}),
       " => Warning! Atoms closer than 0.5 A: Na1 Na1 0.239\n",
       first_neighbour + "    The first: Na1-Na1, an ANION-ANION pair 0.239 A apart\n"},
      {"no combination neutral and no ion for a mixed valence",
       Crystal_Cif(5.64, 5.64, 5.64, "P 1",
                   Crystal_In_P1({{"Na1", "Na", 0, 0, 0, "0.9"}, {"Cl1", "Cl", 0.5, 0.5, 0.5, "1"}}, Face_Centred)),
       "", no_ion + "    No combination of the oxidation states makes the cell neutral: the smallest net charge of the "
                    "cell is -0.4000 e\n"},
  };
  for (const Case& c : cases) {
    const std::string report = Report_Of("x.cif", c.text, 1);
    EXPECT_EQ(After_Banner(last_screen_), "\n  => Treating the file: #     1  x.cif\n" + c.warning + c.out + Error_End)
        << c.what;
    EXPECT_NE(report.find(c.out + Error_End), std::string::npos) << c.what << "\n" << report;
  }
}
