// The program's command line, list-file lines and prompt replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/valmira_program.h"

namespace P = Valmira_Program;

// Each row runs through Parse_Command_Line on its own, and all its fields are compared with
// EXPECT, so one wrong field does not hide the others or stop the later rows.
TEST(CommandLine, ArgumentCases) {
  struct Case {
    std::vector<std::string> args;
    // The values expected back. An empty extension or species means that none was recognised:
    // "Wait" as second argument leaves species empty, while "Li+1" is taken.
    std::string code, extension, species;
    // In these rows pause is true unless "-f_stop" is given, and a ".buf" list keeps it true even
    // then. The softbvs word counts in any case and as late as the fourth argument, but not as the
    // first.
    bool pause, list, softbvs;
  };
  const Case cases[] = {
      {{"abc.cif"}, "abc", ".cif", "", true, false, false},
      {{"abc.tnv"}, "abc", ".tnv", "", true, false, false},
      {{"X.CIF"}, "X", ".CIF", "", true, false, false},  // any case, kept as given
      {{"x.Tnv"}, "x", ".Tnv", "", true, false, false},
      {{"dir/abc"}, "dir/abc", "", "", true, false, false},
      {{"abc", "-f_stop"}, "abc", "", "", false, false, false},  // "-" is never a species
      {{"abc", "Li+1", "-f_stop"}, "abc", "", "Li+1", false, false, false},
      {{"list.buf", "-f_stop"}, "list.buf", "", "", true, true, false},  // list mode pauses
      {{"abc", "softbvs"}, "abc", "", "", true, false, true},
      {{"abc", "Li+1", "SOFTBVS"}, "abc", "", "Li+1", true, false, true},
      {{"abc", "Wait"}, "abc", "", "", true, false, false},
      {{"abc", "Na+1234"}, "abc", "", "Na+123", true, false, false},  // 6 characters
      {{"softbvs"}, "softbvs", "", "", true, false, false},  // argument 1 is never searched
      {{"abc", "Cu+2", "x", "SoftBvs"}, "abc", "", "Cu+2", true, false, true},
      // The extension ends the file's own name; a list file's name ends in ".buf".
      {{"abc.tnv.cif"}, "abc.tnv", ".cif", "", true, false, false},
      {{"results.cif.d/licoo2.cif"}, "results.cif.d/licoo2", ".cif", "", true, false, false},
      {{"results.cif.d/licoo2"}, "results.cif.d/licoo2", "", "", true, false, false},
      {{"old.buf/nacl.cif"}, "old.buf/nacl", ".cif", "", true, false, false},
      {{"a.buffalo"}, "a.buffalo", "", "", true, false, false},
      {{"list.cif.buf"}, "list.cif.buf", "", "", true, true, false},
      {{"dir/.cif"}, "dir/.cif", "", "", true, false, false},  // no name before the extension
      {{""}, "", "", "", true, false, false},
  };
  for (const Case& c : cases) {
    const P::Command_Line cl = P::Parse_Command_Line(c.args);
    // The label holds the first two arguments at most, so the rows "abc Li+1 -f_stop" and "abc
    // Li+1 SOFTBVS" fail under the same name; the expected values tell them apart.
    const std::string name = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(cl.File_Code, c.code) << name;
    EXPECT_EQ(cl.Extension, c.extension) << name;
    EXPECT_EQ(cl.Species_Argument, c.species) << name;
    EXPECT_EQ(cl.Pause, c.pause) << name;
    EXPECT_EQ(cl.List_Mode, c.list) << name;
    EXPECT_EQ(cl.Softbvs, c.softbvs) << name;
    // This holds for the row with one empty string too: an argument counts as given by its
    // presence, not its text.
    EXPECT_TRUE(cl.Argument_Given) << name;
  }
  // An empty argument list stands outside the table because the label above reads args[0], which
  // must exist.
  const P::Command_Line none = P::Parse_Command_Line({});
  EXPECT_FALSE(none.Argument_Given);
  EXPECT_TRUE(none.Pause);
}

// List lines and prompt replies share one table type but differ in the output code: a list line
// drops the directory ("../d.x/abc" gives "abc"), a reply keeps it ("dir/abc" stays "dir/abc").
TEST(CommandLine, ListLinesAndPromptReplies) {
  struct Case {
    std::string line, code, extension, output;
  };
  // The extension is cut to six characters with its dot, so ".longextension" gives ".longe". Both
  // "/" and "\" end a directory.
  const Case lines[] = {
      {"abc.cif", "abc", ".cif", "abc"},
      {"C:\\data\\abc.cif", "C:\\data\\abc", ".cif", "abc"},
      {"/data/set.1/abc.tnv", "/data/set.1/abc", ".tnv", "abc"},
      {"../d.x/abc", "../d.x/abc", "", "abc"},  // no "." in the name: the code is the line
      {"  abc.cif  \r", "abc", ".cif", "abc"},
      {"abc.longextension", "abc", ".longe", "abc"},
      {"abc.CIF", "abc", ".CIF", "abc"},
      {"\tabc.cif\t", "abc", ".cif", "abc"},  // tabs are blanks
      {" \t ", "", "", ""},
  };
  const auto check = [](const Case& c, const P::File_Entry& e) {
    EXPECT_EQ(e.File_Code, c.code) << c.line;
    EXPECT_EQ(e.Extension, c.extension) << c.line;
    EXPECT_EQ(e.Output_Code, c.output) << c.line;
  };
  for (const Case& c : lines) check(c, P::Parse_List_Line(c.line));
  const Case replies[] = {
      {"abc.tnv", "abc", ".tnv", "abc"},
      {"abc.cif", "abc", ".cif", "abc"},
      {" dir/abc \n", "dir/abc", "", "dir/abc"},
      {"abc.TNV\r\n", "abc", ".TNV", "abc"},
      {"d.cif/abc", "d.cif/abc", "", "d.cif/abc"},
      {"\t", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : replies) check(c, P::Parse_Prompt_Reply(c.line));
  // A name is missing when the text is empty or ends in a separator; ".cif" alone still counts as
  // a name.
  for (const char* none : {"", "dir/", "a\\"}) EXPECT_TRUE(P::Names_No_File(none)) << none;
  for (const char* some : {"x", "dir/x", ".cif"}) EXPECT_FALSE(P::Names_No_File(some)) << some;
}
