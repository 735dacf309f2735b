// The text of files as screens and reports show it: control characters as
// visible escapes.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "text/string_tools.h"

namespace TNVL_String_Tools {

namespace {

constexpr unsigned char C1_Lead = 0xC2;

// A byte that is a control character by itself: C0 but the tab and the line
// end, and DEL.
bool Is_Control(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

// The second byte of a C1 control after its lead byte 0xC2.
bool Is_C1_Second(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

void Escape(unsigned char c, std::string& out) {
  constexpr char digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += digits[c >> 4];
  out += digits[c & 0xF];
}

// A byte that is not passed on as it is by itself: a control character, or
// the lead byte of a C1 control.
bool Needs_Care(unsigned char c) { return Is_Control(c) || c == C1_Lead; }

// The high bit of each byte of `w` that may need care: one below 0x20, DEL
// or one from 0x80 on (the lead byte 0xC2 among them). Exact for each byte:
// the sums of the low seven bits never carry into the next byte.
std::uint64_t Bytes_To_Look_At(std::uint64_t w) {
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t Highs = 0x8080808080808080ULL;
  const std::uint64_t low = w & ~Highs;
  return ((low + Ones) | w | ~(low + Ones * (0x80 - 0x20))) & Highs;
}

// The end of the run of bytes from `i` on that pass as they are: the place
// of the first byte that needs care, or the size of the text. Eight bytes
// at a time: a word with a byte to look at goes on after that byte when the
// byte itself passes (a tab, a line end, other UTF-8 text); the last few
// bytes one by one.
std::size_t Run_End(std::string_view text, std::size_t i) {
  while (text.size() - i >= 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    const std::uint64_t look = Bytes_To_Look_At(w);
    if (look == 0) {
      i += 8;
      continue;
    }
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(look) : std::countl_zero(look);
    i += static_cast<std::size_t>(bit) / 8;
    if (Needs_Care(static_cast<unsigned char>(text[i]))) return i;
    ++i;
  }
  for (; i < text.size(); ++i)
    if (Needs_Care(static_cast<unsigned char>(text[i]))) return i;
  return text.size();
}

// The shown text of `text`, with `lead` a 0xC2 held back before it; on
// return `lead` tells whether the last byte is a 0xC2 held back in turn.
// The bytes between two that need care are passed on as one run.
void Show(std::string_view text, bool& lead, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (lead) {
      lead = false;
      const auto c = static_cast<unsigned char>(text[i]);
      if (Is_C1_Second(c)) {
        Escape(C1_Lead, out);
        Escape(c, out);
        ++i;
        continue;
      }
      out += static_cast<char>(C1_Lead);
    }
    const std::size_t end = Run_End(text, i);
    out.append(text.data() + i, end - i);
    if (end == text.size()) break;
    const auto c = static_cast<unsigned char>(text[end]);
    if (c == C1_Lead)
      lead = true;
    else
      Escape(c, out);
    i = end + 1;
  }
}

}  // namespace

std::string Shown_Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool lead = false;
  Show(text, lead, out);
  if (lead) out += static_cast<char>(C1_Lead);
  return out;
}

bool Shown_As_Written(std::string_view text) { return Run_End(text, 0) == text.size(); }

Shown_Text_Buffer::~Shown_Text_Buffer() { Pass_Lead(); }

bool Shown_Text_Buffer::Put(std::string_view text) {
  std::string out;
  Show(text, lead_, out);
  return target_.sputn(out.data(), static_cast<std::streamsize>(out.size())) ==
         static_cast<std::streamsize>(out.size());
}

bool Shown_Text_Buffer::Pass_Lead() {
  if (!lead_) return true;
  lead_ = false;
  return target_.sputc(static_cast<char>(C1_Lead)) != traits_type::eof();
}

Shown_Text_Buffer::int_type Shown_Text_Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return Put(std::string_view(&ch, 1)) ? c : traits_type::eof();
}

std::streamsize Shown_Text_Buffer::xsputn(const char* s, std::streamsize n) {
  return n <= 0 || Put(std::string_view(s, static_cast<std::size_t>(n))) ? n : 0;
}

int Shown_Text_Buffer::sync() { return target_.pubsync() == 0 ? 0 : -1; }

}  // namespace TNVL_String_Tools
