// The Ewald lattice energy: against pymatgen's EwaldSummation, the Madelung
// constants, its exact symmetries, and a plain evaluation of the same sum in
// the same order (the shortcuts of the implementation keep every bit; the
// structure factors of a large cell, from the exact phases of the positions,
// agree with the plain sum of those phases to far below 1e-9).
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "atoms/atom_typedef.h"
#include "bonds/bvs_energy_calc.h"
#include "cell/crystal_metrics.h"
#include "math/math_3d.h"

namespace E = TNVL_BVS_Energy_Calc;
using TNVL_Atom_TypeDef::Atoms_Cell_Type;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Math::Vec3;

namespace {

struct Crystal {
  std::string name;
  Cell_Type cell;
  Atoms_Cell_Type charges;
  double expected = 0.0;
};

Atoms_Cell_Type Point_Charges(const std::vector<Vec3>& x, const std::vector<float>& q) {
  Atoms_Cell_Type c;
  TNVL_Atom_TypeDef::Allocate_Atoms_Cell(static_cast<int>(x.size()), 1, 0.0f, c);
  for (std::size_t j = 0; j < x.size(); ++j) {
    c.Positions[j] = x[j];
    c.Charges[j] = q[j];
  }
  return c;
}

Cell_Type Cell_Of(Vec3 lengths, Vec3 angles) {
  Cell_Type cell;
  TNVL_Crystal_Metrics::Set_Cell(lengths, angles, cell);
  return cell;
}

// The structures of tools/make_ewald_fixture.py.
std::vector<Crystal> Fixture() {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/bonds/ewald_pymatgen.txt");
  std::vector<Crystal> out;
  std::vector<Vec3> x;
  std::vector<float> q;
  Vec3 lengths{}, angles{};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string key;
    w >> key;
    if (key == "structure") {
      out.emplace_back();
      w >> out.back().name;
      x.clear();
      q.clear();
    } else if (key == "cell") {
      w >> lengths[0] >> lengths[1] >> lengths[2] >> angles[0] >> angles[1] >> angles[2];
    } else if (key == "site") {
      Vec3 p;
      float c;
      w >> p[0] >> p[1] >> p[2] >> c;
      x.push_back(p);
      q.push_back(c);
    } else if (key == "energy") {
      w >> out.back().expected;
    } else if (key == "end") {
      out.back().cell = Cell_Of(lengths, angles);
      out.back().charges = Point_Charges(x, q);
    }
  }
  return out;
}

const Crystal& Find(const std::vector<Crystal>& all, const std::string& name) {
  for (const Crystal& c : all)
    if (c.name == name) return c;
  throw std::runtime_error("no crystal " + name);
}

// The largest phase table of the geometries made while it lives.
class Phase_Table_Limit {
 public:
  explicit Phase_Table_Limit(std::size_t limit) { E::Ewald_Phase_Table_Limit = limit; }
  ~Phase_Table_Limit() { E::Ewald_Phase_Table_Limit = saved_; }

 private:
  std::size_t saved_ = E::Ewald_Phase_Table_Limit;
};

double Energy(const Crystal& c, const E::Ewald_Parameters& p = E::Ewald_Standard) {
  return E::Calc_Ewald_Energy(c.cell.Cr_Orth_cel, c.cell.Volume, c.charges, p);
}

// The sum evaluated plainly: every ordered pair, every image and every
// reciprocal vector, each term in the order and precision the method fixes,
// over the points taken into the cell (x - floor(x) on each axis): the box of
// images around a difference reaches the cut-off from differences within one
// cell, whichever lattice image of a point is given. The phase of a point is
// the single-precision product G . r, or with exact_phases h b1.r + k b2.r +
// l b3.r in double, as a large cell forms it.
// The points taken into the cell, their Cartesian positions, the cell's
// edges and reciprocal vectors, and the boxes of images and reciprocal
// vectors of the plain sum.
struct Plain_Cell {
  std::array<Vec3, 3> a, b;
  int R[3], K[3];
  std::vector<Vec3> r;
};

Plain_Cell Plain_Cell_Of(const TNVL_Math::Mat3& m, float volume, const std::vector<Vec3>& given) {
  std::vector<Vec3> x = given;
  for (Vec3& p : x)
    for (float& v : p) {
      v -= std::floor(v);
      if (v >= 1.0f) v = 0.0f;
    }
  Plain_Cell pc;
  std::array<Vec3, 3>& a = pc.a;
  std::array<Vec3, 3>& b = pc.b;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) a[i][c] = m[c][i];
  const std::array<Vec3, 3> cr = {TNVL_Math_3D::Compute_Cross_Product(a[1], a[2]),
                                  TNVL_Math_3D::Compute_Cross_Product(a[2], a[0]),
                                  TNVL_Math_3D::Compute_Cross_Product(a[0], a[1])};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c)
      b[i][c] = static_cast<float>(cr[i][c] * 6.283185307179586 / static_cast<double>(volume));
  for (int i = 0; i < 3; ++i) {
    const double la = std::sqrt(double(a[i][0] * a[i][0] + a[i][1] * a[i][1] + a[i][2] * a[i][2]));
    const double lb = std::sqrt(double(b[i][0] * b[i][0] + b[i][1] * b[i][1] + b[i][2] * b[i][2]));
    const double p = double(b[i][0] * a[i][0] + b[i][1] * a[i][1] + b[i][2] * a[i][2]);
    pc.R[i] = int(12.0 / (p / lb)) + 1;
    pc.K[i] = int(4.0 / (p / la)) + 1;
  }
  pc.r.resize(x.size());
  for (std::size_t j = 0; j < x.size(); ++j)
    for (int c = 0; c < 3; ++c) pc.r[j][c] = x[j][0] * a[0][c] + x[j][1] * a[1][c] + x[j][2] * a[2][c];
  return pc;
}

// The real-space sum of the pair (i, j) over the whole box of images, in box
// order (0 for a pair without a term).
float Plain_Pair_Sum(const Plain_Cell& pc, std::size_t i, std::size_t j) {
  const std::array<Vec3, 3>& a = pc.a;
  const std::vector<Vec3>& r = pc.r;
  float s = 0.0f;
  const double d[3] = {r[j][0] - r[i][0], r[j][1] - r[i][1], r[j][2] - r[i][2]};
  for (int m1 = -pc.R[0]; m1 <= pc.R[0]; ++m1)
    for (int m2 = -pc.R[1]; m2 <= pc.R[1]; ++m2)
      for (int m3 = -pc.R[2]; m3 <= pc.R[2]; ++m3) {
        if (i == j && m1 == 0 && m2 == 0 && m3 == 0) continue;
        double v[3];
        for (int c = 0; c < 3; ++c)
          v[c] = ((d[c] + double(float(m1) * a[0][c])) + double(float(m2) * a[1][c])) + double(float(m3) * a[2][c]);
        const double rr = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (rr <= 144.0) s = float(s + std::erfc(0.4 * std::sqrt(rr)) / std::sqrt(rr));
      }
  return s;
}

double Plain_Ewald(const TNVL_Math::Mat3& m, float volume, const std::vector<Vec3>& given,
                   const std::vector<float>& q, bool exact_phases = false) {
  const Plain_Cell pc = Plain_Cell_Of(m, volume, given);
  const std::array<Vec3, 3>& b = pc.b;
  const int* K = pc.K;
  const std::vector<Vec3>& r = pc.r;
  const std::size_t n = r.size();
  double er = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) er += double(q[i] * q[j] * Plain_Pair_Sum(pc, i, j));
  double eg = 0.0, q2 = 0.0, qs = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    q2 += double(q[j] * q[j]);
    qs += double(q[j]);
  }
  for (int h = -K[0]; h <= K[0]; ++h)
    for (int k = -K[1]; k <= K[1]; ++k)
      for (int l = -K[2]; l <= K[2]; ++l) {
        double g[3];
        for (int c = 0; c < 3; ++c)
          g[c] = (double(float(h)) * b[0][c] + double(float(l)) * b[2][c]) +
                 double(float(k)) * b[1][c];
        const double g2 = (g[0] * g[0] + g[1] * g[1]) + g[2] * g[2];
        if (!(g2 > 0.0 && g2 <= 16.0)) continue;
        const float G[3] = {float(g[0]), float(g[1]), float(g[2])};
        const double sg2 = float(g2);
        const float damping = float(std::exp(-sg2 / 0.64) / sg2);
        double cs = 0.0, sn = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
          double phase = double(G[0] * r[j][0] + G[1] * r[j][1] + G[2] * r[j][2]);
          if (exact_phases) {
            double beta[3];
            for (int a = 0; a < 3; ++a)
              beta[a] = (double(b[a][0]) * double(r[j][0]) + double(b[a][1]) * double(r[j][1])) +
                        double(b[a][2]) * double(r[j][2]);
            phase = double(h) * beta[0] + double(k) * beta[1] + double(l) * beta[2];
          }
          cs += double(q[j]) * std::cos(phase);
          sn += double(q[j]) * std::sin(phase);
        }
        eg += double(damping) * (cs * cs + sn * sn);
      }
  double cell = (er * 7.199819885 - q2 * 5.7598559080000005 / 1.7724538509055159) +
                eg * 90.47560503154284 / double(volume);
  cell += -3.141592653589793 * 14.39963977 * qs * qs / (2.0 * double(volume) * 0.4 * 0.4);
  return cell / double(n);
}

}  // namespace

TEST(EwaldEnergy, AgreesWithPymatgen) {
  const std::vector<Crystal> all = Fixture();
  ASSERT_EQ(all.size(), 7u);
  for (const Crystal& c : all) EXPECT_NEAR(Energy(c), c.expected, 1.0e-3) << c.name;
  // The values the method is known by.
  EXPECT_NEAR(Energy(Find(all, "NaCl")), -4.4618, 1.0e-4);
  EXPECT_NEAR(Energy(Find(all, "CsCl")), -3.5569, 1.0e-4);
  EXPECT_NEAR(Energy(Find(all, "rutile")), -47.062, 1.0e-3);
  EXPECT_NEAR(Energy(Find(all, "NaCl-charged")), -7.4242, 1.0e-4);
}

TEST(EwaldEnergy, GivesTheMadelungEnergiesOfRockSaltAndCaesiumChloride) {
  const std::vector<Crystal> all = Fixture();
  const double k = 14.39963977;
  // E per ion = -M k / (2 r0): M = 1.747565 (rock salt, r0 = a/2),
  // 1.762675 (CsCl, r0 = a sqrt(3)/2).
  EXPECT_NEAR(Energy(Find(all, "NaCl")), -1.747565 * k / 2.82 / 2.0, 2.0e-5);
  EXPECT_NEAR(Energy(Find(all, "CsCl")), -1.762675 * k / (4.12 * std::sqrt(3.0) / 2.0) / 2.0,
              2.0e-5);
  EXPECT_NEAR(Energy(Find(all, "MgO")), -4.0 * 1.747565 * k / 2.106 / 2.0, 1.0e-4);
}

TEST(EwaldEnergy, DoesNotDependOnTheCellOrTheOrderOfTheCharges) {
  const std::vector<Crystal> all = Fixture();
  EXPECT_NEAR(Energy(Find(all, "NaCl-primitive")), Energy(Find(all, "NaCl")), 1.0e-4);
  for (const char* name : {"rutile", "spinel"}) {
    Crystal c = Find(all, name);
    const double forward = Energy(c);
    const int n = c.charges.N_Atoms;
    std::reverse(c.charges.Positions.begin(), c.charges.Positions.begin() + n);
    std::reverse(c.charges.Charges.begin(), c.charges.Charges.begin() + n);
    EXPECT_NEAR(Energy(c), forward, 1.0e-4) << name;
  }
}

TEST(EwaldEnergy, IsEvenInTheChargesAndQuadraticInTheirScale) {
  for (const Crystal& c : Fixture()) {
    const double e = Energy(c);
    Crystal flipped = c, doubled = c;
    for (float& q : flipped.charges.Charges) q = -q;
    for (float& q : doubled.charges.Charges) q = 2.0f * q;
    EXPECT_EQ(Energy(flipped), e) << c.name;
    EXPECT_EQ(Energy(doubled), 4.0 * e) << c.name;
  }
}

TEST(EwaldEnergy, ChargedCellDoesNotDependOnTheSplittingParameter) {
  const Crystal c = Find(Fixture(), "NaCl-charged");
  const double standard = Energy(c);
  for (double alpha : {0.3, 0.5})
    EXPECT_NEAR(Energy(c, E::Ewald_Parameters_For(alpha)), standard, 1.0e-4) << alpha;
  // The standard set is the alpha = 0.4 member of the family, up to the
  // rounding of 4 alpha^2 (0.64 against 0.6400000000000001).
  EXPECT_NEAR(Energy(c, E::Ewald_Parameters_For(0.4)), standard, 1.0e-9);
  // Without the background the sum would depend on alpha.
  const Crystal neutral = Find(Fixture(), "NaCl");
  EXPECT_NEAR(Energy(neutral, E::Ewald_Parameters_For(0.3)), Energy(neutral), 1.0e-5);
}

TEST(EwaldEnergy, KeepsEveryBitOfThePlainSum) {
  // With the phase table kept (as for a small cell): rutile and spinel with their charges (special positions: the same
  // distances and phases recur, and are computed once), then cells of
  // random, not neutral, charges: triclinic, strongly oblique, a needle,
  // with points on the cell faces and a pair related by the inversion. The
  // halved loops, the images passed over and the values computed once change
  // no bit.
  const Phase_Table_Limit table(std::size_t{1} << 20);
  for (const char* name : {"rutile", "spinel"}) {
    const Crystal c = Find(Fixture(), name);
    const int n = c.charges.N_Atoms;
    const std::vector<Vec3> x(c.charges.Positions.begin(), c.charges.Positions.begin() + n);
    const std::vector<float> q(c.charges.Charges.begin(), c.charges.Charges.begin() + n);
    EXPECT_EQ(Energy(c), Plain_Ewald(c.cell.Cr_Orth_cel, c.cell.Volume, x, q)) << name;
  }

  // The two larger cells have their images found through bins (the second,
  // wider than twice the cut-off, has pairs without any term), and points
  // outside the cell.
  struct Cell_Case {
    Vec3 lengths, angles;
    int points;
  };
  const std::vector<Cell_Case> cells = {{{5.1f, 6.3f, 7.7f}, {78.0f, 101.0f, 115.0f}, 9},
                                        {{4.2f, 4.9f, 6.1f}, {58.0f, 63.0f, 104.0f}, 9},
                                        {{3.1f, 3.4f, 17.0f}, {96.0f, 84.0f, 121.0f}, 9},
                                        {{10.3f, 11.1f, 12.9f}, {74.0f, 108.0f, 99.0f}, 27},
                                        {{21.0f, 23.0f, 26.0f}, {88.0f, 93.0f, 97.0f}, 37}};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (const Cell_Case& cc : cells) {
    const Cell_Type cell = Cell_Of(cc.lengths, cc.angles);
    std::vector<Vec3> x;
    std::vector<float> q;
    for (int j = 0; j < cc.points; ++j) {
      x.push_back({u(rng), u(rng), u(rng)});
      if (cc.points > 9 && j % 5 == 0) x.back() = {x.back()[0] - 1.3f, x.back()[1] + 0.4f, x.back()[2]};
      q.push_back(4.0f * u(rng) - 2.0f);
    }
    x.push_back({0.0f, 0.5f, 0.99999f});
    x.push_back({0.99999f, 0.0f, 0.25f});
    x.push_back({1.0f - x[3][0], 1.0f - x[3][1], 1.0f - x[3][2]});  // the fourth inverted
    for (int j = 0; j < 3; ++j) q.push_back(1.5f - static_cast<float>(j));
    const Atoms_Cell_Type charges = Point_Charges(x, q);
    EXPECT_EQ(E::Calc_Ewald_Energy(cell.Cr_Orth_cel, cell.Volume, charges),
              Plain_Ewald(cell.Cr_Orth_cel, cell.Volume, x, q))
        << cc.lengths[0] << " " << cc.angles[2];
  }

  // A 2 x 2 x 1 supercell of a small oblique cell, each copy with its own
  // charges: many pairs repeat the position difference of another pair
  // bit for bit (their sums are formed once) and every point pairs with
  // itself.
  const Cell_Type super = Cell_Of({7.8f, 8.2f, 5.3f}, {84.0f, 97.0f, 101.0f});
  std::vector<Vec3> base;
  for (int j = 0; j < 4; ++j) base.push_back({u(rng), u(rng), u(rng)});
  base.push_back({0.5f, 0.25f, 0.0f});
  std::vector<Vec3> x;
  std::vector<float> q;
  for (int i0 = 0; i0 < 2; ++i0)
    for (int i1 = 0; i1 < 2; ++i1)
      for (const Vec3& p : base) {
        x.push_back({(p[0] + static_cast<float>(i0)) * 0.5f, (p[1] + static_cast<float>(i1)) * 0.5f, p[2]});
        q.push_back(4.0f * u(rng) - 2.0f);
      }
  EXPECT_EQ(E::Calc_Ewald_Energy(super.Cr_Orth_cel, super.Volume, Point_Charges(x, q)),
            Plain_Ewald(super.Cr_Orth_cel, super.Volume, x, q));
}

// Relative difference, or the difference itself (eV per point) where the
// energy is below 1 eV per point.
double Deviation(double energy, double reference) {
  const double diff = std::fabs(energy - reference);
  return std::fabs(reference) >= 1.0 ? diff / std::fabs(reference) : diff;
}

TEST(EwaldEnergy, StructureFactorsAgreeWithThePlainSum) {
  // With the phase table replaced by the axis factors (as in a large cell):
  // the textbook set, the charged cell, a random triclinic cell of 30
  // charges and a needle, each within 1e-9 of the plain sum with exact
  // phases, and within 1e-7 of the one with single-precision phases; the
  // same geometry summed again for other charges (its class sums are rebuilt
  // or reused) agrees as well.
  const Phase_Table_Limit no_table(0);
  struct Case {
    std::string name;
    Cell_Type cell;
    std::vector<Vec3> x;
    std::vector<float> q;
  };
  std::vector<Case> cases;
  for (const Crystal& c : Fixture()) {
    const int n = c.charges.N_Atoms;
    cases.push_back({c.name, c.cell,
                     std::vector<Vec3>(c.charges.Positions.begin(), c.charges.Positions.begin() + n),
                     std::vector<float>(c.charges.Charges.begin(), c.charges.Charges.begin() + n)});
  }
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (const auto& [lengths, angles] :
       std::vector<std::pair<Vec3, Vec3>>{{{9.3f, 10.7f, 12.2f}, {71.0f, 103.0f, 117.0f}},
                                          {{3.2f, 3.6f, 31.0f}, {95.0f, 83.0f, 118.0f}}}) {
    Case c{"random", Cell_Of(lengths, angles), {}, {}};
    float total = 0.0f;
    for (int j = 0; j < 30; ++j) {
      c.x.push_back({2.0f * u(rng) - 0.5f, u(rng), u(rng)});
      c.q.push_back(j < 29 ? 6.0f * u(rng) - 3.0f : -total);
      total += c.q.back();
    }
    cases.push_back(c);
  }
  ASSERT_EQ(cases.size(), 9u);
  for (const Case& c : cases) {
    const E::Ewald_Geometry g = E::Prepare_Ewald_Geometry(c.cell.Cr_Orth_cel, c.cell.Volume, c.x);
    ASSERT_TRUE(g.Cos_Phase.empty()) << c.name;
    std::vector<float> twice = c.q, mixed = c.q;
    for (float& q : twice) q *= 2.0f;
    for (std::size_t j = 0; j < mixed.size(); j += 2) mixed[j] *= 0.75f;
    for (const std::vector<float>* q : std::array<const std::vector<float>*, 4>{&c.q, &twice, &c.q, &mixed}) {
      const double exact = Plain_Ewald(c.cell.Cr_Orth_cel, c.cell.Volume, c.x, *q, true);
      const double energy = E::Ewald_Energy(g, *q);
      EXPECT_LE(Deviation(energy, exact), 1.0e-9) << c.name << " " << exact;
      EXPECT_LE(Deviation(energy, Plain_Ewald(c.cell.Cr_Orth_cel, c.cell.Volume, c.x, *q)), 1.0e-7) << c.name;
    }
  }
}

TEST(EwaldEnergy, ACellMetAgainHasTheGeometryOfItsInputs) {
  // The geometries of small cells are kept from call to call: rutile
  // prepared again after other cells (more of them than are kept, too) has
  // the same tables to the bit; a position moved by one unit of its last
  // place, or another limit of the phase table, gives the geometry of those
  // inputs, not the one kept.
  const Crystal rutile = Find(Fixture(), "rutile");
  const int n = rutile.charges.N_Atoms;
  const std::vector<Vec3> x(rutile.charges.Positions.begin(), rutile.charges.Positions.begin() + n);
  const std::vector<float> q(rutile.charges.Charges.begin(), rutile.charges.Charges.begin() + n);
  const TNVL_Math::Mat3& m = rutile.cell.Cr_Orth_cel;
  const float volume = rutile.cell.Volume;
  const E::Ewald_Geometry first = E::Prepare_Ewald_Geometry(m, volume, x);
  const double plain = Plain_Ewald(m, volume, x, q);
  EXPECT_EQ(E::Ewald_Energy(first, q), plain);
  auto same_tables = [](const E::Ewald_Geometry& a, const E::Ewald_Geometry& b) {
    return a.Pair_Start == b.Pair_Start && a.Pair_Column == b.Pair_Column &&
           std::memcmp(a.Pair_Sums.data(), b.Pair_Sums.data(), a.Pair_Sums.size() * sizeof(float)) == 0 &&
           a.Pair_Sums.size() == b.Pair_Sums.size() && a.Cos_Phase == b.Cos_Phase && a.Sin_Phase == b.Sin_Phase;
  };
  for (int others : {1, 40}) {
    for (int k = 0; k < others; ++k) {
      std::vector<Vec3> y = x;
      y[0][0] += 0.001f * static_cast<float>(k + 1);
      E::Prepare_Ewald_Geometry(m, volume, y);
    }
    E::Ewald_Geometry again;
    E::Prepare_Ewald_Geometry(m, volume, x, again);
    EXPECT_TRUE(same_tables(again, first)) << others;
    EXPECT_EQ(E::Ewald_Energy(again, q), plain) << others;
  }
  std::vector<Vec3> moved = x;
  moved[1][2] = std::nextafter(moved[1][2], 1.0f);
  EXPECT_EQ(E::Ewald_Energy(E::Prepare_Ewald_Geometry(m, volume, moved), q), Plain_Ewald(m, volume, moved, q));
  {
    const Phase_Table_Limit none(0);
    const E::Ewald_Geometry factors = E::Prepare_Ewald_Geometry(m, volume, x);
    EXPECT_TRUE(factors.Cos_Phase.empty());
    EXPECT_FALSE(factors.Axis_Factors.empty());
    EXPECT_EQ(E::Ewald_Energy(factors, q), Plain_Ewald(m, volume, x, q, true));
  }
  EXPECT_FALSE(E::Prepare_Ewald_Geometry(m, volume, x).Cos_Phase.empty());
}

TEST(EwaldEnergy, ImagesOfACharge) {
  // One charge in a cube of 5 angstrom meets its own images at 5, 5 sqrt(2)
  // ... up to 12 angstrom; in a cube of 13 angstrom no image is that close,
  // yet the cell still gets one repetition each way and a finite energy.
  const std::vector<Vec3> x = {{0.0f, 0.0f, 0.0f}};
  const Cell_Type small = Cell_Of({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
  const E::Ewald_Geometry g = E::Prepare_Ewald_Geometry(small.Cr_Orth_cel, small.Volume, x);
  double images = 0.0;
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j)
      for (int k = -3; k <= 3; ++k) {
        const double r = 5.0 * std::sqrt(double(i * i + j * j + k * k));
        if (r > 0.0 && r <= 12.0) images += std::erfc(0.4 * r) / r;
      }
  ASSERT_EQ(g.Pair_Sums.size(), 1u);
  EXPECT_NEAR(g.Pair_Sums[0], images, 1.0e-6);

  const Cell_Type large = Cell_Of({13.0f, 13.0f, 13.0f}, {90.0f, 90.0f, 90.0f});
  const E::Ewald_Geometry h = E::Prepare_Ewald_Geometry(large.Cr_Orth_cel, large.Volume, x);
  EXPECT_TRUE(h.Pair_Sums.empty());
  EXPECT_TRUE(std::isfinite(E::Ewald_Energy(h, std::vector<float>{1.0f})));

  // The reciprocal list never holds G = 0 and holds -G beside every G.
  const std::size_t count = g.Damping.size();
  ASSERT_GT(count, 0u);
  ASSERT_EQ(count % 2, 0u);
  for (std::size_t v = 0; v < count; ++v) {
    const float* G = &g.Vectors[3 * v];
    const float* M = &g.Vectors[3 * (count - 1 - v)];
    EXPECT_GT(G[0] * G[0] + G[1] * G[1] + G[2] * G[2], 0.0f);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(M[c], -G[c]);
  }
}

TEST(EwaldEnergy, NoChargeGivesZero) {
  const Cell_Type cell = Cell_Of({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
  Atoms_Cell_Type none;
  EXPECT_EQ(E::Calc_Ewald_Energy(cell.Cr_Orth_cel, cell.Volume, none), 0.0);
}

// The boxes of the sum are measured from the cell before any of its work:
// a cell beyond a bound is refused, with the box and its count named, and
// its energy is NaN. A cube of 0.15 A (161^3 images per pair) is within
// the real-space bound, one of 350 A (447^3) beyond the reciprocal box.
// The vectors within the cut-off, about 64 V / (6 pi^2) = 1.080759 V (V the
// volume), are kept: a cube of 120 A holds about 1.87 million, one of 300 A
// 29 million, beyond the bound of 2^21; and each is summed over the point
// charges: 100,000 of them in a cube of 100 A are 1.08e11 terms, beyond
// 2^36.
TEST(EwaldEnergy, CellsBeyondTheBoundsOfTheSumAreRefused) {
  struct Case {
    float edge;
    std::size_t points;
    double real, reciprocal;
    const char* refusal;
  };
  const Case cases[] = {
      {5.64f, 8, 343.0, 729.0, ""},
      {0.15f, 2, 4173281.0, 27.0, ""},
      {0.1f, 2, 14348907.0, 27.0,
       " => Calc_Ewald_Energy: 14348907 real-space images within 12.0 A, more than 4194304: the cell is too small"},
      {120.0f, 2, 27.0, 3723875.0, ""},
      {300.0f, 2, 27.0, 56181887.0,
       " => Calc_Ewald_Energy: about 29180501 reciprocal vectors within 4.0 1/A to keep, more than 2097152: the "
       "cell is too large"},
      {350.0f, 2, 27.0, 89314623.0,
       " => Calc_Ewald_Energy: 89314623 reciprocal vectors within 4.0 1/A, more than 67108864: the cell is too "
       "large"},
      {100.0f, 60000, 27.0, 2146689.0, ""},
      {100.0f, 100000, 27.0, 2146689.0,
       " => Calc_Ewald_Energy: about 1080759 reciprocal vectors within 4.0 1/A for 100000 point charges, "
       "108075900000 terms, more than 68719476736: the cell is too large"},
  };
  for (const Case& c : cases) {
    const Cell_Type cell = Cell_Of({c.edge, c.edge, c.edge}, {90.0f, 90.0f, 90.0f});
    const E::Ewald_Box box = E::Ewald_Box_Of(cell.Cr_Orth_cel, cell.Volume);
    EXPECT_EQ(box.Real_Images, c.real) << c.edge;
    EXPECT_EQ(box.Reciprocal_Vectors, c.reciprocal) << c.edge;
    EXPECT_NEAR(box.Reciprocal_Within, 1.080759 * static_cast<double>(cell.Volume), 1.0e-6 * cell.Volume) << c.edge;
    EXPECT_EQ(E::Ewald_Refusal(cell.Cr_Orth_cel, cell.Volume, c.points), c.refusal) << c.edge;
    if (*c.refusal == '\0') continue;
    // The points half +1 at the origin, half -1 at the centre.
    std::vector<Vec3> x(c.points, Vec3{0.0f, 0.0f, 0.0f});
    std::vector<float> q(c.points, 1.0f);
    for (std::size_t k = 1; k < c.points; k += 2) {
      x[k] = {0.5f, 0.5f, 0.5f};
      q[k] = -1.0f;
    }
    const E::Ewald_Geometry g = E::Prepare_Ewald_Geometry(cell.Cr_Orth_cel, cell.Volume, x);
    EXPECT_TRUE(g.Refused) << c.edge;
    EXPECT_TRUE(g.Damping.empty()) << c.edge;
    EXPECT_TRUE(std::isnan(E::Ewald_Energy(g, q))) << c.edge;
  }
}

TEST(EwaldEnergy, RowsOfEquivalentPointsStandForTheirSet) {
  // Rock salt, whose four cations and four anions are each one set under
  // the centring, and supercells of five random charges in oblique cells
  // (2 x 2 x 1, and 2 x 2 x 2 of a cell large enough for its images to be
  // found through bins), each copy a set under the translations: the first
  // point of each set summed with its set's weight gives the energy of
  // every row, to the rounding of the single-precision pair sums.
  struct Case {
    Cell_Type cell;
    std::vector<Vec3> x;
    std::vector<float> q;
    std::vector<int> weights;
  };
  std::vector<Case> cases;
  Case salt{Cell_Of({5.64f, 5.64f, 5.64f}, {90.0f, 90.0f, 90.0f}), {}, {}, {}};
  for (const Vec3& t : std::vector<Vec3>{{0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.0f}})
    salt.x.push_back(t);
  for (std::size_t j = 0; j < 4; ++j) salt.x.push_back({salt.x[j][0] + 0.5f, salt.x[j][1], salt.x[j][2]});
  salt.q = {1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  salt.weights = {4, 0, 0, 0, 4, 0, 0, 0};
  cases.push_back(salt);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<Vec3> base;
  std::vector<float> base_q;
  for (int j = 0; j < 5; ++j) {
    base.push_back({u(rng), u(rng), u(rng)});
    base_q.push_back(4.0f * u(rng) - 2.0f);
  }
  for (const auto& [lengths, layers] : std::vector<std::pair<Vec3, int>>{{{7.8f, 8.2f, 5.3f}, 1},
                                                                        {{12.2f, 13.2f, 14.4f}, 2}}) {
    Case super{Cell_Of(lengths, {84.0f, 97.0f, 101.0f}), {}, {}, {}};
    const float copies = static_cast<float>(layers);
    for (int i0 = 0; i0 < 2; ++i0)
      for (int i1 = 0; i1 < 2; ++i1)
        for (int i2 = 0; i2 < layers; ++i2)
          for (std::size_t j = 0; j < base.size(); ++j) {
            const Vec3& p = base[j];
            super.x.push_back({(p[0] + static_cast<float>(i0)) * 0.5f, (p[1] + static_cast<float>(i1)) * 0.5f,
                               (p[2] + static_cast<float>(i2)) / copies});
            super.q.push_back(base_q[j]);
            super.weights.push_back(i0 == 0 && i1 == 0 && i2 == 0 ? 4 * layers : 0);
          }
    cases.push_back(super);
  }
  for (const Case& c : cases) {
    const E::Ewald_Geometry all = E::Prepare_Ewald_Geometry(c.cell.Cr_Orth_cel, c.cell.Volume, c.x);
    E::Ewald_Geometry rows;
    E::Prepare_Ewald_Geometry(c.cell.Cr_Orth_cel, c.cell.Volume, c.x, c.weights, rows);
    EXPECT_LT(rows.Pair_Sums.size(), all.Pair_Sums.size());
    EXPECT_LE(Deviation(E::Ewald_Energy(rows, c.q), E::Ewald_Energy(all, c.q)), 1.0e-6) << c.x.size();
    // A row summed whole (some of its sums taken over from the opposite
    // differences of the rows before) holds the sums of the triangle's
    // row, bit for bit.
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      if (c.weights[i] == 0) continue;
      ASSERT_EQ(rows.Pair_Start[i + 1] - rows.Pair_Start[i], all.Pair_Start[i + 1] - all.Pair_Start[i]) << i;
      for (std::size_t e = 0; e < rows.Pair_Start[i + 1] - rows.Pair_Start[i]; ++e) {
        const std::size_t r = rows.Pair_Start[i] + e, a = all.Pair_Start[i] + e;
        EXPECT_EQ(rows.Pair_Column[r], all.Pair_Column[a]) << i;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(rows.Pair_Sums[r]), std::bit_cast<std::uint32_t>(all.Pair_Sums[a]))
            << i << " " << rows.Pair_Column[r];
      }
    }
    // Weights of another count are not taken.
    E::Ewald_Geometry ignored;
    E::Prepare_Ewald_Geometry(c.cell.Cr_Orth_cel, c.cell.Volume, c.x, std::vector<int>{1}, ignored);
    EXPECT_EQ(E::Ewald_Energy(ignored, c.q), E::Ewald_Energy(all, c.q));
  }
  // In rock salt the rows of a set hold the same sums: the energy is that
  // of every row to the last bits.
  const E::Ewald_Geometry all = E::Prepare_Ewald_Geometry(salt.cell.Cr_Orth_cel, salt.cell.Volume, salt.x);
  E::Ewald_Geometry rows;
  E::Prepare_Ewald_Geometry(salt.cell.Cr_Orth_cel, salt.cell.Volume, salt.x, salt.weights, rows);
  EXPECT_NEAR(E::Ewald_Energy(rows, salt.q), E::Ewald_Energy(all, salt.q), 1.0e-12);
}

TEST(EwaldEnergy, DampedTermsKeptFromCellToCellAreThoseOfTheirSplitting) {
  // The damped terms stay with the thread from call to call: a small cell
  // and one whose images are found through bins, each prepared with one
  // splitting parameter and then with another, have the pair sums they
  // have in a thread that never met the first.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (const Vec3& lengths : {Vec3{6.1f, 6.9f, 7.3f}, Vec3{12.2f, 13.2f, 14.4f}}) {
    const Cell_Type cell = Cell_Of(lengths, {84.0f, 97.0f, 101.0f});
    std::vector<Vec3> x;
    for (int j = 0; j < 6; ++j) x.push_back({u(rng), u(rng), u(rng)});
    x.push_back({0.5f, 0.25f, 0.0f});
    x.push_back({0.0f, 0.75f, 0.5f});
    auto sums = [&](double alpha) {
      const E::Ewald_Geometry g =
          E::Prepare_Ewald_Geometry(cell.Cr_Orth_cel, cell.Volume, x, E::Ewald_Parameters_For(alpha));
      return std::vector<float>(g.Pair_Sums.begin(), g.Pair_Sums.end());
    };
    for (const auto& [first, then] : std::vector<std::pair<double, double>>{{0.4, 0.3}, {0.3, 0.4}}) {
      sums(first);
      const std::vector<float> after = sums(then);
      std::vector<float> fresh;
      std::thread([&] { fresh = sums(then); }).join();
      ASSERT_EQ(after.size(), fresh.size()) << lengths[0];
      EXPECT_EQ(std::memcmp(after.data(), fresh.data(), after.size() * sizeof(float)), 0) << lengths[0] << " " << then;
    }
  }
}

TEST(EwaldEnergy, LargeCellKeepsEveryBitOfThePlainPairSums) {
  // 1,100 points in an oblique cell of about 24 A, binned and summed by
  // threads: some outside the cell (two far away), two pairs on one spot,
  // points on the faces. Every row holds exactly the partners that have a term, in
  // increasing order, with the sum of the whole box of images, bit for bit;
  // the sums before the diagonal, taken over from the rows above, included.
  const Cell_Type cell = Cell_Of({23.0f, 24.5f, 25.5f}, {84.0f, 97.0f, 103.0f});
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<Vec3> x;
  for (int j = 0; j < 1100; ++j) {
    x.push_back({u(rng), u(rng), u(rng)});
    if (j % 7 == 0) x.back() = {x.back()[0] + 1.0f, x.back()[1] - 2.0f, x.back()[2]};
  }
  x[10] = x[500];
  x[700] = {x[20][0] - 1.0f, x[20][1], x[20][2] + 1.0f};
  x[30] = {0.0f, 0.5f, 0.99999f};
  x[31] = {0.99999f, 0.0f, 0.0f};
  // A close pair some 1,000 A away, where single-precision places are
  // coarse.
  x[40] = {x[40][0] + 40.0f, x[40][1], x[40][2]};
  x[41] = {x[40][0] + 0.1f, x[40][1] + 0.05f, x[40][2] - 0.08f};
  const int saved = omp_get_max_threads();
  omp_set_num_threads(4);
  const E::Ewald_Geometry g = E::Prepare_Ewald_Geometry(cell.Cr_Orth_cel, cell.Volume, x);
  omp_set_num_threads(saved);
  const Plain_Cell pc = Plain_Cell_Of(cell.Cr_Orth_cel, cell.Volume, x);
  ASSERT_EQ(g.Pair_Start.size(), x.size() + 1);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::vector<int> partners;
    std::vector<float> sums;
    for (std::size_t j = 0; j < x.size(); ++j) {
      const float s = Plain_Pair_Sum(pc, i, j);
      if (s == 0.0f) continue;
      partners.push_back(static_cast<int>(j));
      sums.push_back(s);
    }
    const auto at = static_cast<std::ptrdiff_t>(g.Pair_Start[i]), end = static_cast<std::ptrdiff_t>(g.Pair_Start[i + 1]);
    if (!std::equal(partners.begin(), partners.end(), g.Pair_Column.begin() + at, g.Pair_Column.begin() + end) ||
        !std::equal(sums.begin(), sums.end(), g.Pair_Sums.begin() + at, g.Pair_Sums.begin() + end))
      ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(EwaldEnergy, LargeCellDoesNotDependOnTheNumberOfThreads) {
  // 1,200 random charges in an oblique cell of about 25 A, binned and
  // past the size from which the rows are shared among threads: one
  // thread and four give the same pair sums and energy, bit for bit.
  const Cell_Type cell = Cell_Of({24.0f, 25.5f, 26.5f}, {87.0f, 94.0f, 98.0f});
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<Vec3> x;
  std::vector<float> q;
  for (int j = 0; j < 1200; ++j) {
    x.push_back({u(rng), u(rng), u(rng)});
    q.push_back(j % 2 == 0 ? 1.5f : -1.5f);
  }
  const int saved = omp_get_max_threads();
  auto run = [&](int threads) {
    omp_set_num_threads(threads);
    return E::Prepare_Ewald_Geometry(cell.Cr_Orth_cel, cell.Volume, x);
  };
  const E::Ewald_Geometry one = run(1);
  const E::Ewald_Geometry four = run(4);
  omp_set_num_threads(saved);
  EXPECT_EQ(four.Pair_Start, one.Pair_Start);
  EXPECT_EQ(four.Pair_Column, one.Pair_Column);
  EXPECT_EQ(four.Pair_Sums, one.Pair_Sums);
  EXPECT_EQ(E::Ewald_Energy(four, q), E::Ewald_Energy(one, q));
  EXPECT_TRUE(std::isfinite(E::Ewald_Energy(one, q)));
}
