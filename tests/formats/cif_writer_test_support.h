// Helpers of the CIF writer tests: a fixed writer clock, the files the
// writers produce kept for the peer check, and the outline of a CIF text
// (its blocks, items and loops) compared with the outline python3-gemmi
// gave of the same files (tools/make_cif_writer_fixtures.py).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace CIF_Writer_Test {

namespace IO = TNVL_IO_Formats;

// 13/12/2026 21:14:05.123 for every file written while the object lives.
class Fixed_Clock {
 public:
  Fixed_Clock() {
    IO::CIF_Writer_Time t;
    t.Local.tm_year = 126;
    t.Local.tm_mon = 11;
    t.Local.tm_mday = 13;
    t.Local.tm_hour = 21;
    t.Local.tm_min = 14;
    t.Local.tm_sec = 5;
    t.Milliseconds = 123;
    IO::CIF_Writer_Fixed_Time = t;
  }
  ~Fixed_Clock() { IO::CIF_Writer_Fixed_Time.reset(); }
};

// With VALMIRA_CIF_PEER_DIR set, the text is also written there under the
// name, for the peer script to parse.
inline void Keep_For_Peer(const std::string& name, const std::string& text) {
  const char* dir = std::getenv("VALMIRA_CIF_PEER_DIR");
  if (!dir) return;
  std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
  out << text;
}

// The outline of a CIF text, one line per block, item group and loop:
//   block <name>
//   items <count of data names outside loops>
//   loop <first data name> <columns> <rows>
// Data names in lower case; an incomplete loop gives rows -1. Names that
// stand twice in a block add a line "twice <name>".
inline std::vector<std::string> Outline(const std::string& text) {
  const std::vector<std::string> lines = Formats_Test::Lines_Of(text);
  std::vector<IO::CIF_Block> blocks;
  std::string error;
  std::vector<std::string> out;
  if (!IO::Parse_CIF(lines, 1, static_cast<int>(lines.size()), blocks, error)) {
    out.push_back("error " + error);
    return out;
  }
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const IO::CIF_Block& block = blocks[b];
    if (b == 0 && block.Items.empty() && block.Loops.empty() && block.Name.empty()) continue;
    out.push_back("block " + block.Name);
    out.push_back("items " + std::to_string(block.Items.size()));
    std::set<std::string> names;
    std::vector<std::string> twice;
    auto seen = [&](const std::string& name) {
      if (!names.insert(name).second) twice.push_back(name);
    };
    for (const IO::CIF_Item& item : block.Items) seen(item.Name);
    for (const IO::CIF_Loop& loop : block.Loops) {
      const int rows = loop.Complete() ? loop.Num_Rows() : -1;
      out.push_back("loop " + (loop.Names.empty() ? std::string("-") : loop.Names[0]) + " " +
                    std::to_string(loop.Names.size()) + " " + std::to_string(rows));
      for (const std::string& name : loop.Names) seen(name);
    }
    for (const std::string& name : twice) out.push_back("twice " + name);
  }
  return out;
}

// The outlines gemmi gave, by file name.
inline std::map<std::string, std::vector<std::string>> Peer_Outlines() {
  std::ifstream in(Formats_Test::Data_Path("formats/gemmi_cif_outlines.txt"));
  std::map<std::string, std::vector<std::string>> out;
  std::string line, file;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("2theta ")) continue;
    if (line.starts_with("file ")) {
      file = line.substr(5);
      out[file];
    } else {
      out[file].push_back(line);
    }
  }
  return out;
}

// The 2theta column gemmi read from the file ("2theta v1 v2 ...").
inline std::string Peer_Column(const std::string& name) {
  std::ifstream in(Formats_Test::Data_Path("formats/gemmi_cif_outlines.txt"));
  std::string line, file;
  while (std::getline(in, line)) {
    if (line.starts_with("file ")) file = line.substr(5);
    if (file == name && line.starts_with("2theta ")) return line;
  }
  return {};
}

// The written text's outline equals gemmi's outline of the same file.
inline void Expect_Peer_Outline(const std::string& name, const std::string& text) {
  Keep_For_Peer(name, text);
  static const std::map<std::string, std::vector<std::string>> peer = Peer_Outlines();
  const auto it = peer.find(name);
  ASSERT_NE(it, peer.end()) << "no outline of " << name;
  EXPECT_EQ(Outline(text), it->second) << name;
}

}  // namespace CIF_Writer_Test
