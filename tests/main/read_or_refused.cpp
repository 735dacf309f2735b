// A structure file is read as written or refused with the cause: a TNV
// value that is no number is named, never taken as missing; a TNV line
// that no reader takes is named; a structure
// whose reading fails has a report that ends as every failure's does; a
// name the program does not read, a list file that begins with a byte-order
// mark and a list line holding a zero byte are said for what they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

// LiCoO2, R -3 m, a = 2.8156, c = 14.0542 A, O at z = 0.2604 (J. Akimoto,
// Y. Gotoh and Y. Oosawa (1998), J. Solid State Chem. 141, 298), the
// lithium site half filled: its TNV occupancy, 0.5 x 3 / 36, is the
// occupancy given.
std::string Half_Lithium_Tnv(const std::string& occupancy, const std::string& c = "14.0542") {
  return "Title LiCoO2\nCell 2.8156 2.8156 " + c + " 90 90 120\nSpgr R -3 m\n"
         "Atom Li1 Li 0 0 0.5 0.0 " + occupancy + "\nAtom Co1 Co 0 0 0\nAtom O1 O 0 0 0.2604\n";
}

class FilesReadOrRefused : public Program {
 protected:
  void Fresh() {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
};

}  // namespace

TEST_F(FilesReadOrRefused, ATnvValueThatIsNoNumberIsNamedNotTakenAsMissing) {
  // The occupancy as written: Co +3.50, and Occ 0.04167 in the output.
  Write("x.tnv", Half_Lithium_Tnv("0.04167"));
  Result r = Run({"x", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(File("x.vlm").find("    Li1 :  1.00\n    Co1 :  3.50\n    O1  : -2.00\n"), std::string::npos);
  EXPECT_NE(File("x_vlm.tnv").find("0.04167"), std::string::npos);

  // An occupancy that is no number would make the site full (Co +3.00).
  struct Case {
    std::string text, message;
  };
  std::vector<Case> cases;
  for (const char* occupancy : {"0,04167", "nan", "inf", "abc", "0.0.4167", "0.04167x"})
    cases.push_back({Half_Lithium_Tnv(occupancy),
                     std::string(" Error reading parameters of atom: Li1: Occ \"") + occupancy + "\" is not a number"});
  cases.push_back({Half_Lithium_Tnv("0.04167", "14,0542"), " Bad Cell Parameters: Cell c \"14,0542\" is not a number"});
  for (const Case& c : cases) {
    Fresh();
    Write("x.tnv", c.text);
    r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(After_Banner(r.out), Failed_Run("x.tnv", c.message));
    EXPECT_EQ(File("x.vlm"), c.message + "\n" + Error_End);
    EXPECT_FALSE(Exists("x_vlm.tnv")) << c.message;
  }
}

// A line of a TNV file that no reader takes (a misspelt or damaged Atom
// keyword) is named in a warning by its number and first word, shown as
// the screen shows file text: the atom it held is not taken in silence.
// The lines of the program's own outputs, and those of the test
// structures, say nothing.
TEST_F(FilesReadOrRefused, ATnvLineThatIsNotReadIsNamed) {
  const std::string licoo2 = Half_Lithium_Tnv("0.04167");
  const std::size_t li = licoo2.find("Atom Li1");
  struct Case {
    std::string keyword, warning;
  };
  const Case cases[] = {
      {"Atim", " => Warning! Line 4 is not read: \"Atim\" is no keyword of a TNV file"},
      {std::string("At\0om", 5), " => Warning! Line 4 is not read: \"At\\x00om\" is no keyword of a TNV file"},
      {"\x1B[2JAtom", " => Warning! Line 4 is not read: \"\\x1B[2JAtom\" is no keyword of a TNV file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    Fresh();
    Write("x.tnv", licoo2.substr(0, li) + c.keyword + licoo2.substr(li + 4));
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("x.tnv\n" + c.warning + "\n"), std::string::npos) << r.out;
    EXPECT_TRUE(File("x.vlm").starts_with(c.warning + "\n")) << File("x.vlm");
    // The lithium line is not read: CoO2, Co +4.
    EXPECT_NE(File("x.vlm").find(" => Formal Charges: \n\n    Co1 :  4.00\n    O1  : -2.00\n"), std::string::npos);
  }
  // More than five such lines: five named, the rest counted.
  Fresh();
  Write("x.tnv", licoo2 + "a\nb\nc\nd\ne\nf\ng\n");
  const Result many = Run({"x", "-f_stop"});
  EXPECT_NE(many.out.find(" => Warning! Line 11 is not read: \"e\" is no keyword of a TNV file\n"
                          " => Warning! 2 more lines are not read\n"),
            std::string::npos)
      << many.out;

  // The program's output, with its comments and instruction lines, and a
  // file of molecule blocks read back without a word.
  for (const auto& [code, text] : {std::pair{"licoo2", licoo2},
                                   std::pair{"molecules", Read(Data / "structures" / "molecules.tnv")}}) {
    Fresh();
    Write(std::string(code) + ".tnv", text);
    const Result first = Run({code, "-f_stop"});
    EXPECT_EQ(first.out.find(" => Warning!"), std::string::npos) << first.out;
    if (!Exists(std::string(code) + "_vlm.tnv")) continue;
    Write("again.tnv", File(std::string(code) + "_vlm.tnv"));
    const Result again = Run({"again", "-f_stop"});
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out.find(" => Warning!"), std::string::npos) << again.out;
  }
}

TEST_F(FilesReadOrRefused, AStructureWhoseReadingFailsHasAReportEndingWithTheError) {
  // The reader's words are its own; the run ends as every failure ends:
  // the message, an empty line and the error line, on the screen and in
  // the report.
  std::string no_z = NaCl_Cif;
  no_z.replace(no_z.find("_atom_site_fract_z\n"), 19, "");
  no_z.replace(no_z.find(" 0 0 0\n"), 7, " 0 0\n");
  no_z.replace(no_z.find(" 0.5 0.5 0.5\n"), 13, " 0.5 0.5\n");
  struct Case {
    const char* what;
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"a CIF file without _atom_site_fract_z", "x.cif", no_z},
      {"a CIF file without a cell", "x.cif", "data_x\n_symmetry_space_group_name_H-M 'P 1'\n"},
      {"a TNV file without a cell", "x.tnv", Tnv_Head.substr(Tnv_Head.find("Spgr"))},
  };
  for (const Case& c : cases) {
    Fresh();
    Write(c.file, c.text);
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.what;
    const std::string out = After_Banner(r.out);
    const std::string head = "\n  => Treating the file: #     1  " + std::string(c.file) + "\n";
    ASSERT_TRUE(out.starts_with(head) && out.ends_with(Error_End)) << c.what << "\n" << out;
    const std::string message = out.substr(head.size(), out.size() - head.size() - Error_End.size());
    EXPECT_TRUE(message.size() > 1 && message.find('\n') == message.size() - 1) << c.what << "\n" << out;
    EXPECT_EQ(File("x.vlm"), message + Error_End) << c.what;
    EXPECT_FALSE(Exists("x_vlm.tnv")) << c.what;
  }

  // In list mode the message alone, the report as in a run of one, and the
  // run goes on.
  Fresh();
  Write("x.cif", no_z);
  Write("y.cif", NaCl_Cif);
  Write("list.buf", "x.cif\ny.cif\n");
  const Result r = Run({"list.buf"});
  EXPECT_EQ(r.status, 1);
  const std::string out = After_Banner(r.out);
  const std::string head = "\n  => Treating the file: #     1  x.cif\n";
  const std::size_t next = out.find("  => Treating the file: #     2  y.cif\n");
  ASSERT_TRUE(out.starts_with(head) && next != std::string::npos) << out;
  EXPECT_EQ(File("x.vlm"), out.substr(head.size(), next - head.size()) + Error_End);
  EXPECT_EQ(out.substr(next),
            "  => Treating the file: #     2  y.cif\n" + End_Lines + " => Files not treated:     1\n" + Pause);
  EXPECT_EQ(File("tnv_buffer.buf"), "y_vlm.tnv\n");
}

TEST_F(FilesReadOrRefused, ANameOfAnotherKindOfFileIsSaidToBeNeither) {
  const std::string neither =
      " => Error! The file X.mcif is not read: the program reads TNV files (.tnv) and CIF files (.cif), and X.mcif "
      "is neither\n";
  Expect_Failing_Runs({
      {"the argument", [](const fs::path& d) { std::ofstream(d / "X.mcif") << NaCl_Cif; }, {"X.mcif", "-f_stop"},
       "\n" + neither},
      {"a list line", [](const fs::path& d) {
         std::ofstream(d / "X.mcif") << NaCl_Cif;
         std::ofstream(d / "list.buf") << "X.mcif\n";
       },
       {"list.buf"},
       "\n" + neither +
           "\n  Total number of treated files:     0\n  CPU-Time: (masked)\n  CPU-Time: (masked)\n"
           " => Files not treated:     1\n" +
           Pause},
      // A name of nothing keeps its message.
      {"a missing name", [](const fs::path&) {}, {"X.mcif", "-f_stop"},
       "\n File: X.mcif.tnv (or .cif) doesn't exist!\n"},
  });
}

TEST_F(FilesReadOrRefused, ListLinesAreTheNamesWritten) {
  // A byte-order mark before the first line is no part of its name.
  Write("x.cif", NaCl_Cif);
  Write("list.buf", "\xEF\xBB\xBFx.cif\n");
  Result r = Run({"list.buf"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(After_Banner(r.out), "\n  => Treating the file: #     1  x.cif\n" + End_Lines + Pause);

  // A zero byte ends no name: the line is refused, not read as x.cif.
  Fresh();
  Write("x.cif", NaCl_Cif);
  Write("y.cif", NaCl_Cif);
  Write("list.buf", std::string("x.cif\0junk\ny.cif\n", 17));
  r = Run({"list.buf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out), "\n => Error! Line 1 holds a zero byte, which no file name holds\n"
                                 "  => Treating the file: #     1  y.cif\n" +
                                     End_Lines + " => Files not treated:     1\n" + Pause);
  EXPECT_FALSE(Exists("x.vlm"));
  EXPECT_EQ(File("tnv_buffer.buf"), "y_vlm.tnv\n");

  // So is a reply to the prompt.
  Write("reply", std::string("x.cif\0junk\n", 11));
  r = Run({}, {}, (dir_ / "reply").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out),
            "\n => Code of the file xx.tnv(cif) (give xx):  => Error! The reply holds a zero byte, which no file name "
            "holds\n" +
                Pause);
  EXPECT_FALSE(Exists("x.vlm"));
}
