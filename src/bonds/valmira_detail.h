// Working data of one run of Set_Valmira, shared by its phases: the cell
// expansion and census, the cation/anion assignment, the valence
// combinations, and the penalties, energies and final charges. Each phase
// runs only after the previous one went on; nothing survives the run.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "text/format.h"

namespace TNVL_BVS_Energy_Calc::Valmira_Detail {

// One ion per element of the structure, in order of first appearance.
struct Ion_Type {
  std::string Symbol;  // normalised chemical symbol
  std::string Label;   // label of the element's first atom, cut to 10 characters
  int Z = 0;           // column of the element in the oxidation-state tables
  int Sign = 0;        // +1 cation, -1 anion
};

struct Valmira_Work {
  // The orbits given, or orbits of its own.
  Valmira_Work(const Space_Group_Type& g, const Cell_Type& c, Atom_List_Type& a, std::ostream& o,
               TNVL_Crystallographic_Symmetry::Site_Orbits* orbits = nullptr)
      : Group(g), Cell(c), Atoms(a), Out(o), Orbits(orbits != nullptr ? *orbits : Own_Orbits.emplace(g, c)) {}

  // Made before Orbits, which may name them.
  std::optional<TNVL_Crystallographic_Symmetry::Site_Orbits> Own_Orbits;
  const Space_Group_Type& Group;
  const Cell_Type& Cell;
  Atom_List_Type& Atoms;
  std::ostream& Out;
  // The orbits of the atoms in the cell, shared by the expansion and the
  // neighbour search.
  TNVL_Crystallographic_Symmetry::Site_Orbits& Orbits;
  // The positions of the cell on their cell list, made from Orbits; null:
  // the set-up makes its own.
  const TNVL_Geometry_Calc::Neighbour_Grid* Positions = nullptr;
  int N_Atoms = 0;  // atoms of the list

  // Every position of the cell: the Mult positions of atom i from
  // Block_Start[i] on, the blocks in order of first atom; atoms of one orbit
  // (on one spot) share its block.
  std::vector<Vec3> Cell_Positions;
  std::vector<int> Block_Start;
  // The distinct sites of the cell (positions within 0.1 A of one another
  // are one), and the site of each cell position.
  Atoms_Cell_Type Site_List;
  std::vector<int> Site_Index;        // per cell position, from 0
  std::vector<float> Site_Occupancy;  // per site: sum of the Occ of its atoms

  int N_Ions = 0;
  std::vector<int> Element_Index;  // per atom: its ion, from 0
  std::vector<int> Anion_Flag;     // per atom: -1 anion candidate, 0 not
  bool Any_Candidate = false;
  std::vector<int> First_Neighbour;  // per atom: its nearest neighbour, from 0
  std::vector<float> First_Distance;  // per atom: the distance to it, angstrom
  std::vector<int> Atom_Sign;        // per atom: +1 cation, -1 anion
  std::vector<Ion_Type> Ions;

  std::vector<float> Occ_Allowance;        // per atom: |Occ_Rounding|
  float Half_Step = 0.0f;  // in the units of Occ: the bound on the net charge of a neutral set
  std::vector<std::vector<int>> Valences;  // per ion: candidate valences
  std::int64_t N_Combinations = 0;
  std::vector<float> Combinations;  // combination c of ion e at [c * N_Ions + e]
  std::vector<float> Solutions;     // solution s of ion e at [s * N_Ions + e]
  int N_Solutions = 0;
  float Smallest_Net_Charge = 0.0f;  // of the cell, over the combinations: the one nearest 0
  std::vector<int> Unusual_Count;  // per solution
  std::vector<int> Penalty;
  std::vector<double> Energy;      // eV per site
  bool Non_Integer_Found = false;

  float Valence(int s, int e) const { return Solutions[static_cast<std::size_t>(s) * N_Ions + e]; }
};

enum class Step { Go_On, Done, Failed };

// Charge_Error_Flag and Charge_Error_Message set; Step::Failed.
Step Fail(std::string_view message);

// One report line.
inline void Line(std::ostream& out, std::string_view text = {}) { out << text << '\n'; }
inline void Line(std::ostream& out, const TNVL_Format::Record& r) { out << r.str() << '\n'; }

// The opening of a report table: the announcing line, an empty line, and
// the title between two rules.
inline void Table_Head(std::ostream& out, std::string_view announce, std::string_view rule,
                       std::string_view title) {
  Line(out, announce);
  Line(out);
  Line(out, rule);
  Line(out, title);
  Line(out, rule);
}

// The atoms of the list, as a count to index by.
inline std::size_t Atom_Count(const Valmira_Work& w) { return static_cast<std::size_t>(w.N_Atoms > 0 ? w.N_Atoms : 0); }

// The first four characters of a label, blank-filled.
std::string Label4(std::string_view label);

// Phase 1: report header, expansion to the cell with the multiplicity
// check, distinct sites, reference tables, element census.
Step Set_Up(Valmira_Work& w);
// Phase 2: anion candidates, the two early endings, nearest neighbours, signs
// and ions.
Step Assign_Cations_And_Anions(Valmira_Work& w);
// Phase 3: candidate valences and the electroneutral combinations, integer
// first, mixed valences otherwise.
Step Find_Neutral_Combinations(Valmira_Work& w);
// Phase 4: penalties, reduction, energies, the table, final charges; fails
// only for a cell whose Ewald sum is refused (Ewald_Refusal).
Step Rank_Solutions(Valmira_Work& w);

// Unusual count and penalty of solution s (from 0).
void Score(const Valmira_Work& w, int s, int& unusual, int& penalty);
// Number of solutions equivalent to the first (ordered by penalty, then by
// energy within a penalty): same penalty, energy within 0.001 eV of it.
int Count_Equivalent(std::span<const int> penalty, std::span<const double> energy);

// The penalty loop: Unusual_Count and Penalty of every solution, one static
// block of solutions per thread. A team is formed only from this many
// solutions on (a solution costs some tens of nanoseconds, a team far more
// on a busy machine); the tests lower it to force the parallel loop.
inline int Penalty_Loop_Threshold = 4096;
void Calc_Solution_Penalties(Valmira_Work& w);

}  // namespace TNVL_BVS_Energy_Calc::Valmira_Detail
