// The module's error state.
#include <string_view>

#include "formats/io_formats.h"
#include "text/fixed_text.h"

namespace TNVL_IO_Formats {

// Leaves IO_Formats_Warning_Message as it is, so warnings outlast a reset.
void Reset_IO_Formats_Error() {
  IO_Formats_Error_Flag = false;
  IO_Formats_Error_Message.clear();
}

void Set_IO_Formats_Error(std::string_view message) {
  IO_Formats_Error_Flag = true;
  // Cutting before trimming also drops blanks that end up last at the cut; any earlier message is
  // replaced.
  IO_Formats_Error_Message =
      std::string(TNVL_Text::trim_right(message.substr(0, IO_Formats_Message_Length)));
}

void Add_IO_Formats_Warning(std::string_view line) {
  // Separates warnings without a trailing newline: "a" then "b" gives two lines.
  if (!IO_Formats_Warning_Message.empty()) IO_Formats_Warning_Message += '\n';
  IO_Formats_Warning_Message += line;
}

}  // namespace TNVL_IO_Formats
