// Complex division and square root on separate real and imaginary parts, as
// the complex kernels of the module use them.
#include <cmath>
#include <numbers>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

void C_DIVIDE(double num_re, double num_im, double den_re, double den_im, double& quo_re,
              double& quo_im) {
  const double s = std::fabs(den_re) + std::fabs(den_im);
  const double a = num_re / s, b = num_im / s, c = den_re / s, d = den_im / s;
  const double q = c * c + d * d;
  quo_re = (a * c + b * d) / q;
  quo_im = (b * c - a * d) / q;
}

void C_SQRT(double x_re, double x_im, double& y_re, double& y_im) {
  const double p = HYPOT_ITER(x_re, x_im);
  double t = std::sqrt((p + std::fabs(x_re)) * 0.5);
  // Near the overflow threshold p + |x_re| overflows although the root does
  // not: halve both terms before adding; when p itself overflows, quarter
  // the operands (exact there) and restore the factor after the root.
  if (std::isinf(t) && std::isfinite(x_re) && std::isfinite(x_im)) {
    if (std::isfinite(p))
      t = std::sqrt(p * 0.5 + std::fabs(x_re) * 0.5);
    else
      t = std::sqrt(HYPOT_ITER(x_re * 0.25, x_im * 0.25) + std::fabs(x_re) * 0.25) *
          std::numbers::sqrt2;
  }
  if (x_re > 0.0) {
    y_re = t;
    y_im = (x_im / t) * 0.5;
  } else if (x_re < 0.0) {
    const double yi = detail::Sign_Of(t, x_im);
    y_re = (x_im / yi) * 0.5;
    y_im = yi;
  } else {
    y_re = t;
    y_im = detail::Sign_Of(t, x_im);
  }
}

}  // namespace TNVL_EisPack
