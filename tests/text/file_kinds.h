// The names a careless user may give in place of a structure file, which no
// reader may open or read: a folder, a device, a FIFO (whose open waits for
// a writer) and a file larger than the largest structure file (sparse:
// nothing of its size is written). One table for the file layer, the
// structure-file reader and the program.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "text/file_units.h"

namespace file_kinds {

namespace fs = std::filesystem;

struct Refused_Kind {
  const char* what;
  void (*make)(const fs::path& name);
  TNVL_File_Units::Whole_Read outcome;
  TNVL_File_Units::File_Kind kind;  // of a name that is no regular file
  // The message after " => Error! The file <name> ".
  std::string words;
};

// 256 MiB and one byte.
inline constexpr unsigned long long Too_Large_Size = (256ULL << 20) + 1;

inline const std::vector<Refused_Kind>& Refused_Kinds() {
  namespace FU = TNVL_File_Units;
  static const std::vector<Refused_Kind> kinds = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); },
       FU::Whole_Read::Not_Regular, FU::File_Kind::Directory, "is a directory, not a regular file"},
      {"a link to the zero device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       FU::Whole_Read::Not_Regular, FU::File_Kind::Device, "is a device, not a regular file"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       FU::Whole_Read::Not_Regular, FU::File_Kind::Fifo, "is a FIFO, not a regular file"},
      {"a file of 256 MiB and one byte",
       [](const fs::path& p) {
         const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_GE(fd, 0);
         EXPECT_EQ(ftruncate(fd, static_cast<off_t>(Too_Large_Size)), 0);
         close(fd);
       },
       FU::Whole_Read::Too_Large, FU::File_Kind::Missing,
       "holds 268435457 bytes: structure files of more than 268435456 bytes (256 MiB) are not read"},
  };
  return kinds;
}

}  // namespace file_kinds
