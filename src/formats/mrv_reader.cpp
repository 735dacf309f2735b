// The MRV phase reader.
#include "formats/io_formats.h"

namespace TNVL_IO_Formats {

void Read_MRV_Phase(Lines, int, Cell_Type&, Space_Group_Type&, Atom_List_Type&,
                    std::optional<std::string_view>, std::optional<int>) {
  Set_IO_Formats_Error(" => MRV files cannot be read yet");
}

}  // namespace TNVL_IO_Formats
