// The restraints file: its header byte for byte, the candidates that
// symmetry or the other end of a bond repeat, the DFIX and AFIX lines with
// their codes, and the file closed after an overflow.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "geometry/geometry_calc.h"
#include "geometry_test_support.h"
#include "text/format.h"

namespace {

using namespace TNVL_Geometry_Calc;
using namespace geometry_test_support;

std::string Read_File(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string Header =
    " FILE with lines for soft distance and angle constraints (restraints).\n"
    " It is intended to help editing MRV files with restraints by pasting, \n"
    " after correcting the values as wished, to the appropriate lines.  \n"
    " Lines with repeated identical distances have been excluded because symmetry \n"
    " already force a hard constraint.\n"
    " Accidental coincidences have also been excluded, check that in list of distances! \n"
    "\n"
    " Warning! \n"
    " Symmetry constrained angles have not been eliminated,\n"
    " this has to be performed by hand!\n"
    "\n";

std::string Finish(const std::string& candidates, const std::string& dfix, const std::string& afix, int nd,
                   int na) {
  auto i5 = [](int n) { return TNVL_Format::I(n, 5); };
  return "\n=> Total number of independent distances: " + i5(nd) +
         "\n   List of possible restraints: \n\n"
         " At1   At2  ITnum     T1        T2        T3          DIST   SIGMA\n" +
         candidates +
         "\n   ========================================= \n"
         "   List of possible restraints in TNV format \n"
         "   ========================================= \n\n"
         "\n=> Total number of independent distance restraints: " + i5(nd) + "\n" + dfix +
         "\n=> Total number of possible angle restraints: " + i5(na) + "\n" + afix;
}

// Fe1 on the inversion centre sees O1 at 2.0 A twice (O1 and its inverse
// image) and O1 sees Fe1 back: one candidate.
TEST(RestraintsFile, CentrosymmetricPairGivesOneCandidate) {
  Atom_List_Type atoms = Make_Atoms({{"Fe1", {0, 0, 0}}, {"O1", {0.2f, 0, 0}}});
  atoms.Atoms[1].Position_Std = {0.001f, 0, 0};
  const std::string file = "restraints_pair.tmrv";
  Calc_Distances_Angles_Std(3.0f, 0.0f, Cubic(10.0f), Make_Group("P -1"), atoms, nullptr, true, nullptr, file);
  EXPECT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
  const std::string want =
      Header + Finish("  Fe1   O1      1   0.00000   0.00000   0.00000      2.0000 0.0100\n",
                      "DFIX   2.00000  0.01000  Fe1  O1\n", "", 1, 0);
  EXPECT_EQ(Read_File(file), want);
  std::remove(file.c_str());
}

// A right triangle Fe1 (0,0,0), O1 along a and O2 along b: the angles and
// their AFIX lines around Fe1, none around O1 and O2 (one bond each within
// the angle limit); the default file name.
TEST(RestraintsFile, AngleHelpLinesAndAfixCandidates) {
  const Atom_List_Type atoms = Make_Atoms({{"Fe1", {0, 0, 0}}, {"O1", {0.2f, 0, 0}}, {"O2", {0, 0.2f, 0}}});
  Calc_Distances_Angles_Std(2.5f, 2.5f, Cubic(10.0f), Make_Group("P 1"), atoms, nullptr, true, nullptr,
                            std::nullopt, std::nullopt, 60.0f);
  EXPECT_FALSE(Geometry_Error_Flag) << Geometry_Error_Message;
  const std::string text = Read_File("TNVL_Restraints.tmrv");
  std::remove("TNVL_Restraints.tmrv");
  const std::string help = "=> Help for possible angle restraints around atom ";
  const std::string zeros = "  0.0000  0.0000  0.0000";
  const std::string numbers = "  1   1 " + zeros + " " + zeros + "  90.00   0.00\n";
  EXPECT_NE(text.find(help + "Fe1                 \n" + "O1     Fe1     O2   " + " " + numbers +
                      "O2      Fe1    O1   " + " " + numbers + help + "O1                  \n" + help +
                      "O2                  \n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("=> Total number of possible angle restraints:     2\n"
                      "AFIX    90.000    0.000  O1  Fe1  O2\n"
                      "AFIX    90.000    0.000  O2  Fe1  O1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("=> Total number of independent distances:     2\n"), std::string::npos);
}

// Operator 2 with the translation (0, 0, 1) gives the code _2.556 after the
// label, and a neighbour beyond rdmax no candidate.
TEST(RestraintsFile, CodesAndTheDistanceLimit) {
  const std::string file = "restraints_codes.tmrv";
  // The inverse image of Si1, (0, 0, -0.45), plus (0, 0, 1) lies 1.0 A away
  // along c; O1 1.5 A away, its inverse image 0.5 A; O1 sees its own image at
  // 2.0 A, beyond rdmax.
  Calc_Distances_Angles_Std(3.0f, 0.0f, Cubic(10.0f), Make_Group("P -1"),
                            Make_Atoms({{"Si1", {0, 0, 0.45f}}, {"O1", {0, 0, 0.6f}}}), nullptr, true, nullptr,
                            file, 1.6f);
  const std::string text = Read_File(file);
  std::remove(file.c_str());
  EXPECT_NE(text.find("\nDFIX   1.00000  0.00000  Si1  Si1_2.556\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nDFIX   1.50000  0.00000  Si1  O1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nDFIX   0.50000  0.00000  Si1  O1_2.556\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("DFIX   2."), std::string::npos) << text;
  EXPECT_NE(text.find("independent distance restraints:     3\n"), std::string::npos) << text;
}

TEST(RestraintsFile, EmptyListAndFilesThatCannotBeOpened) {
  const std::string file = "restraints_empty.tmrv";
  Calc_Distances_Angles_Std(3.0f, 2.0f, Cubic(10.0f), Make_Group("P 1"), Make_Atoms({}), nullptr, true, nullptr,
                            file);
  EXPECT_FALSE(Geometry_Error_Flag);
  EXPECT_EQ(Read_File(file), Header + Finish("", "", "", 0, 0));
  std::remove(file.c_str());
  Calc_Distances_Angles_Std(3.0f, 2.0f, Cubic(10.0f), Make_Group("P 1"), Make_Atoms({{"A", {0, 0, 0}}}), nullptr,
                            true, nullptr, "no_such_directory/restraints.tmrv");
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_NE(Geometry_Error_Message.find("cannot be opened"), std::string::npos);
}

// An overflow leaves the header and the help lines, and the file closed.
TEST(RestraintsFile, ClosedAfterAnOverflow) {
  const std::string file = "restraints_overflow.tmrv";
  Calc_Distances_Angles_Std(1.0f, 0.6f, Cubic(0.5f), Make_Group("P 1"), Make_Atoms({{"X", {0, 0, 0}}}), nullptr,
                            true, nullptr, file);
  EXPECT_TRUE(Geometry_Error_Flag);
  EXPECT_EQ(Read_File(file), Header);
  std::remove(file.c_str());
}

}  // namespace
