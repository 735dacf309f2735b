// The VTK XML structured-grid file (.vts) with raw appended data.
#include <string>

#include "bonds/export_files.h"
#include "bonds/unit_output.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Export_Files {

// Writes a 3-D grid of floats, with the Cartesian position of each node, as an XML header followed
// by two raw blocks, points and then density, each behind its 4-byte length. The header's offsets
// and shapes must agree with the order and sizes of the blocks, so a change to one half needs the
// same change in the other. If the file cannot be opened, the export error is set and nothing is
// written.
void Write_VTS_Grid(const Grid_3D<float>& grid, const Cell_Type& cell, float umin, float umax,
                    float vmin, float vmax, float wmin, float wmax, std::string_view filename) {
  const std::string name = std::string(TNVL_Text::trim_right(filename)) + ".vts";
  TNVL_Bonds_Output::Unit_File file(name);
  if (!file.is_open()) {
    Set_Export_Open_Error(name);
    return;
  }
  const int na = grid.na(), nb = grid.nb(), nc = grid.nc();
  const auto n = static_cast<std::int32_t>(grid.size());
  const std::string extent = "0 " + TNVL_Format::I(na - 1, 0) + " 0 " +
                             TNVL_Format::I(nb - 1, 0) + " 0 " + TNVL_Format::I(nc - 1, 0);
  file.line("<?xml version=\"1.0\"?>");
  file.line("<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\">");
  file.line("<StructuredGrid WholeExtent=\"" + extent + "\">");
  file.line("<Piece Extent=\"" + extent + "\">");
  file.line("<Points>");
  file.line("<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"Float32\" Name=\"points\" format=\"appended\"/>");
  file.line("</Points>");
  file.line("<PointData scalars=\"density\">");
  // Offsets count from the byte after the underscore, so density starts past one length word and
  // 12 bytes per point: a 2 x 2 x 2 grid has n = 8 and offset 100.
  file.line("<DataArray NumberOfComponents=\"1\" offset=\"" + TNVL_Format::I(12 * n + 4, 0) +
            "\" type=\"Float32\" Name=\"density\" format=\"appended\"/>");
  file.line("</PointData>");
  file.line("</Piece>");
  file.line("</StructuredGrid>");
  file.line("<AppendedData encoding=\"raw\">");
  file.bytes("_");
  file.word(std::int32_t{12 * n});

  const auto& m = cell.Cr_Orth_cel;
  std::vector<float> points;
  points.reserve(3 * grid.size());
  for (int k = 0; k < nc; ++k) {
    // Dividing by nc, not nc - 1, leaves the upper limit out: from 0 to 1 with four nodes, w is 0,
    // 0.25, 0.5, 0.75.
    const float w = wmin + static_cast<float>(k) * (wmax - wmin) / static_cast<float>(nc);
    for (int j = 0; j < nb; ++j) {
      const float v = vmin + static_cast<float>(j) * (vmax - vmin) / static_cast<float>(nb);
      for (int i = 0; i < na; ++i) {
        const float u = umin + static_cast<float>(i) * (umax - umin) / static_cast<float>(na);
        for (int r = 0; r < 3; ++r) points.push_back((m[r][0] * u + m[r][1] * v) + m[r][2] * w);
      }
    }
  }
  file.words(std::span<const float>(points));
  file.word(std::int32_t{4 * n});
  // Values pair with points by position, so the grid's storage must run fastest along a, as the
  // loops above do.
  file.words(grid.values());
  file.bytes("\n");
  file.line("</AppendedData>");
  file.line("</VTKFile>");
}

}  // namespace TNVL_Export_Files
