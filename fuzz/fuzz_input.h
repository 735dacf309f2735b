// Fuzz inputs as the readers take them: the bytes cut into lines as a
// loaded file holds them (line ends LF or CRLF, tabs as blanks, whole, no
// trailing blanks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz_Input {

inline std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  auto finish = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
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

inline std::vector<std::string> Lines(const std::string& text) {
  return Lines(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The name a reader's message ends with, after its last ':'; in a message
// that goes on after the atom it names (" Error reading parameters of atom:
// Fe1: Charge "********" is not a number"), the atom's label.
inline std::string Named(const std::string& message) {
  constexpr std::string_view Atom = " of atom: ";
  const std::size_t atom = message.find(Atom);
  std::size_t colon = message.rfind(':');
  if (colon == std::string::npos) return std::string();
  std::size_t end = message.size();
  if (atom != std::string::npos && message.find(':', atom + Atom.size()) != std::string::npos) {
    colon = atom + Atom.size() - 2;
    end = message.find(':', atom + Atom.size());
  }
  std::string name = message.substr(colon + 1, end - colon - 1);
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// A written line that holds a value no reader takes: asterisks of a value
// too wide for its field, or a non-finite value as the formatter writes it.
inline bool Unreadable_Value(const std::string& line) {
  return line.find("**") != std::string::npos || line.find("Infinity") != std::string::npos ||
         line.find("NaN") != std::string::npos;
}

// True when a reader's failure on written lines is allowed: the message
// names the atom of a written line that holds an unreadable value.
inline bool Overflow_Named(const std::vector<std::string>& written, const std::string& message) {
  const std::string label = Named(message);
  if (label.empty()) return false;
  for (const std::string& line : written)
    if (Unreadable_Value(line) && line.find(label) != std::string::npos) return true;
  return false;
}

// The same for a block of lines that the message names (a molecule): in a
// block that begins with a line holding the name (a "MOLEX" line for a
// blank name) and ends before the next empty line, some line holds an
// unreadable value. Molecules may share a name.
inline bool Overflow_In_Block(const std::vector<std::string>& written, const std::string& message) {
  const std::string name = Named(message);
  bool inside = false;
  for (const std::string& line : written) {
    if (line.empty()) inside = false;
    else if (!inside) inside = name.empty() ? line.rfind("MOLEX", 0) == 0 : line.find(name) != std::string::npos;
    if (inside && Unreadable_Value(line)) return true;
  }
  return false;
}

// Stops the run when a property that must hold does not.
inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace Fuzz_Input
