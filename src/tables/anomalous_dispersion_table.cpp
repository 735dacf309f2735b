// Setter and remover of the anomalous-dispersion table.
#include "tables/element_table_data.h"
#include "tables/element_tables.h"

namespace TNVL_Element_Tables {

// Copies the symbol and both coefficient arrays of each constant row into the shared table, so a
// repeated call restores altered records.
void Set_Anomalous_Table() {
  Data::fill_table(Anomalous_Scattering_Table, Data::Anomalous_Rows,
                   [](Anomalous_Scattering_Type& e, const Data::Anomalous_Row& r) {
                     e.Symbol = r.symbol;
                     e.F_Prime = r.f_prime;
                     e.F_Double_Prime = r.f_double_prime;
                   });
}

// The next set call then has to allocate the table again.
void Remove_Anomalous_Table() { Data::free_table(Anomalous_Scattering_Table); }

}  // namespace TNVL_Element_Tables
