// The measure of a cell for the Ewald sum, shared by its bounds and the sum.
#pragma once

#include <array>

#include "bonds/bvs_energy_calc.h"

namespace TNVL_BVS_Energy_Calc::Ewald_Detail {

inline constexpr double Two_Pi = 6.283185307179586;
inline constexpr double Pi = 3.141592653589793;

// The Cartesian edges, the reciprocal vectors and the plane spacings of the
// cell, with the reach of each cut-off across the planes (cut-off over
// spacing), in double: no repetition count yet, so a cell of any size or
// none is measured without an overflow.
struct Lattice_Measure {
  std::array<Vec3, 3> a;
  std::array<Vec3, 3> b;
  std::array<double, 3> spacing{};
  std::array<double, 3> real_reach{};
  std::array<double, 3> recip_reach{};
};

Lattice_Measure Measure_Of(const Mat3& cr_orth, float volume, const Ewald_Parameters& p);

}  // namespace TNVL_BVS_Energy_Calc::Ewald_Detail
