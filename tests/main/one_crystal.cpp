// One crystal, one answer, through the whole program: a crystal written with
// its occupancies rounded, in its group, in P 1 or in a supercell, or with
// its atoms written one or more cells away, gets the charges of the crystal;
// and the failures of the charge assignment say what they met.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "symmetry/space_group_construction.h"

namespace {

const fs::path One_Crystal_Data = Data / "structures" / "one_crystal";

// A row of an atom-site loop: label, type, x, y, z, the occupancy as
// written ("" for none) and the decimals the coordinates are written with
// (0: ten significant digits).
struct Site_Row {
  std::string label, type;
  double x, y, z;
  std::string occupancy;
  int decimals = 0;
};

std::string Number_Text(double v) {
  std::ostringstream s;
  s.precision(10);
  s << v;
  return s.str();
}

std::string Coordinates(const Site_Row& r) {
  std::string text;
  for (double v : {r.x, r.y, r.z}) {
    std::ostringstream s;
    if (r.decimals > 0) {
      s.setf(std::ios::fixed);
      s.precision(r.decimals);
    } else {
      s.precision(10);
    }
    s << v;
    text += " " + s.str();
  }
  return text;
}

// A cell: a, b, c and the angles.
struct Cell_Six {
  double a, b, c, alpha = 90, beta = 90, gamma = 90;
};

std::string Crystal_Cif(const Cell_Six& cell, const std::string& group, const std::vector<Site_Row>& rows) {
  std::string text = "data_x\n_cell_length_a " + Number_Text(cell.a) + "\n_cell_length_b " + Number_Text(cell.b) +
                     "\n_cell_length_c " + Number_Text(cell.c) + "\n_cell_angle_alpha " + Number_Text(cell.alpha) +
                     "\n_cell_angle_beta " + Number_Text(cell.beta) + "\n_cell_angle_gamma " + Number_Text(cell.gamma) +
                     "\n_symmetry_space_group_name_H-M '" + group + "'\n"
                     "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                     "_atom_site_fract_z\n_atom_site_occupancy\n";
  for (const Site_Row& r : rows)
    text += r.label + " " + r.type + Coordinates(r) + " " + (r.occupancy.empty() ? "1" : r.occupancy) + "\n";
  return text;
}

std::string Crystal_Cif(double a, double b, double c, const std::string& group, const std::vector<Site_Row>& rows) {
  return Crystal_Cif(Cell_Six{a, b, c}, group, rows);
}

// TNV atom lines give the occupancy weighted by the site (occupancy x
// multiplicity over the general multiplicity), as the rows' occupancies
// are given here.
std::string Crystal_Tnv(const Cell_Six& cell, const std::string& group, const std::vector<Site_Row>& rows) {
  std::string text = "Title x\nCell " + Number_Text(cell.a) + " " + Number_Text(cell.b) + " " + Number_Text(cell.c) +
                     " " + Number_Text(cell.alpha) + " " + Number_Text(cell.beta) + " " + Number_Text(cell.gamma) +
                     "\nSpgr " + group + "\n";
  for (const Site_Row& r : rows)
    text += "Atom " + r.label + " " + r.type + Coordinates(r) + " 0.5 " + r.occupancy + "\n";
  return text;
}

std::string Crystal_Tnv(double a, double b, double c, const std::string& group, const std::vector<Site_Row>& rows) {
  return Crystal_Tnv(Cell_Six{a, b, c}, group, rows);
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

// Every row over its orbit under the group (images 0.001 or more apart in
// fractions, as the tables count the sites), as rows of P 1 numbered anew by
// type, with the row's occupancy.
std::vector<Site_Row> Orbit_Rows(const std::vector<Site_Row>& rows, const std::string& symbol) {
  namespace CS = TNVL_Crystallographic_Symmetry;
  CS::Space_Group_Type group;
  CS::Set_SpaceGroup(symbol, group);
  EXPECT_FALSE(CS::Symmetry_Error_Flag) << symbol;
  std::vector<Site_Row> out;
  std::map<std::string, int> count;
  for (const Site_Row& r : rows) {
    int mult = 0;
    std::vector<TNVL_Math::Vec3> orbit;
    CS::Get_Orbit({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)}, group, mult, orbit);
    for (const TNVL_Math::Vec3& x : orbit) {
      auto cell = [](float v) { return static_cast<double>(v) - std::floor(static_cast<double>(v)); };
      out.push_back({r.type + std::to_string(++count[r.type]), r.type, cell(x[0]), cell(x[1]), cell(x[2]), r.occupancy});
    }
  }
  return out;
}

// The atoms per element of an output structure file: Occ x general over its
// atom lines ("Atom label type x y z Biso Occ Spin Charge # info").
std::map<std::string, double> Contents_Of(const std::string& text, int general) {
  std::map<std::string, double> contents;
  for (const std::string& line : Lines(text)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() >= 10 && w[0] == "Atom") contents[w[2]] += std::stod(w[7]) * general;
  }
  return contents;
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
  // same places each full are atoms 0.24 A apart, the pair said. A sixth
  // written 0.17 stands for 1/6: the six places fill one site, nothing said.
  for (const char* sixth : {"0.16667", "0.17"}) {
    const std::vector<Site_Row> split = {{"Na1", "Na", 0.03, 0, 0, sixth}, {"Cl1", "Cl", 0.5, 0.5, 0.5, "1"}};
    std::string report = Report_Of("split.cif", Crystal_Cif(5.64, 5.64, 5.64, "F m -3 m", split));
    EXPECT_EQ(Charges_By_Element(report), (std::map<std::string, std::string>{{"Na", "  1.00"}, {"Cl", " -1.00"}}))
        << sixth;
    EXPECT_NE(report.find("    Na1   Cl1         2.651\n"), std::string::npos) << report;
    EXPECT_EQ(last_screen_.find("Warning"), std::string::npos) << sixth << "\n" << last_screen_;
  }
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

// Split sites closer than 0.1 A and crystals one valence step of one atom
// away from neutral, each written exactly and as a file rounds it, in its
// group, in P 1 and as TNV (the occupancies weighted by the site): the
// charges and the cell contents of the crystal, and the charges again from
// the structure file written. Expected charges by hand
// from neutrality; a crystal with no neutral set of usual states gets the
// mixed valence that makes it neutral.
TEST_F(OneCrystal, SplitSitesAndValenceStepsGiveTheChargesAndContentsOfTheCrystal) {
  struct Form {
    std::string name, text;
    double cells;  // of the crystal in the file
    int general;   // the multiplicity its output's occupancies are weighted with
  };
  struct Case {
    const char* crystal;
    std::vector<Form> forms;
    std::map<std::string, std::string> charges;
    std::map<std::string, double> contents;  // of one cell of the crystal; none: not checked
    bool mixed;                              // no integer set is neutral
  };
  const auto with_decimals = [](std::vector<Site_Row> rows, const std::string& label, int decimals) {
    for (Site_Row& r : rows)
      if (r.label == label) r.decimals = decimals;
    return rows;
  };
  const auto retyped = [](std::vector<Site_Row> rows, const std::string& type, const std::string& to) {
    for (Site_Row& r : rows)
      if (r.type == type) {
        r.label = to + "1";
        r.type = to;
        break;
      }
    return rows;
  };
  const auto without_first = [](std::vector<Site_Row> rows, const std::string& type) {
    rows.erase(std::find_if(rows.begin(), rows.end(), [&](const Site_Row& r) { return r.type == type; }));
    return rows;
  };

  // Cubic SrTiO3, a = 3.905 A (Y. A. Abramov et al. (1995), Acta Cryst. B51,
  // 942), its O split over the four places of 12h 0.039 A around 3d, a
  // quarter each.
  const Cell_Six sto_cell{3.905, 3.905, 3.905};
  const std::vector<Site_Row> sto = {
      {"Sr1", "Sr", 0.5, 0.5, 0.5, "1"}, {"Ti1", "Ti", 0, 0, 0, "1"}, {"O1", "O", 0.039 / 3.905, 0.5, 0, "0.25"}};
  const std::vector<Site_Row> sto_tnv = {{"Sr1", "Sr", 0.5, 0.5, 0.5, "0.020833"},
                                         {"Ti1", "Ti", 0, 0, 0, "0.020833"},
                                         {"O1", "O", 0.010, 0.5, 0, "0.0625", 3}};
  // Cubic BaTiO3 above its Curie point, a = 4.01 A, its Ti split over the
  // eight places of 8g (x, x, x) 0.04 A off the centre, an eighth each.
  const Cell_Six bto_cell{4.01, 4.01, 4.01};
  const double bto_x = 0.5 + 0.04 / (std::sqrt(3.0) * 4.01);
  const std::vector<Site_Row> bto = {
      {"Ba1", "Ba", 0, 0, 0, "1"}, {"Ti1", "Ti", bto_x, bto_x, bto_x, "0.125"}, {"O1", "O", 0.5, 0.5, 0, "1"}};
  const std::vector<Site_Row> bto_tnv = {{"Ba1", "Ba", 0, 0, 0, "0.020833"},
                                         {"Ti1", "Ti", bto_x, bto_x, bto_x, "0.020833", 3},
                                         {"O1", "O", 0.5, 0.5, 0, "0.0625"}};
  // LiCoO2 (J. Akimoto, Y. Gotoh and Y. Oosawa (1998), J. Solid State Chem.
  // 141, 298: a = 2.8156, c = 14.0542 A, z(O) = 0.2604), Li split over
  // (0, 0, 1/2 +- 0.002), a half each; and the crystal of full sites.
  const Cell_Six lco_cell{2.8156, 2.8156, 14.0542, 90, 90, 120};
  const std::vector<Site_Row> lco = {
      {"Li1", "Li", 0, 0, 0.502, "0.5"}, {"Co1", "Co", 0, 0, 0, "1"}, {"O1", "O", 0, 0, 0.2604, "1"}};
  const std::vector<Site_Row> lco_tnv = {
      {"Li1", "Li", 0, 0, 0.502, "0.083333"}, {"Co1", "Co", 0, 0, 0, "0.083333"}, {"O1", "O", 0, 0, 0.2604, "0.166667"}};
  const std::vector<Site_Row> lco_cell_rows =
      Orbit_Rows({{"Li1", "Li", 0, 0, 0.5, "1"}, {"Co1", "Co", 0, 0, 0, "1"}, {"O1", "O", 0, 0, 0.2604, "1"}}, "R -3 m");
  // A NASICON Li-ion conductor of our own, Li1.222Al0.222Ti1.778(PO4)3 in
  // the LiTi2(PO4)3 type (R -3 c, cell and positions near the published
  // ones: a = 8.511, c = 20.843 A; Ti-O 1.90 and 1.97, P-O 1.50, Li-O
  // 2.31 A): the Li beyond one per formula on 36f near the 18e cavity, its
  // two images 0.036 A apart, 0.037 each. Its multiplicity column gives
  // 6 + 36 x 0.037 = 7.332 Li per cell.
  const Cell_Six latp_cell{8.511, 8.511, 20.843, 90, 90, 120};
  const std::vector<Site_Row> latp = {
      {"Li1", "Li", 0, 0, 0, "1"},          {"Li2", "Li", 0.6412, 0.0002, 0.25086, "0.037"},
      {"Ti1", "Ti", 0, 0, 0.14219, "0.889"}, {"Al1", "Al", 0, 0, 0.14219, "0.111"},
      {"P1", "P", 0.2909, 0, 0.25, "1"},     {"O1", "O", 0.1839, -0.0068, 0.1917, "1"},
      {"O2", "O", 0.1907, 0.1689, 0.0829, "1"}};
  const std::vector<Site_Row> latp_tnv = {
      {"Li1", "Li", 0, 0, 0, "0.166667"},        {"Li2", "Li", 0.6412, 0.0002, 0.25086, "0.037", 4},
      {"Ti1", "Ti", 0, 0, 0.14219, "0.296333"}, {"Al1", "Al", 0, 0, 0.14219, "0.037"},
      {"P1", "P", 0.2909, 0, 0.25, "0.5"},      {"O1", "O", 0.1839, -0.0068, 0.1917, "1"},
      {"O2", "O", 0.1907, 0.1689, 0.0829, "1"}};
  // MgO, a = 4.2112 A (S. Sasaki, K. Fujino and Y. Takeuchi (1979), Proc.
  // Japan Acad. 55B, 43), one Mg in 108 or in 256 replaced by Fe.
  const std::vector<Site_Row> mgo = {{"Mg1", "Mg", 0, 0, 0, "1"}, {"O1", "O", 0.5, 0.5, 0.5, "1"}};
  const auto mgo_fe = [](const std::string& mg, const std::string& fe) {
    return std::vector<Site_Row>{
        {"Mg1", "Mg", 0, 0, 0, mg}, {"Fe1", "Fe", 0, 0, 0, fe}, {"O1", "O", 0.5, 0.5, 0.5, "1"}};
  };
  // SrTiO3 with 1 % Fe on the Ti site, and one Ti in 100 replaced by Fe.
  const std::vector<Site_Row> stfo = {{"Sr1", "Sr", 0.5, 0.5, 0.5, "1"},
                                      {"Ti1", "Ti", 0, 0, 0, "0.99"},
                                      {"Fe1", "Fe", 0, 0, 0, "0.01"},
                                      {"O1", "O", 0.5, 0, 0, "1"}};
  const std::vector<Site_Row> sto_cell_rows =
      Orbit_Rows({{"Sr1", "Sr", 0.5, 0.5, 0.5, "1"}, {"Ti1", "Ti", 0, 0, 0, "1"}, {"O1", "O", 0.5, 0, 0, "1"}},
                 "P m -3 m");
  // A clinopyroxene of our own, (Ca0.844Na0.099Fe0.057)(Mg0.596Fe0.296Al0.108)
  // (Si0.92Al0.07Ti0.01)2O6, in the diopside structure (C 2/c: J. R. Clark,
  // D. E. Appleman and J. J. Papike (1969), Mineral. Soc. Am. Spec. Pap. 2,
  // 31: a = 9.746, b = 8.899, c = 5.251 A, beta = 105.63): Ti 0.01 on the
  // site of eight. The Si 0.92 as written stands for 11/12 (0.9167 rounds
  // to 0.92), 22/3 Si per cell. One valence step of one Ti atom changes
  // the cell by 0.01 e, and no set of oxidation states comes within 0.005 e
  // of neutral: with Ca +2, Na +1, Mg +2, Al +3, Si +4, Ti +4, Fe takes
  // (48 - 44.5453) / 1.412 = 2.447.
  const Cell_Six px_cell{9.746, 8.899, 5.251, 90, 105.63, 90};
  const auto pyroxene = [](bool tnv) {
    const auto w = [tnv](const std::string& occ, const std::string& weighted) { return tnv ? weighted : occ; };
    return std::vector<Site_Row>{
        {"Ca1", "Ca", 0, 0.3015, 0.25, w("0.844", "0.422")},      {"Na1", "Na", 0, 0.3015, 0.25, w("0.099", "0.0495")},
        {"Fe1", "Fe", 0, 0.3015, 0.25, w("0.057", "0.0285")},     {"Mg1", "Mg", 0, 0.9082, 0.25, w("0.596", "0.298")},
        {"Fe2", "Fe", 0, 0.9082, 0.25, w("0.296", "0.148")},      {"Al1", "Al", 0, 0.9082, 0.25, w("0.108", "0.054")},
        {"Si1", "Si", 0.2862, 0.0933, 0.2293, "0.92"},            {"Al2", "Al", 0.2862, 0.0933, 0.2293, "0.07"},
        {"Ti1", "Ti", 0.2862, 0.0933, 0.2293, "0.01"},            {"O1", "O", 0.1156, 0.0873, 0.1422, "1"},
        {"O2", "O", 0.3611, 0.25, 0.318, "1"},                    {"O3", "O", 0.3505, 0.0176, 0.9953, "1"}};
  };

  const std::vector<Case> cases = {
      {"SrTiO3, O split four ways around 3d",
       {{"sto_exact.cif", Crystal_Cif(sto_cell, "P m -3 m", sto), 1, 48},
        {"sto_written.cif", Crystal_Cif(sto_cell, "P m -3 m", with_decimals(sto, "O1", 3)), 1, 48},
        {"sto_p1.cif", Crystal_Cif(sto_cell, "P 1", Orbit_Rows(sto, "P m -3 m")), 1, 1},
        {"sto.tnv", Crystal_Tnv(sto_cell, "P m -3 m", sto_tnv), 1, 48}},
       {{"Sr", "  2.00"}, {"Ti", "  4.00"}, {"O", " -2.00"}},
       {{"Sr", 1}, {"Ti", 1}, {"O", 3}},
       false},
      {"BaTiO3, Ti split eight ways off the centre",
       {{"bto_exact.cif", Crystal_Cif(bto_cell, "P m -3 m", bto), 1, 48},
        {"bto_written.cif", Crystal_Cif(bto_cell, "P m -3 m", with_decimals(bto, "Ti1", 3)), 1, 48},
        {"bto_p1.cif", Crystal_Cif(bto_cell, "P 1", Orbit_Rows(bto, "P m -3 m")), 1, 1},
        {"bto.tnv", Crystal_Tnv(bto_cell, "P m -3 m", bto_tnv), 1, 48}},
       {{"Ba", "  2.00"}, {"Ti", "  4.00"}, {"O", " -2.00"}},
       {{"Ba", 1}, {"Ti", 1}, {"O", 3}},
       false},
      {"LiCoO2, Li split over (0, 0, 1/2 +- 0.002)",
       {{"lco.cif", Crystal_Cif(lco_cell, "R -3 m", lco), 1, 36},
        {"lco_p1.cif", Crystal_Cif(lco_cell, "P 1", Orbit_Rows(lco, "R -3 m")), 1, 1},
        {"lco.tnv", Crystal_Tnv(lco_cell, "R -3 m", lco_tnv), 1, 36}},
       {{"Li", "  1.00"}, {"Co", "  3.00"}, {"O", " -2.00"}},
       {{"Li", 3}, {"Co", 3}, {"O", 6}},
       false},
      {"a NASICON conductor with Li on 36f, images 0.036 A apart",
       {{"latp_exact.cif", Crystal_Cif(latp_cell, "R -3 c", latp), 1, 36},
        {"latp_written.cif", Crystal_Cif(latp_cell, "R -3 c", with_decimals(latp, "Li2", 4)), 1, 36},
        {"latp_p1.cif", Crystal_Cif(latp_cell, "P 1", Orbit_Rows(latp, "R -3 c")), 1, 1},
        {"latp.tnv", Crystal_Tnv(latp_cell, "R -3 c", latp_tnv), 1, 36}},
       {{"Li", "  1.00"}, {"Al", "  3.00"}, {"Ti", "  4.00"}, {"P", "  5.00"}, {"O", " -2.00"}},
       {{"Li", 7.332}, {"Al", 1.332}, {"Ti", 10.668}, {"P", 18}, {"O", 72}},
       false},
      // One Li missing of 48 or 192: no set is neutral (Co +3 leaves the
      // cell -1 e off), and Co takes (192 - 47) / 48 = 3.021 and
      // (768 - 191) / 192 = 3.005.
      {"LiCoO2, one Li missing of 48",
       {{"lco_48.cif",
         Crystal_Cif(Cell_Six{4 * 2.8156, 4 * 2.8156, 14.0542, 90, 90, 120}, "P 1",
                     without_first(Crystal_In_P1(lco_cell_rows, Primitive, 4, 4, 1), "Li")),
         16, 1}},
       {{"Li", "  1.00"}, {"Co", "  3.02"}, {"O", " -2.00"}},
       {},
       true},
      {"LiCoO2, one Li missing of 192",
       {{"lco_192.cif",
         Crystal_Cif(Cell_Six{8 * 2.8156, 8 * 2.8156, 14.0542, 90, 90, 120}, "P 1",
                     without_first(Crystal_In_P1(lco_cell_rows, Primitive, 8, 8, 1), "Li")),
         64, 1}},
       {{"Li", "  1.00"}, {"Co", "  3.01"}, {"O", " -2.00"}},
       {},
       true},
      // Fe +3 would leave the cell a whole charge of one atom off neutral.
      {"MgO with one Fe in 108 Mg",
       {{"mgo_216.cif", Crystal_Cif(3 * 4.2112, 3 * 4.2112, 3 * 4.2112, "P 1",
                                    retyped(Crystal_In_P1(mgo, Face_Centred, 3, 3, 3), "Mg", "Fe")),
         27, 1},
        {"mgo_fe108.cif", Crystal_Cif(4.2112, 4.2112, 4.2112, "F m -3 m", mgo_fe("0.9907", "0.0093")), 1, 192}},
       {{"Mg", "  2.00"}, {"Fe", "  2.00"}, {"O", " -2.00"}},
       {},
       false},
      {"MgO with one Fe in 256 Mg",
       {{"mgo_512.cif", Crystal_Cif(4 * 4.2112, 4 * 4.2112, 4 * 4.2112, "P 1",
                                    retyped(Crystal_In_P1(mgo, Face_Centred, 4, 4, 4), "Mg", "Fe")),
         64, 1},
        {"mgo_fe256.cif", Crystal_Cif(4.2112, 4.2112, 4.2112, "F m -3 m", mgo_fe("0.9961", "0.0039")), 1, 192}},
       {{"Mg", "  2.00"}, {"Fe", "  2.00"}, {"O", " -2.00"}},
       {},
       false},
      // Only Fe +4 makes the cell neutral: Fe +3 leaves it 0.01 e off, a
      // step of the Fe atom.
      {"SrTiO3 with 1 % Fe on the Ti site",
       {{"stfo.cif", Crystal_Cif(sto_cell, "P m -3 m", stfo), 1, 48},
        {"stfo_100.cif", Crystal_Cif(Cell_Six{10 * 3.905, 10 * 3.905, 3.905}, "P 1",
                                     retyped(Crystal_In_P1(sto_cell_rows, Primitive, 10, 10, 1), "Ti", "Fe")),
         100, 1}},
       {{"Sr", "  2.00"}, {"Ti", "  4.00"}, {"Fe", "  4.00"}, {"O", " -2.00"}},
       {},
       false},
      {"a clinopyroxene with Ti 0.01 on the site of eight",
       {{"pyroxene.cif", Crystal_Cif(px_cell, "C 1 2/c 1", pyroxene(false)), 1, 8},
        {"pyroxene_p1.cif", Crystal_Cif(px_cell, "P 1", Orbit_Rows(pyroxene(false), "C 1 2/c 1")), 1, 1},
        {"pyroxene.tnv", Crystal_Tnv(px_cell, "C 1 2/c 1", pyroxene(true)), 1, 8}},
       {{"Ca", "  2.00"}, {"Na", "  1.00"}, {"Fe", "  2.45"}, {"Mg", "  2.00"}, {"Al", "  3.00"}, {"Si", "  4.00"},
        {"Ti", "  4.00"}, {"O", " -2.00"}},
       {{"Ca", 3.376}, {"Na", 0.396}, {"Fe", 1.412}, {"Mg", 2.384}, {"Al", 0.992}, {"Si", 22.0 / 3}, {"Ti", 0.08},
        {"O", 24}},
       true},
  };
  for (const Case& c : cases)
    for (const Form& f : c.forms) {
      SCOPED_TRACE(std::string(c.crystal) + ", " + f.name);
      const std::string report = Report_Of(f.name, f.text);
      EXPECT_EQ(Charges_By_Element(report), c.charges) << report;
      EXPECT_EQ(last_screen_.find("Warning"), std::string::npos) << last_screen_;
      EXPECT_EQ(report.find("No solution found with integer valences") != std::string::npos, c.mixed);
      const std::string output = File(f.name.substr(0, f.name.rfind('.')) + "_vlm.tnv");
      if (!c.contents.empty()) {
        const std::map<std::string, double> contents = Contents_Of(output, f.general);
        ASSERT_EQ(contents.size(), c.contents.size());
        for (const auto& [element, count] : c.contents)
          EXPECT_NEAR(contents.at(element), count * f.cells, 0.01 * f.cells) << element;
      }
      // The output read back: the same charges.
      EXPECT_EQ(Charges_By_Element(Report_Of("again.tnv", output)), c.charges);
    }
}

// The halves of a split site 0.45 A apart are two atoms of one site and get
// the charges of the crystal; 0.54 A apart they are first neighbours of
// each other (so Na, its own nearest, is taken for an anion), the limit of
// the first-neighbour rule. A layer of rock salt (a = 3.99 A, Na split
// along c) gives one answer in a cell of 5 or 6 A and in one of 50 or 60 A.
TEST_F(OneCrystal, SplitHalvesGiveOneAnswerInASmallAndALargeCell) {
  const auto layer = [](double c, double apart) {
    return Crystal_Cif(3.99, 3.99, c, "P 4/m m m",
                       {{"Na1", "Na", 0, 0, apart / 2 / c, "0.5"}, {"Cl1", "Cl", 0.5, 0.5, 0, "1"}});
  };
  for (const double c : {5.0, 50.0}) {
    const std::string report = Report_Of("near.cif", layer(c, 0.45));
    EXPECT_EQ(Charges_By_Element(report), (std::map<std::string, std::string>{{"Na", "  1.00"}, {"Cl", " -1.00"}}))
        << c << "\n" << report;
  }
  for (const double c : {6.0, 60.0}) {
    Report_Of("far.cif", layer(c, 0.54), 1);
    EXPECT_NE(last_screen_.find("    The first: Cl1-Na1, an ANION-ANION pair 2.834 A apart\n"), std::string::npos)
        << c << "\n" << last_screen_;
  }
}

// Occupancies at two, three and four decimals stand for the fractions they
// round to (among the denominators dividing 48, and 5 and 10), and a refined
// occupancy, written with its uncertainty, for itself: each crystal exact
// and as written, in its group, in P 1 and as TNV in P 1 (where its
// occupancies are those of the sites), gives the crystal's charges and cell
// contents, and so does the structure file written, read back. Charges by
// hand from neutrality with the fractions: rock salt with Fe 2/3 and Ti 1/6
// (4/3 + 4/6 = 2), (Na 1/3, Ca 1/3)Cl (1/3 + 2/3 = 1), maghemite with 5/6
// of its octahedral Fe (8 x 3 + 16 x 5/6 x 3 = 64).
TEST_F(OneCrystal, OccupanciesStandForTheFractionsTheyRoundTo) {
  struct Form {
    std::string name, text;
    int general;  // the multiplicity its output's occupancies are weighted with
  };
  struct Case {
    std::string crystal;
    std::vector<Form> forms;
    std::map<std::string, std::string> charges;
    std::map<std::string, double> contents;  // of one cell
  };
  // Rock salt, a = 4.30 A, cations on 4a with the anion on 4b.
  const auto rock_salt = [](const std::string& m1, const std::string& o1, const std::string& m2,
                            const std::string& o2, const std::string& anion) {
    return std::vector<Site_Row>{{m1 + "1", m1, 0, 0, 0, o1}, {m2 + "1", m2, 0, 0, 0, o2},
                                 {anion + "1", anion, 0.5, 0.5, 0.5, "1"}};
  };
  // Maghemite as a spinel with a sixth of its octahedral sites empty
  // (Fd-3m, origin 2, a = 8.35 A; Fe on 8a and 16d, O on 32e, x = 0.2549).
  const auto maghemite = [](const std::string& occupancy) {
    return std::vector<Site_Row>{{"Fe1", "Fe", 0.125, 0.125, 0.125, "1"},
                                 {"Fe2", "Fe", 0.5, 0.5, 0.5, occupancy},
                                 {"O1", "O", 0.2549, 0.2549, 0.2549, "1"}};
  };
  const auto forms = [](const Cell_Six& cell, const std::string& group, const std::vector<Site_Row>& rows,
                        int general) {
    const std::vector<Site_Row> p1 = Orbit_Rows(rows, group);
    return std::vector<Form>{{"group.cif", Crystal_Cif(cell, group, rows), general},
                             {"p1.cif", Crystal_Cif(cell, "P 1", p1), 1},
                             {"p1.tnv", Crystal_Tnv(cell, "P 1", p1), 1}};
  };
  std::vector<Case> cases;
  const Cell_Six salt{4.30, 4.30, 4.30}, nacl{5.60, 5.60, 5.60}, spinel{8.35, 8.35, 8.35};
  const std::vector<std::vector<std::string>> written = {
      {"0.6666666667", "0.1666666667", "0.3333333333", "0.8333333333"},  // exact
      {"0.67", "0.17", "0.33", "0.83"},
      {"0.667", "0.167", "0.333", "0.833"},
      {"0.6667", "0.1667", "0.3333", "0.8333"}};
  for (const std::vector<std::string>& w : written) {
    cases.push_back({"Fe " + w[0] + ", Ti " + w[1] + " rock salt",
                     forms(salt, "F m -3 m", rock_salt("Fe", w[0], "Ti", w[1], "O"), 192),
                     {{"Fe", "  2.00"}, {"Ti", "  4.00"}, {"O", " -2.00"}},
                     {{"Fe", 8.0 / 3}, {"Ti", 2.0 / 3}, {"O", 4}}});
    cases.push_back({"(Na " + w[2] + ", Ca " + w[2] + ")Cl", forms(nacl, "F m -3 m", rock_salt("Na", w[2], "Ca", w[2], "Cl"), 192),
                     {{"Na", "  1.00"}, {"Ca", "  2.00"}, {"Cl", " -1.00"}},
                     {{"Na", 4.0 / 3}, {"Ca", 4.0 / 3}, {"Cl", 4}}});
    cases.push_back({"maghemite at " + w[3], forms(spinel, "F d -3 m", maghemite(w[3]), 192),
                     {{"Fe", "  3.00"}, {"O", " -2.00"}},
                     {{"Fe", 8 + 16 * 5.0 / 6}, {"O", 32}}});
  }
  // An olivine, (Mg,Fe)2SiO4 in P n m a (near forsterite: a = 10.21,
  // b = 5.98, c = 4.76 A), its occupancies refined: 0.98(1) Mg and 0.02(1)
  // Fe on M1, 0.67(1) Mg, 0.30(1) Fe and 0.03(1) Ca on M2, each site full
  // as written, Fe +2. Held as written they make 4 x (0.02 + 0.30) Fe per
  // cell (as fractions 47/48, 1/48, 2/3 and 3/10 they would make others).
  const std::vector<Site_Row> olivine = {
      {"Mg1", "Mg", 0, 0, 0, "0.98(1)"},          {"Fe1", "Fe", 0, 0, 0, "0.02(1)"},
      {"Mg2", "Mg", 0.2774, 0.25, 0.9915, "0.67(1)"}, {"Fe2", "Fe", 0.2774, 0.25, 0.9915, "0.30(1)"},
      {"Ca2", "Ca", 0.2774, 0.25, 0.9915, "0.03(1)"}, {"Si1", "Si", 0.0940, 0.25, 0.4262, "1"},
      {"O1", "O", 0.0913, 0.25, 0.7657, "1"},     {"O2", "O", 0.4474, 0.25, 0.2215, "1"},
      {"O3", "O", 0.1628, 0.0331, 0.2777, "1"}};
  cases.push_back({"a refined olivine", forms(Cell_Six{10.21, 5.98, 4.76}, "P n m a", olivine, 8),
                   {{"Mg", "  2.00"}, {"Fe", "  2.00"}, {"Ca", "  2.00"}, {"Si", "  4.00"}, {"O", " -2.00"}},
                   {{"Mg", 4 * 1.65}, {"Fe", 4 * 0.32}, {"Ca", 4 * 0.03}, {"Si", 4}, {"O", 16}}});
  for (const Case& c : cases)
    for (const Form& f : c.forms) {
      SCOPED_TRACE(c.crystal + ", " + f.name);
      const std::string report = Report_Of(f.name, f.text);
      EXPECT_EQ(Charges_By_Element(report), c.charges) << report;
      EXPECT_EQ(last_screen_.find("Warning"), std::string::npos) << last_screen_;
      const std::string output = File(f.name.substr(0, f.name.rfind('.')) + "_vlm.tnv");
      const std::map<std::string, double> contents = Contents_Of(output, f.general);
      ASSERT_EQ(contents.size(), c.contents.size()) << output;
      // Half a unit of the fifth decimal written, over the atoms of the cell.
      for (const auto& [element, count] : c.contents)
        EXPECT_NEAR(contents.at(element), count, 5e-6 * f.general * 32) << element;
      // The output read back: the same charges, the same occupancies written.
      const std::string again = Report_Of("again.tnv", output);
      EXPECT_EQ(Charges_By_Element(again), c.charges);
      EXPECT_EQ(last_screen_.find("Warning"), std::string::npos) << last_screen_;
      EXPECT_EQ(Contents_Of(File("again_vlm.tnv"), f.general), contents);
    }
}
