// The "Metric information:" report, column for column.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;

namespace {

// getline drops the terminators and yields no entry after the last one, so "a" with or without its
// newline splits into the same single line.
std::vector<std::string> Report_Lines(const Cell_Type& cell) {
  std::ostringstream out;
  Write_Cell_Info(cell, out);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The split cannot tell whether the last line was terminated, so that is checked on the raw
  // text.
  EXPECT_EQ(out.str().back(), '\n');
  return lines;
}

// A record filled by hand, every number identifiable in the report.
Cell_Type Hand_Filled() {
  // The fields do not agree as one cell: a = 3 would give GD[0][0] = 9, yet 11.25 is stored here
  // and expected in the output. The report has to print what the record holds, not derive it again
  // from the lengths.
  Cell_Type c;
  c.Lengths = {3, 3, 5};
  c.Angles = {90, 90, 120};
  c.Rec_Lengths = {0.3849002f, 0.3849002f, 0.2f};
  c.Rec_Angles = {90, 90, 60};
  c.Volume = 38.97114f;
  c.Rec_Volume = 0.02566001f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Not symmetric: row 1, column 2 holds 12.25 and row 2, column 1 holds 21.25, so a
      // transposed print would show.
      c.GD[i][j] = 10.0f * (i + 1) + (j + 1) + 0.25f;     // 11.25 ... 33.25
      c.GR[i][j] = -0.1f * (i + 1) - 0.01f * (j + 1);     // -0.11 ... -0.33
      c.Cr_Orth_cel[i][j] = i == j ? 2.5f : 0.0f;
      c.Orth_Cr_cel[i][j] = i == j ? 0.4f : 0.0f;
      c.BL_M[i][j] = 0.001f * (3 * i + j + 1);            // 0.001 ... 0.009
      c.BL_Minv[i][j] = -100.0f * (3 * i + j + 1);        // -100 ... -900
    }
  // 12345678.0000 takes 13 characters, one more than the field, so twelve asterisks are expected
  // in its place.
  c.Cr_Orth_cel[0][1] = 12345678.0f;  // too wide for F12.4
  // Six decimals leave -0.000000: the sign has to survive the rounding.
  c.Orth_Cr_cel[2][0] = -0.0000001f;  // rounds to a signed zero
  // Selects the text with y // b and z in the bc-plane, which the frame code test below does not
  // cover.
  c.CarType = "BA";
  return c;
}

}  // namespace

TEST(MetricReport, LayoutOfEveryLine) {
  // Trailing blanks count, as in the frame line and the matrix headings; trimming them on either
  // side breaks the match.
  const std::vector<std::string> expected = {
      "",
      "        Metric information:",
      "        -------------------",
      "",
      " => Direct cell parameters:",
      "",
      "         a =       3.0000      b =       3.0000      c =       5.0000",
      "     alpha =       90.000   beta =       90.000  gamma =      120.000",
      "                        Direct Cell Volume =      38.9711",
      "",
      " => Reciprocal cell parameters:",
      "",
      "         a*=     0.384900      b*=     0.384900      c*=     0.200000",
      "     alpha*=       90.000   beta*=       90.000  gamma*=       60.000",
      "                    Reciprocal Cell Volume =   0.02566001",
      "",
      " => Direct and Reciprocal Metric Tensors:",
      "",
      "                   GD                                       GR",
      "     11.2500     12.2500     13.2500         -0.110000   -0.120000   -0.130000",
      "     21.2500     22.2500     23.2500         -0.210000   -0.220000   -0.230000",
      "     31.2500     32.2500     33.2500         -0.310000   -0.320000   -0.330000",
      "",
      " =>  Cartesian frame: y // b; z is in the bc-plane; x is y ^ z = a*   ",
      "",
      "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix",
      "              Cr_Orth_cel                               Orth_Cr_cel  ",
      "      2.5000************      0.0000          0.400000    0.000000    0.000000",
      "      0.0000      2.5000      0.0000          0.000000    0.400000    0.000000",
      "      0.0000      0.0000      2.5000         -0.000000    0.000000    0.400000",
      "",
      "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix",
      "                BL_M                                      BL_Minv  ",
      "    0.001000    0.002000    0.003000         -100.0000   -200.0000   -300.0000",
      "    0.004000    0.005000    0.006000         -400.0000   -500.0000   -600.0000",
      "    0.007000    0.008000    0.009000         -700.0000   -800.0000   -900.0000",
  };
  const std::vector<std::string> lines = Report_Lines(Hand_Filled());
  // A different line count ends the test here, because the loop indexes both vectors by the length
  // of one.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(MetricReport, FrameLineFollowsTheFrameCode) {
  const std::string z_c = " =>  Cartesian frame: z // c; y is in the bc-plane; x is along y ^ z = a*  ";
  const std::string x_a = " =>  Cartesian frame: x // a; z is along c*; y is within the ab-plane   ";
  const std::string y_b_c = " =>  Cartesian frame: y // b; x is in the ab-plane; z is x ^ y = c*   ";
  struct Case {
    const char* code;
    const std::string& line;
  };
  // Codes as the setter stores them: "A" (the readers' default) is "AC".
  for (const Case& c : {Case{"A", x_a}, Case{"ac", x_a}, Case{"B", y_b_c}, Case{"ca", z_c},
                        Case{"CB", z_c}, Case{"XY", z_c}}) {
    // A new record for each code, so that no frame carries over from the previous one.
    Cell_Type cell;
    // Lower case has to select the same frame as upper case, and "XY", which names no cell axis,
    // the z // c text.
    Set_Cell({4, 5, 6}, {90, 90, 90}, cell, c.code);
    // Index 23 is the 24th line, where the layout test above also has the frame line.
    EXPECT_EQ(Report_Lines(cell)[23], c.line) << c.code;
  }
}
