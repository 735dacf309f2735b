// The program in list mode over one structure in each of the 530 tabulated
// settings, in every form files give it (written from the table of
// tools/make_setting_forms.py): every form of a setting gets the charges of
// its structure, read from the output structure file. The sanitizer build
// runs every 10th setting: all of them take it most of a minute.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../formats/setting_forms_table.h"
#include "program_fixture.h"

namespace {

// Charges per element of the atom lines of an output structure file
// ("Atom label type x y z Biso Occ Spin Charge # info"); empty when none.
std::map<std::string, float> Output_Charges(const std::string& text) {
  std::map<std::string, float> charges;
  for (const std::string& line : Lines(text)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 10 || w[0] != "Atom") continue;
    charges[w[2]] = std::stof(w[9]);
  }
  return charges;
}

std::string Charge_Text(const std::map<std::string, float>& charges) {
  std::ostringstream s;
  for (const auto& [element, charge] : charges) s << ' ' << element << ' ' << charge;
  return s.str();
}

}  // namespace

class SettingFormsProgram : public Program {};

TEST_F(SettingFormsProgram, EveryFormOfASettingGetsTheChargesOfItsStructure) {
  const std::vector<Setting_Forms::Setting> all = Setting_Forms::Settings();
  ASSERT_EQ(all.size(), 530u);
#ifdef __SANITIZE_ADDRESS__
  const std::size_t every = 10;
#else
  const std::size_t every = 1;
#endif
  std::vector<Setting_Forms::Setting> settings;
  for (std::size_t i = 0; i < all.size(); i += every) settings.push_back(all[i]);

  fs::create_directory(dir_ / "setting_forms");
  Setting_Forms::Write_Forms(settings, dir_ / "setting_forms");
  std::string list;
  for (const Setting_Forms::Setting& s : settings)
    for (const Setting_Forms::Form_File& f : s.files) list += "setting_forms/" + f.name + "\n";
  Write("forms.buf", list);
  const Result r = Run({"forms.buf", "-f_stop"});
  EXPECT_NE(r.out.find("  Total number of treated files:"), std::string::npos) << r.out;

  for (const Setting_Forms::Setting& s : settings) {
    for (const Setting_Forms::Form_File& f : s.files) {
      const std::string output = fs::path(f.name).stem().string() + "_vlm.tnv";
      const std::map<std::string, float> got = Exists(output) ? Output_Charges(File(output))
                                                              : std::map<std::string, float>{};
      EXPECT_EQ(got, s.charge) << f.name << " (" << Setting_Forms::Form_Text(f.form) << "): "
                                << (Exists(output) ? "charges" + Charge_Text(got) : "no " + output)
                                << "; expected" << Charge_Text(s.charge);
    }
  }
}
