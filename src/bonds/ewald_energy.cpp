// Ewald lattice energy of a crystal of point charges: a real-space sum
// damped by erfc, a reciprocal-space sum, the self term and, for a charged
// cell, the neutralising background.
//
// The arithmetic follows one fixed order, with the stored arrays in single
// precision and the long sums in double, so that the energy of a set of
// charges has the same bits whoever computes it. The geometry (pair sums,
// reciprocal vectors, damping factors, phases) is computed once and reused
// for every set of charges. Two exact symmetries halve the work without
// changing a bit: the term of the pair (j, i) at the image -m is the term of
// (i, j) at m (every operand is negated exactly), so S(j, i) is the sum of
// the terms of S(i, j) taken in the reverse order; and the reciprocal
// vectors come in pairs G, -G whose terms are equal, the list being
// symmetric about its middle.
//
// Two more shortcuts save work and keep every bit. Only the images that can
// come within the cut-off are visited: for each row of images the range of
// indices whose distance may reach it is solved for, with a margin far above
// the rounding, and the images left out are ones the full box would have
// passed over. And the damped term of a distance, and the cosine and sine of
// a phase, are functions of one number: each is computed once per distinct
// value (the same bits) and looked up after, which in a crystal, where the
// same distances and phases recur, saves most of the calls.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "math/math_3d.h"

namespace TNVL_BVS_Energy_Calc {

namespace {

constexpr double Half_K = 7.199819885;            // k / 2, k = 14.39963977 eV angstrom
constexpr double Coulomb_K = 14.39963977;
constexpr double Sqrt_Pi = 1.7724538509055159;
constexpr double Two_Pi_K = 90.47560503154284;
constexpr double Two_Pi = 6.283185307179586;
constexpr double Pi = 3.141592653589793;

// Largest phase table kept (entries of each of the cosine and sine tables).
constexpr std::size_t Max_Phase_Entries = std::size_t{1} << 21;

struct Lattice_Frame {
  std::array<Vec3, 3> a;     // Cartesian cell edges
  std::array<Vec3, 3> b;     // reciprocal vectors (with the 2 pi)
  std::array<double, 3> spacing{};  // between the lattice planes of each pair of edges
  std::array<int, 3> real_reps{};
  std::array<int, 3> recip_reps{};
};

Lattice_Frame Frame_Of(const Mat3& cr_orth, float volume, const Ewald_Parameters& p) {
  Lattice_Frame f;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) f.a[i][c] = cr_orth[c][i];
  const std::array<Vec3, 3> cross = {TNVL_Math_3D::Compute_Cross_Product(f.a[1], f.a[2]),
                                     TNVL_Math_3D::Compute_Cross_Product(f.a[2], f.a[0]),
                                     TNVL_Math_3D::Compute_Cross_Product(f.a[0], f.a[1])};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c)
      f.b[i][c] = static_cast<float>(static_cast<double>(cross[i][c]) * Two_Pi /
                                     static_cast<double>(volume));
  for (int i = 0; i < 3; ++i) {
    const Vec3& a = f.a[i];
    const Vec3& b = f.b[i];
    const double len_a = std::sqrt(static_cast<double>(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]));
    const double len_b = std::sqrt(static_cast<double>(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
    const double prod = static_cast<double>(b[0] * a[0] + b[1] * a[1] + b[2] * a[2]);
    const double spacing = prod / len_b;        // between lattice planes
    const double recip_spacing = prod / len_a;  // between reciprocal-lattice planes
    f.spacing[i] = spacing;
    f.real_reps[i] = static_cast<int>(std::trunc(p.Real_Cutoff / spacing)) + 1;
    f.recip_reps[i] = static_cast<int>(std::trunc(p.Reciprocal_Cutoff / recip_spacing)) + 1;
  }
  return f;
}

// Values of a function of one number, keyed by the bits of that number: a
// value is computed the first time its argument is met and read back after,
// so each result has exactly the bits of a direct call. Open addressing with
// linear probing. The storage stays with the thread from call to call (fresh
// pages cost more than the sums they serve); a slot belongs to the current
// use when it carries the use's stamp, so starting a use clears nothing.
template <class Key, class Value>
class Exact_Memo {
 public:
  // Empties the table for a use that will meet about `expected` arguments.
  void Start(std::size_t expected) {
    std::size_t size = 64;
    while (size < 2 * expected) size *= 2;
    if (++stamp_ == 0 || size > keys_.size()) {
      Allocate(std::max(size, keys_.size()));
    } else {
      used_ = 0;
    }
  }

  template <class Compute>
  Value Get(Key key, Compute compute) {
    std::size_t slot = Slot(key);
    while (stamps_[slot] == stamp_) {
      if (keys_[slot] == key) return values_[slot];
      slot = (slot + 1) & mask_;
    }
    const Value value = compute();
    stamps_[slot] = stamp_;
    keys_[slot] = key;
    values_[slot] = value;
    if (2 * ++used_ > keys_.size()) Grow();
    return value;
  }

 private:
  std::size_t Slot(Key key) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void Allocate(std::size_t size) {
    keys_.assign(size, Key{});
    values_.assign(size, Value{});
    stamps_.assign(size, 0);
    stamp_ = 1;
    used_ = 0;
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
  }

  // Twice the room, the entries of the current use kept.
  void Grow() {
    std::vector<Key> keys;
    std::vector<Value> values;
    std::vector<std::uint32_t> stamps;
    keys.swap(keys_);
    values.swap(values_);
    stamps.swap(stamps_);
    const std::uint32_t live = stamp_;
    Allocate(2 * keys.size());
    for (std::size_t e = 0; e < keys.size(); ++e) {
      if (stamps[e] != live) continue;
      std::size_t slot = Slot(keys[e]);
      while (stamps_[slot] == stamp_) slot = (slot + 1) & mask_;
      stamps_[slot] = stamp_;
      keys_[slot] = keys[e];
      values_[slot] = values[e];
      ++used_;
    }
  }

  std::vector<Key> keys_;
  std::vector<Value> values_;
  std::vector<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
  std::size_t used_ = 0;
  std::size_t mask_ = 0;
  int shift_ = 0;
};

inline double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Floor and ceiling of a finite value within the range of int.
inline int Floor_Int(double x) {
  const int k = static_cast<int>(x);
  return static_cast<double>(k) > x ? k - 1 : k;
}
inline int Ceil_Int(double x) {
  const int k = static_cast<int>(x);
  return static_cast<double>(k) < x ? k + 1 : k;
}

// Narrows [lo, hi] to the integers m where A m^2 + 2 B m + C <= 0 can hold
// (A > 0): those between the roots; lo > hi when there are none. A range
// whose coefficients are not finite is left whole.
void Clamp_To_Roots(double inv_a, double b, double c, int& lo, int& hi) {
  const double disc = b * b - c / inv_a;
  if (!std::isfinite(disc)) return;
  if (disc < 0.0) {
    hi = lo - 1;
    return;
  }
  const double root = std::sqrt(disc);
  const double below = static_cast<double>(lo) - 1.0, above = static_cast<double>(hi) + 1.0;
  lo = std::max(lo, Ceil_Int(std::clamp((-b - root) * inv_a, below, above)));
  hi = std::min(hi, Floor_Int(std::clamp((-b + root) * inv_a, below, above)));
}

// The real-space pair sums S(i, j) = sum over the images R of erfc(alpha r)/r
// within the cut-off, the zero image of a charge with itself left out.
//
// Images are visited in the order m1, m2, m3 (m3 fastest) over the box of
// +-real_reps. An index is passed over where the image cannot come within
// the cut-off plus 0.001 angstrom: m1 where the plane of the images of that
// m1 is farther (|t_1 + m1| times the spacing of the planes of a2 and a3,
// t_1 = (d . b_1) / 2 pi); m2 where the line of the images of that m1 and m2
// is farther; m3 where the image itself is. The bounds take the images at
// the exact multiples of the edges; the images summed are formed from
// single-precision products m a, which differ from those by a few 1e-6
// angstrom at most, far below the margin. So the terms kept, and their
// order, are those of the full box.
void Fill_Pair_Sums(const Lattice_Frame& f, const std::vector<float>& cart, int n,
                    const Ewald_Parameters& p, std::vector<float>& sums) {
  const std::array<int, 3>& r = f.real_reps;
  const double cut2 = p.Real_Cutoff * p.Real_Cutoff;
  const double reach = p.Real_Cutoff + 1.0e-3;
  const double reach2 = reach * reach;
  // The products m a of every image index, each formed in single precision.
  std::array<std::vector<std::array<double, 3>>, 3> shift;
  for (int i = 0; i < 3; ++i)
    for (int m = -r[i]; m <= r[i]; ++m) {
      const float fm = static_cast<float>(m);
      shift[i].push_back({static_cast<double>(fm * f.a[i][0]), static_cast<double>(fm * f.a[i][1]),
                          static_cast<double>(fm * f.a[i][2])});
    }
  // The metric of a2 and a3: |q + m2 a2 + m3 a3|^2 as a quadratic in m3,
  // and its minimum over m3 as a quadratic in m2.
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) a[i][c] = static_cast<double>(f.a[i][c]);
  const double a22 = Dot(a[1], a[1]), a23 = Dot(a[1], a[2]), a33 = Dot(a[2], a[2]);
  const double inv33 = 1.0 / a33;
  const double inv_across = 1.0 / (a22 - a23 * a23 * inv33);
  const double plane_reach = reach / f.spacing[0];

  thread_local Exact_Memo<std::uint64_t, double> term_of;
  term_of.Start(256);
  // Every entry is written below.
  sums.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  std::vector<double> terms;
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      const double d[3] = {static_cast<double>(cart[3 * j] - cart[3 * i]),
                           static_cast<double>(cart[3 * j + 1] - cart[3 * i + 1]),
                           static_cast<double>(cart[3 * j + 2] - cart[3 * i + 2])};
      const double t = (d[0] * static_cast<double>(f.b[0][0]) + d[1] * static_cast<double>(f.b[0][1]) +
                        d[2] * static_cast<double>(f.b[0][2])) / Two_Pi;
      int lo1 = -r[0], hi1 = r[0];
      if (std::isfinite(t)) {
        const double below = -r[0] - 1.0, above = r[0] + 1.0;
        lo1 = std::max(lo1, Floor_Int(std::clamp(-plane_reach - t, below, above)));
        hi1 = std::min(hi1, Ceil_Int(std::clamp(plane_reach - t, below, above)));
      }
      terms.clear();
      for (int m1 = lo1 + r[0]; m1 <= hi1 + r[0]; ++m1) {
        const std::array<double, 3>& s1 = shift[0][static_cast<std::size_t>(m1)];
        const double q[3] = {d[0] + s1[0], d[1] + s1[1], d[2] + s1[2]};
        const double qq = Dot(q, q), q2 = Dot(q, a[1]), q3 = Dot(q, a[2]);
        int lo2 = -r[1], hi2 = r[1];
        Clamp_To_Roots(inv_across, q2 - q3 * a23 * inv33, qq - q3 * q3 * inv33 - reach2, lo2, hi2);
        for (int m2 = lo2; m2 <= hi2; ++m2) {
          const std::array<double, 3>& s2 = shift[1][static_cast<std::size_t>(m2 + r[1])];
          const double px[3] = {q[0] + s2[0], q[1] + s2[1], q[2] + s2[2]};
          const double k = static_cast<double>(m2);
          int lo3 = -r[2], hi3 = r[2];
          Clamp_To_Roots(inv33, q3 + k * a23, qq + k * (2.0 * q2 + k * a22) - reach2, lo3, hi3);
          for (int m3 = lo3 + r[2]; m3 <= hi3 + r[2]; ++m3) {
            const std::array<double, 3>& s3 = shift[2][static_cast<std::size_t>(m3)];
            const double x = px[0] + s3[0], y = px[1] + s3[1], z = px[2] + s3[2];
            const double rr = x * x + y * y + z * z;
            if (rr > cut2) continue;
            if (i == j && m1 == r[0] && m2 == 0 && m3 == r[2]) continue;
            auto term = [&p, rr] {
              const double dist = std::sqrt(rr);
              return std::erfc(p.Alpha * dist) / dist;
            };
            terms.push_back(std::isfinite(rr) ? term_of.Get(std::bit_cast<std::uint64_t>(rr), term) : term());
          }
        }
      }
      float forward = 0.0f;
      for (double t : terms) forward = static_cast<float>(static_cast<double>(forward) + t);
      sums[static_cast<std::size_t>(i) * n + j] = forward;
      if (j != i) {
        float backward = 0.0f;
        for (auto t = terms.rbegin(); t != terms.rend(); ++t)
          backward = static_cast<float>(static_cast<double>(backward) + *t);
        sums[static_cast<std::size_t>(j) * n + i] = backward;
      }
    }
  }
}

// The reciprocal vectors 0 < |G| <= cut-off in the order h, k, l (h slowest)
// with G = h b1 + l b3 + k b2, and their damping factors exp(-G^2/4a^2)/G^2.
void Fill_Reciprocal_Vectors(const Lattice_Frame& f, const Ewald_Parameters& p,
                             std::vector<float>& vectors, std::vector<float>& damping) {
  const std::array<int, 3>& k = f.recip_reps;
  const double cut2 = p.Reciprocal_Cutoff * p.Reciprocal_Cutoff;
  vectors.clear();
  damping.clear();
  for (int h = -k[0]; h <= k[0]; ++h) {
    for (int kk = -k[1]; kk <= k[1]; ++kk) {
      for (int l = -k[2]; l <= k[2]; ++l) {
        const double fh = static_cast<float>(h), fk = static_cast<float>(kk),
                     fl = static_cast<float>(l);
        double g[3];
        for (int c = 0; c < 3; ++c)
          g[c] = (fh * static_cast<double>(f.b[0][c]) + fl * static_cast<double>(f.b[2][c])) +
                 fk * static_cast<double>(f.b[1][c]);
        const double g2 = (g[0] * g[0] + g[1] * g[1]) + g[2] * g[2];
        if (g2 > 0.0 && g2 <= cut2) {
          const float sg2 = static_cast<float>(g2);
          vectors.push_back(static_cast<float>(g[0]));
          vectors.push_back(static_cast<float>(g[1]));
          vectors.push_back(static_cast<float>(g[2]));
          const double d = static_cast<double>(sg2);
          damping.push_back(static_cast<float>(std::exp(-d / p.Four_Alpha_Squared) / d));
        }
      }
    }
  }
}

// Phase of point j for vector v, in single precision.
inline float Phase(const std::vector<float>& vectors, const std::vector<float>& cart, std::size_t v,
                   std::size_t j) {
  return vectors[3 * v] * cart[3 * j] + vectors[3 * v + 1] * cart[3 * j + 1] +
         vectors[3 * v + 2] * cart[3 * j + 2];
}

}  // namespace

Ewald_Parameters Ewald_Parameters_For(double alpha) {
  return Ewald_Parameters{alpha, 4.8 / alpha, 10.0 * alpha, 4.0 * alpha * alpha,
                          alpha * Coulomb_K};
}

Ewald_Geometry Prepare_Ewald_Geometry(const Mat3& cr_orth, float volume,
                                      std::span<const Vec3> positions,
                                      const Ewald_Parameters& parameters) {
  Ewald_Geometry g;
  Prepare_Ewald_Geometry(cr_orth, volume, positions, g, parameters);
  return g;
}

void Prepare_Ewald_Geometry(const Mat3& cr_orth, float volume, std::span<const Vec3> positions,
                            Ewald_Geometry& g, const Ewald_Parameters& parameters) {
  g.N = static_cast<int>(positions.size());
  g.Volume = volume;
  g.Parameters = parameters;
  g.Damping.clear();
  g.Vectors.clear();
  g.Half_Vectors = 0;
  if (g.N == 0) {
    g.Pair_Sums.clear();
    g.Cos_Phase.clear();
    g.Sin_Phase.clear();
    return;
  }
  const Lattice_Frame f = Frame_Of(cr_orth, volume, parameters);

  g.Cartesian.resize(3 * positions.size());
  for (std::size_t j = 0; j < positions.size(); ++j) {
    const Vec3& x = positions[j];
    for (int c = 0; c < 3; ++c)
      g.Cartesian[3 * j + c] = (x[0] * f.a[0][c] + x[1] * f.a[1][c]) + x[2] * f.a[2][c];
  }
  Fill_Pair_Sums(f, g.Cartesian, g.N, parameters, g.Pair_Sums);
  Fill_Reciprocal_Vectors(f, parameters, g.Vectors, g.Damping);
  g.Half_Vectors = static_cast<int>(g.Damping.size() / 2);

  // The cosines and sines, by point: row j holds those of the first half of
  // the vectors.
  const std::size_t n = positions.size();
  const std::size_t half = static_cast<std::size_t>(g.Half_Vectors);
  const std::size_t entries = half * n;
  // Every entry of the tables is written below.
  g.Cos_Phase.resize(entries <= Max_Phase_Entries ? entries : 0);
  g.Sin_Phase.resize(g.Cos_Phase.size());
  if (entries <= Max_Phase_Entries) {
    thread_local Exact_Memo<std::uint32_t, std::pair<double, double>> cos_sin_of;
    cos_sin_of.Start(std::min<std::size_t>(entries, 4096));
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t v = 0; v < half; ++v) {
        const float phase = Phase(g.Vectors, g.Cartesian, v, j);
        auto cos_sin = [phase] {
          const double x = static_cast<double>(phase);
          return std::pair<double, double>(std::cos(x), std::sin(x));
        };
        const std::pair<double, double> cs =
            std::isfinite(phase) ? cos_sin_of.Get(std::bit_cast<std::uint32_t>(phase), cos_sin) : cos_sin();
        g.Cos_Phase[j * half + v] = cs.first;
        g.Sin_Phase[j * half + v] = cs.second;
      }
  }
}

double Ewald_Energy(const Ewald_Geometry& g, std::span<const float> charges) {
  if (g.N == 0) return 0.0;
  const std::size_t n = static_cast<std::size_t>(g.N);

  double self = 0.0, total_charge = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    self += static_cast<double>(charges[j] * charges[j]);
    total_charge += static_cast<double>(charges[j]);
  }

  double real = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      real += static_cast<double>(charges[i] * charges[j] * g.Pair_Sums[i * n + j]);

  // The structure factor of each vector of the first half, summed over the
  // points in their order; all vectors advance together, point by point.
  // The second half mirrors the first.
  const std::size_t half = static_cast<std::size_t>(g.Half_Vectors);
  std::vector<double> c(half, 0.0), s(half, 0.0);
  const bool tables = !g.Cos_Phase.empty() || half == 0;
  std::vector<double> row_cos, row_sin;
  if (!tables) {
    row_cos.resize(half);
    row_sin.resize(half);
  }
  for (std::size_t j = 0; j < n; ++j) {
    const double q = static_cast<double>(charges[j]);
    const double* cos_row = tables ? g.Cos_Phase.data() + j * half : row_cos.data();
    const double* sin_row = tables ? g.Sin_Phase.data() + j * half : row_sin.data();
    if (!tables)
      for (std::size_t v = 0; v < half; ++v) {
        const double phase = Phase(g.Vectors, g.Cartesian, v, j);
        row_cos[v] = std::cos(phase);
        row_sin[v] = std::sin(phase);
      }
    for (std::size_t v = 0; v < half; ++v) {
      c[v] += q * cos_row[v];
      s[v] += q * sin_row[v];
    }
  }
  const std::size_t count = g.Damping.size();
  std::vector<double> term(half);
  for (std::size_t v = 0; v < half; ++v)
    term[v] = static_cast<double>(g.Damping[v]) * (c[v] * c[v] + s[v] * s[v]);
  double recip = 0.0;
  for (std::size_t v = 0; v < count; ++v) recip += term[v < half ? v : count - 1 - v];

  const double p = g.Parameters.Alpha;
  const double v = static_cast<double>(g.Volume);
  double cell = (real * Half_K - self * g.Parameters.Alpha_K / Sqrt_Pi) + recip * Two_Pi_K / v;
  cell += -Pi * Coulomb_K * total_charge * total_charge / (2.0 * v * p * p);
  return cell / static_cast<double>(g.N);
}

double Calc_Ewald_Energy(const Mat3& cr_orth, float volume, const Atoms_Cell_Type& charges,
                         const Ewald_Parameters& parameters) {
  const std::size_t n = static_cast<std::size_t>(std::clamp(
      charges.N_Atoms, 0,
      static_cast<int>(std::min(charges.Positions.size(), charges.Charges.size()))));
  if (n == 0) return 0.0;
  const Ewald_Geometry g = Prepare_Ewald_Geometry(
      cr_orth, volume, std::span<const Vec3>(charges.Positions.data(), n), parameters);
  return Ewald_Energy(g, std::span<const float>(charges.Charges.data(), n));
}

}  // namespace TNVL_BVS_Energy_Calc
