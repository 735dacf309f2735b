// 32-bit words of the binary records, little-endian whatever the byte order
// of the machine (the sequential unformatted files of cells and atom lists).
#pragma once

#include <cstdint>

namespace TNVL_Text {

inline void Put_U32(unsigned char* p, std::uint32_t u) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(u >> (8 * k));
}

inline std::uint32_t Get_U32(const unsigned char* p) {
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(p[k]) << (8 * k);
  return u;
}

}  // namespace TNVL_Text
