// Connectivity from distances: the partner rules on water, chains and ties,
// the window limits, hydrogen pairs, and the renumbering of a molecule whose
// atoms are not in bonded order.
#include <gtest/gtest.h>

#include <algorithm>

#include "molecules/molecular_crystals.h"
#include "molecules_test_support.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;

std::string Labels(const Molecule_Type& m) {
  std::string s;
  for (const std::string& l : m.Atom_Label) s += l + " ";
  return s;
}

TEST(Connectivity, WaterChainAndTies) {
  // Water: the H-H pair at 1.5 A is no bond, so atom 3 takes N2 = 2 by the
  // fall-back rule.
  Molecule_Type water = Make_Molecule("C", {{"O", "O", {0, 0, 0}},
                                            {"H1", "H", {0.96f, 0, 0}},
                                            {"H2", "H", {-0.24f, 0.93f, 0}}});
  Reset_Molecular_Crystals_Error();
  Connectivity(water);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_EQ(water.Atom_Conn, (std::vector<Vec3i>{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}));
  EXPECT_FALSE(water.Has_Connectivity);  // Connectivity leaves the flag alone

  // A straight chain with 2.0 A steps: only neighbours are bonded.
  std::vector<Atom_Row> chain;
  for (int i = 0; i < 6; ++i) chain.push_back({"C" + std::to_string(i + 1), "C", {2.0f * i, 0, 0}});
  Molecule_Type c = Make_Molecule("C", chain);
  Connectivity(c);
  for (int k = 4; k <= 6; ++k) EXPECT_EQ(c.Atom_Conn[static_cast<std::size_t>(k - 1)], (Vec3i{k - 1, k - 2, k - 3}));

  // Two earlier atoms at the same distance: the lower number wins.
  Molecule_Type tie = Make_Molecule("C", {{"A", "C", {0, 0, 0}}, {"B", "C", {2, 0, 0}}, {"C", "C", {1, 1, 0}}});
  Connectivity(tie);
  EXPECT_EQ(tie.Atom_Conn[2], (Vec3i{1, 2, 0}));
}

TEST(Connectivity, WindowLimitsAndHydrogenPairs) {
  struct Case {
    float d;
    std::string symbol1, symbol2;
    bool bonded;
  };
  for (const Case& c : {Case{0.6f, "C", "C", true}, Case{3.0f, "C", "C", true}, Case{3.01f, "C", "C", false},
                        Case{0.59f, "C", "C", false}, Case{1.0f, "H", "H", false}, Case{1.0f, " H", "H1", true},
                        Case{1.0f, "h", "H", true}}) {
    Molecule_Type m = Make_Molecule("C", {{"A", c.symbol1, {0, 0, 0}}, {"B", c.symbol2, {c.d, 0, 0}}});
    Reset_Molecular_Crystals_Error();
    Connectivity(m);
    EXPECT_EQ(Molecular_Crystals_Error_Flag, !c.bonded) << c.d << " " << c.symbol1 << c.symbol2;
  }
  Molecule_Type wide = Make_Molecule("C", {{"A", "C", {0, 0, 0}}, {"B", "C", {3.5f, 0, 0}}});
  Reset_Molecular_Crystals_Error();
  Connectivity(wide, 1.0f, 4.0f);
  EXPECT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_EQ(wide.Atom_Conn[1], (Vec3i{1, 0, 0}));

  Molecule_Type one = Make_Molecule("C", {{"A", "C", {0, 0, 0}, {5, 5, 5}}});
  Connectivity(one);
  EXPECT_EQ(one.Atom_Conn[0], (Vec3i{0, 0, 0}));
  Molecule_Type f = Make_Molecule("F", {{"A", "C", {0, 0, 0}}});
  Connectivity(f);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Connectivity: the input molecule is not in Cartesian coordinates");
}

// Bonded pairs 1-5, 2-3, 3-4, 4-5: the order becomes 1, 5, 3, 2, 4, in which
// old atom 3 has no bonded atom before it; the renumbering stays.
TEST(Connectivity, RenumbersAtomsOutOfBondedOrder) {
  Molecule_Type m = Make_Molecule("C", {{"A1", "C", {0, 0, 0}}, {"A2", "C", {8, 0, 0}}, {"A3", "C", {6, 0, 0}},
                                        {"A4", "C", {4, 0, 0}}, {"A5", "C", {2, 0, 0}}});
  Reset_Molecular_Crystals_Error();
  Connectivity(m);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Error in Connectivity: Some Index are zeros");
  EXPECT_EQ(Labels(m), "A1 A5 A3 A2 A4 ");
  EXPECT_EQ(m.Atom_Coor[1], (Vec3{2, 0, 0}));

  // An atom in no bonded pair goes last, and no atom is lost.
  Molecule_Type lone = Make_Molecule("C", {{"B1", "C", {0, 0, 0}}, {"B2", "C", {20, 0, 0}}, {"B3", "C", {1.5f, 0, 0}},
                                           {"B4", "C", {3, 0, 0}}});
  Reset_Molecular_Crystals_Error();
  Connectivity(lone);
  EXPECT_EQ(Labels(lone), "B1 B3 B4 B2 ");
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Error in Connectivity: Some Index are zeros");
  EXPECT_EQ(lone.N_Atoms, 4);
}

}  // namespace
