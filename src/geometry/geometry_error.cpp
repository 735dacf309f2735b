// The module's error state.
#include "geometry/geometry_calc.h"
#include "text/fixed_text.h"

namespace TNVL_Geometry_Calc {

void Reset_Geometry_Error() {
  Geometry_Error_Flag = false;
  Geometry_Error_Message.clear();
}

void Set_Geometry_Error(std::string_view message) {
  Geometry_Error_Flag = true;
  Geometry_Error_Message = std::string(TNVL_Text::trim_right(message.substr(0, Geometry_Message_Length)));
}

}  // namespace TNVL_Geometry_Calc
