// The expected values of structures/setting_forms/ (written by
// tools/make_setting_forms.py): one structure in each of the 530 settings,
// in the forms files give it, with its cell contents, its charges and the
// setting each form names. Shared by the library's and the program's tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Setting_Forms {

const std::string Folder = std::string(VALMIRA_TEST_DATA) + "/structures/setting_forms/";

struct Form_File {
  std::string name;    // file name in the folder
  std::string form;    // hm, hall, hallc, hallg, ops, bare or tnv
  std::string symbol;  // the setting it names: the HM symbol as the library writes it
};

struct Setting {
  std::string stem;
  int number = 0;
  std::map<std::string, double> content;  // atoms per element in the cell
  std::map<std::string, float> charge;    // by element
  std::vector<Form_File> files;
};

// What each form gives, for the messages.
inline std::string Form_Text(const std::string& form) {
  static const std::map<std::string, std::string> texts = {
      {"hm", "H-M symbol with its extension"},
      {"hall", "Hall symbol"},
      {"hallc", "Hall symbol without blanks"},
      {"hallg", "gemmi's Hall symbol"},
      {"ops", "operators only"},
      {"bare", "bare symbol, shuffled and respelled operators"},
      {"tnv", "TNV Spgr line"}};
  const auto it = texts.find(form);
  return it == texts.end() ? form : it->second;
}

// "Zr 8 O 16" as a map.
template <typename T>
std::map<std::string, T> Per_Element(const std::string& text) {
  std::map<std::string, T> out;
  std::istringstream words(text);
  std::string element;
  T value{};
  while (words >> element >> value) out[element] = value;
  return out;
}

inline std::vector<std::string> Tab_Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

// The lines of expected.tsv: stem, number, contents, charges, the setting
// named by the hm/tnv, hall/hallc, ops/hallg and bare files, the forms.
inline std::vector<Setting> Settings() {
  std::vector<Setting> settings;
  std::ifstream in(Folder + "expected.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Tab_Fields(line);
    if (f.size() != 9) {
      ADD_FAILURE() << "unreadable line of expected.tsv: " << line;
      continue;
    }
    Setting s{f[0], std::stoi(f[1]), Per_Element<double>(f[2]), Per_Element<float>(f[3]), {}};
    const std::map<std::string, const std::string*> named = {
        {"hm", &f[4]}, {"tnv", &f[4]}, {"hall", &f[5]}, {"hallc", &f[5]},
        {"ops", &f[6]}, {"hallg", &f[6]}, {"bare", &f[7]}};
    std::istringstream forms(f[8]);
    for (std::string form; std::getline(forms, form, ',');) {
      const auto it = named.find(form);
      if (it == named.end()) {
        ADD_FAILURE() << "unknown form " << form << " in " << line;
        continue;
      }
      s.files.push_back({s.stem + "_" + form + (form == "tnv" ? ".tnv" : ".cif"), form, *it->second});
    }
    settings.push_back(std::move(s));
  }
  return settings;
}

}  // namespace Setting_Forms
