// Helpers of the structure-file tests: lines from texts, example files,
// temporary files and the reference values of the example structures.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/io_formats.h"

namespace Formats_Test {

namespace IO = TNVL_IO_Formats;

// The lines of a text, one per "\n", as a loaded file holds them.
inline std::vector<std::string> Lines_Of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A text of these lines, each ended by "\n", as a file holds them.
inline std::string Text_Of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

inline std::string Data_Path(const std::string& relative) {
  return std::string(VALMIRA_TEST_DATA) + "/" + relative;
}

inline std::string Structure_Path(const std::string& name) { return Data_Path("structures/" + name); }

inline std::string File_Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file in the test's working directory, removed when the object goes.
// Its name carries the process number: tests run side by side.
class Temp_File {
 public:
  Temp_File(const std::string& name, const std::string& text)
      : path_(std::to_string(getpid()) + "_" + name) {
    std::ofstream out(path_, std::ios::binary);
    out << text;
  }
  ~Temp_File() { std::remove(path_.c_str()); }
  Temp_File(const Temp_File&) = delete;
  Temp_File& operator=(const Temp_File&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One structure as the readers leave it.
struct Structure {
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
};

inline Structure Read_File(const std::string& path, const char* mode, std::optional<int> phase = std::nullopt) {
  Structure s;
  IO::Read_Structure_File(path, s.cell, s.group, s.atoms, mode, phase);
  return s;
}

inline Structure Read_CIF_Text(const std::string& text, std::optional<int> phase = std::nullopt) {
  Structure s;
  const std::vector<std::string> lines = Lines_Of(text);
  IO::Reset_IO_Formats_Error();
  IO::Read_CIF_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms, std::nullopt, phase);
  return s;
}

inline Structure Read_TNV_Text(const std::string& text, std::optional<int> phase = std::nullopt) {
  Structure s;
  const std::vector<std::string> lines = Lines_Of(text);
  IO::Read_TNV_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms, std::nullopt, phase);
  return s;
}

inline std::string TNV_Text(const Structure& s) {
  std::ostringstream out;
  IO::Write_TNV(out, s.cell, s.group, s.atoms);
  return out.str();
}

inline const IO::Atom_Type* Atom_Labelled(const Structure& s, const std::string& label) {
  for (int i = 0; i < s.atoms.N_Atoms; ++i)
    if (s.atoms.Atoms[i].Label == label) return &s.atoms.Atoms[i];
  return nullptr;
}

// Atoms in the cell per element: the sum of Occ x Multiplicity.
inline std::map<std::string, double> Cell_Content(const Structure& s) {
  std::map<std::string, double> content;
  for (int i = 0; i < s.atoms.N_Atoms; ++i)
    content[s.atoms.Atoms[i].Chem_Symbol] +=
        static_cast<double>(s.atoms.Atoms[i].Occ) * s.group.Multiplicity;
  return content;
}

// The reference values that tools/make_structure_fixtures.py wrote with
// python3-gemmi for the example structures.
struct Reference {
  std::array<double, 6> cell{};
  int number = 0;
  std::map<std::string, int> multiplicity;  // by label
  std::map<std::string, double> content;    // by element
};

inline std::map<std::string, Reference> Gemmi_References() {
  std::map<std::string, Reference> refs;
  std::ifstream in(Structure_Path("gemmi_reference.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind, file;
    words >> kind >> file;
    Reference& r = refs[file];
    if (kind == "cell") {
      for (double& v : r.cell) words >> v;
      words >> r.number;
    } else if (kind == "site") {
      std::string label;
      words >> label;
      words >> r.multiplicity[label];
    } else if (kind == "content") {
      std::string element;
      words >> element;
      words >> r.content[element];
    }
  }
  return refs;
}

}  // namespace Formats_Test
