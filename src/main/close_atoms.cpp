// Atoms of the cell closer than 0.5 A: a row given twice, a TNV file
// doubled, a split site, an atom just off a special position. The charge
// assignment counts every one of them as an atom of its own, so the program
// says so before the charges.
//
// The atoms of the cell are those the charge assignment expands (each
// atom's orbit under the group, its coinciding images merged under the
// same tolerance); two of them, or an atom and its own image under a
// lattice translation, closer than 0.5 A are a close pair. The neighbour
// search of the geometry module passes over images nearer than 0.001 A,
// which is just the case of a row given twice, so the pairs are sought
// here: the cell atoms are binned over the unit cell in bins at least 0.5 A
// across the lattice planes, and each atom looks only at the bins that can
// hold a partner within 0.5 A. The bins visited are counted from the metric
// before the search, and a cell that would need more than a stated number
// is refused.
#include <algorithm>
#include <array>
#include <cmath>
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
// Bins visited by the whole search: about a second of work.
constexpr double Max_Bin_Visits = 1.0e8;

struct Cell_Atom {
  int atom = 0;                  // index in the atom list
  std::array<double, 3> f{};     // fractional position in [0, 1)
};

long long Floor(double x) { return static_cast<long long>(std::floor(x)); }

}  // namespace

Close_Atoms Find_Close_Atoms(const Cell_Type& cell, const Space_Group_Type& group,
                             const Atom_List_Type& atoms) {
  Close_Atoms result;
  const auto held = static_cast<std::size_t>(std::max(TNVL_Atom_TypeDef::Atoms_Held(atoms), 0));
  if (held == 0) return result;

  // The atoms of the cell, atom by atom.
  std::vector<Cell_Atom> cell_atoms;
  std::vector<std::size_t> first(held + 1, 0);
  {
    const TNVL_Math_General::Math_Tolerance_Guard tolerance(Orbit_Tolerance);
    std::vector<Vec3> orbit;
    for (std::size_t i = 0; i < held; ++i) {
      first[i] = cell_atoms.size();
      int m = 0;
      TNVL_Crystallographic_Symmetry::Get_Orbit(atoms.Atoms[i].Position, group, m, orbit);
      for (const Vec3& x : orbit) {
        Cell_Atom a;
        a.atom = static_cast<int>(i);
        for (std::size_t q = 0; q < 3; ++q) {
          const double v = x[q];
          a.f[q] = std::isfinite(v) ? v - std::floor(v) : 0.0;
          if (a.f[q] >= 1.0) a.f[q] = 0.0;
        }
        cell_atoms.push_back(a);
      }
    }
    first[held] = cell_atoms.size();
  }
  const double n = static_cast<double>(cell_atoms.size());

  // Bins per axis: as many as fit 0.5 A between lattice planes, no more in
  // all than twice the atoms; rho[q] is 0.5 A in fractions of axis q.
  std::array<double, 3> rho{};
  std::array<long long, 3> bins{};
  for (std::size_t q = 0; q < 3; ++q) {
    const double reciprocal = cell.Rec_Lengths[q];
    if (!(std::isfinite(reciprocal) && reciprocal > 0.0)) return result;
    rho[q] = Close_Distance * reciprocal;
    bins[q] = static_cast<long long>(std::clamp(std::floor(1.0 / rho[q]), 1.0, 1.0e6));
  }
  const double room = std::max(8.0, 2.0 * n);
  while (static_cast<double>(bins[0]) * static_cast<double>(bins[1]) * static_cast<double>(bins[2]) > room) {
    long long& largest = *std::max_element(bins.begin(), bins.end());
    largest = std::max(1LL, largest / 2);
  }
  double visits = n;
  for (std::size_t q = 0; q < 3; ++q)
    visits *= std::floor(2.0 * rho[q] * static_cast<double>(bins[q])) + 2.0;
  if (visits > Max_Bin_Visits) {
    result.Error = " => Error! The search for atoms closer than 0.5 A would visit " +
                   TNVL_Format::I(static_cast<long long>(visits), 0) + " bins (at most " +
                   TNVL_Format::I(static_cast<long long>(Max_Bin_Visits), 0) + ")";
    return result;
  }

  // The cell atoms by bin.
  const auto bin_of = [&](const std::array<long long, 3>& b) {
    return static_cast<std::size_t>((b[0] * bins[1] + b[1]) * bins[2] + b[2]);
  };
  const auto home = [&](const Cell_Atom& a) {
    std::array<long long, 3> b{};
    for (std::size_t q = 0; q < 3; ++q)
      b[q] = std::min(Floor(a.f[q] * static_cast<double>(bins[q])), bins[q] - 1);
    return bin_of(b);
  };
  std::vector<std::size_t> start(static_cast<std::size_t>(bins[0] * bins[1] * bins[2]) + 1, 0);
  for (const Cell_Atom& a : cell_atoms) ++start[home(a) + 1];
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<std::size_t> order(cell_atoms.size());
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t k = 0; k < cell_atoms.size(); ++k) order[next[home(cell_atoms[k])]++] = k;
  }

  // Atom by atom, the partners of every cell atom of it among itself and
  // the atoms after it: the first atom with a partner, its first partner in
  // atom order, and their shortest distance.
  const Mat3& m = cell.Cr_Orth_cel;
  for (std::size_t i = 0; i < held; ++i) {
    int partner = -1;
    double shortest = Close_Distance;
    for (std::size_t p = first[i]; p < first[i + 1]; ++p) {
      const Cell_Atom& a = cell_atoms[p];
      std::array<long long, 3> low{}, high{};
      for (std::size_t q = 0; q < 3; ++q) {
        low[q] = Floor((a.f[q] - rho[q]) * static_cast<double>(bins[q]));
        high[q] = Floor((a.f[q] + rho[q]) * static_cast<double>(bins[q]));
      }
      for (long long u0 = low[0]; u0 <= high[0]; ++u0)
        for (long long u1 = low[1]; u1 <= high[1]; ++u1)
          for (long long u2 = low[2]; u2 <= high[2]; ++u2) {
            const std::array<long long, 3> u{u0, u1, u2};
            std::array<long long, 3> b{}, t{};
            for (std::size_t q = 0; q < 3; ++q) {
              t[q] = Floor(static_cast<double>(u[q]) / static_cast<double>(bins[q]));
              b[q] = u[q] - t[q] * bins[q];
            }
            const std::size_t bin = bin_of(b);
            for (std::size_t s = start[bin]; s < start[bin + 1]; ++s) {
              const std::size_t k = order[s];
              const Cell_Atom& c = cell_atoms[k];
              if (c.atom < static_cast<int>(i) || (partner >= 0 && c.atom > partner)) continue;
              if (k == p && t == std::array<long long, 3>{}) continue;  // the atom itself
              std::array<double, 3> d{};
              for (std::size_t q = 0; q < 3; ++q) d[q] = c.f[q] + static_cast<double>(t[q]) - a.f[q];
              double squared = 0.0;
              for (std::size_t r = 0; r < 3; ++r) {
                const double x = m[r][0] * d[0] + m[r][1] * d[1] + m[r][2] * d[2];
                squared += x * x;
              }
              const double distance = std::sqrt(squared);
              if (!(distance < Close_Distance)) continue;
              if (partner < 0 || c.atom < partner) {
                partner = c.atom;
                shortest = distance;
              } else {
                shortest = std::min(shortest, distance);
              }
            }
          }
    }
    if (partner >= 0) {
      const auto label = [&](int k) {
        return std::string(TNVL_Text::trim(atoms.Atoms[static_cast<std::size_t>(k)].Label));
      };
      result.Warning = " => Warning! Atoms closer than 0.5 A: " + label(static_cast<int>(i)) + " " +
                       label(partner) + " " + TNVL_Format::F(shortest, 0, 3);
      return result;
    }
  }
  return result;
}

}  // namespace Valmira_Program
