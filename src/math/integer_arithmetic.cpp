// Integer arithmetic of TNVL_Math_General: factorials, greatest common
// divisor, least common multiple and the common factors of integer vectors.
//
// Magnitudes are taken in 64 bits, so |INT_MIN| and products of two ints
// never overflow.
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "math/math_general.h"

namespace TNVL_Math_General {

namespace {

std::int64_t Gcd64(std::int64_t u, std::int64_t v) {
  u = u < 0 ? -u : u;
  v = v < 0 ? -v : v;
  while (v != 0) {
    const std::int64_t r = u % v;
    u = v;
    v = r;
  }
  return u;
}

// Greatest common divisor of all components' magnitudes (0 for a zero or
// empty vector).
std::int64_t Vector_Gcd(std::span<const int> v) {
  std::int64_t g = 0;
  for (const int c : v) g = Gcd64(g, c);
  return g;
}

std::int64_t Smallest_Prime_Factor(std::int64_t g) {
  for (std::int64_t p = 2; p * p <= g; ++p)
    if (g % p == 0) return p;
  return g;
}

bool Is_Prime(std::int64_t q) { return q >= 2 && Smallest_Prime_Factor(q) == q; }

}  // namespace

template <>
int Compute_Factorial<int>(int n) {
  if (n > 12) return 0;  // 13! leaves the 32-bit range
  int r = 1;
  for (int i = 2; i <= n; ++i) r *= i;
  return r;
}

template <>
float Compute_Factorial<float>(int n) {
  float r = 1.0f;
  for (int i = 2; i <= n; ++i) r *= static_cast<float>(i);
  return r;
}

template <>
double Compute_Factorial<double>(int n) {
  double r = 1.0;
  for (int i = 2; i <= n; ++i) r *= static_cast<double>(i);
  return r;
}

int Compute_Greatest_Common_Divisor(int a, int b) {
  const std::int64_t g = Gcd64(a, b);
  return g > INT_MAX ? 0 : static_cast<int>(g);
}

int Compute_Small_Prime_LCM(int a, int b) {
  if (a == 0 || b == 0) return 0;
  const std::int64_t ua = std::llabs(static_cast<long long>(a));
  const std::int64_t ub = std::llabs(static_cast<long long>(b));
  const std::int64_t l = ua / Gcd64(ua, ub) * ub;  // below 2^62
  return l > INT_MAX ? 0 : static_cast<int>(l);
}

// A common prime factor of all components divides their gcd g; the primes
// tested are those up to the first prime not below the limit, so the
// components fail exactly when the smallest prime factor of g is tested.
bool Has_Coprime_Components(std::span<const int> v, std::optional<int> limit) {
  if (v.empty()) return false;
  std::int64_t largest = 0;
  for (const int c : v) largest = std::max<std::int64_t>(largest, std::llabs(static_cast<long long>(c)));
  if (largest == 1) return true;
  if (largest == 0) return false;
  const std::int64_t g = Vector_Gcd(v);
  if (g == 1) return true;
  const std::int64_t p = Smallest_Prime_Factor(g);
  const std::int64_t lim = limit ? static_cast<std::int64_t>(*limit) : largest;
  if (p <= lim) return false;
  // p > lim: tested only when no prime lies in [lim, p)
  for (std::int64_t q = std::max<std::int64_t>(lim, 2); q < p; ++q)
    if (Is_Prime(q)) return true;
  return false;
}

std::vector<int> Reduce_By_Common_Factor(std::span<const int> v, int* factor) {
  std::vector<int> w(v.begin(), v.end());
  if (factor) *factor = 1;
  std::int64_t g = Vector_Gcd(v);
  if (g <= 1) return w;
  if (g > INT_MAX) g /= 2;  // only (INT_MIN, 0, ...) vectors: 2^30 still divides
  for (int& c : w) c = static_cast<int>(c / g);
  if (factor) *factor = static_cast<int>(g);
  return w;
}

Vec3i Reduce_By_Common_Factor(const Vec3i& v, int* factor) {
  const std::vector<int> w = Reduce_By_Common_Factor(std::span<const int>(v), factor);
  return {w[0], w[1], w[2]};
}

}  // namespace TNVL_Math_General
