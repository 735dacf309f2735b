// The binary magnetic database: any bytes give a database or false, never a
// crash; false leaves the loaded database as it was.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "magnetic/magnetic_database.h"

namespace {

namespace MDB = TNVL_Magnetic_Database;
namespace fs = std::filesystem;

// A working directory of this process for the binary file, removed at exit.
struct Binary_Directory {
  fs::path path = fs::temp_directory_path() / ("tnvl_fuzz_magnetic_binary_" + std::to_string(::getpid()));
  Binary_Directory() { fs::create_directories(path); }
  ~Binary_Directory() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Some of what a read replaces.
std::string Fingerprint() {
  std::string f = MDB::Magnetic_Database_Allocated() ? "loaded" : "empty";
  for (int g : {1, 2, 3, 1651}) {
    f += " " + std::string(MDB::bns_symbol(g)) + " " + std::to_string(MDB::magtype(g)) + " " +
         std::to_string(MDB::bns_op_count(g)) + " " + std::to_string(MDB::bns_wsite_count(g));
  }
  return f + " " + std::string(MDB::nonhex_op_label(2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Binary_Directory directory;
  const fs::path here = fs::current_path();
  fs::current_path(directory.path);
  {
    std::ofstream out("magnetic_data.bin", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string before = Fingerprint();
  const bool read = MDB::Read_Magnetic_Binary();
  if (!read) Fuzz_Input::Require(Fingerprint() == before);
  for (int g = 1; read && g <= MDB::Num_Magnetic_Groups; ++g)
    Fuzz_Input::Require(MDB::bns_op_count(g) <= MDB::Max_Group_Operators &&
                        MDB::bns_wsite_count(g) <= MDB::Max_Wyckoff_Sites);
  fs::current_path(here);
  return 0;
}
