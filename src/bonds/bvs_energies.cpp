// The energy of a point ion, the bond-valence cost functions and the radius
// of a species.
#include <cmath>
#include <string>
#include <vector>

#include "bonds/bvs_services_detail.h"
#include "geometry/geometry_calc.h"
#include "tables/element_tables.h"

namespace TNVL_BVS_Energy_Calc {

namespace {

namespace GC = TNVL_Geometry_Calc;
namespace PT = TNVL_BVS_Parameter_Tables;

// A charge of 0 counts as positive, so a neutral atom is treated as like to the cations.
int Sign_Of(float q) { return q < 0.0f ? -1 : 1; }

// The bond-valence sums over the coordination table behind both costs. Like
// neighbours add `like(i, j, d)` to `like_sum`; counted atoms get their
// effective coordination number. False (the error set) when a species
// number does not fit the tables.
template <typename Like>
bool Cost_Sums(BVS_Atom_List_Type& A, bool use_exclusion, double& sum_w_r1, double& sum_w_r1_2,
               double& like_sum, Like like) {
  // Zeroed before the species check, so that the callers read zeros when it fails.
  sum_w_r1 = sum_w_r1_2 = like_sum = 0.0;
  if (!detail::Check_Species(A, BVS_D0_Table, BVS_B_Table)) return false;
  const float t = Bond_Radius_Factor(A);
  const int natoms = detail::Atoms_Used(A);
  for (int i = 0; i < natoms; ++i) {
    Atom_Type& atom = A.Atom[static_cast<std::size_t>(i)];
    // An excluded atom is passed over only as a centre: it keeps its former Aux_Reals[2] but still
    // counts as a neighbour of others.
    if (use_exclusion && atom.Aux_Reals[4] > 0.01f) continue;
    const int p = atom.Aux_Ints[0];
    const float ri = A.Radius[static_cast<std::size_t>(p - 1)];
    float n_eff = 0.0f, v = 0.0f;
    // Atoms beyond the end of the coordination table have no neighbours. They still enter the
    // sums, with a bond-valence sum of 0.
    const int neighbours = i < static_cast<int>(GC::Coord_Count.size()) ? GC::Coord_Count[static_cast<std::size_t>(i)] : 0;
    for (int k = 0; k < neighbours; ++k) {
      const int j = GC::Coord_Atom(k, i);
      // The table holds 1-based atom numbers; one outside the list is skipped before it is used as
      // an index.
      if (j < 1 || j > natoms) continue;
      const Atom_Type& other = A.Atom[static_cast<std::size_t>(j - 1)];
      const int s = other.Aux_Ints[0];
      const float rj = A.Radius[static_cast<std::size_t>(s - 1)];
      const float d = GC::Coord_Dist(k, i);
      if (Sign_Of(other.Charge) == Sign_Of(atom.Charge)) {
        like_sum += like(atom, other, ri, rj, d);
      } else if (d <= (ri + rj) * (1.0f + t)) {
        // Reached only within the stretched sum of radii: 0.74 + 1.40 with t = 0.2 allows
        // distances up to 2.568. The neighbour's weight scales both its share of the coordination
        // number and its valence, which is 1 at d = D0 and falls by a factor e for each B beyond
        // it.
        const float w = other.Aux_Reals[0];
        n_eff += w;
        v += w * std::exp((BVS_D0_Table(p - 1, s - 1) - d) / BVS_B_Table(p - 1, s - 1));
      }
    }
    atom.Aux_Reals[2] = n_eff;
    // Deviation of the valence sum from the size of the charge: a sum of 1.8 on a charge of -2
    // gives -0.2. With a weight w of 4 it adds 0.8 to the linear sum and 0.16 to the squared one.
    const float r1 = v - std::abs(atom.Charge);
    const double w = static_cast<double>(static_cast<float>(atom.Mult) * atom.Aux_Reals[0]);
    sum_w_r1 += w * std::abs(r1);
    sum_w_r1_2 += w * r1 * r1;
  }
  return true;
}

// Percentage per atom of the cell: a sum of 0.8 over 8 atoms gives 10. A count of 0 gives 0
// instead of a division by zero.
float Linear_Cost(double sum, float cell_atoms) {
  return cell_atoms != 0.0f ? static_cast<float>(100.0 * sum / cell_atoms) : 0.0f;
}

}  // namespace

// Takes the same path as the map for a single position, so the size check is made with a 1 by 1 by
// 1 grid. The energy is assigned only at the end; an early return leaves the caller's value as it
// was.
void Calc_Point_Atom_Energy(const BVS_Atom_List_Type& A, const Space_Group_Type& group, const Cell_Type& cell,
                            float x, float y, float z, std::string_view species, float dmax, float& energy) {
  if (A.Natoms < 1 || !detail::Map_Fits("Calc_Point_Atom_Energy", cell, dmax, 1, 1, 1)) return;
  const std::vector<int> n = detail::Principal_Quantum_Numbers(A);
  detail::Test_Ion ion;
  TNVL_Atom_TypeDef::Atom_List_Type cell_atoms;
  if (!detail::Energy_Setup(A, group, species, false, ion, cell_atoms)) return;

  const std::vector<detail::Energy_Term> terms = detail::Energy_Terms(A, cell_atoms, ion, n, dmax);
  int count = 0;
  energy = detail::Landscape_Energy(terms, cell, {x, y, z}, detail::Fraction_Reach(cell, dmax), dmax, count);
}

// Leaves out excluded atoms as centres. The sums 0.8 and 0.16 over 8 atoms give 10 in the linear
// form and 100 * sqrt(0.02), about 14.1, with Rms.
void Calc_GII_Cost(BVS_Atom_List_Type& A, float& cost, float* repulsion, bool Rms) {
  double sum_w_r1 = 0.0, sum_w_r1_2 = 0.0, rep = 0.0;
  const bool ok = Cost_Sums(A, true, sum_w_r1, sum_w_r1_2, rep,
                            [](const Atom_Type&, const Atom_Type&, float ri, float rj, float d) {
                              // Steep penalty that reaches 1 at 0.8 times the sum of the radii; at
                              // the full sum it is already down to 0.8^18, about 0.018.
                              return std::pow(static_cast<double>(0.8f * (ri + rj) / d), 18);
                            });
  const float cells = A.N_Atoms_UCell;
  if (!ok || cells == 0.0f) cost = 0.0f;
  else if (Rms) cost = static_cast<float>(100.0 * std::sqrt(sum_w_r1_2 / cells));
  else cost = Linear_Cost(sum_w_r1, cells);
  if (repulsion) *repulsion = static_cast<float>(rep);
}

// Unlike the other cost, takes every atom as a centre and only the linear form.
void Calc_GII_Coulomb_Cost(BVS_Atom_List_Type& A, float& cost, float& coulomb) {
  double sum_w_r1 = 0.0, sum_w_r1_2 = 0.0, sum = 0.0;
  const bool ok = Cost_Sums(A, false, sum_w_r1, sum_w_r1_2, sum,
                            [](const Atom_Type& a, const Atom_Type& b, float ri, float rj, float d) {
                              // Like charges make the first term positive or zero, so both terms
                              // push the pair apart. The second is 1 where d equals the sum of the
                              // radii.
                              return static_cast<double>(a.Charge * b.Charge / d) +
                                     std::pow(static_cast<double>((ri + rj) / d), 18);
                            });
  cost = ok ? Linear_Cost(sum_w_r1, A.N_Atoms_UCell) : 0.0f;
  coulomb = static_cast<float>(sum);
}

void Get_Species_Radius(std::string_view code, float& radius) {
  if (PT::Atomic_Properties_Table.empty()) PT::Set_Atomic_Properties_Table();
  radius = 0.0f;
  const int k = PT::Find_Ion_Record(PT::Atomic_Properties_Table, code);
  // Record numbers start at 1, so the index is one less. With no record the radius stays 0 and the
  // covalent radius below is asked for, as it is for a tabulated radius under 0.01.
  if (k > 0) radius = PT::Atomic_Properties_Table[static_cast<std::size_t>(k - 1)].Radius;
  if (radius < 0.01f) TNVL_Element_Tables::Get_Covalent_Radius(code, radius);
}

}  // namespace TNVL_BVS_Energy_Calc
