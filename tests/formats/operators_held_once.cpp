// One rule holds a list of operators once modulo whole cells: the same list
// as a CIF lists it, as the fixed-operator route takes it and as a magnetic
// CIF lists it (each operator with time reversal +1) is held to the same
// operators. An operator moved by whole cells, or written to other decimals
// within the roundings of the two, is the one met first.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic_test_support.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace Sym = TNVL_Crystallographic_Symmetry;
using TNVL_Math::Vec3;

std::string Held_Cell_Lines(bool hexagonal) {
  return std::string("_cell_length_a 6\n_cell_length_b ") + (hexagonal ? "6" : "6.5") +
         "\n_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma " +
         (hexagonal ? "120" : "90") + "\n";
}

// An operator as rotation rows and translation in thousandths of a cell in
// [0, 1000).
std::string Held_Key(const Sym::Sym_Oper_Type& op) {
  std::ostringstream line;
  for (const auto& row : op.Rotation)
    for (int x : row) line << x << ' ';
  for (float t : op.Translation) line << ((TNVL_Math_General::nint(t * 1000.0f) % 1000) + 1000) % 1000 << ' ';
  return line.str();
}

std::set<std::string> Held_Keys(const std::vector<Sym::Sym_Oper_Type>& ops, int count) {
  std::set<std::string> out;
  for (std::size_t k = 0; k < ops.size() && static_cast<int>(k) < count; ++k) out.insert(Held_Key(ops[k]));
  return out;
}

std::set<std::string> Held_Keys_Of_Texts(const std::vector<std::string>& texts) {
  std::vector<Sym::Sym_Oper_Type> ops;
  for (const std::string& text : texts) {
    Sym::Sym_Oper_Type op;
    Sym::Read_Operator_Text(text, 1, op.Rotation, op.Translation);
    ops.push_back(op);
  }
  return Held_Keys(ops, static_cast<int>(ops.size()));
}

TEST(OperatorsHeldOnce, OneListIsHeldToTheSameOperatorsByEveryReader) {
  struct Case {
    const char* name;
    bool hexagonal;
    std::vector<std::string> texts;
    std::vector<std::string> held;  // the distinct operators, each once
  };
  const std::vector<Case> cases = {
      {"P 31, again by whole cells and at four decimals", true,
       {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "x,y,z+1", "-y,x-y,z+0.3333", "-x+y+1,-x,z-0.3333",
        "-y+1,x-y-1,z+4/3"},
       {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}},
      {"C-centred, again by whole cells and as decimals", false,
       {"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z", "x+0.5,y-0.5,z", "-x-0.5,-y+1.5,z+2"},
       {"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"}},
      // 0.274 and 0.2744 are held as written; they are one within the
      // rounding of the first (half a unit of its third decimal), not of the
      // second.
      {"a screw at an origin held as written, again within the larger rounding", false,
       {"x,y,z", "-x+0.274,y+1/2,-z", "-x+1.274,y+0.5,-z", "-x+0.2744,y+1/2,-z+1"},
       {"x,y,z", "-x+0.274,y+1/2,-z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Padded with copies of the identity moved by whole cells past the most
    // operators a CIF list may hold: the list is read when it is held once.
    std::vector<std::string> texts = c.texts;
    for (int k = 1; k <= 200; ++k) texts.push_back("x+" + std::to_string(k) + ",y,z");
    const std::set<std::string> expected = Held_Keys_Of_Texts(c.held);

    Sym::Space_Group_Type fixed;
    Sym::Set_SpaceGroup(" ", fixed, texts, static_cast<int>(texts.size()), "FIX");
    ASSERT_FALSE(Sym::Symmetry_Error_Flag) << Sym::Symmetry_Error_Message;
    EXPECT_EQ(fixed.Multiplicity, static_cast<int>(c.held.size()));
    EXPECT_EQ(Held_Keys(fixed.Sym_Ops, fixed.Multiplicity), expected);

    std::string cif = "data_test\n" + Held_Cell_Lines(c.hexagonal) + "loop_\n_space_group_symop_operation_xyz\n";
    for (const std::string& text : texts) cif += "'" + text + "'\n";
    cif += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\nNa1 Na 0.1 0.2 0.3\n";
    const Formats_Test::Structure listed = Formats_Test::Read_CIF_Text(cif);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    EXPECT_EQ(listed.group.Multiplicity, static_cast<int>(c.held.size()));
    EXPECT_EQ(Held_Keys(listed.group.Sym_Ops, listed.group.Multiplicity), expected);

    std::string mcif = "data_test\n" + Held_Cell_Lines(c.hexagonal) +
                       "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n";
    for (std::size_t i = 0; i < texts.size(); ++i) mcif += std::to_string(i + 1) + " " + texts[i] + ",+1\n";
    const Magnetic_Test::MCIF_Reading magnetic = Magnetic_Test::Read_MCIF_Text(mcif);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    EXPECT_EQ(magnetic.group.Multip, static_cast<int>(c.held.size()));
    EXPECT_EQ(Held_Keys(magnetic.group.Sym_Op, magnetic.group.Multip), expected);
  }
}

// In a magnetic list the time reversal is part of the operator: x,y,z+1/2
// with and without it are two, each held once over whole cells.
TEST(OperatorsHeldOnce, TimeReversalTellsMagneticOperatorsApart) {
  std::vector<Sym::Sym_Oper_Type> ops;
  std::vector<Sym::MSym_Oper_Type> moments;
  for (const auto& [text, time] : std::vector<std::pair<std::string, int>>{
           {"x,y,z", 1}, {"x,y,z+1/2", -1}, {"x,y,z+3/2", -1}, {"x,y,z+1/2", 1}, {"x,y,z-1/2", 1}}) {
    Sym::Sym_Oper_Type op;
    Sym::Read_Operator_Text(text, 1, op.Rotation, op.Translation);
    ops.push_back(op);
    moments.push_back({Magnetic_Test::Axial(op.Rotation, time), static_cast<float>(time)});
  }
  EXPECT_EQ(Sym::Held_Once(ops, {}, moments), (std::vector<std::size_t>{0, 1, 1, 3, 3}));
  // Without the moment parts x,y,z+1/2 is one operator.
  EXPECT_EQ(Sym::Held_Once(ops, {}), (std::vector<std::size_t>{0, 1, 1, 1, 1}));
}

// Rotations are told apart whatever their coefficients: those beyond the
// usual -1..1 of a reduced cell (a supercell's 9x, -12y) as well, beside
// ones of small coefficients.
TEST(OperatorsHeldOnce, RotationsOfLargeCoefficientsAreToldApart) {
  std::vector<Sym::Sym_Oper_Type> ops;
  for (const char* text : {"x,y,z", "9x,y,z", "-x,-12y,z", "9x,y,z+1", "x,y,z+2", "-8x+7y,y,z", "-9x,y,z",
                           "-x,-12y,z-1", "-8x+7y,y,z+3", "-9x,y,z+1/2"}) {
    Sym::Sym_Oper_Type op;
    Sym::Read_Operator_Text(text, 1, op.Rotation, op.Translation, false);
    ops.push_back(op);
  }
  EXPECT_EQ(Sym::Held_Once(ops, {}), (std::vector<std::size_t>{0, 1, 2, 1, 0, 5, 6, 2, 5, 9}));
}

}  // namespace


// A magnetic CIF with translations written to four or three decimals reads
// as the group of the fractions they are rounded or cut from: the same
// operators as the fractions give, to the last bit; a decimal that stands
// for no fraction (0.3343) is held as written, and 0.3343 + 0.3343 is no
// 0.6667: that list is no group.
TEST(OperatorsHeldOnce, MagneticTranslationsReadAsTheFractionsTheyStandFor) {
  auto text = [](const std::string& third, const std::string& two_thirds) {
    return "data_test\n" + Held_Cell_Lines(true) +
           "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n"
           "1 x,y,z,+1\n2 -y,x-y,z+" + third + ",+1\n3 -x+y,-x,z+" + two_thirds + ",+1\n"
           "loop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering.xyz\n"
           "1 x,y,z,+1\n2 x,y,z+1/2,-1\n";
  };
  const Magnetic_Test::MCIF_Reading exact = Magnetic_Test::Read_MCIF_Text(text("1/3", "2/3"));
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(exact.group.Multip, 6);
  for (const auto& [third, two_thirds] : {std::pair{"0.3333", "0.6667"}, std::pair{"0.333", "0.667"}}) {
    const Magnetic_Test::MCIF_Reading decimal = Magnetic_Test::Read_MCIF_Text(text(third, two_thirds));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << third << ": " << IO::IO_Formats_Error_Message;
    EXPECT_EQ(decimal.group.Sym_Op, exact.group.Sym_Op) << third;
    EXPECT_EQ(decimal.group.Symop_Text, exact.group.Symop_Text) << third;
  }
  Magnetic_Test::Read_MCIF_Text(text("0.3343", "0.6667"));
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_TRUE(IO::IO_Formats_Error_Message.starts_with(" Warning! The magnetic operators are not a group"))
      << IO::IO_Formats_Error_Message;
}

// A list read right after the same list, or after one that differs in a
// text, in its length or in an operator met again, is held as when it is
// read after another list altogether.
TEST(OperatorsHeldOnce, AListReadAfterAnotherIsHeldAlike) {
  const std::vector<std::string> p31 = {"x,y,z",           "-y,x-y,z+1/3",      "-x+y,-x,z+2/3", "x,y,z+1",
                                        "-y,x-y,z+0.3333", "-x+y+1,-x,z-0.3333", "-y+1,x-y-1,z+4/3"};
  std::vector<std::string> p31_other_text = p31;
  p31_other_text.back() = "-y+1,x-y-1,z+1/3";
  const std::vector<std::string> p31_first(p31.begin(), p31.begin() + 3);
  const std::vector<std::vector<std::string>> lists = {
      p31, p31, p31_other_text, p31_first, p31,
      {"x,y,z", "-x,-y,z", "x,y,z+1"}, {"x,y,z", "-x,-y,z"}, {"x,y,z", "-x,-y,z", "x,y,z+1"},
      {"x,y,z", "-x,-y,z+1/2", "x,y,z+1/2"}, {"x,y,z", "-x,-y,z+1/2", "x,y,z+1/2"}};
  const auto read = [](const std::vector<std::string>& texts) {
    std::string cif = "data_test\n" + Held_Cell_Lines(true) + "loop_\n_space_group_symop_operation_xyz\n";
    for (const std::string& text : texts) cif += "'" + text + "'\n";
    cif += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\nNa1 Na 0.1 0.2 0.3\n";
    const Formats_Test::Structure s = Formats_Test::Read_CIF_Text(cif);
    std::string held = IO::IO_Formats_Error_Message + "|" + IO::IO_Formats_Warning_Message + "|";
    for (const std::string& text : s.group.Sym_Op_Texts) held += text + ";";
    return held + "|" + std::to_string(s.atoms.Atoms.empty() ? 0 : s.atoms.Atoms[0].Mult);
  };
  const std::vector<std::string> other = {"x,y,z", "-x,-y,-z"};
  std::vector<std::string> alone;
  for (const std::vector<std::string>& texts : lists) {
    read(other);
    alone.push_back(read(texts));
  }
  read(other);
  for (std::size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(read(lists[i]), alone[i]) << "list " << i;
}
