// The text of a change of setting: "a'=a-b, b'=a+b, c'=c  -> Origin: (1/2,0,0)".
#include <string>

#include "symmetry/operator_terms.h"
#include "symmetry/setting_change_support.h"
#include "symmetry/subgroups_and_settings.h"
#include "text/fixed_text.h"
#include "text/fraction_texts.h"

namespace TNVL_Crystallographic_Symmetry {

// Writes each new axis as a combination of a, b and c, then the origin, and cuts the whole to
// length; convention decides whether the axes are read from the rows or the columns of matrix.
std::string Get_Transformation_Text(const Mat3& matrix, const Vec3& origin,
                                    std::optional<std::string_view> convention, std::size_t length) {
  const bool columns = Setting_Change::Reads_Columns(convention);
  constexpr std::string_view prefixes[3] = {"a'=", ", b'=", ", c'="};
  std::string text;
  for (int i = 0; i < 3; ++i) {
    Vec3 axis;
    for (int j = 0; j < 3; ++j) axis[j] = columns ? matrix[j][i] : matrix[i][j];
    const std::string terms = Operator_Terms::Row_Terms(axis, "abc");
    text += prefixes[i];
    // An axis without terms is written as "a'=0", so that its equation still has a right side.
    text += terms.empty() ? "0" : terms;
  }
  text += "  -> Origin: " + TNVL_String_Tools::Format_Vector_Fractions(origin, 40);
  return TNVL_Text::cut(text, length);
}

}  // namespace TNVL_Crystallographic_Symmetry
