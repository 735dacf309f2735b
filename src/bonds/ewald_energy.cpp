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
#include <algorithm>
#include <cmath>
#include <cstddef>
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

// The real-space pair sums S(i, j) = sum over the images R of erfc(alpha r)/r
// within the cut-off, the zero image of a charge with itself left out.
//
// Images are visited in the order m1, m2, m3 (m3 fastest); an image index m_k
// is passed over when the image cannot come within the cut-off: |R| is at
// least |t_k + m_k| times the spacing of the planes of the other two edges,
// t_k = (d . b_k) / 2 pi, and an index with that bound beyond the cut-off
// plus 0.001 angstrom (far above the rounding of R) gives no term, so the
// terms kept, and their order, are those of the full box.
void Fill_Pair_Sums(const Lattice_Frame& f, const std::vector<float>& cart, int n,
                    const Ewald_Parameters& p, std::vector<float>& sums) {
  const std::array<int, 3>& r = f.real_reps;
  const double cut2 = p.Real_Cutoff * p.Real_Cutoff;
  // The products m a of every image index, each formed in single precision.
  std::array<std::vector<std::array<double, 3>>, 3> shift;
  std::array<double, 3> reach{};
  for (int i = 0; i < 3; ++i) {
    for (int m = -r[i]; m <= r[i]; ++m) {
      const float fm = static_cast<float>(m);
      shift[i].push_back({static_cast<double>(fm * f.a[i][0]), static_cast<double>(fm * f.a[i][1]),
                          static_cast<double>(fm * f.a[i][2])});
    }
    reach[i] = (p.Real_Cutoff + 1.0e-3) / f.spacing[i];
  }
  sums.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0f);
  std::vector<double> terms;
  std::vector<double> dist2(static_cast<std::size_t>(2 * r[2] + 1));
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      const double d[3] = {static_cast<double>(cart[3 * j] - cart[3 * i]),
                           static_cast<double>(cart[3 * j + 1] - cart[3 * i + 1]),
                           static_cast<double>(cart[3 * j + 2] - cart[3 * i + 2])};
      // Range of each image index (from 0 for -R_k) that may reach the cut-off.
      std::array<int, 3> lo{}, hi{};
      for (int k = 0; k < 3; ++k) {
        const double t = (d[0] * static_cast<double>(f.b[k][0]) +
                          d[1] * static_cast<double>(f.b[k][1]) +
                          d[2] * static_cast<double>(f.b[k][2])) / Two_Pi;
        lo[k] = std::max(static_cast<int>(std::floor(-reach[k] - t)), -r[k]) + r[k];
        hi[k] = std::min(static_cast<int>(std::ceil(reach[k] - t)), r[k]) + r[k];
      }
      terms.clear();
      for (int m1 = lo[0]; m1 <= hi[0]; ++m1) {
        const std::array<double, 3>& s1 = shift[0][static_cast<std::size_t>(m1)];
        for (int m2 = lo[1]; m2 <= hi[1]; ++m2) {
          const std::array<double, 3>& s2 = shift[1][static_cast<std::size_t>(m2)];
          const double px = (d[0] + s1[0]) + s2[0];
          const double py = (d[1] + s1[1]) + s2[1];
          const double pz = (d[2] + s1[2]) + s2[2];
          for (int m3 = lo[2]; m3 <= hi[2]; ++m3) {
            const std::array<double, 3>& s3 = shift[2][static_cast<std::size_t>(m3)];
            const double x = px + s3[0], y = py + s3[1], z = pz + s3[2];
            dist2[static_cast<std::size_t>(m3)] = x * x + y * y + z * z;
          }
          for (int m3 = lo[2]; m3 <= hi[2]; ++m3) {
            const double rr = dist2[static_cast<std::size_t>(m3)];
            if (rr > cut2) continue;
            if (i == j && m1 == r[0] && m2 == r[1] && m3 == r[2]) continue;
            const double dist = std::sqrt(rr);
            terms.push_back(std::erfc(p.Alpha * dist) / dist);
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
  g.Pair_Sums.clear();
  g.Damping.clear();
  g.Vectors.clear();
  g.Cos_Phase.clear();
  g.Sin_Phase.clear();
  g.Half_Vectors = 0;
  if (g.N == 0) return;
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

  const std::size_t entries = static_cast<std::size_t>(g.Half_Vectors) * positions.size();
  if (entries <= Max_Phase_Entries) {
    g.Cos_Phase.resize(entries);
    g.Sin_Phase.resize(entries);
    for (std::size_t v = 0; v < static_cast<std::size_t>(g.Half_Vectors); ++v)
      for (std::size_t j = 0; j < positions.size(); ++j) {
        const double phase = Phase(g.Vectors, g.Cartesian, v, j);
        g.Cos_Phase[v * positions.size() + j] = std::cos(phase);
        g.Sin_Phase[v * positions.size() + j] = std::sin(phase);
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

  // Term of each vector of the first half; the second half mirrors it.
  const std::size_t half = static_cast<std::size_t>(g.Half_Vectors);
  std::vector<double> term(half);
  const bool tables = !g.Cos_Phase.empty() || half == 0;
  for (std::size_t v = 0; v < half; ++v) {
    double c = 0.0, s = 0.0;
    if (tables) {
      for (std::size_t j = 0; j < n; ++j) {
        c += static_cast<double>(charges[j]) * g.Cos_Phase[v * n + j];
        s += static_cast<double>(charges[j]) * g.Sin_Phase[v * n + j];
      }
    } else {
      for (std::size_t j = 0; j < n; ++j) {
        const double phase = Phase(g.Vectors, g.Cartesian, v, j);
        c += static_cast<double>(charges[j]) * std::cos(phase);
        s += static_cast<double>(charges[j]) * std::sin(phase);
      }
    }
    term[v] = static_cast<double>(g.Damping[v]) * (c * c + s * s);
  }
  const std::size_t count = g.Damping.size();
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
