// The SHX template writer, read back by the SHX reader, and the phase
// locators of CIF and MRV files.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats_test_support.h"
#include "symmetry/space_group_construction.h"

namespace {

using namespace Formats_Test;
namespace CS = TNVL_Crystallographic_Symmetry;

// Writes a template for s through the SHX writer and hands back its lines. The error state is
// cleared first, so a flag seen after the call comes from this write. Lines_Of drops trailing
// blanks, so tests using this helper expect "SFAC" where the byte test below sees "SFAC ".
std::vector<std::string> Template_Lines(const std::string& name, int job, const Structure& s,
                                        const std::string& title = "test") {
  const Temp_File out(name, "");
  IO::Reset_IO_Formats_Error();
  IO::Write_SHX_Template(out.path(), job, title, 0.71073f, 4, s.cell, s.group, s.atoms);
  return Lines_Of(File_Text(out.path()));
}

// Counts the lines that begin with word, case-sensitively; each match adds true as 1. The words
// passed must allow for the lost trailing blanks: "TREF" stands alone on its line and could not be
// matched as "TREF ".
int Count_Starting(const std::vector<std::string>& lines, const std::string& word) {
  int n = 0;
  for (const std::string& l : lines) n += l.starts_with(word);
  return n;
}

TEST(ShxTemplate, NaClLinesByteForByte) {
  Structure s = Read_File(Structure_Path("nacl.cif"), "CIF");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // Replaces the two atoms read from the CIF by a single one, so exactly one atom line is expected
  // at index 33.
  TNVL_Atom_TypeDef::Allocate_Atom_List(1, s.atoms);
  // The eight characters come back as "Na1_": the writer keeps four. The x of 0.125 is exact in
  // binary, so its five decimals need no rounding. Occupancy 1.0 appears as 11.00000, since SHELX
  // takes a value offset by 10 as held fixed.
  s.atoms.Atoms[0].Label = "Na1_long";
  s.atoms.Atoms[0].Position = {0.125f, 0.0f, 0.0f};
  s.atoms.Atoms[0].Occ = 1.0f;
  const Temp_File out("nacl.ins", "");
  IO::Write_SHX_Template(out.path(), 2, "NaCl  ", 0.71073f, 4, s.cell, s.group, s.atoms);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag);
  const std::string text = File_Text(out.path());
  std::vector<std::string> lines;
  // Cuts the text by hand instead of through Lines_Of, because padding is part of what is checked.
  // A last line without its line feed would be left out and fail the count below.
  for (std::size_t b = 0, e; (e = text.find('\n', b)) != std::string::npos; b = e + 1)
    lines.push_back(text.substr(b, e - b));  // trailing blanks kept
  // 4 head lines, 23 SYMM lines (indices 4 to 26), 6 lines from SFAC to FMAP, then the atom, HKLF
  // and END: 4 + 23 + 6 + 3 = 36. It must be an ASSERT, as the fixed indices below would otherwise
  // run past the end.
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[0], "TITL NaCl");
  EXPECT_EQ(lines[1], "CELL  0.71073   5.6402   5.6402   5.6402 90.000 90.000 90.000");
  EXPECT_EQ(lines[2], "ZERR   4       0.0000  0.0000  0.0000  0.000  0.000  0.000");
  EXPECT_EQ(lines[3], "LATT  4");
  // The SYMM line is padded to a fixed width, 5 characters of keyword and 50 for the operator. The
  // operator itself is not compared here; the read-back test covers the group.
  EXPECT_EQ(lines[4].size(), 55u);
  EXPECT_EQ(lines[4].substr(0, 5), "SYMM ");
  EXPECT_EQ(lines[27], "SFAC ");
  EXPECT_EQ(lines[28], "UNIT ");
  EXPECT_EQ(lines[29], "L.S. 10");
  EXPECT_EQ(lines[30], "FVAR 1.0");
  EXPECT_EQ(lines[31], "WGHT 0.2");
  EXPECT_EQ(lines[32], "FMAP 2");
  EXPECT_EQ(lines[33], "Na1_  0    0.12500    0.00000    0.00000   11.00000");
  EXPECT_EQ(lines[34], "HKLF 4");
  EXPECT_EQ(lines[35], "END ");
}

TEST(ShxTemplate, TextbookGroupsReadBack) {
  struct Case {
    const char* file;
    const char* latt;
    int symm;
  };
  // A positive LATT number stands for the centring plus an inversion at the origin, so SYMM lists
  // only what remains, without the identity. For m-3m that is 48 / 2 - 1 = 23, for rutile's 4/mmm
  // 16 / 2 - 1 = 7, and for corundum's -3m 12 / 2 - 1 = 5.
  const Case cases[] = {{"nacl.cif", "LATT  4", 23},
                        {"rutile.cif", "LATT  1", 7},
                        {"srtio3.cif", "LATT  1", 23},
                        {"corundum.cif", "LATT  3", 5},
                        {"spinel.cif", "LATT  4", 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Structure s = Read_File(Structure_Path(c.file), "CIF");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    const std::vector<std::string> lines = Template_Lines("template.ins", 1, s);
    EXPECT_EQ(lines[3], c.latt);
    EXPECT_EQ(Count_Starting(lines, "SYMM "), c.symm);
    EXPECT_EQ(Count_Starting(lines, "TREF"), 1);
    // Only a hexagonal cell, such as that of corundum, gets here; it shows that gamma is written
    // last on the CELL line.
    if (s.cell.Angles[2] > 100.0f) {
      EXPECT_TRUE(lines[1].ends_with(" 90.000 120.000")) << lines[1];
    }
    // The title is just "test", so the reader must rebuild the group from the LATT and SYMM lines
    // alone.
    Structure back;
    IO::Read_SHX_Structure(lines, static_cast<int>(lines.size()), back.cell, back.group, back.atoms);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    EXPECT_TRUE(CS::Is_Same_Space_Group(back.group, s.group));
    for (int i = 0; i < 3; ++i) {
      // CELL carries four decimals for lengths and three for angles. Rounding therefore moves them
      // by at most 0.00005 and 0.0005, within these tolerances.
      EXPECT_NEAR(back.cell.Lengths[i], s.cell.Lengths[i], 1e-4);
      EXPECT_NEAR(back.cell.Angles[i], s.cell.Angles[i], 1e-3);
    }
  }
}

TEST(ShxTemplate, OriginErrorJobsAndUnwritableFiles) {
  Structure s;
  // Origin choice 1 puts the inversion centre away from the origin, which a positive LATT number
  // cannot express, so the writer has to give up.
  CS::Set_SpaceGroup("F d -3 m:1", s.group);
  ASSERT_FALSE(CS::Symmetry_Error_Flag) << CS::Symmetry_Error_Message;
  TNVL_Crystal_Metrics::Set_Cell({8.0832f, 8.0832f, 8.0832f}, {90, 90, 90}, s.cell);
  std::vector<std::string> lines = Template_Lines("spinel1.ins", 2, s);
  EXPECT_TRUE(IO::IO_Formats_Error_Flag);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " ERROR: Origin not at -1");
  // TITL, CELL and ZERR are already written when the origin is checked; the message then takes the
  // place of the LATT line and ends the file.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], " ERROR: Origin not at -1");

  // P 1: no SYMM line; the job lines by kind; a blank title.
  CS::Set_SpaceGroup("P 1", s.group);
  TNVL_Atom_TypeDef::Allocate_Atom_List(2, s.atoms);
  struct Case {
    int job;
    std::vector<std::string> after_unit;
  };
  // Jobs 0 and 1 each add one method line; 3 and -1 add none and go straight to HKLF.
  const Case cases[] = {{0, {"PATT", "HKLF 4"}}, {1, {"TREF", "HKLF 4"}}, {3, {"HKLF 4"}}, {-1, {"HKLF 4"}}};
  for (const Case& c : cases) {
    lines = Template_Lines("p1.ins", c.job, s, "");
    EXPECT_FALSE(IO::IO_Formats_Error_Flag);
    EXPECT_EQ(lines[0], "TITL");
    EXPECT_EQ(lines[3], "LATT -1");
    EXPECT_EQ(lines[4], "SFAC");
    // Six lines up to UNIT, the job's own lines, and END. The two allocated atoms add nothing for
    // these jobs, unlike job 2 in the NaCl test.
    ASSERT_EQ(lines.size(), 6 + c.after_unit.size() + 1) << c.job;
    for (std::size_t k = 0; k < c.after_unit.size(); ++k) EXPECT_EQ(lines[6 + k], c.after_unit[k]);
  }
  IO::Write_SHX_Template("no_such_directory/x.ins", 0, "t", 1.0f, 1, s.cell, s.group, s.atoms);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => The file no_such_directory/x.ins cannot be written");
}

using Names = std::array<std::string, 3>;
using Ranges = std::array<std::array<int, 2>, 3>;

TEST(PhaseLocators, CifBlocks) {
  std::vector<std::string> text(60, "# line");
  // This block is left out of the phases. A missing cell is not the reason, as the blocks upper
  // and B have none either and are counted.
  text[0] = "data_global";
  text[9] = "  data_A  # first";
  text[10] = "_cell_length_a 5.0";
  text[19] = "DATA_upper";  // a block for the CIF reader too
  text[39] = "data_B";
  const std::string joined = Text_Of(text);
  const Temp_File cif("blocks.cif", joined);
  int n = 0;
  Names names;
  Ranges ranges;
  IO::Locate_File_Phases(cif.path(), n, names, ranges);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(n, 3);
  EXPECT_EQ(names[0], "A  # first");
  EXPECT_EQ(names[1], "upper");
  EXPECT_EQ(names[2], "B");
  EXPECT_EQ(ranges, (Ranges{{{10, 19}, {20, 39}, {40, 60}}}));

  // Phase k is the block the CIF reader reads as phase k.
  const Temp_File two("two.CIF", File_Text(Structure_Path("multi_block.cif")));
  IO::Locate_File_Phases(two.path(), n, names, ranges);
  ASSERT_EQ(n, 2);
  for (int k = 1; k <= 2; ++k) {
    Read_File(two.path(), "CIF", k);
    // The locator keeps the rest of the line in the name, comment included, so only the part
    // before the first blank is compared with the reader's block name. Without a blank, find gives
    // npos and the whole name is taken.
    EXPECT_EQ(IO::IO_Formats_Data_Block, names[k - 1].substr(0, names[k - 1].find(' ')));
  }

  // Blocks that share a line or start within one keep their own names; a
  // range ends where the next block starts.
  const Temp_File shared("shared.cif", "data_C _cell_length_a 5 data_D\n_a 1\n_b 2 data_E\n_c 3\n");
  IO::Locate_File_Phases(shared.path(), n, names, ranges);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(names, (Names{"C", "D", "E"}));
  EXPECT_EQ(ranges, (Ranges{{{1, 1}, {1, 2}, {3, 4}}}));

  // Lines are read whole, as the CIF reader reads them: a name and a block
  // past column 150 count.
  const Temp_File wide("wide.cif", "data_" + std::string(160, 'w') + "\n_cell_length_a 5\n_b '" +
                                       std::string(150, 'x') + "' data_F\n_cell_length_a 6\n");
  IO::Locate_File_Phases(wide.path(), n, names, ranges);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(names[0], std::string(160, 'w'));
  EXPECT_EQ(names[1], "F");
  EXPECT_EQ(ranges[1], (std::array<int, 2>{3, 4}));

  // More blocks than room.
  std::array<std::string, 2> small_names;
  std::array<std::array<int, 2>, 2> small_ranges;
  // Two slots for three blocks. The second range still ends at 39, so the third block is seen and
  // closes it before the call fails; what fitted stays usable.
  IO::Locate_CIF_Phases(cif.path(), n, small_names, small_ranges);
  EXPECT_EQ(IO::IO_Formats_Error_Message, " => More phases in this file than room given");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(small_ranges[1], (std::array<int, 2>{20, 39}));
}

TEST(PhaseLocators, MrvPhasesAndFailures) {
  // Two phases named on lines 12 and 80 of 150.
  std::vector<std::string> text(150, "   1.0  2.0");
  text[0] = "COMM two phases";
  // The third number is the count of phases announced. With 2 here but a single marker in the
  // text, the locator fails, as b.mrv shows below.
  text[1] = " 0 5 2 0 0";
  text[8] = "!  Data for PHASE number: 1";
  text[9] = "! comment";
  text[10] = "!";
  text[11] = "First phase";
  text[76] = "!  Data for PHASE number: 2";
  text[77] = "!";
  text[78] = "! more";
  text[79] = "  Second phase";
  const std::string joined = Text_Of(text);
  const Temp_File mrv("two.mrv", joined);
  int n = 0;
  Names names;
  Ranges ranges;
  IO::Locate_File_Phases(mrv.path(), n, names, ranges);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(n, 2);
  EXPECT_EQ(names[0], "First phase");
  EXPECT_EQ(names[1], "Second phase");
  EXPECT_EQ(ranges, (Ranges{{{12, 79}, {80, 150}, {1, 150}}}));

  IO::Locate_MRV_Phases(Structure_Path("two_phases_keyword.mrv"), n, names, ranges);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ranges[0], (std::array<int, 2>{12, 34}));
  EXPECT_EQ(ranges[1], (std::array<int, 2>{35, 56}));

  // Lines are seen as the phase reader sees them: a marker and a name past
  // column 80 count (they were cut at 80), a line the reader refuses fails.
  const std::string far = std::string(90, ' ') + "!  Data for PHASE";
  const Temp_File wide("wide.mrv", "T\n 0 5 1 0\n" + far + "\n" + std::string(100, 'N') + "\n");
  IO::Locate_MRV_Phases(wide.path(), n, names, ranges);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(n, 1);
  EXPECT_EQ(names[0], std::string(100, 'N'));
  EXPECT_EQ(ranges[0], (std::array<int, 2>{4, 4}));

  struct Case {
    std::string name, text, message;
  };
  const Case cases[] = {
      {"long.mrv", "T\n 0 5 1 0\n! Data for PHASE\nOne" + std::string(180, '-') + "\n",
       " => Error! Line 4 is longer than 180 characters"},
      {"a.mrv", "T\n 0 0 0 1\n", " No Phase information was found in this MRV file. Please, check it!"},
      {"b.mrv", "T\n 0 5 2 0\n! Data for PHASE\nOne\n", " Locating Phases failed in this MRV. Please, check it!"},
      {"c.mrv", "", "No lines were read for "},
      {"d.txt", "T\n", "Extension for this file not valid!"},
      {"e_cif", "T\n", "No extension was found in the name of the file!"},
  };
  for (const Case& c : cases) {
    const Temp_File f(c.name, c.text);
    // No reset between the cases: each call must replace the message left by the one before.
    IO::Locate_File_Phases(f.path(), n, names, ranges);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << c.name;
    EXPECT_TRUE(IO::IO_Formats_Error_Message.starts_with(c.message)) << IO::IO_Formats_Error_Message;
  }
  EXPECT_EQ(n, 0);
}

}  // namespace
