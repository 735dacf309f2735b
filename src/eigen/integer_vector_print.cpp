// Print_Integer_Vector: an integer vector with its indices under a title.
#include <ostream>

#include "eigen/eispack.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_EisPack {

void Print_Integer_Vector(int32_t n, const int32_t* vector, std::string_view title,
                          std::ostream& out) {
  if (!TNVL_Text::is_blank(title)) out << " \n" << TNVL_Text::trim_right(title) << '\n';
  out << " \n";
  for (int32_t i = 1; i <= n; ++i) {
    TNVL_Format::Record line;
    line.X(2).I(i, 8).put(":").X(2).I(vector[i - 1], 12);
    out << line.str() << '\n';
  }
}

}  // namespace TNVL_EisPack
