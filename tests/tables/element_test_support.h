// Helpers shared by the tests of the element tables: the fixture files, and
// the lifecycle every table follows.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace element_test_support {

// The lines of a fixture under tests/data/tables, without its header line.
inline std::vector<std::string> Fixture_Rows(const std::string& name) {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/tables/" + name);
  EXPECT_TRUE(in) << "missing fixture " << name;
  std::vector<std::string> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) rows.push_back(line);
  return rows;
}

// Equal bit for bit, so that two NaN coefficients compare equal.
inline bool same_bits(std::span<const float> a, std::span<const float> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

// Setting twice keeps the storage and restores what a caller changed,
// removing twice is harmless, and setting after a removal fills the same
// values again. `same(x, y)` compares two records field by field.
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

}  // namespace element_test_support
