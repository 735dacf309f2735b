#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace TNVL_String_Tools;

TEST(ShownText, ControlCharactersBecomeVisibleEscapes) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"Na1 Fe3+ 0.25", "Na1 Fe3+ 0.25"},
      // The tab and the line end stay; every other C0 control and DEL goes.
      {"a\tb\nc", "a\tb\nc"},
      {"\x1b[31mred", "\\x1B[31mred"},
      {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\r\b\x7f\x1f", "\\x0D\\x08\\x7F\\x1F"},
      // C1 controls as UTF-8 writes them; other UTF-8 text as it is, its
      // continuation bytes in the same range included.
      {"\xc2\x9b" "2J", "\\xC2\\x9B2J"},
      {"\xc2\x80\xc2\x9f", "\\xC2\\x80\\xC2\\x9F"},
      {"\xc2\xa0\xc3\xa9\xe2\x80\x94", "\xc2\xa0\xc3\xa9\xe2\x80\x94"},
      {"end\xc2", "end\xc2"},
      // A lead byte before another lead byte, or before a byte of its own.
      {"\xc2\xc2\x9b", "\xc2\\xC2\\x9B"},
      {"\xc2" "a\x1b\x1b" "b\n", "\xc2" "a\\x1B\\x1Bb\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown_Text(c.text), c.shown) << c.text;
}

TEST(ShownText, EveryByteAtEveryPlaceOfALongText) {
  // Clean bytes are passed eight at a time: each byte, and a C1 control
  // across the bounds of eight, must be found wherever it stands, in a word
  // or in the tail, among bytes just beside the ones that need care.
  auto alone = [](unsigned char c) {
    const bool control = (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F;
    constexpr char digits[] = "0123456789ABCDEF";
    return control ? std::string{'\\', 'x', digits[c >> 4], digits[c & 0xF]} : std::string(1, static_cast<char>(c));
  };
  for (const char fill : {'a', ' ', '\x7e', '\x80', '\xc1', '\xc3', '\xff'}) {
    for (std::size_t at = 0; at < 19; ++at) {
      const std::string before(at, fill), after(18 - at, fill);
      for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        const std::string text = before + static_cast<char>(c) + after;
        // A lead byte before the fill 0x80 begins a C1 control.
        const std::string shown = c == 0xC2 && fill == '\x80' && !after.empty()
                                      ? before + "\\xC2\\x80" + after.substr(1)
                                      : before + alone(c) + after;
        EXPECT_EQ(Shown_Text(text), shown) << "byte " << b << " at " << at;
        EXPECT_EQ(Shown_As_Written(text), shown == text && c != 0xC2) << "byte " << b << " at " << at;
      }
      EXPECT_EQ(Shown_Text(before + "\xc2\x9b" + after), before + "\\xC2\\x9B" + after) << "at " << at;
    }
  }
}

TEST(ShownText, AStreamOverTheBufferShowsTheSameText) {
  // A C1 control cut between two writes, a flush between them, is shown as
  // one; a lead byte at the end is passed on when the buffer ends.
  std::ostringstream target;
  {
    Shown_Text_Buffer shown(*target.rdbuf());
    std::ostream out(&shown);
    out << "a\x1b" << 'b' << "\xc2" << std::flush;
    EXPECT_EQ(target.str(), "a\\x1Bb");
    out << "\x9b" << 12 << "\xc2";
    EXPECT_EQ(target.str(), "a\\x1Bb\\xC2\\x9B12");
  }
  EXPECT_EQ(target.str(), "a\\x1Bb\\xC2\\x9B12\xc2");
}
