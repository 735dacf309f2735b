// Replays the inputs that once failed a fuzz target (tests/data/fuzz/
// <target>/), and the example structures, through the fuzz targets' own code.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "formats_test_support.h"

// Each fuzz source defines the same entry point, LLVMFuzzerTestOneInput. The macro renames it
// while that source is included, so twelve entry points can live in one program, and the #undef
// after each include frees the name for the next. All the sources share this translation unit, so
// two helpers of the same name and signature in them would clash as well.
#define LLVMFuzzerTestOneInput Fuzz_TNV_Structure
#include "../../fuzz/fuzz_tnv_structure.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_TNV_Keywords
#include "../../fuzz/fuzz_tnv_keywords.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_CIF_Structure
#include "../../fuzz/fuzz_cif_structure.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_CIF_Items
#include "../../fuzz/fuzz_cif_items.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Structure_File
#include "../../fuzz/fuzz_structure_file.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Cell_Binary
#include "../../fuzz/fuzz_cell_binary.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Atom_List_Binary
#include "../../fuzz/fuzz_atom_list_binary.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_SHX_Structure
#include "../../fuzz/fuzz_shx_structure.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_MRV_Phase
#include "../../fuzz/fuzz_mrv_phase.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Molecular_Crystal
#include "../../fuzz/fuzz_molecular_crystal.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Phase_Locators
#include "../../fuzz/fuzz_phase_locators.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Space_Group_Binary
#include "../../fuzz/fuzz_space_group_binary.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

namespace fs = std::filesystem;
using Target = std::function<int(const std::uint8_t*, std::size_t)>;

// The keys do double duty: each is the stem of a source in fuzz/ and the name of its folder of
// inputs in tests/data/fuzz. A source included above but not entered here is replayed by nothing,
// which EveryTargetAndInputFolderIsReplayed reports.
const std::map<std::string, Target>& Targets() {
  static const std::map<std::string, Target> targets = {
      {"fuzz_tnv_structure", Fuzz_TNV_Structure}, {"fuzz_tnv_keywords", Fuzz_TNV_Keywords},
      {"fuzz_cif_structure", Fuzz_CIF_Structure}, {"fuzz_cif_items", Fuzz_CIF_Items},
      {"fuzz_structure_file", Fuzz_Structure_File}, {"fuzz_cell_binary", Fuzz_Cell_Binary},
      {"fuzz_atom_list_binary", Fuzz_Atom_List_Binary}, {"fuzz_shx_structure", Fuzz_SHX_Structure},
      {"fuzz_mrv_phase", Fuzz_MRV_Phase}, {"fuzz_molecular_crystal", Fuzz_Molecular_Crystal},
      {"fuzz_phase_locators", Fuzz_Phase_Locators}, {"fuzz_space_group_binary", Fuzz_Space_Group_Binary}};
  return targets;
}

// The targets whose inputs other test programs replay: the magnetic readers
// (magnetic_fuzz_replay.cpp) and the magnetic database (tests/magnetic).
const std::set<std::string> Replayed_Elsewhere = {"fuzz_mcif_structure", "fuzz_magnetic_tnv",
                                                  "fuzz_magnetic_group_lines", "fuzz_magnetic_text",
                                                  "fuzz_magnetic_binary"};

// Gives the target the whole file, read in binary so that no byte is translated. The string has to
// stay alive during the call, because the target gets a pointer into it. The result is the
// target's own, and the tests take 0 as a pass.
int Run_Target(const Target& target, const fs::path& file) {
  const std::string bytes = Formats_Test::File_Text(file.string());
  return target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(FuzzReplay, InputsThatOnceFailedPassNow) {
  const fs::path root = Formats_Test::Data_Path("fuzz");
  int replayed = 0;
  for (const auto& dir : fs::directory_iterator(root)) {
    // Targets of other readers have their own replay tests.
    if (!Targets().count(dir.path().filename().string())) continue;
    for (const auto& file : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(Run_Target(Targets().at(dir.path().filename().string()), file.path()), 0) << file.path();
      ++replayed;
    }
  }
  // Without this the test would also pass when no folder name matched a target, since the loops
  // would then check nothing.
  EXPECT_GT(replayed, 0);
}

// A new target, or a folder of inputs named after none, would be replayed
// by no test.
TEST(FuzzReplay, EveryTargetAndInputFolderIsReplayed) {
  auto replayed = [](const std::string& name) { return Targets().count(name) || Replayed_Elsewhere.count(name); };
  int targets = 0;
  // The sources are found from the test data folder, two levels up: tests/data to the root, then
  // fuzz.
  for (const auto& file : fs::directory_iterator(fs::path(VALMIRA_TEST_DATA) / ".." / ".." / "fuzz")) {
    if (file.path().extension() != ".cpp") continue;
    EXPECT_TRUE(replayed(file.path().stem().string())) << file.path();
    ++targets;
  }
  // The name check above finds a source that neither list holds; the count finds the opposite, a
  // listed name whose source is gone. With twelve targets here and five elsewhere, seventeen
  // sources are expected.
  EXPECT_EQ(targets, static_cast<int>(Targets().size() + Replayed_Elsewhere.size()));
  for (const auto& dir : fs::directory_iterator(Formats_Test::Data_Path("fuzz")))
    EXPECT_TRUE(replayed(dir.path().filename().string())) << dir.path();
}

TEST(FuzzReplay, ExampleStructuresPassEveryTextTarget) {
  for (const auto& file : fs::directory_iterator(Formats_Test::Data_Path("structures"))) {
    const fs::path e = file.path().extension();
    // The extension is compared whole, so an .mcif file is not taken for a .cif one.
    if (e != ".cif" && e != ".tnv" && e != ".res" && e != ".mrv") continue;
    for (const auto& [name, target] : Targets()) {
      // The three binary targets are left out. The other nine get each example whatever its
      // format, so a CIF file also goes through the TNV, SHX and MRV targets, which must cope with
      // text that is not theirs.
      if (name.ends_with("_binary")) continue;
      EXPECT_EQ(Run_Target(target, file.path()), 0) << name << " " << file.path();
    }
  }
}

}  // namespace
