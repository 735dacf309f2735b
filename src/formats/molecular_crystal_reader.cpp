// Molecular crystals from structure files: the molecule blocks of a TNV
// phase with their frame lines, and the whole crystal of free atoms and
// molecules.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "geometry/geometry_calc.h"
#include "math/math_3d.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace GC = TNVL_Geometry_Calc;
namespace MC = TNVL_Molecular_Crystals;
namespace ST = TNVL_String_Tools;

// A frame line is read in 180 characters, left-adjusted; a comment after
// "!" may run on.
constexpr std::size_t Frame_Line_Width = 180;
constexpr float Frame_Tolerance = 1.0e-4f;  // angstrom

// The line left-adjusted and upper-cased; only its first word is looked at.
std::string Key_Form(std::string_view line) { return ST::To_Upper_Case(TNVL_Text::trim(line)); }

bool Is_Block_Start(const std::string& key) { return key.starts_with("MOLE"); }

// The nine numbers of a frame line (blanks or commas between them); false
// when fewer than nine numbers begin the text.
bool Frame_Points(std::string text, std::array<Vec3, 3>& p) {
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream words(text);
  std::string word;
  for (int k = 0; k < 9; ++k) {
    if (!(words >> word)) return false;
    std::array<float, 2> r{};
    std::array<int, 2> i{};
    int n = 0;
    ST::GETNUM(word, r, i, n);
    if (ST::String_Tools_Error_Flag || n != 1) return false;
    p[static_cast<std::size_t>(k / 3)][static_cast<std::size_t>(k % 3)] = r[0];
  }
  return true;
}

Vec3 Times(const Mat3& m, const Vec3& x) {
  Vec3 y{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) y[i] += m[i][j] * x[j];
  return y;
}

float Length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Places the molecule by the three points of its frame line; a line that
// fixes no frame leaves it as it is.
void Place_By_Frame(const std::string& line, const Cell_Type& cell, Molecule_Type& molecule) {
  std::array<Vec3, 3> p{};
  if (!Frame_Points(line.substr(std::min<std::size_t>(9, line.size())), p)) return;
  const Vec3 c1 = Times(cell.Cr_Orth_cel, p[0]), c2 = Times(cell.Cr_Orth_cel, p[1]),
             c3 = Times(cell.Cr_Orth_cel, p[2]);
  const Vec3 z{c1[0] - c3[0], c1[1] - c3[1], c1[2] - c3[2]};
  const Vec3 w{c2[0] - c3[0], c2[1] - c3[1], c2[2] - c3[2]};
  const Vec3 n{z[1] * w[2] - z[2] * w[1], z[2] * w[0] - z[0] * w[2], z[0] * w[1] - z[1] * w[0]};
  const float lz = Length(z);
  if (lz < Frame_Tolerance || Length(w) < Frame_Tolerance ||
      Length({c1[0] - c2[0], c1[1] - c2[1], c1[2] - c2[2]}) < Frame_Tolerance ||
      Length(n) / lz < Frame_Tolerance)
    return;
  float phi = 0.0f, theta = 0.0f, chi = 0.0f;
  Mat3 frame{};
  const bool flag = GC::Geometry_Error_Flag;
  const std::string message = GC::Geometry_Error_Message;
  GC::Geometry_Error_Flag = false;
  GC::Get_Frame_Orientation(p[0], p[1], p[2], cell.Cr_Orth_cel, phi, theta, chi, &frame, "D");
  const bool refused = GC::Geometry_Error_Flag;
  GC::Geometry_Error_Flag = flag;
  GC::Geometry_Error_Message = message;
  if (refused) return;
  molecule.Orient_Angles = {phi, theta, chi};
  molecule.Centre = p[2];
  molecule.Orient_Matrix = MC::Get_Orient_Matrix(molecule.Angles_Type, phi, theta, chi);
  molecule.Has_Orient_Matrix = true;
  molecule.In_Crystal = true;
}

}  // namespace

void Read_TNV_Molecules_Phase(Lines lines, int n, Molecular_Crystal_Type& crystal,
                              std::optional<int> phase) {
  n = std::max(0, std::min(n, static_cast<int>(lines.size())));
  const int p = phase.value_or(1);
  if (p < 1 || p > TNV_Max_Phase) {
    Set_IO_Formats_Error(" => Phase number out of range");
    return;
  }
  const Lines read = lines.first(static_cast<std::size_t>(n));
  std::vector<std::string> key;
  key.reserve(read.size());
  std::vector<int> starts;  // the line numbers (from 1) of the phase_ lines
  for (const std::string& line : read) {
    key.push_back(Key_Form(line));
    if (key.back().starts_with("PHASE_")) starts.push_back(static_cast<int>(key.size()));
  }
  // Phase p runs from its phase_ line through the next one; without phase_
  // lines phase 1 is the whole file.
  auto entry = [&](int j) {
    if (j <= static_cast<int>(starts.size())) return starts[static_cast<std::size_t>(j - 1)];
    return j == 1 ? 1 : n;
  };
  const int first = entry(p), last = entry(p + 1);
  if (n == 0 || last < first) return;
  auto K = [&](int i) -> const std::string& { return key[static_cast<std::size_t>(i - 1)]; };

  int count = 0;
  for (int i = first; i <= last; ++i)
    if (Is_Block_Start(K(i))) ++count;
  if (count == 0) return;

  crystal.Molecules.assign(static_cast<std::size_t>(count), Molecule_Type{});
  for (Molecule_Type& m : crystal.Molecules) MC::Init_Molecule_Type(m);
  crystal.N_Mol = count;

  int L = first;
  int placed = 0;  // the molecules read before this one
  for (Molecule_Type& molecule : crystal.Molecules) {
    MC::Read_Molecule_Lines(read, L, last, molecule);
    if (MC::Molecular_Crystals_Error_Flag) {
      Set_IO_Formats_Error(MC::Molecular_Crystals_Error_Message);
      crystal.N_Mol = placed;
      return;
    }
    // The frame line after the block, before the next block.
    int i = L + 1;
    for (; i <= last; ++i) {
      if (K(i).starts_with("XYZ_FRAME")) {
        const std::string_view frame = TNVL_Text::trim(read[static_cast<std::size_t>(i - 1)]);
        if (TNVL_Text::len_trim(frame.substr(0, frame.find('!'))) > Frame_Line_Width) {
          // Its points are not read cut: the molecule is not taken.
          Set_IO_Formats_Error(ST::Long_Line_Message(i, Frame_Line_Width));
          crystal.N_Mol = placed;
          return;
        }
        Place_By_Frame(std::string(frame), crystal.Cell, molecule);
        ++i;
        break;
      }
      if (Is_Block_Start(K(i))) break;
    }
    L = i;
    ++placed;
  }
}

void Read_TNV_Molecules(Lines lines, int n, Molecular_Crystal_Type& crystal) {
  Read_TNV_Molecules_Phase(lines, n, crystal, 1);
}

void Read_Molecular_Crystal(std::string_view filename, Molecular_Crystal_Type& crystal,
                            std::optional<std::string_view> mode, std::optional<int> phase,
                            Job_Info_Type* job, File_List_Type* file_list,
                            std::optional<std::string_view> frame_code) {
  MC::Init_Molecular_Crystal(crystal);
  // The lines stay in a file list after the reading: the caller's, or ours.
  File_List_Type own;
  File_List_Type* list = file_list ? file_list : &own;
  Atom_List_Type atoms;
  Read_Structure_File(filename, crystal.Cell, crystal.Space_Group, atoms, mode, phase, job, list,
                      frame_code);
  if (IO_Formats_Error_Flag) return;

  const std::string key = mode ? ST::To_Lower_Case(TNVL_Text::cut(*mode, 3)) : std::string();
  if (key != "cif" && key != "mrv" && key != "shx") {
    const Lines lines(list->Line.data(),
                      std::min<std::size_t>(list->Line.size(), static_cast<std::size_t>(std::max(list->Num_Lines, 0))));
    const int n = static_cast<int>(lines.size());
    if (phase)
      Read_TNV_Molecules_Phase(lines, n, crystal, phase);
    else
      Read_TNV_Molecules(lines, n, crystal);
    if (IO_Formats_Error_Flag) return;
  }
  crystal.N_Free = atoms.N_Atoms;
  crystal.Free_Atoms.assign(atoms.Atoms.begin(), atoms.Atoms.begin() + atoms.N_Atoms);
  const Vec3& abc = crystal.Cell.Lengths;
  if (abc[0] > 0.0f && abc[1] > 0.0f && abc[2] > 0.0f)
    for (Molecule_Type& m : crystal.Molecules) m.In_Crystal = true;
}

}  // namespace TNVL_IO_Formats
