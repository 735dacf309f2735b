// Read_Structure_File: the mode table, the file-list cache and missing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"

namespace IO = TNVL_IO_Formats;
using namespace Formats_Test;

namespace {

// The same crystal as nacl.cif, so both readers must give group 225 and two atoms. The order
// matters too: the file-list test below serves only the first three lines and counts on the
// chlorine being the fourth.
const std::string Tnv_Text = "Cell 5.6402 5.6402 5.6402 90 90 90\nSpgr F m -3 m\nAtom Na1 Na 0 0 0\nAtom Cl1 Cl 0.5 0.5 0.5\n";

TEST(ReadStructureFile, TheModeChoosesTheReader) {
  const std::string cif = Structure_Path("nacl.cif");
  const Temp_File tnv("dispatch.cif", Tnv_Text);  // a TNV text under a .cif name
  struct Case {
    std::optional<std::string> mode;
    std::string file;
    std::string message;  // blank: read
  };
  // The first three letters decide, in either case, so "cifx" is CIF and "mrvfile" is MRV. A
  // shorter, unknown, blank or absent mode falls to the TNV reader. Each reader fails on a CIF
  // text with its own message, which tells which one ran. The last row shows that the file's
  // extension has no say.
  const std::vector<Case> cases = {
      {"CIF", cif, ""},
      {"cif", cif, ""},
      {"Cif", cif, ""},
      {"cifx", cif, ""},
      {"MRV", cif, " No Phase information was found in this MRV file. Please, check it!"},
      {"mrvfile", cif, " No Phase information was found in this MRV file. Please, check it!"},
      {"SHX", cif, " => No valid CELL line in this SHX file"},
      {"Shx", cif, " => No valid CELL line in this SHX file"},
      {"TNV", cif, " Bad Cell Parameters..."},
      {"abc", cif, " Bad Cell Parameters..."},
      {"ci", cif, " Bad Cell Parameters..."},
      {"", cif, " Bad Cell Parameters..."},
      {std::nullopt, cif, " Bad Cell Parameters..."},
      {"TNV", tnv.path(), ""},
  };
  for (const Case& c : cases) {
    Structure s;
    std::optional<std::string_view> mode;
    // The view borrows the string held in cases, which outlives the call. An absent mode stays
    // nullopt and is thereby tested apart from a blank one.
    if (c.mode) mode = *c.mode;
    // No reset before the call: the last row expects a clean state right after a run of failing
    // ones, so the call itself must clear the old error.
    IO::Read_Structure_File(c.file, s.cell, s.group, s.atoms, mode);
    const std::string what = c.mode.value_or("(none)") + " " + c.file;
    EXPECT_EQ(IO::IO_Formats_Error_Flag, !c.message.empty()) << what;
    EXPECT_EQ(IO::IO_Formats_Error_Message, c.message) << what;
    if (c.message.empty()) {
      EXPECT_EQ(s.group.Group_Number, 225) << what;
      EXPECT_EQ(s.atoms.N_Atoms, 2) << what;
    }
  }
}

TEST(ReadStructureFile, AFileListServesItsLines) {
  // Lines held: the file is not looked for and the list does not change.
  IO::File_List_Type held;
  held.Line = Lines_Of(Tnv_Text);
  // Num_Lines, not the size of Line, bounds what is read: four lines are held, three served, and
  // one atom results.
  held.Num_Lines = 3;  // the second Cl line is not served
  Structure s;
  IO::Read_Structure_File("no_such_file.tnv", s.cell, s.group, s.atoms, "TNV", std::nullopt, nullptr, &held);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(s.atoms.N_Atoms, 1);
  EXPECT_EQ(held.Num_Lines, 3);

  // An empty list receives the file's lines, whole.
  const std::string long_info(200, 'i');
  // The added line is a comment to the TNV reader, so it tests how a line of 202 characters is
  // stored without changing the atom count.
  const Temp_File file("dispatch.tnv", Tnv_Text + "! " + long_info + "\n");
  IO::File_List_Type list;
  IO::Read_Structure_File(file.path(), s.cell, s.group, s.atoms, "TNV", std::nullopt, nullptr, &list);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(list.Num_Lines, 5);
  EXPECT_EQ(list.Line[0], "Cell 5.6402 5.6402 5.6402 90 90 90");
  EXPECT_EQ(list.Line[4], "! " + long_info);
  EXPECT_EQ(s.atoms.N_Atoms, 2);
}

TEST(ReadStructureFile, MissingAndEmptyFiles) {
  const Temp_File empty("dispatch_empty.tnv", "");
  for (const std::string& name : {std::string("no_such_file.cif"), empty.path()}) {
    // Starts from a filled structure, and below from a job with 5 phases, so that the zeros
    // expected afterwards prove a reset and not just untouched defaults.
    Structure s = Read_File(Structure_Path("nacl.cif"), "CIF");
    ASSERT_EQ(s.atoms.N_Atoms, 2);
    const IO::Vec3 lengths = s.cell.Lengths;
    IO::File_List_Type list;
    IO::Job_Info_Type job;
    job.Num_Phases = 5;
    // The blanks added to the name must be dropped, since the expected message has the bare name.
    IO::Read_Structure_File(name + "  ", s.cell, s.group, s.atoms, "CIF", std::nullopt, &job, &list);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag);
    EXPECT_EQ(IO::IO_Formats_Error_Message, "The file " + name + " contains nothing");
    EXPECT_EQ(s.atoms.N_Atoms, 0);
    EXPECT_TRUE(s.atoms.Atoms.empty());
    EXPECT_EQ(s.group.Multiplicity, 0);
    EXPECT_EQ(s.cell.Lengths, lengths);  // the cell is the caller's
    EXPECT_EQ(job.Num_Phases, 0);
    EXPECT_EQ(list.Num_Lines, 0);
  }
}

TEST(ReadStructureFile, OptionalArgumentsReachTheirReaders) {
  // The job record only through the TNV reader; the phase not to SHX.
  const Temp_File tnv("dispatch_job.tnv", "TITLE job\n" + Tnv_Text);
  Structure s;
  IO::Job_Info_Type job;
  IO::Read_Structure_File(tnv.path(), s.cell, s.group, s.atoms, "TNV", 1, &job, nullptr, "BC");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag);
  // The title line says "job"; it comes back in upper case.
  EXPECT_EQ(job.Title, "JOB");
  EXPECT_EQ(s.cell.CarType, "BC");
  // Phase 2 selects the second block, whose group is 136. The job record is passed again, yet it
  // reports no phases, as the CIF reader does not fill it.
  IO::Read_Structure_File(Structure_Path("multi_block.cif"), s.cell, s.group, s.atoms, "CIF", 2, &job);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(job.Num_Phases, 0);
  EXPECT_EQ(s.group.Group_Number, 136);
}

}  // namespace
