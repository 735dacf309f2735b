// Job information of TNV files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "text/string_tools.h"

namespace IO = TNVL_IO_Formats;
namespace ST = TNVL_String_Tools;
using Formats_Test::Lines_Of;

namespace {

// Reads all the lines of the text. The reader takes its first and last line counted from 1 and
// inclusive, so the last one is the number of lines.
IO::Job_Info_Type Read_Job_Info(const std::string& text) {
  const auto lines = Lines_Of(text);
  IO::Job_Info_Type job;
  IO::Read_Job_Info(lines, 1, static_cast<int>(lines.size()), job);
  return job;
}

// Within 1e-6 of the value, relatively.
void Expect_Near(float actual, double expected, const char* what) {
  // The tolerance grows with the expected value: 1240 may be off by 0.00124, while an expected 0
  // would allow no difference at all. Bounds of zero are therefore compared with EXPECT_EQ in
  // these tests.
  EXPECT_NEAR(actual, expected, 1e-6 * std::fabs(expected)) << what;
}

TEST(JobInfo, DefaultsWithoutJobLines) {
  // The TITLE line lies outside the range read, so the title has to stay at its default.
  const auto lines = Lines_Of("TITLE not read\n");
  IO::Job_Info_Type job;
  IO::Read_Job_Info(lines, 2, 1, job);  // last < first
  EXPECT_EQ(job.Title, " General Job: Tarnvel");
  EXPECT_EQ(job.Num_Phases, 1);
  ASSERT_EQ(job.Phase_Name.size(), 1u);
  EXPECT_EQ(job.Phase_Name[0], job.Title);
  EXPECT_EQ(job.Num_Patterns, 1);
  EXPECT_EQ(job.Num_Commands, 0);
  EXPECT_TRUE(job.Command_Line.empty());
  EXPECT_EQ(job.UVWXY, (std::array<float, 5>{}));
  EXPECT_EQ(job.Step, 0.0f);
  EXPECT_EQ(job.Background, 0.0f);
  // The default pattern: 1.5405 A, 2theta 0 to 120, d from 0.889408 to +inf.
  EXPECT_EQ(job.Pattern_Kind[0], "XRAY_2THE");
  EXPECT_EQ(job.Lambda[0].Low, 1.5405f);
  EXPECT_EQ(job.Range_2Theta[0].High, 120.0f);
  EXPECT_EQ(job.Range_Stl[0].Low, 0.0f);
  // The upper 2theta of 120 gives the lower d: 1.5405 / (2 sin 60 deg) = 0.889408. The lower
  // 2theta of 0 gives sin(theta) / lambda = 0, and so an infinite upper d.
  Expect_Near(job.Range_D[0].Low, 0.889408, "d low");
  EXPECT_TRUE(std::isinf(job.Range_D[0].High));
  Expect_Near(job.Range_Q[0].High, 4.0 * M_PI * std::sin(M_PI / 3.0) / 1.5405, "Q high");
}

TEST(JobInfo, TitlePhasesCommandsAndProfileValues) {
  const auto job = Read_Job_Info(
      "Title Iron oxide\n"
      "NPATT 3\n"
      "PHASE_ magnetite\n"
      "PHASE_2 hematite\n"
      "CMDL_1 refine all\n"
      "UVWXY 0.1 0.2 0.3 0.4 0.5\n"
      "STEP0.02\n"
      "BACKGD0\n"
      "BACKGD 12.5\n");
  // The title is put in upper case; phase names and commands keep the case they are written in.
  EXPECT_EQ(job.Title, "IRON OXIDE");
  ASSERT_EQ(job.Num_Phases, 2);
  EXPECT_EQ(job.Phase_Name[0], "magnetite");
  // Names start at a fixed column, the eighth. "PHASE_ " fills seven columns and leaves
  // "magnetite", but in "PHASE_2 hematite" the eighth column is the blank, which becomes part of
  // the name.
  EXPECT_EQ(job.Phase_Name[1], " hematite");
  ASSERT_EQ(job.Num_Commands, 1);
  EXPECT_EQ(job.Command_Line[0], "refine all");
  EXPECT_EQ(job.Num_Patterns, 1);  // NPATT counts nothing
  EXPECT_EQ(job.UVWXY, (std::array<float, 5>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
  // STEP accepts its value without a blank after the keyword, unlike BACKGD below.
  EXPECT_EQ(job.Step, 0.02f);
  EXPECT_EQ(job.Background, 12.5f);  // BACKGD0 is no BACKGD line

  // Unreadable values take the defaults.
  const auto bad = Read_Job_Info("UVWXY 1 2 3 4\nSTEP x\nBACKGD ?\n");
  // Four values where five are needed give the defaults for all five; the four readable ones are
  // not kept. These defaults apply only to a line that is present but unreadable: without a line
  // the values stay 0, as DefaultsWithoutJobLines checks.
  EXPECT_EQ(bad.UVWXY, (std::array<float, 5>{0.02f, -0.02f, 0.12f, 0.0015f, 0.0465f}));
  EXPECT_EQ(bad.Step, 0.05f);
  EXPECT_EQ(bad.Background, 20.0f);
}

TEST(JobInfo, LongLinesAreReadWhole) {
  // Values past column 120, where the lines were cut: the last 2theta bound
  // read 0 (120 then), the fifth UVWXY value was missing (the defaults
  // then) and so was the step (0.05). Texts keep the record's lengths.
  const std::string far(130, ' ');
  // The lines are built directly, not through Lines_Of, which would strip the blanks that end the
  // BACKGD line and with them the case it stands for.
  std::vector<std::string> lines = {
      "PATT_1 XRAY_2THE 1.5 1.6 0.5 10" + far + "100",
      "UVWXY 0.1 0.2 0.3 0.4" + far + "0.5",
      "STEP" + far + "0.02",
      "TITLE " + std::string(150, 't'),
      "PHASE_ " + std::string(140, 'p'),
      "CMDL_1 " + std::string(140, 'c'),
      "BACKGD 12.5" + far,  // blanks are no text
  };
  IO::Job_Info_Type job;
  IO::Read_Job_Info(lines, 1, static_cast<int>(lines.size()), job);
  EXPECT_EQ(job.Range_2Theta[0].Low, 10.0f);
  EXPECT_EQ(job.Range_2Theta[0].High, 100.0f);
  EXPECT_EQ(job.UVWXY, (std::array<float, 5>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
  EXPECT_EQ(job.Step, 0.02f);
  EXPECT_EQ(job.Background, 12.5f);
  // Numbers are read however far right they stand, but texts are cut: the 150 letters of the title
  // to 120, the 140 of the phase name and of the command to 128.
  EXPECT_EQ(job.Title, std::string(120, 'T'));
  EXPECT_EQ(job.Phase_Name[0], std::string(128, 'p'));
  EXPECT_EQ(job.Command_Line[0], std::string(128, 'c'));
}

TEST(JobInfo, PatternRanges) {
  const auto job = Read_Job_Info(
      "PATT_1 xray_2the 1.54\n"
      "PATT_2 XRAY_2THE 1.5 1.6 0.5 10 100\n"
      "PATT_3 NEUT_TOF 0 0 500 0\n"
      "PATT_4 XRAY_ENER 0 0 0 0\n"
      "PATT_5 NEUT_TOF 1000 -1 500 1000\n");
  ASSERT_EQ(job.Num_Patterns, 5);
  EXPECT_EQ(ST::FindFMT_Error_Code, 0);

  EXPECT_EQ(job.Pattern_Kind[0], "XRAY_2THE");
  EXPECT_EQ(job.Lambda[0].Low, 1.54f);
  // A lone wavelength fills both bounds; the ratio is then 0 and 2theta runs over its default
  // range.
  EXPECT_EQ(job.Lambda[0].High, 1.54f);
  EXPECT_EQ(job.Ratio[0], 0.0f);
  EXPECT_EQ(job.Range_2Theta[0].Low, 0.0f);
  EXPECT_EQ(job.Range_2Theta[0].High, 120.0f);

  EXPECT_EQ(job.Lambda[1].High, 1.6f);
  EXPECT_EQ(job.Ratio[1], 0.5f);
  // sin(5 deg) / 1.5 and sin(50 deg) / 1.6; d = 0.5 / stl. The figures of
  // six digits are 0.0581038, 0.478778, 1.04433 and 8.60528.
  const double stl_low = std::sin(5.0 * M_PI / 180.0) / 1.5, stl_high = std::sin(50.0 * M_PI / 180.0) / 1.6;
  // The bounds cross over: the upper d comes from the lower sin(theta) / lambda and the reverse.
  // The lower bound is taken with the first wavelength and the upper with the second, which gives
  // the widest range for 1.5 and 1.6.
  Expect_Near(job.Range_Stl[1].Low, stl_low, "stl low");
  Expect_Near(job.Range_Stl[1].High, stl_high, "stl high");
  Expect_Near(job.Range_D[1].Low, 0.5 / stl_high, "d low");
  Expect_Near(job.Range_D[1].High, 0.5 / stl_low, "d high");
  Expect_Near(job.Range_Q[1].Low, 4.0 * M_PI * stl_low, "Q low");
  // These tolerances are half a unit of the last digit given, so 0.0581038 may be off by 5e-8.
  EXPECT_NEAR(job.Range_Stl[1].Low, 0.0581038, 5e-8);
  EXPECT_NEAR(job.Range_Stl[1].High, 0.478778, 5e-7);
  EXPECT_NEAR(job.Range_D[1].Low, 1.04433, 5e-6);
  EXPECT_NEAR(job.Range_D[1].High, 8.60528, 5e-6);

  // Time of flight: TOF = Dtt1 d + Dtt2 d^2.
  EXPECT_EQ(job.Pattern_Kind[2], "NEUT_TOF");
  // The zeros written for Dtt1 and for the upper time of flight both end as 1000. Then d runs from
  // 500 / 1000 = 0.5 to 1000 / 1000 = 1, and 0.5 / d from 0.5 to 1.
  EXPECT_EQ(job.Dtt1[2], 1000.0f);
  EXPECT_EQ(job.Dtt2[2], 0.0f);
  EXPECT_EQ(job.Range_Tof[2].Low, 500.0f);
  EXPECT_EQ(job.Range_Tof[2].High, 1000.0f);
  EXPECT_FLOAT_EQ(job.Range_D[2].Low, 0.5f);
  EXPECT_FLOAT_EQ(job.Range_D[2].High, 1.0f);
  EXPECT_FLOAT_EQ(job.Range_Stl[2].Low, 0.5f);
  EXPECT_FLOAT_EQ(job.Range_Stl[2].High, 1.0f);

  // A Dtt1 of zero becomes 12.4 for an energy pattern, not the 1000 of time of flight. The upper
  // energy is stored as the 0 it was written with, although the d range is finite.
  EXPECT_EQ(job.Dtt1[3], 12.4f);
  EXPECT_EQ(job.Range_Energy[3].High, 0.0f);
  Expect_Near(job.Range_D[3].Low, 6.2, "energy d low");
  Expect_Near(job.Range_D[3].High, 1240.0, "energy d high");
  Expect_Near(job.Range_Stl[3].Low, 0.5 / 1240.0, "energy stl low");

  // 1000 d - d^2 = 500 and = 1000: the roots nearer tof / Dtt1.
  const double d1 = (1000.0 - std::sqrt(1000.0 * 1000.0 - 4.0 * 500.0)) / 2.0;
  const double d2 = (1000.0 - std::sqrt(1000.0 * 1000.0 - 4.0 * 1000.0)) / 2.0;
  Expect_Near(job.Range_D[4].Low, d1, "tof d low");
  Expect_Near(job.Range_D[4].High, d2, "tof d high");
}

TEST(JobInfo, ATimeOfFlightWithoutPositiveRootLeavesTheRangesAtZero) {
  // 10 d - d^2 is at most 25, at d = 5. The d and sin(theta) / lambda ranges stay 0, but the time
  // bounds are kept as read.
  const auto job = Read_Job_Info("PATT_1 NEUT_TOF 10 -1 500 1000\n");  // 10 d - d^2 never reaches 500
  EXPECT_EQ(job.Range_D[0].Low, 0.0f);
  EXPECT_EQ(job.Range_D[0].High, 0.0f);
  EXPECT_EQ(job.Range_Stl[0].High, 0.0f);
  EXPECT_EQ(job.Range_Tof[0].High, 1000.0f);
}

TEST(JobInfo, AnUnreadablePatternLineLeavesOnlyItsPattern) {
  const auto job = Read_Job_Info(
      "PHASE_1 first\n"
      "PATT_1 XRAY_2THE 1.5405\n"
      "PATT_2 XRAY_2THE 1.2.3\n"
      "PATT_3 NEUT_2THE 1.9\n"
      "CMDL_1 go\n");
  ASSERT_EQ(job.Num_Patterns, 3);
  // The error code outlasts the good lines that follow, so a caller learns of the bad line from it
  // and not from the number of patterns, which still counts that line.
  EXPECT_NE(ST::FindFMT_Error_Code, 0);
  EXPECT_EQ(job.Lambda[0].Low, 1.5405f);
  // The bad pattern keeps its place with an empty kind and zero wavelength, so the third pattern
  // is still found at index 2.
  EXPECT_EQ(job.Pattern_Kind[1], "");
  EXPECT_EQ(job.Lambda[1].Low, 0.0f);
  EXPECT_EQ(job.Pattern_Kind[2], "NEUT_2THE");
  EXPECT_EQ(job.Lambda[2].Low, 1.9f);
  EXPECT_EQ(job.Phase_Name[0], " first");  // columns 8 on of the line
  EXPECT_EQ(job.Command_Line[0], "go");
}

}  // namespace
