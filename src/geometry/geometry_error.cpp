// The module's error state, and the words of a refusal for a bound passed.
#include "geometry/geometry_calc.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Geometry_Calc {

void Reset_Geometry_Error() {
  Geometry_Error_Flag = false;
  Geometry_Error_Message.clear();
}

void Set_Geometry_Error(std::string_view message) {
  Geometry_Error_Flag = true;
  Geometry_Error_Message = std::string(TNVL_Text::trim_right(message.substr(0, Geometry_Message_Length)));
}

std::string Bound_Refusal(std::string_view head, std::string_view counted, double limit, std::string_view why) {
  std::string message = std::string(head) + ": " + std::string(counted) + ", more than " + TNVL_Format::Count(limit);
  if (!why.empty()) message += ": " + std::string(why);
  return message;
}

}  // namespace TNVL_Geometry_Calc
