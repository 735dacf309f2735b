// A hash of the bytes of a text, eight at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace TNVL_Text {

// The bytes of a text eight at a time (the last eight overlapping those
// before, a shorter text read from both ends), with its length, the bits
// folded so that each byte reaches the low ones a table is indexed by.
inline std::size_t Byte_Hash(std::string_view text) {
  constexpr std::uint64_t K = 0xff51afd7ed558ccdull;
  const auto word = [](const char* p, auto bytes) {
    decltype(bytes) w;
    std::memcpy(&w, p, sizeof w);
    return static_cast<std::uint64_t>(w);
  };
  const std::size_t n = text.size();
  const char* const end = text.data() + n;
  std::uint64_t h = (n + 1) * 0x9e3779b97f4a7c15ull;
  if (n >= 8) {
    for (const char* p = text.data(); end - p > 8; p += 8) h = (h ^ word(p, std::uint64_t{})) * K;
    h = (h ^ word(end - 8, std::uint64_t{})) * K;
  } else if (n >= 4) {
    h = (h ^ (word(text.data(), std::uint32_t{}) | word(end - 4, std::uint32_t{}) << 32)) * K;
  } else if (n > 0) {
    const auto byte = [](char c) { return static_cast<std::uint64_t>(static_cast<unsigned char>(c)); };
    h = (h ^ (byte(text[0]) | byte(text[n / 2]) << 8 | byte(end[-1]) << 16)) * K;
  }
  h ^= h >> 33;
  h *= K;
  return static_cast<std::size_t>(h ^ (h >> 33));
}

}  // namespace TNVL_Text
