// Index sort, text sort and counting sort.
#include "math/sorting.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "math/math_general.h"

namespace TNVL_Math_General {
namespace {

// Pending sub-ranges wait on a stack. The larger part of each partition
// waits, so at most about log2(n / 7) ranges wait at a time: 64 cover any n
// an int can hold.
constexpr int Sort_Stack_Size = 64;

// True when the keys of indx(l..ir) (1-based) are all different and none is
// NaN: their sorted order is then the same for every correct sort.
template <typename T>
bool Distinct_Keys(std::span<const T> arr, std::span<const int> indx, int l, int ir) {
  std::vector<T> keys;
  keys.reserve(static_cast<std::size_t>(ir - l + 1));
  for (int i = l; i <= ir; ++i) {
    const T k = arr[static_cast<std::size_t>(indx[static_cast<std::size_t>(i - 1)] - 1)];
    if (!(k == k)) return false;
    keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

template <typename T>
void Index_Sort(std::span<const T> arr, int n, std::span<int> indx) {
  Reset_Math_General_Error();
  if (n > static_cast<int>(arr.size()) || n > static_cast<int>(indx.size())) {
    Set_Math_General_Error(" SORT: the number of keys exceeds the size of the arrays");
    const int m = std::min(n, static_cast<int>(indx.size()));
    for (int j = 0; j < m; ++j) indx[static_cast<std::size_t>(j)] = j + 1;
    return;
  }
  if (n <= 0) return;
  // 1-based views of the keys and of the index table.
  auto key = [&](int i) { return arr[static_cast<std::size_t>(indx[static_cast<std::size_t>(i - 1)] - 1)]; };
  auto ix = [&](int i) -> int& { return indx[static_cast<std::size_t>(i - 1)]; };
  auto exchange = [&](int i, int j) {
    const int t = ix(i);
    ix(i) = ix(j);
    ix(j) = t;
  };
  for (int j = 1; j <= n; ++j) ix(j) = j;

  // The median of three degrades to quadratic time on some orderings (keys
  // in reverse order among them). A range that has been partitioned more
  // than about 2 log2(n) times is checked: when its keys are all different,
  // its final order is fixed whatever the method, and an introspective sort
  // finishes it; ties keep the quicksort so that their order is the one it
  // gives. The check is repeated at each doubling of the depth.
  int depth_limit = 16;
  for (int m = n; m > 1; m /= 2) depth_limit += 2;
  struct Range {
    int l, ir, depth;
  };
  std::array<Range, Sort_Stack_Size + 1> stack{};
  int jstack = 0;
  int l = 1, ir = n, depth = 0;
  for (;;) {
    bool finished = false;
    if (ir - l >= 7 && depth >= depth_limit && (depth & (depth - 1)) == 0 &&
        Distinct_Keys(arr, std::span<const int>(indx.data(), indx.size()), l, ir)) {
      std::sort(indx.begin() + (l - 1), indx.begin() + ir, [&](int a, int b) {
        return arr[static_cast<std::size_t>(a - 1)] < arr[static_cast<std::size_t>(b - 1)];
      });
      finished = true;
    }
    if (finished || ir - l < 7) {
      if (!finished) {
        for (int j = l + 1; j <= ir; ++j) {
          const int t = ix(j);
          const T a = arr[static_cast<std::size_t>(t - 1)];
          int i = j - 1;
          for (; i >= l; --i) {
            if (key(i) <= a) break;
            ix(i + 1) = ix(i);
          }
          ix(i + 1) = t;
        }
      }
      if (jstack == 0) return;
      l = stack[static_cast<std::size_t>(jstack)].l;
      ir = stack[static_cast<std::size_t>(jstack)].ir;
      depth = stack[static_cast<std::size_t>(jstack)].depth;
      --jstack;
    } else {
      const int k = (l + ir) / 2;
      exchange(k, l + 1);
      if (key(l + 1) > key(ir)) exchange(l + 1, ir);
      if (key(l) > key(ir)) exchange(l, ir);
      if (key(l + 1) > key(l)) exchange(l + 1, l);
      int i = l + 1;
      int j = ir;
      const int p = ix(l);
      const T a = arr[static_cast<std::size_t>(p - 1)];
      for (;;) {
        do ++i;
        while (key(i) < a);
        do --j;
        while (key(j) > a);
        if (j < i) break;
        exchange(i, j);
      }
      ix(l) = ix(j);
      ix(j) = p;
      ++jstack;
      if (jstack > Sort_Stack_Size) {
        Set_Math_General_Error(" NSTACK too small in SORT");
        return;
      }
      ++depth;
      if (ir - i + 1 >= j - l) {
        stack[static_cast<std::size_t>(jstack)] = {i, ir, depth};
        ir = j - 1;
      } else {
        stack[static_cast<std::size_t>(jstack)] = {l, j - 1, depth};
        l = i;
      }
    }
  }
}

// Three-way comparison of two blank-padded texts by unsigned character codes.
int Compare_Texts(const std::string& a, const std::string& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

}  // namespace

void SORT(std::span<const int> arr, int n, std::span<int> indx) { Index_Sort(arr, n, indx); }

void SORT(std::span<const float> arr, int n, std::span<int> indx) { Index_Sort(arr, n, indx); }

void Sort_Texts(std::span<std::string> a) {
  // Equal texts are the same text, so any correct sort gives the same
  // result; an introspective sort keeps the depth logarithmic on any input.
  std::sort(a.begin(), a.end(),
            [](const std::string& x, const std::string& y) { return Compare_Texts(x, y) < 0; });
}

void Partition_Texts(std::span<std::string> a, int& marker) {
  const int n = static_cast<int>(a.size());
  if (n == 0) {
    marker = 1;
    return;
  }
  const std::string x = a[0];
  auto at = [&](int i) -> std::string& { return a[static_cast<std::size_t>(i - 1)]; };
  int i = 0, j = n + 1;
  for (;;) {
    --j;
    while (Compare_Texts(at(j), x) > 0) --j;
    ++i;
    while (Compare_Texts(at(i), x) < 0) ++i;
    if (i < j) {
      std::swap(at(i), at(j));
    } else {
      marker = (i == j) ? i + 1 : i;
      return;
    }
  }
}

void Sort_Index_By_Key(std::span<const int> key, int n, std::span<const int> idx_in,
                       std::span<int> idx_out) {
  if (n <= 0) return;
  if (n > static_cast<int>(idx_in.size()) || n > static_cast<int>(idx_out.size())) return;
  const int nkey = static_cast<int>(key.size());
  for (int i = 0; i < n; ++i) {
    const int m = idx_in[static_cast<std::size_t>(i)];
    if (m < 1 || m > nkey) return;
  }
  auto key_of = [&](int m) { return key[static_cast<std::size_t>(m - 1)]; };
  const auto [lo, hi] = std::minmax_element(key.begin(), key.end());
  const std::int64_t range = static_cast<std::int64_t>(*hi) - *lo + 1;
  if (range <= 4 * static_cast<std::int64_t>(nkey) + 1024) {
    // Counting sort: counts, then starting offsets, then placement.
    std::vector<int> c(static_cast<std::size_t>(range), 0);
    const int kmin = *lo;
    for (int i = 0; i < n; ++i)
      ++c[static_cast<std::size_t>(key_of(idx_in[static_cast<std::size_t>(i)]) - kmin)];
    int total = 0;
    for (auto& v : c) {
      const int count = v;
      v = total;
      total += count;
    }
    for (int i = 0; i < n; ++i) {
      const int m = idx_in[static_cast<std::size_t>(i)];
      int& p = c[static_cast<std::size_t>(key_of(m) - kmin)];
      idx_out[static_cast<std::size_t>(p)] = m;
      ++p;
    }
  } else {
    // A key range too large for a count table: a stable sort by key gives
    // the same order.
    std::vector<int> order(idx_in.begin(), idx_in.begin() + n);
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return key_of(x) < key_of(y); });
    std::copy(order.begin(), order.end(), idx_out.begin());
  }
}

}  // namespace TNVL_Math_General
