// The program itself: each test copies structures into a fresh folder, runs
// the valmira executable there with standard input closed (or read from a
// file), and compares its files and its standard output (CPU times masked).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "program_fixture.h"

namespace {

const std::string Banner =
    "\n\n"
    "             ============================\n"
    "             ====== VALMIRA ======\n"
    "             ============================\n"
    "    ***********************************************\n"
    "    *  Formal charges from  *.tnv or *.cif files  *\n"
    "    ***********************************************\n";

// The banner with its credit line, which the comparisons skip.
std::string Skip_Banner(const std::string& out) {
  EXPECT_TRUE(out.starts_with(Banner)) << out;
  const std::size_t credit_end = out.find('\n', Banner.size());
  return out.substr(credit_end + 1);
}


// Rutile (W. H. Baur and A. A. Khan (1971), Acta Cryst. B27, 2133) as a TNV
// file: Ti +4, O -2.
const std::string Rutile_Tnv =
    "TITLE rutile\nCell 4.5937 4.5937 2.9587 90 90 90\nSpgr P 42/m n m\n"
    "Atom Ti1 Ti 0 0 0\nAtom O1 O 0.30478 0.30478 0\n";

// The golden file with the report's credit line (line 9) taken from the file
// compared, which the golden file does not fix.
void Expect_Golden(const std::string& actual, const std::string& golden_name) {
  std::vector<std::string> want = Lines(Read(Data / "main" / golden_name));
  std::vector<std::string> got = Lines(actual);
  if (golden_name.ends_with(".vlm") && want.size() > 8 && got.size() > 8) want[8] = got[8];
  EXPECT_EQ(got, want) << golden_name;
  EXPECT_TRUE(actual.ends_with("\n"));
}

}  // namespace

TEST_F(Program, TreatsACifStructure) {
  Copy("nacl.cif");
  const Result r = Run({"nacl"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Skip_Banner(r.out), "\n  => Treating the file: #     1  nacl.cif\n" + End_Lines + Pause);
  Expect_Golden(File("nacl.vlm"), "nacl.vlm");
  Expect_Golden(File("nacl_vlm.tnv"), "nacl_vlm.tnv");
  EXPECT_FALSE(Exists("tnv_buffer.buf"));

  // The output structure file read back is the structure read, with charges.
  namespace IO = TNVL_IO_Formats;
  IO::Cell_Type cell, cell_back;
  IO::Space_Group_Type group, group_back;
  IO::Atom_List_Type atoms, atoms_back;
  IO::Read_Structure_File((Structures / "nacl.cif").string(), cell, group, atoms, "CIF");
  IO::Read_Structure_File((dir_ / "nacl_vlm.tnv").string(), cell_back, group_back, atoms_back,
                          "TNV");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(cell_back.Lengths, cell.Lengths);
  EXPECT_EQ(cell_back.Angles, cell.Angles);
  EXPECT_EQ(group_back.Group_Number, 225);
  EXPECT_EQ(group_back.HM_Symbol, group.HM_Symbol);
  ASSERT_EQ(atoms_back.N_Atoms, 2);
  ASSERT_EQ(atoms.N_Atoms, 2);
  const float charges[] = {1.0f, -1.0f};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& a = atoms.Atoms[i];
    const auto& b = atoms_back.Atoms[i];
    EXPECT_EQ(b.Label, a.Label);
    EXPECT_EQ(b.Chem_Symbol, a.Chem_Symbol);
    EXPECT_EQ(b.Position, a.Position);
    EXPECT_EQ(b.Mult, a.Mult);
    EXPECT_NEAR(b.Occ, a.Occ, 1.0e-5f);
    EXPECT_EQ(b.Charge, charges[i]) << b.Label;
  }
}

TEST_F(Program, ReadsTheFileNamedOrTheTnvFileFirstAndKeepsTheGivenPath) {
  // Beside each other a TNV file of rutile and a CIF of spinel: without an
  // extension the TNV file is read, else the file the extension names, in
  // any case. The "Treating the file" line names the file read.
  fs::create_directories(dir_ / "in");
  Write("in/x.tnv", Rutile_Tnv);
  fs::copy_file(Structures / "spinel.cif", dir_ / "in" / "x.cif");
  fs::copy_file(Structures / "spinel.cif", dir_ / "in" / "upper.CIF");
  const std::string spinel = "    Mg1 :  2.00\n    Al1 :  3.00\n    O1  : -2.00\n";
  const std::string rutile = "    Ti1 :  4.00\n    O1  : -2.00\n";
  struct Case {
    std::string argument, read, output, charges;
  };
  const Case cases[] = {
      {"in/x", "in/x.tnv", "in/x", rutile},
      {"in/x.cif", "in/x.cif", "in/x", spinel},
      {"in/x.tnv", "in/x.tnv", "in/x", rutile},
      {"in/upper.CIF", "in/upper.CIF", "in/upper", spinel},
  };
  for (const Case& c : cases) {
    const Result r = Run({c.argument, "-f_stop"});
    EXPECT_EQ(r.status, 0) << c.argument;
    EXPECT_EQ(Skip_Banner(r.out), "\n  => Treating the file: #     1  " + c.read + "\n" + End_Lines) << c.argument;
    EXPECT_NE(File(c.output + ".vlm").find(c.charges), std::string::npos) << c.argument;
  }
  EXPECT_NE(File("in/upper_vlm.tnv").find("BVEL    81   81   81 Mg+2"), std::string::npos);
  // The CIF alone, and a folder named x.tnv beside it, are read as the CIF.
  fs::remove(dir_ / "in" / "x.tnv");
  fs::create_directory(dir_ / "in" / "x.tnv");
  const Result r = Run({"in/x", "-f_stop"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Skip_Banner(r.out), "\n  => Treating the file: #     1  in/x.cif\n" + End_Lines);
  EXPECT_NE(File("in/x.vlm").find(spinel), std::string::npos);
}

TEST_F(Program, TheExtensionEndsTheFilesOwnName) {
  // A ".cif" or ".buf" in a folder's name is no extension: the structure in
  // the folder is read and its outputs written beside it, not those of
  // results.tnv (rutile) beside the folder; no list is read.
  fs::create_directories(dir_ / "results.cif.d");
  fs::create_directories(dir_ / "old.buf");
  fs::copy_file(Structures / "licoo2.cif", dir_ / "results.cif.d" / "licoo2.cif");
  fs::copy_file(Structures / "nacl.cif", dir_ / "old.buf" / "nacl.cif");
  Write("results.tnv", Rutile_Tnv);
  struct Case {
    std::string argument, read, report;
  };
  const Case cases[] = {
      {"results.cif.d/licoo2.cif", "results.cif.d/licoo2.cif", "results.cif.d/licoo2.vlm"},
      {"old.buf/nacl.cif", "old.buf/nacl.cif", "old.buf/nacl.vlm"},
  };
  for (const Case& c : cases) {
    const Result r = Run({c.argument, "-f_stop"});
    EXPECT_EQ(r.status, 0) << c.argument;
    EXPECT_EQ(Skip_Banner(r.out), "\n  => Treating the file: #     1  " + c.read + "\n" + End_Lines) << c.argument;
    EXPECT_TRUE(Exists(c.report)) << c.argument;
  }
  EXPECT_FALSE(Exists("results.vlm"));
  EXPECT_FALSE(Exists("tnv_buffer.buf"));
  const Result r = Run({"a.buffalo", "-f_stop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Skip_Banner(r.out), "\n File: a.buffalo.tnv (or .cif) doesn't exist!\n");
}

TEST_F(Program, ListModeTreatsEveryLineAndRecordsTheOutputs) {
  Copy("nacl.cif");
  Copy("mgo.cif");
  fs::create_directories(dir_ / "sub");
  fs::copy_file(Structures / "caf2.cif", dir_ / "sub" / "caf2.cif");
  Write("list.buf", "nacl.cif\n\nsub/caf2.cif\n");
  Result r = Run({"list.buf", "-f_stop"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Skip_Banner(r.out),
            "\n  => Treating the file: #     1  nacl.cif\n"
            "  => Treating the file: #     2  sub/caf2.cif\n"
            "\n  Total number of treated files:     2\n"
            "  CPU-Time: (masked)\n  CPU-Time: (masked)\n" +
                Pause);
  EXPECT_EQ(File("tnv_buffer.buf"), "nacl_vlm.tnv\ncaf2_vlm.tnv\n");
  EXPECT_TRUE(Exists("caf2.vlm"));  // the outputs go to the working directory

  // A missing and an unreadable structure are reported and skipped.
  Write("broken.cif", "data_broken\n_cell_length_a 5.0\n");
  Write("list.buf", "missing.cif\nbroken.cif\nmgo.cif\n");
  r = Run({"list.buf"});
  EXPECT_EQ(r.status, 1);
  const std::string out = Skip_Banner(r.out);
  EXPECT_NE(out.find("\n File: missing.cif doesn't exist!\n  => Treating the file: #     1  broken.cif\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  => Treating the file: #     2  mgo.cif\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  Total number of treated files:     1\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" => Files not treated:     2\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("finished in error"), std::string::npos) << out;
  EXPECT_EQ(File("tnv_buffer.buf"), "mgo_vlm.tnv\n");
  // The reader's message stands between the two, and ends the report of
  // the unreadable structure as every failure ends its report.
  const std::size_t broken = out.find("broken.cif\n") + 11;
  const std::size_t mgo = out.find("  => Treating the file: #     2");
  ASSERT_LT(broken, mgo);
  const std::string message = out.substr(broken, mgo - broken);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(File("broken.vlm"), message + Error_End);
  EXPECT_FALSE(Exists("broken_vlm.tnv"));
}

TEST_F(Program, RefusesTheRecordFileAsList) {
  // The list file is the record file by any name: spelt otherwise, by its
  // full path, through a hard link.
  Write("tnv_buffer.buf", "nacl.cif\n");
  Copy("nacl.cif");
  fs::create_directory(dir_ / "sub");
  fs::create_hard_link(dir_ / "tnv_buffer.buf", dir_ / "linked.buf");
  for (const std::string& name : {std::string("tnv_buffer.buf"), std::string("./tnv_buffer.buf"),
                                 std::string("sub/../tnv_buffer.buf"), (dir_ / "tnv_buffer.buf").string(),
                                 std::string("linked.buf")}) {
    const Result r = Run({name});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(Skip_Banner(r.out),
              "\n => The list file cannot be tnv_buffer.buf: the program records its output "
              "files there\n\n => PROGRAM VALMIRA finished in error!\n" +
                  Pause)
        << name;
    EXPECT_EQ(File("tnv_buffer.buf"), "nacl.cif\n") << name;
  }
  EXPECT_FALSE(Exists("nacl.vlm"));
  // Another file of that name is a list like any other.
  Write("sub/tnv_buffer.buf", "nacl.cif\n");
  fs::copy_file(Structures / "nacl.cif", dir_ / "sub" / "nacl.cif");
  EXPECT_EQ(Run({"sub/tnv_buffer.buf"}).status, 0);
  EXPECT_EQ(File("tnv_buffer.buf"), "nacl_vlm.tnv\n");
  const Result r = Run({"absent.buf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Skip_Banner(r.out),
            "\n => Error! The file absent.buf cannot be read: No such file or directory\n\n"
            " => PROGRAM VALMIRA finished in error!\n" +
                Pause);
}

TEST_F(Program, PromptAndEndOfInput) {
  Copy("nacl.cif");
  const std::string prompt = "\n => Code of the file xx.tnv(cif) (give xx): ";
  const std::string treated = "  => Treating the file: #     1  nacl.cif\n" + End_Lines + Pause;
  struct Case {
    const char* what;
    std::string reply;  // none: standard input closed
    int status;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"standard input closed", "", 1, " => No file has been provided!\n" + Pause},
      {"an empty reply", "\n", 1, " => No file has been provided!\n" + Pause},
      {"a blank reply, a tab among its blanks", " \t \n", 1, " => No file has been provided!\n" + Pause},
      {"the code", "nacl\n", 0, treated},
      {"the name with its extension", "nacl.cif\r\n", 0, treated},
      {"an extension naming no file", "nacl.tnv\n", 1, " File: nacl.tnv doesn't exist!\n" + Pause},
      {"a reply without end", std::string(5000, '\0'), 1,
       " => Error! The reply is longer than 4096 characters\n" + Pause},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "nacl_vlm.tnv");
    std::string input;
    if (!c.reply.empty()) {
      Write("reply", c.reply);
      input = (dir_ / "reply").string();
    }
    const Result r = Run({}, {}, input);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(Skip_Banner(r.out), prompt + c.out) << c.what;
    EXPECT_EQ(Exists("nacl_vlm.tnv"), c.status == 0) << c.what;
  }
}

TEST_F(Program, SoftbvsSpeciesAndMissingFile) {
  Copy("nacl.cif");
  EXPECT_EQ(Run({"nacl", "softbvs", "-f_stop"}).status, 0);
  std::string tnv = File("nacl_vlm.tnv");
  EXPECT_NE(tnv.find("!   Lomvarin instructions\nSOFTBVS\n!   Nx, Ny, Nz"), std::string::npos);
  EXPECT_NE(tnv.find("BVEL    56   56   56 Na+1  "), std::string::npos);
  EXPECT_EQ(Run({"nacl", "Cl-1", "-f_stop"}).status, 0);
  tnv = File("nacl_vlm.tnv");
  EXPECT_NE(tnv.find("!   Lomvarin instructions\n!   Nx"), std::string::npos);
  EXPECT_NE(tnv.find("BVEL    56   56   56 Cl-1  "), std::string::npos);

  struct Case {
    std::string argument, out;
  };
  const Case missing[] = {
      {"X.CIF", "\n File: X.CIF doesn't exist!\n"},
      {"X", "\n File: X.tnv (or .cif) doesn't exist!\n"},
      {"", "\n => No file has been provided!\n"},  // as an empty reply to the prompt
      {"dir/", "\n => No file has been provided!\n"},
  };
  for (const Case& c : missing) {
    const Result r = Run({c.argument, "-f_stop"});
    EXPECT_EQ(r.status, 1) << c.argument;
    EXPECT_EQ(Skip_Banner(r.out), c.out) << c.argument;
  }
}

TEST_F(Program, ChargeErrorEndsTheRunInError) {
  Copy("mg3o4.cif");
  const Result r = Run({"mg3o4", "-f_stop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Skip_Banner(r.out),
            "\n  => Treating the file: #     1  mg3o4.cif\n"
            " => No transition / earth-rare ion found. Unable to set charges\n"
            "    No combination of the oxidation states makes the cell neutral: the smallest net charge of the cell "
            "is -16.0000 e\n\n"
            " => PROGRAM VALMIRA finished in error!\n");
  EXPECT_FALSE(Exists("mg3o4_vlm.tnv"));
}

TEST_F(Program, ReportsDoNotDependOnTheThreads) {
  Copy("magnetite.cif");
  ASSERT_EQ(Run({"magnetite", "-f_stop"}, {{"OMP_NUM_THREADS", "1"}}).status, 0);
  const std::string serial = File("magnetite.vlm");
  ASSERT_EQ(Run({"magnetite", "-f_stop"}, {{"OMP_NUM_THREADS", "8"}}).status, 0);
  EXPECT_EQ(File("magnetite.vlm"), serial);
  EXPECT_NE(serial.find(" equivalent solutions found."), std::string::npos);
  EXPECT_NE(serial.find("    Fe1 :  2.67\n    Fe2 :  2.67\n"), std::string::npos);
  EXPECT_NE(serial.find(" => WARNING: Non-integer valences found\n"), std::string::npos);
}

TEST_F(Program, SpinelInOriginChoice1UnderABareSymbol) {
  // As pymatgen writes it: "Fd-3m" and the 192 operators of origin choice 1.
  const fs::path file = Data / "structures" / "metamorphic" / "spinel_1.cif";
  const std::string cif = Read(file);
  ASSERT_NE(cif.find("_symmetry_space_group_name_H-M   Fd-3m\n"), std::string::npos);
  ASSERT_NE(cif.find("\n  192  '"), std::string::npos);
  ASSERT_EQ(cif.find("\n  193  '"), std::string::npos);
  fs::copy_file(file, dir_ / "spinel_1.cif");
  const Result r = Run({"spinel_1", "-f_stop"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Skip_Banner(r.out), "\n  => Treating the file: #     1  spinel_1.cif\n" + End_Lines);
  const std::string report = File("spinel_1.vlm");
  EXPECT_NE(report.find("    Space Group Number: 227\n"
                        "    Space Group Symbol: F d -3 m:1          \n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("             1 solutions found\n"), std::string::npos) << report;
  EXPECT_NE(report.find(" => Formal Charges: \n\n    Mg1 :  2.00\n    Al1 :  3.00\n    O1  : -2.00\n"),
            std::string::npos)
      << report;
  EXPECT_NE(File("spinel_1_vlm.tnv").find("Spgr  F d -3 m:1"), std::string::npos);
}

TEST_F(Program, OccupanciesAboveAFullSiteAreSaid) {
  // Rutile (W. H. Baur and A. A. Khan (1971), Acta Cryst. B27, 2133) as a TNV
  // file: Ti on 2a and O on 4f of P 42/m n m, general multiplicity 16.
  const std::string head = "TITLE rutile\nCell 4.5937 4.5937 2.9587 90 90 90\nSpgr P 42/m n m\n";
  const std::string warning =
      " => Warning! Occupancies above a full site (TNV occupancy = occupancy x multiplicity / "
      "general multiplicity): Ti1 8.00\n";
  struct Case {
    const char* what;
    const char* ti_occ;
    const char* o_occ;
    bool warned;
  };
  const Case cases[] = {
      {"site occupancies as a CIF gives them", " 1.0", " 1.0", true},
      {"no occupancies", "", "", false},
      {"occupancy x multiplicity / general multiplicity", " 0.125", " 0.25", false},
  };
  for (const Case& c : cases) {
    Write("rutile.tnv", head + "Atom Ti1 Ti 0 0 0 0.5" + c.ti_occ + "\nAtom O1 O 0.30478 0.30478 0 0.5" +
                            c.o_occ + "\n");
    const Result r = Run({"rutile", "-f_stop"});
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
    const std::string report = File("rutile.vlm");
    EXPECT_EQ(r.out.find(warning) != std::string::npos, c.warned) << c.what << "\n" << r.out;
    EXPECT_EQ(report.find(warning) != std::string::npos, c.warned) << c.what;
    if (c.warned) {
      // One line, before the charge assignment's report.
      EXPECT_EQ(report.find(warning), report.rfind(warning));
      EXPECT_LT(report.find(warning), report.find(" => Formal Charges: "));
      // The charges of the occupancies as read: eight Ti per four O sites.
      EXPECT_NE(report.find("    Ti1 :  2.00\n    O1  : -2.00\n"), std::string::npos) << report;
    } else {
      EXPECT_NE(report.find("    Ti1 :  4.00\n    O1  : -2.00\n"), std::string::npos) << c.what << "\n"
                                                                                   << report;
    }
  }
}
