// The identity and random-matrix builders and the print utilities: the
// generator's published values and the printed texts byte for byte.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "real_test_support.h"

using namespace TNVL_EisPack;
using namespace eigen_test_support;
using namespace real_test_support;

// Calls the matrix builders and printers on small inputs and compares the results exactly. The
// random builder is judged by the numbers it returns and by the seed it leaves behind, which is
// the state for the next call. The printers write to a string stream and the whole text is
// matched, so every blank and line break counts; times are passed in, except for one call that
// reads the clock.
TEST(MatrixUtilities, IdentityMatrix) {
  // Starts from 5.0 so that the zeros must be written as well as the ones.
  Matrix<double> a(3, 3, 5.0);
  IDENTITY_MATRIX(3, a.data());
  EXPECT_TRUE(Same_Bits(a, Identity(3)));
  IDENTITY_MATRIX(0, nullptr);
}

TEST(MatrixUtilities, UniformMatrixFollowsTheMinimalStandardGenerator) {
  int32_t seed = 1;
  std::vector<double> a(5);
  UNIFORM_MATRIX(1, 5, seed, a.data());
  // The seed advances before it is scaled, so the first draw from seed 1 already uses 16807.
  EXPECT_EQ(a[0], 16807 * 4.656612875e-10);
  EXPECT_EQ(seed, 1144108930);
  for (double v : a) EXPECT_TRUE(v > 0.0 && v < 1.0);

  seed = 12345;
  std::vector<double> b(6);
  UNIFORM_MATRIX(3, 2, seed, b.data());
  EXPECT_EQ(seed, 109854999);
  EXPECT_NEAR(b[0], 0.096617, 1e-6);

  // Park and Miller's published check: 10,000 draws from seed 1.
  seed = 1;
  std::vector<double> many(10000);
  UNIFORM_MATRIX(100, 100, seed, many.data());
  EXPECT_EQ(seed, 1043618065);

  // A negative seed works as its value plus 2^31 - 1; 0 stays 0.
  int32_t minus_one = -1, big = 2147483646;
  std::vector<double> p(4), q(4);
  UNIFORM_MATRIX(2, 2, minus_one, p.data());
  UNIFORM_MATRIX(2, 2, big, q.data());
  EXPECT_EQ(p, q);
  int32_t zero = 0;
  UNIFORM_MATRIX(2, 2, zero, p.data());
  // Zero times the multiplier is zero again, so the generator never leaves this state and every
  // draw is 0.
  EXPECT_EQ(p, std::vector<double>(4, 0.0));
  EXPECT_EQ(zero, 0);
  int32_t kept = 77;
  // Without elements there is no draw, so the seed keeps its value and the null array is not
  // touched.
  UNIFORM_MATRIX(0, 3, kept, nullptr);
  EXPECT_EQ(kept, 77);
}

TEST(MatrixUtilities, PrintMatrixBlocksAndCells) {
  // 2 x 7: blocks of columns 1-5 and 6-7; integral values in the F8.0
  // field, others in G14.6, 1e7 too wide for its field.
  Matrix<double> a(2, 7, 0.0);
  a(0, 0) = 2.5;
  a(1, 0) = -3.0;
  // Written as "10000000." the value needs nine characters in a field of eight, so stars appear.
  a(0, 1) = 10000000.0;
  a(1, 1) = 0.05;
  a(0, 5) = 123456.7;
  a(1, 6) = NaN;
  std::ostringstream out;
  PRINT_MATRIX(2, 7, a.data(), "  A matrix   ", out);
  const std::string expected =
      "\n"
      "  A matrix\n"
      "\n"
      "  Col          1             2             3             4             5      \n"
      "  Row\n"
      "\n"
      "    1    2.50000    ********            0.            0.            0.      \n"
      "    2      -3.        0.500000E-01      0.            0.            0.      \n"
      "\n"
      "  Col          6             7      \n"
      "  Row\n"
      "\n"
      "    1    123457.          0.      \n"
      "    2       0.                 NaN\n";
  EXPECT_EQ(out.str(), expected);
}

TEST(MatrixUtilities, PrintSubmatrixClipsAndEmptyRanges) {
  Matrix<double> a = From_Rows(2, 2, {1, 2, 3, 4});
  std::ostringstream out;
  // Rows 2 to 9 and columns 0 to 1 are cut to row 2 and column 1, which leaves the single value 3.
  PRINT_SUBMATRIX(2, 2, a.data(), 2, 0, 9, 1, "", out);
  EXPECT_EQ(out.str(),
            "\n\n\n  Col          1      \n  Row\n\n    2       3.      \n");
  std::ostringstream none;
  // Columns 3 to 9 lie outside the matrix, so only the title appears.
  PRINT_SUBMATRIX(2, 2, a.data(), 1, 3, 2, 9, "T", none);
  EXPECT_EQ(none.str(), "\nT\n");
  std::ostringstream no_rows;
  // With no rows but one column, the column heading is still printed.
  PRINT_MATRIX(0, 1, a.data(), "T", no_rows);
  EXPECT_EQ(no_rows.str(), "\nT\n\n  Col          1      \n  Row\n\n");
}

TEST(MatrixUtilities, PrintVectors) {
  const std::vector<double> v{3.14159265358979, -1e-5};
  std::ostringstream out;
  PRINT_VECTOR(2, v.data(), "V", out);
  EXPECT_EQ(out.str(), "\nV\n\n         1     3.1415927    \n         2   -0.10000000E-04\n");

  // One layout is chosen for the whole pair of vectors. Integers throughout give integer columns,
  // a single 2.5 puts every row in six decimals, and a value as large as 1000000 beside a fraction
  // moves all rows to the general format.
  struct Case { std::vector<double> a1, a2; std::string rows; } cases[] = {
      {{1, 2, -3}, {4, 5, 60},
       "       1       1       4\n       2       2       5\n       3      -3      60\n"},
      {{1, 2.5, -3}, {4, 5, 60},
       "       1      1.000000      4.000000\n       2      2.500000      5.000000\n"
       "       3     -3.000000     60.000000\n"},
      {{1000000, 0.5}, {1, 2},
       "       1  0.100000E+07   1.00000    \n       2  0.500000       2.00000    \n"},
      // Integral values beyond the int32 range are not taken as integers.
      {{1e10}, {1}, "       1  0.100000E+11   1.00000    \n"},
      {{NaN}, {1}, "       1           NaN   1.00000    \n"}};
  for (const auto& c : cases) {
    std::ostringstream pair;
    PRINT_VECTOR_PAIR(static_cast<int32_t>(c.a1.size()), c.a1.data(), c.a2.data(), "Pair", pair);
    EXPECT_EQ(pair.str(), "\nPair\n\n" + c.rows);
  }
}

TEST(MatrixUtilities, TimestampWithInjectedTime) {
  // std::tm counts years from 1900 and months from 0, so May 2001 becomes 101 and 4.
  auto at = [](int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
  };
  // Exactly 12:00:00 with no milliseconds is Noon, and a second later it is PM. The hour after
  // midnight prints as 0 and not 12, and 23 becomes 11.
  struct Case { std::tm t; int ms; const char* line; } cases[] = {
      {at(2001, 5, 31, 9, 45, 54), 872, "31 May 2001   9:45:54.872 AM\n"},
      {at(2024, 9, 3, 12, 0, 0), 0, " 3 September 2024  12:00:00.000 Noon\n"},
      {at(2024, 9, 3, 12, 0, 1), 5, " 3 September 2024  12:00:01.005 PM\n"},
      {at(1999, 12, 1, 0, 3, 7), 9, " 1 December 1999   0:03:07.009 AM\n"},
      {at(1999, 2, 28, 23, 59, 59), 999, "28 February 1999  11:59:59.999 PM\n"}};
  for (const auto& c : cases) {
    std::ostringstream out;
    PRINT_TIMESTAMP(c.t, c.ms, out);
    EXPECT_EQ(out.str(), c.line);
  }
  std::ostringstream now;
  PRINT_TIMESTAMP(now);
  // The clock is read here, so only the ending can be known: AM and PM share the M.
  EXPECT_TRUE(now.str().ends_with("M\n") || now.str().ends_with("Noon\n")) << now.str();
}
