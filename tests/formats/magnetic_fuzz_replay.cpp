// Replays through the magnetic readers' fuzz targets the inputs that once
// failed them (tests/data/fuzz/<target>/) and the example structures.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "formats_test_support.h"
#include "magnetic_test_support.h"

// The macro gives each fuzz source's common entry point a name of its own while the source is
// included, so the three can be linked into one test program.
#define LLVMFuzzerTestOneInput Fuzz_MCIF_Structure
#include "../../fuzz/fuzz_mcif_structure.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Magnetic_TNV
#include "../../fuzz/fuzz_magnetic_tnv.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Magnetic_Group_Lines
#include "../../fuzz/fuzz_magnetic_group_lines.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

namespace fs = std::filesystem;
using Target = std::function<int(const std::uint8_t*, std::size_t)>;

// Each key is also the name of the target's input folder under tests/data/fuzz.
const std::map<std::string, Target> Magnetic_Targets = {{"fuzz_mcif_structure", Fuzz_MCIF_Structure},
                                               {"fuzz_magnetic_tnv", Fuzz_Magnetic_TNV},
                                               {"fuzz_magnetic_group_lines", Fuzz_Magnetic_Group_Lines}};

// Takes the bytes and not a path, so that the texts written out in ExamplesPassTheirTargets can be
// run like files.
int Run_Magnetic_Target(const Target& target, const std::string& bytes) {
  return target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(MagneticFuzzReplay, InputsThatOnceFailedPassNow) {
  // The database is chosen before any target runs, in each test on its own, so that either test
  // can be run alone.
  Magnetic_Test::Use_Committed_Database();
  for (const auto& [name, target] : Magnetic_Targets) {
    const fs::path dir = Formats_Test::Data_Path("fuzz/" + name);
    // A target with no saved inputs may have no folder, and directory_iterator would throw on a
    // missing one.
    if (!fs::exists(dir)) continue;
    for (const auto& file : fs::directory_iterator(dir))
      EXPECT_EQ(Run_Magnetic_Target(target, Formats_Test::File_Text(file.path().string())), 0) << file.path();
  }
}

TEST(MagneticFuzzReplay, ExamplesPassTheirTargets) {
  Magnetic_Test::Use_Committed_Database();
  const std::string mcif = Formats_Test::File_Text(Formats_Test::Structure_Path("mnf2.mcif"));
  EXPECT_EQ(Run_Magnetic_Target(Magnetic_Targets.at("fuzz_mcif_structure"), mcif), 0);
  // Only the mCIF target has an example file here. The other two get short texts in the form they
  // read: a cell, a group and one atom for the TNV target, and a block with its counts and one
  // operator for the group lines.
  EXPECT_EQ(Run_Magnetic_Target(Magnetic_Targets.at("fuzz_magnetic_tnv"), "Cell 5 6 7 90 100 90\nSpgr P2_1/c\nAtom Fe1 Fe 0.1 0.2 0.3\n"), 0);
  EXPECT_EQ(Run_Magnetic_Target(Magnetic_Targets.at("fuzz_magnetic_group_lines"),
                "P_Cc  number: 9.41 <--Magnetic Space Group\nN_Clat\n 1 1 0 0\nSYMM x,y,z u,v,w 1\n"),
            0);
}

}  // namespace
