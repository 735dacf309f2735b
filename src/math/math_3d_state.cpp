// Module state of TNVL_Math_3D: tolerance and error state.
#include <algorithm>

#include "math/math_3d.h"

namespace TNVL_Math_3D {

void Set_Math_3D_Tolerance(float tolerance) { Math_3D_Tolerance = tolerance; }

void Reset_Math_3D_Tolerance() { Math_3D_Tolerance = 1.0e-5f; }

void Reset_Math_3D_Error() {
  Math_3D_Error_Flag = false;
  Math_3D_Error_Message.clear();
}

void Set_Math_3D_Error(std::string_view message) {
  Math_3D_Error_Flag = true;
  // Cutting before trimming also removes blanks that the cut leaves at the end: 200 characters
  // with a single blank at position 150 store 149.
  message = message.substr(0, std::min<std::size_t>(message.size(), 150));
  const std::size_t end = message.find_last_not_of(' ');
  // A blank or empty message stores empty text, yet the flag stays set.
  Math_3D_Error_Message.assign(end == std::string_view::npos ? std::string_view{}
                                                             : message.substr(0, end + 1));
}

}  // namespace TNVL_Math_3D
