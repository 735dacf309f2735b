// Products of operator texts and coset lists of an operator under a group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

TEST(OperatorTexts, Products) {
  struct Case {
    const char* first;
    const char* second;
    bool reduce;
    const char* product;
  };
  const Case cases[] = {
      {"-x,-y,z", "x+1/2,y,z", true, "-x+1/2,-y,z"},
      {"-x,-y,z", "x+1/2,y,z", false, "-x-1/2,-y,z"},
      // A component of exactly 1 reduces to 0; the second factor acts first.
      {"x+1/2,y,z", "x+1/2,y,z", true, "x,y,z"},
      {"y,x,z", "x,y+1/4,z", true, "y+1/4,x,z"},
      {"-y,x-y,z+1/3", "-y,x-y,z+1/3", true, "-x+y,-x,z+2/3"},
  };
  for (const Case& c : cases) {
    Symmetry_Error_Flag = true;
    EXPECT_EQ(Multiply_Operator_Texts(c.first, c.second, c.reduce), c.product);
    EXPECT_FALSE(Symmetry_Error_Flag);
  }
}

TEST(OperatorTexts, ProductOfAnUnreadableTextIsBlankAndReported) {
  // "x,y" repeats its last component: x,y,y has determinant 0.
  EXPECT_EQ(Multiply_Operator_Texts("x,y", "x,q,z"), "");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " The above operator is wrong: x,y");
  EXPECT_EQ(Multiply_Operator_Texts("x,y,z", "x,q,z"), "");
  EXPECT_EQ(Symmetry_Error_Message, " Invalid character... q in operator string");
  EXPECT_EQ(Multiply_Operator_Texts("x,y,w", "x,y,z"), "");
  EXPECT_EQ(Symmetry_Error_Message, " Invalid character... w in operator string");
}

TEST(OperatorTexts, CosetsUnderAGroup) {
  Space_Group_Type group;
  Set_SpaceGroup("P 1 21/c 1", group);
  int count = 0;
  std::vector<std::string> list;
  Get_Coset_Operator_Texts(group, "  x+1/2,y,z", count, list);
  const std::vector<std::string> expected = {"x+1/2,y,z", "-x+1/2,y+1/2,-z+1/2", "-x+1/2,-y,-z",
                                             "x+1/2,-y+1/2,z+1/2"};
  EXPECT_EQ(count, 4);
  EXPECT_EQ(list, expected);

  // In C 1 2/m 1 a product that differs from a listed one by (1/2,1/2,0)
  // is the same coset member and is left out.
  Set_SpaceGroup("C 1 2/m 1", group);
  Get_Coset_Operator_Texts(group, "x+1/2,y+1/2,z", count, list);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(list[1], "-x+1/2,y+1/2,-z");

  // Only the identity without centring translation: the text alone.
  Set_SpaceGroup("F 1", group, std::nullopt, std::nullopt, std::string_view("HMS"));
  ASSERT_EQ(group.Multiplicity, group.Num_Lattice_Points);
  Get_Coset_Operator_Texts(group, "-x,-y,-z", count, list);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(list, std::vector<std::string>{"-x,-y,-z"});
}

TEST(OperatorTexts, CosetsOfBlankOrUnreadableTexts) {
  Space_Group_Type group;
  Set_SpaceGroup("P -1", group);
  int count = 7;
  std::vector<std::string> list = {"old"};
  Get_Coset_Operator_Texts(group, "   ", count, list);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(Symmetry_Error_Flag);
  Get_Coset_Operator_Texts(group, "x,y,#", count, list);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(Symmetry_Error_Flag);
}

}  // namespace
