// Atoms of the cell closer than 0.5 A that hold more than one site's worth
// of occupancy: a row given twice, a TNV file doubled, three halves of a
// split site. The charge assignment counts every one of them as an atom of
// its own, so the program says so before the charges; a site that two
// species share (Y 0.89 and Ba 0.11 on one spot), or a site split over
// positions whose occupancies sum to one, is no such case.
//
// The atoms of the cell are those the charge assignment expands (each
// atom's orbit under the group, its coinciding images merged under the same
// tolerance), each with its site occupancy; the atoms on one spot (the same
// position, bit for bit) are taken together. A spot is crowded when its
// occupancy and that of the atoms within 0.5 A of it, its own images under
// lattice translations among them, sum to more than 1.01 (the slack of
// occupancies given to two decimals). The neighbour search of the geometry
// module passes over images nearer than 0.001 A, which is just the case of
// a row given twice, so the spots are searched here: binned over the unit
// cell in bins at least 0.5 A across the lattice planes, each bin compared
// with the bins that can hold a spot within 0.5 A of one of its own. Both
// the bins visited and the pairs of spots compared are counted before the
// search, and a structure that would need more than a stated number of
// either is refused.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "main/valmira_program.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace Valmira_Program {

namespace {

using TNVL_Math::Mat3;
using TNVL_Math::Vec3;

constexpr double Close_Distance = 0.5;      // angstrom
constexpr float Orbit_Tolerance = 0.0025f;  // that of the charge assignment
// More occupancy than this within 0.5 A of a spot is more than one site.
constexpr double Full_Site = 1.01;
// Bins visited, and pairs of spots compared, by the whole search: each about
// a second of work.
constexpr double Max_Bin_Visits = 1.0e8;
constexpr double Max_Pairs = 1.0e8;
// Bins along an axis at most (bins of 0.5 A across the planes of a cell of
// 5e5 A); a key of three such indices fits in 64 bits.
constexpr double Max_Axis_Bins = 1048576.0;

using Bin_Index = std::array<std::int64_t, 3>;

// The atoms of the cell on one spot.
struct Spot {
  std::array<double, 3> f{};  // fractional position in [0, 1)
  double occupancy = 0.0;     // of its atoms together
  std::vector<int> atoms;     // their indices in the atom list, one per cell atom, ascending
};

std::int64_t Floor(double x) { return static_cast<std::int64_t>(std::floor(x)); }

// The spots binned over the unit cell. A bin holds the spots whose
// fractional coordinates lie in [b/B, (b+1)/B) on each axis; the bins are
// held as an array while they are few, else by their sorted keys.
class Spot_Bins {
 public:
  Spot_Bins(std::vector<Spot>& spots, const std::array<std::int64_t, 3>& bins) : bins_(bins) {
    for (Spot& s : spots) {
      Bin_Index b{};
      for (std::size_t q = 0; q < 3; ++q) b[q] = std::min(Floor(s.f[q] * static_cast<double>(bins_[q])), bins_[q] - 1);
      keyed_.emplace_back(Key(b), &s);
    }
    std::sort(keyed_.begin(), keyed_.end(), [](const auto& a, const auto& b) {
      return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    const double total = static_cast<double>(bins_[0]) * static_cast<double>(bins_[1]) * static_cast<double>(bins_[2]);
    if (total <= std::max(1048576.0, 8.0 * static_cast<double>(spots.size()))) {
      start_.assign(static_cast<std::size_t>(total) + 1, 0);
      for (const auto& k : keyed_) ++start_[k.first + 1];
      for (std::size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
    }
  }

  // The spots of the bin of index b (taken modulo the bins) as positions in
  // Spot_At; the translation t that brings the bin to the index.
  std::pair<std::size_t, std::size_t> Range(const Bin_Index& b, Bin_Index& t) const {
    Bin_Index home{};
    for (std::size_t q = 0; q < 3; ++q) {
      t[q] = Floor(static_cast<double>(b[q]) / static_cast<double>(bins_[q]));
      home[q] = b[q] - t[q] * bins_[q];
    }
    const std::uint64_t key = Key(home);
    if (!start_.empty()) return {start_[key], start_[key + 1]};
    const auto first = std::lower_bound(keyed_.begin(), keyed_.end(), key,
                                        [](const auto& k, std::uint64_t v) { return k.first < v; });
    const auto last =
        std::upper_bound(first, keyed_.end(), key, [](std::uint64_t v, const auto& k) { return v < k.first; });
    return {static_cast<std::size_t>(first - keyed_.begin()), static_cast<std::size_t>(last - keyed_.begin())};
  }
  Spot& Spot_At(std::size_t e) const { return *keyed_[e].second; }
  std::size_t Size() const { return keyed_.size(); }
  // The key and the index of the bin of the spot at e.
  std::uint64_t Key_At(std::size_t e) const { return keyed_[e].first; }
  Bin_Index Index_At(std::size_t e) const {
    std::uint64_t key = keyed_[e].first;
    Bin_Index b{};
    for (std::size_t q = 3; q-- > 0;) {
      b[q] = static_cast<std::int64_t>(key % static_cast<std::uint64_t>(bins_[q]));
      key /= static_cast<std::uint64_t>(bins_[q]);
    }
    return b;
  }

 private:
  std::uint64_t Key(const Bin_Index& b) const {
    const auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
    return (u(b[0]) * u(bins_[1]) + u(b[1])) * u(bins_[2]) + u(b[2]);
  }

  std::array<std::int64_t, 3> bins_;
  std::vector<std::pair<std::uint64_t, Spot*>> keyed_;  // by bin
  std::vector<std::size_t> start_;  // the array form: the spots of bin k at [start_[k], start_[k + 1])
};

// The distance between the spot a and the image of the spot c translated
// by t (in cells).
double Distance(const Mat3& m, const Spot& a, const Spot& c, const Bin_Index& t) {
  std::array<double, 3> d{};
  for (std::size_t q = 0; q < 3; ++q) d[q] = c.f[q] + static_cast<double>(t[q]) - a.f[q];
  double squared = 0.0;
  for (std::size_t r = 0; r < 3; ++r) {
    const double x = m[r][0] * d[0] + m[r][1] * d[1] + m[r][2] * d[2];
    squared += x * x;
  }
  return std::sqrt(squared);
}

}  // namespace

Close_Atoms Find_Close_Atoms(const Cell_Type& cell, const Space_Group_Type& group,
                             const Atom_List_Type& atoms) {
  Close_Atoms result;
  const auto held = static_cast<std::size_t>(std::max(TNVL_Atom_TypeDef::Atoms_Held(atoms), 0));
  if (held == 0) return result;
  std::array<double, 3> rho{};  // 0.5 A in fractions of each axis
  for (std::size_t q = 0; q < 3; ++q) {
    const double reciprocal = cell.Rec_Lengths[q];
    if (!(std::isfinite(reciprocal) && reciprocal > 0.0)) return result;
    rho[q] = Close_Distance * reciprocal;
  }

  // The atoms of the cell, each with its site occupancy, gathered on their
  // spots.
  struct Cell_Atom {
    std::array<double, 3> f{};
    double occupancy = 0.0;
    int atom = 0;
  };
  std::vector<Cell_Atom> cell_atoms;
  {
    const TNVL_Math_General::Math_Tolerance_Guard tolerance(Orbit_Tolerance);
    const double general = static_cast<double>(std::max(group.Multiplicity, 1));
    std::vector<Vec3> orbit;
    for (std::size_t i = 0; i < held; ++i) {
      int m = 0;
      TNVL_Crystallographic_Symmetry::Get_Orbit(atoms.Atoms[i].Position, group, m, orbit);
      const double site = static_cast<double>(atoms.Atoms[i].Occ) * general / static_cast<double>(std::max(m, 1));
      for (const Vec3& x : orbit) {
        Cell_Atom a;
        a.atom = static_cast<int>(i);
        a.occupancy = std::isfinite(site) ? site : 0.0;
        for (std::size_t q = 0; q < 3; ++q) {
          const double v = x[q];
          a.f[q] = std::isfinite(v) ? v - std::floor(v) : 0.0;
          if (a.f[q] >= 1.0) a.f[q] = 0.0;
        }
        cell_atoms.push_back(a);
      }
    }
  }
  std::sort(cell_atoms.begin(), cell_atoms.end(), [](const Cell_Atom& a, const Cell_Atom& b) {
    return std::tie(a.f, a.atom) < std::tie(b.f, b.atom);
  });
  std::vector<Spot> spots;
  for (const Cell_Atom& a : cell_atoms) {
    if (spots.empty() || spots.back().f != a.f) spots.push_back(Spot{a.f, 0.0, {}});
    spots.back().occupancy += a.occupancy;
    spots.back().atoms.push_back(a.atom);
  }
  cell_atoms = {};

  // Bins per axis: as many as fit 0.5 A between lattice planes. A spot's
  // partners lie within reach[q] bins of its own on each axis.
  std::array<std::int64_t, 3> bins{};
  std::array<std::int64_t, 3> reach{};
  double per_bin = 1.0;
  for (std::size_t q = 0; q < 3; ++q) {
    bins[q] = static_cast<std::int64_t>(std::clamp(std::floor(1.0 / rho[q]), 1.0, Max_Axis_Bins));
    const double across = rho[q] * static_cast<double>(bins[q]);
    reach[q] = static_cast<std::int64_t>(std::min(std::ceil(across), 1.0e12));
    per_bin *= 2.0 * static_cast<double>(reach[q]) + 1.0;
  }
  const Spot_Bins binned(spots, bins);
  std::vector<std::size_t> occupied;  // the first spot of each bin, in binned order
  for (std::size_t e = 0; e < binned.Size(); ++e)
    if (e == 0 || binned.Key_At(e) != binned.Key_At(e - 1)) occupied.push_back(e);
  const double visits = static_cast<double>(occupied.size()) * per_bin;
  if (visits > Max_Bin_Visits) {
    result.Error = " => Error! The search for atoms closer than 0.5 A would visit " + TNVL_Format::Count(visits) +
                   " bins (at most " + TNVL_Format::Count(Max_Bin_Visits) + ")";
    return result;
  }

  // Each bin with each bin within reach: the pairs of spots first counted,
  // then compared.
  const auto each_neighbour_bin = [&](std::size_t k, const auto& visit) {
    const std::size_t begin = occupied[k];
    const std::size_t end = k + 1 < occupied.size() ? occupied[k + 1] : binned.Size();
    const Bin_Index home = binned.Index_At(begin);
    for (std::int64_t u0 = home[0] - reach[0]; u0 <= home[0] + reach[0]; ++u0)
      for (std::int64_t u1 = home[1] - reach[1]; u1 <= home[1] + reach[1]; ++u1)
        for (std::int64_t u2 = home[2] - reach[2]; u2 <= home[2] + reach[2]; ++u2) {
          Bin_Index t{};
          const auto [first, last] = binned.Range({u0, u1, u2}, t);
          if (first < last) visit(begin, end, first, last, t);
        }
  };
  double pairs = 0.0;
  for (std::size_t k = 0; k < occupied.size(); ++k)
    each_neighbour_bin(k, [&](std::size_t begin, std::size_t end, std::size_t first, std::size_t last,
                              const Bin_Index&) {
      pairs += static_cast<double>(end - begin) * static_cast<double>(last - first);
    });
  if (pairs > Max_Pairs) {
    result.Error = " => Error! The search for atoms closer than 0.5 A would compare " + TNVL_Format::Count(pairs) +
                   " pairs of positions (at most " + TNVL_Format::Count(Max_Pairs) + ")";
    return result;
  }

  // The occupancy within 0.5 A of each spot, and whether another atom lies
  // there: one of its own or an image within reach. `close` sees each image
  // within 0.5 A of a spot once.
  const Mat3& m = cell.Cr_Orth_cel;
  const auto index_of = [&](const Spot& s) { return static_cast<std::size_t>(&s - spots.data()); };
  const auto each_close_pair = [&](const auto& close) {
    for (std::size_t k = 0; k < occupied.size(); ++k)
      each_neighbour_bin(k, [&](std::size_t begin, std::size_t end, std::size_t first, std::size_t last,
                                const Bin_Index& t) {
        for (std::size_t e = begin; e < end; ++e)
          for (std::size_t g = first; g < last; ++g) {
            const Spot& a = binned.Spot_At(e);
            const Spot& c = binned.Spot_At(g);
            if (&a == &c && t == Bin_Index{}) continue;
            const double d = Distance(m, a, c, t);
            if (d < Close_Distance) close(index_of(a), c, d);
          }
      });
  };
  std::vector<double> within(spots.size());
  std::vector<char> partnered(spots.size());
  for (std::size_t s = 0; s < spots.size(); ++s) {
    within[s] = spots[s].occupancy;
    partnered[s] = spots[s].atoms.size() > 1;
  }
  each_close_pair([&](std::size_t s, const Spot& c, double) {
    within[s] += c.occupancy;
    partnered[s] = 1;
  });

  // The first atom, in atom order, on a crowded spot; its first partner in
  // atom order (the same atom for an image of its own) and their shortest
  // distance over the crowded spots of the first.
  std::size_t first = held;
  for (std::size_t s = 0; s < spots.size(); ++s)
    if (partnered[s] && within[s] > Full_Site)
      first = std::min(first, static_cast<std::size_t>(spots[s].atoms.front()));
  if (first == held) return result;
  const int first_atom = static_cast<int>(first);
  const auto crowded_with_first = [&](std::size_t s) {
    return partnered[s] && within[s] > Full_Site &&
           std::binary_search(spots[s].atoms.begin(), spots[s].atoms.end(), first_atom);
  };
  int partner = -1;
  double shortest = Close_Distance;
  const auto consider = [&](int atom, double d) {
    if (partner < 0 || atom < partner) {
      partner = atom;
      shortest = d;
    } else if (atom == partner) {
      shortest = std::min(shortest, d);
    }
  };
  for (std::size_t s = 0; s < spots.size(); ++s) {
    if (!crowded_with_first(s)) continue;
    // The other atoms on the spot, at no distance.
    const auto own = std::find(spots[s].atoms.begin(), spots[s].atoms.end(), first_atom);
    for (auto a = spots[s].atoms.begin(); a != spots[s].atoms.end(); ++a)
      if (a != own) consider(*a, 0.0);
  }
  each_close_pair([&](std::size_t s, const Spot& c, double d) {
    if (!crowded_with_first(s)) return;
    for (int atom : c.atoms) consider(atom, d);
  });
  const auto label = [&](std::size_t k) { return std::string(TNVL_Text::trim(atoms.Atoms[k].Label)); };
  result.Warning = " => Warning! Atoms closer than 0.5 A: " + label(first) + " " +
                   label(static_cast<std::size_t>(partner)) + " " + TNVL_Format::F(shortest, 0, 3);
  return result;
}

}  // namespace Valmira_Program
