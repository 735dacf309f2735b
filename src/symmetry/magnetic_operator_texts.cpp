// Texts of magnetic operators: the operator with its moment part written
// ("(x,y,z;u,v,w)", "x,y,z mx,my,mz +1"), triplets in moment letters, and
// the reading of a moment operator ("-u,v,-w,-1").
#include <string>
#include <string_view>

#include "math/math_3d.h"
#include "symmetry/magnetic_space_groups.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

// An empty component of a comma-separated triplet becomes "0": a leading
// comma, a trailing comma, then the first pair of commas in a row.
void fill_empty_components(std::string& text) {
  // For a triplet these three steps cover each empty place: ",y," becomes "0,y,0", and ",,"
  // becomes "0,," then "0,,0" then "0,0,0". Filling the ends first leaves at most one pair of
  // adjacent commas.
  if (!text.empty() && text.front() == ',') text.insert(0, 1, '0');
  if (!text.empty() && text.back() == ',') text.push_back('0');
  const std::size_t pair = text.find(",,");
  if (pair != std::string::npos) text.insert(pair + 1, 1, '0');
}

// A moment is an axial vector, so without time reversal it transforms by the rotation times its
// determinant. The mirror diag(1,1,-1) has determinant -1 and moment part diag(-1,-1,1). One
// differing element gives false, which the caller takes as time reversal -1.
bool is_moment_of(const Mat3i& rotation, const Mat3i& moment_rotation) {
  const int det = TNVL_Math_3D::Compute_Determinant_3x3(rotation);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (moment_rotation[i][j] != det * rotation[i][j]) return false;
  return true;
}

}  // namespace

// Whether moment_form is present selects the form, not its value: absent gives "(x,y,z;u,v,w)",
// present gives "x,y,z mx,my,mz +1". The first form shows no sign, so time_reversal, which may be
// null, is the way to get it.
std::string Get_Mag_Operator_Uvw_Text(const Mat3i& rotation, const Mat3i& moment_rotation,
                                      const Vec3& translation, std::optional<bool> moment_form,
                                      int* time_reversal, std::size_t length) {
  // Whole texts: an inserted "0" never pushes a character out.
  constexpr std::size_t whole = std::string::npos;
  std::string position = Get_Operator_Text(rotation, translation, whole);
  // Moments are not shifted by translations, so their part is written with a zero vector, then
  // relabelled from x,y,z to u,v,w.
  std::string moment = Get_Operator_Text(moment_rotation, Vec3{}, whole);
  for (char& c : moment) {
    if (c == 'x') c = 'u';
    else if (c == 'y') c = 'v';
    else if (c == 'z') c = 'w';
  }
  fill_empty_components(position);
  fill_empty_components(moment);
  position = TNVL_String_Tools::Remove_Blanks(position);
  moment = TNVL_String_Tools::Remove_Blanks(moment);

  const int sign = is_moment_of(rotation, moment_rotation) ? 1 : -1;
  if (time_reversal) *time_reversal = sign;

  std::string text;
  if (!moment_form) {
    text = "(" + position + ";" + moment + ")";
  } else {
    std::string mxyz;
    for (char c : moment) {
      if (c == 'u') mxyz += "mx";
      else if (c == 'v') mxyz += "my";
      else if (c == 'w') mxyz += "mz";
      else mxyz += c;
    }
    // The mirror normal to c without time reversal reads "x,y,-z -mx,-my,mz +1".
    text = position + " " + mxyz + " " + (sign > 0 ? "+1" : "-1");
  }
  return TNVL_Text::cut(text, length);
}

std::string Get_Mag_Operator_Uvw_Text(const Mat3i& rotation, const MSym_Oper_Type& mag_op,
                                      const Vec3& translation, std::optional<bool> moment_form,
                                      int* time_reversal, std::size_t length) {
  // Only the rotation of mag_op is passed on; the sign is derived again from the matrices.
  return Get_Mag_Operator_Uvw_Text(rotation, mag_op.Rot, translation, moment_form, time_reversal,
                                   length);
}

std::string Convert_Xyz_To_Mxyz(std::string_view text, bool magnetic) {
  std::string out;
  // Blanks are dropped and other characters kept, so "x, -y,z" gives "mx,-my,mz", or "u,-v,w" when
  // magnetic is false.
  for (char c : TNVL_Text::trim_right(text)) {
    if (c == ' ') continue;
    if (c == 'x') out += magnetic ? "mx" : "u";
    else if (c == 'y') out += magnetic ? "my" : "v";
    else if (c == 'z') out += magnetic ? "mz" : "w";
    else out += c;
  }
  return out;
}

void Read_Mag_Operator_Text(std::string_view text, Mat3i& rotation, int& time_reversal,
                            bool check) {
  Reset_Symmetry_Error();
  const std::string given(TNVL_Text::trim_right(text));
  const std::string work(TNVL_Text::trim(TNVL_String_Tools::To_Lower_Case(given)));

  // The time reversal follows the last comma; the moment rows precede it.
  const std::size_t last_comma = work.rfind(',');
  // Without a comma end is 0, so the first row reports a blank field.
  const std::size_t end = last_comma == std::string::npos ? 0 : last_comma;
  const std::string_view tail = std::string_view(work).substr(
      last_comma == std::string::npos ? 0 : last_comma + 1);
  // An unreadable time reversal is returned as 0 and sets no error here.
  if (!TNVL_Format::Read_List(tail, time_reversal)) time_reversal = 0;

  rotation = Mat3i{};
  // Skips the four-letter keyword and the one character after it.
  std::size_t start = (work.starts_with("msym") || work.starts_with("dsym")) ? 5 : 0;
  const std::string blank_field = " Blank operator field " + given;
  for (int row = 0; row < 3; ++row) {
    if (start >= end) {
      Set_Symmetry_Error(blank_field);
      return;
    }
    int sign = 1;
    bool written = false;
    std::size_t pos = start;
    for (; pos < end && work[pos] != ',' && work[pos] != '*'; ++pos) {
      const char c = work[pos];
      if (c == ' ') continue;
      written = true;
      if (c == 'u' || c == 'v' || c == 'w') {
        // The letters u, v, w map to columns 0, 1, 2. The sign returns to plus after each letter,
        // so a minus acts on one term only. Digits are refused below, which keeps the elements to
        // -1, 0 and 1.
        rotation[row][c - 'u'] = sign;
        sign = 1;
      } else if (c == '+') {
        sign = 1;
      } else if (c == '-') {
        sign = -1;
      } else {
        Set_Symmetry_Error(" Invalid character... " + std::string(1, c) + " in Sym. Op.");
        return;
      }
    }
    // A row needs a character of its own, and only the third may end where
    // the time-reversal field begins.
    if (!written || (pos >= end && row < 2)) {
      Set_Symmetry_Error(blank_field);
      return;
    }
    start = pos + 1;
  }
  // A singular matrix such as that of "u,u,w" is reported only on request, and rotation keeps the
  // values read.
  if (check && TNVL_Math_3D::Compute_Determinant_3x3(rotation) == 0)
    Set_Symmetry_Error(" The above operator is wrong " + given);
}

}  // namespace TNVL_Crystallographic_Symmetry
