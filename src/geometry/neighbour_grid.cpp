// The positions of the cell of a structure on their spots and on the cell
// list over the unit cell.
#include "geometry/neighbour_grid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "math/math_general.h"

namespace TNVL_Geometry_Calc {

std::array<double, 3> Neighbour_Grid::Spot_Place(const Vec3& x) {
  std::array<double, 3> f{};
  for (std::size_t q = 0; q < 3; ++q) {
    const double v = x[q];
    f[q] = std::isfinite(v) ? v - std::floor(v) : 0.0;
    if (f[q] >= 1.0) f[q] = 0.0;
  }
  return f;
}

Neighbour_Grid::Neighbour_Grid(const Cell_Type& cell, const Space_Group_Type& group, const Atom_List_Type& atoms,
                               float tolerance, TNVL_Crystallographic_Symmetry::Site_Orbits& orbits) {
  for (std::size_t q = 0; q < 3; ++q) {
    rec_[q] = cell.Rec_Lengths[q];
    if (!(std::isfinite(rec_[q]) && rec_[q] > 0.0)) return;
  }
  valid_ = true;
  // The atoms of the cell, each with its site occupancy, gathered on their
  // spots: atoms piled on one spot take one spot, found by the bits of its
  // place.
  const auto held = static_cast<std::size_t>(std::max(TNVL_Atom_TypeDef::Atoms_Held(atoms), 0));
  std::vector<Spot> met;
  // The spot (as met) and the atom of each place met, in order.
  std::vector<std::size_t> spot_of_place;
  std::vector<std::uint32_t> atom_of_place;
  {
    const TNVL_Math_General::Math_Tolerance_Guard guard(tolerance);
    const double general = static_cast<double>(std::max(group.Multiplicity, 1));
    for (std::size_t i = 0; i < held; ++i) {
      const TNVL_Atom_TypeDef::Atom_Type& atom = atoms.Atoms[i];
      const std::vector<Vec3>& orbit = orbits.Orbit(atom.Position, atom.Position_Rounding, atom.Mult);
      const double m = static_cast<double>(std::max<std::size_t>(orbit.size(), 1));
      const double site = static_cast<double>(atom.Occ) * general / m;
      const double allowance = std::fabs(static_cast<double>(atom.Occ_Rounding)) * general / m;
      for (const Vec3& x : orbit) {
        const std::array<double, 3> f = Spot_Place(x);
        const auto [at, fresh] = spot_of_.Try_Emplace(TNVL_Math::Bits_Of(f), met.size());
        if (fresh) met.push_back(Spot{f, 0.0, 0.0, {}});
        Spot& spot = met[at];
        spot.occupancy += std::isfinite(site) ? site : 0.0;
        spot.allowance += std::isfinite(allowance) ? allowance : 0.0;
        spot_of_place.push_back(at);
        atom_of_place.push_back(static_cast<std::uint32_t>(i));
      }
    }
  }
  // The spots in order of position, the table of places renumbered.
  std::vector<std::size_t> order(met.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&met](std::size_t a, std::size_t b) { return met[a].f < met[b].f; });
  std::vector<std::size_t> rank(met.size());
  spots_.reserve(met.size());
  for (std::size_t r = 0; r < order.size(); ++r) {
    rank[order[r]] = r;
    spots_.push_back(std::move(met[order[r]]));
  }
  spot_of_.Renumber([&rank](std::size_t s) { return rank[s]; });
  // The atoms of the spots in one array, spot after spot, those of each in
  // the order met (ascending).
  std::vector<std::size_t> start(spots_.size() + 1, 0);
  for (std::size_t s : spot_of_place) ++start[rank[s] + 1];
  for (std::size_t r = 0; r < spots_.size(); ++r) start[r + 1] += start[r];
  spot_atoms_.resize(atom_of_place.size());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t p = 0; p < atom_of_place.size(); ++p) spot_atoms_[next[rank[spot_of_place[p]]]++] = atom_of_place[p];
  for (std::size_t r = 0; r < spots_.size(); ++r)
    spots_[r].atoms = std::span<const std::uint32_t>(spot_atoms_).subspan(start[r], start[r + 1] - start[r]);

  // Cells per axis: as many as fit Max_Radius between lattice planes.
  Cell cells{};
  for (std::size_t q = 0; q < 3; ++q)
    cells[q] = static_cast<std::int64_t>(std::clamp(std::floor(1.0 / (Max_Radius * rec_[q])), 1.0, Max_Axis_Cells));
  grid_ = Fractional_Grid::Periodic(cells, spots_.size());
  cell_of_.reserve(spots_.size());
  for (const Spot& s : spots_) {
    cell_of_.push_back(grid_.Cell_Of(s.f));
    grid_.Add(cell_of_.back());
  }
}

Neighbour_Grid::Cell Neighbour_Grid::Reach(double radius) const {
  Cell reach{};
  const Cell cells = grid_.Cells();
  for (std::size_t q = 0; q < 3; ++q) {
    const double across = radius * rec_[q] * static_cast<double>(cells[q]);
    reach[q] = static_cast<std::int64_t>(std::min(std::ceil(across), 1.0e12));
  }
  return reach;
}

void Neighbour_Grid::Cells_Near(const std::array<double, 3>& f, const Cell& c, const Cell& reach, double radius,
                                Cell& lo, Cell& hi) const {
  const Cell& cells = grid_.Cells();
  for (std::size_t q = 0; q < 3; ++q) {
    // A spot within radius of f lies within radius * a*_q of it across the
    // planes of axis q; widened for the rounding of the edges and the cells.
    const double across = radius * rec_[q] * 1.001 + 1.0e-9;
    const double n = static_cast<double>(cells[q]);
    lo[q] = static_cast<std::int64_t>(std::floor((f[q] - across) * n));
    hi[q] = static_cast<std::int64_t>(std::floor((f[q] + across) * n));
    // Outside the reach (a reach cut short, or the widening): all of it.
    if (lo[q] < c[q] - reach[q] || hi[q] > c[q] + reach[q]) {
      lo[q] = c[q] - reach[q];
      hi[q] = c[q] + reach[q];
    }
  }
}

std::size_t Neighbour_Grid::Spot_Of(const Vec3& x) const {
  const std::size_t at = spot_of_.Find(TNVL_Math::Bits_Of(Spot_Place(x)));
  return at == TNVL_Math::Bits_Table<6>::None ? spots_.size() : at;
}

}  // namespace TNVL_Geometry_Calc
