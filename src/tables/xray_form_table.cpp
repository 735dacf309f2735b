// Setter and remover of the X-ray form-factor table.
#include "tables/element_table_data.h"
#include "tables/element_tables.h"

namespace TNVL_Element_Tables {

// A repeated call overwrites whatever a caller changed, since each record's fields are assigned
// from its row; a field added to Xray_Form_Type needs its own assignment here to be restored too.
void Set_Xray_Form_Table() {
  Data::fill_table(Xray_Form_Table, Data::Xray_Rows,
                   [](Xray_Form_Type& e, const Data::Xray_Row& r) {
                     e.Symbol = r.symbol;
                     e.Z = r.z;
                     e.A = r.a;
                     e.B = r.b;
                     e.C = r.c;
                   });
}

void Remove_Xray_Form_Table() { Data::free_table(Xray_Form_Table); }

}  // namespace TNVL_Element_Tables
