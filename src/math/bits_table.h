// Bits_Table: a map from the bits of a position (N 32-bit words, as
// Bits_Of gives them) to an index, held in one array with open
// addressing. The searches key thousands of positions a structure this way,
// and a node-based map would allocate for each of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "math/math_types.h"

namespace TNVL_Math {

template <std::size_t N>
class Bits_Table {
 public:
  using Key = std::array<std::uint32_t, N>;
  static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

  // The index of key, None when it holds none.
  std::size_t Find(const Key& key) const {
    if (entries_.empty()) return None;
    const Entry& e = entries_[Probe(key)];
    return e.value == None ? None : e.value;
  }
  // The index of key, given value when it held none; true when it was put.
  std::pair<std::size_t, bool> Try_Emplace(const Key& key, std::size_t value) {
    if (2 * (size_ + 1) > entries_.size()) Grow();
    Entry& e = entries_[Probe(key)];
    if (e.value != None) return {e.value, false};
    e = Entry{key, value};
    ++size_;
    return {value, true};
  }
  // Every index replaced by change(index), in no stated order.
  template <class Change>
  void Renumber(Change change) {
    for (Entry& e : entries_)
      if (e.value != None) e.value = change(e.value);
  }
  std::size_t Size() const { return size_; }

 private:
  struct Entry {
    Key key{};
    std::size_t value = None;  // None: a free entry
  };
  // The entry of key, or the free one where it would go.
  std::size_t Probe(const Key& key) const {
    const std::size_t mask = entries_.size() - 1;
    std::size_t b = Bits_Hash{}(key) & mask;
    while (entries_[b].value != None && entries_[b].key != key) b = (b + 1) & mask;
    return b;
  }
  // Twice the entries (16 at first), every key put again.
  void Grow() {
    std::vector<Entry> old(std::max<std::size_t>(16, 2 * entries_.size()));
    old.swap(entries_);
    for (const Entry& e : old)
      if (e.value != None) entries_[Probe(e.key)] = e;
  }

  std::vector<Entry> entries_;  // a power of two of them, at most half held
  std::size_t size_ = 0;
};

}  // namespace TNVL_Math
