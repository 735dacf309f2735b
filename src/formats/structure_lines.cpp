// Loading a structure file into a File_List_Type.
//
// The file is read into memory in one read and cut into its lines there:
// one open, no second pass to count the lines first. The lines are those
// Count_File_Lines counts and Read_File_Lines gives (a line ends at LF, a CR
// before it is dropped, a last line without LF counts), held whole. A file
// connected to a unit is read through that unit, from its start, as those
// two do.
//
// Only a regular file of at most Max_Structure_File_Bytes is read, and of
// not too many short lines: a device or a FIFO could be read without end,
// and the lines of a file take a few times its size in memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/io_formats.h"
#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace FU = TNVL_File_Units;
namespace ST = TNVL_String_Tools;

// The lines of a file connected to a unit, counted, then read from the unit.
void Read_Through_Unit(const std::string& name, std::vector<std::string>& lines) {
  int count = 0;
  ST::Count_File_Lines(name, count);
  if (count <= 0) return;
  lines.assign(static_cast<std::size_t>(count), std::string());
  ST::Read_File_Lines(name, count, lines);
}

// A file of more lines than this must have at least Min_Bytes_A_Line bytes a
// line on average, so that its lines take at most about four times its size.
constexpr std::size_t Max_Short_Lines = std::size_t{1} << 21;
constexpr std::size_t Min_Bytes_A_Line = 8;

enum class Read_Outcome { Read, Missing, Refused, Read_Error };

void Set_Too_Large(const std::string& name, unsigned long long size) {
  Set_IO_Formats_Error(" => Error! The file " + name + " holds " + TNVL_Format::Count(static_cast<double>(size)) +
                       " bytes: structure files of more than " +
                       TNVL_Format::Count(static_cast<double>(Max_Structure_File_Bytes)) +
                       " bytes (256 MiB) are not read");
}

// The whole file as bytes, read only when it is a regular file of at most
// the largest size; the identity of the file opened. Refused sets the error
// state.
Read_Outcome Read_Whole_File(const std::string& name, std::string& bytes, FU::File_Identity& identity) {
  // Nothing but a regular file is opened: opening a FIFO waits for a
  // writer, and a device may act on being opened.
  const FU::File_Status named = FU::Status_Of_File(name);
  if (named.Kind == FU::File_Kind::Missing) {
    if (named.Error == 0) return Read_Outcome::Missing;
    Set_IO_Formats_Error(FU::Cannot_Read_Message(name, named.Error));
    return Read_Outcome::Refused;
  }
  if (named.Kind != FU::File_Kind::Regular) {
    Set_IO_Formats_Error(FU::Not_Regular_Message(name, named.Kind));
    return Read_Outcome::Refused;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Read_Outcome::Missing;
    Set_IO_Formats_Error(FU::Cannot_Read_Message(name, errno));
    return Read_Outcome::Refused;
  }
  // The file opened is the one measured (it may have been replaced since).
  struct stat status {};
  const auto refuse = [&](const std::string& message) {
    Set_IO_Formats_Error(message);
    ::close(fd);
    return Read_Outcome::Refused;
  };
  if (::fstat(fd, &status) != 0) return refuse(FU::Cannot_Read_Message(name, errno));
  identity = {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
  if (!S_ISREG(status.st_mode)) return refuse(FU::Not_Regular_Message(name, FU::Kind_Of_Mode(status.st_mode)));
  const auto too_large = [&](unsigned long long size) {
    Set_Too_Large(name, size);
    ::close(fd);
    return Read_Outcome::Refused;
  };
  const auto size = static_cast<unsigned long long>(std::max<off_t>(status.st_size, 0));
  if (size > Max_Structure_File_Bytes) return too_large(size);

  // The size measured and one byte to see the end of the file; more only
  // when the file grows meanwhile.
  bytes.clear();
  bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t done = 0;
  // A file that grows past the limit while it is read is refused with its
  // size then, or with the bytes read when that is more.
  const auto grown = [&] {
    const unsigned long long now =
        ::fstat(fd, &status) == 0 ? static_cast<unsigned long long>(std::max<off_t>(status.st_size, 0)) : 0;
    return too_large(std::max<unsigned long long>(now, done));
  };
  while (true) {
    if (done == bytes.size()) {
      if (bytes.size() > Max_Structure_File_Bytes) return grown();
      bytes.resize(bytes.size() + (std::size_t{1} << 16));
    }
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      bytes.resize(done);
      ::close(fd);
      return Read_Outcome::Read_Error;
    }
  }
  if (done > Max_Structure_File_Bytes) return grown();
  bytes.resize(done);
  ::close(fd);
  return Read_Outcome::Read;
}

// The number of lines of the bytes of a file.
std::size_t Count_Lines(std::string_view bytes) {
  const auto ends = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  return ends + (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
}

// The lines of the bytes of a file (tabs already blanks), whole, without
// trailing blanks.
void Split_Lines(std::string_view bytes, std::vector<std::string>& lines) {
  lines.reserve(Count_Lines(bytes));
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view record = bytes.substr(start, end - start);
    if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
    lines.emplace_back(TNVL_Text::trim_right(record));
    start = end + 1;
  }
}

}  // namespace

Lines_Read Read_Lines_Of_File(std::string_view filename, File_List_Type& list) {
  list = File_List_Type{};
  const std::string name(TNVL_Text::trim_right(filename));
  std::string bytes;
  const Read_Outcome outcome = Read_Whole_File(name, bytes, list.Identity);
  if (outcome == Read_Outcome::Refused) return Lines_Read::Refused;
  if (outcome == Read_Outcome::Missing) return Lines_Read::Missing;
  // Each line held takes a text record of its own (32 bytes, more for a
  // line beyond 15 characters): a file of very short lines would take many
  // times its size.
  if (const std::size_t count = Count_Lines(bytes);
      count > Max_Short_Lines && count > bytes.size() / Min_Bytes_A_Line) {
    Set_IO_Formats_Error(" => Error! The file " + name + " holds " + TNVL_Format::Count(static_cast<double>(count)) +
                         " lines in " + TNVL_Format::Count(static_cast<double>(bytes.size())) + " bytes: more than " +
                         TNVL_Format::Count(static_cast<double>(Max_Short_Lines)) +
                         " lines of less than 8 bytes on average are not read");
    return Lines_Read::Refused;
  }
  // Tabs separate words as blanks do.
  std::replace(bytes.begin(), bytes.end(), '\t', ' ');
  Split_Lines(bytes, list.Line);
  if (outcome == Read_Outcome::Read_Error) {
    // The read failed in the line after the last line end read.
    const auto ends = std::count(bytes.begin(), bytes.end(), '\n');
    Set_IO_Formats_Error("Error reading line " + TNVL_Format::Count(static_cast<double>(ends) + 1.0) +
                         " of the file " + name);
    list.Line.clear();
    return Lines_Read::Refused;
  }
  list.Num_Lines = static_cast<int>(list.Line.size());
  return Lines_Read::Read;
}

void Read_File_To_List(std::string_view filename, File_List_Type& list) {
  const std::string name(TNVL_Text::trim_right(filename));
  if (FU::Unit_Of_File(name) < 0) {
    if (Read_Lines_Of_File(name, list) == Lines_Read::Refused) return;
    if (list.Num_Lines == 0) Set_IO_Formats_Error("The file " + name + " contains nothing");
    return;
  }
  list = File_List_Type{};
  std::vector<std::string> lines;
  ST::Reset_String_Tools_Error();
  Read_Through_Unit(name, lines);
  if (ST::String_Tools_Error_Flag) {
    // The file changed or vanished after it was counted: no line is trusted.
    Set_IO_Formats_Error(ST::String_Tools_Error_Message);
    return;
  }
  if (lines.empty()) {
    Set_IO_Formats_Error("The file " + name + " contains nothing");
    return;
  }
  // Tabs separate words as blanks do, as in the bytes of a file read whole.
  for (std::string& line : lines) {
    std::replace(line.begin(), line.end(), '\t', ' ');
    line.resize(TNVL_Text::len_trim(line));
  }
  list.Line = std::move(lines);
  list.Num_Lines = static_cast<int>(list.Line.size());
}

}  // namespace TNVL_IO_Formats
