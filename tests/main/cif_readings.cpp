// CIF files as databases and other programs write them, through the whole
// program: origins in eighths, listed operators that build no group beside
// a bare symbol or that give another group than it, items naming two
// groups, coordinates written as ".", values that are no numbers, and CR
// line ends.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "program_fixture.h"

namespace {

const fs::path Formats_Data = Data / "formats";

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t p = text.find(piece); p != std::string::npos; p = text.find(piece, p + piece.size())) ++n;
  return n;
}

// The program on CIF files of this folder's fixtures.
class CIFReadings : public Program {};

}  // namespace

// Corundum, spinel, zircon and wurtzite with their origin moved by eighths
// or 24ths, operators and atoms alike, under their bare symbols and as
// operators alone: the listed operators give the structure, and its
// charges, without a word. No tabulated setting holds them: the output
// file gives them as Symm lines, and reads back to the same charges.
TEST_F(CIFReadings, OriginsInEighthsGiveTheChargesOfTheirStructure) {
  struct Case {
    const char* code;
    const char* symbol;
    const char* charges;
  };
  const Case cases[] = {
      {"corundum_shifted_operators", "R -3 c", "    Al1 :  3.00\n    O1  : -2.00\n"},
      {"spinel_shifted_operators", "F d -3 m", "    Mg1 :  2.00\n    Al1 :  3.00\n    O1  : -2.00\n"},
      {"zircon_shifted_operators", "I 41/a m d", "    Zr1 :  4.00\n    Si1 :  4.00\n    O1  : -2.00\n"},
      {"wurtzite_shifted_operators", "P 63 m c", "    Zn1 :  2.00\n    O1  : -2.00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string text = Read(Formats_Data / (std::string(c.code) + ".cif"));
    const std::size_t symbol = text.find("_symmetry_space_group_name_H-M         '" + std::string(c.symbol) + "'");
    ASSERT_NE(symbol, std::string::npos);
    const std::string operators_only = text.substr(0, symbol) + text.substr(text.find('\n', symbol) + 1);
    for (const auto& [code, form] : {std::pair{"bare", text}, std::pair{"alone", operators_only}}) {
      Write(std::string(code) + ".cif", form);
      const Result r = Run({code, "-f_stop"});
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.find(" => Warning!"), std::string::npos) << r.out;
      const std::string report = File(std::string(code) + ".vlm");
      EXPECT_NE(report.find("    Space Group Number:   0\n"), std::string::npos) << report;
      EXPECT_NE(report.find(" => Formal Charges: \n\n" + std::string(c.charges)), std::string::npos) << report;
      const std::string output = File(std::string(code) + "_vlm.tnv");
      EXPECT_NE(output.find("\nSymm x,y,z\n"), std::string::npos) << output;
      EXPECT_EQ(output.find("\nSpgr"), std::string::npos) << output;
      Write("again.tnv", output);
      EXPECT_EQ(Run({"again", "-f_stop"}).status, 0);
      EXPECT_NE(File("again.vlm").find(" => Formal Charges: \n\n" + std::string(c.charges)), std::string::npos);
    }
  }
}

// Listed operators that build no group (a 4-fold among those of a trigonal
// group) under the bare symbol of corundum: the warning once on the screen
// and once at the head of the report, before the charges of the symbol's
// group. Without the symbol the operators end the reading in their own
// error, which says why.
TEST_F(CIFReadings, ListedOperatorsThatBuildNoGroupAreSaid) {
  const std::string corundum = Read(Structures / "corundum.cif");
  const std::string loop = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-y,x-y,z'\n'-y,x,z'\n";
  const std::size_t atoms = corundum.find("loop_");
  Write("no_group.cif", corundum.substr(0, atoms) + loop + corundum.substr(atoms));
  const std::string warning =
      " => Warning! The listed symmetry operators are not those of R -3 c: the symbol's operators are used\n";
  const Result r = Run({"no_group", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Count(r.out, warning), 1u) << r.out;
  EXPECT_LT(r.out.find("  => Treating the file: #     1  no_group.cif\n"), r.out.find(warning));
  const std::string report = File("no_group.vlm");
  EXPECT_TRUE(report.starts_with(warning)) << report;
  EXPECT_EQ(Count(report, warning), 1u);
  EXPECT_NE(report.find(" => Formal Charges: \n\n    Al1 :  3.00\n    O1  : -2.00\n"), std::string::npos)
      << report;

  const std::size_t symbol = corundum.find("_symmetry_space_group_name_H-M");
  const std::string alone = corundum.substr(0, symbol) + loop + corundum.substr(atoms);
  Write("operators_only.cif", alone);
  const Result error = Run({"operators_only", "-f_stop"});
  EXPECT_NE(error.status, 0);
  EXPECT_NE(error.out.find(" =>  Dimension of Table exceeded (II):    25: the operators do not close into a group "
                           "of at most 192 operators\n"),
            std::string::npos)
      << error.out;
  EXPECT_EQ(error.out.find(" => Warning!"), std::string::npos) << error.out;
}

// KMnF3 as ICSD exports it, zero coordinates written ".": the perovskite's
// charges.
TEST_F(CIFReadings, CoordinatesWrittenAsDotsAreZero) {
  fs::copy_file(Formats_Data / "kmnf3_icsd.cif", dir_ / "kmnf3_icsd.cif");
  const Result r = Run({"kmnf3_icsd", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  const std::string report = File("kmnf3_icsd.vlm");
  EXPECT_NE(report.find(" => Formal Charges: \n\n    K1  :  1.00\n    Mn1 :  2.00\n    F1  : -1.00\n"),
            std::string::npos)
      << report;
}

// A CIF file whose lines end with CR, or with CR CR LF, gives what its LF
// form gives: the same screen, report and output file.
TEST_F(CIFReadings, CRLineEndsGiveWhatLFGives) {
  const std::string lf = Read(Data / "structures" / "srtio3.cif");
  auto replaced = [&](const std::string& end) {
    std::string text;
    for (const char c : lf) text += c == '\n' ? end : std::string(1, c);
    return text;
  };
  struct Outputs {
    std::string screen, report, tnv;
  };
  auto run = [&](const std::string& text) {
    Write("srtio3.cif", text);
    const Result r = Run({"srtio3", "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    return Outputs{r.out, File("srtio3.vlm"), File("srtio3_vlm.tnv")};
  };
  const Outputs reference = run(lf);
  ASSERT_NE(reference.report.find(" => Formal Charges: "), std::string::npos) << reference.report;
  for (const std::string end : {"\r", "\r\r\n"}) {
    const Outputs o = run(replaced(end));
    EXPECT_EQ(o.screen, reference.screen) << end.size();
    EXPECT_EQ(o.report, reference.report) << end.size();
    EXPECT_EQ(o.tnv, reference.tnv) << end.size();
  }
}

// A CIF that breaks the grammar of CIF 1.1 is refused, the screen naming
// the file, the line and the fault, one file for each kind of fault; a file
// without the fractional coordinates names the item it lacks; a magnetic
// CIF renamed .cif says that its operators are magnetic ones.
TEST_F(CIFReadings, FaultsOfTheFileAreSaidWithTheFileAndTheLine) {
  const fs::path grammar = Formats_Data / "cif_grammar";
  const std::pair<const char*, const char*> cases[] = {
      {"name_between_rows",
       " => Error! name_between_rows.cif line 20: values without a data name after the loop of _atom_site_label "
       "(ended by _cell_measurement_temperature)"},
      {"item_given_twice",
       " => Error! item_given_twice.cif line 20: _cell_length_a is given twice with different values (first on line "
       "5)"},
      {"column_named_twice",
       " => Error! column_named_twice.cif line 16: the loop of _atom_site_label names _atom_site_fract_x twice"},
      {"loop_without_names", " => Error! loop_without_names.cif line 20: loop_ without data names"},
      {"unquoted_symbol",
       " => Error! unquoted_symbol.cif line 11: _symmetry_space_group_name_H-M has more than one value: a value that "
       "holds blanks is written in quotes"},
      {"short_row",
       " => Error! short_row.cif line 19: the loop of _atom_site_label has 5 data names: its values from this line on "
       "do not fill whole rows"},
      {"stop_between_rows", " => Error! stop_between_rows.cif line 19: stop_ is a reserved word that CIF files do not use"},
  };
  for (const auto& [code, message] : cases) {
    SCOPED_TRACE(code);
    fs::copy_file(grammar / (std::string(code) + ".cif"), dir_ / (std::string(code) + ".cif"));
    const Result r = Run({code, "-f_stop"});
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(std::string(message) + "\n"), std::string::npos) << r.out;
  }

  const std::string nacl = Read(grammar / "comments.cif");
  Write("no_z.cif", nacl.substr(0, nacl.find("_atom_site_fract_z\n")) + "Na1 Na 0 0\nCl1 Cl 0.5 0.5\n");
  const Result no_z = Run({"no_z", "-f_stop"});
  EXPECT_NE(no_z.status, 0);
  EXPECT_NE(no_z.out.find(" => Error! no_z.cif: the atom-site loop (line 14) has no _atom_site_fract_z\n"),
            std::string::npos)
      << no_z.out;
  // A protein's atoms, as PDB mmCIF files give them.
  Write("1abc.cif", "data_1ABC\n_cell.length_a 40\n_cell.length_b 40\n_cell.length_c 40\n_cell.angle_alpha 90\n"
                    "_cell.angle_beta 90\n_cell.angle_gamma 90\n_symmetry.space_group_name_H-M 'P 1'\n"
                    "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.Cartn_x\n"
                    "_atom_site.Cartn_y\n_atom_site.Cartn_z\nATOM 1 N 11.104 13.207 2.100\n");
  const Result pdb = Run({"1abc", "-f_stop"});
  EXPECT_NE(pdb.status, 0);
  EXPECT_NE(pdb.out.find(" => Error! 1abc.cif: the atom-site loop (line 9) has Cartesian coordinates "
                         "(_atom_site_Cartn_x), no _atom_site_fract_x\n"),
            std::string::npos)
      << pdb.out;

  fs::copy_file(Formats_Data / "mcif_forms" / "magndata.mcif", dir_ / "magndata.cif");
  const Result magnetic = Run({"magndata", "-f_stop"});
  EXPECT_NE(magnetic.status, 0);
  EXPECT_NE(magnetic.out.find(" => Error! magndata.cif: its symmetry operators are magnetic ones "
                              "(_space_group_symop_magn_operation.xyz), which the program does not read\n"),
            std::string::npos)
      << magnetic.out;
}

// Rock salt with a fault of the grammar in data the reader does not use
// (a journal name not closed or closed by a curly quote, a formula or phase
// name with blanks and no quotes, a value after a temperature, a name
// without value, a name given twice, a word after data_NaCl): its charges,
// the screen naming the file, line and fault. The same faults in the
// symbol, the cell or the atom rows, and a CIF 2.0 file, are refused.
TEST_F(CIFReadings, FaultsInDataNotReadAreWarnedAndTheChargesGiven) {
  const fs::path faults = Formats_Data / "cif_faults";
  const std::pair<const char*, const char*> read[] = {
      {"journal_name_unclosed", "line 11: a quoted value is not closed on its line: 'Phys. Rev. B"},
      {"journal_name_curly_quote", "line 11: a quoted value is closed by a curly quote: 'Phys. Rev. B"},
      {"formula_unquoted", "line 11: _chemical_formula_sum has more than one value"},
      {"temperature_with_a_note", "line 11: _experiment_temperature has more than one value"},
      {"value_on_the_next_line", "line 12: values without a data name after _chemical_name_mineral (line 11)"},
      {"item_without_value", "line 11: _chemical_name_common has no value"},
      {"unknown_as_both", "line 12: _chemical_name_mineral is given twice with different values"},
      {"formula_given_twice", "line 12: _chemical_formula_sum is given twice with different values"},
      {"phase_name_unquoted", "line 11: _pd_phase_name has more than one value"},
      {"word_after_block_name", "line 4: values without a data name after data_NaCl"},
  };
  for (const auto& [code, fault] : read) {
    SCOPED_TRACE(code);
    fs::copy_file(faults / (std::string(code) + ".cif"), dir_ / (std::string(code) + ".cif"));
    const Result r = Run({code, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" => Warning! " + std::string(code) + ".cif " + fault), std::string::npos) << r.out;
    EXPECT_NE(File(std::string(code) + ".vlm").find(" => Formal Charges: \n\n    Na1 :  1.00\n    Cl1 : -1.00\n"),
              std::string::npos);
  }
  const std::pair<const char*, const char*> refused[] = {
      {"symbol_curly_quote", "line 11: a quoted value is closed by a curly quote: 'F m -3 m"},
      {"cell_with_a_note", "line 5: _cell_length_a has more than one value"},
      {"atom_row_unclosed", "line 18: a quoted value is not closed on its line: 'Na1 Na 0 0 0"},
      {"cif2_magic", "line 1: the file is a CIF 2.0 file (its first line is #\\#CIF_2.0): CIF 2.0 files are not read"},
  };
  for (const auto& [code, fault] : refused) {
    SCOPED_TRACE(code);
    fs::copy_file(faults / (std::string(code) + ".cif"), dir_ / (std::string(code) + ".cif"));
    const Result r = Run({code, "-f_stop"});
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" => Error! " + std::string(code) + ".cif " + fault), std::string::npos) << r.out;
  }
}

// Rock salt in the forms programs write within the grammar (text fields,
// quotes within quotes, comments, two blocks, save frames, a loop without
// rows, rows over lines, a value given twice alike): its charges.
TEST_F(CIFReadings, FormsWithinTheGrammarGiveTheCharges) {
  for (const char* code : {"text_fields", "quotes_within_quotes", "comments", "two_blocks", "save_frames",
                           "loop_without_rows", "values_over_lines", "item_given_twice_alike"}) {
    SCOPED_TRACE(code);
    fs::copy_file(Formats_Data / "cif_grammar" / (std::string(code) + ".cif"), dir_ / (std::string(code) + ".cif"));
    const Result r = Run({code, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    EXPECT_NE(File(std::string(code) + ".vlm").find(" => Formal Charges: \n\n    Na1 :  1.00\n    Cl1 : -1.00\n"),
              std::string::npos);
  }
}

// The eight atoms of rock salt's cubic cell (a = 5.6402 A) with only x,y,z
// listed, IT number 1 and the symbol of F m -3 m, and Bi2Ti2O7's 88 atoms
// with x,y,z listed and labelled "Fd3m": the structure is the one the
// operators give, P 1 with the atoms as listed, and the symbol is named in
// a warning that says which was used.
TEST_F(CIFReadings, TheListedOperatorsGiveTheStructure) {
  std::string rock_salt =
      "data_NaCl\n_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'F m -3 m'\n"
      "_symmetry_Int_Tables_number 1\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n";
  for (const char* row : {"Na1 Na 0 0 0", "Na2 Na 0 0.5 0.5", "Na3 Na 0.5 0 0.5", "Na4 Na 0.5 0.5 0",
                          "Cl1 Cl 0.5 0.5 0.5", "Cl2 Cl 0.5 0 0", "Cl3 Cl 0 0.5 0", "Cl4 Cl 0 0 0.5"})
    rock_salt += std::string(row) + "\n";
  Write("rock_salt.cif", rock_salt);
  fs::copy_file(Formats_Data / "bi2ti2o7_p1_fd3m.cif", dir_ / "bi2ti2o7_p1_fd3m.cif");
  struct Case {
    const char* code;
    const char* warning;
    std::size_t listed;                                         // the atoms of the file
    std::map<std::string, std::pair<int, std::string>> atoms;  // by element: count and charge
  };
  const Case cases[] = {
      {"rock_salt",
       " => Warning! _symmetry_space_group_name_H-M F m -3 m names group 225, the listed symmetry operators group 1 "
       "(P 1): the operators are used\n",
       8,
       {{"Na", {4, "1.00"}}, {"Cl", {4, "-1.00"}}}},
      {"bi2ti2o7_p1_fd3m",
       " => Warning! _symmetry_space_group_name_H-M Fd3m names group 227, the listed symmetry operators group 1 "
       "(P 1): the operators are used\n",
       88,
       {{"Bi", {16, "3.00"}}, {"Ti", {16, "4.00"}}, {"O", {56, "-2.00"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const Result r = Run({c.code, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Count(r.out, " => Warning!"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, c.warning), 1u) << r.out;
    const std::string report = File(std::string(c.code) + ".vlm");
    EXPECT_TRUE(report.starts_with(c.warning)) << report;
    std::map<std::string, std::pair<int, std::string>> atoms;
    std::istringstream lines(report.substr(report.find(" => Formal Charges: \n\n") + 22));
    for (std::string line; std::getline(lines, line) && line.find(':') != std::string::npos;) {
      std::istringstream words(line.substr(line.find(':') + 1));
      std::string element = line.substr(4, 2), charge;
      if (!std::isalpha(static_cast<unsigned char>(element[1]))) element.resize(1);
      words >> charge;
      auto& [count, seen] = atoms[element];
      ++count;
      if (seen.empty() || seen == charge) seen = charge;
      else seen = "mixed";
    }
    EXPECT_EQ(atoms, c.atoms) << report;
    EXPECT_EQ(Count(File(std::string(c.code) + "_vlm.tnv"), "\nAtom "), c.listed);
  }
}

// Items that name two groups: where operators are listed they give the
// structure and the other item is named in a warning; without them the
// file is refused, naming both. Sodium chloride in the caesium chloride
// arrangement (P 1, a = 4.1 A): Na +1, Cl -1 when read.
TEST_F(CIFReadings, ItemsNamingAnotherGroupAreNamed) {
  const std::string head = NaCl_Cif.substr(0, NaCl_Cif.find("_symmetry_space_group_name_H-M"));
  const std::string atoms = NaCl_Cif.substr(NaCl_Cif.find("loop_"));
  const std::string operators = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n";
  struct Case {
    const char* code;
    std::string items;
    bool listed;
    const char* line;  // the warning, or the error of a file refused
  };
  const Case cases[] = {
      {"hall", "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_space_group_name_Hall '-P 1'\n", true,
       " => Warning! _symmetry_space_group_name_Hall -P 1 names group 2, the listed symmetry operators group 1 (P 1): "
       "the operators are used"},
      {"hall", "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_space_group_name_Hall '-P 1'\n", false,
       " => Error! _symmetry_space_group_name_H-M P 1 is group 1, _symmetry_space_group_name_Hall -P 1 group 2: no "
       "operators decide"},
      {"number", "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_Int_Tables_number 2\n", true,
       " => Warning! _symmetry_Int_Tables_number 2 names group 2, the listed symmetry operators group 1 (P 1): the "
       "operators are used"},
      {"number", "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_Int_Tables_number 2\n", false,
       " => Error! _symmetry_space_group_name_H-M P 1 is group 1, _symmetry_Int_Tables_number 2 group 2: no operators "
       "decide"},
      {"hall_number", "_space_group_name_Hall 'P 1'\n_space_group_IT_number 221\n", false,
       " => Error! _space_group_name_Hall P 1 is group 1, _space_group_IT_number 221 group 221: no operators decide"},
      {"operators_number", "_space_group_IT_number 47\n", true,
       " => Warning! _space_group_IT_number 47 names group 47, the listed symmetry operators group 1 (P 1): the "
       "operators are used"},
      // Items that agree say nothing.
      {"agreeing", "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_space_group_name_Hall 'P 1'\n"
                   "_symmetry_Int_Tables_number 1\n", false, ""},
      {"agreeing", "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_space_group_name_Hall 'P 1'\n"
                   "_symmetry_Int_Tables_number 1\n", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.listed ? " listed" : ""));
    Write(std::string(c.code) + ".cif", head + c.items + (c.listed ? operators : "") + atoms);
    const Result r = Run({c.code, "-f_stop"});
    const bool refused = std::string_view(c.line).starts_with(" => Error!");
    EXPECT_EQ(r.status, refused ? 1 : 0) << r.out;
    if (refused) {
      EXPECT_EQ(After_Banner(r.out), Failed_Run(std::string(c.code) + ".cif", c.line));
      continue;
    }
    EXPECT_EQ(Count(r.out, " => Warning!"), *c.line ? 1u : 0u) << r.out;
    if (*c.line) {
      EXPECT_EQ(Count(r.out, c.line), 1u) << r.out;
    }
    EXPECT_NE(File(std::string(c.code) + ".vlm").find(" => Formal Charges: \n\n    Na1 :  1.00\n    Cl1 : -1.00\n"),
              std::string::npos);
  }
}

// A value of the atom-site or anisotropic loop that is no number: in a
// column the charges use (coordinates, occupancy) the file is refused,
// naming the file, the line, the atom, the column and the text; in a
// displacement column it is named in a warning and taken as not given,
// and the charges are read. A fraction is no CIF number.
TEST_F(CIFReadings, AValueThatIsNoNumberIsNamedWithItsColumn) {
  const std::string head =
      NaCl_Cif.substr(0, NaCl_Cif.find("_atom_site_fract_z\n") + 19) +
      "_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n";
  const std::string aniso = "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                            "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
                            "_atom_site_aniso_U_23\n";
  struct Case {
    const char* what;
    std::string rows;
    std::vector<std::string> lines;  // the warnings, or the error of a file refused
  };
  const std::vector<Case> cases = {
      {"U_iso", "Na1 Na 0 0 0 1 0.0l2(1)\nCl1 Cl 0.5 0.5 0.5 1 0.l09(5)\n",
       {" => Warning! x.cif line 17: atom Na1: _atom_site_U_iso_or_equiv \"0.0l2(1)\" is not a number: taken as not "
        "given",
        " => Warning! x.cif line 18: atom Cl1: _atom_site_U_iso_or_equiv \"0.l09(5)\" is not a number: taken as not "
        "given"}},
      {"U_33", "Na1 Na 0 0 0 1 0.01\nCl1 Cl 0.5 0.5 0.5 1 0.01\n" + aniso + "Na1 0.01 0.01 0.0x1 0 0 0\n",
       {" => Warning! x.cif line 27: atom Na1: _atom_site_aniso_U_33 \"0.0x1\" is not a number: taken as not given"}},
      {"fraction", "Na1 Na 0 0 1/4 1 0.01\nCl1 Cl 0.5 0.5 0.5 1 0.01\n",
       {" => Error! x.cif line 17: atom Na1: _atom_site_fract_z \"1/4\" is not a number (CIF numbers are decimals)"}},
      {"x", "Na1 Na 0 0 0 1 0.01\nCl1 Cl 0.5O 0.5 0.5 1 0.01\n",
       {" => Error! x.cif line 18: atom Cl1: _atom_site_fract_x \"0.5O\" is not a number"}},
      {"occupancy", "Na1 Na 0 0 0 l.0 0.01\nCl1 Cl 0.5 0.5 0.5 1 0.01\n",
       {" => Error! x.cif line 17: atom Na1: _atom_site_occupancy \"l.0\" is not a number"}},
      {"unknown y", "Na1 Na 0 0 0 1 0.01\nCl1 Cl 0.5 ? 0.5 1 0.01\n",
       {" => Error! x.cif line 18: atom Cl1: _atom_site_fract_y \"?\" is not given"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("x.cif", head + c.rows);
    const Result r = Run({"x", "-f_stop"});
    if (c.lines.front().starts_with(" => Error!")) {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_EQ(After_Banner(r.out), Failed_Run("x.cif", c.lines.front()));
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.out;
    std::string warnings;
    for (const std::string& line : c.lines) warnings += line + "\n";
    EXPECT_NE(r.out.find("x.cif\n" + warnings + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(Count(r.out, " => Warning!"), c.lines.size()) << r.out;
    EXPECT_NE(File("x.vlm").find(" => Formal Charges: \n\n    Na1 :  1.00\n    Cl1 : -1.00\n"), std::string::npos);
  }
}
