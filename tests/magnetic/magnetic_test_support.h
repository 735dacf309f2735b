// Shared by the magnetic-database tests: the committed database file, scratch
// directories and the group arithmetic of the content checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "magnetic/magnetic_database.h"

namespace magnetic_test_support {

namespace fs = std::filesystem;
namespace MDB = TNVL_Magnetic_Database;

// The project's data folder, which holds Databases/magnetic_data.txt.
inline std::string Data_Folder() { return std::string(VALMIRA_TEST_DATA) + "/../../data"; }

inline std::string Committed_File() { return Data_Folder() + "/Databases/magnetic_data.txt"; }

// The committed database, read once per test program.
inline void Load_Committed_Database() {
  static bool loaded = false;
  if (loaded && MDB::Magnetic_Database_Allocated()) return;
  ::setenv("MEROVANE", Data_Folder().c_str(), 1);
  MDB::Read_Magnetic_Database();
  ASSERT_FALSE(MDB::Magnetic_Database_Error_Flag) << MDB::Magnetic_Database_Error_Message;
  loaded = true;
}

inline std::string Read_File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first lines of the committed database: the point operators and the
// first two groups, up to the labels of group 3.
inline std::string Committed_Head() {
  std::ifstream in(Committed_File(), std::ios::binary);
  std::string head(16384, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(head.find("\n1 3 \"1.3\"") + 1);
  return head;
}

inline void Write_File(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh directory under the system's temporary directory, made the working
// directory for the test's life (the binary file lives there); removed after.
class Scratch_Directory {
 public:
  explicit Scratch_Directory(const std::string& tag) {
    dir_ = fs::temp_directory_path() / ("tnvl_magnetic_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~Scratch_Directory() {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  const fs::path& path() const { return dir_; }
  const fs::path& previous() const { return previous_; }

  // Writes the text as Databases/magnetic_data.txt here and points MEROVANE
  // at this directory.
  void Install_Text_Database(const std::string& text) const {
    Write_File(dir_ / "Databases" / "magnetic_data.txt", text);
    ::setenv("MEROVANE", dir_.c_str(), 1);
  }

 private:
  fs::path dir_;
  fs::path previous_;
};

// The lines of a database text, and the line where each group's label
// statement starts (entry g for group g; entry 1652 one past the end), worked
// out from the counts as the file lays them out: one statement a line, a
// list one item a line, an empty list one line.
struct Database_Lines {
  std::vector<std::string> lines;
  std::vector<std::size_t> group_start;

  explicit Database_Lines(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      lines.emplace_back(text, at, end - at);
      at = end + 1;
    }
    std::size_t i = 72;
    auto number = [&](std::size_t k) { return std::stoi(lines.at(k)); };
    auto first = [&](std::size_t k) {
      std::istringstream s(lines.at(k));
      int v = 0;
      s >> v;
      return v;
    };
    auto description = [&]() {
      for (int list = 0; list < 2; ++list) {
        const int n = number(i);
        i += 1 + static_cast<std::size_t>(std::max(n, 1));
      }
      const int sites = number(i++);
      for (int s = 0; s < sites; ++s) i += 1 + static_cast<std::size_t>(first(i));
    };
    group_start.assign(1, 0);
    for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) {
      group_start.push_back(i);
      const int type = number(i + 1);
      i += type == 4 ? 3 : 2;
      description();
      if (type == 4) description();
    }
    group_start.push_back(i);
  }

  std::string Join(std::size_t from, std::size_t to) const {
    std::string out;
    for (std::size_t k = from; k < to && k < lines.size(); ++k) out += lines[k] + "\n";
    return out;
  }
  // The point operators and the first n groups.
  std::string Prefix(int groups) const { return Join(0, group_start[static_cast<std::size_t>(groups) + 1]); }

  // The same with some lines replaced (by line index), a line mapped to
  // nullopt left out.
  std::string Prefix(int groups, const std::map<std::size_t, std::optional<std::string>>& changes) const {
    std::string out;
    const std::size_t end = group_start[static_cast<std::size_t>(groups) + 1];
    for (std::size_t k = 0; k < end; ++k) {
      const auto c = changes.find(k);
      if (c == changes.end()) out += lines[k] + "\n";
      else if (c->second) out += *c->second + "\n";
    }
    return out;
  }
};

}  // namespace magnetic_test_support
