// Loading a structure file into a File_List_Type.
#include <algorithm>

#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

void Read_File_To_List(std::string_view filename, File_List_Type& list) {
  namespace ST = TNVL_String_Tools;
  list.Line.clear();
  list.Num_Lines = 0;
  const std::string name(TNVL_Text::trim_right(filename));

  int count = 0;
  ST::Count_File_Lines(name, count);
  if (count <= 0) {
    Set_IO_Formats_Error("The file " + name + " contains nothing");
    return;
  }
  std::vector<std::string> lines(count);
  ST::Read_File_Lines(name, count, lines);
  if (ST::String_Tools_Error_Flag) {
    // The file changed or vanished after it was counted: no line is trusted.
    Set_IO_Formats_Error(ST::String_Tools_Error_Message);
    return;
  }
  // Tabs separate words as blanks do.
  for (std::string& line : lines) {
    std::replace(line.begin(), line.end(), '\t', ' ');
    line.resize(TNVL_Text::len_trim(line));
  }
  list.Line = std::move(lines);
  list.Num_Lines = count;
}

}  // namespace TNVL_IO_Formats
