// The project's textbook structures read from their files: each gets its
// textbook charges from one solution of penalty 0; magnetite its mixed
// valence; the spinel from its CIF and from a TNV file without occupancies
// the same charges.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "bonds/bvs_energy_calc.h"
#include "formats/io_formats.h"

namespace E = TNVL_BVS_Energy_Calc;
namespace IO = TNVL_IO_Formats;

namespace {

const std::string Dir = std::string(VALMIRA_TEST_DATA) + "/structures/textbook/";

// What one run of the charge assignment gives: the charge found for each element symbol, and the
// text written to the stream on the way.
struct Assigned {
  std::map<std::string, float> charge;  // by element
  std::string report;
};

// Reads the file in the format named by mode, has Set_Valmira fill in the charges of the atoms,
// then gathers them by element. The checks are EXPECTs, so a failed read is recorded and the
// function still goes on to return a result.
Assigned Assign(const std::string& file, const std::string& mode) {
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Read_Structure_File(Dir + file, cell, group, atoms, mode);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << file << ": " << IO::IO_Formats_Error_Message;
  std::ostringstream out;
  E::Set_Valmira(group, cell, atoms, 0.0025f, out);
  EXPECT_FALSE(E::Charge_Error_Flag) << file << ": " << E::Charge_Error_Message;
  Assigned a;
  a.report = out.str();
  for (int i = 0; i < atoms.N_Atoms; ++i) {
    const auto& atom = atoms.Atoms[static_cast<std::size_t>(i)];
    // The map has room for one charge per element, so a further atom of the same element must
    // carry exactly the charge already stored; otherwise the later one would silently replace it.
    if (a.charge.count(atom.Chem_Symbol)) {
      EXPECT_EQ(a.charge[atom.Chem_Symbol], atom.Charge) << file << " " << atom.Label;
    }
    a.charge[atom.Chem_Symbol] = atom.Charge;
  }
  return a;
}

}  // namespace

TEST(TextbookCharges, OneSolutionOfPenaltyZero) {
  struct Case {
    const char* file;
    std::map<std::string, float> charge;
  };
  const Case cases[] = {
      {"nacl.cif", {{"Na", 1}, {"Cl", -1}}},
      {"mgo.cif", {{"Mg", 2}, {"O", -2}}},
      {"rutile.cif", {{"Ti", 4}, {"O", -2}}},
      {"corundum.cif", {{"Al", 3}, {"O", -2}}},
      {"spinel.cif", {{"Mg", 2}, {"Al", 3}, {"O", -2}}},
      {"srtio3.cif", {{"Sr", 2}, {"Ti", 4}, {"O", -2}}},
      {"licoo2.cif", {{"Li", 1}, {"Co", 3}, {"O", -2}}},
      {"caf2.cif", {{"Ca", 2}, {"F", -1}}},
      {"zno.cif", {{"Zn", 2}, {"O", -2}}},
      {"batio3.cif", {{"Ba", 2}, {"Ti", 4}, {"O", -2}}},
      {"hematite.cif", {{"Fe", 3}, {"O", -2}}},
  };
  for (const Case& c : cases) {
    const Assigned a = Assign(c.file, "CIF");
    // Comparing whole maps also catches an element too many or too few.
    EXPECT_EQ(a.charge, c.charge) << c.file;
    // Both lines are sought as one string, so they must follow each other directly in the report.
    EXPECT_NE(a.report.find("             1 solutions found\n"
                            "             1 solutions with usual formal charges (penalty = 0)\n"),
              std::string::npos)
        << c.file << "\n"
        << a.report;
    EXPECT_EQ(a.report.find("WARNING"), std::string::npos) << c.file;
  }
}

TEST(TextbookCharges, MagnetiteAndTheMagnesiumSpinel) {
  const Assigned fe3o4 = Assign("magnetite.cif", "CIF");
  // Four O at -2 give -8, shared by three Fe: 8/3 each. This has no exact float, hence the
  // comparison with a tolerance.
  EXPECT_FLOAT_EQ(fe3o4.charge.at("Fe"), 8.0f / 3.0f);
  EXPECT_EQ(fe3o4.charge.at("O"), -2.0f);
  EXPECT_NE(fe3o4.report.find(" equivalent solutions found.\n"), std::string::npos);
  EXPECT_NE(fe3o4.report.find(" => WARNING: Non-integer valences found\n"), std::string::npos);

  // The steps are written out here because Assign expects no charge error, while this structure
  // must end in one.
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Read_Structure_File(Dir + "mg3o4.cif", cell, group, atoms, "CIF");
  std::ostringstream out;
  E::Set_Valmira(group, cell, atoms, 0.0025f, out);
  EXPECT_TRUE(E::Charge_Error_Flag);
  // Mg at +2 and O at -2 leave 3 * 2 - 4 * 2 = -2 per Mg3O4, and the eight formula units of a
  // spinel cell make that -16.
  EXPECT_EQ(E::Charge_Error_Message,
            " => No transition / earth-rare ion found. Unable to set charges\n    No combination of the oxidation "
            "states makes the cell neutral: the smallest net charge of the cell is -16.0000 e");
}

TEST(TextbookCharges, SpinelFromCifAndFromTnvWithoutOccupancies) {
  const Assigned cif = Assign("spinel.cif", "CIF");
  const Assigned tnv = Assign("spinel.tnv", "TNV");
  EXPECT_EQ(tnv.charge, cif.charge);
  // Equal maps alone would also pass if both were wrong in the same way, so one charge is checked
  // by value.
  EXPECT_EQ(tnv.charge.at("Al"), 3.0f);
}
