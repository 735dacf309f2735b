// Displacement-parameter constraints of single rotations: hand values, the
// conventional patterns, and for all 72 reference rotations the free count
// (null-space dimension of U -> R U R^T - U, from NumPy) and the invariance
// of every tensor the codes allow.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_reports.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
using Codes = std::array<int, 6>;
using Multipliers = std::array<float, 6>;

Mat3i checked_rotation(const std::string& text) {
  Mat3i r;
  Read_Operator_Text(text, 1, r);
  EXPECT_FALSE(Symmetry_Error_Flag) << text;
  return r;
}

// The pattern of the conventional tables: per component the letter of its
// free component, or "0".
std::string pattern(const Codes& codes, const Multipliers& m) {
  std::string p;
  for (int c = 0; c < 6; ++c) p += m[c] == 0.0f ? '0' : static_cast<char>('a' + codes[c] - 1);
  return p;
}

TEST(AdpConstraints, HandValuesAndPatterns) {
  struct Case {
    const char* text;
    Codes codes;
    Multipliers multipliers;
    const char* pattern;
  };
  const Case cases[] = {
      {"x,y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}, "abcdef"},
      {"-x,-y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}, "abcdef"},
      {"-x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}, "abcd00"},
      {"-y,x,z", {1, 1, 3, 4, 5, 6}, {1, 1, 1, 0, 0, 0}, "aac000"},
      {"-y,x-y,z", {1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}, "aaca00"},
      {"z,x,y", {1, 1, 1, 4, 4, 4}, {1, 1, 1, 1, 1, 1}, "aaaddd"},
      // Hexagonal twofold axes along a, along b and along a+b.
      {"x-y,-y,-z", {1, 2, 3, 2, 6, 6}, {1, 1, 1, 0.5f, 0.5f, 1}, "abcbff"},
      {"-x,-x+y,-z", {1, 2, 3, 1, 5, 5}, {1, 1, 1, 0.5f, 1, 0.5f}, "abcaee"},
      {"y,x,-z", {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, -1}, "aacdee"},
      // A mirror normal to c keeps what the twofold axis keeps.
      {"x,y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}, "abcd00"},
  };
  for (const Case& c : cases) {
    Codes codes;
    Multipliers m;
    Get_Adp_Constraints(checked_rotation(c.text), codes, m);
    EXPECT_FALSE(Symmetry_Error_Flag) << c.text;
    EXPECT_EQ(codes, c.codes) << c.text;
    EXPECT_EQ(m, c.multipliers) << c.text;
    EXPECT_EQ(pattern(codes, m), c.pattern) << c.text;
    // The text form reads the same rotation.
    Codes text_codes;
    Multipliers text_m;
    Get_Adp_Constraints(c.text, text_codes, text_m);
    EXPECT_EQ(text_codes, codes) << c.text;
    EXPECT_EQ(text_m, m) << c.text;
  }
}

TEST(AdpConstraints, FailuresLeaveEveryComponentUndecided) {
  Codes codes;
  Multipliers m;
  Get_Adp_Constraints(Mat3i{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, codes, m);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, "Symmetry relations in B Factors are wrong!");
  EXPECT_EQ(codes, (Codes{-1, -1, -1, -1, -1, -1}));
  // An unreadable text reports the reader's error.
  Get_Adp_Constraints("x,q,z", codes, m);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message.rfind(" Invalid character...", 0), 0u) << Symmetry_Error_Message;
  EXPECT_EQ(codes, (Codes{-1, -1, -1, -1, -1, -1}));
  Get_Adp_Constraints("x,y,z", codes, m);
  EXPECT_FALSE(Symmetry_Error_Flag);
}

TEST(AdpConstraints, EveryReferenceRotationAgainstItsNullSpace) {
  std::ifstream file(VALMIRA_TEST_DATA "/symmetry/adp_free_components.txt");
  ASSERT_TRUE(file) << "missing fixture";
  std::map<Mat3i, int> free_count;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    Mat3i r;
    for (auto& row : r)
      for (int& v : row) in >> v;
    in >> free_count[r];
  }
  std::mt19937 random(18);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  int checked = 0;
  for (const Mat3i& proper : Reference_Rotations) {
    for (int sign : {1, -1}) {
      Mat3i r = proper;
      for (auto& row : r)
        for (int& v : row) v *= sign;
      SCOPED_TRACE(Get_Operator_Text(r, Vec3{}));
      Codes codes;
      Multipliers m;
      Get_Adp_Constraints(r, codes, m);
      ASSERT_FALSE(Symmetry_Error_Flag);
      int free = 0;
      for (int c = 0; c < 6; ++c) {
        const int d = codes[c] - 1;
        ASSERT_TRUE(d >= 0 && d < 6);
        // A dependent component points at a free one.
        EXPECT_EQ(codes[d], d + 1);
        EXPECT_TRUE(m[d] == 1.0f || (d == c && m[d] == 0.0f));
        if (d == c && m[c] == 1.0f) ++free;
      }
      ASSERT_TRUE(free_count.count(r));
      EXPECT_EQ(free, free_count[r]);
      // Tensors built from the codes are invariant.
      for (int trial = 0; trial < 3; ++trial) {
        std::array<float, 6> p;
        for (float& x : p) x = value(random);
        float u[3][3];
        static constexpr int ij[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
        for (int c = 0; c < 6; ++c) {
          const float v = m[c] * p[codes[c] - 1];
          u[ij[c][0]][ij[c][1]] = u[ij[c][1]][ij[c][0]] = v;
        }
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 3; ++k)
              for (int l = 0; l < 3; ++l) s += static_cast<float>(r[i][k] * r[j][l]) * u[k][l];
            EXPECT_NEAR(s, u[i][j], 1e-6f) << i << j;
          }
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 72);
}

}  // namespace
