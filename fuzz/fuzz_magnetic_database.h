// The magnetic database for the targets whose readers build database groups:
// read once per process and held, since the group readers use a database
// their caller read as it is held and leave it allocated. The fuzzer runs in
// build/fuzz; the database is the project's.
#pragma once

#include <cstdlib>

#include "magnetic/magnetic_database.h"

namespace Fuzz_Input {

inline void Hold_Magnetic_Database() {
  static const bool held = [] {
    ::setenv("MEROVANE", "../../data", 0);
    if (!TNVL_Magnetic_Database::Magnetic_Database_Complete())
      TNVL_Magnetic_Database::Read_Magnetic_Database();
    return true;
  }();
  (void)held;
}

}  // namespace Fuzz_Input
