// The outputs after the charge assignment: the block of formal charges, the
// mobile species, the BVEL line, and the flag tests of the driver.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "cell/crystal_metrics.h"
#include "main/valmira_program.h"

namespace P = Valmira_Program;
namespace E = TNVL_BVS_Energy_Calc;
using TNVL_Atom_TypeDef::Atom_List_Type;

namespace {

// The fields a case sets on an atom; Atoms copies these three and leaves the rest as
// Allocate_Atom_List made them.
struct Ion {
  std::string label, symbol;
  float charge;
};

Atom_List_Type Atoms(const std::vector<Ion>& ions) {
  Atom_List_Type list;
  // The list must get its size before the loop, which writes the atoms by index. With no ions the
  // size is 0 and the loop writes nothing.
  TNVL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(ions.size()), list);
  for (std::size_t i = 0; i < ions.size(); ++i) {
    list.Atoms[i].Label = ions[i].label;
    list.Atoms[i].Chem_Symbol = ions[i].symbol;
    list.Atoms[i].Charge = ions[i].charge;
  }
  return list;
}

}  // namespace

TEST(OutputFile, FormalChargesBlock) {
  std::ostringstream out;
  // The last two atoms overrun their columns: "Longlabel" is cut to its first four characters, and
  // 123.00 needs six characters where five fit, so stars stand in its place. 8/3 rounds to 2.67.
  P::Write_Formal_Charges(out, Atoms({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f},
                                      {"Longlabel", "Mn", 8.0f / 3.0f}, {"X", "Os", 123.0f}}));
  EXPECT_EQ(out.str(),
            " => Formal Charges: \n\n"
            "    Fe1 :  3.00\n"
            "    O1  : -2.00\n"
            "    Long:  2.67\n"
            "    X   : *****\n");
}

TEST(OutputFile, MobileSpecies) {
  struct Case {
    const char* name;
    std::vector<Ion> ions;
    // An empty argument leaves the choice to the atoms; any other must come back unchanged, even
    // when no atom matches it.
    std::string argument, species;
  };
  // Where no atom has a charge that can be chosen, the first atom of the list is expected,
  // whatever its sign: O-2 for the anions, Cu+0 for the zeros. Os comes back the same way, and its
  // charge of 16, too wide for one digit, shows as a star.
  const std::vector<Case> cases = {
      {"lithium first whatever the order", {{"O1", "O", -2}, {"Co1", "Co", 3}, {"Li1", "Li", 1}},
       "", "Li+1"},
      {"the alkali met first wins", {{"Co1", "Co", 3}, {"Na1", "Na", 1}, {"Li1", "Li", 1}}, "",
       "Na+1"},
      {"smallest positive charge", {{"Al1", "Al", 3}, {"Mg1", "Mg", 2}, {"O1", "O", -2}}, "",
       "Mg+2"},
      {"first of equal charges", {{"Ca1", "Ca", 2}, {"Mg1", "Mg", 2}, {"O1", "O", -2}}, "",
       "Ca+2"},
      {"a hydride is skipped", {{"H1", "H", -1}, {"Li1", "Li", 1}}, "", "Li+1"},
      {"hydrogen as a cation", {{"O1", "O", -2}, {"H1", "H", 1}}, "", "H+1"},
      {"all charges zero", {{"Cu1", "Cu", 0}, {"Cu2", "Cu", 0}}, "", "Cu+0"},
      {"mixed valence 2.5 rounds away from zero", {{"Mn1", "Mn", 2.5f}, {"O1", "O", -2}}, "",
       "Mn+3"},
      {"mixed valence 2.49", {{"Mn1", "Mn", 2.49f}, {"O1", "O", -2}}, "", "Mn+2"},
      {"only anions: the first atom", {{"O1", "O", -2}, {"F1", "F", -1}}, "", "O-2"},
      {"charges of 15 or more are never chosen", {{"X1", "Os", 16}, {"O1", "O", -2}}, "", "Os+*"},
      {"the argument as typed", {{"Mg1", "Mg", 2}, {"O1", "O", -2}}, "Na+1", "Na+1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P::Choose_Mobile_Species(Atoms(c.ions), c.argument), c.species) << c.name;
  // An empty list has no first atom to fall back on, so the species is empty.
  EXPECT_EQ(P::Choose_Mobile_Species(Atoms({}), ""), "");
}

TEST(OutputFile, BvelLine) {
  struct Case {
    TNVL_Math::Vec3 lengths;
    const char* species;
    std::string line;
  };
  // Each length is expected as ten times its value, rounded to a whole number in five columns:
  // 5.46 gives 54.6 and so 55, 0.05 gives 0.5 and so 1. 123456 gives 1234560, seven digits, hence
  // the stars.
  const Case cases[] = {
      {{5.43f, 7.2f, 7.2f}, "Li+1", "BVEL    54   72   72 Li+1     10.00    3.00"},
      {{5.64f, 5.64f, 5.64f}, "Na+1", "BVEL    56   56   56 Na+1     10.00    3.00"},
      {{123.456f, 5.46f, 0.05f}, "O-2", "BVEL  1235   55    1 O-2      10.00    3.00"},
      {{123456.0f, 5.0f, 5.0f}, "", "BVEL *****   50   50          10.00    3.00"},
  };
  for (const Case& c : cases) {
    TNVL_Crystal_Metrics::Cell_Type cell;
    cell.Lengths = c.lengths;
    const std::string line = P::BVEL_Line(cell, c.species);
    EXPECT_EQ(line, c.line);
    // The species is padded with blanks, so even an empty one leaves the two numbers after it in
    // their columns.
    EXPECT_EQ(line.size(), 43u);
  }
}

TEST(OutputFile, FlagsAfterTheChargeAssignment) {
  // No operation on the program's road sets the bond-valence error or the
  // charge warning; the driver still tests them, in this order.
  struct Case {
    bool bvs, charge, warning;
    std::string error, out;
  };
  // The third case sets both errors and expects the bond-valence message, so that flag is tested
  // first. The fourth expects no output, so an error returns before the warning is written.
  const Case cases[] = {
      {false, false, false, "", ""},
      {false, false, true, "", " => A warning\n"},
      {true, true, false, " => A bond-valence error", ""},
      {false, true, true, " => A charge error", ""},
  };
  for (const Case& c : cases) {
    E::BVS_Error_Flag = c.bvs;
    // The messages are set in every case, even with the flags false, so the flags alone must
    // decide what is reported.
    E::BVS_Error_Message = " => A bond-valence error";
    E::Charge_Error_Flag = c.charge;
    E::Charge_Error_Message = " => A charge error";
    E::Charge_Warning_Flag = c.warning;
    E::Charge_Warning_Message = " => A warning";
    std::ostringstream out;
    EXPECT_EQ(P::Charge_Flag_Error(out), c.error);
    EXPECT_EQ(out.str(), c.out);
  }
  // The flags outlive the test, and the last case leaves both charge flags true; a later test in
  // the same process would find them set.
  E::Reset_BVS_Error();
  E::Charge_Error_Flag = E::Charge_Warning_Flag = false;
}
