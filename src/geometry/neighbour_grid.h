// Neighbour_Grid: the positions of the cell of one structure (each atom's
// orbit in the cell, as Site_Orbits gives it) on a cell list over the unit
// cell, built once and asked by every search of the structure's positions
// within its own radius.
//
// The positions are gathered on their spots (the same position modulo the
// lattice, bit for bit), each spot with the atoms whose orbits reach it and
// their site occupancy, the spots in order of position. The spots lie on a
// periodic Fractional_Grid whose cells are at least Max_Radius across the
// lattice planes (at most Max_Axis_Cells along an axis): every spot within
// a radius r <= Max_Radius of a position lies in the position's cell or
// within Reach(r) cells of it along each axis.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "math/bits_table.h"
#include "geometry/fractional_grid.h"
#include "geometry/geometry_calc.h"
#include "math/math_types.h"
#include "symmetry/space_group_construction.h"

namespace TNVL_Geometry_Calc {

class Neighbour_Grid {
 public:
  using Cell = Fractional_Grid::Cell;

  // The largest radius the grid serves (angstrom).
  static constexpr double Max_Radius = 0.5;
  // Cells along an axis at most (cells of 0.5 A across the planes of a cell
  // of 5e5 A).
  static constexpr double Max_Axis_Cells = 1048576.0;

  // The atoms of the cell on one spot.
  struct Spot {
    std::array<double, 3> f{};       // fractional position in [0, 1)
    double occupancy = 0.0;          // of its atoms together
    double allowance = 0.0;          // of their occupancies as written, together
    std::span<const std::uint32_t> atoms;  // their indices in the atom list, one per cell atom, ascending
  };

  // The positions of the held atoms of the list, their orbits taken from
  // (and filled into) orbits under the tolerance. A cell without finite
  // positive reciprocal edges holds no spot and is not Valid.
  Neighbour_Grid(const Cell_Type& cell, const Space_Group_Type& group, const Atom_List_Type& atoms, float tolerance,
                 TNVL_Crystallographic_Symmetry::Site_Orbits& orbits);
  // The spots name their atoms in the grid's own array: a copy would name
  // those of the grid copied.
  Neighbour_Grid(const Neighbour_Grid&) = delete;
  Neighbour_Grid& operator=(const Neighbour_Grid&) = delete;

  bool Valid() const { return valid_; }
  const std::vector<Spot>& Spots() const { return spots_; }
  const Fractional_Grid& Grid() const { return grid_; }
  // The cell of spot s.
  const Cell& Cell_Of_Spot(std::size_t s) const { return cell_of_[s]; }
  // The cell of a position.
  Cell Cell_Of(const Vec3& x) const { return grid_.Cell_Of(Spot_Place(x)); }
  // Along each axis, the cells a spot within radius (<= Max_Radius) of a
  // position may lie from the position's cell.
  Cell Reach(double radius) const;
  // visit(spot, t) as Grid().Each_Near(c, reach, visit) gives them, c the
  // cell of the place f (as Spot_Place gives it), less the cells that lie
  // too far across the lattice planes to hold a spot within radius of f.
  template <class Visit>
  void Each_Near(const std::array<double, 3>& f, const Cell& c, const Cell& reach, double radius,
                 Visit&& visit) const {
    Cell lo{}, hi{};
    Cells_Near(f, c, reach, radius, lo, hi);
    grid_.Each_In(lo, hi, visit);
  }
  // The spot of a position, Spots().size() when no orbit reached it.
  std::size_t Spot_Of(const Vec3& x) const;

  // The position x modulo the lattice as the spots hold it: in [0, 1), a
  // coordinate that is not finite taken as 0.
  static std::array<double, 3> Spot_Place(const Vec3& x);

 private:
  // Along each axis, the cells from lo to hi of those within reach of c
  // that can hold a spot within radius of f; all of them when that range
  // passes beyond them.
  void Cells_Near(const std::array<double, 3>& f, const Cell& c, const Cell& reach, double radius, Cell& lo,
                  Cell& hi) const;

  bool valid_ = false;
  std::array<double, 3> rec_{};  // reciprocal edges
  std::vector<Spot> spots_;
  std::vector<std::uint32_t> spot_atoms_;  // the atoms of every spot, spot after spot
  std::vector<Cell> cell_of_;    // per spot
  // The spot of each place met, by the bits of the place.
  TNVL_Math::Bits_Table<6> spot_of_;
  Fractional_Grid grid_ = Fractional_Grid::Periodic({1, 1, 1});
};

}  // namespace TNVL_Geometry_Calc
