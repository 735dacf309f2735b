// Special positions as files round them, through the whole program: thirds
// and sixths written to four or three decimals, and atoms 5e-4 or 1e-3 off
// their special positions, give the charges and the cell contents of the
// structure written exactly, in CIF files, in TNV files with and without
// occupancies, and in P 1 and a P 1 supercell of the rounded positions. The
// images of an atom closer than 0.1 A to one another are one atom; images
// 0.1 A apart or more stay atoms of their own (a split site).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "symmetry/space_group_construction.h"

namespace {

struct Rounded_Site {
  const char* label;
  const char* type;
  double x, y, z;
  int mult;  // Wyckoff multiplicity (International Tables, Vol. A)
};

struct Rounded_Crystal {
  const char* name;
  const char* cell;    // a b c alpha beta gamma
  const char* symbol;  // as the files write it
  int general;         // general multiplicity of the group
  std::vector<Rounded_Site> sites;
  std::size_t moved;   // the site the offset forms move off its position
  int direction[3];    // and along which axes
  std::map<std::string, float> charges;
  std::map<std::string, double> contents;  // atoms of the cell
};

const double Third = 1.0 / 3.0, Two_Thirds = 2.0 / 3.0;

const std::vector<Rounded_Crystal>& Rounded_Crystals() {
  static const std::vector<Rounded_Crystal> crystals = {
      // FeS, NiAs type, as structure databases print it (a = 3.445,
      // c = 5.763 A): Fe on 2a, S on 2c.
      {"fes", "3.445 3.445 5.763 90 90 120", "P 63/m m c", 24,
       {{"Fe1", "Fe", 0, 0, 0, 2}, {"S1", "S", Third, Two_Thirds, 0.25, 2}}, 0, {1, 1, 1},
       {{"Fe", 2}, {"S", -2}}, {{"Fe", 2}, {"S", 2}}},
      // LiCoO2 on hexagonal axes (J. Akimoto, Y. Gotoh and Y. Oosawa (1998),
      // J. Solid State Chem. 141, 298: a = 2.8156, c = 14.0542 A,
      // z(O) = 0.2604), every atom written at an image under a centring
      // translation: Li (1/3, 2/3, 1/6), Co (1/3, 2/3, 2/3), O (2/3, 1/3,
      // 1/3 + z).
      {"licoo2", "2.8156 2.8156 14.0542 90 90 120", "R -3 m", 36,
       {{"Li1", "Li", Third, Two_Thirds, 1.0 / 6.0, 3},
        {"Co1", "Co", Third, Two_Thirds, Two_Thirds, 3},
        {"O1", "O", Two_Thirds, Third, Third + 0.2604, 6}},
       1, {1, 0, 0}, {{"Li", 1}, {"Co", 3}, {"O", -2}}, {{"Li", 3}, {"Co", 3}, {"O", 6}}},
      // TiS2, CdI2 type (after R. R. Chianelli, J. C. Scanlon and
      // A. H. Thompson (1975), Mater. Res. Bull. 10, 1379: a = 3.4073,
      // c = 5.6953 A, z(S) = 0.25).
      {"tis2", "3.4073 3.4073 5.6953 90 90 120", "P -3 m 1", 12,
       {{"Ti1", "Ti", 0, 0, 0, 1}, {"S1", "S", Third, Two_Thirds, 0.25, 2}}, 1, {1, 0, 0},
       {{"Ti", 4}, {"S", -2}}, {{"Ti", 1}, {"S", 2}}},
      // A-type La2O3 (P. Aldebert and J. P. Traverse (1979), Mater. Res.
      // Bull. 14, 303: a = 3.9381, c = 6.1361 A, z(La) = 0.2467,
      // z(O2) = 0.6470).
      {"la2o3", "3.9381 3.9381 6.1361 90 90 120", "P -3 m 1", 12,
       {{"La1", "La", Third, Two_Thirds, 0.2467, 2},
        {"O1", "O", 0, 0, 0, 1},
        {"O2", "O", Third, Two_Thirds, 0.6470, 2}},
       1, {1, 0, 1}, {{"La", 3}, {"O", -2}}, {{"La", 2}, {"O", 3}}},
      // Zincite (S. C. Abrahams and J. L. Bernstein (1969), Acta Cryst. B25,
      // 1233: a = 3.24982, c = 5.20661 A, u = 0.3825).
      {"zno", "3.24982 3.24982 5.20661 90 90 120", "P 63 m c", 12,
       {{"Zn1", "Zn", Third, Two_Thirds, 0, 2}, {"O1", "O", Third, Two_Thirds, 0.3825, 2}}, 0, {1, 0, 0},
       {{"Zn", 2}, {"O", -2}}, {{"Zn", 2}, {"O", 2}}},
      // Fluorapatite Ca5(PO4)3F (after J. M. Hughes, M. Cameron and
      // K. D. Crowley (1989), Am. Mineral. 74, 870: a = 9.3973,
      // c = 6.8782 A); Ca1 on 4f (1/3, 2/3, z), F on 2a (0, 0, 1/4).
      {"apatite", "9.3973 9.3973 6.8782 90 90 120", "P 63/m", 12,
       {{"Ca1", "Ca", Third, Two_Thirds, 0.00108, 4},
        {"Ca2", "Ca", -0.00712, 0.24227, 0.25, 6},
        {"P1", "P", 0.36895, 0.39850, 0.25, 6},
        {"O1", "O", 0.48537, 0.32753, 0.25, 6},
        {"O2", "O", 0.46686, 0.58802, 0.25, 6},
        {"O3", "O", 0.25719, 0.34166, 0.07053, 12},
        {"F1", "F", 0, 0, 0.25, 2}},
       6, {0, 0, 1}, {{"Ca", 2}, {"P", 5}, {"O", -2}, {"F", -1}},
       {{"Ca", 10}, {"P", 6}, {"O", 24}, {"F", 2}}},
      // Hexagonal boron nitride (R. S. Pease (1952), Acta Cryst. 5, 356:
      // a = 2.504, c = 6.661 A): B on 2c, N on 2d.
      {"hbn", "2.504 2.504 6.661 90 90 120", "P 63/m m c", 24,
       {{"B1", "B", Third, Two_Thirds, 0.25, 2}, {"N1", "N", Two_Thirds, Third, 0.25, 2}}, 0, {0, 0, 1},
       {{"B", 3}, {"N", -3}}, {{"B", 2}, {"N", 2}}},
      // Rutile (W. H. Baur and A. A. Khan (1971), Acta Cryst. B27, 2133:
      // a = 4.5937, c = 2.9587 A, x(O) = 0.30478); the offset forms put Ti
      // at (d, -d, d).
      {"rutile", "4.5937 4.5937 2.9587 90 90 90", "P 42/m n m", 16,
       {{"Ti1", "Ti", 0, 0, 0, 2}, {"O1", "O", 0.30478, 0.30478, 0, 4}}, 0, {1, -1, 1},
       {{"Ti", 4}, {"O", -2}}, {{"Ti", 2}, {"O", 4}}},
      // Spinel MgAl2O4, origin choice 2 (L. W. Finger, R. M. Hazen and
      // A. M. Hofmeister (1986), Phys. Chem. Minerals 13, 215: a = 8.0832 A,
      // x(O) = 0.2624); the offset forms put Mg at 1/8 + d.
      {"spinel", "8.0832 8.0832 8.0832 90 90 90", "F d -3 m:2", 192,
       {{"Mg1", "Mg", 0.125, 0.125, 0.125, 8},
        {"Al1", "Al", 0.5, 0.5, 0.5, 16},
        {"O1", "O", 0.2624, 0.2624, 0.2624, 32}},
       0, {1, 1, 1}, {{"Mg", 2}, {"Al", 3}, {"O", -2}}, {{"Mg", 8}, {"Al", 16}, {"O", 32}}},
  };
  return crystals;
}

struct Rounding {
  const char* name;  // in file names
  int decimals;
  double offset;  // of the moved site, along its direction
};

const Rounding Roundings[] = {
    {"exact", 6, 0.0},  {"four", 4, 0.0},   {"three", 3, 0.0},
    {"off5e4", 6, 5e-4}, {"off1e3", 6, 1e-3}, {"three_off1e3", 3, 1e-3},
};

std::string Decimals(double v, int decimals) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(decimals);
  s << v;
  return s.str();
}

// The position of site k of the crystal in the rounding.
std::array<double, 3> Rounded_Position(const Rounded_Crystal& c, std::size_t k, const Rounding& r) {
  const Rounded_Site& s = c.sites[k];
  std::array<double, 3> x{s.x, s.y, s.z};
  for (std::size_t q = 0; q < 3; ++q) {
    if (k == c.moved) x[q] += r.offset * c.direction[q];
    x[q] = std::stod(Decimals(x[q], r.decimals));
  }
  return x;
}

std::string Rounded_Cif(const std::string& name, const std::string& cell, const std::string& symbol,
                        const std::vector<std::string>& rows) {
  std::istringstream values(cell);
  std::string text = "data_" + name + "\n";
  for (const char* item : {"_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
                           "_cell_angle_beta", "_cell_angle_gamma"}) {
    std::string v;
    values >> v;
    text += std::string(item) + " " + v + "\n";
  }
  text += "_symmetry_space_group_name_H-M '" + symbol +
          "'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
          "_atom_site_fract_z\n_atom_site_occupancy\n";
  for (const std::string& row : rows) text += row + " 1\n";
  return text;
}

// A structure file of the test and what its output should hold.
struct Rounded_File {
  std::string name, what;
  int general;   // the multiplicity the output's occupancies are taken with
  double times;  // contents of the cell written, in cells of the crystal
  const Rounded_Crystal* crystal;
};

// Every form of every crystal written into the folder.
std::vector<Rounded_File> Write_Rounded_Forms(const fs::path& dir) {
  namespace CS = TNVL_Crystallographic_Symmetry;
  std::vector<Rounded_File> files;
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  };
  for (const Rounded_Crystal& c : Rounded_Crystals()) {
    for (const Rounding& r : Roundings) {
      std::vector<std::string> rows;
      std::string with_occ, without_occ;
      for (std::size_t k = 0; k < c.sites.size(); ++k) {
        const std::array<double, 3> x = Rounded_Position(c, k, r);
        std::string xyz;
        for (double v : x) xyz += " " + Decimals(v, r.decimals);
        const Rounded_Site& s = c.sites[k];
        rows.push_back(std::string(s.label) + " " + s.type + xyz);
        const std::string atom = "Atom " + std::string(s.label) + " " + s.type + xyz + " 0.5";
        without_occ += atom + "\n";
        with_occ += atom + " " + Decimals(static_cast<double>(s.mult) / c.general, 5) + "\n";
      }
      const std::string stem = std::string(c.name) + "_" + r.name;
      const std::string head = "Title " + stem + "\nCell " + c.cell + "\nSpgr " + c.symbol + "\n";
      write(stem + "_cif.cif", Rounded_Cif(stem, c.cell, c.symbol, rows));
      write(stem + "_occ.tnv", head + with_occ);
      write(stem + "_tnv.tnv", head + without_occ);
      files.push_back({stem + "_cif.cif", std::string(c.name) + " " + r.name + " CIF", c.general, 1, &c});
      files.push_back({stem + "_occ.tnv", std::string(c.name) + " " + r.name + " TNV", c.general, 1, &c});
      files.push_back({stem + "_tnv.tnv", std::string(c.name) + " " + r.name + " TNV without occupancies",
                       c.general, 1, &c});
    }
    // Every atom of the cell (the orbits of the exact positions) in P 1, to
    // three decimals, and the same in a cell of twice a.
    CS::Space_Group_Type group;
    CS::Set_SpaceGroup(c.symbol, group);
    EXPECT_FALSE(CS::Symmetry_Error_Flag) << c.symbol;
    std::vector<std::string> p1, supercell;
    for (const Rounded_Site& s : c.sites) {
      int mult = 0;
      std::vector<TNVL_Math::Vec3> orbit;
      CS::Get_Orbit({static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z)}, group, mult, orbit);
      EXPECT_EQ(mult, s.mult) << c.name << " " << s.label;
      for (std::size_t m = 0; m < orbit.size(); ++m) {
        std::array<double, 3> x{};
        for (std::size_t q = 0; q < 3; ++q) x[q] = orbit[m][q] - std::floor(orbit[m][q]);
        const std::string label = std::string(s.label) + "_" + std::to_string(m + 1);
        p1.push_back(label + " " + s.type + " " + Decimals(x[0], 3) + " " + Decimals(x[1], 3) + " " +
                     Decimals(x[2], 3));
        for (int half = 0; half < 2; ++half)
          supercell.push_back(label + std::string(half ? "b" : "a") + " " + s.type + " " +
                              Decimals((x[0] + half) / 2, 3) + " " + Decimals(x[1], 3) + " " + Decimals(x[2], 3));
      }
    }
    std::istringstream cell(c.cell);
    double a = 0.0;
    cell >> a;
    std::string rest;
    std::getline(cell, rest);
    const std::string stem = std::string(c.name) + "_p1";
    write(stem + ".cif", Rounded_Cif(stem, c.cell, "P 1", p1));
    write(stem + "_supercell.cif", Rounded_Cif(stem, Decimals(2 * a, 5) + rest, "P 1", supercell));
    files.push_back({stem + ".cif", std::string(c.name) + " in P 1", 1, 1, &c});
    files.push_back({stem + "_supercell.cif", std::string(c.name) + " in P 1, 2a x b x c", 1, 2, &c});
  }
  return files;
}

// Charges and contents per element of the atom lines of an output file
// ("Atom label type x y z Biso Occ Spin Charge # info"); a charge that
// differs between atoms of one element is NaN.
struct Rounded_Output {
  std::map<std::string, float> charges;
  std::map<std::string, double> contents;
};

Rounded_Output Read_Rounded_Output(const std::string& text, int general) {
  Rounded_Output o;
  for (const std::string& line : Lines(text)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 10 || w[0] != "Atom") continue;
    const float charge = std::stof(w[9]);
    const auto known = o.charges.find(w[2]);
    o.charges[w[2]] = known == o.charges.end() || known->second == charge ? charge : NAN;
    o.contents[w[2]] += std::stod(w[7]) * general;
  }
  return o;
}

class RoundedPositions : public Program {};

}  // namespace

TEST_F(RoundedPositions, EveryFormGetsTheChargesAndContentsOfTheExactStructure) {
  const std::vector<Rounded_File> files = Write_Rounded_Forms(dir_);
  std::string list;
  for (const Rounded_File& f : files) list += f.name + "\n";
  Write("rounded.buf", list);
  const Result r = Run({"rounded.buf", "-f_stop"});
  EXPECT_NE(r.out.find("  Total number of treated files:   " + std::to_string(files.size()) + "\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
  for (const Rounded_File& f : files) {
    SCOPED_TRACE(f.what);
    const std::string code = fs::path(f.name).stem().string();
    ASSERT_TRUE(Exists(code + "_vlm.tnv")) << File(code + ".vlm");
    const std::string report = File(code + ".vlm");
    EXPECT_EQ(report.find("Warning"), std::string::npos) << report;
    EXPECT_EQ(report.find("WARNING"), std::string::npos) << report;
    const Rounded_Output o = Read_Rounded_Output(File(code + "_vlm.tnv"), f.general);
    EXPECT_EQ(o.charges, f.crystal->charges);
    ASSERT_EQ(o.contents.size(), f.crystal->contents.size());
    for (const auto& [element, count] : f.crystal->contents)
      EXPECT_NEAR(o.contents.at(element), count * f.times, 0.01) << element;
  }
}

// CsCl (a = 4.123 A) in P 4/m m m with Cs off its centre along c: 0.04 A
// off, its two images 0.08 A apart are one atom with the charges and
// contents of CsCl; 0.15 A off, the images 0.3 A apart are two atoms, the
// halves of a split site: each Cs the other's first neighbour, or with a
// full occupancy each, atoms closer than 0.5 A.
TEST_F(RoundedPositions, ImagesATenthOfAnAngstromApartOrMoreStayTwoAtoms) {
  const auto cscl = [](const std::string& z, const std::string& occupancy) {
    return "data_cscl\n_cell_length_a 4.123\n_cell_length_b 4.123\n_cell_length_c 4.123\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_symmetry_space_group_name_H-M 'P 4/m m m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
           "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
           "Cs1 Cs 0 0 " + z + " " + occupancy + "\nCl1 Cl 0.5 0.5 0.5 1\n";
  };
  Write("near.cif", cscl("0.0097", "1"));
  Result r = Run({"near", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
  const Rounded_Output o = Read_Rounded_Output(File("near_vlm.tnv"), 16);
  EXPECT_EQ(o.charges, (std::map<std::string, float>{{"Cs", 1}, {"Cl", -1}}));
  EXPECT_NEAR(o.contents.at("Cs"), 1.0, 1e-4);
  EXPECT_NEAR(o.contents.at("Cl"), 1.0, 1e-4);

  // The two halves of the split site, 0.3 A apart, are two atoms: the cell
  // holds one Cs (two halves), and as places of one site they are no first
  // neighbours of each other.
  Write("split.cif", cscl("0.03638", "0.5"));
  r = Run({"split", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
  const Rounded_Output split = Read_Rounded_Output(File("split_vlm.tnv"), 16);
  EXPECT_EQ(split.charges, (std::map<std::string, float>{{"Cs", 1}, {"Cl", -1}}));
  EXPECT_NEAR(split.contents.at("Cs"), 1.0, 1e-4);
  EXPECT_NE(File("split.vlm").find("    Cs1   Cl1         3.486\n"), std::string::npos) << File("split.vlm");

  Write("full.cif", cscl("0.03638", "1"));
  r = Run({"full", "-f_stop"});
  EXPECT_NE(r.out.find(" => Warning! Atoms closer than 0.5 A: Cs1 Cs1 0.300\n"), std::string::npos) << r.out;
}
