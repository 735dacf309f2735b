// Builders shared by the geometry tests: cells, groups and atom lists, the
// structures of the peer fixture, and a direct loop over atoms, operators,
// translations and lattice points that the neighbour searches must equal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "geometry/geometry_calc.h"
#include "symmetry/crystallographic_symmetry.h"

namespace geometry_test_support {

using TNVL_Atom_TypeDef::Atom_List_Type;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Crystallographic_Symmetry::Space_Group_Type;
using TNVL_Crystallographic_Symmetry::Sym_Oper_Type;
using TNVL_Math::Mat3;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3i;

inline Cell_Type Make_Cell(Vec3 lengths, Vec3 angles, const char* frame = nullptr) {
  Cell_Type cell;
  // Without a frame the argument is left out altogether, so the choice of axes stays with
  // Set_Cell.
  if (frame)
    TNVL_Crystal_Metrics::Set_Cell(lengths, angles, cell, frame);
  else
    TNVL_Crystal_Metrics::Set_Cell(lengths, angles, cell);
  // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a function
  // that returns a cell. After a failure the cell is still handed back.
  EXPECT_EQ(TNVL_Crystal_Metrics::Metrics_Error_Flag, 0) << TNVL_Crystal_Metrics::Metrics_Error_Message;
  return cell;
}

// A fractional step times a is then a Cartesian length: 0.5 in Cubic(10) is 5.
inline Cell_Type Cubic(float a) { return Make_Cell({a, a, a}, {90, 90, 90}); }

inline Space_Group_Type Make_Group(const std::string& symbol) {
  Space_Group_Type g;
  TNVL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, g);
  // The flag is shared by the whole library, so it is read before another symmetry call can change
  // it.
  EXPECT_FALSE(TNVL_Crystallographic_Symmetry::Symmetry_Error_Flag)
      << symbol << ": " << TNVL_Crystallographic_Symmetry::Symmetry_Error_Message;
  return g;
}

struct Site {
  std::string label;
  // Fractional coordinates, copied unchanged into Position.
  Vec3 x;
};

inline Atom_List_Type Make_Atoms(const std::vector<Site>& sites) {
  Atom_List_Type list;
  // The list must have its full size first, as the loop assigns by index. Label and Position are
  // the fields set here; a test that needs multiplicities or occupancies fills them in itself.
  TNVL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(sites.size()), list);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    list.Atoms[i].Label = sites[i].label;
    list.Atoms[i].Position = sites[i].x;
  }
  return list;
}

// The distances of slots 1 to Coord_Count of atom i, sorted.
inline std::vector<float> Sorted_Table_Distances(int i) {
  std::vector<float> d;
  // Slots and atoms count from 0 in these tables, with the slot as first index. The tables are
  // global, so the search under test has to run before this call.
  for (int s = 0; s < TNVL_Geometry_Calc::Coord_Count[static_cast<std::size_t>(i)]; ++s)
    d.push_back(TNVL_Geometry_Calc::Coord_Dist(s, i));
  std::sort(d.begin(), d.end());
  return d;
}

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // Empty lines inside the text are kept, but a final newline adds none: "a\n\nb\n" gives "a", ""
  // and "b".
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// ---- the peer fixture -------------------------------------------------------

struct Peer_Structure {
  std::string name;
  Vec3 lengths{}, angles{};
  std::string group;
  std::vector<Site> sites;
  // Entry i belongs to sites[i] by order alone. The reader does not sort, so the file must list
  // the distances in ascending order.
  std::vector<std::vector<double>> pymatgen, gemmi;  // per site, sorted
};

// Each line is handled by its first word. A "structure" line opens a record and the other known
// lines add to the newest one, so it has to come before them; lines with an unknown first word,
// and empty ones, are passed over.
inline std::vector<Peer_Structure> Read_Peer_Structures() {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/geometry/neighbour_peers.txt");
  EXPECT_TRUE(in.good());
  std::vector<Peer_Structure> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string key;
    w >> key;
    if (key == "structure") {
      out.emplace_back();
      w >> out.back().name;
    } else if (key == "cell") {
      Peer_Structure& s = out.back();
      w >> s.lengths[0] >> s.lengths[1] >> s.lengths[2] >> s.angles[0] >> s.angles[1] >> s.angles[2];
    } else if (key == "group") {
      // Takes the rest of the line, because a symbol such as "F m -3 m" contains spaces that >>
      // would stop at.
      std::getline(w >> std::ws, out.back().group);
    } else if (key == "atom") {
      Site site;
      w >> site.label >> site.x[0] >> site.x[1] >> site.x[2];
      out.back().sites.push_back(site);
    } else if (key == "pymatgen" || key == "gemmi") {
      // The label is read to get past it and then dropped; the distance lines must follow the
      // order of the atom lines.
      std::string label;
      w >> label;
      std::vector<double> d;
      // Reads to the end of the line. A site without neighbours still adds an empty list, which
      // keeps the later entries in step with their sites.
      for (double v; w >> v;) d.push_back(v);
      (key == "pymatgen" ? out.back().pymatgen : out.back().gemmi).push_back(d);
    }
  }
  return out;
}

// True when the sorted distances agree one for one within tol.
inline ::testing::AssertionResult Same_Distances(const std::vector<float>& got,
                                                 const std::vector<double>& want, double tol = 1e-4) {
  // Checked first because the loop below indexes both lists by the size of one.
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " distances, expected " << want.size();
  for (std::size_t k = 0; k < got.size(); ++k)
    if (std::fabs(got[k] - want[k]) > tol)
      return ::testing::AssertionFailure() << "distance " << k << ": " << got[k] << " against " << want[k];
  return ::testing::AssertionSuccess();
}

// ---- the direct loop ------------------------------------------------------------

struct Reference_Slot {
  int atom;   // from 1
  int op;     // from 1
  // The integer translation plus the lattice point, so it can have fractional parts such as 0.5 in
  // a centred cell.
  Vec3 trans; // as added to the operator image
  Vec3 position;
  float dist;
};

// The neighbours of every atom as the plain loop finds them: atom k, operator
// l, t1, t2, t3 (over every integer the plane filter can pass, widened by one
// each side), lattice point c, each ascending; then the plane filter, the
// repeat test and the distance window, in this order.
inline std::vector<std::vector<Reference_Slot>> Direct_Search(const Cell_Type& cell, float dmax,
                                                             const std::vector<Vec3>& x,
                                                             const std::vector<Sym_Oper_Type>& ops,
                                                             const std::vector<Vec3>& lattice) {
  // The reciprocal of a reciprocal length is the spacing of the lattice planes along that axis. A
  // fractional difference times this spacing is never more than the true distance, so the plane
  // filter can rule a point out without losing a neighbour, rounding aside.
  const Vec3 f{1.0f / cell.Rec_Lengths[0], 1.0f / cell.Rec_Lengths[1], 1.0f / cell.Rec_Lengths[2]};
  auto distance = [&cell](const Vec3& a, const Vec3& b) {
    Vec3 v{};
    for (int i = 0; i < 3; ++i) {
      const auto& r = cell.Cr_Orth_cel[i];
      // The parentheses fix the order of the float additions, on which the last bits of a distance
      // depend.
      v[i] = (r[0] * (b[0] - a[0]) + r[1] * (b[1] - a[1])) + r[2] * (b[2] - a[2]);
    }
    return std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  };
  std::vector<std::vector<Reference_Slot>> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const Vec3& xo = x[i];
    for (std::size_t k = 0; k < x.size(); ++k) {
      // Starting with the atom's own position makes its identity image count as a repeat. The list
      // is new for each k, so two different atoms on one spot are both reported, while images of
      // one atom on a special position are reported once, under the first operator that reaches
      // them.
      std::vector<Vec3> accepted{xo};
      for (std::size_t l = 0; l < ops.size(); ++l) {
        const Vec3 xx = TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(ops[l], x[k]);
        int lo[3], hi[3];
        for (int q = 0; q < 3; ++q) {
          // The lattice list must hold at least one point: with none, these start values would
          // remain and do not fit an int.
          double a = 1e30, b = -1e30;
          for (const Vec3& c : lattice) {
            const double centre = double(xo[q]) - double(xx[q]) - double(c[q]);
            const double w = double(dmax) / double(f[q]);
            // Example along a 10 edge with dmax 3, atom at 0.1, image at 0.9 and lattice point 0:
            // centre is -0.8 and w is 0.3, so t runs from -3 to 1. Of these, -1 passes the filter,
            // with the image at -0.1, 2 away.
            a = std::min(a, std::floor(centre - w) - 1);
            b = std::max(b, std::ceil(centre + w) + 1);
          }
          lo[q] = static_cast<int>(a);
          hi[q] = static_cast<int>(b);
        }
        for (int t1 = lo[0]; t1 <= hi[0]; ++t1)
          for (int t2 = lo[1]; t2 <= hi[1]; ++t2)
            for (int t3 = lo[2]; t3 <= hi[2]; ++t3)
              for (const Vec3& c : lattice) {
                const Vec3 tn{c[0] + float(t1), c[1] + float(t2), c[2] + float(t3)};
                const Vec3 x1{xx[0] + tn[0], xx[1] + tn[1], xx[2] + tn[2]};
                bool out_of_planes = false;
                for (int q = 0; q < 3; ++q)
                  if (std::fabs(x1[q] - xo[q]) * f[q] > dmax) out_of_planes = true;
                if (out_of_planes) continue;
                bool repeat = false;
                // This limit is a sum of fractional differences, not a length. In a cubic cell of
                // edge 10, an image 0.0005 from an accepted one along an axis is dropped although
                // they lie 0.005 apart.
                for (const Vec3& p : accepted)
                  if ((std::fabs(p[0] - x1[0]) + std::fabs(p[1] - x1[1])) + std::fabs(p[2] - x1[2]) <= 0.001f)
                    repeat = true;
                if (repeat) continue;
                const float d = distance(xo, x1);
                // A neighbour at exactly dmax is kept.
                if (d > dmax || d < 0.001f) continue;
                // Recorded after every test has passed, so an image refused for its distance
                // cannot make a later one count as a repeat.
                accepted.push_back(x1);
                out[i].push_back({int(k) + 1, int(l) + 1, tn, x1, d});
              }
      }
    }
  }
  return out;
}

inline std::vector<Vec3> Positions(const Atom_List_Type& atoms) {
  std::vector<Vec3> x;
  // Keeps the list order, so atom n in a Reference_Slot is element n - 1 here.
  for (const auto& a : atoms.Atoms) x.push_back(a.Position);
  return x;
}

// The reduced operators and, for a centric group, the inversion-combined ones.
inline std::vector<Sym_Oper_Type> Reduced_And_Inverted(const Space_Group_Type& g) {
  // Relies on Sym_Ops holding the inverted operators directly after the reduced ones: 24 reduced
  // operators give the first 48. Lattice centring is not included; Direct_Search takes it as a
  // separate list.
  const int n = (g.Centric_Code == 0 || g.Centric_Code == 2) ? 2 * g.Num_Reduced_Ops : g.Num_Reduced_Ops;
  return std::vector<Sym_Oper_Type>(g.Sym_Ops.begin(), g.Sym_Ops.begin() + n);
}

}  // namespace geometry_test_support

namespace geometry_test_support {

// The lines of a fixture under tests/data/geometry without its comments:
// the words that are not numbers, and the numbers.
struct Fixture_Row {
  // Words and numbers each keep their order, but how they were mixed on the line is lost.
  std::vector<std::string> words;
  std::vector<double> v;
};

inline std::vector<Fixture_Row> Read_Fixture(const std::string& name) {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/geometry/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<Fixture_Row> rows;
  for (std::string line; std::getline(in, line);) {
    // A comment needs its # in the first column; a # further along is read as part of the data.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    Fixture_Row r;
    for (std::string token; w >> token;) {
      char* end = nullptr;
      const double x = std::strtod(token.c_str(), &end);
      // A token is a number when strtod uses all of it: "1.5" is one, "1.5x" is a word. "nan" and
      // "inf" count as numbers too, and a symbol written with spaces is split, the "1" of "P 1"
      // landing in v.
      if (end && *end == '\0')
        r.v.push_back(x);
      else
        r.words.push_back(token);
    }
    rows.push_back(r);
  }
  return rows;
}

}  // namespace geometry_test_support
