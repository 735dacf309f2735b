// The binary form of a cell record: layout, round trip and short records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "cell/crystal_metrics.h"

using namespace TNVL_Crystal_Metrics;

namespace {

Cell_Type Triclinic() {
  Cell_Type cell;
  const Vec3 sl{0.001f, 0.002f, 0.003f}, sa{0.01f, 0.02f, 0.03f};
  Set_Cell({4.1f, 5.2f, 6.3f}, {75, 98, 112}, cell, "A", &sl, &sa);
  return cell;
}

std::string Written(const Cell_Type& cell) {
  std::ostringstream out(std::ios::binary);
  Write_Cell_Binary(cell, out);
  return out.str();
}

std::uint32_t U32(const std::string& s, std::size_t at) {
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + k])) << (8 * k);
  return u;
}

float F32(const std::string& s, std::size_t at) {
  const std::uint32_t u = U32(s, at);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

}  // namespace

// One record of 298 bytes between two 4-byte lengths; little-endian singles,
// matrices column by column, the frame code in the last two bytes.
TEST(CellBinary, RecordLayout) {
  const Cell_Type cell = Triclinic();
  const std::string s = Written(cell);
  ASSERT_EQ(s.size(), 306u);
  EXPECT_EQ(U32(s, 0), 298u);
  EXPECT_EQ(U32(s, 302), 298u);
  // 298 = 0x12A, least significant byte first.
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x2Au);
  EXPECT_EQ(static_cast<unsigned char>(s[1]), 0x01u);
  const std::size_t p = 4;  // payload start
  EXPECT_EQ(F32(s, p + 0), cell.Lengths[0]);
  EXPECT_EQ(F32(s, p + 20), cell.Angles[2]);
  EXPECT_EQ(F32(s, p + 28), cell.Lengths_Std[1]);
  EXPECT_EQ(F32(s, p + 44), cell.Angles_Std[2]);
  EXPECT_EQ(F32(s, p + 48), cell.Rec_Lengths[0]);
  EXPECT_EQ(F32(s, p + 68), cell.Rec_Angles[2]);
  EXPECT_EQ(F32(s, p + 72), cell.GD[0][0]);
  EXPECT_EQ(F32(s, p + 76), cell.GD[1][0]);   // column by column
  EXPECT_EQ(F32(s, p + 84), cell.GD[0][1]);
  EXPECT_EQ(F32(s, p + 108 + 8), cell.GR[2][0]);
  EXPECT_EQ(F32(s, p + 144 + 4), cell.Cr_Orth_cel[1][0]);
  EXPECT_EQ(F32(s, p + 180 + 12), cell.Orth_Cr_cel[0][1]);
  EXPECT_EQ(F32(s, p + 216 + 32), cell.BL_M[2][2]);
  EXPECT_EQ(F32(s, p + 252 + 20), cell.BL_Minv[2][1]);
  EXPECT_EQ(F32(s, p + 288), cell.Volume);
  EXPECT_EQ(F32(s, p + 292), cell.Rec_Volume);
  EXPECT_EQ(s.substr(p + 296, 2), "AC");
  // 4.1f is 0x40833333.
  EXPECT_EQ(s.substr(p, 4), std::string("\x33\x33\x83\x40", 4));
}

TEST(CellBinary, WriteThenReadIsIdentical) {
  const Cell_Type cell = Triclinic();
  std::stringstream io(std::ios::in | std::ios::out | std::ios::binary);
  Write_Cell_Binary(cell, io);
  Cell_Type second;
  Set_Cell({3, 3, 5}, {90, 90, 120}, second, "BA");
  Write_Cell_Binary(second, io);

  Cell_Type back;
  back.Aux_Ints = {1, 2, 3, 4, 5, 6};
  back.Volume_Std = 7.0f;
  bool ok = false;
  Read_Cell_Binary(back, io, ok);
  ASSERT_TRUE(ok);
  // Every field but the two that the record does not carry.
  EXPECT_EQ(back.Aux_Ints, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(back.Volume_Std, 7.0f);
  back.Aux_Ints = cell.Aux_Ints;
  back.Volume_Std = cell.Volume_Std;
  EXPECT_EQ(Written(back), Written(cell));
  EXPECT_EQ(back.GD, cell.GD);
  EXPECT_EQ(back.BL_Minv, cell.BL_Minv);
  EXPECT_EQ(back.CarType, "AC");

  Read_Cell_Binary(back, io, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(back.CarType, "BA");
  EXPECT_EQ(back.Cr_Orth_cel, second.Cr_Orth_cel);
  // The end of the file.
  Read_Cell_Binary(back, io, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(back.CarType, "BA");
}

// A short record or a wrong length leaves the cell as it was.
TEST(CellBinary, DamagedRecordsLeaveTheCellUntouched) {
  const std::string good = Written(Triclinic());
  std::string wrong_length = good;
  wrong_length[0] = 0x2B;
  std::string wrong_trailer = good;
  wrong_trailer[305] = 0x01;
  for (const std::string& bytes :
       {good.substr(0, 200), good.substr(0, 305), wrong_length, wrong_trailer, std::string()}) {
    Cell_Type cell;
    Set_Cell({7, 8, 9}, {90, 90, 90}, cell);
    const std::string before = Written(cell);
    std::istringstream in(bytes, std::ios::binary);
    bool ok = true;
    Read_Cell_Binary(cell, in, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Written(cell), before);
  }
}

// A record written elsewhere with the one-letter code "A " names the frame
// "AC".
TEST(CellBinary, OneLetterCodeIsReadInItsTwoLetterForm) {
  std::string bytes = Written(Triclinic());
  bytes[4 + 296] = 'A';
  bytes[4 + 297] = ' ';
  std::istringstream in(bytes, std::ios::binary);
  Cell_Type cell;
  bool ok = false;
  Read_Cell_Binary(cell, in, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(cell.CarType, "AC");
}
