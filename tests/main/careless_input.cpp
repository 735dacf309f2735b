// The program on the inputs of a careless or hostile user: files that are
// no regular files, too large or unreadable, lines longer than 256
// characters, structures without atoms or with atoms on one spot, list
// entries that share their outputs, outputs that are the input, a mobile
// species no table holds, and a structure whose memory runs out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../text/file_kinds.h"
#include "formats/io_formats.h"
#include "program_fixture.h"

namespace {

// Sodium chloride in the caesium chloride arrangement, P 1, a = 4.1 A: Na+1
// and Cl-1, 3.55 A apart.
const std::string Cif_Head =
    "data_x\n_cell_length_a 4.1\n_cell_length_b 4.1\n_cell_length_c 4.1\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
const std::string Cif_Loop =
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_occupancy\n";
const std::string P1_Cif = Cif_Head + "_symmetry_space_group_name_H-M 'P 1'\n" + Cif_Loop +
                           "Na1 Na 0 0 0 1\nCl1 Cl 0.5 0.5 0.5 1\n";
const std::string Tnv_Atoms = "Atom Na1 Na 0 0 0\nAtom Cl1 Cl 0.5 0.5 0.5\n";

// Used by the tests that AddressSanitizer cannot run.
[[maybe_unused]] void Sparse_File(const fs::path& path, const std::string& head, off_t size) {
  std::ofstream(path, std::ios::binary) << head;
  ASSERT_EQ(truncate(path.c_str(), size), 0);
}

// The program's fixture under a suite name of this file.
class CarelessInput : public Program {};

}  // namespace

TEST_F(CarelessInput, OnlyRegularFilesOfAtMost256MiBAreRead) {
  // Each refused kind as the structure file and as the list file.
  std::vector<Failing_Run> runs;
  std::vector<std::string> whats;
  whats.reserve(2 * file_kinds::Refused_Kinds().size());
  // A name that is no regular file is refused before it is read; a file
  // too large is refused by the reader, and its report ends with the error,
  // as that of every structure whose reading fails.
  const auto by_reader = [](const file_kinds::Refused_Kind& kind) {
    return kind.outcome == TNVL_File_Units::Whole_Read::Too_Large;
  };
  for (const file_kinds::Refused_Kind& kind : file_kinds::Refused_Kinds()) {
    const auto make = kind.make;
    const std::string message = " => Error! The file x.cif " + kind.words;
    whats.push_back(std::string("a CIF file that is ") + kind.what);
    runs.push_back({whats.back().c_str(), [make](const fs::path& d) { make(d / "x.cif"); }, {"x", "-f_stop"},
                    by_reader(kind) ? Failed_Run("x.cif", message) : "\n" + message + "\n"});
    whats.push_back(std::string("a list file that is ") + kind.what);
    runs.push_back({whats.back().c_str(), [make](const fs::path& d) { make(d / "list.buf"); }, {"list.buf"},
                    "\n => Error! The file list.buf " + kind.words + "\n" + Error_End +
                        " => Please, press <cr> to finish the program\n"});
  }
  // A FIFO is not passed over for the CIF file beside it.
  runs.push_back({"a TNV FIFO beside a good CIF file",
                  [](const fs::path& d) {
                    std::ofstream(d / "x.cif") << P1_Cif;
                    ASSERT_EQ(mkfifo((d / "x.tnv").c_str(), 0644), 0);
                  },
                  {"x", "-f_stop"}, "\n => Error! The file x.tnv is a FIFO, not a regular file\n"});
  Expect_Failing_Runs(runs, [&](const Failing_Run& c) {
    if (c.out.find("Treating") != std::string::npos)
      EXPECT_EQ(File("x.vlm"), c.out.substr(c.out.find("x.cif\n") + 6)) << c.what;
    else
      EXPECT_FALSE(Exists("x.vlm")) << c.what;
    EXPECT_FALSE(Exists("x_vlm.tnv") || Exists("tnv_buffer.buf")) << c.what;
  });
}

TEST_F(CarelessInput, AFileThatCannotBeReadOrWrittenIsSaidWithTheReason) {
  // Permission bits do not stop root: as root the program runs as the
  // unprivileged user "nobody" (65534), for whom they hold. It runs from a
  // copy in the test's folder, since the build tree may lie in a folder
  // that only its owner may enter (a clone in a folder of mktemp -d).
  if (geteuid() == 0) {
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::copy_file(exe_, dir_ / "valmira");
    exe_ = dir_ / "valmira";
  }
  const auto drop_root = [] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
  };
  // The structure file that cannot be read lies in a folder where its
  // report can be made, and ends it with the reason.
  fs::create_directory(dir_ / "open");
  ASSERT_EQ(chmod((dir_ / "open").c_str(), 0777), 0);
  Write("open/x.cif", P1_Cif);
  ASSERT_EQ(chmod((dir_ / "open" / "x.cif").c_str(), 0), 0);
  fs::create_directory(dir_ / "locked");
  Write("locked/y.cif", P1_Cif);
  ASSERT_EQ(chmod((dir_ / "locked").c_str(), 0), 0);
  fs::create_symlink("loop.tnv", dir_ / "loop.tnv");
  fs::create_directory(dir_ / "read_only");
  Write("read_only/z.cif", P1_Cif);
  ASSERT_EQ(chmod((dir_ / "read_only").c_str(), 0555), 0);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"open/x", "-f_stop"},
       Failed_Run("open/x.cif", " => Error! The file open/x.cif cannot be read: permission denied")},
      // A folder of the path that may not be searched, a loop of links:
      // neither is a missing file.
      {{"locked/y", "-f_stop"}, "\n => Error! The file locked/y.tnv cannot be read: permission denied\n"},
      {{"loop", "-f_stop"}, "\n => Error! The file loop.tnv cannot be read: Too many levels of symbolic links\n"},
      // A folder where no report can be made.
      {{"read_only/z", "-f_stop"},
       "\n => Error! The file read_only/z.vlm cannot be opened: permission denied\n" + Error_End},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args, {}, "", drop_root);
    ASSERT_NE(r.status, 126) << "cannot run as the user nobody";
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(After_Banner(r.out), c.out) << c.args[0];
  }
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
  fs::permissions(dir_ / "read_only", fs::perms::owner_all);
}

TEST_F(CarelessInput, AnAllocationThatFailsEndsTheStructureOnly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any limit of the address space, "
                  "so the limit that makes an allocation fail cannot be set";
#else
  // A structure file of 200 MiB (sparse: nothing of its size is written)
  // read under a limit of 160 MiB of address space; the next structure of
  // the list needs little and is treated.
  Sparse_File(dir_ / "big.cif", P1_Cif, off_t{200} << 20);
  Write("x.cif", P1_Cif);
  Write("list.buf", "big.cif\nx.cif\n");
  const auto limit = [] {
    const rlimit l{rlim_t{160} << 20, rlim_t{160} << 20};
    if (setrlimit(RLIMIT_AS, &l) != 0) _exit(126);
  };
  const Result r = Run({"list.buf"}, {{"OMP_NUM_THREADS", "1"}}, "", limit);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(After_Banner(r.out),
            "\n => Error! Not enough memory to treat the structure of big.cif\n"
            "  => Treating the file: #     1  x.cif\n" +
                End_Lines + " => Files not treated:     1\n => Please, press <cr> to finish the program\n");
  EXPECT_EQ(File("tnv_buffer.buf"), "x_vlm.tnv\n");
#endif
}

TEST_F(CarelessInput, LongLinesAreReadWhole) {
  // A line of 260 characters: z after 239 blanks. As a CIF loop row and as
  // a TNV atom line, z must read 0.45678, not the 0.4 of a line cut at 256.
  const std::string blanks(239, ' ');
  struct Case {
    const char* file;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"x.cif", Cif_Head + "_symmetry_space_group_name_H-M 'P 1'\n" + Cif_Loop + "Na1 Na 0 0 0 1\nCl1 Cl 0.5 0.5" +
                    blanks + "0.45678 1\n"},
      {"x.tnv", Tnv_Head + "Atom Na1 Na 0 0 0\nAtom Cl1 Cl 0.5 0.5" + blanks + "0.45678\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(c.file, c.text);
    ASSERT_GT(Lines(c.text).back().size(), 256u);
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 0) << c.file << r.out;
    namespace IO = TNVL_IO_Formats;
    IO::Cell_Type cell;
    IO::Space_Group_Type group;
    IO::Atom_List_Type atoms;
    IO::Read_Structure_File((dir_ / "x_vlm.tnv").string(), cell, group, atoms, "TNV");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    ASSERT_EQ(atoms.N_Atoms, 2) << c.file;
    EXPECT_EQ(atoms.Atoms[1].Position[2], 0.45678f) << c.file;
    EXPECT_EQ(atoms.Atoms[1].Charge, -1.0f) << c.file;
  }
}

TEST_F(CarelessInput, AStructureWithoutAtomsEndsInError) {
  struct Case {
    const char* file;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"x.tnv", Tnv_Head},
      {"x.cif", Cif_Head + "_symmetry_space_group_name_H-M 'P 1'\n" + Cif_Loop},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(c.file, c.text);
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.file;
    const std::string error = " => Error! No atoms in the structure of " + std::string(c.file) + "\n";
    EXPECT_EQ(After_Banner(r.out),
              "\n  => Treating the file: #     1  " + std::string(c.file) + "\n" + error + Error_End)
        << c.file;
    // The report says it too, as the screen does.
    EXPECT_EQ(File("x.vlm"), error + Error_End) << c.file;
    EXPECT_FALSE(Exists("x_vlm.tnv")) << c.file;
  }
}

TEST_F(CarelessInput, AtomsCloserThanHalfAnAngstromAreSaid) {
  // When the atoms within 0.5 A of one another hold more than one site's
  // worth of occupancy: one line per structure, after the occupancy warning
  // and before the charges, on the screen and at the head of the report;
  // the charges are those of the atoms as read. A site shared by two
  // species, or split over positions whose occupancies sum to 1, is said
  // nothing of.
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    std::string tail;  // of the warning; empty for none
  };
  const std::string p1 = Cif_Head + "_symmetry_space_group_name_H-M 'P 1'\n" + Cif_Loop;
  const std::string p_1 = Cif_Head + "_symmetry_space_group_name_H-M 'P -1'\n" + Cif_Loop;
  const std::vector<Case> cases = {
      {"a CIF row given twice", "x.cif", P1_Cif + "Na2 Na 0 0 0 1\n", "Na1 Na2 0.000"},
      {"a TNV file doubled", "x.tnv", Tnv_Head + Tnv_Atoms + Tnv_Atoms, "Na1 Na1 0.000"},
      // The reader puts the first full atom first: Cl1 Na2 Na3 Na1. Na2 and
      // Na3 lie 0.205 A from Na1 and 0.290 A from each other.
      {"three halves of a split site", "x.cif",
       p1 + "Na1 Na 0 0 0 0.5\nNa2 Na 0.05 0 0 0.5\nNa3 Na 0 0.05 0 0.5\nCl1 Cl 0.5 0.5 0.5 1\n", "Na2 Na3 0.290"},
      {"an atom 0.05 A off a centre of symmetry, 0.1 A from its image", "x.cif",
       p_1 + "Na1 Na 0.0121952 0 0 1\nCl1 Cl 0.5 0.5 0.5 1\n", "Na1 Na1 0.100"},
      {"an atom and its image through a cell edge of 0.4 A", "x.tnv",
       "Title x\nCell 4.1 4.1 0.4 90 90 90\nSpgr P 1\n" + Tnv_Atoms, "Na1 Na1 0.400"},
      {"a site split in two halves", "x.cif", p1 + "Na1 Na 0 0 0 0.5\nNa2 Na 0.05 0 0 0.5\nCl1 Cl 0.5 0.5 0.5 1\n",
       ""},
      {"a site shared by two species", "x.cif", p1 + "Na1 Na 0 0 0 0.89\nK1 K 0 0 0 0.11\nCl1 Cl 0.5 0.5 0.5 1\n",
       ""},
      {"a half atom 0.05 A off a centre of symmetry", "x.cif",
       p_1 + "Na1 Na 0.0121952 0 0 0.5\nCl1 Cl 0.5 0.5 0.5 1\n", ""},
      {"atoms 0.5 A apart", "x.tnv", Tnv_Head + Tnv_Atoms + "Atom Na2 Na 0.12195122 0 0\n", ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(c.file, c.text);
    const Result r = Run({"x", "-f_stop"});
    const std::string warning = " => Warning! Atoms closer than 0.5 A: " + c.tail + "\n";
    const std::string report = File("x.vlm");
    if (c.tail.empty()) {
      EXPECT_EQ(r.out.find("Warning!"), std::string::npos) << c.what << r.out;
      continue;
    }
    const std::size_t at = r.out.find(warning);
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(at, r.out.rfind(warning)) << c.what;
    EXPECT_LT(r.out.find("  => Treating the file"), at) << c.what;
    EXPECT_EQ(report.find(warning), report.rfind(warning)) << c.what;
    EXPECT_LT(report.find(warning), report.find("Space Group Number")) << c.what << "\n" << report;
  }
  // A cell whose search would visit more bins than the bound is refused at
  // once, the count said as a number: 0.001 A edges, each bin and the 500
  // on either side of it along each axis, 1001^3; 5e-7 A edges, beyond what
  // a 64-bit count holds.
  struct Bound {
    const char* edge;
    std::string count;
  };
  const Bound bounds[] = {{"0.001", "1003003001"}, {"5e-7", "more than 10^18"}};
  for (const Bound& b : bounds) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write("x.tnv", "Title x\nCell " + std::string(b.edge) + " " + b.edge + " " + b.edge + " 90 90 90\nSpgr P 1\n" +
                       Tnv_Atoms);
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 1) << b.edge;
    EXPECT_EQ(After_Banner(r.out), "\n  => Treating the file: #     1  x.tnv\n"
                                   " => Error! The search for atoms closer than 0.5 A would visit " +
                                       b.count + " bins (at most 100000000)\n" + Error_End)
        << b.edge;
  }
}

TEST_F(CarelessInput, ListEntriesOfOneOutputNameAreTreatedOnce) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  Write("a/x.cif", P1_Cif);
  std::string other = P1_Cif;
  other.replace(other.find("4.1"), 3, "4.2");
  Write("b/x.cif", other);
  Write("list.buf", "a/x.cif\nb/x.cif\n");
  const Result r = Run({"list.buf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out),
            "\n  => Treating the file: #     1  a/x.cif\n"
            " => Error! b/x.cif would write over x.vlm and x_vlm.tnv, the outputs of a/x.cif: not treated\n" +
                End_Lines + " => Files not treated:     1\n => Please, press <cr> to finish the program\n");
  EXPECT_EQ(File("tnv_buffer.buf"), "x_vlm.tnv\n");
  EXPECT_NE(File("x_vlm.tnv").find("BVEL    41   41   41"), std::string::npos);

  // An entry that fails wrote no outputs a later one could write over: its
  // report, which says that it failed, is replaced.
  Write("a/x.tnv", "Title x\nCell 4.1 4.1 4.1 90 90 90\n");
  Write("list.buf", "a/x.tnv\nb/x.cif\n");
  const Result again = Run({"list.buf"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(After_Banner(again.out),
            "\n  => Treating the file: #     1  a/x.tnv\n"
            " Problems reading the Space Group symbol/number\n"
            "  => Treating the file: #     2  b/x.cif\n" +
                End_Lines + " => Files not treated:     1\n => Please, press <cr> to finish the program\n");
  EXPECT_EQ(File("tnv_buffer.buf"), "x_vlm.tnv\n");
  EXPECT_NE(File("x_vlm.tnv").find("BVEL    42   41   41"), std::string::npos);  // b/x.cif
  EXPECT_EQ(File("x.vlm").find("finished in error"), std::string::npos);
}

TEST_F(CarelessInput, ListFilesAreReadAsStructureFilesAre) {
  // Whole, with the bounds of a structure file: a FIFO in place of a list
  // is refused without waiting for a writer; a last line without its line
  // end is an entry; lines of blanks and tabs are none.
  ASSERT_EQ(mkfifo((dir_ / "fifo.buf").c_str(), 0644), 0);
  Result r = Run({"fifo.buf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out), "\n => Error! The file fifo.buf is a FIFO, not a regular file\n" + Error_End +
                                     " => Please, press <cr> to finish the program\n");
  Write("x.cif", P1_Cif);
  Write("list.buf", "\t\n \t \r\n\tx.cif\t");
  r = Run({"list.buf"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(After_Banner(r.out), "\n  => Treating the file: #     1  x.cif\n" + End_Lines +
                                     " => Please, press <cr> to finish the program\n");
  // A line longer than any path names no file.
  Write("list.buf", "x.cif\n" + std::string(5000, 'y') + ".cif\n");
  r = Run({"list.buf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(After_Banner(r.out), "\n  => Treating the file: #     1  x.cif\n"
                                 " => Error! Line 2 is longer than 4096 characters\n" +
                                     End_Lines + " => Files not treated:     1\n"
                                                 " => Please, press <cr> to finish the program\n");
  // A count wider than its field widens: 100000 entries not treated.
  std::string list;
  for (int i = 0; i < 100000; ++i) list += "missing.cif\n";
  Write("list.buf", list);
  r = Run({"list.buf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with("\n  Total number of treated files:     0\n  CPU-Time: (masked)\n  CPU-Time: (masked)\n"
                              " => Files not treated: 100000\n => Please, press <cr> to finish the program\n"))
      << r.out.substr(r.out.size() - 300);
}

TEST_F(CarelessInput, AnOutputThatIsTheInputIsNotWrittenOver) {
  struct Case {
    const char* input;
    const char* output;
    bool hard;  // a hard link, else a symbolic one
  };
  const Case cases[] = {{"x.cif", "x.vlm", false}, {"x.tnv", "x_vlm.tnv", true}};
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string text = std::string(c.input).ends_with(".cif") ? P1_Cif : Tnv_Head + Tnv_Atoms;
    Write(c.input, text);
    if (c.hard)
      fs::create_hard_link(dir_ / c.input, dir_ / c.output);
    else
      fs::create_symlink(c.input, dir_ / c.output);
    const Result r = Run({"x", "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.output;
    EXPECT_EQ(After_Banner(r.out), "\n => Error! The output file " + std::string(c.output) + " is the input file " +
                                       c.input + ": it is not written over\n");
    EXPECT_EQ(File(c.input), text) << c.output;
  }
}

TEST_F(CarelessInput, TheMobileSpeciesMustBeAnIonOfTheTables) {
  Write("x.cif", P1_Cif);
  struct Case {
    std::string species;
    std::string shown;
  };
  const std::vector<Case> cases = {{"Zz+9", "Zz+9"}, {"Li+1\nX", "Li+1?X"}, {"Na", "Na"}, {"Li+9", "Li+9"}};
  for (const Case& c : cases) {
    const Result r = Run({"x", c.species, "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.shown;
    EXPECT_EQ(After_Banner(r.out), "\n => Error! The species " + c.shown +
                                       " is not an ion of the BVEL tables: give an element symbol with its "
                                       "charge, such as Li+1\n" +
                                       Error_End);
    EXPECT_FALSE(Exists("x.vlm") || Exists("x_vlm.tnv")) << c.shown;
  }
  // Any letter case; written as given.
  for (const char* species : {"li+1", "O-2", "Cl-1"}) {
    ASSERT_EQ(Run({"x", species, "-f_stop"}).status, 0) << species;
    EXPECT_NE(File("x_vlm.tnv").find("BVEL    41   41   41 " + std::string(species)), std::string::npos);
  }
}
