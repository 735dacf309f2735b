// A group met again in a run (list mode) is the group built afresh: each
// structure of a list gives the outputs and the messages it gives alone,
// whatever the structures before it, of the same group in other cells and
// settings, of other groups, or refused.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

const fs::path All_Structures = Data / "structures";

std::string With(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

class GroupsMetAgain : public Program {
 protected:
  // The files of the list: name and text.
  std::vector<std::pair<std::string, std::string>> files_;

  void Add(const std::string& name, const std::string& text) { files_.emplace_back(name, text); }
  void Add_Copy(const std::string& name, const fs::path& from) { Add(name, Read(All_Structures / from)); }

  // The run of `list` (names of files_) in a fresh folder.
  Result Run_In_Fresh_Folder(const std::vector<std::string>& args, const std::vector<std::string>& names) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& [name, text] : files_)
      if (std::find(names.begin(), names.end(), name) != names.end()) Write(name, text);
    std::string list;
    for (const std::string& name : names) list += name + "\n";
    Write("list.buf", list);
    return Run(args);
  }
};

// The lines of a run's output that tell of one file: from the line naming
// it up to the next such line or the end of the treated files.
std::string Part_Of(const std::string& out, const std::string& name) {
  const std::size_t at = out.find("  " + name + "\n");
  if (at == std::string::npos) return "";
  const std::size_t start = out.find('\n', at) + 1;
  std::size_t end = out.find("  => Treating the file: #", start);
  for (const char* stop : {"  Total number of treated files:", " => PROGRAM VALMIRA finished in error!"})
    end = std::min(end, out.find(stop, start));
  std::string part = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
  while (part.ends_with("\n\n")) part.pop_back();  // the blank line a run of one file ends with
  return part == "\n" ? "" : part;
}

// The report and the structure file of a structure file.
std::vector<std::string> Outputs_Of(const std::string& name) {
  const std::string stem = name.substr(0, name.size() - 4);
  return {stem + ".vlm", stem + "_vlm.tnv"};
}

}  // namespace

TEST_F(GroupsMetAgain, EachStructureOfAListIsTreatedAsItIsAlone) {
  const std::string rutile = Read(All_Structures / "rutile.cif");
  Add("rutile.cif", rutile);
  // The symbol of no group, between structures of one group.
  Add("bad_hall.cif", With(Read(All_Structures / "rutile_hall.cif"), "'-P 4n 2n'", "'-P 4n 2q'"));
  Add_Copy("rutile_hall.cif", "rutile_hall.cif");
  Add_Copy("rutile_operators.cif", "rutile_operators.cif");
  // The group in another cell, and its operators with one left out (the
  // others generate it) or one of another group (they generate none).
  Add("rutile_longer.cif", With(With(rutile, "4.5937(5)\n_cell_length_b                         4.5937(5)",
                                     "4.7100(5)\n_cell_length_b                         4.7100(5)"),
                                "2.9587(3)", "3.0411(3)"));
  const std::string operators = Read(All_Structures / "rutile_operators.cif");
  Add("rutile_fewer.cif", With(operators, "16 '-y, -x, z'\n", ""));
  Add("rutile_wrong.cif", With(operators, "16 '-y, -x, z'", "16 '-y+1/3, -x, z'"));
  Add("bad_hall_again.cif", files_[1].second);
  // Two origins of one group, a structure of it that is refused, and its
  // supercell.
  Add_Copy("spinel_1.cif", "generated/spinel_mgco_1.cif");
  Add_Copy("spinel_2.cif", "generated/spinel_mgco_2.cif");
  Add_Copy("fd3m_refused.cif", "settings/227_1_ops.cif");
  Add_Copy("spinel_other_1.cif", "generated/spinel_alcr_1.cif");
  Add_Copy("rutile_supercell.cif", "generated/rutile_221.cif");
  // One group on the hexagonal and on the rhombohedral axes, and again.
  Add_Copy("corundum_h.cif", "generated/corundum_alcr_h.cif");
  Add_Copy("corundum_r.cif", "generated/corundum_alcr_r.cif");
  Add_Copy("hematite_h.cif", "generated/hematite_feal_h.cif");
  Add_Copy("hematite_r.cif", "generated/hematite_feal_r.cif");
  Add("rutile_again.cif", rutile);

  std::vector<std::string> names;
  for (const auto& file : files_) names.push_back(file.first);
  const Result listed = Run_In_Fresh_Folder({"list.buf"}, names);
  std::map<std::string, std::string> outputs;  // each output of the list's run, by name
  for (const std::string& name : names)
    for (const std::string& output : Outputs_Of(name)) {
      if (Exists(output)) outputs[output] = File(output);
    }

  int refused = 0;
  for (const std::string& name : names) {
    const Result alone = Run_In_Fresh_Folder({name.substr(0, name.size() - 4), "-f_stop"}, {name});
    for (const std::string& output : Outputs_Of(name)) {
      ASSERT_EQ(Exists(output), outputs.count(output) == 1) << output;
      if (Exists(output)) {
        EXPECT_EQ(outputs[output], File(output)) << output;
      }
    }
    if (alone.status != 0) ++refused;
    EXPECT_EQ(Part_Of(listed.out, name), Part_Of(alone.out, name)) << name;
  }
  // The run treats the good ones and refuses the others, as alone.
  EXPECT_EQ(refused, 4);
  EXPECT_EQ(listed.out.find("Files not treated:     4\n") != std::string::npos, true) << listed.out;
}
