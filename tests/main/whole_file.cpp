// The output files of the program are written whole: the file must hold
// exactly the text written, whatever it held before, and nothing of its old
// content once it is started, whatever names it has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "main/valmira_program.h"

namespace P = Valmira_Program;
namespace fs = std::filesystem;

namespace {

std::string Text_Of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

TEST(WholeFile, EndsWithExactlyTheTextWritten) {
  const fs::path dir = fs::temp_directory_path() / ("valmira_whole_file_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "report.vlm";
  const std::string text = "  line one\n  line two\n";
  struct Case {
    const char* name;
    bool exists;
    std::string before;
  };
  for (const Case& c : {Case{"missing", false, ""}, Case{"empty", true, ""},
                        Case{"longer", true, std::string(5000, 'x') + "\n"},
                        Case{"shorter", true, "old\n"}, Case{"same length", true, std::string(text.size(), 'y')}}) {
    fs::remove(file);
    if (c.exists) Put(file, c.before);
    {
      P::Whole_File out(file.string());
      ASSERT_TRUE(out.Is_Open()) << c.name;
      out.Stream() << text;
      // Nothing reaches the file before the close.
      EXPECT_EQ(Text_Of(file), c.before) << c.name;
      EXPECT_TRUE(out.Close()) << c.name;
    }
    EXPECT_EQ(Text_Of(file), text) << c.name;
  }

  // Flushed in pieces, each after the one before; a close with no text
  // empties the file.
  Put(file, std::string(100, 'z'));
  {
    P::Whole_File out(file.string());
    out.Stream() << "first\n";
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(Text_Of(file), "first\n");
    out.Stream() << "second\n";
    EXPECT_TRUE(out.Close());
  }
  EXPECT_EQ(Text_Of(file), "first\nsecond\n");
  Put(file, "old content\n");
  EXPECT_TRUE(P::Whole_File(file.string()).Close());
  EXPECT_EQ(Text_Of(file), "");
  // The end of the object alone leaves the file as it was.
  Put(file, "old content\n");
  { P::Whole_File out(file.string()); out.Stream() << "lost"; }
  EXPECT_EQ(Text_Of(file), "old content\n");

  // Opened only when it exists.
  fs::remove(file);
  {
    P::Whole_File out(file.string(), P::Whole_File::Opening::If_It_Exists);
    EXPECT_FALSE(out.Is_Open());
    EXPECT_EQ(out.Error(), "");
    EXPECT_FALSE(fs::exists(file));
    out.Create();
    ASSERT_TRUE(out.Is_Open());
    out.Stream() << text;
    EXPECT_TRUE(out.Close());
  }
  EXPECT_EQ(Text_Of(file), text);

  // A directory is refused; a file in a missing folder cannot be opened.
  P::Whole_File folder(dir.string());
  EXPECT_FALSE(folder.Is_Open());
  EXPECT_TRUE(folder.Not_Regular());
  EXPECT_EQ(folder.Error(), " => Error! The file " + dir.string() + " is a directory, not a regular file");
  EXPECT_FALSE(folder.Close());
  const P::Whole_File missing((dir / "missing" / "x.vlm").string());
  EXPECT_FALSE(missing.Is_Open());
  EXPECT_FALSE(missing.Not_Regular());
  EXPECT_EQ(missing.Error(), " => Error! The file " + (dir / "missing" / "x.vlm").string() +
                                 " cannot be opened: No such file or directory");
  fs::remove_all(dir);
}

TEST(WholeFile, AStartedFileHoldsNothingOfItsOldContent) {
  const fs::path dir = fs::temp_directory_path() / ("valmira_whole_file_start_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "report.vlm";
  const std::string old(3000, 'o');
  const std::string text = "  new text\n";
  const auto start_and_write = [&](const fs::path& name) {
    P::Whole_File out(name.string());
    ASSERT_TRUE(out.Is_Open());
    EXPECT_EQ(Text_Of(name), old);  // opened, not changed
    ASSERT_TRUE(out.Start());
    EXPECT_EQ(Text_Of(name), "");  // nothing old survives the start
    out.Stream() << text;
    EXPECT_TRUE(out.Close());
  };

  // A file of its own keeps its permissions.
  Put(file, old);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  start_and_write(file);
  EXPECT_EQ(Text_Of(file), text);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A file of two names: both see the new text, and stay one file.
  const fs::path other = dir / "kept.vlm";
  Put(file, old);
  fs::create_hard_link(file, other);
  start_and_write(file);
  EXPECT_EQ(Text_Of(other), text);
  EXPECT_TRUE(fs::equivalent(file, other));
  EXPECT_EQ(fs::hard_link_count(file), 2u);

  // Through a symbolic link: the file it names gets the text, the link
  // stays a link.
  fs::remove(file);
  Put(other, old);
  fs::create_symlink(other.filename(), file);
  start_and_write(file);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(Text_Of(other), text);

  // An unstarted file is started by its first flush.
  Put(other, old);
  {
    P::Whole_File out(other.string());
    out.Stream() << text;
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(Text_Of(other), text);
  }
  fs::remove_all(dir);
}
