// The program run as its users run it: a fresh folder per test, the
// valmira executable started there with standard input closed (or read from
// a file), its standard output kept with the CPU times masked.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path Data = fs::path(VALMIRA_TEST_DATA);
const fs::path Structures = Data / "structures" / "textbook";

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines that end the output of a run that treated one file.
const std::string End_Lines =
    "\n"
    "  Total number of treated files:     1\n"
    "  CPU-Time: (masked)\n"
    "  CPU-Time: (masked)\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The standard output after the banner and its credit line.
inline std::string After_Banner(const std::string& out) {
  const std::size_t stars = out.find("***\n", out.find("*  Formal charges"));
  const std::size_t credit_end = out.find('\n', stars + 4);
  return credit_end == std::string::npos ? out : out.substr(credit_end + 1);
}

// The end of a run that ends in an error, after the message.
const std::string Error_End = "\n => PROGRAM VALMIRA finished in error!\n";

// The standard output after the banner of a run on one structure file that
// fails with the message.
inline std::string Failed_Run(const std::string& file, const std::string& message) {
  return "\n  => Treating the file: #     1  " + file + "\n" + message + "\n" + Error_End;
}

// The last line of a run without -f_stop.
const std::string Pause = " => Please, press <cr> to finish the program\n";

// The head of a TNV file of a P 1 cell of 4.1 A, before its atoms.
const std::string Tnv_Head = "Title x\nCell 4.1 4.1 4.1 90 90 90\nSpgr P 1\n";

// Sodium chloride in the caesium chloride arrangement, P 1, a = 4.1 A, as
// a CIF file without an occupancy column.
const std::string NaCl_Cif =
    "data_x\n_cell_length_a 4.1\n_cell_length_b 4.1\n_cell_length_c 4.1\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\nNa1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n";

struct Result {
  int status = -1;
  std::string out;  // standard output, CPU times masked
};

// A fresh folder holding copies of the named structure files.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("valmira_program_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Copy(const std::string& name) { fs::copy_file(Structures / name, dir_ / name); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string File(const std::string& name) { return Read(dir_ / name); }
  bool Exists(const std::string& name) { return fs::exists(dir_ / name); }

  // Runs valmira with the arguments in the folder; standard input closed,
  // or the file `input` of the folder. `in_child` runs in the child just
  // before the program starts (to set a limit, say).
  Result Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
             const std::string& input = "", const std::function<void()>& in_child = {}) {
    const fs::path out_file = dir_ / ".stdout";
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      close(0);
      if (!input.empty() && open(input.c_str(), O_RDONLY) != 0) _exit(127);
      const int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      close(fd);
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      if (in_child) in_child();
      std::vector<char*> argv;
      std::string exe = exe_.string();
      argv.push_back(exe.data());
      std::vector<std::string> copy = args;
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const std::string& line : Lines(Read(out_file)))
      r.out += (line.starts_with("  CPU-Time: ") ? std::string("  CPU-Time: (masked)") : line) + "\n";
    fs::remove(out_file);
    return r;
  }

  // A run in a folder of its own that ends with exit status 1: what it
  // shows, how its folder is made, the arguments, and the standard output
  // after the banner.
  struct Failing_Run {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::vector<std::string> args;
    std::string out;
  };
  // Each run in a fresh folder; `after` looks at the folder after each.
  void Expect_Failing_Runs(const std::vector<Failing_Run>& runs,
                           const std::function<void(const Failing_Run&)>& after = {}) {
    for (const Failing_Run& c : runs) {
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      c.make(dir_);
      const Result r = Run(c.args);
      EXPECT_EQ(r.status, 1) << c.what;
      EXPECT_EQ(After_Banner(r.out), c.out) << c.what;
      if (after) after(c);
    }
  }

  fs::path dir_;
  fs::path exe_ = VALMIRA_EXECUTABLE;  // the program Run starts
};

}  // namespace
