// Atoms of the cell closer than 0.5 A that hold more than one site's worth
// of occupancy: a row given twice, a TNV file doubled, three halves of a
// split site. The charge assignment counts every one of them as an atom of
// its own, so that the program says so before the charges; a site that two
// species share (Y 0.89 and Ba 0.11 on one spot), or a site split over
// positions whose occupancies sum to one, is no such case.
//
// The atoms of the cell are those the charge assignment expands (each
// atom's orbit under the group, its images closer than 0.1 A to one another
// one atom), each with its site occupancy; the
// atoms on one spot (the same position, bit for bit) are taken together. A
// spot is crowded when its occupancy and that of the atoms within 0.5 A of
// it, its own images under lattice translations among them, fill more than
// one site within the allowance of their written digits
// (TNVL_Atom_TypeDef::Fits_One_Site). The neighbour
// search of the module passes over images nearer than 0.001 A, which is
// just the case of a row given twice, so the spots are searched here: on
// the structure's cell list of its positions (Neighbour_Grid, cells at
// least 0.5 A across the lattice planes), each spot compared with those of
// the cells that can hold a spot within 0.5 A of it. Both the cells
// visited and the pairs of spots compared are counted before the search,
// and a structure that would need more than a stated number of either is
// refused.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/fractional_grid.h"
#include "geometry/geometry_calc.h"
#include "geometry/neighbour_grid.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Geometry_Calc {

namespace {

using Cell_Index = Fractional_Grid::Cell;

constexpr double Close_Distance = 0.5;  // angstrom
static_assert(Close_Distance <= Neighbour_Grid::Max_Radius);
// Cells visited, and pairs of spots compared, by the whole search: each
// about a second of work.
constexpr double Max_Cell_Visits = 1.0e8;
constexpr double Max_Pairs = 1.0e8;

using Spot = Neighbour_Grid::Spot;

// The distance between the spot a and the image of the spot c translated
// by t (in cells).
double Distance(const Mat3& m, const Spot& a, const Spot& c, const Cell_Index& t) {
  std::array<double, 3> d{};
  for (std::size_t q = 0; q < 3; ++q) d[q] = c.f[q] + static_cast<double>(t[q]) - a.f[q];
  double squared = 0.0;
  for (std::size_t r = 0; r < 3; ++r) {
    const double x = m[r][0] * d[0] + m[r][1] * d[1] + m[r][2] * d[2];
    squared += x * x;
  }
  return std::sqrt(squared);
}

}  // namespace

std::string Find_Close_Atoms(const Cell_Type& cell, const Space_Group_Type& group, const Atom_List_Type& atoms,
                             float tolerance, TNVL_Crystallographic_Symmetry::Site_Orbits* orbits,
                             const Neighbour_Grid* positions) {
  Reset_Geometry_Error();
  const auto held = static_cast<std::size_t>(std::max(TNVL_Atom_TypeDef::Atoms_Held(atoms), 0));
  if (held == 0) return {};
  std::optional<TNVL_Crystallographic_Symmetry::Site_Orbits> own_orbits;
  std::optional<Neighbour_Grid> own_positions;
  if (positions == nullptr) {
    if (orbits == nullptr) orbits = &own_orbits.emplace(group, cell);
    positions = &own_positions.emplace(cell, group, atoms, tolerance, *orbits);
  }
  if (!positions->Valid()) return {};
  const std::vector<Spot>& spots = positions->Spots();
  const Fractional_Grid& grid = positions->Grid();

  // A spot's partners lie within reach[q] cells of its own on each axis.
  const Cell_Index reach = positions->Reach(Close_Distance);
  double per_cell = 1.0;
  for (std::size_t q = 0; q < 3; ++q) per_cell *= 2.0 * static_cast<double>(reach[q]) + 1.0;
  const double visits = static_cast<double>(grid.Cells_Held()) * per_cell;
  if (visits > Max_Cell_Visits) {
    Set_Geometry_Error(" => Error! The search for atoms closer than 0.5 A would visit " + TNVL_Format::Count(visits) +
                       " bins (at most " + TNVL_Format::Count(Max_Cell_Visits) + ")");
    return {};
  }

  // The pairs of spots counted before they are compared, where the most
  // there can be (each spot with every spot as often as the reach meets its
  // cell) passes the bound.
  double most_pairs = static_cast<double>(grid.Size()) * static_cast<double>(grid.Size());
  for (std::size_t q = 0; q < 3; ++q)
    most_pairs *= std::ceil((2.0 * static_cast<double>(reach[q]) + 1.0) / static_cast<double>(grid.Cells()[q]));
  std::uint64_t pairs = 0;
  if (most_pairs > Max_Pairs)
    grid.Each_Cell([&](const Cell_Index& c) { pairs += grid.Count_In(c) * grid.Count_Near(c, reach); });
  if (static_cast<double>(pairs) > Max_Pairs) {
    Set_Geometry_Error(" => Error! The search for atoms closer than 0.5 A would compare " +
                       TNVL_Format::Count(static_cast<double>(pairs)) + " pairs of positions (at most " +
                       TNVL_Format::Count(Max_Pairs) + ")");
    return {};
  }

  // The occupancy within 0.5 A of each spot, and whether another atom lies
  // there: one of its own or an image within reach. `close` sees each image
  // within 0.5 A of a spot once.
  const Mat3& m = cell.Cr_Orth_cel;
  const auto each_close_pair = [&](const auto& close) {
    for (std::size_t s = 0; s < spots.size(); ++s)
      positions->Each_Near(spots[s].f, positions->Cell_Of_Spot(s), reach, Close_Distance, [&](std::size_t g, const Cell_Index& t) {
        if (g == s && t == Cell_Index{}) return;
        const double d = Distance(m, spots[s], spots[g], t);
        if (d < Close_Distance) close(s, spots[g], d);
      });
  };
  std::vector<double> within(spots.size()), allowed(spots.size());
  std::vector<char> partnered(spots.size());
  for (std::size_t s = 0; s < spots.size(); ++s) {
    within[s] = spots[s].occupancy;
    allowed[s] = spots[s].allowance;
    partnered[s] = spots[s].atoms.size() > 1;
  }
  each_close_pair([&](std::size_t s, const Spot& c, double) {
    within[s] += c.occupancy;
    allowed[s] += c.allowance;
    partnered[s] = 1;
  });
  const auto crowded = [&](std::size_t s) {
    return partnered[s] && !TNVL_Atom_TypeDef::Fits_One_Site(within[s], allowed[s]);
  };
  // The first atom, in atom order, on a crowded spot; its first partner in
  // atom order (the same atom for an image of its own) and their shortest
  // distance over the crowded spots of the first.
  std::size_t first = held;
  for (std::size_t s = 0; s < spots.size(); ++s)
    if (crowded(s)) first = std::min<std::size_t>(first, spots[s].atoms.front());
  if (first == held) return {};
  const auto crowded_with_first = [&](std::size_t s) {
    return crowded(s) && std::binary_search(spots[s].atoms.begin(), spots[s].atoms.end(), first);
  };
  std::size_t partner = held;
  double shortest = Close_Distance;
  const auto consider = [&](std::size_t atom, double d) {
    if (atom < partner) {
      partner = atom;
      shortest = d;
    } else if (atom == partner) {
      shortest = std::min(shortest, d);
    }
  };
  for (std::size_t s = 0; s < spots.size(); ++s) {
    if (!crowded_with_first(s)) continue;
    // The other atoms on the spot, at no distance.
    const auto own = std::find(spots[s].atoms.begin(), spots[s].atoms.end(), first);
    for (auto a = spots[s].atoms.begin(); a != spots[s].atoms.end(); ++a)
      if (a != own) consider(*a, 0.0);
  }
  each_close_pair([&](std::size_t s, const Spot& c, double d) {
    if (!crowded_with_first(s)) return;
    for (std::size_t atom : c.atoms) consider(atom, d);
  });
  const auto label = [&](std::size_t k) { return std::string(TNVL_Text::trim(atoms.Atoms[k].Label)); };
  return " => Warning! Atoms closer than 0.5 A: " + label(first) + " " + label(partner) + " " +
         TNVL_Format::F(shortest, 0, 3);
}

}  // namespace TNVL_Geometry_Calc
