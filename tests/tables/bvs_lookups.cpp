// The search over the bond-valence tables: first equal code from record 1,
// trailing blanks ignored, letter case and leading blanks significant, no
// default row; and the anion columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bvs_test_support.h"

namespace B = TNVL_BVS_Parameter_Tables;
using namespace bvs_test;

TEST(BvsLookups, RecordsByCode) {
  // The enum is unscoped, so the failure message below prints the table as a number, 0 for Atomic
  // up to 3 for Soft.
  enum Table { Atomic, Bvel, Bvs, Soft };
  struct Case {
    Table table;
    const char* code;
    int record;  // 0: found nowhere
  };
  // Records 183, 132, 247 and 168 are the last of their tables and AC+3 is record 1 of its own, so
  // both ends of the search are covered. NH4+ finds nothing although NH4+1 exists: a leading part
  // of a code is no match.
  const Case cases[] = {
      {Atomic, "O-2", 12},    {Atomic, "O-2 ", 12},  {Atomic, "o-2", 0},    {Atomic, "FE+5", 0},
      {Atomic, "AR+0", 0},    {Atomic, " O-2", 0},   {Atomic, "KR-0", 77},  {Atomic, "DU-1", 183},
      {Bvel, "FE+3", 40},     {Bvel, "FE+3 ", 40},   {Bvel, "FE+3    ", 40}, {Bvel, "fe+3", 0},
      {Bvel, "O-2", 0},       {Bvel, "NH4+1", 9},    {Bvel, "NH4+", 0},     {Bvel, "W+6", 132},
      {Bvs, "B+3", 18},       {Bvs, "B+3 ", 18},     {Bvs, "b+3", 0},       {Bvs, "MN+5", 0},
      {Bvs, "MN+9", 114},     {Bvs, "CF+3", 38},     {Bvs, "ZR+4", 247},    {Bvs, "AC+3", 1},
      {Soft, "B+3", 9},       {Soft, "Ag+1", 0},     {Soft, "FE+5", 0},     {Soft, "D+1", 37},
      {Soft, "HX+1", 55},     {Soft, "H+1", 50},     {Soft, "ZR+4", 168},
  };
  for (const Case& c : cases) {
    int found = 0;
    switch (c.table) {
      case Atomic: found = B::Find_Ion_Record(atomic(), c.code); break;
      case Bvel: found = B::Find_Ion_Record(bvel(), c.code); break;
      case Bvs: found = B::Find_Ion_Record(bvs(), c.code); break;
      case Soft: found = B::Find_Ion_Record(soft(), c.code); break;
    }
    EXPECT_EQ(found, c.record) << "table " << c.table << " code '" << c.code << "'";
  }
  // Record numbers start at 1 and vector indexes at 0, so record 40, FE+3, is element 39. The f
  // suffixes matter, because 1.7084 as a double would not equal the stored float.
  const B::BVEL_Parameters_Type& fe = bvel()[39];
  EXPECT_EQ(fe.Nc, 5.733f);
  EXPECT_EQ(fe.R0, 1.7084f);
  EXPECT_EQ(fe.Cutoff, 5.0f);
  EXPECT_EQ(fe.D0, 1.66681f);
  EXPECT_EQ(fe.Rmin, 1.86647f);
  EXPECT_EQ(fe.Alpha, 2.380952f);
  EXPECT_EQ(fe.Reference, 33);
}

TEST(BvsLookups, NothingIsFoundInATableNotSet) {
  // Tests share one process, so an earlier one may have filled the table. Removing it first makes
  // the result independent of test order.
  B::Remove_BVS_Table();
  EXPECT_EQ(B::Find_Ion_Record(B::BVS_Table, "B+3"), 0);
}

TEST(BvsLookups, AnionColumns) {
  struct Case {
    const char* code;
    int column;
  };
  const Case cases[] = {{"O-2", 1}, {"O-2 ", 1}, {"F-1", 2},  {"CL-1", 3}, {"SE-2", 7}, {"AS-3", 11},
                        {"SE-1", 14}, {"o-2", 0}, {"O-3", 0}, {" O-2", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(B::Find_Anion_Column(c.code), c.column) << c.code;
  // Columns count from 1 as well: SE-1 is column 14 and its radius is element 13.
  EXPECT_EQ(B::BVS_Anion_Radii[B::Find_Anion_Column("SE-1") - 1], 1.80f);
}

TEST(BvsLookups, PairsOfCationAndAnion) {
  struct Case {
    const char* cation;
    const char* anion;
    float d0, b0;
    int reference;
  };
  // A pair without parameters has D0 0 and reference 0 but still a B0 of 0.37, so B0 can't tell
  // whether a pair exists. RH+9 has a value with SE-1 and none with SE-2, so the anion's charge
  // selects the column.
  const Case cases[] = {
      {"RH+9", "SE-2", 0.0f, 0.37f, 0},  {"RH+9", "SE-1", 2.33f, 0.37f, 2},
      {"U+2", "O-1", 2.08f, 0.37f, 5},   {"U+2", "O-2", 0.0f, 0.37f, 0},
      {"CF+3", "BR-1", 2.55f, 0.40f, 16}, {"CF+3", "I-1", 0.0f, 0.37f, 0},
  };
  for (const Case& c : cases) {
    int row = B::Find_Ion_Record(bvs(), c.cation), k = B::Find_Anion_Column(c.anion);
    // Either lookup returns 0 when it finds nothing, and the subtractions below would then index
    // at -1, so the test must stop here.
    ASSERT_TRUE(row > 0 && k > 0) << c.cation << "/" << c.anion;
    const B::BVS_Parameters_Type& r = bvs()[row - 1];
    EXPECT_EQ(r.D0[k - 1], c.d0) << c.cation << "/" << c.anion;
    EXPECT_EQ(r.B0[k - 1], c.b0) << c.cation << "/" << c.anion;
    EXPECT_EQ(r.Reference[k - 1], c.reference) << c.cation << "/" << c.anion;
  }
  // FE+3 and FE+9 are two rows: a valence digit 9 matches only itself.
  auto pairs = [](const char* cation) {
    // The cation must be in the table, since a record number of 0 would give index -1.
    const B::BVS_Parameters_Type& r = bvs()[B::Find_Ion_Record(bvs(), cation) - 1];
    return std::count_if(r.D0.begin(), r.D0.end(), [](float d) { return d != 0.0f; });
  };
  EXPECT_EQ(pairs("FE+3"), 5);
  EXPECT_EQ(pairs("FE+9"), 10);
  EXPECT_EQ(pairs("AC+3"), 4);
  EXPECT_EQ(pairs("ZR+4"), 12);
}

TEST(BvsLookups, SoftCells) {
  const auto& t = soft();
  // Returns row and column already lowered to start at 0. The check is an EXPECT because
  // GoogleTest's ASSERT macros can't be used in a function that returns a value.
  auto cell = [&](const char* cation, const char* anion) {
    int row = B::Find_Ion_Record(t, cation), k = B::Find_Anion_Column(anion);
    EXPECT_TRUE(row > 0 && k > 0) << cation << "/" << anion;
    return std::pair(row - 1, k - 1);
  };
  auto [cl, f] = cell("CL+7", "F-1");
  // In a cell without a pair, R0 and B0 add up to practically nothing.
  EXPECT_LT(t[cl].R0[f] + t[cl].B0[f], 1.0e-5f) << "CL+7 holds an oxide pair alone";
  auto [al, alf] = cell("AL+3", "F-1");
  // A zero Nc alone does not mark a missing pair: this cell still has a positive R0.
  EXPECT_EQ(t[al].Nc[alf], 0.0f);
  EXPECT_GT(t[al].R0[alf], 0.0f);
  auto [h, ho] = cell("H+1", "O-2");
  EXPECT_EQ(t[h].Cutoff[ho], 4.0f);
  auto [ge, geo] = cell("GE+2", "O-2");
  EXPECT_EQ(t[ge].R0[geo], 0.0f);
  // D+1 and HX+1 find their own rows, with their own oxide R0.
  auto [d, dox] = cell("D+1", "O-2");
  auto [hx, hxo] = cell("HX+1", "O-2");
  // The three R0 values differ, so a lookup that fell back to the H+1 row would return 0.87045 and
  // fail here.
  EXPECT_EQ(t[d].R0[dox], 0.87141f);
  EXPECT_EQ(t[hx].R0[hxo], 0.7815f);
  EXPECT_EQ(t[h].R0[ho], 0.87045f);
}
