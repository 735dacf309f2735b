// Grid, VTK and PDB files: byte layouts from the formats' own definitions,
// and files of known structures that gemmi, VTK and numpy read back
// (tools/check_export_files.py, run on the committed fixtures).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "bonds/export_files.h"
#include "bvs_services_support.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace X = TNVL_Export_Files;
using Bvs_Test::File_Bytes;
using Bvs_Test::File_Lines;

namespace {

// Builds the word from single bytes, lowest first, so the result does not depend on the byte order
// of the machine. The cast through unsigned char matters: a plain char of 0x80 or more could be
// negative and would set all the higher bits when widened. Bytes 18 00 00 00 (hex) give 24. The
// caller must make sure that offset + 3 lies inside the string, which is why the tests check the
// file size first.
std::int32_t Int_At(const std::string& b, std::size_t offset) {
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[offset + k])) << (8 * k);
  return static_cast<std::int32_t>(u);
}
// Reuses the bits of the integer read by Int_At and converts no value, so an exact comparison with
// a stored float is possible.
float Float_At(const std::string& b, std::size_t offset) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(Int_At(b, offset)));
}
// The inverse of Int_At: 96 becomes the bytes 60 00 00 00 (hex). The expected VTS file is put
// together from these pieces.
std::string Le(std::uint32_t u) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[static_cast<std::size_t>(k)] = static_cast<char>(u >> (8 * k));
  return s;
}
std::string Le(float v) { return Le(std::bit_cast<std::uint32_t>(v)); }

// A cell whose matrices are exactly diagonal (Set_Cell leaves a few 1e-16
// where the cosines of right angles are).
TNVL_Crystal_Metrics::Cell_Type Box(float a, float b, float c) {
  TNVL_Crystal_Metrics::Cell_Type cell;
  cell.Lengths = {a, b, c};
  cell.Angles = {90, 90, 90};
  // Cr_Orth_cel takes fractional to Cartesian coordinates and Orth_Cr_cel is its inverse, so the
  // two must be changed together. All lengths must be nonzero.
  cell.Cr_Orth_cel = {{{a, 0, 0}, {0, b, 0}, {0, 0, c}}};
  cell.Orth_Cr_cel = {{{1 / a, 0, 0}, {0, 1 / b, 0}, {0, 0, 1 / c}}};
  return cell;
}

// Goes through Set_Cell, so unlike Box it may carry tiny off-diagonal terms. It serves the tests
// that compare no text or bytes derived from the matrices.
TNVL_Crystal_Metrics::Cell_Type Cell(float a, float b, float c, float alpha = 90, float beta = 90, float gamma = 90) {
  TNVL_Crystal_Metrics::Cell_Type cell;
  TNVL_Crystal_Metrics::Set_Cell({a, b, c}, {alpha, beta, gamma}, cell);
  return cell;
}

}  // namespace

// Follows the layout from front to back: 16 bytes of leading words, 80 of title, eight integers
// from 96, six floats from 128 and the values from 152. With 24 values that makes 152 + 24 * 4 =
// 248 bytes in single precision and 152 + 24 * 8 = 344 in double.
TEST(GridFile, HeaderValuesAndLengthOfA2x3x4Grid) {
  X::Grid_3D<float> g(2, 3, 4);
  X::Grid_3D<double> gd(2, 3, 4);
  // Each value spells its own indices, so a swapped axis order shows at once: the point (1, 2, 1),
  // counted from 0, holds 121.
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 2; ++i) g(i, j, k) = gd(i, j, k) = 100.0f * k + 10.0f * j + i;
  const auto cell = Cell(5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f);
  // The trailing blanks of the name must be dropped before the extension is added, since the file
  // is opened below as grid_header.pgrid.
  X::Write_Grid_File(g, cell, "Sixteen chars ..", "grid_header   ", "p");
  const std::string b = File_Bytes("grid_header.pgrid");
  ASSERT_EQ(b.size(), 248u);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(Int_At(b, 4 * w), w == 0 ? 3 : 0);
  // The title field has a fixed width: 79 characters padded with blanks, then a newline. The 16
  // characters given here need 63 blanks.
  EXPECT_EQ(b.substr(16, 80), "Sixteen chars .." + std::string(63, ' ') + "\n");
  // The first word is the flag that goes with the extension, 1 for P and 0 for G. The last four
  // are the three dimensions and their product, 2 * 3 * 4 = 24.
  const int words[] = {1, 0, 1, 3, 2, 3, 4, 24};
  for (int w = 0; w < 8; ++w) EXPECT_EQ(Int_At(b, 96 + 4 * w), words[w]);
  const float cell_words[] = {5, 6, 7, 90, 100, 90};
  for (int w = 0; w < 6; ++w) EXPECT_FLOAT_EQ(Float_At(b, 128 + 4 * w), cell_words[w]);
  // Value (i, j, k), counted from 1, at 152 + 4 ((i-1) + 2 (j-1) + 6 (k-1)).
  EXPECT_EQ(Float_At(b, 152 + 4 * ((2 - 1) + 2 * (3 - 1) + 6 * (2 - 1))), 121.0f);
  EXPECT_EQ(Float_At(b, 244), 321.0f);

  // A title of 100 characters is cut to 79, so the newline stays at byte 95 and the words after it
  // do not move.
  X::Write_Grid_File_DP(gd, cell, std::string(100, 'T'), "grid_header", "G");
  const std::string d = File_Bytes("grid_header.ggrid");
  ASSERT_EQ(d.size(), 344u);
  EXPECT_EQ(d.substr(16, 80), std::string(79, 'T') + "\n");
  EXPECT_EQ(Int_At(d, 96), 0);
  double last = 0;
  // The last of 24 doubles starts at 152 + 23 * 8 = 336. The bytes are copied as they stand, so
  // unlike Int_At this check needs a little-endian host.
  std::memcpy(&last, d.data() + 336, 8);  // little-endian machine
  EXPECT_EQ(last, 321.0);
}

TEST(GridFile, KindChoosesExtensionAndFlag) {
  struct Case {
    const char* kind;
    const char* extension;
    int flag;
  };
  // Case and trailing blanks do not matter, but a leading blank or a second letter does. Whatever
  // is not a lone P falls back to the G form, the empty kind included.
  const Case cases[] = {{"P", ".pgrid", 1}, {"p", ".pgrid", 1}, {"P  ", ".pgrid", 1}, {" P", ".ggrid", 0},
                        {"PP", ".ggrid", 0}, {"PX", ".ggrid", 0}, {"G", ".ggrid", 0}, {"", ".ggrid", 0}};
  X::Grid_3D<float> g(1, 1, 1, 2.5f);
  int n = 0;
  for (const Case& c : cases) {
    // A new stem for each case, so that no case can read a file left by the one before it.
    const std::string stem = "grid_kind_" + std::to_string(++n);
    X::Write_Grid_File(g, Cell(3, 3, 3), "kind", stem, c.kind);
    const std::string b = File_Bytes(stem + c.extension);
    // One value after the 152 bytes of header gives 156.
    ASSERT_EQ(b.size(), 156u) << c.kind;
    EXPECT_EQ(Int_At(b, 96), c.flag) << c.kind;
  }
}

TEST(ExportFiles, UnopenableFileSetsTheErrorAndWritesNothing) {
  X::Grid_3D<float> g(2, 2, 2);
  const auto cell = Cell(4, 4, 4);
  // The error state is shared by the writers and keeps its value between calls, so it is cleared
  // here to make the first failure visible.
  X::Reset_Export_Error();
  X::Write_Grid_File(g, cell, "t", "no_such_directory/grid", "P");
  EXPECT_TRUE(X::Export_Error_Flag);
  EXPECT_EQ(X::Export_Error_Message, "Error opening the file: no_such_directory/grid.pgrid");
  // The flag is already set at this point, so the new text is what shows that this writer failed
  // too. A later failure replaces the message of an earlier one, and the blank at the end of the
  // name is gone from it.
  X::Write_VTS_Grid(g, cell, 0, 1, 0, 1, 0, 1, "no_such_directory/map ");
  EXPECT_EQ(X::Export_Error_Message, "Error opening the file: no_such_directory/map.vts");
  auto s = Valmira_Test::Rock_Salt();
  X::Write_PDB_File(s.cell, s.group, s.atoms, "no_such_directory/nacl");
  EXPECT_EQ(X::Export_Error_Message, "Error opening the file: no_such_directory/nacl.pdb");
  // A successful writer leaves the state as it is.
  X::Write_Grid_File(g, cell, "t", "grid_ok", "P");
  EXPECT_TRUE(X::Export_Error_Flag);
  const std::string long_name(200, 'n');
  X::Write_Grid_File(g, cell, "t", "no_such_directory/" + long_name, "P");
  // The full text would take 24 + 18 + 200 + 6 = 248 characters. The message is cut to its fixed
  // length and does not grow with the file name.
  EXPECT_EQ(X::Export_Error_Message.size(), X::Export_Message_Length);
}

TEST(VtsFile, TwoByTwoByTwoGridByteForByte) {
  X::Grid_3D<float> g(2, 2, 2);
  for (std::size_t n = 0; n < 8; ++n) g.values()[n] = static_cast<float>(n + 1);
  // Box is needed here: a stray 1e-16 in a matrix could turn an exact zero coordinate into other
  // bytes and spoil the comparison.
  X::Write_VTS_Grid(g, Box(10, 10, 10), 0, 1, 0, 1, 0, 1, "vts_small");
  std::string expected =
      "<?xml version=\"1.0\"?>\n"
      "<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\">\n"
      "<StructuredGrid WholeExtent=\"0 1 0 1 0 1\">\n"
      "<Piece Extent=\"0 1 0 1 0 1\">\n"
      "<Points>\n"
      "<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"Float32\" Name=\"points\" format=\"appended\"/>\n"
      "</Points>\n"
      "<PointData scalars=\"density\">\n"
      "<DataArray NumberOfComponents=\"1\" offset=\"100\" type=\"Float32\" Name=\"density\" format=\"appended\"/>\n"
      "</PointData>\n"
      "</Piece>\n"
      "</StructuredGrid>\n"
      "<AppendedData encoding=\"raw\">\n"
      "_";
  // Each appended block starts with its length in bytes. The points take 8 * 3 * 4 = 96, so the
  // second block starts at 4 + 96 = 100, the offset given in the header for the density.
  expected += Le(96u);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) expected += Le(5.0f * i) + Le(5.0f * j) + Le(5.0f * k);
  expected += Le(32u);
  for (int n = 1; n <= 8; ++n) expected += Le(static_cast<float>(n));
  expected += "\n</AppendedData>\n</VTKFile>\n";
  EXPECT_EQ(File_Bytes("vts_small.vts"), expected);
  // The fixture VTK's reader reads (tools/check_export_files.py).
  EXPECT_EQ(File_Bytes(std::string(VALMIRA_TEST_DATA) + "/bonds/small.vts"), expected);
}

TEST(VtsFile, SinglePointSitsAtTheLowerLimits) {
  X::Grid_3D<float> g(1, 1, 1, 7.0f);
  X::Write_VTS_Grid(g, Box(10, 10, 10), 0.25f, 1, 0.5f, 1, 0, 1, "vts_one");
  const std::string b = File_Bytes("vts_one.vts");
  EXPECT_NE(b.find("<StructuredGrid WholeExtent=\"0 0 0 0 0 0\">\n"), std::string::npos);
  // The search starts at the AppendedData tag because byte_order in the first tag also holds an
  // underscore. The raw data begin right after the marker.
  const std::size_t data = b.find('_', b.find("<AppendedData")) + 1;
  // One point of three floats is 12 bytes. It lies at 0.25 * 10 = 2.5 and 0.5 * 10 = 5, with no
  // division by a count of steps that would be zero.
  EXPECT_EQ(Int_At(b, data), 12);
  EXPECT_FLOAT_EQ(Float_At(b, data + 4), 2.5f);
  EXPECT_FLOAT_EQ(Float_At(b, data + 8), 5.0f);
  EXPECT_FLOAT_EQ(Float_At(b, data + 12), 0.0f);
}

TEST(PdbFile, OneRecordPerDistinctPositionNumberedAcrossAtoms) {
  auto s = Valmira_Test::Make_Structure("P -1", {5, 6, 7}, {90, 90, 90},
                                        {{"Fe1", "Fe", {0.0f, 0.0f, 0.0f}},
                                         {"O1", "O", {0.1f, 0.2f, 0.3f}},
                                         {"O2", "O", {0.5f, 0.0f, 0.99995f}}});
  X::Write_PDB_File(Box(5, 6, 7), s.group, s.atoms, "pdb_p1 ");
  const auto lines = File_Lines("pdb_p1.pdb");
  // Eight header lines, then one position for Fe1 and two for each oxygen.
  ASSERT_EQ(lines.size(), 8u + 1 + 2 + 2);
  EXPECT_EQ(lines[0], "TITLE     pdb (protein data bank) file generated by TARNVEL");
  EXPECT_EQ(lines[2], "ORIGX1      1.000000  0.000000  0.000000        0.00000");
  EXPECT_EQ(lines[5], "SCALE1      0.200000  0.000000  0.000000        0.00000");
  EXPECT_EQ(lines[7], "SCALE3      0.000000  0.000000  0.142857        0.00000");
  // The origin once; the general site twice (its inverse reduced); the
  // images at 0.99995 and 0.00005 stay two positions.
  EXPECT_EQ(lines[8], "ATOM      1   Fe                 0.000   0.000   0.000  1.00  0.00          FE");
  EXPECT_EQ(lines[9], "ATOM      2    O                 0.500   1.200   2.100  1.00  0.00           O");
  EXPECT_EQ(lines[10], "ATOM      3    O                 4.500   4.800   4.900  1.00  0.00           O");
  // z is 0.99995 * 7 = 6.99965, printed as 7.000. The inverse image reduces to 0.00005, or 0.00035
  // angstrom, printed as 0.000.
  EXPECT_EQ(lines[11].substr(30, 24), "   2.500   0.000   7.000");
  EXPECT_EQ(lines[12].substr(0, 11), "ATOM      5");
  EXPECT_EQ(lines[12].substr(30, 24), "   2.500   0.000   0.000");
}

// Extreme cells and positions (near +-1e12, a 20-character label) by the
// published columns of CRYST1 and ATOM: every value in its own columns, the
// number written to its decimals, or asterisks when it is too wide for them.
TEST(PdbFile, ExtremeValuesKeepThePublishedColumns) {
  struct Case {
    TNVL_Math::Vec3 lengths, angles;
  };
  const Case cases[] = {
      {{5, 6, 7}, {90, 90, 90}},
      {{123456.789f, 6, 7}, {90, 90, 90}},        // a and its Cartesian x too wide
      {{9999, 9999, 9999}, {90, 90, 120}},        // x filling its columns, negative x too wide
      {{99999.99f, 1, 1.0e12f}, {90, 90, 90}},    // a filling its columns, c too wide
  };
  // The group is P 1, so each site gives one record. Floats near 1e12 have no fractional part
  // left, which makes the first site a hard case for the reduction to the unit cell.
  const std::vector<Valmira_Test::Site> sites = {{"ABCDEFGHIJKLMNOPQRS1", "Fe", {1.0e12f, -1.0e12f, 0.5f}},
                                                 {"O1", "O", {0.9f, 0.9f, 0.9f}},
                                                 {"O2", "O", {0.0f, 0.9f, 0.25f}}};
  // The text in columns first..last (1-based) reads as value to the
  // decimals, or is all asterisks when the value needs more columns.
  auto expect_field = [](const std::string& line, int first, int last, double value, int decimals) {
    const std::string text = line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    // The formatter decides whether the value fits. In the 9999 cell with gamma 120, O2 has x =
    // -0.5 * 0.9 * 9999 = -4499.55, nine characters with three decimals for eight columns, so
    // asterisks are expected.
    const std::string printed = TNVL_Format::F(value, last - first + 1, decimals);
    if (printed.find('*') != std::string::npos) {
      EXPECT_EQ(text, std::string(text.size(), '*')) << line;
      return;
    }
    // Half a unit of the last decimal is the rounding allowed, 0.0005 for three decimals, plus a
    // small relative part for large values. Text that is no number makes stod throw, which fails
    // the test.
    EXPECT_NEAR(std::stod(text), value, 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::fabs(value)) << line;
  };
  for (const Case& c : cases) {
    auto s = Valmira_Test::Make_Structure("P 1", c.lengths, c.angles, sites);
    X::Write_PDB_File(s.cell, s.group, s.atoms, "pdb_extreme");
    const auto lines = File_Lines("pdb_extreme.pdb");
    ASSERT_EQ(lines.size(), 8u + sites.size());
    const std::string& cryst = lines[1];
    ASSERT_EQ(cryst.substr(0, 6), "CRYST1");
    for (int k = 0; k < 3; ++k) {
      expect_field(cryst, 7 + 9 * k, 15 + 9 * k, s.cell.Lengths[k], 3);
      expect_field(cryst, 34 + 7 * k, 40 + 7 * k, s.cell.Angles[k], 2);
    }
    EXPECT_EQ(cryst.substr(55, 11), "P 1        ");
    EXPECT_EQ(cryst.substr(66, 4), "   1");
    for (std::size_t a = 0; a < sites.size(); ++a) {
      const std::string& atom = lines[8 + a];
      ASSERT_GE(atom.size(), 78u) << atom;
      EXPECT_EQ(atom.substr(0, 6), "ATOM  ");
      EXPECT_EQ(std::stoi(atom.substr(6, 5)), static_cast<int>(a + 1));
      // The name columns carry the element symbol, not the label, so the long label cannot push
      // the later columns to the right.
      EXPECT_EQ(TNVL_Text::trim(atom.substr(12, 4)), sites[a].symbol);
      const TNVL_Math::Vec3 p = TNVL_Math_General::Reduce_To_Unit_Range(sites[a].x);
      const auto& m = s.cell.Cr_Orth_cel;
      for (int i = 0; i < 3; ++i)
        expect_field(atom, 31 + 8 * i, 38 + 8 * i, (m[i][0] * p[0] + m[i][1] * p[1]) + m[i][2] * p[2], 3);
      EXPECT_EQ(atom.substr(54, 12), "  1.00  0.00");
      EXPECT_EQ(TNVL_Text::trim(atom.substr(76, 2)), TNVL_String_Tools::To_Upper_Case(sites[a].symbol));
    }
  }
}

TEST(PdbFile, SpecialPositionWithRoundingNoiseIsWrittenOnce) {
  // 2c of P 63/m m c: (1/3, 2/3, 1/4) and (2/3, 1/3, 3/4); images such as
  // (-y, x - y, z) come back from the reduction a few 1e-7 off.
  auto s = Valmira_Test::Make_Structure("P 63/m m c", {3, 3, 5}, {90, 90, 120},
                                        {{"B1", "B", {1.0f / 3, 2.0f / 3, 0.25f}}});
  X::Write_PDB_File(s.cell, s.group, s.atoms, "pdb_hexagonal");
  // The 24 operations of the group must come down to two records. With the P -1 test above, this
  // bounds the comparison of positions from both sides: a few 1e-7 is the same place, while 1e-4
  // across the cell face is not.
  EXPECT_EQ(File_Lines("pdb_hexagonal.pdb").size(), 8u + 2);
}

TEST(PdbFile, RutileAndRockSaltAsGemmiReadThem) {
  // The fixtures were written by this writer and read with gemmi by
  // tools/check_export_files.py: cell, 6 and 8 atoms, the published CRYST1
  // and ATOM columns.
  struct Case {
    Valmira_Test::Structure s;
    const char* name;
    const char* cryst1;
  };
  const Case cases[] = {
      {Bvs_Test::Rutile(), "rutile", "CRYST1    4.594    4.594    2.959  90.00  90.00  90.00 P 42/m n m   16"},
      {Valmira_Test::Rock_Salt(), "nacl", "CRYST1    5.640    5.640    5.640  90.00  90.00  90.00 F m -3 m    192"}};
  for (const Case& c : cases) {
    X::Write_PDB_File(c.s.cell, c.s.group, c.s.atoms, std::string("pdb_") + c.name);
    const std::string written = File_Bytes(std::string("pdb_") + c.name + ".pdb");
    // The whole file is compared, so a deliberate change of the format needs new fixtures and
    // another run of the checking script.
    EXPECT_EQ(written, File_Bytes(std::string(VALMIRA_TEST_DATA) + "/bonds/" + c.name + ".pdb")) << c.name;
    const auto lines = Valmira_Test::Lines_Of(written);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[1], c.cryst1);
    // The lengths pin the ends of the records: CRYST1 stops at column 70, after the number of
    // general positions of the group (16 and 192 here), and ATOM at column 78, after the element.
    EXPECT_EQ(lines[1].size(), 70u);
    EXPECT_EQ(lines[8].size(), 78u);
  }
}
