// The structural CIF writer and its submission forms: the lines it writes,
// what the CIF reader and gemmi read from them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cif_writer_test_support.h"
#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/string_tools.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace CM = TNVL_Crystal_Metrics;
namespace CS = TNVL_Crystallographic_Symmetry;
using Formats_Test::Lines_Of;
using Formats_Test::Structure;
using Formats_Test::Temp_File;
using TNVL_Math::Vec3;

// The defaults describe a fully occupied site: Occ is the site's share of the group's general
// multiplicity, so mult 4 of 192 gives 0.02083, which the writer turns back into 0.02083 x 192 / 4
// = 1. A mult of 0 gives Occ 0. Tests that need a partial or an anisotropic atom change the fields
// afterwards.
IO::Atom_Type Atom(const std::string& label, const std::string& symbol, Vec3 x, int mult, int multiplicity) {
  IO::Atom_Type a;
  a.Label = label;
  a.Chem_Symbol = symbol;
  a.Form_Symbol = symbol;
  a.Position = x;
  a.Mult = mult;
  a.Occ = static_cast<float>(mult) / static_cast<float>(multiplicity);
  // Rows written from this atom show U = B / (8 pi^2) = 0.8 / 78.957 = 0.01013.
  a.Biso = 0.8f;
  return a;
}

// Rock salt, a = 5.6402 (R. W. G. Wyckoff, Crystal Structures, vol. 1, 1963):
// Na on 4a, Cl on 4b of F m -3 m.
Structure NaCl() {
  Structure s;
  // The deviation 0.0003 falls on the fourth decimal and is what makes the length print as
  // 5.6402(3).
  const Vec3 lengths_std{0.0003f, 0.0003f, 0.0003f}, angles_std{};
  CM::Set_Cell({5.6402f, 5.6402f, 5.6402f}, {90, 90, 90}, s.cell, std::nullopt, &lengths_std, &angles_std);
  CS::Set_SpaceGroup("F m -3 m", s.group);
  s.atoms.Atoms = {Atom("Na1", "Na", {0, 0, 0}, 4, 192), Atom("Cl1", "Cl", {0.5f, 0.5f, 0.5f}, 4, 192)};
  // The count is kept apart from the vector and has to be set with it: the writer goes by N_Atoms,
  // not by the size of Atoms.
  s.atoms.N_Atoms = 2;
  return s;
}

// The file the writer leaves, replacing what stood there.
std::string Written(const Structure& s, int kind, const std::string& code = "nacl") {
  // The old content is there to be replaced: if the writer appended, these two lines would stand
  // first and the checks on the opening lines would fail.
  const Temp_File file("written.cif", "an older file\nof two lines\n");
  // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so cannot stand
  // in a function that returns a string.
  EXPECT_TRUE(IO::Write_CIF_Template(file.path(), kind, code, s.cell, s.group, s.atoms));
  return Formats_Test::File_Text(file.path());
}

// Up to count lines that follow the first line equal to first. The match is on the whole line, so
// the indent of a loop's last data name must be given exactly. Near the end of the text fewer
// lines come back, and none when first is not found.
std::vector<std::string> Lines_After(const std::string& text, const std::string& first, int count) {
  const std::vector<std::string> lines = Lines_Of(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == first) return std::vector<std::string>(lines.begin() + i + 1, lines.begin() + std::min(lines.size(), i + 1 + count));
  return {};
}

// The first line with this beginning, or an empty string when there is none; a comparison with ""
// therefore tests that a line is absent.
std::string Line_Starting(const std::string& text, const std::string& start) {
  for (const std::string& l : Lines_Of(text))
    if (l.starts_with(start)) return l;
  return {};
}

// Rotation and translation (24ths within the cell) of an operator text.
using Operator_Key = std::tuple<std::vector<int>, std::vector<int>>;
// Makes operators comparable in a set: the nine rotation entries row by row, then the translation
// as whole 24ths reduced to one cell. Translations that differ by a lattice vector get the same
// key.
Operator_Key Key_Of(const TNVL_Math::Mat3i& r, const Vec3& t) {
  std::vector<int> rv, tv;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rv.push_back(r[i][j]);
    // Rounding removes the float error of fractions such as 1/3, which becomes exactly 8.
    const long k = std::lround(t[i] * 24.0f);
    // The remainder of a negative number is negative in C++, hence the second step: -1/4 gives k =
    // -6, then -6 + 24 = 18, the same as 3/4.
    tv.push_back(static_cast<int>(((k % 24) + 24) % 24));
  }
  return {rv, tv};
}

// The data names a text holds, in lower case.
std::set<std::string> Names_Of(const std::string& text) {
  // Only the first word of a line is looked at, so comment lines and rows of values drop out, and
  // a name that stands in several blocks is counted once.
  std::set<std::string> out;
  for (const std::string& l : Lines_Of(text)) {
    std::istringstream words(l);
    std::string w;
    // The read fails on a blank line and the test stops there, so w[0] is looked at only when w
    // holds a word.
    if (words >> w && w[0] == '_') out.insert(w);
  }
  return out;
}

// ---------------------------------------------------------------------------

// NaCl as structural data: the 192 operators of F m -3 m (the set gemmi
// gives), the volume a^3 = 179.425, occupancies 1, and the CIF reader reads
// the same structure back.
TEST(StructuralCifWriter, NaClStructuralDataReadsBack) {
  const Structure s = NaCl();
  const std::string text = Written(s, 2);
  CIF_Writer_Test::Expect_Peer_Outline("nacl_kind2.cif", text);

  std::set<Operator_Key> written;
  int count = 0;
  // The limit of 400 lies well above the 192 operators, so the blank line after the loop ends the
  // reading and surplus operators would still be counted.
  for (const std::string& l : Lines_After(text, "    _symmetry_equiv_pos_as_xyz", 400)) {
    if (l.empty()) break;
    ASSERT_TRUE(l.front() == '\'' && l.back() == '\'') << l;
    TNVL_Math::Mat3i r{};
    Vec3 t{};
    CS::Read_Operator_Text(l.substr(1, l.size() - 2), 1, r, t);
    written.insert(Key_Of(r, t));
    ++count;
  }
  // The count is checked beside the set because the set would merge an operator written twice.
  EXPECT_EQ(count, 192);
  std::set<Operator_Key> peer;
  // Each row holds the nine rotation entries and then three translations in 24ths, which are
  // divided by 24 here and brought back by Key_Of.
  std::ifstream in(Formats_Test::Data_Path("formats/gemmi_fm-3m_operators.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream v(line);
    TNVL_Math::Mat3i r{};
    Vec3 t{};
    for (auto& row : r)
      for (int& x : row) v >> x;
    for (float& x : t) {
      int k = 0;
      v >> k;
      x = static_cast<float>(k) / 24.0f;
    }
    peer.insert(Key_Of(r, t));
  }
  // Guards the comparison below: a fixture that is absent or cut short shows up here as a wrong
  // size.
  EXPECT_EQ(peer.size(), 192u);
  EXPECT_EQ(written, peer);

  // 5.6402^3 = 179.42523
  EXPECT_EQ(Line_Starting(text, "_cell_volume"), "_cell_volume                         179.4252");
  EXPECT_EQ(Line_Starting(text, "_cell_length_a"), "_cell_length_a                       5.6402(3)");
  EXPECT_EQ(Line_Starting(text, "_symmetry_space_group_name_H-M"), "_symmetry_space_group_name_H-M       'F m -3 m'");
  // The occupancy column is 4/192 x 192 / 4 = 1, and the U column comes from Biso 0.8.
  EXPECT_EQ(Lines_After(text, "    _atom_site_adp_type", 2),
            (std::vector<std::string>{" Na1                   Na  0.00000  0.00000  0.00000  0.01013  1.00000 Uiso",
                                      " Cl1                   Cl  0.50000  0.50000  0.50000  0.01013  1.00000 Uiso"}));
  const std::vector<std::string> head = Lines_Of(text);
  EXPECT_EQ(head[0], std::string(66, '#'));
  EXPECT_EQ(head[3], "");  // a blank line, then the block
  EXPECT_EQ(head[4], "data_nacl");
  // Both atoms are isotropic, so the anisotropic loop is left out altogether.
  EXPECT_TRUE(Names_Of(text).count("_atom_site_aniso_label") == 0);

  const Temp_File file("nacl_back.cif", text);
  const Structure back = Formats_Test::Read_File(file.path(), "CIF");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(back.group.Multiplicity, 192);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back.cell.Lengths[k], s.cell.Lengths[k], 1e-5f);
  ASSERT_EQ(back.atoms.N_Atoms, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.atoms.Atoms[i].Label, s.atoms.Atoms[i].Label);
    // Exact equality holds because 0 and 0.5 survive both the five printed decimals and the
    // conversion to float.
    EXPECT_EQ(back.atoms.Atoms[i].Position, s.atoms.Atoms[i].Position);
    // The reader turns the written 1.00000 back into the share of the general multiplicity, 4/192.
    EXPECT_FLOAT_EQ(back.atoms.Atoms[i].Occ, 4.0f / 192.0f);
    EXPECT_EQ(back.atoms.Atoms[i].Mult, 4);
  }
}

// An atom without a label is written with an empty quoted label, in the atom
// and the anisotropic loops, and reads back without one.
TEST(StructuralCifWriter, EmptyLabelReadsBackEmpty) {
  Structure s = NaCl();
  s.atoms.Atoms[0].Label = "";
  s.atoms.Atoms[0].Thermal_Type = "aniso";
  s.atoms.Atoms[0].Aniso_Kind = "u_ij";
  // The first three are the diagonal terms. With equal diagonal terms in a cubic cell the
  // equivalent U is 0.01, so the atom row shows 0.01000 and not the 0.01013 that Biso would give.
  s.atoms.Atoms[0].Aniso = {0.01f, 0.01f, 0.01f, 0, 0, 0};
  const std::string text = Written(s, 2);
  // The quotes keep the column filled; without them the row would be one value short and every
  // later value of the loop would move up a column.
  EXPECT_EQ(Lines_After(text, "    _atom_site_adp_type", 1),
            (std::vector<std::string>{" ''                    Na  0.00000  0.00000  0.00000  0.01000  1.00000 Uani"}));
  EXPECT_EQ(Lines_After(text, "    _atom_site_aniso_type_symbol", 1),
            (std::vector<std::string>{" ''  0.01000  0.01000  0.01000  0.00000  0.00000  0.00000  Na"}));
  const Temp_File file("empty_label.cif", text);
  const Structure back = Formats_Test::Read_File(file.path(), "CIF");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(back.atoms.N_Atoms, 2);
  EXPECT_EQ(back.atoms.Atoms[0].Label, "");
  EXPECT_EQ(back.atoms.Atoms[0].Chem_Symbol, "Na");
  EXPECT_EQ(back.atoms.Atoms[0].Thermal_Type, "aniso");
  // The second label shows that the rows after the empty one have not shifted.
  EXPECT_EQ(back.atoms.Atoms[1].Label, "Cl1");
}

// The submission forms: valid CIF with no data name twice in a block,
// publication items in "data_global", the sections each kind holds.
TEST(StructuralCifWriter, SubmissionFormsOfEachKind) {
  const Structure s = NaCl();
  const std::string single = Written(s, 0), powder = Written(s, 1), common = Written(s, -1), bare = Written(s, 3);
  CIF_Writer_Test::Expect_Peer_Outline("nacl_kind0.cif", single);
  CIF_Writer_Test::Expect_Peer_Outline("nacl_kind1.cif", powder);
  CIF_Writer_Test::Expect_Peer_Outline("nacl_kind-1.cif", common);
  const std::vector<std::string> lines = Lines_Of(single);
  EXPECT_EQ(lines[1], "###    CIF submission form for molecular structure report (Acta Cryst. C)  ###");
  EXPECT_EQ(lines[5], "data_global");
  for (const std::string* t : {&powder, &common}) {
    const std::vector<std::string> l = Lines_Of(*t);
    EXPECT_EQ(l[1], "data_global");
    EXPECT_EQ(l[4], "# PROCESSING SUMMARY (IUCr Office Use Only)");
  }
  EXPECT_EQ(Line_Starting(single, "# 6."), "# 6. CRYSTAL DATA");
  EXPECT_EQ(Line_Starting(powder, "# 6."), "# 6. POWDER SPECIMEN AND CRYSTAL DATA");
  EXPECT_EQ(Line_Starting(common, "# 6."), "");
  EXPECT_EQ(Line_Starting(bare, "# 6."), "");
  // Kind 3 adds no data names to those of the plain structural kind 2, which lets bare serve below
  // as the part to subtract.
  EXPECT_EQ(Names_Of(bare), Names_Of(Written(s, 2)));

  // The forms' own data names: 162 common to both, 38 of the single-crystal
  // form and 36 of the powder form.
  const std::set<std::string> data = Names_Of(bare);
  // The names a form adds itself: those of the text less the structural names in data.
  auto own = [&](const std::string& t) {
    std::set<std::string> out;
    for (const std::string& n : Names_Of(t))
      if (!data.count(n)) out.insert(n);
    return out;
  };
  const std::set<std::string> n0 = own(single), n1 = own(powder), nc = own(common);
  std::set<std::string> all = n0;
  all.insert(n1.begin(), n1.end());
  EXPECT_EQ(nc.size(), 162u);
  EXPECT_EQ(n0.size(), 162u + 38u);
  EXPECT_EQ(n1.size(), 162u + 36u);
  // 162 + 38 + 36 = 236, so the single-crystal and powder additions have no name in common.
  EXPECT_EQ(all.size(), 236u);
  for (const std::string& n : nc) EXPECT_TRUE(n0.count(n) && n1.count(n)) << n;

  // Columns: "?" in 38, the chemical items in 35, a trailing comment in 42.
  EXPECT_EQ(Line_Starting(single, "_journal_date_accepted").find('?'), 37u);
  // Positions from find count from 0, so column 35 is 34.
  EXPECT_EQ(Line_Starting(single, "_chemical_formula_sum").find('?'), 34u);
  EXPECT_EQ(Line_Starting(single, "_publ_contact_author_name").find('#'), 41u);
  EXPECT_EQ(Line_Starting(powder, "_pd_spec_size_axial").find('#'), 42u);
  EXPECT_EQ(Line_Starting(powder, "_pd_meas_scan_method").find('?'), 37u);
  // The two headers differ on purpose: the bond loop's names are indented by four blanks and the
  // angle loop's are not, and Lines_After compares whole lines.
  EXPECT_EQ(Lines_After(single, "    _geom_bond_publ_flag", 1).front(), "    ? ? ? ? ? ?");
  EXPECT_EQ(Lines_After(single, "_geom_angle_publ_flag", 1).front(), "? ? ? ? ? ? ? ?");
  EXPECT_EQ(Lines_Of(single).back(), "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./");
  EXPECT_EQ(Lines_Of(common).back(), "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./");

  // The CIF reader skips the global block and reads the structure.
  const Temp_File file("form_back.cif", single);
  const Structure back = Formats_Test::Read_File(file.path(), "CIF");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(back.group.Multiplicity, 192);
  EXPECT_EQ(back.atoms.N_Atoms, 2);
}

// Occupancy Occ Multiplicity / Mult, no normalisation by the first atom;
// "Uani" the dictionary Ueq (numpy, monoclinic cell); values without a
// source "?"; blank code "data_?".
TEST(StructuralCifWriter, AtomRowsAndUnknownValues) {
  // The numpy fixture: the cell, the U tensor and its Ueq.
  std::ifstream in(Formats_Test::Data_Path("formats/numpy_ueq_monoclinic.txt"));
  std::string line;
  // Thirteen numbers in order: three cell lengths, three angles, the six U terms from index 6, and
  // Ueq at index 12.
  std::vector<double> v;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#')
      for (std::istringstream w(line); w;) {
        double x;
        // A value is stored only after a successful read, so the failed read at the end of a line
        // ends the loop without adding anything.
        if (w >> x) v.push_back(x);
      }
  ASSERT_EQ(v.size(), 13u);
  Structure s;
  CM::Set_Cell({float(v[0]), float(v[1]), float(v[2])}, {float(v[3]), float(v[4]), float(v[5])}, s.cell);
  CS::Set_SpaceGroup("P 1 21/c 1", s.group);
  IO::Atom_Type half = Atom("Fe1", "Fe", {0.1f, 0.2f, 0.3f}, 2, 4);  // on 2a: Mult 2 of 4
  // Written as 0.25 x 4 / 2 = 0.5.
  half.Occ = 0.25f;  // half occupied
  IO::Atom_Type whole = Atom("Fe2", "Fe", {0.5f, 0.2f, 0.3f}, 2, 4);
  whole.Occ = 0.5f;  // full: 0.5 x 4 / 2
  IO::Atom_Type full = Atom("O1", "O", {0.3f, 0.2f, 0.1f}, 4, 4);
  full.Thermal_Type = "aniso";
  full.Aniso_Kind = "u_ij";
  for (int k = 0; k < 6; ++k) full.Aniso[k] = static_cast<float>(v[6 + k]);
  // O2 and O3 hold the tensor of O1 in other conventions, so all three must print the same U terms
  // and the same Ueq. They are copied after the U terms of full are filled in.
  IO::Atom_Type beta = full;
  beta.Label = "O2";
  beta.Aniso_Kind = "beta";
  beta.Aniso = CM::Convert_Adp_U_to_Beta(full.Aniso, s.cell);
  IO::Atom_Type b_ij = full;
  b_ij.Label = "O3";
  b_ij.Aniso_Kind = "b_ij";
  // The factor is 8 pi^2, from B = 8 pi^2 U.
  for (int k = 0; k < 6; ++k) b_ij.Aniso[k] = full.Aniso[k] * 78.95683520871486f;
  // An atom with nothing usable: no symbol, a Mult of 0 that gives no occupancy to divide out, and
  // a thermal type that is neither isotropic nor anisotropic. The row then shows "?" for the
  // symbol, U and occupancy, and "." for the type.
  IO::Atom_Type odd = Atom("X1", "", {-0.1f, 0.0f, 0.5f}, 0, 4);
  odd.Thermal_Type = "other";
  // Only the positive deviation is printed, as -0.1000(10); the negative one on y leaves a plain
  // 0.00000.
  odd.Position_Std = {0.001f, -0.002f, 0.0f};
  IO::Atom_Type odd_kind = full;
  odd_kind.Label = "O4";
  // The atom stays anisotropic, so it keeps "Uani" and its row in the anisotropic loop, but with
  // an unknown kind its six terms and its Ueq are written as "?".
  odd_kind.Aniso_Kind = "none";
  s.atoms.Atoms = {half, whole, full, beta, b_ij, odd, odd_kind};
  s.atoms.N_Atoms = 7;
  const std::string text = Written(s, 2, "  ");
  CIF_Writer_Test::Expect_Peer_Outline("p21c_rows.cif", text);
  EXPECT_EQ(Lines_Of(text)[4], "data_?");
  // Formatted by the library's own number routine, so the expected rows follow the fixture's value
  // and not a copied string.
  const std::string ueq = TNVL_String_Tools::SetNum_Std(static_cast<float>(v[12]), 0.0f);
  EXPECT_EQ(Lines_After(text, "    _atom_site_adp_type", 7),
            (std::vector<std::string>{" Fe1                   Fe  0.10000  0.20000  0.30000  0.01013  0.50000 Uiso",
                                      " Fe2                   Fe  0.50000  0.20000  0.30000  0.01013  1.00000 Uiso",
                                      " O1                    O  0.30000  0.20000  0.10000 " + ueq + "  1.00000 Uani",
                                      " O2                    O  0.30000  0.20000  0.10000 " + ueq + "  1.00000 Uani",
                                      " O3                    O  0.30000  0.20000  0.10000 " + ueq + "  1.00000 Uani",
                                      " X1                    ? -0.1000(10)  0.00000  0.50000  ?  ? .",
                                      " O4                    O  0.30000  0.20000  0.10000  ?  1.00000 Uani"}));
  const std::vector<std::string> aniso = Lines_After(text, "    _atom_site_aniso_type_symbol", 4);
  // Fe1, Fe2 and X1 have no row here; the size must hold before the four rows are indexed.
  ASSERT_EQ(aniso.size(), 4u);
  EXPECT_EQ(aniso[0], " O1  0.01200  0.01500  0.01800  0.00100  0.00400  0.00200  O");
  EXPECT_EQ(aniso[1], " O2  0.01200  0.01500  0.01800  0.00100  0.00400  0.00200  O");
  EXPECT_EQ(aniso[2], " O3  0.01200  0.01500  0.01800  0.00100  0.00400  0.00200  O");
  EXPECT_EQ(aniso[3], " O4  ?  ?  ?  ?  ?  ?  O");

  // No atoms: no atom loop; a file that cannot be opened: false.
  s.atoms.N_Atoms = 0;
  // The vector still holds its seven atoms; the count of 0 alone removes the loop.
  const std::string empty = Written(s, 2);
  EXPECT_TRUE(Names_Of(empty).count("_atom_site_label") == 0);
  CIF_Writer_Test::Expect_Peer_Outline("no_atoms.cif", empty);
  EXPECT_FALSE(IO::Write_CIF_Template("no_such_directory/x.cif", 2, "x", s.cell, s.group, s.atoms));
  // A file that cannot be opened is reported by the return value only, and the global error flag
  // stays down.
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
}

}  // namespace
