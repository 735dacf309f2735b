// The cells of a fractional grid, held by a table of open addressing.
#include "geometry/fractional_grid.h"

#include <algorithm>
#include <cmath>

namespace TNVL_Geometry_Calc {

namespace {

std::int64_t Floor(double x) { return static_cast<std::int64_t>(std::floor(x)); }

// Rounds the quotient towards minus infinity where C++ division truncates: -1 by 4 gives -1, not
// 0, so the remainder Home derives stays within 0 to b - 1 for positive b.
std::int64_t Floor_Div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

Fractional_Grid Fractional_Grid::Periodic(const Cell& n, std::size_t points) {
  Cell cells{};
  for (std::size_t q = 0; q < 3; ++q) cells[q] = std::max<std::int64_t>(n[q], 1);
  Fractional_Grid grid(cells, 1.0, true);
  // The product in double: the cells of a grid may pass the 64-bit range.
  const double total = static_cast<double>(cells[0]) * static_cast<double>(cells[1]) * static_cast<double>(cells[2]);
  // With no points told of, the second bound is 0 and the grid hashes; 1000 cells need at least 8
  // points.
  grid.dense_wanted_ = total <= static_cast<double>(Dense_Cells) &&
                       total <= static_cast<double>(Dense_Cells_Per_Point) * static_cast<double>(points);
  // Room for the points told of (and their cells, with a dense table), so
  // that putting them allocates once.
  grid.next_.reserve(points);
  if (grid.dense_wanted_) grid.slots_.reserve(points);
  return grid;
}

Fractional_Grid Fractional_Grid::Open(double width) { return Fractional_Grid({1, 1, 1}, width, false); }

Fractional_Grid::Cell Fractional_Grid::Cell_Of(const std::array<double, 3>& x) const {
  Cell c{};
  for (std::size_t q = 0; q < 3; ++q) {
    const double v = x[q];
    // A tiny negative v can round to exactly 1 after its floor is subtracted, which would give
    // index n; the minimum keeps it in the last cell.
    c[q] = periodic_ ? std::min(Floor((v - std::floor(v)) * static_cast<double>(n_[q])), n_[q] - 1)
                     : Floor(v / width_);
  }
  return c;
}

Fractional_Grid::Cell Fractional_Grid::Cell_Of(const TNVL_Math::Vec3& x) const {
  return Cell_Of(std::array<double, 3>{static_cast<double>(x[0]), static_cast<double>(x[1]),
                                       static_cast<double>(x[2])});
}

Fractional_Grid::Cell Fractional_Grid::Home(const Cell& c, Cell& t) const {
  if (!periodic_) {
    t = {};
    return c;
  }
  Cell home{};
  for (std::size_t q = 0; q < 3; ++q) {
    // With n = 4, c = -1 gives t = -1 and home 3.
    t[q] = Floor_Div(c[q], n_[q]);
    home[q] = c[q] - t[q] * n_[q];
  }
  return home;
}

void Fractional_Grid::Grow() {
  std::vector<Slot> old(std::max<std::size_t>(2 * slots_.size(), 64));
  // Swapped before the loop because Probe reads slots_ and its size. Doubling from 64 keeps the
  // power of two its mask needs; point ids, and so the chains in next_, stay valid.
  old.swap(slots_);
  for (const Slot& s : old)
    if (s.head != None) slots_[Probe(s.cell)] = s;
}

void Fractional_Grid::Add(const Cell& c) {
  Cell t{};
  const Cell home = Home(c, t);
  if (dense_wanted_) {
    if (dense_.empty()) dense_.assign(static_cast<std::size_t>(n_[0] * n_[1] * n_[2]), 0);
    std::uint32_t& k = dense_[Dense_Index(home)];
    if (k == 0) {
      // Pushed with no head, so that Put sees a free slot and counts the cell in held_.
      slots_.push_back(Slot{home, None, None, 0});
      k = static_cast<std::uint32_t>(slots_.size());
    }
    Put(slots_[k - 1], home);
    return;
  }
  // At most half the slots are filled, so Probe always meets a free one and ends; an empty table
  // grows here first.
  if (2 * (held_ + 1) > slots_.size()) Grow();
  Put(slots_[Probe(home)], home);
}

void Fractional_Grid::Put(Slot& slot, const Cell& home) {
  const std::size_t id = next_.size();
  next_.push_back(None);
  if (slot.head == None) {
    slot = {home, id, id, 0};
    ++held_;
  } else {
    // Linking at the tail keeps the points of a cell in the order added.
    next_[slot.tail] = id;
    slot.tail = id;
  }
  ++slot.count;
}

void Fractional_Grid::Clear() {
  if (!dense_.empty()) {
    // Only entries in use are zeroed, which needs the slots' cells before they are cleared.
    for (const Slot& s : slots_) dense_[Dense_Index(s.cell)] = 0;
    slots_.clear();
  } else if (held_ > 0) {
    std::fill(slots_.begin(), slots_.end(), Slot{});
  }
  next_.clear();
  held_ = 0;
}

std::size_t Fractional_Grid::Count_In(const Cell& c) const {
  Cell t{};
  const std::size_t slot = Find(Home(c, t));
  return slot == None ? 0 : slots_[slot].count;
}

}  // namespace TNVL_Geometry_Calc
