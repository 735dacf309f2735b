// The outputs of the program as a user can trust them: a write that fails
// is an error, an output that is no regular file is refused without
// waiting, and no output is written over a file the run reads.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

// A limit on the size of the files the program writes; past it a write
// fails with "File too large".
std::function<void()> File_Size_Limit(rlim_t bytes) {
  return [bytes] {
    const rlimit l{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &l) != 0) _exit(126);
  };
}

class TrustedOutputs : public Program {
 protected:
  void Fresh() {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::uintmax_t Size(const std::string& name) { return fs::file_size(dir_ / name); }
};

}  // namespace

TEST_F(TrustedOutputs, AWriteThatFailsIsAnError) {
  // The outputs of rock salt (NaCl.cif) take about 1.0 kB (nacl_vlm.tnv)
  // and 1.8 kB (nacl.vlm), the screen less than 0.8 kB.
  Copy("nacl.cif");
  ASSERT_EQ(Run({"nacl", "-f_stop"}).status, 0);
  ASSERT_LT(Size("nacl_vlm.tnv"), 1100u);
  ASSERT_GT(Size("nacl.vlm"), 1100u);
  struct Case {
    rlim_t limit;
    std::string out;
  };
  const Case cases[] = {
      {1100, " => Error! The file nacl.vlm could not be written: File too large\n" + Error_End},
      {800,
       " => Error! The file nacl_vlm.tnv could not be written: File too large\n"
       " => Error! The file nacl.vlm could not be written: File too large\n" +
           Error_End},
  };
  for (const Case& c : cases) {
    Fresh();
    Copy("nacl.cif");
    const Result r = Run({"nacl", "-f_stop"}, {}, "", File_Size_Limit(c.limit));
    EXPECT_EQ(r.status, 1) << c.limit;
    EXPECT_EQ(After_Banner(r.out), "\n  => Treating the file: #     1  nacl.cif\n" + c.out) << c.limit;
  }

  // In list mode the entry whose outputs fail is not treated and the run
  // goes on: the P 1 structure's outputs fit in 2 kB, magnetite's report
  // (2.4 kB) does not.
  Fresh();
  Write("x.cif", NaCl_Cif);
  Copy("magnetite.cif");
  Write("list.buf", "magnetite.cif\nx.cif\n");
  const Result r = Run({"list.buf"}, {{"OMP_NUM_THREADS", "1"}}, "", File_Size_Limit(2000));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out),
            "\n  => Treating the file: #     1  magnetite.cif\n"
            " => Error! The file magnetite.vlm could not be written: File too large\n"
            "  => Treating the file: #     2  x.cif\n"
            "\n  Total number of treated files:     1\n  CPU-Time: (masked)\n  CPU-Time: (masked)\n"
            " => Files not treated:     1\n" +
                Pause);
  EXPECT_EQ(File("tnv_buffer.buf"), "x_vlm.tnv\n");
  EXPECT_LE(Size("x.vlm"), 2000u);
}

TEST_F(TrustedOutputs, AnOutputThatIsNoRegularFileIsRefusedAtOnce) {
  // A FIFO would block the open for ever, a device would be written to.
  const auto with_cif = [](std::function<void(const fs::path&)> make) {
    return [make](const fs::path& d) {
      std::ofstream(d / "x.cif") << NaCl_Cif;
      make(d);
    };
  };
  Expect_Failing_Runs({
      {"the structure output a FIFO",
       with_cif([](const fs::path& d) { ASSERT_EQ(mkfifo((d / "x_vlm.tnv").c_str(), 0644), 0); }), {"x", "-f_stop"},
       "\n => Error! The file x_vlm.tnv is a FIFO, not a regular file\n"},
      {"the report a link to the full device",
       with_cif([](const fs::path& d) { fs::create_symlink("/dev/full", d / "x.vlm"); }), {"x", "-f_stop"},
       "\n => Error! The file x.vlm is a device, not a regular file\n"},
      {"the report a folder", with_cif([](const fs::path& d) { fs::create_directory(d / "x.vlm"); }),
       {"x", "-f_stop"}, "\n => Error! The file x.vlm is a directory, not a regular file\n"},
      {"the record file a FIFO",
       with_cif([](const fs::path& d) {
         std::ofstream(d / "list.buf") << "x.cif\n";
         ASSERT_EQ(mkfifo((d / "tnv_buffer.buf").c_str(), 0644), 0);
       }),
       {"list.buf"}, "\n => Error! The file tnv_buffer.buf is a FIFO, not a regular file\n" + Error_End + Pause},
  });
  // In list mode the entry is refused and the run goes on.
  Fresh();
  Write("x.cif", NaCl_Cif);
  Write("y.cif", NaCl_Cif);
  ASSERT_EQ(mkfifo((dir_ / "x_vlm.tnv").c_str(), 0644), 0);
  Write("list.buf", "x.cif\ny.cif\n");
  const Result r = Run({"list.buf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out),
            "\n => Error! The file x_vlm.tnv is a FIFO, not a regular file\n"
            "  => Treating the file: #     1  y.cif\n" +
                End_Lines + " => Files not treated:     1\n" + Pause);
  EXPECT_EQ(File("tnv_buffer.buf"), "y_vlm.tnv\n");
}

TEST_F(TrustedOutputs, NoOutputIsWrittenOverAFileOfTheRun) {
  // The same file under the output's name, by a hard or a symbolic link.
  // Each file keeps its bytes; every entry of the list is an input from the
  // start, so an output is not written over an entry still to come.
  struct Case {
    const char* what;
    const char* linked;  // the file of the run
    const char* output;  // its other name
    std::string message;
    bool symbolic = false;
  };
  const Case cases[] = {
      {"the list file", "list.buf", "x.vlm",
       " => Error! The output file x.vlm is the input file list.buf: it is not written over"},
      {"the record file", "tnv_buffer.buf", "x_vlm.tnv",
       " => Error! The output file x_vlm.tnv is the record file tnv_buffer.buf: it is not written over"},
      {"a structure read before", "w.cif", "x.vlm",
       " => Error! The output file x.vlm is the input file w.cif: it is not written over"},
      {"a structure still to come", "z.cif", "x.vlm",
       " => Error! The output file x.vlm is the input file z.cif: it is not written over"},
      {"a structure still to come, by a symbolic link", "z.cif", "x.vlm",
       " => Error! The output file x.vlm is the input file z.cif: it is not written over", true},
      {"a structure still to come, as the structure file", "z.cif", "x_vlm.tnv",
       " => Error! The output file x_vlm.tnv is the input file z.cif: it is not written over", true},
  };
  for (const Case& c : cases) {
    Fresh();
    Write("w.cif", NaCl_Cif);
    Write("x.cif", NaCl_Cif);
    Write("z.cif", NaCl_Cif);
    Write("list.buf", "w.cif\nx.cif\nz.cif\n");
    Write("tnv_buffer.buf", "old record\n");
    if (c.symbolic)
      fs::create_symlink(c.linked, dir_ / c.output);
    else
      fs::create_hard_link(dir_ / c.linked, dir_ / c.output);
    const std::string before = File(c.linked);
    const Result r = Run({"list.buf"});
    EXPECT_EQ(r.status, 1) << c.what;
    const std::string out = After_Banner(r.out);
    EXPECT_NE(out.find("\n" + c.message + "\n"), std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find("  => Treating the file: #     2  z.cif\n"), std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find(" => Files not treated:     1\n"), std::string::npos) << c.what << "\n" << out;
    if (std::string(c.linked) != "tnv_buffer.buf") {
      EXPECT_EQ(File(c.linked), before) << c.what;
    }
    EXPECT_EQ(File("tnv_buffer.buf"), "w_vlm.tnv\nz_vlm.tnv\n") << c.what;
  }
}

TEST_F(TrustedOutputs, TheRecordFileIsNoEntryOfTheList) {
  // tnv_buffer.buf a link to an entry: the run ends before anything is
  // written, and the entry keeps its bytes.
  for (const bool symbolic : {false, true}) {
    Fresh();
    Write("x.cif", NaCl_Cif);
    Write("z.cif", NaCl_Cif);
    Write("list.buf", "x.cif\nz.cif\n");
    if (symbolic)
      fs::create_symlink("z.cif", dir_ / "tnv_buffer.buf");
    else
      fs::create_hard_link(dir_ / "z.cif", dir_ / "tnv_buffer.buf");
    const Result r = Run({"list.buf"});
    EXPECT_EQ(r.status, 1) << symbolic;
    EXPECT_EQ(After_Banner(r.out),
              "\n => Error! The output file tnv_buffer.buf is the input file z.cif: it is not written over\n" +
                  Error_End + Pause)
        << symbolic;
    EXPECT_EQ(File("z.cif"), NaCl_Cif) << symbolic;
    EXPECT_FALSE(Exists("x.vlm") || Exists("x_vlm.tnv")) << symbolic;
  }
}

TEST_F(TrustedOutputs, AFailedWriteLeavesNothingOfAnEarlierRun) {
  // The outputs of an earlier run, longer than what the limit lets this
  // run write: after the failed write neither output's name holds anything,
  // neither a part of this run's text nor the earlier file, and no file of
  // the run is left beside them.
  Copy("nacl.cif");
  ASSERT_EQ(Run({"nacl", "-f_stop"}).status, 0);
  const std::string old_line = "a line of an earlier run\n";
  struct Case {
    rlim_t limit;
    const char* failed;  // the output whose write fails
  };
  for (const Case& c : {Case{1100, "nacl.vlm"}, Case{800, "nacl_vlm.tnv"}}) {
    std::string old;
    while (old.size() < 4000) old += old_line;
    Write("nacl.vlm", old);
    Write("nacl_vlm.tnv", old);
    const Result r = Run({"nacl", "-f_stop"}, {}, "", File_Size_Limit(c.limit));
    EXPECT_EQ(r.status, 1) << c.failed;
    EXPECT_NE(r.out.find(" => Error! The file " + std::string(c.failed) + " could not be written: File too large\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << c.failed;
    EXPECT_TRUE(Exists("nacl.cif")) << c.failed;
  }
}
