// Loading a structure file into a File_List_Type.
//
// The file is read into memory in one read and cut into its lines there:
// one open, no second pass to count the lines first. The lines are those
// Count_File_Lines counts and Read_File_Lines gives (a line ends at LF, a CR
// before it is dropped, a last line without LF counts, each line is cut to
// File_Line_Length characters). A file connected to a unit is read through
// that unit, from its start, as those two do.
#include <algorithm>
#include <cstdio>

#include "formats/io_formats.h"
#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace ST = TNVL_String_Tools;

// The lines of a file connected to a unit, counted, then read from the unit.
void Read_Through_Unit(const std::string& name, std::vector<std::string>& lines) {
  int count = 0;
  ST::Count_File_Lines(name, count);
  if (count <= 0) return;
  lines.assign(static_cast<std::size_t>(count), std::string());
  ST::Read_File_Lines(name, count, lines);
}

// The whole file as bytes; false when it cannot be opened or read.
bool Read_Whole_File(const std::string& name, std::string& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  // Read into the text itself, in steps that grow with it.
  std::size_t size = 0;
  std::size_t step = 1 << 14;
  while (true) {
    bytes.resize(size + step);
    const std::size_t got = std::fread(bytes.data() + size, 1, step, file);
    size += got;
    if (got < step) break;
    step = std::min<std::size_t>(step * 2, std::size_t{1} << 24);
  }
  bytes.resize(size);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// The lines of the bytes of a file (tabs already blanks).
void Split_Lines(std::string_view bytes, std::vector<std::string>& lines) {
  std::size_t count = 1;
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1)) ++count;
  lines.reserve(count);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view record = bytes.substr(start, end - start);
    if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
    lines.emplace_back(TNVL_Text::trim_right(record.substr(0, ST::File_Line_Length)));
    start = end + 1;
  }
}

}  // namespace

void Read_File_To_List(std::string_view filename, File_List_Type& list) {
  namespace FU = TNVL_File_Units;
  list.Line.clear();
  list.Num_Lines = 0;
  const std::string name(TNVL_Text::trim_right(filename));

  std::vector<std::string> lines;
  ST::Reset_String_Tools_Error();
  const bool through_unit = FU::Unit_Of_File(name) >= 0;
  if (through_unit) {
    Read_Through_Unit(name, lines);
  } else if (FU::File_Exists(name)) {
    std::string bytes;
    const bool whole = Read_Whole_File(name, bytes);
    // Tabs separate words as blanks do.
    for (std::size_t at = bytes.find('\t'); at != std::string::npos; at = bytes.find('\t', at + 1)) bytes[at] = ' ';
    Split_Lines(bytes, lines);
    if (!whole && !lines.empty()) {
      // The last line read is where the read failed.
      Set_IO_Formats_Error("Error reading line " + TNVL_Format::I(static_cast<long long>(lines.size()), 0) +
                           " of the file " + name);
      return;
    }
  }
  if (ST::String_Tools_Error_Flag) {
    // The file changed or vanished after it was counted: no line is trusted.
    Set_IO_Formats_Error(ST::String_Tools_Error_Message);
    return;
  }
  if (lines.empty()) {
    Set_IO_Formats_Error("The file " + name + " contains nothing");
    return;
  }
  // Tabs separate words as blanks do (those of a file's bytes are blanks
  // already, and its lines trimmed).
  if (through_unit) {
    for (std::string& line : lines) {
      std::replace(line.begin(), line.end(), '\t', ' ');
      line.resize(TNVL_Text::len_trim(line));
    }
  }
  list.Line = std::move(lines);
  list.Num_Lines = static_cast<int>(list.Line.size());
}

}  // namespace TNVL_IO_Formats
