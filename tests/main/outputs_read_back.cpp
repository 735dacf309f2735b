// Every structure of the test data that the program charges reads back from
// the structure file it writes to the same answer: run over all of them in
// one list, then over the files written, each output gives the charges of
// its structure, writes the same atoms (positions, occupancies, charges),
// and says nothing its structure's run did not say.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

// The "Formal Charges" block of a report.
std::string Charges_Block(const std::string& report) {
  const std::size_t at = report.find(" => Formal Charges");
  if (at == std::string::npos) return {};
  const std::size_t end = report.find("\n\n", report.find("\n\n", at) + 2);
  return report.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A line with the names of structure files in it masked.
std::string Masked(std::string line) {
  for (const char* ending : {".cif", ".tnv"})
    for (std::size_t at; (at = line.find(ending)) != std::string::npos;) {
      std::size_t begin = line.rfind(' ', at);
      begin = begin == std::string::npos ? 0 : begin + 1;
      line.replace(begin, at + 4 - begin, "F");
    }
  return line;
}

// The lines of a report that warn or tell of a fault, file names masked.
std::set<std::string> Messages(const std::string& report) {
  std::set<std::string> out;
  for (const std::string& line : Lines(report)) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("warning") != std::string::npos || lower.find("error") != std::string::npos ||
        lower.find("non-integer") != std::string::npos)
      out.insert(Masked(line));
  }
  return out;
}

// The atom lines of a structure file written, without their free text.
std::vector<std::string> Atom_Rows(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(text))
    if (line.starts_with("Atom ")) out.push_back(line.substr(0, line.find('#')));
  return out;
}

// The screen of a list run cut into the lines each entry shows, by its name.
std::map<std::string, std::set<std::string>> Screens(const std::string& out) {
  std::map<std::string, std::set<std::string>> screens;
  std::set<std::string>* current = nullptr;
  for (const std::string& line : Lines(out)) {
    if (const std::size_t at = line.find("=> Treating the file: #"); at != std::string::npos) {
      current = &screens[line.substr(line.rfind(' ') + 1)];
      continue;
    }
    if (line.starts_with("  Total number of treated files")) current = nullptr;
    if (current && !line.empty()) current->insert(Masked(line));
  }
  return screens;
}

class OutputsReadBack : public Program {};

}  // namespace

TEST_F(OutputsReadBack, EveryChargedStructureOfTheTestDataReadsBackToItsAnswer) {
  // Each file under a name of its own: its path, its kind kept in the code.
  std::vector<std::string> names;
  for (const char* folder : {"structures", "formats"})
    for (const auto& entry : fs::recursive_directory_iterator(Data / folder)) {
      const std::string ending = entry.path().extension().string();
      if (!entry.is_regular_file() || (ending != ".cif" && ending != ".tnv")) continue;
      std::string code = fs::relative(entry.path(), Data).replace_extension().string() + "_" + ending.substr(1);
      std::replace(code.begin(), code.end(), '/', '~');
      names.push_back(code + ending);
      fs::copy_file(entry.path(), dir_ / names.back());
    }
  ASSERT_GT(names.size(), 500u);
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  Write("structures.buf", list);
  const Result first = Run({"structures.buf", "-f_stop"}, {{"OMP_NUM_THREADS", "1"}});
  const std::map<std::string, std::set<std::string>> first_screens = Screens(first.out);
  const std::string outputs = File("tnv_buffer.buf");
  Write("outputs.buf", outputs);
  const Result second = Run({"outputs.buf", "-f_stop"}, {{"OMP_NUM_THREADS", "1"}});
  const std::map<std::string, std::set<std::string>> second_screens = Screens(second.out);

  int charged = 0;
  for (const std::string& output : Lines(outputs)) {
    const std::string code = output.substr(0, output.size() - std::string("_vlm.tnv").size());
    const std::string name = code.substr(code.rfind('_') + 1);  // "cif" or "tnv"
    SCOPED_TRACE(code);
    const std::string report = File(code + ".vlm");
    if (Charges_Block(report).empty()) continue;
    ++charged;
    ASSERT_TRUE(Exists(code + "_vlm.vlm"));
    const std::string again = File(code + "_vlm.vlm");
    EXPECT_EQ(Charges_Block(again), Charges_Block(report));
    EXPECT_EQ(Atom_Rows(File(code + "_vlm_vlm.tnv")), Atom_Rows(File(output)));
    std::set<std::string> added;
    const std::set<std::string> before = Messages(report);
    for (const std::string& line : Messages(again))
      if (!before.contains(line)) added.insert(line);
    EXPECT_TRUE(added.empty()) << *added.begin();
    // The screen: nothing the structure's run did not show.
    const auto shown = first_screens.find(code + "." + name);
    const auto shown_again = second_screens.find(output);
    ASSERT_NE(shown_again, second_screens.end());
    for (const std::string& line : shown_again->second)
      EXPECT_TRUE(shown != first_screens.end() && shown->second.contains(line)) << line;
  }
  EXPECT_GT(charged, 300);
}

// Two outputs that did not read back: an occupancy of 1/24 written 0.04167
// (WAl12 in I m -3, W on 2a of 48: its share of the cell) came back as
// 1.00008 of the site and gave a mixed valence, and a label with a blank
// made the atom line read its second word as the type.
TEST_F(OutputsReadBack, WeightedFractionsAndLabelsWithBlanks) {
  // WAl12 (J. Adam and J. B. Rich (1954), Acta Cryst. 7, 813: a = 7.58 A,
  // Al on 24g at y = 0.184, z = 0.309).
  const std::string text =
      "data_x\n_cell_length_a 7.58\n_cell_length_b 7.58\n_cell_length_c 7.58\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'I m -3'\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n_atom_site_occupancy\n'W 1' W 0 0 0 1\n'Al 1' Al 0 0.184 0.309 1\n";
  Write("wal12.cif", text);
  const Result first = Run({"wal12", "-f_stop"});
  ASSERT_EQ(first.status, 0) << first.out;
  const std::string output = File("wal12_vlm.tnv");
  EXPECT_NE(output.find("Atom     W_1  W "), std::string::npos) << output;
  EXPECT_NE(output.find(" 0.04167 "), std::string::npos) << output;
  Write("again.tnv", output);
  const Result again = Run({"again", "-f_stop"});
  ASSERT_EQ(again.status, 0) << again.out;
  // The labels as written, "W_1" and "Al_1".
  std::string report = File("wal12.vlm");
  for (const char* label : {"W 1", "Al 1"})
    for (std::size_t at; (at = report.find(label)) != std::string::npos;) report[at + report.substr(at).find(' ')] = '_';
  EXPECT_EQ(Charges_Block(File("again.vlm")), Charges_Block(report));
  EXPECT_EQ(Messages(File("again.vlm")), Messages(report));
  EXPECT_EQ(File("again.vlm").find("Non-integer valences found"), std::string::npos);
  EXPECT_EQ(Atom_Rows(File("again_vlm.tnv")), Atom_Rows(output));
}
