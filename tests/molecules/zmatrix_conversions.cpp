// Z-matrix conversions: the single-atom formulas, the three-atom example,
// toluene against numpy's dihedrals, placement of the Z-matrix frame in the
// crystal, connectivity failures and the messages of the chains.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "molecules/molecular_crystals.h"
#include "molecules_test_support.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;

// Checks that molecules taken between Cartesian, fractional, spherical and Z-matrix coordinates
// keep their geometry, and that bad input ends in an exact error text. The molecule tests build
// their input from rows of label, element, coordinates and partner numbers, convert it in place or
// into a second molecule, and compare with hand values, a fixture or another route. Outcomes are
// read from the shared Molecular_Crystals_Error_Flag and Molecular_Crystals_Error_Message, so
// these are reset before the conversion under test. Partner numbers count atoms from 1, with 0 for
// no partner, while the arrays are indexed from 0.
TEST(ZmatrixAtom, PositionFromDistanceAngleAndTorsionAndBack) {
  const Vec3 A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0};
  // values holds the distance to A, the angle at A towards B, and the torsion about A-B measured
  // from C, both angles in degrees.
  struct Case {
    Vec3 values, position;
  };
  // For {2, 60, 0} the point has x = 2 cos 60 = 1 and y = 2 sin 60 = 1.732; torsion 0 puts it on
  // C's side of the line A-B. The two cases with torsions 90 and -90 fix the sign convention: +90
  // is towards +z.
  for (const Case& c : {Case{{1, 90, 90}, {0, 0, 1}}, Case{{1, 90, -90}, {0, 0, -1}},
                        Case{{2, 60, 0}, {1, 1.7320508f, 0}}}) {
    Vec3 p{};
    Zmatrix_Atom_to_Cartesian(c.values, p, A, B, C);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.position[k], 1e-6);
    Vec3 back{};
    Cartesian_Atom_to_Zmatrix(back, p, A, B, C);
    // The bound is looser than for positions because these values are degrees: a float near 90
    // steps by about 7.6e-6, which 1e-6 could not allow for.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], c.values[k], 1e-4);
  }
  // A planar trans arrangement comes out as -180 and is stored as 180.
  Vec3 v{};
  Cartesian_Atom_to_Zmatrix(v, {0, -1, 0}, A, B, C);
  EXPECT_EQ(v[2], 180.0f);
}

Molecule_Type Three_Atoms() {
  Molecule_Type m = Make_Molecule("C", {{"A", "C", {0, 0, 0}, {0, 0, 0}},
                                        {"B", "C", {1.5f, 0, 0}, {1, 0, 0}},
                                        {"C", "C", {1.5f, 1.5f, 0}, {2, 1, 0}}});
  // Marks the partners in the rows as valid, so that the conversion uses them; for a molecule
  // without this flag it computes its own, as the toluene test shows.
  m.Has_Connectivity = true;
  return m;
}

TEST(Zmatrix, ThreeAtomsThereAndBack) {
  Reset_Molecular_Crystals_Error();
  Molecule_Type m = Three_Atoms(), z;
  Cartesian_to_Zmatrix(m, &z);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  EXPECT_EQ(z.Coordinates_Type, "Z");
  // B is 1.5 from A; C is 1.5 from B with a right angle at B. Values that have no partner to refer
  // to stay 0, such as C's torsion.
  const std::vector<Vec3> want = {{0, 0, 0}, {1.5f, 0, 0}, {1.5f, 90, 0}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(z.Atom_Coor[i][k], want[i][k], 1e-5);
  EXPECT_EQ(z.Atom_Conn, (std::vector<Vec3i>{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}));
  Zmatrix_to_Cartesian(z);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag);
  // Positions can be compared directly only because Three_Atoms already stands in the Z-matrix
  // frame: first atom at the origin, second along x, third in the xy plane.
  for (int i = 0; i < 3; ++i) EXPECT_LT(Distance(z.Atom_Coor[i], m.Atom_Coor[i]), 1e-5) << i;
}

// Every interatomic distance survives Cartesian -> Z-matrix -> Cartesian,
// and every torsion of the Z-matrix is numpy's dihedral of the same atoms.
TEST(Zmatrix, TolueneKeepsItsGeometryAndTorsions) {
  const Toluene& t = Toluene_Fixture();
  Molecule_Type m = Make_Molecule("C", t.atoms, "Toluene"), z;
  Reset_Molecular_Crystals_Error();
  Cartesian_to_Zmatrix(m, &z);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  EXPECT_TRUE(m.Has_Connectivity);  // computed into the input
  EXPECT_TRUE(z.Has_Connectivity);
  // Z-matrix atoms are matched to the fixture by label, so the test does not depend on both
  // listing them in the same order. The numbers start at 1, as the indices of t.dihedral do.
  std::map<std::string, int> fixture_number;
  for (std::size_t i = 0; i < t.atoms.size(); ++i) fixture_number[t.atoms[i].label] = static_cast<int>(i) + 1;
  auto number = [&](int atom) { return fixture_number.at(z.Atom_Label[static_cast<std::size_t>(atom - 1)]); };
  // The first three atoms have no full set of three partners, so torsions begin with atom 4.
  for (int k = 4; k <= z.N_Atoms; ++k) {
    const Vec3i& c = z.Atom_Conn[static_cast<std::size_t>(k - 1)];
    const double want = t.dihedral[number(k)][number(c[0])][number(c[1])][number(c[2])];
    EXPECT_LT(Angle_Difference(z.Atom_Coor[static_cast<std::size_t>(k - 1)][2], want), 1e-3)
        << z.Atom_Label[static_cast<std::size_t>(k - 1)];
  }
  Molecule_Type c = z;
  Zmatrix_to_Cartesian(c);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  for (int i = 0; i < c.N_Atoms; ++i)
    for (int j = 0; j < i; ++j) {
      const Vec3& pi = t.atoms[static_cast<std::size_t>(number(i + 1) - 1)].coor;
      const Vec3& pj = t.atoms[static_cast<std::size_t>(number(j + 1) - 1)].coor;
      // Distances do not depend on the frame, so no superposition is needed. They cannot tell a
      // molecule from its mirror image, though; that rests on the torsions compared above.
      EXPECT_NEAR(Distance(c.Atom_Coor[i], c.Atom_Coor[j]), Distance(pi, pj), 1e-4);
    }
}

// The Z-matrix frame of a placed molecule lands where the molecule stood:
// Cartesian -> Z-matrix (with the cell) -> fractional equals Cartesian ->
// fractional.
TEST(Zmatrix, PlacedMoleculeKeepsItsPlaceInTheCrystal) {
  const Cell_Type cell = Triclinic();
  std::vector<Atom_Row> atoms = Toluene_Fixture().atoms;
  // A common shift leaves the internal geometry alone but moves the first atom relative to Centre.
  // The Z-matrix puts that atom at its origin, so the placement has to take up the difference.
  for (Atom_Row& a : atoms) a.coor = {a.coor[0] + 0.7f, a.coor[1] - 0.4f, a.coor[2] + 0.2f};
  Molecule_Type m = Make_Molecule("C", atoms, "Toluene");
  m.In_Crystal = true;
  m.Centre = {0.25f, 0.6f, 0.1f};
  m.Angles_Type = "E";
  m.Orient_Angles = {20.0f, 50.0f, 75.0f};
  Molecule_Type direct = m, z = m;
  Reset_Molecular_Crystals_Error();
  Cartesian_to_Fractional(direct, cell);
  // The null output asks for conversion in place; the cell is needed to re-express the placement.
  Cartesian_to_Zmatrix(z, nullptr, &cell);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  Zmatrix_to_Fractional(z, cell);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  for (int i = 0; i < m.N_Atoms; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    EXPECT_EQ(z.Atom_Label[k], direct.Atom_Label[k]);
    // Both positions go through Cr_Orth_cel first, so the bound is a length and not a fraction
    // that would mean something different along each cell edge.
    EXPECT_LT(Distance(Apply(cell.Cr_Orth_cel, z.Atom_Coor[k]), Apply(cell.Cr_Orth_cel, direct.Atom_Coor[k])), 1e-4)
        << z.Atom_Label[k];
  }
}

TEST(Zmatrix, FirstAtomOffTheOriginNeedsACell) {
  // The two shifts lie on either side of the tolerance for "at the origin". The 0.005 below only
  // selects the expected branch; the test does not fix the exact limit.
  for (float x : {0.002f, 0.01f}) {
    Molecule_Type m = Three_Atoms();
    for (Vec3& c : m.Atom_Coor) c[0] += x;
    m.In_Crystal = true;
    m.Centre = {0.5f, 0.5f, 0.5f};
    Reset_Molecular_Crystals_Error();
    Cartesian_to_Zmatrix(m);
    if (x < 0.005f) {
      EXPECT_FALSE(Molecular_Crystals_Error_Flag);
      EXPECT_EQ(m.Centre, (Vec3{0.5f, 0.5f, 0.5f}));
      EXPECT_EQ(m.Coordinates_Type, "Z");
    } else {
      EXPECT_EQ(Molecular_Crystals_Error_Message,
                "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided");
      EXPECT_EQ(m.Coordinates_Type, "C");
    }
  }
}

// Partners that are 0, not earlier atoms, or on one line fail naming the
// atom, and the molecule is left as it was.
TEST(Zmatrix, WrongConnectivityNamesTheAtom) {
  const std::vector<Atom_Row> base = {{"N1", "N", {0, 0, 0}},
                                      {"C2", "C", {1.4f, 0, 0}, {1, 0, 0}},
                                      {"C3", "C", {1.5f, 110, 0}, {2, 1, 0}},
                                      {"O4", "O", {1.2f, 120, 180}, {3, 2, 1}},
                                      {"H5", "H", {1.0f, 109, 60}, {3, 2, 1}}};
  struct Case {
    Vec3i conn5;
    bool ok;
  };
  // After the valid control, H5 (atom 5) gets in turn a missing third partner, itself, a number
  // beyond the five atoms, the same partner twice, and a negative number.
  for (const Case& c : {Case{{3, 2, 1}, true}, Case{{3, 2, 0}, false}, Case{{3, 5, 1}, false},
                        Case{{3, 7, 1}, false}, Case{{3, 3, 1}, false}, Case{{-1, 2, 1}, false}}) {
    std::vector<Atom_Row> rows = base;
    rows[4].conn = c.conn5;
    // out starts with three atoms, so finding 0 afterwards shows that a failure empties it instead
    // of leaving old contents.
    Molecule_Type m = Make_Molecule("Z", rows), out = Three_Atoms();
    const Molecule_Type before = m;
    Reset_Molecular_Crystals_Error();
    Zmatrix_to_Cartesian(m, &out);
    EXPECT_EQ(Molecular_Crystals_Error_Flag, !c.ok);
    if (c.ok) continue;
    EXPECT_EQ(Molecular_Crystals_Error_Message,
              "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: H5");
    EXPECT_EQ(out.N_Atoms, 0);
    EXPECT_EQ(m.Atom_Coor, before.Atom_Coor);

    // The same connectivity on the Cartesian side.
    Molecule_Type z = Make_Molecule("Z", base);
    // Converted while the partners are still valid; the wrong ones go in afterwards, so only
    // Cartesian_to_Zmatrix meets them.
    Zmatrix_to_Cartesian(z);
    z.Atom_Conn[4] = c.conn5;
    // Without the flag the partners could be computed afresh and the wrong row would never be
    // tested.
    z.Has_Connectivity = true;
    Reset_Molecular_Crystals_Error();
    Cartesian_to_Zmatrix(z);
    EXPECT_EQ(Molecular_Crystals_Error_Message,
              "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: H5");
  }
  // Partners on one line: atoms 1, 2 and 3 in a row, atom 4 on them.
  Molecule_Type line = Make_Molecule("Z", {{"A", "C", {0, 0, 0}},
                                           {"B", "C", {1.5f, 0, 0}, {1, 0, 0}},
                                           {"C", "C", {1.5f, 180, 0}, {2, 1, 0}},
                                           {"D", "C", {1.5f, 109, 60}, {3, 2, 1}}});
  Reset_Molecular_Crystals_Error();
  // The 180 degree angle puts C at (3, 0, 0), in line with A and B. C itself can be placed, but
  // the three atoms span no plane from which D's torsion could be measured.
  Zmatrix_to_Cartesian(line);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: D");
  // One and two atoms.
  Molecule_Type two = Make_Molecule("Z", {{"O", "O", {0, 0, 0}}, {"H", "H", {0.96f, 0, 0}}});
  Reset_Molecular_Crystals_Error();
  Zmatrix_to_Cartesian(two);
  EXPECT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_EQ(two.Atom_Coor[1], (Vec3{0.96f, 0, 0}));
  // The input row of H names no partner; the conversion fills in atom 1.
  EXPECT_EQ(two.Atom_Conn[1], (Vec3i{1, 0, 0}));
}

TEST(Zmatrix, MessagesOfEveryOperation) {
  const Cell_Type cell = Triclinic();
  using Op = std::function<void(Molecule_Type&, Molecule_Type*)>;
  // One signature covers all operations; those that need a cell capture it by reference, so cell
  // must outlive the table.
  struct Case {
    std::string name;
    Op op;
    std::string kind, wrong_kind, no_atoms;
  };
  const std::vector<Case> cases = {
      {"Z->C", [](Molecule_Type& m, Molecule_Type* o) { Zmatrix_to_Cartesian(m, o); }, "Z",
       "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix",
       "Error in Zmatrix_to_Cartesian: Not atoms are defined"},
      {"C->Z", [](Molecule_Type& m, Molecule_Type* o) { Cartesian_to_Zmatrix(m, o); }, "C",
       "Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates",
       "Error in Cartesian_to_Zmatrix: Not atoms are defined"},
      {"F->Z", [&](Molecule_Type& m, Molecule_Type* o) { Fractional_to_Zmatrix(m, cell, o); }, "F",
       "Error in Fractional_to_Zmatrix: the input molecule is not in Fractional coordinates",
       "Error in Fractional_to_Spherical: No atoms are defined"},
      {"S->Z", [](Molecule_Type& m, Molecule_Type* o) { Spherical_to_Zmatrix(m, o); }, "S",
       "Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates",
       "Error in Spherical_to_ZMatrix: No atoms are defined"},
      {"Z->F", [&](Molecule_Type& m, Molecule_Type* o) { Zmatrix_to_Fractional(m, cell, o); }, "Z",
       "Error in Zmatrix_to_Fractional: the input molecule is not in Zmatrix coordinates",
       "Error in Zmatrix_to_Fractional: No atoms found"},
      {"Z->S", [](Molecule_Type& m, Molecule_Type* o) { Zmatrix_to_Spherical(m, o); }, "Z",
       "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates",
       "Error in Zmatrix_to_Fractional: No atoms found"},
  };
  for (const Case& c : cases) {
    // Each operation gets a kind it must reject: "F", or "C" for the one that expects "F". The
    // single atom keeps the molecule from being empty, so only the kind is wrong.
    Molecule_Type m = Make_Molecule(c.kind == "F" ? "C" : "F", {{"A", "C", {1, 2, 3}}}), out = Three_Atoms();
    Reset_Molecular_Crystals_Error();
    c.op(m, &out);
    EXPECT_EQ(Molecular_Crystals_Error_Message, c.wrong_kind) << c.name;
    EXPECT_EQ(out.N_Atoms, 0) << c.name;
    Molecule_Type empty;
    // With the right kind set, the kind check passes and the missing atoms are what gets reported.
    empty.Coordinates_Type = c.kind;
    Reset_Molecular_Crystals_Error();
    c.op(empty, nullptr);
    EXPECT_EQ(Molecular_Crystals_Error_Message, c.no_atoms) << c.name;
  }

  Molecule_Type two = Make_Molecule("C", {{"O", "O", {0, 0, 0}}, {"H", "H", {0.96f, 0, 0}}});
  Reset_Molecular_Crystals_Error();
  Cartesian_to_Zmatrix(two);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Error in Cartesian_to_Zmatrix: You need at least three atoms");

  // Step I of a chain: a Z-matrix with a wrong atom.
  Molecule_Type bad = Make_Molecule("Z", {{"A", "C", {0, 0, 0}}, {"B", "C", {1.5f, 0, 0}, {1, 0, 0}},
                                          {"C", "C", {1.5f, 110, 0}, {2, 1, 0}},
                                          {"D", "C", {1.5f, 109, 60}, {3, 2, 0}}});
  Reset_Molecular_Crystals_Error();
  // The chain reports its own name and the failing step, not the message naming atom D.
  Zmatrix_to_Spherical(bad);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!");
  // Step II: two atoms make no Z-matrix.
  Molecule_Type f = Make_Molecule("F", {{"O", "O", {0, 0, 0}}, {"H", "H", {0.1f, 0, 0}}});
  Reset_Molecular_Crystals_Error();
  Fractional_to_Zmatrix(f, cell);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Error in Fractional_to_Zmatrix: Intermediate procedure fail (II)!");
  // The first step had already produced Cartesian coordinates, yet the caller's molecule must
  // remain fractional when the second fails.
  EXPECT_EQ(f.Coordinates_Type, "F");
  // A placed molecule whose first atom is off its origin needs the cell.
  Molecule_Type s = Three_Atoms();
  for (Vec3& c : s.Atom_Coor) c[0] += 1.0f;
  s.In_Crystal = true;
  Cartesian_to_Spherical(s);
  Reset_Molecular_Crystals_Error();
  Spherical_to_Zmatrix(s);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!");
  Reset_Molecular_Crystals_Error();
  // Reuses s, which relies on the failed call above having left it spherical.
  Spherical_to_Zmatrix(s, nullptr, &cell);
  EXPECT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  // Zmatrix_to_Fractional delivers whatever its steps leave: a molecule not
  // placed stays Cartesian, with the step's message.
  Molecule_Type z = Make_Molecule("Z", {{"A", "C", {0, 0, 0}}, {"B", "C", {1.5f, 0, 0}, {1, 0, 0}}});
  Reset_Molecular_Crystals_Error();
  Zmatrix_to_Fractional(z, cell);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
  EXPECT_EQ(z.Coordinates_Type, "C");
  EXPECT_EQ(z.Atom_Coor[1], (Vec3{1.5f, 0, 0}));
}

}  // namespace
