// Set_Valmira, valences: each ion's candidate valences from the reported
// oxidation states, the combinations of one valence per ion that make the
// cell neutral, and, when none does, the mixed-valence solutions in which
// one transition-metal or rare-earth ion takes the valence that restores
// neutrality.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bonds/valmira_detail.h"
#include "tables/bvs_parameter_tables.h"
#include "text/format.h"

namespace TNVL_BVS_Energy_Calc::Valmira_Detail {

namespace {

using TNVL_Format::Record;
namespace Tables = TNVL_BVS_Parameter_Tables;

bool Is_Usual(int z, int v) {
  for (int state : Tables::Usual_States_Of(z))
    if (state == v) return true;
  return false;
}

// The reported states of the ion's sign in table order (up to the first 0),
// or the single valence 0; oxygen keeps only its first.
void Take_Valences(Valmira_Work& w) {
  w.Valences.assign(static_cast<std::size_t>(w.N_Ions), {});
  Table_Head(w.Out, " => Extracting valences from Oxidation States Table....",
             "    ----------------------------------------------",
             "    Ion, Usual / (Reported) valences");
  for (int e = 0; e < w.N_Ions; ++e) {
    const Ion_Type& ion = w.Ions[static_cast<std::size_t>(e)];
    std::vector<int>& list = w.Valences[static_cast<std::size_t>(e)];
    for (int v : Tables::Reported_States_Of(ion.Z)) {
      if (v == 0) break;
      if ((ion.Sign == 1 && v > 0) || (ion.Sign == -1 && v < 0)) list.push_back(v);
    }
    if (list.empty()) list.push_back(0);
    if (ion.Z == 8) list.resize(1);
    Record r;
    r.put("    ").A(ion.Symbol, 4);
    for (int v : list) {
      if (Is_Usual(ion.Z, v))
        r.put("   ").I(v, 2).put(" ");
      else
        r.put("  (").I(v, 2).put(")");
    }
    Line(w.Out, r);
  }
  Line(w.Out, "    ----------------------------------------------");
  Line(w.Out);
  Line(w.Out, " => Searching for combinations that fulfill the electroneutrality rule...");
  Line(w.Out);
}

Step Too_Many(std::int64_t count) {
  return Fail(" => Too many combinations of valences (" + TNVL_Format::I(count, 0) +
              "). Unable to set charges");
}

// The cell is neutral for the valences when its net charge (the sum over the
// atoms of valence times Occ, the charge of the cell over the general
// multiplicity) is at most a thousandth of its total absolute charge plus
// what the rounding of the occupancies allows for, and in every case below
// half the smallest change one valence step of one atom makes (Half_Step):
// the same for the crystal in its group, in P 1 and in a supercell, and
// never a set one step away from neutral.
bool Is_Neutral(Valmira_Work& w, const float* valences) {
  float net = 0.0f, absolute = 0.0f, rounding = 0.0f;
  for (std::size_t i = 0; i < Atom_Count(w); ++i) {
    const float v = valences[w.Element_Index[i]];
    const float occ = w.Atoms.Atoms[i].Occ;
    net += v * occ;
    absolute += std::fabs(v) * occ;
    rounding += std::fabs(v) * w.Occ_Allowance[i];
  }
  const float cell = net * static_cast<float>(std::max(w.Group.Multiplicity, 1));
  if (std::fabs(cell) < std::fabs(w.Smallest_Net_Charge)) w.Smallest_Net_Charge = cell;
  return std::fabs(net) <= Valmira_Neutrality_Fraction * absolute + rounding && std::fabs(net) < w.Half_Step;
}

// Half the smallest change of the net charge (in the units of Occ) that one
// valence step of one atom of the cell makes: half the smallest site
// occupancy over the general multiplicity (Occ over Mult) of an atom whose
// ion has more than one candidate valence, the same for the crystal in its
// group, in P 1 and in a supercell; no bound when none has.
float Half_Step(const Valmira_Work& w) {
  float smallest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < Atom_Count(w); ++i) {
    // One atom of the cell: one place of the atom's orbit.
    const Atom_Type& atom = w.Atoms.Atoms[i];
    const float occ = atom.Occ / static_cast<float>(std::max(atom.Mult, 1));
    if (occ > 0.0f && w.Valences[static_cast<std::size_t>(w.Element_Index[i])].size() > 1)
      smallest = std::min(smallest, occ);
  }
  return 0.5f * smallest;
}

// Every combination, the first ion varying slowest, each ion through its
// valences in list order; the neutral ones become the solutions.
void Enumerate_Combinations(Valmira_Work& w) {
  const std::size_t ions = static_cast<std::size_t>(w.N_Ions);
  const std::size_t count = static_cast<std::size_t>(w.N_Combinations);
  w.Combinations.assign(ions * count, 0.0f);
  w.Solutions.clear();
  w.N_Solutions = 0;
  w.Smallest_Net_Charge = std::numeric_limits<float>::infinity();
  std::vector<std::size_t> position(ions, 0);
  for (std::size_t k = 0; k < count; ++k) {
    float* column = &w.Combinations[k * ions];
    for (std::size_t e = 0; e < ions; ++e)
      column[e] = static_cast<float>(w.Valences[e][position[e]]);
    if (Is_Neutral(w, column)) {
      w.Solutions.insert(w.Solutions.end(), column, column + ions);
      ++w.N_Solutions;
    }
    for (std::size_t e = ions; e-- > 0;) {
      if (++position[e] < w.Valences[e].size()) break;
      position[e] = 0;
    }
  }
}

bool Is_Transition_Or_Rare_Earth(int z) {
  return (z >= 21 && z <= 30) || (z >= 39 && z <= 48) || (z >= 57 && z <= 80) || z >= 89;
}

Step Mixed_Valences(Valmira_Work& w) {
  Line(w.Out, "    No solution found with integer valences ");
  Line(w.Out, "    Trying solutions with non-integer valences (mixed valence)");
  Line(w.Out);
  std::vector<int> tm_index(static_cast<std::size_t>(w.N_Ions), 0);
  int n_tm = 0;
  for (int e = 0; e < w.N_Ions; ++e)
    if (Is_Transition_Or_Rare_Earth(w.Ions[static_cast<std::size_t>(e)].Z))
      tm_index[static_cast<std::size_t>(e)] = ++n_tm;
  if (n_tm == 0)
    return Fail(" => No transition / earth-rare ion found. Unable to set charges\n"
                "    No combination of the oxidation states makes the cell neutral: the smallest net charge "
                "of the cell is " + TNVL_Format::F(w.Smallest_Net_Charge, 0, 4) + " e");
  if (w.N_Combinations * n_tm > Valmira_Max_Combinations)
    return Too_Many(w.N_Combinations * n_tm);

  const std::size_t ions = static_cast<std::size_t>(w.N_Ions);
  w.Solutions.clear();
  w.N_Solutions = 0;
  for (int t = 1; t <= n_tm; ++t) {
    float occ_t = 0.0f;
    for (int i = 0; i < w.N_Atoms; ++i)
      if (tm_index[static_cast<std::size_t>(w.Element_Index[static_cast<std::size_t>(i)])] == t)
        occ_t += w.Atoms.Atoms[static_cast<std::size_t>(i)].Occ;
    // An ion whose atoms all have occupancy 0 cannot restore neutrality.
    if (occ_t == 0.0f) continue;
    for (std::int64_t c = 0; c < w.N_Combinations; ++c) {
      const float* column = &w.Combinations[static_cast<std::size_t>(c) * ions];
      float rest = 0.0f;
      int ion_t = 0;
      for (int i = 0; i < w.N_Atoms; ++i) {
        const int e = w.Element_Index[static_cast<std::size_t>(i)];
        if (tm_index[static_cast<std::size_t>(e)] == t)
          ion_t = e;
        else
          rest += column[e] * w.Atoms.Atoms[static_cast<std::size_t>(i)].Occ;
      }
      const std::size_t s = w.Solutions.size();
      w.Solutions.insert(w.Solutions.end(), column, column + ions);
      w.Solutions[s + static_cast<std::size_t>(ion_t)] = -(rest / occ_t);
      ++w.N_Solutions;
    }
  }
  if (w.N_Solutions == 0) return Fail(" => No solution found. Unable to set charges");
  return Step::Go_On;
}

}  // namespace

Step Find_Neutral_Combinations(Valmira_Work& w) {
  Take_Valences(w);
  // How far each occupancy as written may lie from the one it stands for,
  // as the readers found it.
  w.Occ_Allowance.assign(Atom_Count(w), 0.0f);
  for (std::size_t i = 0; i < Atom_Count(w); ++i) w.Occ_Allowance[i] = std::fabs(w.Atoms.Atoms[i].Occ_Rounding);
  w.Half_Step = Half_Step(w);
  // The product in 64 bits, saturated far beyond the limit.
  std::int64_t count = 1;
  for (const std::vector<int>& list : w.Valences)
    if (__builtin_mul_overflow(count, static_cast<std::int64_t>(list.size()), &count))
      count = std::numeric_limits<std::int64_t>::max();
  if (count > Valmira_Max_Combinations) return Too_Many(count);
  w.N_Combinations = count;
  Enumerate_Combinations(w);
  if (w.N_Solutions > 0) return Step::Go_On;
  return Mixed_Valences(w);
}

}  // namespace TNVL_BVS_Energy_Calc::Valmira_Detail
