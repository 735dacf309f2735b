// Allocation of the magnetic database and the accessors beyond the counts.
#include <gtest/gtest.h>

#include <string>

#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"

namespace MDB = TNVL_Magnetic_Database;
using magnetic_test_support::Scratch_Directory;

namespace {

// The point operators and the first two groups of the committed file; the
// read stops with the labels of group 3.
void Read_Two_Groups() {
  Scratch_Directory dir("storage");
  dir.Install_Text_Database(magnetic_test_support::Committed_Head());
  MDB::Read_Magnetic_Database();
  ASSERT_EQ(MDB::Magnetic_Database_Error_Message, "Error reading labels for MSG =    3");
}

TEST(MagneticStorage, AllocationIsIdempotentAndDeallocationFreesIt) {
  MDB::Deallocate_Magnetic_Database();
  MDB::Deallocate_Magnetic_Database();  // nothing to free
  EXPECT_FALSE(MDB::Magnetic_Database_Allocated());
  EXPECT_EQ(MDB::bns_symbol(1), "");
  MDB::Allocate_Magnetic_Database();
  EXPECT_TRUE(MDB::Magnetic_Database_Allocated());
  EXPECT_EQ(MDB::magtype(1651), 0);
  Read_Two_Groups();
  MDB::Allocate_Magnetic_Database();  // a second allocation keeps what was read
  EXPECT_EQ(MDB::bns_symbol(2), "P11'");
  MDB::Deallocate_Magnetic_Database();
  EXPECT_EQ(MDB::bns_symbol(2), "");
  MDB::Allocate_Magnetic_Database();
  EXPECT_EQ(MDB::bns_symbol(2), "");  // afresh
}

TEST(MagneticStorage, ElementsBeyondCountsAndLimitsReadZeroOrBlank) {
  Read_Two_Groups();
  // Group 2, P11': two operators, three lattice vectors, one site of one position.
  EXPECT_EQ(MDB::bns_op_count(2), 2);
  EXPECT_EQ(MDB::bns_op_tinv(2, 2), -1);
  EXPECT_EQ(MDB::bns_op_tinv(3, 2), 0);
  EXPECT_EQ(MDB::bns_op_point(0, 2), 0);
  EXPECT_EQ(MDB::bns_op_trans(4, 1, 2), 0);
  EXPECT_EQ(MDB::bns_lat_vec(1, 4, 2), 0);
  EXPECT_EQ(MDB::bns_lat_denom(7, 2), 0);
  EXPECT_EQ(MDB::bns_wsite_xyz(1, 1, 1, 1, 2), 1);
  EXPECT_EQ(MDB::bns_wsite_xyz(1, 1, 2, 1, 2), 0);
  EXPECT_EQ(MDB::bns_wsite_xyz(4, 1, 1, 1, 2), 0);
  EXPECT_EQ(MDB::bns_wsite_mag(1, 1, 1, 1, 2), 0);  // grey group: no moment
  EXPECT_EQ(MDB::bns_wsite_pos_count(2, 2), 0);
  EXPECT_EQ(MDB::wsite_letter(1, 2), 'a');
  EXPECT_EQ(MDB::wsite_letter(28, 2), ' ');
  EXPECT_EQ(MDB::og_op_count(2), 0);   // a group of type 2 has no OG description
  EXPECT_EQ(MDB::bnsog_origin_denom(2), 0);
  EXPECT_EQ(MDB::magtype(0), 0);
  EXPECT_EQ(MDB::magtype(1652), 0);
  EXPECT_EQ(MDB::bns_number(1652), "");
  EXPECT_EQ(MDB::nonhex_op_label(49), "");
  EXPECT_EQ(MDB::hex_op_label(25), "");
  EXPECT_EQ(MDB::hex_op_matrix(0, 1, 1), 0);
  EXPECT_EQ(MDB::bns_number_parts(3, 2), 0);
  EXPECT_EQ(MDB::og_number_parts(3, 2), 2);
  // Another name for the same data.
  EXPECT_EQ(MDB::Site_Position_Count(1, 2), MDB::wsite_pos_count(1, 2));
  EXPECT_EQ(MDB::BNS_Symbol_Text(2), "P11'");
}

}  // namespace
