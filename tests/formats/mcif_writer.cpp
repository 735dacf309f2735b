// The magnetic CIF writer: its lines, and what the magnetic CIF reader reads
// back from them, over groups of every type and crystal system of the
// committed magnetic database.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cif_writer_test_support.h"
#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace CM = TNVL_Crystal_Metrics;
namespace MDB = TNVL_Magnetic_Database;
using CIF_Writer_Test::Fixed_Clock;
using Formats_Test::Lines_Of;
using TNVL_Math::Vec3;

using Magnetic_Structure = Magnetic_Test::MCIF_Reading;

std::string MCIF_Text(const Magnetic_Structure& s, const IO::Cell_Type* cell = nullptr) {
  std::ostringstream out;
  IO::Write_MCIF(out, s.cell, s.group, s.atoms, cell);
  return out.str();
}

Magnetic_Structure Read_MCIF(const std::string& text) { return Magnetic_Test::Read_MCIF_Text(text, "written.mcif"); }

// Every operator: rotation, translation in 24ths within the cell, moment
// rotation and time reversal.
using Magnetic_Operator_Key = std::tuple<std::vector<int>, std::vector<int>, std::vector<int>, int>;
std::set<Magnetic_Operator_Key> Operators(const IO::Magnetic_Space_Group_Type& g) {
  std::set<Magnetic_Operator_Key> out;
  for (int i = 0; i < g.Multip; ++i) {
    std::vector<int> r, t, m;
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        r.push_back(g.Sym_Op[i].Rotation[a][b]);
        m.push_back(g.MSym_Op[i].Rot[a][b]);
      }
      const long k = std::lround(g.Sym_Op[i].Translation[a] * 24.0f);
      t.push_back(static_cast<int>(((k % 24) + 24) % 24));
    }
    out.insert({r, t, m, static_cast<int>(std::lround(g.MSym_Op[i].Phas))});
  }
  return out;
}

// The lines of the text from the first that begins with `from`, `count` of them.
std::vector<std::string> Lines_From(const std::string& text, const std::string& from, int count) {
  const std::vector<std::string> lines = Lines_Of(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with(from))
      return std::vector<std::string>(lines.begin() + i, lines.begin() + std::min(lines.size(), i + count));
  return {};
}

bool Has_Line(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines_Of(text))
    if (l == line) return true;
  return false;
}

// A small structure in P 1 with the identity and the inversion with time
// reversal.
Magnetic_Structure Small() {
  Magnetic_Structure s;
  s.group = Magnetic_Test::Group_Of({"x,y,z,+1", "-x,-y,-z,-1"});
  s.group.M_Cell = true;
  CM::Set_Cell({5.0f, 6.0f, 7.0f}, {90, 100, 90}, s.cell);
  IO::Atom_Type a;
  a.Label = "Fe1";
  a.Chem_Symbol = "Fe";
  a.Form_Symbol = "Fe";
  a.Position = {0.1f, 0.2f, 0.3f};
  a.Mult = 2;
  a.Occ = 1.0f;
  a.Moment_Components = {1.5f, 0.0f, -2.0f};
  a.Moment = 2.5f;
  s.atoms.Atoms = {a};
  s.atoms.N_Atoms = 1;
  return s;
}

// ---------------------------------------------------------------------------

// The reader's MnF2 written out (clock fixed) is the committed document,
// which the reader and gemmi read.
TEST(MagneticCifWriter, MnF2DocumentIsTheGoldenFile) {
  const Magnetic_Structure read = Magnetic_Test::Read_MCIF_File(Formats_Test::Structure_Path("mnf2.mcif"));
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  const Fixed_Clock clock;
  const std::string text = MCIF_Text(read);
  EXPECT_EQ(text, Formats_Test::File_Text(Formats_Test::Data_Path("formats/mnf2_written.mcif")));
  CIF_Writer_Test::Expect_Peer_Outline("mnf2_written.mcif", text);

  const Magnetic_Structure back = Magnetic_Test::Read_MCIF_File(Formats_Test::Data_Path("formats/mnf2_written.mcif"));
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(Operators(back.group), Operators(read.group));
  EXPECT_EQ(back.group.BNS_Symbol, read.group.BNS_Symbol);
  EXPECT_EQ(back.group.Parent_Number, 136);
  ASSERT_EQ(back.atoms.N_Atoms, 2);
  for (int i = 0; i < 2; ++i) {
    const IO::Atom_Type& a = read.atoms.Atoms[i];
    const IO::Atom_Type& b = back.atoms.Atoms[i];
    EXPECT_EQ(b.Label, a.Label);
    EXPECT_EQ(b.Form_Symbol, a.Form_Symbol);  // "MMN2": written "Mn2+"
    EXPECT_EQ(b.Aux_Ints[1], a.Aux_Ints[1]);
    EXPECT_EQ(b.Occ, a.Occ);
    EXPECT_EQ(b.Mult, a.Mult);
    EXPECT_EQ(b.Moment_Components, a.Moment_Components);
    EXPECT_EQ(b.Moment_Std, a.Moment_Std);
    EXPECT_EQ(b.Position, a.Position);
  }
  EXPECT_EQ(back.cell.Lengths, read.cell.Lengths);
  EXPECT_EQ(back.cell.Lengths_Std, read.cell.Lengths_Std);
}

// Groups of the database (every 25th, and the first of each type in each
// crystal system) with one atom on each Wyckoff site and a moment its
// moment matrix allows: the reader gives back the cell, every operator with
// its time reversal, the labels and the moments; gemmi reads each file.
TEST(MagneticCifWriter, DatabaseGroupsRoundTrip) {
  Magnetic_Test::Use_Committed_Database();
  MDB::Read_Magnetic_Database();
  ASSERT_FALSE(MDB::Magnetic_Database_Error_Flag) << MDB::Magnetic_Database_Error_Message;
  std::set<int> groups;
  for (int n = 1; n <= MDB::Num_Magnetic_Groups; n += 25) groups.insert(n);
  std::set<std::pair<int, int>> kinds;  // (crystal system, type)
  constexpr int System_Ends[7] = {2, 15, 74, 142, 167, 194, 230};
  for (int n = 1; n <= MDB::Num_Magnetic_Groups; ++n) {
    const int parent = MDB::bns_number_parts(1, n);
    const int system = static_cast<int>(std::lower_bound(System_Ends, System_Ends + 7, parent) - System_Ends);
    if (kinds.insert({system, MDB::magtype(n)}).second) groups.insert(n);
  }
  EXPECT_EQ(kinds.size(), 28u);
  const std::array<std::pair<Vec3, Vec3>, 7> cells = {{{{5.1f, 5.7f, 6.3f}, {81.5f, 95.25f, 103.75f}},
                                                       {{5.1f, 5.7f, 6.3f}, {90, 97.5f, 90}},
                                                       {{5.1f, 5.7f, 6.3f}, {90, 90, 90}},
                                                       {{5.1f, 5.1f, 6.3f}, {90, 90, 90}},
                                                       {{5.1f, 5.1f, 6.3f}, {90, 90, 120}},
                                                       {{5.1f, 5.1f, 6.3f}, {90, 90, 120}},
                                                       {{5.1f, 5.1f, 5.1f}, {90, 90, 90}}}};
  const Fixed_Clock clock;
  const Vec3 generic{0.1234f, 0.3456f, 0.5678f}, trial{1.1f, 2.3f, 3.7f};
  int with_moments = 0;
  for (const int n : groups) {
    const int parent = MDB::bns_number_parts(1, n);
    const int system = static_cast<int>(std::lower_bound(System_Ends, System_Ends + 7, parent) - System_Ends);
    Magnetic_Structure s;
    IO::Set_Shubnikov_Group(std::to_string(n), "", s.group, std::nullopt, true, true);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << n << IO::IO_Formats_Error_Message;
    s.group.M_Cell = true;
    const Vec3 lengths_std{0.0002f, 0.0003f, 0.0004f}, angles_std{0, 0.01f, 0};
    CM::Set_Cell(cells[system].first, cells[system].second, s.cell, std::nullopt, &lengths_std, &angles_std);
    const int sites = MDB::bns_wsite_count(n);
    s.atoms.Atoms.resize(sites);
    s.atoms.N_Atoms = sites;
    for (int w = 1; w <= sites; ++w) {
      IO::Atom_Type& a = s.atoms.Atoms[w - 1];
      a.Label = "Fe" + std::to_string(w) + std::string(1, MDB::bns_wsite_letter(w, n));
      a.Chem_Symbol = "Fe";
      a.Form_Symbol = "Fe";
      a.Mult = MDB::bns_wsite_mult(w, n);
      a.Occ = static_cast<float>(a.Mult) / static_cast<float>(s.group.Multip);
      a.Site_Letter = std::string(1, MDB::bns_wsite_letter(w, n));
      for (int i = 0; i < 3; ++i) {
        a.Position[i] = static_cast<float>(MDB::bns_wsite_frac(i + 1, 1, w, n)) /
                        static_cast<float>(MDB::bns_wsite_denom(1, w, n));
        for (int k = 0; k < 3; ++k) {
          a.Position[i] += static_cast<float>(MDB::bns_wsite_xyz(i + 1, k + 1, 1, w, n)) * generic[k];
          a.Moment_Components[i] += static_cast<float>(MDB::bns_wsite_mag(i + 1, k + 1, 1, w, n)) * trial[k];
        }
      }
      const Vec3& m = a.Moment_Components;
      a.Moment = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
      a.Moment_Std = {0.01f, 0.02f, 0.03f};
      with_moments += a.Moment >= 0.01f;
    }
    const std::string text = MCIF_Text(s);
    CIF_Writer_Test::Expect_Peer_Outline("group_" + std::to_string(n) + ".mcif", text);
    const Magnetic_Structure back = Read_MCIF(text);
    const bool grey = s.group.Mag_Type == 2;
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << n << IO::IO_Formats_Error_Message;
    // The BNS number written is the group of the operators; another one
    // is said, with the group they are.
    EXPECT_EQ(IO::IO_Formats_Warning_Message, "") << n;
    const std::string number = "_space_group.magn_number_BNS  " + std::string(TNVL_Text::trim(s.group.BNS_Number));
    const std::string other(TNVL_Text::trim(MDB::bns_number(n % MDB::Num_Magnetic_Groups + 1)));
    const std::size_t at = text.find(number + "\n");
    ASSERT_NE(at, std::string::npos) << n;
    Read_MCIF(std::string(text).replace(at, number.size(), "_space_group.magn_number_BNS  " + other));
    EXPECT_EQ(IO::IO_Formats_Warning_Message, " => Warning! The operators are those of the magnetic group BNS " +
                                                  std::string(TNVL_Text::trim(s.group.BNS_Number)) + " " +
                                                  std::string(TNVL_Text::trim(s.group.BNS_Symbol)) +
                                                  ", not of the BNS number " + other + " the file states")
        << n;
    EXPECT_EQ(back.cell.Lengths, s.cell.Lengths) << n;
    EXPECT_EQ(back.cell.Angles, s.cell.Angles) << n;
    EXPECT_EQ(back.cell.Lengths_Std, s.cell.Lengths_Std) << n;
    // A grey group holds the operators without time reversal; its document
    // lists them with their primed copies.
    IO::Magnetic_Space_Group_Type expected = s.group;
    if (grey) {
      expected.Multip = 2 * s.group.Multip;
      expected.Sym_Op.clear();
      expected.MSym_Op.clear();
      for (int t : {1, -1})
        for (int i = 0; i < s.group.Multip; ++i) {
          expected.Sym_Op.push_back(s.group.Sym_Op[i]);
          expected.MSym_Op.push_back({Magnetic_Test::Axial(s.group.Sym_Op[i].Rotation, t), static_cast<float>(t)});
        }
    }
    EXPECT_EQ(back.group.Multip, expected.Multip) << n;
    EXPECT_EQ(Operators(back.group), Operators(expected)) << n;
    EXPECT_EQ(back.group.BNS_Symbol, s.group.BNS_Symbol) << n;
    EXPECT_EQ(back.group.UNI_Symbol, s.group.UNI_Symbol) << n;
    ASSERT_EQ(back.atoms.N_Atoms, sites) << n;
    for (int w = 0; w < sites; ++w) {
      const IO::Atom_Type& a = s.atoms.Atoms[w];
      const IO::Atom_Type& b = back.atoms.Atoms[w];
      EXPECT_EQ(b.Label, a.Label) << n;
      EXPECT_EQ(b.Mult, a.Mult) << n << " " << a.Label;
      EXPECT_NEAR(b.Occ * back.group.Multip, a.Occ * s.group.Multip, 1e-5f) << n << " " << a.Label;
      if (a.Moment < 0.01f) continue;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.Moment_Components[i], a.Moment_Components[i], 5e-6f) << n << " " << a.Label;
        // A zero value is written without its deviation.
        if (a.Moment_Components[i] != 0.0f) {
          EXPECT_NEAR(b.Moment_Std[i], a.Moment_Std[i], 1e-7f) << n << " " << a.Label;
        }
      }
    }
  }
  EXPECT_GT(with_moments, 200);
  MDB::Deallocate_Magnetic_Database();
}

// Every grey group of the database, written and read back: a grey group
// (type 2) with the time reversal among its operators, which a second
// writing and reading keep.
TEST(MagneticCifWriter, GreyGroupsReadBackGrey) {
  Magnetic_Test::Use_Committed_Database();
  MDB::Read_Magnetic_Database();
  ASSERT_FALSE(MDB::Magnetic_Database_Error_Flag) << MDB::Magnetic_Database_Error_Message;
  int grey = 0;
  for (int n = 1; n <= MDB::Num_Magnetic_Groups; ++n) {
    if (MDB::magtype(n) != 2) continue;
    ++grey;
    Magnetic_Structure s;
    IO::Set_Shubnikov_Group(std::to_string(n), "", s.group, std::nullopt, true, true);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << n << IO::IO_Formats_Error_Message;
    ASSERT_EQ(s.group.Mag_Type, 2) << n;
    s.group.M_Cell = true;
    CM::Set_Cell({5.1f, 5.7f, 6.3f}, {90, 90, 90}, s.cell);
    const Magnetic_Structure back = Read_MCIF(MCIF_Text(s));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << n << IO::IO_Formats_Error_Message;
    EXPECT_EQ(IO::IO_Formats_Warning_Message, "") << n;
    EXPECT_EQ(back.group.Mag_Type, 2) << n << " " << s.group.BNS_Symbol;
    EXPECT_EQ(back.group.Multip, 2 * s.group.Multip) << n;
    const Magnetic_Structure again = Read_MCIF(MCIF_Text(back));
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << n << IO::IO_Formats_Error_Message;
    EXPECT_EQ(again.group.Mag_Type, 2) << n;
    EXPECT_EQ(Operators(again.group), Operators(back.group)) << n;
  }
  EXPECT_EQ(grey, 230);
  MDB::Deallocate_Magnetic_Database();
}

// The lines the records decide, case by case.
TEST(MagneticCifWriter, LinesFollowTheRecords) {
  const Fixed_Clock clock;
  Magnetic_Structure s = Small();
  std::string text = MCIF_Text(s);
  EXPECT_EQ(Lines_From(text, "#  ---", 7),
            (std::vector<std::string>{"#  --------------------------------------", "#  Magnetic CIF file generated by Tarnvel",
                                      "#  --------------------------------------", "#",
                                      "#   Date: 13/12/2026  Time: 21:14:05.123", "", "data_mcif"}));
  // No representation: the template loop; no vector, no constraint loop.
  EXPECT_EQ(Lines_From(text, "loop_\n", 0).size(), 0u);
  EXPECT_EQ(Lines_From(text, "_irrep_id", 7).back(), " ?  ?  ?  ?  ?  ?");
  EXPECT_TRUE(Has_Line(text, "_magnetic_space_group_standard_setting  'no'"));
  EXPECT_TRUE(Has_Line(text, "_parent_space_group.name_H-M  \"\""));
  EXPECT_TRUE(Has_Line(text, "_parent_space_group.IT_number    0"));
  EXPECT_FALSE(Has_Line(text, "_magnetic_propagation_vector_seq_id"));
  EXPECT_FALSE(Has_Line(text, "_magnetic_atom_site_moment_symmetry_constraints_label"));
  EXPECT_FALSE(Has_Line(text, "    _atom_site_aniso_label "));
  EXPECT_EQ(Lines_From(text, "_cell_length_a", 6),
            (std::vector<std::string>{"_cell_length_a     5.00000", "_cell_length_b     6.00000",
                                      "_cell_length_c     7.00000", "_cell_angle_alpha  90.0000",
                                      "_cell_angle_beta   100.000", "_cell_angle_gamma  90.0000"}));
  EXPECT_EQ(Lines_From(text, "_space_group_symop.magn_id", 5),
            (std::vector<std::string>{"_space_group_symop.magn_id", "_space_group_symop.magn_operation_xyz",
                                      "_space_group_symop.magn_operation_mxmymz", "  1 x,y,z,+1 mx,my,mz",
                                      "  2 -x,-y,-z,-1 -mx,-my,-mz"}));
  // Fe with no form-factor entry keeps its symbol; Mult 2 of 2 operators.
  EXPECT_EQ(Lines_From(text, "Fe1", 1).front(),
            "Fe1     Fe   0.10000      0.20000      0.30000      0.00000    1.00000      2 .");
  EXPECT_EQ(Lines_From(text, "_atom_site_moment_crystalaxis_z", 2).back(), "Fe1      1.50000     0.00000    -2.0000");
  EXPECT_TRUE(text.ends_with("-2.0000\n\n"));

  // Group items, representations, vectors, constraints.
  s.group.Standard_Setting = true;
  s.group.Parent_Number = 1000;
  s.group.Parent_Symbol = "P -1";
  s.group.BNS_Number = "2.6";
  s.group.BNS_Symbol = "P-1'";
  s.group.UNI_Symbol = "P-1'";
  s.group.Num_Irreps = 2;
  s.group.Irrep_Id = {"mGM1+", "mGM2-"};
  s.group.Irrep_Dim = {1, 2};
  s.group.Small_Irrep_Dim = {2, 0};
  s.group.Irrep_Modes_Number = {0, 0};
  s.group.Irrep_Direction = {"special", "general"};
  s.group.Irrep_Action = {"primary", "secondary"};
  s.group.Num_Kv = 1;
  s.group.Kv_Label = {"k1"};
  s.group.Kv = {{0.5f, 0.0f, 0.5f}};
  s.group.M_Constr = true;
  s.atoms.Atoms[0].Info = "Fe1 mx,0,mz";
  text = MCIF_Text(s);
  EXPECT_TRUE(Has_Line(text, "_magnetic_space_group_standard_setting  'yes'"));
  EXPECT_TRUE(Has_Line(text, "_parent_space_group.IT_number  ***"));
  s.group.Parent_Number = 2;
  text = MCIF_Text(s);
  EXPECT_TRUE(Has_Line(text, "_space_group.magn_number_BNS  2.6"));
  EXPECT_TRUE(Has_Line(text, "_space_group_magn.name_UNI  \"P-1'\""));
  EXPECT_EQ(Lines_From(text, "_irrep_id", 7),
            (std::vector<std::string>{"_irrep_id", "_irrep_dimension", "_small_irrep_dimension",
                                      "_irrep_direction_type", "_irrep_action", "mGM1+     1   2   special  primary",
                                      "mGM2-     2   ?   general  secondary"}));
  EXPECT_EQ(Lines_From(text, "_magnetic_propagation_vector_kxkykz", 2).back(), "k1  '1/2,0,1/2'");
  EXPECT_EQ(Lines_From(text, "_atom_site_magnetic_moment_symmetry_constraints_mxmymz", 2).back(), "Fe1 mx,0,mz");
  CIF_Writer_Test::Expect_Peer_Outline("small_items.mcif", text);
  const Magnetic_Structure back = Read_MCIF(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(back.group.Num_Irreps, 2);
  EXPECT_EQ(back.group.Irrep_Action[1], "secondary");
  // Each dimension from its own column: "_small_irrep_dimension" holds the
  // name "_irrep_dimension" but is not that column.
  EXPECT_EQ(back.group.Irrep_Dim, (std::vector<int>{1, 2}));
  EXPECT_EQ(back.group.Small_Irrep_Dim, (std::vector<int>{2, 0}));
  EXPECT_EQ(back.group.Kv[0], (Vec3{0.5f, 0.0f, 0.5f}));
  EXPECT_EQ(back.atoms.Atoms[0].Info, "Fe1 mx,0,mz");
}

// Values the records cannot give are "?"; long texts widen their column
// rather than lose characters; negative deviations write the value alone.
TEST(MagneticCifWriter, AtomRowsNeverCutAndUnknownValues) {
  const Fixed_Clock clock;
  Magnetic_Structure s = Small();
  IO::Atom_Type& a = s.atoms.Atoms[0];
  a.Label = "Fe1_long_label";
  a.Position = {0.123456f, -0.5f, 0.25f};
  a.Position_Std = {1e-6f, 0.0f, -0.1f};
  a.Moment_Std = {0.0001f, 0.0f, 0.0f};
  IO::Atom_Type b = a;
  b.Label = "Fe2";
  b.Mult = 0;  // no occupancy scale
  b.Moment_Components = {0.0099f, 0.0f, -0.0099f};  // zero within 0.01: no moment row
  b.Thermal_Type = "aniso";
  b.Aniso_Kind = "beta";
  b.Aniso = {0.01f, 0.01f, 0.01f, 0, 0, 0};
  IO::Atom_Type c = b;
  c.Label = "Fe3";
  c.Mult = 4;  // 16 operators, Occ 0.25: occupancy 1
  c.Occ = 0.25f;
  c.Aniso_Kind = "b_ij";
  c.Moment_Components = {1.5f, 0.0f, -2.0f};
  c.Moment = -2.5f;  // a signed magnitude: the components decide
  c.Aniso = {0.7895683f, 1.5791366f, 0, 0, 0, 0};
  IO::Atom_Type d = b;
  d.Label = "Fe4";
  d.Aniso_Kind = "none";
  d.Form_Symbol = "";  // no type symbol: "?"
  s.atoms.Atoms = {a, b, c, d};
  s.atoms.N_Atoms = 4;
  s.group.Multip = 16;  // the occupancy scale only; two operators are written
  s.group.Symop_Text.resize(2);
  s.group.M_Cell = false;  // the optional cell: none
  const std::string text = MCIF_Text(s);
  EXPECT_FALSE(Has_Line(text, "_cell_length_a     5.00000"));
  // Fourteen characters in a column of 13: the column widens.
  EXPECT_EQ(Lines_From(text, "Fe1_long_label", 1).front(),
            "Fe1_long_label  Fe   0.1234560(10) -0.5000       0.25000      0.00000    8.00000      2 .");
  EXPECT_EQ(Lines_From(text, "Fe2", 1).front(),
            "Fe2     Fe   0.1234560(10) -0.5000       0.25000      0.00000    ?            0 .");
  EXPECT_EQ(Lines_From(text, "Fe3", 1).front(),
            "Fe3     Fe   0.1234560(10) -0.5000       0.25000      0.00000    1.00000      4 .");
  // Beta without a cell and an unknown kind: "?"; b_ij as B / 8 pi^2.
  EXPECT_EQ(Lines_From(text, " Fe2 ", 3),
            (std::vector<std::string>{" Fe2  ?  ?  ?  ?  ?  ?  Fe", " Fe3  0.01000  0.02000  0.00000  0.00000  0.00000  0.00000  Fe",
                                      " Fe4  ?  ?  ?  ?  ?  ?  ?"}));
  // Moment rows for components not all zero (within 0.01); a long label whole.
  EXPECT_EQ(Lines_From(text, "_atom_site_moment_crystalaxis_z", 3),
            (std::vector<std::string>{"_atom_site_moment_crystalaxis_z",
                                      "Fe1_long_label 1.50000(10) 0.00000    -2.0000",
                                      "Fe3      1.50000(10) 0.00000    -2.0000"}));
  CIF_Writer_Test::Expect_Peer_Outline("unknown_values.mcif", text);

  // Beta with the optional cell: U = beta / (2 pi^2 a*^2) for the diagonal.
  IO::Cell_Type cubic;
  CM::Set_Cell({4.0f, 4.0f, 4.0f}, {90, 90, 90}, cubic);
  const std::string with_cell = MCIF_Text(s, &cubic);
  EXPECT_TRUE(Has_Line(with_cell, "_cell_length_a     4.00000"));
  EXPECT_EQ(Lines_From(with_cell, " Fe2 ", 1).front(), " Fe2  0.00811  0.00811  0.00811  0.00000  0.00000  0.00000  Fe");

  // No atom with a moment: no moment loop; no atom: no atom loops at all.
  for (IO::Atom_Type& x : s.atoms.Atoms) x.Moment_Components = {0.0f, 0.005f, -0.005f};
  EXPECT_FALSE(Has_Line(MCIF_Text(s), "_atom_site_moment_label"));
  s.atoms.N_Atoms = 0;
  const std::string empty = MCIF_Text(s);
  EXPECT_FALSE(Has_Line(empty, "_atom_site_label"));
  CIF_Writer_Test::Expect_Peer_Outline("no_atoms.mcif", empty);
}

// A label that is empty (or blank) is written as an empty quoted value in
// every loop and reads back empty, with its moment and anisotropic values.
TEST(MagneticCifWriter, EmptyLabelReadsBackEmpty) {
  const Fixed_Clock clock;
  for (const std::string label : {"", "   "}) {
    Magnetic_Structure s = Small();
    IO::Atom_Type& a = s.atoms.Atoms[0];
    a.Label = label;
    a.Thermal_Type = "aniso";
    a.Aniso_Kind = "u_ij";
    a.Aniso = {0.01f, 0.02f, 0.03f, 0, 0, 0};
    const std::string text = MCIF_Text(s);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Lines_From(text, "''", 1),
              Lines{"''      Fe   0.10000      0.20000      0.30000      0.00000    1.00000      2 ."});
    EXPECT_EQ(Lines_From(text, " '' ", 1), Lines{" ''  0.01000  0.02000  0.03000  0.00000  0.00000  0.00000  Fe"});
    const Magnetic_Structure r = Read_MCIF(text);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    ASSERT_EQ(r.atoms.N_Atoms, 1);
    const IO::Atom_Type& b = r.atoms.Atoms[0];
    EXPECT_EQ(b.Label, "");
    EXPECT_EQ(b.Thermal_Type, "aniso");
    EXPECT_FLOAT_EQ(b.Aniso[2], 0.03f);
    EXPECT_FLOAT_EQ(b.Moment_Components[2], -2.0f);
  }
}

// Texts of several words are written as one CIF value each, and a line end
// in a text as a blank: the representations, the propagation vector and the
// atom read back with their texts.
TEST(MagneticCifWriter, TextsOfSeveralWordsAndLineEndsReadBack) {
  const Fixed_Clock clock;
  Magnetic_Structure s = Small();
  s.group.Num_Irreps = 1;
  s.group.Irrep_Id = {"m GM1"};
  s.group.Irrep_Dim = {1};
  s.group.Small_Irrep_Dim = {0};
  s.group.Irrep_Modes_Number = {0};
  s.group.Irrep_Direction = {"special axis"};
  s.group.Irrep_Action = {"primary"};
  s.group.Num_Kv = 1;
  s.group.Kv_Label = {"k 1"};
  s.group.Kv = {{0.5f, 0.0f, 0.0f}};
  s.atoms.Atoms[0].Label = "Fe\r1";
  // A file may give the symbol for the number; it is written so that it
  // reads back whole.
  s.group.BNS_Number = "P n m' a";
  const std::string text = MCIF_Text(s);
  EXPECT_TRUE(Has_Line(text, "'m GM1'     1   'special axis'  primary")) << text;
  EXPECT_TRUE(Has_Line(text, "'k 1'  '1/2,0,0'")) << text;
  const Magnetic_Structure back = Read_MCIF(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(back.group.Num_Irreps, 1);
  EXPECT_EQ(back.group.Irrep_Id[0], "m GM1");
  EXPECT_EQ(back.group.Irrep_Direction[0], "special axis");
  ASSERT_EQ(back.group.Num_Kv, 1);
  EXPECT_EQ(back.group.Kv_Label[0], "k 1");
  ASSERT_EQ(back.atoms.N_Atoms, 1);
  EXPECT_EQ(back.atoms.Atoms[0].Label, "Fe 1");
  EXPECT_EQ(back.atoms.Atoms[0].Moment_Components, s.atoms.Atoms[0].Moment_Components);
  EXPECT_TRUE(Has_Line(text, "_space_group.magn_number_BNS  \"P n m' a\"")) << text;
  EXPECT_EQ(back.group.BNS_Number, "P n m' a");
}

// A value read back from its written text: within the half unit of the last
// decimal that five significant figures leave, or within its deviation,
// whose digits the value is written to.
bool Within_Five_Figures(float read, float written, float deviation) {
  return std::fabs(read - written) <= 5.0e-5f * std::max(1.0f, std::fabs(written)) + std::fabs(deviation);
}

// True when b holds every operator of a, modulo whole cells, with the same
// moment part and time reversal.
bool Holds_Operators(const IO::Magnetic_Space_Group_Type& a, const IO::Magnetic_Space_Group_Type& b) {
  for (int i = 0; i < a.Multip; ++i) {
    bool found = false;
    for (int k = 0; k < b.Multip && !found; ++k)
      found = TNVL_Crystallographic_Symmetry::Are_Same_Modulo_Cells(a.Sym_Op[i], b.Sym_Op[k], 1.0e-5f) &&
              a.MSym_Op[i].Rot == b.MSym_Op[k].Rot && a.MSym_Op[i].Phas == b.MSym_Op[k].Phas;
    if (!found) return false;
  }
  return true;
}

// Every magnetic CIF of the test data (the .mcif files and the magnetic CIF
// reader's fuzz inputs), written and read back: the same group (its
// operators with their time reversal modulo whole cells, its type, names
// and numbers), cell, atoms and moments, within the digits the document
// writes, and no message the file did not give. The files the reader
// refuses by design are named; the count read tells a fixture that stops
// reading.
TEST(MagneticCifWriter, EveryMagneticFixtureReadsBackTheSame) {
  namespace fs = std::filesystem;
  Magnetic_Test::Use_Committed_Database();
  const fs::path data(VALMIRA_TEST_DATA);
  const std::set<std::string> refused = {
      // A superspace group, a label beyond 20 characters, operator ids
      // without their column: refused with their faults.
      "formats/mcif_cases/superspace.mcif", "formats/mcif_cases/long_label.mcif",
      "formats/mcif_cases/ids_without_their_column.mcif",
      // Inputs that once failed the reader, refused for the faults they hold.
      "fuzz/fuzz_mcif_structure/coordinate_beyond_float",
      "fuzz/fuzz_mcif_structure/crash-f15eafab2a1200d1a171714576c8a1ca5fc0c7ca",
      "fuzz/fuzz_mcif_structure/empty_label_written_as_unknown",
      "fuzz/fuzz_mcif_structure/irrep_id_of_several_words", "fuzz/fuzz_mcif_structure/operators_that_are_no_group",
      "fuzz/fuzz_mcif_structure/operators_that_close_into_another_group",
      "fuzz/fuzz_mcif_structure/parent_group_number_beyond_230",
      "fuzz/fuzz_mcif_structure/translation_beyond_float"};
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(data))
    if (entry.is_regular_file() && entry.path().extension() == ".mcif") files.push_back(entry.path());
  for (const auto& entry : fs::directory_iterator(data / "fuzz/fuzz_mcif_structure"))
    if (entry.path().extension() != ".mcif") files.push_back(entry.path());
  const Fixed_Clock clock;
  int read = 0;
  for (const fs::path& file : files) {
    const std::string name = fs::relative(file, data).generic_string();
    const Magnetic_Structure s = Magnetic_Test::Read_MCIF_File(file.string());
    if (IO::IO_Formats_Error_Flag) {
      EXPECT_EQ(refused.count(name), 1u) << name << ": " << IO::IO_Formats_Error_Message;
      continue;
    }
    EXPECT_EQ(refused.count(name), 0u) << name;
    ++read;
    const std::string text = MCIF_Text(s, &s.cell);
    const Magnetic_Structure back = Read_MCIF(text);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << name << ": " << IO::IO_Formats_Error_Message << "\n" << text;
    // A warning on the file's form (operators without time reversal) is
    // not given again; one on its content is.
    EXPECT_TRUE(back.warning.empty() || back.warning == s.warning) << name << ": " << back.warning;
    const IO::Magnetic_Space_Group_Type &g = s.group, &h = back.group;
    EXPECT_EQ(h.Multip, g.Multip) << name;
    EXPECT_EQ(h.Mag_Type, g.Mag_Type) << name;
    EXPECT_TRUE(Holds_Operators(g, h) && Holds_Operators(h, g)) << name << "\n" << text;
    EXPECT_EQ(h.BNS_Number, g.BNS_Number) << name;
    EXPECT_EQ(h.BNS_Symbol, g.BNS_Symbol) << name;
    EXPECT_EQ(h.OG_Number, g.OG_Number) << name;
    EXPECT_EQ(h.OG_Symbol, g.OG_Symbol) << name;
    EXPECT_EQ(h.UNI_Symbol, g.UNI_Symbol) << name;
    EXPECT_EQ(h.Parent_Number, g.Parent_Number) << name;
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(Within_Five_Figures(back.cell.Lengths[k], s.cell.Lengths[k], s.cell.Lengths_Std[k])) << name;
      EXPECT_TRUE(Within_Five_Figures(back.cell.Angles[k], s.cell.Angles[k], s.cell.Angles_Std[k])) << name;
    }
    ASSERT_EQ(back.atoms.N_Atoms, s.atoms.N_Atoms) << name;
    for (int i = 0; i < s.atoms.N_Atoms; ++i) {
      const IO::Atom_Type& a = s.atoms.Atoms[i];
      const IO::Atom_Type& b = back.atoms.Atoms[i];
      const std::string what = name + " " + a.Label;
      EXPECT_EQ(b.Label, a.Label) << what;
      EXPECT_EQ(b.Chem_Symbol, a.Chem_Symbol) << what;
      EXPECT_EQ(b.Form_Symbol, a.Form_Symbol) << what;
      EXPECT_EQ(b.Aux_Ints[1], a.Aux_Ints[1]) << what;
      EXPECT_EQ(b.Mult, a.Mult) << what;
      EXPECT_TRUE(Within_Five_Figures(b.Occ, a.Occ, a.Occ_Std)) << what << " " << b.Occ << " " << a.Occ;
      for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Within_Five_Figures(b.Position[k], a.Position[k], a.Position_Std[k]))
            << what << " x" << k << " " << b.Position[k] << " " << a.Position[k];
        EXPECT_TRUE(Within_Five_Figures(b.Moment_Components[k], a.Moment_Components[k], a.Moment_Std[k]))
            << what << " m" << k << " " << b.Moment_Components[k] << " " << a.Moment_Components[k];
      }
    }
  }
  EXPECT_EQ(read, 22) << "of " << files.size();
}

}  // namespace
