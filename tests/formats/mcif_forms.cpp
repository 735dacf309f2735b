// Magnetic CIF files as MAGNDATA, ISODISTORT, pymatgen and older programs
// write them: one structure (Mn2Sb, tools/make_mcif_forms_fixture.py) in
// every form read as pymatgen reads its MAGNDATA form, and again after
// Write_MCIF; CR line ends; the BNS number checked against the operators;
// a second data block.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic_test_support.h"
#include "math/math_general.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace Sym = TNVL_Crystallographic_Symmetry;
using Formats_Test::File_Text;
using Formats_Test::Lines_Of;
using TNVL_Math::Vec3;

using Magnetic_Structure = Magnetic_Test::MCIF_Reading;
using Magnetic_Test::Operator_Lines;
using Magnetic_Test::Read_MCIF_File;
using Magnetic_Test::Read_MCIF_Text;

std::string Forms_Path(const std::string& name) { return Formats_Test::Data_Path("formats/mcif_forms/" + name); }


Magnetic_Structure Written_And_Read(const Magnetic_Structure& s) {
  std::ostringstream out;
  IO::Write_MCIF(out, s.cell, s.group, s.atoms, &s.cell);
  return Read_MCIF_Text(out.str());
}

// pymatgen's reading of the MAGNDATA form (expected.txt), or of the forms of
// another file of expectations: from its start, or from the line "file
// <section>", to the next such line.
struct Expected {
  std::set<std::string> operators;
  std::map<std::string, Vec3> atoms, moments;
};

Expected Read_Expected(const std::string& name = "expected.txt", const std::string& section = {}) {
  Expected e;
  std::ifstream in(Forms_Path(name));
  bool in_section = section.empty();
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind, label;
    words >> kind;
    if (kind == "file") {
      words >> label;
      in_section = label == section;
      continue;
    }
    if (!in_section) continue;
    if (kind == "atom" || kind == "moment") {
      Vec3 v{};
      words >> label >> v[0] >> v[1] >> v[2];
      (kind == "atom" ? e.atoms : e.moments)[label] = v;
    } else {
      e.operators.insert(line);
    }
  }
  return e;
}

void Expect_Near(const Vec3& a, const Vec3& b, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " " << i;
}

// The structure the forms hold: operators, cell, atoms and moments.
void Expect_Mn2Sb(const Magnetic_Structure& s, const Expected& e, const std::string& what) {
  EXPECT_EQ(Operator_Lines(s.group), e.operators) << what;
  EXPECT_EQ(s.group.Multip, 16) << what;
  EXPECT_EQ(s.cell.Lengths, (Vec3{4.078f, 4.078f, 6.557f})) << what;
  ASSERT_EQ(s.atoms.N_Atoms, 3) << what;
  for (const IO::Atom_Type& a : s.atoms.Atoms) {
    const std::string where = what + " " + a.Label;
    ASSERT_EQ(e.atoms.count(a.Label), 1u) << where;
    Expect_Near(a.Position, e.atoms.at(a.Label), where);
    EXPECT_EQ(a.Chem_Symbol, a.Label.substr(0, 2)) << where;
    EXPECT_EQ(a.Mult, 2) << where;
    EXPECT_FLOAT_EQ(a.Occ, 2.0f / 16.0f) << where;
    const auto m = e.moments.find(a.Label);
    Expect_Near(a.Moment_Components, m == e.moments.end() ? Vec3{} : m->second, where);
  }
}

const std::vector<std::string> Forms = {"magndata",         "pymatgen",         "columns_in_any_order",
                                        "operator_loop_shapes", "rows_on_one_line", "values_on_the_next_line",
                                        "values_not_given", "atom_type_loops",  "atom_type_loop_of_one_column"};

std::string Replaced_All(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
  return text;
}

}  // namespace

// Each form reads to pymatgen's operators, atoms and moments, states the
// group the operators are (no warning), and reads the same after Write_MCIF,
// with its propagation vector and the signed magnitude's moment.
TEST(MagneticCifForms, EveryFormReadsAsPymatgenReadsTheMagndataForm) {
  Magnetic_Test::Use_Committed_Database();
  const Expected expected = Read_Expected();
  ASSERT_EQ(expected.operators.size(), 16u);
  for (const std::string& form : Forms) {
    const Magnetic_Structure s = Read_MCIF_File(Forms_Path(form + ".mcif"));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << form << ": " << IO::IO_Formats_Error_Message;
    Expect_Mn2Sb(s, expected, form);
    EXPECT_EQ(s.warning, "") << form;
    const bool kvec = File_Text(Forms_Path(form + ".mcif")).find("_parent_propagation_vector") != std::string::npos;
    ASSERT_EQ(s.group.Num_Kv, kvec ? 1 : 0) << form;
    if (kvec) {
      EXPECT_EQ(s.group.Kv_Label[0], "k1") << form;
      EXPECT_EQ(s.group.Kv[0], (Vec3{0, 0, 0})) << form;
    }

    const Magnetic_Structure back = Written_And_Read(s);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << form << " written: " << IO::IO_Formats_Error_Message;
    Expect_Mn2Sb(back, expected, form + " written");
    EXPECT_EQ(back.group.Num_Kv, s.group.Num_Kv) << form;
    EXPECT_EQ(back.group.Kv_Label, s.group.Kv_Label) << form;
    EXPECT_EQ(back.group.Kv, s.group.Kv) << form;
  }
  // MAGNDATA's signed magnitudes; "?" is a magnitude not given; a type
  // symbol "?" gives the symbols of the label.
  const Magnetic_Structure magndata = Read_MCIF_File(Forms_Path("magndata.mcif"));
  EXPECT_FLOAT_EQ(magndata.atoms.Atoms[1].Moment, -3.87f);
  const Magnetic_Structure not_given = Read_MCIF_File(Forms_Path("values_not_given.mcif"));
  EXPECT_EQ(not_given.atoms.Atoms[1].Moment, 99.0f);
  EXPECT_EQ(not_given.atoms.Atoms[1].Chem_Symbol, "Mn");
  EXPECT_EQ(not_given.atoms.Atoms[0].Site_Letter, ".");
}

// CR, LF and CR LF all end a line, and CR CR LF gives blank lines between:
// the same structure, also with lines holding a CR alone within the loops.
TEST(MagneticCifForms, CRLineEndsReadAsLF) {
  const Expected expected = Read_Expected();
  const std::string lf = File_Text(Forms_Path("magndata.mcif"));
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"CR", Replaced_All(lf, "\n", "\r")},
      {"CR LF", Replaced_All(lf, "\n", "\r\n")},
      {"CR CR LF", Replaced_All(lf, "\n", "\r\r\n")},
      {"stray CR lines", Replaced_All(Replaced_All(lf, "\n1 x,y,z,+1\n", "\n1 x,y,z,+1\n\r\n"), "Mn1 Mn 2", "\r\nMn1 Mn 2")},
  };
  for (const auto& [what, text] : variants) {
    const Formats_Test::Temp_File file("line_ends.mcif", text);
    const Magnetic_Structure s = Read_MCIF_File(file.path());
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << what << ": " << IO::IO_Formats_Error_Message;
    Expect_Mn2Sb(s, expected, what);
    EXPECT_EQ(s.group.Parent_Number, 129) << what;  // not "129\r"
    EXPECT_EQ(s.group.BNS_Symbol, "P4/nm'm'") << what;
  }
}

// A BNS number that is not the group of the operators is said, in the
// standard setting and in another one that the file's transformation
// carries into it; the stated number stays as the file gives it.
TEST(MagneticCifForms, AStatedBNSNumberThatIsNotTheOperatorsIsSaid) {
  Magnetic_Test::Use_Committed_Database();
  for (const std::string form : {"magndata", "c_cell_setting"}) {
    const std::string text = File_Text(Forms_Path(form + ".mcif"));
    const Magnetic_Structure right = Read_MCIF_Text(text);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << form << ": " << IO::IO_Formats_Error_Message;
    EXPECT_EQ(right.warning, "") << form;
    EXPECT_EQ(right.group.Multip, form == "magndata" ? 16 : 32);
    const Magnetic_Structure wrong = Read_MCIF_Text(Replaced_All(text, "number_BNS  129.417", "number_BNS  129.416"));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << form << ": " << IO::IO_Formats_Error_Message;
    EXPECT_EQ(wrong.warning,
              " => Warning! The operators are those of the magnetic group BNS 129.417 P4/nm'm', not of the BNS "
              "number 129.416 the file states")
        << form;
    EXPECT_EQ(wrong.group.BNS_Number, "129.416");
  }
  // Without the database nothing can be said.
  ::setenv("MEROVANE", "/no/such/folder", 1);
  const Magnetic_Structure unchecked =
      Read_MCIF_Text(Replaced_All(File_Text(Forms_Path("magndata.mcif")), "number_BNS  129.417", "number_BNS  129.416"));
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(unchecked.warning, "");
  Magnetic_Test::Use_Committed_Database();
}

// Only the first data block is read: without operators of its own, the
// message says where the second block starts.
TEST(MagneticCifForms, ASecondDataBlockIsNamedWhenTheFirstHasNoOperators) {
  const std::string text = File_Text(Forms_Path("magndata.mcif"));
  const std::size_t ops = text.find("loop_\n_space_group_symop_magn_operation.id");
  ASSERT_NE(ops, std::string::npos);
  const std::string split = text.substr(0, ops) + "data_second\n" + text.substr(ops);
  const int line = static_cast<int>(Lines_Of(text.substr(0, ops)).size()) + 1;
  // The line as the line ends count it, CR ones too.
  for (const std::string& variant : {split, Replaced_All(split, "\n", "\r")}) {
    Read_MCIF_Text(variant);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag);
    EXPECT_EQ(IO::IO_Formats_Error_Message, " A second data block starts at line " + std::to_string(line) +
                                                " of the MCIF file test.mcif: only the first is read, and it "
                                                "provides no symmetry operators");
  }
  // With its operators, the first block is read alone.
  const Magnetic_Structure first = Read_MCIF_Text(text + "data_second\n_cell_length_a 9.9\n");
  EXPECT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(first.cell.Lengths[0], 4.078f);
}

// The operators of a structural CIF, without time reversal, as VESTA and
// pymatgen's CifWriter give them beside the moments: each read with time
// reversal +1 (what pymatgen reads when each is written with ",+1"), and
// said. The file that CifWriter writes (every site in P 1) reads as
// pymatgen reads it.
TEST(MagneticCifForms, OperatorsWithoutTimeReversalAreReadWithTimeReversalPlusOne) {
  const Expected plus_one = Read_Expected("expected_without_time_reversal.txt");
  ASSERT_EQ(plus_one.operators.size(), 16u);
  for (const std::string name : {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"}) {
    const std::string path = Forms_Path(name.substr(1) + ".mcif");
    const Magnetic_Structure s = Read_MCIF_File(path);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << name << ": " << IO::IO_Formats_Error_Message;
    Expect_Mn2Sb(s, plus_one, name);
    EXPECT_EQ(s.warning, " => Warning! The file " + path + " gives its operators as " + name +
                             ", without time reversal: each is read with time reversal +1");
  }
  const Expected written = Read_Expected("expected_without_time_reversal.txt", "pymatgen_cif_writer");
  const std::string path = Forms_Path("pymatgen_cif_writer.mcif");
  const Magnetic_Structure s = Read_MCIF_File(path);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(Operator_Lines(s.group), written.operators);
  ASSERT_EQ(s.atoms.N_Atoms, 6);
  for (const IO::Atom_Type& a : s.atoms.Atoms) {
    ASSERT_EQ(written.atoms.count(a.Label), 1u) << a.Label;
    Expect_Near(a.Position, written.atoms.at(a.Label), a.Label);
    const auto m = written.moments.find(a.Label);
    Expect_Near(a.Moment_Components, m == written.moments.end() ? Vec3{} : m->second, a.Label);
  }
  EXPECT_EQ(s.warning, " => Warning! The file " + path +
                           " gives its operators as _symmetry_equiv_pos_as_xyz, without time reversal: each is read "
                           "with time reversal +1");
}

// Magnetic CIF files as servers and other programs write them
// (tools/make_mcif_cases.py): a propagation vector "?" is none; operators
// listed twice are held once; a centring loop is read by its names, the
// identity wherever it stands.
TEST(MagneticCifForms, ServerFormsReadAsTheMagndataForm) {
  Magnetic_Test::Use_Committed_Database();
  const Expected expected = Read_Expected();
  struct Case {
    const char* file;
    int kvecs;
  };
  for (const Case& c : {Case{"kvec_not_given", 0}, Case{"kvec_placeholder_row", 0}, Case{"operators_listed_twice", 1}}) {
    const Magnetic_Structure s = Read_MCIF_File(Formats_Test::Data_Path("formats/mcif_cases/" + std::string(c.file) + ".mcif"));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.file << ": " << IO::IO_Formats_Error_Message;
    Expect_Mn2Sb(s, expected, c.file);
    EXPECT_EQ(s.group.Num_Lat, 1) << c.file;
    EXPECT_EQ(s.group.Num_Kv, c.kvecs) << c.file;
    EXPECT_EQ(s.warning, "") << c.file;
  }
  const Magnetic_Structure c_cell = Read_MCIF_File(Forms_Path("c_cell_setting.mcif"));
  const Magnetic_Structure by_names =
      Read_MCIF_File(Formats_Test::Data_Path("formats/mcif_cases/centrings_by_their_names.mcif"));
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(by_names.group.Multip, 32);
  EXPECT_EQ(by_names.group.Num_Lat, 2);
  EXPECT_EQ(Operator_Lines(by_names.group), Operator_Lines(c_cell.group));
  ASSERT_EQ(by_names.atoms.N_Atoms, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(by_names.atoms.Atoms[i].Mult, c_cell.atoms.Atoms[i].Mult);
    EXPECT_EQ(by_names.atoms.Atoms[i].Occ, c_cell.atoms.Atoms[i].Occ);
    EXPECT_EQ(by_names.atoms.Atoms[i].Moment_Components, c_cell.atoms.Atoms[i].Moment_Components);
  }
}

// Refused by name, leaving the cell as it was and no atoms: a label longer
// than the 20 characters labels are kept in (its moment would be lost), a
// centring loop whose values hold identifiers it does not name, and a
// modulated structure.
TEST(MagneticCifForms, FilesThatCannotBeReadWholeAreRefusedByName) {
  const std::pair<const char*, std::string> cases[] = {
      {"long_label",
       " Error reading the asymmetric unit of atoms: the label Mn1_manganese_site_one is longer than 20 characters"},
      {"ids_without_their_column", " Error reading the time inversion in line: 1"},
      {"superspace",
       " => Error! x.mcif line 33: modulated structures are not read: superspace operators "
       "_space_group_symop_magn_ssg_operation.id"},
  };
  for (const auto& [file, message] : cases) {
    const Magnetic_Structure s =
        Read_MCIF_Text(File_Text(Formats_Test::Data_Path("formats/mcif_cases/" + std::string(file) + ".mcif")), "x.mcif");
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << file;
    EXPECT_EQ(IO::IO_Formats_Error_Message, message) << file;
    EXPECT_EQ(s.cell.Lengths, (Vec3{})) << file;
    EXPECT_EQ(s.atoms.N_Atoms, 0) << file;
    EXPECT_TRUE(s.atoms.Atoms.empty()) << file;
  }
}

// A fault of the grammar in data the magnetic reader does not use (a
// journal's name, the parent group's name or transformation, which are
// carried, not read) is a warning naming the line and the fault, as is an
// empty global_ before the block and a propagation vector closed by one "]"
// too many (the row quoted whole); the structure reads as pymatgen reads
// it. The same faults in a moment row or the cell refuse the file.
TEST(MagneticCifForms, FaultsInDataNotReadAreWarnings) {
  const Expected expected = Read_Expected();
  const std::string lf = File_Text(Forms_Path("magndata.mcif"));
  struct Case {
    std::string what, text, warning, parent;
  };
  const std::string passed = " (in data not read: passed over)";
  const Case cases[] = {
      {"parent name closed by a curly quote", Replaced_All(lf, "'P 4/n m m'", "'P 4/n m m\u2019"),
       "line 6: a quoted value is closed by a curly quote: 'P 4/n m m" + passed, "P 4/n m m"},
      {"parent name without quotes", Replaced_All(lf, "'P 4/n m m'", "P 4/n m m"),
       "line 6: _parent_space_group.name_H-M_alt has more than one value: a value that holds blanks is written in "
       "quotes" + passed,
       "P 4/n m m"},
      {"parent transformation not closed",
       Replaced_All(lf, "child_transform_Pp_abc  'a,b,c;0,0,0'", "child_transform_Pp_abc  'a,b,c; 0,0,0"),
       "line 9: a quoted value is not closed on its line: 'a,b,c; 0,0,0" + passed, "P 4/n m m"},
      {"journal name not closed", Replaced_All(lf, "data_Mn2Sb\n", "data_Mn2Sb\n_journal_name_full 'J. Phys.\n"),
       "line 5: a quoted value is not closed on its line: 'J. Phys." + passed, "P 4/n m m"},
      {"empty global_", Replaced_All(lf, "data_Mn2Sb\n", "global_\ndata_Mn2Sb\n"),
       "line 4: global_ before data_Mn2Sb holds nothing: passed over", "P 4/n m m"},
      {"one ] too many", Replaced_All(lf, "k1 [0 0 0]", "k1 [0 0 0]]"),
       "line 17: the list [0 0 0]] closes one ] more than it opens, in \"k1 [0 0 0]]\": read without its last ]",
       "P 4/n m m"},
  };
  for (const Case& c : cases) {
    const Magnetic_Structure s = Read_MCIF_Text(c.text);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.what << ": " << IO::IO_Formats_Error_Message;
    Expect_Mn2Sb(s, expected, c.what);
    EXPECT_EQ(s.warning, " => Warning! test.mcif " + c.warning) << c.what;
    EXPECT_EQ(s.group.Parent_Symbol, c.parent) << c.what;
    EXPECT_EQ(s.group.Parent_Number, 129) << c.what;
    EXPECT_EQ(s.group.Num_Kv, 1) << c.what;
    Expect_Mn2Sb(Written_And_Read(s), expected, c.what + ", written and read back");
  }
  const std::pair<std::string, std::string> refused[] = {
      {Replaced_All(lf, "Mn1 0.0 0.0 2.13", "'Mn1 0.0 0.0 2.13"),
       "line 72: a quoted value is not closed on its line: 'Mn1 0.0 0.0 2.13 0,0,mz 2.13"},
      {Replaced_All(lf, "_cell_length_a 4.0780", "_cell_length_a 4.0780 (3T)"),
       "line 19: _cell_length_a has more than one value: a value that holds blanks is written in quotes"},
      {Replaced_All(lf, "k1 [0 0 0]", "k1 [0 0 0"),
       " Error reading the propagation vector in line: k1 [0 0 0 (its [ and ] do not balance)"},
      {Replaced_All(lf, "k1 [0 0 0]", "k1 [0 0 0]]]"),
       " Error reading the propagation vector in line: k1 [0 0 0]]] (its [ and ] do not balance)"},
  };
  for (const auto& [text, fault] : refused) {
    const Magnetic_Structure s = Read_MCIF_Text(text);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << fault;
    EXPECT_EQ(IO::IO_Formats_Error_Message, fault.starts_with(" Error") ? fault : " => Error! test.mcif " + fault);
    EXPECT_EQ(s.atoms.N_Atoms, 0) << fault;
  }
}

// In a file of CR LF line ends only CR LF ends a line: a CR alone within a
// quoted value is part of it.
TEST(MagneticCifForms, ALoneCRInAFileOfCRLFLineEndsEndsNoLine) {
  const Expected expected = Read_Expected();
  const std::string lf = File_Text(Forms_Path("magndata.mcif"));
  const std::string crlf =
      Replaced_All(Replaced_All(lf, "data_Mn2Sb\n", "data_Mn2Sb\n_publ_section_title 'Mn2Sb,\ra ferrimagnet'\n"), "\n",
                   "\r\n");
  const Formats_Test::Temp_File file("lone_cr.mcif", crlf);
  const Magnetic_Structure s = Read_MCIF_File(file.path());
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.warning, "");
  Expect_Mn2Sb(s, expected, "lone CR");
  EXPECT_EQ(s.group.Parent_Number, 129);
}
