// Single keyword lines of TNV files: cell, wavelengths, sin(theta)/lambda
// range, space-group symbol, setting change and atom positions.
#include <algorithm>
#include <array>
#include <string>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace ST = TNVL_String_Tools;

using Detail::Prefix;

// The first `room` plain numbers after the keyword; values past the room
// are not read.
template <std::size_t N>
int keyword_values(Lines lines, int first, int last, std::string_view keyword, std::array<float, N>& values,
                   char comment = '\0', std::string* rest = nullptr) {
  std::array<int, N> integers{};
  int count = 0;
  int start = first;
  ST::Read_Keyword_Values(lines, start, last, keyword, values, integers, count, comment, rest, Prefix);
  return count;
}

}  // namespace

// Takes the keyword off the caller's `line` as it reads, so the string comes back shortened.
// `cell` is written only at the end, and any failure leaves it as it was.
void Read_Cell_Line(std::string& line, std::array<float, 6>& cell) {
  Reset_IO_Formats_Error();
  std::string word;
  ST::Cut_First_Word(line, nullptr, &word);
  // Only the first four letters count, in either case, so a longer word that begins with "cell"
  // passes too.
  if (ST::To_Upper_Case(TNVL_Text::cut(word, 4)) != "CELL") {
    Set_IO_Formats_Error(" Error reading the CELL keyword");
    return;
  }
  std::array<float, 6> values{};
  std::array<int, 6> integers{};
  int count = 0;
  ST::GETNUM(line, values, integers, count);
  // The whole rest of the line: six numbers and nothing else.
  if (count != 6 || ST::String_Tools_Error_Flag) {
    Set_IO_Formats_Error(" Error reading the Cell Parameters");
    return;
  }
  cell = values;
}

// Finds the cell line within the block itself, where Read_Cell_Line is handed it. The lengths and
// angles are not checked against a range here; Read_TNV_Cell_Std does that.
void Read_TNV_Cell_Values(Lines lines, int first, int last, std::array<float, 6>& cell) {
  Reset_IO_Formats_Error();
  std::array<float, 6> values{};
  const int count = keyword_values(lines, first, last, "cell", values);
  if (count != 6 || ST::String_Tools_Error_Flag) {
    Set_IO_Formats_Error(" Bad Cell Parameters...");
    return;
  }
  cell = values;
}

void Read_TNV_Cell(Lines lines, int first, int last, Cell_Type& cell,
                   std::optional<std::string_view> frame_code) {
  Read_TNV_Cell_Std(lines, first, last, cell, frame_code);
}

// The count of numbers decides what they mean: none gives 1.54056 for both wavelengths, one sets
// both alike, and two are a doublet with ratio 0.5. For example, "wave 1.5 1.6" gives 1.5, 1.6 and
// 0.5.
void Read_TNV_Wavelength(Lines lines, int first, int last, float& lambda1, float& lambda2,
                         float& ratio) {
  Reset_IO_Formats_Error();
  // Set ahead of the switch because the cases for no number and for one leave the ratio at 0, and
  // the first also leaves lambda1 as set here.
  ratio = 0.0f;
  lambda1 = 1.54056f;
  std::array<float, 3> v{};
  switch (keyword_values(lines, first, last, "wave", v)) {
    case 0:
      lambda2 = 1.54056f;
      break;
    case 1:
      lambda1 = lambda2 = v[0];
      break;
    case 2:
      lambda1 = v[0];
      lambda2 = v[1];
      ratio = 0.5f;
      break;
    // Reached only with three numbers, as `v` has room for no more.
    default:
      lambda1 = v[0];
      lambda2 = v[1];
      ratio = v[2];
      break;
  }
}

void Read_TNV_Stl_Range(Lines lines, int first, int last, float& low, float& high) {
  Reset_IO_Formats_Error();
  std::array<float, 2> v{};
  switch (keyword_values(lines, first, last, "rngsl", v)) {
    case 0:
      low = 0.0f;
      high = 1.0f;
      break;
    // A single number is the upper limit, so "rngsl 0.6" means 0 to 0.6.
    case 1:
      low = 0.0f;
      high = v[0];
      break;
    default:
      low = v[0];
      high = v[1];
      break;
  }
}

// Tries the keywords in order and takes the first with text after it; `subgroup` changes only the
// first one tried. When none has text, `symbol` is untouched and the error is set, which
// read_group uses as its cue to turn to the generator or operator lines.
void Read_TNV_Space_Group_Symbol(Lines lines, int first, int last, std::string& symbol, bool subgroup) {
  Reset_IO_Formats_Error();
  for (std::string_view keyword : {subgroup ? "subg" : "spgr", "spaceg", "shub"}) {
    std::string text;
    // A new start for each keyword, so that every search covers the block from its first line.
    int start = first;
    ST::Read_Keyword_Text(lines, start, last, keyword, text, '\0', Prefix);
    if (!TNVL_Text::is_blank(text)) {
      symbol = text;
      return;
    }
  }
  Set_IO_Formats_Error(" Problems reading the Space Group symbol/number");
}

// Accepts either twelve numbers or a transformation written as text, and changes `matrix` and
// `origin` only when one of them reads.
void Read_TNV_Transformation(Lines lines, int first, int last, Mat3& matrix, Vec3& origin) {
  Reset_IO_Formats_Error();
  std::array<float, 12> v{};
  std::string rest;
  const int count = keyword_values(lines, first, last, "trans", v, '#', &rest);
  if (count == 12 && !ST::String_Tools_Error_Flag) {
    // The nine matrix values come row by row, then the origin: v[5] goes to matrix[1][2].
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) matrix[i][j] = v[3 * i + j];
    origin = {v[9], v[10], v[11]};
    return;
  }
  const std::string text = TNVL_Text::cut(rest, 80);
  if (TNVL_Text::is_blank(text)) {
    Set_IO_Formats_Error(" Bad matrix/origin setting...");
    return;
  }
  // The text is parsed into copies, so a failed parse leaves the caller's setting whole.
  Mat3 m = matrix;
  Vec3 o = origin;
  ST::Parse_Transformation_Text(text, m, o);
  if (ST::String_Tools_Error_Flag) {
    Set_IO_Formats_Error(" Bad matrix/origin setting in string: " + std::string(TNVL_Text::trim_right(text)) +
                         " -> " + std::string(TNVL_Text::trim_right(ST::String_Tools_Error_Message)));
    return;
  }
  matrix = m;
  origin = o;
}

void Read_TNV_Atoms(Lines lines, int first, int last, Point_List_Type& points) {
  const auto take = [&](int k, const Atom_Type& atom, bool, const Detail::Written_Occupancy&) {
    // A list without room grows; the three arrays keep one extent.
    const std::size_t need = static_cast<std::size_t>(k) + 1;
    // The arrays grow but never shrink, so entries from Num_Points on may be left from an earlier
    // read.
    if (points.Name.size() < need) points.Name.resize(need);
    if (points.Code.size() < need) points.Code.resize(need);
    if (points.Position.size() < need) points.Position.resize(need);
    points.Name[k] = atom.Label;
    points.Code[k] = 0;
    points.Position[k] = atom.Position;
  };
  // The two false arguments pass over anisotropic lines and leave type symbols unchecked against
  // the elements. After an error the count covers the atoms taken before the failing line.
  points.Num_Points = Detail::Read_TNV_Atom_Lines(lines, first, last, false, false, take);
}

}  // namespace TNVL_IO_Formats
