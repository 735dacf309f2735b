// Pieces shared by the bond-valence services: checks of species numbers and
// table sizes, user-line words, the test ion of the maps, translation
// ranges and the distance of the grid loops.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "geometry/geometry_calc.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_BVS_Energy_Calc::detail {

// Distance evaluations below which the loop of a map stays serial.
constexpr double Parallel_Work = 2.0e5;

// One text line ended by a line feed.
inline void Put(std::ostream& out, std::string_view line) { out << line << '\n'; }
inline void Put(std::ostream& out, const TNVL_Format::Record& r) { Put(out, r.str()); }

// The species code as stored, blank-padded to 4 characters.
inline std::string Code4(std::string_view code) { return TNVL_Text::fit(code, 4); }

// The number (from 1) of the species whose code equals the first four
// characters of the word in upper case; 0 when none does.
int Find_Species(const BVS_Atom_List_Type& A, std::string_view word);

// Atoms the operations visit: min(Natoms, atoms held), at least 0.
int Atoms_Used(const BVS_Atom_List_Type& A);

// True when every atom visited has a species number in 1..N_Species and each
// table is made for at least N_Species species; otherwise the BVS error
// ("The atom " + label + " is not in the Species Table", or " The pair
// tables do not match the species list") and false.
template <typename... Tables>
bool Check_Species(const BVS_Atom_List_Type& A, const Tables&... tables);
bool Check_Atom_Species(const BVS_Atom_List_Type& A);
bool Tables_Fit(int n_species, std::initializer_list<int> rows);

template <typename... Tables>
bool Check_Species(const BVS_Atom_List_Type& A, const Tables&... tables) {
  if (!Check_Atom_Species(A)) return false;
  return Tables_Fit(A.N_Species, {tables.rows()...}) &&
         Tables_Fit(A.N_Species, {tables.cols()...});
}

// A number word of a user line read list-directed (d/D exponents accepted);
// false when it does not read as a number.
bool Read_Number(std::string_view word, float& value);

// The reference text of a table number (text 0 outside 0..36), without
// trailing blanks.
std::string Reference_Text(int number);

// Translation range along one axis around coordinate u with reach r: from
// trunc(u - r) (one less when u - r <= 0) to trunc(u + r).
struct Axis_Range {
  int lo;
  int hi;
};
inline Axis_Range Translation_Range(float u, float r) {
  const float low = u - r;
  const int lo = low > 0.0f ? static_cast<int>(low) : static_cast<int>(low) - 1;
  return {lo, static_cast<int>(u + r)};
}
// Reach in fractions of each edge of a sphere of radius dmax: dmax |a*_i|,
// which holds every image within dmax whatever the angles of the cell.
inline TNVL_Math::Vec3 Fraction_Reach(const Cell_Type& cell, float dmax) {
  return {dmax * cell.Rec_Lengths[0], dmax * cell.Rec_Lengths[1], dmax * cell.Rec_Lengths[2]};
}

// The translations a point of a map visits for each atom of the cell: the
// product over the axes of 2 reach + 2, set by the cell alone.
inline double Map_Translations(const TNVL_Math::Vec3& reach) {
  double t = 1.0;
  for (float r : reach) t *= 2.0 * static_cast<double>(r) + 2.0;
  return t;
}
// The most translations per atom and point a map takes on: 2^20, about
// 100 per axis (a reach of 50 cell edges); a crystal's planes are at least
// 1 A apart, 22 translations per axis for a reach of 10 A. And the most
// grid points: 2^28, a grid of 645^3, 1 GB for each map of single values; a
// map of 0.1 A steps over a cell of 50 A has 500^3.
inline constexpr double Max_Map_Translations = 1048576.0;
inline constexpr double Max_Map_Points = 268435456.0;
// False, with the bond-valence error set naming the operation and the
// count, when the grid or the translations of the cell are beyond their
// bounds; checked before anything of the map is made.
inline bool Map_Fits(std::string_view operation, const Cell_Type& cell, float dmax, int nx, int ny, int nz) {
  const double points = static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nz);
  if (!(points <= Max_Map_Points)) {
    Set_BVS_Error(TNVL_Geometry_Calc::Bound_Refusal(operation, "a grid of " + TNVL_Format::Count(points) + " points",
                                                    Max_Map_Points, ""));
    return false;
  }
  const double t = Map_Translations(Fraction_Reach(cell, dmax));
  if (!(t <= Max_Map_Translations)) {
    Set_BVS_Error(TNVL_Geometry_Calc::Bound_Refusal(
        operation, TNVL_Format::Count(t) + " cell translations within " + TNVL_Format::F(dmax, 0, 4) + " A of a point",
        Max_Map_Translations, "the cell is too small"));
    return false;
  }
  return true;
}

// The distance of Get_Distance_Fractional (Cartesian difference through
// Cr_Orth_cel, then its length), in the same operations, without its kept
// vector: usable in parallel loops.
inline float Distance(const TNVL_Math::Mat3& m, const TNVL_Math::Vec3& x0, const TNVL_Math::Vec3& x1) {
  const float d0 = x1[0] - x0[0], d1 = x1[1] - x0[1], d2 = x1[2] - x0[2];
  const float c0 = (m[0][0] * d0 + m[0][1] * d1) + m[0][2] * d2;
  const float c1 = (m[1][0] * d0 + m[1][1] * d1) + m[1][2] * d2;
  const float c2 = (m[2][0] * d0 + m[2][1] * d1) + m[2][2] * d2;
  return std::sqrt((c0 * c0 + c1 * c1) + c2 * c2);
}

// The terms of the energy landscape of a test ion, one per atom of the
// cell: Morse attraction to counter-ions, screened Coulomb repulsion (shifted
// to 0 at dmax) from like ions.
struct Energy_Term {
  TNVL_Math::Vec3 X;
  bool Like;        // same charge sign as the test ion
  float Coulomb;    // q_t q_m w / sqrt(n_t n_m), 0 without quantum numbers
  float Rho;        // screening length 0.74 (r_t + r_m)
  float Shift;      // erfc(dmax / rho) / dmax
  float D0;         // Morse depth times the occupancy factor
  float Rmin;
  float Alpha;
};
// Coulomb constant in eV angstrom: the single-precision 14.399645 widened.
inline constexpr double Coulomb_Constant = 14.39964485168457;

// Calls add(term, d) for every image of every term (anything with a
// fractional position X) within dmax of the point p: terms in order, then
// the translations of the ranges around p (c outermost, a fastest); d is
// the distance of Get_Distance_Fractional from p to the image, raised to at
// least 1e-4, and an image exactly at dmax is within.
template <typename Term, typename Add>
void For_Images_Within(std::span<const Term> terms, const Cell_Type& cell, const TNVL_Math::Vec3& p,
                       const TNVL_Math::Vec3& reach, float dmax, Add add) {
  const auto& m = cell.Cr_Orth_cel;
  Axis_Range range[3];
  for (int i = 0; i < 3; ++i) range[i] = Translation_Range(p[i], reach[i]);
  // Squares beyond this are surely beyond dmax: the root is taken only near
  // and within the cut-off, and the test itself is on the distance.
  const float far = dmax * dmax * (1.0f + 1.0e-5f);
  // An image whose fractional difference along axis i exceeds the reach
  // dmax |a*_i| lies beyond the lattice plane at distance dmax: whole rows
  // and layers of translations are passed over (with a margin for rounding,
  // so that nothing within dmax is ever skipped).
  const float wide[3] = {reach[0] * (1.0f + 1.0e-5f), reach[1] * (1.0f + 1.0e-5f), reach[2] * (1.0f + 1.0e-5f)};
  for (const Term& t : terms)
    for (int c3 = range[2].lo; c3 <= range[2].hi; ++c3) {
      const float x2 = (t.X[2] + static_cast<float>(c3)) - p[2];
      if (std::abs(x2) > wide[2]) continue;
      for (int c2 = range[1].lo; c2 <= range[1].hi; ++c2) {
        const float x1 = (t.X[1] + static_cast<float>(c2)) - p[1];
        if (std::abs(x1) > wide[1]) continue;
        for (int c1 = range[0].lo; c1 <= range[0].hi; ++c1) {
          const float x0 = (t.X[0] + static_cast<float>(c1)) - p[0];
          if (std::abs(x0) > wide[0]) continue;
          const float v0 = (m[0][0] * x0 + m[0][1] * x1) + m[0][2] * x2;
          const float v1 = (m[1][0] * x0 + m[1][1] * x1) + m[1][2] * x2;
          const float v2 = (m[2][0] * x0 + m[2][1] * x1) + m[2][2] * x2;
          const float d2 = (v0 * v0 + v1 * v1) + v2 * v2;
          if (d2 > far) continue;
          const float d = std::max(std::sqrt(d2), 1.0e-4f);
          if (d <= dmax) add(t, d);
        }
      }
    }
}

// The energy at point p: Morse plus Coulomb constant times the Coulomb sum
// over the images within dmax, combined in double precision; count gets
// the number of those images.
inline float Landscape_Energy(std::span<const Energy_Term> terms, const Cell_Type& cell, const TNVL_Math::Vec3& p,
                              const TNVL_Math::Vec3& reach, float dmax, int& count) {
  float e_m = 0.0f, e_c = 0.0f;
  int n = 0;
  For_Images_Within(terms, cell, p, reach, dmax, [&](const Energy_Term& t, float d) {
    ++n;
    if (t.Like) {
      e_c += (std::erfc(d / t.Rho) / d - t.Shift) * t.Coulomb;
    } else {
      const float e = std::exp(t.Alpha * (t.Rmin - d)) - 1.0f;
      e_m += (e * e - 1.0f) * t.D0;
    }
  });
  count = n;
  return static_cast<float>(static_cast<double>(e_m) + Coulomb_Constant * static_cast<double>(e_c));
}

// The test ion of a map or point energy: the last atom whose species code
// equals the first four characters of the argument in upper case.
struct Test_Ion {
  float Charge = 0.0f;
  int Sign = 1;  // +1 for a charge >= 0
  float Radius = 0.0f;
  int Species = 0;  // from 1; 0 when no atom matched
  std::string Code;  // the argument's code, upper case, without trailing blanks
};
Test_Ion Find_Test_Ion(const BVS_Atom_List_Type& A, std::string_view species);

// The energy terms of the atoms of the cell towards the test ion, from the
// principal quantum numbers n of the species and the BVEL tables.
struct Test_Ion;
std::vector<Energy_Term> Energy_Terms(const BVS_Atom_List_Type& A, const TNVL_Atom_TypeDef::Atom_List_Type& cell_atoms,
                                      const Test_Ion& ion, const std::vector<int>& n, float dmax);

// The set-up of the energy landscape and the point energy: the test ion of
// the species argument ("The point atom " + species + " is not in the
// Species Table" when no atom has it), the species and BVEL tables checked,
// and the cell atoms, those of the test species left out when asked. False
// with the error set on a failure.
bool Energy_Setup(const BVS_Atom_List_Type& A, const Space_Group_Type& group, std::string_view species,
                  bool leave_out_species, Test_Ion& ion, TNVL_Atom_TypeDef::Atom_List_Type& cell_atoms);

// Principal quantum number of each species (0 when its code is not in the
// atomic-properties table, which is loaded when it is not).
std::vector<int> Principal_Quantum_Numbers(const BVS_Atom_List_Type& A);

// The atoms of the list as an atom list, and that list expanded to the
// conventional cell; atoms of the species `skip` (from 1; 0 none) are left
// out. False, with the error, when an atom of the cell has no species.
bool Cell_Atoms(const BVS_Atom_List_Type& A, const Space_Group_Type& group, int skip,
                TNVL_Atom_TypeDef::Atom_List_Type& cell_atoms);

// The cation-anion lines of the map listings: "   Type  1: LI+1 with type  2:
// O-2 " with the rest the caller adds, and the line of the radii.
TNVL_Format::Record Pair_Type_Record(const BVS_Atom_List_Type& A, int i, int j);
std::string Pair_Radii_Line(const BVS_Atom_List_Type& A, int i, int j);

// Volume of the cell from its parameters, a b c sqrt|1 - cos^2 ... |, over
// the nx ny nz grid cells: the volume of one grid cell.
float Grid_Cell_Volume(const Cell_Type& cell, int nx, int ny, int nz);

// The values ten per line in E14.5, as the "DENSITY_MAP" blocks write them.
void Put_Density_Block(std::ostream& out, std::span<const float> values);

// The d0/B0 line of a cation-anion pair of the bond-valence listings.
TNVL_Format::Record Bvs_Pair_Record(const BVS_Atom_List_Type& A, int i, int j);

// The delta, volume and volume-fraction lines of the map listings.
void Put_Volume_Lines(std::ostream& out, float delta, float volume, const Cell_Type& cell);

// The "! Grid values" and "GRID" lines of the map listings.
void Put_Grid_Lines(std::ostream& out, int nx, int ny, int nz);

// The listing lines 1 to 5 of the maps: kind "BVEL" or "BVS".
void Put_Map_Head(std::ostream& out, std::string_view kind, std::string_view species_code,
                  const Cell_Type& cell, const Space_Group_Type& group, float dmax);

}  // namespace TNVL_BVS_Energy_Calc::detail
