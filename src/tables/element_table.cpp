// Setter and remover of the element table.
#include "tables/element_table_data.h"
#include "tables/element_tables.h"

#include <string>
#include <string_view>

namespace TNVL_Element_Tables {

namespace {

// A text of a record set to its tabulated value; one that holds it already
// (the table set before) is left as it is, which spares the copy.
void set_record_text(std::string& text, std::string_view value) {
  if (text != value) text.assign(value);
}

}  // namespace

void Set_Element_Table() {
  Data::fill_table(Element_Table, Data::Element_Rows,
                   [](Element_Data_Type& e, const Data::Element_Row& r) {
                     set_record_text(e.Symbol, r.symbol);
                     set_record_text(e.Name, r.name);
                     e.Z = r.z;
                     e.Atomic_Weight = r.atomic_weight;
                     e.Covalent_Radius = r.covalent_radius;
                     e.VdW_Radius = r.vdw_radius;
                     e.Atomic_Volume = r.atomic_volume;
                     e.Oxidation_States = r.oxidation_states;
                     e.Ionic_Radii = r.ionic_radii;
                     e.Scattering_Length = r.scattering_length;
                     e.Incoherent_Cross_Section = r.incoherent_cross_section;
                     e.Absorption_Cross_Section = r.absorption_cross_section;
                   });
}

void Remove_Element_Table() { Data::free_table(Element_Table); }

}  // namespace TNVL_Element_Tables
