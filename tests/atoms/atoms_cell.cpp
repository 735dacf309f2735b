// The cell record: list length, clearing, the neighbour lists at first use,
// re-allocation without release and release.
#include <gtest/gtest.h>

#include "atoms/atom_typedef.h"

using namespace TNVL_Atom_TypeDef;

TEST(AtomsCell, ListLengthFollowsTheDistanceLimit) {
  struct Case {
    int n;
    float d;
    int l;
  };
  // 0.74048 (d/1.1)^3: 35.61 for 4.0, 556.3 for 10.0, 0.74 for 1.1.
  const Case cases[] = {{10, 4.0f, 36},  {35, 4.0f, 36},  {37, 4.0f, 37},
                        {1, 10.0f, 556}, {1, 1.1f, 1},    {0, 1.1f, 1},
                        {12, 0.0f, 12},  {12, -3.0f, 12}, {600, 10.0f, 600}};
  for (const Case& c : cases) EXPECT_EQ(Atoms_Cell_List_Length(c.n, c.d), c.l) << c.n << " " << c.d;
}

TEST(AtomsCell, AllocationClearsAndRecordsTheListShape) {
  Atom_List_Type atoms;
  Allocate_Atom_List(2, atoms);
  Atoms_Cell_Type cell;
  Allocate_Atoms_Cell(atoms, 4, 4.0f, cell);
  EXPECT_EQ(cell.N_Atoms, 8);
  EXPECT_EQ(cell.Labels.size(), 8u);
  EXPECT_EQ(cell.Positions.size(), 8u);
  EXPECT_EQ(cell.Charges.size(), 8u);
  EXPECT_EQ(cell.Moments.size(), 8u);
  EXPECT_EQ(cell.Aux_Reals.size(), 8u);
  EXPECT_EQ(cell.Atom_Words.size(), 8u);
  for (const std::string& s : cell.Labels) EXPECT_EQ(s, "");
  // The list arrays have their shape but no storage until first use.
  EXPECT_EQ(cell.List_Length, 36);
  EXPECT_EQ(cell.List_Atoms, 8);
  EXPECT_FALSE(cell.Lists_Allocated);
  EXPECT_EQ(cell.List_Words_1.rows(), 0);
  EXPECT_TRUE(cell.Pair_Labels.empty());

  Allocate_Neighbour_Lists(cell);
  EXPECT_TRUE(cell.Lists_Allocated);
  EXPECT_EQ(cell.List_Words_1.rows(), 36);
  EXPECT_EQ(cell.List_Words_1.cols(), 8);
  EXPECT_EQ(cell.List_Words_2.rows(), 36);
  EXPECT_EQ(cell.List_Vectors.cols(), 8);
  EXPECT_EQ(cell.Pair_Words.size(), 288u);
  EXPECT_EQ(cell.Pair_Labels.size(), 288u);
  cell.List_Words_1(35, 7) = 5;
  Allocate_Neighbour_Lists(cell);  // a second call keeps what the writer put there
  EXPECT_EQ(cell.List_Words_1(35, 7), 5);
}

// The charge assignment's use: distance 0, so L = N; nothing N^2 is
// allocated unless the lists are asked for.
TEST(AtomsCell, DistanceZeroAllocatesNoSquareStorage) {
  Atoms_Cell_Type cell;
  Allocate_Atoms_Cell(50, 192, 0.0f, cell);
  EXPECT_EQ(cell.N_Atoms, 9600);
  EXPECT_EQ(cell.List_Length, 9600);
  EXPECT_FALSE(cell.Lists_Allocated);
  EXPECT_TRUE(cell.Pair_Words.empty());
  EXPECT_EQ(cell.List_Vectors.rows(), 0);
}

TEST(AtomsCell, ReallocationGrowsWhatIsTooSmallAndClearsTheRest) {
  Atoms_Cell_Type cell;
  Allocate_Atoms_Cell(2, 2, 0.0f, cell);  // N = 4, L = 4
  Allocate_Neighbour_Lists(cell);
  cell.Labels[3] = "Na1";
  cell.Charges[0] = 1.0f;
  cell.List_Words_1(3, 3) = 9;
  cell.Spare_Value = 3;

  // Larger: every array is made anew with the new shape.
  Allocate_Atoms_Cell(3, 4, 0.0f, cell);  // N = 12
  EXPECT_EQ(cell.N_Atoms, 12);
  EXPECT_EQ(cell.Labels.size(), 12u);
  EXPECT_EQ(cell.Labels[3], "");
  EXPECT_EQ(cell.Charges[0], 0.0f);
  EXPECT_EQ(cell.List_Length, 12);
  EXPECT_EQ(cell.List_Atoms, 12);
  EXPECT_FALSE(cell.Lists_Allocated);
  Allocate_Neighbour_Lists(cell);
  EXPECT_EQ(cell.List_Words_1(11, 11), 0);
  EXPECT_EQ(cell.Spare_Value, 3);  // not an array: kept

  // Smaller: the shapes stay, everything is cleared.
  cell.List_Words_1(11, 11) = 4;
  cell.Positions[10] = {0.5f, 0.5f, 0.5f};
  Allocate_Atoms_Cell(1, 2, 0.0f, cell);
  EXPECT_EQ(cell.N_Atoms, 2);
  EXPECT_EQ(cell.Positions.size(), 12u);
  EXPECT_EQ(cell.Positions[10], Vec3{});
  EXPECT_EQ(cell.List_Length, 12);
  EXPECT_TRUE(cell.Lists_Allocated);
  EXPECT_EQ(cell.List_Words_1(11, 11), 0);
}

TEST(AtomsCell, NonPositiveCountsGiveEmptyArrays) {
  Atoms_Cell_Type cell;
  Allocate_Atoms_Cell(-2, 4, 4.0f, cell);
  EXPECT_EQ(cell.N_Atoms, -8);
  EXPECT_TRUE(cell.Labels.empty());
  EXPECT_EQ(cell.List_Atoms, 0);
  Allocate_Neighbour_Lists(cell);
  EXPECT_TRUE(cell.Pair_Labels.empty());
}

TEST(AtomsCell, ReleaseKeepsTheCountAndTheSpareValue) {
  Atoms_Cell_Type cell;
  Deallocate_Atoms_Cell(cell);  // no arrays: nothing happens
  Allocate_Atoms_Cell(3, 1, 4.0f, cell);
  Allocate_Neighbour_Lists(cell);
  cell.Spare_Value = 2;
  Deallocate_Atoms_Cell(cell);
  EXPECT_EQ(cell.N_Atoms, 3);
  EXPECT_EQ(cell.Spare_Value, 2);
  EXPECT_TRUE(cell.Labels.empty());
  EXPECT_TRUE(cell.Aux_Reals.empty());
  EXPECT_FALSE(cell.Lists_Allocated);
  EXPECT_EQ(cell.List_Words_2.rows(), 0);
  EXPECT_TRUE(cell.Pair_Words.empty());
}

TEST(AtomsCell, OtherNamesReachTheSameFields) {
  Atoms_Cell_Type cell;
  Allocate_Atoms_Cell(1, 2, 0.0f, cell);
  cell.N() = 1;
  cell.Cell_Labels()[0] = "Cl1";
  cell.Cell_Positions()[1] = {0.5f, 0.5f, 0.5f};
  cell.Cell_Charges()[1] = -1.0f;
  EXPECT_EQ(cell.N_Atoms, 1);
  EXPECT_EQ(cell.Labels[0], "Cl1");
  EXPECT_EQ(cell.Positions[1][2], 0.5f);
  EXPECT_EQ(cell.Charges[1], -1.0f);
}
