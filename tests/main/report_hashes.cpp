// The program's outputs over the generated set stay byte for byte those
// recorded in tests/data/main/report_hashes.txt: valmira runs in list mode
// over tests/data/structures/generated/generated.buf (the textbook
// structures in every setting and in P 1, supercells, substituted cells) and
// every file it writes (report, output structure file, record file) and its
// standard output (CPU times masked) must have the recorded byte length and
// 64-bit FNV-1a hash.
//
// With VALMIRA_WRITE_REPORT_HASHES set to a path, the test writes the record
// there instead of comparing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "text/format.h"

namespace {

const fs::path Generated = Data / "structures" / "generated";
const fs::path Hashes = Data / "main" / "report_hashes.txt";

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

struct Digest {
  std::size_t length = 0;
  std::uint64_t hash = 0;
  bool operator==(const Digest&) const = default;
};

std::string Hex(std::uint64_t h) {
  std::ostringstream s;
  s << std::hex;
  s.width(16);
  s.fill('0');
  s << h;
  return s.str();
}

// A failed comparison keeps the folder, so that its files can be compared
// with those of the recorded code.
class ReportHashes : public Program {
 protected:
  void TearDown() override {
    if (HasFailure())
      std::cerr << "outputs kept in " << dir_ << '\n';
    else
      Program::TearDown();
  }
};

}  // namespace

TEST_F(ReportHashes, OutputsOverTheGeneratedSetAreUnchanged) {
  // The list names its files relative to tests/data/structures.
  fs::create_directory_symlink(Data / "structures" / "metamorphic", dir_ / "metamorphic");
  fs::create_directory_symlink(Generated, dir_ / "generated");
  fs::copy_file(Generated / "generated.buf", dir_ / "generated.buf");
  const Result r = Run({"generated.buf", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;

  // Every output in the order of the list, then the record file and the
  // standard output.
  std::vector<std::pair<std::string, Digest>> outputs;
  const auto add = [&](const std::string& name, const std::string& text) {
    outputs.emplace_back(name, Digest{text.size(), Fnv1a(text)});
  };
  std::map<std::string, int> seen;
  for (const std::string& line : Lines(Read(Generated / "generated.buf"))) {
    const std::string stem = fs::path(line).stem().string();
    EXPECT_EQ(++seen[stem], 1) << "two structures write " << stem << ".vlm";
    for (const std::string& name : {stem + ".vlm", stem + "_vlm.tnv"}) {
      EXPECT_TRUE(Exists(name)) << line << ": no " << name;
      add(name, File(name));
    }
  }
  EXPECT_GE(seen.size(), 200u);
  add("tnv_buffer.buf", File("tnv_buffer.buf"));
  add("standard_output", r.out);

  if (const char* path = std::getenv("VALMIRA_WRITE_REPORT_HASHES")) {
    std::ofstream out(path, std::ios::binary);
    out << "# Byte length and 64-bit FNV-1a hash of every file valmira writes in list mode\n"
           "# over tests/data/structures/generated/generated.buf, and of its standard output\n"
           "# with the CPU times masked. Made with\n"
           "#   VALMIRA_WRITE_REPORT_HASHES=$PWD/tests/data/main/report_hashes.txt \\\n"
           "#     build/release/tests/test_main --gtest_filter=ReportHashes.*\n";
    for (const auto& [name, d] : outputs)
      out << name << ' ' << TNVL_Format::I(static_cast<long long>(d.length), 0) << ' ' << Hex(d.hash)
          << '\n';
    ASSERT_TRUE(out.good()) << path;
    return;
  }

  std::map<std::string, Digest> recorded;
  for (const std::string& line : Lines(Read(Hashes))) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, hex;
    Digest d;
    words >> name >> d.length >> hex;
    d.hash = std::stoull(hex, nullptr, 16);
    recorded[name] = d;
  }
  EXPECT_EQ(recorded.size(), outputs.size());
  for (const auto& [name, d] : outputs) {
    const auto want = recorded.find(name);
    if (want == recorded.end()) {
      ADD_FAILURE() << name << ": not recorded";
      continue;
    }
    EXPECT_TRUE(d == want->second)
        << name << ": " << d.length << " bytes, hash " << Hex(d.hash) << "; recorded "
        << want->second.length << " bytes, hash " << Hex(want->second.hash);
  }
}
