// Fractional_Grid: which points lie within a tolerance of a position, in
// fractional coordinates.
//
// The points are held by the cells of a grid. With cells at least as wide
// as the tolerance along each axis, every point within the tolerance of a
// position lies in the position's cell or in a cell next to it (within
// `reach` cells along an axis where the cells are narrower than the
// tolerance); the caller visits those cells and compares their points with
// its own test. A periodic grid of n cells per axis spans the unit cell, a
// position taken modulo 1, and gives with each point met the lattice
// translation that brings it next to the position; an open grid of cells
// of one width spans all space. The cells are visited in ascending order,
// and the points of a cell in the order they were added, so that a search
// over a grid meets its candidates in an order that depends on the points
// alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "math/math_types.h"

namespace TNVL_Geometry_Calc {

class Fractional_Grid {
 public:
  using Cell = std::array<std::int64_t, 3>;

  // n[q] cells along axis q (at least 1) over the unit cell.
  // A grid told the points it will hold may find its cells in a table of
  // them all where that table is small beside them (Dense_Cells).
  static Fractional_Grid Periodic(const Cell& n, std::size_t points = 0);
  // Cells of `width` along every axis over all space.
  static Fractional_Grid Open(double width);

  // The cell of the position x: floor(x mod 1 * n), at most n - 1, on a
  // periodic grid; floor(x / width) on an open one.
  Cell Cell_Of(const std::array<double, 3>& x) const;
  Cell Cell_Of(const TNVL_Math::Vec3& x) const;

  // Puts the next point, whose id is the number of points put before it,
  // into the cell c (taken modulo n on a periodic grid).
  void Add(const Cell& c);
  // No points, the cells kept.
  void Clear();
  std::size_t Size() const { return next_.size(); }
  // The cells along each axis of a periodic grid.
  const Cell& Cells() const { return n_; }
  // The cells that hold a point.
  std::size_t Cells_Held() const { return held_; }
  // The points of the cell c (taken modulo n on a periodic grid).
  std::size_t Count_In(const Cell& c) const;

  // visit(id, t) for the points of the cells within reach[q] of c along each
  // axis: the cells in ascending order of their indices (the last axis
  // fastest), the points of each in the order added; t is the translation
  // in cells that brings the point to the cell visited (zero on an open
  // grid).
  template <class Visit>
  void Each_Near(const Cell& c, const Cell& reach, Visit&& visit) const {
    Each_In({c[0] - reach[0], c[1] - reach[1], c[2] - reach[2]}, {c[0] + reach[0], c[1] + reach[1], c[2] + reach[2]},
            visit);
  }
  // The same for the cells from lo[q] to hi[q] along each axis.
  template <class Visit>
  void Each_In(const Cell& lo, const Cell& hi, Visit&& visit) const {
    Each_Slot_In(lo, hi, [&](const Slot& slot, const Cell& t) {
      for (std::size_t id = slot.head; id != None; id = next_[id]) visit(id, t);
    });
  }
  // The points of the cells within reach[q] of c along each axis.
  std::size_t Count_Near(const Cell& c, const Cell& reach) const {
    std::size_t count = 0;
    Each_Slot_In({c[0] - reach[0], c[1] - reach[1], c[2] - reach[2]}, {c[0] + reach[0], c[1] + reach[1], c[2] + reach[2]},
                 [&count](const Slot& slot, const Cell&) { count += slot.count; });
    return count;
  }

  // visit(c) for every cell that holds a point, in no stated order.
  template <class Visit>
  void Each_Cell(Visit&& visit) const {
    for (const Slot& s : slots_)
      if (s.head != None) visit(s.cell);
  }

 private:
  static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
  struct Slot {
    Cell cell{};
    std::size_t head = None;  // the first point of the cell, None for a free slot
    std::size_t tail = None;  // its last point
    std::size_t count = 0;
  };

  Fractional_Grid(const Cell& n, double width, bool periodic) : n_(n), width_(width), periodic_(periodic) {}
  // visit(slot, t) for the held cells from lo to hi, in the order of
  // Each_In; each axis brought home once per step, not per cell.
  template <class Visit>
  void Each_Slot_In(const Cell& lo, const Cell& hi, Visit&& visit) const {
    if (held_ == 0) return;
    const bool dense = !dense_.empty();
    Cell start{}, t{};
    const Cell from = Home(lo, start);
    Cell u = from;
    t[0] = start[0];
    for (std::int64_t i0 = lo[0]; i0 <= hi[0]; ++i0, Step(u, t, 0)) {
      u[1] = from[1];
      t[1] = start[1];
      for (std::int64_t i1 = lo[1]; i1 <= hi[1]; ++i1, Step(u, t, 1)) {
        u[2] = from[2];
        t[2] = start[2];
        // With a dense table, the cells of this row follow its first.
        const std::size_t row = dense ? Dense_Index({u[0], u[1], 0}) : 0;
        for (std::int64_t i2 = lo[2]; i2 <= hi[2]; ++i2, Step(u, t, 2)) {
          const std::size_t slot = dense ? static_cast<std::size_t>(dense_[row + static_cast<std::size_t>(u[2])]) - 1
                                         : Hashed_Find(u);
          if (slot != None) visit(slots_[slot], t);
        }
      }
    }
  }
  // The next cell along axis q of a cell brought home as u, t.
  void Step(Cell& u, Cell& t, std::size_t q) const {
    if (++u[q] == n_[q] && periodic_) {
      u[q] = 0;
      ++t[q];
    }
  }
  // The cell c brought into the unit cell on a periodic grid, t the
  // translation in cells that brings it back to c.
  Cell Home(const Cell& c, Cell& t) const;
  static std::size_t Hash(const Cell& c) {
    std::uint64_t h = static_cast<std::uint64_t>(c[0]) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c[1]) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= static_cast<std::uint64_t>(c[2]) * 0x165667B19E3779F9ull + (h >> 31);
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  // The slot of cell c (as held), or the free slot where it would go.
  std::size_t Probe(const Cell& c) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t b = Hash(c) & mask;
    while (slots_[b].head != None && !(slots_[b].cell[0] == c[0] && slots_[b].cell[1] == c[1] && slots_[b].cell[2] == c[2]))
      b = (b + 1) & mask;
    return b;
  }
  // The slot of cell c (as held), None when the cell holds no point.
  std::size_t Find(const Cell& c) const {
    if (slots_.empty()) return None;
    if (!dense_.empty()) return static_cast<std::size_t>(dense_[Dense_Index(c)]) - 1;
    return Hashed_Find(c);
  }
  // The same without a dense table, the slots not empty.
  std::size_t Hashed_Find(const Cell& c) const {
    const std::size_t b = Probe(c);
    return slots_[b].head == None ? None : b;
  }
  // The place of a cell brought home in the dense table.
  std::size_t Dense_Index(const Cell& c) const {
    return static_cast<std::size_t>((c[0] * n_[1] + c[1]) * n_[2] + c[2]);
  }
  void Grow();
  // The next point into slot, a free slot taking the cell home.
  void Put(Slot& slot, const Cell& home);

  // A periodic grid of at most Dense_Cells cells, and of at most
  // Dense_Cells_Per_Point for each point it was told of, finds its cells in
  // a table of them all (dense_), made at its first point, rather than by
  // hashing: a look-up then costs a few operations, and the table no more
  // to clear than the points cost to put.
  static constexpr std::int64_t Dense_Cells = std::int64_t{1} << 16;
  static constexpr std::int64_t Dense_Cells_Per_Point = 128;
  bool dense_wanted_ = false;

  Cell n_{1, 1, 1};
  double width_ = 1.0;
  bool periodic_ = true;
  // Open addressing, a power of two; with a dense table, the slots held in
  // the order of their first points.
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> dense_;  // per cell, its slot + 1, 0 for none
  std::vector<std::size_t> next_;   // per point, the next of its cell
  std::size_t held_ = 0;
};

}  // namespace TNVL_Geometry_Calc
