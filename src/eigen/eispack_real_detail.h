// Internals of the real half of TNVL_EisPack beside those of eispack_detail.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

namespace TNVL_EisPack::detail {

// k n + add for a code such as 20n, saturated at the int32 limits.
inline int32_t Saturated_Code(int64_t k, int64_t n, int64_t add = 0) {
  const int64_t v = k * n + add;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Work (iterations times their length) below which the parallel loops of
// the real routines stay on the calling thread: forking a team costs more
// than such a loop. Tests lower it to make small problems fork; nothing
// else writes it.
inline std::atomic<long> Real_Parallel_Min_Work{1L << 16};

inline bool Real_Parallel(long work) {
  return work >= Real_Parallel_Min_Work.load(std::memory_order_relaxed);
}

}  // namespace TNVL_EisPack::detail
