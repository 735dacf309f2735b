// Symmetry codes of atom copies: the identity, ordinary codes, the widest
// operator number, numbers out of range and digits out of range.
#include <gtest/gtest.h>

#include <string>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

TEST(SymmetryCodeText, CodesSuffixesAndValues) {
  struct Case {
    int n;
    Vec3 t;
    const char* code;
    const char* suffix;
    float value;
  };
  const Case cases[] = {
      {1, {0, 0, 0}, ".", "", 1.555f},
      {1, {0, 0, 1}, "1_556", "_1.556", 1.556f},
      {2, {0, 1, 0}, "2_565", "_2.565", 2.565f},
      {2, {0, 0, 1}, "2_556", "_2.556", 2.556f},
      {196, {-1, 0, 0}, "196_455", "_196.455", 196.455f},
      {3, {0.5f, -0.5f, 4.0f}, "3_649", "_3.649", 3.649f},  // halves away from zero
  };
  for (const Case& c : cases) {
    std::string code = "old", suffix = "old";
    float value = -1.0f;
    Get_Symmetry_Code_Text(c.n, c.t, &code, &suffix, &value);
    EXPECT_EQ(code, c.code) << c.n;
    EXPECT_EQ(suffix, c.suffix) << c.n;
    EXPECT_FLOAT_EQ(value, c.value) << c.n;
  }
  std::string suffix;
  Get_Symmetry_Code_Text(2, {0, 0, 1}, nullptr, &suffix);  // only what is asked for
  EXPECT_EQ(suffix, "_2.556");
}

TEST(SymmetryCodeText, OutOfRangeLeavesTheOutputsAlone) {
  for (int n : {0, 197, -3}) {
    std::string code = "keep", suffix = "keep";
    float value = 7.0f;
    Get_Symmetry_Code_Text(n, {0, 0, 0}, &code, &suffix, &value);
    EXPECT_EQ(code, "keep");
    EXPECT_EQ(suffix, "keep");
    EXPECT_EQ(value, 7.0f);
  }
  // A translation of 5 has no digit: "*", and no value.
  std::string code, suffix;
  float value = 7.0f;
  Get_Symmetry_Code_Text(2, {5, 0, -6}, &code, &suffix, &value);
  EXPECT_EQ(code, "2_*5*");
  EXPECT_EQ(suffix, "_2.*5*");
  EXPECT_EQ(value, 7.0f);
}

}  // namespace
