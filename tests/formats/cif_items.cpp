// Single items of CIF files.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace IO = TNVL_IO_Formats;
using Formats_Test::Lines_Of;

namespace {

// Passes short CIF texts, split into lines, to the readers of single items and compares what comes
// back. The calls share one pattern: the lines, a start line counted from 1, the last line to look
// at, then the outputs. The start is input and output at once, since a reader can move it to where
// it found its item, so it is set back to 1 where a search must begin at the top again. Outputs
// are often used again from call to call, which shows that an absent or unknown item overwrites
// the old value.
TEST(CIFItems, CellItemsKeepTheirDefaults) {
  const auto lines = Lines_Of("data_x\n_cell_length_a 5.432(3)\n_cell_length_b 7.1 7.2\n");
  int start = 1;
  std::array<float, 6> cell{}, std{};
  // The array comes in as zeros, so the lengths of 1 and angles of 90 are set by the reader. The b
  // item has two values and is not taken, which leaves its 1. The (3) counts in the last decimal
  // of 5.432, hence the deviation 0.003.
  IO::Read_CIF_Cell(lines, start, 3, cell, &std);
  EXPECT_EQ(cell, (std::array<float, 6>{5.432f, 1, 1, 90, 90, 90}));
  EXPECT_FLOAT_EQ(std[0], 0.003f);
  EXPECT_EQ(start, 1);  // gamma was not found

  const auto full = Lines_Of(Formats_Test::File_Text(Formats_Test::Structure_Path("rutile.cif")));
  start = 1;
  IO::Read_CIF_Cell(full, start, static_cast<int>(full.size()), cell, &std);
  EXPECT_EQ(cell, (std::array<float, 6>{4.5937f, 4.5937f, 2.9587f, 90, 90, 90}));
  EXPECT_FLOAT_EQ(std[2], 0.0003f);
  EXPECT_EQ(start, 12);  // the gamma line
}

// Each item read in any letter case and in the dotted spelling of the newer
// dictionaries.
TEST(CIFItems, DottedAndCapitalNames) {
  const auto lines = Lines_Of(
      "data_x\n_CELL.LENGTH_A 5.432(3)\n_cell.angle_gamma 120\n_diffrn_radiation_wavelength.value 1.5406\n"
      "_diffrn.ambient_temperature 100(2)\n_cell.formula_units_Z 6\n_space_group.name_Hall '-P 2ybc'\n"
      "_chemical_formula.sum 'Fe2 O3'\nloop_\n_space_group_symop.operation_xyz\nx,y,z\n-x,-y,-z\n");
  const int n = static_cast<int>(lines.size());
  int start = 1;
  std::array<float, 6> cell{};
  IO::Read_CIF_Cell(lines, start, n, cell);
  EXPECT_EQ(cell, (std::array<float, 6>{5.432f, 1, 1, 90, 90, 120}));
  float value = 0, deviation = 0;
  start = 1;
  IO::Read_CIF_Wavelength(lines, start, n, value);
  EXPECT_EQ(value, 1.5406f);
  start = 1;
  IO::Read_CIF_Temperature(lines, start, n, value, deviation);
  EXPECT_EQ(value, 100.0f);
  int z = 0;
  start = 1;
  IO::Read_CIF_Z(lines, start, n, z);
  EXPECT_EQ(z, 6);
  std::string hall;
  start = 1;
  IO::Read_CIF_Hall_Symbol(lines, start, n, hall);
  EXPECT_EQ(hall, "-P 2ybc");
  int count = 0;
  std::array<std::string, 4> symbols, operators;
  start = 1;
  // The empty braces pass no room for the amounts; the two elements are counted all the same.
  IO::Read_CIF_Formula_Sum(lines, start, n, count, symbols, {});
  EXPECT_EQ(count, 2);
  start = 1;
  IO::Read_CIF_Symmetry_Operators(lines, start, n, count, operators);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(operators[1], "-x,-y,-z");
}

TEST(CIFItems, Measurements) {
  float value = 0, deviation = 0;
  int start = 1;
  IO::Read_CIF_Pressure(Lines_Of("_diffrn_ambient_pressure 101.3\n"), start, 1, value, deviation);
  // The CIF item is in kilopascals and the result in gigapascals: 101.3 x 1e-6 = 1.013e-4. A value
  // without brackets has deviation 0.
  EXPECT_FLOAT_EQ(value, 1.013e-4f);
  EXPECT_EQ(deviation, 0.0f);
  IO::Read_CIF_Pressure(Lines_Of("_diffrn_ambient_pressure 100 200\n_cell_measurement_pressure 5(2)\n"), start, 2,
                        value, deviation);
  EXPECT_FLOAT_EQ(value, 5e-6f);
  EXPECT_FLOAT_EQ(deviation, 2e-6f);
  EXPECT_EQ(start, 2);
  start = 1;
  // Without a pressure item the 5e-6 of the call before is replaced by 0, with a deviation of 1e-5
  // and not 0. The temperature below does likewise with 298 and 1.
  IO::Read_CIF_Pressure(Lines_Of("_cell_length_a 1\n"), start, 1, value, deviation);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(deviation, 1.0e-5f);

  IO::Read_CIF_Temperature(Lines_Of("_cell_length_a 1\n"), start, 1, value, deviation);
  EXPECT_EQ(value, 298.0f);
  EXPECT_EQ(deviation, 1.0f);
  IO::Read_CIF_Temperature(Lines_Of("_cell_measurement_temperature 100(2)\n"), start, 1, value, deviation);
  EXPECT_EQ(value, 100.0f);
  EXPECT_EQ(deviation, 2.0f);

  float lambda = 0;
  IO::Read_CIF_Wavelength(Lines_Of("_diffrn_radiation_wavelength 1.5406\n"), start, 1, lambda);
  EXPECT_EQ(lambda, 1.5406f);
  // A wavelength with a deviation in brackets is not taken as a number here: the result is
  // 0.71073, not the 1.5406 still held from the call before.
  IO::Read_CIF_Wavelength(Lines_Of("_diffrn_radiation_wavelength 1.5406(1)\n"), start, 1, lambda);
  EXPECT_EQ(lambda, 0.71073f);

  int z = -1;
  // A fraction is cut off, not rounded (4.7 gives 4), and an unknown value gives 0 in place of the
  // 4 left by the turn before.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, int>>{
           {"_cell_formula_units_Z 4\n", 4}, {"_cell_formula_units_Z 4.7\n", 4}, {"_cell_formula_units_Z ?\n", 0}}) {
    start = 1;
    IO::Read_CIF_Z(Lines_Of(text), start, 1, z);
    EXPECT_EQ(z, expected) << text;
  }
}

TEST(CIFItems, Texts) {
  std::string text;
  int start = 1;
  IO::Read_CIF_Chemical_Name(Lines_Of("_chemical_name_common 'sodium chloride'\n"), start, 1, text);
  EXPECT_EQ(text, "sodium chloride");
  // The unknown common name is passed over for the systematic one, whose text field loses its
  // leading blank.
  IO::Read_CIF_Chemical_Name(Lines_Of("_chemical_name_common ?\n_chemical_name_systematic\n;\n Halite\n;\n"), start,
                             5, text);
  EXPECT_EQ(text, "Halite");

  start = 1;
  IO::Read_CIF_Title(Lines_Of("data_x\n_publ_section_title\n;\nThe structure of\n rock salt\n;\n"), start, 6, text);
  EXPECT_EQ(text, "The structure of  rock salt");
  EXPECT_EQ(start, 2);
  start = 1;
  IO::Read_CIF_Title(Lines_Of("data_x\n_cell_length_a 1\n"), start, 2, text);
  EXPECT_EQ(text, "");

  // Quoted or not; the first item that has one.
  for (const std::string& lines : {std::string("_symmetry_space_group_name_Hall '-P 2ybc'\n"),
                                   std::string("_symmetry_space_group_name_Hall -P 2ybc\n"),
                                   std::string("_symmetry_space_group_name_Hall ?\n_space_group_name_Hall\n '-P 2ybc'\n")}) {
    start = 1;
    IO::Read_CIF_Hall_Symbol(Lines_Of(lines), start, 3, text);
    EXPECT_EQ(text, "-P 2ybc") << lines;
  }
  start = 1;
  // A quoted text that follows some other item is no Hall symbol, and the symbol of the loop above
  // is cleared.
  IO::Read_CIF_Hall_Symbol(Lines_Of("data_x\n_cell_length_a 1\n'-P 1'\n"), start, 3, text);
  EXPECT_EQ(text, "");
}

TEST(CIFItems, FormulaSum) {
  std::array<std::string, 4> symbols;
  std::array<float, 4> amounts{};
  int count = 0, start = 1;
  IO::Read_CIF_Formula_Sum(Lines_Of("_chemical_formula_sum 'Fe2 O3'\n"), start, 1, count, symbols, amounts);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(symbols[0], "Fe");
  EXPECT_EQ(amounts[0], 2.0f);
  EXPECT_EQ(symbols[1], "O");
  EXPECT_EQ(amounts[1], 3.0f);  // Fe2O3 holds three oxygens
  // An element without a number counts once, and "Ca" stays one symbol beside "C".
  IO::Read_CIF_Formula_Sum(Lines_Of("_chemical_formula_sum 'C6 Ca Fe2.5 O'\n"), start, 1, count, symbols, amounts);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(symbols, (std::array<std::string, 4>{"C", "Ca", "Fe", "O"}));
  EXPECT_EQ(amounts, (std::array<float, 4>{6, 1, 2.5f, 1}));
  // Never more than the arrays hold.
  IO::Read_CIF_Formula_Sum(Lines_Of("_chemical_formula_sum 'H2 C6 N O2 S Cl'\n"), start, 1, count, symbols, amounts);
  EXPECT_EQ(count, 4);
  IO::Read_CIF_Formula_Sum(Lines_Of("_chemical_formula_sum ?\n"), start, 1, count, symbols, amounts);
  EXPECT_EQ(count, 0);
  IO::Read_CIF_Formula_Sum(Lines_Of("_cell_length_a 1\n"), start, 1, count, symbols);
  EXPECT_EQ(count, 0);
}

TEST(CIFItems, SymmetryOperators) {
  std::array<std::string, 4> ops;
  int count = 0, start = 1;
  const auto lines = Lines_Of(
      "data_x\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n\n_cell_length_a 1\n");
  IO::Read_CIF_Symmetry_Operators(lines, start, 7, count, ops);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ops[0], "x, y, z");
  EXPECT_EQ(ops[1], "-x, -y, -z");
  EXPECT_EQ(start, 6);

  // Rows with an id, quoted or not; no more than the array holds.
  start = 1;
  IO::Read_CIF_Symmetry_Operators(
      Lines_Of("loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 x,y,z\n2 '-x, y, -z'\n"
               "3 -x,-y,-z\n4 x,-y,z\n5 x,y,z\n"),
      start, 9, count, ops);
  // The list has five rows and the array four places, so the fifth row is dropped. The id column
  // is not part of the text, and a quoted operator keeps its blanks.
  ASSERT_EQ(count, 4);
  EXPECT_EQ(ops[0], "x,y,z");
  EXPECT_EQ(ops[1], "-x, y, -z");
  EXPECT_EQ(ops[3], "x,-y,z");

  start = 1;
  IO::Read_CIF_Symmetry_Operators(Lines_Of("data_x\n_cell_length_a 1\n'x,y,z'\n"), start, 3, count, ops);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(start, 1);
}

}  // namespace
