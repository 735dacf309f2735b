// Fuzz inputs as the readers take them: the bytes cut into lines as a
// loaded file holds them (line ends LF or CRLF, tabs as blanks, at most 256
// characters, no trailing blanks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fuzz_Input {

inline std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  auto finish = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 256) line.resize(256);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    line.clear();
  };
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      finish();
    } else {
      line += c == '\t' ? ' ' : c;
    }
  }
  if (!line.empty()) finish();
  return lines;
}

// Stops the run when a property that must hold does not.
inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace Fuzz_Input
