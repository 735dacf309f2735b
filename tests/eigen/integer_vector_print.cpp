// Print_Integer_Vector: its heading lines and records.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

#include "eigen/eispack.h"

using TNVL_EisPack::Print_Integer_Vector;

// Prints short vectors into a string stream and compares the whole text, in which each record has
// an index 10 wide, a colon and a value 14 wide.
TEST(IntegerVectorPrint, TitleAndRecords) {
  const std::vector<int32_t> v{7, -15};
  std::ostringstream out;
  Print_Integer_Vector(2, v.data(), "Order   ", out);
  EXPECT_EQ(out.str(),
            " \nOrder\n \n"
            "         1:             7\n"
            "         2:           -15\n");
}

TEST(IntegerVectorPrint, BlankTitleEmptyVectorAndWideValues) {
  std::ostringstream blank;
  // A title of blanks drops its two lines and leaves the first.
  Print_Integer_Vector(0, nullptr, "   ", blank);
  EXPECT_EQ(blank.str(), " \n");
  std::ostringstream lead;
  // A negative count prints no records, and leading blanks stay.
  Print_Integer_Vector(-3, nullptr, "  A title", lead);
  EXPECT_EQ(lead.str(), " \n  A title\n \n");
  const std::vector<int32_t> extremes{INT32_MIN, INT32_MAX};
  std::ostringstream wide;
  Print_Integer_Vector(2, extremes.data(), "", wide);
  EXPECT_EQ(wide.str(), " \n         1:   -2147483648\n         2:    2147483647\n");
}
