// The module's error state.
#include <string_view>

#include "symmetry/crystallographic_symmetry.h"
#include "text/fixed_text.h"

namespace TNVL_Crystallographic_Symmetry {

// Sets and clears the flag, message and code of a fault together, so that no message outlives its
// flag.
void Reset_Symmetry_Error() {
  Symmetry_Error_Flag = false;
  Symmetry_Error_Message.clear();
  Symmetry_Error_Code = Symmetry_Fault::None;
}

void Set_Symmetry_Error(std::string_view message, Symmetry_Fault code) {
  Symmetry_Error_Flag = true;
  Symmetry_Error_Code = code;
  // Trimming follows the cut, so blanks exposed at the cut go too.
  Symmetry_Error_Message =
      std::string(TNVL_Text::trim_right(message.substr(0, Symmetry_Message_Length)));
}

}  // namespace TNVL_Crystallographic_Symmetry
