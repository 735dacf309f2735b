// An output file on the first free unit, for the writers of the bonds
// folder: opened for writing (an existing file is replaced), closed when the
// object goes. Binary words are written little-endian.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "text/binary_words.h"
#include "text/file_units.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Bonds_Output {

class Unit_File {
 public:
  explicit Unit_File(const std::string& name) {
    const int unit = TNVL_String_Tools::Find_Free_Unit();
    if (unit >= 0 && TNVL_File_Units::Open(unit, name, TNVL_File_Units::Access::Write)) {
      unit_ = unit;
      out_ = TNVL_File_Units::Output(unit);
    }
  }
  ~Unit_File() {
    if (unit_ >= 0) TNVL_File_Units::Close(unit_);
  }
  Unit_File(const Unit_File&) = delete;
  Unit_File& operator=(const Unit_File&) = delete;

  // False when no unit was free or the file could not be opened.
  bool is_open() const { return out_ != nullptr; }
  std::ostream& out() { return *out_; }

  // One text line ended by a line feed.
  void line(std::string_view text) { *out_ << text << '\n'; }
  void line(const TNVL_Format::Record& r) { line(r.str()); }

  // Little-endian words.
  void word(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void word(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void word(double v) {
    const auto u = std::bit_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(u));
    u32(static_cast<std::uint32_t>(u >> 32));
  }
  // Values in order, one word each.
  template <typename T>
  void words(std::span<const T> values) {
    std::string buffer(values.size() * sizeof(T), '\0');
    unsigned char* p = reinterpret_cast<unsigned char*>(buffer.data());
    for (const T v : values) {
      if constexpr (sizeof(T) == 8) {
        const auto u = std::bit_cast<std::uint64_t>(v);
        TNVL_Text::Put_U32(p, static_cast<std::uint32_t>(u));
        TNVL_Text::Put_U32(p + 4, static_cast<std::uint32_t>(u >> 32));
      } else {
        TNVL_Text::Put_U32(p, std::bit_cast<std::uint32_t>(v));
      }
      p += sizeof(T);
    }
    bytes(buffer);
  }
  void bytes(std::string_view text) { out_->write(text.data(), static_cast<std::streamsize>(text.size())); }

 private:
  void u32(std::uint32_t u) {
    unsigned char b[4];
    TNVL_Text::Put_U32(b, u);
    out_->write(reinterpret_cast<const char*>(b), 4);
  }
  int unit_ = -1;
  std::ostream* out_ = nullptr;
};

}  // namespace TNVL_Bonds_Output
