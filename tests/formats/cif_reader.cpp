// The CIF structure reader: example structures against python3-gemmi, the
// sources of the group, the CIF syntax and the failures.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "symmetry/space_group_construction.h"

namespace IO = TNVL_IO_Formats;
namespace CS = TNVL_Crystallographic_Symmetry;
using namespace Formats_Test;

namespace {

// Reads whole structures from CIF texts and example files and checks the cell, the space group,
// the atoms and the error or warning message. Most tests build a text with a small helper or
// change one piece of a plain file, read it, and compare the result with a reference reading or
// with the atoms of each element in the cell. That last sum depends on group, site multiplicity
// and occupancy together, so it shows an error in one of them. The readers report through global
// flags and messages, which hold the outcome of the latest reading and must be looked at before
// the next one.
TEST(CIFStructure, ExamplesGiveWhatGemmiGives) {
  const auto references = Gemmi_References();
  // The count is checked first, because an empty or short table would let the loop below pass with
  // little or nothing compared.
  ASSERT_EQ(references.size(), 6u);
  for (const auto& [file, ref] : references) {
    const Structure s = Read_File(Structure_Path(file), "CIF");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << file << ": " << IO::IO_Formats_Error_Message;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(s.cell.Lengths[i], ref.cell[i], 1e-5) << file;
      EXPECT_NEAR(s.cell.Angles[i], ref.cell[i + 3], 1e-5) << file;
    }
    EXPECT_EQ(s.group.Group_Number, ref.number) << file;
    // Equal counts, together with the search for each reference label below, leave no room for an
    // atom that the reference lacks.
    EXPECT_EQ(s.atoms.N_Atoms, static_cast<int>(ref.multiplicity.size())) << file;
    for (const auto& [label, mult] : ref.multiplicity) {
      const IO::Atom_Type* atom = Atom_Labelled(s, label);
      ASSERT_NE(atom, nullptr) << file << " " << label;
      EXPECT_EQ(atom->Mult, mult) << file << " " << label;
    }
    // The number of elements is compared before the single amounts, so an element too many is
    // found as well as one missing. The check of count() must end the test before at(), which
    // throws for a key that is not there.
    const auto content = Cell_Content(s);
    EXPECT_EQ(content.size(), ref.content.size()) << file;
    for (const auto& [element, atoms] : ref.content) {
      ASSERT_TRUE(content.count(element)) << file << " " << element;
      EXPECT_NEAR(content.at(element), atoms, 1e-4) << file << " " << element;
    }
  }
}

TEST(CIFStructure, OccupanciesAreWeightedByTheSite) {
  // Occ = occupancy x Mult / Multiplicity, with the site multiplicities of
  // International Tables.
  struct Case {
    const char* file;
    const char* label;
    int mult;
    float occ;
  };
  // Worked from the table: P 42/m n m has 16 operators, so Ti1 on a 2-fold site gets 2 / 16 =
  // 0.125 and O1 gets 4 / 16 = 0.25. In the cubic groups with 192, the mixed site of
  // ferropericlase gives 0.8 x 4 / 192 = 0.016667 for Mg and 0.2 x 4 / 192 = 0.004167 for Fe.
  const std::vector<Case> cases = {
      {"nacl.cif", "Na1", 4, 4.0f / 192},
      {"nacl.cif", "Cl1", 4, 4.0f / 192},
      {"rutile.cif", "Ti1", 2, 0.125f},
      {"rutile.cif", "O1", 4, 0.25f},
      {"srtio3.cif", "Sr1", 1, 1.0f / 48},
      {"srtio3.cif", "Ti1", 1, 1.0f / 48},
      {"srtio3.cif", "O1", 3, 3.0f / 48},
      {"spinel.cif", "Mg1", 8, 0.041667f},
      {"spinel.cif", "Al1", 16, 0.083333f},
      {"spinel.cif", "O1", 32, 0.166667f},
      {"corundum.cif", "Al1", 12, 0.333333f},
      {"corundum.cif", "O1", 18, 0.5f},
      {"ferropericlase.cif", "Mg1", 4, 0.8f * 4 / 192},
      {"ferropericlase.cif", "Fe1", 4, 0.2f * 4 / 192},
      {"ferropericlase.cif", "O1", 4, 4.0f / 192},
  };
  for (const Case& c : cases) {
    const Structure s = Read_File(Structure_Path(c.file), "CIF");
    const IO::Atom_Type* atom = Atom_Labelled(s, c.label);
    ASSERT_NE(atom, nullptr) << c.file << " " << c.label;
    EXPECT_EQ(atom->Mult, c.mult) << c.file << " " << c.label;
    EXPECT_NEAR(atom->Occ, c.occ, 1e-6) << c.file << " " << c.label;
  }
}

TEST(CIFStructure, DisplacementsBecomeBisoOrBeta) {
  const Structure nacl = Read_File(Structure_Path("nacl.cif"), "CIF");
  // B = 8 pi^2 U, and 8 pi^2 = 78.95683, so U 0.0150 becomes about 1.184.
  EXPECT_FLOAT_EQ(Atom_Labelled(nacl, "Na1")->Biso, 78.95683f * 0.0150f);
  EXPECT_EQ(Atom_Labelled(nacl, "Na1")->Thermal_Type, "isotr");
  // U 0.01 with a = 5.6402: beta11 = 2 pi^2 U / a^2 = 0.0062050; the
  // deviations are converted alike.
  const Structure s = Read_CIF_Text(
      "data_x\n_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'P 1'\n"
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "Na1 0.1 0.2 0.3\nCl1 0.6 0.7 0.8\n"
      "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
      "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
      "Na1 0.01(1) 0.01 0.01 0 0 0\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  const IO::Atom_Type& na = s.atoms.Atoms[0];
  EXPECT_EQ(na.Thermal_Type, "aniso");
  EXPECT_EQ(na.Aniso_Kind, "beta");
  EXPECT_NEAR(na.Aniso[0], 0.0062050f, 1e-7);
  // 0.01(1) has a deviation as large as its value, so both must convert to the same number.
  EXPECT_NEAR(na.Aniso_Std[0], 0.0062050f, 1e-7);
  // Cl1 has no row in the anisotropic loop. It must stay isotropic and not take over the kind of
  // its neighbour.
  EXPECT_EQ(s.atoms.Atoms[1].Thermal_Type, "isotr");

  // Rows of a label given twice go to its atoms in turn; a row with no
  // atom of its label left is passed over.
  const Structure twice = Read_CIF_Text(
      "data_x\n_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'P 1'\n"
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "O1 0.1 0.2 0.3\nNa1 0.6 0.7 0.8\nO1 0.4 0.2 0.3\n"
      "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
      "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
      "O1 0.01 0.01 0.01 0 0 0\nO1 0.02 0.01 0.01 0 0 0\nO1 0.03 0.01 0.01 0 0 0\n"
      "Na1 0.04 0.01 0.01 0 0 0\n");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(twice.atoms.N_Atoms, 3);
  // The factor from U to beta for this cell, 0.6205. The atoms are O1, Na1, O1 and the rows O1
  // 0.01, O1 0.02, O1 0.03, Na1 0.04: the first two O1 rows go to atoms 0 and 2, the third finds
  // no O1 left, and Na1 gets its own 0.04 although its row comes last.
  const float per_u = 0.0062050f / 0.01f;
  EXPECT_NEAR(twice.atoms.Atoms[0].Aniso[0], 0.01f * per_u, 1e-6);
  EXPECT_NEAR(twice.atoms.Atoms[1].Aniso[0], 0.04f * per_u, 1e-6);
  EXPECT_NEAR(twice.atoms.Atoms[2].Aniso[0], 0.02f * per_u, 1e-6);
}

// Rutile with the given symmetry lines in place of "{symmetry}".
std::string Rutile(const std::string& symmetry) {
  // The symmetry text is set directly before "loop_", so it must end with a line break of its own.
  // Ti1 lies on the origin and O1 on x,x,0, both special positions, so a wrong group or setting
  // shows in their multiplicities and not just in the group record.
  return "data_rutile\n"
         "_cell_length_a 4.5937(5)\n_cell_length_b 4.5937(5)\n_cell_length_c 2.9587(3)\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n" +
         symmetry +
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
         "Ti1 Ti4+ 0.0 0.0 0.0 0.0046\nO1 O2- 0.30478(6) 0.30478(6) 0.0 0.0056\n";
}

// The 16 operators of P 42/m n m, the identity first. They are written without blanks so that each
// one is a single CIF value even without quotes; a blank added here would break the unquoted forms
// of the loop.
const std::vector<std::string> Rutile_Operators = {
    "x,y,z",          "-y+1/2,x+1/2,z+1/2",  "-x,-y,z",       "y+1/2,-x+1/2,z+1/2",
    "x+1/2,-y+1/2,-z+1/2", "-y,-x,-z",       "-x+1/2,y+1/2,-z+1/2", "y,x,-z",
    "-x,-y,-z",       "y+1/2,-x+1/2,-z+1/2", "x,y,-z",        "-y+1/2,x+1/2,-z+1/2",
    "-x+1/2,y+1/2,z+1/2", "y,x,z",           "x+1/2,-y+1/2,z+1/2", "-y,-x,z"};

// Writes the operators as a loop of one or two columns, for example "2 '-y+1/2,x+1/2,z+1/2'" with
// id and quotes. The id column has the same data name whatever name is passed for the operators,
// so a caller that wants ids should pass the matching _space_group_symop name.
std::string Operator_Loop(const std::string& name, bool with_id, bool quoted) {
  std::string text = "loop_\n";
  if (with_id) text += "_space_group_symop_id\n";
  text += name + "\n";
  for (std::size_t i = 0; i < Rutile_Operators.size(); ++i) {
    if (with_id) text += std::to_string(i + 1) + " ";
    text += quoted ? "'" + Rutile_Operators[i] + "'" : Rutile_Operators[i];
    text += "\n";
  }
  return text;
}

// Compares with exact equality, not within a tolerance: both structures must come from the same
// digits by the same arithmetic. Deviations and anisotropic values are not compared. The ASSERT on
// the number of atoms guards the indexing below, but it leaves only this function, and the calling
// test goes on.
void Expect_Same_Structure(const Structure& a, const Structure& b, const std::string& what) {
  EXPECT_TRUE(CS::Is_Same_Space_Group(a.group, b.group)) << what;
  EXPECT_EQ(a.cell.Lengths, b.cell.Lengths) << what;
  EXPECT_EQ(a.cell.Angles, b.cell.Angles) << what;
  ASSERT_EQ(a.atoms.N_Atoms, b.atoms.N_Atoms) << what;
  for (int i = 0; i < a.atoms.N_Atoms; ++i) {
    const IO::Atom_Type &x = a.atoms.Atoms[i], &y = b.atoms.Atoms[i];
    EXPECT_EQ(x.Label, y.Label) << what;
    EXPECT_EQ(x.Chem_Symbol, y.Chem_Symbol) << what;
    EXPECT_EQ(x.Position, y.Position) << what;
    EXPECT_EQ(x.Mult, y.Mult) << what;
    EXPECT_EQ(x.Occ, y.Occ) << what;
    EXPECT_EQ(x.Biso, y.Biso) << what;
  }
}

TEST(CIFStructure, EverySourceOfTheGroupGivesTheSameStructure) {
  const Structure reference = Read_CIF_Text(Rutile("_symmetry_space_group_name_H-M 'P 42/m n m'\n"));
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // The number ties the reference to the right group. Without it, all the sources could agree with
  // each other on a wrong one.
  EXPECT_EQ(reference.group.Group_Number, 136);
  struct Case {
    std::string what, symmetry;
  };
  // Some cases give a source that cannot be used before one that can: "Q 9" is no symbol and "?"
  // is unknown, so the reader must go on to the Hall symbol or the operators. An unusable first
  // source is therefore no error as long as a later one gives the group.
  std::vector<Case> cases = {
      {"compact H-M", "_space_group_name_H-M_alt P4_2/mnm\n"},
      {"COD H-M", "_cod_original_sg_symbol_H-M 'P 42/m 21/n 2/m'\n_space_group_name_H-M_alt 'P 42/m n m'\n"},
      {"Hall", "_symmetry_space_group_name_Hall '-P 4n 2n'\n"},
      {"bad H-M, then Hall", "_symmetry_space_group_name_H-M 'Q 9'\n_space_group_name_Hall '-P 4n 2n'\n"},
      {"unknown H-M, then operators", "_symmetry_space_group_name_H-M ?\n" +
                                          Operator_Loop("_symmetry_equiv_pos_as_xyz", false, true)},
  };
  // Four more cases, one for each combination of id column and quotes.
  for (bool with_id : {true, false})
    for (bool quoted : {true, false})
      cases.push_back({std::string("operators") + (with_id ? " with id" : "") + (quoted ? " quoted" : ""),
                       Operator_Loop("_space_group_symop_operation_xyz", with_id, quoted)});
  for (const Case& c : cases) {
    const Structure s = Read_CIF_Text(Rutile(c.symmetry));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.what << ": " << IO::IO_Formats_Error_Message;
    Expect_Same_Structure(s, reference, c.what);
  }
  // The example files.
  for (const char* file : {"rutile_operators.cif", "rutile_hall.cif"}) {
    const Structure s = Read_File(Structure_Path(file), "CIF");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << file << ": " << IO::IO_Formats_Error_Message;
    Expect_Same_Structure(s, reference, file);
  }
}

// Readings one after another of lists long and short, and of one that holds
// operators again moved by whole cells (a reading keeps the room of the
// listed texts and of the tokens for the next), each give the structure of
// their symbol.
TEST(CIFStructure, ReadingsInTurnGiveTheStructureOfTheirSymbol) {
  const Structure rutile = Read_CIF_Text(Rutile("_symmetry_space_group_name_H-M 'P 42/m n m'\n"));
  const Structure p4 = Read_CIF_Text(Rutile("_symmetry_space_group_name_H-M 'P 4'\n"));
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  const std::string all = Operator_Loop("_symmetry_equiv_pos_as_xyz", false, false);
  const std::string four = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-y,x,z\n-x,-y,z\ny,-x,z\n";
  // The two added rows repeat operators of the list: x,y,z+1 is the identity moved by one cell
  // along c, and -y+1/2,x-1/2,z+1/2 is the second operator moved by -1 along b. The 18 rows must
  // still give the group of 16.
  const std::string again = all + "x,y,z+1\n'-y+1/2,x-1/2,z+1/2'\n";
  // The lists are held by address, and the address is also the key of the map below. A list used
  // twice must therefore be the same string object, not an equal copy. Long and short lists
  // alternate so that texts left over from a longer list would show in the next, shorter one.
  const std::vector<std::pair<const std::string*, const Structure*>> turns = {
      {&all, &rutile}, {&four, &p4}, {&again, &rutile}, {&four, &p4}, {&all, &rutile}};
  std::map<const std::string*, std::vector<std::string>> first_texts;  // of the first reading of each list
  for (std::size_t k = 0; k < turns.size(); ++k) {
    const Structure s = Read_CIF_Text(Rutile(*turns[k].first));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << k << ": " << IO::IO_Formats_Error_Message;
    Expect_Same_Structure(s, *turns[k].second, "turn " + std::to_string(k));
    // emplace stores the operator texts only when the list has no entry yet, and returns the
    // existing entry otherwise. So turns 0, 1 and 2 store, while turns 3 and 4 are compared with
    // turns 1 and 0.
    const auto [at, first] = first_texts.emplace(turns[k].first, s.group.Sym_Op_Texts);
    if (!first) {
      EXPECT_EQ(s.group.Sym_Op_Texts, at->second) << k;
    }
  }
}

TEST(CIFStructure, OriginChoiceMarkersOfDiamond) {
  // Si on 8a: at 0,0,0 with origin choice 1 (S), at 1/8,1/8,1/8 with
  // origin choice 2 (Z). Either way 8 atoms in the cell. Cell edge from
  // C. R. Hubbard, H. E. Swanson and F. A. Mauer (1975), J. Appl. Cryst. 8,
  // 45-48: a = 5.43088 A.
  auto diamond = [](const std::string& symbol, const std::string& xyz) {
    return "data_Si\n_cell_length_a 5.43088\n_cell_length_b 5.43088\n_cell_length_c 5.43088\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_symmetry_space_group_name_H-M '" + symbol + "'\n"
           "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nSi1 " + xyz + "\n";
  };
  // Four ways to mark the origin: a letter after the symbol, words in brackets, and a colon with a
  // number on a symbol without blanks.
  for (const auto& [symbol, xyz] : std::vector<std::pair<std::string, std::string>>{
           {"F d -3 m S", "0 0 0"}, {"F d -3 m Z", "0.125 0.125 0.125"},
           {"F d -3 m (origin choice 1)", "0 0 0"}, {"Fd-3m:2", "0.125 0.125 0.125"}}) {
    const Structure s = Read_CIF_Text(diamond(symbol, xyz));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << symbol << ": " << IO::IO_Formats_Error_Message;
    EXPECT_EQ(s.group.Group_Number, 227) << symbol;
    // The multiplicity tells the two origins apart. With the wrong choice, 0,0,0 or 1/8,1/8,1/8
    // would be the 16-fold site 16c, and the cell would hold 16 atoms in place of 8.
    EXPECT_EQ(s.atoms.Atoms[0].Mult, 8) << symbol;
    EXPECT_NEAR(Cell_Content(s).at("Si"), 8.0, 1e-5) << symbol;
  }
}

// Changes the first occurrence only, so a caller that needs more than one place changed must call
// it again. A text that is not found fails the test and comes back unchanged; otherwise a case
// could pass on the plain file without its variant. EXPECT is used because the ASSERT macros
// cannot stand in a function that returns a value.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

TEST(CIFStructure, CIFSyntaxVariantsReadAsThePlainFile) {
  const std::string plain = File_Text(Structure_Path("nacl.cif"));
  const Structure reference = Read_CIF_Text(plain);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;

  std::string upper = plain;
  // One place is put in capitals for each name, so the text mixes both cases. The names cover the
  // block header, the loop keyword, single items and loop columns.
  for (const char* name : {"_cell_length_a", "_cell_angle_gamma", "_atom_site_label", "_atom_site_fract_x",
                           "_symmetry_space_group_name_H-M", "data_", "loop_"}) {
    std::string to = name;
    for (char& c : to) c = static_cast<char>(std::toupper(c));
    upper = Replaced(upper, name, to);
  }
  // Each variant changes the writing but not the content. The false items in the comment and in
  // the text field have values that would show if they were read, P 1 and a cell edge of 1 or 99
  // in place of 5.6402. The wrapped row works because a loop row is made up by the number of its
  // values, not by line ends, and a blank line within it does not count.
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"upper-case names", upper},
      {"symbol of one word unquoted", Replaced(plain, "'F m -3 m'", "Fm-3m # the space group")},
      {"value on the next line", Replaced(plain, "_cell_length_a                         5.6402",
                                          "_cell_length_a\n   5.6402")},
      {"comment line with an item",
       Replaced(plain, "data_NaCl", "data_NaCl\n# _symmetry_space_group_name_H-M 'P 1'\n#_cell_length_a 1")},
      {"text field with an item",
       Replaced(plain, "_cell_formula_units_Z", "_publ_section_comment\n;\n_cell_length_a 99\n;\n_cell_formula_units_Z")},
      {"tabs", Replaced(plain, "Na1 Na+ 0.0 0.0", "Na1\tNa+\t0.0\t0.0")},
      {"wrapped rows", Replaced(plain, "Na1 Na+ 0.0 0.0 0.0 1.0 0.0150", "Na1 Na+\n0.0 0.0 0.0\n\n1.0 0.0150")},
  };
  for (const auto& [what, text] : variants) {
    const Structure s = Read_CIF_Text(text);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << what << ": " << IO::IO_Formats_Error_Message;
    Expect_Same_Structure(s, reference, what);
  }
  // Line ends CRLF: the same as LF.
  const Structure crlf = Read_File(Structure_Path("srtio3_crlf.cif"), "CIF");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  const Structure lf = Read_File(Structure_Path("srtio3.cif"), "CIF");
  Expect_Same_Structure(crlf, lf, "CRLF");
  // CR alone ends a line too: CR line ends, CR CR LF (a blank line after
  // each), and lines of a CR alone within the loops. The comment lines at
  // the head of the file end at their CR.
  const std::string text = File_Text(Structure_Path("srtio3.cif"));
  const std::vector<std::pair<std::string, std::string>> line_ends = {
      {"CR", Replaced(text, "\n", "\r")},
      {"CR CR LF", Replaced(text, "\n", "\r\r\n")},
      {"stray CR lines", Replaced(Replaced(text, "\n_atom_site_label", "\n\r\n_atom_site_label"), "\nTi1", "\n\r\nTi1")},
  };
  for (const auto& [what, variant] : line_ends) {
    // These variants go through a file and Read_File, as the two example files above do, and not
    // through Read_CIF_Text. The file object has to live until the reading is done.
    const Temp_File file("line_ends.cif", variant);
    const Structure s = Read_File(file.path(), "CIF");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << what << ": " << IO::IO_Formats_Error_Message;
    Expect_Same_Structure(s, lf, what);
  }
}

TEST(CIFStructure, DataBlocksArePhases) {
  // data_global before the first block is no phase; the block read is named.
  const Structure nacl = Read_File(Structure_Path("multi_block.cif"), "CIF");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // The name is kept without its "data_" prefix. With no phase given, the first block that counts
  // as a phase is read.
  EXPECT_EQ(IO::IO_Formats_Data_Block, "NaCl");
  EXPECT_EQ(nacl.group.Group_Number, 225);
  const Structure rutile = Read_File(Structure_Path("multi_block.cif"), "CIF", 2);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(IO::IO_Formats_Data_Block, "rutile");
  Expect_Same_Structure(rutile, Read_File(Structure_Path("rutile.cif"), "CIF"), "phase 2");

  // Phases are counted from 1 and this file has two, so 0 and 3 are the nearest numbers outside
  // the range.
  for (int phase : {0, 3}) {
    Read_File(Structure_Path("multi_block.cif"), "CIF", phase);
    EXPECT_EQ(IO::IO_Formats_Error_Message, " => There is no data block " + std::to_string(phase) + " in this file");
  }
  // A data_global block after the first block is a phase like another.
  const std::string text = "data_a\n_cell_length_a 1\ndata_global\n_y 2\n";
  // The second block has no cell of its own. The error shows that the length in data_a is not
  // borrowed for it, and the message names the block that was read.
  Read_CIF_Text(text, 2);
  EXPECT_EQ(IO::IO_Formats_Data_Block, "global");
  EXPECT_EQ(IO::IO_Formats_Error_Message,
            " => Cell parameter missing or unreadable: _cell_length_a (data_global)");

  std::string many;
  // More blocks than the reader takes. It has to stop with an error and not read the first block
  // of a cut list, though no phase was asked for.
  for (int i = 1; i <= 250; ++i) many += "data_b" + std::to_string(i) + "\n_cell_length_a 5\n";
  Read_CIF_Text(many);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => Too many phases in this file");
}

// A CIF with the cell of P n n n and an atom at the origin under the symbol
// and the operator rows given.
std::string Pnnn_Text(const std::string& symbol_line, const std::vector<std::string>& operators) {
  // The symbol line is passed without its line break. With an empty operator list no loop is
  // written at all, so the symbol alone decides. The operators are put in quotes because they are
  // given with blanks.
  std::string text = "data_pnnn\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                     "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n" +
                     symbol_line + "\n";
  if (!operators.empty()) {
    text += "loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n";
    for (std::size_t i = 0; i < operators.size(); ++i)
      text += "  " + std::to_string(i + 1) + "  '" + operators[i] + "'\n";
  }
  return text + "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                "Ca1 0 0 0\nCa2 0.1 0.2 0.3\n";
}

TEST(CIFStructure, ListedOperatorsDecideTheSetting) {
  // International Tables A, group 48: the operators of origin choices 1
  // (222 at the origin) and 2 (-1 at the origin, the symbol's default).
  const std::vector<std::string> origin_1 = {
      "x, y, z",         "-x, -y, z",       "-x, y, -z",       "x, -y, -z",
      "-x+1/2, -y+1/2, -z+1/2", "x+1/2, y+1/2, -z+1/2", "x+1/2, -y+1/2, z+1/2", "-x+1/2, y+1/2, z+1/2"};
  const std::vector<std::string> origin_2 = {
      "x, y, z",  "-x+1/2, -y+1/2, z", "-x+1/2, y, -z+1/2", "x, -y+1/2, -z+1/2",
      "-x, -y, -z", "x+1/2, y+1/2, -z",  "x+1/2, -y, z+1/2",  "-x, y+1/2, z+1/2"};
  const std::string bare = "_symmetry_space_group_name_H-M 'Pnnn'";
  const std::string hall = "_space_group_name_Hall '-P 2ab 2bc'";  // origin choice 2
  struct Case {
    const char* what;
    std::string text;
    std::string symbol;
    int origin_mult;  // multiplicity of the atom at the origin
    bool warned;      // the listed operators are not the group's
  };
  // Both origin choices have 8 operators, so the atom at the origin is what tells them apart: 222
  // there has order 4 and leaves 8 / 4 = 2 atoms, -1 has order 2 and leaves 8 / 2 = 4. The listed
  // operators win over a bare symbol and also over the Hall symbol of the other choice.
  const Case cases[] = {
      {"bare symbol, origin 1 operators", Pnnn_Text(bare, origin_1), "P n n n:1", 2, false},
      {"bare symbol, no operators", Pnnn_Text(bare, {}), "P n n n", 4, false},
      {"bare symbol, origin 2 operators", Pnnn_Text(bare, origin_2), "P n n n", 4, false},
      {"origin 1 mark, origin 1 operators", Pnnn_Text("_symmetry_space_group_name_H-M 'P n n n :1'", origin_1),
       "P n n n:1", 2, false},
      {"Hall symbol of origin 2, origin 1 operators", Pnnn_Text(hall, origin_1), "P n n n:1", 2, false},
      // Operators that build no group leave the symbol's group, and say so.
      {"a text that is no operator", Pnnn_Text(bare, {"x, y, z", "q, r, s"}), "P n n n", 4, true},
  };
  for (const Case& c : cases) {
    // A text is put in the global warning before each reading, so the cases without a warning show
    // that a reading clears the old one.
    IO::IO_Formats_Warning_Message = "a warning of an earlier reading";
    const Structure s = Read_CIF_Text(c.text);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.what << ": " << IO::IO_Formats_Error_Message;
    // Also holds for the row "q, r, s": the failed attempt to build a group from the list must not
    // leave the symmetry error set once the symbol's group is used.
    EXPECT_FALSE(CS::Symmetry_Error_Flag) << c.what << ": " << CS::Symmetry_Error_Message;
    EXPECT_EQ(IO::IO_Formats_Warning_Message,
              c.warned ? " => Warning! The listed symmetry operators are not those of P n n n: the symbol's "
                         "operators are used"
                       : "")
        << c.what;
    EXPECT_EQ(s.group.HM_Symbol, c.symbol) << c.what;
    EXPECT_EQ(s.group.Multiplicity, 8) << c.what;
    EXPECT_EQ(s.atoms.Atoms[0].Mult, c.origin_mult) << c.what;
    // Ca2 is on the general position in both settings, so it keeps all 8 points and would show a
    // group with operators lost.
    EXPECT_EQ(s.atoms.Atoms[1].Mult, 8) << c.what;
  }
}

TEST(CIFStructure, ListedOperatorsWithoutTheCentringGiveTheirGroup) {
  // C 1 2/c 1 listed without its centring: the four operators are those of
  // P 1 2/c 1, which gives the structure, half the atoms of the C-centred
  // cell, and the symbol of the other group is named.
  const std::string text =
      "data_c2c\n_cell_length_a 9.7\n_cell_length_b 8.9\n_cell_length_c 5.3\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 105.6\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'C 1 2/c 1'\n";
  const std::string ops = "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y, -z+1/2'\n'-x, -y, -z'\n"
                          "'x, -y, z+1/2'\n";
  const std::string atoms = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                            "_atom_site_fract_y\n_atom_site_fract_z\nCa1 Ca 0 0.3 0.25\nSi1 Si 0.29 0.09 0.23\n";
  const Structure listed = Read_CIF_Text(text + ops + atoms);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // The warning gives both groups by number, 15 for the symbol and 13 for the operators, so the
  // user can see which one was dropped. It is no error: the structure is complete.
  EXPECT_EQ(IO::IO_Formats_Warning_Message,
            " => Warning! _symmetry_space_group_name_H-M C 1 2/c 1 names group 15, the listed symmetry operators "
            "group 13 (P 1 2/c 1): the operators are used");
  EXPECT_EQ(listed.group.HM_Symbol, "P 1 2/c 1");
  EXPECT_EQ(listed.group.Multiplicity, 4);
  // Ca at 0,0.3,0.25 is on the 2-fold axis of -x,y,-z+1/2, so two of the four operators map it
  // onto itself and 2 atoms remain; Si is general and gives 4. With the symbol alone, the centring
  // doubles both to 4 and 8.
  EXPECT_EQ(Cell_Content(listed), (std::map<std::string, double>{{"Ca", 2.0}, {"Si", 4.0}}));
  const Structure plain = Read_CIF_Text(text + atoms);
  EXPECT_EQ(IO::IO_Formats_Warning_Message, "");
  EXPECT_EQ(Cell_Content(plain), (std::map<std::string, double>{{"Ca", 4.0}, {"Si", 8.0}}));
}

TEST(CIFStructure, LeadingPublicationBlockIsNoPhase) {
  const std::string publication =
      "data_sm_global\n_journal_name_full 'Some Journal'\n_journal_year 1990\n"
      "_publ_section_title\n;\nA structure\n;\n";
  const Temp_File file("two_blocks.cif", publication + File_Text(Structure_Path("nacl.cif")));
  // No phase and phase 1 must mean the same block. If the publication block were counted, both
  // would read it and fail for want of a cell.
  for (std::optional<int> phase : {std::optional<int>(), std::optional<int>(1)}) {
    const Structure s = Read_File(file.path(), "CIF", phase);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    EXPECT_EQ(IO::IO_Formats_Data_Block, "NaCl");
    EXPECT_EQ(s.group.Group_Number, 225);
    EXPECT_NEAR(Cell_Content(s).at("Na"), 4.0, 1e-5);
    EXPECT_NEAR(Cell_Content(s).at("Cl"), 4.0, 1e-5);
  }
  int n = 0;
  std::array<std::string, 2> names;
  std::array<std::array<int, 2>, 2> ranges{};
  // The arrays have room for two blocks, so a publication block counted by mistake would show as n
  // = 2 and not be lost for lack of space.
  IO::Locate_CIF_Phases(file.path(), n, names, ranges);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(n, 1);
  EXPECT_EQ(names[0], "NaCl");
}

TEST(CIFStructure, Failures) {
  const std::string plain = File_Text(Structure_Path("nacl.cif"));
  // Without the group number the reader has nothing to fall back on once the symbol is removed.
  // Cases that need a file with no other source of symmetry start from this text.
  const std::string without_number = Replaced(plain, "_symmetry_Int_Tables_number            225\n", "");
  struct Case {
    std::string what, text, message;
  };
  const std::vector<Case> cases = {
      {"no b", Replaced(plain, "_cell_length_b                         5.6402\n", ""),
       " => Cell parameter missing or unreadable: _cell_length_b"},
      {"unknown gamma", Replaced(plain, "_cell_angle_gamma                      90", "_cell_angle_gamma ?"),
       " => Cell parameter missing or unreadable: _cell_angle_gamma"},
      {"two values", Replaced(plain, "_cell_length_c                         5.6402", "_cell_length_c 5.6 5.7"),
       " => Error! Line 10: _cell_length_c has more than one value: a value that holds blanks is written in quotes"},
      // A symbol of several words is one value in quotes.
      {"unquoted symbol", Replaced(plain, "'F m -3 m'", "F m -3 m"),
       " => Error! Line 15: _symmetry_space_group_name_H-M has more than one value: a value that holds blanks is "
       "written in quotes"},
      // A second anisotropic loop: the same names twice.
      {"two anisotropic loops",
       plain + "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\nNa1 0.01\n" +
           "loop_\n_atom_site_aniso_label\n_atom_site_aniso_B_11\nCl1 1\n",
       " => Error! Line 32: _atom_site_aniso_label is given twice (first on line 28)"},
      {"bad cell", Replaced(plain, "_cell_angle_beta                       90", "_cell_angle_beta 190"),
       " => Bad cell parameters: _cell_angle_beta = 190.0 degrees makes no cell"},
      // An angle of 0 or a text read as 0 is no right angle.
      {"zero angle", Replaced(plain, "_cell_angle_beta                       90", "_cell_angle_beta 0"),
       " => Bad cell parameters: _cell_angle_beta = 0.0 degrees makes no cell"},
      {"angle read as 0", Replaced(plain, "_cell_angle_beta                       90", "_cell_angle_beta e5"),
       " => Bad cell parameters: _cell_angle_beta = 0.0 degrees makes no cell"},
      {"negative angle", Replaced(plain, "_cell_angle_beta                       90", "_cell_angle_beta -90"),
       " => Bad cell parameters: _cell_angle_beta = -90.0 degrees makes no cell"},
      {"tiny angle", Replaced(plain, "_cell_angle_beta                       90", "_cell_angle_beta 1e-6"),
       " => Bad cell parameters: _cell_angle_beta = 1.0E-06 degrees makes no cell"},
      {"bad length", Replaced(plain, "_cell_length_a", "_cell_length_a -5 #"), " =>  Bad cell parameters"},
      {"no symmetry", Replaced(without_number, "_symmetry_space_group_name_H-M         'F m -3 m'", ""),
       " => No Space Group/No Symmetry information in this file"},
      {"unknown symmetry", Replaced(Replaced(plain, "'F m -3 m'", "?"), "225", "?"),
       " => No Space Group/No Symmetry information in this file"},
      {"number out of range", Replaced(Replaced(plain, "'F m -3 m'", "?"), "225", "231"),
       " =>  The number of the space group should be in the interval [1,230]"},
      {"bad symbol", Replaced(plain, "'F m -3 m'", "'Q 9 z'"),
       " =>  IBRAVL is Equal Zero: the Hall symbol Q 9 does not begin with a lattice letter (P, A, B, C, I, R or F)"},
      {"unknown coordinate", Replaced(plain, "Cl1 Cl- 0.5 0.5 0.5", "Cl1 Cl- 0.5 ? 0.5"),
       " => Error! Line 26: atom Cl1: _atom_site_fract_y \"?\" is not given"},
      {"no z", Replaced(plain, "_atom_site_fract_z", "_atom_site_fract_q"),
       " => Error! The atom-site loop (line 17) has no _atom_site_fract_z"},
      {"short loop", Replaced(plain, "Cl1 Cl- 0.5 0.5 0.5 1.0 0.0130", "Cl1 Cl- 0.5 0.5 0.5 1.0"),
       " => Error! Line 26: the loop of _atom_site_label has 7 data names: its values from this line on do not fill "
       "whole rows"},
      {"unclosed text field", plain + ";\nnever closed\n",
       " => Error! Line 27: the text field that begins here is never closed"},
      // A magnetic CIF: its operators are not those of a space group.
      {"magnetic operators", File_Text(Formats_Test::Data_Path("formats/mcif_forms/magndata.mcif")),
       " => Error! Its symmetry operators are magnetic ones (_space_group_symop_magn_operation.xyz), which the "
       "program does not read"},
      {"unquoted Hall", Replaced(without_number, "_symmetry_space_group_name_H-M         'F m -3 m'",
                                 "_space_group_name_Hall -F 4 2 3"),
       " => Error! Line 15: _space_group_name_Hall has more than one value: a value that holds blanks is written in "
       "quotes"},
  };
  for (const Case& c : cases) {
    const Structure s = Read_CIF_Text(c.text);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.what;
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message) << c.what;
    // Atoms may have been read before the failure, but none may have a multiplicity, as that would
    // mean it was already worked out with a group.
    for (int i = 0; i < s.atoms.N_Atoms; ++i) EXPECT_EQ(s.atoms.Atoms[i].Mult, 0) << c.what;
  }

  // The group of an earlier reading is made the default record again by a
  // reading that fails before its group: the record keeps only its storage.
  Structure earlier = Read_CIF_Text(plain);
  ASSERT_EQ(earlier.group.Multiplicity, 192);
  earlier.group.Operator_Tolerance = 0.5f;  // as operators of three decimals leave it
  // F m -3 m has twelve Wyckoff positions, so slot 25 is past those in use. A reset that went only
  // as far as Num_Orbits would leave these texts behind.
  earlier.group.Wyckoff_Info.Orbits[25].Site_Letter = "z";
  earlier.group.Wyckoff_Info.Orbits[25].Representative = "x,y,z";
  const auto failing = Lines_Of(cases[0].text);
  // Called directly on the used record, because Read_CIF_Text returns a new structure and would
  // not show what is left of the old one. The text is the one without b, so the reading stops at
  // the cell, before any group is set.
  IO::Read_CIF_Structure(failing, static_cast<int>(failing.size()), earlier.cell, earlier.group, earlier.atoms);
  EXPECT_EQ(IO::IO_Formats_Error_Message, cases[0].message);
  const CS::Space_Group_Type none;
  const CS::Space_Group_Type& g = earlier.group;
  EXPECT_TRUE(g.Group_Number == none.Group_Number && g.Hexagonal_Axes == none.Hexagonal_Axes &&
              g.Num_Lattice_Points == none.Num_Lattice_Points && g.Centric_Code == none.Centric_Code &&
              g.Centre_Of_Symmetry == none.Centre_Of_Symmetry && g.Num_Reduced_Ops == none.Num_Reduced_Ops &&
              g.Multiplicity == none.Multiplicity && g.Num_Generators == none.Num_Generators &&
              g.Operator_Tolerance == none.Operator_Tolerance && g.Asym_Unit == none.Asym_Unit);
  // Pairs of pointers, the text after the failure and its default, so that no string is copied.
  // Writing the first element as std::pair fixes the type for the others in the list. A new text
  // field in the record needs a pair here to be covered.
  for (const auto& [text, empty] :
       {std::pair{&g.HM_Symbol, &none.HM_Symbol}, {&g.Hall_Symbol, &none.Hall_Symbol},
        {&g.Gen_Hall_Symbol, &none.Gen_Hall_Symbol}, {&g.Crystal_System, &none.Crystal_System},
        {&g.Laue_Class, &none.Laue_Class}, {&g.Point_Group, &none.Point_Group},
        {&g.Setting_Choice, &none.Setting_Choice}, {&g.Setting_Type, &none.Setting_Type},
        {&g.Lattice_Letter, &none.Lattice_Letter}, {&g.Lattice_Symbol, &none.Lattice_Symbol},
        {&g.Centring_Text, &none.Centring_Text}, {&g.Centric_Text, &none.Centric_Text}})
    EXPECT_EQ(*text, *empty);
  EXPECT_TRUE(g.Centring_Vectors.empty() && g.Sym_Ops.empty() && g.Sym_Op_Texts.empty());
  EXPECT_EQ(g.Wyckoff_Info.Num_Orbits, 0);
  // Goes over every slot, not just the first Num_Orbits, which is 0 by now and would leave nothing
  // to check.
  for (const CS::Wyckoff_Orbit_Type& orbit : g.Wyckoff_Info.Orbits)
    EXPECT_TRUE(orbit.Multiplicity == 0 && orbit.Num_Points == 0 && orbit.Site_Letter.empty() &&
                orbit.Representative.empty() && orbit.Points == CS::Wyckoff_Point_List{});

  // An error already set: nothing is read and the cell stays.
  Structure s;
  // 7 is not an edge of this cell (5.6402), so a reading that went ahead in spite of the error
  // would change it.
  s.cell.Lengths = {7, 7, 7};
  const auto lines = Lines_Of(plain);
  IO::Set_IO_Formats_Error("earlier");
  IO::Read_CIF_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "earlier");
  EXPECT_EQ(s.cell.Lengths[0], 7.0f);
  EXPECT_EQ(s.atoms.N_Atoms, 0);
  // The flag is global, and while it is set the reader does nothing. It must be cleared here, or
  // it would carry over into the tests that run after this one.
  IO::Reset_IO_Formats_Error();
}

TEST(CIFHMSymbol, ReadsTheFirstGivenItem) {
  const auto lines = Lines_Of(
      "data_x\n_symmetry_space_group_name_H-M ?\n_space_group_name_H-M_alt\n 'R -3 m H'\n");
  int start = 1;
  std::string symbol;
  IO::Read_CIF_HM_Symbol(lines, start, 4, symbol);
  EXPECT_EQ(symbol, "R -3 m");
  EXPECT_EQ(start, 3);
  start = 1;
  IO::Read_CIF_HM_Symbol(Lines_Of("data_x\n_cell_length_a 1\n"), start, 2, symbol);
  // With no item the symbol of the call before is cleared, and the start stays where it was.
  EXPECT_EQ(symbol, "");
  EXPECT_EQ(start, 1);
}

// Atoms of each element in the cell.
void Expect_Content(const Structure& s, const std::map<std::string, double>& content, const std::string& what) {
  const std::map<std::string, double> read = Cell_Content(s);
  // As the sizes are equal and every expected element is found, the reading has no element beyond
  // those listed. The tolerance of 1e-4 leaves room for occupancies held as float and multiplied
  // by up to 192.
  EXPECT_EQ(read.size(), content.size()) << what;
  for (const auto& [element, atoms] : content) {
    ASSERT_TRUE(read.count(element)) << what << " " << element;
    EXPECT_NEAR(read.at(element), atoms, 1e-4) << what << " " << element;
  }
}

// The same structure with its data names in lower case (the group by its
// number alone), in capitals, and in the dotted spelling of the newer
// dictionaries, the group from each source in turn.
TEST(CIFStructure, DataNamesInEveryCaseAndSpelling) {
  const std::string dotted = File_Text(Data_Path("formats/zro2_names_dotted.cif"));
  // These texts and the operator loop must match the file character for character, padding
  // included, since Replaced looks for them as a whole and fails the test when they are not there.
  const std::string symbols = "_space_group.name_H-M_alt        'P 1 21/c 1'\n"
                              "_space_group.name_Hall           '-P 2ybc'\n";
  const std::string operators =
      "loop_\n_space_group_symop.id\n_space_group_symop.operation_xyz\n1 'x, y, z'\n"
      "2 '-x, y+1/2, -z+1/2'\n3 '-x, -y, -z'\n4 'x, -y+1/2, z+1/2'\n";
  // The dotted file holds the symbols, the operators and the number together. Taking sources out
  // makes the reader use one that is left: without operators and H-M symbol it has the Hall
  // symbol, without both symbols the operators, and without all three only the number. All must
  // lead to group 14 in the same setting.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"lower case, the number alone", File_Text(Data_Path("formats/zro2_names_lower.cif"))},
      {"capitals, symbol and operators", File_Text(Data_Path("formats/zro2_names_upper.cif"))},
      {"dotted, every source", dotted},
      {"dotted, the Hall symbol", Replaced(Replaced(dotted, operators, ""), "_space_group.name_H-M_alt        'P 1 21/c 1'\n", "")},
      {"dotted, the operators", Replaced(dotted, symbols, "")},
      {"dotted, the number", Replaced(Replaced(dotted, operators, ""), symbols, "")},
  };
  for (const auto& [what, text] : cases) {
    const Structure s = Read_CIF_Text(text);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << what << ": " << IO::IO_Formats_Error_Message;
    EXPECT_EQ(s.group.Group_Number, 14) << what;
    EXPECT_EQ(s.group.HM_Symbol, "P 1 21/c 1") << what;
    EXPECT_NEAR(s.cell.Lengths[0], 5.1505f, 1e-5f) << what;
    EXPECT_NEAR(s.cell.Lengths_Std[0], 0.0001f, 1e-7f) << what;
    EXPECT_NEAR(s.cell.Angles[1], 99.23f, 1e-4f) << what;
    ASSERT_EQ(s.atoms.N_Atoms, 3) << what;
    // P 1 21/c 1 has 4 operators and all three atoms are general, so each counts 4 times: one Zr
    // gives 4 atoms and two O give 8, as checked at the end of the loop.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.atoms.Atoms[i].Mult, 4) << what;
    const IO::Atom_Type* zr = Atom_Labelled(s, "Zr1");
    ASSERT_NE(zr, nullptr) << what;
    EXPECT_NEAR(zr->Position[0], 0.2754f, 1e-6f) << what;
    EXPECT_EQ(zr->Thermal_Type, "aniso") << what;
    // 8 pi^2 x 0.0040 = 0.3158, read from a displacement column whose name also changes its case
    // or spelling.
    EXPECT_NEAR(Atom_Labelled(s, "O2")->Biso, 78.95683f * 0.0040f, 1e-5f) << what;
    Expect_Content(s, {{"O", 8.0}, {"Zr", 4.0}}, what);
  }
}

// Structures whose origin is moved off the tabulated ones (operators and
// atoms in eighths or 24ths, tools/make_shifted_origin_fixtures.py): the
// listed operators build their group, under the bare symbol as without it,
// and give the cell contents of the original structure. No table row holds
// them, so the group has no number.
TEST(CIFStructure, OperatorsOfAnotherOriginUnderABareSymbol) {
  struct Case {
    const char* file;
    std::map<std::string, double> content;
  };
  const Case cases[] = {
      {"corundum_shifted_operators.cif", {{"Al", 12.0}, {"O", 18.0}}},
      {"spinel_shifted_operators.cif", {{"Al", 16.0}, {"Mg", 8.0}, {"O", 32.0}}},
      {"zircon_shifted_operators.cif", {{"O", 16.0}, {"Si", 4.0}, {"Zr", 4.0}}},
      {"wurtzite_shifted_operators.cif", {{"O", 2.0}, {"Zn", 2.0}}},
  };
  for (const Case& c : cases) {
    const std::string text = File_Text(Data_Path("formats/" + std::string(c.file)));
    const std::size_t symbol_line = text.find("_symmetry_space_group_name_H-M");
    ASSERT_NE(symbol_line, std::string::npos);
    // Cuts out the symbol's line with its line break, leaving the operators as the only source.
    // Both forms must give the same group and contents, and the bare symbol must cause no warning
    // although its tabulated origin is a different one.
    const std::string operators_only = text.substr(0, symbol_line) + text.substr(text.find('\n', symbol_line) + 1);
    for (const std::string& form : {text, operators_only}) {
      const Structure s = Read_CIF_Text(form);
      ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.file << ": " << IO::IO_Formats_Error_Message;
      EXPECT_EQ(IO::IO_Formats_Warning_Message, "") << c.file;
      EXPECT_EQ(s.group.Group_Number, 0) << c.file;
      EXPECT_EQ(s.group.HM_Symbol, "Unknown") << c.file;
      // The group must hold one text for each operator even though no table row stands behind it.
      EXPECT_EQ(static_cast<int>(s.group.Sym_Op_Texts.size()), s.group.Multiplicity) << c.file;
      Expect_Content(s, c.content, c.file);
    }
  }
}

// Listed operators that build no group (a 4-fold among the operators of a
// hexagonal group): under a bare symbol the symbol's group stands, with the
// warning; alone they end the reading with the closure's error, which says
// why.
TEST(CIFStructure, ListedOperatorsThatBuildNoGroup) {
  // A 4-fold rotation on hexagonal axes cannot belong to the group, so the list does not close.
  // Only this one operator is changed; the symbol line stays in the text for the first half of the
  // test.
  const std::string text =
      Replaced(File_Text(Data_Path("formats/corundum_shifted_operators.cif")), "2 '-y+3/8,x-y+3/8,z'",
               "2 '-y,x,z'");
  Read_CIF_Text(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(IO::IO_Formats_Warning_Message,
            " => Warning! The listed symmetry operators are not those of R -3 c: the symbol's operators are used");
  const std::size_t symbol_line = text.find("_symmetry_space_group_name_H-M");
  const std::string operators_only = text.substr(0, symbol_line) + text.substr(text.find('\n', symbol_line) + 1);
  Read_CIF_Text(operators_only);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  // The two operators named have the same rotation part but b translations of 1/8 and 7/8. Their
  // difference, 1/8 - 7/8 = -3/4, is 1/4 within one cell, and a group with this lattice cannot
  // hold both.
  EXPECT_EQ(IO::IO_Formats_Error_Message,
            " =>  Error in generators: they give -x+7/8,y+1/8,-z+1/4 and -x+7/8,y+7/8,-z+1/4, which differ by "
            "(0,1/4,0), no lattice translation");
  // The warning of the first reading must be gone. It says that the symbol's operators are used,
  // which would be untrue for a reading that ended with an error.
  EXPECT_EQ(IO::IO_Formats_Warning_Message, "");
}

// Database exports write a zero coordinate as "."; "?" is no coordinate.
TEST(CIFStructure, CoordinateWrittenAsADot) {
  const std::string text = File_Text(Data_Path("formats/kmnf3_icsd.cif"));
  const Structure s = Read_CIF_Text(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(s.atoms.N_Atoms, 3);
  EXPECT_EQ(Atom_Labelled(s, "Mn1")->Position, (TNVL_Math::Vec3{0, 0, 0}));
  // The row gives F1 as ".5 . .": the first is a number with a leading point, the other two are
  // zeros. A dot has no digits to carry a deviation, so all deviations are 0.
  EXPECT_EQ(Atom_Labelled(s, "F1")->Position, (TNVL_Math::Vec3{0.5f, 0, 0}));
  EXPECT_EQ(Atom_Labelled(s, "F1")->Position_Std, (TNVL_Math::Vec3{0, 0, 0}));
  // A dot that were not read as exactly 0 would move F1 off its 3-fold site, and the cell would
  // hold more than 3 F.
  EXPECT_EQ(Atom_Labelled(s, "F1")->Mult, 3);
  Expect_Content(s, {{"F", 3.0}, {"K", 1.0}, {"Mn", 1.0}}, "KMnF3");
  // Only the second dot becomes "?". The same row now ends the reading, so an unknown coordinate
  // is never quietly taken as 0.
  Read_CIF_Text(Replaced(text, "F1 F1- 3 d .5 . .", "F1 F1- 3 d .5 ? ."));
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => Error! Line 29: atom F1: _atom_site_fract_y \"?\" is not given");
}

}  // namespace
