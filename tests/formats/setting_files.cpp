// Structure files in every setting of the groups with origin choices,
// rhombohedral axes or monoclinic axes and cell choices, as a bare symbol
// with the setting's operators (as pymatgen writes them), as the symbol with
// its mark and as operators alone: each reads to the cell contents of
// python3-gemmi and python3-pymatgen and to the setting its symmetry names.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "symmetry/space_group_construction.h"

namespace IO = TNVL_IO_Formats;
namespace CS = TNVL_Crystallographic_Symmetry;
using namespace Formats_Test;

namespace {

struct Setting_File {
  std::string file;
  std::string setting;                      // HM symbol as the library writes it
  std::map<std::string, double> content;    // atoms per element in the cell
};

// The lines of settings/cell_contents.txt:
// "<file> <setting> | <element> <atoms> ...".
std::vector<Setting_File> Setting_Files() {
  std::vector<Setting_File> files;
  std::ifstream in(Structure_Path("settings/cell_contents.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::size_t bar = line.find(" | ");
    if (blank == std::string::npos || bar == std::string::npos || bar < blank) {
      ADD_FAILURE() << "unreadable fixture line: " << line;
      continue;
    }
    Setting_File f{line.substr(0, blank), line.substr(blank + 1, bar - blank - 1), {}};
    std::istringstream words(line.substr(bar + 3));
    std::string element;
    double atoms = 0.0;
    while (words >> element >> atoms) f.content[element] = atoms;
    files.push_back(std::move(f));
  }
  return files;
}

TEST(SettingFiles, EverySettingReadsToItsContentAndSetting) {
  const std::vector<Setting_File> files = Setting_Files();
  // 24 groups with two origins, 7 rhombohedral groups on two axes and 58
  // monoclinic settings, three files each.
  ASSERT_EQ(files.size(), 3u * (48 + 14 + 58));
  for (const Setting_File& f : files) {
    SCOPED_TRACE(f.file);
    const Structure s = Read_File(Structure_Path("settings/" + f.file), "CIF");
    if (IO::IO_Formats_Error_Flag) {
      ADD_FAILURE() << IO::IO_Formats_Error_Message;
      continue;
    }
    EXPECT_FALSE(CS::Symmetry_Error_Flag) << CS::Symmetry_Error_Message;
    EXPECT_EQ(s.group.HM_Symbol, f.setting);
    const std::map<std::string, double> content = Cell_Content(s);
    EXPECT_EQ(content.size(), f.content.size());
    for (const auto& [element, atoms] : f.content) {
      const auto it = content.find(element);
      if (it == content.end())
        ADD_FAILURE() << element << " missing";
      else
        EXPECT_NEAR(it->second, atoms, 1e-4) << element << " in " << s.group.HM_Symbol;
    }
  }
}

}  // namespace
