// Internal to TNVL_Crystallographic_Symmetry: the lines shared by the group
// reports: a label followed by a value, and the two-column blocks where
// entry i of a list (from 1) fills columns 1-50 of a line when i is odd and
// columns 51-100 when i is even.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/math_types.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"

namespace TNVL_Crystallographic_Symmetry::Report_Lines {

inline constexpr std::size_t Half_Width = 50;

// The label as it stands, then the value without trailing blanks.
inline void Label_Line(std::ostream& out, std::string_view label, std::string_view value) {
  out << label << TNVL_Text::trim_right(value) << '\n';
}

// The label, then the value right-adjusted in `width` columns.
inline void Count_Line(std::ostream& out, std::string_view label, long long value, int width = 3) {
  out << label << TNVL_Format::I(value, width) << '\n';
}

// The lines of the block, 100 characters each, each half cut or padded to
// 50. The line after the last full one is always there: blank after an even
// count (so no entries give one blank line).
inline std::vector<std::string> Two_Per_Line(std::span<const std::string> halves) {
  std::vector<std::string> lines(halves.size() / 2 + 1, std::string(2 * Half_Width, ' '));
  for (std::size_t i = 0; i < halves.size(); ++i)
    lines[i / 2].replace((i % 2) * Half_Width, Half_Width, TNVL_Text::fit(halves[i], Half_Width));
  return lines;
}

// The halves of a vector block: prefix + i (I2) + "): " + the vector as
// Format_Vector_Small_Fractions writes it, for i = 1, 2, ...
inline std::vector<std::string> Vector_Halves(std::string_view prefix,
                                              std::span<const TNVL_Math::Vec3> vectors) {
  std::vector<std::string> halves;
  for (std::size_t i = 0; i < vectors.size(); ++i)
    halves.push_back(std::string(prefix) + TNVL_Format::I(static_cast<long long>(i) + 1, 2) +
                     "): " + TNVL_String_Tools::Format_Vector_Small_Fractions(vectors[i]));
  return halves;
}

// Entries first + 1 to last (from 1) of a list, as far as the list holds them.
inline std::span<const TNVL_Math::Vec3> Entries(std::span<const TNVL_Math::Vec3> list, int first,
                                                int last) {
  const int end = std::min(last, static_cast<int>(list.size()));
  if (end <= first) return {};
  return list.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
}

// The block written in full, 100 characters a line.
inline void Write_Vector_Block(std::ostream& out, std::string_view prefix,
                               std::span<const TNVL_Math::Vec3> vectors) {
  for (const std::string& line : Two_Per_Line(Vector_Halves(prefix, vectors))) out << line << '\n';
}

}  // namespace TNVL_Crystallographic_Symmetry::Report_Lines
