// The TNV writer: the layout of its lines, and what the TNV reader reads
// back from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "symmetry/space_group_construction.h"
#include "text/string_tools.h"

namespace IO = TNVL_IO_Formats;
namespace CS = TNVL_Crystallographic_Symmetry;
namespace CM = TNVL_Crystal_Metrics;
using namespace Formats_Test;

namespace {

// Builds a cubic structure without going through a reader, so the atoms reach the writer just as
// the test made them: multiplicities and occupancies are not completed.
Structure Simple(std::vector<IO::Atom_Type> atoms, const char* symbol = "F m -3 m") {
  Structure s;
  CM::Set_Cell({5.6402f, 5.6402f, 5.6402f}, {90, 90, 90}, s.cell);
  CS::Set_SpaceGroup(symbol, s.group);
  s.atoms.Atoms = std::move(atoms);
  // The writer goes by N_Atoms, so it has to be kept in step with the vector by hand.
  s.atoms.N_Atoms = static_cast<int>(s.atoms.Atoms.size());
  return s;
}

IO::Atom_Type Atom_At(const std::string& label, const std::string& symbol, IO::Vec3 x) {
  IO::Atom_Type a;
  a.Label = label;
  a.Chem_Symbol = symbol;
  // The charge suffix makes the form symbol differ from the chemical one, so a test can tell which
  // of the two was written.
  a.Form_Symbol = symbol + "+1";
  a.Position = x;
  // The full occupancy of a site of multiplicity 4 among the 192 general positions of F m -3 m:
  // 4/192 = 1/48, written as 0.02083.
  a.Occ = 1.0f / 48;
  return a;
}

std::vector<std::string> Written_TNV_Lines(const Structure& s, std::optional<std::string_view> title = std::nullopt,
                                 std::optional<IO::Lines> info = std::nullopt, bool form_factor = false) {
  // The text is written to memory and split at the line ends. The last line end adds no empty
  // line, so the number of lines can be compared exactly.
  std::ostringstream out;
  IO::Write_TNV(out, s.cell, s.group, s.atoms, title, info, form_factor);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);  // trailing blanks kept
  return lines;
}

TEST(TNVWriter, HeaderLines) {
  const auto lines = Written_TNV_Lines(Simple({}));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "!  Automatically generated TNV file (Write_TNV)");
  EXPECT_EQ(lines[1], "!         a               b               c            alpha           beta            gamma");
  // Six fields of 16 columns.
  EXPECT_EQ(lines[2], "Cell " + std::string(" 5.64020        ") + " 5.64020        " + " 5.64020        " +
                          " 90.0000        " + " 90.0000        " + " 90.0000        ");
  EXPECT_EQ(lines[3], "!     Space Group # 225");
  EXPECT_EQ(lines[4], "Spgr  F m -3 m            ");
  EXPECT_EQ(lines[5], "!  No atoms ...");
  EXPECT_EQ(lines.size(), 6u);
  // A title takes the place of the first comment line. A blank one leaves the keyword and one
  // blank, and trailing blanks are dropped.
  EXPECT_EQ(Written_TNV_Lines(Simple({}), "   ")[0], "TITLE ");
  EXPECT_EQ(Written_TNV_Lines(Simple({}), "NaCl  ")[0], "TITLE NaCl");
}

TEST(TNVWriter, AtomLineColumns) {
  IO::Atom_Type na = Atom_At("Na1", "Na", {0, 0, 0});
  na.Charge = 2.0f;
  // Rounds to zero in two decimals but keeps its sign, hence the -0.00 below.
  na.Moment = -0.001f;
  na.Info = "site A";
  IO::Atom_Type cl = Atom_At("Cl1", "Cl", {0.5f, 0.5f, 0.5f});
  cl.Position_Std = {0.0001f, -0.0002f, 0};  // a negative deviation is written as none
  // 1000000.00 needs ten characters and the Spin field has eight, so the field is filled with
  // asterisks.
  cl.Moment = 1.0e6f;
  // The nearest float is 123456.78125, which is what the five decimals show.
  cl.Biso = 123456.78f;
  cl.Biso_Std = 0.01f;  // the deviation would not fit: the value alone
  const auto lines = Written_TNV_Lines(Simple({na, cl}));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[5], "!      Atom  Type     x/a           y/b           z/c           Biso          Occ           Spin    "
                      "Charge    Info");
  const std::string& l = lines[6];
  EXPECT_EQ(l.substr(0, 12), "Atom     Na1");  // label in columns 8-12
  EXPECT_EQ(l.substr(14, 2), "Na");             // type in columns 15-16
  EXPECT_EQ(l.substr(19, 14), " 0.00000      ");
  EXPECT_EQ(l.substr(89, 16), "   -0.00    2.00");  // Spin and Charge
  // Three blanks and "# " lead the free text, which is padded to 80 characters: 6 for "site A" and
  // 74 blanks.
  EXPECT_EQ(l.substr(105, 3 + 2 + 80), "   # site A" + std::string(74, ' '));
  const std::string& c = lines[7];
  // A deviation is given in units of the fifth decimal, so 0.0001 becomes (10). The second field
  // has none because its deviation is negative.
  EXPECT_EQ(c.substr(19, 28), " 0.50000(10)   0.50000      ");
  EXPECT_EQ(c.substr(61, 14), " 123456.78125 ");
  EXPECT_EQ(c.substr(89, 8), "********");
  // Neither the asterisks nor the dropped deviation counts as an error of the string tools.
  EXPECT_FALSE(TNVL_String_Tools::String_Tools_Error_Flag);

  // The 4-character form symbol with the flag.
  EXPECT_EQ(Written_TNV_Lines(Simple({na}), std::nullopt, std::nullopt, true)[6].substr(14, 4), "Na+1");
}

// The longest label sets the width for all atoms. With 20 characters the labels end in column 28
// instead of 12, the short one is set to the right, and the heading moves by the same 16 columns.
TEST(TNVWriter, LabelWidth) {
  const std::string long_label(20, 'L');
  const auto lines = Written_TNV_Lines(Simple({Atom_At(long_label, "O", {0, 0, 0}), Atom_At("O2", "O", {0.5f, 0, 0})}));
  EXPECT_EQ(lines[5].substr(0, 27), "!" + std::string(22, ' ') + "Atom");
  EXPECT_EQ(lines[6].substr(0, 28), "Atom    " + long_label);
  EXPECT_EQ(lines[7].substr(0, 28), "Atom   " + std::string(19, ' ') + "O2");

  // A negative count: the heading and no atom.
  Structure s = Simple({});
  // A count of 0 gives the "No atoms" line, but a negative one takes the other branch and writes
  // the column heading.
  s.atoms.N_Atoms = -1;
  const auto none = Written_TNV_Lines(s);
  ASSERT_EQ(none.size(), 6u);
  EXPECT_EQ(none[5].substr(0, 11), "!      Atom");
}

TEST(TNVWriter, FieldsSharedByAtomsAreThoseOfEachAtomAlone) {
  // Fields worked out once for the atoms that share their values: signed
  // zeros, a value with and without a deviation, a charge equal to a
  // coordinate, a NaN, and more values than are kept.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { IO::Vec3 x; float x_std; float biso; float charge; float moment; } cases[] = {
      {{0.0f, -0.0f, 0.5f}, 0.0f, 0.0f, 0.5f, 0.0f},   {{-0.0f, 0.0f, 0.5f}, 0.001f, -0.0f, 0.5f, -0.0f},
      {{0.5f, 0.5f, 0.25f}, 0.001f, 0.5f, -0.0f, 0.5f}, {{0.25f, nan, 0.5f}, 0.0002f, nan, nan, 0.25f},
      {{0.5f, 0.25f, 0.0f}, 0.0f, 0.25f, 2.0f, 0.0f}};
  std::vector<IO::Atom_Type> atoms;
  for (const Case& c : cases) {
    // Labels run from A10 to A54 and the last is A99. All have three characters, so the label
    // column is as wide here as when an atom is written alone.
    IO::Atom_Type a = Atom_At("A" + std::to_string(10 + atoms.size()), "O", c.x);
    a.Position_Std = {c.x_std, c.x_std, 0.0f};
    a.Biso = c.biso;
    a.Charge = c.charge;
    a.Moment = c.moment;
    atoms.push_back(a);
  }
  // Forty different values, each used both as x and as charge. The two fields have different
  // widths and decimals, so a text kept for one must not be used for the other.
  for (int i = 0; i < 40; ++i) {
    IO::Atom_Type a = Atom_At("A" + std::to_string(10 + atoms.size()), "O", {0.01f * i, 0.5f, 0.0f});
    a.Charge = 0.01f * i;
    atoms.push_back(a);
  }
  // Repeats the signed zeros and the deviation of the second atom after the forty others, when its
  // values may no longer be among those kept.
  atoms.push_back(atoms[1]);
  atoms.back().Label = "A99";
  const auto all = Written_TNV_Lines(Simple(atoms));
  ASSERT_EQ(all.size(), 6 + atoms.size());
  // The atom written alone has nothing to share with other atoms and serves as the reference for
  // its line in the full list.
  for (std::size_t i = 0; i < atoms.size(); ++i)
    EXPECT_EQ(all[6 + i], Written_TNV_Lines(Simple({atoms[i]}))[6]) << atoms[i].Label;
}

TEST(TNVWriter, AnisotropicLines) {
  IO::Atom_Type beta = Atom_At("O1", "O", {0.1f, 0.2f, 0.3f});
  beta.Thermal_Type = "aniso";
  beta.Aniso_Kind = "beta";
  // The value sits at a rounding edge on purpose of the check below: 0.006205 itself would be U
  // 0.01000 with a = 5.6402, while the written 0.00620 is U 0.00999.
  beta.Aniso = {0.0062050f, 0.0062050f, 0.0062050f, 0, 0, 0};
  IO::Atom_Type u = beta;
  u.Label = "O2";
  u.Aniso_Kind = "u_ij";
  u.Aniso = {0.01f, 0.01f, 0.01f, 0, 0, 0};
  IO::Atom_Type capital = beta;
  capital.Label = "O3";
  capital.Thermal_Type = "Aniso";
  IO::Atom_Type b_ij = beta;
  b_ij.Label = "O4";
  b_ij.Aniso_Kind = "b_ij";
  const auto lines = Written_TNV_Lines(Simple({beta, u, capital, b_ij}));
  // Six lines up to the heading, one for each of the four atoms, and two more for each of O1 and
  // O2: the values and the comment with their converted form.
  ASSERT_EQ(lines.size(), 6u + 4 + 4);
  EXPECT_EQ(lines[7].substr(0, 21), "Beta    0.00620      ");
  // The comment gives what the Beta line as written holds: 0.00620 is U 0.00999.
  EXPECT_EQ(lines[8].substr(0, 21), "!U_ij   0.00999      ");
  EXPECT_EQ(lines[10].substr(0, 20), "U_ij   0.01000      ");
  EXPECT_EQ(lines[11].substr(0, 21), "!Beta   0.00620      ");
  EXPECT_EQ(lines[12].substr(0, 7), "Atom   ");  // Aniso with a capital: none
  EXPECT_EQ(lines[13].substr(0, 7), "Atom   ");  // b_ij: none

  // Without a cell no comment line.
  std::ostringstream out;
  // This call gets no cell, and the conversion between beta and U needs the reciprocal lengths.
  // The three lines left are the heading, the atom and its Beta line.
  IO::Write_TNV_Atoms(Simple({beta}).atoms, out);
  const std::string text = out.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST(TNVWriter, InfoLines) {
  // The end line is recognised in lower case and with text behind it. It is still written, and
  // what follows it is not.
  std::vector<std::string> info = {"first", "second  ", "end_info_lines here", "never"};
  auto lines = Written_TNV_Lines(Simple({}), std::nullopt, info);
  ASSERT_EQ(lines.size(), 6u + 1 + 3);
  // A lone "!" separates the info lines from the structure, which is the 1 in the counts of this
  // test.
  EXPECT_EQ(lines[6], "!");
  EXPECT_EQ(lines[8], "second");
  EXPECT_EQ(lines[9], "end_info_lines here");
  // Without an end line the writer stops after 201 lines, or at the end of a shorter list, as the
  // three lines below show.
  info.assign(300, "x");
  lines = Written_TNV_Lines(Simple({}), std::nullopt, info);
  EXPECT_EQ(lines.size(), 6u + 1 + 201);
  info.assign(3, "y");
  EXPECT_EQ(Written_TNV_Lines(Simple({}), std::nullopt, info).size(), 6u + 1 + 3);
}

// The atom lines without their free text, which gains a blank per cycle.
std::string Without_Info(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Without a "#" the search gives npos and substr keeps the whole line. Other lines are left
    // whole, so a difference in them still shows.
    if (line.starts_with("Atom ")) line = line.substr(0, line.find('#'));
    out += line + "\n";
  }
  return out;
}

Structure Read_TNV_Of(const std::string& text) {
  // The file object is named so that it lives until the read has returned. The error state of that
  // read is left for the caller to check.
  const Temp_File file("round_trip.tnv", text);
  return Read_File(file.path(), "TNV");
}

TEST(TNVRoundTrip, ExamplesReadBackTheSame) {
  for (const char* name : {"nacl.cif", "rutile.cif", "spinel.cif", "corundum.cif", "srtio3.cif",
                           "ferropericlase.cif", "rutile_operators.cif", "rutile_hall.cif"}) {
    const Structure cif = Read_File(Structure_Path(name), "CIF");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << name << ": " << IO::IO_Formats_Error_Message;
    // The first text already holds rounded values, so reading it and writing it again must change
    // nothing but the free text.
    const std::string first = TNV_Text(cif);
    const Structure tnv = Read_TNV_Of(first);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << name << ": " << IO::IO_Formats_Error_Message;
    const std::string second = TNV_Text(tnv);
    EXPECT_EQ(Without_Info(second), Without_Info(first)) << name;
    EXPECT_NE(second, first) << name;  // the documented drift of the free text

    EXPECT_TRUE(CS::Is_Same_Space_Group(tnv.group, cif.group)) << name;
    for (int i = 0; i < 3; ++i) {
      // The header shows lengths with five decimals and angles with four, so rounding alone moves
      // them by up to 5e-6 and 5e-5. The limits are ten times as wide.
      EXPECT_NEAR(tnv.cell.Lengths[i], cif.cell.Lengths[i], 5e-5) << name;
      EXPECT_NEAR(tnv.cell.Angles[i], cif.cell.Angles[i], 5e-4) << name;
    }
    // Both lists are indexed by the same i below, so a difference in length has to end the test
    // here.
    ASSERT_EQ(tnv.atoms.N_Atoms, cif.atoms.N_Atoms) << name;
    for (int i = 0; i < cif.atoms.N_Atoms; ++i) {
      const IO::Atom_Type &a = cif.atoms.Atoms[i], &b = tnv.atoms.Atoms[i];
      EXPECT_EQ(b.Label, a.Label) << name;
      EXPECT_EQ(b.Mult, a.Mult) << name;
      EXPECT_EQ(b.Thermal_Type, a.Thermal_Type) << name;
      // As written: five decimals.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.Position[k], a.Position[k], 5e-6) << name;
      EXPECT_NEAR(b.Occ, a.Occ, 5e-6) << name << " " << a.Label;
    }
  }
}

TEST(TNVRoundTrip, AGroupWithoutItsSymbolIsWrittenAsItsOperators) {
  // P -1 with its centre of symmetry at 1/4, 0, 0: a setting no symbol names.
  Structure s = Simple({Atom_At("O1", "O", {0.1f, 0.2f, 0.3f})});
  const std::vector<std::string> ops = {"x,y,z", "-x+1/2,-y,-z"};
  // The blank symbol with "FIX" builds the group from the two listed operators.
  CS::Set_SpaceGroup(" ", s.group, ops, 2, "FIX");
  ASSERT_FALSE(CS::Symmetry_Error_Flag) << CS::Symmetry_Error_Message;
  const std::string text = TNV_Text(s);
  EXPECT_EQ(text.find("Spgr"), std::string::npos) << text;
  // The operator line has to carry the shift of 1/2, which places the centre at 1/4. Without it
  // the file would read back as the usual P -1.
  EXPECT_NE(text.find("Symm -x+1/2,-y,-z\n"), std::string::npos) << text;
  const Structure back = Read_TNV_Of(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_TRUE(CS::Is_Same_Space_Group(back.group, s.group));
  EXPECT_EQ(Without_Info(TNV_Text(back)), Without_Info(text));
}

TEST(TNVRoundTrip, TheSymbolIsWrittenWhenItBuildsTheSameSetOfOperators) {
  // The symbol stands for the group when it builds the same operators in
  // any order; one operator of another group, and the operators are written.
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(std::vector<std::string>& texts);
    bool symbol;
  };
  const Case cases[] = {
      {"as built", [](std::vector<std::string>&) {}, true},
      {"in another order", [](std::vector<std::string>& t) { std::swap(t[1], t[3]); }, true},
      {"one operator changed", [](std::vector<std::string>& t) { t[3] = "x+1/2,y,z"; }, false},
  };
  for (const Case& c : cases) {
    Structure s = Simple({Atom_At("O1", "O", {0.1f, 0.2f, 0.3f})}, "P 21/c");
    // Guards the changes below, which reach up to the fourth operator text.
    ASSERT_EQ(s.group.Multiplicity, 4) << c.what;
    // Just the texts are changed. The symbol and the other fields still say P 21/c, so the writer
    // has to compare operators to notice the foreign one.
    c.change(s.group.Sym_Op_Texts);
    const std::string text = TNV_Text(s);
    // Exactly one of the two forms must appear: the symbol or the operator lines.
    EXPECT_EQ(text.find("Spgr") != std::string::npos, c.symbol) << c.what << "\n" << text;
    EXPECT_EQ(text.find("Symm ") != std::string::npos, !c.symbol) << c.what << "\n" << text;
  }
}

TEST(TNVRoundTrip, AnOccupancyBelowItsDecimalsReadsBackAsItself) {
  // 0.000005 shows as 0.00000 in five decimals, which would read back as an
  // atom absent: it is written with the decimals that give it back.
  Structure s = Simple({Atom_At("Na1", "Na", {0, 0, 0}), Atom_At("Cl1", "Cl", {0.5f, 0.5f, 0.5f})});
  s.atoms.Atoms[0].Occ = 5.0e-6f;
  const std::string text = TNV_Text(s);
  EXPECT_NE(text.find(" 0.000005 "), std::string::npos) << text;
  const Structure back = Read_TNV_Of(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // An atom with occupancy 0 is left out on reading, so a value lost in the text would show here
  // as a count of 1.
  ASSERT_EQ(back.atoms.N_Atoms, 2);
  // Compared exactly: the added decimals must give back the same float, not just a near one.
  EXPECT_EQ(back.atoms.Atoms[0].Occ, 5.0e-6f);
  EXPECT_NE(text.find(" 0.02083 "), std::string::npos) << text;  // 1/48 as before
}

TEST(TNVRoundTrip, CIFAndTNVGiveTheSameOccupancies) {
  for (const char* name : {"nacl", "ferropericlase"}) {
    const Structure cif = Read_File(Structure_Path(std::string(name) + ".cif"), "CIF");
    const Structure tnv = Read_File(Structure_Path(std::string(name) + ".tnv"), "TNV");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << name << ": " << IO::IO_Formats_Error_Message;
    ASSERT_EQ(tnv.atoms.N_Atoms, cif.atoms.N_Atoms) << name;
    for (int i = 0; i < tnv.atoms.N_Atoms; ++i) {
      const IO::Atom_Type& t = tnv.atoms.Atoms[i];
      // Atoms are matched by label, so the two files may list them in different orders.
      const IO::Atom_Type* c = Atom_Labelled(cif, t.Label);
      ASSERT_NE(c, nullptr) << name << " " << t.Label;
      EXPECT_NEAR(t.Occ, c->Occ, 1e-6) << name << " " << t.Label;
      EXPECT_EQ(t.Mult, c->Mult) << name << " " << t.Label;
      EXPECT_EQ(t.Chem_Symbol, c->Chem_Symbol) << name << " " << t.Label;
    }
  }
}

}  // namespace
