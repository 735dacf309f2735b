// One structure in each of the 530 tabulated settings, in every form files
// give it (symbol with its extension, Hall symbol with and without blanks,
// gemmi's Hall spelling, operators only, a bare symbol with shuffled and
// respelled operators, a TNV Spgr line), written from the table into a
// folder of the test: each file reads to the cell contents of python3-gemmi
// and names its setting, number and symbol.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "setting_forms_table.h"
#include "text/fixed_text.h"

namespace IO = TNVL_IO_Formats;
namespace fs = std::filesystem;
using namespace Formats_Test;

namespace {

std::string Content_Text(const std::map<std::string, double>& content) {
  std::ostringstream s;
  for (const auto& [element, atoms] : content) s << ' ' << element << ' ' << atoms;
  return s.str();
}

bool Same_Content(const std::map<std::string, double>& got, const std::map<std::string, double>& want) {
  if (got.size() != want.size()) return false;
  for (const auto& [element, atoms] : want) {
    const auto it = got.find(element);
    if (it == got.end() || std::abs(it->second - atoms) > 1e-3) return false;
  }
  return true;
}

// A folder of the test, removed at its end.
class Scratch_Folder {
 public:
  explicit Scratch_Folder(const std::string& tag)
      : path_(fs::temp_directory_path() / ("valmira_" + tag + "_" + std::to_string(getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch_Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(SettingForms, EveryFormReadsToItsContentAndNamesItsSetting) {
  const std::vector<Setting_Forms::Setting> settings = Setting_Forms::Settings();
  ASSERT_EQ(settings.size(), 530u);
  const Scratch_Folder folder("setting_forms");
  Setting_Forms::Write_Forms(settings, folder.path());
  std::size_t files = 0, agreeing = 0;
  for (const Setting_Forms::Setting& setting : settings) {
    bool all = true;
    for (const Setting_Forms::Form_File& f : setting.files) {
      ++files;
      const Structure s = Read_File((folder.path() / f.name).string(), f.form == "tnv" ? "TNV" : "CIF");
      std::ostringstream want, got;
      want << "No. " << setting.number << " '" << f.symbol << "'," << Content_Text(setting.content);
      bool ok = false;
      if (IO::IO_Formats_Error_Flag) {
        got << "error:" << IO::IO_Formats_Error_Message;
      } else {
        const std::string symbol(TNVL_Text::trim(s.group.HM_Symbol));
        const std::map<std::string, double> content = Cell_Content(s);
        got << "No. " << s.group.Group_Number << " '" << symbol << "'," << Content_Text(content);
        ok = s.group.Group_Number == setting.number && symbol == f.symbol &&
             Same_Content(content, setting.content);
      }
      EXPECT_TRUE(ok) << f.name << " (" << Setting_Forms::Form_Text(f.form) << "): read " << got.str()
                      << "; expected " << want.str();
      all = all && ok;
    }
    if (all) ++agreeing;
  }
  // 530 settings in six forms, and gemmi's Hall spelling where it is another.
  EXPECT_EQ(files, 6 * 530u + 57u);
  EXPECT_EQ(agreeing, settings.size()) << "settings whose every form reads right";
}

// The samples of the fixture folder, written by the table's generator, are
// the files the tests write from the table, byte for byte.
TEST(SettingForms, SamplesAreTheFilesWrittenFromTheTable) {
  std::map<std::string, std::string> written;
  for (const Setting_Forms::Setting& s : Setting_Forms::Settings())
    for (const Setting_Forms::Form_File& f : s.files) written[f.name] = Setting_Forms::Written_Text(s, f);
  std::set<std::string> forms;
  std::size_t samples = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(Setting_Forms::Samples)) {
    const std::string name = e.path().filename().string();
    ++samples;
    const auto it = written.find(name);
    ASSERT_NE(it, written.end()) << name << " is no form of the table";
    EXPECT_EQ(File_Text(e.path().string()), it->second) << name;
    forms.insert(name.substr(name.find('_', name.find('_') + 1) + 1));
  }
  EXPECT_EQ(samples, 12u);
  EXPECT_EQ(forms, (std::set<std::string>{"bare.cif", "hall.cif", "hallc.cif", "hallg.cif", "hm.cif", "ops.cif",
                                          "tnv.tnv"}))
      << "every form has a sample";
}

}  // namespace
