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
#include <span>
#include <string>
#include <vector>

#include "bonds/valmira_detail.h"
#include "math/math_general.h"
#include "tables/bvs_parameter_tables.h"

namespace TNVL_BVS_Energy_Calc::Valmira_Detail {

namespace {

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

void Compute_Energies(Valmira_Work& w) {
  Line(w.Out, " => Computing energies...");
  Line(w.Out);
  w.Energy.assign(static_cast<std::size_t>(w.N_Solutions), 0.0);
  const std::size_t sites = static_cast<std::size_t>(w.Site_List.N_Atoms);
  // The Ewald work storage of the module, kept from call to call so that a
  // run does not fault in fresh pages for its tables.
  static Ewald_Geometry geometry;
  Prepare_Ewald_Geometry(w.Cell.Cr_Orth_cel, w.Cell.Volume,
                         std::span<const Vec3>(w.Site_List.Positions.data(), sites), geometry);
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
