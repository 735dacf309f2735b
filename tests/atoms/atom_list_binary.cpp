// Binary storage of atom lists: the layout against a file written by
// scipy.io.FortranFile, round trips, and damaged or hostile files.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "atoms_test_support.h"

using namespace atoms_test;

namespace {

std::string Written(const Atom_List_Type& list) {
  std::ostringstream out(std::ios::binary);
  Write_Atom_List_Binary(list, out);
  return out.str();
}

Atom_List_Type Read(const std::string& bytes, bool& ok, Atom_List_Type list = {}) {
  std::istringstream in(bytes, std::ios::binary);
  Read_Atom_List_Binary(list, in, ok);
  return list;
}

std::string U32(std::uint32_t u) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[k] = static_cast<char>(u >> (8 * k));
  return s;
}

std::string Framed(const std::string& content) {
  return U32(static_cast<std::uint32_t>(content.size())) + content +
         U32(static_cast<std::uint32_t>(content.size()));
}

std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// The atoms of two_atoms.bin, as tools/make_atoms_fixtures.py writes them.
Atom_List_Type Two_Atoms() {
  Atom_Type fe = Make_Atom("Fe1", {0.125f, 0.25f, 0.375f}, 0.5f, "Fe");
  fe.Form_Symbol = "FE3+";
  fe.Z = 26;
  fe.Mult = 4;
  fe.Position_Std = {0.001f, 0.002f, 0.003f};
  fe.Position_Codes = {11, 21, 31};
  fe.Occ_Std = 0.01f;
  fe.Occ_Multiplier = 1.0f;
  fe.Occ_Code = 41;
  fe.Biso = 0.75f;
  fe.Biso_Std = 0.05f;
  fe.Aniso_Kind = "u_ij";
  fe.Thermal_Type = "aniso";
  fe.Aniso = {0.01f, 0.02f, 0.03f, 0.001f, -0.002f, 0.003f};
  fe.Aniso_Std = {0.001f, 0.002f, 0.003f, 0.0001f, -0.0002f, 0.0003f};
  fe.Ueq = 0.02f;
  fe.Aniso_Codes = {1, 2, 3, 4, 5, 6};
  fe.Charge = 3.0f;
  fe.Moment = 4.5f;
  fe.Aux_Ints = {7, 8, 0, 0, 0};
  fe.Aux_Num = 9;
  for (int k = 0; k < 25; ++k) {
    fe.Aux_Reals[k] = 0.5f + k;
    fe.Aux_Ints_2[k] = k;
  }
  fe.Info = "octahedral site";
  Atom_Type o = fe;
  o.Label = "O2_long_label_20chr";
  o.Chem_Symbol = "O";
  o.Form_Symbol = "O2-";
  o.Active = false;
  o.Z = 8;
  o.Mult = 8;
  o.Position = {-0.1f, 1.5f, 0.0f};
  o.Occ = 1.0f;
  o.Biso = 0.4f;
  o.Aniso_Kind = "none";
  o.Thermal_Type = "isotr";
  o.Aniso = {};
  o.Aniso_Std = {};
  o.Ueq = 0.0f;
  o.Charge = -2.0f;
  o.Moment = 0.0f;
  o.Info = "";
  return List_Of({fe, o});
}

// Every stored field bit for bit; the unstored ones at their defaults.
void Expect_Stored_Equal(const Atom_Type& got, const Atom_Type& want, const std::string& what) {
  EXPECT_EQ(got.Label, want.Label) << what;
  EXPECT_EQ(got.Chem_Symbol, want.Chem_Symbol) << what;
  EXPECT_EQ(got.Form_Symbol, want.Form_Symbol) << what;
  EXPECT_EQ(got.Active, want.Active) << what;
  EXPECT_EQ(got.Z, want.Z) << what;
  EXPECT_EQ(got.Mult, want.Mult) << what;
  auto same = [&](std::span<const float> a, std::span<const float> b, const char* field) {
    for (std::size_t k = 0; k < a.size(); ++k)
      EXPECT_EQ(Bits(a[k]), Bits(b[k])) << what << " " << field << "[" << k << "]";
  };
  same(got.Position, want.Position, "Position");
  same(got.Position_Std, want.Position_Std, "Position_Std");
  same(got.Position_Multiplier, want.Position_Multiplier, "Position_Multiplier");
  EXPECT_EQ(got.Position_Codes, want.Position_Codes) << what;
  same({&got.Occ, 1}, {&want.Occ, 1}, "Occ");
  same({&got.Occ_Std, 1}, {&want.Occ_Std, 1}, "Occ_Std");
  same({&got.Occ_Multiplier, 1}, {&want.Occ_Multiplier, 1}, "Occ_Multiplier");
  EXPECT_EQ(got.Occ_Code, want.Occ_Code) << what;
  same({&got.Biso, 1}, {&want.Biso, 1}, "Biso");
  same({&got.Biso_Std, 1}, {&want.Biso_Std, 1}, "Biso_Std");
  same({&got.Biso_Multiplier, 1}, {&want.Biso_Multiplier, 1}, "Biso_Multiplier");
  EXPECT_EQ(got.Biso_Code, want.Biso_Code) << what;
  EXPECT_EQ(got.Aniso_Kind, want.Aniso_Kind) << what;
  EXPECT_EQ(got.Thermal_Type, want.Thermal_Type) << what;
  same(got.Aniso, want.Aniso, "Aniso");
  same(got.Aniso_Std, want.Aniso_Std, "Aniso_Std");
  same({&got.Ueq, 1}, {&want.Ueq, 1}, "Ueq");
  same(got.Aniso_Multiplier, want.Aniso_Multiplier, "Aniso_Multiplier");
  EXPECT_EQ(got.Aniso_Codes, want.Aniso_Codes) << what;
  same({&got.Charge, 1}, {&want.Charge, 1}, "Charge");
  same({&got.Moment, 1}, {&want.Moment, 1}, "Moment");
  EXPECT_EQ(got.Aux_Ints, want.Aux_Ints) << what;
  EXPECT_EQ(got.Aux_Num, want.Aux_Num) << what;
  same(got.Aux_Reals, want.Aux_Reals, "Aux_Reals");
  same(got.Aux_Reals_2, want.Aux_Reals_2, "Aux_Reals_2");
  EXPECT_EQ(got.Aux_Ints_2, want.Aux_Ints_2) << what;
  EXPECT_EQ(got.Info, want.Info) << what;
  // Not stored.
  EXPECT_EQ(got.Site_Letter, ".") << what;
  EXPECT_EQ(got.Moment_Components, Vec3{}) << what;
  EXPECT_EQ(got.Moment_Std, Vec3{}) << what;
  EXPECT_EQ(got.Moment_Multiplier, Vec3{}) << what;
  EXPECT_EQ(got.Moment_Codes, Vec3i{}) << what;
}

}  // namespace

// The file scipy.io.FortranFile wrote: 1306 bytes, a count record framed by
// 4 and two atom records framed by 639 (7F 02 00 00); read back field by
// field, and written again byte for byte.
TEST(AtomListBinary, FortranFileLayoutReadsAndWritesBack) {
  const std::string file = Read_File("two_atoms.bin");
  ASSERT_EQ(file.size(), 1306u);
  EXPECT_EQ(file.substr(0, 12), Framed(U32(2)));
  EXPECT_EQ(file.substr(12, 4), std::string("\x7F\x02\x00\x00", 4));
  bool ok = false;
  const Atom_List_Type list = Read(file, ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(list.N_Atoms, 2);
  const Atom_List_Type want = Two_Atoms();
  Expect_Stored_Equal(list.Atoms[0], want.Atoms[0], "Fe1");
  Expect_Stored_Equal(list.Atoms[1], want.Atoms[1], "O2");
  EXPECT_EQ(Written(list), file);
  EXPECT_EQ(Written(want), file);
}

TEST(AtomListBinary, UnusualValuesRoundTripBitForBit) {
  Atom_Type a = Make_Atom("ABCDEFGHIJKLMNOPQRST", {-0.0f, std::numeric_limits<float>::quiet_NaN(),
                                                   std::numeric_limits<float>::denorm_min()});
  a.Active = false;
  a.Occ = std::numeric_limits<float>::infinity();
  a.Aux_Reals[24] = -std::numeric_limits<float>::max();
  a.Aux_Ints_2[24] = std::numeric_limits<int>::min();
  a.Info = std::string(80, 'i');
  a.Site_Letter = "q";              // not stored
  a.Moment_Components = {1, 2, 3};  // not stored
  a.Moment_Codes = {1, 1, 1};
  Atom_Type b = Make_Atom("b", {0.5f, 0.5f, 0.5f});
  const Atom_List_Type list = List_Of({a, b});
  const std::string bytes = Written(list);
  EXPECT_EQ(bytes.size(), 12u + 2 * 647u);
  bool ok = false;
  const Atom_List_Type back = Read(bytes, ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(back.N_Atoms, 2);
  Atom_Type a_stored = a;
  a_stored.Site_Letter = ".";
  a_stored.Moment_Components = {};
  a_stored.Moment_Codes = {};
  Expect_Stored_Equal(back.Atoms[0], a_stored, "varied");
  Expect_Stored_Equal(back.Atoms[1], b, "plain");
}

TEST(AtomListBinary, CountsAndConsecutiveLists) {
  // No atoms: the count record alone; reading it keeps the atoms held.
  const std::string empty = Written(Atom_List_Type{});
  EXPECT_EQ(empty, Framed(U32(0)));
  Atom_List_Type held = List_Of({Make_Atom("K", {0, 0, 0})});
  bool ok = false;
  Atom_List_Type list = Read(empty, ok, held);
  EXPECT_TRUE(ok);
  EXPECT_EQ(list.N_Atoms, 0);
  EXPECT_EQ(list.Atoms.size(), 1u);

  // A negative count: no atoms, Ok, the count kept; the writer writes it.
  Atom_List_Type negative;
  negative.N_Atoms = -3;
  EXPECT_EQ(Written(negative), Framed(U32(static_cast<std::uint32_t>(-3))));
  list = Read(Written(negative), ok, held);
  EXPECT_TRUE(ok);
  EXPECT_EQ(list.N_Atoms, -3);
  EXPECT_TRUE(list.Atoms.empty());

  // A count beyond the atoms held after a release: the count written is
  // that of the records that follow.
  Atom_List_Type stale = Two_Atoms();
  stale.N_Atoms = 5;
  list = Read(Written(stale), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(list.N_Atoms, 2);

  // Two lists on one stream come back in order.
  std::stringstream io(std::ios::in | std::ios::out | std::ios::binary);
  Write_Atom_List_Binary(Two_Atoms(), io);
  Write_Atom_List_Binary(List_Of({Make_Atom("Zr1", {0.1f, 0.1f, 0.1f})}), io);
  Atom_List_Type first, second;
  Read_Atom_List_Binary(first, io, ok);
  EXPECT_TRUE(ok);
  Read_Atom_List_Binary(second, io, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(first.N_Atoms, 2);
  EXPECT_EQ(first.Atoms[1].Label, "O2_long_label_20chr");
  ASSERT_EQ(second.N_Atoms, 1);
  EXPECT_EQ(second.Atoms[0].Label, "Zr1");
}

TEST(AtomListBinary, ActiveWordIsReadByItsLowestBit) {
  struct Case {
    std::uint32_t word;
    bool active;
  };
  const Case cases[] = {{1, true}, {0xFFFFFFFFu, true}, {0, false}, {2, false}, {3, true}};
  std::string record = Written(List_Of({Make_Atom("A", {0, 0, 0})})).substr(12 + 4, 639);
  for (const Case& c : cases) {
    record.replace(26, 4, U32(c.word));
    bool ok = false;
    const Atom_List_Type list = Read(Framed(U32(1)) + Framed(record), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(list.Atoms[0].Active, c.active) << c.word;
  }
}

// Damaged files: Ok false, the atoms read so far kept, the failing one and
// the later ones at their defaults; a huge count allocates nothing.
TEST(AtomListBinary, DamagedFilesFailCleanly) {
  Atom_List_Type three = Two_Atoms();
  three.Atoms.push_back(Make_Atom("Third", {0.3f, 0.3f, 0.3f}));
  three.N_Atoms = 3;
  const std::string whole = Written(three);
  const std::size_t after_two = 12 + 2 * 647;
  struct Case {
    const char* what;
    std::string bytes;
    int n_atoms;
    int atoms_read;
  };
  std::string bad_trailer = whole;
  bad_trailer[after_two + 647 - 1] = 1;  // third record: trailing length differs
  std::string short_record = whole;      // third record claims 600 bytes
  short_record.replace(after_two, 4, U32(600));
  std::string long_length = whole;  // third record claims more than the file
  long_length.replace(after_two, 4, U32(0x7FFFFFF0u));
  const Case cases[] = {
      {"cut after atom 2", whole.substr(0, after_two), 2, 2},
      {"cut inside atom 3", whole.substr(0, after_two + 300), 2, 2},
      {"cut before the trailer", whole.substr(0, whole.size() - 2), 2, 2},
      {"bad trailer", bad_trailer, 2, 2},
      {"short record", short_record, 2, 2},
      {"long length", long_length, 2, 2},
      {"empty file", "", 7, 0},
      {"cut count record", whole.substr(0, 6), 7, 0},
      {"count record of 2 bytes", Framed("ab"), 7, 0},
  };
  for (const Case& c : cases) {
    Atom_List_Type before;
    before.N_Atoms = 7;
    bool ok = true;
    const Atom_List_Type list = Read(c.bytes, ok, before);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(list.N_Atoms, c.n_atoms) << c.what;
    if (c.atoms_read == 0) continue;
    ASSERT_EQ(list.Atoms.size(), 2u) << c.what;
    Expect_Stored_Equal(list.Atoms[0], three.Atoms[0], c.what);
    Expect_Stored_Equal(list.Atoms[1], three.Atoms[1], c.what);
  }

  // A count record longer than 4 bytes is read for its first 4.
  bool ok = false;
  Atom_List_Type list = Read(Framed(U32(0) + "rest"), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(list.N_Atoms, 0);

  // Huge counts: refused before any allocation.
  for (std::uint32_t count : {static_cast<std::uint32_t>(Max_Binary_Atoms) + 1, 0x7FFFFFFFu}) {
    list = Read(Framed(U32(count)), ok, List_Of({Make_Atom("K", {0, 0, 0})}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_TRUE(list.Atoms.empty());
  }

  // A count the stream does not back: the atoms read are held, no room for
  // the others is taken (13 bytes stating 524288 atoms took hundreds of
  // megabytes).
  list = Read(Framed(U32(524288)), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(list.N_Atoms, 0);
  EXPECT_TRUE(list.Atoms.empty());
  EXPECT_EQ(list.Atoms.capacity(), 0u);
}

TEST(AtomListBinary, FailedWriteLeavesTheStreamFailed) {
  std::ostringstream out(std::ios::binary);
  out.setstate(std::ios::badbit);
  Write_Atom_List_Binary(Two_Atoms(), out);
  EXPECT_TRUE(out.bad());
}
