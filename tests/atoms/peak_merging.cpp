// Merging peaks into an atom list: the order of the merged list, the match
// distance, symmetry and lattice images, and the labels of new peaks.
#include <gtest/gtest.h>

#include <vector>

#include "atoms_test_support.h"

using namespace atoms_test;

namespace {

Atom_List_Type Merge(const Atom_List_Type& atoms, const std::vector<Peak_Type>& peaks,
                     const S::Space_Group_Type& g, float a = 10.0f) {
  Atom_List_Type merged = List_Of({Make_Atom("old", {0, 0, 0})});
  Merge_Peaks_With_Atoms(Cubic_Cell(a), atoms, static_cast<int>(peaks.size()), peaks, g, merged);
  return merged;
}

std::vector<std::string> Labels(const Atom_List_Type& list) {
  std::vector<std::string> out;
  for (const Atom_Type& a : list.Atoms) out.push_back(a.Label);
  return out;
}

}  // namespace

TEST(PeakMerging, PeaksWithoutAtomsBecomeAtoms) {
  const auto g = Group("P m m m");
  const Atom_List_Type merged =
      Merge({}, {{0.1f, 0.2f, 0.3f, 5.0f}, {0, 0, 0, 7.0f}, {0.5f, 0.3f, 0.2f, 2.0f}}, g);
  ASSERT_EQ(merged.N_Atoms, 3);
  EXPECT_EQ(Labels(merged), (std::vector<std::string>{"Pk_1", "Pk_2", "Pk_3"}));
  const int mult[] = {8, 1, 4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(merged.Atoms[i].Chem_Symbol, "**");
    EXPECT_EQ(merged.Atoms[i].Mult, mult[i]);
    EXPECT_TRUE(merged.Atoms[i].Active);
  }
  EXPECT_EQ(merged.Atoms[0].Position, (Vec3{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(merged.Atoms[1].Occ, 7.0f);

  // No atoms and no peaks; a negative count of peaks.
  EXPECT_EQ(Merge({}, {}, g).N_Atoms, 0);
  Atom_List_Type merged2;
  Merge_Peaks_With_Atoms(Cubic_Cell(10), {}, -2, {}, g, merged2);
  EXPECT_EQ(merged2.N_Atoms, -2);
  EXPECT_TRUE(merged2.Atoms.empty());
}

// Two atoms, the second reproduced by peak 3 of four: atom 2 (marked " 3"),
// atom 1, then Pk_3, Pk_4, Pk_5 from peaks 1, 2 and 4.
TEST(PeakMerging, MatchedAtomsFirstThenTheOthersThenNewPeaks) {
  const auto g = Group("P 1");
  const Atom_List_Type atoms = List_Of(
      {Make_Atom("Ca1", {0.1f, 0.1f, 0.1f}, 1, "Ca"), Make_Atom("O1", {0.5f, 0.5f, 0.5f}, 1, "O")});
  const Atom_List_Type merged = Merge(
      atoms,
      {{0.3f, 0.3f, 0.3f, 1}, {0.7f, 0.2f, 0.2f, 2}, {0.51f, 0.5f, 0.5f, 3}, {0.9f, 0.9f, 0.2f, 4}},
      g);
  ASSERT_EQ(merged.N_Atoms, 5);
  EXPECT_EQ(Labels(merged), (std::vector<std::string>{"O1", "Ca1", "Pk_3", "Pk_4", "Pk_5"}));
  EXPECT_EQ(merged.Atoms[0].Chem_Symbol, " 3");
  EXPECT_EQ(merged.Atoms[0].Position, atoms.Atoms[1].Position);  // the atom, not the peak
  EXPECT_EQ(merged.Atoms[1].Chem_Symbol, "Ca");
  EXPECT_EQ(merged.Atoms[2].Occ, 1.0f);
  EXPECT_EQ(merged.Atoms[3].Occ, 2.0f);
  EXPECT_EQ(merged.Atoms[4].Occ, 4.0f);

  // Atoms and no peaks: a copy of the atoms.
  EXPECT_EQ(Labels(Merge(atoms, {}, g)), (std::vector<std::string>{"Ca1", "O1"}));
}

TEST(PeakMerging, MatchDistanceSymmetryAndLattice) {
  struct Case {
    const char* what;
    const char* group;
    Vec3 atom;
    Vec3 peak;
    bool match;
  };
  // Cell edge 4: 0.0625 of it is 0.25 angstrom exactly, 0.075 is 0.3.
  const Case cases[] = {
      {"0.25 angstrom", "P 1", {0.5f, 0.5f, 0.5f}, {0.5625f, 0.5f, 0.5f}, true},
      {"0.3 angstrom", "P 1", {0.5f, 0.5f, 0.5f}, {0.575f, 0.5f, 0.5f}, false},
      {"across the cell face", "P 1", {0.999f, 0.5f, 0.5f}, {0.001f, 0.5f, 0.5f}, true},
      {"across a corner", "P 1", {0.99f, 0.99f, 0.01f}, {0.01f, 0.01f, 0.99f}, true},
      {"symmetry image", "P -1", {0.2f, 0.3f, 0.4f}, {0.8f, 0.7f, 0.6f}, true},
      {"no such image", "P 1", {0.2f, 0.3f, 0.4f}, {0.8f, 0.7f, 0.6f}, false},
  };
  for (const Case& c : cases) {
    const Atom_List_Type merged =
        Merge(List_Of({Make_Atom("A", c.atom)}), {{c.peak[0], c.peak[1], c.peak[2], 1}},
              Group(c.group), 4.0f);
    EXPECT_EQ(merged.N_Atoms, c.match ? 1 : 2) << c.what;
    EXPECT_EQ(merged.Atoms[0].Chem_Symbol, c.match ? " 1" : "") << c.what;
  }
}

TEST(PeakMerging, PeakMatchingSeveralAtomsAndLargeNumbers) {
  const auto g = Group("P 1");
  // One peak between two atoms 0.2 angstrom from each: both carry it, no new atom.
  Atom_List_Type merged =
      Merge(List_Of({Make_Atom("A", {0.48f, 0.5f, 0.5f}), Make_Atom("B", {0.52f, 0.5f, 0.5f})}),
            {{0.5f, 0.5f, 0.5f, 1}}, g);
  ASSERT_EQ(merged.N_Atoms, 2);
  EXPECT_EQ(merged.Atoms[0].Chem_Symbol, " 1");
  EXPECT_EQ(merged.Atoms[1].Chem_Symbol, " 1");

  // An atom matched by peaks 1 and 100 keeps the last, written "**"; the
  // peak numbers of new atoms run on; beyond 9999 the label reads "Pk_****".
  std::vector<Peak_Type> peaks(10001, Peak_Type{0.25f, 0.25f, 0.25f, 1});
  peaks[0] = {0.5f, 0.5f, 0.5f, 1};
  peaks[99] = {0.5f, 0.5f, 0.51f, 1};
  merged = Merge(List_Of({Make_Atom("A", {0.5f, 0.5f, 0.5f})}), peaks, g);
  ASSERT_EQ(merged.N_Atoms, 1 + 9999);
  EXPECT_EQ(merged.Atoms[0].Chem_Symbol, "**");
  EXPECT_EQ(merged.Atoms[1].Label, "Pk_2");
  EXPECT_EQ(merged.Atoms[9998].Label, "Pk_9999");
  EXPECT_EQ(merged.Atoms[9999].Label, "Pk_****");
}
