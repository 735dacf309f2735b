// Equivalent positions: the cell record of Set_Atoms_Cell, the equivalent
// list of Set_Atom_Equiv_List, their multiplicities and their listings.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "atoms_test_support.h"

using namespace atoms_test;

namespace {

// Set_Atoms_Cell with a record allocated as its callers do.
Atoms_Cell_Type Cell_Positions(const S::Space_Group_Type& g, Atom_List_Type& atoms,
                               bool conventional, std::string* listing = nullptr) {
  Atoms_Cell_Type cell;
  // The room is the atom count times the general multiplicity, the most positions the group can
  // generate. Distance 0 keeps the neighbour lists out of play.
  Allocate_Atoms_Cell(atoms, g.Multiplicity, 0.0f, cell);
  std::ostringstream out;
  // Printing is switched on by a non-null listing pointer. The atom list is passed non-const
  // because the call writes each site's Mult back into it.
  Set_Atoms_Cell(out, listing != nullptr, conventional, g, atoms, cell);
  EXPECT_FALSE(Atom_Error_Flag) << Atom_Error_Message;
  if (listing) *listing = out.str();
  return cell;
}

}  // namespace

// Mult of every site as International Tables and the orbits give it, in
// both operations; primitive cells divide by the lattice points.
TEST(EquivalentPositions, MultiplicitiesOfKnownStructures) {
  struct Case {
    const char* name;
    std::vector<int> primitive;
  };
  // Each value is the conventional multiplicity over the lattice points per cell: an F lattice has
  // 4, so spinel's 8, 16, 32 become 2, 4, 8; hexagonal R has 3, so corundum's 12 and 18 become 4
  // and 6. Rutile is P and keeps 2 and 4.
  const Case cases[] = {{"NaCl", {1, 1}},
                        {"rutile", {2, 4}},
                        {"spinel2", {2, 4, 8}},
                        {"spinel1", {2, 4, 8}},
                        {"corundum", {4, 6}}};
  for (const Case& c : cases) {
    const Structure* s = &Find_Structure(c.name);
    const auto g = Group(s->Group);
    Atom_List_Type atoms = Atoms_Of(*s, g);
    const Cell_Type unit_cell = Cell_Of(*s);
    Atom_Equiv_List_Type equiv;
    Set_Atom_Equiv_List(g, unit_cell, atoms, equiv);
    Atoms_Cell_Type cell = Cell_Positions(g, atoms, true);
    int total = 0;
    for (std::size_t i = 0; i < s->Sites.size(); ++i) {
      const Site& site = s->Sites[i];
      EXPECT_EQ(atoms.Atoms[i].Mult, site.Multiplicity) << c.name << " " << site.Label;
      EXPECT_EQ(S::Get_Site_Multiplicity(site.Position, g), site.Multiplicity);
      EXPECT_EQ(equiv.Atoms[i].Mult, site.Multiplicity) << c.name << " " << site.Label;
      EXPECT_EQ(equiv.Atoms[i].Labels.size(), static_cast<std::size_t>(site.Multiplicity));
      EXPECT_EQ(equiv.Atoms[i].Chem_Symbol, site.Symbol);
      // The comparison works modulo 1 and ignores order, so neither the sequence of the operators
      // nor the choice of cell matters, while the equal counts rule out missing images.
      Expect_Same_Set(equiv.Atoms[i].Positions, Fixture_Orbits(c.name).at(site.Label),
                      std::string(c.name) + " " + site.Label);
      total += site.Multiplicity;
    }
    // Allocation had set N_Atoms to the full room; the call lowers it to the positions really
    // found. For NaCl that is 2 x 192 = 384 down to 4 + 4 = 8.
    EXPECT_EQ(cell.N_Atoms, total) << c.name;
    // The returned record is dropped, since only the Mult values written into atoms are wanted.
    // This has to follow the loop above, which still reads the conventional ones.
    Cell_Positions(g, atoms, false);
    for (std::size_t i = 0; i < s->Sites.size(); ++i)
      EXPECT_EQ(atoms.Atoms[i].Mult, c.primitive[i]) << c.name << " primitive";
  }
  // SrTiO3: 1 + 1 + 3.
  const auto pm3m = Group("P m -3 m");
  // These atoms start with Mult 0, so the values checked below come from the call. The oxygen at
  // (1/2, 0, 0) gives one position on each axis, hence 3.
  Atom_List_Type sto = List_Of({Make_Atom("Sr", {0.5f, 0.5f, 0.5f}), Make_Atom("Ti", {0, 0, 0}),
                                Make_Atom("O", {0.5f, 0, 0})});
  Cell_Positions(pm3m, sto, true);
  EXPECT_EQ(sto.Atoms[0].Mult, 1);
  EXPECT_EQ(sto.Atoms[1].Mult, 1);
  EXPECT_EQ(sto.Atoms[2].Mult, 3);
}

TEST(EquivalentPositions, CentredGroupsAndTheFirstPosition) {
  // A general position of C 1 2/c 1: 8 in the conventional cell, 4 in a
  // primitive one.
  const auto c2c = Group("C 1 2/c 1");
  Atom_List_Type atoms = List_Of({Make_Atom("X", {0.1f, 0.2f, 0.3f})});
  // The C centring doubles the 4 operators of 2/c to 8 positions; the primitive cell below leaves
  // one of each centred pair.
  Cell_Positions(c2c, atoms, true);
  EXPECT_EQ(atoms.Atoms[0].Mult, 8);
  Cell_Positions(c2c, atoms, false);
  EXPECT_EQ(atoms.Atoms[0].Mult, 4);

  // The first position of Set_Atoms_Cell is the one stored (1.25), its
  // images lie in the cell; the equivalent list starts from 0.25.
  const auto p1bar = Group("P -1");
  atoms = List_Of({Make_Atom("A", {1.25f, 0.2f, 0.3f})});
  const Atoms_Cell_Type cell = Cell_Positions(p1bar, atoms, true);
  ASSERT_EQ(cell.N_Atoms, 2);
  // Compared exactly, because the stored coordinate is taken over without reduction. Its image is
  // -1.25, which comes into the cell as 0.75.
  EXPECT_EQ(cell.Positions[0][0], 1.25f);
  EXPECT_FLOAT_EQ(cell.Positions[1][0], 0.75f);
  Atom_Equiv_List_Type equiv;
  Set_Atom_Equiv_List(p1bar, Cubic_Cell(10), atoms, equiv);
  EXPECT_FLOAT_EQ(equiv.Atoms[0].Positions[0][0], 0.25f);

  // Positions 0.0005 and 0.9995 are one site modulo the lattice.
  atoms = List_Of({Make_Atom("B", {0.0005f, 0.0f, 0.5f})});
  // Inversion turns x = 0.0005 into 0.9995, which is 0.001 away across the cell edge, and z = 0.5
  // into itself. The duplicate test must therefore work modulo 1 with a tolerance that takes in
  // this gap.
  Set_Atom_Equiv_List(p1bar, Cubic_Cell(10), atoms, equiv);
  EXPECT_EQ(equiv.Atoms[0].Mult, 1);
  Cell_Positions(p1bar, atoms, true);
  EXPECT_EQ(atoms.Atoms[0].Mult, 1);
}

TEST(EquivalentPositions, PositionLabels) {
  // P 6/m: 12 positions, labels Fe1_1 .. Fe1_12 (printed in five columns).
  const auto p6m = Group("P 6/m");
  Atom_List_Type atoms = List_Of({Make_Atom("Fe1", {0.1f, 0.3f, 0.2f})});
  std::string listing;
  const Atoms_Cell_Type cell = Cell_Positions(p6m, atoms, true, &listing);
  ASSERT_EQ(cell.N_Atoms, 12);
  EXPECT_EQ(cell.Labels[0], "Fe1_1");
  EXPECT_EQ(cell.Labels[8], "Fe1_9");
  EXPECT_EQ(cell.Labels[11], "Fe1_12");
  EXPECT_NE(listing.find("\n       Fe1_1  "), std::string::npos);
  // The record holds the full label, but the five-column field cuts Fe1_12 to Fe1_1, so the longer
  // text must not turn up in the listing.
  EXPECT_EQ(listing.find("Fe1_12"), std::string::npos);

  // Fm-3m: the 100th position of a general atom, and a 20-character label
  // cut so that the suffix stays.
  const auto fm3m = Group("F m -3 m");
  // Both atoms share one general position, so they differ in their labels alone. With 20
  // characters available, _1 leaves 18 for the name and _100 leaves 16.
  atoms = List_Of({Make_Atom("Fe1", {0.11f, 0.23f, 0.37f}),
                   Make_Atom("ABCDEFGHIJKLMNOPQRST", {0.11f, 0.23f, 0.37f})});
  Atom_Equiv_List_Type equiv;
  Set_Atom_Equiv_List(fm3m, Cubic_Cell(5), atoms, equiv);
  ASSERT_EQ(equiv.Atoms[0].Mult, 192);
  EXPECT_EQ(equiv.Atoms[0].Labels[99], "Fe1_100");
  EXPECT_EQ(equiv.Atoms[1].Labels[0], "ABCDEFGHIJKLMNOPQR_1");
  EXPECT_EQ(equiv.Atoms[1].Labels[99], "ABCDEFGHIJKLMNOP_100");
}

TEST(EquivalentPositions, ListingsLineByLine) {
  const auto p1bar = Group("P -1");
  Atom_List_Type atoms = List_Of({Make_Atom("Fe1", {0.1f, 0.2f, 0.3f})});
  // The charge is set so that the Q column shows a value other than zero; the moment stays at its
  // default and prints as M = 0.000.
  atoms.Atoms[0].Charge = 3.0f;
  std::string listing;
  Cell_Positions(p1bar, atoms, true, &listing);
  EXPECT_EQ(listing, Conventional_Listing_Title +
                         "\n"
                         " => Equivalent positions of atom: Fe1  \n"
                         "       Fe1_1     0.10000   0.20000   0.30000   M =  0.000 Q =  3.000\n"
                         "       Fe1_2     0.90000   0.80000   0.70000   M =  0.000 Q =  3.000\n"
                         "\n\n");

  // The same list without printing fills the same record.
  Atom_List_Type quiet = atoms;
  // P -1 has a single lattice point per cell, so the primitive listing still holds both positions
  // and Mult stays 2; the title is what changes.
  const Atoms_Cell_Type printed = Cell_Positions(p1bar, atoms, false, &listing);
  const Atoms_Cell_Type silent = Cell_Positions(p1bar, quiet, false);
  const std::string primitive_title =
      "\n"
      "     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL \n"
      "     =========================================== \n"
      "\n";
  EXPECT_EQ(listing.substr(0, primitive_title.size()), primitive_title);
  EXPECT_EQ(printed.Labels, silent.Labels);
  EXPECT_EQ(printed.Positions, silent.Positions);
  EXPECT_EQ(quiet.Atoms[0].Mult, 2);

  std::ostringstream out;
  Atom_Equiv_List_Type equiv;
  Set_Atom_Equiv_List(p1bar, Cubic_Cell(10), atoms, equiv, &out);
  // With a cubic cell of edge 10 the Cartesian columns are ten times the fractions, for example
  // 0.90000 gives 9.00000.
  EXPECT_EQ(out.str(),
            Conventional_Listing_Title +
                "\n"
                " => Equivalent positions of atom: Fe1                 \n"
                "                                    x         y         z          Xc        Yc"
                "        Zc\n"
                "       Fe1_1                    0.10000   0.20000   0.30000     1.00000   2.00000 "
                "  3.00000\n"
                "       Fe1_2                    0.90000   0.80000   0.70000     9.00000   8.00000 "
                "  7.00000\n"
                "\n\n");
}

TEST(EquivalentPositions, EmptyAndNegativeLists) {
  const auto p1bar = Group("P -1");
  Atom_List_Type empty;
  std::string listing;
  const Atoms_Cell_Type cell = Cell_Positions(p1bar, empty, true, &listing);
  EXPECT_EQ(cell.N_Atoms, 0);
  const std::string& title = Conventional_Listing_Title;
  // Without atoms the title and the two closing line ends are still printed.
  EXPECT_EQ(listing, title + "\n\n");

  std::ostringstream out;
  Atom_Equiv_List_Type equiv;
  // Stale entries are put in first to show that the call replaces the old contents instead of
  // adding to them.
  equiv.N_Atoms = 3;
  equiv.Atoms.resize(3);
  Set_Atom_Equiv_List(p1bar, Cubic_Cell(10), empty, equiv, &out);
  EXPECT_EQ(equiv.N_Atoms, 0);
  EXPECT_TRUE(equiv.Atoms.empty());
  EXPECT_EQ(out.str(), title + "\n\n");

  Atom_List_Type negative;
  negative.N_Atoms = -2;
  Set_Atom_Equiv_List(p1bar, Cubic_Cell(10), negative, equiv);
  // A negative count is carried over as it stands, with no records behind it.
  EXPECT_EQ(equiv.N_Atoms, -2);
  EXPECT_TRUE(equiv.Atoms.empty());
}

// A record with too little room is refused before anything is written.
TEST(EquivalentPositions, SmallCellRecordIsRefused) {
  const auto p1bar = Group("P -1");
  Atom_List_Type atoms = List_Of({Make_Atom("A", {0.1f, 0.2f, 0.3f}), Make_Atom("B", {0, 0, 0})});
  Atoms_Cell_Type cell;
  // A gives 2 positions under inversion and B, on the inversion centre, gives 1. The need is this
  // sum of 3, not the 2 x 2 = 4 of the general multiplicity.
  Allocate_Atoms_Cell(2, 1, 0.0f, cell);  // room for 2, 3 needed
  std::ostringstream out;
  Set_Atoms_Cell(out, true, true, p1bar, atoms, cell);
  EXPECT_TRUE(Atom_Error_Flag);
  EXPECT_NE(Atom_Error_Message.find("Set_Atoms_Cell"), std::string::npos);
  // Printing was requested, yet not even the title appears, so the room is checked before any
  // output. The count of 2 below is still the one from allocation.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(cell.N_Atoms, 2);
  EXPECT_EQ(cell.Labels[0], "");
  EXPECT_EQ(atoms.Atoms[0].Mult, 0);

  Allocate_Atoms_Cell(3, 1, 0.0f, cell);
  Set_Atoms_Cell(out, false, true, p1bar, atoms, cell);
  EXPECT_FALSE(Atom_Error_Flag);
  EXPECT_EQ(cell.N_Atoms, 3);
  // A fills entries 0 and 1, so B starts at entry 2, and its numbering begins again at 1.
  EXPECT_EQ(cell.Labels[2], "B_1");
}
