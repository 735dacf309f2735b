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
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "atoms/atom_typedef.h"
#include "bonds/export_files.h"
#include "cell/crystal_metrics.h"
#include "math/math_types.h"
#include "math/unset_allocator.h"
#include "symmetry/crystallographic_symmetry.h"
#include "tables/bvs_parameter_tables.h"

namespace TNVL_Geometry_Calc {
class Neighbour_Grid;
}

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

// Storage of at least Large_Table_Bytes for a large table: whole huge pages
// where the system has them (a table of many megabytes then takes a few
// hundred page faults instead of tens of thousands), released with
// Free_Large_Table with the same size. The storage may be that of a table
// released before, with its values: every element is to be written before
// it is read. Throws std::bad_alloc.
inline constexpr std::size_t Large_Table_Bytes = std::size_t{1} << 22;
void* Allocate_Large_Table(std::size_t bytes);
void Free_Large_Table(void* p, std::size_t bytes) noexcept;

// The allocator of unset elements for the large tables of an Ewald
// geometry, whose every element is written after, so that their fresh pages
// are first touched by the threads that write them rather than cleared by
// one. Tables of Large_Table_Bytes or more take their storage from
// Allocate_Large_Table.
template <class T>
struct Unset_Allocator : TNVL_Math::Unset_Allocator<T> {
  Unset_Allocator() = default;
  template <class U>
  Unset_Allocator(const Unset_Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n >= Large_Table_Bytes / sizeof(T)) return static_cast<T*>(Allocate_Large_Table(n * sizeof(T)));
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n >= Large_Table_Bytes / sizeof(T)) Free_Large_Table(p, n * sizeof(T));
    else std::allocator<T>::deallocate(p, n);
  }
};
// A vector's storage comes from this allocator, not from the one it derives from.
static_assert(std::is_same_v<std::allocator_traits<Unset_Allocator<char>>::rebind_alloc<double>,
                             Unset_Allocator<double>>);
template <class T>
using Unset_Vector = std::vector<T, Unset_Allocator<T>>;

// What the Ewald sum needs of the geometry alone: the real-space pair sums,
// the reciprocal vectors with their damping factors, and the phases of the
// positions. Computed once per cell and set of positions; every set of
// charges on those positions is then summed from it.
//
// The phases come in one of two forms. While the table of the cosines and
// sines of every point and vector stays within Ewald_Phase_Table_Limit
// entries, it is kept, each value that of the single-precision phase: the
// energy has the bits of the plain sum. Beyond, each point keeps the factors
// exp(i m b_k . r) of its position along the three reciprocal axes, and a
// structure factor is built from their products: the exact phase of the
// position rather than the single-precision product, which the energy then
// differs from by the rounding of those phases (about 1e-8 relative), at a
// cost that grows as the points times the vectors.
struct Ewald_Geometry {
  int N = 0;                       // point charges
  float Volume = 0.0f;             // cell volume, cubic angstrom
  Ewald_Parameters Parameters = Ewald_Standard;
  // The cell was refused (Ewald_Refusal): nothing is held, and the energy
  // of any charges is NaN.
  bool Refused = false;
  // The real-space pair sums by rows: row i holds the partners j (in
  // increasing order) that have a term, at Pair_Start[i] ..
  // Pair_Start[i + 1] - 1 of Pair_Column and Pair_Sums.
  std::vector<std::size_t> Pair_Start;
  Unset_Vector<int> Pair_Column;
  Unset_Vector<float> Pair_Sums;
  // Empty: the rows above hold every pair j >= i, S(j, i) in row j. Else,
  // per point, how many points its row stands for: a point of weight w > 0
  // holds its whole row (every partner j) and counts w times, one of weight
  // 0 holds nothing (its row is that of another point, as the symmetry of
  // the charges the caller vouches for makes it).
  std::vector<int> Row_Weight;
  std::vector<float> Damping;      // one per reciprocal vector
  int Half_Vectors = 0;            // vectors 0 .. Half_Vectors-1 have their opposite at the end
  // Per point j and reciprocal vector v < Half_Vectors: the cosine and sine
  // of the phase, at [j * Half_Vectors + v]; empty when the table would be
  // too large.
  std::vector<double> Cos_Phase;
  std::vector<double> Sin_Phase;
  std::vector<float> Vectors;      // Gx, Gy, Gz of each kept vector
  std::vector<float> Cartesian;    // x, y, z of each point
  // Without the table: the first half of the vectors in rows of equal h and
  // k and consecutive l, the reciprocal repetition counts, and per point the
  // cosines, then the sines, of m b_k . r for m = -K_k..K_k, axis by axis
  // (Axis_Factor_Count of each per point), from the phases b_k . r in double,
  // and Row_Lanes more (zeros) after the last point's.
  static constexpr int Row_Lanes = 4;
  struct Vector_Row {
    int First;  // the row's first vector
    int Count;
    int H, K, L;  // indices of the first vector
    int Place;    // the row's first place in the sums of a class
  };
  std::vector<Vector_Row> Rows;
  // The places of the sums of a class: each row's Count rounded up to whole
  // Row_Lanes, the places past its Count being scratch.
  int Row_Places = 0;
  std::array<int, 3> Reciprocal_Reps{};
  int Axis_Factor_Count = 0;
  Unset_Vector<double> Axis_Factors;
  // The structure factors of the last charges summed without the table,
  // kept for the next call: the points grouped by their charge (Class_Of),
  // each group's sums of the cosines and sines by place (Row_Places per
  // group), weighted by Class_Weight (1 per point, or the point's charge
  // where the charges have too many values to group).
  mutable std::vector<int> Class_Of;
  mutable std::vector<float> Class_Weight;
  mutable std::vector<double> Class_Cos;
  mutable std::vector<double> Class_Sin;
};

// Largest table of phases (entries per point times vectors) an Ewald
// geometry keeps; a larger one is replaced by the axis factors.
inline std::size_t Ewald_Phase_Table_Limit = 4096;

// The terms the sum's boxes hold in the cell, per pair of point charges in
// real space and in all in reciprocal space: the products over the axes of
// 2 (trunc(cut-off / plane spacing) + 1) + 1; and about how many of the
// reciprocal vectors lie within the cut-off, those the sum keeps: the
// reciprocal lattice points in its sphere, V Rc^3 / (6 pi^2) (1.08 V for
// 4 per angstrom).
struct Ewald_Box {
  double Real_Images;
  double Reciprocal_Vectors;
  double Reciprocal_Within;
};
Ewald_Box Ewald_Box_Of(const Mat3& cr_orth, float volume,
                       const Ewald_Parameters& parameters = Ewald_Standard);
// The most of each a sum takes on. Real space: 2^22 images per pair,
// lattice planes about 0.15 A apart in a cube; a crystal's cell has its
// planes at least 1 A apart, under 20,000 images. Reciprocal space: 2^26
// vectors in the box, which every sum runs through; 2^21 vectors within
// the cut-off, which it keeps (about 100 MB, a cube of 125 A: a cell of two
// atoms in it takes seconds); and 2^36 of those vectors times the point
// charges, the terms of the structure factors of every set of charges
// (rock salt in P 1 in a cube of 96 A, 40,000 atoms, takes 4e10).
inline constexpr double Ewald_Max_Real_Images = 4194304.0;
inline constexpr double Ewald_Max_Reciprocal_Vectors = 67108864.0;
inline constexpr double Ewald_Max_Reciprocal_Within = 2097152.0;
inline constexpr double Ewald_Max_Reciprocal_Terms = 68719476736.0;
// Empty when the sum over that many point charges can be taken in the cell,
// else the message that says which bound is passed, with its count.
std::string Ewald_Refusal(const Mat3& cr_orth, float volume, std::size_t points,
                          const Ewald_Parameters& parameters = Ewald_Standard);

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
// The same with the weights of the real-space rows (see Row_Weight; one per
// position, else ignored): for positions that a symmetry of the cell maps
// onto one another, only one row of each set is summed, the charges of the
// set being equal.
void Prepare_Ewald_Geometry(const Mat3& cr_orth, float volume, std::span<const Vec3> positions,
                            std::span<const int> row_weights, Ewald_Geometry& geometry,
                            const Ewald_Parameters& parameters = Ewald_Standard);
// The energy in eV per point charge of the charges (one per point, in
// electrons) on that geometry: the real-space, self and reciprocal terms and,
// for a cell whose charges do not sum to zero, the neutralising background
// -pi k Q^2 / (2 V alpha^2). 0 for no point, NaN on a refused geometry.
double Ewald_Energy(const Ewald_Geometry& geometry, std::span<const float> charges);

// The Ewald energy in eV per point charge of the first N point charges of the
// record (Cell_Positions and Cell_Charges) in the cell of the
// orthogonalisation matrix and volume: Prepare_Ewald_Geometry, then
// Ewald_Energy. 0 for N = 0, NaN for a cell that Ewald_Refusal refuses. The
// record is not changed.
double Calc_Ewald_Energy(const Mat3& cr_orth, float volume, const Atoms_Cell_Type& charges,
                         const Ewald_Parameters& parameters = Ewald_Standard);

// ============================================================================
// Charge assignment
// ============================================================================

inline constexpr std::size_t Charge_Message_Length = 150;

// Error and warning state of Set_Valmira: the flags are cleared on entry, the
// messages keep their text until the next failure overwrites it (without
// trailing blanks, at most 150 characters a line: a failure whose cause
// takes more says it on a second line). Nothing sets the warning flag; the
// non-integer warning goes to the report.
inline bool Charge_Error_Flag = false;
inline std::string Charge_Error_Message;
inline bool Charge_Warning_Flag = false;
inline std::string Charge_Warning_Message;

// Limits of the charge assignment.
inline constexpr float Valmira_Neighbour_Cutoff = 4.0f;         // angstrom
// Neighbour distances within this of the shortest (angstrom) are equally near.
inline constexpr float Valmira_Neighbour_Tie = 1.0e-3f;
// Atoms this far apart (angstrom) or more are two atoms, never places of
// one site: the distance of the program's warning on atoms too close to be
// both there.
inline constexpr float Valmira_Site_Merge_Distance = 0.5f;
// Positions closer than that whose site occupancies fill at most one site
// (TNVL_Atom_TypeDef::Fits_One_Site) are places of one site that are never
// held together (a split site, a shared one), as the warning on close atoms
// counts them.
// A set of valences makes the cell neutral when its net charge is at most
// this fraction of the cell's total absolute charge, plus the allowance of
// the occupancies as written (Occ_Rounding), and below half the smallest
// change of the cell's charge that one valence step of one atom makes.
inline constexpr float Valmira_Neutrality_Fraction = 1.0e-3f;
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
// multiplicity), as the structure readers give it. The orbits given (those
// of the group and cell, worked out under epsg, as the warning on close
// atoms fills them) are used and filled; without them the run works them
// out for itself. The positions given (the structure's Neighbour_Grid, made
// from those orbits under epsg) are searched for the distinct sites;
// without them the run makes its own.
void Set_Valmira(const Space_Group_Type& group, const Cell_Type& cell, Atom_List_Type& atoms,
                 float epsg = 0.01f, std::ostream& out = std::cout,
                 TNVL_Crystallographic_Symmetry::Site_Orbits* orbits = nullptr,
                 const TNVL_Geometry_Calc::Neighbour_Grid* positions = nullptr);

// The credit line of the report headers (banner of the program, header of
// Set_Valmira's report).
inline constexpr std::string_view Valmira_Credit_Line =
    "      (Valmira and Tarnvel project, version: July 2018)";

// ============================================================================
// Bond-valence services: species, pair tables, sums, energies and maps
//
// A caller resets the error state (Reset_BVS_Error), allocates the list and
// fills its atoms (label, chemical symbol, position, charge, multiplicity,
// occupancy), builds the species list (Set_Species_List), the pair tables
// it needs (Set_BVEL_Pair_Tables for energies, Set_BVS_Pair_Tables for
// bond valences) and a coordination table for an atom list in the same
// order (TNVL_Geometry_Calc), then calls the sums, costs or maps, testing
// BVS_Error_Flag after each: these operations only set the state (Calc_BVS
// clears it on entry). Species numbers, as the atoms store them in
// Aux_Ints[0], count from 1; species p is Species[p - 1] and the pair
// tables are read at (p - 1, q - 1).
// ============================================================================

// The anion of the BVEL parameter table.
inline constexpr std::string_view BVEL_Anion_Code = "O-2 ";
// At most this many distinct species in a list.
inline constexpr int Max_Species = 50;

// Pair tables, N_Species x N_Species for the list of their last set-up,
// entry (p - 1, q - 1) and its mirror for the species pair p, q. The BVEL
// set-up makes the six BVEL tables and Pair_Reference_Table, the
// bond-valence set-up the two BVS tables and Pair_Reference_Table (which
// holds the references of the set-up that ran last). Entries no set-up
// writes are 0 (BVS_B_Table: 0.37).
inline TNVL_Math::Matrix<float> BVEL_Nc_Table;      // average coordination number
inline TNVL_Math::Matrix<float> BVEL_R0_Table;      // angstrom
inline TNVL_Math::Matrix<float> BVEL_Cutoff_Table;  // angstrom
inline TNVL_Math::Matrix<float> BVEL_D0_Table;      // depth of the Morse well, eV
inline TNVL_Math::Matrix<float> BVEL_Rmin_Table;    // Morse minimum, angstrom
inline TNVL_Math::Matrix<float> BVEL_Alpha_Table;   // steepness, 1/angstrom
inline TNVL_Math::Matrix<int> Pair_Reference_Table; // source text in BV_References; 0 user
inline TNVL_Math::Matrix<float> BVS_D0_Table;       // d0, angstrom
inline TNVL_Math::Matrix<float> BVS_B_Table;        // b, angstrom

// The species of the atoms: codes of the chemical symbol in upper case, the
// sign and the valence digit ("LI+1", "O-2"), the cations in ascending order
// and then the anions; their radii; each atom's species number (0 when it
// has none) in Aux_Ints[0] and its occupancy factor and deviation in
// Aux_Reals[0] and [1]; N_Atoms_UCell, the sum of factor x Mult. The factor
// is Occ, or with Mult_Scale M given (Occ M / Mult) relative to the first
// atom's (a caller gets 1 for a full site by passing the general
// multiplicity). Radii: cations the ionic radius of the valence, anions the
// internal anion radius; with Covalent_Option the covalent radius (with
// Soft_Option, for cations Soft_Option true, the atomic-properties radius
// first); a cation below 0.01 gets 0.8; an anion outside the internal list
// the covalent radius of its code. Tol, when given, is stored in the list.
// Nothing happens for Natoms 0. Errors: a charge whose nearest integer is 0
// (" The Atom " + the label in 20 characters + "has not charge") or lies
// outside -9..9, and a 51st species; by then Tol, the factors and
// N_Atoms_UCell are written and the species keep their former state.
void Set_Species_List(BVS_Atom_List_Type& A, std::optional<int> Mult_Scale = std::nullopt,
                      std::optional<float> Tol = std::nullopt, bool Covalent_Option = false,
                      std::optional<bool> Soft_Option = std::nullopt);

// BVEL pair tables of the list's cation-anion pairs: from the BVEL table
// (oxide pairs), or with Soft_Option true derived from the soft
// bond-valence and atomic-properties tables (Rmin = 0.9185 R0 - b ln(V/Nc),
// D0 from b, V, n and Rmin, alpha = 1/b, cut-off at least 4.5, Nc 0 read as
// 6), with the pairs the tables lack taken from the first N_Soft_Lines of
// User_Lines ("LI+1 O-2 R0 b Nc"). With N_User_Lines given, BVEL lines
// (cation, anion, Nc, R0, Cutoff, D0, Rmin, alpha) stand in for missing
// cations and anions, and are applied once more at the end so that they win.
// Errors: no species, a cation or an anion not found (without user lines),
// a soft pair without parameters, and the errors of the user lines.
void Set_BVEL_Pair_Tables(const BVS_Atom_List_Type& A, std::optional<int> N_User_Lines = std::nullopt,
                          std::span<const std::string> User_Lines = {},
                          std::optional<bool> Soft_Option = std::nullopt,
                          std::optional<int> N_Soft_Lines = std::nullopt);
// Stores the BVEL lines 1 to N_User_Lines (both orders of the pair,
// reference 0) into the BVEL tables, which must be made for the list.
// Errors: fewer than eight words or a number that does not read ("Cation-
// Anion {Nc,R0,Cutoff,D0,Rmin,alpha} parameters must be provided"), a code
// that is no species, two anions; the pairs of earlier lines stay.
void Set_User_BVEL_Pairs(const BVS_Atom_List_Type& A, int N_User_Lines,
                         std::span<const std::string> User_Lines);

// BVS_D0_Table, BVS_B_Table and Pair_Reference_Table of the list's
// cation-anion pairs from the bond-valence table (with Soft_Option, the soft
// table first). With N_User_Lines > 0 the d0/b lines (cation, anion, d0 and
// optionally b) stand in for a missing cation and are applied once more
// after the last cation, so that a user's line always wins. Errors: no
// species, a cation in neither table without user lines, an anion outside
// the internal list, and the errors of the user lines.
void Set_BVS_Pair_Tables(const BVS_Atom_List_Type& A, std::optional<int> N_User_Lines = std::nullopt,
                         std::span<const std::string> User_Lines = {}, bool Soft_Option = false);
// Stores the d0/b lines 1 to N_Lines into the BVS tables, both orders,
// reference 0; a line of three words keeps the pair's b. Errors: one or two
// words or a number that does not read ("Cation-Anion D0,b parameters must
// be provided"), a code that is no species, two anions; a line without
// words is skipped, the pairs of earlier lines stay.
void Set_User_BVS_Parameters(const BVS_Atom_List_Type& A, int N_Lines,
                             std::span<const std::string> Lines);

// s = exp((d0 - d)/b0), sigma_s = s sigma_d / b0.
void Calc_Bond_Valence(float d0, float b0, float d, float sigma_d, float& s, float& sigma_s);

// Bond-valence sums of the atoms over the coordination table: per atom its
// bonds (cation-anion contacts no longer than (r1 + r2)(1 + t)), the
// coordination and distortion, the predicted distance, the sum and its
// deviations, and the four global instability indices. With an output
// stream, the full report goes to it. The summary listing is the file code
// and "_sum.bvs" ("summary.bvs" without a code); its per-atom lines are
// written only with an output stream. The d0/b lines, when given, are
// applied after the table values. info, when given, receives
// " Normalized   GII(c): " and the index. Clears the error state; errors: those of
// the user lines, a species number outside 1..N_Species or pair tables of
// another size, a summary file that cannot be opened.
void Calc_BVS(const BVS_Atom_List_Type& A, std::ostream* out = nullptr,
              std::optional<int> N_Lines = std::nullopt, std::span<const std::string> Lines = {},
              std::optional<std::string_view> Filecode = std::nullopt, std::string* Info = nullptr);

// The energy in eV of a test ion of the species (a code present in the
// list, any case) at the fractional point: Morse terms towards every
// counter-ion and screened Coulomb terms from every like ion (its own
// species included) of the cell within dmax. Not set for Natoms < 1 or on
// error: the species missing ("The point atom " + species + " is not in the
// Species Table"), an atom without species, tables of another size, a cell
// whose images within dmax span more than 2^20 translations per atom.
void Calc_Point_Atom_Energy(const BVS_Atom_List_Type& A, const Space_Group_Type& group,
                            const Cell_Type& cell, float x, float y, float z,
                            std::string_view species, float dmax, float& energy);

// Cost of the bond-valence mismatch over the coordination table: 100 x the
// mean of Mult x factor x |V - |q|| over N_Atoms_UCell, or with Rms the root
// mean square form; atoms whose Aux_Reals[4] is above 0.01 are left out.
// Each atom counted gets its effective coordination number in Aux_Reals[2].
// repulsion, when given, receives the sum of (0.8 (ri + rj)/d)^18 over
// like neighbours. Cost 0 for N_Atoms_UCell 0; with a species number
// outside the tables, the error and cost 0.
void Calc_GII_Cost(BVS_Atom_List_Type& A, float& cost, float* repulsion = nullptr, bool Rms = false);
// The linear cost over every atom and the sum over like neighbours of
// qi qj / d + ((ri + rj)/d)^18.
void Calc_GII_Coulomb_Cost(BVS_Atom_List_Type& A, float& cost, float& coulomb);

// Radius of an ion code from the atomic-properties table (loaded when it is
// not), the covalent radius of its element when below 0.01 or not found.
void Get_Species_Radius(std::string_view code, float& radius);

// Bond-valence energy landscape of the test ion (the species code) on the
// nx x ny x nz grid of the cell: at each point the Morse and screened
// Coulomb sum over the atom images within dmax, the test species' own atoms
// left out. Writes the grid file (file code + "_bvel.pgrid"); with Listing
// given, the listing (file code + ".map") ending in the "DENSITY_MAP" block
// (true) or the point list (false); with delta, volume, emin and npix all
// given, the lowest energy, the points within delta of it and their volume.
// Landscape, when given, receives the grid. Nothing for Natoms <= 0 or a
// size <= 0. Errors: as Calc_Point_Atom_Energy; a grid of more than 2^28
// points; a listing that cannot be opened (the grid file is still written).
void Calc_BVEL_Map(const BVS_Atom_List_Type& A, const Space_Group_Type& group, const Cell_Type& cell,
                   std::string_view Filecode, int nx, int ny, int nz, std::string_view species,
                   float dmax, std::optional<float> delta = std::nullopt, float* volume = nullptr,
                   float* emin = nullptr, int* npix = nullptr,
                   std::optional<bool> Listing = std::nullopt,
                   TNVL_Export_Files::Grid_3D<float>* Landscape = nullptr);

// Bond-valence-sum map of the test ion on the grid: at each point the sum
// of the bond valences towards the counter-ion images within dmax, with a
// repulsion from like images. With delta: only points within delta of the
// ion's valence and without repulsion are kept, and volume receives their
// volume; without: every point is kept and the listing names the favourable
// positions. Writes the listing (file code + ".map") and the grid file
// (file code + "_bvs.pgrid"). Errors: as Calc_BVEL_Map, and a code without a
// valence ("No valence in the species code: " + code).
void Calc_BVS_Map(const BVS_Atom_List_Type& A, const Space_Group_Type& group, const Cell_Type& cell,
                  std::string_view Filecode, int nx, int ny, int nz, std::string_view species,
                  float dmax, std::optional<float> delta = std::nullopt, float* volume = nullptr);

}  // namespace TNVL_BVS_Energy_Calc
