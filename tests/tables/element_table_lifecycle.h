// The lifecycle every table of the element tables follows, checked on any of
// them: setting twice keeps the storage and restores what a caller changed,
// removing twice is harmless, and setting after a removal fills the same
// values again.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace element_table_lifecycle {

// Equal bit for bit, so that two NaN coefficients compare equal.
inline bool same_bits(std::span<const float> a, std::span<const float> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

// `same(x, y)` compares two records field by field.
template <typename Record, typename Same>
void Expect_Setter_Lifecycle(std::vector<Record>& table, std::size_t size, void (*set)(),
                             void (*remove)(), Same same) {
  remove();
  remove();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.capacity(), 0u);

  set();
  ASSERT_EQ(table.size(), size);
  const std::vector<Record> first = table;
  const Record* storage = table.data();
  table.front() = Record{};
  table[size / 2] = Record{};
  table.back() = Record{};

  set();
  EXPECT_EQ(table.data(), storage) << "a second call moved the table";
  ASSERT_EQ(table.size(), size);
  for (std::size_t i = 0; i < size; ++i) {
    EXPECT_TRUE(same(table[i], first[i])) << "record " << i + 1;
  }

  remove();
  EXPECT_TRUE(table.empty());
  set();
  ASSERT_EQ(table.size(), size);
  for (std::size_t i = 0; i < size; ++i) {
    EXPECT_TRUE(same(table[i], first[i])) << "record " << i + 1;
  }
}

}  // namespace element_table_lifecycle
