// CIF files as databases and other programs write them, through the whole
// program: origins in eighths, listed operators that build no group beside
// a bare symbol, coordinates written as ".", and CR line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
