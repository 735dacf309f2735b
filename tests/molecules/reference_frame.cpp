// Orientation matrices against scipy's rotations, the reordering of a
// molecule on its reference atoms, and its standard Cartesian frame,
// degenerate molecules included.
#include <gtest/gtest.h>

#include <sstream>

#include "geometry/geometry_calc.h"
#include "molecules/molecular_crystals.h"
#include "molecules_test_support.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;

// The text and the indices, counted from 0, name the failing element, since one test compares many
// matrices.
void Expect_Matrix(const Mat3& m, const Mat3& want, double tolerance, const std::string& what) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], want[i][j], tolerance) << what << " (" << i << "," << j << ")";
}

// Polar angles are Rz(Phi) Ry(Theta) Rz(Chi) (scipy 'ZYZ'); Euler angles
// Rz(alpha) Rx(-beta) Rz(gamma) (scipy 'ZXZ' with -beta).
TEST(OrientMatrix, EqualsScipyRotations) {
  const std::vector<std::string> rows = Fixture_Lines("orient_matrices.txt");
  // A fixture that lost rows would otherwise pass with fewer comparisons.
  ASSERT_EQ(rows.size(), 67u);
  // Each row holds three angles, the nine elements of the polar matrix and the nine of the Euler
  // matrix, both row by row.
  for (const std::string& row : rows) {
    std::istringstream s(row);
    float a, b, c;
    s >> a >> b >> c;
    Mat3 polar{}, euler{};
    for (auto& r : polar)
      for (float& v : r) s >> v;
    for (auto& r : euler)
      for (float& v : r) s >> v;
    const std::string what = row.substr(0, 30);
    Expect_Matrix(Get_Orient_Matrix("P", a, b, c), polar, 1e-6, "polar " + what);
    Expect_Matrix(Get_Orient_Matrix("E", a, b, c), euler, 1e-6, "Euler " + what);
    // The angles Get_PhiTheChi finds give the same rotation.
    float phi = 0, theta = 0, chi = 0;
    // The geometry error is a state shared between calls, so an old one must not be taken for a
    // failure of Get_PhiTheChi.
    TNVL_Geometry_Calc::Reset_Geometry_Error();
    // Matrices are compared, not angles, because different angles can give one rotation: at theta
    // = 0 only the sum phi + chi matters.
    TNVL_Geometry_Calc::Get_PhiTheChi(polar, phi, theta, chi, "D");
    ASSERT_FALSE(TNVL_Geometry_Calc::Geometry_Error_Flag) << what;
    Expect_Matrix(Get_Orient_Matrix("P", phi, theta, chi), polar, 2e-6, "back " + what);
  }
}

TEST(OrientMatrix, HandMatricesAndCodes) {
  struct Case {
    std::string code;
    Vec3 angles;
    Mat3 want;
  };
  const Mat3 I = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // At 90 degrees the two conventions are easy to tell apart: the third column, the image of z, is
  // x for polar theta and y for Euler beta. P with 90, 90, 0 and E with 0, 90, 90 are the same
  // rotation.
  const std::vector<Case> cases = {
      {"P", {0, 0, 0}, I},
      {"E", {0, 0, 0}, I},
      {"P", {0, 90, 0}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
      {"E", {0, 90, 0}, {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},
      {"P", {90, 0, 0}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
      {"P", {90, 90, 0}, {{{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}}},
      {"E", {0, 90, 90}, {{{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}}},
      // Only a capital E means Euler angles.
      {"e", {0, 90, 0}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
      {"", {0, 90, 0}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
  };
  for (const Case& c : cases)
    Expect_Matrix(Get_Orient_Matrix(c.code, c.angles[0], c.angles[1], c.angles[2]), c.want, 1e-6,
                  "'" + c.code + "'");
}

// Each x coordinate equals the atom's number and each atom links to the ones just before it, so
// any move or renumbering can be read off the result.
Molecule_Type Five_Atoms(bool connectivity) {
  Molecule_Type m = Make_Molecule("C", {{"A", "C", {1, 0, 0}, {0, 0, 0}},
                                        {"B", "C", {2, 0, 0}, {1, 0, 0}},
                                        {"C", "C", {3, 0, 0}, {2, 1, 0}},
                                        {"D", "C", {4, 0, 0}, {3, 2, 1}},
                                        {"E", "C", {5, 0, 0}, {4, 3, 2}}});
  // The links are filled in either way; only this flag tells Fix_Reference whether to renumber
  // them.
  m.Has_Connectivity = connectivity;
  return m;
}

std::string Order(const Molecule_Type& m) {
  std::string s;
  for (const std::string& l : m.Atom_Label) s += l;
  return s;
}

TEST(FixReference, MovesTheReferenceAtomsFirstAndRenumbersTheConnectivity) {
  struct Case {
    bool connectivity;
    std::vector<Vec3i> conn;
  };
  // Atoms 3, 5 and 1 go first and the others keep their order, so old numbers 1 to 5 become 3, 4,
  // 1, 5, 2. With the flag set, E's links 4 3 2 turn into 5 1 4. Without it each row travels with
  // its atom and keeps its old numbers.
  for (const Case& c : {Case{true, {{4, 3, 0}, {5, 1, 4}, {0, 0, 0}, {3, 0, 0}, {1, 4, 3}}},
                        Case{false, {{2, 1, 0}, {4, 3, 2}, {0, 0, 0}, {1, 0, 0}, {3, 2, 1}}}}) {
    Molecule_Type m = Five_Atoms(c.connectivity), out;
    Fix_Reference(m, &out, 3, 5, 1);
    ASSERT_FALSE(Molecular_Crystals_Error_Flag);
    EXPECT_EQ(Order(out), "CEABD");
    EXPECT_EQ(out.Atom_Conn, c.conn);
    EXPECT_EQ(out.Atom_Coor[1], (Vec3{5, 0, 0}));
    EXPECT_EQ(Order(m), "ABCDE");  // the input stays
    // Without an output molecule the reordering is done in place.
    Fix_Reference(m, nullptr, 3, 5, 1);
    EXPECT_EQ(Order(m), "CEABD");
  }
}

TEST(FixReference, FailuresAndMoleculesWithoutMoves) {
  struct Case {
    int o, x, p;
    std::string message;
  };
  // Origin, X axis and plane atoms must differ and lie between 1 and the number of atoms. With 2,
  // 2, 2 both equality rules are broken, and the origin and X axis message is the one given.
  const std::vector<Case> failures = {
      {2, 2, 2, "The atom defining origin and X axis is the same"},
      {2, 2, 3, "The atom defining origin and X axis is the same"},  // X defaults to 2
      {1, 2, 1, "The atom defining the Plane XY is equal to the origin or that define the X axis"},
      {6, 2, 3, "Error in Fix_Reference: atom number out of range"},
      {1, 0, 3, "Error in Fix_Reference: atom number out of range"},
      {1, 2, -4, "Error in Fix_Reference: atom number out of range"},
  };
  for (const Case& c : failures) {
    // The output starts with five atoms, so a count of 0 afterwards proves that it is reset even
    // when the call fails.
    Molecule_Type m = Five_Atoms(true), out = Five_Atoms(true);
    Fix_Reference(m, &out, c.o, c.x, c.p);
    EXPECT_TRUE(Molecular_Crystals_Error_Flag);
    EXPECT_EQ(Molecular_Crystals_Error_Message, c.message);
    EXPECT_EQ(Order(m), "ABCDE");
    EXPECT_EQ(out.N_Atoms, 0);  // reset, nothing delivered
  }
  // The defaults ask for no move, however few atoms there are.
  for (int n : {0, 1, 2}) {
    Molecule_Type m = Five_Atoms(true);
    Init_Molecule_Type(m, n);
    const Molecule_Type before = m;
    // A call with nothing to move must still clear an earlier error.
    Set_Molecular_Crystals_Error("left over");
    Fix_Reference(m);
    EXPECT_FALSE(Molecular_Crystals_Error_Flag) << n;
    EXPECT_EQ(m.N_Atoms, before.N_Atoms);
  }
  Molecule_Type empty, out;
  // An empty molecule is an error once an output is given, though the same molecule passed in
  // place above.
  Fix_Reference(empty, &out);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Fix_Reference: The optional variable was not dimensioned!");
}

TEST(FixOrientCartesian, StandardFrameOfThreeAtoms) {
  struct Case {
    int o, x;
    std::vector<Vec3> coor;
    Mat3 axes;
  };
  // The columns of axes are the new axes in old coordinates. In the first case P to Q runs 2 along
  // old z, which becomes x; R lies 3 along old x, which becomes y; z is their cross product, old
  // y. Taking Q as origin reverses x and so z, puts Q first in the output and gives R x = 2.
  const std::vector<Case> cases = {
      {1, 2, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}, {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}},
      {2, 1, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}}, {{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    Molecule_Type m = Make_Molecule("C", {{"P", "C", {1, 2, 3}}, {"Q", "C", {1, 2, 5}}, {"R", "C", {4, 2, 3}}});
    Molecule_Type out;
    Mat3 axes{};
    Fix_Orient_Cartesian(m, &out, c.o, c.x, 3, &axes);
    ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(out.Atom_Coor[i][k], c.coor[i][k], 1e-6);
    Expect_Matrix(axes, c.axes, 1e-6, "axes");
    // With a separate output the input keeps its coordinates.
    EXPECT_EQ(m.Atom_Coor[0], (Vec3{1, 2, 3}));
  }
}

// One atom goes to the origin, two give the x axis, a linear molecule
// takes a normal from the axis least parallel to it; coincident atoms 1 and
// 2 fix no frame.
TEST(FixOrientCartesian, DegenerateMolecules) {
  Molecule_Type one = Make_Molecule("C", {{"O", "O", {1, 2, 3}}});
  Fix_Orient_Cartesian(one);
  EXPECT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_EQ(one.Atom_Coor[0], (Vec3{0, 0, 0}));

  Molecule_Type two = Make_Molecule("C", {{"O", "O", {1, 1, 1}}, {"H", "H", {1, 2, 1}}});
  // The atoms are 1 apart along old y, so the second lands at 1 0 0.
  Fix_Orient_Cartesian(two);
  EXPECT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_NEAR(two.Atom_Coor[1][0], 1.0, 1e-6);
  EXPECT_NEAR(two.Atom_Coor[1][1], 0.0, 1e-6);
  EXPECT_NEAR(two.Atom_Coor[1][2], 0.0, 1e-6);

  // Carbon dioxide on a line.
  Molecule_Type co2 = Make_Molecule("C", {{"C", "C", {0, 0, 0}}, {"O1", "O", {0.7f, 0.7f, 0.7f}},
                                          {"O2", "O", {-0.7f, -0.7f, -0.7f}}});
  Mat3 axes{};
  // A null output works in place, and the axes can still be asked for.
  Fix_Orient_Cartesian(co2, nullptr, 1, 2, 3, &axes);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  // The oxygens lie at sqrt(3) x 0.7, about 1.212, on either side of the carbon.
  const float d = std::sqrt(3.0f) * 0.7f;
  EXPECT_NEAR(co2.Atom_Coor[1][0], d, 1e-5);
  EXPECT_NEAR(co2.Atom_Coor[2][0], -d, 1e-5);
  for (int i : {1, 2})
    for (int k : {1, 2}) EXPECT_NEAR(co2.Atom_Coor[i][k], 0.0, 1e-5);
  // The axes form a rotation.
  for (int j = 0; j < 3; ++j)
    for (int l = 0; l < 3; ++l) {
      // Dot products of columns j and l: 1 for a column with itself and 0 for two different ones
      // means unit axes at right angles.
      double dot = 0;
      for (int i = 0; i < 3; ++i) dot += axes[i][j] * axes[i][l];
      EXPECT_NEAR(dot, j == l ? 1.0 : 0.0, 1e-6);
    }

  // A and B are 0.00005 apart, which already counts as coincident; no usable x direction comes
  // from them.
  Molecule_Type same = Make_Molecule("C", {{"A", "C", {1, 1, 1}}, {"B", "C", {1, 1, 1.00005f}}, {"C", "C", {0, 0, 0}}});
  const Molecule_Type before = same;
  Fix_Orient_Cartesian(same);
  EXPECT_TRUE(Molecular_Crystals_Error_Flag);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Error in Fix_Orient_Cartesian: the origin and X-axis atoms coincide");
  // The failure leaves the coordinates as they were.
  EXPECT_EQ(same.Atom_Coor, before.Atom_Coor);

  Molecule_Type empty;
  // Unlike Fix_Reference with its defaults, this call reports an empty molecule even in place,
  // with the message of Fix_Reference.
  Fix_Orient_Cartesian(empty);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Fix_Reference: The optional variable was not dimensioned!");
}

}  // namespace
