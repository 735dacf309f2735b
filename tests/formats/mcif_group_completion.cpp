// Completion of a flat magnetic operator list: the identity first, centrings
// and anti-translations apart, the centre of symmetry, the multiplicity
// checks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "magnetic_test_support.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace Sym = TNVL_Crystallographic_Symmetry;
using Magnetic_Test::Group_Of;
using TNVL_Math::Vec3;

Sym::Magnetic_Space_Group_Type Completed(const std::vector<std::string>& ops) {
  auto g = Group_Of(ops);
  g.Num_Lat = 0;
  g.Latt_Trans.clear();
  IO::Reset_IO_Formats_Error();
  IO::Complete_MCIF_Space_Group(g);
  return g;
}

std::set<std::string> Texts(const Sym::Magnetic_Space_Group_Type& g) {
  std::set<std::string> out;
  for (int k = 0; k < g.Multip; ++k)
    out.insert(g.Symop_Text[k] + " " + g.MSymop_Text[k] + (g.MSym_Op[k].Phas > 0 ? " +1" : " -1"));
  return out;
}

TEST(MagneticGroupCompletion, ClassifiesTheCentre) {
  const auto p1 = Completed({"x,y,z,+1"});
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(p1.Centre_Text, "Acentric");
  EXPECT_EQ(p1.Mag_Type, 1);
  EXPECT_EQ(p1.Num_Lattice_Vec(), 1);
  EXPECT_EQ(p1.Num_Reduced_Ops(), 1);
  EXPECT_EQ(p1.Symop_Text[0], "x,y,z");
  EXPECT_EQ(p1.MSymop_Text[0], "mx,my,mz");

  // The centre at the origin halves the reduced set; the inverted copies follow.
  const auto p21c = Completed({"-x,-y,-z,+1", "x,-y+1/2,z+1/2,+1", "x,y,z,+1", "-x,y+1/2,-z+1/2,+1"});
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(p21c.Centric_Code(), 2);
  EXPECT_EQ(p21c.Centre_Text, "Centric (-1 at origin)");
  EXPECT_EQ(p21c.Num_Reduced_Ops(), 2);
  EXPECT_EQ(p21c.Symop_Text[0], "x,y,z");
  EXPECT_EQ(p21c.Symop_Text[2], "-x,-y,-z");

  // The only inversion at (1/2, 0, 0): a centre at (1/4, 0, 0).
  const auto off = Completed({"x,y,z,+1", "-x+1/2,-y,-z,+1"});
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(off.Centre_Text, "Centric (-1 not at origin)");
  EXPECT_EQ(off.Centric_Code(), 0);
  EXPECT_EQ(off.Centre_Coord, (Vec3{0.25f, 0, 0}));
  EXPECT_EQ(off.Num_Reduced_Ops(), 2);

  // -1' at the origin: second, and no centre.
  const auto primed = Completed({"x,y,z,+1", "-x,-y,-z,-1"});
  EXPECT_EQ(primed.Centre_Text, "Acentric");
  EXPECT_EQ(primed.Mag_Type, 3);
  EXPECT_EQ(primed.Symop_Text[1], "-x,-y,-z");
}

TEST(MagneticGroupCompletion, TranslationsAndTimeReversal) {
  // C 2 1', C-centred with the time reversal alone among its operators (a
  // grey group); the time-reversed identity sorts with the true one and
  // must not take its place.
  const std::vector<std::string> ops = {"x,y,z,-1", "x,y,z,+1", "x+1/2,y+1/2,z,+1", "x+1/2,y+1/2,z,-1",
                                        "-x,-y,z,+1", "-x+1/2,-y+1/2,z,+1", "-x,-y,z,-1", "-x+1/2,-y+1/2,z,-1"};
  const auto g = Completed(ops);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(g.Mag_Type, 2);
  EXPECT_EQ(g.Num_Reduced_Ops(), 2);
  ASSERT_EQ(g.Num_Lattice_Vec(), 2);
  EXPECT_EQ(g.Lattice_Vec()[1], (Vec3{0.5f, 0.5f, 0}));
  ASSERT_EQ(g.Num_Anti_Lattice_Vec(), 2);
  EXPECT_EQ(g.Sym_Op[0].Rotation, (TNVL_Math::Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(g.MSym_Op[0].Phas, 1.0f);
  EXPECT_EQ(Texts(g), Texts(Group_Of(ops)));

  // P_C 2: the centring combined with the time reversal, not the time
  // reversal alone (a black-and-white lattice).
  const auto pc = Completed({"x,y,z,+1", "x+1/2,y+1/2,z,-1", "-x,-y,z,+1", "-x+1/2,-y+1/2,z,-1"});
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(pc.Mag_Type, 4);
  EXPECT_EQ(pc.Num_Anti_Lattice_Vec(), 1);
}

TEST(MagneticGroupCompletion, GreyCentrosymmetricGroup) {
  // P-11': the centre at the origin and the time reversal; -1' follows from
  // them, in whatever order the four are listed.
  for (const auto& ops : {std::vector<std::string>{"x,y,z,+1", "-x,-y,-z,+1", "x,y,z,-1", "-x,-y,-z,-1"},
                          std::vector<std::string>{"x,y,z,+1", "-x,-y,-z,-1", "x,y,z,-1", "-x,-y,-z,+1"}}) {
    const auto g = Completed(ops);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    EXPECT_EQ(g.Multip, 4);
    EXPECT_EQ(g.Mag_Type, 2);
    EXPECT_EQ(g.Centric_Code(), 2);
    EXPECT_EQ(g.Num_Reduced_Ops(), 1);
    EXPECT_EQ(g.Num_Anti_Lattice_Vec(), 1);
    EXPECT_EQ(Texts(g), Texts(Group_Of(ops)));
  }
}

TEST(MagneticGroupCompletion, RefusesListsThatAreNoGroup) {
  Completed({"-x,y,z,+1", "x,y,z,-1"});
  EXPECT_EQ(IO::IO_Formats_Error_Message, "The identity operator is not provided in the mCIF file");
  const auto g = Completed({"x,y,z,+1", "x+1/2,y+1/2,z,+1", "-x,y,-z,+1"});
  EXPECT_EQ(IO::IO_Formats_Error_Message, " Warning! Multip=   3 Calculated Multip:    4");
  EXPECT_EQ(g.Sym_Op[0].Rotation, (TNVL_Math::Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  // Lists whose count agrees with their reduced set but which are not closed:
  // the first product missing is named.
  const std::vector<std::pair<std::vector<std::string>, std::string>> open_lists = {
      {{"x,y,z,+1", "-x,-y,z,+1", "x,y,-z,+1"}, "-x,-y,z,+1 and x,y,-z,+1, -x,-y,-z,+1"},
      {{"x,y,z,+1", "x,y,z+1/2,+1", "x,y,z,-1"}, "x,y,z,-1 and x,y,z+1/2,+1, x,y,z+1/2,-1"},
      {{"x,y,z,+1", "-x,-y,-z,-1", "-x,-y,-z+1/2,+1"}, "-x,-y,-z,-1 and -x,-y,-z+1/2,+1, x,y,z+1/2,-1"}};
  for (const auto& [ops, product] : open_lists) {
    Completed(ops);
    EXPECT_EQ(IO::IO_Formats_Error_Message,
              " Warning! The magnetic operators are not a group: the product of " + product + ", is not among them");
  }
}

}  // namespace
