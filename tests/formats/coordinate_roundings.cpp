// The rounding each coordinate is read with: none for a whole number and
// for a decimal that is a fraction exactly; half a unit of the last
// decimal for a decimal held as written and for one that stands for the
// fraction it was rounded or cut from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace {

using namespace Formats_Test;

TEST(CoordinateRoundings, FractionsHaveNoneAndOtherDecimalsHalfTheirLastPlace) {
  struct Case {
    const char* x;
    float rounding;
  };
  const std::vector<Case> cases = {
      {"0.125", 0.0f},       {"-0.75", 0.0f},      {"0.5000", 0.0f},    {"0.3750", 0.0f},        {"0.0625(1)", 0.0f},
      {"0.274", 5.0e-4f},    {"0.3333", 5.0e-5f},  {"0.0208", 5.0e-5f}, {"0.02", 5.0e-3f},    {"0.12345(6)", 5.0e-6f},
      {"0.2", 0.05f},        {"0.91666667", 5.0e-9f}, {"123.4567", 5.0e-5f}, {"-0.70833", 5.0e-6f}, {"2", 0.0f}};
  std::string cif =
      "data_roundings\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
      "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  for (std::size_t k = 0; k < cases.size(); ++k)
    cif += "O" + std::to_string(k + 1) + " O " + cases[k].x + " 0.1 0.31\n";
  const Structure s = Read_CIF_Text(cif);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(s.atoms.N_Atoms, static_cast<int>(cases.size()));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].x);
    EXPECT_FLOAT_EQ(s.atoms.Atoms[k].Position_Rounding[0], cases[k].rounding);
    EXPECT_FLOAT_EQ(s.atoms.Atoms[k].Position_Rounding[1], 0.05f);   // 0.1 is rounded from 1/12
    EXPECT_FLOAT_EQ(s.atoms.Atoms[k].Position_Rounding[2], 5.0e-3f);  // 0.31 is cut from 5/16
  }
}

}  // namespace
