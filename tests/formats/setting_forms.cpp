// One structure in each of the 530 tabulated settings, in every form files
// give it (symbol with its extension, Hall symbol with and without blanks,
// gemmi's Hall spelling, operators only, a bare symbol with shuffled and
// respelled operators, a TNV Spgr line): each file reads to the cell
// contents of python3-gemmi and names its setting, number and symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "setting_forms_table.h"
#include "text/fixed_text.h"

namespace IO = TNVL_IO_Formats;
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

TEST(SettingForms, EveryFormReadsToItsContentAndNamesItsSetting) {
  const std::vector<Setting_Forms::Setting> settings = Setting_Forms::Settings();
  ASSERT_EQ(settings.size(), 530u);
  std::size_t files = 0, agreeing = 0;
  for (const Setting_Forms::Setting& setting : settings) {
    bool all = true;
    for (const Setting_Forms::Form_File& f : setting.files) {
      ++files;
      const Structure s = Read_File(Setting_Forms::Folder + f.name, f.form == "tnv" ? "TNV" : "CIF");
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

}  // namespace
