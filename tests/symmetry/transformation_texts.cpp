// Texts of changes of setting.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

TEST(TransformationTexts, WorkedExamples) {
  struct Case {
    Mat3 m;
    Vec3 origin;
    // Without a value the rows of the matrix are read as the new axes.
    std::optional<std::string_view> convention;
    const char* text;
  };
  // The matrix is not symmetric, so rows and columns give different texts: the rows read a-b and
  // a+b, the columns a+b and -a+b.
  const Mat3 doubling = {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
  const Case cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, std::nullopt,
       "a'=a, b'=b, c'=c  -> Origin: (0,0,0)"},
      {doubling, {0.5f, 0, 0}, std::nullopt, "a'=a-b, b'=a+b, c'=c  -> Origin: (1/2,0,0)"},
      {doubling, {0.5f, 0, 0}, "IT", "a'=a+b, b'=-a+b, c'=c  -> Origin: (1/2,0,0)"},
      {doubling, {0.5f, 0, 0}, "it", "a'=a+b, b'=-a+b, c'=c  -> Origin: (1/2,0,0)"},
      // Only "IT" and "it" read the columns.
      {doubling, {0.5f, 0, 0}, "It", "a'=a-b, b'=a+b, c'=c  -> Origin: (1/2,0,0)"},
      {doubling, {0.5f, 0, 0}, "iT", "a'=a-b, b'=a+b, c'=c  -> Origin: (1/2,0,0)"},
      {{{{0.5f, 0, 0}, {0, 1.5f, 0}, {0, 0, -1}}}, {0, 0.25f, 0}, std::nullopt,
       "a'=a/2, b'=3b/2, c'=-c  -> Origin: (0,1/4,0)"},
      {{{{0, 0, 0}, {0, 1, 0}, {1, 0, 2}}}, {0, 0, 0}, std::nullopt,
       "a'=0, b'=b, c'=a+2c  -> Origin: (0,0,0)"},
      // Nearly unit coefficients are units; a tiny one still gives a term.
      {{{{1.0001f, -0.9999f, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, std::nullopt,
       "a'=a-b, b'=b, c'=c  -> Origin: (0,0,0)"},
      {{{{1.0e-7f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, std::nullopt,
       "a'=0a, b'=b, c'=c  -> Origin: (0,0,0)"},
      {{{{-11.0f / 12.0f, 0, 0.5f}, {0, 1, 0}, {0, 0, 1}}}, {-0.25f, 0, 0}, std::nullopt,
       "a'=-11a/12+c/2, b'=b, c'=c  -> Origin: (-1/4,0,0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get_Transformation_Text(c.m, c.origin, c.convention), c.text);
  // Index 10 is the last case, the one with -11/12, so a case inserted before it shifts this
  // index. The limit of 80 is longer than the text, which therefore comes back whole.
  const std::string cut = Get_Transformation_Text(cases[10].m, {1.0f / 3, 1.0f / 7, 1.0f / 5},
                                                  std::nullopt, 80);
  EXPECT_EQ(cut, "a'=-11a/12+c/2, b'=b, c'=c  -> Origin: (1/3,1/7,1/5)");
  // A limit of 40 characters cuts the same text just after the opening bracket of the origin, with
  // no regard to where a term ends.
  EXPECT_EQ(Get_Transformation_Text(cases[10].m, {1.0f / 3, 1.0f / 7, 1.0f / 5}, std::nullopt, 40),
            cut.substr(0, 40));
}

// The integer overload has two forms: by default it gives the same text as Get_Mag_Operator_Text,
// and with true as third argument the short bracketed form.
TEST(TransformationTexts, IntegerSettingMatrices) {
  const Mat3i m = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(Get_Transformation_Text(m, Vec3{}), Get_Mag_Operator_Text(m, Vec3{}));
  EXPECT_EQ(Get_Transformation_Text(m, Vec3{0.5f, 0, 0}, true), "(a,b,c; 1/2,0,0)");
}

}  // namespace
