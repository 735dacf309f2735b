// The grammar of CIF 1.1 in both CIF readers: rock salt written with one
// fault each is refused, the fault named with the file and its line, by the
// structural and the magnetic reader alike; written in the forms real
// programs write it reads as the plain file. gemmi's verdict on every file
// (tools/make_cif_grammar_fixture.py) is the same, but for a name given
// twice with the same value (held once here) and a name given again in the
// other spelling of the dictionaries (two names for gemmi).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic_test_support.h"

namespace {

namespace IO = TNVL_IO_Formats;
using Formats_Test::File_Text;
using Formats_Test::Lines_Of;

std::string Grammar_Path(const std::string& name) { return Formats_Test::Data_Path("formats/cif_grammar/" + name); }

// gemmi's verdict by file: "read" or "refused".
std::map<std::string, std::string> Gemmi_Verdicts() {
  std::map<std::string, std::string> verdicts;
  std::ifstream in(Grammar_Path("gemmi_verdicts.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, verdict;
    words >> name >> verdict;
    verdicts[name] = verdict;
  }
  return verdicts;
}

Formats_Test::Structure Read_As(const std::string& case_name) {
  Formats_Test::Structure s;
  const auto lines = Lines_Of(File_Text(Grammar_Path(case_name + ".cif")));
  IO::Reset_IO_Formats_Error();
  IO::Read_CIF_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms, std::nullopt, std::nullopt,
                         case_name + ".cif");
  return s;
}

TEST(CIFGrammar, FaultsAreNamedWithTheFileAndTheLineInBothReaders) {
  const std::map<std::string, std::string> gemmi = Gemmi_Verdicts();
  struct Case {
    const char* file;
    const char* fault;
    bool magnetic_reads = true;  // false: a data name the magnetic reader does not read
  };
  const Case cases[] = {
      {"name_between_rows",
       "line 20: values without a data name after the loop of _atom_site_label (ended by "
       "_cell_measurement_temperature)"},
      {"name_among_operators",
       "line 16: values without a data name after the loop of _symmetry_equiv_pos_as_xyz (ended by "
       "_symmetry_cell_setting)"},
      {"loop_between_rows", "line 19: loop_ without data names"},
      {"stop_between_rows", "line 19: stop_ is a reserved word that CIF files do not use"},
      {"global_between_rows", "line 19: global_ is a reserved word that CIF files do not use"},
      {"save_between_rows", "line 20: values without a data name after save_x"},
      {"item_given_twice", "line 20: _cell_length_a is given twice with different values (first on line 5)"},
      {"item_in_both_spellings",
       "line 20: _cell.length_a is given twice with different values (first as _cell_length_a on line 5)"},
      {"column_named_twice", "line 16: the loop of _atom_site_label names _atom_site_fract_x twice"},
      {"name_in_two_loops", "line 21: _atom_site_label is given twice (first on line 13)"},
      {"loop_without_names", "line 20: loop_ without data names"},
      {"item_with_three_values",
       "line 5: _cell_length_a has more than one value: a value that holds blanks is written in quotes"},
      {"unquoted_symbol",
       "line 11: _symmetry_space_group_name_H-M has more than one value: a value that holds blanks is written in "
       "quotes",
       false},
      {"unclosed_text_field", "line 21: the text field that begins here is never closed"},
      {"short_row",
       "line 19: the loop of _atom_site_label has 5 data names: its values from this line on do not fill whole rows"},
      {"unclosed_save_frame", "line 20: the save frame save_notes is never closed"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.file) + ".cif";
    const std::string message = " => Error! " + name + " " + c.fault;
    const Formats_Test::Structure s = Read_As(c.file);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.file;
    EXPECT_EQ(IO::IO_Formats_Error_Message, message);
    EXPECT_EQ(s.atoms.N_Atoms, 0) << c.file;
    // The magnetic reader, through the same tokenizer.
    const Magnetic_Test::MCIF_Reading m = Magnetic_Test::Read_MCIF_Text(File_Text(Grammar_Path(name)), name);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.file;
    if (c.magnetic_reads) EXPECT_EQ(IO::IO_Formats_Error_Message, message) << "magnetic";
    else EXPECT_NE(m.warning.find(message.substr(std::string(" => Error! ").size())), std::string::npos) << m.warning;
    EXPECT_EQ(m.atoms.N_Atoms, 0) << c.file;
    EXPECT_EQ(gemmi.at(c.file), std::string(c.file) == "item_in_both_spellings" ? "read" : "refused") << c.file;
  }
}

std::string Faults_Path(const std::string& name) { return Formats_Test::Data_Path("formats/cif_faults/" + name); }

Formats_Test::Structure Read_Fault_Case(const std::string& case_name) {
  Formats_Test::Structure s;
  const auto lines = Lines_Of(File_Text(Faults_Path(case_name + ".cif")));
  IO::Reset_IO_Formats_Error();
  IO::Read_CIF_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms, std::nullopt, std::nullopt,
                         case_name + ".cif");
  return s;
}

void Expect_Rock_Salt(const Formats_Test::Structure& s, const std::string& what) {
  EXPECT_EQ(s.group.Group_Number, 225) << what;
  EXPECT_FLOAT_EQ(s.cell.Lengths[0], 5.6402f) << what;
  ASSERT_EQ(s.atoms.N_Atoms, 2) << what;
  EXPECT_EQ(s.atoms.Atoms[0].Label, "Na1") << what;
  EXPECT_EQ(s.atoms.Atoms[1].Position, (TNVL_Math::Vec3{0.5f, 0.5f, 0.5f})) << what;
  for (const IO::Atom_Type& a : s.atoms.Atoms) EXPECT_EQ(a.Mult, 4) << what;
}

// A fault of the grammar confined to data the structure reader does not
// use is a warning naming the file, the line and the fault, one line a
// fault and at most three, and rock salt is read; the faults of the last
// round in such data (a quote not closed, a name without value, a word
// after data_NaCl) among them.
TEST(CIFGrammar, FaultsInDataNotReadAreWarnings) {
  const std::string passed = " (in data not read: passed over)";
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"journal_name_unclosed", {"line 11: a quoted value is not closed on its line: 'Phys. Rev. B"}},
      {"journal_name_curly_quote", {"line 11: a quoted value is closed by a curly quote: 'Phys. Rev. B"}},
      {"formula_unquoted",
       {"line 11: _chemical_formula_sum has more than one value: a value that holds blanks is written in quotes"}},
      {"temperature_with_a_note",
       {"line 11: _experiment_temperature has more than one value: a value that holds blanks is written in quotes"}},
      {"value_on_the_next_line", {"line 12: values without a data name after _chemical_name_mineral (line 11)"}},
      {"item_without_value", {"line 11: _chemical_name_common has no value"}},
      {"unknown_as_both", {"line 12: _chemical_name_mineral is given twice with different values (first on line 11)"}},
      {"formula_given_twice", {"line 12: _chemical_formula_sum is given twice with different values (first on line 11)"}},
      {"phase_name_unquoted",
       {"line 11: _pd_phase_name has more than one value: a value that holds blanks is written in quotes"}},
      {"word_after_block_name", {"line 4: values without a data name after data_NaCl"}},
      {"citation_loop_unclosed", {"line 14: a quoted value is not closed on its line: 'Natl. Bur. Stand. Circ."}},
      {"author_loop_short_row",
       {"line 14: the loop of _publ_author_name has 2 data names: its values from this line on do not fill whole "
        "rows"}},
      {"five_faults",
       {"line 11: a quoted value is not closed on its line: 'Phys. Rev. B",
        "line 12: _chemical_formula_sum has more than one value: a value that holds blanks is written in quotes",
        "line 13: _pd_phase_name has more than one value: a value that holds blanks is written in quotes"}},
  };
  for (const auto& [file, faults] : cases) {
    const Formats_Test::Structure s = Read_Fault_Case(file);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << file << ": " << IO::IO_Formats_Error_Message;
    Expect_Rock_Salt(s, file);
    std::string warning;
    for (const std::string& fault : faults)
      warning += (warning.empty() ? "" : "\n") + std::string(" => Warning! ") + file + ".cif " + fault + passed;
    if (std::string(file) == "five_faults")
      warning += "\n => Warning! five_faults.cif: 2 more faults of the grammar in data not read are not shown";
    EXPECT_EQ(IO::IO_Formats_Warning_Message, warning) << file;
  }
  for (const char* file : {"unclosed_quote", "name_without_value", "values_after_the_block_name"}) {
    Read_As(file);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << file << ": " << IO::IO_Formats_Error_Message;
    EXPECT_NE(IO::IO_Formats_Warning_Message.find(passed), std::string::npos) << file;
  }
}

// The same faults in the cell, the symmetry or the atom sites, or where a
// quote not closed runs over an item read, refuse the file, naming it, the
// line and the fault.
TEST(CIFGrammar, TheSameFaultsInDataReadRefuseTheFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"symbol_unclosed", "line 11: a quoted value is not closed on its line: 'F m -3 m"},
      {"symbol_curly_quote", "line 11: a quoted value is closed by a curly quote: 'F m -3 m"},
      {"cell_with_a_note",
       "line 5: _cell_length_a has more than one value: a value that holds blanks is written in quotes"},
      {"cell_item_without_value", "line 7: _cell_length_c has no value"},
      {"number_as_both", "line 12: _symmetry_Int_Tables_number is given twice with different values (first on line 11)"},
      {"symbol_given_twice",
       "line 12: _symmetry_space_group_name_H-M is given twice with different values (first on line 11)"},
      {"atom_row_unclosed", "line 18: a quoted value is not closed on its line: 'Na1 Na 0 0 0"},
      {"quote_swallowing_an_item",
       "line 11: a quoted value is not closed on its line: 'Phys. Rev. B _symmetry_Int_Tables_number"},
      {"stray_word_after_atoms",
       "line 21: values without a data name after the loop of _atom_site_label (ended by "
       "_cell_measurement_temperature)"},
  };
  for (const auto& [file, fault] : cases) {
    const Formats_Test::Structure s = Read_Fault_Case(file);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << file;
    EXPECT_EQ(IO::IO_Formats_Error_Message, " => Error! " + std::string(file) + ".cif " + fault);
    EXPECT_EQ(s.atoms.N_Atoms, 0) << file;
  }
}

// A text field read as a number, a symbol or an operator is read without
// the line ends and blanks around it.
TEST(CIFGrammar, TextFieldsReadAsNumbersSymbolsAndOperators) {
  const Formats_Test::Structure symbol = Read_Fault_Case("text_field_symbol_and_length");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(IO::IO_Formats_Warning_Message, "");
  Expect_Rock_Salt(symbol, "text fields");
  const Formats_Test::Structure listed = Read_Fault_Case("text_field_operators");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(listed.group.Multiplicity, 2);
  EXPECT_EQ(listed.group.Group_Number, 2);
  ASSERT_EQ(listed.atoms.N_Atoms, 2);
}

// A file that begins with the CIF 2.0 magic line is refused by both
// readers, saying that CIF 2.0 files are not read.
TEST(CIFGrammar, CIF2FilesAreNotRead) {
  const std::string message =
      " => Error! cif2_magic.cif line 1: the file is a CIF 2.0 file (its first line is #\\#CIF_2.0): CIF 2.0 files "
      "are not read";
  const Formats_Test::Structure s = Read_Fault_Case("cif2_magic");
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, message);
  EXPECT_EQ(s.atoms.N_Atoms, 0);
  Magnetic_Test::Read_MCIF_Text(File_Text(Faults_Path("cif2_magic.cif")), "cif2_magic.cif");
  EXPECT_EQ(IO::IO_Formats_Error_Message, message);
}

TEST(CIFGrammar, FormsWithinTheGrammarReadAsThePlainFile) {
  const std::map<std::string, std::string> gemmi = Gemmi_Verdicts();
  for (const char* file : {"text_fields", "quotes_within_quotes", "comments", "two_blocks", "save_frames",
                           "loop_without_rows", "values_over_lines", "item_given_twice_alike"}) {
    const Formats_Test::Structure s = Read_As(file);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << file << ": " << IO::IO_Formats_Error_Message;
    EXPECT_EQ(s.group.Group_Number, 225) << file;
    EXPECT_FLOAT_EQ(s.cell.Lengths[0], 5.6402f) << file;
    ASSERT_EQ(s.atoms.N_Atoms, 2) << file;
    EXPECT_EQ(s.atoms.Atoms[0].Label, "Na1") << file;
    EXPECT_EQ(s.atoms.Atoms[0].Position, (TNVL_Math::Vec3{0, 0, 0})) << file;
    EXPECT_EQ(s.atoms.Atoms[1].Label, "Cl1") << file;
    EXPECT_EQ(s.atoms.Atoms[1].Position, (TNVL_Math::Vec3{0.5f, 0.5f, 0.5f})) << file;
    for (const IO::Atom_Type& a : s.atoms.Atoms) EXPECT_EQ(a.Mult, 4) << file;
    EXPECT_EQ(gemmi.at(file), std::string(file) == "item_given_twice_alike" ? "refused" : "read") << file;
  }
  // The values as written: quotes within quotes, a "#" within a quoted
  // value, a text field that holds what looks like an item.
  const auto lines = Lines_Of(File_Text(Grammar_Path("quotes_within_quotes.cif")));
  std::vector<IO::CIF_Block> blocks;
  std::string error;
  ASSERT_TRUE(IO::Parse_CIF(lines, 1, static_cast<int>(lines.size()), blocks, error)) << error;
  EXPECT_EQ(IO::CIF_Symbol_Text(blocks[1], "_chemical_name_common"), "sodium chloride, 'rock salt'");
  EXPECT_EQ(IO::CIF_Symbol_Text(blocks[1], "_chemical_name_mineral"), "halite's \"form\"");
  EXPECT_EQ(IO::CIF_Symbol_Text(blocks[1], "_chemical_name_systematic"), "a#b");
  const auto text_lines = Lines_Of(File_Text(Grammar_Path("text_fields.cif")));
  ASSERT_TRUE(IO::Parse_CIF(text_lines, 1, static_cast<int>(text_lines.size()), blocks, error)) << error;
  EXPECT_EQ(blocks[1].Find_Item("_publ_section_title")->Value.Text,
            "\nThe rock salt structure\n_cell_length_a 99\n 'it's");
  EXPECT_EQ(blocks[1].Items.size(), 9u);  // the title, the comment, the cell and the symbol
  // The items of save frames are not the block's.
  const auto frame_lines = Lines_Of(File_Text(Grammar_Path("save_frames.cif")));
  ASSERT_TRUE(IO::Parse_CIF(frame_lines, 1, static_cast<int>(frame_lines.size()), blocks, error)) << error;
  EXPECT_EQ(blocks[1].Loops.size(), 1u);
  EXPECT_EQ(blocks[1].Find_Item("_cell_length_a")->Value.Text, "5.6402");
}

}  // namespace

namespace {

// A loop of `count` data names, the last of which is the one at `again`
// once more, with one row of values; and many items before it.
std::string Loop_Naming_One_Twice(std::size_t count, std::size_t again) {
  std::string text = "data_long\n";
  for (std::size_t i = 0; i < 40; ++i) text += "_item_" + std::to_string(i) + " " + std::to_string(i) + "\n";
  text += "loop_\n";
  for (std::size_t i = 0; i + 1 < count; ++i) text += "_column_" + std::to_string(i) + "\n";
  text += "_COLUMN_" + std::to_string(again) + "\n";
  for (std::size_t i = 0; i < count; ++i) text += " 1";
  return text + "\n";
}

}  // namespace

// A name given twice is found alike in short and long loops and among many
// items, in any case.
TEST(CIFGrammar, ANameGivenTwiceInLoopsOfEveryLength) {
  for (const std::size_t count : {3, 16, 17, 18, 60}) {
    SCOPED_TRACE(count);
    const std::vector<std::string> lines = Lines_Of(Loop_Naming_One_Twice(count, 1));
    std::vector<IO::CIF_Block> blocks;
    std::string error;
    EXPECT_FALSE(IO::Parse_CIF(lines, 1, static_cast<int>(lines.size()), blocks, error, "long.cif"));
    EXPECT_EQ(error, " => Error! long.cif line " + std::to_string(42 + count) +
                         ": the loop of _column_0 names _COLUMN_1 twice");
  }
  std::vector<std::string> lines = Lines_Of(Loop_Naming_One_Twice(30, 1));
  lines.insert(lines.begin() + 41, "_Item_39 40");
  std::vector<IO::CIF_Block> blocks;
  std::string error;
  EXPECT_FALSE(IO::Parse_CIF(lines, 1, static_cast<int>(lines.size()), blocks, error, "long.cif"));
  EXPECT_EQ(error, " => Error! long.cif line 42: _Item_39 is given twice with different values (first on line 41)");
}
