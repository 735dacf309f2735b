// The fractional grid and the table of position bits: a grid that finds its
// cells in a table of them all meets the points of a hashed grid in the
// same order with the same translations, also after it is cleared and
// filled again; the table of bits keeps every key through its growth.
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "math/bits_table.h"
#include "geometry/fractional_grid.h"

namespace {

using TNVL_Math::Bits_Table;
using TNVL_Geometry_Calc::Fractional_Grid;
using Cell = Fractional_Grid::Cell;
using Met = std::tuple<std::size_t, std::int64_t, std::int64_t, std::int64_t>;

std::vector<Met> Visits(const Fractional_Grid& grid, const Cell& c, const Cell& reach) {
  std::vector<Met> met;
  grid.Each_Near(c, reach, [&](std::size_t id, const Cell& t) { met.emplace_back(id, t[0], t[1], t[2]); });
  return met;
}

TEST(FractionalGrid, TableOfAllCellsMeetsThePointsOfTheHashedGrid) {
  std::mt19937 gen(20261217);
  std::uniform_real_distribution<double> coord(-1.5, 2.5);
  for (const Cell& n : {Cell{4, 5, 3}, Cell{1, 7, 2}, Cell{9, 9, 9}}) {
    Fractional_Grid dense = Fractional_Grid::Periodic(n, 1000);
    Fractional_Grid hashed = Fractional_Grid::Periodic(n);
    for (int round = 0; round < 2; ++round) {
      std::vector<std::array<double, 3>> points(20 + 30 * static_cast<std::size_t>(round));
      for (auto& x : points) x = {coord(gen), coord(gen), coord(gen)};
      for (const auto& x : points) {
        dense.Add(dense.Cell_Of(x));
        hashed.Add(hashed.Cell_Of(x));
      }
      ASSERT_EQ(dense.Size(), points.size());
      EXPECT_EQ(dense.Cells_Held(), hashed.Cells_Held());
      for (const auto& x : points)
        for (const Cell& reach : {Cell{0, 0, 0}, Cell{1, 1, 1}, Cell{2, 0, 3}}) {
          const Cell c = dense.Cell_Of(x);
          EXPECT_EQ(Visits(dense, c, reach), Visits(hashed, c, reach)) << n[0] << " round " << round;
          EXPECT_EQ(dense.Count_Near(c, reach), hashed.Count_Near(c, reach));
          EXPECT_EQ(dense.Count_In(c), hashed.Count_In(c));
        }
      std::size_t cells = 0;
      dense.Each_Cell([&](const Cell& c) {
        ++cells;
        EXPECT_GT(dense.Count_In(c), 0u);
      });
      EXPECT_EQ(cells, dense.Cells_Held());
      // Emptied, the cells met before hold nothing.
      dense.Clear();
      hashed.Clear();
      EXPECT_EQ(dense.Cells_Held(), 0u);
      for (const auto& x : points) EXPECT_TRUE(Visits(dense, dense.Cell_Of(x), {1, 1, 1}).empty());
    }
  }
}

TEST(FractionalGrid, TableOfBitsKeepsEveryKeyAsItGrows) {
  Bits_Table<3> table;
  for (std::uint32_t k = 0; k < 300; ++k) {
    const auto [value, fresh] = table.Try_Emplace({k, k * 7, 1}, k);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(value, k);
  }
  const auto [value, fresh] = table.Try_Emplace({5, 35, 1}, 1000);
  EXPECT_FALSE(fresh);
  EXPECT_EQ(value, 5u);
  table.Renumber([](std::size_t v) { return 299 - v; });
  EXPECT_EQ(table.Size(), 300u);
  for (std::uint32_t k = 0; k < 300; ++k) EXPECT_EQ(table.Find({k, k * 7, 1}), 299 - k);
  EXPECT_EQ(table.Find({300, 2100, 1}), Bits_Table<3>::None);
  EXPECT_EQ(Bits_Table<6>().Find({}), Bits_Table<6>::None);
}

}  // namespace
