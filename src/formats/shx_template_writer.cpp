// The SHX template writer: the starting SHELX instruction file of a
// structure.
#include <algorithm>
#include <fstream>
#include <string>

#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace FM = TNVL_Format;

// The magnitude of the SHELX lattice code of a lattice letter.
int Lattice_Magnitude(std::string_view letter) {
  static constexpr std::string_view letters = "PIRFABC";
  const std::size_t k = letter.empty() ? std::string_view::npos : letters.find(letter[0]);
  return k == std::string_view::npos ? 1 : static_cast<int>(k) + 1;
}

// A fixed field of the CELL and ZERR lines. A value that fills its field
// (the angle 120.000 in seven columns) gets a blank before it, so that it
// does not run into the field before and the line reads back.
std::string Field(float value, int w, int d) {
  std::string f = FM::F(value, w, d);
  if (!f.empty() && f[0] != ' ') f.insert(0, 1, ' ');
  return f;
}

}  // namespace

void Write_SHX_Template(std::string_view filename, int job, std::string_view title, float lambda,
                        int z, const Cell_Type& cell, const Space_Group_Type& group,
                        const Atom_List_Type& atoms) {
  const std::string name(TNVL_Text::trim_right(filename));
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) {
    Set_IO_Formats_Error(" => The file " + name + " cannot be written");
    return;
  }
  auto put = [&](const std::string& line) { out << line << '\n'; };

  put("TITL " + std::string(TNVL_Text::trim_right(title)));
  std::string line = "CELL " + Field(lambda, 8, 5);
  for (int i = 0; i < 3; ++i) line += Field(cell.Lengths[i], 9, 4);
  for (int i = 0; i < 3; ++i) line += Field(cell.Angles[i], 7, 3);
  put(line);
  line = "ZERR " + FM::I(z, 3) + FM::X(5);
  for (int i = 0; i < 3; ++i) line += Field(cell.Lengths_Std[i], 8, 4);
  for (int i = 0; i < 3; ++i) line += Field(cell.Angles_Std[i], 7, 3);
  put(line);

  int sign = 0;
  if (group.Centric_Code == 1) sign = -1;
  if (group.Centric_Code == 2) sign = 1;
  if (sign == 0) {
    put(" ERROR: Origin not at -1 ");
    out.close();
    Set_IO_Formats_Error(" ERROR: Origin not at -1 ");
    return;
  }
  put("LATT " + FM::I(sign * Lattice_Magnitude(group.Lattice_Letter), 2));
  const int reduced = std::min<int>(group.Num_Reduced_Ops, static_cast<int>(group.Sym_Op_Texts.size()));
  for (int i = 2; i <= reduced; ++i)
    put("SYMM " + TNVL_String_Tools::To_Upper_Case(
                      TNVL_Text::fit(group.Sym_Op_Texts[static_cast<std::size_t>(i - 1)], 50)));
  put("SFAC ");
  put("UNIT ");
  switch (job) {
    case 0: put("PATT "); break;
    case 1: put("TREF "); break;
    case 2: {
      put("L.S. 10");
      put("FVAR 1.0");
      put("WGHT 0.2");
      put("FMAP 2");
      for (int k = 0; k < TNVL_Atom_TypeDef::Atoms_Held(atoms); ++k) {
        const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(k)];
        line = TNVL_Text::fit(a.Label, 4) + FM::I(0, 3);
        for (int i = 0; i < 3; ++i) line += FM::F(a.Position[i], 11, 5);
        put(line + FM::F(a.Occ + 10.0f, 11, 5));
      }
      break;
    }
    default: break;
  }
  put("HKLF 4");
  put("END ");
  out.close();
  if (!out) Set_IO_Formats_Error(" => The file " + name + " cannot be written");
}

}  // namespace TNVL_IO_Formats
