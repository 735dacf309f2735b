// The SHX structure reader.
#include "formats/io_formats.h"

namespace TNVL_IO_Formats {

void Read_SHX_Structure(Lines, int, Cell_Type&, Space_Group_Type&, Atom_List_Type&,
                        std::optional<std::string_view>) {
  Set_IO_Formats_Error(" => SHX files cannot be read yet");
}

}  // namespace TNVL_IO_Formats
