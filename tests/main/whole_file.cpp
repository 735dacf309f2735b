// The output files of the program are written whole: the file must hold
// exactly the text written, whatever it held before, and its old content
// until then, whatever names it has; a write that fails leaves nothing of
// either.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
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
      ASSERT_TRUE(out.Can_Write()) << c.name;
      out.Stream() << text;
      // Nothing reaches the name before the commit, written or not.
      EXPECT_TRUE(out.Write()) << c.name;
      EXPECT_EQ(fs::exists(file), c.exists) << c.name;
      EXPECT_EQ(Text_Of(file), c.before) << c.name;
      EXPECT_TRUE(out.Commit()) << c.name;
    }
    EXPECT_EQ(Text_Of(file), text) << c.name;
  }

  // Written again whole after more text; a commit with no text empties the
  // file.
  Put(file, std::string(100, 'z'));
  {
    P::Whole_File out(file.string());
    out.Stream() << "first\n";
    EXPECT_TRUE(out.Write());
    out.Stream() << "second\n";
    EXPECT_TRUE(out.Commit());
  }
  EXPECT_EQ(Text_Of(file), "first\nsecond\n");
  Put(file, "old content\n");
  EXPECT_TRUE(P::Whole_File(file.string()).Commit());
  EXPECT_EQ(Text_Of(file), "");
  // The end of the object alone, written or not, leaves the file as it
  // was, and no file of its own beside it.
  for (const bool written : {false, true}) {
    Put(file, "old content\n");
    {
      P::Whole_File out(file.string());
      out.Stream() << "lost";
      if (written) {
        EXPECT_TRUE(out.Write());
      }
    }
    EXPECT_EQ(Text_Of(file), "old content\n") << written;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << written;
  }

  // A missing file is made only by the commit.
  fs::remove(file);
  {
    P::Whole_File out(file.string());
    EXPECT_TRUE(out.Can_Write());
    EXPECT_EQ(out.Error(), "");
    EXPECT_TRUE(out.Prepare());
    EXPECT_FALSE(fs::exists(file));
    out.Stream() << text;
    EXPECT_TRUE(out.Commit());
  }
  EXPECT_EQ(Text_Of(file), text);

  // A directory is refused; a file in a missing folder cannot be opened.
  P::Whole_File folder(dir.string());
  EXPECT_FALSE(folder.Can_Write());
  EXPECT_TRUE(folder.Not_Regular());
  EXPECT_EQ(folder.Error(), " => Error! The file " + dir.string() + " is a directory, not a regular file");
  EXPECT_FALSE(folder.Commit());
  P::Whole_File missing((dir / "missing" / "x.vlm").string());
  EXPECT_FALSE(missing.Prepare());
  EXPECT_FALSE(missing.Not_Regular());
  EXPECT_EQ(missing.Error(), " => Error! The file " + (dir / "missing" / "x.vlm").string() +
                                 " cannot be opened: No such file or directory");
  fs::remove_all(dir);
}

TEST(WholeFile, ACommittedFileKeepsItsNamesAndPermissions) {
  const fs::path dir = fs::temp_directory_path() / ("valmira_whole_file_start_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "report.vlm";
  const std::string old(3000, 'o');
  const std::string text = "  new text\n";
  const auto write = [&](const fs::path& name) {
    P::Whole_File out(name.string());
    ASSERT_TRUE(out.Prepare());
    out.Stream() << text;
    ASSERT_TRUE(out.Write());
    EXPECT_EQ(Text_Of(name), old);  // nothing changed before the commit
    EXPECT_TRUE(out.Commit());
  };

  // A file of its own keeps its permissions.
  Put(file, old);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  write(file);
  EXPECT_EQ(Text_Of(file), text);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A file of two names: both see the new text, and stay one file.
  const fs::path other = dir / "kept.vlm";
  Put(file, old);
  fs::create_hard_link(file, other);
  write(file);
  EXPECT_EQ(Text_Of(other), text);
  EXPECT_TRUE(fs::equivalent(file, other));
  EXPECT_EQ(fs::hard_link_count(file), 2u);

  // Through a symbolic link: the file it names gets the text, the link
  // stays a link.
  fs::remove(file);
  Put(other, old);
  fs::create_symlink(other.filename(), file);
  write(file);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(Text_Of(other), text);

  // A symbolic link to nothing makes the file it names, and names the same
  // file as that name does before either exists.
  fs::remove(file);
  fs::remove(other);
  fs::create_symlink(other.filename(), file);
  {
    P::Whole_File through(file.string()), named(other.string()), apart((dir / "apart.vlm").string());
    EXPECT_TRUE(through.Same_File(named));
    EXPECT_FALSE(through.Same_File(apart));
    through.Stream() << text;
    EXPECT_TRUE(through.Commit());
  }
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(Text_Of(other), text);

  // Removed: the name only, a link and not the file it names.
  {
    P::Whole_File out(file.string());
    out.Remove();
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
  EXPECT_EQ(Text_Of(other), text);
  fs::remove_all(dir);
}

TEST(WholeFile, ASignalInTheCommitWaitsForItsEnd) {
  // A signal that ends the run, taken while the outputs are given their
  // names, waits until they all have them, then removes the new files not
  // committed and ends the process as the signal does. Of two, the lower
  // number ends it, as the system delivers it first; one that another thread
  // takes waits as well.
  const fs::path dir = fs::temp_directory_path() / ("valmira_whole_file_signal_" + std::to_string(getpid()));
  struct Case {
    const char* what;
    std::vector<int> raised;
    bool other_thread;
    int ending;
  };
  const std::vector<Case> cases = {
      {"one signal", {SIGTERM}, false, SIGTERM},
      {"two signals", {SIGTERM, SIGINT}, false, SIGINT},
      {"from another thread", {SIGHUP}, true, SIGHUP},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Put(dir / "kept.vlm", "old kept\n");
    Put(dir / "lost.vlm", "old lost\n");
    const auto run = [&] {
      P::Clean_Up_On_Signals();
      P::Whole_File kept((dir / "kept.vlm").string()), lost((dir / "lost.vlm").string());
      kept.Stream() << "new kept\n";
      lost.Stream() << "new lost\n";
      if (!kept.Write() || !lost.Write()) std::_Exit(2);
      {
        P::Held_Signals held;
        for (const int s : c.raised) {
          if (c.other_thread) {
            std::thread([s] { raise(s); }).join();
          } else {
            raise(s);
          }
        }
        Put(dir / "went on", "");
        if (!kept.Commit()) std::_Exit(3);
      }
      std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::KilledBySignal(c.ending), "") << c.what;
    EXPECT_TRUE(fs::exists(dir / "went on")) << c.what;
    EXPECT_EQ(Text_Of(dir / "kept.vlm"), "new kept\n") << c.what;
    EXPECT_EQ(Text_Of(dir / "lost.vlm"), "old lost\n") << c.what;
    // Nothing but the two outputs and the mark: no new file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << c.what;
  }
  fs::remove_all(dir);
}
