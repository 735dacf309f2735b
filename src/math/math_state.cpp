// Module state of TNVL_Math_General: tolerances and error state.
#include <algorithm>

#include "math/math_general.h"

namespace TNVL_Math_General {

float Get_Math_Tolerance() { return Math_Tolerance; }

// Math_Tolerance_Guard calls this both to install its value and to restore the saved one, so a
// check added here would also act on the restore.
void Set_Math_Tolerance(float tolerance) { Math_Tolerance = tolerance; }

void Reset_Math_Tolerance() { Math_Tolerance = 1.0e-5f; }

double Get_Math_Tolerance_DP() { return Math_Tolerance_DP; }

void Set_Math_Tolerance_DP(double tolerance) { Math_Tolerance_DP = tolerance; }

void Reset_Math_General_Error() {
  Math_General_Error_Flag = false;
  Math_General_Error_Message.clear();
}

void Set_Math_General_Error(std::string_view message) {
  // Set before the assignment below, which may allocate and throw, so the failure is recorded even
  // then.
  Math_General_Error_Flag = true;
  message = message.substr(0, std::min(message.size(), Math_Message_Length));
  const std::size_t end = message.find_last_not_of(' ');
  // The last non-blank index plus one is the length: "abc  " gives end 2 and stores three
  // characters.
  Math_General_Error_Message.assign(end == std::string_view::npos ? std::string_view{}
                                                                  : message.substr(0, end + 1));
}

}  // namespace TNVL_Math_General
