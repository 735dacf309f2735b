// The table line of an operator among the reference operators of m-3m and
// 6/mmm: its element symbol, label, text and Seitz symbol, and for magnetic
// use its moment text and phase.
#include <cstdlib>
#include <ostream>
#include <string>

#include "symmetry/space_group_reports.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Crystallographic_Symmetry {

void Write_Operator_Symbols(std::ostream& out, int number, const Mat3i& rotation,
                            const Vec3& translation, float phase, bool magnetic) {
  const bool hexagonal = Hexagonal_Reference_Flag;
  // Clears the error state, or sets it when no reference rotation matches.
  const int c = hexagonal ? Get_Reference_Operator_Number(rotation, 25, 36)
                          : Get_Reference_Operator_Number(rotation, 1, 24);
  if (c == 0) return;
  // Entry of the list: the improper operators follow the proper ones.
  const int k = hexagonal ? (c > 0 ? c - 24 : -c - 12) : (c > 0 ? c : -c + 24);
  const int entry = hexagonal ? 48 + k : k;  // in the symbol, label and moment lists

  std::string seitz;
  Format_Seitz_Text(k, translation, seitz);
  TNVL_Format::Record line;
  line.I(number, 4)
      .put(" :: ")
      .put(TNVL_Text::trim_right(Reference_Element_Texts[entry - 1]))
      .put(" :: ")
      .A(Reference_Labels[entry - 1], 3)
      .put(" :: ")
      .put(Get_Operator_Text(rotation, translation, 35))
      .put(" :: ")
      .put(seitz);
  out << line.str() << '\n';
  if (!magnetic) return;

  const std::size_t width = hexagonal ? 19 : 13;
  TNVL_Format::Record moment;
  moment.put("      (")
      .I(number, 2)
      .put("): ")
      .put(TNVL_Text::fit(Reference_Moment_Texts[entry - 1], width))
      .put(" MPhas: ")
      .F(phase, 12, 4);
  out << moment.str() << '\n';
}

}  // namespace TNVL_Crystallographic_Symmetry
