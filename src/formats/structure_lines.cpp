// Loading a structure file into a File_List_Type.
//
// The file is read into memory whole (Read_Whole_File of the file layer)
// and cut into its lines here: one open, no second pass to count the lines
// first. The lines are those Count_File_Lines counts and Read_File_Lines
// gives (a line ends at LF, a CR before it is dropped, a last line without
// LF counts), held whole. A file connected to a unit is read through that
// unit, from its start, as those two do.
//
// Only a regular file of at most Max_Structure_File_Bytes is read, and of
// not too many short lines: a device or a FIFO could be read without end,
// and the lines of a file take a few times its size in memory.
#include <algorithm>
#include <cstring>

#include "formats/formats_detail.h"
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

void Set_Too_Large(const std::string& name, unsigned long long size) {
  Set_IO_Formats_Error(" => Error! The file " + name + " holds " + TNVL_Format::Count(static_cast<double>(size)) +
                       " bytes: structure files of more than " +
                       TNVL_Format::Count(static_cast<double>(Max_Structure_File_Bytes)) +
                       " bytes (256 MiB) are not read");
}

// The number of line ends of the bytes of a file.
std::size_t Count_Line_Ends(std::string_view bytes) {
  std::size_t ends = 0;
  const char* end = bytes.data() + bytes.size();
  for (const char* p = bytes.data(); (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
       ++p)
    ++ends;
  return ends;
}

// The number of lines of the bytes of a file.
std::size_t Count_Lines(std::string_view bytes) {
  return Count_Line_Ends(bytes) + (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
}

// The lines of the bytes of a file (tabs already blanks), whole, without
// trailing blanks: false, with none, when they are more than `most`.
bool Split_Lines(std::string_view bytes, std::size_t most, std::vector<std::string_view>& lines) {
  // Room for lines of some 24 characters on average, as most files hold:
  // the lines beyond are counted once, for room for them all.
  lines.reserve(std::min(most, bytes.size() / 24 + 1));
  std::size_t start = 0;
  while (start < bytes.size()) {
    if (lines.size() == lines.capacity()) {
      const std::size_t count = lines.size() + Count_Lines(bytes.substr(start));
      if (count > most) {
        lines = {};
        return false;
      }
      lines.reserve(count);
    }
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view record = bytes.substr(start, end - start);
    if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
    lines.push_back(TNVL_Text::trim_right(record));
    start = end + 1;
  }
  return true;
}

// The error of a file that holds no line.
void Set_Empty_File(const std::string& name) { Set_IO_Formats_Error("The file " + name + " contains nothing"); }

// Read_Lines_Of_File into views of the file's bytes.
Lines_Read Read_Line_Texts(const std::string& name, Detail::Line_Texts& texts) {
  FU::File_Bytes file = FU::Read_Whole_File(name, Max_Structure_File_Bytes);
  texts.Identity = file.Identity;
  switch (file.Outcome) {
    case FU::Whole_Read::Read:
    case FU::Whole_Read::Read_Error: break;
    case FU::Whole_Read::Missing: return Lines_Read::Missing;
    case FU::Whole_Read::Not_Regular:
      Set_IO_Formats_Error(FU::Not_Regular_Message(name, file.Kind));
      return Lines_Read::Refused;
    case FU::Whole_Read::Cannot_Read:
      Set_IO_Formats_Error(FU::Cannot_Read_Message(name, file.Error));
      return Lines_Read::Refused;
    case FU::Whole_Read::Too_Large:
      Set_Too_Large(name, file.Size);
      return Lines_Read::Refused;
  }
  // The views are of the bytes where they stay.
  std::string& bytes = texts.Bytes = std::move(file.Bytes);
  // Each line held as a text of its own (Read_Lines_Of_File) takes a text
  // record (32 bytes, more for a line beyond 15 characters): a file of very
  // short lines would take many times its size. The lines are counted as
  // they are cut, a file of too many refused when they pass the count.
  const std::size_t most = std::max(Max_Short_Lines, bytes.size() / Min_Bytes_A_Line);
  const auto too_many = [&] {
    const std::size_t count = Count_Lines(bytes);
    if (count <= most) return false;
    Set_IO_Formats_Error(" => Error! The file " + name + " holds " + TNVL_Format::Count(static_cast<double>(count)) +
                         " lines in " + TNVL_Format::Count(static_cast<double>(bytes.size())) + " bytes: more than " +
                         TNVL_Format::Count(static_cast<double>(Max_Short_Lines)) +
                         " lines of less than 8 bytes on average are not read");
    return true;
  };
  if (file.Outcome == FU::Whole_Read::Read_Error) {
    if (too_many()) return Lines_Read::Refused;
    // The read failed in the line after the last line end read.
    const std::size_t ends = Count_Line_Ends(bytes);
    Set_IO_Formats_Error("Error reading line " + TNVL_Format::Count(static_cast<double>(ends) + 1.0) +
                         " of the file " + name);
    return Lines_Read::Refused;
  }
  // Tabs separate words as blanks do.
  char* const end = bytes.data() + bytes.size();
  for (char* p = bytes.data(); (p = static_cast<char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p))));)
    *p++ = ' ';
  if (!Split_Lines(bytes, most, texts.Lines)) {
    too_many();
    return Lines_Read::Refused;
  }
  return Lines_Read::Read;
}

}  // namespace

Lines_Read Read_Lines_Of_File(std::string_view filename, File_List_Type& list) {
  list = File_List_Type{};
  Detail::Line_Texts texts;
  const Lines_Read read = Read_Line_Texts(std::string(TNVL_Text::trim_right(filename)), texts);
  list.Identity = texts.Identity;
  if (read != Lines_Read::Read) return read;
  list.Line.assign(texts.Lines.begin(), texts.Lines.end());
  list.Num_Lines = static_cast<int>(list.Line.size());
  return Lines_Read::Read;
}

bool Detail::Read_Line_Views(std::string_view filename, Line_Texts& texts) {
  const std::string name(TNVL_Text::trim_right(filename));
  if (FU::Unit_Of_File(name) >= 0) return false;
  texts = Line_Texts{};
  if (Read_Line_Texts(name, texts) == Lines_Read::Refused) return true;
  if (texts.Lines.empty()) Set_Empty_File(name);
  return true;
}

void Read_File_To_List(std::string_view filename, File_List_Type& list) {
  const std::string name(TNVL_Text::trim_right(filename));
  if (FU::Unit_Of_File(name) < 0) {
    if (Read_Lines_Of_File(name, list) == Lines_Read::Refused) return;
    if (list.Num_Lines == 0) Set_Empty_File(name);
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
    Set_Empty_File(name);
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
