// Index sort, text sort and counting sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "math/math_general.h"

using namespace TNVL_Math_General;

TEST(Sort, TieOrderOfTheQuicksort) {
  // Traced by hand through the median-of-three partition: callers rely on
  // exactly this order of equal keys.
  struct Case {
    std::vector<int> keys;
    std::vector<int> indx;
  };
  const Case cases[] = {
      {{2, 1, 2, 1, 2, 1, 2, 1, 2}, {6, 8, 4, 2, 5, 1, 7, 3, 9}},
      {std::vector<int>(10, 4), {7, 5, 9, 8, 1, 6, 2, 4, 3, 10}},
      // Up to seven keys: straight insertion, which keeps equal keys in order.
      {{3, 1, 3, 1, 2}, {2, 4, 5, 1, 3}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.keys.size());
    std::vector<int> indx(n);
    SORT(c.keys, n, indx);
    EXPECT_EQ(indx, c.indx);
    std::vector<float> fkeys(c.keys.begin(), c.keys.end());
    std::vector<int> findx(n);
    SORT(fkeys, n, findx);
    EXPECT_EQ(findx, c.indx);  // the real-key variant orders the same way
  }
}

TEST(Sort, OrderedReversedAndTrivialInput) {
  for (int n : {0, 1, 7, 8, 100, 1000000}) {
    std::vector<int> up(n), down(n), indx(n);
    std::iota(up.begin(), up.end(), 0);
    std::iota(down.rbegin(), down.rend(), 0);
    SORT(up, n, indx);
    EXPECT_FALSE(Math_General_Error_Flag);
    for (int j = 0; j < n; ++j) ASSERT_EQ(indx[j], j + 1);
    SORT(down, n, indx);
    for (int j = 0; j < n; ++j) ASSERT_EQ(indx[j], n - j);
  }
}

TEST(Sort, ReversedKeysWithTiesStillOrder) {
  // Descending keys with runs of three equal ones: the quicksort keeps
  // these (their tie order is its own), and must still order them.
  const int n = 3000;
  std::vector<int> keys(n), indx(n);
  for (int i = 0; i < n; ++i) keys[i] = (n - i) / 3;
  SORT(keys, n, indx);
  EXPECT_FALSE(Math_General_Error_Flag);
  for (int j = 1; j < n; ++j) ASSERT_LE(keys[indx[j - 1] - 1], keys[indx[j] - 1]);
  std::vector<int> seen = indx;
  std::sort(seen.begin(), seen.end());
  for (int j = 0; j < n; ++j) ASSERT_EQ(seen[j], j + 1);
}

TEST(Sort, RandomKeysGiveAnOrderingPermutation) {
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> few(0, 5);
  std::normal_distribution<float> real;
  for (int n : {9, 50, 1001, 65536}) {
    std::vector<int> keys(n);
    std::vector<float> fkeys(n);
    for (int i = 0; i < n; ++i) keys[i] = few(gen), fkeys[i] = real(gen);
    std::vector<int> indx(n), findx(n);
    SORT(keys, n, indx);
    SORT(fkeys, n, findx);
    std::vector<int> seen = indx;
    std::sort(seen.begin(), seen.end());
    for (int j = 0; j < n; ++j) ASSERT_EQ(seen[j], j + 1);
    for (int j = 1; j < n; ++j) {
      ASSERT_LE(keys[indx[j - 1] - 1], keys[indx[j] - 1]);
      ASSERT_LE(fkeys[findx[j - 1] - 1], fkeys[findx[j] - 1]);
    }
  }
}

TEST(Sort, CountBeyondTheArraysIsReported) {
  Set_Math_General_Error("stale");
  std::vector<int> keys{3, 1, 2}, indx(3);
  SORT(keys, 3, indx);
  EXPECT_FALSE(Math_General_Error_Flag);  // cleared on entry
  SORT(keys, 4, indx);
  EXPECT_TRUE(Math_General_Error_Flag);
  EXPECT_EQ(indx, (std::vector<int>{1, 2, 3}));
}

TEST(SortTexts, ByCharacterCodesIgnoringTrailingBlanks) {
  std::vector<std::string> a{"b", "c", "a"};
  Sort_Texts(a);
  EXPECT_EQ(a, (std::vector<std::string>{"a", "b", "c"}));
  std::vector<std::string> b{"fe", "Fe", "O", "ab", "a", "a\t", "\xe9"};
  Sort_Texts(b);
  // Upper case before lower case; "a" is "a" padded with blanks, which come
  // after the tab; bytes above 127 come last.
  EXPECT_EQ(b, (std::vector<std::string>{"Fe", "O", "a\t", "a", "ab", "fe", "\xe9"}));
  // Only the span given is sorted.
  std::vector<std::string> c{"z", "y", "a"};
  Sort_Texts(std::span<std::string>(c).first(2));
  EXPECT_EQ(c, (std::vector<std::string>{"y", "z", "a"}));
}

TEST(SortTexts, OrderedInputOfManyTextsDoesNotExhaustTheStack) {
  std::vector<std::string> a(300000);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::string s = std::to_string(i);
    a[i] = std::string(6 - s.size(), '0') + s;
  }
  const std::vector<std::string> sorted = a;
  Sort_Texts(a);
  EXPECT_EQ(a, sorted);
  std::reverse(a.begin(), a.end());
  Sort_Texts(a);
  EXPECT_EQ(a, sorted);
}

TEST(PartitionTexts, SplitsAboutTheFirstElement) {
  std::vector<std::string> one{"x"};
  int marker = 0;
  Partition_Texts(one, marker);
  EXPECT_EQ(marker, 2);
  std::vector<std::string> a{"m", "z", "a", "q", "b", "m"};
  Partition_Texts(a, marker);
  ASSERT_GE(marker, 2);
  for (int i = 0; i < marker - 1; ++i)
    for (int j = marker - 1; j < 6; ++j) EXPECT_LE(a[i], a[j]);
  std::vector<std::string> copy = a;
  std::sort(copy.begin(), copy.end());
  EXPECT_EQ(copy, (std::vector<std::string>{"a", "b", "m", "m", "q", "z"}));
}

TEST(SortIndexByKey, StableByKey) {
  const std::vector<int> key{3, 1, 3, 2};
  std::vector<int> out(4);
  Sort_Index_By_Key(key, 4, std::vector<int>{1, 2, 3, 4}, out);
  EXPECT_EQ(out, (std::vector<int>{2, 4, 1, 3}));
  // Only the first n of idx_in, equal keys in their order there.
  std::vector<int> out2(3, 0);
  Sort_Index_By_Key(key, 3, std::vector<int>{3, 4, 1, 2}, out2);
  EXPECT_EQ(out2, (std::vector<int>{4, 3, 1}));
  // A key range that no count table could hold gives the same kind of order.
  const std::vector<int> wide{INT_MAX, INT_MIN, 0, INT_MIN};
  std::vector<int> out3(4);
  Sort_Index_By_Key(wide, 4, std::vector<int>{1, 2, 3, 4}, out3);
  EXPECT_EQ(out3, (std::vector<int>{2, 4, 3, 1}));
  // Indices outside the key vector: nothing written.
  std::vector<int> out4(2, -1);
  Sort_Index_By_Key(key, 2, std::vector<int>{1, 9}, out4);
  EXPECT_EQ(out4, (std::vector<int>{-1, -1}));
}
