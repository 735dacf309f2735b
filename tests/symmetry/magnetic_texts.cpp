// The magnetic record and the magnetic operator texts: clearing a record,
// the names of its fields, operator texts in both forms, moment letters,
// moment operators read back, and symmetry codes read back from labels.
#include <gtest/gtest.h>

#include <string>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/magnetic_space_groups.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

constexpr Mat3i Identity_Rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat3i Inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

TEST(MagneticRecord, InitClearsTheReaderFieldsOnly) {
  Magnetic_Space_Group_Type g;
  // A new record: M_Cell true, the other logicals false.
  EXPECT_TRUE(g.M_Cell);
  EXPECT_FALSE(g.MCIF_Form || g.Standard_Setting || g.M_Constr);

  g.Sh_Number = 7;
  g.BNS_Symbol = "P2'";
  g.Trn_To_Standard = "a,b,c;0,0,0";
  g.Standard_Setting = g.M_Constr = true;
  g.Num_Ops = 2;
  g.Multip = 4;
  g.Num_Lat = 2;
  g.Num_ALat = 1;
  g.Num_Irreps = 3;
  g.Num_Kv = 1;
  g.Crystal_Sys = "Monoclinic";
  g.Latt_Trans = {{0, 0, 0}, {0.5f, 0.5f, 0}};
  g.Sym_Op.resize(4);
  Init_Magnetic_Space_Group(g);
  EXPECT_EQ(g.Sh_Number, 0);
  EXPECT_EQ(g.BNS_Symbol, "");
  EXPECT_EQ(g.Trn_To_Standard, "");
  EXPECT_EQ(g.Multip, 0);
  EXPECT_EQ(g.Num_Kv, 0);
  // The reverse of a new record: MCIF_Form true, M_Cell false.
  EXPECT_TRUE(g.MCIF_Form);
  EXPECT_FALSE(g.M_Cell || g.Standard_Setting || g.M_Constr);
  // Counts, texts it does not name and arrays stay.
  EXPECT_EQ(g.Num_Ops, 2);
  EXPECT_EQ(g.Num_Lat, 2);
  EXPECT_EQ(g.Num_ALat, 1);
  EXPECT_EQ(g.Num_Irreps, 3);
  EXPECT_EQ(g.Crystal_Sys, "Monoclinic");
  EXPECT_EQ(g.Latt_Trans.size(), 2u);
  EXPECT_EQ(g.Sym_Op.size(), 4u);
}

TEST(MagneticRecord, OtherNamesReachTheSameFields) {
  Magnetic_Space_Group_Type g;
  g.Multiplicity() = 8;
  g.Num_Lattice_Vec() = 2;
  g.Mxyz_Op_Text() = true;
  g.Sym_Ops().resize(3);
  g.Kvec().push_back({0.5f, 0, 0});
  EXPECT_EQ(g.Multip, 8);
  EXPECT_EQ(g.Num_Lattice_Points(), 2);
  EXPECT_TRUE(g.MCIF_Form && g.Mxyz_Text_Style());
  EXPECT_EQ(g.Sym_Op.size(), 3u);
  EXPECT_EQ(g.Kv.size(), 1u);
  MSym_Oper_Type op;
  op.Time_Inv() = -1.0f;
  op.Rotation() = Inversion;
  EXPECT_EQ(op.Phas, -1.0f);
  EXPECT_EQ(op.Time_Reversal(), -1.0f);
  EXPECT_EQ(op.Rot, Inversion);
  // A copy owns its own arrays.
  Magnetic_Space_Group_Type copy = g;
  copy.Sym_Op.clear();
  copy.Multiplicity() = 1;
  EXPECT_EQ(g.Sym_Op.size(), 3u);
  EXPECT_EQ(g.Multip, 8);
}

TEST(MagneticOperatorText, BothFormsAndTheSign) {
  constexpr Mat3i Zero_Row_1 = {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  constexpr Mat3i Zero_Row_2 = {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
  constexpr Mat3i Zero_Row_3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}};
  struct Case {
    Mat3i rotation, moment;
    Vec3 translation;
    const char* bracketed;
    const char* mxyz;
    int sign;
  };
  const Case cases[] = {
      {Identity_Rotation, Identity_Rotation, {0, 0, 0}, "(x,y,z;u,v,w)", "x,y,z mx,my,mz +1", 1},
      // The moment rotation of -1 is det(-1) times -1: no time reversal.
      {Inversion, Identity_Rotation, {0, 0, 0}, "(-x,-y,-z;u,v,w)", "-x,-y,-z mx,my,mz +1", 1},
      {Identity_Rotation, Inversion, {0, 0, 0}, "(x,y,z;-u,-v,-w)", "x,y,z -mx,-my,-mz -1", -1},
      {Identity_Rotation, Zero_Row_1, {0, 0, 0}, "(x,y,z;0,v,w)", "x,y,z 0,my,mz -1", -1},
      {Identity_Rotation, Zero_Row_2, {0, 0, 0}, "(x,y,z;u,0,w)", "x,y,z mx,0,mz -1", -1},
      {Identity_Rotation, Zero_Row_3, {0, 0, 0}, "(x,y,z;u,v,0)", "x,y,z mx,my,0 -1", -1},
      {Identity_Rotation, Mat3i{}, {0, 0, 0}, "(x,y,z;0,0,0)", "x,y,z 0,0,0 -1", -1},
      {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
       {0.5f, 0, 0.25f}, "(-x+1/2,y,-z+1/4;u,-v,w)", "-x+1/2,y,-z+1/4 mx,-my,mz -1", -1},
  };
  for (const Case& c : cases) {
    int sign = 0;
    EXPECT_EQ(Get_Mag_Operator_Uvw_Text(c.rotation, c.moment, c.translation, std::nullopt, &sign),
              c.bracketed);
    EXPECT_EQ(sign, c.sign) << c.bracketed;
    sign = 0;
    // The flag counts by its presence: false selects the same form.
    EXPECT_EQ(Get_Mag_Operator_Uvw_Text(c.rotation, c.moment, c.translation, false, &sign), c.mxyz);
    EXPECT_EQ(sign, c.sign) << c.mxyz;
    const MSym_Oper_Type op{c.moment, static_cast<float>(c.sign)};
    EXPECT_EQ(Get_Mag_Operator_Uvw_Text(c.rotation, op, c.translation, true), c.mxyz);
  }
  // A short text takes the first characters; the error state is left alone.
  Set_Symmetry_Error("kept");
  EXPECT_EQ(Get_Mag_Operator_Uvw_Text(Identity_Rotation, Identity_Rotation, {0, 0, 0}, true, nullptr, 7),
            "x,y,z m");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, "kept");
  Reset_Symmetry_Error();
}

// No inner limit: a long translation text keeps every character after the
// zeros are filled in.
TEST(MagneticOperatorText, LongTextsAreWhole) {
  const Mat3i rotation = {{{1, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  const Vec3 t{5.0f / 12.0f, 7.0f / 12.0f, 11.0f / 12.0f};
  EXPECT_EQ(Get_Mag_Operator_Uvw_Text(rotation, Mat3i{}, t),
            "(x-y+5/12,x+7/12,-z+11/12;0,0,0)");
}

TEST(MomentLetters, WholeTextInEitherStyle) {
  EXPECT_EQ(Convert_Xyz_To_Mxyz("-x,y+1/2, z          ", true), "-mx,my+1/2,mz");
  EXPECT_EQ(Convert_Xyz_To_Mxyz("-x,y+1/2, z          ", false), "-u,v+1/2,w");
  // Longer than the text it came from: nothing is cut.
  EXPECT_EQ(Convert_Xyz_To_Mxyz("x,y,z", true), "mx,my,mz");
  EXPECT_EQ(Convert_Xyz_To_Mxyz("x-y,x,z", false), "u-v,u,w");
}

TEST(MomentOperatorReading, RowsAndTimeReversal) {
  struct Case {
    const char* text;
    Mat3i rotation;
    int time_reversal;
  };
  const Case cases[] = {
      {"-u,v,-w,-1", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, -1},
      {"msym u,-v,w,+1", {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 1},
      {"  DSYM U, V, -W, 1", {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 1},
      {"u-v,u,w,1", {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 1},
      // The form the magnetic group reader builds: no integer after the
      // last comma gives time reversal 0.
      {"u,v,w,0.0", Identity_Rotation, 0},
      {"-v,u*w,1", {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 1},
  };
  for (const Case& c : cases) {
    Mat3i r;
    int t = 9;
    Read_Mag_Operator_Text(c.text, r, t, true);
    EXPECT_FALSE(Symmetry_Error_Flag) << c.text << ": " << Symmetry_Error_Message;
    EXPECT_EQ(r, c.rotation) << c.text;
    EXPECT_EQ(t, c.time_reversal) << c.text;
  }
}

TEST(MomentOperatorReading, FailuresNameTheText) {
  struct Case {
    const char* text;
    bool check;
    const char* message;
  };
  const Case cases[] = {
      // Three moment fields are needed before the time-reversal field.
      {"u,v,w", false, " Blank operator field u,v,w"},
      {"u,,w,1", false, " Blank operator field u,,w,1"},
      {"u,  ,w,1", false, " Blank operator field u,  ,w,1"},
      {"u", false, " Blank operator field u"},
      {"", false, " Blank operator field"},
      {"u,v,t,1", false, " Invalid character... t in Sym. Op."},
      {"u,u,w,1", true, " The above operator is wrong u,u,w,1"},
  };
  for (const Case& c : cases) {
    Mat3i r;
    int t = 0;
    Read_Mag_Operator_Text(c.text, r, t, c.check);
    EXPECT_TRUE(Symmetry_Error_Flag) << c.text;
    EXPECT_EQ(Symmetry_Error_Message, c.message);
  }
  // Without the check a singular rotation is read as it stands.
  Mat3i r;
  int t = 0;
  Read_Mag_Operator_Text("u,u,w,1", r, t);
  EXPECT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(r, (Mat3i{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}));
  // A failure keeps the rows read before it.
  Read_Mag_Operator_Text("-w,v,t,1", r, t);
  EXPECT_EQ(r, (Mat3i{{{0, 0, -1}, {0, 1, 0}, {0, 0, 0}}}));
}

TEST(SymmetryCodeReading, LabelsAndBareNumbers) {
  struct Case {
    const char* text;
    int number;
    Vec3 translation;
  };
  const Case cases[] = {
      {"O1_3.556", 3, {0, 0, 1}},
      {"_12.465", 12, {-1, 1, 0}},
      {"5", 5, {0, 0, 0}},
      {"  Fe2_196.455  ", 196, {-1, 0, 0}},
      {"", 1, {0, 0, 0}},
      // Reads that fail give number 0 and no translation, never a throw.
      {"O1_x.556", 0, {0, 0, 0}},
      {"O1_3.5", 0, {0, 0, 0}},
      {"O1_3.5a6", 0, {0, 0, 0}},
      {"O1_2.5.5", 0, {0, 0, 0}},
      {"O1_3.5566", 0, {0, 0, 0}},
      {"O1_", 0, {0, 0, 0}},
      {"Cu", 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    int n = -7;
    Vec3 t{9, 9, 9};
    Read_Symmetry_Code_Text(c.text, n, t);
    EXPECT_EQ(n, c.number) << c.text;
    EXPECT_EQ(t, c.translation) << c.text;
  }
}

// A label with the suffix of Get_Symmetry_Code_Text reads back to the same
// operator and translation.
TEST(SymmetryCodeReading, SuffixesReadBack) {
  std::string suffix;
  for (int number = 1; number <= 196; ++number) {
    for (int a = -5; a <= 4; ++a)
      for (int b = -5; b <= 4; ++b)
        for (int c = -5; c <= 4; ++c) {
          const Vec3 t{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
          Get_Symmetry_Code_Text(number, t, nullptr, &suffix);
          if (number == 1 && a == 0 && b == 0 && c == 0) {
            ASSERT_EQ(suffix, "");
            continue;
          }
          int n = 0;
          Vec3 back;
          Read_Symmetry_Code_Text("O1" + suffix, n, back);
          ASSERT_EQ(n, number) << suffix;
          ASSERT_EQ(back, t) << suffix;
        }
  }
}

}  // namespace
