// The fingerprint the spglib fixtures give each magnetic group: its operator
// lines ("w11 … w33 t1 t2 t3 theta") sorted, joined with newlines, hashed with
// 64-bit FNV-1a and written as 16 hexadecimal digits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

inline std::string Operator_Set_Hash(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const std::string& l : lines)
    for (char ch : l + "\n") {
      h ^= static_cast<unsigned char>(ch);
      h *= 0x100000001b3ull;
    }
  std::ostringstream hex;
  hex << std::hex;
  hex.width(16);
  hex.fill('0');
  hex << h;
  return hex.str();
}
