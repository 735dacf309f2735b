// Set_Valmira, ranking: the penalty of every solution against the usual
// oxidation states (the parallel loop), the cut of a large solution set to
// its minimum-penalty solutions, the order by penalty, the Ewald energy of
// each solution, the order by energy within equal penalties, the table of
// solutions, and the final charges as the average of the solutions
// equivalent to the best.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "bonds/valmira_detail.h"
#include "math/math_general.h"
#include "tables/bvs_parameter_tables.h"

namespace TNVL_BVS_Energy_Calc::Valmira_Detail {

namespace {

using TNVL_Crystallographic_Symmetry::Sym_Oper_Type;
using TNVL_Format::Record;
namespace Tables = TNVL_BVS_Parameter_Tables;

// Unusual count and penalty of solution s: a valence equal to one of the
// ion's 8 usual entries (zeros included) is usual; any other adds 1 to the
// count and to the penalty the whole part of its distance to the nearest
// usual state of the ion's sign (100 when there is none).
}  // namespace

void Score(const Valmira_Work& w, int s, int& unusual, int& penalty) {
  unusual = 0;
  penalty = 0;
  for (int e = 0; e < w.N_Ions; ++e) {
    const Ion_Type& ion = w.Ions[static_cast<std::size_t>(e)];
    const float v = w.Valence(s, e);
    const std::span<const int> usual = Tables::Usual_States_Of(ion.Z);
    bool is_usual = false;
    for (int k : usual) is_usual = is_usual || v == static_cast<float>(k);
    if (is_usual) continue;
    ++unusual;
    int d = 100;
    for (int k : usual) {
      if (k == 0) break;
      if ((ion.Sign == 1 && k > 0) || (ion.Sign == -1 && k < 0))
        d = std::min(d, static_cast<int>(std::fabs(v - static_cast<float>(k))));
    }
    penalty += d;
  }
}

namespace {

void Swap_Columns(Valmira_Work& w, int s, int t) {
  const std::size_t ions = static_cast<std::size_t>(w.N_Ions);
  std::swap_ranges(w.Solutions.begin() + static_cast<std::ptrdiff_t>(s * ions),
                   w.Solutions.begin() + static_cast<std::ptrdiff_t>((s + 1) * ions),
                   w.Solutions.begin() + static_cast<std::ptrdiff_t>(t * ions));
}

void Keep_Minimum_Penalty(Valmira_Work& w, int minimum) {
  Line(w.Out, "    number of solutions too large");
  Line(w.Out, "    work only with solutions with the minimum penalty");
  Line(w.Out);
  const std::size_t ions = static_cast<std::size_t>(w.N_Ions);
  int kept = 0;
  for (int s = 0; s < w.N_Solutions; ++s) {
    if (w.Penalty[static_cast<std::size_t>(s)] != minimum) continue;
    std::copy_n(w.Solutions.begin() + static_cast<std::ptrdiff_t>(s * ions), ions,
                w.Solutions.begin() + static_cast<std::ptrdiff_t>(kept * ions));
    w.Unusual_Count[static_cast<std::size_t>(kept)] = w.Unusual_Count[static_cast<std::size_t>(s)];
    ++kept;
  }
  w.N_Solutions = kept;
  w.Solutions.resize(static_cast<std::size_t>(kept) * ions);
  w.Penalty.assign(static_cast<std::size_t>(kept), minimum);
  w.Unusual_Count.resize(static_cast<std::size_t>(kept));
}

// Exchange passes over the solutions first..last-1 until none exchanges:
// equal keys keep their order.
template <typename Key>
void Exchange_Sort(Valmira_Work& w, int first, int last, std::vector<Key>& key) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int s = first; s < last; ++s) {
      if (!(key[static_cast<std::size_t>(s + 1)] < key[static_cast<std::size_t>(s)])) continue;
      Swap_Columns(w, s, s + 1);
      std::swap(key[static_cast<std::size_t>(s)], key[static_cast<std::size_t>(s + 1)]);
      exchanged = true;
    }
  }
}

// The charge of each site for solution s: the occupancy-weighted mean of the
// valences of its atoms (0 for a site of zero occupancy).
void Fill_Site_Charges(const Valmira_Work& w, int s, std::vector<float>& charges) {
  std::fill(charges.begin(), charges.end(), 0.0f);
  for (int i = 0; i < w.N_Atoms; ++i) {
    const Atom_Type& atom = w.Atoms.Atoms[static_cast<std::size_t>(i)];
    const float v = w.Valence(s, w.Element_Index[static_cast<std::size_t>(i)]);
    const int first = w.Block_Start[static_cast<std::size_t>(i)];
    for (int p = first; p < first + atom.Mult; ++p) {
      const std::size_t site = static_cast<std::size_t>(w.Site_Index[static_cast<std::size_t>(p)]);
      if (w.Site_Occupancy[site] != 0.0f) charges[site] += v * atom.Occ / w.Site_Occupancy[site];
    }
  }
}

// The largest distance (angstrom) between a site and the image of another
// by an operator of the group at which the two count as one another's image
// for the Ewald sum: far above the rounding of single-precision
// coordinates, far below that of written ones.
constexpr double Row_Image_Distance = 1.0e-5;

// The weight of each site's real-space row in the Ewald sum (Row_Weight).
// Where every operator of the group keeps the metric of the cell and maps
// every site onto a site of the same atoms, the sites of an orbit carry
// equal charges in every solution and have equal rows: the first site of
// each orbit stands for the orbit, with its size as the weight. Empty (every
// row summed) for a group of one operator, or a structure its operators do
// not map onto itself: rounded coordinates, a cell that does not keep the
// group's metric.
std::vector<int> Site_Row_Weights(const Valmira_Work& w) {
  const std::size_t sites = static_cast<std::size_t>(std::max(w.Site_List.N_Atoms, 0));
  const std::vector<Sym_Oper_Type>& ops = w.Group.Sym_Ops;
  if (ops.size() < 2 || sites < 2) return {};
  const Mat3& m = w.Cell.Cr_Orth_cel;
  double metric[3][3];
  double scale = 0.0;
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t l = 0; l < 3; ++l) {
      metric[k][l] = 0.0;
      for (std::size_t r = 0; r < 3; ++r) metric[k][l] += static_cast<double>(m[r][k]) * static_cast<double>(m[r][l]);
      if (k == l) scale += metric[k][l];
    }
  if (!std::isfinite(scale) || !(scale > 0.0)) return {};
  // A zero of the rotation makes its terms exact zeros (the metric is
  // finite once its trace is), which leave the sum as it is but for the
  // sign of a zero, which the test does not see: they are skipped.
  for (const Sym_Oper_Type& op : ops)
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t l = 0; l < 3; ++l) {
        double kept = 0.0;
        for (std::size_t a = 0; a < 3; ++a) {
          if (op.Rotation[a][k] == 0) continue;
          for (std::size_t b = 0; b < 3; ++b)
            if (op.Rotation[b][l] != 0)
              kept += static_cast<double>(op.Rotation[a][k]) * metric[a][b] * static_cast<double>(op.Rotation[b][l]);
        }
        if (!(std::fabs(kept - metric[k][l]) <= 1.0e-6 * scale)) return {};
      }
  // The atoms of each site, in the order its charge sums them: sites of the
  // same atoms have the same charge.
  std::vector<std::vector<int>> atoms_at(sites);
  for (std::size_t i = 0; i < Atom_Count(w); ++i) {
    const int first = w.Block_Start[i];
    for (int p = first; p < first + w.Atoms.Atoms[i].Mult; ++p)
      atoms_at[static_cast<std::size_t>(w.Site_Index[static_cast<std::size_t>(p)])].push_back(static_cast<int>(i));
  }
  std::map<std::vector<int>, std::size_t> class_of_atoms;
  std::vector<std::size_t> class_of(sites);
  std::vector<std::array<double, 3>> at(sites);
  for (std::size_t s = 0; s < sites; ++s) {
    class_of[s] = class_of_atoms.try_emplace(atoms_at[s], class_of_atoms.size()).first->second;
    for (std::size_t c = 0; c < 3; ++c) {
      const double x = static_cast<double>(w.Site_List.Positions[s][c]);
      if (!std::isfinite(x)) return {};
      at[s][c] = x - std::floor(x);
    }
  }
  // The sites of each class by their first coordinate.
  std::vector<std::vector<std::pair<double, std::size_t>>> by_x(class_of_atoms.size());
  for (std::size_t s = 0; s < sites; ++s) by_x[class_of[s]].emplace_back(at[s][0], s);
  for (auto& list : by_x) std::sort(list.begin(), list.end());
  const double window = Row_Image_Distance * static_cast<double>(w.Cell.Rec_Lengths[0]);
  constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
  // The site of the class within Row_Image_Distance of the point, or None.
  auto site_at = [&](std::size_t cls, const Vec3& point) {
    std::array<double, 3> u;
    for (std::size_t c = 0; c < 3; ++c) u[c] = static_cast<double>(point[c]) - std::floor(static_cast<double>(point[c]));
    const auto& list = by_x[cls];
    for (double shift : {-1.0, 0.0, 1.0}) {
      // The sites are in [0, 1] (a tiny negative coordinate reduces to 1):
      // a shifted window that misses that range holds none of them.
      if (!(u[0] + shift + window >= 0.0 && u[0] + shift - window <= 1.0)) continue;
      auto e = std::lower_bound(list.begin(), list.end(), std::pair<double, std::size_t>(u[0] + shift - window, 0));
      for (; e != list.end() && e->first <= u[0] + shift + window; ++e) {
        double d[3];
        for (std::size_t c = 0; c < 3; ++c) {
          d[c] = u[c] - at[e->second][c];
          d[c] -= std::nearbyint(d[c]);
        }
        double squared = 0.0;
        for (std::size_t r = 0; r < 3; ++r) {
          const double x = (static_cast<double>(m[r][0]) * d[0] + static_cast<double>(m[r][1]) * d[1]) +
                           static_cast<double>(m[r][2]) * d[2];
          squared += x * x;
        }
        if (squared <= Row_Image_Distance * Row_Image_Distance) return e->second;
      }
    }
    return None;
  };
  // The orbit of each site not met before; an image that falls on the
  // orbit of another site (operators that are not a group) gives up.
  std::vector<int> weight(sites, 0);
  std::vector<std::size_t> orbit_of(sites, None);
  for (std::size_t s = 0; s < sites; ++s) {
    if (orbit_of[s] != None) continue;
    orbit_of[s] = s;
    weight[s] = 1;
    for (const Sym_Oper_Type& op : ops) {
      const std::size_t t = site_at(class_of[s], Apply_Sym_Oper(op, w.Site_List.Positions[s]));
      if (t == None || (orbit_of[t] != None && orbit_of[t] != s)) return {};
      if (orbit_of[t] == s) continue;
      orbit_of[t] = s;
      ++weight[s];
    }
  }
  return weight;
}

void Compute_Energies(Valmira_Work& w) {
  Line(w.Out, " => Computing energies...");
  Line(w.Out);
  w.Energy.assign(static_cast<std::size_t>(w.N_Solutions), 0.0);
  const std::size_t sites = static_cast<std::size_t>(w.Site_List.N_Atoms);
  // The Ewald work storage of the module, kept from call to call so that a
  // run does not fault in fresh pages for its tables.
  static Ewald_Geometry geometry;
  const std::vector<int> row_weights = Site_Row_Weights(w);
  Prepare_Ewald_Geometry(w.Cell.Cr_Orth_cel, w.Cell.Volume,
                         std::span<const Vec3>(w.Site_List.Positions.data(), sites), row_weights, geometry);
  // Solutions that differ only in valences no site carries give the same
  // site charges: the energy of charges met before is taken again (the
  // same bits).
  std::vector<float> charges(sites);
  std::vector<std::vector<float>> met;
  std::vector<double> met_energy;
  auto same_bits = [](float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  };
  for (int s = 0; s < w.N_Solutions; ++s) {
    Fill_Site_Charges(w, s, charges);
    std::copy(charges.begin(), charges.end(), w.Site_List.Charges.begin());
    std::size_t m = 0;
    while (m < met.size() && !std::equal(charges.begin(), charges.end(), met[m].begin(), same_bits)) ++m;
    if (m == met.size()) {
      met.push_back(charges);
      met_energy.push_back(Ewald_Energy(geometry, charges));
    }
    w.Energy[static_cast<std::size_t>(s)] = met_energy[m];
  }
}

void Order_By_Energy_Within_Penalties(Valmira_Work& w) {
  int g = 0;
  while (g < w.N_Solutions - 1) {
    int h = g;
    while (h + 1 < w.N_Solutions &&
           w.Penalty[static_cast<std::size_t>(h + 1)] == w.Penalty[static_cast<std::size_t>(g)])
      ++h;
    if (h == g) {
      ++g;
      continue;
    }
    Exchange_Sort(w, g, h, w.Energy);
    g = h + 1;
  }
}

void Write_Table(const Valmira_Work& w) {
  std::string rule = "     ";
  for (int e = 0; e < w.N_Ions; ++e) rule += "---------";
  rule += "---------------------";
  Line(w.Out, rule);
  Record head;
  for (const Ion_Type& ion : w.Ions) head.put("     ").A(ion.Symbol, 4);
  head.put("  Energy (eV/atom) Penalty");
  Line(w.Out, head);
  Line(w.Out, rule);
  for (int s = 0; s < w.N_Solutions; ++s) {
    Record row;
    row.put("    ");
    for (int e = 0; e < w.N_Ions; ++e) row.F(w.Valence(s, e), 5, 2).put("    ");
    row.put("     ")
        .F(w.Energy[static_cast<std::size_t>(s)], 8, 3)
        .I(w.Penalty[static_cast<std::size_t>(s)], 9);
    Line(w.Out, row);
  }
  Line(w.Out, rule);
  Line(w.Out);
}

}  // namespace

int Count_Equivalent(std::span<const int> penalty, std::span<const double> energy) {
  int count = 1;
  for (std::size_t s = 1; s < penalty.size(); ++s)
    if (penalty[s] == penalty[0] && std::fabs(energy[s] - energy[0]) < Valmira_Equivalent_Energy)
      ++count;
  return count;
}

void Calc_Solution_Penalties(Valmira_Work& w) {
  w.Unusual_Count.assign(static_cast<std::size_t>(w.N_Solutions), 0);
  w.Penalty.assign(static_cast<std::size_t>(w.N_Solutions), 0);
  const Valmira_Work& shared = w;
  int* unusual = w.Unusual_Count.data();
  int* penalty = w.Penalty.data();
  const int n = w.N_Solutions;
#pragma omp parallel for schedule(static) if (n >= Penalty_Loop_Threshold)
  for (int s = 0; s < n; ++s) Score(shared, s, unusual[s], penalty[s]);
}

Step Rank_Solutions(Valmira_Work& w) {
  Calc_Solution_Penalties(w);
  int minimum = INT_MAX, zero = 0;
  for (int s = 0; s < w.N_Solutions; ++s) {
    minimum = std::min(minimum, w.Penalty[static_cast<std::size_t>(s)]);
    if (w.Unusual_Count[static_cast<std::size_t>(s)] == 0) ++zero;
  }
  Line(w.Out, Record().put("    ").I(w.N_Solutions, 10).put(" solutions found"));
  Line(w.Out, Record().put("    ").I(zero, 10).put(
                  " solutions with usual formal charges (penalty = 0)"));
  Line(w.Out);
  if (w.N_Solutions > Valmira_Max_Energy_Solutions) Keep_Minimum_Penalty(w, minimum);
  Exchange_Sort(w, 0, w.N_Solutions - 1, w.Penalty);

  // The sum's work is set by the cell and the sites: a structure beyond its
  // bounds is refused before any of its work.
  const std::string refusal =
      Ewald_Refusal(w.Cell.Cr_Orth_cel, w.Cell.Volume, static_cast<std::size_t>(w.Site_List.N_Atoms));
  if (!refusal.empty()) return Fail(refusal);
  Compute_Energies(w);
  Order_By_Energy_Within_Penalties(w);
  Write_Table(w);

  const int count = Count_Equivalent(w.Penalty, w.Energy);
  if (count > 1) {
    Line(w.Out, Record().put("     ").I(count, 2).put(" equivalent solutions found."));
    Line(w.Out, "        final solution = average of equivalent solutions");
    Line(w.Out);
  }
  for (int i = 0; i < w.N_Atoms; ++i) {
    Atom_Type& atom = w.Atoms.Atoms[static_cast<std::size_t>(i)];
    const int e = w.Element_Index[static_cast<std::size_t>(i)];
    float sum = 0.0f;
    for (int s = 0; s < count; ++s) sum += w.Valence(s, e);
    atom.Charge = sum / static_cast<float>(count);
    if (std::fabs(atom.Charge - static_cast<float>(TNVL_Math_General::nint(atom.Charge))) > 0.001f)
      w.Non_Integer_Found = true;
  }
  return Step::Done;
}

}  // namespace TNVL_BVS_Energy_Calc::Valmira_Detail
