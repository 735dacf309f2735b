// TNVL_BVS_Energy_Calc: bond-valence sums, energy landscapes and the species
// parameter tables built from the bond-valence tables.
//
// So far it holds the module's constant data: the texts of the sources of the
// tabulated bond-valence parameters, and the internal anion list, which is the
// anion list of the bond-valence tables under this module's names (the same
// storage, not a copy).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "tables/bvs_parameter_tables.h"

namespace TNVL_BVS_Energy_Calc {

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

}  // namespace TNVL_BVS_Energy_Calc
