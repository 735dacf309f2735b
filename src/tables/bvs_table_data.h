// Compile-time images of the bond-valence tables, from which the setters fill
// the module's tables. Internal to the bond-valence tables; other modules read
// the tables of bvs_parameter_tables.h.
#pragma once

#include <array>

#include "tables/bvs_parameter_tables.h"

namespace TNVL_BVS_Parameter_Tables::Data {

extern const std::array<Atomic_Properties_Type, Atomic_Properties_Count> Atomic_Properties_Rows;
extern const std::array<BVEL_Parameters_Type, BVEL_Count> BVEL_Rows;
extern const std::array<BVS_Parameters_Type, BVS_Count> BVS_Rows;
extern const std::array<Soft_BVS_Parameters_Type, Soft_BVS_Count> Soft_BVS_Rows;
extern const std::array<std::array<int, Usual_State_Slots>, Max_Atomic_Number> Usual_State_Rows;
extern const std::array<std::array<int, Reported_State_Slots>, Max_Atomic_Number> Reported_State_Rows;
extern const std::array<double, Max_Atomic_Number> Electronegativity_Rows;

}  // namespace TNVL_BVS_Parameter_Tables::Data
