// The fuzz targets of the two database readers, run over their seeds (the
// head of the committed database, as text and as binary) and over those
// seeds cut short, and over the inputs that once failed them
// (tests/data/fuzz/<target>/).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "magnetic_test_support.h"

#define LLVMFuzzerTestOneInput Fuzz_Magnetic_Text
#include "../../fuzz/fuzz_magnetic_text.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput Fuzz_Magnetic_Binary
#include "../../fuzz/fuzz_magnetic_binary.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using magnetic_test_support::Read_File;
using magnetic_test_support::Scratch_Directory;

using Target = int (*)(const std::uint8_t*, std::size_t);

int Run_Target(Target target, const std::string& bytes) {
  return target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The bytes and their cuts at a few points.
std::vector<std::string> Seed_And_Cuts(const std::string& seed) {
  std::vector<std::string> inputs = {seed};
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{57}, seed.size() / 3, seed.size() / 2,
                          seed.size() - 1})
    inputs.push_back(seed.substr(0, cut));
  return inputs;
}

TEST(MagneticFuzzTargets, SeedsAndTheirCutsPass) {
  const std::string text = magnetic_test_support::Committed_Head();
  for (const std::string& input : Seed_And_Cuts(text)) EXPECT_EQ(Run_Target(Fuzz_Magnetic_Text, input), 0);

  std::string binary;
  {
    Scratch_Directory dir("fuzz_seed");
    dir.Install_Text_Database(text);
    MDB::Read_Magnetic_Database();
    ASSERT_TRUE(MDB::Write_Magnetic_Binary());
    binary = Read_File("magnetic_data.bin").substr(0, 8192);
  }
  for (const std::string& input : Seed_And_Cuts(binary)) EXPECT_EQ(Run_Target(Fuzz_Magnetic_Binary, input), 0);
}

TEST(MagneticFuzzTargets, InputsThatOnceFailedPassNow) {
  const std::filesystem::path root = std::filesystem::path(VALMIRA_TEST_DATA) / "fuzz";
  for (const auto& [name, target] : {std::pair<const char*, Target>{"fuzz_magnetic_text", Fuzz_Magnetic_Text},
                                     std::pair<const char*, Target>{"fuzz_magnetic_binary", Fuzz_Magnetic_Binary}}) {
    if (!std::filesystem::exists(root / name)) continue;
    for (const auto& file : std::filesystem::directory_iterator(root / name))
      EXPECT_EQ(Run_Target(target, Read_File(file.path().string())), 0) << file.path();
  }
}

}  // namespace
