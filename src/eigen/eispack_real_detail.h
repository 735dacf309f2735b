// Internals of the real half of TNVL_EisPack beside those of eispack_detail.h.
#pragma once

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

}  // namespace TNVL_EisPack::detail
