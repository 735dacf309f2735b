// Cartesian, fractional and spherical conversions: hand values, round trips
// of a placed molecule in a triclinic cell, the frame of a molecule not
// placed, and the messages of every operation.
#include <gtest/gtest.h>

#include <functional>

#include "molecules/molecular_crystals.h"
#include "molecules_test_support.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;

// Converts molecules between Cartesian (C), fractional (F) and spherical (S) coordinates and
// checks values, frames and error messages. Coordinates_Type holds the current kind, and a
// conversion overwrites its molecule unless it is given an output pointer. Errors go to a shared
// flag and message that stay set until Reset_Molecular_Crystals_Error, so a reset belongs before a
// sequence whose outcome is checked. Going to fractional needs a placed molecule, and the
// conversions between spherical and fractional run through Cartesian in two steps, each with its
// own failure message.
TEST(SphericalCoordinates, HandValuesBothWays) {
  struct Case {
    Vec3 cartesian, spherical;
  };
  // Spherical values are the radius, the angle from +z and the angle about z, in degrees. On the z
  // axis the last angle is undefined and must come out as 0; at the origin all three are 0.
  const std::vector<Case> to_spherical = {
      {{0, 1, 0}, {1, 90, 90}}, {{0, 0, 2}, {2, 0, 0}}, {{0, 0, -2}, {2, 180, 0}}, {{0, 0, 0}, {0, 0, 0}}};
  Reset_Molecular_Crystals_Error();
  for (const Case& c : to_spherical) {
    Molecule_Type m = Make_Molecule("C", {{"A", "C", c.cartesian}});
    Cartesian_to_Spherical(m);
    ASSERT_FALSE(Molecular_Crystals_Error_Flag);
    EXPECT_EQ(m.Coordinates_Type, "S");
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.Atom_Coor[0][k], c.spherical[k], 1e-5);
  }
  // The members keep their order, so the expected Cartesian result comes first and the input
  // second. At the pole the angle 45 has no effect, since the sine of the polar angle is 0.
  const std::vector<Case> to_cartesian = {{{2, 0, 0}, {2, 90, 0}}, {{0, 0, 2}, {2, 0, 45}}};
  for (const Case& c : to_cartesian) {
    Molecule_Type m = Make_Molecule("S", {{"A", "C", c.spherical}});
    Spherical_to_Cartesian(m);
    ASSERT_FALSE(Molecular_Crystals_Error_Flag);
    EXPECT_EQ(m.Coordinates_Type, "C");
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.Atom_Coor[0][k], c.cartesian[k], 1e-6);
  }
}

// Toluene, moved off its origin, placed in the crystal with polar angles.
Molecule_Type Placed_Toluene() {
  std::vector<Atom_Row> atoms = Toluene_Fixture().atoms;
  // The shift changes positions but no distance within the molecule, so the round trips below,
  // which compare positions, must restore it too.
  for (Atom_Row& a : atoms)
    for (float& v : a.coor) v += 0.3f;
  Molecule_Type m = Make_Molecule("C", atoms, "Toluene");
  // Without this flag the conversion to fractional coordinates stops with the message about
  // missing crystal information.
  m.In_Crystal = true;
  m.Centre = {0.31f, 0.42f, 0.17f};
  m.Angles_Type = "P";
  // No orientation matrix is stored here, so the conversion has to build one from these angles.
  m.Orient_Angles = {35.0f, 70.0f, -120.0f};
  return m;
}

TEST(CartesianFractional, PlacedMoleculeGoesThereAndBack) {
  const Cell_Type cell = Triclinic();
  const Molecule_Type start = Placed_Toluene();
  Molecule_Type m = start, f;
  Reset_Molecular_Crystals_Error();
  // With an output pointer the result goes to f and m keeps its Cartesian coordinates.
  Cartesian_to_Fractional(m, cell, &f);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_FALSE(m.Has_Orient_Matrix);  // the input stays
  EXPECT_TRUE(f.Has_Orient_Matrix);   // the result carries the matrix
  EXPECT_EQ(f.Coordinates_Type, "F");
  // Distances in the crystal are those of the molecule.
  auto cartesian = [&cell](const Vec3& x) { return Apply(cell.Cr_Orth_cel, x); };
  // Rotation and translation keep lengths, so atoms 1 and 7 must be as far apart in the crystal as
  // in the molecule.
  EXPECT_NEAR(Distance(cartesian(f.Atom_Coor[0]), cartesian(f.Atom_Coor[6])),
              Distance(start.Atom_Coor[0], start.Atom_Coor[6]), 1e-4);
  // Called without an output pointer, this replaces f itself, undoing the placement with the
  // centre and orientation that f carries.
  Fractional_to_Cartesian(f, cell);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  for (int i = 0; i < start.N_Atoms; ++i) EXPECT_LT(Distance(f.Atom_Coor[i], start.Atom_Coor[i]), 1e-4) << i;

  // Spherical about the molecule's origin, to fractional and back.
  Molecule_Type s = start;
  Cartesian_to_Spherical(s);
  Spherical_to_Fractional(s, cell);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  Fractional_to_Spherical(s, cell);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  // The comparison is made in Cartesian coordinates because equal positions can have different
  // angles, such as 180 and -180 about z.
  Spherical_to_Cartesian(s);
  for (int i = 0; i < start.N_Atoms; ++i) EXPECT_LT(Distance(s.Atom_Coor[i], start.Atom_Coor[i]), 1e-4) << i;
}

TEST(CartesianFractional, StoredMatrixWinsOverTheAngles) {
  const Cell_Type cell = Make_Cell({10, 10, 10}, {90, 90, 90});
  Molecule_Type m = Make_Molecule("C", {{"A", "C", {1, 0, 0}}});
  m.In_Crystal = true;
  m.Has_Orient_Matrix = true;
  // Takes (1, 0, 0) to (0, 1, 0), which is 0.1 along b in a 10 A cell. The zero angles below would
  // leave the atom at 0.1 along a, so the result shows which of the two was used.
  m.Orient_Matrix = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};  // +90 about z
  m.Orient_Angles = {0, 0, 0};
  Cartesian_to_Fractional(m, cell);
  EXPECT_NEAR(m.Atom_Coor[0][0], 0.0, 1e-7);
  EXPECT_NEAR(m.Atom_Coor[0][1], 0.1, 1e-7);
}

// A molecule not placed keeps its distances and takes its own frame.
TEST(CartesianFractional, MoleculeNotPlacedTakesItsOwnFrame) {
  const Cell_Type cell = Triclinic();
  const std::vector<Atom_Row> atoms = Toluene_Fixture().atoms;
  std::vector<Atom_Row> fractional = atoms;
  // Orth_Cr_cel takes Cartesian to fractional coordinates. The added shift moves the molecule as a
  // whole, and the conversion back is not expected to restore it, since the molecule is not
  // placed.
  for (Atom_Row& a : fractional) a.coor = Apply(cell.Orth_Cr_cel, {a.coor[0] + 2.0f, a.coor[1] - 1.0f, a.coor[2] + 0.5f});
  Molecule_Type m = Make_Molecule("F", fractional);
  Fractional_to_Cartesian(m, cell);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_EQ(m.Coordinates_Type, "C");
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      // The reference distance comes from the stored fractional values, so rounding made while
      // preparing them is not counted against the conversion.
      const double want = Distance(Apply(cell.Cr_Orth_cel, fractional[i].coor), Apply(cell.Cr_Orth_cel, fractional[j].coor));
      EXPECT_NEAR(Distance(m.Atom_Coor[i], m.Atom_Coor[j]), want, 1e-4);
    }
  // The frame is set by the first three atoms: atom 1 is the origin, atom 2 lies on +x, and atom 3
  // lies in the xy plane with y not negative. The zeros of atoms 1 and 2 must be exact; the z of
  // atom 3 may carry rounding.
  EXPECT_EQ(m.Atom_Coor[0], (Vec3{0, 0, 0}));
  EXPECT_GT(m.Atom_Coor[1][0], 0.0f);
  EXPECT_EQ(m.Atom_Coor[1][1], 0.0f);
  EXPECT_EQ(m.Atom_Coor[1][2], 0.0f);
  EXPECT_GE(m.Atom_Coor[2][1], 0.0f);
  EXPECT_NEAR(m.Atom_Coor[2][2], 0.0, 1e-6);
}

TEST(Conversions, MessagesOfEveryOperation) {
  const Cell_Type cell = Triclinic();
  using Op = std::function<void(Molecule_Type&, Molecule_Type*)>;
  struct Case {
    std::string name;
    // Gives the six conversions one signature, so a single loop can run them; those that need the
    // cell capture it by reference.
    Op op;
    std::string kind;  // the kind the operation takes
    std::string wrong_kind, no_atoms;
  };
  // The texts are compared exactly and are not uniform: only C->F adds \"on molecule variable\",
  // and F->C writes \"fractional\" in lower case where F->S has a capital.
  const std::vector<Case> cases = {
      {"C->F", [&](Molecule_Type& m, Molecule_Type* o) { Cartesian_to_Fractional(m, cell, o); }, "C",
       "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates",
       "Error in Cartesian_to_Fractional: No atoms are defined on molecule variable"},
      {"C->S", [&](Molecule_Type& m, Molecule_Type* o) { Cartesian_to_Spherical(m, o); }, "C",
       "Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates",
       "Error in Cartesian_to_Spherical: No atoms are defined"},
      {"F->C", [&](Molecule_Type& m, Molecule_Type* o) { Fractional_to_Cartesian(m, cell, o); }, "F",
       "Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates",
       "Error in Fractional_to_Cartesian: No atoms are defined"},
      {"F->S", [&](Molecule_Type& m, Molecule_Type* o) { Fractional_to_Spherical(m, cell, o); }, "F",
       "Error in Fractional_to_Spherical: the input molecule is not in Fractional coordinates",
       "Error in Fractional_to_Spherical: No atoms are defined"},
      {"S->C", [&](Molecule_Type& m, Molecule_Type* o) { Spherical_to_Cartesian(m, o); }, "S",
       "Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates",
       "Error in Spherical_to_Cartesian: No atoms are defined"},
      {"S->F", [&](Molecule_Type& m, Molecule_Type* o) { Spherical_to_Fractional(m, cell, o); }, "S",
       "Error in Spherical_to_Fractional: the input molecule is not in Spherical coordinates",
       "Error in Spherical_to_Fractional: No atoms are defined"},
  };
  for (const Case& c : cases) {
    // A wrong kind (a lower-case letter is one), then no atoms: the input
    // stays and the output is left empty.
    for (const std::string& kind : {std::string(c.kind == "C" ? "F" : "C"), std::string(1, static_cast<char>(c.kind[0] + 32))}) {
      // The second kind is the right letter in lower case: in ASCII 'C' is 67, and 67 + 32 = 99 is
      // 'c'. The output starts as a full toluene, so finding no atoms in it afterwards proves that
      // the failing call emptied it.
      Molecule_Type m = Make_Molecule(kind, {{"A", "C", {1, 2, 3}}}), out = Placed_Toluene();
      const Molecule_Type before = m;
      Reset_Molecular_Crystals_Error();
      c.op(m, &out);
      EXPECT_EQ(Molecular_Crystals_Error_Message, c.wrong_kind) << c.name;
      EXPECT_EQ(out.N_Atoms, 0) << c.name;
      EXPECT_EQ(m.Atom_Coor, before.Atom_Coor) << c.name;
    }
    Molecule_Type empty;
    // The kind must be the right one here, or the call would stop at the kind check and not reach
    // the check for atoms.
    empty.Coordinates_Type = c.kind;
    Reset_Molecular_Crystals_Error();
    c.op(empty, nullptr);
    EXPECT_EQ(Molecular_Crystals_Error_Message, c.no_atoms) << c.name;
  }
}

TEST(Conversions, PlacementAndIntermediateFailures) {
  const Cell_Type cell = Triclinic();
  Molecule_Type m = Make_Molecule("C", {{"A", "C", {1, 2, 3}}});
  Reset_Molecular_Crystals_Error();
  // Kind and atom count are valid, so the missing placement is what stops this call.
  Cartesian_to_Fractional(m, cell);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
  Reset_Molecular_Crystals_Error();
  Cartesian_to_Spherical(m);  // needs no placement
  EXPECT_FALSE(Molecular_Crystals_Error_Flag);
  const Molecule_Type spherical = m;
  // Step I, to Cartesian, succeeds, and step II fails because the molecule is not placed. The
  // final message names the step instead of the underlying cause, and m must stay spherical, not
  // be left half converted.
  Spherical_to_Fractional(m, cell);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Spherical_to_Fractional: Intermediate procedure fail (II)!");
  EXPECT_EQ(m.Atom_Coor, spherical.Atom_Coor);
  EXPECT_EQ(m.Coordinates_Type, "S");

  // Step I fails: atoms 1 and 2 of a molecule not placed coincide.
  Molecule_Type f = Make_Molecule("F", {{"A", "C", {0.1f, 0.1f, 0.1f}}, {"B", "C", {0.1f, 0.1f, 0.1f}}});
  Fractional_to_Spherical(f, cell);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Fractional_to_Spherical: Intermediate procedure fail (I)!");
  // A flag left over makes the first step of a chain look failed.
  Molecule_Type p = Placed_Toluene();
  Cartesian_to_Spherical(p);
  Set_Molecular_Crystals_Error("left over");
  Spherical_to_Fractional(p, cell);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Spherical_to_Fractional: Intermediate procedure fail (I)!");
}

}  // namespace
