// The charge assignment does not depend on how a structure is described: each
// textbook structure written in every setting of its group (other origin,
// axes, cell choice; bare symbol with that setting's operator loop, as
// pymatgen writes it) and in P 1 with every atom of the cell listed gives the
// charges per element, the number of solutions, the energy table and the
// Ewald energy of the final charges of the original. The files and their
// list come from tools/make_setting_structures.py.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "formats/io_formats.h"
#include "program_fixture.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"

namespace E = TNVL_BVS_Energy_Calc;
namespace IO = TNVL_IO_Formats;

namespace {

const std::string Structure_Files = std::string(VALMIRA_TEST_DATA) + "/structures/";

struct Assignment {
  std::string symbol;                    // the group's symbol, as the report prints it
  std::map<std::string, float> charge;   // by element
  std::string solutions;                 // the "solutions found" line
  std::vector<std::string> table;        // the energy table, values only
  std::vector<double> energies;          // its energy column, eV per atom
  double final_energy = 0.0;             // Ewald energy of the final charges, eV per atom
  double density = 0.0;                  // atoms of the cell per cubic angstrom
};

Assignment Assign(const std::string& path) {
  Assignment a;
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  IO::Read_Structure_File(path, cell, group, atoms, "CIF");
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << path << ": " << IO::IO_Formats_Error_Message;
  std::ostringstream out;
  E::Set_Valmira(group, cell, atoms, 0.0025f, out);
  EXPECT_FALSE(E::Charge_Error_Flag) << path << ": " << E::Charge_Error_Message;
  a.symbol = std::string(TNVL_Text::trim_right(group.HM_Symbol));

  // The charges per element, and every atom of the cell with its charge.
  std::vector<TNVL_Math::Vec3> positions;
  std::vector<float> charges;
  std::vector<TNVL_Math::Vec3> orbit;
  for (int i = 0; i < atoms.N_Atoms; ++i) {
    const auto& atom = atoms.Atoms[static_cast<std::size_t>(i)];
    const auto known = a.charge.find(atom.Chem_Symbol);
    if (known != a.charge.end()) {
      EXPECT_EQ(known->second, atom.Charge) << path << " " << atom.Label;
    }
    a.charge[atom.Chem_Symbol] = atom.Charge;
    int mult = 0;
    TNVL_Crystallographic_Symmetry::Get_Orbit(atom.Position, group, mult, orbit);
    for (const auto& p : orbit) {
      positions.push_back(p);
      charges.push_back(atom.Charge);
    }
  }
  a.density = static_cast<double>(positions.size()) / cell.Volume;
  a.final_energy = E::Ewald_Energy(
      E::Prepare_Ewald_Geometry(cell.Cr_Orth_cel, cell.Volume, positions), charges);

  // The report: its solution count and the rows of its energy table.
  const std::vector<std::string> lines = Lines(out.str());
  int rules = 0;  // rules of the energy table seen; its rows end at the second
  for (const std::string& line : lines) {
    if (line.find("solutions found") != std::string::npos && a.solutions.empty()) a.solutions = line;
    if (line.find("Energy (eV/atom)") != std::string::npos) rules = 1;
    if (rules == 0 || line.find("Energy") != std::string::npos) continue;
    if (line.starts_with("     -")) {
      if (++rules > 2) break;
      continue;
    }
    std::istringstream values(line);
    std::vector<std::string> words;
    for (std::string w; values >> w;) words.push_back(w);
    if (words.size() < 2) continue;
    a.energies.push_back(std::stod(words[words.size() - 2]));
    words.erase(words.end() - 2);
    std::string row;
    for (const std::string& w : words) row += w + " ";
    a.table.push_back(row);
  }
  EXPECT_FALSE(a.energies.empty()) << path << "\n" << out.str();
  return a;
}

}  // namespace

TEST(SettingInvariance, EverySettingAndP1GiveTheChargesAndEnergiesOfTheOriginal) {
  std::ifstream list(Structure_Files + "metamorphic/metamorphic.txt");
  ASSERT_TRUE(list) << "metamorphic.txt";
  std::map<std::string, Assignment> originals;
  int files = 0;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string file, original, setting;
    words >> file >> original;
    std::getline(words >> std::ws, setting);
    if (!originals.count(original))
      originals[original] = Assign(Structure_Files + "textbook/" + original);
    const Assignment& want = originals[original];
    const Assignment got = Assign(Structure_Files + "metamorphic/" + file);
    ++files;
    // The symbol's own group stands when the operators are its own: the
    // default setting keeps the unmarked symbol.
    const bool default_setting = setting.ends_with(":H") || setting.ends_with(":2");
    EXPECT_TRUE(got.symbol == setting ||
                (default_setting && got.symbol == setting.substr(0, setting.size() - 2)))
        << file << ": " << got.symbol << " for " << setting;
    EXPECT_EQ(got.charge, want.charge) << file;
    EXPECT_EQ(got.solutions, want.solutions) << file;
    EXPECT_EQ(got.table, want.table) << file;
    ASSERT_EQ(got.energies.size(), want.energies.size()) << file;
    for (std::size_t s = 0; s < got.energies.size(); ++s)
      EXPECT_NEAR(got.energies[s], want.energies[s], 1.0e-4) << file << " solution " << s + 1;
    EXPECT_NEAR(got.final_energy, want.final_energy, 1.0e-4) << file;
    // The same contents per volume (a cell on rhombohedral axes holds a
    // third of the hexagonal one).
    EXPECT_NEAR(got.density, want.density, 1.0e-5 * want.density) << file;
  }
  EXPECT_EQ(files, 29);
}
