// Setters and removers of the bond-valence tables. A setter allocates its
// table on the first call (or after the remover) with exactly the table's
// count and rewrites every record on every call from the constant images of
// bvs_table_data.h; the storage of an allocated table is kept.
#include <algorithm>
#include <vector>

#include "tables/bvs_parameter_tables.h"
#include "tables/bvs_table_data.h"

namespace TNVL_BVS_Parameter_Tables {

namespace {

template <typename Record, std::size_t Count>
void set_table(std::vector<Record>& table, const std::array<Record, Count>& rows) {
  if (table.empty()) table.resize(Count);
  std::copy(rows.begin(), rows.end(), table.begin());
}

template <typename Record>
void free_table(std::vector<Record>& table) {
  std::vector<Record>().swap(table);  // releases the storage, not only the content
}

}  // namespace

void Set_Atomic_Properties_Table() { set_table(Atomic_Properties_Table, Data::Atomic_Properties_Rows); }
void Remove_Atomic_Properties_Table() { free_table(Atomic_Properties_Table); }

void Set_BVEL_Table() { set_table(BVEL_Table, Data::BVEL_Rows); }
void Remove_BVEL_Table() { free_table(BVEL_Table); }

void Set_BVS_Table() { set_table(BVS_Table, Data::BVS_Rows); }
void Remove_BVS_Table() { free_table(BVS_Table); }

void Set_Soft_BVS_Table() { set_table(Soft_BVS_Table, Data::Soft_BVS_Rows); }
void Remove_Soft_BVS_Table() { free_table(Soft_BVS_Table); }

void Set_Usual_Oxidation_States() { set_table(Usual_Oxidation_States, Data::Usual_State_Rows); }
void Set_Reported_Oxidation_States() { set_table(Reported_Oxidation_States, Data::Reported_State_Rows); }
void Set_Electronegativity_Table() { set_table(Electronegativity_Table, Data::Electronegativity_Rows); }

}  // namespace TNVL_BVS_Parameter_Tables
