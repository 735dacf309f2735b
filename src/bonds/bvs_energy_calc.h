// TNVL_BVS_Energy_Calc: formal charges, Ewald energies and the bond-valence
// services.
//
// The module holds the charge assignment (Set_Valmira): it expands a
// structure to its unit cell, decides from nearest neighbours and
// electronegativities which elements are cations and which anions, takes
// candidate valences from the tables of reported oxidation states, keeps the
// electroneutral combinations, ranks them by a penalty against the usual
// states and by their Ewald lattice energy (Calc_Ewald_Energy), and writes
// the average of the best equivalent solutions into the atoms' charges. It
// also holds the record the bond-valence services work on
// (BVS_Atom_List_Type) with the module's error state, the texts of the
// sources of the tabulated bond-valence parameters, and the internal anion
// list (the anion list of the bond-valence tables under this module's names:
// the same storage, not a copy).
//
// Conventions. Reals are single precision unless a name says otherwise;
// energies are in eV, distances in angstrom, positions fractional. Texts are
// std::string without trailing blanks; a field's width is applied where it
// cuts or pads. Atom 1 of a list is Atoms[0]; the numbers the reports show
// count from 1.
//
// The module's state (its two error states, the tables it fills through
// other modules, the global Math_Tolerance that Set_Valmira changes for its
// run) is process-wide: call it from one thread at a time. The only parallel
// loop is the penalty loop inside Set_Valmira; its result does not depend on
// the number of threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "math/math_types.h"
#include "symmetry/crystallographic_symmetry.h"
#include "tables/bvs_parameter_tables.h"

namespace TNVL_BVS_Energy_Calc {

using TNVL_Atom_TypeDef::Atom_List_Type;
using TNVL_Atom_TypeDef::Atom_Type;
using TNVL_Atom_TypeDef::Atoms_Cell_Type;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Crystallographic_Symmetry::Space_Group_Type;
using TNVL_Math::Mat3;
using TNVL_Math::Vec3;

// ============================================================================
// Sources of the bond-valence parameters and the internal anion list
// ============================================================================

inline constexpr int BV_Reference_Count = 37;
inline constexpr std::size_t BV_Reference_Length = 80;

// Source texts by the number the bond-valence tables carry, 0 to 36, without
// their trailing blanks (at most BV_Reference_Length characters). Text 0,
// "Unknown  (provided by the user)", stands for parameters without a source.
extern const std::array<std::string_view, BV_Reference_Count> BV_References;

// Text n of BV_References; text 0 for a number outside 0 to 36.
inline std::string_view BV_Reference_Text(int n) {
  return BV_References[n >= 0 && n < BV_Reference_Count ? n : 0];
}

// The 14 anions the module knows ("O-2 F-1 CL-1BR-1..." once joined) and
// their radii; the position of an anion is its column in the per-anion
// arrays of the bond-valence records.
inline constexpr const auto& Internal_Anion_Codes = TNVL_BVS_Parameter_Tables::BVS_Anions;
inline constexpr const auto& Internal_Anion_Radii = TNVL_BVS_Parameter_Tables::BVS_Anion_Radii;

// ============================================================================
// Error state of the bond-valence services
// ============================================================================

inline constexpr std::size_t BVS_Message_Length = 150;

inline bool BVS_Error_Flag = false;
// The last failure, without trailing blanks, at most 150 characters.
inline std::string BVS_Error_Message;

// Flag false, message blank.
void Reset_BVS_Error();
// Flag true; the message stored without trailing blanks, cut to 150
// characters. For the operations of the module that report a failure.
void Set_BVS_Error(std::string_view message);

// ============================================================================
// Bond-valence atom list
// ============================================================================

// The atoms of a structure prepared for the bond-valence services: its
// species (ion codes such as "LI+1" or "O-2", 4 characters, the cations
// first, then the anions) with their radii, and per atom, in Aux_Ints[0] the
// index (from 1) of its species and in Aux_Reals[0], [1], [2] and [4] its
// occupancy factor, the factor's deviation, its effective coordination number
// and its exclusion mark. The atoms are in the order of the atom list the
// coordination table was built for. An atom with a negative Charge is an
// anion, with zero or a positive Charge a cation.
struct BVS_Atom_List_Type {
  int Natoms = 0;             // atoms of the asymmetric unit
  int N_Species = 0;          // N_Cations + N_Anions once the species are set
  int N_Anions = 0;
  int N_Cations = 0;
  float Tol = 20.0f;          // tolerance in percent on the sum-of-radii bond criterion
  float N_Atoms_UCell = 0.0f; // atoms in the cell: sum of multiplicity x occupancy factor
  std::vector<std::string> Species;  // N_Species codes, 4 characters
  std::vector<float> Radius;         // radius of each species, angstrom
  std::vector<Atom_Type> Atom;       // Natoms atoms
};

// The factor t of the bond criterion d <= (r1 + r2)(1 + t): Tol / 100 when
// that is above 0.001, otherwise 0.2.
float Bond_Radius_Factor(const BVS_Atom_List_Type& list);

// Natoms = n, the species counts 0, Tol 20.0, N_Atoms_UCell 0.0, and
// max(n, 0) atoms at the defaults of Init_Atom_Type. An atom array of
// another size is released and made anew. Species and Radius are not
// touched.
void Allocate_BVS_Atom_List(int n, BVS_Atom_List_Type& list);
// Releases the atoms and sets Natoms and the three species counts to 0; Tol,
// N_Atoms_UCell, Species and Radius keep what they hold.
void Deallocate_BVS_Atom_List(BVS_Atom_List_Type& list);

// ============================================================================
// Ewald lattice energy
// ============================================================================

// Constants of the Ewald sum. The standard set is that of the charge
// assignment: alpha = 0.4 per angstrom, real-space terms up to 12 angstrom,
// reciprocal vectors up to 4 per angstrom, and the decimal constants below
// (k = 14.39963977 eV angstrom, the Coulomb constant).
struct Ewald_Parameters {
  double Alpha;               // splitting parameter, 1/angstrom
  double Real_Cutoff;         // angstrom
  double Reciprocal_Cutoff;   // 1/angstrom
  double Four_Alpha_Squared;  // Gaussian width of the reciprocal terms
  double Alpha_K;             // alpha k
};
inline constexpr Ewald_Parameters Ewald_Standard{0.4, 12.0, 4.0, 0.64, 5.7598559080000005};

// Another splitting parameter with cut-offs that keep the neglected terms as
// small as the standard set does: 4.8 / alpha in real space (erfc(4.8) is
// about 1e-11) and 10 alpha in reciprocal space (exp(-25)).
Ewald_Parameters Ewald_Parameters_For(double alpha);

// What the Ewald sum needs of the geometry alone: the real-space pair sums,
// the reciprocal vectors with their damping factors, and the phases of the
// positions. Computed once per cell and set of positions; every set of
// charges on those positions is then summed from it.
struct Ewald_Geometry {
  int N = 0;                       // point charges
  float Volume = 0.0f;             // cell volume, cubic angstrom
  Ewald_Parameters Parameters = Ewald_Standard;
  std::vector<float> Pair_Sums;    // N x N: (i, j) at [i * N + j]
  std::vector<float> Damping;      // one per reciprocal vector
  int Half_Vectors = 0;            // vectors 0 .. Half_Vectors-1 have their opposite at the end
  // Per reciprocal vector v < Half_Vectors... and point j: the cosine and
  // sine of the phase, at [v * N + j]; empty when the table would be too
  // large, and the phases are then formed at each sum.
  std::vector<double> Cos_Phase;
  std::vector<double> Sin_Phase;
  std::vector<float> Vectors;      // Gx, Gy, Gz of each kept vector (needed without the tables)
  std::vector<float> Cartesian;    // x, y, z of each point
};

// The geometry of the point charges at the fractional positions (the first
// positions.size() of them) in the cell of the orthogonalisation matrix
// (columns: the Cartesian cell edges) and volume.
Ewald_Geometry Prepare_Ewald_Geometry(const Mat3& cr_orth, float volume,
                                      std::span<const Vec3> positions,
                                      const Ewald_Parameters& parameters = Ewald_Standard);
// The same into a geometry record whose arrays are reused (no allocation
// once they are large enough).
void Prepare_Ewald_Geometry(const Mat3& cr_orth, float volume, std::span<const Vec3> positions,
                            Ewald_Geometry& geometry,
                            const Ewald_Parameters& parameters = Ewald_Standard);
// The energy in eV per point charge of the charges (one per point, in
// electrons) on that geometry: the real-space, self and reciprocal terms and,
// for a cell whose charges do not sum to zero, the neutralising background
// -pi k Q^2 / (2 V alpha^2). 0 for no point.
double Ewald_Energy(const Ewald_Geometry& geometry, std::span<const float> charges);

// The Ewald energy in eV per point charge of the first N point charges of the
// record (Cell_Positions and Cell_Charges) in the cell of the
// orthogonalisation matrix and volume: Prepare_Ewald_Geometry, then
// Ewald_Energy. 0 for N = 0. The record is not changed.
double Calc_Ewald_Energy(const Mat3& cr_orth, float volume, const Atoms_Cell_Type& charges,
                         const Ewald_Parameters& parameters = Ewald_Standard);

// ============================================================================
// Charge assignment
// ============================================================================

inline constexpr std::size_t Charge_Message_Length = 150;

// Error and warning state of Set_Valmira: the flags are cleared on entry, the
// messages keep their text until the next failure overwrites it (without
// trailing blanks, at most 150 characters). Nothing sets the warning flag;
// the non-integer warning goes to the report.
inline bool Charge_Error_Flag = false;
inline std::string Charge_Error_Message;
inline bool Charge_Warning_Flag = false;
inline std::string Charge_Warning_Message;

// Limits of the charge assignment.
inline constexpr float Valmira_Neighbour_Cutoff = 4.0f;         // angstrom
inline constexpr float Valmira_Site_Tolerance = 0.01f;          // fractional, per coordinate
inline constexpr float Valmira_Neutrality_Tolerance = 1.0e-4f;  // |sum of valence x Occ|
inline constexpr int Valmira_Max_Energy_Solutions = 100;        // more: only minimum penalty
inline constexpr double Valmira_Equivalent_Energy = 0.001;      // eV per atom
inline constexpr std::int64_t Valmira_Max_Combinations = 1000000;

// Gives every atom of the list a formal charge (Charge), normalises its
// Chem_Symbol and sets its Z, writing the report of its reasoning to `out`.
// Math_Tolerance is epsg during the run and has its entry value again after
// it, on every exit. Success: the charges of the best solution, or all 0 for
// a single element or a structure without anion candidates. Failure:
// Charge_Error_Flag and Charge_Error_Message set, the charges unchanged.
// Occ is the occupancy weighted by the site (occupancy x Mult / general
// multiplicity), as the structure readers give it.
void Set_Valmira(const Space_Group_Type& group, const Cell_Type& cell, Atom_List_Type& atoms,
                 float epsg = 0.01f, std::ostream& out = std::cout);

// The credit line of the report headers (banner of the program, header of
// Set_Valmira's report).
inline constexpr std::string_view Valmira_Credit_Line =
    "      (Valmira and Tarnvel project, version: July 2018)";

}  // namespace TNVL_BVS_Energy_Calc
