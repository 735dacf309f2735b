// The cell list of a structure's positions: every spot within a radius of
// another, over the lattice translations, is met within the reach of its
// cell with the translation that brings it there, on cubic, very oblique,
// face-centred and small cells; and every position of an orbit names its
// spot, which names the atoms on it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "geometry/neighbour_grid.h"
#include "geometry_test_support.h"
#include "symmetry/space_group_construction.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;
namespace CS = TNVL_Crystallographic_Symmetry;

using Met = std::tuple<std::size_t, std::int64_t, std::int64_t, std::int64_t>;  // spot, translation

// Length of the step from a to b moved by t, in double and apart from the grid's own code. In the
// 5.64 cubic cell, a at 0, b at 0.93 along x and t = -1 give 0.07 * 5.64, about 0.39.
double Distance(const Cell_Type& cell, const std::array<double, 3>& a, const std::array<double, 3>& b,
                const std::array<std::int64_t, 3>& t) {
  std::array<double, 3> d{};
  for (std::size_t q = 0; q < 3; ++q) d[q] = b[q] + static_cast<double>(t[q]) - a[q];
  double squared = 0.0;
  for (const auto& row : cell.Cr_Orth_cel) {
    const double x = row[0] * d[0] + row[1] * d[1] + row[2] * d[2];
    squared += x * x;
  }
  return std::sqrt(squared);
}

TEST(NeighbourGrid, EverySpotWithinARadiusIsMetWithItsTranslation) {
  struct Case {
    const char* what;
    Cell_Type cell;
    const char* group;
    std::vector<Site> sites;
  };
  // The sites aim at the edges of the search. A1 and A3 lie close together across cell faces; the
  // smallest edge, 0.45, is shorter than the larger radius, so a spot there meets its own lattice
  // copies; C1, C3 and C4 are one position up to whole cells, C4 being C1 moved by (1,0,-1).
  const std::vector<Case> cases = {
      {"rock salt", Cubic(5.64f), "F m -3 m", {{"Na1", {0, 0, 0}}, {"Cl1", {0.5f, 0.5f, 0.5f}}, {"X1", {0.07f, 0, 0}}}},
      {"oblique triclinic", Make_Cell({3.1f, 4.7f, 9.3f}, {62.0f, 113.0f, 71.0f}), "P -1",
       {{"A1", {0.01f, 0.02f, 0.03f}}, {"A2", {0.12f, 0.93f, 0.48f}}, {"A3", {0.99f, 0.97f, 0.05f}},
        {"A4", {0.31f, 0.17f, 0.97f}}}},
      {"small cell", Make_Cell({0.8f, 1.3f, 0.45f}, {90, 90, 90}), "P 1", {{"B1", {0.1f, 0.2f, 0.3f}}, {"B2", {0.6f, 0.4f, 0.9f}}}},
      {"atoms on one spot", Make_Cell({5.1f, 6.2f, 7.3f}, {90, 97, 90}), "P 1 21/c 1",
       {{"C1", {0.2f, 0.3f, 0.4f}}, {"C2", {0.7f, 0.1f, 0.9f}}, {"C3", {0.2f, 0.3f, 0.4f}}, {"C4", {1.2f, 0.3f, -0.6f}}}},
  };
  for (const Case& c : cases) {
    const Space_Group_Type group = Make_Group(c.group);
    Atom_List_Type atoms = Make_Atoms(c.sites);
    for (auto& atom : atoms.Atoms) {
      std::vector<Vec3> orbit;
      // Called for the multiplicity it writes into the atom, which the Orbit calls below take as
      // an argument; the orbit itself is not used.
      CS::Get_Orbit(atom.Position, group, c.cell, atom.Mult, orbit);
      atom.Occ = 1.0f;
    }
    // One object serves both the grid and the checks, so the positions looked up later come from
    // the same source as those the grid was built with.
    CS::Site_Orbits orbits(group, c.cell);
    const Neighbour_Grid grid(c.cell, group, atoms, 0.01f, orbits);
    ASSERT_TRUE(grid.Valid()) << c.what;
    const std::vector<Neighbour_Grid::Spot>& spots = grid.Spots();
    for (const auto& atom : atoms.Atoms)
      for (const Vec3& x : orbits.Orbit(atom.Position, atom.Position_Rounding, atom.Mult)) {
        const std::size_t s = grid.Spot_Of(x);
        // Has to stop the test, since s is used as an index on the next line.
        ASSERT_LT(s, spots.size()) << c.what;
        EXPECT_EQ(spots[s].f, Neighbour_Grid::Spot_Place(x)) << c.what;
      }
    // Each spot names the atoms whose orbits reach it, ascending, one per
    // place.
    std::vector<std::vector<std::uint32_t>> want(spots.size());
    // Atoms are visited in rising order, so the expected lists come out ascending without a sort.
    // An atom that reached one spot from two orbit positions would be listed there twice.
    for (std::uint32_t i = 0; i < atoms.Atoms.size(); ++i)
      for (const Vec3& x : orbits.Orbit(atoms.Atoms[i].Position, atoms.Atoms[i].Position_Rounding, atoms.Atoms[i].Mult))
        want[grid.Spot_Of(x)].push_back(i);
    for (std::size_t s = 0; s < spots.size(); ++s)
      EXPECT_EQ(std::vector<std::uint32_t>(spots[s].atoms.begin(), spots[s].atoms.end()), want[s]) << c.what << " spot " << s;
    for (double radius : {0.1, 0.5}) {
      // The radius turned into a number of grid cells to look through along each axis.
      const Neighbour_Grid::Cell reach = grid.Reach(radius);
      for (std::size_t a = 0; a < spots.size(); ++a) {
        // May hold more than the neighbours: whole cells are visited, and parts of them lie beyond
        // the radius.
        std::set<Met> met;
        grid.Grid().Each_Near(grid.Cell_Of_Spot(a), reach, [&](std::size_t b, const Neighbour_Grid::Cell& t) {
          met.emplace(b, t[0], t[1], t[2]);
        });
        // Brute force over every pair and 343 translations, a spot with itself included: at radius
        // 0.5 in the small cell it must meet its copies at (0,0,1) and (0,0,-1), 0.45 away.
        for (std::size_t b = 0; b < spots.size(); ++b)
          for (std::int64_t t0 = -3; t0 <= 3; ++t0)
            for (std::int64_t t1 = -3; t1 <= 3; ++t1)
              for (std::int64_t t2 = -3; t2 <= 3; ++t2)
                if (Distance(c.cell, spots[a].f, spots[b].f, {t0, t1, t2}) <= radius) {
                  // The check runs one way: what lies within the radius must have been met, with
                  // this same translation, while farther spots in the set are no failure.
                  EXPECT_TRUE(met.count({b, t0, t1, t2})) << c.what << " radius " << radius << " spots " << a << " " << b;
                }
      }
    }
  }
}

}  // namespace
