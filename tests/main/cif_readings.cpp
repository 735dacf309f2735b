// CIF files as databases and other programs write them, through the whole
// program: listed operators that contradict a bare symbol, and coordinates
// written as ".".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_fixture.h"

namespace {

const fs::path Formats_Data = Data / "formats";

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t p = text.find(piece); p != std::string::npos; p = text.find(piece, p + piece.size())) ++n;
  return n;
}

// The program on CIF files of this folder's fixtures.
class CIFReadings : public Program {};

}  // namespace

// Corundum and spinel under their bare symbols with an operator loop whose
// origin is shifted by (1/8, 1/4, 3/8): the warning once on the screen and
// once at the head of the report, before the charges of the symbol's group.
// Without the symbol the operators end the reading in their own error.
TEST_F(CIFReadings, ListedOperatorsThatAreNotTheSymbolsAreSaid) {
  struct Case {
    const char* code;
    const char* symbol;
    const char* charges;
    const char* operators_error;  // the reading's error without the symbol
  };
  const Case cases[] = {
      {"corundum_shifted_operators", "R -3 c", "    Al1 :  3.00\n    O1  : -2.00\n",
       " =>  Dimension of Table exceeded (II):    25\n"},
      {"spinel_shifted_operators", "F d -3 m", "    Mg1 :  2.00\n    Al1 :  3.00\n    O1  : -2.00\n",
       " =>  Dimension of Table exceeded (I)\n"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.code) + ".cif";
    fs::copy_file(Formats_Data / name, dir_ / name);
    const std::string warning = " => Warning! The listed symmetry operators are not those of " +
                                std::string(c.symbol) + ": the symbol's operators are used\n";
    const Result r = Run({c.code, "-f_stop"});
    EXPECT_EQ(r.status, 0) << c.code << "\n" << r.out;
    EXPECT_EQ(Count(r.out, warning), 1u) << c.code << "\n" << r.out;
    EXPECT_LT(r.out.find("  => Treating the file: #     1  " + std::string(c.code) + "\n"), r.out.find(warning));
    const std::string report = File(std::string(c.code) + ".vlm");
    EXPECT_TRUE(report.starts_with(warning)) << c.code << "\n" << report;
    EXPECT_EQ(Count(report, warning), 1u) << c.code;
    EXPECT_NE(report.find(" => Formal Charges: \n\n" + std::string(c.charges)), std::string::npos)
        << c.code << "\n" << report;

    // The operators alone.
    std::string text = Read(Formats_Data / name);
    const std::size_t symbol = text.find("_symmetry_space_group_name_H-M");
    ASSERT_NE(symbol, std::string::npos);
    text.erase(symbol, text.find('\n', symbol) + 1 - symbol);
    Write("operators_only.cif", text);
    const Result alone = Run({"operators_only", "-f_stop"});
    EXPECT_NE(alone.status, 0) << c.code;
    EXPECT_NE(alone.out.find(c.operators_error), std::string::npos) << c.code << "\n" << alone.out;
    EXPECT_EQ(alone.out.find(" => Warning!"), std::string::npos) << c.code << "\n" << alone.out;
  }
}

// KMnF3 as ICSD exports it, zero coordinates written ".": the perovskite's
// charges.
TEST_F(CIFReadings, CoordinatesWrittenAsDotsAreZero) {
  fs::copy_file(Formats_Data / "kmnf3_icsd.cif", dir_ / "kmnf3_icsd.cif");
  const Result r = Run({"kmnf3_icsd", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  const std::string report = File("kmnf3_icsd.vlm");
  EXPECT_NE(report.find(" => Formal Charges: \n\n    K1  :  1.00\n    Mn1 :  2.00\n    F1  : -1.00\n"),
            std::string::npos)
      << report;
}
