// One structure of our own in each of the 530 settings of spglib's list, in
// every form files give it, from one table (structures/setting_forms.tsv,
// written by tools/make_setting_forms.py): a row per setting holds its cell,
// atoms, symbols and operators, and what the forms must read to (the atoms
// per element in the cell, the charges, the setting each form names). The
// forms are written from the row into a folder: a CIF file under the H-M
// symbol, the Hall symbol with and without blanks, gemmi's Hall spelling
// where it is another, the operators alone, a bare symbol with shuffled and
// respelled operators, and a TNV file. structures/setting_forms/ holds a few
// written files as samples. Shared by the library's and the program's tests
// and by the fuzzing script's seeds, so it needs no test framework.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Setting_Forms {

const std::string Table = std::string(VALMIRA_TEST_DATA) + "/structures/setting_forms.tsv";
const std::string Samples = std::string(VALMIRA_TEST_DATA) + "/structures/setting_forms/";

struct Form_File {
  std::string name;    // file name
  std::string form;    // hm, hall, hallc, hallg, ops, bare or tnv
  std::string symbol;  // the setting it names: the HM symbol as the library writes it
};

struct Site {
  std::string label, element;
  std::vector<std::string> xyz;  // as written
  std::string occupancy;         // the TNV occupancy of a special site; empty for a full one
};

struct Setting {
  std::string stem;
  int number = 0;
  std::vector<std::string> cell;  // a b c alpha beta gamma, as written
  std::vector<Site> sites;
  std::string hm, hall, hall_compact, hall_gemmi, short_symbol;  // hall_gemmi empty where the same
  std::vector<std::string> operators, bare_operators;
  std::map<std::string, double> content;  // atoms per element in the cell
  std::map<std::string, float> charge;    // by element
  std::vector<Form_File> files;           // in the order the forms are listed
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

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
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

// The rows of the table. A row that cannot be read throws, naming it.
inline std::vector<Setting> Settings(const std::string& table = Table) {
  std::ifstream in(table);
  if (!in) throw std::runtime_error("cannot open " + table);
  std::vector<Setting> settings;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line, '\t');
    if (f.size() != 17) throw std::runtime_error("unreadable row of " + table + ": " + line);
    Setting s;
    s.stem = f[0];
    s.number = std::stoi(f[1]);
    s.cell = Words(f[2]);
    for (const std::string& atom : Split(f[3], ';')) {
      std::vector<std::string> w = Words(atom);
      if (w.size() != 5 && w.size() != 6) throw std::runtime_error("unreadable atom " + atom + " of " + s.stem);
      s.sites.push_back({w[0], w[1], {w[2], w[3], w[4]}, w.size() == 6 ? w[5] : ""});
    }
    if (s.cell.size() != 6) throw std::runtime_error("unreadable cell of " + s.stem);
    s.hm = f[4];
    s.hall = f[5];
    s.hall_compact = f[6];
    s.hall_gemmi = f[7] == "-" ? "" : f[7];
    s.short_symbol = f[8];
    s.operators = Split(f[9], ';');
    s.bare_operators = Split(f[10], ';');
    s.content = Per_Element<double>(f[11]);
    s.charge = Per_Element<float>(f[12]);
    const std::map<std::string, const std::string*> named = {
        {"hm", &f[13]}, {"tnv", &f[13]}, {"hall", &f[14]}, {"hallc", &f[14]},
        {"ops", &f[15]}, {"hallg", &f[15]}, {"bare", &f[16]}};
    for (const char* form : {"hm", "hall", "hallc", "hallg", "ops", "bare", "tnv"}) {
      if (std::string(form) == "hallg" && s.hall_gemmi.empty()) continue;
      const std::string extension = std::string(form) == "tnv" ? ".tnv" : ".cif";
      s.files.push_back({s.stem + "_" + form + extension, form, *named.at(form)});
    }
    settings.push_back(std::move(s));
  }
  return settings;
}

// A CIF value, quoted where it holds a blank or starts as a data name,
// comment or other reserved text would.
inline std::string Cif_Value(const std::string& text) {
  const bool quoted = text.empty() || text.find(' ') != std::string::npos ||
                      std::string("_#$'\"[];").find(text[0]) != std::string::npos;
  return quoted ? "'" + text + "'" : text;
}

struct Cif_Loop {
  std::vector<std::string> names;
  std::vector<std::string> values;  // one a row, numbered from 1
};

inline std::string Cif_File(const Setting& s, const std::string& block,
                            const std::vector<std::pair<std::string, std::string>>& items,
                            const std::vector<Cif_Loop>& loops) {
  static const char* const cell_items[] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                           "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::string text = "data_" + block + "\n";
  for (std::size_t i = 0; i < 6; ++i) text += std::string(cell_items[i]) + " " + s.cell[i] + "\n";
  for (const auto& [item, value] : items) text += item + " " + Cif_Value(value) + "\n";
  for (const Cif_Loop& loop : loops) {
    text += "loop_\n";
    for (const std::string& name : loop.names) text += name + "\n";
    for (std::size_t i = 0; i < loop.values.size(); ++i)
      text += std::to_string(i + 1) + " " + Cif_Value(loop.values[i]) + "\n";
  }
  text += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
          "_atom_site_fract_z\n_atom_site_occupancy\n";
  for (const Site& site : s.sites)
    text += site.label + " " + site.element + " " + site.xyz[0] + " " + site.xyz[1] + " " + site.xyz[2] + " 1\n";
  return text;
}

inline std::string Left(const std::string& text, std::size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

inline std::string Tnv_File(const Setting& s) {
  std::string text = "Title  " + s.stem + ": a structure of our own in " + s.hm + "\nCell";
  for (const std::string& value : s.cell) text += "  " + value;
  text += "\nSpgr  " + s.hm + "\n";
  for (const Site& site : s.sites) {
    text += "Atom  " + Left(site.label, 4) + " " + Left(site.element, 3) + " " + site.xyz[0] + " " + site.xyz[1] +
            " " + site.xyz[2] + "  0.50";
    if (!site.occupancy.empty()) text += "  " + site.occupancy;
    text += "\n";
  }
  return text;
}

// The text of one form of the setting.
inline std::string Written_Text(const Setting& s, const Form_File& f) {
  const std::string block = s.stem + "_" + f.form;
  if (f.form == "tnv") return Tnv_File(s);
  if (f.form == "hm") return Cif_File(s, block, {{"_symmetry_space_group_name_H-M", s.hm}}, {});
  if (f.form == "hall") return Cif_File(s, block, {{"_space_group_name_Hall", s.hall}}, {});
  if (f.form == "hallc") return Cif_File(s, block, {{"_space_group_name_Hall", s.hall_compact}}, {});
  if (f.form == "hallg") return Cif_File(s, block, {{"_space_group_name_Hall", s.hall_gemmi}}, {});
  if (f.form == "ops")
    return Cif_File(s, block, {}, {{{"_space_group_symop_id", "_space_group_symop_operation_xyz"}, s.operators}});
  return Cif_File(s, block, {{"_symmetry_space_group_name_H-M", s.short_symbol}},
                  {{{"_symmetry_equiv_pos_site_id", "_symmetry_equiv_pos_as_xyz"}, s.bare_operators}});
}

// Writes every form of the settings into the folder, which must exist.
inline void Write_Forms(const std::vector<Setting>& settings, const std::filesystem::path& folder) {
  for (const Setting& s : settings)
    for (const Form_File& f : s.files) {
      std::ofstream out(folder / f.name, std::ios::binary);
      out << Written_Text(s, f);
      if (!out) throw std::runtime_error("cannot write " + (folder / f.name).string());
    }
}

}  // namespace Setting_Forms
