// Helpers shared by the sources of TNVL_Atom_TypeDef; not part of its
// interface.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_typedef.h"
#include "math/math_types.h"

namespace TNVL_Atom_TypeDef::Detail {

using TNVL_Math::Mat3;

// The label of image or position k of an atom: the label without trailing
// blanks, "_" and k, the label cut so that the whole suffix stays within 20
// characters.
std::string Numbered_Label(std::string_view label, int k);

// Cartesian coordinates C p, summed in the order of the columns.
Vec3 Cartesian(const Mat3& c, const Vec3& p);

// True when a - b lies within Orbit_Tolerance of an integer vector, or of an
// integer vector plus one of the lattice vectors (entries 1.. of `lattice`,
// entry 0 being the null vector): the coincidence test of the orbits.
bool Same_Site(const Vec3& a, const Vec3& b, std::span<const Vec3> lattice);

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
