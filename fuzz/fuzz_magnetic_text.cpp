// The text magnetic database: any bytes give a database or the error state,
// never a crash, and every count that was stored lies within its limit.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "magnetic/magnetic_database.h"

namespace {

namespace MDB = TNVL_Magnetic_Database;

// A directory of this process that MEROVANE names, removed at exit.
struct Database_Directory {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tnvl_fuzz_magnetic_text_" + std::to_string(::getpid()));
  Database_Directory() { std::filesystem::create_directories(path / "Databases"); }
  ~Database_Directory() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

bool Counts_Within_Limits(int g) {
  auto within = [](int count, int limit) { return count <= limit; };
  bool ok = within(MDB::bns_op_count(g), MDB::Max_Group_Operators) &&
            within(MDB::og_op_count(g), MDB::Max_Group_Operators) &&
            within(MDB::bns_lat_count(g), MDB::Max_Lattice_Vectors) &&
            within(MDB::og_lat_count(g), MDB::Max_Lattice_Vectors) &&
            within(MDB::bns_wsite_count(g), MDB::Max_Wyckoff_Sites) &&
            within(MDB::og_wsite_count(g), MDB::Max_Wyckoff_Sites);
  for (int s = 1; ok && s <= MDB::Max_Wyckoff_Sites; ++s)
    ok = within(MDB::bns_wsite_pos_count(s, g), MDB::Max_Site_Positions) &&
         within(MDB::og_wsite_pos_count(s, g), MDB::Max_Site_Positions);
  // Beyond its count an operator reads 0.
  const int next = MDB::bns_op_count(g) < 0 ? 1 : MDB::bns_op_count(g) + 1;
  return ok && MDB::bns_op_point(next, g) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Database_Directory directory;
  {
    std::ofstream out(directory.path / "Databases" / "magnetic_data.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ::setenv("MEROVANE", directory.path.c_str(), 1);
  MDB::Read_Magnetic_Database();
  Fuzz_Input::Require(MDB::Magnetic_Database_Error_Flag == !MDB::Magnetic_Database_Error_Message.empty());
  Fuzz_Input::Require(MDB::Magnetic_Database_Error_Message.size() <= MDB::Magnetic_Message_Length);
  for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) Fuzz_Input::Require(Counts_Within_Limits(g));
  return 0;
}
