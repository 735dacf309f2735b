// Symmetry operators, their texts and the module's error state.
#include <gtest/gtest.h>

#include <cstring>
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
      {I3, {1.5e-4f, 0, 0}, "x+0.00015,y,z"},  // a translation held is written, however small
      {I3, {0.33333302f, 0, -1.0e-7f}, "x+1/3,y,z"},  // a fraction reduced by a sum with 10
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

// ---- translations as written ----------------------------------------------

// A component written as a fraction or a whole number is exact; a decimal
// stands for the fraction of denominator dividing 48 whose rounding or
// truncation to its places gives its digits (the nearest when several do),
// or is a fraction within its precision; any other is held as written, and
// the uncertainty is the largest half unit of the last decimal of those.
TEST(WrittenTranslation, FractionsOfSmallDenominatorsAndOtherwiseAsWritten) {
  struct Case {
    const char* text;
    Vec3 t;
    float uncertainty;
  };
  const Case cases[] = {
      {"x+1/3,y+0.25,z+0.3", {1.0f / 3.0f, 0.25f, 0.3f}, 0.0f},  // 0.3 is 3/10
      {"x+0.333,y-0.667,z+0.1667", {1.0f / 3.0f, -2.0f / 3.0f, 1.0f / 6.0f}, 0.0f},
      {"x+0.0208,y+0.17,z+0.021", {1.0f / 48.0f, 1.0f / 6.0f, 1.0f / 48.0f}, 0.0f},  // cut, rounded, rounded
      {"-x+0.333333,y+0.583333,z", {1.0f / 3.0f, 7.0f / 12.0f, 0.0f}, 0.0f},
      {"-x+0.274,y,-z+0.086", {0.274f, 0.0f, 0.086f}, 5.0e-4f},  // 0.086 is no 48th
      {"x+0.51,y,z", {0.51f, 0.0f, 0.0f}, 5.0e-3f},               // not 18/35, nor 1/2
      {"x+0.790816,y+0.519305,z", {0.790816f, 0.519305f, 0.0f}, 5.0e-7f},
      {"x+0.274000,y,z", {0.274f, 0.0f, 0.0f}, 5.0e-7f},
      {"x+0.000000001,y,z+1/49", {1.0e-9f, 0.0f, 1.0f / 49.0f}, 5.0e-10f},
      {"x+1/192,y+31/60,z", {1.0f / 192.0f, 31.0f / 60.0f, 0.0f}, 0.0f},
      {"x,y,z+300000000", {0.0f, 0.0f, 300000000.0f}, 0.0f},  // whole cells are kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Mat3i r;
    Vec3 t;
    float u = -1.0f;
    Read_Written_Operator(c.text, r, t, u);
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(t[i], c.t[i]) << i;
    EXPECT_FLOAT_EQ(u, c.uncertainty);
  }
  // An operator of more than three parts is none, in every form.
  for (const char* text : {"x,y,z,w", "-y,x,z,w", "x,y,z,x", "x,y,z,"}) {
    Mat3i r;
    Vec3 t;
    float u = 0.0f;
    Read_Written_Operator(text, r, t, u);
    EXPECT_TRUE(Symmetry_Error_Flag) << text;
    EXPECT_EQ(Symmetry_Error_Message, std::string(" The operator \"") + text + "\" has more than three parts");
  }
  EXPECT_FLOAT_EQ(Translation_Tolerance(0.0f), Exact_Translation_Tolerance);
  EXPECT_FLOAT_EQ(Translation_Tolerance(5.0e-4f), 2.0e-3f);
  // The rounding of each component as read: half a unit of its last decimal.
  Mat3i r;
  Vec3 t, rounding;
  Read_Operator_Text("x+0.274,2y+1/3,z-0.1", 1, r, &t, true, &rounding);
  EXPECT_EQ(rounding, (Vec3{5.0e-4f, 0.0f, 0.05f}));
  // A fraction of a cell beyond 64 cells is more than a real can hold.
  Read_Written_Operator("x+100.274,y,z", r, t, rounding[0]);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " The translation of x+100.274,y,z cannot be held: a component of more than 64 cells with a "
            "fraction of one");
}

// A text read again reads as it did the first time, to the bit, and leaves
// the error state as a reading that succeeds, whatever was read between; a
// text that does not read fails again with its message.
TEST(WrittenTranslation, ATextReadAgainReadsAsItDid) {
  const std::vector<std::string> texts = {"x,y,z",          "-x+1/2,y,-z+1/2", "x+0.274,y-0.3333,z",
                                          "y,x-y,z+1/6",    " -Y, X , z+0.51 ", "1/2+x,y,z+0.790816",
                                          "x,y,z+300000000"};
  struct Reading {
    Mat3i r;
    Vec3 t;
    float u;
    bool operator==(const Reading& o) const {
      return r == o.r && std::memcmp(&t, &o.t, sizeof t) == 0 && std::memcmp(&u, &o.u, sizeof u) == 0;
    }
  };
  std::vector<Reading> first;
  for (const std::string& text : texts) {
    Reading a{};
    Read_Written_Operator(text, a.r, a.t, a.u);
    ASSERT_FALSE(Symmetry_Error_Flag) << text;
    first.push_back(a);
  }
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < texts.size(); ++k) {
      SCOPED_TRACE(texts[k]);
      Reading b{};
      Read_Written_Operator("x,y,w", b.r, b.t, b.u);
      ASSERT_TRUE(Symmetry_Error_Flag);
      EXPECT_EQ(Symmetry_Error_Message, " Invalid character... w in operator string");
      Read_Written_Operator(texts[k], b.r, b.t, b.u);
      EXPECT_FALSE(Symmetry_Error_Flag);
      EXPECT_TRUE(Symmetry_Error_Message.empty());
      EXPECT_EQ(Symmetry_Error_Code, Symmetry_Fault::None);
      EXPECT_TRUE(b == first[k]);
    }
}

// Operator texts write fractions of up to 48ths, and any other translation
// as the shortest decimal that reads as it and stands for itself ("0.02"
// would stand for 1/48), which read back as they were held.
TEST(WrittenTranslation, OperatorTextsCarryTheTranslationsHeld) {
  const Mat3i i3 = I3;
  EXPECT_EQ(Get_Operator_Text(i3, {1.0f / 48.0f, 31.0f / 60.0f, -0.274f}), "x+1/48,y+0.51666665,z-0.274");
  EXPECT_EQ(Get_Operator_Text(i3, {5.0f / 36.0f, 1.0f / 7.0f, 0.02f}), "x+5/36,y+1/7,z+0.0200");
  EXPECT_EQ(Get_Operator_Text(i3, {0.51f, 0.790816f, 1.0e-5f}), "x+0.51,y+0.790816,z+0.00001");
  for (const Vec3& t : {Vec3{1.0f / 48.0f, 0.02f, 0.274f}, Vec3{31.0f / 60.0f, 18.0f / 77.0f, 1.0f / 192.0f},
                        Vec3{0.51f, 0.0208f, 0.333f}}) {
    Mat3i r;
    Vec3 back;
    float u = 0.0f;
    Read_Written_Operator(Get_Operator_Text(i3, t), r, back, u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(back[k], t[k]) << Get_Operator_Text(i3, t);
  }
}
