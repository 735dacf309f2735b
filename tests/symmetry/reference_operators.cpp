// Lookups in the reference operators of P m -3 m and P 6/m m m and the texts
// written from them.
#include <gtest/gtest.h>

#include <string>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

// Turns an operator string such as "x-y,x,z" into a rotation matrix, so the tests state their
// inputs in the notation used by the tables.
Mat3i read(const char* text) {
  Mat3i r;
  Read_Operator_Text(text, 1, r);
  return r;
}

// Restores the flag whatever a test leaves in it.
struct Flag_Guard {
  // The flag is captured when the guard is constructed, so declare the guard before the test's
  // first assignment to the flag. The destructor also runs when a test exits early.
  bool saved = Hexagonal_Reference_Flag;
  ~Flag_Guard() { Hexagonal_Reference_Flag = saved; }
};

TEST(ReferenceOperators, TablesAreConsistent) {
  // Cubic n+24 and hexagonal n+12 are the negatives of n; every entry's
  // rotation is read from its operator text.
  for (int n = 1; n <= 24; ++n) {
    // Table texts have fixed widths: substr skips the leading character, then takes 8 characters
    // for a cubic triplet. Hexagonal triplets take 12, as in "  -y, x-y, z".
    EXPECT_EQ(read(std::string(Cubic_Reference_Texts[n - 1]).substr(1, 8).c_str()),
              Reference_Rotations[n - 1]);
  }
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(read(std::string(Hexagonal_Reference_Texts[n - 1]).substr(1, 12).c_str()),
              Reference_Rotations[24 + n - 1]);
  }
  // 24 cubic rotations and 12 hexagonal ones, each doubled by its negative: 48 + 24 = 72.
  EXPECT_EQ(Reference_Element_Texts.size(), 72u);
  // Labels do not follow table position: the second operator carries h4.
  EXPECT_EQ(Reference_Labels[1], " h4");
  EXPECT_EQ(Reference_Moment_Texts[1], "(-Mx,-My, Mz)");
}

TEST(ReferenceOperators, NumberLookup) {
  EXPECT_EQ(Get_Reference_Operator_Number(read("-x,-y,-z"), 1, 24), -1);
  // A negative result means the negated matrix is in the table. Here y,x,z has determinant -1, and
  // its negative -y,-x,-z is number 14.
  EXPECT_EQ(Get_Reference_Operator_Number(read("y,x,z"), 1, 24), -14);
  EXPECT_FALSE(Symmetry_Error_Flag);
  const Mat3i six = read("x-y,x,z");
  // Zero means no match. A cubic rotation has one nonzero entry per row, but x-y has two.
  EXPECT_EQ(Get_Reference_Operator_Number(six, 1, 24), 0);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space "
            "group P m -3 m");
  EXPECT_EQ(Get_Reference_Operator_Number(six, 25, 36), 30);
  // The successful lookup has cleared the error left by the failed one above.
  EXPECT_FALSE(Symmetry_Error_Flag);
  // This matrix has determinant 3, so no rotation or negative can match, and the message depends
  // on the range searched.
  Get_Reference_Operator_Number(read("x,y,3z"), 25, 36);
  EXPECT_EQ(Symmetry_Error_Message,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space "
            "group P 6/m m m");
  Get_Reference_Operator_Number(read("x,y,3z"), 1, 36);
  EXPECT_EQ(Symmetry_Error_Message,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space "
            "group P m -3 m or P 6/m m m");
}

TEST(ReferenceOperators, ElementTextsAndLabelsFollowTheFlag) {
  Flag_Guard guard;
  Hexagonal_Reference_Flag = false;
  EXPECT_EQ(Get_Reference_Element_Label(read("-x,-y,z")), "  2 ( 0, 0, z) ->  h4");
  EXPECT_EQ(Get_Reference_Element_Text(read("-x,-y,-z")), " -1");
  EXPECT_EQ(Get_Reference_Element_Label(read("-x,-y,-z")), " -1            -> h25");
  EXPECT_EQ(Get_Reference_Element_Text(read("y,x,z")), "  m ( x, x, z)");
  Hexagonal_Reference_Flag = true;
  EXPECT_EQ(Get_Reference_Element_Label(read("-x,-y,z")), "  2 ( 0, 0, z) ->  h4");
  EXPECT_EQ(Get_Reference_Element_Label(read("y,-x+y,-z")), "-3+ ( 0, 0, z) -> h15");
  EXPECT_EQ(Get_Reference_Element_Text(read("z,x,y")), "");
  EXPECT_TRUE(Symmetry_Error_Flag);
}

TEST(ReferenceOperators, MomentTexts) {
  Flag_Guard guard;
  for (bool flag : {false, true}) {
    Hexagonal_Reference_Flag = flag;
    EXPECT_EQ(Get_Rotation_Mxyz_Text(read("-x,-y,-z")), "(-Mx,-My,-Mz)");
    EXPECT_EQ(Get_Rotation_Mxyz_Text(read("-y,x-y,z")), "(   -My, Mx-My, Mz)");
    // The matrix is applied to the moment as it stands, with no extra sign change for determinant
    // -1.
    EXPECT_EQ(Get_Rotation_Mxyz_Text(read("y,-x+y,-z")), "(    My,-Mx+My,-Mz)");
  }
  Get_Rotation_Mxyz_Text(read("x,y,3z"));
  EXPECT_EQ(Symmetry_Error_Message,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space "
            "group P m -3 m or P 6/m m m");
}

TEST(ReferenceOperators, SeitzTexts) {
  Flag_Guard guard;
  Hexagonal_Reference_Flag = false;
  std::string text;
  Format_Seitz_Text(2, {0.5f, 0.0f, -0.25f}, text);
  EXPECT_EQ(text, "{-x,-y, z| 1/2  0 -1/4}");
  // The text is overwritten in place and keeps its length: 19 characters are written and 21 of the
  // 40 remain.
  text = std::string(40, '#');
  Format_Seitz_Text(1, {0.5f, 0.3f, 0.0f}, text);  // 0.3 writes nothing
  EXPECT_EQ(text, "{ x, y, z| 1/2  0 }" + std::string(21, '#'));
  Hexagonal_Reference_Flag = true;
  // Without clearing, the 27 characters written next would be followed by 13 old ones.
  text.clear();
  Format_Seitz_Text(2, {0.0f, 0.0f, 1.0f / 3.0f}, text);
  EXPECT_EQ(text, "{  -y, x-y, z|  0   0  1/3}");
  Format_Seitz_Text(25, {0, 0, 0}, text);
  EXPECT_TRUE(Symmetry_Error_Flag);
}

TEST(ReferenceOperators, NumberedSymbols) {
  Flag_Guard guard;
  Hexagonal_Reference_Flag = false;
  EXPECT_EQ(Get_Operator_Symbol_By_Number(1, 1, {0, 0, 0}), "(1|0,0,0)");
  EXPECT_EQ(Get_Operator_Symbol_By_Number(1, -1, {0, 0, 0}), "(1|0,0,0)'");
  // The second argument -1 adds the prime. These numbers follow a different order from
  // Format_Seitz_Text, where cubic 2 is -x,-y,z, a twofold rotation about z.
  EXPECT_EQ(Get_Operator_Symbol_By_Number(2, -1, {0, 0.5f, 0}), "(2x|0,1/2,0)'");
  EXPECT_EQ(Get_Operator_Symbol_By_Number(34, 1, {0, 0, -0.25f}), "(-3x-yz-1|0,0,-1/4)");
  Hexagonal_Reference_Flag = true;
  EXPECT_EQ(Get_Operator_Symbol_By_Number(2, 1, {0, 0, 1.0f / 6.0f}), "(6z|0,0,1/6)");
  // The hexagonal set ends at 24, so 25 gives an empty text and raises the error flag.
  EXPECT_EQ(Get_Operator_Symbol_By_Number(25, 1, {0, 0, 0}), "");
  EXPECT_TRUE(Symmetry_Error_Flag);
}

TEST(ReferenceOperators, TransformationAndVectorTexts) {
  const Mat3i identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(Get_Mag_Operator_Text(identity, {0, 0, 0}), "(0,0,0; a,b,c)");
  EXPECT_EQ(Get_Mag_Operator_Text(identity, {0, 0, 0}, true), "(a,b,c; 0,0,0)");
  // Each matrix row becomes one axis: (1,-1,0) gives a-b. Passing true puts the axes before the
  // origin.
  EXPECT_EQ(Get_Mag_Operator_Text({{{1, -1, 0}, {1, 1, 0}, {0, 0, 2}}}, {0.5f, 0, 0.25f}, true),
            "(a-b,a+b,2c; 1/2,0,1/4)");
  // Nonzero positive components get a leading space where a minus sign would stand; zero gets
  // none.
  EXPECT_EQ(Get_Rotation_Text({0.5f, 0.0f, 0.25f}), "( 1/2,0, 1/4)");
  EXPECT_EQ(Get_Rotation_Text({-0.5f, 1.0f, 0.0f}), "(-1/2, 1,0)");
}

}  // namespace
