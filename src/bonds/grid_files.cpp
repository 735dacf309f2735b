// The module's error state and the binary grid files (.pgrid, .ggrid).
#include <string>

#include "bonds/export_files.h"
#include "bonds/unit_output.h"
#include "text/fixed_text.h"

namespace TNVL_Export_Files {

// Writes a grid and its cell as one binary stream and keeps the error state that records a failed
// opening. Both public writers forward to one template, so their files differ only in the width of
// the trailing values. A failed opening ends the call before any output; a successful one leaves
// an earlier error standing.
void Reset_Export_Error() {
  Export_Error_Flag = false;
  Export_Error_Message.clear();
}

void Set_Export_Open_Error(std::string_view name) {
  Export_Error_Flag = true;
  // Trimming follows the cut, since the cut itself can leave a blank at the end.
  Export_Error_Message =
      std::string(TNVL_Text::trim_right(TNVL_Text::cut("Error opening the file: " + std::string(name), Export_Message_Length)));
}

namespace {

template <typename T>
void Write_Grid(const Grid_3D<T>& grid, const Cell_Type& cell, std::string_view title,
                std::string_view filename, std::string_view kind) {
  const bool p_kind = TNVL_Text::same_text(kind, "P") || TNVL_Text::same_text(kind, "p");
  const std::string name = std::string(TNVL_Text::trim_right(filename)) + (p_kind ? ".pgrid" : ".ggrid");
  TNVL_Bonds_Output::Unit_File file(name);
  if (!file.is_open()) {
    Set_Export_Open_Error(name);
    return;
  }
  for (int w : {3, 0, 0, 0}) file.word(std::int32_t{w});
  // Always 80 bytes, so later fields keep fixed offsets: the kind flag starts at 16 + 80 = 96.
  file.bytes(TNVL_Text::fit(title, Grid_Title_Length) + '\n');
  file.word(std::int32_t{p_kind ? 1 : 0});
  for (int w : {0, 1, 3}) file.word(std::int32_t{w});
  file.word(std::int32_t{grid.na()});
  file.word(std::int32_t{grid.nb()});
  file.word(std::int32_t{grid.nc()});
  file.word(static_cast<std::int32_t>(grid.size()));
  // The float overload keeps the cell real32 in the DP form too; the header ends at 100 + 12 + 12
  // + 4 + 24 = 152 bytes.
  for (float v : cell.Lengths) file.word(v);
  for (float v : cell.Angles) file.word(v);
  file.words(grid.values());
}

}  // namespace

void Write_Grid_File(const Grid_3D<float>& grid, const Cell_Type& cell, std::string_view title,
                     std::string_view filename, std::string_view kind) {
  Write_Grid(grid, cell, title, filename, kind);
}

void Write_Grid_File_DP(const Grid_3D<double>& grid, const Cell_Type& cell,
                        std::string_view title, std::string_view filename, std::string_view kind) {
  Write_Grid(grid, cell, title, filename, kind);
}

}  // namespace TNVL_Export_Files
