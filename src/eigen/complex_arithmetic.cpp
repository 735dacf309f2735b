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

namespace TNVL_EisPack::detail {

void Trailing_Shift(double ar_ee, double ai_ee, double ar_pp, double ai_pp, double xr, double xi,
                    double& sr, double& si) {
  sr = ar_ee;
  si = ai_ee;
  if (xr == 0.0 && xi == 0.0) return;
  const double yr = (ar_pp - sr) * 0.5, yi = (ai_pp - si) * 0.5;
  double zr, zi;
  C_SQRT(yr * yr + xr - yi * yi, 2.0 * yr * yi + xi, zr, zi);
  if (yr * zr + yi * zi < 0.0) {
    zr = -zr;
    zi = -zi;
  }
  double qr, qi;
  C_DIVIDE(xr, xi, yr + zr, yi + zi, qr, qi);
  sr -= qr;
  si -= qi;
}

}  // namespace TNVL_EisPack::detail
