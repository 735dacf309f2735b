// Every neighbour within 4.0 A of NaCl, rutile, SrTiO3 and a triclinic
// structure (also on a very oblique basis of its lattice), against the
// distances python3-pymatgen and python3-gemmi find
// (tools/make_neighbour_fixture.py), and the textbook bond lengths.
#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/geometry_calc.h"
#include "geometry_test_support.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

constexpr float Cutoff = 4.0f;

struct Built {
  Cell_Type cell;
  Space_Group_Type group;
  Atom_List_Type atoms;
};

Built Build(const Peer_Structure& s) {
  return {Make_Cell(s.lengths, s.angles), Make_Group(s.group), Make_Atoms(s.sites)};
}

const Peer_Structure& Find(const std::vector<Peer_Structure>& all, const std::string& name) {
  for (const Peer_Structure& s : all)
    if (s.name == name) return s;
  throw std::runtime_error("no structure " + name);
}

void Expect_Table_Equals_Peers(const Peer_Structure& s, const char* search) {
  for (std::size_t i = 0; i < s.sites.size(); ++i) {
    const std::vector<float> got = Sorted_Table_Distances(static_cast<int>(i));
    EXPECT_TRUE(Same_Distances(got, s.pymatgen[i])) << search << " " << s.name << " " << s.sites[i].label;
    EXPECT_TRUE(Same_Distances(got, s.gemmi[i])) << search << " " << s.name << " " << s.sites[i].label;
  }
}

TEST(NeighbourPeers, SearchesFindThePeersDistances) {
  const std::vector<Peer_Structure> all = Read_Peer_Structures();
  ASSERT_EQ(all.size(), 5u);
  for (const Peer_Structure& s : all) {
    const Built b = Build(s);
    Calc_Distances_Angles(Cutoff, 0.0f, b.cell, b.group, b.atoms);
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    Expect_Table_Equals_Peers(s, "Calc_Distances_Angles");

    int capacity = 0;
    Allocate_Coordination_Table(b.atoms, b.group.Multiplicity, Cutoff, capacity);
    Fill_Coordination_Table(capacity + 1, Cutoff, b.cell, b.group, b.atoms);
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    Expect_Table_Equals_Peers(s, "Fill_Coordination_Table");

    Calc_Distances_Angles_Std(Cutoff, 0.0f, b.cell, b.group, b.atoms);
    ASSERT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
    Expect_Table_Equals_Peers(s, "Calc_Distances_Angles_Std");
  }
}

// The whole cell, expanded by the orbits of the asymmetric atoms, searched
// without symmetry: each asymmetric atom keeps its distances.
TEST(NeighbourPeers, CellWithoutSymmetryGivesThePeersDistances) {
  for (const Peer_Structure& s : Read_Peer_Structures()) {
    const Built b = Build(s);
    std::vector<std::string> labels;
    std::vector<Vec3> positions;
    std::vector<int> first;  // cell atom of each asymmetric atom
    for (const Site& site : s.sites) {
      int mult = 0;
      std::vector<Vec3> orbit;
      TNVL_Crystallographic_Symmetry::Get_Orbit(site.x, b.group, mult, orbit);
      first.push_back(static_cast<int>(positions.size()));
      for (const Vec3& x : orbit) {
        labels.push_back(site.label);
        positions.push_back(x);
      }
    }
    TNVL_Atom_TypeDef::Atoms_Cell_Type cell_atoms;
    TNVL_Atom_TypeDef::Allocate_Atoms_Cell(static_cast<int>(positions.size()), 1, Cutoff, cell_atoms);
    for (std::size_t k = 0; k < positions.size(); ++k) {
      cell_atoms.Labels[k] = labels[k];
      cell_atoms.Positions[k] = positions[k];
    }
    P1_dist(Cutoff, b.cell, Make_Group("P 1"), cell_atoms);
    ASSERT_FALSE(Geometry_Error_Flag) << s.name << ": " << Geometry_Error_Message;
    for (std::size_t i = 0; i < s.sites.size(); ++i) {
      const int a = first[i];
      std::vector<float> got;
      for (int k = 0; k < cell_atoms.Atom_Words[static_cast<std::size_t>(a)]; ++k)
        got.push_back(cell_atoms.List_Words_2(k, a));
      std::sort(got.begin(), got.end());
      EXPECT_TRUE(Same_Distances(got, s.pymatgen[i])) << "P1_dist " << s.name << " " << s.sites[i].label;
      EXPECT_TRUE(Same_Distances(got, s.gemmi[i])) << "P1_dist " << s.name << " " << s.sites[i].label;
    }
  }
}

// The oblique basis spans the lattice of the reduced cell: each atom keeps
// its distances.
TEST(NeighbourPeers, ObliqueBasisGivesTheReducedCellsDistances) {
  const std::vector<Peer_Structure> all = Read_Peer_Structures();
  const Peer_Structure& reduced = Find(all, "triclinic");
  const Built b = Build(Find(all, "oblique"));
  Calc_Distances_Angles(Cutoff, 0.0f, b.cell, b.group, b.atoms);
  for (std::size_t i = 0; i < reduced.sites.size(); ++i)
    EXPECT_TRUE(Same_Distances(Sorted_Table_Distances(static_cast<int>(i)), reduced.pymatgen[i]))
        << reduced.sites[i].label;
}

// Bond lengths by hand: NaCl a/2 and a/sqrt(2); SrTiO3 a/2 and a/sqrt(2);
// rutile Ti-O sqrt(2) x a to (x, x, 0) (two) and
// sqrt(2 ((1/2 - x) a)^2 + (c/2)^2) to (1/2 - x, x - 1/2, 1/2) (four).
TEST(NeighbourPeers, TextbookBondLengths) {
  struct Case {
    const char* structure;
    int atom;          // from 0
    const char* other; // neighbour label
    float distance;
    int count;
  };
  const Case cases[] = {
      {"NaCl", 0, "Cl", 2.8200f, 6},     {"NaCl", 0, "Na", 3.9881f, 12},
      {"SrTiO3", 1, "O", 1.9525f, 6},    {"SrTiO3", 0, "O", 2.7613f, 12},
      {"rutile", 0, "O", 1.9816f, 2},    {"rutile", 0, "O", 1.9478f, 4},
  };
  const std::vector<Peer_Structure> all = Read_Peer_Structures();
  for (const Case& c : cases) {
    const Peer_Structure& s = Find(all, c.structure);
    const Built b = Build(s);
    Calc_Distances_Angles(Cutoff, 0.0f, b.cell, b.group, b.atoms);
    int count = 0;
    for (int k = 0; k < Coord_Count[static_cast<std::size_t>(c.atom)]; ++k) {
      const int j = Coord_Atom(k, c.atom) - 1;
      if (s.sites[static_cast<std::size_t>(j)].label == c.other &&
          std::fabs(Coord_Dist(k, c.atom) - c.distance) < 1e-3f)
        ++count;
    }
    EXPECT_EQ(count, c.count) << c.structure << " " << c.other << " " << c.distance;
  }
}

}  // namespace
