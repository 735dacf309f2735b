// Bessel, Debye and error functions and Chebyshev series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math/math_general.h"

using namespace TNVL_Math_General;

// Reference values below were computed with mpmath at 30 digits (besselj,
// erf, and the Debye integral by quadrature).

TEST(Bessel, AgainstReferenceValues) {
  struct Case {
    float x;
    double j0, j1;
  };
  const Case cases[] = {
      {0.5f, 0.9384698072408129, 0.24226845767487389},
      {2.0f, 0.22389077914123567, 0.57672480775687339},
      {5.0f, -0.1775967713143383, -0.32757913759146522},
      {7.9f, 0.19436184484127824, 0.2191793999217512},
      {8.0f, 0.17165080713755391, 0.23463634685391462},
      {10.0f, -0.24593576445134834, 0.043472746168861437},
      {25.0f, 0.096266783275958116, -0.1253502495802899},
      {-3.0f, -0.26005195490193344, -0.33905895852593646},
  };
  for (const Case& c : cases) {
    // The bound is absolute because both functions cross zero, and near a crossing a relative
    // bound would ask for more digits than a float holds.
    EXPECT_NEAR(Compute_Bessel_J0(c.x), c.j0, 2e-7) << c.x;
    EXPECT_NEAR(Compute_Bessel_J1(c.x), c.j1, 2e-7) << c.x;
    // Orders 0 and 1 must give the same bits through Jn as through the dedicated functions. A
    // second approximation inside Jn would break this even if it met the 2e-7 bound.
    EXPECT_EQ(Compute_Bessel_Jn(0, c.x), Compute_Bessel_J0(c.x));
    EXPECT_EQ(Compute_Bessel_Jn(1, c.x), Compute_Bessel_J1(c.x));
  }
  struct CaseN {
    int n;
    float x;
    double jn;
  };
  // The orders lie on both sides of the argument. The upward recurrence is stable only while n
  // stays below x, as in (3, 10) and (5, 20); the rows with n above x, such as (10, 3), lose their
  // digits that way and need the downward one.
  const CaseN cases_n[] = {
      {2, 1.0f, 0.11490348493190048},     {3, 2.0f, 0.12894324947440205},
      {3, 10.0f, 0.058379379305186812},   {5, 1.5f, 0.0017994217673606112},
      {5, 20.0f, 0.15116976798239497},    {10, 3.0f, 1.2928351645715884e-5},
      {2, 0.001f, 1.2499998958333366e-7}, {20, 5.0f, 2.7703300521289417e-11},
  };
  for (const CaseN& c : cases_n) {
    const double got = Compute_Bessel_Jn(c.n, c.x);
    // The relative part matters for the larger values: 0.0584 is allowed 2e-7 + 5.8e-7 = 7.8e-7,
    // while for 1.29e-5 the absolute part is nearly the whole bound.
    EXPECT_NEAR(got, c.jn, 2e-7 + 1e-5 * std::fabs(c.jn)) << c.n << " " << c.x;
  }
}

TEST(Bessel, ZeroArgumentsAndSymmetry) {
  EXPECT_EQ(Compute_Bessel_J0(0.0f), 1.0f);
  EXPECT_EQ(Compute_Bessel_J1(0.0f), 0.0f);
  // Of the orders from 0 up, J0 alone is nonzero at the origin. The recurrence factor 2n/x cannot
  // be formed there, so zero needs a path of its own.
  EXPECT_EQ(Compute_Bessel_Jn(4, 0.0f), 0.0f);
  // Odd orders are odd functions, in both recurrences.
  for (float x : {2.0f, 10.0f}) {
    EXPECT_EQ(Compute_Bessel_Jn(3, -x), -Compute_Bessel_Jn(3, x));
    EXPECT_EQ(Compute_Bessel_Jn(4, -x), Compute_Bessel_Jn(4, x));
  }
  // Tiny arguments: the downward recurrence would overflow into NaN.
  for (float x : {1e-10f, 1e-15f, 1e-30f, -1e-38f}) {
    for (int n : {2, 5, 30}) {
      const float j = Compute_Bessel_Jn(n, x);
      EXPECT_TRUE(std::isfinite(j)) << n << " " << x;
      // For small x, J2(x) is about x^2 / 8, so the largest value here is 1.25e-21 at x = 1e-10,
      // and higher orders are smaller still.
      EXPECT_LT(std::fabs(j), 1e-20f);
    }
  }
  // J(-n) = (-1)^n Jn.
  EXPECT_EQ(Compute_Bessel_Jn(-3, 2.0f), -Compute_Bessel_Jn(3, 2.0f));
  EXPECT_EQ(Compute_Bessel_Jn(-2, 2.0f), Compute_Bessel_Jn(2, 2.0f));
}

TEST(ErrorFunction, AgainstReferenceValues) {
  struct Case {
    float x;
    double erf;
  };
  const Case cases[] = {{0.1f, 0.1124629160182849},  {0.5f, 0.52049987781304654},
                        {1.0f, 0.84270079294971487}, {2.0f, 0.99532226501895273},
                        {4.0f, 0.9999999845827421},  {4.5f, 0.99999999980338396},
                        {5.0f, 0.99999999999846254}, {-1.5f, -0.96610514647531073}};
  for (const Case& c : cases) EXPECT_NEAR(Compute_Error_Function(c.x), c.erf, 1.2e-7) << c.x;
  // 1 - erf(6) is about 2e-17, far below half a float step at 1, so exactly 1 is the correctly
  // rounded result.
  EXPECT_EQ(Compute_Error_Function(6.0f), 1.0f);
  EXPECT_EQ(Compute_Error_Function(-6.0f), -1.0f);
  EXPECT_EQ(Compute_Error_Function(0.0f), 0.0f);
  // No visible jumps where the approximations change.
  for (float edge : {0.5f, 4.0f, 5.8f}) {
    // The two points lie one float step either side of the edge, which is not itself evaluated. At
    // 0.5 erf really rises by about 8e-8 between them, so 2e-7 leaves little room for a mismatch
    // of the two formulas.
    const float below = Compute_Error_Function(std::nextafter(edge, 0.0f));
    const float above = Compute_Error_Function(std::nextafter(edge, 10.0f));
    EXPECT_NEAR(below, above, 2e-7f) << edge;
  }
}

TEST(Debye, TablesHoldTheirLeadingValues) {
  const double leading[4][3] = {
      {2.400659719038141, 0.19372130421893602, -0.006232912455489577},
      {2.594381023257077, 0.286335720453072, -0.010206265615804672},
      {2.707737068327441, 0.34006813521109175, -0.012945150184440868},
      {2.7818694150205237, 0.37497678352689284, -0.014940907399031584}};
  for (int n = 0; n < 4; ++n) {
    // The comparison is exact because a table entry and its literal here must round to the same
    // double.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Debye_Chebyshev_Tables[n][k], leading[n][k]);
    EXPECT_EQ(Debye_Chebyshev_Tables[n][19], 0.0);
    // Alternating signs, falling magnitudes.
    for (int k = 1; k < 18; ++k) {
      // The pairs start at entry 1 because entries 0 and 1 are both positive (2.40 and 0.19 in the
      // first row). They end at 17 and 18, since a product with the zero in entry 19 would not be
      // below zero.
      EXPECT_LT(Debye_Chebyshev_Tables[n][k] * Debye_Chebyshev_Tables[n][k + 1], 0.0);
      // Chebyshev polynomials stay within -1 and 1 on their interval, so falling coefficients mean
      // that cutting the series short costs no more than the sum of the dropped magnitudes.
      EXPECT_LT(std::fabs(Debye_Chebyshev_Tables[n][k + 1]), std::fabs(Debye_Chebyshev_Tables[n][k]));
    }
  }
}

TEST(Debye, AgainstReferenceValues) {
  const double x[] = {1e-3, 0.5, 1.0, 2.5, 4.0, 4.5, 10.0, 30.0, 50.0, 100.0};
  // For large x order n falls off as a constant over x^n, which checks the last columns: D1(50) is
  // twice D1(100), and D4(50) is 16 times D4(100).
  const double d[4][10] = {
      {0.9997500277777775, 0.88192715679060553, 0.77750463411224828, 0.53878956907785588,
       0.38814802129793785, 0.35189418541425442, 0.16444346567994603, 0.054831135561510852,
       0.032898681336964529, 0.016449340668482264},
      {0.99966670833333287, 0.84372119334725359, 0.70787847562782928, 0.41079413579749669,
       0.24055368752127898, 0.20300136319375557, 0.047971498020121872, 0.0053424751249537072,
       0.0019232910450553509, 0.00048082276126383771},
      {0.9996250499999994, 0.82496296897623372, 0.67441556407781468, 0.35413603481042394,
       0.18173691382177475, 0.14591443458095623, 0.01929576569034549, 0.00072154882216335666,
       0.0001558545456544039, 1.9481818206800487e-5},
      {0.99960005555555486, 0.81384569172034043, 0.65487406888673697, 0.32295434858707305,
       0.15185461258672022, 0.11778007841050859, 0.009673675560271159, 0.00012289514092077855,
       1.5927210319002161e-5, 9.9545064493763513e-7}};
  // Index n holds order n + 1, matching the rows of d and the n + 1 passed to DEBYEN below.
  double (*const f[4])(double) = {DEBYE1, DEBYE2, DEBYE3, DEBYE4};
  for (int n = 0; n < 4; ++n)
    for (int i = 0; i < 10; ++i) {
      // Dividing by the reference makes the bound relative. The values run from about 1 down to
      // 1e-6, and an absolute 1e-13 would ask for only about seven digits of D4(100).
      EXPECT_NEAR(f[n](x[i]) / d[n][i], 1.0, 1e-13) << n + 1 << " " << x[i];
      EXPECT_NEAR(DEBYEN(n + 1, x[i]) / d[n][i], 1.0, 1e-13);
      // Of these arguments only 1e-3 changes when narrowed to float; the looser bound leaves room
      // for single precision arithmetic.
      EXPECT_NEAR(DEBYEN(n + 1, static_cast<float>(x[i])) / d[n][i], 1.0, 1e-6);
    }
  // Orders 5 and above, and negative arguments, by the power series.
  struct Case {
    int n;
    double x, d;
  };
  // Twelve terms of the series converge fast well inside |x| = 2 pi only.
  const Case series[] = {{5, 1.0, 0.64210025802177902}, {6, 1.5, 0.4937287933678853},
                         {7, 2.0, 0.37116675293814062}, {2, -1.0, 1.3745451422944959},
                         {8, -1.0, 1.5102036773448117}, {5, -2.0, 2.0599700354986553}};
  // The series begins 1 - n x / (2(n + 1)), so a negative x gives results above 1. Order 2 at -1
  // is 1 + 0.33333 + 0.04167 - 0.00046 = 1.37454.
  for (const Case& c : series) {
    EXPECT_NEAR(DEBYEN(c.n, c.x) / c.d, 1.0, 1e-12) << c.n << " " << c.x;
    EXPECT_FALSE(Math_General_Error_Flag);
  }
  // Successive terms shrink by about (x / 2 pi)^2, which is 0.10 at x = 2 but 0.23 at x = 3, so
  // the same number of terms leaves a larger remainder and the bound is looser.
  EXPECT_NEAR(DEBYEN(6, 3.0) / 0.21939925252572458, 1.0, 1e-7);
}

TEST(Debye, LimitsAndMessages) {
  EXPECT_EQ(DEBYE1(0.0), 1.0);
  // The tail of D4 is about 99.5 / x^4, here 1.2e-308, below the smallest normal double of
  // 2.2e-308, and the result is cut to zero.
  EXPECT_EQ(DEBYE4(3e77), 0.0);
  // At 2e77 the tail is 6.2e-308 and still normal, though x^4 = 1.6e309 overflows. The division
  // therefore has to go in steps; dividing by x^4 at once would give zero.
  EXPECT_GT(DEBYE4(2e77), 0.0);
  EXPECT_EQ(DEBYE3(1e103), 0.0);
  EXPECT_EQ(DEBYE2(1.5e154), 0.0);
  struct Case {
    // Lambdas without captures convert to plain function pointers, so calls with different
    // functions and argument counts fit in one table.
    double (*call)();
    const char* message;
  };
  // The texts are compared letter by letter, so their exact spelling is part of what callers may
  // rely on. A negative order gets the same text as order zero.
  const Case cases[] = {
      {[] { return DEBYE1(-1.0); }, "DEBYE1 doesn't work with negative Argument"},
      {[] { return DEBYE2(-1.0); }, "DEBYE2 doesn't work with negative Argument"},
      {[] { return DEBYE3(-1.0); }, "DEBYE3 doesn't work with negative Argument"},
      {[] { return DEBYE4(-1.0); }, "DEBYE4 doesn't work with negative Argument"},
      {[] { return DEBYEN(5, 7.0); }, "The argument was greater then 2Pi and the order >= 5!"},
      {[] { return DEBYEN(0, 1.0); }, "The order for Debye function was ZERO!"},
      {[] { return DEBYEN(-2, 1.0); }, "The order for Debye function was ZERO!"},
      {[] { return DEBYEN(3, -7.0); }, "The argument is negative and less than 2Pi"},
      {[] { return Sum_Debye_Series(3, 7.0); },
       "The absolute value of argument for DEBYEN was greater than 2PI"},
      {[] { return Sum_Debye_Series(0, 1.0); }, "The order for Debye function was ZERO!"},
  };
  for (const Case& c : cases) {
    // Zero alone does not signal failure, because it is also the valid result for huge arguments
    // such as DEBYE4(3e77). Callers have to read the flag.
    EXPECT_EQ(c.call(), 0.0) << c.message;
    EXPECT_TRUE(Math_General_Error_Flag);
    EXPECT_EQ(Math_General_Error_Message, c.message);
  }
  // A successful call does not leave an earlier failure standing.
  DEBYE2(-1.0);
  EXPECT_GT(DEBYE2(1.0), 0.0);
  EXPECT_FALSE(Math_General_Error_Flag);
  // The single variant refuses a value beyond the single range.
  EXPECT_EQ(DEBYEN(1, 1e-45f), 1.0f);
  EXPECT_FALSE(Math_General_Error_Flag);
}

TEST(ChebyshevSeries, BranchesAgreeAcrossTheirBorders) {
  // a(0)/2 + a1 T1 + a2 T2 with T1 = t, T2 = 2t^2 - 1.
  const std::vector<double> a{2.0, 0.5, 0.25};
  // The points lie on, just inside and beyond 0.6 in both directions, so each side of the border
  // is held to the same closed form.
  for (double t : {-1.0, -0.6, -0.5999999, 0.0, 0.3, 0.5999999, 0.6, 1.0}) {
    // The first coefficient counts half: at t = 0 the sum is 2.0/2 + 0 - 0.25 = 0.75.
    EXPECT_NEAR(Evaluate_Chebyshev_Series(2, a, t), 1.0 + 0.5 * t + 0.25 * (2 * t * t - 1), 1e-15)
        << t;
  }
  const auto& table = Debye_Chebyshev_Tables[0];
  EXPECT_NEAR(Evaluate_Chebyshev_Series(15, table, std::nextafter(0.6, 0.0)),
              Evaluate_Chebyshev_Series(15, table, 0.6), 1e-14);
  // A negative highest index means an empty sum, and not even a(0)/2 is added.
  EXPECT_EQ(Evaluate_Chebyshev_Series(-1, a, 0.2), 0.0);
}
