// Runs that lose nothing: the outputs of a run are never one file with
// another output or an input of it, each output is whole or as it was, even
// when a signal ends the run halfway, a structure that fails leaves no
// structure file of an earlier run, and runs at once on one input each end
// as a single run does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

// What a folder holds: each name with its bytes, or the target of a link.
std::map<std::string, std::string> Folder_Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> held;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink())
      held[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      held[name] = Read(e.path());
  }
  return held;
}

// Starts the program in `folder` with standard input closed and standard
// output the descriptor `out`; the caller waits for it.
pid_t Start_Program(const fs::path& exe, const fs::path& folder, const std::vector<std::string>& args, int out) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0 || dup2(out, 1) < 0) _exit(127);
    close(0);
    std::vector<std::string> copy = args;
    std::string path = exe.string();
    std::vector<char*> argv{path.data()};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// The standard output of a run with its CPU times masked, as Program::Run
// gives it.
std::string Cpu_Masked(const std::string& text) {
  std::string out;
  for (const std::string& line : Lines(text))
    out += (line.starts_with("  CPU-Time: ") ? std::string("  CPU-Time: (masked)") : line) + "\n";
  return out;
}

// Waits until the process is blocked in a write to its standard output, as
// /proc/<pid>/syscall shows the system call it waits in. False when it ends
// first, or after two minutes.
bool Blocked_Writing_The_Screen(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  const std::string waiting = std::to_string(SYS_write) + " 0x1 ";
  for (int i = 0; i < 24000; ++i) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    if (line.starts_with(waiting)) return true;
    usleep(5000);
  }
  return false;
}

// Rock salt in P 1 with a cell edge of 4.2 A: another structure than NaCl_Cif.
std::string Other_Cif() {
  std::string text = NaCl_Cif;
  text.replace(text.find("4.1"), 3, "4.2");
  return text;
}

class WholeRuns : public Program {
 protected:
  void Fresh() {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The outputs of a run of the arguments in a folder of their own holding
  // the named inputs: each output's name with its bytes.
  std::map<std::string, std::string> Outputs_Alone(const std::map<std::string, std::string>& inputs,
                                                   const std::vector<std::string>& args) {
    const fs::path kept = dir_;
    dir_ = kept / "alone";
    fs::create_directories(dir_);
    for (const auto& [name, text] : inputs) Write(name, text);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    std::map<std::string, std::string> outputs = Folder_Snapshot(dir_);
    for (const auto& input : inputs) outputs.erase(input.first);
    fs::remove_all(dir_);
    dir_ = kept;
    return outputs;
  }
};

}  // namespace

TEST_F(WholeRuns, TheOutputsOfAStructureAreNeverOneFile) {
  // However the two names reach one file, the run ends before anything is
  // written, and the folder holds what it held.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const auto write = [](const fs::path& p, const char* text) { std::ofstream(p, std::ios::binary) << text; };
  const Case cases[] = {
      {"the report a symbolic link to the structure file",
       [&](const fs::path& d) {
         write(d / "x_vlm.tnv", "old structure\n");
         fs::create_symlink("x_vlm.tnv", d / "x.vlm");
       }},
      {"the structure file a symbolic link to the report",
       [&](const fs::path& d) {
         write(d / "x.vlm", "old report\n");
         fs::create_symlink("x.vlm", d / "x_vlm.tnv");
       }},
      {"the two names a hard link",
       [&](const fs::path& d) {
         write(d / "x.vlm", "old report\n");
         fs::create_hard_link(d / "x.vlm", d / "x_vlm.tnv");
       }},
      {"the report a symbolic link to a structure file not yet made",
       [&](const fs::path& d) { fs::create_symlink("x_vlm.tnv", d / "x.vlm"); }},
      {"the report a link through a folder of another name",
       [&](const fs::path& d) {
         write(d / "x_vlm.tnv", "old structure\n");
         fs::create_directory_symlink(".", d / "here");
         fs::create_symlink("here/./x_vlm.tnv", d / "x.vlm");
       }},
  };
  for (const Case& c : cases) {
    Fresh();
    Write("x.cif", NaCl_Cif);
    c.make(dir_);
    const auto before = Folder_Snapshot(dir_);
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(After_Banner(r.out),
              "\n => Error! The output files x.vlm and x_vlm.tnv are one file: neither is written over\n")
        << c.what;
    EXPECT_EQ(Folder_Snapshot(dir_), before) << c.what;
  }
}

TEST_F(WholeRuns, AListEntryWhoseOutputIsAnEarlierEntrysIsRefused) {
  // a.cif is treated; b.cif, whose output is one of a's however the name
  // reaches it, is refused and writes nothing over a's outputs.
  const std::map<std::string, std::string> a_alone = Outputs_Alone({{"a.cif", NaCl_Cif}}, {"a", "-f_stop"});
  ASSERT_EQ(a_alone.size(), 2u);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string message;
  };
  const auto old = [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "old\n"; };
  const Case cases[] = {
      {"b.vlm a hard link to a.vlm",
       [&](const fs::path& d) {
         old(d / "a.vlm");
         fs::create_hard_link(d / "a.vlm", d / "b.vlm");
       },
       " => Error! The output file b.vlm is the output file a.vlm of a.cif: it is not written over"},
      {"b_vlm.tnv a symbolic link to a_vlm.tnv of an earlier run",
       [&](const fs::path& d) {
         old(d / "a_vlm.tnv");
         fs::create_symlink("a_vlm.tnv", d / "b_vlm.tnv");
       },
       " => Error! The output file b_vlm.tnv is the output file a_vlm.tnv of a.cif: it is not written over"},
      {"b_vlm.tnv a symbolic link to a_vlm.tnv, which the run makes",
       [&](const fs::path& d) { fs::create_symlink("a_vlm.tnv", d / "b_vlm.tnv"); },
       " => Error! The output file b_vlm.tnv is the output file a_vlm.tnv of a.cif: it is not written over"},
      {"b.vlm a symbolic link to a_vlm.tnv",
       [&](const fs::path& d) { fs::create_symlink("a_vlm.tnv", d / "b.vlm"); },
       " => Error! The output file b.vlm is the output file a_vlm.tnv of a.cif: it is not written over"},
  };
  for (const Case& c : cases) {
    Fresh();
    Write("a.cif", NaCl_Cif);
    Write("b.cif", Other_Cif());
    Write("list.buf", "a.cif\nb.cif\n");
    c.make(dir_);
    const Result r = Run({"list.buf"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(After_Banner(r.out), "\n  => Treating the file: #     1  a.cif\n" + c.message + "\n" + End_Lines +
                                       " => Files not treated:     1\n" + Pause)
        << c.what;
    for (const auto& [name, text] : a_alone) EXPECT_EQ(File(name), text) << c.what << ": " << name;
    EXPECT_EQ(File("tnv_buffer.buf"), "a_vlm.tnv\n") << c.what;
  }
}

// An output the run writes, read by a later entry as its input, is an input
// from then on: an output linked to it is refused as the input it is, and
// neither it nor the link is written over. With a first entry that fails,
// the same name is its output alone.
TEST_F(WholeRuns, AnOutputReadByALaterEntryIsRefusedAsTheInputItIs) {
  struct Case {
    const char* what;
    const char* list;
    std::string message;
  };
  const Case cases[] = {
      {"a_vlm.tnv read after a.cif", "a.cif\na_vlm.tnv\nc.cif\n",
       " => Error! The output file c.vlm is the input file a_vlm.tnv: it is not written over"},
      {"a_vlm.tnv read before c.cif alone", "a.cif\nc.cif\n",
       " => Error! The output file c.vlm is the output file a_vlm.tnv of a.cif: it is not written over"},
  };
  for (const Case& c : cases) {
    Fresh();
    Write("a.cif", NaCl_Cif);
    Write("c.cif", Other_Cif());
    Write("list.buf", c.list);
    fs::create_symlink("a_vlm.tnv", dir_ / "c.vlm");
    const Result r = Run({"list.buf"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.out.find("\n" + c.message + "\n"), std::string::npos) << c.what << ":\n" << r.out;
    EXPECT_EQ(fs::read_symlink(dir_ / "c.vlm"), "a_vlm.tnv") << c.what;
    EXPECT_EQ(File("a_vlm.tnv").rfind("Title  TNV-file generated from by Valmira\n", 0), 0u) << c.what;
  }
}

TEST_F(WholeRuns, AStructureThatFailsLeavesNoEarlierStructureFile) {
  // An earlier run's outputs of x; x now has no atoms. Its report is of this
  // run and its structure file name is gone (a link: the link, not the
  // file it names). A structure missing altogether writes nothing, and its
  // earlier outputs stay as they were.
  const std::string good = Tnv_Head + "Atom Na1 Na 0 0 0\nAtom Cl1 Cl 0.5 0.5 0.5\n";
  const std::string failed = " => Error! No atoms in the structure of x.tnv\n" + Error_End;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> link;  // makes x_vlm.tnv a link to kept.tnv
  };
  const Case cases[] = {
      {"a file of its own", {}},
      {"a symbolic link", [](const fs::path& d) { fs::create_symlink("kept.tnv", d / "x_vlm.tnv"); }},
      {"a hard link", [](const fs::path& d) { fs::create_hard_link(d / "kept.tnv", d / "x_vlm.tnv"); }},
  };
  for (const Case& c : cases) {
    Fresh();
    Write("x.tnv", good);
    if (c.link) {
      Write("kept.tnv", "kept\n");
      c.link(dir_);
    }
    ASSERT_EQ(Run({"x", "-f_stop"}).status, 0) << c.what;
    const std::string earlier = File("x_vlm.tnv");
    ASSERT_NE(earlier.find("PERCOLATION"), std::string::npos) << c.what;
    Write("x.tnv", Tnv_Head);
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(File("x.vlm"), failed) << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "x_vlm.tnv"))) << c.what;
    if (c.link) {
      EXPECT_EQ(File("kept.tnv"), earlier) << c.what;
    }
  }

  Fresh();
  Write("x.vlm", "earlier report\n");
  Write("x_vlm.tnv", "earlier structure\n");
  const auto before = Folder_Snapshot(dir_);
  const Result r = Run({"x", "-f_stop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out), "\n File: x.tnv (or .cif) doesn't exist!\n");
  EXPECT_EQ(Folder_Snapshot(dir_), before);
}

TEST_F(WholeRuns, ASignalLeavesEachOutputAsItWasOrWhole) {
  // A list of 80 structures of long names, every output of an earlier run
  // in place. The program's screen is a pipe already full, so that its
  // first write to it waits: in the line that names the structure it is
  // treating, once that structure's new files are made. The signal is sent
  // there. Every output is then that of the earlier run or that of this
  // run, whole, the two outputs of a structure alike; the record is the
  // earlier one; no file of the run's own is left.
  {
    std::ifstream self("/proc/self/syscall");
    std::string line;
    if (!std::getline(self, line)) GTEST_SKIP() << "/proc/<pid>/syscall cannot be read here";
  }
  constexpr int Entries = 80;
  std::map<std::string, std::string> inputs;
  std::string list;
  std::vector<std::string> codes;
  for (int i = 1; i <= Entries; ++i) {
    codes.push_back(std::string(100, 'n') + "_" + std::to_string(i));
    inputs[codes.back() + ".cif"] = i % 2 == 0 ? NaCl_Cif : Other_Cif();
    list += codes.back() + ".cif\n";
  }
  inputs["list.buf"] = list;
  std::map<std::string, std::string> whole = Outputs_Alone(inputs, {"list.buf"});
  ASSERT_EQ(whole.size(), 2u * Entries + 1);

  for (const int signal_number : {SIGINT, SIGTERM}) {
    Fresh();
    for (const auto& [name, text] : inputs) Write(name, text);
    for (const std::string& code : codes) {
      Write(code + ".vlm", "earlier report\n");
      Write(code + "_vlm.tnv", "earlier structure\n");
    }
    Write("tnv_buffer.buf", "earlier record\n");

    int screen[2];
    ASSERT_EQ(pipe2(screen, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(screen[1], F_SETFL, O_NONBLOCK), 0);
    const std::string block(4096, 'f');
    while (write(screen[1], block.data(), block.size()) > 0) {
    }
    while (write(screen[1], "f", 1) > 0) {
    }
    ASSERT_EQ(fcntl(screen[1], F_SETFL, 0), 0);
    const pid_t pid = Start_Program(exe_, dir_, {"list.buf"}, screen[1]);
    const bool blocked = Blocked_Writing_The_Screen(pid);
    kill(pid, blocked ? signal_number : SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(screen[0]);
    close(screen[1]);
    ASSERT_TRUE(blocked) << signal_number;
    ASSERT_TRUE(WIFSIGNALED(status)) << signal_number;
    EXPECT_EQ(WTERMSIG(status), signal_number);

    const auto held = Folder_Snapshot(dir_);
    std::set<std::string> expected;
    for (const auto& e : inputs) expected.insert(e.first);
    for (const auto& e : whole) expected.insert(e.first);
    std::set<std::string> names;
    for (const auto& e : held) names.insert(e.first);
    EXPECT_EQ(names, expected) << signal_number;
    int earlier = 0, new_ones = 0;
    for (const std::string& code : codes) {
      const std::string report = File(code + ".vlm"), structure = File(code + "_vlm.tnv");
      if (report == "earlier report\n" && structure == "earlier structure\n") {
        ++earlier;
      } else {
        ++new_ones;
        EXPECT_EQ(report, whole[code + ".vlm"]) << code;
        EXPECT_EQ(structure, whole[code + "_vlm.tnv"]) << code;
      }
    }
    EXPECT_GT(earlier, 0) << signal_number;
    EXPECT_GT(new_ones, 0) << signal_number;
    EXPECT_EQ(File("tnv_buffer.buf"), "earlier record\n") << signal_number;
  }
}

TEST_F(WholeRuns, RunsAtOnceOnOneInputEachEndAsOneRunDoes) {
  // Four runs at once on rock salt, fifty times over, by its code and by a
  // list: each ends with exit status 0 and the screen of a single run, and
  // the outputs are those of a single run, with no other file beside them.
  Copy("nacl.cif");
  Write("list.buf", "nacl.cif\n");
  const Result single = Run({"nacl", "-f_stop"});
  const Result listed = Run({"list.buf"});
  ASSERT_EQ(single.status, 0);
  ASSERT_EQ(listed.status, 0);
  const auto alone = Folder_Snapshot(dir_);
  constexpr int Runs = 4;
  for (int round = 0; round < 50; ++round) {
    const bool by_list = round % 2 == 1;
    std::vector<pid_t> pids;
    for (int k = 0; k < Runs; ++k) {
      const fs::path out = dir_.parent_path() / (dir_.filename().string() + ".out" + std::to_string(k));
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      pids.push_back(Start_Program(exe_, dir_, by_list ? std::vector<std::string>{"list.buf"}
                                                       : std::vector<std::string>{"nacl", "-f_stop"},
                                   fd));
      close(fd);
    }
    for (int k = 0; k < Runs; ++k) {
      int status = 0;
      waitpid(pids[k], &status, 0);
      const fs::path out = dir_.parent_path() / (dir_.filename().string() + ".out" + std::to_string(k));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round << " " << k;
      EXPECT_EQ(Cpu_Masked(Read(out)), (by_list ? listed : single).out) << round << " " << k;
      fs::remove(out);
    }
    EXPECT_EQ(Folder_Snapshot(dir_), alone) << round;
  }
}
