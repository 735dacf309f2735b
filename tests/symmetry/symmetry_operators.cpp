// Symmetry operators, their texts and the module's error state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

Sym_Oper_Type op(const Mat3i& r, const Vec3& t) { return Sym_Oper_Type{r, t}; }

constexpr Mat3i I3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(SymmetryError, ResetClearsFlagAndMessage) {
  Set_Symmetry_Error("boom");
  EXPECT_TRUE(Symmetry_Error_Flag);
  Reset_Symmetry_Error();
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, "");
}

TEST(SymmetryError, LongMessageIsCutAt150) {
  Set_Symmetry_Error(std::string(200, 'x'));
  EXPECT_EQ(Symmetry_Error_Message, std::string(150, 'x'));
}

TEST(SymmetryError, SuccessfulCallAfterFailureClearsFlag) {
  Mat3i r;
  Read_Operator_Text("x,y,w", 1, r);
  ASSERT_TRUE(Symmetry_Error_Flag);
  Read_Operator_Text("x,y,z", 1, r);
  EXPECT_FALSE(Symmetry_Error_Flag);
}

TEST(SymOper, RotationTypesByTraceAndDeterminant) {
  struct Case {
    Mat3i r;
    int type;
  };
  const Case cases[] = {
      {I3, 1},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, -1},
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, -2},
      {{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, 3},
      {{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0},
      {{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 4},
      {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 6},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 2},
      {{{{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}}, -4},
      {{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, -1}}}, -6},
      {{{{0, 1, 0}, {-1, 1, 0}, {0, 0, -1}}}, -3},
  };
  for (const auto& c : cases) EXPECT_EQ(Get_Rotation_Type(c.r), c.type);
}

TEST(SymOper, TranslationsEqualWithin2em4) {
  const Sym_Oper_Type a = op(I3, {0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(Is_Same_Sym_Oper(a, op(I3, {1.9e-4f, 0.0f, 0.0f})));
  EXPECT_FALSE(Is_Same_Sym_Oper(a, op(I3, {2.1e-4f, 0.0f, 0.0f})));
  EXPECT_FALSE(Is_Same_Sym_Oper(a, op(I3, {1.0f, 0.0f, 0.0f})));  // no reduction
  Mat3i r = I3;
  r[2][2] = -1;
  EXPECT_FALSE(Is_Same_Sym_Oper(a, op(r, {0.0f, 0.0f, 0.0f})));
}

TEST(SymOper, NewOperatorAgainstList) {
  const std::vector<Sym_Oper_Type> list = {op(I3, {0, 0, 0}), op(I3, {0.5f, 0, 0})};
  EXPECT_TRUE(Is_New_Sym_Oper(list[1], 0, list));
  EXPECT_TRUE(Is_New_Sym_Oper(list[1], 1, list));
  EXPECT_FALSE(Is_New_Sym_Oper(list[1], 2, list));
  EXPECT_FALSE(Is_New_Sym_Oper(list[1], 99, list));  // count cut to the list
}

TEST(SymOper, ProductsAndReduction) {
  const Sym_Oper_Type half_c = op(I3, {0.0f, 0.0f, 0.5f});
  EXPECT_EQ(Multiply_Sym_Opers(half_c, half_c).Translation, (Vec3{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(Multiply_Sym_Opers_Reduced(half_c, half_c).Translation, (Vec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Multiply_Sym_Opers_Reduced(half_c, half_c, false).Translation,
            (Vec3{0.0f, 0.0f, 1.0f}));
  // A 4-fold with a screw applied after a 2-fold about x: (R1 R2, R1 t2 + t1).
  const Sym_Oper_Type four = op({{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0.0f, 0.0f, 0.25f});
  const Sym_Oper_Type two = op({{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {0.5f, 0.0f, 0.0f});
  const Sym_Oper_Type p = Multiply_Sym_Opers(four, two);
  EXPECT_EQ(p.Rotation, (Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}));
  EXPECT_EQ(p.Translation, (Vec3{0.0f, 0.5f, 0.25f}));
  const Sym_Oper_Type neg = op(I3, {-0.25f, 1.5f, 0.0f});
  EXPECT_EQ(Multiply_Sym_Opers_Reduced(op(I3, {}), neg).Translation,
            (Vec3{0.75f, 0.5f, 0.0f}));
}

TEST(SymOper, ApplyGivesRotationTimesPointPlusTranslation) {
  const Sym_Oper_Type o = op({{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {0.0f, 0.0f, 1.0f / 3.0f});
  const Vec3 y = Apply_Sym_Oper(o, {0.1f, 0.2f, 0.3f});
  EXPECT_FLOAT_EQ(y[0], -0.2f);
  EXPECT_FLOAT_EQ(y[1], -0.1f);
  EXPECT_FLOAT_EQ(y[2], 0.3f + 1.0f / 3.0f);
}

TEST(SymOper, HexagonalRotationsAreRecognised) {
  const std::vector<Mat3i> hex = {I3, {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}};
  EXPECT_TRUE(Has_Hexagonal_Rotations(2, hex));
  EXPECT_FALSE(Has_Hexagonal_Rotations(1, hex));
  std::vector<Mat3i> cubic(Reference_Rotations.begin(), Reference_Rotations.begin() + 24);
  for (int k = 0; k < 24; ++k) {
    Mat3i m = cubic[k];
    for (auto& row : m)
      for (int& e : row) e = -e;
    cubic.push_back(m);
  }
  EXPECT_FALSE(Has_Hexagonal_Rotations(48, cubic));
}

TEST(SymOper, SameSpaceGroupComparesTextSets) {
  Space_Group_Type g1, g2;
  EXPECT_FALSE(Is_Same_Space_Group(g1, g1));  // multiplicity 0
  g1.Multiplicity = g2.Multiplicity = 2;
  g1.Sym_Op_Texts = {"x,y,z", "-x,-y,-z"};
  g2.Sym_Op_Texts = {"-x,-y,-z", "x,y,z"};
  EXPECT_TRUE(Is_Same_Space_Group(g1, g2));
  g2.Sym_Op_Texts[0] = "-x,-y,z";
  EXPECT_FALSE(Is_Same_Space_Group(g1, g2));
}

TEST(SpaceGroupRecord, CopyIsIndependent) {
  Space_Group_Type g;
  g.Multiplicity = 1;
  g.Sym_Ops = {op(I3, {})};
  Space_Group_Type copy = g;
  copy.Sym_Ops[0].Translation[0] = 0.5f;
  EXPECT_EQ(g.Sym_Ops[0].Translation[0], 0.0f);
  EXPECT_EQ(g.Asym_Unit[0][1], 1.0f);  // default maxima 1
  EXPECT_EQ(g.Centric_Code, 0);
}

// ---- reading -------------------------------------------------------------

struct Read_Case {
  const char* text;
  Mat3i r;
  Vec3 t;
};

TEST(OperatorText, ReadsComponentsCoefficientsAndConstants) {
  const Read_Case cases[] = {
      {"x,y,z", I3, {0, 0, 0}},
      {" x , y , z ", I3, {0, 0, 0}},
      {"x+1/2,y,z,+1", I3, {0.5f, 0, 0}},  // a fourth (magnetic) field is ignored
      {"x,y,z+0.5", I3, {0, 0, 0.5f}},
      {"x,y,-1/2+z", I3, {0, 0, -0.5f}},
      {"-x+1/4,1/2-y,Z", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0.25f, 0.5f, 0}},
      {"2x,x-y,0.75+z", {{{2, 0, 0}, {1, -1, 0}, {0, 0, 1}}}, {0, 0, 0.75f}},
      // Several digits in numerators and denominators, and two constants.
      {"x+1/12,y-5/12,z+1/2+1/4", I3, {1.0f / 12.0f, -5.0f / 12.0f, 0.75f}},
      {"x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8",
       {{{1, 1, 1}, {-1, -1, 1}, {1, -1, -1}}},
       {-15.0f / 8.0f, 5.0f / 8.0f, 5.0f / 8.0f}},
  };
  for (const auto& c : cases) {
    Mat3i r;
    Vec3 t;
    Read_Operator_Text(c.text, 1, r, t);
    EXPECT_FALSE(Symmetry_Error_Flag) << c.text << ": " << Symmetry_Error_Message;
    EXPECT_EQ(r, c.r) << c.text;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(t[i], c.t[i]) << c.text;
  }
}

TEST(OperatorText, TwelfthsReadExactly) {
  Mat3i r;
  Vec3 t;
  Read_Operator_Text("x+1/12,y+5/12,z+11/12", 1, r, t);
  EXPECT_EQ(t, (Vec3{1.0f / 12.0f, 5.0f / 12.0f, 11.0f / 12.0f}));
}

TEST(OperatorText, ReadingErrors) {
  struct Case {
    const char* text;
    const char* message;
    Mat3i rows_kept;
  };
  const Case cases[] = {
      {"x,,z", " Blank operator field", {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
      {"x,y,w", " Invalid character... w in operator string", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}},
      {"x,y   ", " The above operator is wrong: x,y", {{{1, 0, 0}, {0, 1, 0}, {0, 1, 0}}}},
      {"x,y,", " Blank operator field", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}},
      {"x/2,y,z", " The above operator is wrong: x/2,y,z", {}},
      {"x,1/2y,z", " The above operator is wrong: x,1/2y,z", {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
      // A translation beyond the range of reals.
      {"x,y,z+9999999999999999999999999999999999999999",
       " The above operator is wrong: x,y,z+9999999999999999999999999999999999999999",
       {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}},
  };
  for (const auto& c : cases) {
    Mat3i r;
    Vec3 t;
    Read_Operator_Text(c.text, 1, r, t);
    EXPECT_TRUE(Symmetry_Error_Flag) << c.text;
    EXPECT_EQ(Symmetry_Error_Message, c.message) << c.text;
    EXPECT_EQ(r, c.rows_kept) << c.text;
  }
  Mat3i r;
  Read_Operator_Text("x,y", 1, r, nullptr, false);  // determinant check off
  EXPECT_FALSE(Symmetry_Error_Flag);
}

// ---- writing -------------------------------------------------------------

TEST(OperatorText, WritesIntegerRotations) {
  struct Case {
    Mat3i r;
    Vec3 t;
    const char* text;
  };
  const Case cases[] = {
      {I3, {0, 0, 0}, "x,y,z"},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0.5f, 0, 0.5f}, "-x+1/2,-y,z+1/2"},
      {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 3.0f}, "-y,x-y,z+1/3"},
      {I3, {1.0f, 0, 0}, "x+1,y,z"},
      {I3, {1.5e-4f, 0, 0}, "x,y,z"},
      {{{{2, 0, 0}, {0, -2, 1}, {0, 0, 0}}}, {0, 0, 0.25f}, "2x,-2y+z,1/4"},
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, {0, 0, 0}, "x,y,"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get_Operator_Text(c.r, c.t), c.text);
  EXPECT_EQ(Get_Operator_Text({{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0.5f, 0, 0.5f}, 6), "-x+1/2");
}

TEST(OperatorText, WritesRealMatrices) {
  struct Case {
    Mat3 m;
    Vec3 t;
    const char* text;
  };
  const Case cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0.5f, 0.25f}, "x,y+1/2,z+1/4"},
      {{{{1, 0, 0}, {1, 0, 0}, {0, 0, 0}}}, {0, 0, 0.25f}, "x,x,1/4"},
      {{{{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0, 0, 0}, "-x,0,0"},
      {{}, {0, 0, 0}, "0,0,0"},
      {{{{0.5f, 0, 0}, {-1.0f / 3.0f, 1, 0}, {1.5f, 0, -2}}}, {0, 0, 0}, "x/2,-x/3+y,3x/2-2z"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get_Real_Operator_Text(c.m, c.t), c.text);
}

TEST(OperatorText, WriteReadRoundTrip) {
  // Every reference rotation with translations in twelfths reads back as written.
  for (int k = 0; k < 36; ++k) {
    const Mat3i r = Reference_Rotations[k];
    const Vec3 t{static_cast<float>(k % 12) / 12.0f, 0.5f, static_cast<float>((5 * k) % 12) / 12.0f};
    const std::string text = Get_Operator_Text(r, t);
    Mat3i r2;
    Vec3 t2;
    Read_Operator_Text(text, 1, r2, t2);
    ASSERT_FALSE(Symmetry_Error_Flag) << text;
    EXPECT_EQ(r2, r) << text;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t2[i], t[i], 1e-6f) << text;
  }
}

}  // namespace
