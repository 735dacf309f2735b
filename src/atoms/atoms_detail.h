// Helpers shared by the sources of TNVL_Atom_TypeDef; not part of its
// interface.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_typedef.h"
#include "math/math_general.h"
#include "math/math_types.h"
#include "symmetry/space_group_construction.h"

namespace TNVL_Atom_TypeDef::Detail {

using TNVL_Math::Mat3;

// The label of image or position k of an atom: the label without trailing
// blanks, "_" and k, the label cut so that the whole suffix stays within 20
// characters.
std::string Numbered_Label(std::string_view label, int k);
// The same into `out` (which may hold the label itself).
void Set_Numbered_Label(std::string& out, std::string_view label, int k);

// Cartesian coordinates C p, summed in the order of the columns.
Vec3 Cartesian(const Mat3& c, const Vec3& p);

// Reduce_To_Unit_Range of the mathematics module, inline for the expansion
// loops: the orbits' own.
inline float Reduced(float x) { return TNVL_Crystallographic_Symmetry::Orbit_Detail::reduced(x); }
inline Vec3 Reduced(const Vec3& x) { return TNVL_Crystallographic_Symmetry::Orbit_Detail::reduced(x); }

// |nint(d) - d| <= Orbit_Tolerance, the test of the orbits, inline for the
// expansion loops: with f = d - trunc(d) (exact), the nearest integer is at
// |f| or 1 - |f|.
inline bool Near_Integer(float d) {
  constexpr float tol = TNVL_Crystallographic_Symmetry::Orbit_Tolerance;
  if (!(std::fabs(d) < 1.0e6f))  // large or not a number: the library's own test
    return !(std::fabs(static_cast<float>(TNVL_Math_General::nint(d)) - d) > tol);
  const float f = std::fabs(d - static_cast<float>(static_cast<int>(d)));
  return f <= tol || 1.0f - f <= tol;
}

inline bool Near_Integer_Vector(float d0, float d1, float d2) {
  return Near_Integer(d0) && Near_Integer(d1) && Near_Integer(d2);
}

// True when a - b lies within Orbit_Tolerance of an integer vector, or of an
// integer vector plus one of the lattice vectors (entries 1.. of `lattice`,
// entry 0 being the null vector): the coincidence test of the orbits.
inline bool Same_Site(const Vec3& a, const Vec3& b, std::span<const Vec3> lattice) {
  const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  if (Near_Integer_Vector(d0, d1, d2)) return true;
  for (std::size_t k = 1; k < lattice.size(); ++k)
    if (Near_Integer_Vector(lattice[k][0] - d0, lattice[k][1] - d1, lattice[k][2] - d2))
      return true;
  return false;
}

// The positions of a point under operators 1..w: the point as given, then
// the new images of operators 2..w in operator order, reduced into the cell;
// an image that coincides with a position kept (Same_Site with `lattice`) is
// dropped. hits, when given, receives for each position the number of the
// w operators that map the point onto it.
void Equivalent_Positions(const Vec3& point, const Space_Group_Type& group, int w,
                          std::span<const Vec3> lattice, std::vector<Vec3>& kept,
                          std::vector<int>* hits = nullptr);

// Operators of a primitive cell: the first Multiplicity / Num_Lattice_Points
// of the list, those without centring translation (inversion images
// included in a centric group).
int Primitive_Operator_Count(const Space_Group_Type& group);
// The operators of the list that can be used: at most Sym_Ops.size().
int Usable_Operators(const Space_Group_Type& group, int wanted);

// The count another list built from this one takes: N_Atoms, but the atoms
// held when N_Atoms passes them (a stale count after release). A negative
// count stays as it is.
int Listed_Count(const Atom_List_Type& list);

}  // namespace TNVL_Atom_TypeDef::Detail
