// The text of a file shown on the screen and in the report shows its
// control characters as visible escapes, never raw, so a file cannot
// recolour, retitle or clear the terminal; the structure file written holds
// the labels as read.
#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"

namespace {

// A control character other than the tab and the line end, DEL, or a C1
// control as UTF-8 writes it.
bool Holds_Raw_Control(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) return true;
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9f)
      return true;
  }
  return false;
}

class TerminalText : public Program {};

}  // namespace

TEST_F(TerminalText, ControlCharactersOfAFileAreShownAsEscapes) {
  // A file named with the sequence that clears a terminal, whose labels set
  // its title and hold DEL, a backspace and the 8-bit form of the escape.
  const std::string name = "x\x1b[2J";
  const std::string title = "\x1b]0;t\x07Na";
  const std::string other = "Cl\xc2\x9b\x7f\x08";
  std::string cif = NaCl_Cif;
  cif.replace(cif.find("Na1 Na"), 3, title);
  cif.replace(cif.find("Cl1 Cl"), 3, other);
  Write(name + ".cif", cif);
  const Result r = Run({name, "-f_stop"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("  => Treating the file: #     1  x\\x1B[2J.cif\n"), std::string::npos) << r.out;
  const std::string report = File(name + ".vlm");
  // The anion table shows the first four characters of each label.
  EXPECT_NE(report.find("    \\x1B]0;         YES\n"), std::string::npos) << report;
  EXPECT_NE(report.find("    Cl\\xC2\\x9B         YES\n"), std::string::npos) << report;
  EXPECT_FALSE(Holds_Raw_Control(r.out));
  EXPECT_FALSE(Holds_Raw_Control(report));
  // The structure file holds the labels as read.
  const std::string structure = File(name + "_vlm.tnv");
  EXPECT_NE(structure.find(title), std::string::npos);
  EXPECT_NE(structure.find(other), std::string::npos);

  // A message that names an atom, on the screen and in the report.
  Write("y.tnv", Tnv_Head + "Atom \x1b]0;t Na 0 0 0 0.5 1e38\nAtom Cl1 Cl 0.5 0.5 0.5\n");
  const Result refused = Run({"y", "-f_stop"});
  EXPECT_EQ(refused.status, 1);
  const std::string message = " => Error! \\x1B]0;t: Occ 1.0E+38 is beyond any crystal (from 1.0E-12 to 1000.0)\n";
  EXPECT_NE(refused.out.find(message), std::string::npos) << refused.out;
  EXPECT_NE(File("y.vlm").find(message), std::string::npos);
  EXPECT_FALSE(Holds_Raw_Control(refused.out));
  EXPECT_FALSE(Holds_Raw_Control(File("y.vlm")));
}
