// The powder-profile CIF writer: its block, the rows of the included
// points, the abscissa of each scattering variable, and the stream it keeps
// open per path.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cif_writer_test_support.h"
#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace {

namespace IO = TNVL_IO_Formats;
using Formats_Test::Temp_File;

// The lines of a text as written, trailing blanks kept.
std::vector<std::string> Raw_Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

int Index_Of(const std::vector<std::string>& lines, const std::string& start, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[i].starts_with(start)) return i;
  return -1;
}

int Count_Of(const std::string& text, const std::string& line) {
  int n = 0;
  for (const std::string& l : Raw_Lines(text)) n += l == line;
  return n;
}

// Five points of a 2theta pattern, included 1, 1, 0, 1, 0.
IO::Diffraction_Pattern_Type Pattern(const std::string& variable = "2theta") {
  IO::Diffraction_Pattern_Type p;
  p.Radiation_Kind = "neutron";
  p.Scattering_Variable = variable;
  p.X_Min = 10.0f;
  p.X_Max = 10.2f;
  p.X_Step = 0.05f;
  p.Zero_Shift = 0.0125f;
  p.Num_Points = 5;
  p.Conversion_Constant = 1.5406f;
  p.X = {10.0f, 10.05f, 10.1f, 10.15f, 10.2f};
  p.Y_Obs = {100.0f, 250.5f, 400.0f, 1234.5f, 90.0f};
  p.Variance = {100.0f, 0.0f, 400.0f, -4.0f, 81.0f};
  p.Include_Flag = {1, 1, 0, 1, 0};
  p.Y_Calc = {98.25f, 251.0f, 399.0f, 1230.0f, 91.0f};
  p.Y_Bkg = {50.0f, 50.0f, 50.0f, 51.0f, 51.0f};
  return p;
}

const IO::Profile_R_Factors_Type R{5.25f, 7.5f, 4.125f, 3.3f};

// The file of one call on a fresh path (an older file there is replaced).
std::string One_Call(const IO::Diffraction_Pattern_Type& p, const IO::Profile_R_Factors_Type* r = &R) {
  const Temp_File file("profile.cif", "an older file\n");
  EXPECT_TRUE(IO::Write_CIF_Powder_Profile(file.path(), p, r));
  IO::Close_CIF_Powder_Profile(file.path());
  return Formats_Test::File_Text(file.path());
}

// ---------------------------------------------------------------------------

// Flags 1, 1, 0, 1, 0: the rows of points 1, 2 and 4, each 180 characters,
// then the count line; gemmi reads the block and its 2theta column.
TEST(PowderProfileCifWriter, IncludedPointsAndTheirRows) {
  const CIF_Writer_Test::Fixed_Clock clock;
  const std::string text = One_Call(Pattern());
  CIF_Writer_Test::Expect_Peer_Outline("profile_one_call.cif", text);
  const std::vector<std::string> lines = Raw_Lines(text);
  const int loop = Index_Of(lines, "_pd_proc_intensity_bkg_calc");
  ASSERT_GT(loop, 0);
  EXPECT_EQ(lines[loop - 4], "_pd_proc_point_id");
  EXPECT_EQ(lines[loop - 3], "_pd_proc_2theta_corrected   ");
  EXPECT_EQ(lines[loop + 1], " ");
  const std::vector<std::string> rows(lines.begin() + loop + 2, lines.begin() + loop + 5);
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 180u) << row;
  EXPECT_EQ(rows[0].substr(0, 65), "     1     9.9875    100(10)            98.2500           50.0000");
  EXPECT_EQ(rows[0].find_first_not_of(" ", 65), std::string::npos);
  EXPECT_EQ(rows[1].substr(0, 29), "     2    10.0375    250.500 ");  // a zero variance: no deviation
  EXPECT_EQ(rows[2].substr(0, 29), "     4    10.1375    1234.50 ");  // a negative variance: none
  EXPECT_EQ(lines[loop + 5], "_pd_proc_number_of_points      3");
  EXPECT_EQ(lines[loop + 6], " ");

  // gemmi's 2theta column is X - Zero_Shift.
  EXPECT_EQ(CIF_Writer_Test::Peer_Column("profile_one_call.cif"), "2theta 9.9875 10.0375 10.1375");

  // The head of the block, the template and the items after it.
  EXPECT_EQ(lines[4], "#  #   Date: 13/12/2026  Time: 21:14:05.123");
  EXPECT_EQ(lines[6], "data_profile");
  EXPECT_EQ(lines[7], "_audit_creation_date  13/12/2026  ");
  EXPECT_EQ(lines[8], "_audit_creation_method  \"Tarnvel\"");
  EXPECT_EQ(lines[10], "_pd_block_id      ?");
  const int probe = Index_Of(lines, "_diffrn_radiation_probe");
  ASSERT_EQ(probe, 11 + 90 + 1);
  for (int i = 11; i < 11 + 90; ++i) EXPECT_EQ(lines[i].size(), 92u) << i;
  EXPECT_EQ(lines[11], "#" + std::string(78, '=') + std::string(13, ' '));
  EXPECT_EQ(lines[Index_Of(lines, "_diffrn_measurement_device_type")].find('?'), 32u);
  EXPECT_EQ(lines[Index_Of(lines, "_diffrn_source ")].find('?'), 31u);
  EXPECT_EQ(lines[Index_Of(lines, "_pd_spec_shape")].find('?'), 34u);
  EXPECT_EQ(lines[Index_Of(lines, "_pd_spec_shape")].find('#'), 42u);
  EXPECT_EQ(lines[probe], "_diffrn_radiation_probe   neutron");
  EXPECT_EQ(lines[probe + 1], "_diffrn_radiation_wavelength     1.540600");
  EXPECT_EQ(lines[Index_Of(lines, "_pd_proc_ls_prof_wR_factor")], "_pd_proc_ls_prof_wR_factor               7.5000");
  EXPECT_EQ(lines[Index_Of(lines, "_pd_meas_2theta_range_inc")], "_pd_meas_2theta_range_inc       0.050000");
  for (const std::string& literal :
       {std::string("#  The following profile R-factors are NOT CORRECTED for background"),
        std::string("_pd_proc_ls_background_function   "), std::string(";   Background function description  "),
        std::string(";   Absorption/surface roughness correction description    "),
        std::string("#---- raw/calc data loop -----   "), std::string("_pd_calc_method  \"   Rietveld Refinement\" ")})
    EXPECT_EQ(Count_Of(text, literal), 1) << literal;
  EXPECT_EQ(lines.back(), "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
  EXPECT_EQ(lines[lines.size() - 2].size(), 78u);
}

// Without agreement factors their nine lines go and nothing else changes.
TEST(PowderProfileCifWriter, AgreementFactorsAreOptional) {
  const CIF_Writer_Test::Fixed_Clock clock;
  const std::vector<std::string> with = Raw_Lines(One_Call(Pattern()));
  const std::vector<std::string> without = Raw_Lines(One_Call(Pattern(), nullptr));
  ASSERT_EQ(with.size(), without.size() + 9);
  const int first = Index_Of(with, "_diffrn_radiation_wavelength") + 1;
  std::vector<std::string> removed = with;
  removed.erase(removed.begin() + first, removed.begin() + first + 9);
  EXPECT_EQ(removed, without);
  EXPECT_EQ(with[first], "     ");
  EXPECT_EQ(with[first + 8], "_pd_proc_ls_prof_chi2                    3.3000");
}

// The abscissa of each scattering variable, and a pattern without an
// included point.
TEST(PowderProfileCifWriter, AbscissaOfEachVariable) {
  struct Case {
    std::string variable;
    float zero, constant, x;
    std::string column;  // abscissa column name, blank for none
    bool wavelength;
    std::string columns_10_20;
  };
  const std::vector<Case> cases = {
      {"2THETA", 0.0125f, 1.5406f, 10.0f, "_pd_proc_2theta_corrected   ", true, "  9.9875   "},
      {"2theta", -995.0f, 1.5406f, 10.0f, "_pd_proc_2theta_corrected   ", true, "********   "},
      {"tof", 100.0f, 2000.0f, 5100.0f, "_pd_proc_d_spacing ", false, "  2.5000   "},
      {"tof", 100.0f, 0.0f, 5100.0f, "_pd_proc_d_spacing ", false, "       ?   "},
      {"energy", 0.5f, 0.0f, 20.75f, "_pd_proc_energy_incident  ", false, " 20250.0000"},
      {"q", 0.0f, 1.5406f, 10.0f, "", false, "           "},
  };
  for (const Case& c : cases) {
    IO::Diffraction_Pattern_Type p = Pattern(c.variable);
    p.Zero_Shift = c.zero;
    p.Conversion_Constant = c.constant;
    p.X[0] = c.x;
    const std::string text = One_Call(p);
    const std::vector<std::string> lines = Raw_Lines(text);
    const int id = Index_Of(lines, "_pd_proc_point_id");
    ASSERT_GT(id, 0) << c.variable;
    EXPECT_EQ(lines[id + 1] == "_pd_proc_intensity_total" ? std::string() : lines[id + 1], c.column) << c.variable;
    EXPECT_EQ(Index_Of(lines, "_diffrn_radiation_wavelength") > 0, c.wavelength) << c.variable;
    EXPECT_EQ(Index_Of(lines, "_pd_meas_2theta_range_min") > 0, c.wavelength) << c.variable;
    const std::string& row = lines[Index_Of(lines, "     1 ")];
    EXPECT_EQ(row.size(), 180u) << c.variable;
    EXPECT_EQ(row.substr(9, 11), c.columns_10_20) << c.variable;
    EXPECT_EQ(row.substr(20, 8), " 100(10)") << c.variable;
    if (c.constant != 0.0f) CIF_Writer_Test::Expect_Peer_Outline("profile_" + c.variable + ".cif", text);
  }
  IO::Diffraction_Pattern_Type none = Pattern();
  none.Include_Flag.assign(5, 0);
  const std::string text = One_Call(none);
  EXPECT_EQ(Index_Of(Raw_Lines(text), "loop_"), -1);
  EXPECT_EQ(Count_Of(text, "_pd_proc_number_of_points      0"), 1);
  CIF_Writer_Test::Expect_Peer_Outline("profile_no_points.cif", text);
}

// One stream per path: a second call appends a block, a closed stream (or
// a structural CIF written on the path) makes the next call replace the
// file; a path that cannot be opened gives false.
TEST(PowderProfileCifWriter, StreamsPerPath) {
  const CIF_Writer_Test::Fixed_Clock clock;
  const Temp_File file("profile_twice.cif", "an older file\n");
  const IO::Diffraction_Pattern_Type p = Pattern();
  ASSERT_TRUE(IO::Write_CIF_Powder_Profile(file.path(), p, &R));
  const std::string once = Formats_Test::File_Text(file.path());  // flushed by the call
  EXPECT_EQ(Count_Of(once, "data_profile"), 1);
  EXPECT_EQ(Count_Of(once, "an older file"), 0);
  ASSERT_TRUE(IO::Write_CIF_Powder_Profile(file.path() + "  ", p, &R));
  const std::string twice = Formats_Test::File_Text(file.path());
  EXPECT_EQ(twice, once + once);  // two blocks of one name: no single CIF document

  IO::Close_CIF_Powder_Profile(file.path());
  ASSERT_TRUE(IO::Write_CIF_Powder_Profile(file.path(), p, &R));
  EXPECT_EQ(Formats_Test::File_Text(file.path()), once);

  // The structural writer closes the stream held on its path.
  IO::Cell_Type cell;
  TNVL_Crystal_Metrics::Set_Cell({4, 4, 4}, {90, 90, 90}, cell);
  IO::Space_Group_Type group;
  TNVL_Crystallographic_Symmetry::Set_SpaceGroup("P 1", group);
  ASSERT_TRUE(IO::Write_CIF_Template(file.path(), 2, "x", cell, group, IO::Atom_List_Type{}));
  ASSERT_TRUE(IO::Write_CIF_Powder_Profile(file.path(), p, &R));
  EXPECT_EQ(Formats_Test::File_Text(file.path()), once);
  IO::Close_CIF_Powder_Profile(file.path());

  // A file that cannot be opened is reported by the result alone; the flag
  // starts clear, whatever the tests before this one left.
  IO::Reset_IO_Formats_Error();
  EXPECT_FALSE(IO::Write_CIF_Powder_Profile("no_such_directory/profile.cif", p, &R));
  EXPECT_FALSE(IO::IO_Formats_Error_Flag);
}

}  // namespace
