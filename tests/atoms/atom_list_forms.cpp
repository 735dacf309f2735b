// The expansion of an asymmetric unit into the atoms of the cell, copies of
// lists, the conversions to and from the column form and the equivalent
// isotropic U.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "atoms/atoms_detail.h"
#include "atoms_test_support.h"
#include "math/math_general.h"

using namespace atoms_test;

namespace {

std::vector<Vec3> Positions_Of(const Atom_List_Type& list, const std::string& base) {
  std::vector<Vec3> out;
  for (const Atom_Type& a : list.Atoms)
    if (a.Label == base || a.Label.rfind(base + "_", 0) == 0) out.push_back(a.Position);
  return out;
}

}  // namespace

// NaCl with the occupancies the readers store (4/192): the cell holds
// Na, Na_2, Na_3, Na_4, Cl, Cl_2, Cl_3, Cl_4 at gemmi's positions, each
// with Occ 1; the primitive cell one of each.
TEST(ExpandAtoms, NaClGivesFourOfEachWithFullOccupancy) {
  const Structure& s = Structures()[0];
  const auto g = Group(s.Group);
  const Atom_List_Type atoms = Atoms_Of(s, g);
  Atom_List_Type cell;
  Expand_Atoms_In_Cell(g, atoms, cell, true);
  ASSERT_EQ(cell.N_Atoms, 8);
  const char* labels[] = {"Na", "Na_2", "Na_3", "Na_4", "Cl", "Cl_2", "Cl_3", "Cl_4"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(cell.Atoms[i].Label, labels[i]);
    EXPECT_NEAR(cell.Atoms[i].Occ, 1.0f, 1.0e-6f) << labels[i];
    EXPECT_EQ(cell.Atoms[i].Mult, i % 4 == 0 ? 4 : 1) << labels[i];
    EXPECT_TRUE(cell.Atoms[i].Active);
  }
  const auto orbits = Fixture_Orbits("NaCl");
  Expect_Same_Set(Positions_Of(cell, "Na"), orbits.at("Na"), "Na");
  Expect_Same_Set(Positions_Of(cell, "Cl"), orbits.at("Cl"), "Cl");

  Expand_Atoms_In_Cell(g, atoms, cell, false);
  ASSERT_EQ(cell.N_Atoms, 2);
  EXPECT_EQ(cell.Atoms[0].Label, "Na");
  EXPECT_EQ(cell.Atoms[1].Label, "Cl");
  for (const Atom_Type& a : cell.Atoms) EXPECT_NEAR(a.Occ, 1.0f, 1.0e-6f);
}

// Positions that differ by a lattice translation are one image, even on
// opposite faces of the cell (0.9999 and 0.0001).
TEST(ExpandAtoms, ImagesOnOppositeFacesAreOneAtom) {
  const auto g = Group("F m -3 m");
  Atom_List_Type atoms = List_Of({Make_Atom("Na", {0.9999f, 1.0f, -0.0001f}, 4.0f / 192)});
  Atom_List_Type cell;
  Expand_Atoms_In_Cell(g, atoms, cell, true);
  ASSERT_EQ(cell.N_Atoms, 4);
  for (const Atom_Type& a : cell.Atoms) EXPECT_NEAR(a.Occ, 1.0f, 1.0e-6f) << a.Label;
  EXPECT_FLOAT_EQ(cell.Atoms[0].Position[1], 0.0f);  // 1.0 reduced into the cell
}

// The cell contents of four structures against gemmi's orbits, and the
// primitive cells: the operators without centring translation, inversion
// images included whether or not the centre lies at the origin.
TEST(ExpandAtoms, CellContentsOfKnownStructures) {
  struct Case {
    const char* name;
    int conventional;
    std::vector<int> primitive;  // per site
  };
  const Case cases[] = {{"rutile", 6, {2, 4}},
                        {"spinel2", 56, {2, 4, 8}},
                        {"spinel1", 56, {2, 4, 8}},
                        {"corundum", 30, {4, 6}}};
  for (const Case& c : cases) {
    const Structure* s = &Find_Structure(c.name);
    const auto g = Group(s->Group);
    const Atom_List_Type atoms = Atoms_Of(*s, g);
    Atom_List_Type cell;
    Expand_Atoms_In_Cell(g, atoms, cell, true);
    EXPECT_EQ(cell.N_Atoms, c.conventional) << c.name;
    const auto orbits = Fixture_Orbits(c.name);
    for (const Site& site : s->Sites)
      Expect_Same_Set(Positions_Of(cell, site.Label), orbits.at(site.Label),
                      std::string(c.name) + " " + site.Label);
    // Weighted occupancies: every image of a fully occupied site has Occ 1.
    for (const Atom_Type& a : cell.Atoms)
      EXPECT_NEAR(a.Occ, 1.0f, 1.0e-5f) << c.name << " " << a.Label;
    Expand_Atoms_In_Cell(g, atoms, cell, false);
    for (std::size_t i = 0; i < s->Sites.size(); ++i)
      EXPECT_EQ(static_cast<int>(Positions_Of(cell, s->Sites[i].Label).size()), c.primitive[i])
          << c.name << " primitive " << s->Sites[i].Label;
  }
}

TEST(ExpandAtoms, LabelsOccupanciesAndMultiplicities) {
  // P 1 21/c 1: four operators.
  const auto p21c = Group("P 1 21/c 1");
  Atom_Type x = Make_Atom("X", {0.1f, 0.2f, 0.3f}, 0.75f);
  x.Mult = 4;
  x.Charge = 2.0f;
  x.Aux_Reals[0] = 0.5f;
  Atom_List_Type cell;
  Expand_Atoms_In_Cell(p21c, List_Of({x}), cell, true);
  ASSERT_EQ(cell.N_Atoms, 4);
  const char* labels[] = {"X", "X_2", "X_3", "X_4"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cell.Atoms[i].Label, labels[i]);
    EXPECT_EQ(cell.Atoms[i].Occ, 0.75f);
    EXPECT_EQ(cell.Atoms[i].Mult, i == 0 ? 4 : 1);
    EXPECT_EQ(cell.Atoms[i].Charge, 2.0f);  // the whole record travels
    EXPECT_EQ(cell.Atoms[i].Aux_Reals[0], 0.5f);
  }
  // Images keep operator order: image 2 is -x, y+1/2, -z+1/2.
  EXPECT_NEAR(cell.Atoms[1].Position[0], 0.9f, 1e-6f);
  EXPECT_NEAR(cell.Atoms[1].Position[1], 0.7f, 1e-6f);
  EXPECT_NEAR(cell.Atoms[1].Position[2], 0.2f, 1e-6f);

  // On a mirror of P 1 2/m 1 two positions out of four, each twice the Occ;
  // -0.25 is brought to 0.75.
  const auto p2m = Group("P 1 2/m 1");
  Expand_Atoms_In_Cell(p2m, List_Of({Make_Atom("M", {-0.25f, 0.0f, 0.3f}, 0.25f)}), cell, true);
  ASSERT_EQ(cell.N_Atoms, 2);
  EXPECT_EQ(cell.Atoms[0].Position[0], 0.75f);
  EXPECT_EQ(cell.Atoms[0].Occ, 0.5f);
  EXPECT_EQ(cell.Atoms[1].Occ, 0.5f);

  // Inactive atoms give nothing, and the result's former atoms are gone.
  Atom_Type off = Make_Atom("Off", {0.1f, 0.1f, 0.1f});
  off.Active = false;
  Expand_Atoms_In_Cell(p21c, List_Of({off}), cell, true);
  EXPECT_EQ(cell.N_Atoms, 0);
  EXPECT_TRUE(cell.Atoms.empty());
  Expand_Atoms_In_Cell(p21c, List_Of({off, x}), cell, true);
  EXPECT_EQ(cell.N_Atoms, 4);
  EXPECT_EQ(cell.Atoms[0].Label, "X");
}

// A result list that already holds atoms, more or fewer than the expansion
// gives and with other contents, ends as a fresh list would.
TEST(ExpandAtoms, ResultListThatHeldAtomsIsReplacedWhole) {
  const auto p21c = Group("P 1 21/c 1");
  Atom_Type x = Make_Atom("X", {0.1f, 0.2f, 0.3f}, 0.75f);
  x.Charge = 2.0f;
  Atom_Type y = Make_Atom("Y", {0.5f, 0.0f, 0.0f}, 0.5f);  // on a centre: two images
  const Atom_List_Type atoms = List_Of({x, y});
  Atom_List_Type fresh;
  Expand_Atoms_In_Cell(p21c, atoms, fresh, true);
  ASSERT_EQ(fresh.N_Atoms, 6);

  Atom_Type old = Make_Atom("A_very_long_label_xx", {0.7f, 0.7f, 0.7f}, 0.1f);
  old.Info = "an atom of another list, with a text longer than the short-string buffer";
  old.Aux_Reals[3] = 9.0f;
  old.Thermal_Type = "aniso";
  for (std::size_t before : {2u, 6u, 11u}) {
    Atom_List_Type cell = List_Of(std::vector<Atom_Type>(before, old));
    Expand_Atoms_In_Cell(p21c, atoms, cell, true);
    ASSERT_EQ(cell.N_Atoms, fresh.N_Atoms) << before;
    ASSERT_EQ(cell.Atoms.size(), fresh.Atoms.size()) << before;
    for (std::size_t i = 0; i < fresh.Atoms.size(); ++i) {
      const Atom_Type& a = cell.Atoms[i];
      const Atom_Type& b = fresh.Atoms[i];
      EXPECT_EQ(a.Label, b.Label) << before;
      EXPECT_EQ(a.Info, b.Info) << before;
      EXPECT_EQ(a.Thermal_Type, b.Thermal_Type) << before;
      EXPECT_EQ(a.Position, b.Position) << before;
      EXPECT_EQ(a.Occ, b.Occ) << before;
      EXPECT_EQ(a.Mult, b.Mult) << before;
      EXPECT_EQ(a.Charge, b.Charge) << before;
      EXPECT_EQ(a.Aux_Reals, b.Aux_Reals) << before;
    }
  }
}

// Image numbers take as many digits as they need, and a long label is cut
// so that "_" and the number survive within 20 characters.
TEST(ExpandAtoms, ImageLabelsKeepTheirNumbers) {
  const auto g = Group("F m -3 m");  // 192 images of a general position
  Atom_List_Type cell;
  Expand_Atoms_In_Cell(g, List_Of({Make_Atom("X", {0.11f, 0.23f, 0.37f})}), cell, true);
  ASSERT_EQ(cell.N_Atoms, 192);
  EXPECT_EQ(cell.Atoms[8].Label, "X_9");
  EXPECT_EQ(cell.Atoms[9].Label, "X_10");
  EXPECT_EQ(cell.Atoms[98].Label, "X_99");
  EXPECT_EQ(cell.Atoms[99].Label, "X_100");
  EXPECT_EQ(cell.Atoms[191].Label, "X_192");

  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  Expand_Atoms_In_Cell(g, List_Of({Make_Atom(twenty, {0.11f, 0.23f, 0.37f})}), cell, true);
  EXPECT_EQ(cell.Atoms[0].Label, twenty);
  EXPECT_EQ(cell.Atoms[1].Label, "ABCDEFGHIJKLMNOPQR_2");
  EXPECT_EQ(cell.Atoms[11].Label, "ABCDEFGHIJKLMNOPQ_12");
  EXPECT_EQ(cell.Atoms[99].Label, "ABCDEFGHIJKLMNOP_100");
}

// A group whose centre lies off the origin (P n n n, origin choice 1):
// the primitive cell keeps the inversion images.
TEST(ExpandAtoms, PrimitiveCellKeepsInversionImagesOffTheOrigin) {
  const auto g = Group("P n n n:1");
  ASSERT_EQ(g.Centric_Code, 0);
  Atom_List_Type cell;
  const Atom_List_Type atoms = List_Of({Make_Atom("X", {0.1f, 0.2f, 0.3f})});
  Expand_Atoms_In_Cell(g, atoms, cell, false);
  EXPECT_EQ(cell.N_Atoms, 8);
  Expand_Atoms_In_Cell(g, atoms, cell, true);
  EXPECT_EQ(cell.N_Atoms, 8);
}

TEST(CopyAtomList, TargetIsAnIndependentCopy) {
  Atom_List_Type source = List_Of({Make_Atom("A", {0.1f, 0, 0}), Make_Atom("B", {0.2f, 0, 0})});
  Atom_List_Type target;
  Allocate_Atom_List(5, target);
  Copy_Atom_List(source, target);
  ASSERT_EQ(target.N_Atoms, 2);
  ASSERT_EQ(target.Atoms.size(), 2u);
  EXPECT_EQ(target.Atoms[1].Label, "B");
  source.Atoms[1].Label = "C";
  EXPECT_EQ(target.Atoms[1].Label, "B");

  Copy_Atom_List(Atom_List_Type{}, target);  // empty source: empty target
  EXPECT_EQ(target.N_Atoms, 0);
  EXPECT_TRUE(target.Atoms.empty());

  // A count beyond the atoms held after a release: only those held are copied.
  Deallocate_Atom_List(source);
  source.Atoms.push_back(Make_Atom("D", {0, 0, 0}));
  Copy_Atom_List(source, target);
  EXPECT_EQ(target.N_Atoms, 2);
  ASSERT_EQ(target.Atoms.size(), 2u);
  EXPECT_EQ(target.Atoms[0].Label, "D");
  EXPECT_EQ(target.Atoms[1].Label, "");
}

TEST(AtomsCellConversion, CellToListTakesSymbolsFromLabels) {
  Atoms_Cell_Type cell;
  Allocate_Atoms_Cell(4, 1, 0.0f, cell);
  const char* labels[] = {"O1_2", "FE1", "na", "Cl_3"};
  const char* symbols[] = {"O", "Fe", "Na", "Cl"};
  for (int i = 0; i < 4; ++i) {
    cell.Labels[i] = labels[i];
    cell.Positions[i] = {0.1f * i, 0.2f, 0.3f};
    cell.Charges[i] = static_cast<float>(i);
    cell.Moments[i] = 0.5f;
    cell.Aux_Reals[i][9] = 7.0f;
  }
  Atom_List_Type list;
  Allocate_Atom_List(6, list);
  list.Atoms[0].Occ = 0.3f;
  list.Atoms[0].Form_Symbol = "O2-";
  Copy_Atoms_Cell_To_Atom_List(cell, list);
  EXPECT_FALSE(Atom_Error_Flag);
  EXPECT_EQ(list.N_Atoms, 4);
  for (int i = 0; i < 4; ++i) {
    const Atom_Type& a = list.Atoms[i];
    EXPECT_EQ(a.Label, labels[i]);
    EXPECT_EQ(a.Chem_Symbol, symbols[i]) << labels[i];
    EXPECT_EQ(a.Position, cell.Positions[i]);
    EXPECT_EQ(a.Occ, 1.0f);
    EXPECT_EQ(a.Mult, 1);
    EXPECT_EQ(a.Charge, static_cast<float>(i));
    EXPECT_EQ(a.Moment, 0.5f);
    EXPECT_EQ(a.Aux_Reals[9], 7.0f);
  }
  EXPECT_EQ(list.Atoms[0].Form_Symbol, "O2-");  // other fields keep their values

  // Too few atoms in the list: refused, nothing written.
  Atom_List_Type small;
  Allocate_Atom_List(3, small);
  Copy_Atoms_Cell_To_Atom_List(cell, small);
  EXPECT_TRUE(Atom_Error_Flag);
  EXPECT_NE(Atom_Error_Message.find("Copy_Atoms_Cell_To_Atom_List"), std::string::npos);
  EXPECT_EQ(small.N_Atoms, 3);
  EXPECT_EQ(small.Atoms[0].Label, "");
}

TEST(AtomsCellConversion, ListToCellWritesLabelsPositionsAndSpareReals) {
  Atom_List_Type list =
      List_Of({Make_Atom("Sr1", {0.5f, 0.5f, 0.5f}), Make_Atom("Ti1", {0, 0, 0})});
  list.Atoms[1].Aux_Reals[9] = 3.0f;
  list.Atoms[1].Aux_Reals[10] = 4.0f;  // beyond the ten the cell keeps
  list.Atoms[1].Charge = 4.0f;
  Atoms_Cell_Type cell;
  Allocate_Atoms_Cell(2, 1, 0.0f, cell);
  Copy_Atom_List_To_Atoms_Cell(list, cell);
  EXPECT_FALSE(Atom_Error_Flag);
  EXPECT_EQ(cell.N_Atoms, 2);
  EXPECT_EQ(cell.Labels[0], "Sr1");
  EXPECT_EQ(cell.Positions[0][2], 0.5f);
  EXPECT_EQ(cell.Aux_Reals[1][9], 3.0f);
  EXPECT_EQ(cell.Charges[1], 0.0f);  // charges are not written

  Atoms_Cell_Type small;
  Allocate_Atoms_Cell(1, 1, 0.0f, small);
  Copy_Atom_List_To_Atoms_Cell(list, small);
  EXPECT_TRUE(Atom_Error_Flag);
  EXPECT_NE(Atom_Error_Message.find("Copy_Atom_List_To_Atoms_Cell"), std::string::npos);
  EXPECT_EQ(small.Labels[0], "");
  EXPECT_EQ(small.N_Atoms, 1);
}

// Ueq from U, B or beta by the kind of the values; isotropic atoms keep the
// Ueq their reader stored.
TEST(AtomListUeq, ConvertsByKindAndKeepsIsotropicValues) {
  const Cell_Type cubic = Cubic_Cell(5.0f);
  const float u = 0.01f;
  auto aniso = [](const char* kind, const Adp6& v) {
    Atom_Type a;
    a.Thermal_Type = "aniso";
    a.Aniso_Kind = kind;
    a.Aniso = v;
    return a;
  };
  const Adp6 b = TNVL_Crystal_Metrics::Convert_Adp_U_to_B({u, u, u, 0, 0, 0});
  const Adp6 beta = TNVL_Crystal_Metrics::Convert_Adp_U_to_Beta({u, u, u, 0, 0, 0}, cubic);
  Atom_Type iso;
  iso.Ueq = 0.025f;
  Atom_Type unknown = aniso("none", {u, u, u, 0, 0, 0});
  unknown.Ueq = 0.03f;
  Atom_List_Type list = List_Of(
      {aniso("u_ij", {u, u, u, 0, 0, 0}), aniso("b_ij", b), aniso("beta", beta), iso, unknown});
  Calc_Atom_List_Ueq(cubic, list);
  EXPECT_NEAR(list.Atoms[0].Ueq, u, 1e-7f);
  EXPECT_NEAR(list.Atoms[1].Ueq, u, 1e-7f);
  EXPECT_NEAR(list.Atoms[2].Ueq, u, 1e-7f);
  EXPECT_EQ(list.Atoms[3].Ueq, 0.025f);
  EXPECT_EQ(list.Atoms[4].Ueq, 0.03f);
}

// The expansion loops reduce and compare inline; both give the bits of the
// library's Reduce_To_Unit_Range and the answers of the orbits' test.
TEST(ExpandAtoms, InlineReductionAndTestFollowTheLibrary) {
  std::vector<float> values = {0.0f,   -0.0f,   1.0f,    -1.0f,    0.9999999f, -1e-9f,
                               -10.0f, -10.25f, -12.25f, 9.99999f, 1e8f,       -1e8f,
                               3e9f,   -3e9f,   0.1f,    0.5f,     -0.5f};
  std::uint32_t state = 12345u;  // a fixed sequence of values in (-20, 20)
  for (int k = 0; k < 20000; ++k) {
    state = state * 1664525u + 1013904223u;
    values.push_back((static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 40.0f);
  }
  for (float x : values) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(TNVL_Atom_TypeDef::Detail::Reduced(x)),
              std::bit_cast<std::uint32_t>(TNVL_Math_General::Reduce_To_Unit_Range(x)))
        << x;
    for (float d : {x, x * 1e-3f, 1.0f + x * 1e-3f, -2.0f + x * 1e-4f}) {
      const bool library = S::Orbit_Detail::integer_vector({d, 0.0f, 0.0f}, S::Orbit_Tolerance);
      EXPECT_EQ(TNVL_Atom_TypeDef::Detail::Near_Integer(d), library) << d;
    }
  }
}
