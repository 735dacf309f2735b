// Hermann-Mauguin symbols as structure files write them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"

namespace IO = TNVL_IO_Formats;
namespace Tables = TNVL_Space_Group_Tables;
namespace CS = TNVL_Crystallographic_Symmetry;

namespace {

TEST(HMSymbol, SuffixesRemarksAndSubscripts) {
  struct Case {
    const char* written;
    const char* read;
  };
  const std::vector<Case> cases = {
      // Origin choices and axes.
      {"P n -3 n:2", "P n -3 n"},
      {"F d -3 m :1", "F d -3 m:1"},
      {"P n n n:1", "P n n n:1"},
      {"P n n n S1", "P n n n:1"},
      {"R -3 m H", "R -3 m"},
      {"R -3 m:H", "R -3 m"},
      {"R -3 m R", "R -3 m:R"},
      {"R -3 m:R", "R -3 m:R"},
      {"r -3 m r", "r -3 m:R"},
      {"R -3 m HS", "R -3 m"},
      {"R -3 m RS", "R -3 m:R"},
      {"R 3 HR", "R 3"},
      // A trailing S is the first origin, Z the second, for groups with two.
      {"F d -3 m S", "F d -3 m:1"},
      {"F d -3 m Z", "F d -3 m"},
      {"P 21/c S", "P 21/c"},
      {"F d -3 m (origin choice 1)", "F d -3 m:1"},
      {"F d -3 m (Origin  Choice 2)", "F d -3 m"},
      {"P 21/c (No. 14)", "P 21/c"},
      {"P 21/c (no 14)", "P 21/c"},
      {"P 21/c (Number 14)", "P 21/c"},
      // Other texts in parentheses stay, so that the symbol is not read
      // without them.
      {"P 21212(a)", "P 21212(a)"},
      {"P 21 21 2 (a)", "P 21 21 2 (a)"},
      {"-P 2ybc (3 0 0)", "-P 2ybc (3 0 0)"},
      {"P 21/c (No. 14a)", "P 21/c (No. 14a)"},
      // Nothing to change.
      {"P 1", "P 1"},
      {"P 21 21 21", "P 21 21 21"},
      {"P 63/m m c", "P 63/m m c"},
      {"  P   21/c  ", "P 21/c"},
      {"Fm-3m", "Fm-3m"},
      {"", ""},
      {"   ", ""},
      // Underscore subscripts.
      {"P2_1/c", "P 21/c"},
      {"P 2_1/c", "P 21/c"},
      {"P6_3mc", "P 63 m c"},
      {"I4_1/amd", "I 41/a m d"},
      {"P4_2/mnm", "P 42/m n m"},
      {"P6_3/mmc", "P 63/m m c"},
      {"P2_12_12_1", "P 21 21 21"},
      {"P12_1/c1", "P 1 21/c 1"},
      {"P-42_1m", "P -4 21 m"},
      {"Fd-3m:1", "Fd-3m:1"},
      {"I4_1/amd:1", "I 41/a m d:1"},
      {"I4_1/amd S", "I 41/a m d:1"},
      // The e-glide symbols: the origins of the group they name.
      {"C c c e S", "C c c e:1"},
      {"Ccce (origin choice 1)", "Ccce:1"},
      {"C c c e Z", "C c c e"},
      {"C m c e S", "C m c e"},
      {"C m c e", "C m c e"},
  };
  for (const Case& c : cases) EXPECT_EQ(IO::Normalise_HM_Symbol(c.written), c.read) << c.written;
}

// The symbol with its screw axes written with underscore subscripts, its
// letters after the lattice letter in lower case: "P 42/N B C:1" gives
// "P 4_2/n b c:1", or "P4_2/nbc:1" written without blanks.
std::string Subscripted(const std::string& symbol, bool compact) {
  const std::size_t colon = symbol.find(':');
  const std::string base = symbol.substr(0, colon);
  const std::string suffix = colon == std::string::npos ? "" : symbol.substr(colon);
  std::string out;
  std::size_t start = 0;
  while (start < base.size()) {
    std::size_t end = base.find(' ', start);
    if (end == std::string::npos) end = base.size();
    std::string part = base.substr(start, end - start);
    const std::size_t d = part[0] == '-' ? 1 : 0;
    if (part.size() >= d + 2 && std::isdigit(part[d]) && std::isdigit(part[d + 1])) part.insert(d + 1, "_");
    if (!out.empty()) {
      for (char& ch : part) ch = static_cast<char>(std::tolower(ch));
      if (!compact) out += ' ';
    }
    out += part;
    start = end + 1;
  }
  return out + suffix;
}

TEST(HMSymbol, EveryTabulatedSymbolReadsAsFilesWriteIt) {
  // The symbol read names the setting of the table row it was written from
  // (the rows of one symbol share their Hall symbol).
  if (Tables::Setting_Table.empty()) Tables::Set_Setting_Table();
  int subscripted = 0;
  for (const auto& row : Tables::Setting_Table) {
    // Every symbol with blanks; those with screw axes also without.
    for (bool compact : {false, true}) {
      const std::string written = Subscripted(row.HM_Symbol, compact);
      const bool has_subscript = written.find('_') != std::string::npos;
      if (compact && !has_subscript) continue;
      subscripted += has_subscript ? 1 : 0;
      const int found = Tables::Find_Setting_By_HM_Symbol(IO::Normalise_HM_Symbol(written));
      ASSERT_GT(found, 0) << written;
      EXPECT_EQ(Tables::Setting_Table[found - 1].Hall_Symbol, row.Hall_Symbol) << written;
    }
  }
  EXPECT_EQ(subscripted, 2 * 135);  // the 135 settings with screw axes, both ways
}

// The full symbols of spglib's 530 settings as spglib writes them, with
// underscore subscripts ("P 2_1/b 2_1/n 2_1/m"; full_symbols.tsv, made
// once by tools/make_full_symbol_fixture.py): as a CIF item gives them they
// name the group and the setting of their Hall number.
TEST(HMSymbol, EveryFullSymbolAsSpglibWritesIt) {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/symmetry/full_symbols.tsv");
  int lines = 0;
  CS::Space_Group_Type g;
  for (std::string line; std::getline(in, line); ++lines) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
    ASSERT_GE(f.size(), 4u);
    SCOPED_TRACE(f[0]);
    CS::Set_SpaceGroup(IO::Normalise_HM_Symbol(f[0]), g);
    ASSERT_FALSE(CS::Symmetry_Error_Flag) << CS::Symmetry_Error_Message;
    EXPECT_EQ(g.Group_Number, std::stoi(f[1]));
    EXPECT_NE(("|" + f[3] + "|").find("|" + g.HM_Symbol + "|"), std::string::npos) << g.HM_Symbol;
  }
  EXPECT_EQ(lines, 530);
}

}  // namespace
