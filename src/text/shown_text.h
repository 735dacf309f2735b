// Shown texts of TNVL_String_Tools: the text of files as a screen or a
// report shows it, whatever bytes the file holds.
//
// A label, a symbol or a file name is copied from its file as it is, and a
// control character in it (an escape, a carriage return, a backspace) would
// act on the terminal that shows it: recolour it, set its title, overwrite
// the line. Shown, every control character but the tab and the line end is
// a visible escape of its bytes, "\x1B" (two upper-case hexadecimal digits
// per byte): the C0 controls (0x00 to 0x1F), DEL (0x7F) and the C1 controls
// as UTF-8 writes them (0xC2 0x80 to 0xC2 0x9F, "\xC2\x9B"). Other bytes are
// passed on as they are, so UTF-8 text shows as written.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace TNVL_String_Tools {

// The text as a screen or a report shows it.
std::string Shown_Text(std::string_view text);

// True when the text holds no byte that may be shown otherwise (a control
// character, a lead byte 0xC2): Shown_Text gives it back as it is.
bool Shown_As_Written(std::string_view text);

// A stream buffer that hands what is written to it on to another one as
// Shown_Text shows it, at once (a stream over it keeps the buffering of the
// one it writes to; a flush flushes that one). A C1 control split between
// two writes, a flush between them or not, is shown as one: a lead byte
// 0xC2 is held until the next byte, or passed on by the end of the buffer.
class Shown_Text_Buffer : public std::streambuf {
 public:
  explicit Shown_Text_Buffer(std::streambuf& target) : target_(target) {}
  ~Shown_Text_Buffer() override;
  Shown_Text_Buffer(const Shown_Text_Buffer&) = delete;
  Shown_Text_Buffer& operator=(const Shown_Text_Buffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Put(std::string_view text);
  bool Pass_Lead();

  std::streambuf& target_;
  bool lead_ = false;  // a 0xC2 held back: the next byte tells whether it begins a C1 control
};

}  // namespace TNVL_String_Tools
