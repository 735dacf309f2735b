// The coordination table: its capacity, allocation and release.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "text/format.h"

namespace TNVL_Geometry_Calc {

void Deallocate_Coordination_Table() {
  std::vector<int>().swap(Coord_Count);
  std::vector<std::vector<Coordination_Slot>>().swap(Coordination_Table);
  Coord_Natoms = 0;
  Coord_Max = 0;
}

void Allocate_Coordination_Table(const Atom_List_Type& atoms, int multiplicity, float dmax,
                                 int& capacity) {
  Coord_Natoms = 0;
  Coord_Max = 0;
  capacity = 0;
  const int n = TNVL_Atom_TypeDef::Atoms_Held(atoms);
  // Slots for the atoms of a sphere of radius dmax at one atom per 0.064 A^3,
  // and never fewer than all the images of the list.
  const float q = dmax / 0.4f;
  const float cube = (q * q) * q;
  constexpr float Limit = 2147483648.0f;  // 2^31
  const std::int64_t images = static_cast<std::int64_t>(n) * multiplicity;
  if (!(cube < Limit && cube >= -Limit) || images > std::numeric_limits<int>::max()) {
    Deallocate_Coordination_Table();
    Set_Geometry_Error(" => Allocate_Coordination_Table: the number of slots exceeds the integer range");
    return;
  }
  const int slots = std::max(static_cast<int>(cube), static_cast<int>(images));
  // Every slot empty; the rows keep their storage for the next filler, so a
  // table made again and again for structures of one size allocates nothing.
  try {
    Coord_Count.assign(static_cast<std::size_t>(n), 0);
    Coordination_Table.resize(static_cast<std::size_t>(n));
    for (std::vector<Coordination_Slot>& row : Coordination_Table) row.clear();
  } catch (const std::bad_alloc&) {
    Deallocate_Coordination_Table();
    Set_Geometry_Error(" => Allocate_Coordination_Table: the coordination table cannot be allocated");
    return;
  }
  Coord_Natoms = n;
  Coord_Max = slots;
  capacity = slots;
}

namespace detail {

Coordination_Slot& Table_Slot(int s, int i) {
  std::vector<Coordination_Slot>& row = Coordination_Table[static_cast<std::size_t>(i)];
  const std::size_t k = static_cast<std::size_t>(s);
  if (k == row.size()) return row.emplace_back();
  if (k > row.size()) row.resize(k + 1);
  return row[k];
}

void Reserve_Slots(int i, std::size_t n) {
  Coordination_Table[static_cast<std::size_t>(i)].reserve(std::min(n, static_cast<std::size_t>(std::max(Coord_Max, 0))));
}

std::span<Coordination_Slot> Table_Row(int i, std::size_t n) {
  std::vector<Coordination_Slot>& row = Coordination_Table[static_cast<std::size_t>(i)];
  row.resize(std::min(n, static_cast<std::size_t>(std::max(Coord_Max, 0))));
  return row;
}

std::string Too_Many_Distances(std::string_view name) {
  return " => Too many distances around atom: " + std::string(name);
}

std::size_t Most_Distances(int n, float dmax) {
  const float q = dmax / 0.4f;
  const double cube = static_cast<double>((q * q) * q);
  const double per_atom = std::isfinite(cube) ? std::clamp(cube, 1000.0, 1.0e12) : 1.0e12;
  return static_cast<std::size_t>(static_cast<double>(std::max(n, 0)) * std::floor(per_atom));
}

std::string No_Room_For_Distances(std::string_view operation, std::size_t most, int n) {
  return " => " + std::string(operation) + ": no room for the neighbour lists: more than " +
         TNVL_Format::I(most, 0) + " distances around " + TNVL_Format::I(n, 0) + " atoms";
}

}  // namespace detail

}  // namespace TNVL_Geometry_Calc
