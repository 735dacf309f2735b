// Integer arithmetic and the prime table.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <numeric>
#include <vector>

#include "math/math_general.h"

using namespace TNVL_Math_General;
using TNVL_Math::Vec3i;

TEST(IntegerArithmetic, PrimeTableHoldsTheFirstThousandPrimes) {
  // every entry prime, increasing, and no prime skipped between them
  auto is_prime = [](int n) {
    if (n < 2) return false;
    // Trial division up to the square root is enough; for 7919 the last divisor tried is 88, as 89
    // * 89 = 7921.
    for (int d = 2; d * d <= n; ++d)
      if (n % d == 0) return false;
    return true;
  };
  // Starts one below the first prime, because the loop below always steps before it tests.
  int expected = 1;
  for (int p : Prime_Table) {
    // Moves on at least once per entry, so a repeated table entry fails as surely as a skipped
    // prime.
    do ++expected;
    while (!is_prime(expected));
    ASSERT_EQ(p, expected);
  }
  EXPECT_EQ(Prime_Table.front(), 2);
  // 7919 is the 1000th prime, so together with the gapless walk above this also fixes the table's
  // length.
  EXPECT_EQ(Prime_Table.back(), 7919);
}

TEST(IntegerArithmetic, Factorials) {
  // 12! is the last factorial that fits a 32-bit int; 13! = 6227020800 is reported as 0.
  EXPECT_EQ(Compute_Factorial(12), 479001600);
  EXPECT_EQ(Compute_Factorial(13), 0);  // beyond the 32-bit range
  EXPECT_EQ(Compute_Factorial(0), 1);
  EXPECT_EQ(Compute_Factorial(-1), 1);
  EXPECT_EQ(Compute_Factorial<double>(20), 2432902008176640000.0);
  EXPECT_EQ(Compute_Factorial<float>(10), 3628800.0f);
  // 34! is about 2.95e38, just under the float maximum of about 3.40e38, while 35! is about
  // 1.03e40. For double the last finite one is 170!.
  EXPECT_TRUE(std::isinf(Compute_Factorial<float>(35)));
  EXPECT_FALSE(std::isinf(Compute_Factorial<float>(34)));
  EXPECT_TRUE(std::isinf(Compute_Factorial<double>(171)));
}

TEST(IntegerArithmetic, GreatestCommonDivisorAndLeastCommonMultiple) {
  struct Case {
    int a, b, gcd, lcm;
  };
  // The gcd is never negative, whatever the signs. An lcm of 0 stands both for a zero argument and
  // for a result outside int: INT_MIN and 6 would need 3 * 2^31. The gcd of INT_MIN and 0 would be
  // 2^31, which does not fit either, hence 0.
  const Case cases[] = {{12, 18, 6, 36}, {7, 5, 1, 35},   {9, 0, 9, 0},     {4, 6, 2, 12},
                        {1, 9, 1, 9},    {2, 3, 1, 6},    {5, 7, 1, 35},    {-12, 18, 6, 36},
                        {8000, 16000, 8000, 16000},        {7919, 7907, 1, 7919 * 7907},
                        {65536, 65537, 1, 0},  // 2^32 + 2^16 does not fit an int
                        {INT_MIN, 6, 2, 0},    {INT_MIN, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Compute_Greatest_Common_Divisor(c.a, c.b), c.gcd) << c.a << "," << c.b;
    EXPECT_EQ(Compute_Small_Prime_LCM(c.a, c.b), c.lcm) << c.a << "," << c.b;
  }
  // lcm * gcd = a * b
  for (int a = 1; a < 60; ++a)
    for (int b = 1; b < 60; ++b)
      ASSERT_EQ(static_cast<long>(Compute_Small_Prime_LCM(a, b)) * Compute_Greatest_Common_Divisor(a, b),
                static_cast<long>(a) * b);
}

TEST(IntegerArithmetic, CoprimeComponents) {
  struct Case {
    std::vector<int> v;
    // When set, the primes tested run up to the first one not below the limit, so {9, 15} passes
    // with 2 but fails with 3. When empty, any common factor counts.
    std::optional<int> limit;
    bool coprime;
  };
  const std::vector<Case> cases = {
      {{2, 4, 6}, {}, false},      {{2, 3, 0}, {}, true},      {{0, 0, 1}, {}, true},
      {{0, 0, 0}, {}, false},      {{}, {}, false},            {{4, 6}, 1, false},  // only 2 tested
      {{9, 15}, 2, true},          {{9, 15}, 3, false},        {{7, 14}, 6, false},  // 7: first prime >= 6
      {{11, 22}, 6, true},         {{-3, 6, 9}, {}, false},    {{1, -1}, {}, true},
      // a common prime above the table's last prime
      {{7927, 2 * 7927}, {}, false}, {{8000, 16001}, {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Has_Coprime_Components(c.v, c.limit), c.coprime);
  EXPECT_TRUE(Has_Coprime_Components(Vec3i{1, 2, 3}));
  EXPECT_FALSE(Has_Coprime_Components(Vec3i{0, 0, 2}));
}

TEST(IntegerArithmetic, ReduceByCommonFactor) {
  struct Case {
    std::vector<int> v, w;
    int factor;
  };
  const std::vector<Case> cases = {
      {{4, 6, 8}, {2, 3, 4}, 2},          {{0, 0, 0}, {0, 0, 0}, 1},   {{-6, 9}, {-2, 3}, 3},
      {{0, 0, 5}, {0, 0, 1}, 5},          {{1, 2}, {1, 2}, 1},         {{12, -18, 24}, {2, -3, 4}, 6},
      // beyond the prime table the common factor is still found
      {{8000, 16000}, {1, 2}, 8000},      {{7927, 15854}, {1, 2}, 7927},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a call that leaves the factor unwritten is noticed.
    int factor = -1;
    EXPECT_EQ(Reduce_By_Common_Factor(c.v, &factor), c.w);
    EXPECT_EQ(factor, c.factor);
  }
  EXPECT_EQ(Reduce_By_Common_Factor(Vec3i{3, 6, 9}), (Vec3i{1, 2, 3}));
  int factor = 0;
  // The full common factor 2^31 does not fit an int, so no particular split is demanded: -2 with
  // 2^30 would pass. The product is formed in long long so that a wrong split cannot overflow.
  const std::vector<int> w = Reduce_By_Common_Factor(std::vector<int>{INT_MIN, 0}, &factor);
  EXPECT_EQ(static_cast<long long>(w[0]) * factor, INT_MIN);
  EXPECT_EQ(w[1], 0);
}
