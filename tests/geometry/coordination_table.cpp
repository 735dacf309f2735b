// The coordination table: its capacity and allocation, the neighbour search
// that fills it and the silent fillers, against hand cases, the capacity
// limits and a plain loop over atoms, operators, translations and lattice
// points on random oblique cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry/image_search.h"
#include "geometry_test_support.h"
#include "math/math_3d.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

constexpr const char* Too_Many = " => Too many distances around atom: ";

void Expect_Vec(const Vec3& got, const Vec3& want, float tol = 0.0f) {
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(got[q], want[q], tol) << q;
}

TEST(CoordinationTable, CapacityFromTheCutOffOrTheImages) {
  struct Case {
    float dmax;
    int atoms, mult, slots;
  };
  const Case cases[] = {{4.0f, 5, 4, 1000}, {3.0f, 10, 48, 480}, {3.5f, 1, 1, 669}, {5.0f, 1, 1, 1953},
                        {0.0f, 3, 8, 24},   {4.1f, 1, 1, 1076}, {4.0f, 0, 4, 1000}};
  for (const Case& c : cases) {
    Reset_Geometry_Error();
    std::vector<Site> sites(static_cast<std::size_t>(c.atoms), Site{"X", {0, 0, 0}});
    int capacity = -1;
    Allocate_Coordination_Table(Make_Atoms(sites), c.mult, c.dmax, capacity);
    EXPECT_FALSE(Geometry_Error_Flag);
    EXPECT_EQ(capacity, c.slots) << c.dmax;
    EXPECT_EQ(Coord_Max, c.slots);
    EXPECT_EQ(Coord_Natoms, c.atoms);
    ASSERT_EQ(Coord_Count.size(), static_cast<std::size_t>(c.atoms));
    for (int i = 0; i < c.atoms; ++i) {
      EXPECT_EQ(Coord_Count[static_cast<std::size_t>(i)], 0);
      EXPECT_EQ(Coord_Atom(c.slots - 1, i), 0);
      EXPECT_EQ(Coord_Dist(0, i), 0.0f);
    }
  }
}

TEST(CoordinationTable, EachAllocationStartsEmptyAndReleaseClearsTheCounts) {
  const Atom_List_Type one = Make_Atoms({{"X", {0, 0, 0}}});
  Calc_Distances_Angles(4.1f, 0.0f, Cubic(4.0f), Make_Group("P 1"), one);
  ASSERT_EQ(Coord_Count[0], 6);
  int capacity = 0;
  Allocate_Coordination_Table(one, 1, 4.1f, capacity);
  EXPECT_EQ(Coord_Count[0], 0);
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(Coord_Atom(s, 0), 0);
    EXPECT_EQ(Coord_Dist(s, 0), 0.0f);
    Expect_Vec(Coord_Trans(s, 0), {0, 0, 0});
  }
  Deallocate_Coordination_Table();
  EXPECT_EQ(Coord_Natoms, 0);
  EXPECT_EQ(Coord_Max, 0);
  Deallocate_Coordination_Table();
  EXPECT_EQ(Coord_Max, 0);
  EXPECT_EQ(Coord_Atom(0, 0), 0);  // reads past the table are empty
}

TEST(CoordinationTable, CapacityBeyondThirtyTwoBitsIsAnError) {
  Reset_Geometry_Error();
  int capacity = -1;
  Allocate_Coordination_Table(Make_Atoms({{"X", {0, 0, 0}}}), 1, 600.0f, capacity);
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(capacity, 0);
  EXPECT_EQ(Coord_Max, 0);
  Calc_Distances_Angles(600.0f, 0.0f, Cubic(4.0f), Make_Group("P 1"), Make_Atoms({{"X", {0, 0, 0}}}));
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_NE(Geometry_Error_Message.find("Allocate_Coordination_Table"), std::string::npos);
  Reset_Geometry_Error();
  EXPECT_FALSE(Geometry_Error_Flag);
  EXPECT_TRUE(Geometry_Error_Message.empty());
}

// The six faces of a cube of 4 A, found in the order of the translations,
// with the window closed at dmax and the atom itself left out.
TEST(NeighbourSearch, CubicLatticeInTheOrderOfTheTranslations) {
  const std::vector<Vec3> order = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  for (const char* group : {"P 1", "P m -3 m"})
    for (float dmax : {4.1f, 4.0f}) {
      Calc_Distances_Angles(dmax, 0.0f, Cubic(4.0f), Make_Group(group), Make_Atoms({{"X", {0, 0, 0}}}));
      EXPECT_FALSE(Geometry_Error_Flag) << group;
      ASSERT_EQ(Coord_Count[0], 6) << group << " " << dmax;
      for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(Coord_Atom(s, 0), 1);
        EXPECT_EQ(Coord_Sym_Op(s, 0), 0);
        EXPECT_EQ(Coord_Dist(s, 0), 4.0f);
        EXPECT_EQ(Coord_Dist_Sigma(s, 0), 0.0f);
        Expect_Vec(Coord_Trans(s, 0), order[static_cast<std::size_t>(s)]);
      }
      EXPECT_EQ(Coord_Atom(6, 0), 0);
    }
}

// The oblique cell a = c = 4, b = 20.396, gamma = 11.31 degrees spans the
// cubic lattice of edge 4: b - 5a is a shortest vector, beyond the reach of
// translation limits taken from dmax over the edges.
TEST(NeighbourSearch, EveryNeighbourOfAVeryObliqueCell) {
  const Cell_Type cell = Make_Cell({4.0f, 20.396f, 4.0f}, {90.0f, 90.0f, 11.31f});
  Calc_Distances_Angles(4.1f, 0.0f, cell, Make_Group("P 1"), Make_Atoms({{"X", {0, 0, 0}}}));
  ASSERT_EQ(Coord_Count[0], 6);
  const std::vector<Vec3> order = {{-5, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {5, -1, 0}};
  for (int s = 0; s < 6; ++s) {
    EXPECT_NEAR(Coord_Dist(s, 0), 4.0f, 2e-3f);
    Expect_Vec(Coord_Trans(s, 0), order[static_cast<std::size_t>(s)]);
  }
}

// The inversion image of (0.9, 0.9, 0.9) lies at 1.1, two cells away.
TEST(NeighbourSearch, ImageTwoCellsAwayIsFound) {
  const Cell_Type cell = Cubic(4.0f);
  const Space_Group_Type g = Make_Group("P -1");
  const Atom_List_Type atoms = Make_Atoms({{"O1", {0.9f, 0.9f, 0.9f}}});
  Calc_Distances_Angles(1.5f, 0.0f, cell, g, atoms);
  ASSERT_EQ(Coord_Count[0], 1);
  EXPECT_NEAR(Coord_Dist(0, 0), 1.3856f, 1e-4f);
  Expect_Vec(Coord_Trans(0, 0), {2, 2, 2});

  int capacity = 0;
  Allocate_Coordination_Table(atoms, g.Multiplicity, 1.5f, capacity);
  Fill_Coordination_Table(10, 1.5f, cell, g, atoms);
  ASSERT_EQ(Coord_Count[0], 1);
  EXPECT_EQ(Coord_Sym_Op(0, 0), 2);
  Expect_Vec(Coord_Trans(0, 0), {2, 2, 2});
}

// 32 lattice points lie within 1.0 of a point of a cube of 0.5 A, but the
// table has 15 slots: the sixteenth neighbour is an error, and the atom
// keeps the 15 it filled.
TEST(NeighbourSearch, NeighbourBeyondTheSlotsStopsTheSearch) {
  const Atom_List_Type atoms = Make_Atoms({{"Atom12", {0, 0, 0}}, {"B", {0.5f, 0.5f, 0.5f}}});
  Calc_Distances_Angles(1.0f, 0.0f, Cubic(0.5f), Make_Group("P 1"), atoms);
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(Geometry_Error_Message, std::string(Too_Many) + "Atom1");
  EXPECT_EQ(Coord_Max, 15);
  EXPECT_EQ(Coord_Count[0], 15);
  for (int s = 0; s < 15; ++s) EXPECT_EQ(Coord_Atom(s, 0), 1);
  EXPECT_EQ(Coord_Atom(15, 0), 0);
  EXPECT_EQ(Coord_Count[1], 0);
  EXPECT_EQ(Coord_Atom(0, 1), 0);

  int capacity = 0;
  Allocate_Coordination_Table(atoms, 1, 1.0f, capacity);
  Fill_Coordination_Table(100, 1.0f, Cubic(0.5f), Make_Group("P 1"), atoms);
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(Geometry_Error_Message, std::string(Too_Many) + "Atom1");
  EXPECT_EQ(Coord_Count[0], 15);
}

// Two atoms on one site: neither is the other's neighbour at 0, and a third
// atom sees both.
TEST(NeighbourSearch, TwoAtomsOnOneSite) {
  const Atom_List_Type atoms =
      Make_Atoms({{"A", {0.1f, 0.1f, 0.1f}}, {"B", {0.1f, 0.1f, 0.1f}}, {"C", {0.6f, 0.1f, 0.1f}}});
  Calc_Distances_Angles(2.5f, 0.0f, Cubic(4.0f), Make_Group("P 1"), atoms);
  ASSERT_EQ(Coord_Count[2], 4);  // A and B, each at +-2 along a
  EXPECT_EQ(Coord_Atom(0, 2), 1);
  EXPECT_EQ(Coord_Atom(1, 2), 1);
  EXPECT_EQ(Coord_Atom(2, 2), 2);
  EXPECT_EQ(Coord_Atom(3, 2), 2);
  EXPECT_EQ(Coord_Count[0], 2);  // C twice; nothing at distance 0
  for (int s = 0; s < 2; ++s) EXPECT_NEAR(Coord_Dist(s, 0), 2.0f, 1e-5f);
}

// A primitive cubic array of 26^3 atoms 2.5 A apart in one P 1 cell: the
// neighbours of every atom are kept from the counting (316,000 in all). Every atom has its 6 + 12
// neighbours, each at the distance of its atom moved by its translation.
TEST(NeighbourSearch, LargeCellGivesEveryAtomItsOwnNeighbours) {
  constexpr int m = 26;
  std::vector<Site> sites;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      for (int k = 0; k < m; ++k)
        sites.push_back({"X", {static_cast<float>(i) / m, static_cast<float>(j) / m, static_cast<float>(k) / m}});
  const Atom_List_Type atoms = Make_Atoms(sites);
  const Cell_Type cell = Cubic(2.5f * m);
  Calc_Distances_Angles(4.0f, 0.0f, cell, Make_Group("P 1"), atoms);
  ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < sites.size(); ++i) {
    const int a = static_cast<int>(i);
    ASSERT_EQ(Coord_Count[i], 18) << i;
    const std::vector<float> sorted = Sorted_Table_Distances(a);
    for (int s = 0; s < 18; ++s) {
      const Vec3& x = sites[static_cast<std::size_t>(Coord_Atom(s, a) - 1)].x;
      const Vec3& t = Coord_Trans(s, a);
      const Vec3 d{x[0] + t[0] - sites[i].x[0], x[1] + t[1] - sites[i].x[1], x[2] + t[2] - sites[i].x[2]};
      const float r = 2.5f * m * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const float want = s < 6 ? 2.5f : 2.5f * std::sqrt(2.0f);
      if (!(std::fabs(r - Coord_Dist(s, a)) < 1e-3f) || !(std::fabs(sorted[static_cast<std::size_t>(s)] - want) < 1e-3f))
        ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// What the counting keeps gives, bit for bit, what a fresh search gives:
// a centred group with special positions, atoms piled on one site, an atom
// next to its images and a split site; the store fills part way through
// the atoms (those after it are searched again) or takes them all.
TEST(NeighbourSearch, KeptImagesAreTheImagesSearched) {
  const Cell_Type cell = Make_Cell({5.3f, 6.1f, 7.4f}, {90.0f, 101.0f, 90.0f});
  const Space_Group_Type group = Make_Group("C 1 2/c 1");
  Atom_List_Type atoms = Make_Atoms({{"Fe1", {0.0f, 0.1f, 0.25f}},
                                     {"O1", {0.31f, 0.22f, 0.13f}},
                                     {"O2", {0.31f, 0.22f, 0.13f}},
                                     {"Na1", {0.0f, 0.5f, 0.0f}},
                                     {"Li1", {0.004f, 0.4f, 0.252f}},
                                     {"O3", {0.5f, 0.012f, 0.75f}}});
  atoms.Atoms[5].Mult = 8;  // the two places of the split site counted
  const int n = static_cast<int>(atoms.Atoms.size());
  const std::vector<Vec3> positions = detail::Positions_Of(atoms, n);
  const auto rules = detail::Close_Image_Rules_Of(atoms, n, group, cell);
  const auto equal = [](const detail::Neighbour_Image& a, const detail::Neighbour_Image& b) {
    return a.Atom == b.Atom && a.Operator == b.Operator && a.Lattice == b.Lattice && a.Shift == b.Shift &&
           a.Search_Image == b.Search_Image &&
           std::memcmp(&a.Translation, &b.Translation, sizeof(Vec3)) == 0 &&
           std::memcmp(&a.Position, &b.Position, sizeof(Vec3)) == 0 &&
           std::memcmp(&a.Distance, &b.Distance, sizeof(float)) == 0;
  };
  const std::size_t limit = 1000;
  std::size_t part_way = 0;  // stores filled before the last atom
  for (const std::size_t most : {std::size_t{100}, std::size_t{250}, std::size_t{1} << 19}) {
    detail::Image_Search search(cell.Cr_Orth_cel, cell.Rec_Lengths, 5.0f, positions, detail::Reduced_Operators(group),
                                detail::Lattice_Points(group), rules);
    detail::Image_Search fresh(cell.Cr_Orth_cel, cell.Rec_Lengths, 5.0f, positions, detail::Reduced_Operators(group),
                               detail::Lattice_Points(group), rules);
    for (const Vec3& x : positions) {
      search.Count(x, limit);
      search.Keep_Last(most);
    }
    if (search.Kept() > 0 && search.Kept() < positions.size()) ++part_way;
    std::vector<detail::Neighbour_Image> kept, found;
    for (std::size_t i = 0; i < search.Kept(); ++i) {
      search.Find_Kept(i, kept, limit);
      fresh.Find(positions[i], found, limit);
      ASSERT_EQ(kept.size(), found.size()) << i;
      EXPECT_FALSE(found.empty());
      for (std::size_t e = 0; e < kept.size(); ++e) EXPECT_TRUE(equal(kept[e], found[e])) << i << " " << e;
    }
    if (most > 250) {
      EXPECT_EQ(search.Kept(), positions.size());
    }
  }
  EXPECT_GT(part_way, 0u);
}

TEST(NeighbourSearch, ListingLeavesTheTableAlone) {
  const Cell_Type cell = Make_Cell({5.1f, 6.3f, 7.2f}, {78.0f, 102.0f, 95.0f});
  const Space_Group_Type g = Make_Group("P 1 21/c 1");
  const Atom_List_Type atoms = Make_Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}, {"O1", {0.4f, 0.1f, 0.8f}}});
  Calc_Distances_Angles(4.0f, 2.5f, cell, g, atoms);
  const auto table = Coordination_Table;
  const auto counts = Coord_Count;
  std::ostringstream out;
  Calc_Distances_Angles(4.0f, 2.5f, cell, g, atoms, &out);
  EXPECT_FALSE(out.str().empty());
  EXPECT_EQ(Coord_Count, counts);
  ASSERT_EQ(Coordination_Table.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i)
    for (std::size_t s = 0; s < table[i].size(); ++s) {
      EXPECT_EQ(Coordination_Table[i][s].Atom, table[i][s].Atom);
      EXPECT_EQ(Coordination_Table[i][s].Dist, table[i][s].Dist);
    }
}

// ---- silent fillers -----------------------------------------------------------

TEST(FillCoordinationTable, CubeUnderTheIdentityAndUnderTheInversion) {
  const std::vector<Vec3> order = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  for (const char* group : {"P 1", "P -1"}) {
    const Atom_List_Type atoms = Make_Atoms({{"X", {0, 0, 0}}});
    int capacity = 0;
    Allocate_Coordination_Table(atoms, 1, 4.5f, capacity);
    Fill_Coordination_Table(7, 4.5f, Cubic(4.0f), Make_Group(group), atoms);
    EXPECT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    ASSERT_EQ(Coord_Count[0], 6) << group;
    for (int s = 0; s < 6; ++s) {
      EXPECT_EQ(Coord_Atom(s, 0), 1);
      EXPECT_EQ(Coord_Sym_Op(s, 0), 1);
      EXPECT_EQ(Coord_Dist(s, 0), 4.0f);
      Expect_Vec(Coord_Trans(s, 0), order[static_cast<std::size_t>(s)]);
    }
  }
}

TEST(FillCoordinationTable, ShorterListsKeepTheOlderSlots) {
  const Atom_List_Type atoms = Make_Atoms({{"X", {0, 0, 0}}});
  int capacity = 0;
  Allocate_Coordination_Table(atoms, 1, 6.0f, capacity);
  Fill_Coordination_Table(100, 6.0f, Cubic(4.0f), Make_Group("P 1"), atoms);
  ASSERT_EQ(Coord_Count[0], 18);  // 6 faces, 12 edges
  const float far = Coord_Dist(17, 0);
  Fill_Coordination_Table(100, 4.5f, Cubic(4.0f), Make_Group("P 1"), atoms);
  EXPECT_EQ(Coord_Count[0], 6);
  EXPECT_EQ(Coord_Atom(17, 0), 1);
  EXPECT_EQ(Coord_Dist(17, 0), far);
}

TEST(FillCoordinationTable, CapacitiesAndTheTableAreChecked) {
  const Atom_List_Type atoms = Make_Atoms({{"Na1", {0, 0, 0}}});
  int capacity = 0;
  Allocate_Coordination_Table(atoms, 1, 4.5f, capacity);
  Fill_Coordination_Table(4, 4.5f, Cubic(4.0f), Make_Group("P 1"), atoms);  // room for 3 images
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(Geometry_Error_Message, std::string(Too_Many) + "Na1");
  EXPECT_EQ(Coord_Count[0], 3);

  Deallocate_Coordination_Table();
  Fill_Coordination_Table(7, 4.5f, Cubic(4.0f), Make_Group("P 1"), atoms);
  EXPECT_TRUE(Geometry_Error_Flag);
  Update_Coordination_Table(1, 7, 4.5f, Cubic(4.0f), Make_Group("P 1"), atoms);
  EXPECT_TRUE(Geometry_Error_Flag);
  Allocate_Coordination_Table(atoms, 1, 4.5f, capacity);
  Update_Coordination_Table(2, 7, 4.5f, Cubic(4.0f), Make_Group("P 1"), atoms);
  EXPECT_TRUE(Geometry_Error_Flag);
  Update_Coordination_Table(0, 7, 4.5f, Cubic(4.0f), Make_Group("P 1"), atoms);
  EXPECT_TRUE(Geometry_Error_Flag);
}

// After a move, the columns the update computes again make the table that a
// full fill makes, translations included.
TEST(UpdateCoordinationTable, GivesTheTableOfAFreshFill) {
  const Cell_Type cell = Make_Cell({6.0f, 7.0f, 8.0f}, {85.0f, 95.0f, 100.0f});
  const Space_Group_Type g = Make_Group("P -1");
  Atom_List_Type atoms = Make_Atoms({{"A", {0.10f, 0.10f, 0.10f}},
                                     {"B", {0.40f, 0.15f, 0.12f}},
                                     {"C", {0.70f, 0.60f, 0.55f}},
                                     {"D", {0.15f, 0.50f, 0.45f}}});
  const float dmax = 3.0f;
  int capacity = 0;
  Allocate_Coordination_Table(atoms, g.Multiplicity, dmax, capacity);
  Fill_Coordination_Table(50, dmax, cell, g, atoms);
  const bool c_saw_b = [] {
    for (int s = 0; s < Coord_Count[2]; ++s)
      if (Coord_Atom(s, 2) == 2) return true;
    return false;
  }();
  EXPECT_FALSE(c_saw_b);
  atoms.Atoms[1].Position = {0.62f, 0.52f, 0.50f};  // B leaves A and joins C
  Update_Coordination_Table(2, 50, dmax, cell, g, atoms);
  EXPECT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
  const auto updated = Coordination_Table;
  const auto counts = Coord_Count;
  Allocate_Coordination_Table(atoms, g.Multiplicity, dmax, capacity);
  Fill_Coordination_Table(50, dmax, cell, g, atoms);
  EXPECT_EQ(Coord_Count, counts);
  for (int i = 0; i < 4; ++i)
    for (int s = 0; s < Coord_Count[static_cast<std::size_t>(i)]; ++s) {
      const Coordination_Slot& u = updated[static_cast<std::size_t>(i)][static_cast<std::size_t>(s)];
      EXPECT_EQ(u.Atom, Coord_Atom(s, i));
      EXPECT_EQ(u.Sym_Op, Coord_Sym_Op(s, i));
      EXPECT_EQ(u.Dist, Coord_Dist(s, i));
      Expect_Vec(u.Trans, Coord_Trans(s, i));
    }
  bool c_sees_b = false;
  for (int s = 0; s < Coord_Count[2]; ++s) c_sees_b = c_sees_b || Coord_Atom(s, 2) == 2;
  EXPECT_TRUE(c_sees_b);
}

// ---- against the plain loop ----------------------------------------------------

// Random cells (some made very oblique by a unimodular matrix), groups and
// positions, some far outside the cell: the searches give the loop's table
// slot by slot, bit for bit.
TEST(NeighbourSearch, EqualsThePlainLoopSlotBySlot) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<float> length(3.5f, 7.0f), angle(65.0f, 115.0f), coord(-1.5f, 2.5f);
  const char* groups[] = {"P 1", "P -1", "P 1 21/c 1", "C 1 2/c 1", "I 41/a", "R -3", "F d d d", "P 63/m m c"};
  const int unimodular[][3][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                  {{1, 2, 3}, {0, 1, 2}, {1, 1, 2}},
                                  {{1, 1, 0}, {-1, 0, 2}, {0, 1, 3}}};
  for (int trial = 0; trial < 24; ++trial) {
    const char* symbol = groups[trial % 8];
    const Space_Group_Type g = Make_Group(symbol);
    const bool hexagonal = g.Hexagonal_Axes;
    const float a = length(gen), c = length(gen);
    Cell_Type cell = hexagonal ? Make_Cell({a, a, c}, {90, 90, 120})
                               : Make_Cell({a, length(gen), c}, {angle(gen), angle(gen), angle(gen)});
    if (std::string(symbol) == "P 1" || std::string(symbol) == "P -1") {
      // The same lattice on an oblique basis.
      const auto& m = unimodular[trial % 3];
      Mat3 rows{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rows[i][j] = static_cast<float>(m[i][j]);
      Cell_Type oblique;
      TNVL_Crystal_Metrics::Transform_Cell(cell, rows, oblique);
      cell = oblique;
    }
    std::vector<Site> sites;
    for (int k = 0; k < 1 + trial % 3; ++k)
      sites.push_back({"A" + std::to_string(k), {coord(gen), coord(gen), coord(gen)}});
    // Atoms on the spot of another, before and after the others.
    if (trial % 4 == 1) {
      sites.insert(sites.begin() + 1, {"B0", sites[0].x});
      sites.push_back({"B1", sites.back().x});
    }
    const int n = static_cast<int>(sites.size());
    const Atom_List_Type atoms = Make_Atoms(sites);
    const float dmax = 3.0f + 0.25f * static_cast<float>(trial % 5);

    auto compare = [&](const std::vector<std::vector<Reference_Slot>>& ref, bool with_ops) {
      for (int i = 0; i < n; ++i) {
        const auto& want = ref[static_cast<std::size_t>(i)];
        ASSERT_EQ(Coord_Count[static_cast<std::size_t>(i)], static_cast<int>(want.size()))
            << symbol << " trial " << trial << " atom " << i;
        for (int s = 0; s < static_cast<int>(want.size()); ++s) {
          const Reference_Slot& r = want[static_cast<std::size_t>(s)];
          EXPECT_EQ(Coord_Atom(s, i), r.atom);
          EXPECT_EQ(Coord_Dist(s, i), r.dist);
          EXPECT_EQ(Coord_Sym_Op(s, i), with_ops ? r.op : 0);
          for (int q = 0; q < 3; ++q) EXPECT_EQ(Coord_Trans(s, i)[q], r.trans[q]);
        }
      }
    };

    Calc_Distances_Angles(dmax, 0.0f, cell, g, atoms);
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    compare(Direct_Search(cell, dmax, Positions(atoms), Reduced_And_Inverted(g), g.Centring_Vectors), false);

    Fill_Coordination_Table(Coord_Max + 1, dmax, cell, g, atoms);
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    const auto full = Direct_Search(cell, dmax, Positions(atoms), g.Sym_Ops, {Vec3{0, 0, 0}});
    compare(full, true);
    Calc_Distances_Angles_Std(dmax, 0.0f, cell, g, atoms);
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    compare(full, true);
  }
}

// Small random cells whose first atom has more neighbours than the table
// has slots: the search stops at its slot Coord_Max + 1 with the loop's
// first Coord_Max slots in the table, atoms on one spot included.
TEST(NeighbourSearch, OverflowKeepsTheLoopsFirstSlots) {
  std::mt19937 gen(20261216);
  std::uniform_real_distribution<float> length(0.5f, 0.9f), angle(70.0f, 110.0f), coord(-0.5f, 1.5f);
  const char* groups[] = {"P 1", "P -1", "C 1 2/c 1"};
  for (int trial = 0; trial < 3; ++trial) {
    const Space_Group_Type g = Make_Group(groups[trial]);
    const Cell_Type cell = Make_Cell({length(gen), length(gen), length(gen)}, {angle(gen), angle(gen), angle(gen)});
    std::vector<Site> sites;
    for (int k = 0; k < 3; ++k) sites.push_back({"A" + std::to_string(k), {coord(gen), coord(gen), coord(gen)}});
    sites.push_back({"B", sites[1].x});
    const Atom_List_Type atoms = Make_Atoms(sites);
    const float dmax = 2.0f;  // 125 slots
    Calc_Distances_Angles(dmax, 0.0f, cell, g, atoms);
    ASSERT_TRUE(Geometry_Error_Flag) << trial;
    EXPECT_EQ(Geometry_Error_Message, std::string(Too_Many) + "A0");
    const auto ref = Direct_Search(cell, dmax, Positions(atoms), Reduced_And_Inverted(g), g.Centring_Vectors);
    ASSERT_GT(ref[0].size(), static_cast<std::size_t>(Coord_Max));
    ASSERT_EQ(Coord_Count[0], Coord_Max);
    for (int s = 0; s < Coord_Max; ++s) {
      const Reference_Slot& r = ref[0][static_cast<std::size_t>(s)];
      ASSERT_EQ(Coord_Atom(s, 0), r.atom) << trial << " slot " << s;
      EXPECT_EQ(Coord_Dist(s, 0), r.dist);
      for (int q = 0; q < 3; ++q) EXPECT_EQ(Coord_Trans(s, 0)[q], r.trans[q]);
    }
    EXPECT_EQ(Coord_Count[1], 0);
  }
}

// An atom 0.00045 off a mirror of a cube of 2.4 A: each image of its site
// lies 0.0009 (in fractions of c, 0.002 A) from the mirror image of another,
// and of every such pair the first is the neighbour, the second the same
// atom (closer than 0.1 A). By hand, Cl1 at the centre sees 32 Na within
// 4 A (8 at a sqrt(3)/2 and 24 at a sqrt(11)/2, one of each pair) and 18 Cl
// (6 at a, 12 at a sqrt(2)).
// Cl1 (atom 2) has `count` neighbours, `sodium` of them images of Na1
// (atom 1), in every search as in the plain loop, slot by slot.
void Expect_Neighbours_Of_Cl1(const Cell_Type& cell, const Space_Group_Type& g, const Atom_List_Type& atoms,
                              float dmax, int count, int sodium) {
  const auto expect_cl1 = [&](const std::vector<Reference_Slot>& loop, const char* search) {
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    ASSERT_EQ(Coord_Count[1], count) << search;
    int na = 0;
    for (int s = 0; s < count; ++s) {
      na += Coord_Atom(s, 1) == 1;
      EXPECT_EQ(Coord_Atom(s, 1), loop[static_cast<std::size_t>(s)].atom) << search << " slot " << s;
      EXPECT_EQ(Coord_Dist(s, 1), loop[static_cast<std::size_t>(s)].dist) << search << " slot " << s;
    }
    EXPECT_EQ(na, sodium) << search;
  };
  Calc_Distances_Angles(dmax, 0.0f, cell, g, atoms);
  expect_cl1(Direct_Search(cell, dmax, Positions(atoms), Reduced_And_Inverted(g), g.Centring_Vectors)[1],
             "Calc_Distances_Angles");
  const auto full = Direct_Search(cell, dmax, Positions(atoms), g.Sym_Ops, {Vec3{0, 0, 0}});
  ASSERT_EQ(full[1].size(), static_cast<std::size_t>(count));
  Fill_Coordination_Table(Coord_Max + 1, dmax, cell, g, atoms);
  expect_cl1(full[1], "Fill_Coordination_Table");
  Calc_Distances_Angles_Std(dmax, 0.0f, cell, g, atoms);
  expect_cl1(full[1], "Calc_Distances_Angles_Std");
}

TEST(NeighbourSearch, ImagesWithinTheRepeatToleranceOfOneFoundAreRepeats) {
  Expect_Neighbours_Of_Cl1(Cubic(2.4f), Make_Group("P 4/m m m"),
                           Make_Atoms({{"Na1", {0, 0, 0.00045f}}, {"Cl1", {0.5f, 0.5f, 0.5f}}}), 4.0f, 50, 32);
}

// FeS with S1 on 2c written 0.333, 0.667 (its images 0.003 A apart, one
// atom): every search gives each atom the neighbours of the structure
// written 1/3, 2/3 to within the 0.002 A the rounding moves them: S1 six Fe
// at 2.456 A (sqrt(a^2 / 3 + c^2 / 16)) and no S1 of its own near it, Fe1
// six S1 and not eighteen.
TEST(NeighbourSearch, ImagesOfOneAtomCloserThanATenthOfAnAngstromAreOneNeighbour) {
  const Cell_Type cell = Make_Cell({3.445f, 3.445f, 5.763f}, {90, 90, 120});
  const Space_Group_Type g = Make_Group("P 63/m m c");
  const Atom_List_Type exact = Make_Atoms({{"Fe1", {0, 0, 0}}, {"S1", {1.0f / 3, 2.0f / 3, 0.25f}}});
  const Atom_List_Type rounded = Make_Atoms({{"Fe1", {0, 0, 0}}, {"S1", {0.333f, 0.667f, 0.25f}}});
  const std::vector<std::function<void(const Atom_List_Type&)>> searches = {
      [&](const Atom_List_Type& a) { Calc_Distances_Angles(3.5f, 0.0f, cell, g, a); },
      [&](const Atom_List_Type& a) { Fill_Coordination_Table(Coord_Max + 1, 3.5f, cell, g, a); },
      [&](const Atom_List_Type& a) { Calc_Distances_Angles_Std(3.5f, 0.0f, cell, g, a); },
  };
  for (std::size_t k = 0; k < searches.size(); ++k) {
    searches[k](exact);
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    const std::vector<float> fe = Sorted_Table_Distances(0), s = Sorted_Table_Distances(1);
    ASSERT_GE(s.size(), 6u);
    EXPECT_NEAR(s[0], 2.456f, 0.001f) << k;
    EXPECT_NEAR(s[5], 2.456f, 0.001f) << k;
    searches[k](rounded);
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    const std::vector<float> fe_rounded = Sorted_Table_Distances(0), s_rounded = Sorted_Table_Distances(1);
    ASSERT_EQ(fe_rounded.size(), fe.size()) << k;
    ASSERT_EQ(s_rounded.size(), s.size()) << k;
    for (std::size_t n = 0; n < fe.size(); ++n) EXPECT_NEAR(fe_rounded[n], fe[n], 0.003f) << k << " Fe1 " << n;
    for (std::size_t n = 0; n < s.size(); ++n) EXPECT_NEAR(s_rounded[n], s[n], 0.003f) << k << " S1 " << n;
  }
}

// The same 0.00045 off the mirror of a cell 150 A long: the images of each
// pair lie 0.135 A apart, two atoms, and the second is a repeat of the
// first (0.0009 in fractions of c). By hand, Cl1 at (1/2, 1/2, 0) sees 44 Na
// within 9 A (one of each pair, over the 44 columns (i, j) with
// a sqrt((i - 1/2)^2 + (j - 1/2)^2) <= 9) and 44 Cl in its plane (i^2 + j^2
// <= 14, the origin left out): more accepted images of the Na
// site than the repeat test compares one by one, so the repeats past them
// are found by its grid.
TEST(NeighbourSearch, ImagesATenthOfAnAngstromApartWithinTheRepeatToleranceAreRepeats) {
  Expect_Neighbours_Of_Cl1(Make_Cell({2.4f, 2.4f, 150.0f}, {90, 90, 90}), Make_Group("P 4/m m m"),
                           Make_Atoms({{"Na1", {0, 0, 0.00045f}}, {"Cl1", {0.5f, 0.5f, 0}}}), 9.0f, 88, 44);
}

// A cell whose search box spans more than 2^16 translations is refused
// before any search, by every search of the module.
TEST(NeighbourSearch, BoxOfTooManyTranslationsIsRefused) {
  const Cell_Type needle = Make_Cell({0.001f, 0.001f, 10000.0f}, {90, 90, 90});
  const Atom_List_Type atoms = Make_Atoms({{"Na1", {0, 0, 0}}, {"Cl1", {0.5f, 0.5f, 0.5f}}});
  const std::string tail = ": 64067205 cell translations within 4.0000 A of an atom, more than 65536: "
                           "the cell is too small";
  Calc_Distances_Angles(4.0f, 0.0f, needle, Make_Group("P 1"), atoms);
  EXPECT_EQ(Geometry_Error_Message, " => Calc_Distances_Angles" + tail);
  EXPECT_EQ(Coord_Count[0], 0);
  int capacity = 0;
  Allocate_Coordination_Table(atoms, 1, 4.0f, capacity);
  Fill_Coordination_Table(10, 4.0f, needle, Make_Group("P 1"), atoms);
  EXPECT_EQ(Geometry_Error_Message, " => Fill_Coordination_Table" + tail);
  Calc_Distances_Angles_Std(4.0f, 0.0f, needle, Make_Group("P 1"), atoms);
  EXPECT_EQ(Geometry_Error_Message, " => Calc_Distances_Angles_Std" + tail);
  // Just within the bound: a cube of 0.21 A, 39.1^3 = 59776 translations.
  Calc_Distances_Angles(4.0f, 0.0f, Cubic(0.21f), Make_Group("P 1"), atoms);
  EXPECT_EQ(Geometry_Error_Message, std::string(Too_Many) + "Na1");
}

// A coordinate whose fractional part single precision can no longer hold
// (a damaged file): the search is refused, where the box widened for its
// rounding spanned millions of cells. Up to 4096 cells from the origin the
// neighbours are those of the atom in the cell.
TEST(NeighbourSearch, PositionsFarFromTheOriginAreRefused) {
  const Cell_Type cell = Cubic(5.64f);
  const auto count = [&](float x) {
    Calc_Distances_Angles(4.0f, 0.0f, cell, Make_Group("F m -3 m"),
                          Make_Atoms({{"Na1", {0, 0, 0}}, {"Cl1", {x, 0.5f, 0.5f}}}));
    return Geometry_Error_Flag ? -1 : Coord_Count[1];
  };
  const int in_cell = count(0.5f);
  EXPECT_EQ(in_cell, 18);  // 6 Na at 2.82 A, 12 Cl at 3.99 A
  EXPECT_EQ(count(4000.5f), in_cell);
  EXPECT_EQ(count(266560000.5f), -1);
  EXPECT_EQ(Geometry_Error_Message,
            " => Calc_Distances_Angles: a position 266560000 cells from the origin, more than 4096: its images "
            "cannot be told apart in single precision");
}

// Atoms on two spots 2.82 A apart, `crowd` on each, each the neighbour of
// every atom on the other (at +x and -x): 2 x crowd distances per atom.
Atom_List_Type Crowd_On_Two_Spots(int crowd) {
  std::vector<Site> sites;
  for (int k = 0; k < crowd; ++k) {
    sites.push_back({"Na", {0, 0, 0}});
    sites.push_back({"Cl", {0.5f, 0, 0}});
  }
  return Make_Atoms(sites);
}

// 1000 distances for each of the 1000 atoms: the bound exactly, stored.
TEST(NeighbourSearch, CrowdOfAThousandDistancesPerAtomIsStored) {
  Calc_Distances_Angles(4.0f, 0.0f, Cubic(5.64f), Make_Group("P 1"), Crowd_On_Two_Spots(500));
  ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
  EXPECT_EQ(Coord_Count[999], 1000);
  EXPECT_EQ(Coord_Atom(0, 0), 2);
  EXPECT_EQ(Coord_Atom(1, 0), 2);
  EXPECT_EQ(Coord_Atom(999, 0), 1000);
  EXPECT_EQ(Coord_Atom(0, 1), 1);
}

// One pair more: the search refuses a table of more than 1000 distances per
// atom before it stores any, and no table of an earlier search stays.
TEST(NeighbourSearch, CrowdBeyondAThousandDistancesPerAtomIsRefused) {
  Calc_Distances_Angles(4.0f, 0.0f, Cubic(5.64f), Make_Group("P 1"), Crowd_On_Two_Spots(1));
  ASSERT_EQ(Coord_Count[0], 2);
  Calc_Distances_Angles(4.0f, 0.0f, Cubic(5.64f), Make_Group("P 1"), Crowd_On_Two_Spots(501));
  EXPECT_EQ(Geometry_Error_Message,
            " => Calc_Distances_Angles: no room for the neighbour lists: more than 1002000 distances around "
            "1002 atoms");
  EXPECT_EQ(Coord_Count[0], 0);
  EXPECT_TRUE(Coordination_Table[0].empty());
}

}  // namespace
