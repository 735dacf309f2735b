// The storage rule of the bond-valence tables, over all seven of them: not
// allocated at start; the setter allocates exactly the table's count once,
// keeps that storage and restores every record on every call; a remover frees
// only its own table and does nothing on a table not allocated.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tables/bvs_parameter_tables.h"

namespace B = TNVL_BVS_Parameter_Tables;

namespace {

struct Stored_Table {
  std::string name;
  std::size_t count;
  std::function<void()> set;
  std::function<void()> remove;  // empty for the per-element tables
  std::function<std::size_t()> size;
  std::function<const void*()> data;
  std::function<std::size_t()> bytes;
  std::function<void()> change;  // overwrites the last record
};

template <typename Record>
Stored_Table stored_table(const std::string& name, std::size_t count, std::vector<Record>& t, void (*set)(),
            void (*remove)()) {
  Stored_Table out{name, count, set, nullptr, [&t] { return t.size(); },
            [&t] { return static_cast<const void*>(t.data()); },
            [&t] { return t.size() * sizeof(Record); },
            [&t] { std::memset(static_cast<void*>(&t.back()), 0x5a, sizeof(Record)); }};
  if (remove) out.remove = remove;
  return out;
}

std::vector<Stored_Table> tables() {
  return {
      stored_table("atomic properties", 183, B::Atomic_Properties_Table, B::Set_Atomic_Properties_Table,
            B::Remove_Atomic_Properties_Table),
      stored_table("BVEL", 132, B::BVEL_Table, B::Set_BVEL_Table, B::Remove_BVEL_Table),
      stored_table("BVS", 247, B::BVS_Table, B::Set_BVS_Table, B::Remove_BVS_Table),
      stored_table("soft BVS", 168, B::Soft_BVS_Table, B::Set_Soft_BVS_Table, B::Remove_Soft_BVS_Table),
      stored_table("usual states", 108, B::Usual_Oxidation_States, B::Set_Usual_Oxidation_States, nullptr),
      stored_table("reported states", 108, B::Reported_Oxidation_States, B::Set_Reported_Oxidation_States,
            nullptr),
      stored_table("electronegativities", 108, B::Electronegativity_Table, B::Set_Electronegativity_Table,
            nullptr),
  };
}

std::vector<unsigned char> content(const Stored_Table& t) {
  const auto* p = static_cast<const unsigned char*>(t.data());
  return {p, p + t.bytes()};
}

}  // namespace

// First in this file: it needs a process in which no table has been set.
TEST(BvsStorage, NothingIsAllocatedAtStartAndRemoversThenDoNothing) {
  for (const Stored_Table& t : tables()) {
    EXPECT_EQ(t.size(), 0u) << t.name;
    if (!t.remove) continue;
    t.remove();
    t.remove();
    EXPECT_EQ(t.size(), 0u) << t.name;
  }
}

TEST(BvsStorage, SetterKeepsItsStorageAndRestoresEveryRecord) {
  for (const Stored_Table& t : tables()) {
    SCOPED_TRACE(t.name);
    t.set();
    ASSERT_EQ(t.size(), t.count);
    const void* storage = t.data();
    std::vector<unsigned char> first = content(t);
    t.change();
    EXPECT_NE(content(t), first);
    t.set();
    EXPECT_EQ(t.data(), storage) << "a second call allocates nothing";
    EXPECT_EQ(t.size(), t.count);
    EXPECT_EQ(content(t), first) << "the changed record is restored";
  }
}

TEST(BvsStorage, SetRemoveSetGivesTheSameContent) {
  for (const Stored_Table& t : tables()) {
    if (!t.remove) continue;
    SCOPED_TRACE(t.name);
    t.set();
    std::vector<unsigned char> first = content(t);
    t.remove();
    EXPECT_EQ(t.size(), 0u);
    t.remove();  // twice in a row: the second does nothing
    EXPECT_EQ(t.size(), 0u);
    t.set();
    ASSERT_EQ(t.size(), t.count);
    EXPECT_EQ(content(t), first);
  }
}

TEST(BvsStorage, RemovingOneTableLeavesTheOthers) {
  std::vector<Stored_Table> all = tables();
  for (const Stored_Table& removed : all) {
    if (!removed.remove) continue;
    SCOPED_TRACE(removed.name);
    std::vector<std::vector<unsigned char>> before;
    for (const Stored_Table& t : all) {
      t.set();
      before.push_back(content(t));
    }
    removed.remove();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].name == removed.name) {
        EXPECT_EQ(all[i].size(), 0u);
      } else {
        ASSERT_EQ(all[i].size(), all[i].count) << all[i].name;
        EXPECT_EQ(content(all[i]), before[i]) << all[i].name;
      }
    }
  }
}
