// The CIF geometry output: the symmetry block, one bond row per neighbour
// found, one angle row per angle above 45 degrees, labels that are atom-site
// labels, and the text of rutile and of a structure with labels of 1, 4, 6
// and 8 characters against the files that gemmi parses
// (tests/data/geometry/*_geometry.cif, tools/check_cif_geometry.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_outputs.h"
#include "geometry_test_support.h"
#include "text/format.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

// Splits on white space, so the padding between fixed-width columns vanishes and a row is judged
// by its number of words. A blank line gives an empty vector.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// symbols runs parallel to sites: entry k is the element of site k, and Write_Cif indexes both
// with one counter, so the two must have the same length. The name serves as data block name and
// as the stem of the file names.
struct Cif_Case {
  std::string name;
  Vec3 lengths, angles;
  std::string group;
  std::vector<Site> sites;
  std::vector<std::string> symbols;
};

// A CIF file: data block, cell, atom sites, then the geometry output.
std::string Write_Cif(const Cif_Case& c, const Cell_Type& cell, const Space_Group_Type& g, const Atom_List_Type& atoms) {
  std::ostringstream out;
  out << "data_" << c.name << "\n";
  const char* items[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  // The six items share one loop: k = 0 to 2 takes the lengths, k = 3 to 5 the angles at k - 3, so
  // k = 4 writes angles[1] beside _cell_angle_beta.
  for (int k = 0; k < 6; ++k)
    out << items[k] << " " << TNVL_Format::F(k < 3 ? c.lengths[k] : c.angles[k - 3], 10, 4) << "\n";
  out << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n";
  for (std::size_t k = 0; k < c.sites.size(); ++k) {
    out << c.sites[k].label << " " << c.symbols[k];
    for (float x : c.sites[k].x) out << TNVL_Format::F(x, 10, 5);
    out << "\n";
  }
  // Besides writing to out, this call leaves its neighbours in the module's global coordination
  // table, which the test and Angles_Above_45 read afterwards. Another search in between would
  // make their counts belong to other data.
  Calc_Distances_Angles_Std(3.5f, 2.5f, cell, g, atoms, nullptr, false, &out);
  EXPECT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
  return out.str();
}

// Angles above 45 degrees at each atom between bonds within [0.001, 2.5],
// from the positions the table gives, in double precision.
int Angles_Above_45(const Cell_Type& cell, const Space_Group_Type& g, const Atom_List_Type& atoms) {
  int count = 0;
  for (int i = 0; i < Coord_Natoms; ++i) {
    std::vector<std::array<double, 3>> bonds;
    for (int s = 0; s < Coord_Count[static_cast<std::size_t>(i)]; ++s) {
      const float d = Coord_Dist(s, i);
      if (d < 0.001f || d > 2.5f) {
        // A bond outside the range becomes a zero vector, which the pair loop below skips by its
        // zero length.
        bonds.push_back({0, 0, 0});
        continue;
      }
      // Operator and atom numbers in the table start at 1, hence the two subtractions; the slot s
      // and the column i start at 0.
      const Vec3 y = TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(
          g.Sym_Ops[static_cast<std::size_t>(Coord_Sym_Op(s, i) - 1)],
          atoms.Atoms[static_cast<std::size_t>(Coord_Atom(s, i) - 1)].Position);
      // Cartesian vector from atom i to its neighbour: the fractional difference, translation
      // included, multiplied by the rows of Cr_Orth_cel.
      std::array<double, 3> v{};
      for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q)
          v[r] += double(cell.Cr_Orth_cel[r][q]) *
                  (double(y[q]) + Coord_Trans(s, i)[q] - atoms.Atoms[static_cast<std::size_t>(i)].Position[q]);
      bonds.push_back(v);
    }
    for (std::size_t a = 0; a < bonds.size(); ++a)
      for (std::size_t b = a + 1; b < bonds.size(); ++b) {
        const auto& u = bonds[a];
        const auto& v = bonds[b];
        const double nu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        const double nv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (nu == 0 || nv == 0) continue;
        const double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / nu / nv;
        // The clamp keeps a cosine rounded just past 1 or -1, as for opposite bonds, from turning
        // acos into NaN. The comparison adds 0 or 1.
        count += std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / 3.141592653589793 > 45.0;
      }
  }
  return count;
}

TEST(CifGeometry, RowsLabelsAndTheParsedFiles) {
  const std::vector<Cif_Case> cases = {
      {"rutile", {4.594f, 4.594f, 2.959f}, {90, 90, 90}, "P 42/m n m",
       {{"Ti", {0, 0, 0}}, {"O", {0.305f, 0.305f, 0}}}, {"Ti", "O"}},
      {"labels", {5.3f, 6.1f, 7.4f}, {70, 75, 65}, "P -1",
       {{"O", {0.94f, 0.22f, 0.80f}}, {"Si01", {0.41f, 0.03f, 0.22f}}, {"O2long", {0.38f, 0.37f, 0.33f}},
        {"Silicon1", {0.88f, 0.38f, 0.27f}}},
       {"O", "Si", "O", "Si"}},
  };
  for (const Cif_Case& c : cases) {
    const Cell_Type cell = Make_Cell(c.lengths, c.angles);
    const Space_Group_Type g = Make_Group(c.group);
    Atom_List_Type atoms = Make_Atoms(c.sites);
    for (auto& a : atoms.Atoms) a.Position_Std = {0.0004f, 0.0005f, 0.0003f};
    const std::string text = Write_Cif(c, cell, g, atoms);
    // The temporary stream closes at the end of this statement, before the checks, so the file is
    // complete on disk even when an ASSERT below ends the test.
    std::ofstream(c.name + "_geometry.cif") << text;  // the file as written, beside the test

    // Rows: every bond found, every angle above 45 degrees; labels of sites.
    std::set<std::string> labels;
    for (const Site& s : c.sites) labels.insert(s.label);
    const std::vector<std::string> lines = Lines(text);
    int bonds = 0, angles = 0;
    int section = 0;  // 1 bond rows, 2 angle rows
    for (const std::string& l : lines) {
      // The flag is the last item of the loop header, so rows start on the next line. Until then
      // section is 0 and the atom sites and symmetry lines are not counted.
      if (l == "   _geom_bond_publ_flag") {
        section = 1;
        continue;
      }
      if (l == "   _geom_angle_publ_flag") {
        section = 2;
        continue;
      }
      if (l.empty() || l.rfind("loop_", 0) == 0) {
        // A blank line or a new loop ends the bond rows, but section 2 stays on, so angle rows are
        // counted to the end of the text.
        section = section == 1 ? 0 : section;
        continue;
      }
      if (l.rfind("   _", 0) == 0) continue;
      const std::vector<std::string> w = Words(l);
      if (section == 1) {
        ++bonds;
        // ASSERT rather than EXPECT, because w is indexed up to 4 just below.
        ASSERT_EQ(w.size(), 5u) << l;
        EXPECT_TRUE(labels.count(w[0]) && labels.count(w[1])) << l;
        EXPECT_EQ(w[4], "?");
      } else if (section == 2) {
        ++angles;
        ASSERT_EQ(w.size(), 7u) << l;
        EXPECT_TRUE(labels.count(w[0]) && labels.count(w[1]) && labels.count(w[2])) << l;
      }
    }
    // Sums the table's slots over all atoms, so a contact between two listed atoms counts once
    // from each end, as the bond rows must.
    int found = 0;
    for (int i = 0; i < Coord_Natoms; ++i) found += Coord_Count[static_cast<std::size_t>(i)];
    EXPECT_EQ(bonds, found) << c.name;
    EXPECT_EQ(angles, Angles_Above_45(cell, g, atoms)) << c.name;
    // Keeps the equality above from passing with no angles on either side.
    EXPECT_GT(angles, 0);

    // The text gemmi parsed.
    std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/geometry/" + c.name + "_geometry.cif");
    std::stringstream want;
    // If the file cannot be opened, want stays empty and the comparison fails.
    want << in.rdbuf();
    EXPECT_EQ(text, want.str()) << c.name;
  }
}

TEST(CifGeometry, SymmetryBlockAndTheAngleLimit) {
  const Space_Group_Type g = Make_Group("P m -3 m");
  std::ostringstream out;
  detail::Cif_Geometry_Writer w(out, g);
  detail::Angle_Record p;
  p.label_i = "Ti";
  p.label_a = p.label_b = "O";
  p.angle[0] = 45.0f;
  w.Angle(p);
  p.angle[0] = 45.01f;
  // Each digit of the code is 5 plus the shift: 5 gives 10 and -6 gives -1, neither a single
  // digit, so both become "*", while 0 gives 5. Hence 1_*5* in the last row.
  p.shift_b = {5, 0, -6};
  w.Angle(p);
  w.Finish();
  const std::vector<std::string> lines = Lines(out.str());
  int quoted = 0;
  // Counts lines that begin with a quote, one per operator of P m -3 m. The line with the group
  // name has its quote further on and is not counted.
  for (const std::string& l : lines) quoted += !l.empty() && l[0] == '\'';
  EXPECT_EQ(quoted, 48);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[4], "_symmetry_cell_setting                Cubic");
  EXPECT_EQ(lines[5], "_symmetry_space_group_name_H-M       'P m -3 m'");
  EXPECT_EQ(lines[9], "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
  EXPECT_EQ(lines[10], "'x,y,z'");
  // No bond loop; one angle row, the translation of 5 written "*".
  EXPECT_EQ(out.str().find("_geom_bond"), std::string::npos);
  EXPECT_EQ(lines.back(), "O    Ti   O     45.0100        1_555    1_*5* ?");
}

}  // namespace
