// Point lists: allocation, the points of a new cell with their names, full
// lists, singular matrices and the orbit codes.
#include <gtest/gtest.h>

#include "geometry/geometry_calc.h"
#include "geometry_test_support.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

// The arrays get the larger of capacity and the number of sites, so Points({}, 20) is an empty
// list with room for 20.
Point_List_Type Points(const std::vector<Site>& sites, int capacity = 0) {
  Point_List_Type pl;
  int status = -1;
  Allocate_Point_List(std::max(capacity, static_cast<int>(sites.size())), pl, status);
  EXPECT_EQ(status, 0);
  for (std::size_t k = 0; k < sites.size(); ++k) {
    pl.Name[k] = sites[k].label;
    pl.Position[k] = sites[k].x;
  }
  // Set after the allocation, which resets the count to 0.
  pl.Num_Points = static_cast<int>(sites.size());
  return pl;
}

const Mat3 Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(PointLists, AllocationKeepsHeldArraysAndRefusesNoPoints) {
  Point_List_Type pl = Points({{"A", {0.1f, 0.2f, 0.3f}}}, 10);
  // An entry beyond the one point in use, to show later that the whole capacity is cleared.
  pl.Code[3] = 7;
  int status = -1;
  for (int n : {0, -2}) {
    Allocate_Point_List(n, pl, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(pl.Num_Points, 1);
  }
  // Four points fit into the ten already held: the arrays keep their size and only their contents
  // are reset.
  Allocate_Point_List(4, pl, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pl.Name.size(), 10u);
  EXPECT_EQ(pl.Num_Points, 0);
  EXPECT_EQ(pl.Name[0], "");
  EXPECT_EQ(pl.Code[3], 0);
  EXPECT_EQ(pl.Position[0], (Vec3{0, 0, 0}));
  Deallocate_Point_List(pl);
  EXPECT_TRUE(pl.Name.empty() && pl.Code.empty() && pl.Position.empty());
}

TEST(PointLists, PointsOfTheNewCellWithTheirNames) {
  const Point_List_Type old = Points({{"O1", {0.2f, 0.3f, 0.4f}}, {"Fe2", {0.7f, 0.1f, 0.9f}}});
  Point_List_Type out = Points({}, 20);
  bool singular = true;
  Transform_Point_List(Identity, {0, 0, 0}, old, out, singular);
  EXPECT_FALSE(singular);
  ASSERT_EQ(out.Num_Points, 2);
  EXPECT_EQ(out.Name[0], "O1_1");
  // The suffix is the index in the new list, not a count per old point, hence Fe2_2.
  EXPECT_EQ(out.Name[1], "Fe2_2");
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(out.Position[1][q], old.Position[1][q], 1e-6f);

  // Doubled a axis: each point twice, at x/2 and (x+1)/2.
  const Mat3 doubled{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Transform_Point_List(doubled, {0, 0, 0}, old, out, singular);
  ASSERT_EQ(out.Num_Points, 4);
  EXPECT_EQ(out.Name[0], "O1_1");
  EXPECT_EQ(out.Name[1], "O1_2");
  EXPECT_EQ(out.Name[3], "Fe2_4");
  // 0.2 / 2 = 0.1 and (0.2 + 1) / 2 = 0.6; the Fe2 images start at 0.7 / 2 = 0.35.
  EXPECT_NEAR(out.Position[0][0], 0.1f, 1e-6f);
  EXPECT_NEAR(out.Position[1][0], 0.6f, 1e-6f);
  EXPECT_NEAR(out.Position[2][0], 0.35f, 1e-6f);

  // A point that repeats another by a translation of the new cell takes no index.
  const Point_List_Type twins = Points({{"A", {0.2f, 0.3f, 0.4f}}, {"B", {0.7f, 0.3f, 0.4f}}});
  const Mat3 halved{{{0.5f, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Halving a doubles x: 0.2 becomes 0.4 and 0.7 becomes 1.4, which is 0.4 again one cell on. The
  // first point keeps the place.
  Transform_Point_List(halved, {0, 0, 0}, twins, out, singular);
  ASSERT_EQ(out.Num_Points, 1);
  EXPECT_EQ(out.Name[0], "A_1");
}

TEST(PointLists, SingularMatrixFullListAndLongNames) {
  const Point_List_Type old = Points({{"Abcdefghijklmnopqrst", {0.2f, 0.3f, 0.4f}}});
  Point_List_Type out = Points({{"keep", {0, 0, 0}}}, 3);
  bool singular = false;
  // The all-zero matrix has no inverse; the output list must keep its old point.
  Transform_Point_List(Mat3{}, {0, 0, 0}, old, out, singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(out.Num_Points, 1);
  EXPECT_EQ(out.Name[0], "keep");

  // Eight points of a doubled cell into room for three.
  Reset_Geometry_Error();
  const Mat3 doubled{{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}};
  Transform_Point_List(doubled, {0, 0, 0}, old, out, singular);
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_NE(Geometry_Error_Message.find("Transform_Point_List"), std::string::npos);
  EXPECT_EQ(out.Num_Points, 3);
  // A base of 20 characters is shortened: the names stay distinct.
  EXPECT_EQ(out.Name[0], "Abcdefghijklmnopqr_1");
  EXPECT_EQ(out.Name[2], "Abcdefghijklmnopqr_3");
  Reset_Geometry_Error();
  Point_List_Type room = Points({}, 8);
  // The same eight points exactly fill this list, which is no error.
  Transform_Point_List(doubled, {0, 0, 0}, old, room, singular);
  EXPECT_FALSE(Geometry_Error_Flag);
  EXPECT_EQ(room.Num_Points, 8);
}

TEST(PointLists, OrbitCodes) {
  Point_List_Type pl = Points({{"A", {0.1f, 0.2f, 0.3f}}, {"B", {0.6f, 0.7f, 0.8f}}, {"C", {0.9f, 0.8f, 0.7f}},
                               {"D", {0.3f, 0.3f, 0.3f}}});
  // Centring takes A to (0.6, 0.7, 0.8) and inversion to (0.9, 0.8, 0.7) modulo 1. D is on neither
  // and opens orbit 2.
  Assign_Orbit_Codes(Make_Group("I -1"), pl);  // B = A + centring, C = -A
  EXPECT_EQ(pl.Code, (std::vector<int>{1, 1, 1, 2}));
  Assign_Orbit_Codes(Make_Group("P 1"), pl);
  EXPECT_EQ(pl.Code, (std::vector<int>{1, 2, 3, 4}));
  pl.Num_Points = 0;
  Assign_Orbit_Codes(Make_Group("P 1"), pl);
  // With no points in use, the codes left by the previous call are still cleared over the whole
  // array.
  EXPECT_EQ(pl.Code, (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
