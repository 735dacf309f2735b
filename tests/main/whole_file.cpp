// The output files of the program are written whole, over the old content:
// the file must end with exactly the text written, whatever it held before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

  // The end of the object writes the text too; with no text the file is
  // left empty, as an emptied file would be.
  Put(file, "old content\n");
  { P::Whole_File out(file.string()); }
  EXPECT_EQ(Text_Of(file), "");
  { P::Whole_File out(file.string()); out.Stream() << "kept"; }
  EXPECT_EQ(Text_Of(file), "kept");

  // A directory, or a file in a missing folder, cannot be opened.
  P::Whole_File folder(dir.string());
  EXPECT_FALSE(folder.Is_Open());
  EXPECT_FALSE(folder.Close());
  EXPECT_FALSE(P::Whole_File((dir / "missing" / "x.vlm").string()).Is_Open());
  fs::remove_all(dir);
}
