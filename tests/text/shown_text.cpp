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
