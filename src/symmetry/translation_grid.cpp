// Translations of operators as the groups take them: a component written as
// a fraction of a small denominator, or rounded from one, is that fraction;
// any other is held as written. Also their arithmetic modulo whole cells,
// and the test of the tables' twelfths.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/translation_arithmetic.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

// The common denominator of the exact translations, up to which they are
// kept exact.
constexpr long long Max_Exact_Denominator = 1000000000LL;

// The denominator d <= Max_Component_Denominator of the fraction a float is
// (within its precision); 0 when it is none.
int exact_denominator(double x) {
  const double v = x - std::floor(x);
  const double precision = std::max(1.0e-6, 8.0 * std::fabs(x) * 0x1p-24);
  for (int d = 1; d <= Max_Component_Denominator; ++d)
    if (std::fabs(v - std::nearbyint(v * d) / d) <= precision) return d;
  return 0;
}

}  // namespace

float Snapped_Translation(float value, float rounding, bool* exact) {
  if (exact) *exact = false;
  if (!std::isfinite(value)) return value;
  // The value as read carries the precision of a float: 1/3 read is 1/3.
  if (exact_denominator(value) > 0) {
    if (exact) *exact = true;
    return value;
  }
  const double whole = std::floor(static_cast<double>(value));
  const double v = static_cast<double>(value) - whole;
  const double within = std::max(rounding, Least_Translation_Rounding);
  for (int d = 1; d <= Max_Component_Denominator; ++d) {
    const double k = std::nearbyint(v * d);
    if (std::fabs(v - k / d) < within) return static_cast<float>(whole + k / d);
  }
  return value;
}

void Read_Written_Operator(std::string_view text, Mat3i& rotation, Vec3& translation,
                           float& uncertainty) {
  uncertainty = 0.0f;
  Vec3 rounding{};
  Read_Operator_Text(text, 1, rotation, &translation, true, &rounding);
  if (Symmetry_Error_Flag) return;
  for (int i = 0; i < 3; ++i) {
    bool exact = false;
    translation[i] = Snapped_Translation(translation[i], rounding[i], &exact);
    if (!exact) uncertainty = std::max({uncertainty, rounding[i], Least_Translation_Rounding});
  }
}

float Translation_Tolerance(float uncertainty) {
  return uncertainty > 0.0f ? 4.0f * uncertainty : Exact_Translation_Tolerance;
}

Translation_Arithmetic::Translation_Arithmetic(double tolerance, std::span<const Vec3> exact)
    : tolerance_(tolerance) {
  long long d = 12;
  for (const Vec3& t : exact)
    for (float x : t) {
      const int k = exact_denominator(x);
      if (k == 0) continue;  // held as written
      d = std::lcm(d, static_cast<long long>(k));
      if (d > Max_Exact_Denominator) {
        denominator_ = 0;
        return;
      }
    }
  denominator_ = d;
}

float Translation_Arithmetic::to_float(double v) const {
  v = mod(v);
  if (denominator_ > 0) {
    const double scaled = v * static_cast<double>(denominator_);
    const double m = std::nearbyint(scaled);
    if (std::fabs(scaled - m) < 1.0e-6)
      return static_cast<float>(static_cast<long long>(m) % denominator_) /
             static_cast<float>(denominator_);
  }
  const float f = static_cast<float>(v);
  return f >= 1.0f ? 0.0f : f;
}

std::vector<Vec3d> Translation_Arithmetic::centring(std::span<const Vec3> vectors) const {
  std::vector<Vec3d> out;
  for (const Vec3& c : vectors) {
    const Vec3d v = mod(To_Double(c));
    if (!lattice(v, out)) out.push_back(v);
  }
  return out;
}

Vec3 Translation_Arithmetic::to_float(const Vec3d& v) const {
  return {to_float(v[0]), to_float(v[1]), to_float(v[2])};
}

bool Are_Twelfths(std::span<const Vec3> translations) {
  for (const Vec3& t : translations)
    for (float x : t) {
      if (!std::isfinite(x)) return false;
      const double twelfths = 12.0 * static_cast<double>(x);
      if (std::fabs(twelfths - std::nearbyint(twelfths)) > 12.0 * Least_Translation_Rounding) return false;
    }
  return true;
}

}  // namespace TNVL_Crystallographic_Symmetry
