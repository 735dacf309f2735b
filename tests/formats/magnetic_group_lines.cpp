// Magnetic groups from control-file lines: the explicit MRV block with its
// counts, translations and operator lines, the database block and the
// SHUBNIKOV line of a TNV file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"
#include "math/math_general.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace Sym = TNVL_Crystallographic_Symmetry;
using Formats_Test::Lines_Of;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;

// Reads a group from all the lines of the text, the first counted as 1. The error flag and message
// are global and are reset first, so what a test finds in them afterwards belongs to this read
// alone. Without a notation the moment texts follow the lines read.
Sym::Magnetic_Space_Group_Type Read_Group_Lines(const std::string& text, const char* kind,
                                    std::optional<std::string_view> notation = std::nullopt) {
  const std::vector<std::string> lines = Lines_Of(text);
  Sym::Magnetic_Space_Group_Type g;
  IO::Reset_IO_Formats_Error();
  IO::Read_Magnetic_Space_Group(lines, 1, static_cast<int>(lines.size()), g, kind, notation);
  return g;
}

// The lines that come before the counts in an explicit block. The counts line must follow
// directly, so each test adds its own counts and operators to this text.
const std::string Header =
    "P_Cc  number: 9.41 <--Magnetic Space Group (BNS symbol and number)\n"
    "Transform to standard: a,b,c;0,0,0  <--Basis transformation from current setting to standard BNS\n"
    "Parent Space Group: C2/c  IT_number: 15  <--Non-magnetic Parent Group\n"
    "Transform from Parent: a,b,c;0,0,0  <--Basis transformation from parent to current setting\n"
    "N_Clat N_Anticent N_Symop:\n";
// The counts are, in this order, operators, centric code, centring vectors and anti-centring
// vectors, whatever the heading above them names. Here 4 operators, doubled by the inversion of
// code 2 and repeated for the identity, one centring and one anti-centring, make 4 x 2 x 3 = 24.
const std::string Block = Header +
                          " 4 2 1 1\n"
                          "Centring vectors\n"
                          " 0.5 0.5 0.0\n"
                          "Anti-Centring vectors\n"
                          " 0.0 0.0 0.5\n"
                          "! label  position  moment  time reversal\n"
                          "SYMM  x,y,z  u,v,w  1\n"
                          "SYMM  -x,y,-z+1/2  -u,v,-w  1\n"
                          "SYMM  -x+1/4,-y,z  u,v,-w  1   ! a comment\n"
                          "SYMM  x,-y,z+1/2  u,-v,w  -1\n";

Mat3i negated(Mat3i m) {
  for (auto& row : m)
    for (int& x : row) x = -x;
  return m;
}

TEST(MagneticGroupLines, ExplicitBlockIsCompletedInItsOrder) {
  // The kind is accepted with a leading blank and in upper case; other tests write it "mrv".
  const auto g = Read_Group_Lines(Block, " MRV");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(g.BNS_Symbol, "P_Cc");
  EXPECT_EQ(g.BNS_Number, "9.41");
  EXPECT_EQ(g.Parent_Symbol, "C2/c");
  EXPECT_EQ(g.Parent_Number, 15);
  // A number that names no space group is not known.
  std::string beyond = Block;
  // Space group numbers end at 230, so 1362 is stored as 0. This read goes into a group of its own
  // and leaves g as it was.
  beyond.replace(beyond.find("IT_number: 15"), 13, "IT_number: 1362");
  EXPECT_EQ(Read_Group_Lines(beyond, " MRV").Parent_Number, 0);
  EXPECT_EQ(g.Trn_From_Parent, "a,b,c;0,0,0");
  EXPECT_TRUE(g.Is_Standard_Setting());
  EXPECT_EQ(g.Mag_Type, 4);
  EXPECT_EQ(g.Centric_Code(), 2);
  EXPECT_EQ(g.Num_Reduced_Ops(), 4);
  ASSERT_EQ(g.Multiplicity(), 24);
  EXPECT_FALSE(g.Mxyz_Op_Text());
  // 1-4 as read (the time reversal of the last from its moment matrix).
  EXPECT_EQ(g.Op_Text()[2], "-x+1/4,-y,z");
  EXPECT_EQ(g.Sym_Op[2].Translation, (Vec3{0.25f, 0, 0}));
  EXPECT_EQ(g.Mag_Op_Text()[3], "u,-v,w");
  // The third line ends in 1 but is expected as -1, because the moment matrix decides. A moment
  // turns with the determinant times the rotation, times the time reversal: -x,-y,z has
  // determinant 1 and would give -u,-v,w, while the line says u,v,-w, the opposite sign. For the
  // fourth, x,-y,z has determinant -1 and would give -u,v,-w, against the u,-v,w written, so -1
  // again.
  const float time[4] = {1, 1, -1, -1};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(g.MSym_Op[j].Phas, time[j]) << j + 1;
  for (int j = 0; j < 4; ++j) {
    // 5-8: inverted, moment matrix and time reversal kept.
    EXPECT_EQ(g.Sym_Op[4 + j].Rotation, negated(g.Sym_Op[j].Rotation));
    // The inversion at the origin negates the translation too, which is then brought back into the
    // cell: the 1/4 of the third operator becomes -1/4 and then 3/4. The moment matrix stays,
    // since a moment is an axial vector that inversion does not change.
    Vec3 t = g.Sym_Op[j].Translation;
    for (float& x : t) x = -x;
    EXPECT_EQ(g.Sym_Op[4 + j].Translation, TNVL_Math_General::Reduce_To_Unit_Range(t));
    EXPECT_EQ(g.MSym_Op[4 + j], g.MSym_Op[j]);
  }
  for (int j = 0; j < 8; ++j) {
    // 9-16: centred copies of 1-8; 17-24: anti-centred, moment and time reversed.
    Vec3 c = g.Sym_Op[j].Translation, a = c;
    c[0] += 0.5f;
    c[1] += 0.5f;
    a[2] += 0.5f;
    EXPECT_EQ(g.Sym_Op[8 + j].Rotation, g.Sym_Op[j].Rotation);
    EXPECT_EQ(g.Sym_Op[8 + j].Translation, TNVL_Math_General::Reduce_To_Unit_Range(c));
    EXPECT_EQ(g.MSym_Op[8 + j], g.MSym_Op[j]);
    EXPECT_EQ(g.Sym_Op[16 + j].Translation, TNVL_Math_General::Reduce_To_Unit_Range(a));
    // An anti-centring reverses time, so the moment matrix and the time reversal both change sign
    // while the rotation stays. The order is fixed: the centred copies come before the
    // anti-centred ones.
    EXPECT_EQ(g.MSym_Op[16 + j].Rot, negated(g.MSym_Op[j].Rot));
    EXPECT_EQ(g.MSym_Op[16 + j].Phas, -g.MSym_Op[j].Phas);
  }
  EXPECT_EQ(g.Op_Text()[16], "x,y,z+1/2");
  EXPECT_EQ(g.Mag_Op_Text()[16], "-u,-v,-w");
}

TEST(MagneticGroupLines, OperatorFormats) {
  // Two words: the time reversal after the position; mx,my,mz texts; a
  // centring code of 0 stored as 1.
  const std::string two = Header + " 2 0 0 0\nSYMM x,y,z,+1\nSYMM -x,-y,-z,-1\n";
  const auto g2 = Read_Group_Lines(two, "mrv");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(g2.Centric_Code(), 1);
  ASSERT_EQ(g2.Multiplicity(), 2);
  // No moment is written in this form, so its matrix is worked out from the rotation and the time
  // reversal: for -x,-y,-z,-1 the determinant -1 times the rotation gives the identity, and the
  // time reversal -1 makes it minus the identity.
  EXPECT_EQ(g2.MSym_Op[1].Rot, (Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}));
  EXPECT_EQ(g2.MSym_Op[1].Phas, -1.0f);

  const std::string mx = Header + " 2 1 0 0\nSYMM x,y,z mx,my,mz\nSYMM -x,y,-z -mx,my,-mz\n";
  const auto g3 = Read_Group_Lines(mx, "mrv");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_TRUE(g3.Mxyz_Op_Text());
  EXPECT_EQ(g3.Mag_Op_Text()[1], "-mx,my,-mz");
  // The same lines with a notation given: it overrides the one in the file, and "any" turns the
  // mx,my,mz texts into u,v,w.
  const auto g4 = Read_Group_Lines(mx, "mrv", "any");
  EXPECT_FALSE(g4.Mxyz_Op_Text());
  EXPECT_EQ(g4.Mag_Op_Text()[1], "-u,v,-w");
}

TEST(MagneticGroupLines, FailuresGiveTheirMessages) {
  // Each case gives the lines, the kind they are read as and the whole message, with its leading
  // blank, since the messages are compared exactly.
  struct Case {
    std::string text;
    const char* kind;
    std::string message;
  };
  // The cases spoil one item each, in about the order a block is read: the keyword or symbol, the
  // transformation, the counts, the vector headings, then the operators. Counts are refused when
  // an operator count is 0, the centric code is 3, fewer lines follow than were announced or a
  // count is not a number.
  const Case cases[] = {
      {"CELL 1 1 1 90 90 90\n", "tnv", " Error reading the keyword SHUBNIKOV: the keyword is not found!"},
      {"x <--Magnetic\nTransform to standard: a,b,c;0,0,0\n", "database",
       " The Magnetic Space Group symbol is not provided in the MRV/TNV file!"},
      {"P2_1/c <--Magnetic Space Group\nno transformation\n", "database",
       " The transformation to standard is needed even if it is: a,b,c;0,0,0"},
      {"P_Cc number: 9.41\n", "mrv", " The Magnetic Space Group symbol is not provided in the MRV file!"},
      {Header + "\n", "mrv", " The number of symmetry operators is not provided in the MRV file!"},
      {Header + " 0 1 0 0\nSYMM x,y,z,1\n", "mrv", " The number of symmetry operators is not provided in the MRV file!"},
      {Header + " 1 1 1 0\nno vectors\n 0 0 0\nSYMM x,y,z,1\n", "mrv",
       " 'Centring vectors' line is not provided in the MRV file!"},
      {Header + " 1 1 0 1\nno vectors\n 0 0 0\nSYMM x,y,z,1\n", "mrv",
       " 'Anti-Centring vectors' line is not provided in the MRV file!"},
      {Header + " 1 1 0 0\nSYMM x,y,z u,v,w 1 extra\n", "mrv",
       " Error in Shubnikov operator: SYMM x,y,z u,v,w 1 extra"},
      {Header + " 1 1 0 0\nSYMM x,y,z u,v,w a\n", "mrv", " Error reading the time inversion in line: SYMM x,y,z u,v,w a"},
      // Counts that cannot be filled, and operator lines that are blank or unreadable.
      {Header + " 1 3 0 0\nSYMM x,y,z,1\n", "mrv", " Error reading the counts line of the MRV file:  1 3 0 0"},
      {Header + " 3 1 0 0\nSYMM x,y,z,1\n", "mrv", " Error reading the counts line of the MRV file:  3 1 0 0"},
      {Header + " 1 1 x 0\nSYMM x,y,z,1\n", "mrv", " Error reading the counts line of the MRV file:  1 1 x 0"},
      // Counts whose product is beyond any integer.
      {Header + " 2000000000 2 2000000000 2000000000\nSYMM x,y,z,1\n", "mrv",
       " Error reading the counts line of the MRV file:  2000000000 2 2000000000 2000000000"},
      {Header + " 2 1 0 0\nSYMM x,y,z u,v,w\n\n", "mrv", " Error in Shubnikov operator:"},
      {Header + " 1 1 0 0\nSYMM x,q,z u,v,w\n", "mrv", " Error in Shubnikov operator: SYMM x,q,z u,v,w"},
  };
  for (const Case& c : cases) {
    // The group returned is not looked at; only the flag and message count. The reset inside the
    // helper keeps a failure of one case from passing for that of the next.
    Read_Group_Lines(c.text, c.kind);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.message;
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message);
  }
}

TEST(MagneticGroupLines, DatabaseForms) {
  // A SHUBNIKOV line or a database block only names its group, and the operators come from the
  // database, so it must be chosen first. The explicit blocks above bring their own operators and
  // are read without it.
  Magnetic_Test::Use_Committed_Database();
  // The keyword is searched for, so lines of other kinds may come before it. The setting is cut at
  // the "!", and a setting other than a,b,c;0,0,0 makes the group non-standard but leaves its 4
  // operators.
  const auto with_comment = Read_Group_Lines("CELL 5 5 5 90 90 90\nSHUBNIKOV P2_1/c setting: c,a,b;0,0,0 ! comment\n", "TNV");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(with_comment.Number(), 82);
  EXPECT_FALSE(with_comment.Is_Standard_Setting());
  EXPECT_EQ(with_comment.Multiplicity(), 4);
  // The setting runs to the end of the line without "!".
  const auto without = Read_Group_Lines("SHUBNIKOV P2_1/c setting: c,a,b;0,0,0\n", "tnv");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(without.Sym_Op, with_comment.Sym_Op);
  EXPECT_EQ(without.Trn_To_Standard, with_comment.Trn_To_Standard);
  // The group can be given by its number in place of its symbol: 82 is the P2_1/c read above.
  // Without a setting it is the standard one, and the keyword may be in lower case.
  const auto plain = Read_Group_Lines("shubnikov 82 ! P2_1/c\n", "tnv", "mx");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_TRUE(plain.Is_Standard_Setting());
  EXPECT_TRUE(plain.Mxyz_Op_Text());

  const std::string block =
      "P_a2_1/c  <--Magnetic Space Group\n"
      "Transform to standard: a,b,c;0,0,0  <--nonmagnetic standard\n"
      "Parent space group: P2_1/c IT_number: 14 <-- parent\n"
      "Transform from Parent: 2a,b,c;0,0,0 <-- from the parent\n";
  const auto g = Read_Group_Lines(block, "tnv");  // the block's own keywords choose the database form
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // The symbol alone finds the group, 87, as the block gives no number for it. The parent's
  // symbol, number and transformation are taken from the lines, without the remarks after "<--".
  EXPECT_EQ(g.Number(), 87);
  EXPECT_EQ(g.Parent_Symbol, "P2_1/c");
  EXPECT_EQ(g.Parent_Number, 14);
  EXPECT_EQ(g.Trn_From_Parent, "2a,b,c;0,0,0");
}

}  // namespace
