// Symmetry constraints on magnetic moments: the averaged trial moment
// (Get_Moment_Codes) and the eigen-analysis (Get_Moment_Constraints,
// Get_Vector_Constraints), on small groups whose allowed moments are known
// by hand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "magnetic_test_support.h"

namespace {

namespace IO = TNVL_IO_Formats;
using Magnetic_Test::Group_Of;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;

// Two operators, the identity and one whose moment matrix is given: the
// stabiliser of every point is both of them.
Magnetic_Test::Sym::Magnetic_Space_Group_Type Pair_With(const Mat3i& moment) {
  auto g = Group_Of({"x,y,z,+1", "x,y,z,+1"});
  g.MSym_Op[1].Rot = moment;
  return g;
}

const IO::Magnetic_Stabiliser Both{2, {1, 2}, {Vec3{}, Vec3{}}};

void Expect_Vec(const Vec3& got, const Vec3& want, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " component " << i + 1;
}

TEST(MomentCodes, ZeroCodesChangeNothing) {
  auto g = Group_Of({"x,y,z,+1", "-x,-y,-z,-1"});
  Vec3 mom{1, 2, 3}, codes{0, 0, 0};
  int num_par = 5;
  std::ostringstream trace;
  std::string text = "untouched";
  IO::Get_Moment_Codes({0, 0, 0}, mom, g, num_par, codes, nullptr, nullptr, &trace, &text);
  Expect_Vec(mom, {1, 2, 3}, "moment");
  EXPECT_EQ(num_par, 5);
  EXPECT_EQ(trace.str(), "");
  EXPECT_EQ(text, "untouched");
  IO::Get_Moment_Constraints({0, 0, 0}, mom, g, num_par, codes, {5, 5, 5}, nullptr, &trace);
  Expect_Vec(mom, {1, 2, 3}, "moment");
  EXPECT_EQ(trace.str(), "");
}

TEST(MomentCodes, IdentityStabiliserLeavesThreeParameters) {
  auto g = Group_Of({"x,y,z,+1"});
  for (const bool with_cell : {false, true}) {
    Vec3 mom{1.5f, -2, 3}, codes{1, 1, 1};
    int num_par = 10;
    std::string text;
    const Vec3 cell{3, 7, 11};
    IO::Get_Moment_Codes({0.1f, 0.2f, 0.3f}, mom, g, num_par, codes, with_cell ? &cell : nullptr,
                         nullptr, nullptr, &text);
    Expect_Vec(codes, {111, 121, 131}, "codes");
    Expect_Vec(mom, {1.5f, -2, 3}, "moment");
    EXPECT_EQ(num_par, 13);
    EXPECT_EQ(text, "(a,b,c)");
  }
}

// The cascade of ties: averaged components zero, equal, opposite or in a
// whole-number ratio. Each moment matrix M gives the average (T + M T) / 2
// of the trial moment T = (17, 7, 5).
TEST(MomentCodes, TiesFollowTheAveragedTrialMoment) {
  struct Case {
    const char* name;
    Mat3i moment;
    Vec3 codes_in;
    const char* text;
    Vec3 codes_out;  // with num_par 0 before the call
  };
  const Case cases[] = {
      // -1': the average vanishes
      {"zero", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {1, 1, 1}, "(0,0,0)", {0, 0, 0}},
      // 2-fold along z: only z survives
      {"axis", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {1, 1, 1}, "(0,0,c)", {0, 0, 31}},
      // x and y exchanged: (12, 12, 5)
      {"equal", {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, {11, -21, 31}, "(a,a,c)", {11, -11, 31}},
      // (10, 10, -10)
      {"opposite", {{{1, -2, 0}, {1, -2, 2}, {0, 0, -5}}}, {1, 1, 1}, "(a,a,-a)", {11, 11, -11}},
      // (14, 7, 0)
      {"ratio", {{{0, 3, -2}, {0, 1, 0}, {0, 0, -1}}}, {1, 1, 1}, "(2b,b,0)", {22, 21, 0}},
      // (5, -5, 0)
      {"minus one", {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, {1, 1, 1}, "(-1b,b,0)", {-21, 21, 0}},
      // (17, 34, 5): the plane (x, 2x, z)
      {"plane", {{{1, 0, 0}, {4, -1, 0}, {0, 0, 1}}}, {1, 1, 1}, "(a,2a,c)", {11, 12, 31}},
  };
  for (const Case& c : cases) {
    auto g = Pair_With(c.moment);
    Vec3 mom{2, 3, 4}, codes = c.codes_in;
    int num_par = 0;
    std::string text;
    IO::Get_Moment_Codes({0, 0, 0}, mom, g, num_par, codes, nullptr, &Both, nullptr, &text);
    EXPECT_EQ(text, c.text) << c.name;
    Expect_Vec(codes, c.codes_out, c.name);
  }
}

TEST(MomentCodes, TiedMomentsObeyTheirRelation) {
  auto g = Pair_With({{{0, 3, -2}, {0, 1, 0}, {0, 0, -1}}});
  Vec3 mom{9, 3, 4}, codes{1, 1, 1};
  int num_par = 0;
  IO::Get_Moment_Codes({0, 0, 0}, mom, g, num_par, codes, nullptr, &Both);
  Expect_Vec(mom, {6, 3, 0}, "moment (2b,b,0)");
  // Numbers 1, 2, 3 were handed out; the largest stays counted.
  EXPECT_EQ(num_par, 3);
}

TEST(MomentCodes, SiteSymmetryDecidesTheAllowedMoment) {
  // m normal to z keeps a moment along z, m' one in the plane; a 4-fold axis
  // of P4 a moment along it, the 4-fold with time reversal of P4' none.
  struct Case {
    std::vector<std::string> ops;
    Vec3 site;
    const char* text;
  };
  const Case cases[] = {
      {{"x,y,z,+1", "x,y,-z,+1"}, {0.3f, 0.2f, 0}, "(0,0,c)"},
      {{"x,y,z,+1", "x,y,-z,-1"}, {0.3f, 0.2f, 0}, "(a,b,0)"},
      {{"x,y,z,+1", "-y,x,z,+1", "-x,-y,z,+1", "y,-x,z,+1"}, {0, 0, 0.3f}, "(0,0,c)"},
      {{"x,y,z,+1", "-y,x,z,-1", "-x,-y,z,+1", "y,-x,z,-1"}, {0, 0, 0.3f}, "(0,0,0)"},
      {{"x,y,z,+1", "-y,x,z,+1", "-x,-y,z,+1", "y,-x,z,+1"}, {0.1f, 0.2f, 0.3f}, "(a,b,c)"},
  };
  for (const Case& c : cases) {
    auto g = Group_Of(c.ops);
    Vec3 mom{1, 1, 1}, codes{1, 1, 1};
    int num_par = 0;
    std::string got;
    IO::Get_Moment_Codes(c.site, mom, g, num_par, codes, nullptr, nullptr, nullptr, &got);
    EXPECT_EQ(got, c.text) << c.ops[1];
  }
}

TEST(MomentCodes, TraceLines) {
  auto g = Group_Of({"x,y,z,+1", "-x,-y,z,+1"});
  Vec3 mom{1, 1, 1}, codes{1, 1, 1};
  int num_par = 0;
  std::ostringstream trace;
  IO::Get_Moment_Codes({0, 0, 0.25f}, mom, g, num_par, codes, nullptr, nullptr, &trace);
  EXPECT_EQ(trace.str(),
            " => Magnetic stabilizer without identity, order:  2\n"
            "     Operator  2:  -x,-y,z                            -mx,-my,mz             -17.0    -7.0     5.0\n"
            "     Codes on Moments     :     0.0000    0.0000   31.0000\n"
            "     Codes and multipliers: 0    0    c      0.000  0.000  1.000\n"
            "     Moment_TOT vector    :       0.0000      0.0000      5.0000\n");
}

TEST(MomentConstraints, IdentityStabiliserGivesThreeNewParameters) {
  auto g = Group_Of({"x,y,z,+1"});
  Vec3 mom{1, 2, 3}, codes{1, 0, 0};
  int num_par = 4;
  std::ostringstream trace;
  IO::Get_Moment_Constraints({0.1f, 0.2f, 0.3f}, mom, g, num_par, codes, {5, 6, 7}, nullptr, &trace);
  Expect_Vec(codes, {51, 61, 71}, "codes");
  Expect_Vec(mom, {1, 2, 3}, "moment");
  EXPECT_EQ(num_par, 7);
  EXPECT_NE(trace.str().find(" String with free parameters: ( a, b, c )\n"), std::string::npos)
      << trace.str();
}

TEST(MomentConstraints, GreyGroupsAndVanishingAveragesCarryNoMoment) {
  auto grey = Group_Of({"x,y,z,+1", "-x,-y,z,+1"}, 2);
  auto minus_one_prime = Group_Of({"x,y,z,+1", "-x,-y,-z,-1"});
  for (const auto* g : {&grey, &minus_one_prime}) {
    Vec3 mom{1, 2, 3}, codes{1, 1, 1};
    int num_par = 4;
    IO::Get_Moment_Constraints({0, 0, 0}, mom, *g, num_par, codes, {5, 5, 5});
    Expect_Vec(mom, {0, 0, 0}, "moment");
    Expect_Vec(codes, {0, 0, 0}, "codes");
    EXPECT_EQ(num_par, 4);
  }
}

TEST(MomentConstraints, FreeDirectionsGiveNamesMultipliersAndCodes) {
  struct Case {
    const char* name;
    Mat3i moment;
    Vec3 mom_in;  // cell lengths 2, 2, 2: lattice components mom / 2
    Vec3 codes;   // num_par 3 before the call
    Vec3 mom_out;
    int free;
  };
  const Case cases[] = {
      // projector onto (1, 1, 0)
      {"(1,1,0)", {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, {2, 4, 6}, {41, 41, 0}, {3, 3, 0}, 1},
      // projector onto (2, 1, 0); the pivot is the second component
      {"(2,1,0)", {{{-1, 4, 0}, {0, 1, 0}, {0, 0, -1}}}, {2, 4, 6}, {42, 41, 0}, {8, 4, 0}, 1},
      // a plane of moments (x, -x, z)
      {"(x,-x,z)", {{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {6, 2, 4}, {41, -41, 51}, {2, -2, 4}, 2},
      // the plane (x, 2x, z): more distinct values than directions
      {"(x,2x,z)", {{{1, 0, 0}, {4, -1, 0}, {0, 0, 1}}}, {2, 8, 6}, {41, 42, 51}, {2, 4, 6}, 2},
  };
  for (const Case& c : cases) {
    auto g = Pair_With(c.moment);
    Vec3 mom = c.mom_in, codes{1, 1, 1};
    int num_par = 3;
    IO::Get_Moment_Constraints({0, 0, 0}, mom, g, num_par, codes, {2, 2, 2}, &Both);
    Expect_Vec(codes, c.codes, std::string(c.name) + " codes");
    Expect_Vec(mom, c.mom_out, std::string(c.name) + " moment");
    EXPECT_EQ(num_par, 3 + c.free) << c.name;
  }
}

TEST(VectorConstraints, UnitMatrixLeavesEveryComponentFree) {
  std::vector<double> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<float> vec{1, 2, 3}, mult(3), out(3);
  std::vector<std::string> names(3);
  int free = -1;
  IO::Get_Vector_Constraints(3, vec, m, free, mult, names, out);
  EXPECT_EQ(free, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(mult[i], 1.0f, 1e-6f);
    EXPECT_NEAR(out[i], vec[i], 1e-6f);
  }
}

TEST(VectorConstraints, RefusesDimensionsWithoutLettersAndFailedAnalyses) {
  for (const int n : {0, 27}) {
    std::vector<double> m(27 * 27, 0.0);
    std::vector<float> vec(27, 1.0f), mult(27, 5.0f), out(27, 5.0f);
    std::vector<std::string> names(27, "x");
    int free = -1;
    IO::Get_Vector_Constraints(n, vec, m, free, mult, names, out);
    EXPECT_EQ(free, 0) << n;
    EXPECT_EQ(names, std::vector<std::string>(27, "0")) << n;
    EXPECT_EQ(out, std::vector<float>(27, 0.0f)) << n;
  }
  // A matrix the eigen-solver cannot take.
  std::vector<double> m{std::nan(""), 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<float> vec{1, 2, 3}, mult(3), out(3);
  std::vector<std::string> names(3);
  int free = -1;
  IO::Get_Vector_Constraints(3, vec, m, free, mult, names, out);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(names, std::vector<std::string>(3, "0"));
}

}  // namespace
