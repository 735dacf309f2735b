// Module state of TNVL_EisPack (the error state) and the hypotenuse that
// every kernel of the module uses.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "eigen/eispack.h"
#include "text/fixed_text.h"

namespace TNVL_EisPack {

namespace {
std::mutex message_lock;
}

void Set_EisPack_Error(std::string_view message) {
  EisPack_Error_Flag.store(EisPack_True);
  std::string text = TNVL_Text::fit(message, EisPack_Message_Length);
  const std::lock_guard<std::mutex> guard(message_lock);
  EisPack_Error_Message = std::move(text);
}

double HYPOT_ITER(double a, double b) {
  // Without this the loop below never ends for a NaN (4 + r never equals 4)
  // nor for two infinities (r is then NaN).
  if (!std::isfinite(a) || !std::isfinite(b)) {
    if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
  }
  double p = std::max(std::fabs(a), std::fabs(b));
  if (p == 0.0) return 0.0;
  double r = std::min(std::fabs(a), std::fabs(b)) / p;
  r = r * r;
  for (;;) {
    const double t = 4.0 + r;
    if (t == 4.0) break;
    const double s = r / t;
    const double u = (1.0 + s) + s;
    p = u * p;
    const double q = s / u;
    r = (q * q) * r;
  }
  return p;
}

}  // namespace TNVL_EisPack
