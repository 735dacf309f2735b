// Atom records and lists: defaults, allocation, release, the counts the
// operations visit, the other subsystems' field names and the error state.
#include <gtest/gtest.h>

#include <string>

#include "atoms/atom_typedef.h"
#include "text/fixed_text.h"

using namespace TNVL_Atom_TypeDef;

namespace {

// An atom with every field away from its default.
Atom_Type Filled_Atom() {
  // Starting from a default atom, each assignment picks a value that Expect_Default would reject:
  // Active becomes false because its default is true, and Site_Letter becomes "a" because its
  // default is ".". A field added to Atom_Type needs a line here and one in Expect_Default, or a
  // reset that skips it goes unnoticed.
  Atom_Type a;
  a.Label = "Fe1";
  a.Chem_Symbol = "Fe";
  a.Form_Symbol = "FE3+";
  a.Site_Letter = "a";
  a.Active = false;
  a.Z = 26;
  a.Mult = 4;
  a.Position = {0.1f, 0.2f, 0.3f};
  a.Moment_Components = {1, 2, 3};
  a.Position_Std = {1, 1, 1};
  a.Moment_Std = {1, 1, 1};
  a.Position_Multiplier = {1, 1, 1};
  a.Moment_Multiplier = {1, 1, 1};
  a.Position_Codes = {1, 2, 3};
  a.Moment_Codes = {1, 2, 3};
  a.Occ = a.Occ_Std = a.Occ_Multiplier = 1;
  a.Occ_Code = 1;
  a.Biso = a.Biso_Std = a.Biso_Multiplier = 1;
  a.Biso_Code = 1;
  a.Aniso_Kind = "u_ij";
  a.Thermal_Type = "aniso";
  a.Aniso.fill(1);
  a.Aniso_Std.fill(1);
  a.Ueq = 1;
  a.Aniso_Multiplier.fill(1);
  a.Aniso_Codes.fill(1);
  a.Charge = 3;
  a.Moment = 5;
  a.Aux_Ints.fill(1);
  a.Aux_Num = 1;
  a.Aux_Reals.fill(1);
  a.Aux_Reals_2.fill(1);
  a.Aux_Ints_2.fill(1);
  a.Info = "from the file";
  return a;
}

// The EXPECT macros let the checks run on after a mismatch, so one run lists all the fields that
// differ.
void Expect_Default(const Atom_Type& a) {
  EXPECT_EQ(a.Label, "");
  EXPECT_EQ(a.Chem_Symbol, "");
  EXPECT_EQ(a.Form_Symbol, "");
  EXPECT_EQ(a.Site_Letter, ".");
  EXPECT_TRUE(a.Active);
  EXPECT_EQ(a.Z, 0);
  EXPECT_EQ(a.Mult, 0);
  EXPECT_EQ(a.Position, Vec3{});
  EXPECT_EQ(a.Moment_Components, Vec3{});
  EXPECT_EQ(a.Position_Std, Vec3{});
  EXPECT_EQ(a.Moment_Std, Vec3{});
  EXPECT_EQ(a.Position_Multiplier, Vec3{});
  EXPECT_EQ(a.Moment_Multiplier, Vec3{});
  EXPECT_EQ(a.Position_Codes, Vec3i{});
  EXPECT_EQ(a.Moment_Codes, Vec3i{});
  // One sum covers three fields. Filled_Atom sets each to 1, so a single one left over gives 1
  // instead of 0; values of opposite sign would cancel and pass.
  EXPECT_EQ(a.Occ + a.Occ_Std + a.Occ_Multiplier, 0.0f);
  EXPECT_EQ(a.Occ_Code, 0);
  EXPECT_EQ(a.Biso + a.Biso_Std + a.Biso_Multiplier, 0.0f);
  EXPECT_EQ(a.Biso_Code, 0);
  EXPECT_EQ(a.Aniso_Kind, "none");
  EXPECT_EQ(a.Thermal_Type, "isotr");
  EXPECT_EQ(a.Aniso, Adp6{});
  EXPECT_EQ(a.Aniso_Std, Adp6{});
  EXPECT_EQ(a.Ueq, 0.0f);
  EXPECT_EQ(a.Aniso_Multiplier, Adp6{});
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ(a.Aniso_Codes, (std::array<int, 6>{}));
  EXPECT_EQ(a.Charge, 0.0f);
  EXPECT_EQ(a.Moment, 0.0f);
  EXPECT_EQ(a.Aux_Ints, (std::array<int, 5>{}));
  EXPECT_EQ(a.Aux_Num, 0);
  EXPECT_EQ(a.Aux_Reals, (std::array<float, 25>{}));
  EXPECT_EQ(a.Aux_Reals_2, (std::array<float, 25>{}));
  EXPECT_EQ(a.Aux_Ints_2, (std::array<int, 25>{}));
  // "None" and 76 blanks in its 80-character field.
  EXPECT_EQ(TNVL_Text::fit(a.Info, Info_Length), "None" + std::string(76, ' '));
}

}  // namespace

// The defaults are reached by two routes, resetting a filled atom and constructing a new one, and
// both must agree.
TEST(AtomRecords, InitSetsEveryFieldToItsDefault) {
  Atom_Type a = Filled_Atom();
  Init_Atom_Type(a);
  Expect_Default(a);
  Expect_Default(Atom_Type{});
}

TEST(AtomRecords, AllocationGivesDefaultAtomsAndKeepsTheCount) {
  struct Case {
    int n;
    int held;
  };
  // A negative request is no error: -2 gives status 0 and no atoms, yet N_Atoms reads -2.
  for (const Case c : {Case{3, 3}, Case{0, 0}, Case{-2, 0}}) {
    Atom_List_Type list;
    Allocate_Atom_List(5, list);
    // The list already holds five atoms, the first one filled, so an allocation that kept old
    // records would fail the default check for n = 3.
    list.Atoms[0] = Filled_Atom();
    // Starting at 7 shows that the 0 comes from the call.
    int status = 7;
    Allocate_Atom_List(c.n, list, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list.N_Atoms, c.n);
    ASSERT_EQ(static_cast<int>(list.Atoms.size()), c.held);
    EXPECT_EQ(Atoms_Held(list), c.held);
    for (const Atom_Type& a : list.Atoms) Expect_Default(a);
  }
}

// After a release N_Atoms still says 4 while Atoms is empty, so a loop bounded by N_Atoms would
// run past the end; Atoms_Held gives the usable bound, here 0.
TEST(AtomRecords, ReleaseKeepsTheCountAndHoldsNoAtoms) {
  Atom_List_Type list;
  Deallocate_Atom_List(list);  // nothing held: nothing happens
  EXPECT_EQ(list.N_Atoms, 0);
  Allocate_Atom_List(4, list);
  Deallocate_Atom_List(list);
  EXPECT_EQ(list.N_Atoms, 4);
  EXPECT_TRUE(list.Atoms.empty());
  EXPECT_EQ(Atoms_Held(list), 0);
}

// Values are written through the accessors and read from the fields, which works only if the
// accessors return references. The values differ from line to line, so two crossed accessors would
// show.
TEST(AtomRecords, OtherNamesReachTheSameFields) {
  Atom_Type a;
  a.X()[1] = 0.5f;
  a.X_Std()[0] = 0.01f;
  // X_Std and X_std reach the same array, so they write different elements to keep both results
  // visible.
  a.X_std()[2] = 0.02f;
  a.X_Mult()[0] = 11;
  a.X_Code()[0] = 3;
  a.Is_Active() = false;
  a.M_xyz()[2] = 4;
  a.M_xyz_Std()[2] = 0.4f;
  a.Occ_std() = 0.1f;
  a.Occ_Mult() = 21;
  a.Biso_std() = 0.2f;
  a.Biso_Mult() = 31;
  a.U_Kind() = "beta";
  a.U()[3] = 0.003f;
  a.U_Std()[0] = 0.001f;
  a.U_std()[5] = 0.002f;
  a.U_Mult()[1] = 41;
  a.U_Code()[1] = 5;
  a.Aux_Int()[0] = 7;
  a.Indices()[1] = 9;
  a.Aux_Real()[4] = 1.5f;
  EXPECT_EQ(a.Position[1], 0.5f);
  EXPECT_EQ(a.Position_Std[0], 0.01f);
  EXPECT_EQ(a.Position_Std[2], 0.02f);
  EXPECT_EQ(a.Position_Multiplier[0], 11);
  EXPECT_EQ(a.Position_Codes[0], 3);
  EXPECT_FALSE(a.Active);
  EXPECT_EQ(a.Moment_Components[2], 4);
  EXPECT_EQ(a.Moment_Std[2], 0.4f);
  EXPECT_EQ(a.Occ_Std, 0.1f);
  EXPECT_EQ(a.Occ_Multiplier, 21);
  EXPECT_EQ(a.Biso_Std, 0.2f);
  EXPECT_EQ(a.Biso_Multiplier, 31);
  EXPECT_EQ(a.Aniso_Kind, "beta");
  EXPECT_EQ(a.Aniso[3], 0.003f);
  EXPECT_EQ(a.Aniso_Std[0], 0.001f);
  EXPECT_EQ(a.Aniso_Std[5], 0.002f);
  EXPECT_EQ(a.Aniso_Multiplier[1], 41);
  EXPECT_EQ(a.Aniso_Codes[1], 5);
  EXPECT_EQ(a.Aux_Ints[0], 7);
  EXPECT_EQ(a.Aux_Ints[1], 9);
  EXPECT_EQ(a.Aux_Reals[4], 1.5f);

  Atom_List_Type list;
  Allocate_Atom_List(2, list);
  // Only the count changes; both atoms stay allocated, which keeps index 1 valid on the next line.
  list.Natoms() = 1;
  list.Atom()[1].Label = "O1";
  EXPECT_EQ(list.N_Atoms, 1);
  EXPECT_EQ(list.Atoms[1].Label, "O1");
}

TEST(AtomRecords, ErrorStateSetsAndResets) {
  // The flag and message are shared by the whole program, so an earlier test may have left them
  // set.
  Reset_Atom_Error();
  EXPECT_FALSE(Atom_Error_Flag);
  EXPECT_EQ(Atom_Error_Message, "");
  // Of the 203 characters passed, 150 are kept, so the cut falls among the x's and the blanks
  // never reach the message.
  Set_Atom_Error(std::string(200, 'x') + "   ");
  EXPECT_TRUE(Atom_Error_Flag);
  EXPECT_EQ(Atom_Error_Message, std::string(150, 'x'));
  Reset_Atom_Error();
  EXPECT_FALSE(Atom_Error_Flag);
  EXPECT_EQ(Atom_Error_Message, "");
  Reset_Atom_Error();  // a clear state stays clear
  EXPECT_FALSE(Atom_Error_Flag);
}
