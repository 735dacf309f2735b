// The report of a magnetic space group: every line of a black-white group
// with a C lattice (C2'/m', BNS 12.62), its full operator list with primed
// symbols, and the blocks of grey groups, anti-translations, centres and
// records never filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "math/math_3d.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/magnetic_space_groups.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

// getline drops the newlines and adds no extra entry for a final one, so lines.back() is the last
// line written. An empty last element therefore means that the report really ends with an empty
// line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// By default only the reduced set is asked for, the first Num_Ops operators; full = true asks for
// all Multip of them.
std::string report(const Magnetic_Space_Group_Type& g, bool full = false) {
  std::ostringstream out;
  Write_Magnetic_SpaceGroup_Info(g, out, full);
  return out.str();
}

// Adds the operator "text" with time reversal s: Rot = s det(R) R.
void add_operator(Magnetic_Space_Group_Type& g, const std::string& text, int s) {
  Sym_Oper_Type op;
  Read_Operator_Text(text, 1, op.Rotation, op.Translation);
  MSym_Oper_Type mag{op.Rotation, static_cast<float>(s)};
  // Moments are axial vectors, so an improper rotation acts on them without its own sign, and time
  // reversal then flips them. For the primed mirror x,-y,z the determinant is -1 and s is -1, the
  // factor is +1 and Rot stays R: mx,-my,mz. For -1 without time reversal the factor is -1 and Rot
  // becomes the identity.
  const int d = TNVL_Math_3D::Compute_Determinant_3x3(op.Rotation);
  for (auto& row : mag.Rot)
    for (int& v : row) v *= s * d;
  // The three lists share one index and must grow together: the tests read text, rotation and
  // moment part of operator i from them. Multip follows their size, whereas Num_Ops has to be set
  // by the caller.
  g.Symop_Text.push_back(text);
  g.Sym_Op.push_back(op);
  g.MSym_Op.push_back(mag);
  g.Multip = static_cast<int>(g.Sym_Op.size());
}

// C2'/m' (BNS 12.62, OG 12.5.70) in its standard setting, its operators as
// spglib's magnetic database lists them: 2 and m primed, -1 not.
Magnetic_Space_Group_Type c2m() {
  Magnetic_Space_Group_Type g;
  g.Sh_Number = 69;
  g.BNS_Number = "12.62";
  g.OG_Number = "12.5.70";
  g.BNS_Symbol = g.OG_Symbol = g.UNI_Symbol = "C2'/m'";
  g.Mag_Type = 3;
  g.Parent_Number = 12;
  g.Parent_Symbol = "C 1 2/m 1";
  g.Mag_PG_Symbol = "2'/m'";
  g.Laue_Class = "2/m";
  g.Trn_To_Parent = g.Trn_From_Parent = g.Trn_To_Standard = g.Trn_From_Standard = "a,b,c;0,0,0";
  g.Crystal_Sys = "Monoclinic";
  g.Lattice_Type = "C";
  g.Lattice_Symbol = "C";
  // Num_Lat counts the null vector, which must stand first in Latt_Trans. The report leaves it
  // out, so 2 here is printed as 1 centring vector.
  g.Num_Lat = 2;
  g.Latt_Trans = {{0, 0, 0}, {0.5f, 0.5f, 0}};
  g.Centre_Text = "Centric (-1 at origin)";
  g.Centred = 2;
  g.Num_Ops = 4;
  // The shift is the outer loop so that the four operators without centring come first: the
  // reduced set is taken as the leading Num_Ops entries. Operator 5 is then operator 1 moved by
  // (1/2,1/2,0).
  for (const std::string shift : {"", "+1/2"}) {
    add_operator(g, "x" + shift + ",y" + shift + ",z", 1);
    add_operator(g, "-x" + shift + ",y" + shift + ",-z", -1);
    add_operator(g, "-x" + shift + ",-y" + shift + ",-z", 1);
    add_operator(g, "x" + shift + ",-y" + shift + ",z", -1);
  }
  return g;
}

// Builds the expected line of one operator. The left part is padded or cut to 59 characters, so
// "Symbol: " starts at column 60 whatever the length of the text.
std::string symm(int i, const std::string& text, const std::string& symbol) {
  return TNVL_Text::fit(" => SYMM(" + TNVL_Format::I(i, 3) + "): " + text, 59) + "Symbol: " +
         symbol;
}

// Compares the whole report by position, so an added, lost or moved line fails here, as does a
// change in trailing blanks.
TEST(MagneticGroupReport, EveryLineOfABlackWhiteGroup) {
  const std::vector<std::string> expected = {
      "",
      "",
      "        Information on Magnetic Space Group: ",
      "        ------------------------------------ ",
      "",
      " =>              Shubnikov Number:   69",
      " =>                    BNS Number: 12.62",
      " =>                     OG Number: 12.5.70",
      " =>                    BNS Symbol: C2'/m'",
      " =>                     OG Symbol: C2'/m'",
      " =>                UNIFIED Symbol: C2'/m'",
      " =>        Type of Magnetic group:   3",
      " =>           Parent group number:  12",
      " =>           Parent group Symbol: C 1 2/m 1",
      " =>   Magnetic point group Symbol: 2'/m'",
      " =>   Laue Class for Cell constr.: 2/m",
      " =>    Transformation   to parent: a,b,c;0,0,0",
      " =>    Transformation from parent: a,b,c;0,0,0",
      " =>    Transformation to standard: a,b,c;0,0,0",
      " =>  Transformation from standard: a,b,c;0,0,0",
      " =>                Crystal system: Monoclinic  ",
      " =>                  Lattice type: C  ",
      " =>           Lattice type Symbol: C   ",
      " =>    Number of centring vectors:   1",
      " =>   Number of anti-translations:   0",
      " => Number of reduced set of S.O.:   4",
      " =>         General Multiplicitiy:   8",
      " =>                       Centred:   2",
      " =>                Centrosymmetry: " + TNVL_Text::fit("Centric (-1 at origin)", 80),
      " =>        Generators (exc. -1&L):   0",
      " => Centring vectors:  1",
      TNVL_Text::fit(" => Latt( 1): (1/2,1/2,0)", 100),
      "",
      " => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols",
      "",
      symm(1, "x,y,z mx,my,mz +1", "1"),
      symm(2, "-x,y,-z mx,-my,mz -1", "2' 0,y,0"),
      symm(3, "-x,-y,-z mx,my,mz +1", "-1 0,0,0"),
      symm(4, "x,-y,z mx,-my,mz -1", "m' x,0,z"),
  };
  const std::vector<std::string> lines = lines_of(report(c2m()));
  // Has to be an ASSERT: the loop below indexes expected with the line numbers of the report and
  // would run past its end if the report were longer.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST(MagneticGroupReport, FullListWithPrimedSymbols) {
  const Magnetic_Space_Group_Type g = c2m();
  const std::vector<std::string> lines = lines_of(report(g, true));
  const auto heading = std::find(lines.begin(), lines.end(),
                                 " => List of all Symmetry Operators and Symmetry Symbols");
  // Heading, one empty line and eight operators make 10. A heading that is not found gives 0 and
  // stops the test before heading is dereferenced.
  ASSERT_EQ(lines.end() - heading, 10);
  EXPECT_EQ(heading[-1], "");
  EXPECT_EQ(heading[1], "");
  for (int i = 0; i < 8; ++i) {
    std::string symbol = Get_Symmetry_Element_Symbol(g.Symop_Text[i]);
    // The prime belongs to the leading symbol, before the first blank: "2 0,y,0" becomes "2'
    // 0,y,0". A symbol without a blank would make insert throw, so this works only while no pure
    // time reversal is in the list; the grey group below covers that one.
    if (g.MSym_Op[i].Phas < 0) symbol.insert(symbol.find(' '), "'");
    const std::string text =
        Get_Mag_Operator_Uvw_Text(g.Sym_Op[i].Rotation, g.MSym_Op[i], g.Sym_Op[i].Translation, true);
    EXPECT_EQ(heading[2 + i], symm(i + 1, text, symbol)) << i;
  }
  // The loop takes its expected values from the library's own text functions; this literal line
  // also pins the wording, here for the pure centring translation.
  EXPECT_EQ(heading[6], symm(5, "x+1/2,y+1/2,z mx,my,mz +1", "t (1/2,1/2,0)"));
  // An operator text reaching column 60 is overwritten by the symbol.
  Magnetic_Space_Group_Type wide;
  add_operator(wide, "x+1/2+1/2+1/2+1/2+1/2,y+1/2+1/2+1/2+1/2,z+1/2+1/2+1/2", 1);
  const std::vector<std::string> one = lines_of(report(wide, true));
  EXPECT_EQ(one.back().substr(0, 15), " => SYMM(  1): ");
  EXPECT_EQ(one.back().substr(59, 8), "Symbol: ");
}

TEST(MagneticGroupReport, GreyGroupsAntiTranslationsAndCentres) {
  // P11' (BNS 1.2): the cosets note after the generators line.
  Magnetic_Space_Group_Type grey;
  grey.Mag_Type = 2;
  grey.Num_Lat = 1;
  grey.Latt_Trans = {{0, 0, 0}};
  // One reduced operator against a Multip of 2: the time-reversed identity appears only in the
  // full list.
  grey.Num_Ops = 1;
  add_operator(grey, "x,y,z", 1);
  add_operator(grey, "x,y,z", -1);
  std::vector<std::string> lines = lines_of(report(grey));
  auto at = std::find(lines.begin(), lines.end(), " =>        Generators (exc. -1&L):   0");
  ASSERT_LT(at + 3, lines.end());
  EXPECT_EQ(at[1], "");
  EXPECT_EQ(at[2],
            " =>  This is a Paramagnetic Space Group: the number of cosets should be doubled with "
            "TimeReversal = +1");
  EXPECT_EQ(at[3], "");
  EXPECT_EQ(at[4], " => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols");
  EXPECT_EQ(lines.back(), symm(1, "x,y,z mx,my,mz +1", "1"));
  // Full: the identity with time reversal has the primed symbol "1'".
  EXPECT_EQ(lines_of(report(grey, true)).back(), symm(2, "x,y,z -mx,-my,-mz -1", "1'"));

  // P_S1 (BNS 1.3): one anti-translation, after an empty line; two
  // anti-translations and two centring vectors each end with a blank line.
  Magnetic_Space_Group_Type ps1 = grey;
  // The copy keeps the operators of the grey group; only the blocks of translation vectors are
  // checked from here on.
  ps1.Mag_Type = 4;
  ps1.Num_ALat = 1;
  ps1.ALatt_Trans = {{0, 0, 0.5f}};
  lines = lines_of(report(ps1));
  at = std::find(lines.begin(), lines.end(), " => Anti-Centring vectors:  1");
  ASSERT_LT(at + 2, lines.end());
  EXPECT_EQ(at[-1], "");
  // Vectors are set two to a line in fields of 50 characters, so a single one is padded to 100.
  EXPECT_EQ(at[1], TNVL_Text::fit(" => aLatt( 1): (0,0,1/2)", 100));
  EXPECT_EQ(at[2], "");
  ps1.Num_ALat = 2;
  ps1.ALatt_Trans.push_back({0.5f, 0, 0});
  // Three with the null vector, hence the heading "2" below, and the numbering starts at the
  // second entry of the list.
  ps1.Num_Lat = 3;
  ps1.Latt_Trans = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}};
  lines = lines_of(report(ps1));
  at = std::find(lines.begin(), lines.end(), " => Centring vectors:  2");
  ASSERT_LT(at + 7, lines.end());
  EXPECT_EQ(at[1], TNVL_Text::fit(" => Latt( 1): (0,1/2,1/2)", 50) + " => Latt( 2): (1/2,0,1/2)" +
                       std::string(25, ' '));
  // A full line of two vectors is followed by a line of 100 blanks, which is not the same as the
  // empty line after it. A single vector, as above, leaves no such line.
  EXPECT_EQ(at[2], std::string(100, ' '));
  EXPECT_EQ(at[3], "");
  EXPECT_EQ(at[4], " => Anti-Centring vectors:  2");
  EXPECT_EQ(at[5], TNVL_Text::fit(" => aLatt( 1): (0,0,1/2)", 50) + TNVL_Text::fit(" => aLatt( 2): (1/2,0,0)", 50));
  EXPECT_EQ(at[6], std::string(100, ' '));

  // A centre off the origin is told, trimmed.
  Magnetic_Space_Group_Type centred = grey;
  // Centred = 0 brings the line with the centre, directly after the Centred line; the group with
  // Centred = 2 in the first test has none.
  centred.Centred = 0;
  centred.Centre_Coord = {0.25f, 0.25f, 0.25f};
  lines = lines_of(report(centred));
  at = std::find(lines.begin(), lines.end(), " =>                     Centre at: (1/4,1/4,1/4)");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(at[-1], " =>                       Centred:   0");
}

TEST(MagneticGroupReport, RecordsNeverFilledOrInconsistent) {
  // A new record: no centring vectors, no operators, the heading of the
  // whole list (0 of 0).
  std::vector<std::string> lines = lines_of(report(Magnetic_Space_Group_Type{}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), " =>    Number of centring vectors:   0"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " =>              Shubnikov Number:    0"),
            lines.end());
  // Keeps size() - 2 below from wrapping round, since the size is unsigned.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " => List of all Symmetry Operators and Symmetry Symbols");
  EXPECT_EQ(lines.back(), "");
  // Counts beyond the lists: only what the lists hold is written.
  Magnetic_Space_Group_Type g = c2m();
  // The counts now exceed the lists: 5 lattice vectors against 2 held, 3 anti-translations against
  // none, 20 operators against 8. The headings still print the counts (5 - 1 = 4, and 3), while
  // the entries stop at the end of each list, so the last operator is number 8.
  g.Num_Lat = 5;
  g.Num_ALat = 3;
  g.Multip = 20;
  lines = lines_of(report(g, true));
  EXPECT_EQ(lines.back().substr(0, 15), " => SYMM(  8): ");
  const auto block = std::find(lines.begin(), lines.end(), " => Centring vectors:  4");
  ASSERT_LT(block + 1, lines.end());
  EXPECT_EQ(block[1], TNVL_Text::fit(" => Latt( 1): (1/2,1/2,0)", 100));
  const auto anti = std::find(lines.begin(), lines.end(), " => Anti-Centring vectors:  3");
  ASSERT_LT(anti + 1, lines.end());
  // With no vector to write, the line is still put out, as 100 blanks.
  EXPECT_EQ(anti[1], std::string(100, ' '));
}

}  // namespace
