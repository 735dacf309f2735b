// The atom-site and anisotropic loops of CIF blocks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace IO = TNVL_IO_Formats;
using Formats_Test::Lines_Of;

namespace {

IO::Atom_List_Type Read_Atoms(const std::string& text) {
  const auto lines = Lines_Of("data_atoms\n" + text);
  std::vector<IO::CIF_Block> blocks;
  std::string error;
  EXPECT_TRUE(IO::Parse_CIF(lines, 1, static_cast<int>(lines.size()), blocks, error)) << error;
  IO::Atom_List_Type atoms;
  IO::Reset_IO_Formats_Error();
  IO::Read_CIF_Atoms(blocks.back(), atoms);
  return atoms;
}

const std::string Site_Header = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                                "_atom_site_fract_y\n_atom_site_fract_z\n";

// A displacement that is no number is taken as not given: an isotropic U
// leaves the B column to decide. Five are named one by one, the rest
// counted.
TEST(CIFAtoms, DisplacementsThatAreNoNumbersAreNotGiven) {
  std::string rows;
  for (int i = 1; i <= 7; ++i) rows += "O" + std::to_string(i) + " O 0 0 0." + std::to_string(i) + " 0.0l2 0.5\n";
  IO::IO_Formats_Warning_Message.clear();
  const auto atoms = Read_Atoms(Site_Header + "_atom_site_U_iso_or_equiv\n_atom_site_B_iso_or_equiv\n" + rows);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(atoms.N_Atoms, 7);
  for (const auto& atom : atoms.Atoms) EXPECT_EQ(atom.Biso, 0.5f) << atom.Label;
  std::string warnings;
  for (int i = 1; i <= 5; ++i)
    warnings += " => Warning! Line " + std::to_string(i + 9) + ": atom O" + std::to_string(i) +
                ": _atom_site_U_iso_or_equiv \"0.0l2\" is not a number: taken as not given\n";
  EXPECT_EQ(IO::IO_Formats_Warning_Message,
            warnings + " => Warning! 2 more displacement values are no numbers: taken as not given");
}

TEST(CIFAtoms, SymbolsFromTypeSymbolsAndLabels) {
  const auto atoms = Read_Atoms(Site_Header +
                                "Fe1 Fe3+ 0 0 0\nO1 O2- 0 0 0\nFe2 Fe 0 0 0\nCl1 CL1- 0 0 0\nNa1 Na+ 0 0 0\n"
                                "Fe3 fe2.5+ 0 0 0\nO2 o2- 0 0 0\nF1 ' Fe' 0 0 0\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  struct Expected {
    const char* chem;
    const char* form;
  };
  const std::vector<Expected> expected = {{"Fe", "Fe+3"}, {"O", "O-2"}, {"Fe", "Fe"},
                                          {"Cl", "CL-1"}, {"Na", "Na+1"}, {"Fe", "fe2."},
                                          {"O", "o-2"},   {"F", " Fe"}};
  ASSERT_EQ(atoms.N_Atoms, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(atoms.Atoms[i].Chem_Symbol, expected[i].chem) << i;
    EXPECT_EQ(atoms.Atoms[i].Form_Symbol, expected[i].form) << i;
    EXPECT_EQ(atoms.Atoms[i].Charge, 0.0f) << i;  // the charge assignment sets it
  }

  // A type symbol given must name an element, followed only by a charge
  // or digits; it is never read by its first letters.
  for (const char* type : {"Ow", "Uue", "Naxxxxxxxxxxxxxxxxxxxxxxx", "Xx", "Fe3+x", "1"}) {
    const auto refused = Read_Atoms(Site_Header + "Fe1 Fe 0 0 0\nQ1 " + type + " 0 0 0\n");
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << type;
    EXPECT_EQ(IO::IO_Formats_Error_Message, " => Error! Unknown chemical symbol for atom: Q1") << type;
    EXPECT_EQ(refused.N_Atoms, 0) << type;
  }

  // Without a type column the label gives the symbol.
  const auto by_label = Read_Atoms(
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "Ca1 0 0 0\nO12 0 0 0\nOW1 0 0 0\nCL2 0 0 0\n");
  ASSERT_EQ(by_label.N_Atoms, 4);
  for (const auto& [i, symbol] : std::vector<std::pair<int, const char*>>{{0, "Ca"}, {1, "O"}, {2, "O"}, {3, "Cl"}}) {
    EXPECT_EQ(by_label.Atoms[i].Chem_Symbol, symbol) << i;
    EXPECT_EQ(by_label.Atoms[i].Form_Symbol, symbol) << i;
  }

  // Without a label column the atoms are named by symbol and row.
  const auto unlabelled = Read_Atoms(
      "loop_\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "Si4+ 0 0 0\nO2- 0.5 0.5 0.5\n");
  ASSERT_EQ(unlabelled.N_Atoms, 2);
  EXPECT_EQ(unlabelled.Atoms[0].Label, "Si1");
  EXPECT_EQ(unlabelled.Atoms[1].Label, "O2");
}

TEST(CIFAtoms, ValuesInAnyColumnOrder) {
  const auto atoms = Read_Atoms(
      "loop_\n_atom_site_fract_z\n_atom_site_calc_flag\n_atom_site_U_iso_or_equiv\n_atom_site_fract_y\n"
      "_atom_site_label\n_atom_site_occupancy\n_atom_site_fract_x\n_atom_site_B_iso_or_equiv\n"
      "0.3(1) d 0.02(1) 0.2 Ca1 0.5 0.1 9\n"
      "0.6 d ? 0.5 Ca2 ? 0.4 1.5\n"
      "0.9 d ? 0.8 Ca3 . 0.7 ?\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(atoms.N_Atoms, 3);
  // The full atom comes first; occupancies are divided by the largest (1).
  const IO::Atom_Type& ca2 = atoms.Atoms[0];
  const IO::Atom_Type& ca1 = atoms.Atoms[1];
  const IO::Atom_Type& ca3 = atoms.Atoms[2];
  EXPECT_EQ(ca2.Label, "Ca2");
  EXPECT_EQ(ca1.Label, "Ca1");
  EXPECT_EQ(ca1.Position, (IO::Vec3{0.1f, 0.2f, 0.3f}));
  EXPECT_FLOAT_EQ(ca1.Position_Std[2], 0.1f);
  EXPECT_EQ(ca1.Occ, 0.5f);
  // The U column wins over the B column: U 0.02(1) is B 1.579137(789568).
  EXPECT_FLOAT_EQ(ca1.Ueq, 0.02f);
  EXPECT_NEAR(ca1.Biso, 1.579137f, 1e-6);
  EXPECT_NEAR(ca1.Biso_Std, 0.789568f, 1e-6);
  // An unknown U leaves B; an unknown occupancy is full.
  EXPECT_EQ(ca2.Occ, 1.0f);
  EXPECT_EQ(ca2.Biso, 1.5f);
  EXPECT_NEAR(ca2.Ueq, 1.5f / 78.95683f, 1e-8);
  EXPECT_EQ(ca3.Occ, 1.0f);
  EXPECT_EQ(ca3.Biso, 0.0f);
  EXPECT_EQ(ca3.Aniso_Kind, "u_ij");
  EXPECT_EQ(ca3.Thermal_Type, "isotr");
}

TEST(CIFAtoms, OccupanciesRelativeToTheLargest) {
  auto occupancies = [](const std::string& rows) {
    const auto atoms = Read_Atoms(
        "loop_\n_atom_site_label\n_atom_site_occupancy\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\n" + rows);
    std::vector<std::pair<std::string, float>> out;
    for (int i = 0; i < atoms.N_Atoms; ++i) out.emplace_back(atoms.Atoms[i].Label, atoms.Atoms[i].Occ);
    return out;
  };
  using V = std::vector<std::pair<std::string, float>>;
  EXPECT_EQ(occupancies("A 0.5 0 0 0\nB 0.25 0 0 0\nC 0.5 0 0 0\n"), (V{{"A", 1.0f}, {"B", 0.5f}, {"C", 1.0f}}));
  EXPECT_EQ(occupancies("A 0.25 0 0 0\nB 0.5 0 0 0\n"), (V{{"B", 1.0f}, {"A", 0.5f}}));
  // Only an occupancy not given is a full site; one of 0 leaves its atom
  // out, with a warning; a negative one is refused.
  EXPECT_EQ(occupancies("A ? 0 0 0\nB 0.5 0 0 0\nC . 0 0 0\n"), (V{{"A", 1.0f}, {"B", 0.5f}, {"C", 1.0f}}));
  IO::IO_Formats_Warning_Message.clear();
  EXPECT_EQ(occupancies("A 0 0 0 0\nB 0.000001 0 0 0\nC 0.0(0) 0 0 0\n"), (V{{"B", 1.0f}}));
  EXPECT_EQ(IO::IO_Formats_Warning_Message,
            " => Warning! A has occupancy 0: left out\n => Warning! C has occupancy 0: left out");
  EXPECT_EQ(occupancies("A 0 0 0 0\nB 0 0 0 0\n"), V{});
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(occupancies("A 0.5 0 0 0\nB -0.25 0 0 0\n"), V{});
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => Error! B has occupancy -0.25: occupancies are 0 or more");
}

TEST(CIFAtoms, AnisotropicLoop) {
  const std::string sites = Site_Header + "O1 O 0 0 0\nO1 O 0.5 0.5 0.5\nNa1 Na 0.2 0 0\n";
  const std::string u_loop =
      "loop_\n_atom_site_aniso_label\n_atom_site_aniso_type_symbol\n_atom_site_aniso_U_11\n"
      "_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
      "_atom_site_aniso_U_23\n"
      "O1 O 0.01(1) 0.02 0.03 0 0 0\nO1 O 0.04 0.05 0.06 0 0 0\nXx9 X 1 1 1 1 1 1\n";
  auto atoms = Read_Atoms(sites + u_loop);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(atoms.N_Atoms, 3);
  // Two rows of one label go to the first and the second atom of that label.
  EXPECT_EQ(atoms.Atoms[0].Thermal_Type, "aniso");
  EXPECT_EQ(atoms.Atoms[0].Aniso[0], 0.01f);
  EXPECT_FLOAT_EQ(atoms.Atoms[0].Aniso_Std[0], 0.01f);
  EXPECT_EQ(atoms.Atoms[1].Aniso[0], 0.04f);
  EXPECT_EQ(atoms.Atoms[1].Aniso_Kind, "u_ij");
  EXPECT_EQ(atoms.Atoms[2].Thermal_Type, "isotr");

  // B_ij items give the kind "b_ij"; a loop without one of its six items is
  // not read.
  std::string b_loop = u_loop;
  for (std::size_t p; (p = b_loop.find("_U_")) != std::string::npos;) b_loop.replace(p, 3, "_B_");
  atoms = Read_Atoms(sites + b_loop);
  EXPECT_EQ(atoms.Atoms[0].Aniso_Kind, "b_ij");
  std::string partial = u_loop;
  partial.replace(partial.find("_atom_site_aniso_U_23"), 21, "_atom_site_aniso_V_23");
  atoms = Read_Atoms(sites + partial);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(atoms.Atoms[0].Thermal_Type, "isotr");
}

TEST(CIFAtoms, Failures) {
  struct Case {
    std::string text, message;
  };
  // The missing items are named.
  const std::vector<Case> cases = {
      {"loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\nO1 0 0\n",
       " => Error! The atom-site loop (line 2) has no _atom_site_fract_z"},
      {"loop_\n_atom_site_label\n_atom_site_fract_y\nO1 0\n",
       " => Error! The atom-site loop (line 2) has no _atom_site_fract_x, _atom_site_fract_z"},
      {"_cell_length_a 5\n",
       " => Error! No atom-site loop gives _atom_site_fract_x, _atom_site_fract_y and _atom_site_fract_z"},
      // A protein's atoms, as PDB mmCIF files give them.
      {"loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.Cartn_x\n"
       "_atom_site.Cartn_y\n_atom_site.Cartn_z\nATOM 1 N 11.104 13.207 2.100\n",
       " => Error! The atom-site loop (line 2) has Cartesian coordinates (_atom_site_Cartn_x), no _atom_site_fract_x"},
      // A coordinate that is not given or no number: the row's line, the
      // atom, the column and the text.
      {Site_Header + "O1 O 0 0 ?\n", " => Error! Line 8: atom O1: _atom_site_fract_z \"?\" is not given"},
      {Site_Header + "O1 O 0 0 x\n", " => Error! Line 8: atom O1: _atom_site_fract_z \"x\" is not a number"},
  };
  for (const Case& c : cases) {
    const auto atoms = Read_Atoms(c.text);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.text;
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message) << c.text;
    EXPECT_EQ(atoms.N_Atoms, 0) << c.text;
  }
  // A header without rows is no error.
  EXPECT_EQ(Read_Atoms(Site_Header + "\nloop_\n_x\n1\n").N_Atoms, 0);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  // The file named, over lines.
  IO::Atom_List_Type atoms;
  std::vector<IO::CIF_Block> blocks;
  std::string error;
  const auto lines = Lines_Of("data_x\nloop_\n_atom_site_label\n_atom_site_fract_y\nO1 0\n");
  ASSERT_TRUE(IO::Parse_CIF(lines, 1, static_cast<int>(lines.size()), blocks, error)) << error;
  IO::Read_CIF_Atoms(blocks.back(), atoms, "x.cif");
  EXPECT_EQ(IO::IO_Formats_Error_Message,
            " => Error! x.cif: the atom-site loop (line 2) has no _atom_site_fract_x, _atom_site_fract_z");
  // Rows that the values do not fill are a fault of the file's grammar.
  const auto short_rows = Lines_Of("data_x\n" + Site_Header + "O1 O 0 0 0\nO2 O 0.5\n");
  int first = 1, n = -1;
  IO::Reset_IO_Formats_Error();
  IO::Read_CIF_Atoms(short_rows, first, static_cast<int>(short_rows.size()), n, atoms);
  EXPECT_EQ(IO::IO_Formats_Error_Message,
            " => Error! Line 9: the loop of _atom_site_label has 5 data names: its values from this line on do not "
            "fill whole rows");
  EXPECT_EQ(atoms.N_Atoms, 0);
}

TEST(CIFAtoms, OverLines) {
  const auto lines = Lines_Of("data_x\n_cell_length_a 5\n" + Site_Header + "O1 O 0 0 0\nNa1 Na+ 0.5 0.5 0.5\n");
  int first = 1, n = -1;
  IO::Atom_List_Type atoms;
  IO::Reset_IO_Formats_Error();
  IO::Read_CIF_Atoms(lines, first, static_cast<int>(lines.size()), n, atoms);
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(first, 3);  // the loop_ line
  EXPECT_EQ(atoms.Atoms[1].Label, "Na1");
}

// A text given again, in any column, reads as it did the first time; texts
// of the same value written to other places, or in quotes, read as their
// own digits say (0.3333 is rounded by 5e-5, 0.33333 by 5e-6, 0.5 and
// 0.25(1) are exact; an occupancy of 0.33 stands for 1/3).
TEST(CIFAtoms, TextsGivenAgainReadAsTheirDigitsSay) {
  const auto atoms = Read_Atoms(Site_Header + "_atom_site_occupancy\n"
                                              "A1 O 0.3333 0.3333 0.5 1\n"
                                              "A2 O 0.33333 0.3333 0.5 0.33\n"
                                              "A3 O 0.3333 '0.3333' 0.25(1) 0.33\n"
                                              "A4 O 0.25(1) 0.33333 0.3333 0.33(1)\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(atoms.N_Atoms, 4);
  struct Expected {
    std::array<float, 3> position, deviation, rounding;
    float occupancy, occupancy_rounding;
  } expected[] = {
      {{0.3333f, 0.3333f, 0.5f}, {0, 0, 0}, {5e-5f, 5e-5f, 0}, 1.0f, 0.0f},
      {{0.33333f, 0.3333f, 0.5f}, {0, 0, 0}, {5e-6f, 5e-5f, 0}, 1.0f / 3.0f, static_cast<float>(1.0 / 3.0 - 0.33)},
      {{0.3333f, 0.3333f, 0.25f}, {0, 0, 0.01f}, {5e-5f, 5e-5f, 0}, 1.0f / 3.0f, static_cast<float>(1.0 / 3.0 - 0.33)},
      {{0.25f, 0.33333f, 0.3333f}, {0.01f, 0, 0}, {0, 5e-6f, 5e-5f}, 0.33f, 0.005f},
  };
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& atom = atoms.Atoms[k];
    SCOPED_TRACE(atom.Label);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(atom.Position[i], expected[k].position[i]);
      EXPECT_FLOAT_EQ(atom.Position_Std[i], expected[k].deviation[i]);
      EXPECT_FLOAT_EQ(atom.Position_Rounding[i], expected[k].rounding[i]);
    }
    EXPECT_FLOAT_EQ(atom.Occ, expected[k].occupancy);
    EXPECT_FLOAT_EQ(atom.Occ_Rounding, expected[k].occupancy_rounding);
  }
  // A text that is no number is refused where it stands, among texts read
  // before.
  Read_Atoms(Site_Header + "A1 O 0.5 0.5 0.5\nA2 O 0.5 0.5x 0.5\n");
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_NE(IO::IO_Formats_Error_Message.find("atom A2: _atom_site_fract_y \"0.5x\""), std::string::npos)
      << IO::IO_Formats_Error_Message;
}

// The readings kept by their texts tell the texts apart byte for byte
// (they are hashed eight bytes at a time): texts of every length up to 20,
// each byte in turn changed, and the texts again, find their own values.
TEST(CIFAtoms, ReadingsKeptByTheirTextsTellEveryByteApart) {
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 20; ++n) {
    const std::string base = std::string("0.123456789012345678901").substr(0, n);
    texts.push_back(base);
    for (std::size_t i = 0; i < n; ++i) {
      std::string changed = base;
      changed[i] = static_cast<char>(changed[i] ^ 0x40);
      texts.push_back(changed);
    }
  }
  IO::Detail::Text_Table<std::size_t> table;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::size_t hash = IO::Detail::Text_Table<std::size_t>::Hash(texts[k]);
    EXPECT_EQ(table.Find(texts[k], hash), nullptr) << texts[k];
    table.Emplace(texts[k], hash, k);
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::size_t* found = table.Find(std::string(texts[k]));
    ASSERT_NE(found, nullptr) << texts[k];
    EXPECT_EQ(*found, k) << texts[k];
  }
}

}  // namespace
